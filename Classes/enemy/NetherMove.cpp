/*
 * Moves a figure down its lane until it nears the hero or is killed, fades it out and puts a
 * kNetherAttackId enemy in its place. Both die and dieButNotHit end in startFading, whose timer
 * leads to stateTimeUp; killedByShot carries the cause across the fade to readyToBeRemoved.
 */
#include "enemy/NetherMove.h"

#include "enemy/EnemyIds.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"

NetherMove::NetherMove() : Enemy(kNetherMoveId) {
    speed = kDriftSpeed;
    halveHpUnderBoost2();
}

void NetherMove::createMe() {
    createMainArmature();
    createCollisionBox();
    run();
}

void NetherMove::process(float dt) {
    if (enemyState == STATE_FADE) {
        countDownState(dt);
        return;
    }
    if (enemyState == STATE_DRIFT) {
        driftTowardHero(dt);
    }
}

void NetherMove::stateTimeUp() {
    if (enemyState != STATE_FADE) {
        return;
    }
    readyToBeRemoved(killedByShot);
    if (EnemyManager* manager = EnemyManager::getInstance()) {
        // The attacker's own set-up moves it onto its spot.
        manager->createEnemy(kNetherAttackId,
                             engine::Vec2(EnemyManager::kOffscreen, EnemyManager::kOffscreen),
                             EnemyManager::kAnyLane);
    }
}

void NetherMove::driftTowardHero(float dt) {
    // Without a touch point it stays where it is, still in STATE_DRIFT, and asks again next frame.
    const std::optional<engine::Vec2> target = heroTouchPoint(lane, kStopDistance);
    if (target && !stepToward(*target, dt)) {
        dieButNotHit();
    }
}

void NetherMove::run() {
    enemyState = STATE_DRIFT;
    playAnimation("cloak");
}

void NetherMove::startFading() {
    dead = true;
    enemyState = STATE_FADE;
    playAnimation("cloak_die");
    if (mainArmature) {
        // A fade started again replaces the running one instead of racing it.
        mainArmature->stopAllActions();
        mainArmature->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kFadeDelaySeconds), engine::FadeOut::create(kFadeSeconds)}));
    }
    // Matches the action above: 0.5 s delay plus 1.5 s fade is 2.0 s, so change the three
    // constants together or the body goes before or after it has faded.
    stateTimer = kVanishSeconds;
}

void NetherMove::die() {
    startFading();
    playDieEffect(enemyType, 0, 0);
}

void NetherMove::dieButNotHit() { startFading(); }

void NetherMove::setZOrder(int z) { setZOrderByState(z, {{STATE_FADE, kDyingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void NetherMove::onShotDown(bool) {
    // Only this path sets it, so a death that reaches die directly still counts as unpaid.
    killedByShot = true;
    die();
}
