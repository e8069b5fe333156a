/*
 * Spawns, moves and retires the particles of one effect. While the object is in the world it is
 * registered with RenderSystem, which calls simulate in its animation phase; that ages and moves
 * the living, then has emit add new ones. play and stop only steer the emission, so particles
 * already out live on unless cleared. collisions_ holds the objects hit in the latest step, and
 * colorOf and sizeOf blend the look by age.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/SegmentCast.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleSystem::fields(Fields& f) {
    f("playOnAwake", playOnAwake);
    f("looping", looping);
    f("duration", duration);
    f("rate", rate);
    f("burst", burst);
    f("lifetime", lifetime);
    f("speed", speed);
    f("coneAngle", coneAngle);
    f("size", size);
    f("endSize", endSize);
    f("color", color);
    f("endColor", endColor);
    f("gravity", gravity);
    f("maxParticles", maxParticles);
    f("worldSpace", worldSpace);
    f("emission", emission);
    f("collision", collision);
    f("collidesWith", collidesWith);
}

void ParticleSystem::onWorldEnter() {
    object().engine().service<RenderSystem>().add(this);
    // Play on awake once per activation, as an object that is switched on starts its effect.
    if (playOnAwake) play();
}

// The particles go too, so coming back starts from an empty effect; time_ and carry_ are reset by
// play().
void ParticleSystem::onWorldLeave() {
    object().engine().service<RenderSystem>().remove(this);
    playing_ = false;
    particles_.clear();
    collisions_.clear();
}

// Does nothing while already playing, so a repeated call neither restarts the clock nor bursts
// again; call stop() first for that. The burst does not depend on `emission`.
void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    carry_ = 0;
    if (burst > 0) emit(burst);
}

void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

// rng_ must not be 0, as xorshift would stay at 0 for good. The top 24 bits divided by 2^24 fit a
// float exactly and give 0 up to, but not including, 1.
float ParticleSystem::random01() {
    // xorshift32: cheap, deterministic per system
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Particles beyond maxParticles are dropped, not postponed. coneAngle is the full opening: 30
// means at most 15 degrees from the axis, and 0 or less shoots straight along it.
void ParticleSystem::emit(int n) {
    const Vec3 origin = object().position();
    const Quat rot = object().rotation();
    const float halfCone = std::fmax(0.0f, coneAngle) * 0.5f * kDegToRad;
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around local +Y, uniform over the cap's solid angle.
        float cosT = 1.0f - random01() * (1.0f - std::cos(halfCone));
        // Rounding could push the difference just below zero, which would make the root NaN.
        float sinT = std::sqrt(std::fmax(0.0f, 1.0f - cosT * cosT));
        float phi = random01() * 2.0f * kPi;
        Vec3 dir{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        Vec3 v = rot * dir * speed;
        // The floor on life keeps age / life in colorOf and sizeOf from dividing by zero.
        particles_.push_back({worldSpace ? origin : Vec3{}, v, 0.0f, std::fmax(0.01f, lifetime)});
    }
}

// True when the step from p.pos to `to` hits an object. However many particles strike it in a
// step, the object is listed once.
bool ParticleSystem::collide(const Particle& p, Vec3 to) {
    SegmentHit hit;
    if (!castSegment(p.pos, to, collidesWith, hit) || !hit.object) return false;
    for (const auto& seen : collisions_)
        if (seen.get() == hit.object) return true;
    collisions_.emplace_back(hit.object);
    return true;
}

void ParticleSystem::simulate(float dt) {
    // Cleared before the dt test, so a paused step reports no hits instead of repeating old ones.
    collisions_.clear();
    if (dt <= 0) return;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        bool gone = p.age >= p.life;
        if (!gone) {
            // Velocity changes before position, and the whole path to `next` is tested, so a fast
            // particle does not jump over a thin obstacle.
            p.vel.y -= gravity * dt;
            const Vec3 next = p.pos + p.vel * dt;
            // Only world-space particles have a place in the world to collide at.
            gone = collision && worldSpace && collide(p, next);
            p.pos = next;
        }
        if (gone) {
            // The last particle fills the gap, which is cheap but changes the order. i stays put
            // so that the moved one is still simulated in this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        ++i;
    }
    if (!playing_) return;
    time_ += dt;
    if (emission && rate > 0) {
        // Fractions carry over between steps: rate 10 with dt 0.25 gives 2.5, so 2 are emitted and
        // 0.5 is kept; the next step reaches 3.0 and emits 3.
        carry_ += rate * dt;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        emit(n);
    }
    // Tested after emitting, so the step that reaches the duration still adds its particles.
    if (!looping && time_ >= duration) playing_ = false;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = clamp01(p.age / p.life);
    return {lerpf(color.r, endColor.r, t), lerpf(color.g, endColor.g, t), lerpf(color.b, endColor.b, t),
            lerpf(color.a, endColor.a, t)};
}

float ParticleSystem::sizeOf(const Particle& p) const { return lerpf(size, endSize, clamp01(p.age / p.life)); }

}  // namespace engine
