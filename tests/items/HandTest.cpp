// The hand and the inventory in the shipped house: what the view ray shows, what a press takes,
// what a drop spawns, the hints' timer and the plank hole. The day cycle and her brain are held
// still; items are brought in front of the view ray on an empty spot of the garage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM) && defined(HEXMA_WITH_AUDIO) && defined(HEXMA_WITH_UI)
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Controls.h"
#include "enemy/EnemyAIHexma.h"
#include "flow/StartNewDay.h"
#include "flow/playerCaught.h"
#include "items/InventoryController.h"
#include "items/ItemButtons.h"
#include "items/PickUp.h"
#include "items/PlankHole.h"
#include "items/Weapons.h"
#include "player/FPSControllerNEW.h"
#include "tests/app/HouseScene.h"

namespace hexma::test {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Stand-ins for behaviours of later subsystems, reached by name: only the fields the hand writes.
class checkTheCar : public engine::Behaviour {
    HEXMA_TYPE(checkTheCar)
public:
    bool playerHaveCarKey = false;
    void fields(engine::Fields& f) override { f("playerHaveCarKey", playerHaveCarKey); }
};
class PackageDisappearController : public engine::Behaviour {
    HEXMA_TYPE(PackageDisappearController)
public:
    bool IsDisappeared = false;
    void fields(engine::Fields& f) override { f("IsDisappeared", IsDisappeared); }
};

// Tests put an item before the view ray with inView or take, run a frame or two so the hand can
// react, then read the inventory's flags, the shown objects and the spawned clones. Scene objects
// are found by name, so renaming one in the house breaks a test when it runs, not when it
// compiles.
class Hand : public HouseScene {
protected:
    InventoryController* inv = nullptr;
    PickUp* hand = nullptr;
    SceneObject* seeRay = nullptr;
    SceneObject* player = nullptr;
    // An empty spot of the garage, well inside its walls: the strip between the car and the
    // shelves along the east wall, clear for 8 units behind and 16 ahead.
    static constexpr Vec3 kEye{51.2, 1.5, 8};
    // The item last put before the eye. It is a Ref because a successful pick-up destroys the
    // object: inView can then find it empty and skip it, where a plain pointer would dangle.
    engine::Ref<SceneObject> placed_;

    void SetUp() override {
        HouseScene::SetUp();
        // A failed ASSERT in the base returns from the base SetUp alone, so without this check the
        // lookups below would carry on in a house that did not load.
        if (HasFatalFailure()) return;
        auto* gc = eng.find("GameController");
        ASSERT_NE(gc, nullptr);
        // Nothing of the day runs: no wake-up, no brain.
        gc->getComponent<StartNewDay>()->setEnabled(false);
        // Disabling keeps the component in place, so its fields can still be written by the hand
        // and read by a test, as playerHaveTeddy is.
        if (auto* brain = eng.find("HexmaParent")->getComponent<EnemyAIHexma>()) brain->setEnabled(false);
        inv = gc->getComponent<InventoryController>();
        ASSERT_NE(inv, nullptr);
        player = anywhere("Player");
        ASSERT_NE(player, nullptr);
        player->setActive(true);
        hand = anywhere("hand")->getComponent<PickUp>();
        seeRay = anywhere("SeeRay");
        ASSERT_TRUE(hand && seeRay);
        aim(kEye, {0, 0, 1});
        frames(2);
    }

