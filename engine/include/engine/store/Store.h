#pragma once
// The settings store: string keys to 32-bit integers, kept between runs.
// A missing key reads 0. Writes are visible at once; flush() makes them durable.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class SettingsStore {
public:
    // In memory only (tests, --check-scenes).
    SettingsStore();
    // Backed by a JSON file; a file that cannot be parsed is kept aside as "<path>.corrupt".
    // A path that is not usable (see checkPath) is never read, moved or written: the store then
    // works in memory and reports that once (use open() to refuse such a path instead).
    explicit SettingsStore(std::string path);
    // The store at `path`, or nullptr with the reason (one line) when the path is not usable.
    static std::unique_ptr<SettingsStore> open(const std::string& path, std::string& error);
    // What a settings path may be: a regular file (or a link to one) in a folder we can write,
    // or nothing yet in a folder that exists or can be made there. "" when usable, else why not:
    // a directory, a device, a fifo, a socket, a dangling link, a folder we cannot write.
    static std::string checkPath(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int32_t read(std::string_view key) const;
    void write(std::string_view key, int32_t value);
    bool has(std::string_view key) const;
    // Writes every value to disk atomically: a new temporary file beside it (a stale one from a
    // killed run is removed, never followed), sync, rename, sync the folder.
    // Returns false (and logs an error, once per distinct reason) if the file could not be written.
    bool flush();
    // Flushes only if something changed since the last flush (quit, pause, focus loss).
    bool flushIfDirty();
    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }

    // The default place: $XDG_DATA_HOME/hexma/settings.json, else ~/.local/share/hexma/settings.json.
    static std::string defaultPath();

private:
    struct Impl;
    Impl* impl_;
    std::string path_;
    bool dirty_ = false;
    bool usable_ = true;     // false: the path is not ours to write
    std::string lastError_;  // the last flush error printed
    void loadFile();
    bool fail(const std::string& message);
};

// Facade over the current engine's store.
struct Store {
    static int32_t read(std::string_view key) { return Engine::current().store().read(key); }
    static void write(std::string_view key, int32_t v) { Engine::current().store().write(key, v); }
    static bool has(std::string_view key) { return Engine::current().store().has(key); }
    static void flush() { Engine::current().store().flush(); }
};

}  // namespace engine
