/*
 * Plays animation clips by name, turning each name into a slot index of a ClipMixer that holds the
 * times, speeds and weights. Lookups go through slot(), which first moves newly listed clips into
 * the mixer and then tries clip names before aliases. Attaching creates the mixer and registers
 * the player with AnimSystem, so playback calls need an attached player. Each advance moves the
 * mixer on by dt and then writes the blended pose. A clip started while the player is inactive is
 * remembered, so that entering the world does not replace it with the default.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Wiring.h"

#include "AnimSystem.h"
#include "ClipMixer.h"

#include <utility>

namespace engine {

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::onAttached() {
    mixer_ = std::make_unique<detail::ClipMixer>(object());
    system_ = &object().engine().service<AnimSystem>();
    system_->add(this);
}

void ClipPlayer::onDetached() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// Clips set by the scene (or pushed by code) join the mixer the next time the player is used.
void ClipPlayer::syncClips() const {
    // The counter only moves forward: an entry that is null or whose name the mixer already has is
    // passed over and not looked at again. The first clip with a given name therefore wins.
    for (; syncedClips_ < clips.size(); ++syncedClips_)
        if (AnimationClip* c = clips[syncedClips_].get(); c && mixer_->find(c->name()) < 0) mixer_->add(c);
}

void ClipPlayer::addClip(AnimationClip* clip) {
    // has() also resolves aliases, so with "run=sprint" listed and sprint loaded, a new clip named
    // run is ignored.
    if (!clip || has(clip->name())) return;
    clips.push_back(clip);
    syncClips();
}

namespace {
// "alias=clip" split at the first '='; empty parts when the entry has none.
std::pair<std::string_view, std::string_view> splitAlias(std::string_view entry) {
    // "a=b=c" gives "a" and "b=c". Both parts are views into the entry and last only as long as
    // its text does.
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return {};
    return {entry.substr(0, eq), entry.substr(eq + 1)};
}
}  // namespace

int ClipPlayer::slot(std::string_view name) const {
    syncClips();
    int s = mixer_->find(name);
    if (s >= 0) return s;
    // The target goes straight to the mixer, so an alias of an alias is not followed. The first
    // entry with a matching alias decides, even when its clip is not found.
    for (const std::string& entry : aliases)
        if (auto [alias, clip] = splitAlias(entry); !alias.empty() && alias == name) return mixer_->find(clip);
    return -1;
}

void ClipPlayer::validate(std::vector<std::string>& problems) const {
    for (const std::string& entry : aliases) {
        auto [alias, clip] = splitAlias(entry);
        if (alias.empty() || clip.empty())
            problems.push_back("aliases: \"" + entry + "\" is not written alias=clip");
        else if (alias == clip)
            problems.push_back("aliases: \"" + entry + "\" names the clip itself");
    }
}

bool ClipPlayer::has(std::string_view name) const { return slot(name) >= 0; }

int ClipPlayer::wanted(std::string_view name) const {
    // Commands such as play and stop come through here so that an unknown name is reported;
    // queries such as isPlaying use slot() and stay silent. An empty name fails without a report,
    // which covers play() with no default clip set.
    const int s = slot(name);
    if (s < 0 && !name.empty()) Wiring::miss("clip", name, object().path());
    return s;
}

bool ClipPlayer::play(std::string_view name) {
    int s = wanted(name);
    if (s < 0) return false;
    mixer_->play(s);
    if (!isActiveAndEnabled()) playedWhileAway_ = true;
    return true;
}

bool ClipPlayer::play() { return play(defaultClip); }

bool ClipPlayer::crossFade(std::string_view name, float seconds) {
    int s = wanted(name);
    if (s < 0) return false;
    mixer_->crossFade(s, seconds);
    if (!isActiveAndEnabled()) playedWhileAway_ = true;
    return true;
}

void ClipPlayer::stop(std::string_view name) {
    if (int s = wanted(name); s >= 0) mixer_->stop(s);
}

void ClipPlayer::stop() { mixer_->stopAll(); }

bool ClipPlayer::isPlaying(std::string_view name) const {
    int s = slot(name);
    return s >= 0 && mixer_->slot(s).playing;
}

bool ClipPlayer::isPlaying() const { return mixer_->anyPlaying(); }

void ClipPlayer::setSpeed(std::string_view name, float speed) {
    if (int s = wanted(name); s >= 0) mixer_->slot(s).speed = speed;
}

float ClipPlayer::speed(std::string_view name) const {
    int s = slot(name);
    return s >= 0 ? mixer_->slot(s).speed : 1.0f;
}

float ClipPlayer::time(std::string_view name) const {
    int s = slot(name);
    return s >= 0 ? static_cast<float>(mixer_->slot(s).time) : 0.0f;
}

float ClipPlayer::weight(std::string_view name) const {
    int s = slot(name);
    return s >= 0 ? mixer_->slot(s).weight : 0.0f;
}

// Activation (or enabling) plays the default clip afresh, unless code already started a clip
// while the player was away.
void ClipPlayer::onWorldEnter() {
    syncClips();
    bool keep = playedWhileAway_;
    playedWhileAway_ = false;
    if (!keep && playAutomatically && !defaultClip.empty()) play(defaultClip);
}

// Deactivation or disabling stops every clip; the pose stays where it is.
void ClipPlayer::onWorldLeave() {
    mixer_->stopAll();
    playedWhileAway_ = false;
}

void ClipPlayer::advance(float dt) {
    mixer_->advance(dt);
    mixer_->apply();
}

}  // namespace engine