    SceneObject& make(const std::string& name) { return eng.createObject(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 60.0);
    }
    // Turns and moves the SeeRay object alone. The player stays where it is, so tests that need
    // the player's position read it separately.
    void aim(Vec3 from, Vec3 dir) {
        seeRay->setPosition(from);
        seeRay->setRotation(engine::Quat::lookRotation(dir.normalized()));
    }
    // Moves a pickable so the near face of its collider is `distance` in front of the eye.
    SceneObject& inView(SceneObject& item, float distance = 2.0f) {
        // The item looked at before goes out of the way (a refused one stays where it was shown).
        if (auto* before = placed_.get(); before && before != &item) before->setPosition(kEye + Vec3{0, -60, 0});
        placed_ = &item;
        item.setActive(true);
        // With no rotation the box's depth lies along z, the same axis as the view, which is what
        // lets half the z size stand for the distance from centre to near face.
        item.setRotation(engine::Quat::identity());
        auto* box = item.getComponent<engine::BoxCollider>();
        const Vec3 s = item.lossyScale();
        const Vec3 c = box ? engine::scale(box->center(), s) : Vec3{};
        const float half = box ? 0.5f * box->size().z * s.z : 0.0f;
        // Example: a box centred at (0, 0.5, 0) with depth 0.4 and scale 2 gives c = (0, 1, 0) and
        // half = 0.4. At distance 2 the item goes to (51.2, 0.5, 10.4), so its box is centred at
        // eye height and its near face is at z = 10, two units from the eye at z = 8. Without a
        // box both corrections are zero and the pivot itself lands at the distance.
        item.setPosition(Vec3{kEye.x, kEye.y, kEye.z + distance + half} - c);
        aim(kEye, {0, 0, 1});
        return item;
    }
    SceneObject& inView(const std::string& name, float distance = 2.0f) {
        SceneObject* o = anywhere(name);
        EXPECT_NE(o, nullptr) << name;
        return inView(*o, distance);
    }
    void lookAway() { aim(kEye, {0, 0, -1}); }  // at the garage's open floor behind
    // Looks, presses the pick-up button as a finger would, and lets the hand act.
    void take(SceneObject& item) {
        inView(item);
        // The button is offered once the hand has seen the item, so this frame has to come before
        // the click. The click leaves a request that the hand handles in the frame after it, so
        // neither frame can be dropped.
        frames(1);
        auto* button = anywhere("pickUpButton")->getComponent<engine::Button>();
        // This ASSERT leaves take() and not the test that called it, so a refused button is
        // reported here and the test still runs its own checks.
        ASSERT_TRUE(button->isInteractable()) << item.name() << ": the button is offered";
        button->click();
        frames(1);
    }
    void take(const std::string& name) { take(*anywhere(name)); }
    // Asks for the whole parent chain to be active, unlike activeSelf. A name that is not found
    // counts as not shown, which suits items that a pick-up has destroyed.
    bool shown(const std::string& name) {
        auto* o = anywhere(name);
        return o && o->activeInHierarchy();
    }
    // A spawned copy is named after its template with "(Clone)" added, so "newHammare" finds the
    // dropped hammers and not the ones placed in the house.
    std::vector<SceneObject*> clones(const std::string& tmpl) { return eng.findAll(tmpl + "(Clone)"); }
    int voices() { return eng.service<engine::AudioSystem>().activeVoices(); }
    // Only `keep` of the hand's pick-up sounds stays assigned, so a new voice means it played.
    void onlySound(PickUp::Clip PickUp::*keep) {
        // The cleared clips stay cleared, so the caller must save all five beforehand and put them
        // back before the next case.
        for (auto m : {&PickUp::plockaUppObject, &PickUp::plockaUppNyckel, &PickUp::plockaUppCrossbow,
                       &PickUp::pickUpTeddy, &PickUp::pickUpGascan})
            if (m != keep) hand->*m = nullptr;
    }
};

// ---------- the drop search ----------

TEST_F(Hand, EachCarriedItemDropsAsItsOwnTemplateAtItsPointWithOnePushForward) {
    auto* point = anywhere("dropPoint");
    auto* floorPoint = anywhere("dropPointFreezeTrap");
    for (Item item : dropSearchOrder()) {
        const ItemInfo& it = info(item);
        SCOPED_TRACE(std::string(it.held));
        auto& rec = inv->record(item);
        ASSERT_TRUE(rec.held && rec.tmpl);
        rec.held->setActive(true);
        // The flag and the held model are set directly, without a pick-up, so a failure here
        // points at the drop alone.
        inv->setHave(item, true);
        anywhere("dropObjectButton")->setActive(true);
        inv->CheckInventory();
        EXPECT_FALSE(inv->has(item));
        EXPECT_FALSE(rec.held->activeSelf());
        EXPECT_FALSE(shown("dropObjectButton"));
        auto copies = clones(rec.tmpl->name());
        ASSERT_EQ(copies.size(), 1u);
        SceneObject* at = item == Item::freezeTrap ? floorPoint : point;
        // No frame runs between the drop and this check, so the copy has had no time to fall and
        // the tolerance can be tight.
        EXPECT_LT(engine::distance(copies[0]->position(), at->position()), 1e-3f);
        EXPECT_EQ(inv->dropObject.get(), copies[0]);
        // One push of dropForce along the copy's forward axis: Δv = F · step / m.
        auto* body = copies[0]->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        const float along = engine::dot(body->velocity(), copies[0]->forward());
        // For example, a dropForce of 300 on a mass of 2 gives 300 · 0.02 / 2 = 3 units per
        // second. Changing the physics step changes the expected speed as well, since the push
        // lasts one step.
        EXPECT_NEAR(along, inv->dropForce * 0.02f / body->mass(), 0.05f);
        eng.destroy(copies[0]);
        // Destroying the copy and running a frame clears the drop point, so the next item's copy
        // does not spawn inside this one.
        frames(1);
    }
}

TEST_F(Hand, ADropHandlesOnlyTheFirstCarriedItemInSearchOrder) {
    // Never both at once in play; the hammer comes before the vase in the search.
    inv->setHave(Item::vas, true);
    inv->setHave(Item::hammare, true);
    inv->CheckInventory();
    EXPECT_EQ(clones("newHammare").size(), 1u);
    EXPECT_TRUE(clones("newvas").empty());
    // The vase keeps its flag, which shows that the search stopped at the first hit and did not
    // empty the whole hand.
    EXPECT_TRUE(inv->has(Item::vas));
}

TEST_F(Hand, TheCrossbowDropsWithItsDartAsTwoPushedCopiesAndBothDartFlagsClear) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        inv->setHave(Item::armborst, true);
        inv->setHave(Item::arrow, loaded);
        // A loaded dart is recorded twice, as a carried item and in armborstArrowOK. Both are set
        // in step here, and the drop must clear both, or a crossbow picked up later could count as
        // loaded without a dart.
        inv->armborstArrowOK = loaded;
        for (const char* o : {"arrowButton", "shootArrowRay"}) anywhere(o)->setActive(true);
        // One call has to deal with both the crossbow and its dart, although a drop otherwise
        // stops at the first carried item.
        inv->CheckInventory();
        EXPECT_EQ(clones("newarmborst").size(), 1u);
        EXPECT_EQ(clones("newArrow").size(), loaded ? 1u : 0u);
        EXPECT_FALSE(inv->has(Item::arrow));
        EXPECT_FALSE(inv->armborstArrowOK);
        EXPECT_FALSE(shown("arrowButton"));
        EXPECT_FALSE(shown("shootArrowRay"));
        if (loaded) {
            SceneObject* dart = clones("newArrow")[0];
            EXPECT_GT(engine::dot(dart->getComponent<engine::Rigidbody>()->velocity(), dart->forward()), 1.0f);
        }
        // The copies go before the second pass, or its count of one crossbow would find two.
        for (auto* c : clones("newarmborst")) eng.destroy(c);
        for (auto* c : clones("newArrow")) eng.destroy(c);
        frames(1);
    }
}

