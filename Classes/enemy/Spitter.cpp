#include "enemy/Spitter.h"

#include <cmath>

#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/node.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kWindUpSound = "sounds/SFX/ene08_die.mp3";

}  // namespace

Spitter::Spitter() : Enemy(kSpitterId) {
    shadeStyle.flagOnlyWhenShown = false;
    speed = kSpeed;
    halveHpUnderBoost2(true);
}

// --- Building ------------------------------------------------------------------------------------

void Spitter::createMe() {
    buildBody();
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Spitter::process(float dt) {
    placeShadowOnGround();
    countDownRemoval(dt);
    if (enemyState == STATE_READY_TO_BE_REMOVED) {
        return;
    }
    if (enemyState != STATE_RUN) {
        countDownState(dt);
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
    const std::optional<engine::Vec2> target = heroTouchPoint(lane, kBurstDistance);
    if (target && !stepToward(*target, dt)) {
        // Bursts where it is.
        attackStart();
    }
}

void Spitter::stateTimeUp() {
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

void Spitter::run() {
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Spitter::attackStart() {
    if (rootNode) {
        rootNode->stopAllActions();
    }
    startTimedState(STATE_ATTACK_START, "attack_start", seconds(attackStartFrames));
    bursting = true;
    // Shots and the super attack pass over it from now on.
    dead = true;
    AudioManager::getInstance()->playSfx(kWindUpSound);
}

void Spitter::attackHit() {
    startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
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

void Spitter::settleBurst(Hero* hero) {
    if (!bursting || !burstDone || enemyState == STATE_ATTACK_START) {
        return;
    }
    if (!hero) {
        // No hero to ink: the body still has to leave.
        explode(false);
        return;
    }
    if (distanceBetweenPoints(posX, posY, hero->posX, hero->posY) > kInkRange) {
        explode(false);
        return;
    }
    // A landed attack cannot be pending here; should one be, the body still leaves instead of
    // waiting for a verdict that never comes.
    explode(!heroProtected(hero) && !attackLanded);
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
    setZOrderByState(z, {{STATE_ATTACK_HIT, kDyingZOrder}});
}
