/*
 * Flies an enemy toward a point near the hero, then takes it through a burst that ends in its
 * removal. process drives it all: in STATE_RUN it moves the body, in the other states it counts
 * stateTimer down and lets endTimedState choose what follows. The wind-up leads to the burst, and
 * the burst ends by raising burstDone; the state then waits until explode is called from outside.
 * explode starts a second clock, removeTimer, and its end asks for the removal.
 */
#include "enemy/Spitter.h"

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kArmatureName = "ene08_ani";
constexpr const char* kWindUpSound = "sounds/SFX/ene08_die.mp3";

}  // namespace

Spitter::Spitter() {
    shadeStyle.flagOnlyWhenShown = false;
    enemyId = kSpitterId;
    armatureNo = 8;
    // The order matters: the stats are loaded before the speed is set and the hp halved, so the
    // loading cannot overwrite either adjustment.
    loadStats(kSpitterId);
    speed = kSpeed;
    halveHpUnderBoost2(true);
}

Spitter::~Spitter() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Spitter::createMe() {
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    // Ids count from 1 and the size table from 0, so id 10 reads entry 9.
    createCollisionBox(myEnemyCollisionSize[kSpitterId - 1]);

    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Spitter::process(float dt) {
    if (animationPaused) {
        return;
    }
    // The position is read back from the node each frame, so a move made by an action on the node
    // is picked up before the flight is worked out.
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
    placeShadowOnGround(shadowArmature ? shadowArmature->getPosition().x : 0);
    // Runs in every state, ahead of the state check, so a removal it triggers ends this frame's
    // work at once.
    countDownRemoval(dt);
    if (enemyState == STATE_READY_TO_BE_REMOVED) {
        return;
    }
    if (enemyState != STATE_RUN) {
        if (stateTimer > 0) {
            stateTimer -= dt;
        } else {
            // Reached on the frame after the timer ran out, and again on each later frame until a
            // new state sets the timer.
            stateTimer = 0;
            endTimedState();
        }
        return;
    }
    flyTowardHero(dt);
}

void Spitter::countDownRemoval(float dt) {
    if (removeTimer > 0) {
        removeTimer -= dt;
    } else if (removeTimer < 0 || removeTimerRunning) {
        removeTimer = 0;
        removeTimerRunning = false;
        // Only a Spitter brought down by the hero pays; one that burst by itself does not.
        readyToBeRemoved(hp <= 0);
    }
}

void Spitter::flyTowardHero(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    // Worked out afresh each frame, so the flight follows the hero if it moves.
    const engine::Vec2 target =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), kBurstDistance, 0);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    // t is the share of the remaining way covered this frame: at speed 50 and dt 0.1 the step is
    // 5, so from 20 units away t is 0.25. Standing exactly on the point gives no value below 1,
    // which also leads to the burst.
    const double t = step / std::sqrt(dx * dx + dy * dy);
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
    } else {
        // Bursts where it is, without snapping onto the point.
        attackStart();
    }
}

void Spitter::endTimedState() {
    switch (enemyState) {
        case STATE_ATTACK_START:
            attackHit();
            break;
        case STATE_ATTACK_HIT:
            // The manager takes it from here.
            burstDone = true;
            break;
        default:
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void Spitter::idle() {}

void Spitter::run() {
    enemyState = STATE_RUN;
    playAnimation("run");
}

// Entered on arrival, when shot down and from kill. The 59 frames of wind-up last just under a
// second, and attackHit follows through endTimedState.
void Spitter::attackStart() {
    if (rootNode) {
        rootNode->stopAllActions();
    }
    enemyState = STATE_ATTACK_START;
    playAnimation("attack_start");
    bursting = true;
    // Shots and the super attack pass over it from now on.
    dead = true;
    stateTimer = seconds(attackStartFrames);
    AudioManager::getInstance()->playSfx(kWindUpSound);
}

void Spitter::attackHit() {
    enemyState = STATE_ATTACK_HIT;
    playAnimation("attack_hit");
    stateTimer = seconds(attackHitFrames);
}

void Spitter::attackFinish() {
    attackLanded = false;
    bursting = false;
}

void Spitter::die() { dead = true; }

void Spitter::kill() {
    // Zero hp is what makes countDownRemoval pay for this one, as the burst itself looks the same
    // for a Spitter that arrived unharmed.
    hp = 0;
    attackStart();
}

void Spitter::explode(bool inked) {
    enemyState = STATE_BURST_OVER;
    attackLanded = inked;
    if (inked) {
        removeTimer = seconds(inkFrames);
        EnemyLinks::get().ink();
    } else {
        removeTimer = seconds(attackHitFrames);
    }
    removeTimerRunning = true;
    // Takes the signal back; STATE_BURST_OVER has no case in endTimedState, so it is not raised
    // again.
    burstDone = false;
}

engine::Vec2 Spitter::getWaveMovementPoint(engine::Vec2 p, double a, engine::Vec2 c) {
    // Works on the offset from c and adds c back at the end: p (12, 10) about c (10, 10) by a
    // quarter turn has offset (2, 0), which turns into (0, 2) and gives (10, 12).
    const double px = static_cast<double>(p.x) - c.x;
    const double py = static_cast<double>(p.y) - c.y;
    return engine::Vec2(static_cast<float>(std::cos(a) * px - std::sin(a) * py + c.x),
                        static_cast<float>(std::sin(a) * px + std::cos(a) * py + c.y));
}

// --- Presentation --------------------------------------------------------------------------------

void Spitter::setZOrder(int z) {
    // The burst is drawn above everything.
    setZOrderByState(z, {{STATE_ATTACK_HIT, kBurstZOrder}});
}
