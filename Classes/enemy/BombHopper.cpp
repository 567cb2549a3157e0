#include "enemy/BombHopper.h"

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr int kRollingBombId = 5;
constexpr const char* kArmatureName = "ene04_ani";
constexpr const char* kExplodeSound = "sounds/SFX/ene04_bomb_explode.mp3";

float seconds(int frames) { return static_cast<float>(frames) / 60.0f; }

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
    const engine::Vec2 target(hero->getHeroTouchAreaByDistance(lane, start, 60, 40).x,
                              hero->getHeroTouchAreaByDistance(lane, start, 40, 40).y);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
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

bool BombHopper::hit(int damageTaken, bool critical) {
    // A bomb already exploding is past harm too: a second shot in the frame before the manager
    // settles its blast would start the explosion again.
    if (dead || exploding) {
        return false;
    }
    if (hp - damageTaken > 0) {
        hp -= damageTaken;
        playHitEffect(enemyType, critical, 0, 0);
        return true;
    }
    killedByHero = true;
    hp = 0;
    die();
    return true;
}

void BombHopper::die() {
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
    killedByHero = true;
    die();
}

void BombHopper::explode(bool landed) {
    attackLanded = landed;
    dead = true;
}

// --- Presentation --------------------------------------------------------------------------------

void BombHopper::turnOnShade() {
    if (enemyState == STATE_EXPLODE || !shadeArmature || !mainArmature) {
        return;
    }
    shadeArmature->setVisible(true);
    shadeArmature->getAnimation()->stop();
    shadeArmature->getAnimation()->play(animationName + "_shade", -1, -1);
    const int frame = std::max(0, mainArmature->getAnimation()->getCurrentFrameIndex() - 1);
    shadeArmature->getAnimation()->gotoAndPlay(frame);
    shadeOn = true;
}

void BombHopper::turnOffShade() {
    shadeOn = false;
    if (shadeArmature) {
        shadeArmature->setVisible(false);
        shadeArmature->getAnimation()->stop();
    }
}

void BombHopper::pauseAnimation() {
    if (mainArmature) {
        mainArmature->getAnimation()->pause();
    }
    if (shadeArmature) {
        shadeArmature->getAnimation()->pause();
    }
    animationPaused = true;
}

void BombHopper::resumeAnimation() {
    if (mainArmature) {
        mainArmature->getAnimation()->resume();
    }
    if (shadeArmature) {
        shadeArmature->getAnimation()->resume();
    }
    animationPaused = false;
}

void BombHopper::setZOrder(int z) {
    if (rootNode) {
        rootNode->setLocalZOrder(enemyState == STATE_EXPLODE ? kExplodingZOrder : z);
    }
}
