// The open-door ray: which targets show the button, what an armed press does on each row of
// its table (toggles, one-time actions, disarming rows, the row that changes nothing), the
// message timer, the suspended ray, and one press moving a door once.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "enemy/EnemyAIHexma.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "house/checkIronDoors.h"
#include "house/openDoors.h"
#include "items/InventoryController.h"
#include "player/FPSControllerNEW.h"
#include "player/playerCrawl.h"
#include "tests/house/DoorWorld.h"

namespace hexma::test {
namespace {

// Every clip the rows play, each a second long, so "playing" says a row started it.
const char* kClips[] = {"InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked", "SmallDoorOpen", "SmallDoorClose",
                        "SmallDoorLocked", "VitrindoorHallOpen", "VitrindoorHallClose", "VitrindoorHallLOpen",
                        "VitrindoorHallLClose", "VitrindoorVRLOpen", "VitrindoorVRLClose", "VitrindoorVRROpen",
                        "VitrindoorVRRClose", "KylOpen", "KylClose", "KitchenDoor1Open", "KitchenDoor1Close",
                        "KitchenDoor2Open", "KitchenDoor2Close", "Loda1Open", "Loda1Close", "Loda2Open", "Loda2Close",
                        "Garde1Open", "Garde1Close", "bakluckaOpen", "bakluckaClose", "motorhuvOpen", "motorhuvClose",
                        "garageportOpen", "MicroDoorOpen", "prisondoorLocked", "playerHurt", "giljotinOn",
                        "SecretDoorOpenLittle", "secretDoorButton", "BastuSpakOn", "BastuSpakOff", "BastuBomNer",
                        "BastuBomUpp", "handskfackOpen", "Tavelspak", "BookShelfMove", "BurDoorOpen", "GallerHole",
                        "HissKnappPress", "spiderCellarLuckaOpen", "openIrondoors", "CoffinLock1Open", "CoffinLock2Open"};

class OpenDoorsWorld : public DoorWorld {
protected:
    openDoors* ray = nullptr;
    engine::SceneObject* button = nullptr;
    engine::SceneObject* target = nullptr;
    engine::ClipPlayer* targetClips = nullptr;
    std::map<std::string, engine::SceneObject*> parts;  // the mechanisms the rows reach
    EnemyAIHexma* brain = nullptr;

    engine::ClipPlayer* withClips(engine::SceneObject& o) {
        auto* p = o.addComponent<engine::ClipPlayer>();
        p->playAutomatically = false;
        for (const char* c : kClips) p->addClip(clip(c));
        return p;
    }
    engine::AnimationClip* clip(const std::string& name) {
        if (auto* c = eng.asset<engine::AnimationClip>("test:" + name)) return c;
        // Long enough to be seen playing a second later; the rattle as short as the real one.
        auto c = std::make_unique<engine::AnimationClip>("test:" + name);
        c->length = name == "InnerdoorLocked" ? 0.5f : 5.0f;
        auto* raw = c.get();
        eng.addAsset(std::move(c));
        return raw;
    }
    bool playing(engine::SceneObject* o, const std::string& clipName) {
        auto* p = o ? o->getComponent<engine::ClipPlayer>() : nullptr;
        return p && p->isPlaying("test:" + clipName);
    }
    engine::SceneObject& part(const std::string& name, bool clipped = true) {
        auto& o = make(name);
        o.setPosition({20, 0, static_cast<float>(parts.size()) * 3});
        if (clipped) withClips(o);
        parts[name] = &o;
        return o;
    }

