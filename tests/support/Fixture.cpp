/*
 * Sends engine log lines to a LogCapture between its construction and destruction, sorted by level
 * into its three vectors, and writes small WAV files for sound tests.
 */
#include "tests/support/Fixture.h"

#include <fstream>

namespace hexma::test {

namespace {
void sink(int level, std::string_view line, void* user) {
    auto* c = static_cast<LogCapture*>(user);
    (level == 2 ? c->errors : level == 1 ? c->warnings : c->infos).emplace_back(line);
}
}  // namespace

void writeWav(const std::string& path, const std::vector<int16_t>& pcm, uint32_t rate) {
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 480 samples are 960 data bytes, so 996 is
    // written. Values go out in memory order, which matches WAV on little-endian machines.
    f.write("RIFF", 4), u32(f, 36 + bytes), f.write("WAVEfmt ", 8), u32(f, 16), u16(f, 1), u16(f, 1);
    u32(f, rate), u32(f, rate * 2), u16(f, 2), u16(f, 16), f.write("data", 4), u32(f, bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

LogCapture::LogCapture() { engine::Log::setSink(&sink, this); }
// The sink holds a pointer to this object, so it must be cleared before the object goes.
LogCapture::~LogCapture() { engine::Log::setSink(nullptr, nullptr); }

bool LogCapture::contains(const std::string& text) const {
    for (auto* v : {&warnings, &errors, &infos})
        for (auto& l : *v)
            if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace hexma::test
