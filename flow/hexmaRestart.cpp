/*
 * Counts down while the Hexma is out of action, then brings her back at one of four positions.
 * setTime or setTime2 fills timerCount by difficulty, a raised startTimer or startTimer2 makes
 * onFrame count it down, and respawn moves her and calls noArrow to clear her state. The count has
 * to be filled before a flag goes up, since countdown works with whatever value is there. A dead
 * player ends the wait early.
 */
#include "flow/hexmaRestart.h"

#include <algorithm>

#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavAgent.h"
#include "engine/store/Store.h"
#include "utilities/Fades.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

using engine::SceneObject;

void hexmaRestart::fields(engine::Fields& f) {
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("HexmaBody", HexmaBody);
    f("HexmaEyeLock", HexmaEyeLock);
    f("HexmaStartPos1", HexmaStartPos1, engine::required().named());
    f("HexmaStartPos2", HexmaStartPos2, engine::required().named());
    f("HexmaStartPos3", HexmaStartPos3, engine::required().named());
    f("HexmaStartPos4", HexmaStartPos4, engine::required().named());
    f("timerCount", timerCount);
    f("startTimer", startTimer);
    f("startTimer2", startTimer2);
    f("RandomNR", RandomNR);
    f("playerFallDead", playerFallDead);
    f("playerDead", playerDead);
    f("playerFloor_1", playerFloor_1);
    f("playerFloor_2", playerFloor_2);
    f("playerFloor_Cellar", playerFloor_Cellar);
    f("playerFloor_SideHouse", playerFloor_SideHouse);
}

void hexmaRestart::methods(engine::Methods& m) {
    m("setTime", &hexmaRestart::setTime);
    m("setTime2", &hexmaRestart::setTime2);
    m("noArrow", &hexmaRestart::noArrow);
}

void hexmaRestart::setTime() {
    switch (engine::Store::read(keys::DiffData)) {
        case 0: timerCount = 30; break;
        case 1: timerCount = 90; break;
        // A count of 0 falls below zero on the first frame that takes time off it, so she returns
        // almost at once.
        case 2:
        case 3: timerCount = 0; break;
        default: break;  // Practice (and anything else) keeps the count
    }
}

void hexmaRestart::setTime2() {
    switch (engine::Store::read(keys::DiffData)) {
        case 0: timerCount = 60; break;
        case 1: timerCount = 120; break;
        case 2: timerCount = 30; break;
        case 3: timerCount = 15; break;
        default: break;
    }
}

void hexmaRestart::onFrame() {
    countdown(startTimer);
    countdown(startTimer2);
}

void hexmaRestart::countdown(bool& flag) {
    if (!flag) return;
    timerCount -= engine::Time::deltaTime();
    // Waits on while the count is zero or more and the player lives. With 0.01 left and a frame of
    // 0.02 seconds the count becomes -0.01 and she respawns; either death flag ends the wait
    // whatever is left.
    if (timerCount >= 0 && !playerFallDead && !playerDead) return;
    // Lowered before the respawn, so one raised flag brings her back once.
    flag = false;
    respawn();
}

// Only the floor flag tested for the drawn number matters. With playerFloor_2 alone set, 2 gives
// HexmaStartPos3, while 1, 3 and 4 give their own positions; a moved-on 4 wraps round to the
// first.
engine::SceneObject* hexmaRestart::startFor(int n) const {
    switch (n) {
        case 1: return (playerFloor_Cellar ? HexmaStartPos2 : HexmaStartPos1).get();
        case 2: return (playerFloor_2 ? HexmaStartPos3 : HexmaStartPos2).get();
        case 3: return (playerFloor_1 ? HexmaStartPos4 : HexmaStartPos3).get();
        case 4: return (playerFloor_SideHouse ? HexmaStartPos1 : HexmaStartPos4).get();
        default: return nullptr;
    }
}

void hexmaRestart::respawn() {
    auto* hexma = Hexma.get();
    setActive(hexma, false);
    RandomNR = static_cast<float>(engine::Random::range(1, 4));
    auto* start = startFor(static_cast<int>(RandomNR));
    // Without a start position she is switched back on where she was.
    if (start && hexma) hexma->setPosition(start->position());
    setActive(hexma, true);
    {
        auto line = engine::Trace::line("hexma_respawn");
        line.field("n", ++respawns_);
        line.field("at", start ? std::string_view(start->name()) : std::string_view(""));
        if (hexma) line.point("pos", hexma->position().x, hexma->position().y, hexma->position().z);
    }
    setActive(HexmaBody.get(), true);
    // Lowered here so that a death which cut this wait short does not cut the next one too.
    playerFallDead = playerDead = false;
    noArrow();
}

void hexmaRestart::noArrow() {
    setActive(HexmaEyeLock.get(), false);
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (!her) return;
    her->hitByArrow = her->hitByGun = her->hitByCar = her->freeze = her->hexmaStandBesideCar = false;
    her->bastuKilled = her->ragdollSpawn = her->hexmaInBastu = false;
    her->bastuTimer = 15;
    her->bastuDoorTimer = 20;
    her->bastuTimeOff = her->huntPlayer = her->hexmaIsFollow = her->hitByPepperStart = false;
    her->hexmaPepperReact = her->hitByPepper = her->seePlayer = false;
    her->waypointStop = true;
    // Her knock-outs untag her; back on her feet every trigger that looks for her sees her again.
    if (SceneObject* o = Hexma.get()) o->setTag("hexma");

    // Without the teddy only the spider flag is reset. With the teddy and a dead spider both flags
    // are cleared; with the teddy and a live spider they stay and her speed is set instead.
    if (!her->playerHaveTeddy) {
        her->spiderIsDead = false;
    } else if (her->spiderIsDead) {
        her->playerHaveTeddy = her->spiderIsDead = false;
    } else {
        // The player still carries the teddy: she comes back at her chase speed and chase walk rate,
        // as she hunts a player with the teddy.
        if (auto* agent = carried<engine::NavAgent>(Hexma)) agent->speed = her->hexmasFollowSpeed;
        if (auto* clips = carried<engine::ClipPlayer>(her->animationHolder)) clips->setSpeed("Walk", her->hexmasAnimFollowSpeed);
    }
}

}  // namespace hexma
