#pragma once
// Zones that hide the player while he stands or crawls in them: low nooks, crawl holes, the attic
// duct, the wardrobes; and the zones that tell other subsystems he is at a hiding spot or by the
// window. Their flags on the Hexma last exactly as long as he is inside: they are not counted, so
// leaving one zone clears its flags even while another still holds him.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "utilities/HidingFlags.h"

namespace hexma {

// The zone_enter / zone_leave trace line of a zone the player (or she, for the sauna) walks into.
void traceZone(bool entered, const engine::SceneObject& zone, const char* kind);

// The shared part: the Hexma it writes to, the player test and the trace.
class HidingZone : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> hexma;  // carries EnemyAIHexma
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    explicit HidingZone(const char* kind) : kind_(kind) {}
    HexmaHidingFlags* her() const;
    virtual void entered(HexmaHidingFlags&) {}
    virtual void inside(HexmaHidingFlags&) = 0;
    virtual void left(HexmaHidingFlags&) = 0;

private:
    const char* kind_;
};

// A low nook: he hides and cannot be caught while inside.
class hideTrigger final : public HidingZone {
    HEXMA_TYPE(hideTrigger)
public:
    engine::Ref<engine::SceneObject> hexmaEye;  // not used
    hideTrigger() : HidingZone("hide") {}
    void fields(engine::Fields& f) override;

protected:
    void inside(HexmaHidingFlags& h) override;
    void left(HexmaHidingFlags& h) override;
};

// A crawl hole: as a nook, and she loses sight of him every step he is inside.
class crawlHoleTrigger : public HidingZone {
    HEXMA_TYPE(crawlHoleTrigger)
public:
    engine::Ref<engine::SceneObject> hexmaEyes;  // not used
    crawlHoleTrigger() : crawlHoleTrigger("hole") {}
    void fields(engine::Fields& f) override;

protected:
    explicit crawlHoleTrigger(const char* kind) : HidingZone(kind) {}
    void inside(HexmaHidingFlags& h) override;
    void left(HexmaHidingFlags& h) override;
};

// The attic duct: a crawl hole in which he cannot stand up, so the crouch button goes.
class crawlVentilTrumma final : public crawlHoleTrigger {
    HEXMA_TYPE(crawlVentilTrumma)
public:
    engine::Ref<engine::SceneObject> crouchButton;
    crawlVentilTrumma() : crawlHoleTrigger("vent") {}
    void fields(engine::Fields& f) override;

protected:
    void entered(HexmaHidingFlags& h) override;
    void left(HexmaHidingFlags& h) override;
};

// Inside a wardrobe: he hides, but a wardrobe she opens does not protect him from the catch.
class gardeTrigger final : public HidingZone {
    HEXMA_TYPE(gardeTrigger)
public:
    gardeTrigger() : HidingZone("wardrobe") {}
    void fields(engine::Fields& f) override;

protected:
    void inside(HexmaHidingFlags& h) override;
    void left(HexmaHidingFlags& h) override;
};

// A niche of the spider cellar: the mother spider knows he hides there.
class hidingSpotTrigger final : public engine::Behaviour {
    HEXMA_TYPE(hidingSpotTrigger)
public:
    engine::Ref<engine::SceneObject> momSpider;  // carries MomSpiderHead
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

// Either side of the window: the player may jump in (outside) or out (inside).
class WindowJumpZone : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> player;  // the player's door ray: carries openDoors
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    explicit WindowJumpZone(bool in) : in_(in) {}

private:
    bool in_;
    void set(bool on);
};
class CanJumpIn final : public WindowJumpZone {
    HEXMA_TYPE(CanJumpIn)
public:
    CanJumpIn() : WindowJumpZone(true) {}
};
class CanJumpOut final : public WindowJumpZone {
    HEXMA_TYPE(CanJumpOut)
public:
    CanJumpOut() : WindowJumpZone(false) {}
};

}  // namespace hexma
