#pragma once
// What each fuzz target does with one input, shared by the libFuzzer targets (scripts/fuzz) and
// the crash-regression test of the normal suite, so both go through the same real readers.
#include <string>
#include <string_view>
#include <vector>

namespace hexma::fuzz {

// The readers that have a target: "scene", "floorplan", "clips", "settings", "input".
const std::vector<std::string>& targets();

// Feeds `input` to the reader `target` and checks what must hold whatever the input: no crash
// (the sanitizers watch), and the reader's own promises (a valid trace, finite values, a
// settings write that reads back). Returns "" when they hold, else the first broken promise.
std::string run(std::string_view target, std::string_view input);

}  // namespace hexma::fuzz
