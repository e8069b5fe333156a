// Harm without health points, on small rigs of the real behaviours: the ice and its thaw, the
// blood and sick overlays with their timing, the rat's bite, the limp option and the floor triggers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "flow/Achievements.h"
#include "flow/hexmaRestart.h"
#include "player/BloodOverlays.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/LimpingOnOff.h"
#include "player/NewJoystickScript.h"
#include "player/PlayerFloors.h"
#include "player/PlayerFreeze.h"
#include "player/VomitEffectUI.h"
#include "player/ratBite.h"
#include "tests/support/Fixture.h"
#include "utilities/SettingsKeys.h"

using namespace engine;
using namespace hexma;
using hexma::test::EngineTest;

namespace {

// The trace lines of one event, with their game times.
struct Traced {
    // Game time in seconds as written in the line, or -1 if the line carries none.
    double t;
    std::string line;
    // Finds a value written as a quoted string, with or without a space after the colon. Numbers
    // and booleans carry no quotes, so tests search the line itself for those.
    bool has(const std::string& key, const std::string& value) const {
        return line.find("\"" + key + "\": \"" + value + "\"") != std::string::npos ||
               line.find("\"" + key + "\":\"" + value + "\"") != std::string::npos;
    }
};
// Gives the lines in the order they were captured, so back() is the latest one. The list is a copy
// and has to be fetched again after more has happened.
std::vector<Traced> traced(const std::string& event) {
    std::vector<Traced> out;
    for (const std::string& l : Trace::captured()) {
        if (l.find("\"event\": \"" + event + "\"") == std::string::npos &&
            l.find("\"event\":\"" + event + "\"") == std::string::npos)
            continue;
        const size_t at = l.find("\"t\":");
        // The key with its quotes and colon is four characters long, so the number is read from
        // just behind it; strtod skips a space in front.
        out.push_back({at == std::string::npos ? -1.0 : std::strtod(l.c_str() + at + 4, nullptr), l});
    }
    return out;
}

// Starts trace capture for each test and offers the small building blocks that the rigs below
// share.
class HarmTest : public EngineTest {
protected:
    void SetUp() override { Trace::captureToMemory(); }
    // Switches the object off before it gets components. Its behaviours can then be wired in peace
    // and come to life with setActive(true), which several tests use to watch what creation does.
    SceneObject& inactive(const std::string& name) {
        SceneObject& o = make(name);
        o.setActive(false);
        return o;
    }
    // Returns the image rather than its object; callers that need the holder get it through
    // object().
    Image* overlay(const std::string& name, bool active) {
        SceneObject& o = make(name);
        o.setActive(active);
        return o.addComponent<Image>();
    }
    // The player's body as trigger volumes meet it: a collider on an object tagged "Player".
    Collider& playerCollider() {
        SceneObject& player = make("Player");
        player.setTag("Player");
        return *player.addComponent<BoxCollider>();
    }
    // Game time until `seconds` have passed since `from`.
    void until(double from, double seconds) {
        while (eng.time() < from + seconds - 1e-9) frames(1);
    }
};

// ---------- frozen ----------

class FreezeTest : public HarmTest {
protected:
    // Apart from the first two, which hold the freeze itself and her eye, these are the things a
    // freeze shows or takes away. They are kept as pointers so that tests can read and reset their
    // active states.
    SceneObject *gc = nullptr, *eyeObj = nullptr, *stickObj = nullptr, *crawl = nullptr, *beds = nullptr,
                *doorRay = nullptr, *hand = nullptr, *ice = nullptr;
    PlayerFreeze* freeze = nullptr;
    EnemyAIHexma* her = nullptr;
    EnemyEye* eye = nullptr;
    FPSControllerNEW* body = nullptr;
    AudioSource* crack = nullptr;

    void SetUp() override {
        HarmTest::SetUp();
        // Her brain and the player's body only hold their fields here: their objects stay off.
        SceneObject& hexmaObj = inactive("HexmaParent");
        her = hexmaObj.addComponent<EnemyAIHexma>();
        SceneObject& playerObj = inactive("Player");
        body = playerObj.addComponent<FPSControllerNEW>();
        SceneObject& steps = inactive("HeadBob");
        steps.addComponent<Footsteps>();
        eyeObj = &make("HexmaEye");
        eye = eyeObj->addComponent<EnemyEye>();
        ice = &make("FreezeScreenTexture");
        Image* iceImage = ice->addComponent<Image>();
        stickObj = &make("JoystickParent");
        SceneObject& stick = inactive("Joystick");
        crawl = &make("CrouchButtonParent");
        beds = &make("AllBedButtons");
        make("bedButton", beds);
        doorRay = &make("doorRay");
        hand = &make("hand");
        SceneObject& holder = make("iceBreakSoundHolder");
        crack = holder.addComponent<AudioSource>();
        // The sound must not start when its object appears, so a playing source means that a thaw
        // started it.
        crack->setPlayOnActivation(false);
        auto clip = AudioClip::fromSamples("iceBreak", std::vector<float>(4800, 0.1f));
        crack->setClip(clip.get());
        // The source was given a plain pointer, so the engine takes ownership of the clip and
        // keeps it alive after SetUp returns.
        eng.addAsset(std::move(clip));
        holder.addComponent<deactivateIceBreakSound>();

        // The object stays off until all the references below are set, because the behaviour
        // starts its work when it is activated.
        gc = &inactive("GameController");
        freeze = gc->addComponent<PlayerFreeze>();
        freeze->FreezeScreen = iceImage;
        freeze->FreezeScreenTexture = ice;
        freeze->Hexma = &hexmaObj;
        freeze->footstepScriptHolder = &steps;
        freeze->player = &playerObj;
        freeze->HexmaEye = eyeObj;
        freeze->joystick = stickObj;
        freeze->crawlButtonParent = crawl;
        freeze->allBedButtons = beds;
        freeze->doorRay = doorRay;
        freeze->pickUpRay = hand;
        freeze->iceBreakSoundHolder = &holder;
        freeze->joystickReset = stick.addComponent<NewJoystickScript>();
        // A visible amount of ice before activation, so that an alpha of 0 afterwards shows that
        // creation cleared it.
        iceImage->setAlpha(0.7f);
        gc->setActive(true);
        frames(1);  // the eye's first frame sets its own range
    }
    // The order is stick, crouch, beds, door ray, hand; the expected lists in the tests depend on
    // it.
    std::vector<bool> controls() const {
        return {stickObj->activeSelf(), crawl->activeSelf(), beds->activeSelf(), doorRay->activeSelf(), hand->activeSelf()};
    }
};

TEST_F(FreezeTest, FreezeCallsHerAndRaisesHerSightOnlyWhileSheCanLook) {
    const std::vector<bool> allOff(5, false);
    struct Row {
        const char* label;
        // A pointer to one of her flags, so one loop can set a different flag for each row.
        bool EnemyAIHexma::*flag;  // set on her before the freeze; nullptr: none
        bool eyeActive;
        float range;
    } rows[] = {
        {"nothing wrong with her", nullptr, true, PlayerFreeze::kFrozenSeeRange},
        {"blinded by pepper (still counts as seeing)", &EnemyAIHexma::hitByPepper, true, PlayerFreeze::kFrozenSeeRange},
        {"pepper spray just hit", &EnemyAIHexma::hitByPepperStart, true, PlayerFreeze::kFrozenSeeRange},
        {"a dart", &EnemyAIHexma::hitByArrow, true, 550},
        {"a shot", &EnemyAIHexma::hitByGun, true, 550},
        {"the car", &EnemyAIHexma::hitByCar, true, 550},
        {"the sauna", &EnemyAIHexma::bastuKilled, true, 550},
        {"her own ice", &EnemyAIHexma::freeze, true, 550},
        {"her eye switched off", nullptr, false, 550},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The rows share one rig, so a flag left over from the row before would change the result
        // of this one.
        her->hitByPepper = her->hitByPepperStart = her->hitByArrow = her->hitByGun = her->hitByCar = false;
        her->bastuKilled = her->freeze = false;
        if (r.flag) her->*r.flag = true;
        // Put back each time, because an earlier row may have left the frozen range here.
        eye->seeRange = 550;
        eyeObj->setActive(r.eyeActive);
        her->timerSearch = 7;
        her->hexmaHearObject = false;
        her->startTimerSearch = her->HexmaSearching = true;
        // The controls, like the speeds below, are given back before each freeze, so that finding
        // them gone shows that this row's call took them.
        for (SceneObject* o : {stickObj, crawl, beds, doorRay, hand}) o->setActive(true);
        body->setSpeeds(6, 5, 6);
        // The rows do not wait for a thaw, so the flag is cleared here and the true expected below
        // comes from this call.
        freeze->playerStuckTimer = false;

        freeze->playerFreezeStuck();
        EXPECT_EQ(eye->seeRange, r.range);
        // She hears him in every case, and comes to the sound instead of searching.
        EXPECT_TRUE(her->hexmaHearObject);
        EXPECT_FALSE(her->startTimerSearch);
        EXPECT_FALSE(her->HexmaSearching);
        EXPECT_EQ(her->timerSearch, 0);
        EXPECT_EQ(body->forwardSpeed + body->backwardSpeed + body->sidestepSpeed, 0);
        EXPECT_EQ(controls(), allOff);
        EXPECT_TRUE(freeze->playerStuckTimer);
        EXPECT_TRUE(freeze->freezeON);
        const auto frozen = traced("player_frozen");
        ASSERT_FALSE(frozen.empty());
        // The trace carries the range with three decimals, and the last line belongs to this row.
        EXPECT_NE(frozen.back().line.find(r.range == 550 ? "550.000" : "200.000"), std::string::npos) << frozen.back().line;
    }
}

// Each row freezes, waits out the ten seconds and compares what comes back. In the last row the
// capture keeps the stick, crouch, beds and speeds, and the thaw returns only the two rays.
TEST_F(FreezeTest, ThawAfterTenSecondsGivesBackWhatTheCaptureDoesNotOwn) {
    struct Row {
        const char* label;
        bool crouched, caught;
        std::vector<bool> controls;  // stick, crouch, beds, door ray, hand
        float forward, backward, sideways;
        bool crack;
    } rows[] = {
        {"standing", false, false, {true, true, true, true, true}, 6, 5, 6, true},
        {"crouched", true, false, {true, true, true, true, true}, 2.5f, 2.5f, 2.5f, true},
        {"caught before the end: only the rays", false, true, {false, false, false, true, true}, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Silences the sound of the row before, which could otherwise be taken for this one's.
        crack->stop();
        body->playerCrouch = r.crouched;
        her->playerGetCaught = false;
        const double start = eng.time();
        freeze->playerFreezeStuck();
        // Set after the freeze has begun, so the capture falls inside it and not before it.
        her->playerGetCaught = r.caught;
        // The checks at 9.9 s and 10.05 s enclose the thaw at 10 s.
        until(start, 9.9);
        EXPECT_TRUE(freeze->playerStuckTimer) << "still frozen at 9.9 s";
        EXPECT_FALSE(stickObj->activeSelf());
        until(start, 10.05);
        EXPECT_FALSE(freeze->playerStuckTimer);
        // The countdown is back at its full value, ready for the next freeze.
        EXPECT_EQ(freeze->timerCount, 10);
        EXPECT_EQ(controls(), r.controls);
        // A crouched player gets 2.5 in all directions, a standing one 6, 5 and 6, so the thaw has
        // to look at his posture.
        EXPECT_EQ(body->forwardSpeed, r.forward);
        EXPECT_EQ(body->backwardSpeed, r.backward);
        EXPECT_EQ(body->sidestepSpeed, r.sideways);
        EXPECT_EQ(crack->isPlaying(), r.crack);
        const auto thawed = traced("player_thawed");
        ASSERT_FALSE(thawed.empty());
        // The line records whether he was caught as a bare true or false, which is why the text is
        // searched directly.
        EXPECT_NE(thawed.back().line.find(r.caught ? "true" : "false"), std::string::npos);
    }
}

// A player frozen just before a capture: the end of day ends the freeze, so no thaw hands him the
// stick, the crouch and the hiding buttons during the next wake-up.
TEST_F(FreezeTest, EndOfDayDuringAFreezeEndsItWithoutAThaw) {
    freeze->playerFreezeStuck();
    runFor(5);
    // Called halfway through the ten seconds, while the thaw is still to come.
    freeze->endOfDay();
    EXPECT_FALSE(freeze->playerStuckTimer);
    EXPECT_EQ(freeze->timerCount, 10);
    EXPECT_FALSE(freeze->freezeON);
    EXPECT_TRUE(freeze->freezeOFF);
    // With the five seconds before, this makes 13 s, so a thaw that was still pending would have
    // come by now.
    runFor(8);
    EXPECT_TRUE(traced("player_thawed").empty());
    EXPECT_EQ(controls(), (std::vector<bool>{false, false, false, true, true})) << "only the rays come back";
    EXPECT_FALSE(crack->isPlaying());
}

// Steps single frames to find the one in which each flag goes, and keeps the alpha from before
// that frame and the one before it. The pair shows that the limit was crossed just then.
TEST_F(FreezeTest, IceFadesInToAboveNineTenthsThenOutToExactlyZero) {
    Image* img = freeze->FreezeScreen.get();
    EXPECT_EQ(img->alpha(), 0) << "creation clears the ice";
    freeze->playerFreezeStuck();
    // In: one 4 s fade; the flag goes in the first frame the alpha is above 0.9 (at 3.6 s).
    // Each frame's check sees the alpha the last frame's fade step left.
    double cleared = -1;
    const double start = eng.time();
    float seenBefore = 0;
    while (eng.time() < start + 5) {
        // Read before the frame runs, because that is the value the check inside the frame will
        // see.
        const float seen = img->alpha();
        const bool wasOn = freeze->freezeON;
        frames(1);
        if (wasOn && !freeze->freezeON) {
            cleared = eng.time() - start;
            EXPECT_GT(seen, 0.9f);
            EXPECT_LE(seenBefore, 0.9f);
        }
        seenBefore = seen;
    }
    // A straight rise from 0 to 1 in 4 s reaches 0.9 after 3.6 s.
    EXPECT_NEAR(cleared, 3.6, 0.05);
    // Out after the thaw: one 2 s fade; once below 0.1 (1.8 s) the flag goes and the alpha is 0.
    until(start, 10.0);
    while (freeze->playerStuckTimer) frames(1);
    const double out = eng.time();
    seenBefore = 1;
    float seen = 1;
    // The time limit ends the loop if the flag never goes, so the test then fails instead of
    // hanging.
    while (freeze->freezeOFF && eng.time() < out + 4) {
        seenBefore = seen;
        seen = img->alpha();
        frames(1);
    }
    EXPECT_FALSE(freeze->freezeOFF);
    EXPECT_LT(seen, 0.1f);
    EXPECT_GE(seenBefore, 0.1f);
    // The fade of 2 s falls to 0.1 after 1.8 s; the alpha is then set to 0 rather than fading the
    // rest of the way.
    EXPECT_NEAR(eng.time() - out, 1.8, 0.05);
    EXPECT_EQ(img->alpha(), 0);
}

// ---------- blood ----------

class BloodTest : public HarmTest {
protected:
    // Drives three overlays, each wired as an image for the fade and as the object holding it for
    // showing and hiding.
    playerInBeartrap* blood = nullptr;
    void SetUp() override {
        HarmTest::SetUp();
        SceneObject& gc = inactive("GameController");
        blood = gc.addComponent<playerInBeartrap>();
        blood->bloodScreen = overlay("bloodScreenTexture", false);
        blood->bloodScreenTexture = &blood->bloodScreen->object();
        blood->bloodScreenHit = overlay("bloodScreenHitTexture", false);
        blood->bloodScreenHitTexture = &blood->bloodScreenHit->object();
        blood->bloodScreenBiten = overlay("bloodScreenBitenTexture", false);
        blood->bloodScreenBitenTexture = &blood->bloodScreenBiten->object();
        gc.setActive(true);
    }
    // The game time of each phase of the kind, from its first "start".
    std::vector<std::pair<std::string, double>> phases(const std::string& kind) {
        std::vector<std::pair<std::string, double>> out;
        // Stays negative until the first line of this kind, whose time then becomes zero for the
        // lines after it.
        double t0 = -1;
        for (const Traced& l : traced("blood")) {
            if (!l.has("kind", kind)) continue;
            if (t0 < 0) t0 = l.t;
            for (const char* p : {"start", "shown", "fading", "hidden"})
                if (l.has("phase", p)) out.emplace_back(p, l.t - t0);
        }
        return out;
    }
};

// The three overlays run one after the other on one rig. The phases are picked by kind, so the
// lines of an earlier row do not mix with the present one.
TEST_F(BloodTest, EachOverlayShowsHoldsFadesAndHides) {
    struct Row {
        const char* kind;
        Image* image;
        double shown, fading;
    } rows[] = {
        {"stuck", blood->bloodScreen.get(), 0, 3},
        {"hit", blood->bloodScreenHit.get(), 0.8, 3.8},
        {"biten", blood->bloodScreenBiten.get(), 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Image* img = r.image;
        SceneObject& holder = img->object();
        // Starts faint, so an alpha of 1 straight after the call shows that the trigger set it.
        img->setAlpha(0.2f);
        const double start = eng.time();
        const std::string kind = r.kind;
        if (kind == "stuck") blood->playerStuck();
        else if (kind == "hit") blood->playerHit();
        else blood->playerBiten();
        EXPECT_EQ(img->alpha(), 1);
        EXPECT_EQ(holder.activeSelf(), r.shown == 0) << "shown at once, or the hit a little later";
        // Long enough for the slowest row: the hit starts to fade at 3.8 s and is gone by about
        // 4.5 s.
        until(start, 5.5);
        EXPECT_FALSE(holder.activeSelf());
        const auto p = phases(r.kind);
        // All four phases must be there before they are read by position.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0].first, "start");
        EXPECT_EQ(p[1].first, "shown");
        EXPECT_NEAR(p[1].second, r.shown, 0.02);
        EXPECT_EQ(p[2].first, "fading");
        EXPECT_NEAR(p[2].second, r.fading, 0.02);
        EXPECT_EQ(p[3].first, "hidden");
        // A straight fade from 1 to 0 in 0.8 s falls below 0.1 after 0.72 s, which lies between
        // the two limits.
        EXPECT_GT(p[3].second - p[2].second, 0.6) << "one 0.8 s fade to below 0.1";
        EXPECT_LT(p[3].second - p[2].second, 0.8);
    }
}

// The rat's bite and the bear trap share the stuck overlay; a second trigger does not stop the
// first one's sequence: both set the fading flag in turn.
TEST_F(BloodTest, ASecondTriggerRunsBesideTheFirst) {
    SceneObject& holder = blood->bloodScreen->object();
    const double start = eng.time();
    blood->playerStuck();
    until(start, 1.0);
    // The second sequence starts 1 s after the first, so its own fade is due at 4 s instead of 3
    // s.
    blood->playerStuck();
    EXPECT_EQ(blood->bloodScreen->alpha(), 1);
    until(start, 3.05);
    EXPECT_TRUE(blood->bloodON) << "the first sequence fades at 3 s";
    // The first fade began at 3 s and needs about 0.72 s, so the overlay is hidden although the
    // second trigger would have held it until 4 s.
    until(start, 3.9);
    EXPECT_FALSE(holder.activeSelf());
    until(start, 4.05);
    EXPECT_FALSE(blood->bloodON) << "the second flag found the overlay already faded";
    const auto p = phases("stuck");
    std::vector<std::string> names;
    for (const auto& [name, t] : p) names.push_back(name);
    // Both sequences run to their end, so each phase appears twice; the second fade is followed by
    // its hidden line at once.
    EXPECT_EQ(names, (std::vector<std::string>{"start", "shown", "start", "shown", "fading", "hidden", "fading", "hidden"}));
}

TEST_F(HarmTest, TheBloodImageFadesFromItsActivationAndSwitchesItsHolderOff) {
    SceneObject& holder = make("bloodScreenOnOff");
    Image* img = holder.addComponent<Image>();
    img->setAlpha(1);
    SceneObject& o = inactive("bloodOnScreen");
    auto* b = o.addComponent<bloodOnScreen>();
    b->bloodScreen = img;
    b->bloodScreenOnOff = &holder;
    // Switched off after wiring, so that finding it active later shows that the activation brought
    // it back.
    holder.setActive(false);
    runFor(2);
    EXPECT_EQ(img->alpha(), 1) << "nothing before its object is active";
    o.setActive(true);
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_TRUE(b->bloodON);
    // A fresh 1.2 s fade each frame closes in on 0: below 0.1 after about 1.2 x ln 10 = 2.8 s.
    runFor(2.5);
    // After 2.5 s the alpha is about e^(-2.5/1.2) = 0.12, still above the limit; after 3 s it is
    // about 0.08 and the holder is off.
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_GT(img->alpha(), 0.1f);
    runFor(0.5);
    EXPECT_FALSE(holder.activeSelf());
    // Runs on after the end, so a hidden line repeated in each frame would turn up in the list.
    runFor(0.5);
    std::vector<std::string> names;
    for (const Traced& l : traced("blood"))
        for (const char* p : {"start", "hidden"})
            if (l.has("kind", "screen") && l.has("phase", p)) names.push_back(p);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "hidden"})) << "hidden once, not every frame it stays off";
}

