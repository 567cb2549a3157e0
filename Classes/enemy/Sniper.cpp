/*
 * Runs a gunman through one attack: walk in, aim, hold, fire, walk off, removal. The walking
 * states end when stepToward reports arrival, the timed ones through stateTimeUp, which starts the
 * next. The muzzle flash has its own timer beside the states, since it is far shorter than the
 * firing state that starts it.
 */
#include "enemy/Sniper.h"

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kShotSound = "sounds/SFX/ene02_attack.mp3";

}  // namespace

Sniper::Sniper() : Enemy(kSniperId) {
    speed = kSpeed;
    halveHpUnderBoost2(true);
}

// --- Building ------------------------------------------------------------------------------------

void Sniper::createMe() {
    buildBody();
    // The muzzle glow.
    createEffectArmature();
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Sniper::process(float dt) {
    // Counted in every state, so a Sniper killed in mid-flash still switches the field light off.
    countDownFlash(dt);
    if (enemyState != STATE_RUN && enemyState != STATE_RUN_BACK) {
        countDownState(dt);
    }
    // Tested after the countdown, not as its else: when the firing state runs out and runback is
    // called, the walk off begins in the same frame.
    if (enemyState == STATE_RUN) {
        walkIn(dt);
    } else if (enemyState == STATE_RUN_BACK) {
        walkOut(dt);
    }
}

void Sniper::countDownFlash(float dt) {
    // At 0.02 s a frame the timer goes from 0.05 to 0.03, 0.01 and -0.01, and the fourth frame
    // puts the light out. After that both the timer and flashRunning are clear, so neither branch
    // runs until the next shot.
    if (flashTimer > 0) {
        flashTimer -= dt;
    } else if (flashTimer < 0 || flashRunning) {
        flashTimer = 0;
        flashRunning = false;
        setFieldLit(false);
        if (effectArmature) {
            effectArmature->setVisible(false);
        }
    }
}

// One attack takes 88 + 120 + 95 = 303 frames, with the shot after the first 208.
void Sniper::stateTimeUp() {
    switch (enemyState) {
        case STATE_ATTACK_START:
            attackHold();
            break;
        case STATE_ATTACK_HOLD:
            attackHit();
            break;
        case STATE_ATTACK_HIT:
            runback();
            break;
        default:
            break;
    }
}

void Sniper::walkIn(float dt) {
    const std::optional<engine::Vec2> point = heroTouchPoint(lane, kFiringDistance);
    if (!point) {
        return;
    }
    // Level with the hero.
    if (!stepToward(engine::Vec2(point->x, enemyTargetHero()->posY), dt)) {
        attackStart();
    }
}

void Sniper::walkOut(float dt) {
    // On a screen 1000 wide this is 600; less the 20 for side lanes, it is still 80 past the edge
    // for a hero at the centre.
    const int distance = static_cast<int>(Game::SCREEN_SIZE.x / 2 + kExitMargin);
    const std::optional<engine::Vec2> exit = heroTouchPoint(lane, distance);
    if (exit && !stepToward(*exit, dt)) {
        // Got away: no score, no kill.
        readyToBeRemoved(false);
    }
}

// --- States --------------------------------------------------------------------------------------

void Sniper::run() {
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Sniper::attackStart() {
    startTimedState(STATE_ATTACK_START, "attack_start", seconds(attackStartFrames));
}

void Sniper::attackHold() {
    startTimedState(STATE_ATTACK_HOLD, "attack_hold", seconds(attackHoldFrames));
}

void Sniper::attackHit() {
    startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
    // Only raises the flag; no damage is dealt here. It stays up until attackFinish, which no
    // method of this class calls.
    attackLanded = true;
    flashTimer = kFlashSeconds;
    flashRunning = true;
    setFieldLit(true);
    EnemyLinks::get().flash();
    if (effectArmature) {
        effectArmature->getAnimation()->stop();
        // A game over faded the glow out; a shot after the continue shows it again.
        effectArmature->stopAllActions();
        effectArmature->setOpacity(255);
        effectArmature->setVisible(true);
        effectArmature->getAnimation()->play("attack_hit_glow", -1, -1);
    }
    AudioManager::getInstance()->playSfx(kShotSound);
}

void Sniper::attackFinish() { attackLanded = false; }

void Sniper::runback() {
    if (flipped) {
        // `flipped` stays set, so the manager leaves its facing alone.
        unflip();
    } else {
        flip();
    }
    // The animation is the same as on the way in; the state alone makes process walk it out.
    enemyState = STATE_RUN_BACK;
    playAnimation("run");
}

void Sniper::die() {
    if (effectArmature) {
        // Hides the glow only. The flash timer is left running because countDownFlash has yet to
        // unlight the field.
        effectArmature->setVisible(false);
    }
    startDying(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds);
}

// --- Presentation --------------------------------------------------------------------------------

void Sniper::gameEnd() {
    if (effectArmature) {
        effectArmature->runAction(engine::FadeOut::create(kGlowFadeSeconds));
    }
}

void Sniper::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }
