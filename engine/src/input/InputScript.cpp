/*
 * Plays a text script of timed input into the engine. Parsing turns a good line into a
 * ScriptAction and a bad one into an error message; take() puts timed actions into a queue sorted
 * by time and keeps the "on" actions aside as templates. onTrace(), fed by the trace listeners,
 * copies a matching template into the queue. beforeFrame() drives it all: it fixes the script's
 * zero time, lets go of what is due, runs the due actions through InputState and DesktopBindings,
 * then updates the walk. Times in the queue and in releases_ count from that zero, not from engine
 * start.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "ScriptedWalk.h"

namespace engine {

namespace {

// Splits a line into words; "double quoted" words may hold spaces; `#` starts a comment.
std::vector<std::string> words(std::string_view line) {
    // An empty pair of quotes gives an empty word, so an empty argument can reach parseAction().
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        std::string w;
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote runs to the end of the line; i then passes line.size() and the
            // loop stops.
            if (end == std::string_view::npos) end = line.size();
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                w.push_back(line[i++]);
        }
        out.push_back(std::move(w));
    }
    return out;
}

bool number(std::string_view s, double& out) {
    // from_chars takes no leading plus, but the delays of "on" lines carry one.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up, so 1.5s fails; isfinite refuses inf and nan, which
    // from_chars accepts.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Stick, look, mouse and click values go on as floats: a number past the float range would
// turn into infinity there (and the view it moves into NaN).
bool floatNumber(std::string_view s, double& out) {
    return number(s, out) && std::fabs(out) <= static_cast<double>(std::numeric_limits<float>::max());
}

struct KindInfo {
    const char* word;
    ScriptAction::Kind kind;
    const char* usage;  // the arguments after the action word
};
// A new action needs a row here, a case in parseAction() for its arguments and one in run() for
// its effect.
constexpr KindInfo kKinds[] = {
    {"stick", ScriptAction::Kind::Stick, "X Y SECONDS"},
    {"look", ScriptAction::Kind::Look, "X Y SECONDS"},
    {"press", ScriptAction::Kind::Press, "NAME"},
    {"hold", ScriptAction::Kind::Hold, "NAME SECONDS"},
    {"key", ScriptAction::Kind::Key, "KEY"},
    {"keydown", ScriptAction::Kind::KeyDown, "KEY"},
    {"keyup", ScriptAction::Kind::KeyUp, "KEY"},
    {"mousemove", ScriptAction::Kind::MouseMove, "DX DY"},
    {"mousebutton", ScriptAction::Kind::MouseButton, "left|right down|up"},
    {"click", ScriptAction::Kind::Click, "X Y"},
    {"goto", ScriptAction::Kind::Goto, "NAME [TIMEOUT]"},
    {"lookat", ScriptAction::Kind::LookAt, "NAME"},
};

// Reads the action words (after the time) into `a`; returns an error message or "".
std::string parseAction(const std::vector<std::string>& w, size_t at, ScriptAction& a) {
    if (at >= w.size()) return "missing action after the time";
    const KindInfo* info = nullptr;
    for (const KindInfo& k : kKinds)
        if (w[at] == k.word) info = &k;
    if (!info) return "unknown action '" + w[at] + "'";
    a.kind = info->kind;
    std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(at + 1), w.end());
    // Looks for an argument such as 1e39, finite as a double but past the float range, so that the
    // message can name it.
    auto bad = [&] {
        for (const std::string& arg : args)
            if (double d = 0; number(arg, d) && !floatNumber(arg, d))
                return "number out of range: " + arg + " (usage: " + info->word + " " + info->usage + ")";
        return std::string("usage: ") + info->word + " " + info->usage;
    };
    auto num = [&](size_t i, double& out) { return i < args.size() && floatNumber(args[i], out); };
    double x = 0, y = 0;
    switch (a.kind) {
        case ScriptAction::Kind::Stick:
        case ScriptAction::Kind::Look:
            // x and y are not limited here; apply() clamps a move and makes a look unit length or
            // zero.
            if (args.size() != 3 || !num(0, x) || !num(1, y) || !num(2, a.duration) || a.duration < 0) return bad();
            break;
        case ScriptAction::Kind::Press:
        case ScriptAction::Kind::Key:
        case ScriptAction::Kind::KeyDown:
        case ScriptAction::Kind::KeyUp:
            if (args.size() != 1 || args[0].empty()) return bad();
            a.name = args[0];
            break;
        case ScriptAction::Kind::Hold:
            if (args.size() != 2 || !num(1, a.duration) || a.duration < 0) return bad();
            a.name = args[0];
            break;
        case ScriptAction::Kind::MouseMove:
            if (args.size() != 2 || !num(0, x) || !num(1, y)) return bad();
            break;
        case ScriptAction::Kind::MouseButton:
            if (args.size() != 2 || (args[0] != "left" && args[0] != "right") || (args[1] != "down" && args[1] != "up"))
                return bad();
            a.name = args[0];
            a.down = args[1] == "down";
            break;
        case ScriptAction::Kind::Click:
            if (args.size() != 2 || !num(0, x) || !num(1, y) || x < 0 || x > 1 || y < 0 || y > 1)
                return bad() + " (X and Y between 0 and 1)";
            break;
        case ScriptAction::Kind::Goto:
            // Without a TIMEOUT the duration stays at its default, which run() hands to the walk;
            // a given one must be above 0.
            if (args.empty() || args.size() > 2 || args[0].empty() || (args.size() == 2 && (!num(1, a.duration) || a.duration <= 0)))
                return bad();
            a.name = args[0];
            break;
        case ScriptAction::Kind::LookAt:
            if (args.size() != 1 || args[0].empty()) return bad();
            a.name = args[0];
            break;
    }
    // Bindings compare key names in lower case, so W must become w. Object names keep their case.
    if (a.kind == ScriptAction::Kind::Key || a.kind == ScriptAction::Kind::KeyDown || a.kind == ScriptAction::Kind::KeyUp)
        std::transform(a.name.begin(), a.name.end(), a.name.begin(), [](char c) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        });
    a.vec = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

// Oldest object of that name, active or not (a hidden control must still be recognised).
SceneObject* findAny(const std::vector<SceneObject*>& objs, std::string_view name) {
    for (SceneObject* o : objs) {
        // A destroyed object hides its children from the search too. The search goes depth first,
        // so a match below the first root beats a second root of that name.
        if (o->destroyed()) continue;
        if (o->name() == name) return o;
        if (SceneObject* c = findAny(o->children(), name)) return c;
    }
    return nullptr;
}

}  // namespace

// A bad line costs only itself: its message goes to errors and parsing goes on, so one pass
// reports every bad line. lineNo counts blank and comment lines, to match an editor.
ParsedScript parseInputScript(std::string_view text, std::string_view label) {
    ParsedScript out;
    std::istringstream in{std::string(text)};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptAction a;
        a.line = lineNo;
        std::string err;
        if (w[0] == "on") {
            const size_t colon = w.size() > 1 ? w[1].find(':') : std::string::npos;
            // The plus is required, which catches a forgotten delay or an absolute time. Empty
            // EVENT or NAME parts are refused.
            if (w.size() < 3 || w[2].empty() || w[2][0] != '+' || !number(w[2], a.time) || a.time < 0 ||
                w[1].empty() || colon == 0 || (colon != std::string::npos && colon + 1 == w[1].size()))
                err = "usage: on EVENT[:NAME] +SECONDS ACTION ...";
            else {
                // Split at the first colon: goto_done:door gives goto_done and door. Without a
                // colon npos makes substr take the whole word.
                a.onEvent = w[1].substr(0, colon);
                if (colon != std::string::npos) a.onName = w[1].substr(colon + 1);
                err = parseAction(w, 3, a);
            }
        } else if (!number(w[0], a.time) || a.time < 0) {
            err = "expected a time in seconds or 'on', got '" + w[0] + "'";
        } else {
            err = parseAction(w, 1, a);
        }
        if (err.empty()) out.actions.push_back(std::move(a));
        else out.errors.push_back(std::string(label) + ":" + std::to_string(lineNo) + ": " + err);
    }
    return out;
}

ScriptedInput::ScriptedInput(Engine& e) : engine_(e), walk_(std::make_unique<ScriptedWalk>(e)) {
    // Both callbacks hold this, so the object must stay at one address until the destructor
    // removes them.
    listener_ = Trace::addListener([this](std::string_view ev) { onTrace(ev, {}); });
    namedListener_ = Trace::addNamedListener([this](std::string_view ev, std::string_view name) { onTrace(ev, name); });
}

ScriptedInput::~ScriptedInput() {
    Trace::removeListener(listener_);
    Trace::removeListener(namedListener_);
}

void ScriptedInput::setPathFinder(PathFinder f) { walk_->setPathFinder(std::move(f)); }
void ScriptedInput::setBodyProbe(BodyProbe p) { walk_->setBodyProbe(std::move(p)); }

bool ScriptedInput::loadFile(const std::string& path) {
    // A folder opens as a stream that reads nothing: it would pass as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        Log::error("the input script " + path + " is a directory");
        return false;
    }
    std::ifstream f(path);
    if (!f) {
        Log::error("cannot read the input script " + path + ": " + std::strerror(errno));
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return loadText(ss.str(), path);
}

bool ScriptedInput::loadText(std::string_view text, std::string_view label) {
    return take(parseInputScript(text, label));
}

// Good actions are queued even when other lines failed; the false result only tells that there
// were errors. Later loads add to what is there.
bool ScriptedInput::take(ParsedScript parsed) {
    for (const std::string& e : parsed.errors) Log::error("input script " + e);
    for (ScriptAction& a : parsed.actions) {
        if (!a.onEvent.empty()) onEvents_.push_back(std::move(a));
        else queue_.push_back({a.time, std::move(a)});
    }
    // Stable, so actions with the same time run in the order of the file.
    std::stable_sort(queue_.begin(), queue_.end(), [](const Due& x, const Due& y) { return x.at < y.at; });
    return parsed.errors.empty();
}

double ScriptedInput::scriptTime() const { return originSet_ ? engine_.time() - origin_ : 0.0; }

// Called once when an event starts (name empty) and again with its "name" field if it has one:
// plain `on EVENT` lines take the first call, `on EVENT:NAME` lines the second.
void ScriptedInput::onTrace(std::string_view event, std::string_view name) {
    // Before the zero time is fixed there is nothing to count a delay from, so such events are
    // missed.
    if (!originSet_) return;
    double now = scriptTime();
    for (const ScriptAction& a : onEvents_) {
        if (a.onEvent != event) continue;
        if (name.empty() ? !a.onName.empty() : a.onName != name) continue;
        if (!mayFire()) return;
        // A copy, so the line can fire again. An event at 12.0 with +0.5 is due at 12.5.
        Due d{now + a.time, a};
        // Goes behind entries with the same time, so equal ones run in the order they came.
        auto pos = std::upper_bound(queue_.begin(), queue_.end(), d.at, [](double t, const Due& x) { return t < x.at; });
        queue_.insert(pos, std::move(d));
    }
}

// `on` lines can fire one another (a goto that fails at once, with two lines that restart it on
// its goto_done, doubles every frame): a frame takes at most so many, and the queue stays bounded.
bool ScriptedInput::mayFire() {
    constexpr int kMaxFiredPerFrame = 64;
    constexpr size_t kMaxQueued = 100000;
    if (engine_.frameCount() != firedFrame_) {
        firedFrame_ = engine_.frameCount();
        firedInFrame_ = 0;
    }
    if (firedInFrame_ < kMaxFiredPerFrame && queue_.size() < kMaxQueued) {
        ++firedInFrame_;
        return true;
    }
    if (!firedCapReported_) {
        firedCapReported_ = true;
        Log::error("input script: 'on' lines fired more than " + std::to_string(kMaxFiredPerFrame) +
                   " actions in one frame or filled the queue (do they fire one another?); the rest are dropped");
    }
    return false;
}

void ScriptedInput::beforeFrame() {
    if (!originSet_) {
        if (!originScene_.empty() && engine_.sceneName() != originScene_) return;
        originSet_ = true;
        origin_ = engine_.time();
    }
    auto& in = engine_.service<InputState>();
    // A negative x marks a mouse that has no place yet; it starts in the middle of the screen.
    if (mouse_.x < 0) mouse_ = in.screenSize() * 0.5f;
    double now = scriptTime();
    // Before new actions, so a key pressed again in this frame is not let go by its earlier
    // release.
    releaseDue(now);
    size_t n = 0;
    while (n < queue_.size() && queue_[n].at <= now + 1e-6) ++n;
    if (n > 0) {
        // Taken out of queue_ first: if an action raises a trace event, onTrace() inserts into
        // queue_ while this loop runs. What it adds waits for the next frame, even with +0.
        std::vector<Due> due(std::make_move_iterator(queue_.begin()),
                             std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        for (const Due& d : due) run(d.action, now);
    }
    // A running goto or lookat holds the stick and the look pad for this frame.
    walk_->update(engine_.service<DesktopBindings>());
}

void ScriptedInput::releaseDue(double now) {
    auto& in = engine_.service<InputState>();
    auto& bind = engine_.service<DesktopBindings>();
    for (size_t i = 0; i < releases_.size();) {
        Release& r = releases_[i];
        // Needs both the time and a later frame. A tap made in frame 10 is let go in frame 11 even
        // if the clock stands still, and never in frame 10 itself.
        if (r.at > now + 1e-6 || r.frame >= engine_.frameCount()) { ++i; continue; }
        switch (r.what) {
            case Release::What::Pointer: in.pushPointer({PointerEvent::Type::Up, r.pointer, r.pos}); break;
            case Release::What::Key: bind.key(in, r.key, false); break;
            case Release::What::Move: bind.clearMoveOverride(); break;
            case Release::What::Look: bind.clearLookOverride(); break;
        }
        releases_.erase(releases_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// px counts only when the result is true; otherwise a warning names the script line and the caller
// presses nothing. Hidden objects are told apart from missing ones.
bool ScriptedInput::locate(const ScriptAction& a, Vec2& px) {
    const std::string where = "input script line " + std::to_string(a.line) + ": ";
    SceneObject* o = findAny(engine_.roots(), a.name);
    if (!o) {
        Log::warn(where + "no object named '" + a.name + "'");
        return false;
    }
    if (!o->activeInHierarchy()) {
        Log::warn(where + "'" + a.name + "' is hidden; nothing pressed");
        return false;
    }
    if (!locator_ || !locator_(*o, px)) {
        Log::warn(where + "'" + a.name + "' has no place on the screen; nothing pressed");
        return false;
    }
    return true;
}

void ScriptedInput::run(const ScriptAction& a, double now) {
    auto& in = engine_.service<InputState>();
    auto& bind = engine_.service<DesktopBindings>();
    // Taps release in the next frame (even while the game is paused).
    const double nextFrame = now;
    const uint64_t frame = engine_.frameCount();
    // Drops the earlier release of the same kind, or it would end the new override too soon: a 5
    // second stick at 0 followed by a 4 second one at 3 would stop at 5 instead of 7.
    auto replace = [&](Release::What what, double at) {
        std::erase_if(releases_, [&](const Release& r) { return r.what == what; });
        releases_.push_back({at, what, 0, {}, {}, frame});
    };
    // Each tap takes a fresh pointer id, so holds that overlap are released one by one.
    auto tap = [&](Vec2 px, double until) {
        int id = nextPointer_++;
        in.pushPointer({PointerEvent::Type::Down, id, px});
        releases_.push_back({until, Release::What::Pointer, id, px, {}, frame});
    };
    Vec2 screen = in.screenSize();
    Vec2 px;
    switch (a.kind) {
        case ScriptAction::Kind::Stick:
            walk_->stickTaken();
            bind.overrideMove(a.vec);
            replace(Release::What::Move, now + a.duration);
            break;
        case ScriptAction::Kind::Look:
            // The walk gets engine time, the release below script time; they differ by origin_.
            walk_->lookTaken(engine_.time() + a.duration);
            bind.overrideLook(a.vec);
            replace(Release::What::Look, now + a.duration);
            break;
        case ScriptAction::Kind::Goto: walk_->startGoto(a.name, a.duration, a.line); break;
        case ScriptAction::Kind::LookAt: walk_->startLookAt(a.name, a.line); break;
        case ScriptAction::Kind::Press:
            if (locate(a, px)) tap(px, nextFrame);
            break;
        case ScriptAction::Kind::Hold:
            if (locate(a, px)) tap(px, now + a.duration);
            break;
        case ScriptAction::Kind::Key:
            bind.key(in, a.name, true);
            releases_.push_back({nextFrame, Release::What::Key, 0, {}, a.name, frame});
            break;
        // No release is queued, so the key stays down until a later line lets it go.
        case ScriptAction::Kind::KeyDown: bind.key(in, a.name, true); break;
        case ScriptAction::Kind::KeyUp: bind.key(in, a.name, false); break;
        case ScriptAction::Kind::MouseMove:
            mouse_ = {clampf(mouse_.x + a.vec.x, 0, screen.x - 1), clampf(mouse_.y + a.vec.y, 0, screen.y - 1)};
            in.pushPointer({PointerEvent::Type::Move, 0, mouse_});
            // The full delta goes on to the look even when the pointer is stopped at an edge.
            bind.mouseMotion(a.vec);
            break;
        case ScriptAction::Kind::MouseButton:
            // Left is pointer 0, the one mousemove moves; right only switches the look button,
            // which lets apply() use mouse movement.
            if (a.name == "left")
                in.pushPointer({a.down ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0, mouse_});
            else
                bind.setLookButton(a.down);
            break;
        case ScriptAction::Kind::Click:
            // The script gives fractions of the screen: at 1280 by 720, 0.5 0.25 lands at (640,
            // 180).
            tap({a.vec.x * screen.x, a.vec.y * screen.y}, nextFrame);
            break;
    }
}

}  // namespace engine