TEST_F(Hand, TheDropButtonWithAnEmptyHandSpawnsNothingAndHidesTheButtonsRingAndNames) {
    for (const char* o : {"dropObjectButton", "pickUpButton", "mittenRing", "hammerText", "AmmoText", "deadRatText"})
        anywhere(o)->setActive(true);
    // The count is compared straight after the click with no frame in between, so a difference
    // could come from the click alone.
    const size_t before = eng.objectCount();
    anywhere("dropObjectButton")->getComponent<engine::Button>()->click();
    EXPECT_EQ(eng.objectCount(), before);
    for (const char* o : {"dropObjectButton", "pickUpButton", "mittenRing", "hammerText", "AmmoText", "deadRatText"})
        EXPECT_FALSE(shown(o)) << o;
}

TEST_F(Hand, DroppingTheTeddyOrTheCarKeyClearsTheirFlagsAtOnce) {
    // The hand finds this component by its type name. Keeping the pointer lets the test read the
    // flag the hand wrote.
    auto* car = eng.find("GameController")->addComponent<checkTheCar>();
    auto* brain = eng.find("HexmaParent")->getComponent<EnemyAIHexma>();
    take("Teddy");
    EXPECT_TRUE(inv->has(Item::teddy));
    EXPECT_TRUE(brain->playerHaveTeddy);
    take("carKey");  // drops the teddy first
    EXPECT_FALSE(brain->playerHaveTeddy);
    EXPECT_EQ(clones("Teddy").size(), 1u) << "the day cycle's teddy template, as its morning reset expects";
    EXPECT_TRUE(car->playerHaveCarKey);
    inv->CheckInventory();
    EXPECT_FALSE(car->playerHaveCarKey);
}

// ---------- the view ray ----------

TEST_F(Hand, AnItemJustInsideFiveUnitsIsOfferedAndTakenJustOutsideNothingShows) {
    struct Case { float distance; const char* hammer; bool offered; };
    // The two distances lie 0.1 on either side of the limit of five units. Each case has its own
    // hammer because the first one is destroyed when taken.
    for (const Case c : {Case{4.9f, "hammare_L1", true}, Case{5.1f, "hammare_L2", false}}) {
        SCOPED_TRACE(c.distance);
        engine::Ref<SceneObject> hammer = &inView(c.hammer, c.distance);
        frames(1);
        EXPECT_EQ(shown("pickUpButton"), c.offered);
        EXPECT_EQ(shown("mittenRing"), c.offered);
        EXPECT_EQ(shown("hammerText"), c.offered);
        // The request is set directly because take() insists on an offered button, and at 5.1
        // units none is offered. This also shows that the range guards the taking itself and not
        // just the button.
        hand->pickUp = true;
        frames(1);
        EXPECT_EQ(inv->has(Item::hammare), c.offered);
        EXPECT_EQ(!hammer, c.offered) << "picked up, it is gone";
        // Empties the hand after the near case, so that the far case cannot find a hammer left
        // over from it. After the far case there is nothing to drop.
        inv->CheckInventory();
    }
}

