/*
 * Cycles through teleport in, dash, strike and teleport out, starting each round in
 * gotoNewLocation with a random lane. process moves the enemy itself while it falls, dashes or
 * strikes; the other states wait for stateTimer, and endTimedState then picks what follows. Dash,
 * strike and fall share the one speed field, so it has to be set before each of them begins.
 * Damage either adds up to a stagger, which leads back into the cycle, or ends in dieInAir, fall
 * and die, with the dead flag keeping the other transitions from taking over.
 */
#include "enemy/Assassin.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kArmatureName = "ene06_ani";
constexpr const char* kTeleInSound = "sounds/SFX/tele_in.mp3";
constexpr const char* kTeleOutSound = "sounds/SFX/tele_out.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene06_attack.mp3";

// The states in which shadeShowsNow hides the shade; a new teleport state has to be added here as
// well.
bool isTeleport(int state) {
    return state == Assassin::STATE_TELE_AIR_IN || state == Assassin::STATE_TELE_AIR_OUT ||
           state == Assassin::STATE_TELE_GROUND_IN || state == Assassin::STATE_TELE_GROUND_OUT;
}

}  // namespace

Assassin::Assassin() {
    shadeStyle.holdFrame = true;
    shadeStyle.flagOnlyWhenShown = false;
    enemyId = kAssassinId;
    armatureNo = 6;
    loadStats(kAssassinId);
    speed = kStartSpeed;
    halveHpUnderBoost2();
}

Assassin::~Assassin() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Assassin::createMe() {
    // The armatures must exist before gotoNewLocation at the end, which starts a teleport
    // animation on them.
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    createCollisionBox(myEnemyCollisionSize[kAssassinId - 1]);

    // It never enters from where the manager placed it.
    gotoNewLocation();
}

void Assassin::gotoNewLocation() {
    // Both flags last for one stay: the first marks the strike as applied, the second is set by a
    // stagger and would otherwise keep the enemy out of reach for good.
    attackApplied = false;
    untargetable = false;
    if (mainArmature) {
        // Ends a stagger's blinking.
        mainArmature->stopAllActions();
        // The blink may be stopped anywhere between opacity 100 and 255, so full opacity is
        // restored by hand.
        mainArmature->setOpacity(255);
    }
    // The old lane is not excluded, so it can reappear where it just was.
    lane = static_cast<int>(engine::arc4random() % 5u);
    // The last dash and strike left a much higher speed behind, and run does not reset it.
    speed = kStartSpeed;
    const float w = Game::SCREEN_SIZE.x;
    const float cx = Game::SCREEN_CENTER.x;
    const engine::Vec2 airCentre(cx, kGroundY);
    engine::Vec2 spot;
    switch (lane) {
        case 0:
            spot = engine::Vec2(kGroundSpotInset, kGroundY);
            teleGroundIn();
            break;
        case 1:
            // Lanes 1 and 3 take points half a screen width from the ground centre, at 135 and 45.
            spot = airCentre + pointByDis(135, w / 2);
            teleAirIn();
            break;
        case 2:
            spot = engine::Vec2(cx, kAirSpotY);
            teleAirIn();
            break;
        case 3:
            flipped = false;
            unflip();
            spot = airCentre + pointByDis(45, w / 2);
            teleAirIn();
            break;
        default:
            flipped = false;
            unflip();
            spot = engine::Vec2(w - kGroundSpotInset, kGroundY);
            teleGroundIn();
            break;
    }
    // The teleport has already begun, but within the same call, so the enemy is at its new spot
    // before the next process step.
    setPos(spot.x, spot.y);
}

// --- Per frame -----------------------------------------------------------------------------------

void Assassin::process(float dt) {
    if (animationPaused) {
        return;
    }
    switch (enemyState) {
        // Fall, dash and strike move on every call and end by position, so they cannot share the
        // plain countdown below.
        case STATE_DIE_AIR:
            fall(dt);
            break;
        case STATE_RUN:
            dash(dt);
            break;
        case STATE_ATTACK_HIT:
            strike(dt);
            break;
        default:
            if (stateTimer > 0) {
                stateTimer -= dt;
            } else {
                stateTimer = 0;
                endTimedState();
            }
            break;
    }
    // Runs after the movement so that the shadow follows the height reached in this step.
    placeShadow();
}

