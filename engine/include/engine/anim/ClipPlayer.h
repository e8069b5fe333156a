#pragma once
// Plays named clips on an object and its descendants: play, cross-fade, stop, per-clip speed,
// a default clip played on activation, and clip events sent to the object's behaviours.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimSystem;
namespace detail { class ClipMixer; }

class ClipPlayer final : public Component {
    HEXMA_TYPE(ClipPlayer)
public:
    ClipPlayer();
    ~ClipPlayer() override;

    std::vector<Ref<AnimationClip>> clips;  // the clips this player knows, by name
    std::string defaultClip;                // played on activation when playAutomatically
    bool playAutomatically = true;
    // Other names for known clips, "alias=clip": playing the alias plays the clip, and asking
    // about either name answers for the one clip (a door that others drive by a shared name).
    std::vector<std::string> aliases;

    void fields(Fields& f) override {
        f("clips", clips);
        f("defaultClip", defaultClip);
        f("playAutomatically", playAutomatically);
        f("aliases", aliases);
    }
    void validate(std::vector<std::string>& problems) const override;

    // Adds a clip at run time (no-op for null or a name already known).
    void addClip(AnimationClip* clip);
    // True for a known clip and for an alias of one.
    bool has(std::string_view name) const;

    // Starts the clip at once and stops the others. A clip already playing continues where it
    // is; one that has ended (or was stopped) starts again from its start, which for a negative
    // speed is its end. Unknown names do nothing; returns whether the clip is known.
    bool play(std::string_view name);
    bool play();  // the default clip
    // Blends to the clip over `seconds`: its weight rises to 1, the others fall to 0 and stop.
    bool crossFade(std::string_view name, float seconds = 0.3f);
    void stop(std::string_view name);  // the pose stays where it is; the clip rewinds
    void stop();                       // every clip

    // True from the play call until a once-clip ends or the clip is stopped (fading-out clips
    // count until their weight reaches 0).
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;  // any clip

    // Playback speed of one clip; kept across plays and stops. Negative runs it backwards.
    void setSpeed(std::string_view name, float speed);
    float speed(std::string_view name) const;  // 1 for unknown names
    float time(std::string_view name) const;   // seconds into the clip
    float weight(std::string_view name) const;

    // Engine-internal: advance clips by dt (firing events), then write the blended pose.
    void advance(float dt);

protected:
    void onAttached() override;
    void onWorldEnter() override;
    void onWorldLeave() override;
    void onDetached() override;

private:
    // The slot of a clip the caller wants to act on; a clip it does not know is a loud miss.
    int wanted(std::string_view name) const;
    std::unique_ptr<detail::ClipMixer> mixer_;
    AnimSystem* system_ = nullptr;
    mutable size_t syncedClips_ = 0;     // how many entries of `clips` the mixer has taken
    bool playedWhileAway_ = false;
    int slot(std::string_view name) const;
    void syncClips() const;
};

}  // namespace engine
