// The special doors: the prison's cell door with and without its bolts and glints, her one
// opening of it, the camera lamp, the side house's locker, the sliding door on its plates and the
// iron doors of the spider cellar.
#include <gtest/gtest.h>

#include "enemy/EnemyAIHexma.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "house/PrisonDoor.h"
#include "house/SlidingDoor.h"
#include "house/checkIronDoors.h"
#include "tests/house/DoorWorld.h"

namespace hexma::test {
namespace {

// A sound source on the object with a long clip, not playing.
engine::AudioSource& sound(engine::Engine& eng, engine::SceneObject& o, const std::string& clip) {
    eng.addAsset(engine::AudioClip::fromSamples(clip, std::vector<float>(48000 * 5, 0.2f)));
    auto* s = o.addComponent<engine::AudioSource>();
    s->setPlayOnActivation(false);
    s->setLoop(true);
    s->setClip(eng.asset<engine::AudioClip>(clip));
    return *s;
}

class PrisonWorld : public DoorWorld {
protected:
    prisonDoorOpenClose* door = nullptr;
    engine::ClipPlayer* clips = nullptr;
    engine::SceneObject* leaf = nullptr;
    engine::SceneObject* hexma = nullptr;
    EnemyAIHexma* brain = nullptr;
    engine::SceneObject *bolt1 = nullptr, *bolt2 = nullptr, *glint1 = nullptr, *glint2 = nullptr;
    engine::SceneObject *galler = nullptr, *gallerColliders = nullptr, *camZone = nullptr;
    camLampBlink* lamp = nullptr;

