/*
 * Builds JSON lines, one per event, and sends them to a file or keeps them in memory. Trace::line
 * tells the listeners, starts the object in a shared buffer and hands back a TraceLine; its calls
 * append fields, and end() or the destructor finishes the text and passes it on. Listeners hear
 * events even while tracing is off, through a TraceLine that has no buffer. Since the buffer and
 * the names used in error messages are shared, one line must end before the next is started. File
 * output is gathered in pending, so close() is needed to get the tail written.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {
struct TraceState {
    FILE* file = nullptr;
    bool memory = false;
    std::string buf;      // reused for every line
    std::string pending;  // lines waiting to be written
    std::vector<std::string> captured;
    std::vector<std::pair<int, Trace::TickWriter>> tickWriters;
    // One counter for tick writers and both kinds of listener, so an id is unique across the three
    // lists.
    int nextWriterId = 1;
    std::vector<std::pair<int, Trace::Listener>> listeners;
    std::vector<std::pair<int, Trace::NamedListener>> namedListeners;
    std::string lineEvent;  // the event of the line being written, for the named listeners
    double tickTime = -1;  // set while writing a tick, whose "t" is the whole second
    std::string path;
    int writeError = 0;         // errno of the first failed write, 0 while all went well
    std::string event, inside;  // the line being written and its open object, to name a bad value
    std::set<std::string> nonFinite;  // fields already reported as not finite
};
TraceState& state() {
    static TraceState s;
    return s;
}

// A JSON string. Bytes that are not UTF-8 (a name from a hand-written script, say) become
// U+FFFD, so every line stays valid JSON.
void appendEscaped(std::string& out, std::string_view v) {
    out.push_back('"');
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const size_t n = utf8SequenceAt(v, i);
            // A bad byte is replaced alone and the next is tried as a new start: E2 82 41 gives
            // two replacements, then A.
            if (n == 0) out += "\\ufffd";
            else out.append(v.substr(i, n));
            if (n > 1) i += n - 1;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char tmp[8];
                    std::snprintf(tmp, sizeof tmp, "\\u%04x", static_cast<unsigned>(c));
                    out += tmp;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void noteWriteError() {
    auto& s = state();
    if (s.writeError) return;
    // writeError doubles as the failed flag, so it must not stay 0 when errno is unset.
    s.writeError = errno ? errno : EIO;
    Log::error("cannot write the trace file " + s.path + ": " + std::strerror(s.writeError));
}

void flushPending(bool force) {
    auto& s = state();
    // Unforced calls wait for more than 64 KiB, so ending a line seldom touches the file.
    if (s.file && (force || s.pending.size() > (1u << 16))) {
        if (!s.writeError && std::fwrite(s.pending.data(), 1, s.pending.size(), s.file) != s.pending.size())
            noteWriteError();
        // Dropped after a failure too, so a full disk does not make pending grow without end.
        s.pending.clear();
        if (force && !s.writeError && std::fflush(s.file) != 0) noteWriteError();
    }
}

// A value that is not a finite number is written as null, and named once per run.
bool finiteOrNull(std::string& buf, std::string_view key, double v) {
    if (std::isfinite(v)) return true;
    // On false the null is already written, so callers must add no value of their own.
    buf.append("null");
    auto& s = state();
    // For example tick.player.speed for the key speed in the object player of a tick line.
    std::string name = s.event + "." + (s.inside.empty() ? "" : s.inside + ".") + std::string(key);
    if (s.nonFinite.insert(name).second)
        Log::error("trace: " + name + " is not a finite number (" + (std::isnan(v) ? "nan" : "inf") + "); written as null");
    return false;
}
}  // namespace

void TraceLine::key(std::string_view k) {
    if (first_) first_ = false;
    else buf_->append(", ");
    appendEscaped(*buf_, k);
    buf_->append(": ");
}

TraceLine& TraceLine::field(std::string_view k, std::string_view v) {
    // Only a name at the top level counts. This runs before the buffer test, so named listeners
    // work with tracing off.
    if (notifyName_ && depth_ == 0 && k == "name") {
        auto& s = state();
        for (size_t i = 0; i < s.namedListeners.size(); ++i) s.namedListeners[i].second(s.lineEvent, v);
    }
    if (!buf_) return *this;
    key(k);
    appendEscaped(*buf_, v);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, int v) { return field(k, static_cast<int64_t>(v)); }

TraceLine& TraceLine::field(std::string_view k, int64_t v) {
    if (!buf_) return *this;
    key(k);
    char tmp[32];
    std::snprintf(tmp, sizeof tmp, "%" PRId64, v);
    buf_->append(tmp);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, double v) {
    if (!buf_) return *this;
    key(k);
    if (!finiteOrNull(*buf_, k, v)) return *this;
    char tmp[48];
    std::snprintf(tmp, sizeof tmp, "%.3f", v);
    buf_->append(tmp);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, bool v) {
    if (!buf_) return *this;
    key(k);
    buf_->append(v ? "true" : "false");
    return *this;
}

// json goes in unescaped: it must be valid JSON without a line break, or the whole line becomes
// unreadable.
TraceLine& TraceLine::raw(std::string_view k, std::string_view json) {
    if (!buf_) return *this;
    key(k);
    buf_->append(json);
    return *this;
}

TraceLine& TraceLine::point(std::string_view k, float x, float y, float z) {
    if (!buf_) return *this;
    key(k);
    buf_->append("[");
    const float xyz[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (i) buf_->append(", ");
        // A bad component keeps its place: 1, NaN, 2 gives [1.000, null, 2.000].
        if (!finiteOrNull(*buf_, k, static_cast<double>(xyz[i]))) continue;
        char tmp[48];
        std::snprintf(tmp, sizeof tmp, "%.3f", static_cast<double>(xyz[i]));
        buf_->append(tmp);
    }
    buf_->append("]");
    return *this;
}

TraceLine& TraceLine::object(std::string_view k) {
    // Counted without a buffer too, because field() uses the depth to pick out the line's own
    // name.
    ++depth_;
    if (!buf_) return *this;
    key(k);
    buf_->append("{");
    first_ = true;
    state().inside.assign(k);
    return *this;
}

TraceLine& TraceLine::null(std::string_view k) {
    if (!buf_) return *this;
    key(k);
    buf_->append("null");
    return *this;
}

TraceLine& TraceLine::close() {
    --depth_;
    state().inside.clear();
    if (!buf_) return *this;
    buf_->append("}");
    first_ = false;
    return *this;
}

TraceLine& TraceLine::list(std::string_view k) {
    if (!buf_) return *this;
    key(k);
    buf_->append("[");
    first_ = true;
    return *this;
}

TraceLine& TraceLine::item() {
    ++depth_;  // a list's objects are nested: their "name" is not the line's
    if (!buf_) return *this;
    if (!first_) buf_->append(", ");
    buf_->append("{");
    first_ = true;
    return *this;
}

TraceLine& TraceLine::closeList() {
    if (!buf_) return *this;
    buf_->append("]");
    first_ = false;
    return *this;
}

void TraceLine::end() {
    // ended_ makes the destructor do nothing after an explicit end().
    if (!buf_ || ended_) return;
    ended_ = true;
    buf_->append("}\n");
    auto& s = state();
    if (s.memory) {
        s.captured.emplace_back(buf_->substr(0, buf_->size() - 1));
    } else {
        s.pending.append(*buf_);
        flushPending(false);
    }
}

TraceLine::~TraceLine() { end(); }

bool Trace::open(const std::string& path) {
    auto& s = state();
    // Before path and writeError are reset, so that a last failure is logged under the old file's
    // name.
    close();
    s.path = path;
    s.writeError = 0;
    s.nonFinite.clear();
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        Log::error("cannot write the trace file " + path + ": " + std::strerror(errno));
        return false;
    }
    s.buf.reserve(1024);
    s.pending.reserve(1u << 17);
    return true;
}

bool Trace::close() {
    auto& s = state();
    if (s.file) {
        flushPending(true);
        if (std::fclose(s.file) != 0) noteWriteError();
        s.file = nullptr;
    }
    // captured is kept, so lines taken in memory can be read after closing.
    s.memory = false;
    return s.writeError == 0;
}

bool Trace::enabled() { return state().file || state().memory; }

TraceLine Trace::line(std::string_view event) {
    auto& s = state();
    // Told before the buffer is cleared, so a listener may write a whole line of its own here.
    for (size_t i = 0; i < s.listeners.size(); ++i) s.listeners[i].second(event);
    const bool named = !s.namedListeners.empty();
    if (named) s.lineEvent.assign(event);
    if (!enabled()) return TraceLine(nullptr, named);
    s.buf.clear();
    Engine* e = Engine::currentOrNull();
    // A tick's rounded time wins over the clock; with no engine t is 0.
    double t = s.tickTime >= 0 ? s.tickTime : (e ? e->time() : 0.0);
    s.event.assign(event);
    s.inside.clear();
    char tmp[48];
    std::snprintf(tmp, sizeof tmp, "{\"t\": %.3f, \"event\": ", t);
    s.buf.append(tmp);
    appendEscaped(s.buf, event);
    return TraceLine(&s.buf, named);
}

int Trace::addTickWriter(TickWriter w) {
    auto& s = state();
    s.tickWriters.emplace_back(s.nextWriterId, std::move(w));
    return s.nextWriterId++;
}

void Trace::removeTickWriter(int id) {
    auto& v = state().tickWriters;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) { v.erase(it); return; }
}

void Trace::writeTick(std::string_view scene) {
    auto& s = state();
    if (!enabled()) return;
    Engine* e = Engine::currentOrNull();
    // Rounded to the nearest second: 2.996 becomes 3.000.
    s.tickTime = e ? static_cast<double>(static_cast<int64_t>(e->time() + 0.5)) : 0.0;
    TraceLine l = line("tick");
    // line() has used it by now; later lines must take the clock again.
    s.tickTime = -1;
    l.field("scene", scene);
    // A writer must not add or remove tick writers here, as that would invalidate the loop.
    for (auto& [id, w] : s.tickWriters) w(l);
    l.end();
}

int Trace::addListener(Listener fn) {
    auto& s = state();
    s.listeners.emplace_back(s.nextWriterId, std::move(fn));
    return s.nextWriterId++;
}

int Trace::addNamedListener(NamedListener fn) {
    auto& s = state();
    s.namedListeners.emplace_back(s.nextWriterId, std::move(fn));
    return s.nextWriterId++;
}

void Trace::removeListener(int id) {
    auto& s = state();
    // The caller need not say which kind it added: the id can match in one list only.
    std::erase_if(s.listeners, [id](const auto& l) { return l.first == id; });
    std::erase_if(s.namedListeners, [id](const auto& l) { return l.first == id; });
}

void Trace::captureToMemory() {
    // Ends a file trace first, since end() writes to memory whenever that flag is set.
    close();
    state().memory = true;
    state().captured.clear();
    state().nonFinite.clear();
}

const std::vector<std::string>& Trace::captured() { return state().captured; }

}  // namespace engine
