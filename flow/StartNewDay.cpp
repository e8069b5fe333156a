/*
 * Drives a game in the house as a chain of sequences, from the first wake-up to the game over. The
 * first frame starts houseStart, which sets up difficulty, item layout, fog and theme, then shows
 * the day 1 title and hands over control. A later morning passes through newDay, which raises the
 * day and may let an ad controller step in, and then newDayAfterADS, which either wakes the player
 * or ends the game. The static daysCounter and the four tavelbit flags choose the path. Objects
 * and components are mostly checked before use, so a missing one drops its step silently.
 */
#include "flow/StartNewDay.h"

#include "enemy/EnemyAIHexma.h"
#include "enemy/HexmaReactions.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "flow/Achievements.h"
#include "flow/playerDead.h"
#include "player/CameraFollowExample.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/Sensitivity.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/LaterSeams.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

namespace {
// The teddy the player dropped (spawned from the "Teddy" template), put back each morning.
const engine::SceneName kDroppedTeddy{"Scene", "Teddy(Clone)", "StartNewDay", engine::SceneName::Expect::Spawned};
}  // namespace

using engine::Store;

namespace {
// Only a stored 1 counts as on; every other value reads as off.
bool on(std::string_view key) { return Store::read(key) == 1; }
}  // namespace

// Several of the carrying hints name the component that the methods below look up on that object,
// such as EnemyAIHexma on Hexma or playerDead on gameController.
void StartNewDay::fields(engine::Fields& f) {
    f("fadeTextSpeed", fadeTextSpeed);
    f("RandomHexmaPos", RandomHexmaPos);
    f("RandomPlaceObjects", RandomPlaceObjects);
    f("RandomNRTavelbitar", RandomNRTavelbitar);
    f("tavelbit1", tavelbit1);
    f("tavelbit2", tavelbit2);
    f("tavelbit3", tavelbit3);
    f("tavelbit4", tavelbit4);
    f("allaTavelbitarOnPlace", allaTavelbitarOnPlace);
    f("velmoraAppeard", velmoraAppeard);
    f("playerNotMadeIt", playerNotMadeIt);
    f("day1", day1);
    f("day2", day2);
    f("day3", day3);
    f("day4", day4);
    f("day5", day5);
    f("day5LastDay", day5LastDay);
    f("day6", day6);
    f("day1Text", day1Text);
    f("day2Text", day2Text);
    f("day3Text", day3Text);
    f("day4Text", day4Text);
    f("day5Text", day5Text);
    f("day5LastDayText", day5LastDayText);
    f("day6Text", day6Text);
    f("blackScreenTexture", blackScreenTexture);
    f("bloodscreenDay4", bloodscreenDay4, engine::carrying("Image"));
    f("bloodOnBed", bloodOnBed, engine::carrying("MeshRenderer"));
    f("animationHolder", animationHolder, engine::playing("PlayerInBed|PlayerInBed2|PlayerInBed3"));
    f("playerInBed", playerInBed);
    f("Player", Player, engine::carrying<FPSControllerNEW>());
    f("playerCam", playerCam, engine::carrying<Footsteps>());  // the head-bob that limps
    f("clipPlaneHolder", clipPlaneHolder, engine::carrying<CameraFollowExample>());
    f("kliverUrBedLjud", kliverUrBedLjud);
    f("mittPrick", mittPrick);
    f("joystick", joystick);
    f("crouchButtonParent", crouchButtonParent);
    f("crouchButton", crouchButton);
    f("optionButton", optionButton);
    f("allBedButtons", allBedButtons, engine::group());
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("HexmaEyeColor", HexmaEyeColor, engine::carrying("MeshRenderer"));
    f("HexmaStartPos1", HexmaStartPos1, engine::required().named());
    f("HexmaStartPos2", HexmaStartPos2, engine::required().named());
    f("HexmaStartPos3", HexmaStartPos3, engine::required().named());
    f("HexmaStartPos4", HexmaStartPos4, engine::required().named());
    f("HexmaMessage", HexmaMessage);
    f("SpiderMom", SpiderMom, kLater);
    f("SpiderMomEyes", SpiderMomEyes, kLater);
    f("SpiderMomStartPos", SpiderMomStartPos, kLater);
    f("MomCrawl", MomCrawl, kLater);
    f("soundHolder", soundHolder, engine::carrying<SoundEffectsPlayerInBed>());
    f("soundHolder2", soundHolder2, engine::carrying<backgroundSound>());
    f("musicHolder", musicHolder, engine::carrying("AudioSource"));
    f("musicHolderNightmare", musicHolderNightmare, engine::carrying("AudioSource"));
    f("musicHolderHalloween", musicHolderHalloween, engine::carrying("AudioSource"));
    f("musicHolderChristmas", musicHolderChristmas, engine::carrying("AudioSource"));
    f("hexmaHuntMusicHolder", hexmaHuntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderNightmare", hexmaHuntMusicHolderNightmare, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderHalloween", hexmaHuntMusicHolderHalloween, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderChristmas", hexmaHuntMusicHolderChristmas, engine::carrying<fadeUpDownHexmaHunt>());
    f("KnarrandeGolv", KnarrandeGolv, engine::group());
    f("KnarrandeGolvExtreme", KnarrandeGolvExtreme, engine::group());
    f("tavla", tavla);
    f("tavelBitPlace1", tavelBitPlace1);
    f("tavelBitPlace2", tavelBitPlace2);
    f("tavelBitPlace3", tavelBitPlace3);
    f("OP1", OP1);
    f("OP1_2", OP1_2);
    f("OP1_3", OP1_3);
    f("OP1_4", OP1_4);
    f("OP1_5", OP1_5);
    f("OP1_6", OP1_6);
    f("OP1_7", OP1_7);
    f("OP2", OP2);
    f("OP2_2", OP2_2);
    f("OP2_3", OP2_3);
    f("OP2_4", OP2_4);
    f("OP2_5", OP2_5);
    f("OP3", OP3);
    f("OP3_2", OP3_2);
    f("OP3_3", OP3_3);
    f("OP3_4", OP3_4);
    f("OP3_5", OP3_5);
    f("OP3_6", OP3_6);
    f("OP4", OP4);
    f("OP4_2", OP4_2);
    f("OP4_3", OP4_3);
    f("OP4_4", OP4_4);
    f("OP4_5", OP4_5);
    f("OP4_6", OP4_6);
    f("OP4_7", OP4_7);
    f("OP5", OP5);
    f("OP5_2", OP5_2);
    f("OP5_3", OP5_3);
    f("OP5_4", OP5_4);
    f("OP5_5", OP5_5);
    f("OP5_6", OP5_6);
    f("OP5_7", OP5_7);
    f("playerGetExtraDay", playerGetExtraDay, engine::carrying<HexmaGoneText>());
    f("Teddy", Teddy);
    f("TeddyPos", TeddyPos);
    f("bloodHanging", bloodHanging, kLater);
    f("rats", rats, kLater);
    f("Halloween", Halloween, kLater);
    f("Skeleton", Skeleton, kLater);
    f("Christmas", Christmas, kLater);
    f("littleSanta", littleSanta, kLater);
    f("littleSantaPos", littleSantaPos, kLater);
    f("gallercollider", gallercollider);
    f("gameController", gameController, engine::carrying<playerDead>());
    f("savedValue", savedValue, engine::carrying<saveSensitivityData>());
}

void StartNewDay::methods(engine::Methods& m) {
    // The public names lead to the starter functions, not to the sequences of similar name. A bare
    // call to newDay would only hand back a sequence that still has to be started.
    m("newDay", &StartNewDay::startNewDay);
    m("newDayAfterADS", &StartNewDay::startNewDayAfterADS);
}

void StartNewDay::onCreate() {
    // The writer captures this object, so it must not outlive it; onDestroy removes it by the
    // number kept here.
    tickWriter_ = engine::Trace::addTickWriter([this](engine::TraceLine& l) {
        l.field("day", daysCounter).field("control", playerHasControl());
    });
}

void StartNewDay::onDestroy() {
    // A negative number means that no writer is registered. Setting it back to -1 makes a second
    // call harmless.
    if (tickWriter_ >= 0) engine::Trace::removeTickWriter(tickWriter_);
    tickWriter_ = -1;
}

void StartNewDay::onFirstFrame() { startSequence(houseStart()); }

void StartNewDay::onFrame() {
    // The flag set below works as a latch: the text and the achievement come once, on the first
    // frame that finds all four pieces in place, and later frames leave here.
    if (allaTavelbitarOnPlace || !allPiecesInPlace()) return;
    allaTavelbitarOnPlace = true;
    showExtraDayText();
    if (!achievement_ThePuzzleOK) {
        achievement_ThePuzzleOK = true;
        reportAchievement("achievement_the_puzzle");
    }
}

bool StartNewDay::practice() { return Store::read(keys::DiffData) == 4; }

// Both the house start and the later mornings enter a day here, so that each new day number also
// gets its line in the trace.
void StartNewDay::enterDay(int day) {
    daysCounter = day;
    engine::Trace::line("day_started").field("day", day).end();
}

bool StartNewDay::playerHasControl() const {
    // Control needs the joystick and the player both active, parents included. A player object
    // without an FPSControllerNEW still counts as in control, since there is no caught flag to
    // read.
    auto* stick = joystick.get();
    auto* player = Player.get();
    if (!stick || !stick->activeInHierarchy() || !player || !player->activeInHierarchy()) return false;
    auto* body = player->getComponent<FPSControllerNEW>();
    return !(body && body->playerCaught);
}

// ---------- the house start ----------

engine::Sequence StartNewDay::houseStart() {
    // The counter is static and outlives this object, so a new house scene would otherwise go on
    // from the day the last one reached.
    daysCounter = 0;
    setActive(MomCrawl.get(), false);
    setupDifficulty(Store::read(keys::DiffData));
    int sens = Store::read(keys::SensSlideData);
    // A stored 0 is taken as no choice made and becomes 150; other values pass through unchanged.
    writeSensitivity(sens == 0 ? 150 : sens);
    activateLayout();
    if (daysCounter == 0) enterDay(1);
    setupFog();

    co_await wait(5.0f);
    playStartTextSound();
    // The last argument is ignored. The fade takes its speed from fadeTextSpeed, so the field must
    // hold the wanted speed before the call: a speed of 1 gives one second.
    co_await run(FadeText1(0, 1, 2));
    co_await wait(2.0f);
    fadeTextSpeed = 1;
    fadeUpBackground();
    co_await run(FadeText1(1, 0, 2));

    setActive(day1Text.get(), false);
    if (auto* clips = carried<engine::ClipPlayer>(animationHolder)) clips->crossFade("PlayerInBed");
    setActive(kliverUrBedLjud.get(), true);
    setupThemeAndMusic();
    fadeBlackScreen(blackScreenTexture.get(), 0, 6);
    // She is placed while the wake-up clip plays, but this code switches her brain on only in
    // handOverControl, 11 seconds later.
    placeHexma();
    placeSpiderMom();

    co_await wait(11.0f);
    handOverControl(true);
}

void StartNewDay::setupDifficulty(int diff) {
    if (diff < 0 || diff > 4) return;  // an unknown difficulty changes nothing
    // What each difficulty gets: 0 has the creaking floor and the painting, 1 the painting alone,
    // 2 the floor alone, 3 the extreme floor alone, and 4 the floor, the painting and the message.
    setActive(KnarrandeGolv.get(), diff == 0 || diff == 2 || diff == 4);
    if (diff == 3) setActive(KnarrandeGolvExtreme.get(), true);
    setActive(tavla.get(), diff != 2 && diff != 3);
    if (diff == 4) setActive(HexmaMessage.get(), true);
    if (diff == 2 || diff == 3) return;
    RandomNRTavelbitar = static_cast<float>(engine::Random::range(1, 3));
    // The draw must stay within 1 to 3, because the number minus one indexes this array.
    // Difficulties 2 and 3 have left by now, as without the painting they need no place for a
    // piece.
    const Obj* places[] = {&tavelBitPlace1, &tavelBitPlace2, &tavelBitPlace3};
    setActive(places[static_cast<int>(RandomNRTavelbitar) - 1]->get(), true);
}

void StartNewDay::activateLayout() {
    const std::array<std::vector<const Obj*>, 5> layouts = {{
        {&OP1, &OP1_2, &OP1_3, &OP1_4, &OP1_5, &OP1_6, &OP1_7},
        {&OP2, &OP2_2, &OP2_3, &OP2_4, &OP2_5},
        {&OP3, &OP3_2, &OP3_3, &OP3_4, &OP3_5, &OP3_6},
        {&OP4, &OP4_2, &OP4_3, &OP4_4, &OP4_5, &OP4_6, &OP4_7},
        {&OP5, &OP5_2, &OP5_3, &OP5_4, &OP5_5, &OP5_6, &OP5_7},
    }};
    // Successive house starts step through the five layouts in turn, using the stored number as
    // the position. A stored 1 shows layout 2 and writes 2 for the next start; a stored 4 shows
    // layout 5 and writes 5 % 5 = 0, so layout 1 follows.
    const int stored = Store::read(keys::randomNR);
    int layout = 0;
    if (stored >= 0 && stored <= 4) {
        layout = stored + 1;
        Store::write(keys::randomNR, layout % 5);
    } else {
        // A stored number outside 0 to 4 gives a random layout once. Writing 0 then starts the
        // turn, so the next house start shows layout 1 whatever was drawn here.
        RandomPlaceObjects = static_cast<float>(engine::Random::range(1, 5));
        layout = static_cast<int>(RandomPlaceObjects);
        Store::write(keys::randomNR, 0);
    }
    engine::Trace::line("layout").field("n", layout).end();
    // Layouts are numbered from 1 and the array from 0. This only switches objects on; the objects
    // of the other four layouts are left as the scene has them.
    for (const Obj* o : layouts[static_cast<size_t>(layout - 1)]) setActive(o->get(), true);
}

void StartNewDay::setupFog() {
    // Either of the two settings turns the fog on. The scene's flag is written in both cases,
    // while the camera is only ever switched to a plain colour here, never back.
    const bool fog = on(keys::fogOnExtreme) || on(keys::fogOnOff);
    if (auto* scene = engine::RenderSettings::current()) scene->fog = fog;
    if (auto* cam = carried<engine::Camera>(clipPlaneHolder); cam && fog) cam->clearToColor = true;
    engine::Trace::line("fog").field("on", fog).end();
}

void StartNewDay::setupThemeAndMusic() {
    const bool nightmare = on(keys::NightMareOnOff);
    const bool halloween = on(keys::HalloweenOnOff);
    const bool christmas = on(keys::ChristmasOnOff);
    setActive(bloodHanging.get(), nightmare);
    setActive(rats.get(), nightmare);

    // One music holder is chosen, with nightmare before Halloween before Christmas when several
    // settings are on. stopChaseFade uses the same order to find the chase music, so the two must
    // change together.
    engine::SceneObject* music = nightmare   ? musicHolderNightmare.get()
                                 : halloween ? musicHolderHalloween.get()
                                 : christmas ? musicHolderChristmas.get()
                                             : musicHolder.get();
    if (music) {
        music->setActive(true);
        // The source is activated even when the music setting is nonzero; it is then muted, not
        // left off.
        if (auto* src = music->getComponent<engine::AudioSource>()) src->setMute(Store::read(keys::musikOnOff) != 0);
    }

    // The decoration is chosen apart from the music, and here Halloween and Christmas come before
    // nightmare. With nightmare and Halloween both on, the nightmare music plays among the
    // Halloween objects.
    if (halloween) {
        for (const Obj* o : {&bloodHanging, &rats, &Halloween, &Skeleton}) setActive(o->get(), true);
        setActive(Christmas.get(), false);
        setActive(littleSanta.get(), false);
    } else if (christmas) {
        setActive(Christmas.get(), true);
        if (auto* santa = littleSanta.get()) {
            // The little santa is moved to his start but stays inactive, so the Christmas theme
            // alone does not show him.
            santa->setActive(false);
            if (auto* pos = littleSantaPos.get()) santa->setPosition(pos->position());
        }
        for (const Obj* o : {&bloodHanging, &rats, &Halloween, &Skeleton}) setActive(o->get(), false);
    } else {
        // With nightmare as the only theme, the blood and the rats switched on above are kept.
        if (!nightmare) {
            setActive(bloodHanging.get(), false);
            setActive(rats.get(), false);
        }
        for (const Obj* o : {&Halloween, &Skeleton, &Christmas, &littleSanta}) setActive(o->get(), false);
    }
}

void StartNewDay::placeHexma() {
    // The number must stay within 1 to 4, since it indexes the four start positions below. It is
    // drawn afresh for each placing, so the same position can come up on two mornings running.
    RandomHexmaPos = static_cast<float>(engine::Random::range(1, 4));
    auto* hexma = Hexma.get();
    if (!hexma) return;
    // She is inactive while she is moved and is switched on again only at the new position.
    hexma->setActive(false);
    bool moved = false;
    if (!practice()) {
        const Obj* starts[] = {&HexmaStartPos1, &HexmaStartPos2, &HexmaStartPos3, &HexmaStartPos4};
        if (auto* start = starts[static_cast<int>(RandomHexmaPos) - 1]->get()) {
            hexma->setPosition(start->position());
            moved = true;
        }
    }
    hexma->setActive(true);
    const engine::Vec3 p = hexma->position();
    // In Practice the number is drawn but she stays where she stands: "moved" says which.
    engine::Trace::line("hexma_placed")
        .field("n", static_cast<int>(RandomHexmaPos))
        .point("pos", p.x, p.y, p.z)
        .field("moved", moved)
        .end();
}

void StartNewDay::placeSpiderMom() {
    if (auto* mom = SpiderMom.get()) {
        if (auto* start = SpiderMomStartPos.get()) mom->setPositionAndRotation(start->position(), start->rotation());
        // The mother spider ends inactive, but with her behaviour and her agent enabled, so
        // activating the object is enough to bring her in. She is placed at the house start only,
        // not on later mornings.
        mom->setActive(false);
        later::kMomSpiderType.enable(mom);
        if (auto* agent = mom->getComponent<engine::NavAgent>()) agent->setEnabled(true);
    }
    setActive(SpiderMomEyes.get(), true);
}

// Shared by the first wake-up and the later ones. Day 1 also sets the far plane, shows the centre
// dot and stops the bed sound; on later days resetEnemyForDay does the last two, and the bed
// buttons are switched on here instead.
void StartNewDay::handOverControl(bool firstDay) {
    setActive(playerInBed.get(), false);
    setActive(Player.get(), true);
    enableCameraFollow();
    // The distance follows fogOnOff alone: 18 when it is on, otherwise 45. Later mornings do not
    // write it again.
    if (auto* cam = carried<engine::Camera>(clipPlaneHolder); cam && firstDay) cam->farClipPlane = on(keys::fogOnOff) ? 18 : 45;
    for (const Obj* o : {&joystick, &crouchButtonParent, &crouchButton, &optionButton}) setActive(o->get(), true);
    if (!firstDay) setActive(allBedButtons.get(), true);
    // In Practice nothing here enables her agent or her behaviour.
    if (!practice()) enableHexmaBrain();
    if (firstDay) {
        setActive(mittPrick.get(), true);
        setActive(kliverUrBedLjud.get(), false);
    }
    engine::Trace::line("control_granted").field("day", daysCounter).end();
}

// ---------- later days ----------

engine::Sequence StartNewDay::newDay() {
    // The day goes up before any ad is considered, so newDayAfterADS already finds the new number
    // when it picks its title.
    enterDay(daysCounter + 1);
    const bool adDay = daysCounter >= 3 && daysCounter <= 5;
    // The ad controller (found by its type anywhere in the scene) is told the game goes on.
    auto adController = [] { return engine::Engine::current().findObjectOfType(later::kAds.declaration().type); };
    auto adFlags = [](engine::Component* ads) {
        later::kAdsWinOrLose.write(ads, false);
        later::kAdsFromMenu.write(ads, false);
        later::kAdsStillInGame.write(ads, true);
    };
    if (adDay) adFlags(adController());
    co_await wait(1.0f);
    // The controller is looked up again after the wait instead of keeping the earlier pointer,
    // which might no longer be valid a second later. Its flags are then written once more.
    engine::Component* ads = adDay ? adController() : nullptr;
    if (ads) adFlags(ads);
    // The ad controller resumes the morning itself; without one (or without ShowAd) go straight on.
    if (!ads || !later::kShowAd.call(&ads->object())) startSequence(newDayAfterADS());
    // This runs as soon as the morning has been started or left to the ad controller; it does not
    // wait for the title or the wake-up.
    stopChaseFade();
}

// Takes the fade as a member pointer, so one body serves each title from day 2 on. With fades
// lasting 1 / fadeTextSpeed seconds, the title needs about 1 + 0.33 + 2 + 1 = 4.33 seconds.
engine::Sequence StartNewDay::dayTitle(engine::Sequence (StartNewDay::*fade)(float, float, float), Obj title,
                                       bool bloodAfter) {
    // The speed must be set before the fade is created, because FadeText2 and its siblings read
    // the field when they are called.
    fadeTextSpeed = 3;
    co_await wait(1.0f);
    playStartTextSound();
    co_await run((this->*fade)(0, 1, 2));
    co_await wait(2.0f);
    fadeTextSpeed = 1;
    fadeUpBackground();
    co_await run((this->*fade)(1, 0, 2));
    setActive(title.get(), false);
    // The blood appears once the title is gone and before the black screen starts to fade in
    // newDayAfterADS.
    if (bloodAfter) {
        setActive(bloodscreenDay4.get(), true);
        setActive(bloodOnBed.get(), true);
    }
}

engine::Sequence StartNewDay::newDayAfterADS() {
    // The painting decides how long the game lasts. Without all four pieces, day 5 is announced as
    // the last day and day 6 ends the game; with them, day 6 is played and day 7 ends it.
    const bool painting = allPiecesInPlace();
    switch (daysCounter) {
        case 2:
            writeLimpDays(true, false);
            co_await run(dayTitle(&StartNewDay::FadeText2, day2Text, false));
            break;
        case 3:
            // Setting the day 3 flag clears the day 2 flag in the same call, so the two are not
            // left on together.
            writeLimpDays(false, true);
            co_await run(dayTitle(&StartNewDay::FadeText3, day3Text, false));
            break;
        case 4: co_await run(dayTitle(&StartNewDay::FadeText4, day4Text, true)); break;
        case 5:
            if (painting) co_await run(dayTitle(&StartNewDay::FadeText5, day5Text, false));
            else co_await run(dayTitle(&StartNewDay::FadeText5LD, day5LastDayText, false));
            break;
        case 6:
            if (painting) co_await run(dayTitle(&StartNewDay::FadeText6, day6Text, false));
            else playerNotMadeIt = true;
            break;
        case 7: playerNotMadeIt = true; break;
        default: break;
    }
    // This leaves before the wake-up clip and the hand-over, so no control is granted on a morning
    // that ends the game.
    if (playerNotMadeIt) {
        co_await run(gameOver());
        co_return;
    }

    co_await wait(2.0f);
    co_await run(resetTeddy());
    // Days 2 and 4 share a clip, day 3 has its own, and days 5 and 6 use the clip of the first
    // morning.
    const char* clip = (daysCounter == 2 || daysCounter == 4) ? "PlayerInBed2"
                       : daysCounter == 3                     ? "PlayerInBed3"
                                                              : "PlayerInBed";
    if (auto* clips = carried<engine::ClipPlayer>(animationHolder)) {
        clips->crossFade(clip);
        // beginNextMorning leaves PlayerInBed at speed -50 to rewind it. Without this reset, days
        // 5 and 6, which use that clip, would play it backwards at that speed.
        clips->setSpeed(clip, 1.0f);
    }
    setActive(kliverUrBedLjud.get(), true);
    setActive(gallercollider.get(), false);
    fadeBlackScreen(blackScreenTexture.get(), 0, 6);
    placeHexma();
    co_await wait(11.0f);
    handOverControl(false);
    // Comes after the hand-over, which has just enabled her behaviour, so her timers and flags
    // start the day from the values set there.
    resetEnemyForDay();
}

engine::Sequence StartNewDay::resetTeddy() {
    // Once velmoraAppeard is set, the teddy is left where it is.
    if (velmoraAppeard) co_return;
    auto* dropped = kDroppedTeddy.find();
    auto* pos = TeddyPos.get();
    // All three are checked before anything is destroyed, so a missing template or position cannot
    // cost the player the dropped teddy.
    if (!dropped || !Teddy || !pos) co_return;
    engine::destroy(dropped);
    engine::Engine::current().spawn(*Teddy.get(), pos->position(), pos->rotation());
    co_await wait(0.5f);
    // The new copy is found under the clone name and renamed. Otherwise the next morning would
    // take it for a dropped teddy, even if the player had never touched it.
    if (auto* fresh = kDroppedTeddy.find()) fresh->setName("Teddy");
}

engine::Sequence StartNewDay::gameOver() {
    setActive(Hexma.get(), false);
    setActive(soundHolder2.get(), false);
    setActive(playerInBed.get(), false);
    // The enemy, the ambience and the bed view are off by now, so without a playerDead component
    // the game stays like that and no end scene follows.
    auto* films = carried<playerDead>(gameController);
    if (!films) co_return;
    // Practice has its own ending and leaves the stored turn of the end scenes untouched.
    if (practice()) {
        startSequence(films->gameOverNoHexma());
        co_return;
    }
    // The stored number walks through four end scenes: 0 plays scene 4 and stores 1, then come
    // scene 3, scene 2 and startEndScene, which stores 0 again. An unknown number is treated like
    // 0. Each case stores the next number before starting its scene, so the turn has moved on even
    // if that scene is not watched to the end.
    switch (Store::read(keys::DiffGOsceneData)) {
        case 1:
            Store::write(keys::DiffGOsceneData, 2);
            startSequence(films->startEndScene3());
            break;
        case 2:
            Store::write(keys::DiffGOsceneData, 3);
            startSequence(films->startEndScene2());
            break;
        case 3:
            Store::write(keys::DiffGOsceneData, 0);
            startSequence(films->startEndScene());
            break;
        default:
            Store::write(keys::DiffGOsceneData, 1);
            films->startEndScene4();
            break;
    }
}

// Clears what the day before left on the enemy. The eye colour, the centre dot and the bed sound
// are reset even when her behaviour is missing.
void StartNewDay::resetEnemyForDay() {
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (her) {
        her->timerBed = 0;
        her->playerNearHexma = her->playerHaveTeddy = false;
    }
    if (auto* eye = carried<engine::MeshRenderer>(HexmaEyeColor)) eye->material.color = {0.588f, 0.588f, 0.588f, 1.0f};
    // beginNextMorning switched the dot off for the night; it returns only now that the player is
    // up.
    setActive(mittPrick.get(), true);
    setActive(kliverUrBedLjud.get(), false);
    if (her) {
        her->playerHiding = her->hexmaInBastu = false;
        her->bastuTimer = 15;
        her->bastuDoorTimer = 20;
        her->bastuTimeOff = false;
        // A release still counting from the day before would open the sauna door this morning.
        her->StartbastuSafeTimer = false;
        her->bastuSafeTimer = 0;
    }
}

// ---------- title fades: one body, seven images ----------

engine::Sequence StartNewDay::FadeText1(float s, float e, float) { return titleFade(day1, s, e, fadeTextSpeed); }
// The title fades keep the same three parameters, though the last is unused, because dayTitle
// calls them through one member pointer type.
engine::Sequence StartNewDay::FadeText2(float s, float e, float) { return titleFade(day2, s, e, fadeTextSpeed); }
engine::Sequence StartNewDay::FadeText3(float s, float e, float) { return titleFade(day3, s, e, fadeTextSpeed); }
engine::Sequence StartNewDay::FadeText4(float s, float e, float) { return titleFade(day4, s, e, fadeTextSpeed); }
engine::Sequence StartNewDay::FadeText5(float s, float e, float) { return titleFade(day5, s, e, fadeTextSpeed); }
engine::Sequence StartNewDay::FadeText5LD(float s, float e, float) {
    return titleFade(day5LastDay, s, e, fadeTextSpeed);
}
engine::Sequence StartNewDay::FadeText6(float s, float e, float) { return titleFade(day6, s, e, fadeTextSpeed); }

// ---------- seams ----------

void StartNewDay::writeLimpDays(bool d2, bool d3) {
    // The controller and the head-bob each hold their own copy of the day flags. Both are written
    // here so they agree, and either is skipped alone if it is missing.
    if (auto* body = carried<FPSControllerNEW>(Player)) {
        body->day2 = d2;
        body->day3 = d3;
    }
    if (auto* steps = carried<Footsteps>(playerCam)) {
        steps->day2 = d2;
        steps->day3 = d3;
    }
}

void StartNewDay::writeSensitivity(int value) {
    if (auto* sens = carried<saveSensitivityData>(savedValue)) sens->sliderValue = static_cast<float>(value);
}

void StartNewDay::enableHexmaBrain() {
    if (auto* agent = carried<engine::NavAgent>(Hexma)) agent->setEnabled(true);
    if (auto* her = carried<EnemyAIHexma>(Hexma)) her->setEnabled(true);
}

void StartNewDay::playStartTextSound() {
    if (auto* sting = carried<SoundEffectsPlayerInBed>(soundHolder)) sting->startTextSound();
}

void StartNewDay::fadeUpBackground() {
    if (auto* ambience = carried<backgroundSound>(soundHolder2)) ambience->fadeUp = true;
}

void StartNewDay::stopChaseFade() {
    // The theme is read from the settings again, not remembered from the house start, and only the
    // chase music of that one theme is touched.
    const Obj& chase = on(keys::NightMareOnOff)   ? hexmaHuntMusicHolderNightmare
                       : on(keys::HalloweenOnOff) ? hexmaHuntMusicHolderHalloween
                       : on(keys::ChristmasOnOff) ? hexmaHuntMusicHolderChristmas
                                                  : hexmaHuntMusicHolder;
    if (auto* hunt = carried<fadeUpDownHexmaHunt>(chase)) hunt->startFade = false;
}

void StartNewDay::enableCameraFollow() {
    // The camera-follow and the clip player sit on the same object but are looked up separately,
    // so one is still enabled when the other is absent.
    if (auto* look = carried<CameraFollowExample>(clipPlaneHolder)) look->setEnabled(true);
    if (auto* clips = carried<engine::ClipPlayer>(clipPlaneHolder)) clips->setEnabled(true);
}

void StartNewDay::showExtraDayText() {
    if (auto* text = carried<HexmaGoneText>(playerGetExtraDay)) text->textOnOff = true;
}

}  // namespace hexma
