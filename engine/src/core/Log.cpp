/*
 * Counts warnings and errors, flattens each message to a single line and delivers it. An installed
 * sink receives the line with its level number; otherwise it goes to standard output or, for
 * warnings and errors, to standard error with a prefix. The counters go up either way.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {
Log::Sink g_sink = nullptr;
void* g_user = nullptr;
int g_errors = 0, g_warnings = 0;

void emit(int level, const char* prefix, std::string_view text) {
    const std::string line = Log::oneLine(text);
    if (g_sink) {
        // The line is a local of this function, so a sink that wants the text later has to keep
        // its own copy.
        g_sink(level, line, g_user);
        return;
    }
    FILE* out = level == 0 ? stdout : stderr;
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    if (level != 0) std::fflush(out);
}
}  // namespace

void Log::info(std::string_view line) { emit(0, "", line); }
void Log::warn(std::string_view line) {
    ++g_warnings;
    emit(1, "warning: ", line);
}
void Log::error(std::string_view line) {
    ++g_errors;
    emit(2, "error: ", line);
}
void Log::setSink(Sink sink, void* user) {
    g_sink = sink;
    g_user = user;
}
std::string Log::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass a plain c < 0x20
        // test. As unsigned they are copied unchanged, so UTF-8 text survives, while byte 0x1B
        // becomes the four characters \x1b.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += ' ';
        else if (u < 0x20 || u == 0x7F) {
            char tmp[8];
            std::snprintf(tmp, sizeof tmp, "\\x%02x", u);
            out += tmp;
        } else out.push_back(c);
    }
    return out;
}

int Log::errorCount() { return g_errors; }
int Log::warningCount() { return g_warnings; }

}  // namespace engine
