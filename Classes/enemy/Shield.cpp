/*
 * Runs a slow walker that stands in its lane as an obstacle. Walking is driven by distance to a
 * point near the hero, while the other states are driven by stateTimer. A hit interrupts either
 * walking or standing, and both resume through run(), which finds out again whether there is any
 * way left to go. When the death animation ends, a Trooper is created at the same position and
 * lane before the walker is reported for removal.
 */
#include "enemy/Shield.h"

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kArmatureName = "ene03_ani";

}  // namespace

Shield::Shield() {
    shadeStyle.holdFrame = true;
    enemyId = kShieldId;
    armatureNo = 3;
    loadStats(kShieldId);
    speed = kRunSpeed;
    halveHpUnderBoost2();
}

Shield::~Shield() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Shield::createMe() {
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    // Ids count from one and the table from zero, so id 3 reads entry 2.
    const engine::Size box = myEnemyCollisionSize[kShieldId - 1];
    // The left lane's hero is to the right, the right lane's to the left.
    createCollisionBox(box, engine::Vec2(lane == 0 ? kCollisionOffset : -kCollisionOffset, 0));

    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Shield::process(float dt) {
    if (animationPaused) {
        return;
    }
    if (enemyState == STATE_RUN) {
        walkToStandPoint(dt);
        // Walking has no time limit; the return keeps a leftover timer from ending the state.
        return;
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
    } else {
        stateTimer = 0;
        endTimedState();
    }
}

void Shield::walkToStandPoint(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    // Without a hero or manager there is no target, so it waits in place and tries again in the
    // next frame.
    if (!hero || !manager) {
        return;
    }
    // Worked out anew each frame, so the walker follows any change in the hero's position.
    const engine::Vec2 target =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), kStandDistance, 0);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Comparing before dividing keeps a distance of zero away from the division. With a step of
    // 0.5 and 10 left, t is 0.05 and both coordinates move 5 percent of the way.
    if (step < distance) {
        const double t = step / distance;
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
    } else {
        // Stands where it is, without snapping onto the point.
        idle();
    }
}

void Shield::endTimedState() {
    switch (enemyState) {
        case STATE_HIT:
            // Walks on; already at its point it stands again in the next frame.
            run();
            break;
        case STATE_DIE:
            // The Trooper takes posX, posY and lane from this object, so it is created before the
            // removal is reported.
            leaveTrooper();
            readyToBeRemoved(true);
            break;
        default:
            // Standing lasts for good; the removed state waits for the manager.
            break;
    }
}

void Shield::leaveTrooper() {
    EnemyManager* manager = EnemyManager::getInstance();
    // With no manager the Trooper is left out, but the removal still goes ahead.
    if (manager) {
        manager->createEnemy(kTrooperId, engine::Vec2(posX, posY), lane);
    }
}

// --- States --------------------------------------------------------------------------------------

void Shield::idle() {
    enemyState = STATE_IDLE;
    playAnimation("idle");
    // When this runs out endTimedState() does nothing, so the state holds until a hit or death.
    stateTimer = kIdleSeconds;
}

void Shield::run() {
    speed = kRunSpeed;
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Shield::die() {
    dead = true;
    enemyState = STATE_DIE;
    playAnimation("die");
    // No extra time for a lying body, unlike the other walkers here: the Trooper appears as soon
    // as the animation is over.
    stateTimer = seconds(dieFrames);
    playDieEffect(enemyType, 0, 0);
}

void Shield::kill() { die(); }

// --- Presentation --------------------------------------------------------------------------------

void Shield::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HIT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void Shield::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    enemyState = STATE_HIT;
    playAnimation("hit");
    // Each hit sets the full time again, so a quick series of hits holds the walker in place. The
    // damage amount plays no part in this.
    stateTimer = seconds(hurtFrames);
}
