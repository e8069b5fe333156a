/*
 * Plays clips on the objects below a root, blending them by weight and sending their events. Each
 * clip has a slot, and starting it ties its tracks to channels, one per object, kind and property,
 * which slots share so that their values can mix. advance moves weights and times and sends the
 * events passed; apply then samples the active slots into the channels and writes the results to
 * the scene. Event handlers may call back into the mixer, so each slot has a generation counter
 * that changes when it starts, stops or ends.
 */
#include "ClipMixer.h"

#include <algorithm>

namespace engine::detail {

namespace {
constexpr double kEps = 1e-6;  // time slack so an event on a frame boundary fires exactly once
}

int ClipMixer::add(const AnimationClip* clip) {
    Slot s;
    s.clip = clip;
    slots_.push_back(std::move(s));
    return static_cast<int>(slots_.size()) - 1;
}

int ClipMixer::find(std::string_view clipName) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].clip->name() == clipName) return static_cast<int>(i);
    return -1;
}

bool ClipMixer::anyPlaying() const {
    for (auto& s : slots_)
        if (s.playing) return true;
    return false;
}

// bind must come first, because captureStart looks up objects through the track's channel. A clip
// with negative speed starts at its end. fresh lets the first step include an event lying exactly
// on the starting time.
void ClipMixer::start(Slot& s) {
    if (!s.bound) bind(s);
    captureStart(s);
    s.time = s.speed < 0 ? s.clip->length : 0.0;
    s.fresh = true;
    s.playing = true;
    s.holdFinal = false;
    ++s.gen;
}

// Stops the other slots at once, held ones included. A clip already playing is not restarted; it
// keeps its time and goes to full weight.
void ClipMixer::play(int i) {
    for (size_t j = 0; j < slots_.size(); ++j)
        if (static_cast<int>(j) != i && (slots_[j].playing || slots_[j].holdFinal)) stop(static_cast<int>(j));
    Slot& s = slot(i);
    if (!s.playing) start(s);
    s.weight = s.target = 1;
    s.fadeRate = 0;
}

// Weights change by 1 / seconds per second, so with 0.25 seconds a frame of 0.05 moves them by
// 0.2. A clip already playing fades up from its present weight, while a new one starts at 0.
void ClipMixer::crossFade(int i, float seconds) {
    if (seconds <= 0) {
        play(i);
        return;
    }
    for (size_t j = 0; j < slots_.size(); ++j) {
        Slot& o = slots_[j];
        if (static_cast<int>(j) == i || !o.playing) continue;
        // With no weight left there is nothing to fade out, so the slot is freed now.
        if (o.weight <= 0) {
            stop(static_cast<int>(j));
            continue;
        }
        o.target = 0;
        o.fadeRate = 1.0f / seconds;
    }
    Slot& s = slot(i);
    if (!s.playing) {
        start(s);
        s.weight = 0;
    }
    s.target = 1;
    s.fadeRate = 1.0f / seconds;
}

// Rewinds the slot but writes nothing to the scene, so objects stay in the pose last applied. The
// new generation ends an event loop running for this slot.
void ClipMixer::stop(int i) {
    Slot& s = slot(i);
    s.playing = s.holdFinal = s.fresh = false;
    s.weight = s.target = s.fadeRate = 0;
    s.time = s.speed < 0 ? s.clip->length : 0.0;
    ++s.gen;
}

void ClipMixer::stopAll() {
    for (size_t i = 0; i < slots_.size(); ++i) stop(static_cast<int>(i));
}

void ClipMixer::advance(float dt) {
    if (dt <= 0) return;
    for (size_t i = 0; i < slots_.size(); ++i) advanceSlot(static_cast<int>(i), dt);
}

// Events between `from` and `to` in the direction of travel; `from` itself only on a new pass.
void ClipMixer::collectEvents(const Slot& s, double from, double to, bool includeFrom) {
    const auto& evs = s.clip->events;
    if (from <= to) {
        for (auto& e : evs)
            if ((includeFrom ? e.time >= from - kEps : e.time > from + kEps) && e.time <= to + kEps) due_.push_back(&e);
    } else {
        // Walks the sorted events backwards, so they are sent in the order reverse playback meets
        // them.
        for (auto it = evs.rbegin(); it != evs.rend(); ++it)
            if ((includeFrom ? it->time <= from + kEps : it->time < from - kEps) && it->time >= to - kEps)
                due_.push_back(&*it);
    }
}

