/*
 * Wires a StartNewDay component to a set of scene objects, then lets a test advance the engine and
 * read the outcome from object states, the store and the captured trace. buildHouse starts many
 * fields at the opposite of the value a test later expects, which makes a skipped step visible.
 * Settings go into the store before the first frame after buildHouse, because the house start
 * reads them then. The raw pointers belong to the current scene: after eng.unloadScene() they must
 * not be used until buildHouse has filled them again.
 */
#pragma once
// A small house built in code around StartNewDay: every reference it uses, the real behaviours of
// the player, the enemy and the sound it writes (switched off, so they only hold their fields), probes
// standing in for the behaviours of later subsystems (found by type name), and helpers to run days.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Graphic.h"
#include "enemy/EnemyAIHexma.h"
#include "enemy/HexmaReactions.h"
#include "flow/StartNewDay.h"
#include "flow/playerDead.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/Sensitivity.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"
#include "tests/support/Fixture.h"
#include "utilities/Fades.h"

namespace hexma::test {

// Stands in for a behaviour of a later subsystem: any type name, the fields the day cycle writes.
class Probe : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    explicit Probe(std::string type) : type_(std::move(type)) {}
    // Returns the name given to this object, not kTypeName, which is how one class can answer to
    // several type names. The pointer is valid only as long as the probe lives.
    const char* typeName() const override { return type_.c_str(); }

    bool fadeUp = false, startFade = true, textOnOff = false;
    // All three start at the opposite of what MorningTest expects after an ad, so a write that
    // does not happen fails the test.
    bool playerWinOrLose = true, isStartingFromMenu = true, playerStillInGame = false;
    int shownAds = 0;
    std::function<void()> onShowAd;

    // Publishes the flags under their own names, for code that knows the behaviour only by its
    // type name. shownAds is left out and can be read only through a Probe pointer.
    void fields(engine::Fields& f) override {
        f("fadeUp", fadeUp);
        f("startFade", startFade);
        f("textOnOff", textOnOff);
        f("playerWinOrLose", playerWinOrLose);
        f("isStartingFromMenu", isStartingFromMenu);
        f("playerStillInGame", playerStillInGame);
    }
    void methods(engine::Methods& m) override {
        m("ShowAd", &Probe::ShowAd);
    }
    void ShowAd() {
        // Counted before the callback runs, because the callback may resume the morning from
        // inside this call.
        ++shownAds;
        if (onShowAd) onShowAd();
    }

private:
    std::string type_;
};

