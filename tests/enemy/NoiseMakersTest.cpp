// The noise makers: which surfaces count, what each tells her brain, when the sound plays, what
// happens to the piece afterwards, the marker protocol, the clock and the floor triggers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemy/EnemyAIHexma.h"
#include "enemy/FloorTriggers.h"
#include "enemy/HexmaSenses.h"
#include "enemy/NoiseMakers.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Asset.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "flow/LostItemResetManager.h"
#include "items/PlankHole.h"
#include "player/FPSControllerNEW.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/soundEffects.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using json = nlohmann::json;
using Obj = engine::Ref<SceneObject>;

// Removed objects are freed at the end of their frame: tests hold references, not pointers.
bool gone(const Obj& o) { return !o || o->destroyed(); }

// The name a fresh marker bears after spawning: the template's name with "(Clone)" added. Tests
// look markers up by it, and the pieces take the same suffix when they are retired.
const char* const kMarker = "TempNavObjects(Clone)";
// The name a marker bears once a later noise has replaced it: the current name with "Old" added.
// Several markers can bear it at the same time.
const char* const kOld = "TempNavObjects(Clone)Old";

// A room with one slab of floor at y = 0, her brain (switched off: only its flags are read), the
// marker template, and pieces that fall onto the slab.
class NoiseWorld : public EngineTest {
protected:
    SceneObject* hexma = nullptr;
    EnemyAIHexma* brain = nullptr;
    engine::Collider* floor = nullptr;
    // The builder runs inside the spawn, so counting voices here freezes the moment between "sound
    // started" and "marker appeared". That one sample is how a test tells a member that plays
    // first from one that plays after. The tag lets the tests sweep up markers whatever name they
    // bear by then.
    engine::Template marker{"TempNavObjects", [this](SceneObject& root) {
                                root.setTag("noiseobject");
                                voicesAtSpawn.push_back(voices());
                            }};
    std::vector<int> voicesAtSpawn;  // sounds playing when each marker appeared

    // Trace capture starts before anything is built, because the tests count noises from the
    // captured lines. The brain is added but disabled, so the flags a test sets stay as set until
    // a noise changes them.
    void SetUp() override {
        engine::Trace::captureToMemory();
        hexma = &make("HexmaParent");
        brain = hexma->addComponent<EnemyAIHexma>();
        brain->setEnabled(false);
        SceneObject& slab = make("Floor");
        slab.setTag("golv");
        // The slab is 0.5 thick and centred at -0.25, so its top lies exactly at y = 0 and heights
        // in the tests read as heights above the floor.
        slab.setPosition({0, -0.25f, 0});
        auto* box = slab.addComponent<engine::BoxCollider>();
        box->setSize({20, 0.5f, 20});
        floor = box;
        frames(1);
    }

    int voices() { return eng.service<engine::AudioSystem>().activeVoices(); }

    // Owns every clip a test makes. The members get raw pointers, and the clips stay at their
    // addresses while the vector grows, since only the unique_ptrs move.
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
    engine::AudioClip* clip(const char* name) {
        clips_.push_back(engine::AudioClip::fromSamples(name, engine::clipgen::tone(440.0f, 0.6f)));
        return clips_.back().get();
    }

    // Retags the one slab rather than building another floor, so the same landing can be repeated
    // on each kind of ground.
    void setSurface(const char* tag) { floor->object().setTag(tag); }

    // A 0.4-unit box with a dynamic body, a trigger child reaching 0.1 below it, and the member.
    template <class M>
    M& piece(Vec3 at = {0, 1.5f, 0}, const std::string& name = "Piece") {
        // The root carries the solid box and the body, while the member sits on a trigger child
        // with its own audio source. The box reaches 0.2 below its centre and the sphere 0.3, so
        // the trigger enters the floor just before the box rests on it. ParentObject points back
        // to the root, the object the tests then watch being moved, retired or removed.
        SceneObject& root = make(name);
        root.setPosition(at);
        root.addComponent<engine::BoxCollider>()->setSize({0.4f, 0.4f, 0.4f});
        root.addComponent<engine::Rigidbody>()->setMass(1);
        SceneObject& trigger = make("landTrigger", &root);
        trigger.addComponent<engine::SphereCollider>()->setRadius(0.3f);
        trigger.getComponent<engine::SphereCollider>()->setTrigger(true);
        // A source that started by itself would be counted by voices() and spoil the comparison of
        // sound and marker.
        trigger.addComponent<engine::AudioSource>()->setPlayOnActivation(false);
        M* m = trigger.addComponent<M>();
        m->spawnObject = &marker;
        m->ParentObject = &root;
        return *m;
    }