// The fade runs before the time step, so a clip that fades to nothing stops without sending
// further events. With speed 0 the fade still runs while the time stands still.
void ClipMixer::advanceSlot(int i, float dt) {
    Slot& s = slot(i);
    if (!s.playing) return;
    if (s.fadeRate > 0) {
        s.weight = moveTowards(s.weight, s.target, s.fadeRate * dt);
        if (s.weight == s.target) s.fadeRate = 0;
        if (s.target <= 0 && s.weight <= 0) {
            stop(i);
            return;
        }
    }
    double delta = static_cast<double>(s.speed) * dt;
    if (delta == 0) return;
    const AnimationClip& c = *s.clip;
    const double len = c.length;
    due_.clear();
    bool incl = s.fresh;
    s.fresh = false;
    bool ended = false;
    double a = s.time, b = a + delta;
    // Even a looping clip ends here, since wrapping by a length of zero would make no progress.
    if (len <= kEps) {
        collectEvents(s, -1.0, 1.0, true);  // a clip without duration is one instant
        s.time = 0;
        ended = true;
    } else if (delta > 0) {
        // A step may cross the end several times. With length 1, time 0.9 and a step of 0.3, the
        // first pass collects 0.9 to 1, then b becomes 0.2 and the second collects 0 to 0.2, this
        // time including an event at 0. The pass limit bounds the work when a step spans a huge
        // number of lengths.
        for (int pass = 0;; ++pass) {
            if (b + kEps < len) { collectEvents(s, a, b, incl); s.time = b; break; }
            collectEvents(s, a, len, incl);
            if (!c.loop) { s.time = len; ended = true; break; }
            b = std::max(0.0, b - len);
            a = 0;
            incl = true;
            if (pass > 1000) { s.time = 0; break; }
        }
    } else {
        for (int pass = 0;; ++pass) {
            if (b - kEps > 0) { collectEvents(s, a, b, incl); s.time = b; break; }
            collectEvents(s, a, 0, incl);
            if (!c.loop) { s.time = 0; ended = true; break; }
            b = std::min(len, b + len);
            a = len;
            incl = true;
            if (pass > 1000) { s.time = len; break; }
        }
    }
    // The weight is kept and holdFinal set, so the next apply still writes the last pose. The
    // generation changes before it is copied below, so ending does not itself cut off the clip's
    // last events.
    if (ended) {
        s.playing = false;
        s.holdFinal = true;
        s.fadeRate = 0;
        ++s.gen;
    }
    // Handlers may play, stop or add clips here: stop at the first change to this slot.
    const uint32_t gen = s.gen;
    // The slot is fetched again after each message, since a handler that adds a clip may move the
    // slots in memory and invalidate s.
    for (size_t k = 0; k < due_.size(); ++k) {
        const ClipEvent* e = due_[k];
        root_.sendMessage(e->method, e->arg);
        if (slot(i).gen != gen) break;
    }
    due_.clear();
}

// A plain name is searched among all descendants, but a path with slashes is followed child by
// child from the root: "arm/hand" needs arm directly below it. Null means a step was not found.
SceneObject* ClipMixer::resolve(const std::string& path) const {
    if (path.empty()) return &root_;
    if (path.find('/') == std::string::npos) return root_.findDescendant(path);
    SceneObject* cur = &root_;
    size_t pos = 0;
    while (cur && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string_view part(path.data() + pos, (slash == std::string::npos ? path.size() : slash) - pos);
        cur = cur->findChild(part);
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return cur;
}

// Returns the shared channel for the track's target, or -1 if the object is not found. The rest
// pose is taken when the channel is created, not on each play, so replaying a relative clip does
// not add up its offsets.
int ClipMixer::channelFor(const ClipTrack& t) {
    SceneObject* o = resolve(t.path);
    if (!o) return -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& ch = channels_[i];
        if (ch.obj.get() == o && ch.kind == t.kind && ch.property == t.property) return static_cast<int>(i);
    }
    Channel ch;
    ch.obj = o;
    ch.kind = t.kind;
    ch.property = t.property;
    ch.restPos = o->localPosition();
    ch.restRot = o->localRotation();
    ch.restScale = o->localScale();
    if (t.kind == TrackKind::Color || t.kind == TrackKind::Float) {
        auto* props = o->getComponent<AnimatedProperties>();
        if (!props) props = o->addComponent<AnimatedProperties>();
        ch.props = props;
        ch.propSlot = t.kind == TrackKind::Color ? props->colorSlot(t.property) : props->floatSlot(t.property);
    }
    channels_.push_back(std::move(ch));
    return static_cast<int>(channels_.size()) - 1;
}