class DayCycleTest : public EngineTest {
protected:
    using Obj = engine::SceneObject;
    StartNewDay* day = nullptr;
    playerDead* films = nullptr;
    Obj* controller = nullptr;
    Obj *player = nullptr, *playerCam = nullptr, *hexma = nullptr, *joystick = nullptr;
    FPSControllerNEW* body = nullptr;
    Footsteps* footsteps = nullptr;
    EnemyAIHexma* brain = nullptr;
    engine::NavAgent* hexmaNav = nullptr;
    engine::Camera* camera = nullptr;
    engine::RenderSettings* renderSettings = nullptr;
    engine::MeshRenderer* eyes = nullptr;
    HexmaGoneText* extraDayText = nullptr;
    engine::AudioSource* sting = nullptr;  // the day title's sound, on soundHolder
    backgroundSound* background = nullptr;
    std::vector<fadeUpDownHexmaHunt*> chaseFaders;  // plain, Nightmare, Halloween, Christmas
    engine::ClipPlayer* wakeClips = nullptr;
    engine::Image* blackScreen = nullptr;
    // The outer index is the layout number minus one, and the inner order is the order of the
    // names: layouts[2][0] is OP3.
    std::vector<std::vector<Obj*>> layouts;
    // Entry i is the position of HexmaStartPos(i + 1). The four differ, so a position tells which
    // start point was drawn.
    const std::vector<engine::Vec3> starts{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    // Equal to none of the start points, which lets a test tell a Hexma left in place from one
    // that was moved.
    const engine::Vec3 hexmaScenePos{-3, 0, -3};

    // Captured lines stay in memory for traced() to search; TearDown closes the trace again.
    void SetUp() override { engine::Trace::captureToMemory(); }
    void TearDown() override { engine::Trace::close(); }

    void set(std::string_view key, int v) { eng.store().write(key, v); }
    int stored(std::string_view key) { return eng.store().read(key); }

    // The flag sets only the object's own state. A child made active under an inactive parent
    // still reports activeSelf() as true.
    Obj& obj(const std::string& name, bool active, Obj* parent = nullptr) {
        Obj& o = make(name, parent);
        o.setActive(active);
        return o;
    }
    Probe* probe(Obj& o, const char* type, bool enabled = true) {
        auto* p = o.addComponent<Probe>(type);
        p->setEnabled(enabled);
        return p;
    }
    template <class T>
    T* add(Obj& o, bool enabled = true) {
        // The enabled flag is written right after attaching, before a test runs a frame.
        auto* c = o.addComponent<T>();
        c->setEnabled(enabled);
        return c;
    }
    // The look sensitivity holder wins across games: the one the day cycle writes now.
    saveSensitivityData* sensitivity() const { return carried<saveSensitivityData>(day->savedValue); }
    // Fills two references in one call: the parent object goes into parentField and the image on
    // its child is returned for the caller to store. Switching the parent off hides the title with
    // it.
    engine::Ref<engine::Image> title(engine::Ref<engine::SceneObject>& parentField, const std::string& parentName,
                                     const std::string& imageName) {
        Obj& parent = obj(parentName, true);
        parentField = &parent;
        auto* img = make(imageName, &parent).addComponent<engine::Image>();
        // White but fully transparent, so an alpha above 0 proves that the fade-in has started.
        img->color = {1, 1, 1, 0};
        return img;
    }

    // Builds the house around a fresh StartNewDay (call again after unloadScene for a new game).
    void buildHouse(float fadeTextSpeed = 1.0f) {
        // StartNewDay and playerDead share this object, and day->gameController points back to it.
        // A message sent to the controller can therefore reach both.
        controller = &make("GameController");
        day = controller->addComponent<StartNewDay>();
        films = controller->addComponent<playerDead>();
        day->gameController = controller;
        day->fadeTextSpeed = fadeTextSpeed;

        day->day1 = title(day->day1Text, "day1Text", "day1");
        day->day2 = title(day->day2Text, "day2Text", "day2");
        day->day3 = title(day->day3Text, "day3Text", "day3");
        day->day4 = title(day->day4Text, "day4Text", "day4");
        day->day5 = title(day->day5Text, "day5Text", "day5");
        day->day5LastDay = title(day->day5LastDayText, "day5LastDayText", "day5LastDay");
        day->day6 = title(day->day6Text, "day6Text", "day6");
        blackScreen = make("blackScreenTexture").addComponent<engine::Image>();
        // Opaque from the start, the reverse of the titles: the wake-up has to fade it away.
        blackScreen->color = {0, 0, 0, 1};
        day->blackScreenTexture = blackScreen;
        day->bloodscreenDay4 = &obj("bloodscreenDay4", false);
        day->bloodOnBed = &obj("bloodOnBed", false);

        Obj& anim = make("animationHolder");
        wakeClips = anim.addComponent<engine::ClipPlayer>();
        // With automatic play off, isPlaying() can be true only because the day cycle started a
        // clip.
        wakeClips->playAutomatically = false;
        for (const char* name : {"PlayerInBed", "PlayerInBed2", "PlayerInBed3"}) {
            auto* clip = eng.asset<engine::AnimationClip>(name);
            // Looked up first because buildHouse may run several times in one test, and a clip
            // that is already registered must not be added twice.
            if (!clip) {
                auto c = std::make_unique<engine::AnimationClip>(name);
                // Matches the 11 s wake-up in the timing tests. The wait does not depend on it:
                // MissingReferencesDoNothingAndKeepTheTiming has no clips and still expects 20 s
                // in total.
                c->length = 11;
                // Taken before the move. Moving the unique_ptr hands over ownership but leaves the
                // clip at the same address, so the pointer stays usable.
                clip = c.get();
                eng.addAsset(std::move(c));
            }
            wakeClips->addClip(clip);
        }
        day->animationHolder = &anim;
        day->playerInBed = &obj("playerInBed", true);
        // Inactive until the hand-over; secondsUntilControl() watches exactly this flag.
        player = &obj("Player", false);
        body = add<FPSControllerNEW>(*player, false);
        day->Player = player;
        playerCam = &make("playerCam", player);
        footsteps = add<Footsteps>(*playerCam);
        day->playerCam = playerCam;
        Obj& clipPlane = make("clipPlaneHolder");
        camera = add<engine::Camera>(clipPlane);
        day->clipPlaneHolder = &clipPlane;
        renderSettings = add<engine::RenderSettings>(make("Lighting"));
        day->kliverUrBedLjud = &obj("kliverUrBedLjud", false);
        day->mittPrick = &obj("mittPrick", false);
        joystick = &obj("joystick", false);
        day->joystick = joystick;
        day->crouchButtonParent = &obj("crouchButtonParent", false);
        day->crouchButton = &obj("crouchButton", false);
        day->optionButton = &obj("optionButton", false);
        day->allBedButtons = &obj("allBedButtons", false);

        hexma = &make("HexmaParent");
        hexma->setPosition(hexmaScenePos);
        brain = add<EnemyAIHexma>(*hexma, false);
        // These flags and timerBed start away from their reset values. MorningTest, for example,
        // expects timerBed to go from 9 to 0.
        brain->playerNearHexma = brain->playerHaveTeddy = brain->playerHiding = brain->hexmaInBastu = true;
        brain->bastuTimeOff = true;
        brain->timerBed = 9;
        hexmaNav = add<engine::NavAgent>(*hexma, false);
        day->Hexma = hexma;
        Obj& eyeObj = make("HexmaEyeColor", hexma);
        eyes = add<engine::MeshRenderer>(eyeObj);
        day->HexmaEyeColor = &eyeObj;
        // Holds the addresses of the fields, so the loop can fill HexmaStartPos1 to HexmaStartPos4
        // by index.
        engine::Ref<engine::SceneObject>* startFields[] = {&day->HexmaStartPos1, &day->HexmaStartPos2,
                                                           &day->HexmaStartPos3, &day->HexmaStartPos4};
        for (size_t i = 0; i < 4; ++i) {
            Obj& s = make("HexmaStartPos" + std::to_string(i + 1));
            s.setPosition(starts[i]);
            *startFields[i] = &s;
        }
        day->HexmaMessage = &obj("HexmaMessage", false);
        // Starts active because the first frame is expected to switch it off.
        day->MomCrawl = &obj("MomCrawl", true);

        Obj& sound = make("soundHolder");
        // Has no clip yet. A clip on this source later shows that the title sound was set, and its
        // name shows which one.
        sting = sound.addComponent<engine::AudioSource>();
        if (!eng.asset<engine::AudioClip>("dayTitleBell"))
            eng.addAsset(engine::AudioClip::fromSamples("dayTitleBell", std::vector<float>(4800, 0.1f)));
        add<SoundEffectsPlayerInBed>(sound, false)->startText = eng.asset<engine::AudioClip>("dayTitleBell");
        day->soundHolder = &sound;
        Obj& sound2 = make("soundHolder2");
        background = add<backgroundSound>(sound2, false);
        day->soundHolder2 = &sound2;
        // A second call would otherwise append to pointers from the unloaded scene, and
        // chaseFaders[0] would be stale.
        chaseFaders.clear();
        for (auto* f : {&day->hexmaHuntMusicHolder, &day->hexmaHuntMusicHolderNightmare,
                        &day->hexmaHuntMusicHolderHalloween, &day->hexmaHuntMusicHolderChristmas}) {
            // The size is read before the push, which names the objects hunt0 to hunt3 in the
            // order of the fields.
            Obj& h = make("hunt" + std::to_string(chaseFaders.size()));
            chaseFaders.push_back(add<fadeUpDownHexmaHunt>(h, false));
            chaseFaders.back()->startFade = true;
            *f = &h;
        }

        day->KnarrandeGolv = &obj("KnarrandeGolv", false);
        day->KnarrandeGolvExtreme = &obj("KnarrandeGolvExtreme", false);
        day->tavla = &obj("tavla", false);
        day->tavelBitPlace1 = &obj("tavelBitPlace1", false);
        day->tavelBitPlace2 = &obj("tavelBitPlace2", false);
        day->tavelBitPlace3 = &obj("tavelBitPlace3", false);

        using R = engine::Ref<engine::SceneObject>;
        // Pairs each name with the address of its field, listed in name order. The groups differ
        // in size (7, 5, 6, 7 and 7), so activeLayout() compares with each group's own count.
        const std::vector<std::vector<std::pair<const char*, R*>>> groups = {
            {{"OP1", &day->OP1}, {"OP1_2", &day->OP1_2}, {"OP1_3", &day->OP1_3}, {"OP1_4", &day->OP1_4},
             {"OP1_5", &day->OP1_5}, {"OP1_6", &day->OP1_6}, {"OP1_7", &day->OP1_7}},
            {{"OP2", &day->OP2}, {"OP2_2", &day->OP2_2}, {"OP2_3", &day->OP2_3}, {"OP2_4", &day->OP2_4},
             {"OP2_5", &day->OP2_5}},
            {{"OP3", &day->OP3}, {"OP3_2", &day->OP3_2}, {"OP3_3", &day->OP3_3}, {"OP3_4", &day->OP3_4},
             {"OP3_5", &day->OP3_5}, {"OP3_6", &day->OP3_6}},
            {{"OP4", &day->OP4}, {"OP4_2", &day->OP4_2}, {"OP4_3", &day->OP4_3}, {"OP4_4", &day->OP4_4},
             {"OP4_5", &day->OP4_5}, {"OP4_6", &day->OP4_6}, {"OP4_7", &day->OP4_7}},
            {{"OP5", &day->OP5}, {"OP5_2", &day->OP5_2}, {"OP5_3", &day->OP5_3}, {"OP5_4", &day->OP5_4},
             {"OP5_5", &day->OP5_5}, {"OP5_6", &day->OP5_6}, {"OP5_7", &day->OP5_7}},
        };
        layouts.clear();
        // Built in reverse so that creation order cannot pass for name order.
        for (const auto& g : groups) {
            std::vector<Obj*> objs(g.size());
            // Counts down with an unsigned index: the test happens before the decrement, so a
            // group of 7 gives 6 down to 0 and stops without wrapping.
            for (size_t i = g.size(); i-- > 0;) {
                Obj& o = obj(g[i].first, false);
                // Writes labelled entries such as "OP1_2:enable" to the journal, from which a test
                // reads the order of activation.
                auto* rec = o.addComponent<Recorder>();
                rec->journal = &journal;
                rec->label = g[i].first;
                *g[i].second = &o;
                // Stored by index, so the vector is in name order although the objects are created
                // backwards.
                objs[i] = &o;
            }
            layouts.push_back(objs);
        }

        Obj& extra = make("playerGetExtraDay");
        extraDayText = extra.addComponent<HexmaGoneText>();
        day->playerGetExtraDay = &extra;
        Obj& saved = make("savedValue");
        day->savedValue = &saved;  // before the holder starts: a second game's copy redirects it
        add<saveSensitivityData>(saved);
        day->gallercollider = &obj("gallercollider", true);
        // All decorations start active. Those that do not belong to the chosen theme have to be
        // switched off by the day cycle.
        for (auto [field, name] : {std::pair{&day->bloodHanging, "bloodHanging"}, {&day->rats, "rats"},
                                   {&day->Halloween, "Halloween"}, {&day->Skeleton, "Skeleton"},
                                   {&day->Christmas, "Christmas"}, {&day->littleSanta, "littleSanta"}})
            *field = &obj(name, true);
    }

    // Which layout (1-5) has its objects active, 0 if none, -1 if more than one or a partial one.
    int activeLayout() const {
        int found = 0;
        for (size_t i = 0; i < layouts.size(); ++i) {
            size_t on = 0;
            for (auto* o : layouts[i]) on += o->activeSelf() ? 1 : 0;
            if (on == 0) continue;
            // With 6 of 6 objects of the third group on and nothing found before, the result is 3.
            // With 5 of 6 on, or with a second complete group, it is -1.
            if (on != layouts[i].size() || found) return -1;
            found = static_cast<int>(i) + 1;
        }
        return found;
    }

    // Game seconds until the player is handed control, or nullopt within `limit`.
    std::optional<double> secondsUntilControl(double limit = 40) {
        // Time counts from this call, not from the start of the game, and the flag is checked once
        // per frame. If the player is already active, the result is one frame's time.
        const double t0 = eng.time();
        while (eng.time() - t0 < limit) {
            frames(1);
            if (player->activeSelf()) return eng.time() - t0;
        }
        return std::nullopt;
    }

    // Trace lines of one event (captured in memory), without the blanks after ':' and ','.
    static std::vector<std::string> traced(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& line : engine::Trace::captured()) {
            std::string l;
            for (size_t i = 0; i < line.size(); ++i) {
                l += line[i];
                // Skips a single blank, turning "day": 1 into "day":1, so searches need not care
                // how the trace is spaced. Blanks after these characters inside text values go
                // too.
                if ((line[i] == ':' || line[i] == ',') && i + 1 < line.size() && line[i + 1] == ' ') ++i;
            }
            // The closing quote is part of the search, so asking for "tick" does not match a
            // longer event name that begins the same way.
            if (l.find("\"event\":\"" + event + "\"") != std::string::npos) out.push_back(l);
        }
        return out;
    }
};

}  // namespace hexma::test
