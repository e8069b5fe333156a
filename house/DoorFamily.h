#pragma once
// The door family: every door, lid, cupboard and drawer watches its own clips. When an opening
// or closing clip starts it plays its sound, turns its tag "Untagged" while it moves, and after
// its settle time writes its new state into the tag, which the rays of the player, the Hexma
// and the pick-up read. One cycle is written once here; each member is a table of rules plus
// the field names the scenes use for it.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {
class ClipPlayer;
class Collider;
class NavObstacle;
}  // namespace engine

namespace hexma {

// How a member differs from the inner door.
struct DoorRules {
    enum class Handling { PassThrough, ColliderOff, None };
    const char* openClip;
    const char* closeClip;
    const char* lockedClip;        // nullptr: the member cannot rattle
    const char* openTag;
    const char* closedTag;
    float settle;                  // s from a clip's start to the settled tag, both ways
    float rattle;                  // s after a rattle before the next rattle sound
    Handling handling;
    bool carves;                   // `Innerdoor` carves from the start of opening until settled closed
    bool unlockSound;              // opening a door tagged "innerdoorLocked" plays the unlock sound
    const char* contactTag;        // she opens it by walking into it while it carries this tag ...
    const char* contactClip;       // ... by playing this clip (nullptr: never by contact)
    bool closesItself;             // plays "InnerdoorClose" 3 s after settling open
    bool practiceObstacleOff;      // its obstacle `obs` is switched off in Practice
};

// A door with a contact trigger around its leaf (see doorContactTrigger).
class ContactDoor : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ContactDoor";
    // A collider entered the trigger (`entered`) or stays inside it.
    virtual void contact(engine::Collider& other, bool entered) = 0;
};

// The shared cycle. A member names its fields and its rules; everything else is here.
class DoorCycle : public ContactDoor {
public:
    static constexpr const char* kTypeName = "DoorCycle";
    using Obj = engine::Ref<engine::SceneObject>;
    using Clip = engine::Ref<engine::AudioClip>;
    static constexpr float kSelfCloseDelay = 3.0f;

    bool DoorOpen = false;    // open or opening; a scene value agreeing with the start pose and tag
    bool DoorMoving = false;  // a clip runs and has not settled
    bool doorLocked = false;  // a rattle sound plays; blocks the next one
    Obj leaf;                 // the collider the rays hit; its tag is the door's state
    engine::Ref<engine::NavObstacle> Innerdoor;  // carving members: the obstacle whose cut follows the door
    engine::Ref<engine::NavObstacle> obs;        // the door's own obstacle, off in Practice

    virtual const DoorRules& rules() const = 0;

    void onFirstFrame() override;
    void onFrame() override;

    // Pass-through members let the player through while moving; some she opens by walking in.
    void contact(engine::Collider& other, bool entered) override;

    // The objects that carry the state tag and the colliders (the leaf; the boot lid has three).
    virtual std::vector<engine::SceneObject*> stateObjects() const;
    const std::string& stateTag() const;
    engine::ClipPlayer* clips() const;

protected:
    // Sounds, by the member's own field names; nullptr plays nothing.
    virtual engine::AudioClip* openSound() const = 0;
    virtual engine::AudioClip* closeSound() const = 0;
    virtual engine::AudioClip* lockedSound() const { return nullptr; }
    virtual engine::AudioClip* unlockedSound() const { return nullptr; }
    // The moving flag under the member's own name (drawers call it `LodaMoving`).
    virtual bool& movingFlag() { return DoorMoving; }
    // `DoorOpen`, `leaf`, and the obstacles the member's rules use.
    void commonFields(engine::Fields& f);

private:
    engine::SequenceHandle settling_{};
    bool practice_ = false;            // Practice: the obstacle stays off
    std::string obstacleFor_ = "?";    // the closed tag the obstacle was last placed for
    void placeObstacle(bool open);
    void setTag(const std::string& tag);
    void setColliders(bool on);
    void setCarving(bool on);
    void playSound(engine::AudioClip* clip);
    void startMoving(const char* clip, bool opening);
    engine::Sequence settle(bool opening);
    engine::Sequence rattleLockOut();
};

// --- the members ---

// The doors and lids that keep their moving flag as `DoorMoving` and sound `doorOpen` /
// `doorClose`: the inner, attic, back and small doors and the car's lids.
class DoorSoundsCycle : public DoorCycle {
public:
    Clip doorOpen, doorClose;
    // The shared fields, `DoorMoving`, `doorLocked` where the member rattles, and the two sounds.
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* openSound() const override { return doorOpen.get(); }
    engine::AudioClip* closeSound() const override { return doorClose.get(); }
};

// Inner doors: the player opens and closes them; she opens closed ones by walking into them and
// locked ones after rattling them (a locked door she opened is an ordinary door afterwards).
class OpenCloseDoors : public DoorSoundsCycle {
    HEXMA_TYPE(OpenCloseDoors)
public:
    static const DoorRules kRules;
    Clip doorLockedLjud, doorUnLockedLjud;
    const DoorRules& rules() const override { return kRules; }
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* lockedSound() const override { return doorLockedLjud.get(); }
    engine::AudioClip* unlockedSound() const override { return doorUnLockedLjud.get(); }
};

