// Clip files: JSON with named clips (keyframe tracks or a kit line) and animator state machines.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "JsonRead.h"
#include "engine/anim/Clip.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using jsonread::toFloat;

// A turn or swing is keyed at least every 45 degrees; a kit line may ask for at most this many
// keys (a hundred full turns), so a typing slip cannot make a clip of millions of keys.
constexpr int kMaxKitKeys = 800;

// Carries the label, the result being filled and the name of the clip or animator being read, so a
// problem found deep in a helper still names its place, as in "clips/doors.json: open: kit length
// must be positive". It holds references, so label and out must outlive it.
struct Reader {
    const std::string& label;
    ClipFileContent& out;
    std::string where;  // clip or animator name

    void problem(const std::string& what) const {
        out.problems.push_back(label + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    // A problem unless one was reported since `before` (a wrong type says it already).
    void problemUnlessSaid(size_t before, const std::string& what) const {
        if (out.problems.size() == before) problem(what);
    }
    // The optional fields of `j`; a wrong type is a problem naming the key.
    jsonread::Fields fields(const json& j) const {
        // The handler captures this Reader, so the returned Fields must not be used after the
        // Reader is gone.
        return jsonread::Fields(j, [this](const std::string& key, const std::string& expected) {
            problem(key + " must be " + expected);
        });
    }
    // An unknown key is reported but refuses nothing, so a misspelt optional field shows up in the
    // problems while the rest still loads.
    void checkKeys(const json& j, std::initializer_list<const char*> known) const {
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (const char* n : known) ok = ok || k == n;
            if (!ok) problem("unknown key '" + k + "'");
        }
    }
};

bool readFloats(const json& v, float* out, size_t n) { return jsonread::toFloats(v, out, n); }

// Writes out only after all three floats were read, so a failed read leaves the caller's value
// alone.
bool readVec3(const json& v, Vec3& out) {
    float f[3];
    if (!readFloats(v, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// Rotation values: Euler degrees [x, y, z] or a quaternion [x, y, z, w].
bool readRotation(const json& v, Quat& out) {
    // The three-number form is tried first, and v is read as a quaternion only if that fails.
    // Quaternions need not have unit length, since they are normalised here.
    float f[4];
    if (readFloats(v, f, 3)) {
        out = Quat::euler(f[0], f[1], f[2]);
        return true;
    }
    if (!readFloats(v, f, 4)) return false;
    const float len2 = f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3];
    // The negated comparison makes NaN fail too. A length near zero has no direction to normalise,
    // and one that overflows when squared would be scaled by infinity.
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return false;
    out = Quat{f[0], f[1], f[2], f[3]}.normalized();
    return true;
}

bool readColor(const json& v, Color& out) { return jsonread::toColor(v, out); }

// An axis as [x, y, z] or "x" / "y" / "z".
bool readAxis(const json& v, Vec3& out) {
    // A string other than the three letters is refused outright and not tried as a vector.
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "x") out = Vec3::right();
        else if (s == "y") out = Vec3::up();
        else if (s == "z") out = Vec3::forward();
        else return false;
        return true;
    }
    // A direction needs a length that survives normalising (no zero, no overflow when squared).
    return readVec3(v, out) && out.sqrLength() > 1e-12f && std::isfinite(out.sqrLength());
}

// Appends the time and its four floats together, so both arrays stay in step. q and -q are the
// same rotation, so flipping the sign changes the way between two keys but not the pose at either.
void pushQuat(ClipTrack& t, float time, Quat q) {
    // Keep neighbouring keys in the same hemisphere so the path is the short one.
    if (!t.values.empty()) {
        size_t n = t.values.size();
        Quat prev{t.values[n - 4], t.values[n - 3], t.values[n - 2], t.values[n - 1]};
        if (dot(prev, q) < 0) q = Quat{-q.x, -q.y, -q.z, -q.w};
    }
    t.times.push_back(time);
    t.values.insert(t.values.end(), {q.x, q.y, q.z, q.w});
}

void pushVec3(ClipTrack& t, float time, Vec3 v) {
    t.times.push_back(time);
    t.values.insert(t.values.end(), {v.x, v.y, v.z});
}

// Appends the value of a key whose time the caller has already pushed. On false no value was
// added, so times and values are out of step and the track must be dropped, which readTrack brings
// about by failing as well.
bool parseKeyValue(const json& v, ClipTrack& t) {
    switch (t.kind) {
        case TrackKind::Position: {
            Vec3 p;
            if (!readVec3(v, p)) return false;
            t.values.insert(t.values.end(), {p.x, p.y, p.z});
            return true;
        }
        case TrackKind::Scale: {
            Vec3 s;
            // A single number means uniform scale: 2 is stored as 2, 2, 2.
            float k = 1;
            if (toFloat(v, k)) s = Vec3::one() * k;
            else if (!readVec3(v, s)) return false;
            t.values.insert(t.values.end(), {s.x, s.y, s.z});
            return true;
        }
        case TrackKind::Rotation: {
            Quat q;
            if (!readRotation(v, q)) return false;
            // pushQuat adds the time itself, so the one the caller pushed is taken back first;
            // otherwise one rotation would end up with two times.
            float time = t.times.back();
            t.times.pop_back();
            pushQuat(t, time, q);
            return true;
        }
        case TrackKind::Color: {
            Color c;
            if (!readColor(v, c)) return false;
            t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
            return true;
        }
        case TrackKind::Active:
            if (!v.is_boolean()) return false;
            t.values.push_back(v.get<bool>() ? 1.0f : 0.0f);
            return true;
        case TrackKind::Float: {
            float f = 0;
            if (!toFloat(v, f)) return false;
            t.values.push_back(f);
            return true;
        }
    }
    return false;
}

// Completes the key value message in readTrack, so this wording has to follow what parseKeyValue
// accepts.
const char* expected(TrackKind k) {
    switch (k) {
        case TrackKind::Position: return "[x, y, z]";
        case TrackKind::Scale: return "[x, y, z] or a number";
        case TrackKind::Rotation: return "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
        case TrackKind::Color: return "[r, g, b(, a)] or \"#rrggbb(aa)\"";
        case TrackKind::Active: return "true or false";
        case TrackKind::Float: return "a number";
    }
    return "";
}

// "fromCurrent": position, rotation and scale tracks start from the property's value at play.
bool readFromCurrent(const Reader& r, const json& j, bool& out) {
    // An absent key is no error and leaves out at the caller's default.
    auto it = j.find("fromCurrent");
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        r.problem("fromCurrent must be true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Fills t from one entry of a tracks list. False means the problem was reported and t may be half
// filled; readClip then discards it and goes on with the next track.
bool readTrack(const Reader& r, const json& j, ClipTrack& t) {
    r.checkKeys(j, {"target", "property", "name", "relative", "fromCurrent", "keys"});
    static const std::pair<const char*, TrackKind> kinds[] = {
        {"position", TrackKind::Position}, {"rotation", TrackKind::Rotation}, {"scale", TrackKind::Scale},
        {"active", TrackKind::Active},     {"color", TrackKind::Color},       {"float", TrackKind::Float}};
    const jsonread::Fields f = r.fields(j);
    // Taken before the first field is read: if property has the wrong type, the count has grown by
    // the time of the name check and no second message follows.
    const size_t before = r.out.problems.size();
    std::string prop = f.text("property");
    bool found = false;
    for (auto& [n, k] : kinds)
        if (prop == n) { t.kind = k; found = true; }
    if (!found) {
        r.problemUnlessSaid(before, "track property '" + prop + "' is not one of position, rotation, scale, active, color, float");
        return false;
    }
    // Without a target the path stays empty, which ClipMixer resolves to its root object.
    if (auto it = j.find("target"); it != j.end()) {
        if (!it->is_string()) { r.problem("track target must be a string"); return false; }
        t.path = it->get<std::string>();
    }
    if (t.kind == TrackKind::Color || t.kind == TrackKind::Float) {
        // Colour and float tracks drive a named property. A colour track without a name falls back
        // to "color", while a float track has no default and is refused.
        t.property = f.text("name", t.kind == TrackKind::Color ? "color" : "");
        if (t.property.empty()) {
            r.problemUnlessSaid(before, "float track without a name");
            return false;
        }
    }
    t.relative = f.flag("relative", false);
    if (!readFromCurrent(r, j, t.fromCurrent)) return false;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        r.problem("track on '" + t.path + "' has no keys");
        return false;
    }
    for (auto& k : *keys) {
        float time = 0;
        if (!k.is_array() || k.size() != 2 || !toFloat(k[0], time)) {
            r.problem("a key must be [time, value]");
            return false;
        }
        // Equal times are allowed and make a jump: with keys at 0, 1, 1, 2 a sample at exactly 1
        // takes the third key, because locate looks for the last key not after t. Decreasing times
        // would break its binary search.
        if (!t.times.empty() && time < t.times.back()) {
            r.problem("key times must not decrease");
            return false;
        }
        t.times.push_back(time);
        if (!parseKeyValue(k[1], t)) {
            r.problem(prop + " key value must be " + expected(t.kind));
            return false;
        }
    }
    return true;
}

bool readEvent(const Reader& r, const json& j, ClipEvent& e) {
    r.checkKeys(j, {"time", "method", "arg"});
    if (!j.contains("time") || !toFloat(j["time"], e.time) || !j.contains("method") || !j["method"].is_string()) {
        r.problem("an event needs a number 'time' and a string 'method'");
        return false;
    }
    e.method = j["method"].get<std::string>();
    // The order of the tests decides the type that is stored: 3 becomes an int, 3.5 a float. An
    // integer that toInt refuses is an error and is not turned into a float, which is why the
    // float branch excludes integers.
    if (auto a = j.find("arg"); a != j.end()) {
        int i = 0;
        float f = 0;
        if (a->is_boolean()) e.arg = a->get<bool>();
        else if (a->is_number_integer() && jsonread::toInt(*a, i)) e.arg = i;
        else if (!a->is_number_integer() && toFloat(*a, f)) e.arg = f;
        else if (a->is_string()) e.arg = a->get<std::string>();
        else { r.problem("event arg must be a bool, a number that fits, or a string"); return false; }
    }
    return true;
}

// ---- the kit: one line per common motion, expanded into relative keyframes ----

float ease(const std::string& mode, float f) {
    // Both ends stay fixed at 0 and 1, so easing changes the timing but not where a motion starts
    // or stops. At f = 0.25 smooth gives 0.0625 * 2.5 = 0.15625 and in gives 0.0625; other names
    // run linearly.
    if (mode == "smooth") return f * f * (3 - 2 * f);
    if (mode == "in") return f * f;  // accelerating, like a fall
    return f;
}

// Kit motions are relative, so the same line works wherever the object rests: the mixer adds
// positions to the rest position and multiplies rotations onto the rest rotation. Only the path
// kit changes the flag afterwards.
ClipTrack kitTrack(const std::string& target, TrackKind kind) {
    ClipTrack t;
    t.path = target;
    t.kind = kind;
    t.relative = true;
    return t;
}

// Turns from `from` to `from + angle` degrees about `axis`, keyed densely enough that each
// spherical segment follows the intended way round and the easing curve.
ClipTrack turnTrack(const std::string& target, Vec3 axis, float from, float angle, float length,
                    const std::string& easing) {
    ClipTrack t = kitTrack(target, TrackKind::Rotation);
    // A linear turn of 360 degrees gets 8 segments; with just its two end keys it would start and
    // end in the same pose and show no motion. Eased turns take at least 8, because playback
    // blends evenly between keys and the curve exists only in where the keys lie.
    int segs = std::max(easing == "linear" ? 1 : 8, static_cast<int>(std::ceil(std::fabs(angle) / 45.0f)));
    for (int i = 0; i <= segs; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segs);
        pushQuat(t, f * length, Quat::angleAxis(from + angle * ease(easing, f), axis));
    }
    return t;
}

// Two keys describe a linear move exactly; an eased one is cut into 8 segments to approximate the
// curve. From zero, an offset of 2 along x with smooth has reached 0.3125 after a quarter of the
// time and 1 after half.
ClipTrack moveTrack(const std::string& target, Vec3 from, Vec3 offset, float length, const std::string& easing) {
    ClipTrack t = kitTrack(target, TrackKind::Position);
    int segs = easing == "linear" ? 1 : 8;
    for (int i = 0; i <= segs; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segs);
        pushVec3(t, f * length, from + offset * ease(easing, f));
    }
    return t;
}

// Expands one kit line into ordinary tracks, so playback needs no knowledge of kits. readClip has
// already checked that kit is a string and that length and loop have usable types. False means the
// problem was reported, and the whole clip is then dropped.
bool readKit(const Reader& r, const json& j, AnimationClip& c) {
    const jsonread::Fields f = r.fields(j);
    std::string kit = j["kit"].get<std::string>();
    std::string target = f.text("target");
    float length = f.number("length", kit == "rattle" || kit == "drop" ? 0.5f : 1.0f);
    // readClip lets a length of 0 through, but apart from path the kits spread their keys over the
    // length, so zero is refused here.
    if (length <= 0) { r.problem("kit length must be positive"); return false; }
    c.length = length;
    Vec3 axis = Vec3::up();
    if (auto a = j.find("axis"); a != j.end() && !readAxis(*a, axis)) {
        r.problem("axis must be \"x\", \"y\", \"z\" or [x, y, z]");
        return false;
    }
    // Presets out to the default, so true covers both a missing key and a good one. False means
    // the value was present but wrong and has been reported.
    auto vec = [&](const char* key, Vec3 def, Vec3& out) {
        out = def;
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (readVec3(*it, out)) return true;
        r.problem(std::string(key) + " must be [x, y, z]");
        return false;
    };
    // Turns are keyed every 45 degrees at most: a turn past the key budget is refused.
    auto turnFits = [&](float degrees, const char* what) {
        // The limit is 45 * 800 = 36000 degrees either way. Infinity and NaN fail the comparison
        // too, so turnTrack does not convert such an angle to an int.
        if (std::fabs(degrees) <= 45.0f * kMaxKitKeys) return true;
        r.problem(std::string(what) + " turns more than " + std::to_string(45 * kMaxKitKeys) + " degrees");
        return false;
    };
    if (kit == "hinge") {
        float angle = 0;
        if (!j.contains("angle") || !toFloat(j["angle"], angle)) { r.problem("hinge needs an 'angle'"); return false; }
        if (!turnFits(angle, "hinge")) return false;
        c.tracks.push_back(turnTrack(target, axis, f.number("from", 0.0f), angle, length, f.text("ease", "smooth")));
    } else if (kit == "slide" || kit == "drop") {
        // The default offset of one unit down serves drop alone. slide has to name its own, which
        // is tested separately because vec accepts a missing key.
        Vec3 from, offset;
        if (!vec("from", {}, from) || !vec("offset", Vec3{0, -1, 0}, offset)) return false;
        if (kit == "slide" && !j.contains("offset")) { r.problem("slide needs an 'offset'"); return false; }
        c.tracks.push_back(moveTrack(target, from, offset, length, f.text("ease", kit == "drop" ? "in" : "smooth")));
    } else if (kit == "spin") {
        // A spin loops unless told otherwise, replacing the false that readClip set. The loop
        // closes without a jump when speed * length is a multiple of 360; the defaults turn 360 *
        // 1 degrees, so the last key shows the first pose again.
        c.loop = f.flag("loop", true);
        float speed = f.number("speed", 360.0f);  // degrees per second
        if (!turnFits(speed * length, "spin")) return false;
        c.tracks.push_back(turnTrack(target, axis, 0, speed * length, length, "linear"));
    } else if (kit == "rattle") {
        float amp = f.number("angle", 5.0f);
        int count = f.integer("count", 3);
        // The range is checked before 2 * count + 1 is formed, which keeps that sum from
        // overflowing and bounds the number of keys.
        if (count < 1 || count > kMaxKitKeys / 2) {
            r.problem("rattle count must be 1 to " + std::to_string(kMaxKitKeys / 2));
            return false;
        }
        // 0, then +angle, -angle for each swing, then back to 0, evenly spaced.
        ClipTrack t = kitTrack(target, TrackKind::Rotation);
        // With count 3 and angle 5 there are 7 segments and 8 keys: 0, 5, -5, 5, -5, 5, -5, 0. One
        // count is thus a swing to both sides.
        int segs = 2 * count + 1;
        for (int i = 0; i <= segs; ++i) {
            float a = (i == 0 || i == segs) ? 0.0f : (i % 2 ? amp : -amp);
            pushQuat(t, length * static_cast<float>(i) / static_cast<float>(segs), Quat::angleAxis(a, axis));
        }
        c.tracks.push_back(std::move(t));
    } else if (kit == "path") {
        const size_t before = r.out.problems.size();
        const json* pts = f.list("points");
        if (!pts || pts->empty()) {
            r.problemUnlessSaid(before, "path needs 'points'");
            return false;
        }
        // Positions and rotations go to separate tracks, each holding only the points that give
        // that value, so a point may set one and let the other blend on past it. Unlike the other
        // kits, a path is absolute unless relative is set.
        ClipTrack pos = kitTrack(target, TrackKind::Position), rot = kitTrack(target, TrackKind::Rotation);
        pos.relative = rot.relative = f.flag("relative", false);
        for (auto& p : *pts) {
            if (!p.is_object()) { r.problem("a path point must be an object"); return false; }
            Vec3 v;
            Quat q;
            // A missing time becomes -1 and fails the same test as a negative one. The time is
            // compared with the last key of both tracks, so points must be in order even when they
            // alternate between position and rotation.
            const size_t beforeTime = r.out.problems.size();
            float time = r.fields(p).number("time", -1.0f);
            if (time < 0 || (!pos.times.empty() && time < pos.times.back()) ||
                (!rot.times.empty() && time < rot.times.back())) {
                r.problemUnlessSaid(beforeTime, "path points need non-decreasing 'time' values");
                return false;
            }
            if (auto it = p.find("position"); it != p.end()) {
                if (!readVec3(*it, v)) { r.problem("path position must be [x, y, z]"); return false; }
                pushVec3(pos, time, v);
            }
            if (auto it = p.find("rotation"); it != p.end()) {
                if (!readRotation(*it, q)) { r.problem("path rotation must be Euler degrees [x, y, z]"); return false; }
                pushQuat(rot, time, q);
            }
        }
        // With a length of 0, finish() takes the latest key or event time. Without this the
        // default of 1 second would stand and cut a longer path short.
        if (!j.contains("length")) c.length = 0;  // the last point ends it
        if (!pos.times.empty()) c.tracks.push_back(std::move(pos));
        if (!rot.times.empty()) c.tracks.push_back(std::move(rot));
    } else {
        r.problem("unknown kit '" + kit + "' (hinge, slide, spin, rattle, drop, path)");
        return false;
    }
    bool fromCurrent = false;
    if (!readFromCurrent(r, j, fromCurrent)) return false;
    // Set after the branches, so it reaches whichever tracks the kit produced, including both
    // tracks of a path.
    for (auto& t : c.tracks) t.fromCurrent = fromCurrent && t.kind != TrackKind::Active;
    return true;
}

std::unique_ptr<AnimationClip> readClip(Reader& r, const json& j) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        // Forgets the previous entry's name, which would otherwise take the blame for this
        // problem.
        r.where.clear();
        r.problem("a clip needs a 'name'");
        return nullptr;
    }
    r.where = j["name"].get<std::string>();
    auto c = std::make_unique<AnimationClip>(r.where);
    // A kit that is not a string makes this a plain track clip, and checkKeys then reports kit as
    // an unknown key.
    bool isKit = j.contains("kit") && j["kit"].is_string();
    if (isKit)
        r.checkKeys(j, {"name", "kit", "target", "length", "loop", "events", "axis", "angle", "from", "offset",
                        "ease", "speed", "count", "points", "relative", "fromCurrent"});
    else
        r.checkKeys(j, {"name", "length", "loop", "tracks", "events"});
    float length = 0;
    if (auto l = j.find("length"); l != j.end() && (!toFloat(*l, length) || length < 0)) {
        r.problem("length must be a number >= 0");
        return nullptr;
    }
    // 0 stands for a length still to be derived, whether the file gave 0 or nothing.
    c->length = length;
    if (auto lp = j.find("loop"); lp != j.end() && !lp->is_boolean()) {
        r.problem("loop must be true or false");
        return nullptr;
    }
    c->loop = r.fields(j).flag("loop", false);
    if (isKit) {
        if (!readKit(r, j, *c)) return nullptr;
    } else if (auto tr = j.find("tracks"); tr != j.end()) {
        if (!tr->is_array()) { r.problem("tracks must be a list"); return nullptr; }
        for (auto& tj : *tr) {
            ClipTrack t;
            if (tj.is_object() && readTrack(r, tj, t)) c->tracks.push_back(std::move(t));
            else if (!tj.is_object()) r.problem("a track must be an object");
        }
    }
    if (auto ev = j.find("events"); ev != j.end()) {
        if (!ev->is_array()) r.problem("events must be a list");
        else
            for (auto& ej : *ev) {
                ClipEvent e;
                if (ej.is_object() && readEvent(r, ej, e)) c->events.push_back(std::move(e));
                else if (!ej.is_object()) r.problem("an event must be an object");
            }
    }
    // Must come after tracks and events are in, since it sorts the events and derives a missing
    // length, and before the check below, which needs the final length. A derived length covers
    // the events, so the check concerns clips whose length came from the file or a kit. A late
    // event is reported but stays in the clip.
    c->finish();
    for (auto& e : c->events)
        if (e.time > c->length + 1e-4f) r.problem("event '" + e.method + "' lies after the clip's end");
    return c;
}

// A string trigger wins, then is, greater and less are tried in that order, and the first with a
// usable value sets the test. False means the problem was reported, and readAnimator then leaves
// out the transition.
bool readCondition(const Reader& r, const json& j, TransitionCondition& c) {
    if (!j.is_object()) { r.problem("a condition must be an object"); return false; }
    r.checkKeys(j, {"param", "is", "greater", "less", "trigger"});
    if (auto t = j.find("trigger"); t != j.end() && t->is_string()) {
        c.param = t->get<std::string>();
        c.op = ConditionOp::Trigger;
        return true;
    }
    if (!j.contains("param") || !j["param"].is_string()) { r.problem("a condition needs a 'param' or a 'trigger'"); return false; }
    c.param = j["param"].get<std::string>();
    if (auto is = j.find("is"); is != j.end() && is->is_boolean()) c.op = is->get<bool>() ? ConditionOp::IsTrue : ConditionOp::IsFalse;
    else if (auto g = j.find("greater"); g != j.end() && toFloat(*g, c.value)) c.op = ConditionOp::Greater;
    else if (auto l = j.find("less"); l != j.end() && toFloat(*l, c.value)) c.op = ConditionOp::Less;
    else { r.problem("condition on '" + c.param + "' needs 'is', 'greater' or 'less'"); return false; }
    return true;
}

