#pragma once
// The settings store: string keys to 32-bit integers, kept between runs.
// A missing key reads 0. Writes are visible at once; flush() makes them durable.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class SettingsStore {
public:
    // In memory only (tests, --check-scenes).
    SettingsStore();
    // Backed by a JSON file; a file that cannot be parsed is kept aside as "<path>.corrupt".
    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int32_t read(std::string_view key) const;
    void write(std::string_view key, int32_t value);
    bool has(std::string_view key) const;
    // Writes every value to disk atomically (temporary file, sync, rename, sync folder).
    // Returns false (and logs an error) if the file could not be written.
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
    void loadFile();
};

// Facade over the current engine's store.
struct Store {
    static int32_t read(std::string_view key) { return Engine::current().store().read(key); }
    static void write(std::string_view key, int32_t v) { Engine::current().store().write(key, v); }
    static bool has(std::string_view key) { return Engine::current().store().has(key); }
    static void flush() { Engine::current().store().flush(); }
};

}  // namespace engine