// Keeps one entry per track, -1 included, so channelOfTrack can be indexed by track number.
void ClipMixer::bind(Slot& s) {
    s.bound = true;
    s.channelOfTrack.clear();
    for (auto& t : s.clip->tracks) s.channelOfTrack.push_back(channelFor(t));
}

// Runs on each start, so a fromCurrent track sets out from wherever the object is at that moment.
// The arrays cover all tracks to share the track index.
void ClipMixer::captureStart(Slot& s) {
    const auto& tracks = s.clip->tracks;
    s.startV.assign(tracks.size(), Vec3{});
    s.startQ.assign(tracks.size(), Quat::identity());
    for (size_t k = 0; k < tracks.size(); ++k) {
        int c = s.channelOfTrack[k];
        if (!tracks[k].fromCurrent || c < 0) continue;
        SceneObject* o = channels_[static_cast<size_t>(c)].obj.get();
        if (!o) continue;
        switch (tracks[k].kind) {
            case TrackKind::Position: s.startV[k] = o->localPosition(); break;
            case TrackKind::Scale: s.startV[k] = o->localScale(); break;
            case TrackKind::Rotation: s.startQ[k] = o->localRotation(); break;
            default: break;
        }
    }
}

namespace {
// A track that starts from the current value: how far along its own way from its first key to
// its last it is at `v` (0..1); negative when its ends are one value (it returns where it began).
float progressVec(Vec3 first, Vec3 last, Vec3 v) {
    // Projects v onto the line from first to last: with 0 and 2 along x, a v of 0.5 gives 1 / 4 =
    // 0.25.
    Vec3 d = last - first;
    float len2 = dot(d, d);
    return len2 < 1e-10f ? -1.0f : dot(v - first, d) / len2;
}
float progressQuat(Quat first, Quat last, Quat q) {
    float whole = angleBetween(first, last);
    return whole < 1e-4f ? -1.0f : angleBetween(first, q) / whole;
}
}  // namespace

// Adds one slot's sample to its channel; write later turns the sums into a value. Vectors, colours
// and floats are summed as value times weight.
void ClipMixer::accumulate(Channel& ch, const ClipTrack& t, float time, float w, const Slot& s, size_t track) {
    const bool retarget = t.fromCurrent && t.keyCount() > 0 && track < s.startV.size();
    const float t0 = retarget ? t.times.front() : 0.0f, t1 = retarget ? t.times.back() : 0.0f;
    switch (t.kind) {
        case TrackKind::Position:
        case TrackKind::Scale: {
            const bool pos = t.kind == TrackKind::Position;
            auto full = [&](Vec3 v) { return t.relative ? (pos ? ch.restPos + v : scale(ch.restScale, v)) : v; };
            Vec3 v = full(t.sampleVec3(time));
            // Keeps the track's timing but replaces its start. For a track from 0 to 4 sampled at
            // 1, f is 0.25; starting from 3 it yields 3 + (4 - 3) * 0.25 = 3.25. A track that ends
            // where it began has no such fraction and keeps its sample.
            if (retarget) {
                Vec3 first = full(t.sampleVec3(t0)), last = full(t.sampleVec3(t1));
                if (float f = progressVec(first, last, v); f >= 0) v = s.startV[track] + (last - s.startV[track]) * f;
            }
            ch.v += v * w;
            break;
        }
        case TrackKind::Rotation: {
            auto full = [&](Quat q) { return t.relative ? ch.restRot * q : q; };
            Quat q = full(t.sampleQuat(time));
            if (retarget) {
                Quat first = full(t.sampleQuat(t0)), last = full(t.sampleQuat(t1));
                if (float f = progressQuat(first, last, q); f >= 0) q = slerp(s.startQ[track], last, std::min(f, 1.0f));
            }
            // ch.w still holds the weight of earlier slots, so each newcomer gets its share of the
            // total: a second slot of equal weight is blended in by 0.5.
            ch.q = ch.w <= 0 ? q : slerp(ch.q, q, w / (ch.w + w));
            break;
        }
        case TrackKind::Color: {
            Color c = t.sampleColor(time);
            ch.c = {ch.c.r + c.r * w, ch.c.g + c.g * w, ch.c.b + c.b * w, ch.c.a + c.a * w};
            break;
        }
        case TrackKind::Float: ch.f += t.sampleFloat(time) * w; break;
        case TrackKind::Active:
            // On and off cannot be mixed, so the slot with the largest weight decides, and the
            // earlier one on a tie. The return skips ch.w, as write looks at activeW for this
            // kind.
            if (w > ch.activeW) {
                ch.activeW = w;
                ch.active = t.sampleActive(time);
            }
            return;
    }
    ch.w += w;
}