// The entries of a list field that are objects; any other entry is a problem.
std::vector<const json*> objectsOf(const Reader& r, const jsonread::Fields& f, const char* key) {
    // The pointers lead to the list's own elements, so they must not be kept longer than the
    // parsed JSON.
    std::vector<const json*> out;
    if (const json* list = f.list(key))
        for (auto& e : *list) {
            if (e.is_object()) out.push_back(&e);
            else r.problem(std::string("each of ") + key + " must be an object");
        }
    return out;
}

// Reads states before entry and transitions, because both are checked against the state names
// gathered on the way. Bad entries are reported and skipped while the animator is kept; null is
// returned only when the name is missing or not a string.
std::unique_ptr<AnimatorController> readAnimator(Reader& r, const json& j) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        r.where.clear();
        r.problem("an animator needs a 'name'");
        return nullptr;
    }
    r.where = j["name"].get<std::string>();
    r.checkKeys(j, {"name", "parameters", "states", "transitions", "entry"});
    const jsonread::Fields f = r.fields(j);
    auto a = std::make_unique<AnimatorController>(r.where);
    for (const json* p : objectsOf(r, f, "parameters")) {
        const jsonread::Fields pf = r.fields(*p);
        const size_t before = r.out.problems.size();
        AnimatorParam ap;
        ap.name = pf.text("name");
        std::string type = pf.text("type", "bool");
        // An unknown type maps to Bool for the moment; the test below refuses it before the
        // parameter is stored.
        ap.type = type == "float" ? ParamType::Float : type == "trigger" ? ParamType::Trigger : ParamType::Bool;
        if (ap.name.empty() || (type != "bool" && type != "float" && type != "trigger")) {
            r.problemUnlessSaid(before, "a parameter needs a 'name' and a type bool, float or trigger");
            continue;
        }
        // Bool and number defaults share one float, with true as 1 and false as 0. A wrong default
        // is reported, but the parameter is still added.
        if (auto d = p->find("default"); d != p->end()) {
            if (d->is_boolean()) ap.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
            else if (!toFloat(*d, ap.defaultValue)) r.problem("parameter '" + ap.name + "': default must be a bool or a number");
        }
        a->params.push_back(std::move(ap));
    }
    std::set<std::string> names;
    // Counted before the list is read: when the states were refused with messages of their own,
    // the general one about needing a state is left out.
    const size_t beforeStates = r.out.problems.size();
    for (const json* sj : objectsOf(r, f, "states")) {
        const jsonread::Fields sf = r.fields(*sj);
        const size_t before = r.out.problems.size();
        AnimatorState st;
        st.name = sf.text("name");
        st.clip = sf.text("clip");
        st.speed = sf.number("speed", 1.0f);
        st.speedParam = sf.text("speedParam");
        if (st.name.empty() || st.clip.empty()) {
            r.problemUnlessSaid(before, "a state needs a 'name' and a 'clip'");
            continue;
        }
        names.insert(st.name);
        a->states.push_back(std::move(st));
    }
    if (a->states.empty()) r.problemUnlessSaid(beforeStates, "an animator needs at least one state");
    // Without an entry the first accepted state is used. With no states either, it stays empty and
    // the name check is skipped.
    a->entry = f.text("entry", a->states.empty() ? std::string() : a->states.front().name);
    if (!a->entry.empty() && !names.count(a->entry)) r.problem("entry state '" + a->entry + "' is not a state");
    for (const json* tj : objectsOf(r, f, "transitions")) {
        const jsonread::Fields tf = r.fields(*tj);
        const size_t before = r.out.problems.size();
        AnimatorTransition at;
        // A transition without from gets "*", the one name accepted here that need not be a state.
        // A missing to stays empty and fails the lookup, because states without a name were not
        // added to names.
        at.from = tf.text("from", "*");
        at.to = tf.text("to");
        at.fade = tf.number("fade", 0.25f);
        at.exitTime = tf.number("exitTime", -1.0f);
        if (!names.count(at.to) || (at.from != "*" && !names.count(at.from))) {
            r.problemUnlessSaid(before, "transition '" + at.from + "' -> '" + at.to + "' names an unknown state");
            continue;
        }
        // One bad condition drops the whole transition, since with only the remaining conditions
        // it would differ from what the file asks for. The loop still runs on, so further bad
        // conditions are reported as well.
        bool ok = true;
        if (const json* when = tf.list("when"))
            for (auto& c : *when) {
                TransitionCondition tc;
                if (readCondition(r, c, tc)) at.conditions.push_back(std::move(tc));
                else ok = false;
            }
        if (ok) a->transitions.push_back(std::move(at));
    }
    return a;
}

}  // namespace

