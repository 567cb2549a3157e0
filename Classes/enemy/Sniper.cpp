/*
 * Runs an enemy that walks in, fires one shot and walks out the way it came. Distance ends the two
 * walking states, and stateTimer carries it through raising, holding and firing between them. The
 * muzzle glow and the screen light run on a separate flashTimer, so they go out on time whatever
 * state follows the shot. Being shot down and getting away both end in readyToBeRemoved(), with
 * true for the first and false for the second.
 */
#include "enemy/Sniper.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "LightUpManager.h"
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

constexpr const char* kArmatureName = "ene02_ani";
constexpr const char* kShotSound = "sounds/SFX/ene02_attack.mp3";

void setLightUp(bool on) {
    // Without a manager the request is dropped, so callers need no check of their own.
    if (LightUpManager* lightUp = LightUpManager::getInstance()) {
        lightUp->setLightUpFlag(on);
    }
}

}  // namespace

Sniper::Sniper() {
    enemyId = kSniperId;
    armatureNo = 2;
    loadStats(kSniperId);
    speed = kSpeed;
    halveHpUnderBoost2(true);
}

Sniper::~Sniper() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Sniper::createMe() {
    createBodyArmatures(kArmatureName);

    // The muzzle glow.
    effectArmature = engine::Armature::create(kArmatureName);
    effectArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(effectArmature, 20);
    // Stays hidden until attackHit() shows it.
    effectArmature->setVisible(false);

    createShadow(kArmatureName);

    createCollisionBox(myEnemyCollisionSize[kSniperId - 1]);

    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Sniper::process(float dt) {
    if (animationPaused) {
        return;
    }
    // Comes before the state logic and in all states, so a Sniper that dies during its flash still
    // turns the light off.
    countDownFlash(dt);
    if (enemyState != STATE_RUN && enemyState != STATE_RUN_BACK) {
        if (stateTimer > 0) {
            stateTimer -= dt;
        } else {
            stateTimer = 0;
            endTimedState();
        }
    }
    // Checked after the timed states, so when the shot ends and runback() is called, the first
    // step out happens in the same frame. An arrival in walkIn() starts a timer that begins
    // counting one frame later.
    if (enemyState == STATE_RUN) {
        walkIn(dt);
    } else if (enemyState == STATE_RUN_BACK) {
        walkOut(dt);
    }
}

void Sniper::countDownFlash(float dt) {
    if (flashTimer > 0) {
        flashTimer -= dt;
    } else if (flashTimer < 0 || flashRunning) {
        flashTimer = 0;
        flashRunning = false;
        setLightUp(false);
        if (effectArmature) {
            effectArmature->setVisible(false);
        }
    }
}

void Sniper::endTimedState() {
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
        case STATE_DIE:
            readyToBeRemoved(true);
            break;
        default:
            break;
    }
}

bool Sniper::stepToward(engine::Vec2 target, float dt) {
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    // Share of the remaining way covered by this step. Standing exactly on the target divides by
    // zero, which gives no value below 1 and so reports arrival.
    const double t = step / std::sqrt(dx * dx + dy * dy);
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
        return false;
    }
    // Arrived, without snapping onto the point.
    return true;
}

void Sniper::walkIn(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    const engine::Vec2 point =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), kFiringDistance, 0);
    // The point supplies only x; the height comes from the hero, so it ends up level with him
    // before firing.
    if (stepToward(engine::Vec2(point.x, hero->posY), dt)) {
        attackStart();
    }
}

void Sniper::walkOut(float dt) {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    // Half the screen width plus a margin puts the exit beyond the edge: on a screen 960 wide it
    // is 480 plus the margin. The lane is unchanged, so it leaves by the side it came from.
    const int distance = static_cast<int>(Game::SCREEN_SIZE.x / 2 + kExitMargin);
    const engine::Vec2 exit =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), distance, 0);
    if (stepToward(exit, dt)) {
        // Got away: no score, no kill.
        readyToBeRemoved(false);
    }
}

// --- States --------------------------------------------------------------------------------------

void Sniper::idle() {}

void Sniper::run() {
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Sniper::attackStart() {
    enemyState = STATE_ATTACK_START;
    playAnimation("attack_start");
    stateTimer = seconds(attackStartFrames);
}

void Sniper::attackHold() {
    enemyState = STATE_ATTACK_HOLD;
    playAnimation("attack_hold");
    stateTimer = seconds(attackHoldFrames);
}

void Sniper::attackHit() {
    enemyState = STATE_ATTACK_HIT;
    playAnimation("attack_hit");
    // Raised as the firing animation starts, not when it ends.
    attackLanded = true;
    stateTimer = seconds(attackHitFrames);
    // Timer and flag are set together, since countDownFlash() needs the flag to notice the end of
    // the flash.
    flashTimer = kFlashSeconds;
    flashRunning = true;
    setLightUp(true);
    EnemyLinks::get().flash();
    if (effectArmature) {
        // Any earlier glow animation is ended first, so this shot's glow starts from its
        // beginning.
        effectArmature->getAnimation()->stop();
        // A game over faded the glow out; a shot after the continue shows it again.
        effectArmature->stopAllActions();
        effectArmature->setOpacity(255);
        effectArmature->setVisible(true);
        effectArmature->getAnimation()->play("attack_hit_glow", -1, -1);
    }
    AudioManager::getInstance()->playSfx(kShotSound);
}

// Lowers the flag and nothing more; the change to running back comes from the STATE_ATTACK_HIT
// timer.
void Sniper::attackFinish() { attackLanded = false; }

// Turns to the opposite of its current facing, because the way out reuses the "run" animation.
void Sniper::runback() {
    if (flipped) {
        // `flipped` stays set, so the manager leaves its facing alone.
        unflip();
    } else {
        flip();
    }
    enemyState = STATE_RUN_BACK;
    playAnimation("run");
}

void Sniper::die() {
    dead = true;
    enemyState = STATE_DIE;
    playAnimation("die");
    // The body lies for kBodyLiesSeconds after the animation before it is reported for removal.
    stateTimer = seconds(dieFrames) + kBodyLiesSeconds;
    if (effectArmature) {
        // Hides the glow at once, while the screen light is left to countDownFlash().
        effectArmature->setVisible(false);
    }
    playDieEffect(enemyType, 0, 0);
}

void Sniper::kill() { die(); }

// --- Presentation --------------------------------------------------------------------------------

void Sniper::gameEnd() {
    if (effectArmature) {
        // Fades the glow without hiding it or touching the flash timer; attackHit() undoes the
        // lost opacity.
        effectArmature->runAction(engine::FadeOut::create(kGlowFadeSeconds));
    }
}

void Sniper::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }
