/*
 * Runs a soldier toward the hero and then keeps it in a loop of waiting, winding up and striking.
 * process moves it while it runs; every timed state goes through startTimedState, and
 * endTimedState picks the successor when the time is up. Most actions have a ground and an air
 * version, chosen by lane rather than by height. A shot sends it into a stagger and then back to
 * running, while death in the air adds a fall that ends by position instead of by time.
 */
#include "enemy/Trooper.h"

#include <algorithm>
#include <cmath>
#include <string>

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

constexpr const char* kArmatureName = "ene01_ani";
constexpr const char* kAttackSound = "sounds/SFX/ene01_attack.mp3";

}  // namespace

Trooper::Trooper() {
    shadeStyle.holdFrame = true;
    enemyId = kTrooperId;
    armatureNo = 1;
    loadStats(kTrooperId);
    speed = kRunSpeed;
    halveHpUnderBoost2();
}

Trooper::~Trooper() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Trooper::createMe() {
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    createCollisionBox(myEnemyCollisionSize[kTrooperId - 1]);

    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Trooper::process(float dt) {
    if (animationPaused) {
        return;
    }
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
    placeShadowOnGround(shadowArmature ? shadowArmature->getPosition().x : 0);
    // The fall comes before the delay count, so a body whose delay expires in this frame starts to
    // drop in the next one.
    fall(dt);
    countDeathDelay(dt);
    if (enemyState == STATE_RUN || enemyState == STATE_RUN_AIR) {
        // Only the run is held back during the tutorial; falls, delays and timed states go on.
        if (normalPlay()) {
            runTowardHero(dt);
        }
        return;
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
    } else {
        stateTimer = 0;
        endTimedState();
    }
}

void Trooper::fall(float dt) {
    // A body shot down in the air hangs until its death delay is exactly 0, which countDeathDelay
    // guarantees by resetting it. One brought down by kill has no delay and drops at once.
    if (enemyState != STATE_FALLING || deathDelay != 0) {
        return;
    }
    if (posY > kGroundY) {
        setPos(posX, posY - static_cast<float>(speed) * dt);
    } else {
        // Landed: the body lies on the ground line whatever the last step overshot.
        setPos(posX, kGroundY);
        // The lane is still 1 to 3 here, so die picks the short die_air version although the body
        // now lies on the ground.
        die();
    }
}

void Trooper::countDeathDelay(float dt) {
    if (deathDelay > 0) {
        deathDelay -= dt;
    } else if (deathDelay < 0 || deathDelayRunning) {
        // Matters for a body shot in the air, which is not yet dead while it hangs; on the ground
        // die has already set the flag.
        dead = true;
        deathDelay = 0;
        deathDelayRunning = false;
    }
}

void Trooper::runTowardHero(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    // The stopping point is taken from the hero's current place on every frame, so a hero that
    // moves is followed until idle ends the run.
    const engine::Vec2 target =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), kStopDistance, 0);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    const double t = step / std::sqrt(dx * dx + dy * dy);
    // At speed 150 and dt 0.1 the step is 15: from 60 units away t is 0.25 and a quarter of the
    // way is covered, from 15 or less the run ends.
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
    } else {
        // Stops where it is, without snapping onto the point.
        idle();
    }
}