// Writes one channel. Below a total weight of 1 the rest of the weight keeps the current value.
void ClipMixer::write(Channel& ch) {
    SceneObject* o = ch.obj.get();
    float w = ch.w;
    // ch.v is already multiplied by the weights. A total of 1.5 is divided out, while at 0.25 a
    // present value of 0 and a track value of 4 give 0 * 0.75 + 1 = 1. Colours and floats are
    // divided by w in both cases.
    bool full = w >= 0.999f;
    if (o && ch.activeW > 0 && o->activeSelf() != ch.active) o->setActive(ch.active);
    if (o && w > 0) {
        switch (ch.kind) {
            case TrackKind::Position: {
                Vec3 cur = o->localPosition();
                Vec3 v = full ? ch.v / w : cur * (1 - w) + ch.v;
                if (!(v == cur)) o->setLocalPosition(v);
                break;
            }
            case TrackKind::Scale: {
                Vec3 cur = o->localScale();
                Vec3 v = full ? ch.v / w : cur * (1 - w) + ch.v;
                if (!(v == cur)) o->setLocalScale(v);
                break;
            }
            case TrackKind::Rotation: {
                Quat cur = o->localRotation();
                Quat q = full ? ch.q : slerp(cur, ch.q, w);
                if (!(q == cur)) o->setLocalRotation(q);
                break;
            }
            case TrackKind::Color:
                if (auto* p = ch.props.get()) p->setColor(ch.propSlot, {ch.c.r / w, ch.c.g / w, ch.c.b / w, ch.c.a / w});
                break;
            case TrackKind::Float:
                if (auto* p = ch.props.get()) p->setFloat(ch.propSlot, ch.f / w);
                break;
            case TrackKind::Active: break;
        }
    }
    // Clears the sums for the next apply. ch.q can stay, because the first rotation added at
    // weight 0 overwrites it.
    ch.w = ch.activeW = 0;
    ch.v = {};
    ch.c = {0, 0, 0, 0};
    ch.f = 0;
}

// With no slot carrying weight nothing is written, so other code can move the objects freely while
// the mixer is idle.
void ClipMixer::apply() {
    bool any = false;
    for (auto& s : slots_) {
        if ((!s.playing && !s.holdFinal) || s.weight <= 0) continue;
        any = true;
        float t = static_cast<float>(s.time);
        const auto& tracks = s.clip->tracks;
        for (size_t k = 0; k < tracks.size(); ++k)
            if (int c = s.channelOfTrack[k]; c >= 0)
                accumulate(channels_[static_cast<size_t>(c)], tracks[k], t, s.weight, s, k);
    }
    if (any)
        for (auto& ch : channels_) write(ch);
    // A finished clip is applied once and then lets go; its objects keep the final pose until
    // something else moves them.
    for (auto& s : slots_)
        if (s.holdFinal) {
            s.holdFinal = false;
            s.weight = 0;
        }
}

}  // namespace engine::detail
