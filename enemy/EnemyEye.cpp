/*
 * Tests each frame whether the player can be seen and reports it through the brain's seePlayer.
 * Three points on him are tested in turn, each keeping its own mark between frames. One marked
 * point holds the brain's flag up while another is blocked.
 */
#include "enemy/EnemyEye.h"

#include "enemy/EnemyAIHexma.h"
#include "engine/physics/Physics.h"
#include "utilities/Fades.h"

namespace hexma {

void EnemyEye::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("myTransform", myTransform);
    f("target", target);
    f("targetR", targetR);
    f("targetL", targetL);
    f("hexma", hexma, engine::carrying<EnemyAIHexma>());
    f("seeRange", seeRange);
    f("SeeAngle", SeeAngle);
    f("seePlayer", seePlayer);
    f("seePlayerR", seePlayerR);
    f("seePlayerL", seePlayerL);
}

void EnemyEye::onFirstFrame() {
    layerMask = ~layerMask;
    seeRange = 550;
    SeeAngle = 90;
}

void EnemyEye::onFrame() {
    EnemyAIHexma* brain = carried<EnemyAIHexma>(hexma);
    if (!brain || !myTransform || !target) return;
    const engine::Vec3 eye = object().position();
    // The angle to target alone decides inView for all three points; the side points get no angle
    // of their own.
    const float angle = engine::angleBetween(object().forward(), target->position() - eye);
    if (brain->hitByArrow || brain->hitByPepper) return;
    const bool inView = angle <= SeeAngle;
    const engine::Vec3 from = myTransform->position();

    // One point: a clear line to it within range marks it; anything in the way clears it. The
    // brain's flag is cleared only when none of the other two points is marked.
    auto test = [&](engine::SceneObject* point, bool& own, const bool& otherA, const bool& otherB, bool mainPoint) {
        if (!point) return;
        engine::RaycastHit hit;
        if (!engine::Physics::linecast(from, point->position(), hit, layerMask) || !hit.object) return;
        if (hit.object->name() == point->name()) {
            // Both sides are squared: 20 units give 400 and pass, 25 give 625 and return with the
            // marks unchanged.
            if ((point->position() - from).sqrLength() >= seeRange) return;
            if (inView) {
                own = true;
                brain->seePlayer = true;
            } else if (mainPoint) {
                if (!otherA && !otherB) brain->seePlayer = false;
            } else {
                own = true;
            }
        } else {
            own = false;
            if (!otherA && !otherB) brain->seePlayer = false;
        }
    };
    // The marks are read live: when all three are set and then blocked together, the first two
    // tests clear only their own and the third also clears the brain's flag.
    test(target.get(), seePlayer, seePlayerR, seePlayerL, true);
    test(targetR.get(), seePlayerR, seePlayer, seePlayerL, false);
    test(targetL.get(), seePlayerL, seePlayerR, seePlayer, false);
}

}  // namespace hexma
