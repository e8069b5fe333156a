#pragma once
// Animation clips: keyframe tracks on a hierarchy, a length, loop or once, and timed events.
// Clips are named assets read from assets/clips/*.json (see docs/clip-format.md).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class TrackKind { Position, Rotation, Scale, Active, Color, Float };

// One animated property of one object. Values are packed per key: 3 floats for position and
// scale, 4 for rotation (a quaternion) and colour, 1 for activation (0/1) and float properties.
struct ClipTrack {
    std::string path;      // object below the player's object ("" = the object itself)
    TrackKind kind = TrackKind::Position;
    std::string property;  // name of a colour or float track ("color", "intensity", ...)
    bool relative = false; // values are offsets from the object's pose when the clip was bound
    // Position, rotation and scale: the track starts from the value the property holds when the
    // clip starts and moves to its last key along its own timing; a closing door played on a
    // closed door stays closed, one stopped half-way closes from where it stands.
    bool fromCurrent = false;
    std::vector<float> times;   // ascending
    std::vector<float> values;

    static int width(TrackKind k);
    size_t keyCount() const { return times.size(); }
    // Samples at `t` seconds; linear between keys (spherical for rotation), held outside them.
    Vec3 sampleVec3(float t) const;
    Quat sampleQuat(float t) const;
    Color sampleColor(float t) const;
    float sampleFloat(float t) const;
    bool sampleActive(float t) const;  // steps: the last key at or before t

private:
    // The key segment around t: index of its first key and the fraction into it.
    void locate(float t, size_t& i, float& f) const;
};

// Calls `method` on the behaviours of the player's object when the clip passes `time`.
struct ClipEvent {
    float time = 0;
    std::string method;
    MethodArg arg;
};

class AnimationClip final : public Asset {
public:
    static constexpr const char* kTypeName = "AnimationClip";
    explicit AnimationClip(std::string name) : Asset(std::move(name)) {}
    const char* kind() const override { return kTypeName; }

    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Sorts events and, when no length is set, takes the last key or event time.
    void finish();
};

// --- state machines for the state animator ---

enum class ParamType { Bool, Float, Trigger };

struct AnimatorParam {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Trigger };

struct TransitionCondition {
    std::string param;
    ConditionOp op = ConditionOp::IsTrue;
    float value = 0;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::vector<TransitionCondition> conditions;  // all must hold
    float fade = 0.25f;      // cross-fade seconds
    float exitTime = -1;     // >= 0: only once the current state's clip reached this fraction
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1;
    std::string speedParam;  // float parameter the speed is multiplied by ("" = none)
};

class AnimatorController final : public Asset {
public:
    static constexpr const char* kTypeName = "AnimatorController";
    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}
    const char* kind() const override { return kTypeName; }

    std::vector<AnimatorParam> params;
    std::vector<AnimatorState> states;     // the first is the entry state unless `entry` is set
    std::vector<AnimatorTransition> transitions;
    std::string entry;
};

// --- clip files ---

struct ClipFileContent {
    std::vector<std::unique_ptr<AnimationClip>> clips;
    std::vector<std::unique_ptr<AnimatorController>> animators;
    std::vector<std::string> problems;  // "label: clip: what is wrong"; the rest still loads
    bool malformed = false;             // not JSON, or not a clip file at all
};

// Reads one clip file (JSON text). `label` names it in the problems.
ClipFileContent parseClipFile(std::string_view text, const std::string& label);
// Reads every file under <assetsDir>/clips; problems of all files, including duplicate names.
ClipFileContent loadClipDirectory(const std::string& assetsDir);

}  // namespace engine
