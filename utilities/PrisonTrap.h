#pragma once
// The attic prison's parts that the camera's trigger drives: the alarm lamp (it blinks, later it
// goes quiet) and the cell door's lock. The house's behaviours derive from these; the enemy's
// senses, which spring the trap, sit below the house's folder and reach them through these types.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class PrisonAlarm : public engine::Behaviour {
public:
    bool startBlink = false;  // the trap has sprung: blink with the looping alarm
    bool soundOff = false;    // the alarm goes quiet; the lamp keeps blinking
};

class PrisonLock {
public:
    virtual ~PrisonLock() = default;
    bool doorLocked = false;  // the camera shut it

    // The live lock among an object's components, or null.
    static PrisonLock* of(const engine::SceneObject* o) {
        if (!o) return nullptr;
        for (auto& c : o->components())
            if (auto* lock = dynamic_cast<PrisonLock*>(c.get()); lock && c->alive()) return lock;
        return nullptr;
    }
};

}  // namespace hexma
