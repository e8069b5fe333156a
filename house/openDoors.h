#pragma once
// The open-door button's ray from the player's eye: what it rests on decides whether the button
// shows and what a press does — doors and lids play their clips, locks rattle, mechanisms of the
// house start. Sits on "doorRay" under the player camera.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Controls.h"

namespace engine {
class NavObstacle;
class ParticleSystem;
}  // namespace engine

namespace hexma {

class openDoors : public engine::Behaviour {
    HEXMA_TYPE(openDoors)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Clip = engine::Ref<engine::AudioClip>;
    static constexpr float kReach = 4.0f;        // units of the ray
    static constexpr float kMessageTime = 3.0f;  // s a message stays after it was last shown
    static constexpr int kRows = 38;

    engine::LayerMask layerMask;  // scene: the layers the ray must not hit; inverted on the first frame
    Obj doorRay, openDoorButton;
    bool openTheDoor = false;  // the press is armed
    bool playSound = false;    // a "once" action ran for this press
    bool playerTaken = false;  // the ray is suspended (capture, death, escape, end of day)
    Obj player, gameController, hexma;
    Obj needCarkeyText, garageportLockedText;
    bool textTimerOnOff = false;
    float textTimer = 0;
    bool playerFanHurt = false, garageportLock = false, canJumpOut = false, canJumpIn = false, playerTrySteal = false;
    Obj footstepHolder, bloodScreenHolder, microSparks, garageportAnimHolder, carSensorFront, winController, checkPcrouch,
        giljotin, GiljoAchivementsTrigger, secretDoor, secretDoorTrigger, bastuSpak;
    engine::Ref<engine::ParticleSystem> bastuSteam;
    Obj bastuBom, bastuDoor;
    engine::Ref<engine::NavObstacle> bastuDoorCarv;
    Obj noiceObjectBastu, tavelspak, bokhylla, Crow, baklucka, elevatorController, ironDoorsHolder, bombCoffin_1,
        bombCoffin_2;
    Clip microDoor, fingerFan, giljotinLjud, doorLockedLjud, secretDoorButton, garagePortSound, bakluckaLocked,
        brokenCarDoor, switchOnOff, bastuBomNer, bokhyllaLjud, crowAttack, burDoor, moveGaller, openIronDoors, openCoffin,
        openLockerDoor;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onFrame() override;

    // A press of the button (pressOpenDoor): arms the ray for one action.
    void press();
    // The row of the table the object would match (1..38), for the trace and the tests.
    int rowFor(const engine::SceneObject& hit) const;

private:
    int tickWriter_ = -1;
    int presses_ = 0;            // counts presses, so a press is traced once per row
    int tracedPress_ = -1, tracedRow_ = 0;

    void ray();
    void act(int row, engine::SceneObject& hit);
    void showButton(bool on);
    bool once();
    void bleed();
    bool haveCarKey() const;  // the inventory on gameController carries the car key
    void tracePress(int row, const engine::SceneObject& hit);
    void showMessage(engine::SceneObject* text);
    void messageTimer();
    bool landedHard() const;
    bool crouching() const;
    engine::Sequence giljotinPulse();
    engine::Sequence barDown();
    engine::Sequence barUp();
    engine::Sequence stealEnds();
};

// The open-door button: a click arms the ray. On a desktop the "OpenDoor" action clicks it
// while it is shown.
class pressOpenDoor : public engine::Behaviour {
    HEXMA_TYPE(pressOpenDoor)
public:
    engine::Ref<openDoors> doorScriptHolder;
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void onFrame() override;
    void TaskOnClick();
};

}  // namespace hexma