    template <class M>
    void giveSound(M& m) {
        // The painting holds a list of clips and the others a single pointer. The choice must be
        // made at compile time, since neither assignment compiles for the other kind of member.
        if constexpr (std::is_same_v<M, objectsFallFloorTavla>) {
            m.ObjectLjud = {clip("paintingCrash1")};
        } else {
            m.ObjectLjud = clip("crash");
        }
    }

    SceneObject* find(const char* name) { return eng.find(name); }
    int count(const char* name) { return static_cast<int>(eng.findAll(name).size()); }

    // The captured trace lines of one event.
    static std::vector<json> traced(const std::string& event) {
        // Parsing runs with exceptions off, so a line that is not valid JSON comes back discarded
        // and is skipped. The result covers the whole test so far, in order; callers that want
        // only new events take the size first and compare.
        std::vector<json> out;
        for (const auto& line : engine::Trace::captured()) {
            json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
        }
        return out;
    }

    // Advances the engine in fixed steps of 0.02 s, so settle(1.0) is 50 steps and timings repeat
    // from run to run.
    void settle(double seconds) { eng.runFor(seconds, 1.0 / 50.0); }

    // Runs until one more noise than `before` has been traced, for at most 5 s.
    bool untilNoise(size_t before = 0) {
        // At most 250 steps of 0.02 s make the 5 s. Checking after each single step means the
        // caller resumes within one step of the noise, which the timing tests rely on for their
        // zero point.
        for (int i = 0; i < 250 && traced("noise").size() <= before; ++i) settle(0.02);
        return traced("noise").size() > before;
    }
};

// ---------------------------------------------------------------- members and surfaces

struct Member {
    const char* name;
    // Builds the piece in the given world and returns its member. It takes the base fixture
    // because NoiseMembers is declared only further down.
    std::function<NoiseMaker&(NoiseWorld&)> make;
    bool grusCounts;   // gravel counts too
    bool resetsSafe;   // resetSafeTimer cleared as well as timerSearch
    int soundAt;       // -1 no sound, 0 before the marker, 1 after it
};

// Turns a member type into a plain function, so that members of different types can stand as rows
// in one table and be driven through NoiseMaker.
class NoiseMembers : public NoiseWorld {
public:
    template <class M>
    static std::function<NoiseMaker&(NoiseWorld&)> maker() {
        return [](NoiseWorld& w) -> NoiseMaker& {
            // The cast is needed because piece() and giveSound() are protected: from here they can
            // be reached through a NoiseMembers but not through a NoiseWorld. It is valid only
            // while the rows are called with a NoiseMembers fixture, as the tests below do by
            // passing *this.
            auto& self = static_cast<NoiseMembers&>(w);
            M& m = self.piece<M>();
            self.giveSound(m);
            return m;
        };
    }
};

const std::vector<Member>& members() {
    // Built on the first call and shared afterwards. The rows hold no world of their own; the
    // fixture is passed in at each call, so they can outlive a single test.
    static const std::vector<Member> rows = {
        {"objectFallFloor", NoiseMembers::maker<objectFallFloor>(), false, true, 0},
        {"ljusstakeFallFloar", NoiseMembers::maker<ljusstakeFallFloar>(), false, true, 0},
        {"objectsFallFloorTavla", NoiseMembers::maker<objectsFallFloorTavla>(), false, true, 0},
        {"HandObjectFalls", NoiseMembers::maker<HandObjectFalls>(), false, true, 0},
        {"KartongMakeSound", NoiseMembers::maker<KartongMakeSound>(), false, true, 0},
        {"PlanksMakesSound", NoiseMembers::maker<PlanksMakesSound>(), false, true, 1},
        {"objectSoundAndDestroys", NoiseMembers::maker<objectSoundAndDestroys>(), false, true, 0},
        {"ObjectFallFloorMultiple", NoiseMembers::maker<ObjectFallFloorMultiple>(), false, false, 1},
        {"ObjectFallFloorDestroys", NoiseMembers::maker<ObjectFallFloorDestroys>(), false, false, 0},
        {"noiceObjectFalls", NoiseMembers::maker<noiceObjectFalls>(), true, false, -1},
    };
    return rows;
}

// Each member dropped onto each kind of ground: only the floor counts (gravel too for the one
// outdoor member); a noise clears her search, resets the timers its member resets, plays its
// sound before or after the new marker and leaves the marker where the trigger landed.
TEST_F(NoiseMembers, EachMemberSoundsOnlyOnItsSurfacesWithItsFlagsAndSoundOrder) {
    // Five grounds times the ten members gives fifty drops in one world, which is why each round
    // primes the flags anew and cleans up after itself.
    const char* const surfaces[] = {"golv", "grus", "Terrain", "Untagged", "resetfloor"};
    for (const Member& row : members()) {
        for (const char* surface : surfaces) {
            SCOPED_TRACE(std::string(row.name) + " on " + surface);
            setSurface(surface);
            // Each value is set to the opposite of what a noise should leave behind, or to a
            // recognisable 7, so both a missing change and an unwanted one show.
            brain->hexmaHearObject = false;
            brain->startTimerSearch = brain->HexmaSearching = true;
            brain->timerSearch = 7;
            brain->resetSafeTimer = true;
            voicesAtSpawn.clear();
            // The trace and the voices carry over from earlier rounds, so both are read before the
            // piece exists and only the difference is judged.
            const size_t before = traced("noise").size();
            const int voicesBefore = voices();
            NoiseMaker& m = row.make(*this);
            // Taken as a reference before time runs, since some members remove their own piece and
            // a plain pointer could then dangle.
            Obj root = m.ParentObject.get();
            // Long enough for the fall from 1.5 and the landing, yet shorter than the 3 s after
            // which the earliest member retires its piece.
            settle(1.0);
            const bool counts = std::string(surface) == "golv" || (row.grusCounts && std::string(surface) == "grus");
            const auto noises = traced("noise");
            // Must stop the test on failure: the branch for a counted landing reads noises.back(),
            // which needs at least one entry.
            ASSERT_EQ(noises.size() - before, counts ? 1u : 0u);
            EXPECT_EQ(brain->hexmaHearObject, counts);
            if (!counts) {
                EXPECT_TRUE(brain->startTimerSearch && brain->HexmaSearching) << "a silent landing changes nothing";
                EXPECT_EQ(brain->timerSearch, 7);
                EXPECT_EQ(count(kMarker), 0);
            } else {
                EXPECT_FALSE(brain->startTimerSearch || brain->HexmaSearching) << "the look-around is cut short";
                EXPECT_EQ(brain->timerSearch, 0);
                // The flag was primed to true, so it ends false for a member that clears it and
                // must still be true for the others.
                EXPECT_EQ(brain->resetSafeTimer, !row.resetsSafe);
                const json& n = noises.back();
                EXPECT_EQ(n["source"], row.name);
                EXPECT_EQ(n["object"], "Piece");
                ASSERT_NE(find(kMarker), nullptr);
                // The trigger's centre is at 0.3 when it first touches the floor and at 0.2 when
                // the box rests. The tolerance of 0.1 accepts both, and so the distance fallen
                // within one step.
                EXPECT_NEAR(n["pos"][1].get<float>(), 0.2f, 0.1f) << "the marker lies where the trigger landed";
                // Exactly one sample also proves that one noise spawned one marker; the list was
                // cleared at the start of the round.
                ASSERT_EQ(voicesAtSpawn.size(), 1u);
                if (row.soundAt == 0) { EXPECT_GT(voicesAtSpawn[0], voicesBefore) << "the sound came first"; }
                if (row.soundAt == 1) { EXPECT_EQ(voicesAtSpawn[0], voicesBefore) << "the sound follows the marker"; }
                // The outdoor member is handed a clip like the rest, so an unchanged count here
                // means it did not play it before the marker, not that it had none.
                if (row.soundAt == -1) { EXPECT_EQ(voicesAtSpawn[0], voicesBefore); }
            }
            // Clean slate for the next row.
            for (SceneObject* o : eng.findAllWithTag("noiseobject")) eng.destroy(o);
            if (!gone(root)) eng.destroy(root.get());
            // Lets the removals and any sound still playing finish, so the next round starts from
            // a steady voice count.
            settle(1.0);
        }
    }
}

