/*
 * Turns what the player looks at into an action. onFrame casts a ray from doorRay, rowFor maps the
 * hit object's tag or name to a row number, and act shows the use button and, if a press is armed,
 * performs that row. press() arms openTheDoor and clears playSound; the press then lives across
 * frames until a row, a miss or a plain surface disarms it. Much of the state sits in the scene:
 * many rows retag or rename objects so that a later ray finds another row. pressOpenDoor feeds
 * button clicks and the OpenDoor key into press().
 */
#include "house/openDoors.h"

#include <string_view>

#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Input.h"
#include "engine/nav/NavObstacle.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "house/HouseShared.h"
#include "house/checkIronDoors.h"
#include "items/InventoryController.h"
#include "player/BloodOverlays.h"
#include "player/FPSControllerNEW.h"
#include "player/playerCrawl.h"

namespace hexma {

namespace {

// Rows whose press plays a clip on the hit object's player on every armed frame; the moving
// door turns "Untagged", which disarms the next frame, so one press moves it once.
struct Toggle {
    std::string_view tag;
    int row;
    const char* clip;
};
// Open and closed are separate entries, so the tag alone picks the clip: innerdoorClosed plays
// InnerdoorOpen. loda2Open is left to row 8, which disarms by itself.
constexpr Toggle kToggles[] = {
    {"innerdoorClosed", 1, "InnerdoorOpen"},           {"innerdoorOpen", 2, "InnerdoorClose"},
    {"smalldoorClosed", 4, "SmallDoorOpen"},           {"smalldoorOpen", 4, "SmallDoorClose"},
    {"vitrindoorRclosed", 6, "VitrindoorHallOpen"},    {"vitrindoorRopen", 6, "VitrindoorHallClose"},
    {"vitrindoorLclosed", 6, "VitrindoorHallLOpen"},   {"vitrindoorLopen", 6, "VitrindoorHallLClose"},
    {"vitrindoorVRLclosed", 6, "VitrindoorVRLOpen"},   {"vitrindoorVRLopen", 6, "VitrindoorVRLClose"},
    {"vitrindoorVRRclosed", 6, "VitrindoorVRROpen"},   {"vitrindoorVRRopen", 6, "VitrindoorVRRClose"},
    {"kylClosed", 7, "KylOpen"},                       {"kylOpen", 7, "KylClose"},
    {"kitchenDoor1Closed", 7, "KitchenDoor1Open"},     {"kitchenDoor1Open", 7, "KitchenDoor1Close"},
    {"kitchenDoor2Closed", 7, "KitchenDoor2Open"},     {"kitchenDoor2Open", 7, "KitchenDoor2Close"},
    {"loda1Closed", 7, "Loda1Open"},                   {"loda1Open", 7, "Loda1Close"},
    {"loda2Closed", 7, "Loda2Open"},                   {"garde1Closed", 9, "Garde1Open"},
    {"garde1Open", 9, "Garde1Close"},                  {"motorhuvClosed", 12, "motorhuvOpen"},
    {"motorhuvOpen", 12, "motorhuvClose"},
};

const Toggle* toggleFor(std::string_view tag) {
    for (const Toggle& t : kToggles)
        if (t.tag == tag) return &t;
    return nullptr;
}

// The other rows, in table order: matched by tag, or by name where the row says so.
struct RowMatch {
    int row;
    // True compares text with the object's name, false with its tag; both must match in full.
    bool byName;
    std::string_view text;
};
// Keep the rows ascending: rowFor stops at the first one that cannot beat its best match. Entries
// may share a row, as 11 and 37 do.
constexpr RowMatch kRowMatches[] = {
    {3, false, "innerdoorLocked"},  {3, false, "steeldoorLocked"}, {5, false, "smalldoorLocked"},
    {8, false, "loda2Open"},        {10, false, "bakluckaLocked"}, {11, false, "bakluckaClosed"},
    {11, false, "bakluckaOpen"},    {13, false, "garageport"},     {14, false, "microdoor"},
    {15, false, "prisondoorlocked"}, {16, false, "fanhurt"},       {17, false, "window"},
    {18, false, "giljotinspak"},    {19, false, "secretdoorbutton"}, {20, false, "bastuspakOff"},
    {21, false, "bastuspakOn"},     {22, false, "bastubomUppe"},   {23, false, "bastubomNere"},
    {24, false, "brokencardoor"},   {25, false, "handskfack"},     {26, false, "playersteal"},
    {27, false, "tavelspak"},       {28, false, "burdoor"},        {29, false, "gallerhole"},
    {30, true, "ElevatorDoor1"},    {31, true, "1_Elevator_Knapp"}, {32, true, "1_Elevator_Knapp_CallDown"},
    {33, true, "LockerDoorSpiderCellar"}, {34, false, "irondoors"}, {35, true, "1_CoffinLockSpiderCellar1"},
    {36, true, "1_CoffinLockSpiderCellar2"}, {37, false, "golv"},  {37, false, "car"},
    {37, false, "Untagged"},        {37, false, "remoteLock"},     {37, false, "elevator"},
};

EnemyAIHexma* brainOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->getComponent<EnemyAIHexma>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- fields

void openDoors::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("doorRay", doorRay);
    f("openDoorButton", openDoorButton);
    f("openTheDoor", openTheDoor);
    f("playSound", playSound);
    f("playerTaken", playerTaken);
    f("player", player);
    f("gameController", gameController);
    f("hexma", hexma);
    f("needCarkeyText", needCarkeyText);
    f("garageportLockedText", garageportLockedText);
    f("textTimerOnOff", textTimerOnOff);
    f("textTimer", textTimer);
    f("playerFanHurt", playerFanHurt);
    f("garageportLock", garageportLock);
    f("canJumpOut", canJumpOut);
    f("canJumpIn", canJumpIn);
    f("playerTrySteal", playerTrySteal);
    f("footstepHolder", footstepHolder);
    f("bloodScreenHolder", bloodScreenHolder, engine::carrying<playerInBeartrap>());
    f("microSparks", microSparks);
    f("garageportAnimHolder", garageportAnimHolder);
    f("carSensorFront", carSensorFront);
    f("winController", winController);
    f("checkPcrouch", checkPcrouch);
    f("giljotin", giljotin);
    f("GiljoAchivementsTrigger", GiljoAchivementsTrigger);
    f("secretDoor", secretDoor);
    f("secretDoorTrigger", secretDoorTrigger);
    f("bastuSpak", bastuSpak);
    f("bastuSteam", bastuSteam);
    f("bastuBom", bastuBom);
    f("bastuDoor", bastuDoor);
    f("bastuDoorCarv", bastuDoorCarv);
    f("noiceObjectBastu", noiceObjectBastu);
    f("tavelspak", tavelspak);
    f("bokhylla", bokhylla);
    f("Crow", Crow);
    f("baklucka", baklucka);
    f("elevatorController", elevatorController);
    f("ironDoorsHolder", ironDoorsHolder);
    f("bombCoffin_1", bombCoffin_1);
    f("bombCoffin_2", bombCoffin_2);
    f("microDoor", microDoor);
    f("fingerFan", fingerFan);
    f("giljotinLjud", giljotinLjud);
    f("doorLockedLjud", doorLockedLjud);
    f("secretDoorButton", secretDoorButton);
    f("garagePortSound", garagePortSound);
    f("bakluckaLocked", bakluckaLocked);
    f("brokenCarDoor", brokenCarDoor);
    f("switchOnOff", switchOnOff);
    f("bastuBomNer", bastuBomNer);
    f("bokhyllaLjud", bokhyllaLjud);
    f("crowAttack", crowAttack);
    f("burDoor", burDoor);
    f("moveGaller", moveGaller);
    f("openIronDoors", openIronDoors);
    f("openCoffin", openCoffin);
    f("openLockerDoor", openLockerDoor);
}

void openDoors::methods(engine::Methods& m) { m("press", &openDoors::press); }

void openDoors::onCreate() {
    // The writer captures this, so it must not outlive the behaviour; onDestroy removes it by the
    // handle kept in tickWriter_.
    tickWriter_ = engine::Trace::addTickWriter([this](engine::TraceLine& t) {
        t.field("doorButton", openDoorButton && openDoorButton->activeSelf());
        t.field("armed", openTheDoor);
    });
}

void openDoors::onDestroy() { engine::Trace::removeTickWriter(tickWriter_); }

// Flips every bit of the configured mask once. A second run would restore the original and give
// the ray the opposite set of layers.
void openDoors::onFirstFrame() { layerMask = ~layerMask; }

void openDoors::press() {
    openTheDoor = true;
    // Opens the once() guard for this press; the raised count below lets tracePress log it even on
    // the same row.
    playSound = false;
    ++presses_;
}

// ---------------------------------------------------------------- the pass

void openDoors::onFrame() {
    if (playerTaken || landedHard()) showButton(false);  // the press stays armed
    else ray();
    // Runs even while the ray is suspended, so a message on screen still times out when the player
    // is taken or lands hard.
    messageTimer();
}

void openDoors::ray() {
    if (!doorRay) return;
    engine::RaycastHit hit;
    // A hit without an object counts as a miss, because act gets it by reference. A miss also
    // drops the armed press, so it is not carried through empty space to the next door.
    if (!engine::Physics::raycast(doorRay->position(), doorRay->forward(), hit, kReach, layerMask) || !hit.object) {
        showButton(false);
        openTheDoor = false;
        return;
    }
    act(rowFor(*hit.object), *hit.object);
}

int openDoors::rowFor(const engine::SceneObject& hit) const {
    const std::string& tag = hit.tag();
    // The table's order decides: toggles and the rest interleave by row number.
    int best = 38;
    // 38 stands for no match. The tag innerdoorClosed lowers best to 1, and the loop then breaks
    // at its first entry, row 3.
    if (const Toggle* t = toggleFor(tag)) best = t->row;
    for (const RowMatch& m : kRowMatches) {
        if (m.row >= best) break;
        // Name rows 30 to 36 come before 37, so an object named ElevatorDoor1 but tagged Untagged
        // still returns 30.
        if (m.byName ? hit.name() == m.text : tag == m.text) return m.row;
    }
    return best;
}

// The stuck blood of a cut or a bite, on the game controller's overlays.
void openDoors::bleed() {
    if (auto* blood = bloodScreenHolder ? bloodScreenHolder->getComponent<playerInBeartrap>() : nullptr) blood->playerStuck();
}

bool openDoors::haveCarKey() const {
    auto* inventory = gameController ? gameController->getComponent<InventoryController>() : nullptr;
    // No controller, or no inventory on it, counts as having no key.
    return inventory && inventory->has(Item::carKey);
}

// Grants one effect per press: the first call takes the guard and returns true, later ones return
// false until press() clears it. Ask it only when armed, as calling it uses the guard up.
bool openDoors::once() {
    if (playSound) return false;
    playSound = true;
    return true;
}

void openDoors::showButton(bool on) { show(openDoorButton.get(), on); }

void openDoors::tracePress(int row, const engine::SceneObject& hit) {
    // Some rows stay armed over several frames, and without this check one press would write a
    // line for each of them. The same press reaching a different row is logged again.
    if (tracedPress_ == presses_ && tracedRow_ == row) return;
    tracedPress_ = presses_;
    tracedRow_ = row;
    engine::Trace::line("door_press").field("row", row).field("object", hit.name()).field("tag", hit.tag());
}

void openDoors::showMessage(engine::SceneObject* text) {
    show(text, true);
    if (text) engine::Trace::line("hint").field("text", text->name());
    // Both messages share this timer. Showing one restarts it, so a message already on screen
    // stays until the new one's time is up.
    textTimerOnOff = true;
    textTimer = 0;
}

void openDoors::messageTimer() {
    if (!textTimerOnOff) return;
    textTimer += engine::Time::deltaTime();
    // Strictly more than kMessageTime has to pass; then both texts are hidden, whichever was
    // shown.
    if (textTimer <= kMessageTime) return;
    textTimerOnOff = false;
    textTimer = 0;
    show(needCarkeyText.get(), false);
    show(garageportLockedText.get(), false);
}

bool openDoors::landedHard() const {
    auto* c = player ? player->getComponent<FPSControllerNEW>() : nullptr;
    // Without a player or its controller the answer is false, so the ray keeps working.
    return c && c->playerLandHard;
}

bool openDoors::crouching() const {
    auto* c = checkPcrouch ? checkPcrouch->getComponent<playerCrawl>() : nullptr;
    return c && c->PlayerHukarSig;
}

// One row of the table for the object the ray rests on.
void openDoors::act(int row, engine::SceneObject& hit) {
    // A copy taken at the top: disarm() changes openTheDoor for the next frame but not the
    // decision made in this one.
    const bool armed = openTheDoor;
    auto* self = &object();
    // The hexma:: prefix is needed, since inside this class playSound names the bool member, which
    // hides the free function.
    auto sound = [&](const Clip& c) { hexma::playSound(self, c.get()); };
    // Shows the button; on a press runs `fn` once (one rattle, one sound, one effect per press).
    auto onceRow = [&](auto&& fn) {
        showButton(true);
        // The order matters: once() is reached only when armed, so merely looking at an object
        // does not use up the guard.
        if (armed && once()) {
            tracePress(row, hit);
            fn();
        }
    };
    // Rows that skip this keep the press armed. once() then blocks a repeat, but openTheDoor stays
    // true until another row, a miss or row 37 clears it.
    auto disarm = [&] { openTheDoor = false; };
    // Holds for one frame by itself: onceRow shows the button again on the next one unless the row
    // changes too, through a new tag, a new name or a flag tested first.
    auto hide = [&] { showButton(false); };
    // Untagged belongs to row 37, so the next ray on this object hides the button and disarms,
    // unless its name matches an earlier row.
    auto untag = [&] { hit.setTag("Untagged"); };

    if (const Toggle* t = toggleFor(hit.tag()); t && t->row == row) {
        showButton(true);
        if (armed) {
            tracePress(row, hit);
            playClip(&hit, t->clip);
        }
        return;
    }
    switch (row) {
        case 3:
            onceRow([&] { playClip(&hit, "InnerdoorLocked"); });
            break;
        case 5:
            onceRow([&] { playClip(&hit, "SmallDoorLocked"); });
            break;
        case 8:
            showButton(true);
            if (armed) {
                tracePress(row, hit);
                playClip(&hit, "Loda2Close");
                // Disarming here starts the clip a single time without waiting for the object's
                // tag to change.
                disarm();
            }
            break;
        case 10:
            onceRow([&] {
                // A press made without the key is spent on the message; once the key is held, a
                // new press is needed to get past once().
                if (haveCarKey()) {
                    playClip(baklucka.get(), "bakluckaOpen");
                } else {
                    showMessage(needCarkeyText.get());
                    sound(bakluckaLocked);
                }
            });
            break;
        case 11:
            showButton(true);
            if (armed) {
                tracePress(row, hit);
                // The tag is read from the hit object while the clip plays on baklucka, so one row
                // serves both directions.
                playClip(baklucka.get(), hit.tag() == "bakluckaClosed" ? "bakluckaOpen" : "bakluckaClose");
            }
            break;
        case 13:
            showButton(true);
            if (!armed) break;
            if (garageportLock) {
                // The padlock is off: the port opens for good, without the once guard.
                tracePress(row, hit);
                playClip(garageportAnimHolder.get(), "garageportOpen");
                sound(garagePortSound);
                // Removing the hit object is what stands in for the guard: with it gone, the ray
                // cannot find row 13 through it again.
                hit.engine().destroy(&hit);
                later::garagedoorOpen(carSensorFront.get());
            } else if (once()) {
                tracePress(row, hit);
                showMessage(garageportLockedText.get());
                sound(brokenCarDoor);
            }
            break;
        case 14:
            showButton(true);
            if (armed) {
                tracePress(row, hit);
                playClip(&hit, "MicroDoorOpen");
                untag();
                sound(microDoor);
                show(microSparks.get(), true);
            }
            break;
        case 15:
            onceRow([&] {
                // The tag is set by prisonDoorOpenClose::closed(). This clip is neither of the two
                // that door watches for, so a rattle leaves its open or closed state alone.
                playClip(&hit, "prisondoorLocked");
                sound(doorLockedLjud);
                engine::SceneObject* door = &hit;
                // The trace names the object that carries the clip player and falls back to the
                // hit object if none is found.
                if (auto* p = nearestClipPlayer(&hit)) door = &p->object();
                engine::Trace::line("door_rattle").field("door", door->name());
            });
            break;
        case 16:
            // Tested ahead of onceRow, which would show the button: once the player is hurt, this
            // row only hides it.
            if (playerFanHurt) {
                hide();
                break;
            }
            onceRow([&] {
                playClip(footstepHolder.get(), "playerHurt");
                bleed();
                playerFanHurt = true;
                hide();
                sound(fingerFan);
            });
            break;
        case 17:
            // At the window only standing up, and only where a jump is possible.
            if (crouching() || (!canJumpOut && !canJumpIn)) {
                hide();
                break;
            }
            onceRow([&] {
                // Out wins if both flags are set. The flag that was used is cleared, so the same
                // jump waits until it is set again.
                if (canJumpOut) {
                    later::jumpOut(winController.get());
                    canJumpOut = false;
                } else {
                    later::jumpIn(winController.get());
                    canJumpIn = false;
                }
                hide();
                show(checkPcrouch.get(), false);
            });
            break;
        case 18:
            onceRow([&] {
                playClip(giljotin.get(), "giljotinOn");
                sound(giljotinLjud);
                hide();
                untag();
                startSequence(giljotinPulse());
            });
            break;
        case 19:
            onceRow([&] {
                playClip(secretDoor.get(), "SecretDoorOpenLittle");
                playClip(&hit, "secretDoorButton");
                sound(secretDoorButton);
                show(secretDoorTrigger.get(), true);
                hide();
                untag();
            });
            break;
        case 20:
            onceRow([&] {
                playClip(bastuSpak.get(), "BastuSpakOn");
                sound(switchOnOff);
                // The new tag makes the next ray choose row 21. This press cannot switch straight
                // back: it stays armed, but its once() is used up.
                hit.setTag("bastuspakOn");
                if (auto* p = bastuSteam.get()) p->emission = true;
                if (auto* b = brainOf(hexma)) b->bastuswitchOn = true;
            });
            break;
        case 21:
            onceRow([&] {
                playClip(bastuSpak.get(), "BastuSpakOff");
                sound(switchOnOff);
                hit.setTag("bastuspakOff");
                if (auto* p = bastuSteam.get()) p->emission = false;
                if (auto* b = brainOf(hexma)) {
                    b->bastuswitchOn = false;
                    b->bastuTimer = 20;
                }
            });
            break;
        case 22:
            // The bar only comes down over a shut sauna door.
            if (!bastuDoor || !bastuDoor->compareTag("innerdoorClosed")) {
                hide();
                break;
            }
            onceRow([&] {
                playClip(bastuBom.get(), "BastuBomNer");
                sound(bastuBomNer);
                // The hit object is out of use while the bar moves; barDown tags bastuBom as
                // bastubomNere 1 s later, which opens row 23.
                untag();
                // bastuDoor was tested before onceRow, so it is not null here. The new tag has no
                // row, so the door cannot be opened under the bar until barUp restores
                // innerdoorClosed.
                bastuDoor->setTag("bastudoorLocked");
                auto* b = brainOf(hexma);
                if (b && b->hexmaInBastu) {
                    // Only while it carves does the sauna door's obstacle stand in her way.
                    if (auto* carv = bastuDoorCarv.get()) {
                        carv->setEnabled(true);
                        carv->carve = true;
                    }
                    // Stays on for about 1 s, until barDown hides it.
                    show(noiceObjectBastu.get(), true);
                }
                startSequence(barDown());
                if (b) b->bastuBomNere = true;
                hide();
                disarm();
            });
            break;
        case 23:
            onceRow([&] {
                playClip(bastuBom.get(), "BastuBomUpp");
                untag();
                // Undoes the obstacle of row 22. If she was not inside then, it was not switched
                // on there, and these writes still leave it off.
                if (auto* carv = bastuDoorCarv.get()) {
                    carv->carve = false;
                    carv->setEnabled(false);
                }
                startSequence(barUp());
                if (auto* b = brainOf(hexma)) {
                    b->bastuBomNere = false;
                    b->bastuSafeTimer = 0;
                }
                hide();
                disarm();
            });
            break;
        case 24:
            onceRow([&] {
                sound(brokenCarDoor);
                // A kinematic body ignores forces and gravity; clearing the flag lets the door
                // drop.
                if (auto* body = hit.getComponent<engine::Rigidbody>()) body->setKinematic(false);
                untag();
                hide();
                disarm();
                later::destroyBrokenCardorr(&hit);
            });
            break;
        case 25:
            onceRow([&] {
                playClip(&hit, "handskfackOpen");
                sound(secretDoorButton);
                untag();
                hide();
                disarm();
            });
            break;
        case 26:
            if (playerTrySteal) {
                hide();
                break;
            }
            onceRow([&] {
                later::crowPlayerSteal(Crow.get());
                playClip(footstepHolder.get(), "playerHurt");
                bleed();
                // Blocks the row for 2 s, until stealEnds clears it. The same press cannot steal
                // again after that, because once() is used up.
                playerTrySteal = true;
                hide();
                sound(crowAttack);
                startSequence(stealEnds());
            });
            break;
        case 27:
            onceRow([&] {
                playClip(tavelspak.get(), "Tavelspak");
                playClip(bokhylla.get(), "BookShelfMove");
                // Played from bokhylla itself, where the other sounds in this function come from
                // this behaviour's own object.
                if (bokhylla) hexma::playSound(bokhylla.get(), bokhyllaLjud.get());
                untag();
                hide();
                disarm();
            });
            break;
        case 28:
            onceRow([&] {
                playClip(&hit, "BurDoorOpen");
                later::crowBurdoorIsOpen(Crow.get());
                sound(burDoor);
                untag();
                hide();
                disarm();
            });
            break;
        case 29:
            onceRow([&] {
                playClip(&hit, "GallerHole");
                sound(moveGaller);
                untag();
                hide();
                disarm();
            });
            break;
        case 30:
            onceRow([&] {
                // Neither name nor tag is changed here, so the row can match again on the next
                // frame and a new press works the doors again.
                later::elevatorDoorsCloseOpen(elevatorController.get());
                hide();
                disarm();
            });
            break;
        case 31:
        case 32:
            onceRow([&] {
                playClip(&hit, "HissKnappPress");
                if (row == 31) later::elevatorGo(elevatorController.get());
                else later::callElevatorDown(elevatorController.get());
                hide();
                disarm();
            });
            break;
        case 33:
            onceRow([&] {
                playClip(&hit, "spiderCellarLuckaOpen");
                // The new name fails the full comparison in rowFor, so row 33 no longer matches
                // and the object's tag decides instead.
                hit.setName("LockerDoorSpiderCellarOpen");
                sound(openLockerDoor);
                hide();
                disarm();
            });
            break;
        case 34:
            onceRow([&] {
                playClip(ironDoorsHolder.get(), "openIrondoors");
                // This call retags both leaves as irondoorsOpen, which takes them out of row 34.
                if (auto* iron = gameController ? gameController->getComponent<checkIronDoors>() : nullptr)
                    iron->IrondoorsIsOpen();
                sound(openIronDoors);
                hide();
                disarm();
            });
            break;
        case 35:
        case 36:
            onceRow([&] {
                // Row 35 gives 1 and row 36 gives 2; the number picks the clip, the new name and
                // the coffin object.
                const int n = row - 34;
                playClip(&hit, n == 1 ? "CoffinLock1Open" : "CoffinLock2Open");
                hit.setName(n == 1 ? "1_CoffinLockSpiderCellar1Open" : "1_CoffinLockSpiderCellar2Open");
                // The lock has been renamed by now whatever bombCoff answers, so each lock asks it
                // once; the coffin object appears only on a true result.
                if (later::bombCoff(gameController.get(), n)) show((n == 1 ? bombCoffin_1 : bombCoffin_2).get(), true);
                sound(openCoffin);
                hide();
                disarm();
            });
            break;
        case 37:
            hide();
            disarm();
            break;
        default:
            break;  // row 38: the button and the armed press keep their state
    }
}

engine::Sequence openDoors::giljotinPulse() {
    // The trigger is active from 0.15 s to 1.15 s after the pull.
    co_await wait(0.15f);
    show(GiljoAchivementsTrigger.get(), true);
    co_await wait(1.0f);
    show(GiljoAchivementsTrigger.get(), false);
}

engine::Sequence openDoors::barDown() {
    co_await wait(1.0f);
    if (bastuBom) bastuBom->setTag("bastubomNere");
    show(noiceObjectBastu.get(), false);
}

engine::Sequence openDoors::barUp() {
    co_await wait(1.0f);
    if (bastuBom) bastuBom->setTag("bastubomUppe");
    // The door becomes usable only now; while the bar was rising it still carried bastudoorLocked.
    if (bastuDoor) bastuDoor->setTag("innerdoorClosed");
}

engine::Sequence openDoors::stealEnds() {
    co_await wait(2.0f);
    playerTrySteal = false;
}

// ---------------------------------------------------------------- the button

void pressOpenDoor::fields(engine::Fields& f) {
    f("doorScriptHolder", doorScriptHolder);
    f("btn1", btn1);
}

void pressOpenDoor::methods(engine::Methods& m) { m("TaskOnClick", &pressOpenDoor::TaskOnClick); }

void pressOpenDoor::onFirstFrame() {
    // Pointer clicks and the key in onFrame both arrive through this handler, so there is one path
    // to press().
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}

void pressOpenDoor::onFrame() {
    auto* in = object().engine().findService<engine::InputState>();
    if (!in || !in->keyPressed("OpenDoor") || !btn1) return;
    // The key obeys the button's state: while the button is hidden or not interactable, it arms
    // nothing.
    if (btn1->object().activeInHierarchy() && btn1->isInteractable()) btn1->click();
}

void pressOpenDoor::TaskOnClick() {
    if (auto* d = doorScriptHolder.get()) d->press();
}

}  // namespace hexma