void Assassin::fall(float dt) {
    // At 1000 per second a step of 1/60 s drops about 16.7. An overshoot is corrected on the next
    // call, and an enemy killed on the ground line goes to die on its first call.
    if (posY > kGroundY) {
        setPos(posX, posY - static_cast<float>(speed) * dt);
    } else {
        // Lies on the ground line whatever the last step overshot.
        setPos(posX, kGroundY);
        die();
    }
}

engine::Vec2 Assassin::laneTarget(int distance) const {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    // Returning its own position makes stepToward report an arrival. dash therefore checks for the
    // hero beforehand, while strike simply waits for its timer.
    if (!hero || !manager) {
        return engine::Vec2(posX, posY);
    }
    return hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), distance, 0);
}

bool Assassin::stepToward(engine::Vec2 target, float dt, double& distance) {
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    distance = std::sqrt(dx * dx + dy * dy);
    if (step >= distance) {
        // Within one step (or on it): arrived, without snapping onto the point.
        return false;
    }
    // distance is above 0 here, because a zero distance has already returned as arrived. A step of
    // 5 with 20 to go gives t = 0.25, a quarter of the way.
    const double t = step / distance;
    setPos(static_cast<float>((1 - t) * posX + t * target.x),
           static_cast<float>((1 - t) * posY + t * target.y));
    return true;
}

void Assassin::dash(float dt) {
    if (!enemyTargetHero()) {
        return;
    }
    const int d = onGround() ? kDashDistance + kSideLaneExtra : kDashDistance;
    double distance = 0;
    if (stepToward(laneTarget(d), dt, distance)) {
        // Closing in, it gets faster.
        speed = static_cast<int>(static_cast<double>(speed) + kDashGain / distance);
    } else {
        attackHit();
    }
}

void Assassin::strike(float dt) {
    if (stateTimer > 0) {
        stateTimer -= dt;
    }
    const int d = onGround() ? kStrikeEndDistance + kSideLaneStrikeExtra : kStrikeEndDistance;
    double distance = 0;
    // stepToward must stand first: it does the moving, and behind the timer test it would be
    // skipped until the strike time was over. Having arrived early, the enemy waits there for the
    // timer.
    if (!stepToward(laneTarget(d), dt, distance) && stateTimer <= 0) {
        // Out on the ground, also from the air.
        teleGroundOut();
    }
}

void Assassin::endTimedState() {
    switch (enemyState) {
        case STATE_TELE_AIR_IN:
        case STATE_TELE_GROUND_IN:
            run();
            break;
        case STATE_TELE_AIR_OUT:
        case STATE_TELE_GROUND_OUT:
            gotoNewLocation();
            break;
        case STATE_DIE:
            readyToBeRemoved(true);
            break;
        case STATE_HIT:
            // A stagger can come in the air or on the ground, so the height decides which way out
            // fits.
            if (posY > kGroundY) {
                teleAirOut();
            } else {
                teleGroundOut();
            }
            break;
        default:
            // The idles end in nothing; the removed state waits for the manager.
            break;
    }
}

void Assassin::placeShadow() {
    if (!shadowArmature) {
        return;
    }
    // Far above the ground (tall screens) the formula goes negative; the shadow then vanishes
    // instead of showing mirrored.
    const float s = std::max(0.0f, 1 - (posY - kGroundY) / kGroundY);
    // On the ground line the scale is 1 and the offset -20. At 1.5 times kGroundY the scale is 0.5
    // and the offset -10 less the height, which cancels the climb and keeps the shadow down on the
    // ground.
    shadowArmature->setScale(s);
    shadowArmature->setPosition(
        engine::Vec2(shadowArmature->getPosition().x, kShadowBase * s - (posY - kGroundY)));
}

// --- States --------------------------------------------------------------------------------------

void Assassin::teleport(int state, const char* animation, int frames, const char* sound) {
    // Checked before the sound, so a dying enemy neither plays it nor leaves its death state.
    if (dead) {
        return;
    }
    AudioManager::getInstance()->playSfx(sound);
    enemyState = state;
    playAnimation(animation);
    stateTimer = seconds(frames);
}

void Assassin::teleAirIn() {
    teleport(STATE_TELE_AIR_IN, "tele_air_in", teleAirInFrames, kTeleInSound);
}

