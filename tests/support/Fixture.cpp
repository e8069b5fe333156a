#include "tests/support/Fixture.h"

namespace hexma::test {

namespace {
void sink(int level, std::string_view line, void* user) {
    auto* c = static_cast<LogCapture*>(user);
    (level == 2 ? c->errors : level == 1 ? c->warnings : c->infos).emplace_back(line);
}
}  // namespace

LogCapture::LogCapture() { engine::Log::setSink(&sink, this); }
LogCapture::~LogCapture() { engine::Log::setSink(nullptr, nullptr); }

bool LogCapture::contains(const std::string& text) const {
    for (auto* v : {&warnings, &errors, &infos})
        for (auto& l : *v)
            if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace hexma::test