// Problems in single entries do not stop the reading: usable clips and animators come back
// together with the messages. malformed is set when the text does not parse or its top level is
// not an object, and then no clips or animators are read. Names repeated within the text are kept
// here; loadClipDirectory sorts those out.
ClipFileContent parseClipFile(std::string_view text, const std::string& label) {
    ClipFileContent out;
    Reader r{label, out, {}};
    json doc;
    std::string error;
    if (!jsonread::parse(text, doc, error) || !doc.is_object()) {
        r.problem(error.empty() ? "not a JSON object" : error);
        out.malformed = true;
        return out;
    }
    r.checkKeys(doc, {"clips", "animators"});
    // Null covers both an absent list, which is fine, and one of the wrong type, which is
    // reported.
    auto list = [&](const char* key) -> const json* {
        auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        if (it->is_array()) return &*it;
        r.problem(std::string(key) + " must be a list");
        return nullptr;
    };
    if (auto* clips = list("clips"))
        for (auto& c : *clips)
            if (auto clip = readClip(r, c)) out.clips.push_back(std::move(clip));
    if (auto* anims = list("animators"))
        for (auto& a : *anims)
            if (auto an = readAnimator(r, a)) out.animators.push_back(std::move(an));
    return out;
}

// Merges the .json files lying directly in the clips folder into one result. A missing folder sets
// ec, so the loop does not run and the result is empty, without a problem being reported.
ClipFileContent loadClipDirectory(const std::string& assetsDir) {
    ClipFileContent all;
    std::error_code ec;
    fs::path dir = fs::path(assetsDir) / "clips";
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified. Sorting fixes which of two equal names is kept, the one in
    // the earlier path, and the order in which problems are listed.
    std::sort(files.begin(), files.end());
    // Shared across files. The prefixes give clips and animators separate name spaces, so a clip
    // and an animator may have the same name.
    std::set<std::string> seen;
    for (auto& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string label = "clips/" + f.filename().string();
        ClipFileContent one = parseClipFile(ss.str(), label);
        all.problems.insert(all.problems.end(), one.problems.begin(), one.problems.end());
        for (auto& c : one.clips) {
            if (!seen.insert("clip:" + c->name()).second) all.problems.push_back(label + ": " + c->name() + ": duplicate clip name");
            else all.clips.push_back(std::move(c));
        }
        for (auto& a : one.animators) {
            if (!seen.insert("animator:" + a->name()).second) all.problems.push_back(label + ": " + a->name() + ": duplicate animator name");
            else all.animators.push_back(std::move(a));
        }
    }
    return all;
}

}  // namespace engine