// Touches after the first: a bouncing piece sounds every time it comes down again, the tin only
// once a fall (its trigger switches off), the flowerpot only ever once.
TEST_F(NoiseMembers, BouncesSoundAgainExceptForTheTinAndTheFlowerpot) {
    struct Row {
        const char* name;
        std::function<NoiseMaker&(NoiseWorld&)> make;
        int noises;  // after three landings
    };
    const Row rows[] = {
        {"objectFallFloor", maker<objectFallFloor>(), 3},
        {"HandObjectFalls", maker<HandObjectFalls>(), 3},
        {"KartongMakeSound", maker<KartongMakeSound>(), 3},
        {"ObjectFallFloorMultiple", maker<ObjectFallFloorMultiple>(), 1},
        {"ObjectFallFloorDestroys", maker<ObjectFallFloorDestroys>(), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = traced("noise").size();
        NoiseMaker& m = row.make(*this);
        Obj root = m.ParentObject.get();
        // The first pass moves the piece before it has fallen at all, so three passes give three
        // landings, not four. Lifting it to 1.5 takes the trigger out of the floor, which is what
        // makes a new enter possible.
        for (int bounce = 0; bounce < 3; ++bounce) {
            root->getComponent<engine::Rigidbody>()->teleport({0, 1.5f, 0}, engine::Quat::identity());
            // Three passes of 0.8 s take 2.4 s, which also stays inside the 3 s before
            // ObjectFallFloorDestroys retires its piece.
            settle(0.8);  // up off the floor and down again, well inside the tin's 5 s
        }
        EXPECT_EQ(static_cast<int>(traced("noise").size() - before), row.noises);
        for (SceneObject* o : eng.findAllWithTag("noiseobject")) eng.destroy(o);
        eng.destroy(root.get());
        settle(0.5);
    }
}

// What becomes of each piece after its noise, and when (timed from the end of the marker step;
// here there is no earlier marker, so from the noise itself).
TEST_F(NoiseMembers, PiecesLeavePlayOnTheirMembersTimetable) {
    struct Row {
        const char* name;
        std::function<NoiseMaker&(NoiseWorld&)> make;
        float retiredAt;  // collider off, kinematic, "(Clone)" appended; 0: never
        float goneAt;     // the piece removed; 0: never
    };
    // The two retiring members differ in what follows: the tin stays in the scene, out of play,
    // while the flowerpot goes 10 s after its retirement, at 13 s. objectSoundAndDestroys keeps
    // its piece solid until it vanishes.
    const Row rows[] = {
        {"objectFallFloor", maker<objectFallFloor>(), 0, 0},
        {"objectSoundAndDestroys", maker<objectSoundAndDestroys>(), 0, 10},
        {"ObjectFallFloorMultiple", maker<ObjectFallFloorMultiple>(), 5, 0},
        {"ObjectFallFloorDestroys", maker<ObjectFallFloorDestroys>(), 3, 13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NoiseMaker& m = row.make(*this);
        Obj root = m.ParentObject.get();
        // Read after the piece is made but before any step has run, so its landing still counts as
        // a new noise.
        const size_t before = traced("noise").size();
        ASSERT_TRUE(untilNoise(before));
        const double t0 = eng.time();
        auto* body = root->getComponent<engine::Rigidbody>();
        auto* solid = root->getComponent<engine::BoxCollider>();
        // All three signs must hold together, so a piece that is only partly retired does not
        // pass. The lambda uses raw component pointers and may be called only while the piece
        // exists.
        auto retired = [&] { return root->name() == "Piece(Clone)" && body->isKinematic() && !solid->enabled(); };
        // Samples every 0.25 s up to 15 s, two seconds past the latest removal in the table.
        for (double t = 0.25; t <= 15; t += 0.25) {
            settle(0.25);
            const double since = eng.time() - t0;
            const bool isGone = gone(root);
            // Samples within 0.3 s of the deadline are skipped, as the clock starts up to a step
            // late. For a piece due at 10 s, the sample near 9.5 must still find it and the one
            // near 10.5 must not.
            if (row.goneAt > 0 && std::abs(since - row.goneAt) > 0.3) { EXPECT_EQ(isGone, since > row.goneAt) << since; }
            // Stops the test at once, because the checks below would otherwise reach into a
            // removed piece.
            if (row.goneAt == 0) { ASSERT_FALSE(isGone) << since; }
            // Has to come before the retirement checks: body and solid belong to the piece and are
            // no longer valid once it is gone.
            if (isGone) break;
            if (row.retiredAt > 0 && std::abs(since - row.retiredAt) > 0.3) { EXPECT_EQ(retired(), since > row.retiredAt) << since; }
            if (row.retiredAt == 0) { EXPECT_FALSE(retired()) << since; }
        }
        if (!gone(root)) eng.destroy(root.get());
        for (SceneObject* o : eng.findAllWithTag("noiseobject")) eng.destroy(o);
        settle(0.5);
    }
}

// The watering can stops where it lands and is gone 5 s later, itself, with no sound.
TEST_F(NoiseMembers, TheOutdoorPieceFreezesWhereItLandsAndIsGoneFiveSecondsLater) {
    setSurface("grus");
    SceneObject& can = make("Vattenkanna");
    can.setPosition({0, 1.5f, 0});
    can.addComponent<engine::BoxCollider>()->setSize({0.4f, 0.4f, 0.4f});
    auto* body = can.addComponent<engine::Rigidbody>();
    // Here the trigger and the member sit on the can itself, not on a child, so ParentObject names
    // the same object and the trace reports the can's own name.
    auto* trigger = can.addComponent<engine::SphereCollider>();
    trigger->setRadius(0.3f);
    trigger->setTrigger(true);
    auto* m = can.addComponent<noiceObjectFalls>();
    m->spawnObject = &marker;
    m->ParentObject = &can;
    ASSERT_TRUE(untilNoise());
    // Checked within one step of the noise, before the can could settle by itself, so being
    // kinematic must come from the landing.
    EXPECT_TRUE(body->isKinematic()) << "it stops where it lies";
    const double t0 = eng.time();
    // The wait gives up after 8 s, so a can that never goes fails the time check instead of
    // hanging the test. Polling every 0.1 s is what the tolerance of 0.2 allows for.
    Obj canRef = &can;
    while (!gone(canRef) && eng.time() - t0 < 8) settle(0.1);
    EXPECT_NEAR(eng.time() - t0, 5.0, 0.2);
    EXPECT_EQ(traced("noise")[0]["object"], "Vattenkanna");
}

// A painting picks one of its crashes with the seeded random; with no clips it still calls her.
TEST_F(NoiseMembers, APaintingCrashesWithOneOfItsClipsOrSilentlyWithNone) {
    // Built without giveSound, so its list of clips starts empty for the first fall.
    auto& painting = piece<objectsFallFloorTavla>();
    const int quiet = voices();
    settle(1.0);
    ASSERT_EQ(traced("noise").size(), 1u);
    EXPECT_EQ(voicesAtSpawn.back(), quiet) << "an empty list plays nothing";
    painting.ObjectLjud = {clip("paintingCrash1"), clip("paintingCrash2")};
    painting.ParentObject->getComponent<engine::Rigidbody>()->teleport({0, 1.5f, 0}, engine::Quat::identity());
    settle(1.0);
    ASSERT_EQ(traced("noise").size(), 2u);
    // One voice more, not two: a single clip is chosen from the list. The sample taken at the
    // marker is enough, since a painting plays its sound before the marker appears.
    EXPECT_EQ(voicesAtSpawn.back(), quiet + 1) << "one of its crashes plays";
}

// ---------------------------------------------------------------- the marker protocol

// One noise maker touched straight on the floor (no fall): the marker protocol as it stands.
class MarkerProtocol : public NoiseWorld {
protected:
    objectFallFloor* maker = nullptr;
    void SetUp() override {
        // The base set-up comes first, because the marker protocol needs the slab as the thing
        // touched.
        NoiseWorld::SetUp();
        // The spot has no body, so it stays at (2, 1, 3), and no clip, so nothing but the markers
        // is at stake.
        SceneObject& spot = make("Spot");
        spot.setPosition({2, 1, 3});
        spot.addComponent<engine::SphereCollider>()->setTrigger(true);
        maker = spot.addComponent<objectFallFloor>();
        maker->spawnObject = &marker;
        maker->ParentObject = &spot;
        frames(1);
    }
    // Puts a marker in the scene as if an earlier noise had left it. The name is set after
    // spawning, so it can be the current or the old one.
    SceneObject* spawnAt(const char* name, Vec3 p) {
        SceneObject* o = eng.spawn(marker, p);
        o->setName(name);
        return o;
    }
    // Calls the handler directly with the floor, so the noise happens at an exact moment and its
    // immediate effects can be checked before any frame runs.
    void noiseNow() { maker->onTriggerEnter(*floor); }
};

TEST_F(MarkerProtocol, ANoiseWithNoMarkerSpawnsOneAtTheMaker) {
    noiseNow();
    ASSERT_NE(find(kMarker), nullptr);
    EXPECT_EQ(find(kMarker)->position(), (Vec3{2, 1, 3}));
    EXPECT_EQ(count(kOld), 0);
}

TEST_F(MarkerProtocol, TheCurrentMarkerBecomesOldAndGoesHalfASecondLater) {
    Obj previous = spawnAt(kMarker, {9, 0, 9});
    noiseNow();
    // The renaming happens within the call itself. Only the removal waits, which the 0.4 s and 0.6
    // s checks below close in on from both sides.
    EXPECT_EQ(previous->name(), kOld);
    ASSERT_NE(find(kMarker), nullptr);
    EXPECT_NE(find(kMarker), previous);
    settle(0.4);
    EXPECT_FALSE(gone(previous));
    settle(0.2);
    EXPECT_TRUE(gone(previous));
    EXPECT_EQ(count(kMarker), 1);
}

TEST_F(MarkerProtocol, AStaleOldMarkerIsRemovedAtOnceWhenNoCurrentOneExists) {
    Obj stale = spawnAt(kOld, {9, 0, 9});
    noiseNow();
    // True without a frame having run, since gone() also accepts an object that is marked
    // destroyed but not yet freed.
    EXPECT_TRUE(gone(stale));
    EXPECT_EQ(count(kMarker), 1);
    EXPECT_EQ(count(kOld), 0);
}

// Two noises 0.2 s apart: each renames the current marker; each removal 0.5 s later takes
// whatever then bears the old name (the oldest first), so the newest marker is all that stays.
TEST_F(MarkerProtocol, TwoNoisesCloseTogetherLeaveOnlyTheNewestMarker) {
    // The first noise turns m0 old and spawns m1; the second turns m1 old and spawns m2. Both old
    // ones then wait for their removals, due 0.5 s and 0.7 s after the first noise.
    Obj m0 = spawnAt(kMarker, {9, 0, 9});
    noiseNow();
    Obj m1 = find(kMarker);
    settle(0.2);
    noiseNow();
    Obj m2 = find(kMarker);
    ASSERT_NE(m1, m2);
    EXPECT_EQ(count(kOld), 2);
    // Only 0.36 s have passed since the second noise, so the first removal has run and the second
    // has not.
    settle(0.36);  // 0.56 s after the first noise
    EXPECT_TRUE(gone(m0));
    EXPECT_FALSE(gone(m1));
    settle(0.2);  // 0.56 s after the second
    EXPECT_TRUE(gone(m1));
    EXPECT_FALSE(gone(m2));
    EXPECT_EQ(m2->name(), kMarker);
    EXPECT_EQ(count(kOld), 0);
}

// The creaking floor keeps its own variant: the old marker stays.
TEST_F(MarkerProtocol, TheCreakingFloorLeavesTheOldMarkerInPlace) {
    Obj previous = spawnAt(kMarker, {9, 0, 9});
    SceneObject& board = make("KnarrandeGolv1");
    board.addComponent<engine::BoxCollider>()->setTrigger(true);
    auto* hear = board.addComponent<HexmaHear>();
    hear->Hexma = hexma;
    hear->spawnObject = &marker;
    SceneObject& feet = make("Player");
    feet.setTag("Player");
    auto* capsule = feet.addComponent<engine::CapsuleCollider>();
    hear->onTriggerEnter(*capsule);
    // Twice the half second after which the other makers remove an old marker, so a removal of
    // that kind would have shown by now.
    settle(1.0);
    EXPECT_EQ(previous->name(), kOld);
    EXPECT_FALSE(gone(previous));
    ASSERT_EQ(traced("noise").size(), 1u);
    EXPECT_EQ(traced("noise")[0]["source"], "HexmaHear");
    EXPECT_EQ(traced("noise")[0]["object"], "KnarrandeGolv1");
}

// ---------------------------------------------------------------- the player and the pieces

// A box lets the player walk through it once its first noise is more than 2 s old.
TEST_F(NoiseWorld, TheBoxLetsThePlayerThroughOnlyOnceItsNoiseIsTwoSecondsOld) {
    auto& box = piece<KartongMakeSound>();
    giveSound(box);
    SceneObject& player = make("Player");
    player.setTag("Player");
    // Placed well away from the box, so the only contacts are the ones the test reports by hand.
    player.setPosition({5, 2, 5});
    auto* mover = player.addComponent<engine::CharacterMover>();
    auto* solid = box.ParentObject->getComponent<engine::BoxCollider>();
    ASSERT_TRUE(untilNoise());
    settle(1.5);
    box.onTriggerStay(*mover);
    EXPECT_FALSE(engine::Physics::isIgnoring(*solid, *mover)) << "1.5 s after the noise";
    // Brings the total to about 2.1 s after the noise, just past the limit, where 1.5 s was still
    // short of it.
    settle(0.6);
    EXPECT_TRUE(box.haveMakedSound);
    SceneObject& stranger = make("Crate");
    auto* other = stranger.addComponent<engine::BoxCollider>();
    box.onTriggerStay(*other);
    EXPECT_FALSE(engine::Physics::isIgnoring(*solid, *other)) << "only the player passes";
    box.onTriggerStay(*mover);
    // The exemption is asked for this pair of colliders, the box's solid one and the player's.
    EXPECT_TRUE(engine::Physics::isIgnoring(*solid, *mover));
}

// A dropped item or the teddy on the catch floor goes back to a reset point; with no manager in
// the scene nothing happens.
TEST_F(NoiseWorld, ItemsOnTheCatchFloorGoBackToTheWell) {
    SceneObject& gc = make("GameController");
    auto* lost = gc.addComponent<LostItemResetManager>();
    SceneObject& well = make("objectResetPosWell");
    well.setPosition({-5, 3, -5});
    lost->objectResetPosWell = &well;
    setSurface("resetfloor");
    auto& dropped = piece<HandObjectFalls>({0, 1.5f, 0}, "newvas(Clone)");
    giveSound(dropped);
    SceneObject& teddy = make("Teddy(Clone)");
    teddy.setPosition({3, 1.5f, 0});
    teddy.addComponent<engine::BoxCollider>()->setSize({0.4f, 0.4f, 0.4f});
    teddy.addComponent<engine::Rigidbody>();
    SceneObject& teddyTrigger = make("landTrigger", &teddy);
    teddyTrigger.addComponent<engine::SphereCollider>()->setRadius(0.3f);
    teddyTrigger.getComponent<engine::SphereCollider>()->setTrigger(true);
    // The teddy is built by hand in the same shape as piece(), with its member on the trigger
    // child and ParentObject naming the whole toy.
    teddyTrigger.addComponent<teddyFalls>()->ParentObject = &teddy;
    settle(1.0);
    const auto resets = traced("item_reset");
    ASSERT_EQ(resets.size(), 2u);
    // Only x is compared, as both items are free bodies and go on falling from the reset point.
    // They started at x = 0 and x = 3, so -5 can only come from the reset.
    EXPECT_NEAR(dropped.ParentObject->position().x, -5, 0.5f);
    EXPECT_NEAR(teddy.position().x, -5, 0.5f);
    EXPECT_TRUE(traced("noise").empty()) << "the catch floor is no floor";

    // The frame after the removal lets the manager really leave the scene before the next item
    // lands.
    eng.destroy(&gc);
    frames(1);
    // Dropped at x = 6, far from the well's -5, so staying put and being reset cannot be confused.
    auto& late = piece<HandObjectFalls>({6, 1.5f, 6}, "newhammer(Clone)");
    settle(1.0);
    EXPECT_EQ(traced("item_reset").size(), 2u) << "no manager in the scene: it stays down there";
    EXPECT_NEAR(late.ParentObject->position().x, 6, 0.5f);
}

// ---------------------------------------------------------------- the clock

TEST_F(NoiseWorld, TheClockChimesAndCallsHerEachVisitLeavingTheOldMarker) {
    SceneObject& clock = make("Klocka");
    auto* ringer = clock.addComponent<klockaRinger>();
    ringer->klockljud = clip("klockaChime");
    clock.addComponent<engine::AudioSource>()->setPlayOnActivation(false);
    SceneObject& zone = make("KlockaTrigger");
    zone.setPosition({1, 1, 1});
    zone.addComponent<engine::BoxCollider>()->setTrigger(true);
    auto* trigger = zone.addComponent<klockaTrigger>();
    // The zone and the clock are separate objects: the trigger reaches the ringer through this
    // holder, while its own object gives the marker's source and the name in the trace.
    trigger->ljudHolder = &clock;
    trigger->spawnObject = &marker;
    SceneObject& player = make("Player");
    player.setTag("Player");
    auto* feet = player.addComponent<engine::CapsuleCollider>();
    frames(1);
    // Values a noise maker such as objectFallFloor would clear, set so that the clock can be seen
    // to leave them alone.
    brain->timerSearch = 4;
    brain->resetSafeTimer = true;

    trigger->onTriggerEnter(*floor);
    frames(2);
    EXPECT_FALSE(brain->hexmaHearObject) << "only the player starts it";
    EXPECT_TRUE(traced("clock").empty());

    trigger->onTriggerEnter(*feet);
    // The trigger only raises the flag. The ringer picks it up on its next frame, lowers it again
    // and traces the chime, which is why one frame lies between these checks.
    EXPECT_TRUE(ringer->startKlock);
    frames(1);
    EXPECT_FALSE(ringer->startKlock);
    EXPECT_EQ(traced("clock").size(), 1u);
    EXPECT_TRUE(brain->hexmaHearObject);
    EXPECT_EQ(brain->timerSearch, 4) << "the clock resets none of her timers";
    EXPECT_TRUE(brain->resetSafeTimer);
    Obj first = find(kMarker);
    ASSERT_NE(first, nullptr);

    trigger->onTriggerEnter(*feet);
    // Well past the half second of the other protocol, so the first marker would be gone if the
    // clock followed it.
    settle(2.0);
    EXPECT_EQ(traced("clock").size(), 2u);
    EXPECT_EQ(first->name(), kOld);
    EXPECT_FALSE(gone(first)) << "entered twice, the clock leaves an old marker in place";
    EXPECT_EQ(count(kMarker), 1);
    const auto noises = traced("noise");
    ASSERT_EQ(noises.size(), 2u);
    EXPECT_EQ(noises[1]["source"], "klockaTrigger");
    EXPECT_EQ(noises[1]["object"], "KlockaTrigger");
}

// ---------------------------------------------------------------- floor triggers that call nobody

TEST_F(NoiseWorld, TheWeakFloorDropsItsPiecesOpensTheHoleAndIsGone) {
    SceneObject* bits[4];
    for (int i = 0; i < 4; ++i) {
        bits[i] = &make("bit" + std::to_string(i + 1));
        bits[i]->setPosition({static_cast<float>(i), 3, 0});
        bits[i]->addComponent<engine::BoxCollider>();
        // Kinematic bodies hang in the air, so the pieces hold at y = 3 until the trigger releases
        // them.
        bits[i]->addComponent<engine::Rigidbody>()->setKinematic(true);
    }
    SceneObject& hole = make("placePlanka");
    auto* planka = hole.addComponent<placePlanka>();
    // Disabled, so the test sees the flag exactly as the trigger left it.
    planka->setEnabled(false);
    SceneObject& sounds = make("SoundEffects");
    sounds.addComponent<engine::AudioSource>()->setPlayOnActivation(false);
    sounds.addComponent<soundEffects>()->fallFloor = clip("floorCollapse");
    SceneObject& zone = make("FallFloorTrigger");
    zone.addComponent<engine::BoxCollider>()->setTrigger(true);
    auto* weak = zone.addComponent<triggerFallFloor>();
    weak->bit1 = bits[0];
    weak->bit2 = bits[1];
    weak->bit3 = bits[2];
    weak->bit4 = bits[3];
    weak->placePlankTrigger = &hole;
    weak->soundHolder = &sounds;
    SceneObject& player = make("Player");
    player.setTag("Player");
    auto* feet = player.addComponent<engine::CapsuleCollider>();
    frames(1);

    weak->onTriggerEnter(*floor);
    EXPECT_TRUE(bits[0]->getComponent<engine::Rigidbody>()->isKinematic()) << "only the player breaks it";
    // Taken while the zone still exists, because the trigger removes its own object and the check
    // comes a frame later.
    Obj zoneRef = &zone;
    const int quiet = voices();
    weak->onTriggerEnter(*feet);
    EXPECT_EQ(voices(), quiet + 1) << "the crack plays on the player's sound bank";
    for (SceneObject* bit : bits) EXPECT_FALSE(bit->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(planka->holeOpen);
    EXPECT_EQ(traced("floor_gives_way").size(), 1u);
    frames(1);
    EXPECT_TRUE(gone(zoneRef));
    // Half a second of free fall is a little over a metre, which takes a piece from 3 to below 2.5
    // with room to spare.
    settle(0.5);
    EXPECT_LT(bits[2]->position().y, 2.5f) << "the pieces fall";
    EXPECT_TRUE(traced("noise").empty());
}

TEST_F(NoiseWorld, TheDropBelowTheHoleStartsThePlayersFallTimer) {
    SceneObject& player = make("Player");
    player.setTag("Player");
    auto* controller = player.addComponent<FPSControllerNEW>();
    // The controller is switched off so that only the trigger can touch the fall timer flag;
    // nothing here counts the timer on.
    controller->setEnabled(false);
    auto* feet = player.addComponent<engine::CapsuleCollider>();
    SceneObject& zone = make("FallTimerTrigger");
    zone.addComponent<engine::BoxCollider>()->setTrigger(true);
    auto* fall = zone.addComponent<stratFallTimer>();
    fall->player = &player;
    SceneObject& before = make("Sound1");
    SceneObject& after = make("Sound2");
    auto* house = before.addComponent<backgroundSound>();
    auto* falling = after.addComponent<backgroundSound>();
    fall->Sound1 = &before;
    fall->Sound2 = &after;
    fall->onTriggerEnter(*floor);
    EXPECT_FALSE(controller->fallTimerStarted);
    EXPECT_FALSE(house->fadeDown || falling->fadeUp);
    fall->onTriggerEnter(*feet);
    EXPECT_TRUE(controller->fallTimerStarted);
    EXPECT_TRUE(house->fadeDown) << "the ambience above fades out";
    EXPECT_TRUE(falling->fadeUp) << "the one of the drop fades in";
    // The opposite flags must stay down, or a sound would be told to fade both ways at once.
    EXPECT_FALSE(house->fadeUp || falling->fadeDown);
    EXPECT_FALSE(brain->hexmaHearObject);
}

TEST_F(NoiseWorld, TheCrateThudsOnTheTerrainOnly) {
    SceneObject& crate = make("TraLada");
    crate.addComponent<engine::AudioSource>()->setPlayOnActivation(false);
    auto* thud = crate.addComponent<boxFall>();
    thud->boxLjud = clip("boxThud");
    frames(1);
    const int quiet = voices();
    // The ground rule is the reverse of the noise makers': the indoor floor is silent here and the
    // terrain counts.
    setSurface("golv");
    thud->onTriggerEnter(*floor);
    EXPECT_EQ(voices(), quiet);
    setSurface("Terrain");
    thud->onTriggerEnter(*floor);
    EXPECT_EQ(voices(), quiet + 1);
    EXPECT_TRUE(traced("noise").empty());
    EXPECT_FALSE(brain->hexmaHearObject);
}

}  // namespace
}  // namespace hexma::test
