#include "enemy/Shield.h"

#include "enemy/EnemyIds.h"
#include "enemy/EnemyManager.h"

Shield::Shield() : Enemy(kShieldId) {
    shadeStyle.holdFrame = true;
    speed = kRunSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void Shield::createMe() {
    // The left lane's hero is to the right, the right lane's to the left.
    buildBody(engine::Vec2(lane == 0 ? kCollisionOffset : -kCollisionOffset, 0));
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Shield::process(float dt) {
    if (enemyState == STATE_RUN) {
        walkToStandPoint(dt);
        return;
    }
    countDownState(dt);
}

void Shield::walkToStandPoint(float dt) {
    const std::optional<engine::Vec2> target = heroTouchPoint(lane, kStandDistance);
    if (target && !stepToward(*target, dt)) {
        // Stands where it is.
        idle();
    }
}

void Shield::stateTimeUp() {
    switch (enemyState) {
        case STATE_HIT:
            // Walks on; already at its point it stands again in the next frame.
            run();
            break;
        default:
            // Standing lasts for good; the removed state waits for the manager.
            break;
    }
}

void Shield::deathOver() {
    leaveTrooper();
    readyToBeRemoved(true);
}

void Shield::leaveTrooper() {
    EnemyManager* manager = EnemyManager::getInstance();
    // With no manager the Trooper is left out, but the removal still goes ahead.
    if (manager) {
        manager->createEnemy(kTrooperId, engine::Vec2(posX, posY), lane);
    }
}

// --- States --------------------------------------------------------------------------------------

void Shield::idle() { startTimedState(STATE_IDLE, "idle", kIdleSeconds); }

void Shield::run() {
    speed = kRunSpeed;
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Shield::die() { startDying(STATE_DIE, "die", seconds(dieFrames)); }

// --- Presentation --------------------------------------------------------------------------------

void Shield::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HIT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void Shield::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    startTimedState(STATE_HIT, "hit", seconds(hurtFrames));
}
