// The day cycle: house start, layouts and rotations, wake-up timing, later mornings, game over.
#include <cmath>

#include "engine/audio/AudioSource.h"

#include "flow/Achievements.h"
#include "tests/flow/DayCycleFixture.h"
#include "utilities/Fades.h"
#include "utilities/SettingsKeys.h"

namespace hexma::test {
namespace {

using engine::Trace;

// ---------- house start: difficulty, sensitivity, layouts, fog ----------

TEST_F(DayCycleTest, DifficultyTableSetsObjectsAndDrawsAPaintingPlace) {
    // Same means that the house start must leave the object as it found it, which is different
    // from switching it off.
    enum S { Off, On, Same };
    struct Row { int diff; S golv, golvExtreme, tavla, message; bool drawn; };
    // Difficulty 3 alone uses the Extreme floor, and 4 alone shows the message. The unknown values
    // 7 and -1 must change nothing and draw no painting place.
    const Row rows[] = {
        {0, On, Same, On, Same, true},     {1, Off, Same, On, Same, true},   {2, On, Same, Off, Same, false},
        {3, Off, On, Off, Same, false},    {4, On, Same, On, On, true},      {7, Same, Same, Same, Same, false},
        {-1, Same, Same, Same, Same, false},
    };
    // Each row runs from both starting states, since one run cannot tell Same from Off when
    // everything starts off, nor Same from On when everything starts on.
    for (const Row& r : rows)
        for (bool initial : {false, true}) {
            SCOPED_TRACE("DiffData " + std::to_string(r.diff) + (initial ? " from all on" : " from all off"));
            eng.unloadScene();
            buildHouse();
            set(keys::DiffData, r.diff);
            for (auto* o : {day->KnarrandeGolv.get(), day->KnarrandeGolvExtreme.get(), day->tavla.get(),
                            day->HexmaMessage.get()})
                o->setActive(initial);
            // The house start runs in this frame, so the starting states had to be set after
            // buildHouse and before it.
            frames(1);
            auto expect = [&](S s, engine::SceneObject* o, const char* what) {
                EXPECT_EQ(o->activeSelf(), s == Same ? initial : s == On) << what;
            };
            expect(r.golv, day->KnarrandeGolv.get(), "KnarrandeGolv");
            expect(r.golvExtreme, day->KnarrandeGolvExtreme.get(), "KnarrandeGolvExtreme");
            expect(r.tavla, day->tavla.get(), "tavla");
            expect(r.message, day->HexmaMessage.get(), "HexmaMessage");
            const engine::SceneObject* places[] = {day->tavelBitPlace1.get(), day->tavelBitPlace2.get(),
                                                   day->tavelBitPlace3.get()};
            // Counting all three places catches a second one left on, which checking only the
            // drawn place would miss.
            int active = 0;
            for (auto* p : places) active += p->activeSelf() ? 1 : 0;
            EXPECT_EQ(active, r.drawn ? 1 : 0);
            if (r.drawn) {
                const int n = static_cast<int>(day->RandomNRTavelbitar);
                // The draw is 1-based: 2 means places[1]. Both bounds are asserted because the
                // value is used as an array index just below.
                ASSERT_GE(n, 1);
                ASSERT_LE(n, 3);
                EXPECT_TRUE(places[n - 1]->activeSelf());
            }
        }
}

// A stored value from 0 to 4 selects the layout one higher and is written back one higher, except
// that 4 selects layout 5 and writes 0. Any other value in the table gives a random layout and
// also writes 0, which puts the next game back at layout 1.
TEST_F(DayCycleTest, LayoutRotationByStoredValue) {
    struct Row { std::optional<int> stored; int layout; int written; };  // layout 0: random 1-5
    const Row rows[] = {{std::nullopt, 1, 1}, {0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4},
                        {4, 5, 0},            {7, 0, 0}, {-2, 0, 0}, {5, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE("randomNR " + (r.stored ? std::to_string(*r.stored) : std::string("absent")));
        eng.unloadScene();
        eng.store().write(keys::randomNR, 0);  // a fresh house per row; absent and 0 read alike
        if (r.stored) set(keys::randomNR, *r.stored);
        buildHouse();
        frames(1);
        const int layout = activeLayout();
        if (r.layout) {
            EXPECT_EQ(layout, r.layout);
        } else {
            EXPECT_GE(layout, 1);
            EXPECT_LE(layout, 5);
            // A random layout cannot be predicted, so the active objects are compared with the
            // number the day cycle kept for its draw.
            EXPECT_EQ(layout, static_cast<int>(day->RandomPlaceObjects));
        }
        EXPECT_EQ(stored(keys::randomNR), r.written);
    }
}

// Leaves the store alone, so the first game sees absent keys and each later one sees what the game
// before it wrote. This tests the rotation as a chain, where LayoutRotationByStoredValue tests
// single steps.
TEST_F(DayCycleTest, FreshInstallPlaysNormalLayoutOneAndSixGamesCycleBack) {
    std::vector<int> seen, written;
    for (int game = 0; game < 6; ++game) {
        eng.unloadScene();
        buildHouse();
        // Drops whatever was recorded while the house was built, leaving only the entries from the
        // first frame.
        journal.clear();
        frames(1);
        seen.push_back(activeLayout());
        written.push_back(stored(keys::randomNR));
        if (game == 0) {
            // Normal: the creaking floor and the painting are on, the Extreme set is not.
            EXPECT_TRUE(day->KnarrandeGolv->activeSelf());
            EXPECT_TRUE(day->tavla->activeSelf());
            EXPECT_FALSE(day->KnarrandeGolvExtreme->activeSelf());
            // Layout objects come on in the order of their names, not of their creation.
            std::vector<std::string> enabled;
            // Keeps the part before the colon: "OP1_3:enable" becomes "OP1_3". Other kinds of
            // entry are ignored.
            for (auto& j : journal)
                if (j.ends_with(":enable")) enabled.push_back(j.substr(0, j.find(':')));
            EXPECT_EQ(enabled, (std::vector<std::string>{"OP1", "OP1_2", "OP1_3", "OP1_4", "OP1_5", "OP1_6", "OP1_7"}));
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(written, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    // The captured trace outlives unloadScene, so it holds one layout line for each of the six
    // games.
    auto layoutLines = traced("layout");
    ASSERT_EQ(layoutLines.size(), 6u);
    EXPECT_NE(layoutLines.front().find("\"n\":1"), std::string::npos);
}

TEST_F(DayCycleTest, SensitivityZeroOrAbsentBecomes150) {
    // The row with 0 covers the absent key as well, because the store reads both as 0. The other
    // two rows, one on each side of 150, must pass through unchanged.
    for (auto [value, expected] : {std::pair{0, 150.0f}, {90, 90.0f}, {151, 151.0f}}) {
        eng.unloadScene();
        set(keys::SensSlideData, value);
        buildHouse();
        // The holder can come from an earlier game, so it is fetched through sensitivity() and
        // checked before it is dereferenced.
        ASSERT_NE(sensitivity(), nullptr);
        sensitivity()->sliderValue = -1;  // whatever the holder kept from the last game
        frames(1);
        EXPECT_EQ(sensitivity()->sliderValue, expected) << "SensSlideData " << value;
        EXPECT_EQ(stored(keys::SensSlideData), value) << "the store itself is not rewritten";
    }
}

TEST_F(DayCycleTest, FogAndFarClipPlaneBySettings) {
    struct Row { int extreme, fogOption; bool fog; float farClip; };
    // Fog is on when either setting is exactly 1, but only fogOnOff shortens the far plane to 18.
    // The row with 2 and 2 shows that other non-zero values count as off.
    const Row rows[] = {{0, 0, false, 45}, {1, 0, true, 45}, {0, 1, true, 18}, {1, 1, true, 18}, {2, 2, false, 45}};
    for (const Row& r : rows) {
        SCOPED_TRACE("fogOnExtreme " + std::to_string(r.extreme) + " fogOnOff " + std::to_string(r.fogOption));
        eng.unloadScene();
        set(keys::fogOnExtreme, r.extreme);
        set(keys::fogOnOff, r.fogOption);
        buildHouse();
        // Starts at the opposite of the expected value, so the fog flag has to be written and
        // cannot pass by default.
        renderSettings->fog = !r.fog;
        frames(1);
        EXPECT_EQ(renderSettings->fog, r.fog);
        EXPECT_EQ(camera->clearToColor, r.fog);
        EXPECT_EQ(camera->farClipPlane, 1000.0f) << "the far plane is set at the hand-over";
        ASSERT_TRUE(secondsUntilControl());
        EXPECT_EQ(camera->farClipPlane, r.farClip);
    }
}

TEST_F(DayCycleTest, ThemeMusicIsFirstMatchAndMutedByTheInvertedKey) {
    struct Row { int nm, hw, xm, musik; const char* playing; bool muted; bool blood, halloween, christmas; };
    // The music takes the first match in the order Nightmare, Halloween, Christmas, and otherwise
    // the plain holder. The decorations follow their own rule: with all three keys at 1 the
    // Nightmare music plays, yet the Halloween objects stay on. The row with musik at 2 shows that
    // muting is not limited to the value 1.
    const Row rows[] = {
        {0, 0, 0, 0, "musicHolder", false, false, false, false},
        {0, 0, 0, 1, "musicHolder", true, false, false, false},
        {1, 1, 1, 0, "musicHolderNightmare", false, true, true, false},
        {0, 1, 1, 0, "musicHolderHalloween", false, true, true, false},
        {0, 0, 1, 2, "musicHolderChristmas", true, false, false, true},
        {1, 0, 0, 0, "musicHolderNightmare", false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playing + std::string(" musik ") + std::to_string(r.musik));
        eng.unloadScene();
        set(keys::NightMareOnOff, r.nm);
        set(keys::HalloweenOnOff, r.hw);
        set(keys::ChristmasOnOff, r.xm);
        set(keys::musikOnOff, r.musik);
        buildHouse();
        // buildHouse leaves the music holders unset, so this test makes its own. They start
        // inactive, and only the chosen one may be active afterwards.
        std::vector<std::pair<std::string, engine::AudioSource*>> holders;
        for (auto [field, name] : {std::pair{&day->musicHolder, "musicHolder"},
                                   {&day->musicHolderNightmare, "musicHolderNightmare"},
                                   {&day->musicHolderHalloween, "musicHolderHalloween"},
                                   {&day->musicHolderChristmas, "musicHolderChristmas"}}) {
            auto& o = obj(name, false);
            holders.emplace_back(name, o.addComponent<engine::AudioSource>());
            *field = &o;
        }
        engine::SceneObject& santaPos = make("littleSantaPos");
        santaPos.setPosition({7, 0, 7});
        day->littleSantaPos = &santaPos;
        // The title ends at 5 + 1 + 2 + 1 = 9 s, so 10 s is one second into the wake-up.
        runFor(10);  // past the title, into the wake-up
        for (auto& [name, src] : holders) {
            EXPECT_EQ(src->object().activeSelf(), name == r.playing) << name;
            if (name == r.playing) {
                EXPECT_EQ(src->mute(), r.muted);
            }
        }
        EXPECT_EQ(day->bloodHanging->activeSelf(), r.blood);
        EXPECT_EQ(day->rats->activeSelf(), r.blood);
        EXPECT_EQ(day->Halloween->activeSelf(), r.halloween);
        EXPECT_EQ(day->Skeleton->activeSelf(), r.halloween);
        EXPECT_EQ(day->Christmas->activeSelf(), r.christmas);
        EXPECT_FALSE(day->littleSanta->activeSelf());
        // The little Santa is moved to his place while still inactive, so his position is checked
        // apart from his active flag.
        if (r.christmas) {
            EXPECT_EQ(day->littleSanta->position(), (engine::Vec3{7, 0, 7}));
        }
    }
}

// ---------- the first wake-up ----------

TEST_F(DayCycleTest, ControlAfterTitleFadesAndElevenSecondWakeUp) {
    // 5 s + the fade-in at the scene's speed + 2 s + a 1 s fade-out + 11 s.
    for (float speed : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE("fadeTextSpeed " + std::to_string(speed));
        eng.unloadScene();
        buildHouse(speed);
        // Only the fade-in depends on the speed: 2 gives 5 + 0.5 + 2 + 1 + 11 = 19.5 s, and 0.5
        // gives 21 s.
        const double expected = 5 + 1 / speed + 2 + 1 + 11;
        auto t = secondsUntilControl();
        ASSERT_TRUE(t);
        EXPECT_NEAR(*t, expected, 0.1);
        // The counter is static and outlives the scene. Finding 1 again in the second and third
        // round shows that a new game starts it over.
        EXPECT_EQ(StartNewDay::daysCounter, 1);
        EXPECT_EQ(day->fadeTextSpeed, 1.0f) << "set to 1 before the fade-out";
        for (auto* o : {joystick, day->crouchButtonParent.get(), day->crouchButton.get(), day->optionButton.get(),
                        day->mittPrick.get()})
            EXPECT_TRUE(o->activeSelf()) << o->name();
        EXPECT_FALSE(day->playerInBed->activeSelf());
        EXPECT_FALSE(day->kliverUrBedLjud->activeSelf());
        EXPECT_FALSE(day->allBedButtons->activeSelf()) << "bed buttons come back on later days only";
        EXPECT_TRUE(brain->enabled());
        EXPECT_TRUE(hexmaNav->enabled());
    }
}

// Checks the state just before and just after each step, with the times adding up from the first
// frame: about 4.9, 5.1, 7.6, 8.2 and 9.2 s. Changing one wait shifts all the later checks.
TEST_F(DayCycleTest, WakeUpStepsHappenInOrder) {
    buildHouse();
    frames(1);
    EXPECT_FALSE(day->MomCrawl->activeSelf());
    runFor(4.9);
    EXPECT_EQ(sting->clip(), nullptr);
    runFor(0.2);
    ASSERT_NE(sting->clip(), nullptr) << "the start sound with the title at 5 s";
    EXPECT_EQ(sting->clip()->name(), "dayTitleBell");
    EXPECT_GT(day->day1->alpha(), 0.0f);
    runFor(2.5);  // 7.6 s: title held, then fading out from 8 s
    // Still off while the title is held. The background sound starts to rise together with the
    // title's fade-out at 8 s.
    EXPECT_FALSE(background->fadeUp);
    runFor(0.6);
    EXPECT_TRUE(background->fadeUp);
    // The title fades over a fully black screen; the black itself begins to fade only with the
    // wake-up at 9 s.
    EXPECT_EQ(blackScreen->alpha(), 1.0f);
    EXPECT_FALSE(wakeClips->isPlaying("PlayerInBed"));
    runFor(1.0);  // 9.2 s: the wake-up has begun
    EXPECT_FALSE(day->day1Text->activeSelf());
    EXPECT_TRUE(wakeClips->isPlaying("PlayerInBed"));
    EXPECT_TRUE(day->kliverUrBedLjud->activeSelf());
    EXPECT_TRUE(blackScreen->fading());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(brain->enabled()) << "her brain waits for the hand-over";
    // Placed at one of her four start points, position only.
    const engine::Vec3 p = hexma->position();
    const int n = static_cast<int>(day->RandomHexmaPos);
    // Guards the index below: a draw of 3 means starts[2], the point at x = 30.
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 4);
    EXPECT_EQ(p, starts[static_cast<size_t>(n - 1)]);
    EXPECT_TRUE(hexma->activeSelf());
}

TEST_F(DayCycleTest, PracticeLeavesHexmaWhereSheStandsAndNeverEnablesHer) {
    set(keys::DiffData, 4);
    buildHouse();
    // Waits for the hand-over, the moment at which the other difficulties enable her brain and
    // navigation. Checking earlier would prove nothing.
    ASSERT_TRUE(secondsUntilControl());
    EXPECT_EQ(hexma->position(), hexmaScenePos);
    EXPECT_TRUE(hexma->activeSelf());
    EXPECT_FALSE(brain->enabled());
    EXPECT_FALSE(hexmaNav->enabled());
    EXPECT_TRUE(day->HexmaMessage->activeSelf());
}

TEST_F(DayCycleTest, MissingReferencesDoNothingAndKeepTheTiming) {
    // Only the player and the controller: every other step finds nothing and goes on.
    auto& gc = make("GameController");
    auto* bare = gc.addComponent<StartNewDay>();
    player = &obj("Player", false);
    bare->Player = player;
    auto t = secondsUntilControl();
    ASSERT_TRUE(t);
    // The usual 5 + 1 + 2 + 1 + 11 s, although no title, screen or clip exists: the waits do not
    // depend on the objects they accompany.
    EXPECT_NEAR(*t, 20.0, 0.1);
    // Runs a later morning with the same empty references, since that takes other steps than the
    // first one.
    bare->startNewDay();
    runFor(30);
    EXPECT_EQ(StartNewDay::daysCounter, 2);
    bare->tavelbit1 = bare->tavelbit2 = bare->tavelbit3 = bare->tavelbit4 = true;
    // The painting check runs in the frame after the flags change, and it must complete without a
    // text object to show.
    frames(1);
    EXPECT_TRUE(bare->allaTavelbitarOnPlace);
}

TEST_F(DayCycleTest, TraceShowsDayControlAndTickFields) {
    buildHouse();
    // Two seconds past the hand-over at 20 s, which leaves ticks from both before and after it.
    runFor(22);
    auto started = traced("day_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("\"day\":1"), std::string::npos);
    ASSERT_EQ(traced("control_granted").size(), 1u);
    ASSERT_EQ(traced("hexma_placed").size(), 1u);
    EXPECT_NE(traced("hexma_placed")[0].find("\"pos\":["), std::string::npos);
    auto ticks = traced("tick");
    ASSERT_GE(ticks.size(), 21u);
    // The sixth tick falls well before the hand-over, so it must report day 1 without control.
    EXPECT_NE(ticks[5].find("\"day\":1"), std::string::npos);
    EXPECT_NE(ticks[5].find("\"control\":false"), std::string::npos);
    EXPECT_NE(ticks.back().find("\"control\":true"), std::string::npos);
    // A caught player has no control.
    body->playerCaught = true;
    // Long enough for a new tick; the last one before the change would still report control as
    // true. The player object stays active here, so the traced value depends on more than that
    // flag.
    runFor(1.0);
    EXPECT_NE(traced("tick").back().find("\"control\":false"), std::string::npos);
}

// ---------- the title fade ----------

class FadeHost : public engine::Behaviour {
    // Adds no behaviour of its own. It exists because a sequence such as titleFade has to be
    // started on a behaviour.
    HEXMA_TYPE(FadeHost)
};

TEST_F(DayCycleTest, TitleFadeLastWriteIsBeforeTheEndLevel) {
    struct Row { float from, to, speed; };
    // Covers both directions, a faster speed and a partial range, since the end level must not be
    // reached in any of them.
    for (const Row& r : {Row{0, 1, 1}, Row{1, 0, 1}, Row{0, 1, 3}, Row{0.2f, 0.8f, 2}}) {
        SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to) + " at " + std::to_string(r.speed));
        auto& o = make("fade");
        auto* host = o.addComponent<FadeHost>();
        auto* img = o.addComponent<engine::Image>();
        img->color = {0.3f, 0.4f, 0.5f, 0.9f};
        float speed = r.speed;
        auto h = host->startSequence(titleFade(img, r.from, r.to, speed));
        // Read before a frame has run: the alpha of 0.9 set above must already be replaced by the
        // start level.
        EXPECT_EQ(img->alpha(), r.from) << "the first write is at t = 0";
        std::vector<float> seen{img->alpha()};
        int n = 0;
        // The cap of 1000 frames ends the loop if the fade does not finish; the longest row needs
        // about 60.
        while (host->isRunning(h) && n++ < 1000) {
            frames(1);
            seen.push_back(img->alpha());
        }
        // A fade lasts 1 / speed seconds whatever its range, at 60 frames per second: speed 3
        // takes about 20 frames.
        EXPECT_NEAR(n, 60 / r.speed, 1.5);
        EXPECT_NE(seen.back(), r.to);
        // The last write may fall short by at most one frame's step, plus rounding. From 0.2 to
        // 0.8 at speed 2 that is 0.6 * 2 / 60 = 0.02.
        EXPECT_NEAR(seen.back(), r.to, std::fabs(r.to - r.from) * r.speed / 60 + 1e-4);
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_LE((seen[i] - seen[i - 1]) * (r.to - r.from), (r.to - r.from) * (r.to - r.from)) << "monotonic";
        EXPECT_EQ(img->color.r, 0.3f) << "only alpha changes";
        eng.destroy(&o);
        frames(1);
    }
}

// ---------- later mornings ----------

struct Morning {
    // The day that is about to begin, after the counter has gone up. The test sets the counter one
    // lower.
    int day;
    // True when all four painting pieces are in place, which decides between the two titles of day
    // 5 and whether day 6 is played.
    bool painting;
    const char* title;     // the title parent switched off, nullptr: none
    const char* clip;      // the wake-up clip, nullptr: game over
    // The limp flags are expected on both the controller and the footsteps; blood covers the
    // screen overlay and the bed.
    bool limp2, limp3, blood;
    int ads;
};

class MorningTest : public DayCycleTest, public ::testing::WithParamInterface<Morning> {};

// Plays the first morning, puts the scene into the state after a capture, and sends the message
// for the next day. What follows depends on the day number and the painting, so each parameter row
// is one branch of that choice.
TEST_P(MorningTest, DispatchByDayAndPainting) {
    const Morning m = GetParam();
    buildHouse();
    auto& adsObj = make("AdController");
    // Found through its type name, in place of the real ad behaviour.
    auto* ads = probe(adsObj, "FetchAds");
    int shownAds = 0;
    // Without this callback the mornings with an ad would stop at the ad, as the day goes on only
    // through startNewDayAfterADS().
    ads->onShowAd = [this, &shownAds] {
        ++shownAds;
        day->startNewDayAfterADS();  // the ad controller resumes the morning
    };
    ASSERT_TRUE(secondsUntilControl());
    day->tavelbit1 = day->tavelbit2 = day->tavelbit3 = day->tavelbit4 = m.painting;
    // The new day raises the counter by one, so setting 4 here leads to day 5 without playing the
    // days between.
    StartNewDay::daysCounter = m.day - 1;
    // From here to the message, the state left by a capture is imitated, with values the morning
    // has to undo: bastuTimer, for example, must go from 3 to 15.
    player->setActive(false);
    day->playerInBed->setActive(true);
    joystick->setActive(false);
    day->allBedButtons->setActive(false);
    day->gallercollider->setActive(true);
    brain->setEnabled(false);
    brain->playerHiding = true;
    brain->bastuTimer = 3;
    chaseFaders[0]->startFade = true;
    // Sent by name to the controller object, so the test also covers that the message name is
    // connected.
    controller->sendMessage("newDay");
    runFor(0.5);
    EXPECT_EQ(StartNewDay::daysCounter, m.day);
    // The first morning counts as well, hence two lines.
    EXPECT_EQ(traced("day_started").size(), 2u);
    // A morning takes about 20 s up to the hand-over, so this reaches past it.
    runFor(24);

    EXPECT_EQ(shownAds, m.ads);
    // Must come before any check on the house: the change to the menu removed its objects, and the
    // pointers in the fixture no longer refer to anything. The early return keeps the later checks
    // away from them.
    if (!m.clip) {  // the game over went back to the menu: only the trace is left
        ASSERT_EQ(traced("game_over").size(), 1u);
        EXPECT_EQ(eng.sceneName(), "Menu");
        for (const char* t : {"day2Text", "day3Text", "day4Text", "day5Text", "day5LastDayText", "day6Text"})
            EXPECT_EQ(eng.find(t), nullptr);
        return;
    }
    if (m.ads) {
        EXPECT_FALSE(ads->playerWinOrLose);
        EXPECT_FALSE(ads->isStartingFromMenu);
        EXPECT_TRUE(ads->playerStillInGame);
    }
    EXPECT_FALSE(chaseFaders[0]->startFade);
    EXPECT_EQ(body->day2, m.limp2);
    EXPECT_EQ(footsteps->day2, m.limp2);
    EXPECT_EQ(body->day3, m.limp3);
    EXPECT_EQ(footsteps->day3, m.limp3);
    // Only this morning's title may be missing from the search, and all the others must still be
    // found. With no title, as on day 8, all six remain. The std::string makes this a comparison
    // of text and not of pointers.
    for (const char* t : {"day2Text", "day3Text", "day4Text", "day5Text", "day5LastDayText", "day6Text"})
        EXPECT_EQ(eng.find(t) != nullptr, !(m.title && std::string(t) == m.title)) << t;
    EXPECT_TRUE(traced("game_over").empty());
    EXPECT_EQ(day->bloodscreenDay4->activeSelf(), m.blood);
    EXPECT_EQ(day->bloodOnBed->activeSelf(), m.blood);
    // The clip may have finished by now, so a position above 0 is accepted as proof that it
    // played.
    EXPECT_TRUE(wakeClips->isPlaying(m.clip) || wakeClips->time(m.clip) > 0) << m.clip;
    EXPECT_EQ(wakeClips->speed(m.clip), 1.0f);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(day->allBedButtons->activeSelf());
    EXPECT_FALSE(day->gallercollider->activeSelf());
    EXPECT_TRUE(brain->enabled());
    EXPECT_FALSE(brain->playerHiding);
    EXPECT_EQ(brain->bastuTimer, 15);
    EXPECT_EQ(brain->bastuDoorTimer, 20);
    EXPECT_EQ(brain->timerBed, 0.0f);
    EXPECT_EQ(eyes->material.color, (engine::Color{0.588f, 0.588f, 0.588f, 1.0f}));
    EXPECT_EQ(traced("control_granted").size(), 2u);
}

// Day 5 appears twice because the painting changes only its title, while on day 6 it decides
// between another morning and the game over. Day 7 ends the game even with the painting. Day 8
// shows that a number beyond that still wakes the player, without a title.
INSTANTIATE_TEST_SUITE_P(Days, MorningTest,
    ::testing::Values(
        Morning{2, false, "day2Text", "PlayerInBed2", true, false, false, 0},
        Morning{3, false, "day3Text", "PlayerInBed3", false, true, false, 1},
        Morning{4, false, "day4Text", "PlayerInBed2", false, false, true, 1},
        Morning{5, false, "day5LastDayText", "PlayerInBed", false, false, false, 1},
        Morning{5, true, "day5Text", "PlayerInBed", false, false, false, 1},
        Morning{6, true, "day6Text", "PlayerInBed", false, false, false, 0},
        Morning{6, false, nullptr, nullptr, false, false, false, 0},
        Morning{7, true, nullptr, nullptr, false, false, false, 0},
        Morning{8, false, nullptr, "PlayerInBed", false, false, false, 0}),
    [](const ::testing::TestParamInfo<Morning>& p) {
        // Test names must be unique within the suite, and day 5 and day 6 both occur with and
        // without the painting, so the suffix is needed.
        return "day" + std::to_string(p.param.day) + (p.param.painting ? "_painting" : "_noPainting");
    });

TEST_F(DayCycleTest, TeddyResetOnlyWhileDroppedAndUntilLaidInTheCradle) {
    struct Row { bool dropped, cradle; bool reset; };
    // The third row has no dropped teddy, so it checks that the morning does not create one when
    // there is nothing to bring home.
    for (const Row& r : {Row{true, false, true}, Row{true, true, false}, Row{false, false, false}}) {
        SCOPED_TRACE(std::string(r.dropped ? "dropped" : "at home") + (r.cradle ? ", in cradle" : ""));
        eng.unloadScene();
        buildHouse();
        if (!eng.asset<engine::Template>("Teddy"))
            eng.addAsset(std::make_unique<engine::Template>("Teddy", [](engine::SceneObject&) {}));
        day->Teddy = eng.asset<engine::Template>("Teddy");
        auto& home = make("TeddyPos");
        home.setPosition({1, 2, 3});
        day->TeddyPos = &home;
        ASSERT_TRUE(secondsUntilControl());
        engine::SceneObject* dropped = nullptr;
        if (r.dropped) {
            // The clone suffix tells the dropped teddy from the one the morning puts back, which
            // is named plain "Teddy".
            dropped = eng.spawn(*day->Teddy.get(), {9, 0, 9});
            ASSERT_EQ(dropped->name(), "Teddy(Clone)");
        }
        day->velmoraAppeard = r.cradle;
        // Makes the next call begin day 2; the teddy is handled on a later morning, not at the
        // house start.
        StartNewDay::daysCounter = 1;
        day->startNewDay();
        runFor(24);
        if (r.reset) {
            // The dropped copy is replaced, not moved: it must be gone, and a new object must
            // stand at the home position.
            EXPECT_EQ(eng.find("Teddy(Clone)"), nullptr);
            auto* fresh = eng.find("Teddy");
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->position(), (engine::Vec3{1, 2, 3}));
        } else {
            EXPECT_EQ(eng.find("Teddy"), nullptr);
            // Covers both remaining rows: the same object is still there if one was dropped, and
            // nothing is found if dropped is null.
            EXPECT_EQ(eng.find("Teddy(Clone)"), dropped);
        }
    }
}

// ---------- game over and the painting ----------

TEST_F(DayCycleTest, GameOverFilmRotationAcrossGamesAndPracticeLeavesIt) {
    struct Game { int diff; const char* film; int written; };
    // The films count down from 4 to 1 while the stored value counts up and returns to 0 after the
    // last. Practice, in the third game, uses its own film and leaves the stored 2, so the next
    // game goes on with film 2. Its name carries quotes because the trace writes it as text, while
    // the others are numbers.
    const Game games[] = {{0, "4", 1}, {1, "3", 2}, {4, "\"noHexma\"", 2}, {2, "2", 3}, {3, "1", 0}, {0, "4", 1}};
    for (const Game& g : games) {
        SCOPED_TRACE(std::string("film ") + g.film);
        eng.unloadScene();
        set(keys::DiffData, g.diff);
        buildHouse();
        ASSERT_TRUE(secondsUntilControl());
        // Trace lines add up over the games, so the new one is recognised by the count going up by
        // one.
        const size_t before = traced("game_over").size();
        StartNewDay::daysCounter = 5;  // the fifth capture without the painting
        day->startNewDay();
        runFor(2);
        auto lines = traced("game_over");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(std::string("\"film\":") + g.film), std::string::npos) << lines.back();
        // Read from the store after the scene has changed, which is where the next game picks the
        // rotation up.
        EXPECT_EQ(stored(keys::DiffGOsceneData), g.written);
        EXPECT_EQ(eng.sceneName(), "Menu");
    }
}

TEST_F(DayCycleTest, SixthDayOnlyOnTheEasierDifficulties) {
    // The painting frame trigger can only complete the puzzle where the frame is in the house.
    for (auto [diff, sixthDay] : {std::pair{0, true}, {1, true}, {4, true}, {2, false}, {3, false}}) {
        SCOPED_TRACE("DiffData " + std::to_string(diff));
        eng.unloadScene();
        set(keys::DiffData, diff);
        buildHouse();
        ASSERT_TRUE(secondsUntilControl());
        if (day->tavla->activeSelf()) day->tavelbit1 = day->tavelbit2 = day->tavelbit3 = day->tavelbit4 = true;
        frames(1);
        EXPECT_EQ(day->allaTavelbitarOnPlace, sixthDay);
        // Taken before the capture because earlier rounds have already left game over lines in the
        // trace.
        const size_t overs = traced("game_over").size();
        StartNewDay::daysCounter = 5;
        // The counter goes from 5 to 6: with the painting another morning follows, without it the
        // game ends.
        day->startNewDay();
        runFor(24);
        EXPECT_EQ(traced("game_over").size(), overs + (sixthDay ? 0u : 1u));
        // On the harder difficulties the scene is already the menu at this point, so the house may
        // be used only inside this branch.
        if (sixthDay) {
            EXPECT_EQ(StartNewDay::daysCounter, 6);
            EXPECT_EQ(eng.find("day6Text"), nullptr);
            EXPECT_TRUE(player->activeSelf());
            // Raises the counter to 7, where the completed painting no longer helps.
            day->startNewDay();  // the sixth capture ends the game
            runFor(2);
            EXPECT_EQ(traced("game_over").size(), overs + 1);
        }
    }
}

TEST_F(DayCycleTest, PaintingCheckShowsTextAndReportsOnce) {
    std::vector<std::string> reports;
    // The reporter is shared by the whole program and this one refers to a local vector, which is
    // why it is replaced by an empty one at the end of the test.
    setAchievementReporter([&](std::string_view id) { reports.emplace_back(id); });
    buildHouse();
    frames(1);
    bool* pieces[] = {&day->tavelbit1, &day->tavelbit2, &day->tavelbit3, &day->tavelbit4};
    // Leaves out each piece in turn, so a check that ignores one of the four would be caught. The
    // last round leaves pieces 1 to 3 set and piece 4 missing, ready for the completing step
    // below.
    for (int missing = 0; missing < 4; ++missing) {
        for (int i = 0; i < 4; ++i) *pieces[i] = i != missing;
        frames(1);
        EXPECT_FALSE(day->allaTavelbitarOnPlace) << "piece " << missing + 1 << " missing";
    }
    // Three pieces must not show the text, whichever one is missing; it is checked once after all
    // four rounds because nothing here clears it.
    EXPECT_FALSE(extraDayText->textOnOff);
    *pieces[3] = true;
    frames(1);
    EXPECT_TRUE(day->allaTavelbitarOnPlace);
    EXPECT_TRUE(extraDayText->textOnOff);
    extraDayText->textOnOff = false;  // the text clears itself after 5 s
    day->allaTavelbitarOnPlace = false;  // even if asked again, the achievement is reported once
    frames(3);
    // Exactly one entry, although the check succeeded a second time after the flag was cleared.
    EXPECT_EQ(reports, (std::vector<std::string>{"achievement_the_puzzle"}));
    setAchievementReporter({});
}

}  // namespace
}  // namespace hexma::test
