/*
 * Drives one soldier through a timed state machine with ground and air states, chosen by lane
 * through onGround(). process() runs once per frame: running and falling end by position, while
 * the other states count down until stateTimeUp() picks the next. Once in reach, idle, attack
 * start and attack hit repeat in a loop that a hit breaks by sending the soldier back to run().
 * lethalHit, deathDelay and dead carry a shot-down body from the last hit to its removal.
 */
#include "enemy/Trooper.h"

#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"

namespace {

constexpr const char* kAttackSound = "sounds/SFX/ene01_attack.mp3";

}  // namespace

Trooper::Trooper() : Enemy(kTrooperId) {
    shadeStyle.holdFrame = true;
    speed = kRunSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void Trooper::createMe() {
    buildBody();
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Trooper::process(float dt) {
    placeShadowOnGround();
    // Comes before the countdown, so the frame that brings deathDelay to 0 still holds the body
    // and the drop starts on the next one.
    fall(dt);
    countDeathDelay(dt);
    if (enemyState == STATE_RUN || enemyState == STATE_RUN_AIR) {
        if (normalPlay()) {
            runTowardHero(dt);
        }
        // run() starts no timer, so the run states stay out of countDownState(), also in the
        // tutorial when nothing moves.
        return;
    }
    countDownState(dt);
}

void Trooper::fall(float dt) {
    if (enemyState == STATE_FALLING && deathDelay == 0 && fallToGround(dt)) {
        // Landed: the body lies on the ground line.
        die();
    }
}

void Trooper::countDeathDelay(float dt) {
    // With 0.2 s and frames of 0.125 s the delay goes to 0.075, then -0.05, and the third frame
    // sets dead. The running flag catches a delay that lands exactly on 0.
    if (deathDelay > 0) {
        deathDelay -= dt;
    } else if (deathDelay < 0 || deathDelayRunning) {
        dead = true;
        deathDelay = 0;
        deathDelayRunning = false;
    }
}

void Trooper::runTowardHero(float dt) {
    const std::optional<engine::Vec2> target = heroTouchPoint(lane, kStopDistance);
    if (target && !stepToward(*target, dt)) {
        // Stops where it is.
        idle();
    }
}

void Trooper::stateTimeUp() {
    switch (enemyState) {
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
            // Survivors run again instead of resuming the attack, so the stopping distance is
            // checked anew.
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

void Trooper::idle() {
    if (onGround()) {
        startTimedState(STATE_IDLE, "idle", kIdleSeconds);
    } else {
        startTimedState(STATE_IDLE_AIR, "idle_air", kIdleSeconds);
    }
}

void Trooper::run() {
    // dieInAir() stores kFallSpeed in the same field.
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
    attackLanded = true;
    AudioManager::getInstance()->playSfx(kAttackSound);
}

void Trooper::attackFinish() { attackLanded = false; }

void Trooper::die() {
    dead = true;
    if (onGround()) {
        startTimedState(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds);
    } else {
        startTimedState(STATE_DIE_AIR, "die_air", seconds(dieAirFrames) + kBodyLiesSeconds);
    }
    // onShotDown() sets lethalHit after its own death call, so the later die() on landing plays no
    // second effect.
    if (!lethalHit) {
        playDieEffect(enemyType, 0, 0);
    }
}

void Trooper::dieInAir() {
    // The timer does not end the fall: stateTimeUp() ignores STATE_FALLING, and fall() calls die()
    // at the ground line.
    startTimedState(STATE_FALLING, "die_air_fall", seconds(dieAirFallFrames));
    speed = kFallSpeed;
    if (!lethalHit) {
        playDieEffect(enemyType, 0, 0);
    }
}

void Trooper::kill() {
    // On an air lane but already at the ground line there is nothing to fall through; die() still
    // picks the air animation by lane.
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
    // After a lethal hit, a further lethal shot ends the wait: dead is set now, not when
    // deathDelay runs out.
    if (lethalHit && shotIsLethal(damage)) {
        dead = true;
        return true;
    }
    return false;
}

void Trooper::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Replaces an attack in progress; one interrupted during its start never reaches attackHit().
    if (onGround()) {
        startTimedState(STATE_HIT, "hit", seconds(hitFrames));
    } else {
        startTimedState(STATE_HIT_AIR, "hit_air", seconds(hitAirFrames));
    }
}

void Trooper::onShotDown(bool) {
    // Set before the death call, since a nonzero delay keeps fall() from moving the body. On the
    // ground die() sets dead at once; in the air the delay does.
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