void Assassin::teleGroundIn() {
    teleport(STATE_TELE_GROUND_IN, "tele_ground_in", teleGroundInFrames, kTeleInSound);
}

void Assassin::teleAirOut() {
    teleport(STATE_TELE_AIR_OUT, "tele_air_out", teleAirOutFrames, kTeleOutSound);
}

void Assassin::teleGroundOut() {
    teleport(STATE_TELE_GROUND_OUT, "tele_ground_out", teleGroundOutFrames, kTeleOutSound);
}

void Assassin::idle() {
    if (dead) {
        return;
    }
    enemyState = STATE_IDLE;
    playAnimation("idle");
    stateTimer = kIdleSeconds;
}

void Assassin::idleInAir() {
    if (dead) {
        return;
    }
    enemyState = STATE_IDLE_AIR;
    playAnimation("idle_air");
    stateTimer = kIdleSeconds;
}

void Assassin::run() {
    if (dead) {
        return;
    }
    // No timer is set, because the dash ends by distance; the starting speed comes from
    // gotoNewLocation.
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Assassin::attackHit() {
    if (dead) {
        return;
    }
    enemyState = STATE_ATTACK_HIT;
    playAnimation("attack_hit");
    stateTimer = seconds(attackHitFrames);
    // Replaces whatever speed the dash had built up, so every strike starts equally fast.
    speed = kStrikeSpeed;
    // The manager applies it this frame; attackApplied then holds until the next location.
    attackLanded = true;
    AudioManager::getInstance()->playSfx(kAttackSound);
}

void Assassin::attackFinish() { attackLanded = false; }

void Assassin::stagger() {
    // The next stagger needs the full amount again; damage beyond the threshold is not carried
    // over.
    staggerDamage = 0;
    // Shots and the super attack pass it by until it reappears elsewhere.
    untargetable = true;
    if (mainArmature) {
        // Stopping by tag keeps two blinks from running together and leaves other actions alone.
        // Ten rounds of 0.05 + 0.1 s make 1.5 s.
        mainArmature->stopActionByTag(kBlinkTag);
        auto* blink =
            engine::Repeat::create(engine::Sequence::create(engine::FadeTo::create(0.05f, 100),
                                                            engine::FadeTo::create(0.1f, 255)),
                                   kBlinkTimes);
        blink->setTag(kBlinkTag);
        mainArmature->runAction(blink);
    }
    enemyState = STATE_HIT;
    playAnimation("hit");
    stateTimer = seconds(hurtFrames);
    hitToBack(kKnockBack);
}

void Assassin::dieInAir() {
    // A second kill during the fall would otherwise repeat the death effect, and one after landing
    // would send the body back into the fall.
    if (dead) {
        return;
    }
    // Left running, the knock-back would keep moving the root while fall sets its position.
    if (rootNode) {
        // A running knock-back.
        rootNode->stopAllActions();
    }
    dead = true;
    enemyState = STATE_DIE_AIR;
    playAnimation("die_air");
    stateTimer = seconds(dieInAirFrames);
    playDieEffect(enemyType, 0, 0);
    speed = kFallSpeed;
}

void Assassin::die() {
    // There is no check for dead here, because fall arrives with the flag already set by dieInAir
    // and such a check would leave the body stuck in the falling state.
    dead = true;
    enemyState = STATE_DIE;
    playAnimation("die");
    playDieEffect(enemyType, 0, 0);
    // The body stays for 2 seconds after the clip, then endTimedState hands it over for removal.
    stateTimer = seconds(dieFrames) + kBodyLiesSeconds;
}

// Also used on the ground, where fall finds nothing to drop and goes on to die.
void Assassin::kill() { dieInAir(); }

// --- Presentation --------------------------------------------------------------------------------

void Assassin::setZOrder(int z) {
    setZOrderByState(
        z, {{STATE_TELE_AIR_IN, kTeleAirInZOrder}, {STATE_TELE_AIR_OUT, kTeleAirOutZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

bool Assassin::shadeShowsNow() const { return !isTeleport(enemyState); }

void Assassin::onHurt(int damage, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Three hits of 1 reach 1, 2 and then 3, which staggers; a single hit of 3 does so at once.
    if (staggerDamage + damage < kStaggerDamage) {
        staggerDamage += damage;
        return;
    }
    stagger();
}