TEST_F(Hand, FloorsWallsTheCarAndTheCellarHideOnceAndThenDoNoWork) {
    struct Case { const char* name; const char* tag; bool structure; };
    // The first two cases carry a tag for the ground and the next three are untagged and told by
    // name. The crate has neither, so it shows what an ordinary object does.
    const Case cases[] = {{"floorSlab", "golv", true},   {"gravel", "grus", true},  {"HouseNy", "Untagged", true},
                          {"RustyCar", "Untagged", true}, {"Del2Cellar", "Untagged", true},
                          {"crate", "Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& wall = make(c.name);
        wall.setTag(c.tag);
        wall.addComponent<engine::BoxCollider>();
        // The hammer's near face is two units away and the wall's centre three, so the ray meets
        // the hammer first. Switching the hammer off then lets the same ray reach the wall, with
        // nothing moved.
        wall.setPosition(kEye + Vec3{0, 0, 3});
        inView("hammare_L1");
        frames(1);
        ASSERT_TRUE(shown("hammerText"));
        anywhere("hammare_L1")->setActive(false);
        aim(kEye, {0, 0, 1});
        frames(1);
        EXPECT_FALSE(shown("pickUpButton"));
        EXPECT_FALSE(shown("hammerText"));
        // Something shows a name meanwhile: only an ordinary object makes the hand hide it again.
        anywhere("hammerText")->setActive(true);
        frames(1);
        // On a structure the hand has already hidden everything once and leaves the name alone, so
        // it stays shown. On the crate it hides again in this frame, so the name is gone.
        EXPECT_EQ(shown("hammerText"), c.structure);
        anywhere("hammerText")->setActive(false);
        eng.destroy(&wall);
        frames(1);
    }
}

TEST_F(Hand, ACaptureOrAHurtLandingFreezesTheRay) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "playerTaken" : "playerLandHard");
        inView("hammare_L1");
        frames(1);
        ASSERT_TRUE(shown("pickUpButton"));
        if (which == 0) hand->playerTaken = true;
        else player->getComponent<FPSControllerNEW>()->playerLandHard = true;
        lookAway();
        // Without the freeze, looking away would hide the button, so its staying visible proves
        // that the hand did not process the new view.
        frames(2);
        EXPECT_TRUE(shown("pickUpButton")) << "nothing is hidden";
        inView("hammare_L1");
        hand->pickUp = true;
        frames(1);
        EXPECT_FALSE(inv->has(Item::hammare)) << "nothing is taken";
        hand->playerTaken = false;
        player->getComponent<FPSControllerNEW>()->playerLandHard = false;
        // A frozen hand may leave the request standing. If it stayed set, the next pass would take
        // the hammer in its first frame, before the second kind of freeze is tried.
        hand->pickUp = false;
    }
}

TEST_F(Hand, APressThatFindsNothingIsGoneBeforeTheRayReachesTheNextItem) {
    // Carrying something first makes a stale press show up in two ways: the hammer would be taken,
    // and the message would be dropped to make room.
    take("message");
    ASSERT_TRUE(inv->has(Item::message));
    lookAway();
    hand->pickUp = true;  // the press lands while the ray is on the floor
    frames(1);
    EXPECT_FALSE(hand->pickUp);
    inView("hammare_L1");
    frames(3);
    EXPECT_FALSE(inv->has(Item::hammare)) << "the next item looked at is not taken unasked";
    EXPECT_TRUE(inv->has(Item::message)) << "and the carried one is not dropped";
}

TEST_F(Hand, MovingFromOneItemStraightToTheNextShowsOnlyTheNewName) {
    inView("hammare_L1");
    frames(1);
    EXPECT_TRUE(shown("hammerText"));
    // inView also moves the hammer 60 units down, so the ray goes from one item to the other
    // without a frame on empty space in which the old name could be hidden.
    inView("screwdriver_L1");
    frames(1);
    EXPECT_TRUE(shown("screwdriverText"));
    EXPECT_FALSE(shown("hammerText"));
}

// ---------- the buttons and their keys ----------

