#pragma once
// Small builders for physics tests: boxes, bodies, movers and a behaviour that logs triggers.
#include <string>
#include <vector>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Fixture.h"

namespace hexma::test {

// Logs "<own object>:<event>:<other object>" for enters and exits; counts stays and contacts.
class TriggerLog : public engine::Behaviour {
    HEXMA_TYPE(TriggerLog)
public:
    std::vector<std::string>* log = nullptr;
    int stays = 0;
    std::vector<engine::Contact> contacts;
    std::vector<std::string> otherTags;
    void onTriggerEnter(engine::Collider& c) override {
        add("enter", c);
        otherTags.push_back(c.object().tag());
    }
    void onTriggerStay(engine::Collider&) override { ++stays; }
    void onTriggerExit(engine::Collider& c) override { add("exit", c); }
    void onCollisionEnter(const engine::Contact& c) override { contacts.push_back(c); }
    void add(const char* what, engine::Collider& c) {
        if (log) log->push_back(object().name() + ":" + what + ":" + c.object().name());
    }
};

// Moves a mover by a fixed displacement every physics step (like a character controller).
class StepMover : public engine::Behaviour {
    HEXMA_TYPE(StepMover)
public:
    engine::Vec3 perStep;
    bool gravity = false;
    engine::Vec3 fallVelocity;
    void onPhysicsStep() override {
        auto* m = object().getComponent<engine::CharacterMover>();
        float dt = 1.0f / 50.0f;
        if (gravity) fallVelocity = m->isGrounded() ? engine::Vec3{0, -1, 0} : fallVelocity + engine::Vec3{0, -9.81f * dt, 0};
        m->move(perStep + fallVelocity * dt);
    }
};

class PhysicsTest : public EngineTest {
protected:
    static constexpr double kStep = 1.0 / 50.0;
    // Exactly one physics step per call.
    void steps(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kStep);
    }
    engine::SceneObject& box(const std::string& name, engine::Vec3 pos, engine::Vec3 size, bool trigger = false,
                             engine::SceneObject* parent = nullptr) {
        auto& o = make(name, parent);
        o.setPosition(pos);
        auto* c = o.addComponent<engine::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    engine::Rigidbody& body(engine::SceneObject& o, bool kinematic, bool gravity = true, float mass = 1.0f) {
        auto* b = o.addComponent<engine::Rigidbody>();
        b->setKinematic(kinematic);
        b->setUseGravity(gravity);
        b->setMass(mass);
        return *b;
    }
    TriggerLog& logOn(engine::SceneObject& o) {
        auto* l = o.addComponent<TriggerLog>();
        l->log = &journal;
        return *l;
    }
    // A 20 x 20 floor whose top is at y = 0.
    engine::SceneObject& floor() { return box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    // A mover of height 2 and radius 0.5 whose object sits at its feet.
    engine::CharacterMover& mover(engine::Vec3 feet, const std::string& name = "Player") {
        auto& o = make(name);
        o.setTag("Player");
        o.setPosition(feet);
        auto* m = o.addComponent<engine::CharacterMover>();
        m->setCenter({0, 1, 0});
        return *m;
    }
};

}  // namespace hexma::test