    // The cell door starts open and "Untagged"; `optional` adds the bolts, glints and lamp.
    void build(bool optional) {
        auto& holder = make("prisonDoor");
        clips = holder.addComponent<engine::ClipPlayer>();
        clips->playAutomatically = false;
        for (const char* c : {"prisondoorOpen", "prisondoorClose", "prisondoorLocked"})
            clips->addClip(eng.asset<engine::AnimationClip>(c));
        auto& hinge = make("Hinge", &holder);
        hinge.setLocalEulerAngles({0, 90, 0});
        leaf = &make("ColliderPlayerPrison", &hinge);
        leaf->addComponent<engine::BoxCollider>();
        leaf->addComponent<engine::Rigidbody>()->setKinematic(true);
        hexma = &make("HexmaParent");
        hexma->setTag("hexma");
        hexma->addComponent<engine::CapsuleCollider>();
        brain = hexma->addComponent<EnemyAIHexma>();
        brain->setEnabled(false);
        galler = &make("PrisonGaller");
        galler->addComponent<engine::BoxCollider>()->setEnabled(false);
        gallerColliders = &make("gallerColliders");
        camZone = &make("PrisonCamZone");
        door = holder.addComponent<prisonDoorOpenClose>();
        door->leaf = leaf;
        door->galler = galler;
        door->gallerColliders = gallerColliders;
        door->camSeeTrigger = camZone;
        door->hexma = hexma;
        if (optional) {
            bolt1 = &make("Sprint1");
            bolt2 = &make("Sprint2");
            glint1 = &make("Sparkle1");
            glint2 = &make("Sparkle2");
            glint1->setActive(false);
            glint2->setActive(false);
            door->sprint1 = bolt1;
            door->sprint2 = bolt2;
            door->sparcle1 = glint1;
            door->sparcle2 = glint2;
            auto& kl = make("Kameralampa");
            lamp = kl.addComponent<camLampBlink>();
            lamp->lamp = &make("LampGlow", &kl);
        }
        frames(1);
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (auto& e : events("prison")) out.push_back(e["phase"]);
        return out;
    }
};

// Shut by the camera: locked 1 s later with its bolts usable, the glints 30 s after that; opened:
// the bolts untagged, the glints gone 1 s later; both bolts pulled: it falls 2 s later and is gone
// 15 s after that. Without the optional bolts, glints and lamp the same steps run, skipping them.
TEST_F(PrisonWorld, TheCellDoorLocksGlintsOpensAndFallsOutWithOrWithoutItsOptionalParts) {
    for (const bool optional : {true, false}) {
        SCOPED_TRACE(optional ? "with bolts, glints and lamp" : "without them");
        clearTrace();
        build(optional);
        EXPECT_TRUE(door->DoorOpen);
        EXPECT_EQ(leaf->tag(), "Untagged");
        clips->play("prisondoorClose");
        frames(1);
        EXPECT_FALSE(door->DoorOpen);
        runFor(0.9);
        EXPECT_EQ(leaf->tag(), "Untagged");
        runFor(0.2);
        EXPECT_EQ(leaf->tag(), "prisondoorlocked");
        if (optional) {
            EXPECT_EQ(bolt1->tag(), "sprint1");
            EXPECT_EQ(bolt2->tag(), "sprint2");
        }
        runFor(29.7);
        if (optional) {
            EXPECT_FALSE(glint1->activeSelf());
        }
        runFor(0.4);
        if (optional) {
            EXPECT_TRUE(glint1->activeSelf());
            EXPECT_TRUE(glint2->activeSelf());
        }
        clips->play("prisondoorOpen");
        runFor(1.1);
        EXPECT_TRUE(door->DoorOpen);
        if (optional) {
            EXPECT_EQ(bolt1->tag(), "Untagged");
            EXPECT_FALSE(glint1->activeSelf());
        }
        clips->play("prisondoorClose");
        runFor(1.1);
        EXPECT_EQ(leaf->tag(), "prisondoorlocked");

        brain->playerInPrison = true;
        door->sprint1Bort = door->sprint2Bort = true;
        frames(1);
        EXPECT_TRUE(door->doorFree);
        EXPECT_TRUE(galler->getComponent<engine::Collider>()->enabled());
        EXPECT_FALSE(gallerColliders->activeSelf());
        EXPECT_FALSE(camZone->activeSelf());
        runFor(1.9);
        EXPECT_TRUE(leaf->getComponent<engine::Rigidbody>()->isKinematic());
        runFor(0.2);
        EXPECT_FALSE(leaf->getComponent<engine::Rigidbody>()->isKinematic()) << "it falls";
        EXPECT_EQ(leaf->tag(), "Untagged");
        EXPECT_FALSE(brain->playerInPrison);
        if (optional) {
            EXPECT_TRUE(lamp->soundOff);
        }
        clips->play("prisondoorOpen");
        frames(1);
        EXPECT_FALSE(door->DoorOpen) << "a free door follows no clip";
        runFor(14.8);
        EXPECT_NE(eng.find("prisonDoor"), nullptr);
        runFor(0.3);
        EXPECT_EQ(eng.find("prisonDoor"), nullptr) << "gone 17 s after the bolts";
        EXPECT_EQ(phases(), (std::vector<std::string>{"closed", "locked", "glints", "opened", "closed", "locked", "free",
                                                      "gone"}));
        for (auto* o : eng.roots()) eng.destroy(o);
        frames(1);
    }
}

// She lets herself in only while she sees, chases or has heard something, and only once per house.
TEST_F(PrisonWorld, SheOpensTheCellOnceWhenSheComesForThePlayer) {
    build(true);
    clips->play("prisondoorClose");
    runFor(1.2);
    auto* her = hexma->getComponent<engine::Collider>();
    brain->playerInPrison = true;
    door->contact(*her, true);
    frames(1);
    EXPECT_FALSE(door->DoorOpen) << "passing by, she leaves it shut";
    brain->hexmaHearObject = true;
    door->contact(*her, true);
    frames(1);
    EXPECT_TRUE(door->DoorOpen);
    EXPECT_TRUE(door->doorOpenAgain);
    EXPECT_FALSE(brain->playerInPrison);
    EXPECT_FALSE(gallerColliders->activeSelf());
    EXPECT_FALSE(camZone->activeSelf());
    clips->play("prisondoorClose");
    runFor(1.2);
    door->contact(*her, true);
    frames(1);
    EXPECT_FALSE(door->DoorOpen) << "only once per house";
}

// The camera lamp blinks with its alarm once started; the alarm stops with soundOff while the
// lamp goes on blinking; switched off (the morning) it is dark.
TEST_F(DoorWorld, TheCameraLampBlinksUntilSwitchedOff) {
    auto& kl = make("Kameralampa");
    auto* blink = kl.addComponent<camLampBlink>();
    auto& glow = make("LampGlow", &kl);
    auto& alarm = sound(eng, kl, "cameraAlarmLoop");
    glow.setActive(false);
    blink->lamp = &glow;
    frames(5);
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_FALSE(alarm.isPlaying());
    blink->startBlink = true;
    const auto changesIn = [&](int n) {
        int changes = 0;
        bool last = glow.activeSelf();
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (glow.activeSelf() != last) ++changes;
            last = glow.activeSelf();
        }
        return changes;
    };
    EXPECT_GE(changesIn(120), 3) << "on and off every half second";
    EXPECT_TRUE(alarm.isPlaying());
    blink->soundOff = true;
    EXPECT_GE(changesIn(120), 3) << "silenced, it still blinks";
    EXPECT_FALSE(alarm.isPlaying());
    blink->setEnabled(false);
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_FALSE(blink->startBlink);
}

// The side house's locker hides the player while he stands in it; others walking in change nothing.
TEST_F(DoorWorld, TheLockerHidesThePlayerWhileHeStandsInIt) {
    auto& hex = make("HexmaParent");
    auto* brain = hex.addComponent<EnemyAIHexma>();
    brain->setEnabled(false);
    auto& locker = make("SideHouseLocker");
    auto* hide = locker.addComponent<closePrisonDoorSimple>();
    hide->hexma = &hex;
    auto& player = make("Player");
    player.setTag("Player");
    auto* body = player.addComponent<engine::CapsuleCollider>();
    auto& other = make("Rat");
    auto* ratBody = other.addComponent<engine::SphereCollider>();
    hide->onTriggerEnter(*ratBody);
    EXPECT_FALSE(brain->playerHiding);
    hide->onTriggerEnter(*body);
    EXPECT_TRUE(brain->playerHiding);
    hide->onTriggerExit(*ratBody);
    EXPECT_TRUE(brain->playerHiding);
    hide->onTriggerExit(*body);
    EXPECT_FALSE(brain->playerHiding);
    auto enters = events("zone_enter");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0]["kind"], "locker");
    EXPECT_EQ(enters[0]["zone"], "SideHouseLocker");
    EXPECT_EQ(events("zone_leave").size(), 1u);
}