TEST_F(Hand, ThePickUpAndDropKeysPressTheirButtonsOnlyWhileTheButtonsAreShown) {
    auto& in = eng.service<engine::InputState>();
    // One frame down and one frame up make each call a fresh press. The second frame also gives
    // the hand time to act on the button's request before the test looks.
    auto key = [&](const char* action) {
        in.setKey(action, true);
        frames(1);
        in.setKey(action, false);
        frames(1);
    };
    lookAway();
    frames(1);
    key("PickUp");  // nothing in view, the button hidden: no request
    EXPECT_FALSE(hand->pickUp);
    inView("hammare_L1");
    frames(1);
    key("PickUp");
    EXPECT_TRUE(inv->has(Item::hammare));
    ASSERT_TRUE(shown("dropObjectButton"));
    key("Drop");
    EXPECT_FALSE(inv->has(Item::hammare));
    EXPECT_EQ(clones("newHammare").size(), 1u);
    key("Drop");  // the drop button is hidden now
    EXPECT_EQ(clones("newHammare").size(), 1u);
}

// ---------- the pickups ----------

TEST_F(Hand, EveryPickupDropsTheCarriedItemFirstExceptDartsCartridgesAndPackages) {
    // The plain exchange is tested here. Darts, cartridges and packages, which leave the carried
    // item alone, have their own tests further down.
    take("hammare_L1");
    take("message");
    EXPECT_EQ(clones("newHammare").size(), 1u);
    EXPECT_TRUE(inv->has(Item::message));
    EXPECT_FALSE(inv->has(Item::hammare));
    EXPECT_TRUE(shown("messageHeld"));
    EXPECT_FALSE(shown("hammareHeld"));
    EXPECT_TRUE(shown("dropObjectButton"));
    EXPECT_FALSE(shown("mittenRing"));
}

TEST_F(Hand, NamesShowForItemsButNotForVasesTheNoteAndTheChristmasBalls) {
    SceneObject& ball = make("ChristmasKula");
    ball.addComponent<engine::BoxCollider>();
    SceneObject& bomb = make("bombStandIn");
    bomb.setTag("christmasbomb");
    bomb.addComponent<engine::BoxCollider>();
    struct Case { SceneObject* item; const char* name; };
    const Case cases[] = {{anywhere("vas"), nullptr},          {anywhere("vas2"), nullptr},
                          {anywhere("message"), nullptr},      {&ball, nullptr},
                          {&bomb, nullptr},                 {anywhere("deadRat"), "deadRatText"},
                          {anywhere("Teddy"), "teddyText"},    {anywhere("moreAmmo"), "AmmoText"},
                          {anywhere("gunDel3"), "PartOfShotgunText"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->name());
        inView(*c.item);
        frames(1);
        EXPECT_TRUE(shown("pickUpButton"));
        EXPECT_TRUE(shown("mittenRing"));
        for (size_t n = 0; n < kNameTextCount; ++n) {
            const std::string field(nameTextField(static_cast<NameText>(n)));
            // Every name field is checked, so a wrong extra name fails as well as a missing one. A
            // null name means none may show, and testing it first keeps the comparison from
            // reading a null string.
            EXPECT_EQ(shown(field), c.name && field == c.name) << field;
        }
        c.item->setActive(false);
    }
}

TEST_F(Hand, EachPickupPlaysItsOwnSound) {
    struct Case { const char* item; PickUp::Clip PickUp::*sound; };
    const Case cases[] = {{"keyShow", &PickUp::plockaUppNyckel},        {"exitKey", &PickUp::plockaUppNyckel},
                          {"hanglockKey_L1", &PickUp::plockaUppNyckel}, {"playhouseKey_L1", &PickUp::plockaUppNyckel},
                          {"CrossBowLocker", &PickUp::plockaUppCrossbow}, {"Teddy", &PickUp::pickUpTeddy},
                          {"gascan_L1", &PickUp::pickUpGascan},        {"carKey", &PickUp::plockaUppObject},
                          {"weaponKey", &PickUp::plockaUppObject},     {"hammare_L1", &PickUp::plockaUppObject}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const PickUp::Clip saved[] = {hand->plockaUppObject, hand->plockaUppNyckel, hand->plockaUppCrossbow,
                                      hand->pickUpTeddy, hand->pickUpGascan};
        onlySound(c.sound);
        const int before = voices();
        take(c.item);
        // With the other four clips cleared, a wrong choice of sound adds no voice. The clip has
        // to outlast the frame that take() runs after the click, or it would no longer be counted.
        EXPECT_EQ(voices(), before + 1);
        int i = 0;
        // The fields must come in the same order as in saved, since the index alone decides which
        // clip goes back where.
        for (auto m : {&PickUp::plockaUppObject, &PickUp::plockaUppNyckel, &PickUp::plockaUppCrossbow,
                       &PickUp::pickUpTeddy, &PickUp::pickUpGascan})
            hand->*m = saved[i++];
        inv->CheckInventory();
    }
}

