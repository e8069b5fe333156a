#pragma once
// Checks on text that comes from outside (files, the command line) before it goes into JSON.
#include <cstddef>
#include <string_view>

namespace engine {

// Length of the well-formed UTF-8 sequence that starts at s[i] (1 to 4), or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-off end).
size_t utf8SequenceAt(std::string_view s, size_t i);
bool isValidUtf8(std::string_view s);

}  // namespace engine
