/*
 * Runs the drone as a small state machine. While roaming, process moves it by hand toward
 * roamTarget; in the other states it only counts a timer down, and stateTimeUp picks what follows.
 * A finished leg leads to a pause, then run picks a new target and restores the speed. A lane line
 * met on the way may start an attack instead, which goes from charge to shot to pause. Enough
 * damage breaks into this with a stagger, after which a fresh leg begins.
 */
#include "enemy/FighterDrone.h"

#include <cmath>

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "LayerManager.h"
#include "enemy/EnemyLinks.h"
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/random.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kChargeSound = "sounds/SFX/ene10_attack_charge.mp3";
constexpr const char* kShotSound = "sounds/SFX/ene10_attack.mp3";

// A lane in neither group, such as 2, gets the down aim in startAttackStep.
bool frontLane(int lane) { return lane == 0 || lane == 4; }
bool angleLane(int lane) { return lane == 1 || lane == 3; }

// A modulus of at least 1: a visible area too small for the roaming box must not divide by zero.
uint32_t span(float extent, float margin) {
    // The test comes before the cast because converting a negative float to an unsigned integer is
    // undefined.
    const float room = std::floor(extent - margin);
    return room >= 1 ? static_cast<uint32_t>(room) : 1u;
}

}  // namespace

FighterDrone::FighterDrone() : Enemy(kFighterDroneId) {
    shadeStyle.flagOnlyWhenShown = false;
    speed = kLegSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void FighterDrone::createMe() {
    buildBody(engine::Vec2(0, kCollisionY));
    // The charge's and the shot's glow.
    createEffectArmature();
    // No attack can start until a leg has run to its end, since roam asks for firstLegDone first.
    run();
}

// --- Per frame -----------------------------------------------------------------------------------

void FighterDrone::process(float dt) {
    countInvincibility(dt);
    placeShadowOnGround();
    if (posX > Game::SCREEN_CENTER.x && flipped) {
        // The manager turns it to face right while it is left of the hero; right of the middle it
        // faces left again.
        flipped = false;
        unflip();
    }
    if (enemyState != STATE_ROAM) {
        countDownState(dt);
        return;
    }
    roam(dt);
}

// The flag falls one step after the time runs out: the step that takes the time to zero or below
// only subtracts, and the next one clears it. With no time left untargetable is cleared on each
// step, so setting it without also setting invincibleTime has no lasting effect.
void FighterDrone::countInvincibility(float dt) {
    if (invincibleTime > 0) {
        invincibleTime -= dt;
    } else {
        invincibleTime = 0;
        untargetable = false;
    }
}

void FighterDrone::stateTimeUp() {
    switch (enemyState) {
        case STATE_CHARGE_FRONT:
        case STATE_CHARGE_DOWN:
        case STATE_CHARGE_ANGLE:
            attackHit();
            break;
        case STATE_SHOT_FRONT:
        case STATE_SHOT_DOWN:
        case STATE_SHOT_ANGLE:
            // attackFinish leaves the state as it is, so idle has to follow to end the shot.
            attackFinish();
            idle();
            break;
        case STATE_STAGGER:
        case STATE_PAUSE:
            // A leg cut short by a stagger is not resumed; run draws a new target.
            run();
            break;
        default:
            break;
    }
}

void FighterDrone::roam(float dt) {
    const int lineLane = laneLineUnderMe();
    // The chance is rolled on each step spent over a line, not once per crossing: five such steps
    // at 10 percent give about 41 percent. The roll comes last, so no random number is drawn while
    // the other conditions fail.
    if (firstLegDone && !justAttacked && lineLane != -1 &&
        engine::arc4random() % 100u < static_cast<uint32_t>(kAttackChancePercent)) {
        // Must be set before attackStart, which derives the aim from lane.
        lane = lineLane;
        attackStart();
        return;
    }
    // justAttacked blocks one roaming step over a line, then is cleared here, so the next step
    // over a line may attack again.
    if (justAttacked && lineLane != -1) {
        justAttacked = false;
    }
    const double dx = static_cast<double>(roamTarget.x) - posX;
    const double dy = static_cast<double>(roamTarget.y) - posY;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The share of the remaining way covered in this step: speed 500, a step of 0.02 s and 200
    // units to go give 10 / 200 = 0.05. Exactly on the target d is 0 and t becomes infinite or
    // NaN; neither passes the test below, so the leg ends instead of writing a broken position.
    const double t = static_cast<double>(speed) * dt / d;
    if (t > 0 && t < 1) {
        // Braking is per step, not per second: 500 units away the speed drops by 2, at 50 units by
        // 20. Once it reaches zero or less, t is no longer positive and the leg ends short of the
        // target.
        setPos(static_cast<float>((1 - t) * posX + t * roamTarget.x),
               static_cast<float>((1 - t) * posY + t * roamTarget.y));
        // Brakes harder the nearer it gets.
        speed = static_cast<int>(speed - (500.0 / d) * 2);
    } else {
        // The step would reach the target, or the speed has run out.
        idle();
        firstLegDone = true;
    }
}

int FighterDrone::laneLineUnderMe() {
    LayerManager* layers = LayerManager::getInstance();
    return layers ? layers->isPassedThroughAttackLine(this) : -1;
}

// --- States --------------------------------------------------------------------------------------

void FighterDrone::idle() {
    // No animation is started, so the current one carries on through the pause.
    enemyState = STATE_PAUSE;
    stateTimer = kPauseSeconds;
}

void FighterDrone::run() {
    // The last leg's braking has used the speed up, so each leg needs it set again.
    speed = kLegSpeed;
    enemyState = STATE_ROAM;
    playAnimation("run");
    pickRoamTarget();
}

void FighterDrone::pickRoamTarget() {
    const Hero* hero = enemyTargetHero();
    // A visible area of 640 by 1136 gives spans of 540 and 386, so x falls in 50 to 589 and y in
    // 500 to 885.
    const uint32_t xSpan = span(Game::SCREEN_SIZE.x, 100);
    const uint32_t ySpan = span(Game::SCREEN_SIZE.y, 750);
    for (int draw = 0; draw < kTargetDraws; ++draw) {
        const uint32_t x = engine::arc4random() % xSpan + 50;
        const uint32_t y = engine::arc4random() % ySpan + 500;
        roamTarget = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        // Without a hero the first draw is accepted.
        if (!hero || distanceBetweenPoints(roamTarget.x, roamTarget.y, hero->posX, hero->posY) >
                         kHeroClearance) {
            return;
        }
    }
    // A visible area with no room away from the hero: the last draw stands.
    engine::platformLog(engine::LogLevel::Warn, "FighterDrone",
                        "FighterDrone: no roaming point clear of the hero");
}

void FighterDrone::showEffect(const std::string& name) {
    if (effectArmature) {
        effectArmature->setVisible(true);
        effectArmature->getAnimation()->stop();
        effectArmature->getAnimation()->play(name, -1, -1);
    }
}

void FighterDrone::hideEffect() {
    if (effectArmature) {
        effectArmature->getAnimation()->stop();
        effectArmature->setVisible(false);
    }
}

void FighterDrone::attackStart() {
    attackApplied = false;
    justAttacked = true;
    const int frames[] = {frontStartFrames, downStartFrames, angleStartFrames};
    startAttackStep(STATE_CHARGE_FRONT, "start", frames);
    AudioManager::getInstance()->playSfx(kChargeSound);
}

void FighterDrone::attackHit() {
    const int frames[] = {frontHitFrames, downHitFrames, angleHitFrames};
    startAttackStep(STATE_SHOT_FRONT, "hit", frames);
    attackLanded = true;
    setFieldLit(true);
    AudioManager::getInstance()->playSfx(kShotSound);
}

// The aim is the offset from the front state and the index into frames, so all three orders must
// agree. Lane 3 has aim 2: the charge becomes 1 + 2 = STATE_CHARGE_ANGLE with
// "attack_angle_start", and the shot 4 + 2 = STATE_SHOT_ANGLE.
void FighterDrone::startAttackStep(int frontState, const char* step, const int (&frames)[3]) {
    // The front, down and angle states follow each other in that order.
    const int aim = frontLane(lane) ? 0 : angleLane(lane) ? 2 : 1;
    const char* const aims[] = {"front", "down", "angle"};
    const std::string name = std::string("attack_") + aims[aim] + "_" + step;
    startTimedState(frontState + aim, name.c_str(), seconds(frames[aim]));
    showEffect(name + "_glow");
}

void FighterDrone::attackFinish() {
    attackLanded = false;
    setFieldLit(false);
}

void FighterDrone::die() {
    // The glow is a separate armature and would otherwise stay visible over the dying body.
    hideEffect();
    startDying(STATE_DYING, "die", seconds(dieFrames) + kBodyLiesSeconds);
}

// --- Presentation --------------------------------------------------------------------------------

float FighterDrone::getCollisionY() { return posY + kCollisionY; }

void FighterDrone::setZOrder(int z) {
    setZOrderByState(
        z, {{STATE_CHARGE_DOWN, kDownChargeZOrder}, {STATE_CHARGE_ANGLE, kAngleChargeZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void FighterDrone::onHurt(int damage, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Damage short of a stagger shows the hit effect and leaves the current state running.
    if (!gatherStagger(damage, kStaggerDamage)) {
        return;
    }
    hideEffect();
    untargetable = true;
    // Same length as the stagger's own timer below; countInvincibility lifts untargetable when it
    // has run out.
    invincibleTime = seconds(hurtFrames);
    // Read before enemyState is overwritten further down.
    const bool charging = enemyState == STATE_CHARGE_FRONT || enemyState == STATE_CHARGE_DOWN ||
                          enemyState == STATE_CHARGE_ANGLE;
    if (charging) {
        // The charge is called off.
        playAnimation("hit");
    } else {
        // Any other animation goes on while it stands still.
        animationName = "hit";
    }
    enemyState = STATE_STAGGER;
    stateTimer = seconds(hurtFrames);
}

void FighterDrone::pauseExtras(bool paused) {
    if (!effectArmature) {
        return;
    }
    if (paused) {
        effectArmature->getAnimation()->pause();
    } else {
        effectArmature->getAnimation()->resume();
    }
}