TEST_F(Hand, TheCrossbowIsHeldUnloadedAndDartsLoadItOneAtATime) {
    anywhere("AllSyringe")->setActive(true);
    // Built anew at each call, because a taken dart may still be listed under its parent while
    // marked as destroyed. After the first dart is loaded, index 0 therefore means the one that
    // remains.
    auto darts = [&] {
        std::vector<SceneObject*> out;
        for (auto* d : anywhere("AllSyringe")->children())
            if (!d->destroyed()) out.push_back(d);
        return out;
    };
    ASSERT_EQ(darts().size(), 2u);
    // Without the crossbow a dart is refused and stays; the carried item stays in the hand.
    take("message");
    take(*darts()[0]);
    EXPECT_TRUE(shown("NeedCrossbowText"));
    EXPECT_EQ(darts().size(), 2u);
    EXPECT_TRUE(inv->has(Item::message));
    EXPECT_FALSE(inv->has(Item::arrow));

    take("CrossBowLocker");
    EXPECT_TRUE(inv->has(Item::armborst));
    EXPECT_TRUE(shown("ArmborstOladdad"));
    for (const char* o : {"Armborstladdad", "arrowArmborst", "arrowButton"}) EXPECT_FALSE(shown(o)) << o;

    // The first dart loads: nothing drops, nothing falls out.
    take(*darts()[0]);
    // One more frame after loading, so a dart that fell out a frame late would be caught by the
    // checks below.
    frames(1);
    EXPECT_TRUE(inv->has(Item::armborst));
    EXPECT_TRUE(inv->has(Item::arrow));
    EXPECT_TRUE(inv->armborstArrowOK);
    EXPECT_EQ(darts().size(), 1u);
    for (const char* o : {"Armborstladdad", "arrowArmborst", "arrowButton", "shootArrowRay"}) EXPECT_TRUE(shown(o)) << o;
    EXPECT_FALSE(shown("ArmborstOladdad"));
    EXPECT_TRUE(clones("newArrow").empty());
    EXPECT_TRUE(clones("newarmborst").empty());

    // The second loads too; the old dart falls out at the drop point without a push.
    take(*darts()[0]);
    ASSERT_EQ(clones("newArrow").size(), 1u);
    SceneObject* old = clones("newArrow")[0];
    // Looser than in the drop test because take() runs a frame after the click, in which the old
    // dart may already have begun to fall. For the same reason the speed check below leaves out y.
    EXPECT_LT(engine::distance(old->position(), anywhere("dropPoint")->position()), 0.2f);
    const Vec3 v = old->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_LT(std::fabs(v.x) + std::fabs(v.z), 0.05f);
    EXPECT_TRUE(inv->armborstArrowOK);
}

TEST_F(Hand, CartridgesLoadTheCarriedShotgunWhichStaysLoadedThroughADrop) {
    auto* anim = anywhere("oldShotgunAnim")->getComponent<engine::ClipPlayer>();
    // Without the shotgun: the hint, the cartridges stay.
    take("message");
    take("moreAmmo");
    EXPECT_TRUE(shown("NeedShotgunText"));
    EXPECT_FALSE(anywhere("moreAmmo")->destroyed());
    EXPECT_TRUE(inv->has(Item::message));

    take("Shotgun");
    EXPECT_TRUE(anim->isPlaying("OpenEmpty"));
    for (const char* o : {"loadedAmmo", "shootButton", "shootRay"}) EXPECT_FALSE(shown(o)) << o;
    take("moreAmmo");
    // The loaded state belongs to the hand and not to the gun's object or the inventory. That is
    // how it survives the drop, which destroys nothing but replaces the gun with a new copy.
    EXPECT_TRUE(hand->oldShotgunLoaded);
    EXPECT_TRUE(anywhere("moreAmmo") == nullptr || anywhere("moreAmmo")->destroyed());
    EXPECT_TRUE(inv->has(Item::oldShotgun)) << "cartridges are not an item: nothing drops";
    EXPECT_TRUE(anim->isPlaying("Load"));
    for (const char* o : {"loadedAmmo", "shootButton", "shootRay"}) EXPECT_TRUE(shown(o)) << o;

    // Loaded already: the other hint.
    take("ammo");
    EXPECT_TRUE(shown("ShotgunLoadedText"));
    EXPECT_FALSE(anywhere("ammo")->destroyed());

    // Dropped and taken again, it comes back loaded.
    inv->CheckInventory();
    EXPECT_FALSE(shown("shootButton"));
    ASSERT_EQ(clones("newoldShotgun").size(), 1u);
    SceneObject* dropped = clones("newoldShotgun")[0];
    // Kinematic, the copy neither falls nor carries on with its push, so it stays where inView
    // puts it.
    dropped->getComponent<engine::Rigidbody>()->setKinematic(true);
    // The clip from the first loading could still be running. Stopped here, "Load" can be playing
    // below only if the second pick-up started it.
    anim->stop();
    take(*dropped);
    EXPECT_TRUE(inv->has(Item::oldShotgun));
    EXPECT_TRUE(anim->isPlaying("Load"));
    for (const char* o : {"loadedAmmo", "shootButton", "shootRay"}) EXPECT_TRUE(shown(o)) << o;
}

