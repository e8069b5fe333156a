#pragma once
// Log lines. Warnings and errors go to stderr as single lines prefixed "warning:" / "error:".
#include <string>
#include <string_view>

namespace engine {

struct Log {
    static void info(std::string_view line);
    static void warn(std::string_view line);
    static void error(std::string_view line);
    // Lets tests capture what would be printed.
    using Sink = void (*)(int level, std::string_view line, void* user);
    static void setSink(Sink sink, void* user);
    static int errorCount();
    static int warningCount();
    // The text with line breaks and other control characters written as escapes (\n, \x1b), so a
    // name read from a file or the command line cannot split or forge a line. Every line is printed so.
    static std::string oneLine(std::string_view text);
};

}  // namespace engine