// ---------- sick overlay ----------

class VomitTest : public HarmTest {
protected:
    VomitEffectUI* vomit = nullptr;
    Image* img = nullptr;
    void SetUp() override {
        HarmTest::SetUp();
        img = overlay("vomitOverlay", true);
        // Not zero, so that the test can see creation clear it.
        img->setAlpha(0.6f);
        SceneObject& o = inactive("vomit");
        vomit = o.addComponent<VomitEffectUI>();
        vomit->overlayImage = img;
        o.setActive(true);
    }
    // Gives the engine time of the nth such line, counted from 0, so callers subtract their own
    // start. It returns -1 while there is none, which is how a test shows that a phase has not
    // come yet.
    double phaseTime(const char* phase, int nth = 0) {
        for (const Traced& l : traced("vomit"))
            if (l.has("phase", phase) && nth-- == 0) return l.t;
        return -1;
    }
};

// The checkpoints follow one timeline: sound at 0.5 s, full at 0.7 s, held until 2.7 s, gone at
// 5.7 s.
TEST_F(VomitTest, DelaySoundQuickRiseHoldSlowFadeEndingAtZero) {
    EXPECT_EQ(img->alpha(), 0) << "creation clears it";
    const double start = eng.time();
    vomit->ShowVomitOverlay();
    until(start, 0.45);
    EXPECT_EQ(img->alpha(), 0);
    EXPECT_LT(phaseTime("sound"), 0);
    until(start, 0.6);
    EXPECT_NEAR(phaseTime("sound") - start, 0.5, 0.02);
    // At 0.6 s half of the rise of 0.2 s is done; the wide tolerance allows for a frame more or
    // less on so steep a slope.
    EXPECT_NEAR(img->alpha(), 0.5f, 0.1f) << "0 to 1 in 0.2 s";
    until(start, 1.5);
    EXPECT_EQ(img->alpha(), 1);
    until(start, 2.65);
    EXPECT_EQ(img->alpha(), 1) << "held for 2 s";
    // The rise ends at 0.7 s, the hold lasts 2 s, and 1.5 s is half of the fade.
    until(start, 0.7 + 2 + 1.5);
    EXPECT_NEAR(img->alpha(), 0.5f, 0.03f) << "1 to 0 in 3 s";
    until(start, 6);
    EXPECT_EQ(img->alpha(), 0);
    EXPECT_NEAR(phaseTime("hidden") - start, 5.7, 0.05);
}

