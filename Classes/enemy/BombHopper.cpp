/*
 * Rolls a bomb toward the hero and blows it up on arrival, when shot or when killed. An explosion
 * is settled in two steps: die sets exploding and starts the clip, and explode later records
 * whether the blast landed and sets dead. Meanwhile process only counts the clip down, then puts
 * out the light and passes killedByHero on with the removal.
 */
#include "enemy/BombHopper.h"

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kArmatureName = "ene04_ani";
constexpr const char* kExplodeSound = "sounds/SFX/ene04_bomb_explode.mp3";

void setLightUp(bool on) {
    if (LightUpManager* lightUp = LightUpManager::getInstance()) {
        lightUp->setLightUpFlag(on);
    }
}

}  // namespace

BombHopper::BombHopper() {
    enemyId = kRollingBombId;
    armatureNo = 4;
    loadStats(kRollingBombId);
    speed = kRollSpeed;
    halveHpUnderBoost2();
}

BombHopper::~BombHopper() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void BombHopper::createMe() {
    createBodyArmatures(kArmatureName);

    createCollisionBox(myEnemyCollisionSize[kRollingBombId - 1]);

    // Comes last because it starts an animation on the armatures built above.
    run();
}

float BombHopper::getCollisionY() { return posY - kCollisionDrop; }

// --- Per frame -----------------------------------------------------------------------------------

void BombHopper::process(float dt) {
    if (animationPaused) {
        return;
    }
    if (enemyState != STATE_RUN) {
        if (stateTimer > 0) {
            stateTimer -= dt;
        } else {
            stateTimer = 0;
            if (enemyState == STATE_EXPLODE) {
                // Pairs with the light switched on in die, so the field stays lit for exactly as
                // long as the explosion state is timed.
                setLightUp(false);
                readyToBeRemoved(killedByHero);
            }
        }
        return;
    }
    rollTowardHero(dt);
}

void BombHopper::rollTowardHero(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    const engine::Vec2 start = manager->getStartPt(lane);
    // The target takes its x from the touch point at 60 and its y from the one at 40.
    const engine::Vec2 target(hero->getHeroTouchAreaByDistance(lane, start, 60, 40).x,
                              hero->getHeroTouchAreaByDistance(lane, start, 40, 40).y);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    // With speed 70 and a step of 0.1 s the bomb covers 7, so at distance 28 t is 0.25. At
    // distance 0 the division gives no value below 1, so the bomb explodes.
    const double t = step / std::sqrt(dx * dx + dy * dy);
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
    } else {
        // Explodes where it is, without rolling onto the point.
        die();
    }
}

// --- States --------------------------------------------------------------------------------------

void BombHopper::run() {
    if (dead) {
        return;
    }
    enemyState = STATE_RUN;
    playAnimation("bomb_run");
}

void BombHopper::die() {
    // Both flags are needed: exploding covers the time before the blast is settled, dead the time
    // after. Starting again would reset the timer and replay the sound.
    if (dead || exploding) {
        return;
    }
    enemyState = STATE_EXPLODE;
    playAnimation("bomb_explode");
    if (shadeArmature) {
        shadeArmature->setVisible(false);
    }
    exploding = true;
    stateTimer = seconds(explodeFrames);
    setLightUp(true);
    AudioManager::getInstance()->playSfx(kExplodeSound);
}

void BombHopper::kill() {
    // Set before die so that the flag is in place when process hands it to readyToBeRemoved.
    killedByHero = true;
    die();
}

void BombHopper::explode(bool landed) {
    attackLanded = landed;
    // Leaves the state and timer alone; process does not look at dead, so the clip still plays
    // out.
    dead = true;
}

// --- Presentation --------------------------------------------------------------------------------

void BombHopper::setZOrder(int z) { setZOrderByState(z, {{STATE_EXPLODE, kExplodingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void BombHopper::onShotDown(bool) {
    killedByHero = true;
    die();
}
