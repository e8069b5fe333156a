#pragma once
// The capsule character mover: collide-and-slide movement that climbs steps, reports being
// grounded, rides moving platforms and is pushed out of colliders that move into it.
// It is also the character's collider for triggers, casts and ignore pairs.
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class CharacterMover : public Collider {
    HEXMA_TYPE(CharacterMover)
public:
    void fields(Fields& f) override;
    void validate(std::vector<std::string>& problems) const override;
    Kind kind() const override { return Kind::Capsule; }

    // Moves by `displacement` (world units), sliding along what it hits. Call once per step.
    void move(Vec3 displacement);
    // Whether the last move ended standing on something.
    bool isGrounded() const { return grounded_; }
    // Actual velocity of the last move (moved distance / step time).
    Vec3 velocity() const { return velocity_; }
    // Height end to end and radius of the upright capsule; centre is in local space.
    float height() const { return height_; }
    void setHeight(float h);
    float radius() const { return radius_; }
    void setRadius(float r);
    float stepOffset() const { return stepOffset_; }
    // Surfaces steeper than this (degrees from level) are not ground: the mover cannot walk up
    // them and slides down them. Step edges within the step offset still count as ground.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    float skinWidth() const { return skinWidth_; }
    // World position of the capsule's centre.
    Vec3 worldCenter() const;
    // The collider it stood on after its last move (empty when airborne).
    Collider* ground() const { return ground_.get(); }
    // Force (newtons, per physics step of contact) given to a dynamic body that a walk runs
    // into, along the walk and as high on it as the mover's body reaches (its top less its
    // radius), so loose things tip over rather than slide; it fades as the body reaches the
    // walking speed.
    // 0 leaves bodies as obstacles only.
    float pushForce() const { return pushForce_; }
    void setPushForce(float newtons) { pushForce_ = newtons; }

private:
    friend class physics::World;
    float height_ = 2.0f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.02f;
    float pushForce_ = 0.0f;
    bool grounded_ = false;
    Vec3 velocity_;
    Ref<Collider> ground_;
    Vec3 groundPos_;  // pose of the ground's object when last seen, for riding it
    Quat groundRot_;
};

}  // namespace engine
