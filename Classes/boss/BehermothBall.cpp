/*
 * Lets the ball charge for five seconds and then fly at the hero, with process either moving it or
 * counting its state down. Shot down or arrived, it ends in the same explosion, and flightPhase
 * tells the two ends apart when it is removed.
 */
#include "boss/BehermothBall.h"

#include "Game.h"
#include "boss/BehermothArm.h"
#include "enemy/EnemyLinks.h"
#include "engine/node.h"

BehermothBall::BehermothBall() : Enemy(kBehermothBallId) {
    speed = kFlySpeed;
    bossPart = true;
}

BehermothBall::~BehermothBall() {
    if (ownerArm) {
        ownerArm->forgetBall(this);
        ownerArm = nullptr;
    }
}

void BehermothBall::createMe() {
    createMainArmature();
    // Centred on its origin.
    createCollisionBox(engine::Vec2(0, -tableCollisionSize().height / 2));
    idle();
}

void BehermothBall::idle() {
    startTimedState(STATE_CHARGE, "light_ball_loop", kChargeSeconds);
    untargetable = false;
}

void BehermothBall::process(float dt) {
    if (enemyState == STATE_FLY) {
        fly(dt);
        return;
    }
    countDownState(dt);
}

void BehermothBall::stateTimeUp() {
    if (enemyState == STATE_CHARGE) {
        moveToHero();
    } else if (enemyState == STATE_EXPLODE) {
        readyToBeRemoved(flightPhase == 2);
        // Only an arm still waiting in the cannon loop is released; one struck by this ball has
        // already changed state in attackHit, and a stunned one stays stunned.
        if (ownerArm && ownerArm->enemyState == BehermothArm::STATE_CANNON_LOOP) {
            ownerArm->cannonEnd();
        }
    }
}

void BehermothBall::fly(float dt) {
    const float tx = Game::SCREEN_CENTER.x;
    const float length = distanceBetweenPoints(posX, posY, tx, kHeroPointY);
    // At speed 700 a dt of 0.01 covers 7, so with 70 to go t is 0.1. From 1 on, or with no
    // distance left, the ball has arrived.
    const float t = length > 0 ? static_cast<float>(speed) * dt / length : 1.0f;
    if (t >= 1) {
        attackLanded = true;
        die();
        return;
    }
    setPos((1 - t) * posX + t * tx, (1 - t) * posY + t * kHeroPointY);
}

void BehermothBall::moveToHero() {
    flightPhase = 1;
    enemyState = STATE_FLY;
}

void BehermothBall::moveToEnemy() {
    if (ownerArm) {
        ownerArm->attackHit();
    }
    die();
    flightPhase = 2;
}

void BehermothBall::die() {
    dead = true;
    startTimedState(STATE_EXPLODE, "light_ball_explode", seconds(explodeFrames));
}

void BehermothBall::setZOrder(int z) {
    if (rootNode) {
        rootNode->setLocalZOrder(z);
    }
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void BehermothBall::onShotDown(bool critical) {
    playHitEffect(enemyType, critical, 0, -50);
    moveToEnemy();
}
