#pragma once
// Log lines. Warnings and errors go to stderr as single lines prefixed "warning:" / "error:".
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
};

}  // namespace engine
