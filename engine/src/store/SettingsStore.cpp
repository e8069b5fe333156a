/*
 * Keeps integer settings in memory and saves them as one JSON object. The constructor checks the
 * path, follows a link to the real file and loads it; read and write then touch only the maps, and
 * flush puts the whole file on disk through a temporary one. When the path cannot be used, usable_
 * turns false and the store goes on in memory. dirty_ marks unsaved writes, which the destructor
 * makes a last attempt to save.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A settings file holds a few dozen integers; anything far larger or deeper is not one.
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr int kMaxDepth = 32;

std::string errnoText(int e) { return std::strerror(e); }

const char* kindOf(mode_t m) {
    if (S_ISDIR(m)) return "a directory";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISFIFO(m)) return "a fifo";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

// The folder a file lies in ("." for a bare name).
std::string folderOf(const std::string& path) {
    fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// "" when `dir` exists as a folder we may write in, or can be made under one.
std::string checkFolder(const std::string& dir) {
    // Climbs from the wanted folder to the nearest one that exists and tests that. If hexma is
    // missing in /home/u/.local/share/hexma, share decides, as flush can create the rest. The
    // climb stops at the root or when a relative path has no parent left.
    fs::path p(dir);
    for (;;) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return "the settings folder " + p.string() + " is not a folder";
            if (::access(p.c_str(), W_OK | X_OK) != 0)
                return "the settings folder " + p.string() + " cannot be written: " + errnoText(errno);
            return {};
        }
        if (errno != ENOENT) return "the settings folder " + p.string() + " cannot be used: " + errnoText(errno);
        if (!p.has_parent_path() || p.parent_path() == p) return {};
        p = p.parent_path();
    }
}

// Moves an unreadable file aside without overwriting an earlier one.
std::string keepAside(const std::string& path) {
    std::string target = path + ".corrupt";
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a taken name too. The
    // names tried are .corrupt, .corrupt.1, .corrupt.2 and so on.
    for (int i = 1; fs::exists(fs::symlink_status(target, ec)) && i < 1000; ++i)
        target = path + ".corrupt." + std::to_string(i);
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

bool syncPath(const std::string& p, int flags) {
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A settings file that a link points at is written where it lies, so the link stays a link.
std::string resolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

}  // namespace

struct SettingsStore::Impl {
    std::map<std::string, int32_t, std::less<>> values;
    // Entries of the file that are not 32-bit integers: kept as they were, so nothing is lost.
    std::map<std::string, nlohmann::json, std::less<>> foreign;
};

SettingsStore::SettingsStore() : impl_(new Impl) {}

SettingsStore::SettingsStore(std::string path) : impl_(new Impl), path_(std::move(path)) {
    if (std::string why = checkPath(path_); !why.empty()) {
        usable_ = false;
        Log::error(why + "; settings are kept for this run only");
        return;
    }
    // Must precede loading and saving: flush renames over path_, which would otherwise replace the
    // link itself with a plain file.
    path_ = resolveLink(path_);
    loadFile();
}

SettingsStore::~SettingsStore() {
    // Runs before the delete because flush reads the maps in impl_.
    flushIfDirty();
    delete impl_;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string& error) {
    error = checkPath(path);
    if (!error.empty()) return nullptr;
    return std::make_unique<SettingsStore>(path);
}

std::string SettingsStore::checkPath(const std::string& path) {
    if (path.empty()) return "the settings path is empty";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return "the settings path " + path + " is " + kindOf(st.st_mode) + ", not a settings file";
        // stat follows links, so the folder that counts is the target's: the temporary file and
        // the rename happen there.
        return checkFolder(folderOf(resolveLink(path)));
    }
    const int e = errno;
    if (e != ENOENT) return "the settings path " + path + " cannot be used: " + errnoText(e);
    if (::lstat(path.c_str(), &st) == 0) return "the settings path " + path + " is a link to nothing";
    return checkFolder(folderOf(path));
}

std::string SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is tried next; with neither, the file lands in
    // the current folder.
    if (xdg && *xdg && xdg[0] == '/') return std::string(xdg) + "/hexma/settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/hexma/settings.json";
    return "hexma-settings.json";
}

void SettingsStore::loadFile() {
    // Non-blocking, so that a fifo put here after the check cannot stall the game; only a
    // regular file is read (and only a regular file is ever moved aside).
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // No file yet is the normal first run: the store starts empty and stays usable, so flush
        // can create the file.
        if (errno == ENOENT) return;
        usable_ = false;
        Log::error("cannot read the settings file " + path_ + ": " + errnoText(errno) + "; settings are kept for this run only");
        return;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file being read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        usable_ = false;
        Log::error("the settings path " + path_ + " is " + kindOf(st.st_mode) + ", not a settings file");
        return;
    }
    std::string text;
    bool tooBig = static_cast<uint64_t>(st.st_size) > kMaxFileBytes;
    char buf[8192];
    while (!tooBig) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        tooBig = text.size() > kMaxFileBytes;
    }
    ::close(fd);
    nlohmann::json doc;
    std::string error;
    if (tooBig || !jsonread::parse(text, doc, error, kMaxDepth) || !doc.is_object()) {
        // usable_ stays true here, so the next flush writes a fresh file at path_.
        std::string aside = keepAside(path_);
        if (aside.empty())
            Log::warn("the settings file " + path_ + " cannot be read and could not be moved aside; starting from empty settings");
        else
            Log::warn("the settings file " + path_ + " cannot be read; kept it as " + aside +
                      " and started from empty settings");
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (v.is_number_integer()) {
            // Integers above the int64 range wrap here: 18446744073709551615 turns into -1 and
            // would pass the range test, so the unsigned value is checked as well. 2147483648
            // fails the range test itself and goes to foreign.
            auto i = v.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max() &&
                !(v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))) {
                impl_->values[key] = static_cast<int32_t>(i);
                continue;
            }
        }
        Log::warn("settings key '" + key + "' in " + path_ + " is not a 32-bit integer; ignored");
        impl_->foreign[key] = v;
    }
}

// Gives 0 for an absent key, so has() is needed to tell that from a stored 0. Keys in foreign
// count as absent.
int32_t SettingsStore::read(std::string_view key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? 0 : it->second;
}

bool SettingsStore::has(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void SettingsStore::write(std::string_view key, int32_t value) {
    // The file is JSON, whose keys are text: a key that is not UTF-8 could never be written back.
    if (!isValidUtf8(key)) {
        Log::error("settings key is not valid UTF-8 text; not stored: " + std::string(key));
        return;
    }
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        impl_->values.emplace(std::string(key), value);
        // A new value takes over from a foreign entry of the same name, so no key is in both maps.
        impl_->foreign.erase(std::string(key));
    } else {
        it->second = value;
    }
    dirty_ = true;
    Trace::line("settings_write").field("key", key).field("value", value).end();
}

bool SettingsStore::fail(const std::string& message) {
    // Logs a repeated failure once; a successful flush clears lastError_. dirty_ is left alone, so
    // flushIfDirty tries again.
    if (message != lastError_) Log::error(message);
    lastError_ = message;
    return false;
}

bool SettingsStore::flush() {
    // Without a path there is nowhere to save, and that counts as success.
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!usable_) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : impl_->foreign) doc[k] = v;
    for (auto& [k, v] : impl_->values) doc[k] = v;
    std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    const std::string dir = folderOf(path_);
    fs::create_directories(dir, ec);
    const std::string tmp = path_ + ".tmp";
    // A temporary file left by a run that was killed mid-write is ours to remove; the link
    // itself goes, never what it points at. Anything else in the way is left alone.
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if anything still has this name, so the file written is a new
    // one.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write the settings file " + tmp + ": " + errnoText(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close and unlink may change errno.
            const int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write the settings file " + tmp + ": " + errnoText(e));
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the settings name
    // on an incomplete file. In the next line close stands before synced so that it runs even when
    // fsync failed.
    bool synced = ::fsync(fd) == 0;
    synced = ::close(fd) == 0 && synced;
    // rename swaps the file in one step, so a reader opens either the old text or the new, never a
    // mix.
    if (!synced || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace the settings file " + path_ + ": " + errnoText(e));
    }
    // Makes the rename itself durable. The result is ignored, as the new file is already in place.
    syncPath(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dirty_ = false;
    lastError_.clear();
    return true;
}

bool SettingsStore::flushIfDirty() { return dirty_ ? flush() : true; }

}  // namespace engine
