/*
 * Writes a buffer over a file in place, carrying on after partial or interrupted writes, and turns
 * the first failure into a message with the path.
 */
#include "engine/io/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::io {

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as existing and is not removed
    // after a failure.
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    int failed = 0;
    for (size_t done = 0; done < bytes.size() && !failed;) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failed = n < 0 ? errno : ENOSPC;
        else done += static_cast<size_t>(n);
    }
    // Closing can reveal a delayed write error; an earlier one takes precedence.
    if (::close(fd) != 0 && !failed) failed = errno;
    if (!failed) return true;
    error = path + ": " + std::strerror(failed);
    if (!existed) ::unlink(path.c_str());
    return false;
}

}  // namespace engine::io
