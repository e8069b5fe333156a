#pragma once
// The run trace: JSON lines, one per event, {"t": 12.340, "event": "...", ...}.
// Writing is buffered and allocates nothing once warmed up. Numbers that are not finite are
// written as null (and named once in an error line), text that is not UTF-8 as U+FFFD.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TraceLine {
public:
    TraceLine& field(std::string_view key, std::string_view v);
    TraceLine& field(std::string_view key, const char* v) { return field(key, std::string_view(v)); }
    TraceLine& field(std::string_view key, int v);
    TraceLine& field(std::string_view key, int64_t v);
    TraceLine& field(std::string_view key, double v);
    TraceLine& field(std::string_view key, float v) { return field(key, static_cast<double>(v)); }
    TraceLine& field(std::string_view key, bool v);
    // A value that is already JSON text (a list, an object, null), written as it is.
    TraceLine& raw(std::string_view key, std::string_view json);
    // A position as a list: "key": [x, y, z], 3 decimals.
    TraceLine& point(std::string_view key, float x, float y, float z);
    // "key": null, for a value that is absent (nothing carried, nothing in view).
    TraceLine& null(std::string_view key);
    // Opens a nested object: object("player")...close().
    TraceLine& object(std::string_view key);
    TraceLine& close();
    // A list of objects: list("items").item()...close().item()...close().closeList().
    TraceLine& list(std::string_view key);
    TraceLine& item();
    TraceLine& closeList();
    void end();
    ~TraceLine();
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

private:
    friend struct Trace;
    explicit TraceLine(std::string* buf, bool notifyName = false) : buf_(buf), notifyName_(notifyName) {}
    std::string* buf_;
    bool first_ = false;
    bool ended_ = false;
    bool notifyName_ = false;  // tell the named listeners this line's top-level "name"
    int depth_ = 0;            // nesting of object() ... close()
    void key(std::string_view k);
};

struct Trace {
    static bool open(const std::string& path);  // false (and an error line) if it cannot be written
    // Writes what is buffered and closes the file. False when any write failed (full disk, ...);
    // that was reported once as an error line when it happened.
    static bool close();
    static bool enabled();
    // Starts a line; call end() (or let it go out of scope). When disabled, writes nothing.
    static TraceLine line(std::string_view event);
    // Extra fields for every "tick" line, added by later systems (day, player, ...).
    using TickWriter = std::function<void(TraceLine&)>;
    static int addTickWriter(TickWriter w);
    static void removeTickWriter(int id);
    static void writeTick(std::string_view scene);
    // Called with the event name of every line started, whether or not a trace is being written
    // (scripted input acts on events). Returns an id for removeListener.
    using Listener = std::function<void(std::string_view event)>;
    static int addListener(Listener fn);
    // Called with the event and its top-level "name" field, for lines that carry one (whether
    // or not a trace is being written).
    using NamedListener = std::function<void(std::string_view event, std::string_view name)>;
    static int addNamedListener(NamedListener fn);
    static void removeListener(int id);
    // Test hook: keep lines in memory instead of a file.
    static void captureToMemory();
    static const std::vector<std::string>& captured();
};

}  // namespace engine