TEST_F(Hand, TheMelonHintShowsOnTheFirstPickupOnly) {
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        // Puts away a hint from the round before without waiting for its timer. Otherwise the
        // first round's hint could still be showing in the second and look like a repeat.
        inv->textTimer1();
        take("melon");
        EXPECT_EQ(shown("somethingInsideMelonText"), time == 1);
        inv->CheckInventory();
        auto* again = clones("newmelon")[0];
        again->getComponent<engine::Rigidbody>()->setKinematic(true);
        // The dropped copy takes the original's name so that take("melon") finds it in the second
        // round. It also leaves the search for "newmelon", so index 0 is then the newest copy.
        again->setName("melon");
    }
}

TEST_F(Hand, PepperSprayResetsTheSprayAndShowsItsButtonTheRemoteShowsItsOwnAndDropsHideThem) {
    auto* spray = anywhere("sprayButton")->addComponent<sprayPepper>();
    spray->sprayTime = true;  // a burst the pickup cuts off
    anywhere("sprayParticle")->setActive(true);
    take("pepperspray");
    EXPECT_FALSE(spray->sprayTime);
    EXPECT_FALSE(shown("sprayParticle"));
    EXPECT_TRUE(shown("sprayButton"));
    take("remote_L1");  // drops the spray
    EXPECT_FALSE(shown("sprayButton"));
    EXPECT_TRUE(shown("useRemoteButton"));
    inv->CheckInventory();
    EXPECT_FALSE(shown("useRemoteButton"));
}

TEST_F(Hand, APackageDisappearsAndNothingIsCarriedOrDroppedOrHeard) {
    SceneObject& package = make("Paket_Ball");
    package.addComponent<engine::BoxCollider>();
    auto* gift = package.addComponent<PackageDisappearController>();
    take("message");
    // Counted after the message is taken, so that its pick-up sound is already included and a
    // higher number could come only from the package.
    const int before = voices();
    take(package);
    EXPECT_TRUE(gift->IsDisappeared);
    EXPECT_TRUE(inv->has(Item::message));
    EXPECT_TRUE(clones("newmessage").empty());
    EXPECT_FALSE(shown("mittenRing"));
    EXPECT_EQ(voices(), before);
}

// ---------- hints ----------

TEST_F(Hand, OfTwoRefusalsTwoSecondsApartTheSecondShowsUntilThreeSecondsAfterItsOwnRequest) {
    take("moreAmmo");  // no shotgun
    ASSERT_TRUE(shown("NeedShotgunText"));
    eng.runFor(2.0);
    anywhere("AllSyringe")->setActive(true);
    take(*anywhere("AllSyringe")->child(0));  // no crossbow
    EXPECT_FALSE(shown("NeedShotgunText")) << "one hint at a time";
    EXPECT_TRUE(shown("NeedCrossbowText"));
    lookAway();
    // Counting from the first refusal, the second comes at about 2 seconds. The first one's timer
    // would end at 3, so a hint still showing at about 4.8 proves that the new request replaced
    // it. The second ends at about 5, and the last check at 5.1 finds it gone.
    eng.runFor(2.8);
    EXPECT_TRUE(shown("NeedCrossbowText"));
    eng.runFor(0.3);
    EXPECT_FALSE(shown("NeedCrossbowText"));
}

// ---------- the plank hole ----------

