/*
 * Runs a light ball through charge, flight and explosion. process counts the charge down, then fly
 * steers to a fixed point at the hero until the ball lands and explodes. A ball shot down while
 * charging goes through moveToEnemy, which damages the arm at once and explodes the ball on the
 * spot. When the explosion ends, the ball reports its removal and releases an arm still waiting in
 * its cannon loop.
 */
#include "boss/BehermothBall.h"

#include "Game.h"
#include "GameData.h"
#include "boss/BehermothArm.h"
#include "enemy/EnemyLinks.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace {

constexpr const char* kArmatureName = "boss03_ani";

}  // namespace

BehermothBall::BehermothBall() {
    enemyId = kId;
    armatureNo = 3;
    loadStats(kId);
    speed = kFlySpeed;
    bossPart = true;
}

// Leaves the arm's list first, so the arm keeps no pointer to a destroyed ball.
BehermothBall::~BehermothBall() {
    if (ownerArm) {
        ownerArm->forgetBall(this);
        ownerArm = nullptr;
    }
    remove();
}

void BehermothBall::createMe() {
    mainArmature = engine::Armature::create(kArmatureName);
    mainArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(mainArmature, 10);
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;

    const engine::Size box = myEnemyBossCollisionSize[static_cast<size_t>(kId - 101)];
    createCollisionBox(box, engine::Vec2(0, -box.height / 2));

    idle();
}

void BehermothBall::idle() {
    playAnimation("light_ball_loop");
    enemyState = STATE_CHARGE;
    stateTimer = kChargeSeconds;
    untargetable = false;
}

void BehermothBall::process(float dt) {
    if (animationPaused) {
        return;
    }
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
    if (enemyState == STATE_FLY) {
        fly(dt);
        return;
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    stateTimer = 0;
    if (enemyState == STATE_CHARGE) {
        moveToHero();
    } else if (enemyState == STATE_EXPLODE) {
        // Phase 2 marks a ball that was shot down; one that reached the hero is still in phase 1
        // and passes false.
        readyToBeRemoved(flightPhase == 2);
        if (ownerArm && ownerArm->enemyState == BehermothArm::STATE_CANNON_LOOP) {
            ownerArm->cannonEnd();
        }
    }
}

void BehermothBall::fly(float dt) {
    const float tx = Game::SCREEN_CENTER.x;
    const float length = distanceBetweenPoints(posX, posY, tx, kHeroPointY);
    const float t = length > 0 ? static_cast<float>(speed) * dt / length : 1.0f;
    // At speed 700 and a dt of 0.1 the ball covers 70, so with 70 or less to go it counts as
    // landed.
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
    // flightPhase is read only when the explosion's timer has run out, so setting it after die is
    // in time.
    flightPhase = 2;
}

void BehermothBall::die() {
    dead = true;
    playAnimation("light_ball_explode");
    enemyState = STATE_EXPLODE;
    stateTimer = seconds(explodeFrames);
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