// The attic door: closes itself 3 s after settling open and relocks; nobody opens it by contact.
class OpenCloseDoorVind : public OpenCloseDoors {
    HEXMA_TYPE(OpenCloseDoorVind)
public:
    static const DoorRules kRules;
    const DoorRules& rules() const override { return kRules; }
};

// The back door: as the attic door, watching its own "BackDoor…" clips (the others' "Innerdoor…"
// names are aliases of them on its clip player).
class OpenCloseBackdoor : public OpenCloseDoors {
    HEXMA_TYPE(OpenCloseBackdoor)
public:
    static const DoorRules kRules;
    const DoorRules& rules() const override { return kRules; }
};

// Small doors: slower, no unlock sound; she opens closed ones by contact.
class OpenCloseSmallDoors : public DoorSoundsCycle {
    HEXMA_TYPE(OpenCloseSmallDoors)
public:
    static const DoorRules kRules;
    Clip doorLockedLjud;
    const DoorRules& rules() const override { return kRules; }
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* lockedSound() const override { return doorLockedLjud.get(); }
};

// Fridge, cupboards and glass cabinets: one sound both ways, the collider off while moving.
class SimpleDoorCycle : public DoorCycle {
public:
    Clip doorLjud;
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* openSound() const override { return doorLjud.get(); }
    engine::AudioClip* closeSound() const override { return doorLjud.get(); }
};

#define HEXMA_SIMPLE_DOOR(Name)                                          \
    class Name : public SimpleDoorCycle {                                \
        HEXMA_TYPE(Name)                                                 \
    public:                                                              \
        static const DoorRules kRules;                                   \
        const DoorRules& rules() const override { return kRules; }       \
    };
HEXMA_SIMPLE_DOOR(OpenCloseKyl)
HEXMA_SIMPLE_DOOR(OpenCloseKitchenDoor1)
HEXMA_SIMPLE_DOOR(OpenCloseKitchenDoor2)
HEXMA_SIMPLE_DOOR(openCloseVitrindoorR)
HEXMA_SIMPLE_DOOR(openCloseVitrindoorL)
HEXMA_SIMPLE_DOOR(openCloseVitrindoorVRL)
HEXMA_SIMPLE_DOOR(openCloseVitrindoorVRR)
#undef HEXMA_SIMPLE_DOOR

// Wardrobe doors: as a cupboard, with a sound of its own for closing; she opens them when she
// searches for a hiding player.
class OpenCloseGarde1 : public SimpleDoorCycle {
    HEXMA_TYPE(OpenCloseGarde1)
public:
    static const DoorRules kRules;
    Clip doorLjud2;
    const DoorRules& rules() const override { return kRules; }
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* closeSound() const override { return doorLjud2.get(); }
};

// Drawers: each is its own sliding front. The first kind stays solid, the second lets the player
// through while it moves.
class DrawerCycle : public DoorCycle {
public:
    Clip LodaUt, LodaIn;
    // The shared fields, `LodaMoving` where the member lets the player through, and the sounds.
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* openSound() const override { return LodaUt.get(); }
    engine::AudioClip* closeSound() const override { return LodaIn.get(); }
};

class OpenCloseLoda1 : public DrawerCycle {
    HEXMA_TYPE(OpenCloseLoda1)
public:
    static const DoorRules kRules;
    const DoorRules& rules() const override { return kRules; }
};

class OpenCloseLoda2 : public DrawerCycle {
    HEXMA_TYPE(OpenCloseLoda2)
public:
    static const DoorRules kRules;
    bool LodaMoving = false;
    const DoorRules& rules() const override { return kRules; }

protected:
    bool& movingFlag() override { return LodaMoving; }
};

// The car's lids. The boot lid starts locked; once the car key opened it, it opens and closes
// like the bonnet and never locks again. Its state sits on three colliders.
class openCloseMotorhuv : public DoorSoundsCycle {
    HEXMA_TYPE(openCloseMotorhuv)
public:
    static const DoorRules kRules;
    const DoorRules& rules() const override { return kRules; }
};

class openCloseBaklucka : public DoorSoundsCycle {
    HEXMA_TYPE(openCloseBaklucka)
public:
    static const DoorRules kRules;
    Obj tagColl1, tagColl2, tagColl3;
    const DoorRules& rules() const override { return kRules; }
    void fields(engine::Fields& f) override;
    std::vector<engine::SceneObject*> stateObjects() const override;
};

// Passes contacts of the trigger around a door's leaf to the door.
class doorContactTrigger : public engine::Behaviour {
    HEXMA_TYPE(doorContactTrigger)
public:
    engine::Ref<ContactDoor> door;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
};

}  // namespace hexma
