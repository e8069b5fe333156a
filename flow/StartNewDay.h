#pragma once
// The spine of a game in the house: the house start and first wake-up, every later morning,
// the day titles, the item layouts, the game-over hand-off and the painting's extra day.
#include <array>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class StartNewDay : public engine::Behaviour {
    HEXMA_TYPE(StartNewDay)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Img = engine::Ref<engine::Graphic>;  // a title may be an image or a text

    // The current day, 1-7 while a house scene runs; restarts at 1 with every house scene.
    static inline int daysCounter = 0;

    float fadeTextSpeed = 1.0f;  // title fades last 1 / fadeTextSpeed s
    float RandomHexmaPos = 0;
    float RandomPlaceObjects = 0;
    float RandomNRTavelbitar = 0;
    bool tavelbit1 = false, tavelbit2 = false, tavelbit3 = false, tavelbit4 = false;
    bool allaTavelbitarOnPlace = false;
    bool velmoraAppeard = false;
    bool playerNotMadeIt = false;

    // Day titles and their parents.
    Img day1, day2, day3, day4, day5, day5LastDay, day6;
    Obj day1Text, day2Text, day3Text, day4Text, day5Text, day5LastDayText, day6Text;
    Img blackScreenTexture;
    Obj bloodscreenDay4, bloodOnBed;
    // Wake-up.
    Obj animationHolder, playerInBed, Player, playerCam, clipPlaneHolder, kliverUrBedLjud, mittPrick;
    // On-screen controls.
    Obj joystick, crouchButtonParent, crouchButton, optionButton, allBedButtons;
    // Enemy and mother spider.
    Obj Hexma, HexmaEyeColor, HexmaStartPos1, HexmaStartPos2, HexmaStartPos3, HexmaStartPos4, HexmaMessage;
    Obj SpiderMom, SpiderMomEyes, SpiderMomStartPos, MomCrawl;
    // Sound.
    Obj soundHolder, soundHolder2;
    Obj musicHolder, musicHolderNightmare, musicHolderHalloween, musicHolderChristmas;
    Obj hexmaHuntMusicHolder, hexmaHuntMusicHolderNightmare, hexmaHuntMusicHolderHalloween,
        hexmaHuntMusicHolderChristmas;
    // Difficulty objects.
    Obj KnarrandeGolv, KnarrandeGolvExtreme, tavla, tavelBitPlace1, tavelBitPlace2, tavelBitPlace3;
    // Item layouts, five groups.
    Obj OP1, OP1_2, OP1_3, OP1_4, OP1_5, OP1_6, OP1_7;
    Obj OP2, OP2_2, OP2_3, OP2_4, OP2_5;
    Obj OP3, OP3_2, OP3_3, OP3_4, OP3_5, OP3_6;
    Obj OP4, OP4_2, OP4_3, OP4_4, OP4_5, OP4_6, OP4_7;
    Obj OP5, OP5_2, OP5_3, OP5_4, OP5_5, OP5_6, OP5_7;
    // Painting reward, teddy, theme objects, others.
    Obj playerGetExtraDay;
    engine::Ref<engine::Template> Teddy;
    Obj TeddyPos;
    Obj bloodHanging, rats, Halloween, Skeleton, Christmas, littleSanta, littleSantaPos;
    Obj gallercollider, gameController, savedValue;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;  // the painting check
    void onDestroy() override;

    engine::Sequence houseStart();
    engine::Sequence newDay();
    engine::Sequence newDayAfterADS();
    engine::Sequence FadeText1(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText2(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText3(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText4(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText5(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText5LD(float startLevel, float endLevel, float duration);
    engine::Sequence FadeText6(float startLevel, float endLevel, float duration);

    // Starters for callers that reach this behaviour by name (end of day, ad controller).
    void startNewDay() { startSequence(newDay()); }
    void startNewDayAfterADS() { startSequence(newDayAfterADS()); }

    bool allPiecesInPlace() const { return tavelbit1 && tavelbit2 && tavelbit3 && tavelbit4; }

private:
    bool achievement_ThePuzzleOK = false;
    int tickWriter_ = -1;

    void setupDifficulty(int diff);
    void activateLayout();
    void setupFog();
    void setupThemeAndMusic();
    void placeHexma();
    void placeSpiderMom();
    void handOverControl(bool firstDay);
    void resetEnemyForDay();
    // The title of days 2-6: faster fade-in, hold, fade-out, then the title (and day-4 blood).
    engine::Sequence dayTitle(engine::Sequence (StartNewDay::*fade)(float, float, float), Obj title, bool bloodAfter);
    engine::Sequence resetTeddy();
    engine::Sequence gameOver();
    void enterDay(int day);
    bool playerHasControl() const;
    static bool practice();

    // Seams into the controller, the enemy and the other subsystems; each does nothing while the
    // behaviour it writes is missing.
    void writeLimpDays(bool d2, bool d3);        // FPSControllerNEW and Footsteps: day2 / day3
    void writeSensitivity(int value);            // saveSensitivityData.sliderValue on savedValue
    void enableHexmaBrain();                     // NavAgent and EnemyAIHexma on Hexma
    void playStartTextSound();                   // SoundEffectsPlayerInBed.startTextSound
    void fadeUpBackground();                     // backgroundSound.fadeUp on soundHolder2
    void stopChaseFade();                        // fadeUpDownHexmaHunt.startFade of the theme
    void enableCameraFollow();                   // camera-follow and clip player on clipPlaneHolder
    void showExtraDayText();                     // HexmaGoneText.textOnOff on playerGetExtraDay
};

}  // namespace hexma