TEST_F(Hand, ThePlankHoleHighlightsForACarriedPlankAndHintsOnceForALoosePlank) {
    auto* hole = anywhere("placePlanka")->getComponent<placePlanka>();
    auto* body = player->getComponent<engine::CharacterMover>();
    ASSERT_TRUE(hole && body);
    SceneObject& loose = make("loosePlank");
    loose.addComponent<engine::BoxCollider>();
    struct Case { const char* label; bool carrying, holeOpen, loosePlank, startText; bool highlight, hint; };
    const Case cases[] = {
        {"carrying a plank", true, true, true, false, true, false},
        {"carrying, the hole still whole", true, false, false, false, true, false},
        {"hole open, a loose plank", false, true, true, false, false, true},
        {"hint given already", false, true, true, true, false, false},
        {"no loose plank", false, true, false, false, false, false},
        {"hole still whole", false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        inv->textTimer1();
        inv->setHave(Item::planka, c.carrying);
        hole->holeOpen = c.holeOpen;
        hole->startText = c.startText;
        loose.setTag(c.loosePlank ? "plankawalk" : "Untagged");
        // The trigger is called directly with the player's mover, so the cases need no walking and
        // do not depend on where the player stands.
        hole->onTriggerEnter(*body);
        EXPECT_EQ(shown("highlightPlanka"), c.highlight);
        EXPECT_EQ(inv->plankaHighlighted, c.highlight);
        EXPECT_EQ(shown("placeObjectButton"), c.highlight);
        EXPECT_EQ(shown("MaybeUsePlanksText"), c.hint);
        // Once given, the hint is remembered: the third case starts with false and ends with true,
        // while the fourth starts with true, gives no hint and keeps it.
        EXPECT_EQ(hole->startText, c.startText || c.hint);
        hole->onTriggerExit(*body);
        EXPECT_FALSE(shown("highlightPlanka"));
        EXPECT_FALSE(inv->plankaHighlighted);
        EXPECT_FALSE(shown("placeObjectButton"));
    }
}

TEST_F(Hand, ThePlankIsLaidOnlyWhileHighlightedAndIsConsumedWithoutADrop) {
    auto* hole = anywhere("placePlanka")->getComponent<placePlanka>();
    auto* body = player->getComponent<engine::CharacterMover>();
    inv->setHave(Item::planka, true);
    anywhere("plankaHeld")->setActive(true);
    anywhere("placeObjectButton")->setActive(true);
    inv->placePlankaHole();  // outside the highlight: nothing
    EXPECT_TRUE(inv->has(Item::planka));
    EXPECT_FALSE(shown("plankaHole"));

    // Capture starts after the refused attempt above, so the one plank_placed line counted below
    // belongs to the click. It is closed before the lines are read.
    engine::Trace::captureToMemory();
    hole->onTriggerEnter(*body);
    anywhere("placeObjectButton")->getComponent<engine::Button>()->click();
    engine::Trace::close();
    EXPECT_FALSE(inv->has(Item::planka));
    EXPECT_FALSE(shown("plankaHeld"));
    EXPECT_TRUE(shown("plankaHole"));
    EXPECT_FALSE(shown("placePlanka")) << "the highlight's trigger goes with it";
    for (const char* o : {"placeObjectButton", "dropObjectButton", "mittenRing"}) EXPECT_FALSE(shown(o)) << o;
    EXPECT_TRUE(clones("newplanka").empty());
    int placed = 0;
    for (auto& l : engine::Trace::captured()) placed += l.find("\"plank_placed\"") != std::string::npos;
    EXPECT_EQ(placed, 1);
}

TEST_F(Hand, TheStopperAtTheHoleLetsThePlayerThroughAndHoldsEverythingElse) {
    auto* spot = anywhere("plankaHitSpot");
    // The spot has more than one collider to tell apart: the trigger notices who arrives and the
    // solid one blocks. The exemption concerns the solid one.
    engine::Collider* solid = nullptr;
    for (auto* c : spot->getComponents<engine::Collider>())
        if (!c->isTrigger()) solid = c;
    ASSERT_NE(solid, nullptr);
    auto* body = player->getComponent<engine::CharacterMover>();
    SceneObject& plank = make("droppedPlank");
    auto* plankCol = plank.addComponent<engine::BoxCollider>();
    spot->getComponent<plankaHitSpot>()->onTriggerEnter(*body);
    spot->getComponent<plankaHitSpot>()->onTriggerEnter(*plankCol);
    EXPECT_TRUE(engine::Physics::isIgnoring(*solid, *body));
    // Ignoring is set for a pair of colliders, so letting the player through must not open the
    // stopper for the plank that enters the same trigger.
    EXPECT_FALSE(engine::Physics::isIgnoring(*solid, *plankCol));
}

// ---------- captures ----------

TEST_F(Hand, ACaptureDropsTheCarriedItemWhereThePlayerStood) {
    take("message");
    // Noted before the bite, because the capture may move the player and the item has to land
    // where the player was.
    const Vec3 stood = player->position();
    player->getComponent<playerCaught>()->spiderBitePlayer = true;
    // Two frames let the capture pass from the player to the hand and the drop follow, whichever
    // of the two updates first.
    frames(2);
    EXPECT_TRUE(hand->playerTaken);
    EXPECT_FALSE(inv->has(Item::message));
    ASSERT_EQ(clones("newmessage").size(), 1u);
    const Vec3 at = clones("newmessage")[0]->position();
    // Height is left out because the copy is already falling. The 2.5 units leave room for the
    // drop point's offset from the player and for the push.
    EXPECT_LT(std::hypot(at.x - stood.x, at.z - stood.z), 2.5f);
}

}  // namespace
}  // namespace hexma::test
#endif
