#include "enemy/Tank.h"

#include <cmath>

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kWalkSound = "sounds/SFX/ene05_walk.mp3";
constexpr const char* kDieSound = "sounds/SFX/ene05_die.mp3";

}  // namespace

Tank::Tank() : Enemy(kTankId) {
    shadeStyle.holdFrame = true;
    shadeStyle.flagOnlyWhenShown = false;
    speed = kCrawlSpeed;
    // Faces its way from the start; the manager's facing rule must never turn it.
    flipped = true;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void Tank::createMe() {
    buildBody();
    // Entering on the left it travels right.
    if (posX < Game::SCREEN_CENTER.x) {
        flip();
    }
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void Tank::process(float dt) {
    if (enemyState != STATE_RUN) {
        countDownState(dt);
        return;
    }
    walkCycle(dt);
    const float xBefore = posX;
    crawl(dt);
    if (enemyState == STATE_RUN) {
        runOverHero(xBefore);
    }
}

void Tank::walkCycle(float dt) {
    stateTimer += dt;
    // One sound comes from run at the start of the cycle and the second here, once past frame 50,
    // about 0.83 s in. The flag keeps it to one per cycle. A long frame that jumps past both marks
    // plays the sound first and restarts the cycle on the next frame.
    if (stateTimer * 60 > kSecondStepFrame && !stepSoundPlayed) {
        stepSoundPlayed = true;
        AudioManager::getInstance()->playSfx(kWalkSound);
    } else if (stateTimer * 60 >= kCycleFrames) {
        run();
    }
}

float Tank::exitX() const {
    // The left lane crosses to the right edge; every other lane to the left.
    return lane == 0 ? Game::SCREEN_SIZE.x + kExitMargin : -kExitMargin;
}

void Tank::crawl(float dt) {
    const double step = static_cast<double>(speed) * dt;
    const double distance = std::fabs(static_cast<double>(exitX()) - posX);
    // Also guards the division below, since a distance of 0 never passes. From x 200 toward -120
    // the distance is 320; a step of 1 gives t = 1/320 and a new x of 199.
    if (step < distance) {
        const double t = step / distance;
        setPos(static_cast<float>((1 - t) * posX + t * exitX()), posY);
    } else {
        // Off the far side: gone without score or a counted kill.
        readyToBeRemoved(false);
    }
}

void Tank::runOverHero(float xBefore) {
    const float cx = Game::SCREEN_CENTER.x;
    // Both bounds are strict: with the centre at 400, the hit comes for an x above 340 and below
    // 460.
    if (passedHero || !(cx > xBefore - kRunOverReach && cx < xBefore + kRunOverReach)) {
        return;
    }
    // Set before the hero is looked up, so the one chance is used up even when there is no hero.
    passedHero = true;
    // Straight to the hero: its own hit decides about its shield and invincibility.
    Hero* hero = enemyTargetHero();
    if (hero) {
        hero->hit(damage);
    }
}

// --- States --------------------------------------------------------------------------------------

void Tank::run() {
    enemyState = STATE_RUN;
    playAnimation("run");
    AudioManager::getInstance()->playSfx(kWalkSound);
    stepSoundPlayed = false;
    stateTimer = 0;
}

void Tank::die() {
    startDying(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds);
    AudioManager::getInstance()->playSfx(kDieSound);
}

// --- Presentation --------------------------------------------------------------------------------

void Tank::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }
