#pragma once
// CPU particle systems drawn as camera-facing billboards. Steam, vomit, sparks, package glitter.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class ParticleSystem final : public Component {
    HEXMA_TYPE(ParticleSystem)
public:
    // --- settings (scene data) ---
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;         // seconds of emission per cycle
    float rate = 10.0f;            // particles per second while emitting
    int burst = 0;                 // particles emitted at once when play starts
    float lifetime = 2.0f;         // seconds
    float speed = 1.0f;            // start speed along the cone, units per second
    float coneAngle = 25.0f;       // degrees around the object's up axis (+Y)
    float size = 0.2f;             // start size, units
    float endSize = 0.4f;          // size at the end of life
    Color color{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0.0f};
    float gravity = 0.0f;          // units per second squared, downwards
    int maxParticles = 200;
    bool worldSpace = true;        // particles stay where they were emitted when the object moves
    // Particles stop at solid colliders of these layers (a spray that walls hold back) and the
    // system reports what they reached.
    bool collision = false;
    LayerMask collidesWith = LayerMask::all();

    void fields(Fields& f) override;

    // --- control ---
    void play();
    // Stops emitting; live particles finish their lives (clear = true removes them at once).
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emission; }
    bool emission = true;          // emission on/off without stopping the system
    size_t particleCount() const { return particles_.size(); }

    struct Particle {
        Vec3 pos, vel;
        float age, life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // The objects particles ran into during the last simulation step, each once, oldest hit first.
    const std::vector<Ref<SceneObject>>& collisions() const { return collisions_; }
    // Advances the simulation by dt seconds of game time (the render system calls it each frame).
    void simulate(float dt);
    // Colour and size of a particle now.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    std::vector<Particle> particles_;
    std::vector<Ref<SceneObject>> collisions_;
    bool playing_ = false;
    bool started_ = false;
    float time_ = 0;        // seconds into the current cycle
    float carry_ = 0;       // fractional particles waiting to be emitted
    uint32_t rng_ = 0x9e3779b9u;
    void emit(int n);
    float random01();
    bool collide(const Particle& p, Vec3 to);
};

}  // namespace engine