    void SetUp() override {
        DoorWorld::SetUp();
        auto& cam = make("Main Camera");
        auto& rayObj = make("doorRay", &cam);
        button = &make("openDoorButton");
        button->setActive(false);
        auto& player = make("Player");
        player.addComponent<FPSControllerNEW>()->setEnabled(false);
        auto& crouch = make("PlayerHukarSigButton");
        crouch.addComponent<playerCrawl>()->setEnabled(false);
        auto& hex = make("HexmaParent");
        brain = hex.addComponent<EnemyAIHexma>();
        brain->setEnabled(false);
        auto& gc = make("GameController");
        auto* iron = gc.addComponent<checkIronDoors>();
        ray = rayObj.addComponent<openDoors>();
        ray->doorRay = &rayObj;
        ray->openDoorButton = button;
        ray->player = &player;
        ray->checkPcrouch = &crouch;
        ray->hexma = &hex;
        ray->gameController = &gc;
        ray->needCarkeyText = &make("needCarkeyText");
        ray->garageportLockedText = &make("garageportLockedText");
        ray->needCarkeyText->setActive(false);
        ray->garageportLockedText->setActive(false);
        for (const char* n : {"footstepHolder", "baklucka", "garageportAnimHolder", "giljotin", "secretDoor", "bastuSpak",
                              "bastuBom", "tavelspak", "bokhylla", "ironDoorsHolder"})
            part(n);
        ray->footstepHolder = parts["footstepHolder"];
        ray->baklucka = parts["baklucka"];
        ray->garageportAnimHolder = parts["garageportAnimHolder"];
        ray->giljotin = parts["giljotin"];
        ray->secretDoor = parts["secretDoor"];
        ray->bastuSpak = parts["bastuSpak"];
        ray->bastuBom = parts["bastuBom"];
        ray->bastuBom->setTag("bastubomUppe");
        ray->tavelspak = parts["tavelspak"];
        ray->bokhylla = parts["bokhylla"];
        ray->ironDoorsHolder = parts["ironDoorsHolder"];
        ray->bastuDoor = &part("bastuDoorLeaf", false);
        ray->bastuDoor->setTag("innerdoorClosed");
        for (const char* n : {"microSparks", "GiljoAchivementsTrigger", "secretDoorTrigger", "noiceObjectBastu",
                              "bombCoffin_1", "bombCoffin_2"}) {
            part(n, false).setActive(false);
        }
        ray->microSparks = parts["microSparks"];
        ray->GiljoAchivementsTrigger = parts["GiljoAchivementsTrigger"];
        ray->secretDoorTrigger = parts["secretDoorTrigger"];
        ray->noiceObjectBastu = parts["noiceObjectBastu"];
        auto& steam = part("bastuSteam", false);
        ray->bastuSteam = steam.addComponent<engine::ParticleSystem>();
        ray->bastuSteam->emission = false;
        iron->ironDoorL = &part("ironDoorL", false);
        iron->ironDoorR = &part("ironDoorR", false);
        // The target 2 units ahead of the ray, with a player for every clip.
        target = &make("Target");
        target->setPosition({0, 0, 2});
        target->addComponent<engine::BoxCollider>();
        targetClips = withClips(*target);
            nameClips();
        frames(1);  // the ray's first frame turns its excluded layers into the layers it hits
    }
    // Every row's clips are known under their own names too (the test clips carry a prefix).
    void nameClips() {
        for (auto* o : eng.findAll("Target"))
            if (auto* p = o->getComponent<engine::ClipPlayer>()) addAliases(*p);
        for (auto& [n, o] : parts)
            if (auto* p = o->getComponent<engine::ClipPlayer>()) addAliases(*p);
    }
    void addAliases(engine::ClipPlayer& p) {
        p.aliases.clear();
        for (const char* c : kClips) p.aliases.push_back(std::string(c) + "=test:" + c);
    }
    void aim(const char* tag, const char* name = "Target") {
        target->setTag(tag);
        target->setName(name);
    }
    void press() { ray->press(); }
};

enum class Button { Shown, Hidden, Kept };

struct ShowCase {
    const char* what;
    const char* tag;
    const char* name;
    Button button;
};

// Without a press: doors, lids, mechanisms show the button; the floor and "Untagged" hide it; a
// tag the table does not know leaves it as it was.
TEST_F(OpenDoorsWorld, WhatTheRayRestsOnShowsOrHidesTheButton) {
    const ShowCase cases[] = {
        {"shut inner door", "innerdoorClosed", "Target", Button::Shown}, {"open inner door", "innerdoorOpen", "Target", Button::Shown},
        {"locked inner door", "innerdoorLocked", "Target", Button::Shown}, {"steel door", "steeldoorLocked", "Target", Button::Shown},
        {"small door", "smalldoorClosed", "Target", Button::Shown}, {"locked small door", "smalldoorLocked", "Target", Button::Shown},
        {"glass cabinet", "vitrindoorVRRopen", "Target", Button::Shown}, {"fridge", "kylClosed", "Target", Button::Shown},
        {"drawer 2 open", "loda2Open", "Target", Button::Shown}, {"wardrobe", "garde1Closed", "Target", Button::Shown},
        {"boot, locked", "bakluckaLocked", "Target", Button::Shown}, {"boot", "bakluckaOpen", "Target", Button::Shown},
        {"bonnet", "motorhuvClosed", "Target", Button::Shown}, {"garage port", "garageport", "Target", Button::Shown},
        {"microwave", "microdoor", "Target", Button::Shown}, {"prison door", "prisondoorlocked", "Target", Button::Shown},
        {"fan", "fanhurt", "Target", Button::Shown}, {"window, nowhere to jump", "window", "Target", Button::Hidden},
        {"guillotine lever", "giljotinspak", "Target", Button::Shown}, {"secret door button", "secretdoorbutton", "Target", Button::Shown},
        {"sauna lever", "bastuspakOff", "Target", Button::Shown}, {"sauna bar up", "bastubomUppe", "Target", Button::Shown},
        {"sauna bar down", "bastubomNere", "Target", Button::Shown}, {"broken car door", "brokencardoor", "Target", Button::Shown},
        {"glove box", "handskfack", "Target", Button::Shown}, {"crow's guard", "playersteal", "Target", Button::Shown},
        {"painting lever", "tavelspak", "Target", Button::Shown}, {"cage door", "burdoor", "Target", Button::Shown},
        {"grating", "gallerhole", "Target", Button::Shown}, {"elevator door", "Untagged", "ElevatorDoor1", Button::Shown},
        {"elevator button", "Untagged", "1_Elevator_Knapp", Button::Shown},
        {"call button", "Untagged", "1_Elevator_Knapp_CallDown", Button::Shown},
        {"locker", "Untagged", "LockerDoorSpiderCellar", Button::Shown}, {"iron doors", "irondoors", "Target", Button::Shown},
        {"coffin lock 1", "Untagged", "1_CoffinLockSpiderCellar1", Button::Shown},
        {"coffin lock 2", "Untagged", "1_CoffinLockSpiderCellar2", Button::Shown},
        {"floor", "golv", "Target", Button::Hidden}, {"car", "car", "Target", Button::Hidden},
        {"nothing special", "Untagged", "Target", Button::Hidden}, {"remote lock", "remoteLock", "Target", Button::Hidden},
        {"elevator floor", "elevator", "Target", Button::Hidden}, {"a tag of no row", "hammer", "Target", Button::Kept},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool before : {false, true}) {
            button->setActive(before);
            aim(c.tag, c.name);
            frames(1);
            const bool want = c.button == Button::Shown ? true : c.button == Button::Hidden ? false : before;
            EXPECT_EQ(button->activeSelf(), want) << "button was " << before;
        }
    }
    // Nothing within reach hides it and drops a press.
    target->setPosition({0, 0, 4.5f});
    button->setActive(true);
    press();
    frames(1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(ray->openTheDoor);
}

// The toggle rows play the tag's clip on the object's player on every armed frame; the door's
// own behaviour (not here) turns it "Untagged", which is what makes one press one swing.
TEST_F(OpenDoorsWorld, ToggleRowsPlayTheMatchingClipWhileArmed) {
    struct Case { const char* tag; const char* clip; int row; };
    const Case cases[] = {
        {"innerdoorClosed", "InnerdoorOpen", 1},      {"innerdoorOpen", "InnerdoorClose", 2},
        {"smalldoorClosed", "SmallDoorOpen", 4},      {"smalldoorOpen", "SmallDoorClose", 4},
        {"vitrindoorRclosed", "VitrindoorHallOpen", 6}, {"vitrindoorLopen", "VitrindoorHallLClose", 6},
        {"vitrindoorVRLclosed", "VitrindoorVRLOpen", 6}, {"vitrindoorVRRopen", "VitrindoorVRRClose", 6},
        {"kylClosed", "KylOpen", 7},                  {"kitchenDoor1Open", "KitchenDoor1Close", 7},
        {"kitchenDoor2Closed", "KitchenDoor2Open", 7}, {"loda1Open", "Loda1Close", 7},
        {"loda2Closed", "Loda2Open", 7},              {"garde1Closed", "Garde1Open", 9},
        {"motorhuvOpen", "motorhuvClose", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        targetClips->stop();
        clearTrace();
        aim(c.tag);
        EXPECT_EQ(ray->rowFor(*target), c.row);
        frames(1);
        EXPECT_FALSE(playing(target, c.clip)) << "no press, no clip";
        press();
        frames(3);
        EXPECT_TRUE(playing(target, c.clip));
        EXPECT_TRUE(ray->openTheDoor) << "a toggle keeps the press until the door turns untagged";
        auto pressed = events("door_press");
        ASSERT_EQ(pressed.size(), 1u) << "traced once per press";
        EXPECT_EQ(pressed[0]["row"], c.row);
        ray->openTheDoor = false;
    }
}

// A one-time action runs once per press however long the ray rests there; some rows then
// disarm, some hide the button, and each leaves its mark on the house.
TEST_F(OpenDoorsWorld, OneTimeActionsRunOncePerPressAndDisarmWhereTheRowSays) {
    struct Case {
        const char* what;
        const char* tag;
        const char* name;
        bool disarms;
        bool once;                    // the row spends the press's one-time guard
        std::function<void()> check;  // after the press and a second of looking on
    };
    engine::SceneObject* t = target;
    const Case cases[] = {
        {"locked door rattles once", "innerdoorLocked", "Target", false, true,
         [&] { EXPECT_FALSE(playing(t, "InnerdoorLocked")) << "the rattle ended and was not played again"; }},
        {"boot without the key", "bakluckaLocked", "Target", false, true, [&] {
             EXPECT_TRUE(ray->needCarkeyText->activeSelf());
             EXPECT_FALSE(playing(parts["baklucka"], "bakluckaOpen"));
         }},
        {"drawer 2 closes and disarms", "loda2Open", "Target", true, false, [&] { EXPECT_TRUE(playing(t, "Loda2Close")); }},
        {"garage port, padlock on", "garageport", "Target", false, true,
         [&] { EXPECT_TRUE(ray->garageportLockedText->activeSelf()); }},
        {"microwave", "microdoor", "Target", false, false, [&] {
             EXPECT_EQ(t->tag(), "Untagged");
             EXPECT_TRUE(ray->microSparks->activeSelf());
         }},
        {"prison door rattles", "prisondoorlocked", "Target", false, true, [&] { EXPECT_EQ(events("door_rattle").size(), 1u); }},
        {"fan cuts once", "fanhurt", "Target", false, true, [&] {
             EXPECT_TRUE(ray->playerFanHurt);
             EXPECT_FALSE(button->activeSelf()) << "the fan is not offered again";
         }},
        {"guillotine lever", "giljotinspak", "Target", false, true, [&] {
             EXPECT_EQ(t->tag(), "Untagged");
             EXPECT_FALSE(ray->GiljoAchivementsTrigger->activeSelf()) << "the achievement pulse is over after 1.15 s";
         }},
        {"secret door button", "secretdoorbutton", "Target", false, true, [&] {
             EXPECT_TRUE(playing(parts["secretDoor"], "SecretDoorOpenLittle"));
             EXPECT_TRUE(ray->secretDoorTrigger->activeSelf());
         }},
        {"sauna heat on", "bastuspakOff", "Target", false, true, [&] {
             EXPECT_EQ(t->tag(), "bastuspakOn") << "and the on-row does not act on the same press";
             EXPECT_TRUE(ray->bastuSteam->emission);
             EXPECT_TRUE(brain->bastuswitchOn);
         }},
        {"sauna bar down", "bastubomUppe", "Target", true, true, [&] {
             EXPECT_EQ(ray->bastuDoor->tag(), "bastudoorLocked");
             EXPECT_TRUE(brain->bastuBomNere);
             EXPECT_EQ(ray->bastuBom->tag(), "bastubomNere") << "1 s later";
         }},
        {"broken car door falls", "brokencardoor", "Target", true, true, [&] {
             EXPECT_EQ(t->tag(), "Untagged");
             EXPECT_FALSE(t->getComponent<engine::Rigidbody>()->isKinematic());
         }},
        {"glove box", "handskfack", "Target", true, true, [&] { EXPECT_TRUE(playing(t, "handskfackOpen")); }},
        {"painting lever", "tavelspak", "Target", true, true, [&] {
             EXPECT_TRUE(playing(parts["tavelspak"], "Tavelspak"));
             EXPECT_TRUE(playing(parts["bokhylla"], "BookShelfMove"));
         }},
        {"cage door", "burdoor", "Target", true, true, [&] { EXPECT_TRUE(playing(t, "BurDoorOpen")); }},
        {"grating", "gallerhole", "Target", true, true, [&] { EXPECT_TRUE(playing(t, "GallerHole")); }},
        {"elevator door", "Untagged", "ElevatorDoor1", true, true, [] {}},
        {"elevator button", "Untagged", "1_Elevator_Knapp", true, true, [&] { EXPECT_TRUE(playing(t, "HissKnappPress")); }},
        {"spider-cellar locker", "Untagged", "LockerDoorSpiderCellar", true, true,
         [&] { EXPECT_EQ(t->name(), "LockerDoorSpiderCellarOpen"); }},
        {"iron doors", "irondoors", "Target", true, true, [&] {
             EXPECT_TRUE(playing(parts["ironDoorsHolder"], "openIrondoors"));
             EXPECT_EQ(parts["ironDoorL"]->tag(), "irondoorsOpen");
         }},
        {"coffin lock", "Untagged", "1_CoffinLockSpiderCellar2", true, true, [&] {
             EXPECT_EQ(t->name(), "1_CoffinLockSpiderCellar2Open");
             EXPECT_FALSE(parts["bombCoffin_2"]->activeSelf()) << "no bomb in this coffin";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targetClips->stop();
        for (auto& [n, o] : parts)
            if (auto* p = o->getComponent<engine::ClipPlayer>()) p->stop();
        if (!target->getComponent<engine::Rigidbody>()) target->addComponent<engine::Rigidbody>()->setKinematic(true);
        target->getComponent<engine::Rigidbody>()->setKinematic(true);
        target->setPositionAndRotation({0, 0, 2}, engine::Quat::identity());
        clearTrace();
        aim(c.tag, c.name);
        frames(1);
        press();
        frames(1);
        EXPECT_EQ(events("door_press").size(), 1u);
        EXPECT_EQ(ray->openTheDoor, !c.disarms);
        EXPECT_EQ(ray->playSound, c.once) << "the one-time guard";
        runFor(1.2);
        c.check();
        EXPECT_EQ(events("door_press").size(), 1u) << "once per press";
        ray->openTheDoor = false;
        ray->textTimerOnOff = false;
        ray->needCarkeyText->setActive(false);
        ray->garageportLockedText->setActive(false);
    }
}

// With the car key carried (the inventory on the game controller) the boot opens at a press.
TEST_F(OpenDoorsWorld, TheBootOpensWhenTheCarKeyIsCarried) {
    auto* inventory = ray->gameController->addComponent<InventoryController>();
    inventory->setEnabled(false);
    inventory->setHave(Item::carKey, true);
    aim("bakluckaLocked");
    frames(1);
    press();
    frames(1);
    EXPECT_EQ(events("door_press").size(), 1u);
    EXPECT_TRUE(playing(parts["baklucka"], "bakluckaOpen"));
    EXPECT_FALSE(ray->needCarkeyText->activeSelf());
}

// The rows' conditions: the sauna bar only over a shut sauna door, the window only standing and
// where a jump is possible, the crow's guard only while no theft runs (it clears after 2 s), the
// garage port without its padlock opening for good.
TEST_F(OpenDoorsWorld, RowsWithConditions) {
    ray->bastuDoor->setTag("innerdoorOpen");
    aim("bastubomUppe");
    button->setActive(true);
    press();
    frames(2);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(ray->bastuDoor->tag(), "innerdoorOpen") << "no bar over an open door";
    ray->bastuDoor->setTag("innerdoorClosed");
    ray->openTheDoor = false;

    ray->canJumpIn = true;
    aim("window");
    frames(1);
    EXPECT_TRUE(button->activeSelf());
    ray->checkPcrouch->getComponent<playerCrawl>()->PlayerHukarSig = true;
    frames(1);
    EXPECT_FALSE(button->activeSelf()) << "crouching at the window the ray offers nothing";
    ray->checkPcrouch->getComponent<playerCrawl>()->PlayerHukarSig = false;
    press();
    frames(2);
    EXPECT_FALSE(ray->canJumpIn);
    EXPECT_FALSE(ray->checkPcrouch->activeSelf());
    ray->openTheDoor = false;

    aim("playersteal");
    press();
    frames(2);
    EXPECT_TRUE(ray->playerTrySteal);
    EXPECT_TRUE(playing(parts["footstepHolder"], "playerHurt"));
    frames(1);
    EXPECT_FALSE(button->activeSelf()) << "not offered while the crow attacks";
    runFor(2.1);
    EXPECT_FALSE(ray->playerTrySteal);
    ray->openTheDoor = false;

    // The garage port with the padlock off: no once guard, the blocker goes, the port rolls up.
    ray->garageportLock = true;
    aim("garageport");
    press();
    ray->playSound = true;  // a spent guard does not stop it
    frames(2);
    EXPECT_TRUE(playing(parts["garageportAnimHolder"], "garageportOpen"));
    EXPECT_EQ(eng.find("Target"), nullptr) << "the port's blocking collider is destroyed";
}

// Row 38: a tag the table does not know keeps the press armed, so turning from it to a door
// within the same press still opens the door; the floor, a miss or "Untagged" drop the press.
TEST_F(OpenDoorsWorld, AnUnknownTagKeepsThePressTheFloorDropsIt) {
    aim("hammer");
    frames(1);
    press();
    frames(5);
    EXPECT_TRUE(ray->openTheDoor);
    aim("innerdoorClosed");
    frames(1);
    EXPECT_TRUE(playing(target, "InnerdoorOpen"));
    targetClips->stop();
    aim("golv");
    frames(1);
    EXPECT_FALSE(ray->openTheDoor);
    aim("innerdoorClosed");
    frames(2);
    EXPECT_FALSE(playing(target, "InnerdoorOpen")) << "the press was dropped on the floor";
}

// While the player is taken or lands hard the button hides, the press stays armed, and the
// message timer still runs out after 3 s; a new message restarts the 3 s.
TEST_F(OpenDoorsWorld, TheSuspendedRayKeepsThePressAndTheMessageTimerRuns) {
    aim("bakluckaLocked");
    press();
    frames(2);
    ASSERT_TRUE(ray->needCarkeyText->activeSelf());
    ray->playerTaken = true;
    button->setActive(true);
    ray->openTheDoor = true;
    runFor(2.0);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(ray->openTheDoor);
    EXPECT_TRUE(ray->needCarkeyText->activeSelf());
    runFor(1.1);
    EXPECT_FALSE(ray->needCarkeyText->activeSelf()) << "3 s after it was shown";
    ray->playerTaken = false;
    ray->player->getComponent<FPSControllerNEW>()->playerLandHard = true;
    button->setActive(true);
    frames(1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(ray->openTheDoor);
    ray->player->getComponent<FPSControllerNEW>()->playerLandHard = false;

    // Shown again at 2 s, the message stays 3 s from then.
    ray->openTheDoor = false;
    aim("garageport");
    press();
    frames(2);
    runFor(2.0);
    aim("garageport");
    press();
    frames(2);
    runFor(2.0);
    EXPECT_TRUE(ray->garageportLockedText->activeSelf());
    runFor(1.2);
    EXPECT_FALSE(ray->garageportLockedText->activeSelf());
}

// With a real door behind the ray: one press swings it open exactly once, the ray keeps looking
// at it all the while.
TEST_F(OpenDoorsWorld, OnePressMovesADoorOnce) {
    Door d;
    door<OpenCloseDoors>("door1", "innerdoorClosed", {"InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked"}, &d);
    target->setActive(false);
    d.holder->setPosition({-1.5f, -2.5f, 2});  // its leaf across the ray, 2 units ahead
    frames(2);
    EXPECT_TRUE(button->activeSelf());
    press();
    runFor(3.0);
    auto moving = events("door_moving");
    ASSERT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0]["clip"], "InnerdoorOpen");
    EXPECT_EQ(d.leaf->tag(), "innerdoorOpen");
    EXPECT_FALSE(ray->openTheDoor);
    EXPECT_EQ(events("door_press").size(), 1u);
}

}  // namespace
}  // namespace hexma::test