// The sliding door starts shut at x 20.60735, moves at 3 units a second while a plate is pressed,
// stops exactly at 16.31, comes back at the same speed when the plate is free and stops exactly
// shut; its sound stops once per arrival. The iron lump holds it open and the plate ignores the player.
TEST_F(DoorWorld, TheSlidingDoorRunsBetweenItsEndsAtThreeUnitsASecond) {
    auto& slideObj = make("doorSlide");
    slideObj.setPosition({19, -7.5f, 6});
    auto* slide = slideObj.addComponent<doorSlide>();
    auto& slideSound = sound(eng, slideObj, "slidingDoorSlide");
    auto& plateObj = make("tryckplatta1");
    auto* plate = plateObj.addComponent<tryckplatta>();
    plate->door = slide;
    plate->soundHolder = slide;
    auto& player = make("Player");
    player.setTag("Player");
    auto* body = player.addComponent<engine::CapsuleCollider>();
    frames(1);
    EXPECT_FLOAT_EQ(slideObj.position().x, doorSlide::kClosedX);
    EXPECT_TRUE(events("slide").empty()) << "placed shut, it did not arrive anywhere";

    plate->onTriggerEnter(*body);
    EXPECT_TRUE(slide->plattaTryck);
    EXPECT_TRUE(slide->startsound);
    EXPECT_TRUE(slideSound.isPlaying());
    runFor(0.5);
    EXPECT_NEAR(slideObj.position().x, doorSlide::kClosedX - 1.5f, 3.0f / 60 + 1e-3f);
    runFor(1.2);
    EXPECT_FLOAT_EQ(slideObj.position().x, doorSlide::kOpenX) << "clamped at the end";
    EXPECT_TRUE(slide->maxH);
    EXPECT_FALSE(slideSound.isPlaying()) << "stopped on arrival";
    runFor(1.0);
    auto arrived = events("slide");
    ASSERT_EQ(arrived.size(), 1u) << "one arrival, one stop of the sound";
    EXPECT_EQ(arrived[0]["end"], "open");
    EXPECT_NEAR(arrived[0]["x"].get<double>(), 16.31, 1e-3);

    // Off the plate half-way back: it turns at once and goes shut at the same speed.
    plate->onTriggerExit(*body);
    EXPECT_TRUE(slideSound.isPlaying());
    runFor(0.5);
    EXPECT_NEAR(slideObj.position().x, doorSlide::kOpenX + 1.5f, 3.0f / 60 + 1e-3f);
    EXPECT_FALSE(slide->maxH);
    EXPECT_FALSE(slide->stopsound) << "between the ends the stop is due again";
    runFor(2.0);
    EXPECT_FLOAT_EQ(slideObj.position().x, doorSlide::kClosedX);
    EXPECT_FALSE(slideSound.isPlaying());
    arrived = events("slide");
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[1]["end"], "closed");
    EXPECT_EQ(events("plate").size(), 2u);

    // The iron lump: held open, the player stepping off changes nothing.
    plate->ironKlumpOnPlace = true;
    plate->onTriggerEnter(*body);
    runFor(2.0);
    EXPECT_FLOAT_EQ(slideObj.position().x, doorSlide::kOpenX);
    plate->onTriggerExit(*body);
    runFor(2.0);
    EXPECT_FLOAT_EQ(slideObj.position().x, doorSlide::kOpenX);
    EXPECT_EQ(events("plate").size(), 2u) << "the plate ignores the player under the lump";
}

