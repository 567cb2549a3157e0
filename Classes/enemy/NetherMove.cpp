/*
 * Moves a cloaked figure toward the hero and swaps it for a NetherAttack when it fades. Arrival, a
 * shot and kill() all lead to startFading(), and process() makes the swap when its timer ends. The
 * ways in differ in the death effect and in killedByShot, which is read at the end of the fade to
 * decide how the removal is reported.
 */
#include "enemy/NetherMove.h"

#include <cmath>

#include "GameData.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

// The same armature that NetherAttack uses, so the figure and its successor share one set of
// animations.
constexpr const char* kArmatureName = "ene07_ani";

}  // namespace

NetherMove::NetherMove() {
    enemyId = kNetherMoveId;
    armatureNo = 7;
    loadStats(kNetherMoveId);
    speed = kDriftSpeed;
    halveHpUnderBoost2();
}

NetherMove::~NetherMove() { remove(); }

void NetherMove::createMe() {
    mainArmature = engine::Armature::create(kArmatureName);
    mainArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(mainArmature, 10);
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;

    createCollisionBox(myEnemyCollisionSize[kNetherMoveId - 1]);

    run();
}

void NetherMove::process(float dt) {
    if (animationPaused) {
        return;
    }
    if (enemyState == STATE_FADE) {
        if (stateTimer > 0) {
            stateTimer -= dt;
            return;
        }
        stateTimer = 0;
        // The flag is read now and not when the fade began, so a shot that lands during an unpaid
        // fade still counts.
        readyToBeRemoved(killedByShot);
        if (EnemyManager* manager = EnemyManager::getInstance()) {
            // The attacker's own set-up moves it onto its spot.
            manager->createEnemy(kNetherAttackId,
                                 engine::Vec2(EnemyManager::kOffscreen, EnemyManager::kOffscreen),
                                 EnemyManager::kAnyLane);
        }
        return;
    }
    if (enemyState == STATE_DRIFT) {
        driftTowardHero(dt);
    }
}

void NetherMove::driftTowardHero(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    const engine::Vec2 target =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), kStopDistance, 0);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    // The share of the remaining way covered in this frame: a step of 2 over a distance of 100
    // gives 0.02. At distance zero the division yields no value below 1, so that case counts as
    // arrived.
    const double t = step / std::sqrt(dx * dx + dy * dy);
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
    } else {
        dieButNotHit();
    }
}

void NetherMove::run() {
    enemyState = STATE_DRIFT;
    playAnimation("cloak");
}

void NetherMove::startFading() {
    // Set for an arrival as well, although nothing has hit the figure.
    dead = true;
    enemyState = STATE_FADE;
    playAnimation("cloak_die");
    if (mainArmature) {
        // A fade started again replaces the running one instead of racing it.
        mainArmature->stopAllActions();
        // The delay of 0.5 s and the fade of 1.5 s add up to kVanishSeconds, so the body is
        // invisible just as the state ends. Change the three together.
        mainArmature->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kFadeDelaySeconds), engine::FadeOut::create(kFadeSeconds)}));
    }
    stateTimer = kVanishSeconds;
}

void NetherMove::die() {
    startFading();
    playDieEffect(enemyType, 0, 0);
}

void NetherMove::dieButNotHit() { startFading(); }

// Leaves killedByShot as it is, so this death brings no pay unless a shot also hits.
void NetherMove::kill() { die(); }

void NetherMove::setZOrder(int z) { setZOrderByState(z, {{STATE_FADE, kFadingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void NetherMove::onShotDown(bool) {
    killedByShot = true;
    die();
}
