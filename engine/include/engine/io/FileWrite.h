#pragma once
// Writing a whole output file (a screenshot, a report) so that a failure is never silent.
#include <string>
#include <string_view>

namespace engine::io {

// Writes `bytes` to `path`, replacing what was there. False with a one-line reason in `error`
// when any part fails (a missing or read-only folder, a full disk, a failed close); a file this
// call created and could not finish is removed, so no empty or cut-off file is left behind.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine::io
