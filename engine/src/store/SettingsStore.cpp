#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"

namespace engine {

namespace fs = std::filesystem;

struct SettingsStore::Impl {
    std::map<std::string, int32_t, std::less<>> values;
    // Entries of the file that are not 32-bit integers: kept as they were, so nothing is lost.
    std::map<std::string, nlohmann::json, std::less<>> foreign;
};

SettingsStore::SettingsStore() : impl_(new Impl) {}

SettingsStore::SettingsStore(std::string path) : impl_(new Impl), path_(std::move(path)) { loadFile(); }

SettingsStore::~SettingsStore() {
    flushIfDirty();
    delete impl_;
}

std::string SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && xdg[0] == '/') return std::string(xdg) + "/hexma/settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/hexma/settings.json";
    return "hexma-settings.json";
}

// Moves an unreadable file aside without overwriting an earlier one.
static std::string keepAside(const std::string& path) {
    std::string target = path + ".corrupt";
    std::error_code ec;
    for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) target = path + ".corrupt." + std::to_string(i);
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

void SettingsStore::loadFile() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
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
            auto i = v.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
                impl_->values[key] = static_cast<int32_t>(i);
                continue;
            }
        }
        Log::warn("settings key '" + key + "' in " + path_ + " is not a 32-bit integer; ignored");
        impl_->foreign[key] = v;
    }
}

int32_t SettingsStore::read(std::string_view key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? 0 : it->second;
}

bool SettingsStore::has(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void SettingsStore::write(std::string_view key, int32_t value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        impl_->values.emplace(std::string(key), value);
        impl_->foreign.erase(std::string(key));
    } else {
        it->second = value;
    }
    dirty_ = true;
    Trace::line("settings_write").field("key", key).field("value", value).end();
}

static bool syncPath(const std::string& p, int flags) {
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool SettingsStore::flush() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : impl_->foreign) doc[k] = v;
    for (auto& [k, v] : impl_->values) doc[k] = v;
    std::string text = doc.dump(2) + "\n";

    fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("cannot write the settings file " + tmp + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::error("cannot write the settings file " + tmp + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        Log::error("cannot replace the settings file " + path_ + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    syncPath(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dirty_ = false;
    return true;
}

bool SettingsStore::flushIfDirty() { return dirty_ ? flush() : true; }

}  // namespace engine
