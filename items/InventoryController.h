#pragma once
// The one carried item, on "GameController": a flag per item, its held copy in the hand and the
// template a drop spawns; dropping (which every pickup does first), laying the plank over the
// attic hole, and the on-screen item names and hints with their 3 s timer.
#include <array>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "items/ItemTable.h"
#include "utilities/ItemTexts.h"

namespace engine {
class Rigidbody;
class TraceLine;
}

namespace hexma {

class PickUp;

class InventoryController : public ItemTexts {
    HEXMA_TYPE(InventoryController)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    // One item: the copy shown in the hand, the template a drop spawns, and whether it is carried.
    struct Record {
        Obj held;
        engine::Ref<engine::Template> tmpl;
        bool have = false;
    };

    Obj Hexma, gameController;
    Obj mittenRing, pickUpButton, dropPoint, dropPointFreezeTrap, dropObjectButton, arrowButton, sprayButton,
        useRemoteButton;
    bool placeObject = false;
    Obj placeObjectButton;
    bool plankaHighlighted = false;  // the player stands at the plank hole holding a plank
    Obj highlightedPlanka, highlightedPlankaTrigger, plankaHole;
    Obj dropObject;                      // the last spawned drop
    engine::Ref<engine::Rigidbody> objectRB;  // its body
    float dropForce = 150.0f;            // one push along the copy's forward axis (Δv = F · step / mass)
    std::array<Record, kItemCount> items;
    bool armborstArrowOK = false;        // a dart is loaded in the crossbow (with haveArrow)
    std::array<Obj, kHintCount> hints;
    std::array<Obj, kNameTextCount> names;
    bool textPickUpOn = false;
    float texttimer1 = 0;                // seconds the latest hint has been shown
    bool oldShotgunLoaded = false;       // declared by the design but unused: PickUp keeps the loaded state
    // Weapon controls a drop switches off, which the design's list leaves out.
    Obj shootButton, shootRay, shootArrowRay;

    static constexpr float kHintSeconds = 3.0f;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;  // the hint timer; the pickables report after a layout appears

    // Operations, in the design's slot order.
    void CheckInventory();
    void placePlankaHole();
    void NoText();
    void textTimer1();
    void NoObjectText() override;
    void PlanktextTimer();

    bool has(Item i) const { return items[index(i)].have; }
    void setHave(Item i, bool on) { items[index(i)].have = on; }
    Record& record(Item i) { return items[index(i)]; }
    engine::SceneObject* hint(Hint h) const { return hints[index(h)].get(); }
    engine::SceneObject* name(NameText t) const { return names[index(t)].get(); }
    // The carried item (in the order a drop searches), if any.
    std::optional<Item> carriedItem() const;
    // Switches a hint text on and reports it; the caller closes the others and starts the timer.
    static void switchHintOn(engine::SceneObject* text);
    // A layout group of layout `n` showed its items: report the house's pickables this frame.
    void layoutShown(int n) { pickablesLayout_ = n; }
    // The hand reports here when it is created (the player starts switched off).
    void attachHand(PickUp* hand);

private:
    int pickablesLayout_ = 0;
    bool pickablesReported_ = false;
    engine::Ref<PickUp> hand_;
    int tickWriter_ = -1;

    void drop(Item item);
    engine::SceneObject* spawnAt(Item item, engine::SceneObject* point, bool push);
    void tracePickables();
    void writeTick(engine::TraceLine& l) const;
};

}  // namespace hexma