TEST_F(VomitTest, ASecondAttackStopsTheFadeAndStartsOverFromTheDelay) {
    const double start = eng.time();
    vomit->ShowVomitOverlay();
    until(start, 1.0);
    vomit->ShowVomitOverlay();
    // The second call came at 1 s and its delay ends at 1.5 s, so the alpha is still the full
    // value the first one had reached.
    until(start, 1.45);
    EXPECT_EQ(img->alpha(), 1) << "the new fade waits its delay";
    until(start, 8);
    EXPECT_NEAR(phaseTime("sound", 1) - start, 1.5, 0.02);
    // The first sequence is cut off before its end, so only the second writes a hidden line.
    EXPECT_EQ(traced("vomit").size(), 5u) << "two starts, two sounds, one end";
    // The whole course of 5.7 s, counted from the second call at 1 s.
    EXPECT_NEAR(phaseTime("hidden") - start, 6.7, 0.05);
    EXPECT_EQ(img->alpha(), 0);
}

// Without an image the behaviour disables itself on activation, and a later call must then do
// nothing. The wait of 7 s is longer than a full run of 5.7 s, so a late phase would still be
// traced.
TEST_F(HarmTest, TheSickOverlayWithoutAnImageSwitchesItselfOff) {
    SceneObject& o = inactive("vomit");
    auto* vomit = o.addComponent<VomitEffectUI>();
    o.setActive(true);
    EXPECT_FALSE(vomit->enabled());
    vomit->ShowVomitOverlay();
    runFor(7);
    EXPECT_TRUE(traced("vomit").empty());
}

// ---------- the rat ----------

TEST_F(HarmTest, TheRatBitesThePlayerAndIsOnlyScaredByADartOrHer) {
    std::vector<std::string> reports;
    // Replaces the reporter with one that keeps the names, so the test can count them and read
    // which one was reported.
    setAchievementReporter([&](std::string_view id) { reports.emplace_back(id); });
    SceneObject& gc = inactive("GameController");
    auto* blood = gc.addComponent<playerInBeartrap>();
    blood->bloodScreen = overlay("bloodScreenTexture", false);
    blood->bloodScreenTexture = &blood->bloodScreen->object();
    gc.setActive(true);
    SceneObject& shake = make("HeadBob");
    auto* anim = shake.addComponent<ClipPlayer>();
    anim->playAutomatically = false;
    auto hurt = std::make_unique<AnimationClip>("playerHurt");
    hurt->length = 0.5f;
    anim->addClip(hurt.get());
    eng.addAsset(std::move(hurt));
    auto noise = std::make_unique<Template>("NoiseDrop", [](SceneObject&) {});
    // The plain pointer is taken before the engine receives the template, because the unique
    // pointer is empty after the move.
    Template* tmpl = noise.get();
    eng.addAsset(std::move(noise));
    SceneObject& rat = inactive("Rat1");
    rat.setTag("rat1");
    rat.setPosition({3, 0, 4});
    SceneObject& drop = make("noiseDropPoint", &rat);
    // A child of the rat, 0.3 above it. With the rat at y = 0 a noise object dropped here has to
    // appear at y = 0.3.
    drop.setLocalPosition({0, 0.3f, 0});
    auto* bite = rat.addComponent<ratBite>();
    bite->playerAnim = &shake;
    bite->noiseobject = tmpl;
    bite->noiseDropPoint = &drop;
    bite->gameController = &gc;
    rat.setActive(true);
    auto visitor = [&](const char* tag) -> Collider& {
        SceneObject& o = make(std::string("by ") + tag);
        o.setTag(tag);
        return *o.addComponent<BoxCollider>();
    };
    struct Row {
        const char* tag;
        bool bites;
        size_t reports;  // achievements so far
    } rows[] = {
        {"Player", true, 0},
        {"arrow", false, 1},
        {"arrow", false, 1},  // a second dart reports nothing more
        {"hexma", false, 1},
        {"Untagged", false, 1},
    };
    size_t bites = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        // Stops the animation of the row before, so isPlaying() speaks for this visitor alone.
        anim->stop();
        bite->onTriggerEnter(visitor(r.tag));
        if (r.bites) ++bites;
        EXPECT_EQ(anim->isPlaying("playerHurt"), r.bites);
        // No frames run in this loop, so the later phases of the overlay have not come and each
        // bite stands for exactly two lines.
        EXPECT_EQ(traced("blood").size(), 2 * bites) << "start and shown of the stuck overlay";
        EXPECT_EQ(eng.findAll("NoiseDrop(Clone)").size(), bites);
        EXPECT_EQ(reports.size(), r.reports);
        const auto lines = traced("rat_bite");
        // An untagged visitor leaves no line, so the last one still belongs to the row before and
        // must not be compared.
        if (std::string(r.tag) == "Untagged") continue;
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().has("by", r.tag));
        EXPECT_TRUE(lines.back().has("rat", "rat1"));
    }
    // One line for each visitor except the untagged one, including the second dart, which is
    // traced but not reported.
    EXPECT_EQ(traced("rat_bite").size(), 4u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "achievement_scare_a_rat");
    const auto copies = eng.findAll("NoiseDrop(Clone)");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NEAR(copies[0]->position().y, 0.3f, 1e-4f) << "dropped at the rat's drop point";
    // The reporter refers to the local list above, so it is taken off before that list goes out of
    // scope.
    setAchievementReporter({});
}

// ---------- the limp option ----------

TEST_F(HarmTest, TheLimpToggleShowsTheStoredValueAndStoresAChangeAtOnce) {
    struct Row {
        const char* label;
        int stored;
        // The state of the toggle before its object is activated, and the state expected two
        // frames later.
        bool before, shown;
    } rows[] = {
        {"0 is off", 0, true, false},
        {"1 is on", 1, false, true},
        {"2 leaves an off toggle", 2, false, false},
        {"2 leaves an on toggle", 2, true, true},
        {"-1 leaves it too", -1, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        SceneObject& o = inactive(std::string("LimpingToggle ") + r.label);
        auto* toggle = o.addComponent<Toggle>();
        toggle->isOn = r.before;
        o.addComponent<LimpingOnOff>();
        // Written before the activation, so the option finds this value when it first looks.
        Store::write(keys::limpingOnOff, r.stored);
        o.setActive(true);
        frames(2);
        EXPECT_EQ(toggle->value(), r.shown);
        // A stored 2 must stay 2 although the toggle shows on or off, so showing the value must
        // not count as a change.
        EXPECT_EQ(Store::read(keys::limpingOnOff), r.stored) << "showing it writes nothing back";
    }
    // A change by the player is written and saved at once, and shown from then on.
    SceneObject& o = inactive("LimpingToggle");
    auto* toggle = o.addComponent<Toggle>();
    o.addComponent<LimpingOnOff>();
    Store::write(keys::limpingOnOff, 0);
    o.setActive(true);
    frames(1);
    // Goes through the toggle's own change path, as a press would, unlike the field that the rows
    // above set directly.
    toggle->setValue(true);
    EXPECT_EQ(Store::read(keys::limpingOnOff), 1);
    EXPECT_FALSE(eng.store().dirty()) << "flushed";
    frames(2);
    EXPECT_TRUE(toggle->value());
    toggle->setValue(false);
    EXPECT_EQ(Store::read(keys::limpingOnOff), 0);
    EXPECT_FALSE(eng.store().dirty());
}

// ---------- floors ----------

TEST_F(HarmTest, EachFloorTriggerLeavesExactlyItsOwnFlag) {
    SceneObject& gc = inactive("GameController");
    auto* restart = gc.addComponent<hexmaRestart>();
    Collider& capsule = playerCollider();
    SceneObject& player = capsule.object();
    SceneObject& child = make("CheckResetFloor", &player);  // untagged: not the player for a trigger
    Collider& sphere = *child.addComponent<BoxCollider>();
    SceneObject& triggers = make("FloorTriggers");
    // The position in this list is the number used in the steps below.
    CheckPlayerFloor* floors[] = {make("F1", &triggers).addComponent<CheckPlayerFloor_1>(),
                                  make("F2", &triggers).addComponent<CheckPlayerFloor_2>(),
                                  make("Cellar", &triggers).addComponent<CheckPlayerFloor_Cellar>(),
                                  make("SideHouse", &triggers).addComponent<CheckPlayerFloor_SideHouse>()};
    for (CheckPlayerFloor* f : floors) f->gameController = &gc;
    // Reads the flags in the same order as the list of triggers, so each expected row has its true
    // at the trigger's own number.
    auto flags = [&] {
        return std::vector<bool>{restart->playerFloor_1, restart->playerFloor_2, restart->playerFloor_Cellar,
                                 restart->playerFloor_SideHouse};
    };
    struct Step {
        int trigger;
        Collider* who;
        std::vector<bool> flags;
        // The name expected in the trace and from currentFloor(), or nullptr if the entry must
        // change nothing and leave no line.
        const char* floor;
    } steps[] = {
        {2, &capsule, {false, false, true, false}, "Cellar"},
        {1, &capsule, {false, true, false, false}, "2"},  // the cellar, then floor 2: only floor 2
        {0, &sphere, {false, true, false, false}, nullptr},  // an untagged child does not count
        {3, &capsule, {false, false, false, true}, "SideHouse"},
        {0, &capsule, {true, false, false, false}, "1"},
        {0, &capsule, {true, false, false, false}, "1"},  // every entry sets it again
    };
    // All four start as true, so the first entry has to clear three flags as well as keep its own.
    restart->playerFloor_1 = restart->playerFloor_2 = restart->playerFloor_Cellar = restart->playerFloor_SideHouse = true;
    for (const Step& s : steps) {
        // Counted before the entry, so that one new line, or none, can be told from those of
        // earlier steps.
        const size_t before = traced("player_floor").size();
        floors[s.trigger]->onTriggerEnter(*s.who);
        EXPECT_EQ(flags(), s.flags);
        const auto lines = traced("player_floor");
        if (!s.floor) {
            EXPECT_EQ(lines.size(), before);
            continue;
        }
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(lines.back().has("floor", s.floor));
        EXPECT_STREQ(currentFloor(*restart), s.floor);
    }
    // The last step left floor 1 set, so this makes two.
    restart->playerFloor_2 = true;
    EXPECT_EQ(currentFloor(*restart), nullptr) << "two flags name no floor";
}

TEST_F(HarmTest, HoleExitsEndHidingAndTheBatTriggerFiresOnce) {
    SceneObject& hexmaObj = inactive("HexmaParent");
    auto* her = hexmaObj.addComponent<EnemyAIHexma>();
    Collider& capsule = playerCollider();
    SceneObject& exit = make("resetPlayerInHole");
    auto* hole = exit.addComponent<resetPlayerInHole>();
    hole->hexma = &hexmaObj;
    // All three hiding flags are set, so the checks show which ones the exit clears and which one
    // it leaves.
    her->playerHiding = her->playerInHole = true;
    her->playerHidingUnderBed = true;
    hole->onTriggerEnter(capsule);
    EXPECT_FALSE(her->playerHiding);
    EXPECT_FALSE(her->playerInHole);
    EXPECT_TRUE(her->playerHidingUnderBed) << "the other hiding flags are the hiding places' own";

    SceneObject& bats = inactive("bats");
    SceneObject& holder = make("resetFloorTrigger");
    auto* once = holder.addComponent<resetFloorTrigger>();
    once->bats = &bats;
    // The trigger is told to remove its own object, which is what keeps it from firing again.
    once->triggerHolder = &holder;
    once->onTriggerEnter(capsule);
    EXPECT_TRUE(bats.activeSelf());
    // The frame lets the removal take effect before the search by name.
    frames(1);
    EXPECT_TRUE(eng.findAll("resetFloorTrigger").empty()) << "a one-shot: its holder is gone";
}

}  // namespace