void Trooper::endTimedState() {
    switch (enemyState) {
        // Idle, wind-up and strike lead back to idle: 3 s, then 24 and 30 frames, so about 3.9 s
        // from one blow to the next. Only a stagger leads back to run.
        case STATE_IDLE:
        case STATE_IDLE_AIR:
            attackStart();
            break;
        case STATE_ATTACK_START:
        case STATE_ATTACK_START_AIR:
            attackHit();
            break;
        case STATE_ATTACK_HIT:
        case STATE_ATTACK_HIT_AIR:
            idle();
            break;
        case STATE_HIT:
            // The hp is checked again when the stagger ends, so a body left without any dies
            // instead of getting up.
            if (hp > 0) {
                run();
            } else {
                die();
            }
            break;
        case STATE_HIT_AIR:
            if (hp > 0) {
                run();
            } else {
                dieInAir();
            }
            break;
        case STATE_DIE:
        case STATE_DIE_AIR:
            readyToBeRemoved(true);
            break;
        default:
            // The fall ends by position; the removed state waits for the manager.
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void Trooper::startTimedState(int state, const char* animation, float secondsLeft) {
    enemyState = state;
    playAnimation(animation);
    stateTimer = secondsLeft;
}

void Trooper::idle() {
    if (onGround()) {
        startTimedState(STATE_IDLE, "idle", kIdleSeconds);
    } else {
        startTimedState(STATE_IDLE_AIR, "idle_air", kIdleSeconds);
    }
}

void Trooper::run() {
    // dieInAir raises the speed to 1000 for the fall, so it has to be put back before the body
    // moves along its lane.
    speed = kRunSpeed;
    if (onGround()) {
        enemyState = STATE_RUN;
        playAnimation("run");
    } else {
        // Flies in its idle pose.
        enemyState = STATE_RUN_AIR;
        playAnimation("idle_air");
    }
}

void Trooper::attackStart() {
    // Cleared at the start of each attack, so every blow starts out as not yet applied.
    attackApplied = false;
    if (onGround()) {
        startTimedState(STATE_ATTACK_START, "attack_start", seconds(attackStartFrames));
    } else {
        startTimedState(STATE_ATTACK_START_AIR, "attack_start_air", seconds(attackStartAirFrames));
    }
}

void Trooper::attackHit() {
    if (onGround()) {
        startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
    } else {
        startTimedState(STATE_ATTACK_HIT_AIR, "attack_hit_air", seconds(attackHitAirFrames));
    }
    // Stays set after the strike animation, until attackFinish is called.
    attackLanded = true;
    AudioManager::getInstance()->playSfx(kAttackSound);
}

void Trooper::attackFinish() { attackLanded = false; }

void Trooper::die() {
    dead = true;
    if (onGround()) {
        // 47 frames and 2 s of lying still make about 2.8 s until removal; the air version with 10
        // frames takes about 2.2 s.
        startTimedState(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds);
    } else {
        startTimedState(STATE_DIE_AIR, "die_air", seconds(dieAirFrames) + kBodyLiesSeconds);
    }
    // After a fatal shot the effect has already been played in the air, so landing does not play
    // it twice.
    if (!lethalHit) {
        playDieEffect(enemyType, 0, 0);
    }
}

void Trooper::dieInAir() {
    // The timer running out has no effect in this state: endTimedState has no case for it, and
    // fall ends it on reaching the ground.
    startTimedState(STATE_FALLING, "die_air_fall", seconds(dieAirFallFrames));
    speed = kFallSpeed;
    if (!lethalHit) {
        playDieEffect(enemyType, 0, 0);
    }
}

void Trooper::kill() {
    // Only a body above the ground line on a flying lane has anywhere to fall; the rest die where
    // they are.
    if (posY > kGroundY && lane >= 1 && lane <= 3) {
        dieInAir();
    } else {
        die();
    }
}

// --- Presentation --------------------------------------------------------------------------------

void Trooper::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HIT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

bool Trooper::refusesShot(int damage, bool) {
    // A body already dying from the super attack takes no more shots: it would otherwise get up
    // from its fall and fly again.
    if (!lethalHit &&
        (enemyState == STATE_DIE || enemyState == STATE_FALLING || enemyState == STATE_DIE_AIR)) {
        return true;
    }
    // A further deadly shot at a body already shot down cuts the wait short: it counts as dead at
    // once, and the shot itself is refused.
    if (lethalHit && shotIsLethal(damage)) {
        dead = true;
        return true;
    }
    return false;
}

void Trooper::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Whatever it was doing is broken off, including a wind-up, so that blow never comes. After 20
    // frames, a third of a second, endTimedState decides between running and dying.
    if (onGround()) {
        startTimedState(STATE_HIT, "hit", seconds(hitFrames));
    } else {
        startTimedState(STATE_HIT_AIR, "hit_air", seconds(hitAirFrames));
    }
}

void Trooper::onShotDown(bool) {
    // The delay must be set before dieInAir takes effect, or the body would start to fall without
    // its 0.2 s pause.
    deathDelay = kDeathDelaySeconds;
    deathDelayRunning = true;
    // The death effect comes from the death itself, which runs before the flag is set.
    if (onGround()) {
        die();
    } else {
        dieInAir();
    }
    lethalHit = true;
}