// The iron doors: offered to the ray once all three locks are off (and the escape trigger wakes);
// opened by the ray, both leaves say so.
TEST_F(DoorWorld, TheIronDoorsOpenOnlyWithAllThreeLocksOff) {
    auto& gc = make("GameController");
    auto* iron = gc.addComponent<checkIronDoors>();
    auto& l = make("ironDoorL");
    auto& r = make("ironDoorR");
    auto& escape = make("escapeTrigger");
    escape.setActive(false);
    iron->ironDoorL = &l;
    iron->ironDoorR = &r;
    iron->escapeTrigger = &escape;
    struct Step { bool spin, pad, chains; bool openable; };
    for (const Step s : {Step{true, false, false, false}, Step{true, true, false, false}, Step{false, true, true, false},
                         Step{true, true, true, true}}) {
        iron->spinnLockOK = s.spin;
        iron->padlockOK = s.pad;
        iron->chainsOK = s.chains;
        iron->checkIrondoors();
        EXPECT_EQ(l.tag(), s.openable ? "irondoors" : "Untagged");
        EXPECT_EQ(r.tag(), s.openable ? "irondoors" : "Untagged");
        EXPECT_EQ(escape.activeSelf(), s.openable);
    }
    iron->IrondoorsIsOpen();
    EXPECT_EQ(l.tag(), "irondoorsOpen");
    EXPECT_EQ(r.tag(), "irondoorsOpen");
    auto phases = events("irondoors");
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0]["phase"], "openable");
    EXPECT_EQ(phases[1]["phase"], "open");
}

}  // namespace
}  // namespace hexma::test
