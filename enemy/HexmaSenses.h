#pragma once
// The Hexma's other senses and their watchers: the close-by sight trigger, hearing the player
// on the floor, the sensor that ends her blindness, the prison camera and the door-button ray.
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

using ObjRef = engine::Ref<engine::SceneObject>;

// Sees a player who has already touched her and stays close.
class hexmaSeePlayerTrigger : public engine::Behaviour {
    HEXMA_TYPE(hexmaSeePlayerTrigger)
public:
    ObjRef hexma;
    void fields(engine::Fields& f) override { f("hexma", hexma, engine::carrying("EnemyAIHexma")); }
    void onTriggerStay(engine::Collider& other) override { playerClose(other); }
    void onTriggerExit(engine::Collider& other) override { playerClose(other); }

private:
    void playerClose(engine::Collider& other);
};

// A creaking place on the floor: the player stepping on it leaves a noise marker for her.
class HexmaHear : public engine::Behaviour {
    HEXMA_TYPE(HexmaHear)
public:
    ObjRef Hexma;
    engine::Ref<engine::Template> spawnObject;
    engine::Ref<engine::AudioClip> PlayerLjud;
    float soundCooldown = 3, soundTimer = 0;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override { soundCooldown = 3; }
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    void TryPlaySound();  // plays PlayerLjud unless the cooldown still runs
};

// Touching the blinded Hexma gives her sight back.
class HexmaCloseSensor : public engine::Behaviour {
    HEXMA_TYPE(HexmaCloseSensor)
public:
    ObjRef hexma, hexmaEye;
    void fields(engine::Fields& f) override {
        f("hexma", hexma, engine::carrying("EnemyAIHexma"));
        f("hexmaEye", hexmaEye, engine::carrying("EnemyEye"));
    }
    void onTriggerEnter(engine::Collider& other) override;
};

// The prison camera: the player walking into the cell springs a trap that locks him in and
// calls her there; she walking in only clears `playerInPrison`.
class cameraSeeTrigger : public engine::Behaviour {
    HEXMA_TYPE(cameraSeeTrigger)
public:
    ObjRef noiceObject1, noiceObject2, noiceObject3, noiceObject4;
    bool camSee = false, camActivated = false, doorClosed = false;
    ObjRef Hexma, player, doorTrigger, planka1, planka2, planka3, cameraAlarm, galler, gallerColliders, prisonDoor;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Sequence spring(bool byPlayer, bool byHexma);
};

// Her arrival at the cell door hides the noise objects that called her.
class hexmaClosePrisondoor : public engine::Behaviour {
    HEXMA_TYPE(hexmaClosePrisondoor)
public:
    ObjRef noiceObjects;
    void fields(engine::Fields& f) override { f("noiceObjects", noiceObjects); }
    void onTriggerEnter(engine::Collider& other) override;
};

// Shows the door button while the player's ray points at a door opener.
class SeeDooropener : public engine::Behaviour {
    HEXMA_TYPE(SeeDooropener)
public:
    ObjRef yellowRay1, hitDoorButton;
    void fields(engine::Fields& f) override {
        f("yellowRay1", yellowRay1);
        f("hitDoorButton", hitDoorButton);
    }
    void onFrame() override;
};

}  // namespace hexma
