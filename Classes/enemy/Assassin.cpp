/*
 * Moves an enemy that strikes by teleporting: it appears at one of five spots, dashes at the hero
 * with growing speed, strikes, vanishes and starts again elsewhere. Teleports, stagger and death
 * run on the state timer through stateTimeUp(), while the dash, the strike and the fall are driven
 * by distance in process(). Each pass begins in gotoNewLocation(), which clears what the last one
 * left behind. Death in the air has two steps, the fall and then die() on the ground. Most state
 * starters return at once when the enemy is dead, so that a late call cannot bring it back.
 */
#include "enemy/Assassin.h"

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"

namespace {

constexpr const char* kTeleInSound = "sounds/SFX/tele_in.mp3";
constexpr const char* kTeleOutSound = "sounds/SFX/tele_out.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene06_attack.mp3";

bool isTeleport(int state) {
    return state == Assassin::STATE_TELE_AIR_IN || state == Assassin::STATE_TELE_AIR_OUT ||
           state == Assassin::STATE_TELE_GROUND_IN || state == Assassin::STATE_TELE_GROUND_OUT;
}

}  // namespace

Assassin::Assassin() : Enemy(kAssassinId) {
    shadeStyle.holdFrame = true;
    shadeStyle.flagOnlyWhenShown = false;
    speed = kStartSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void Assassin::createMe() {
    buildBody();
    // It never enters from where the manager placed it.
    gotoNewLocation();
}

void Assassin::gotoNewLocation() {
    // Reopens the attack and makes it a target again after a stagger.
    attackApplied = false;
    untargetable = false;
    if (mainArmature) {
        // Ends a stagger's blinking.
        mainArmature->stopAllActions();
        mainArmature->setOpacity(255);
    }
    // The same lane may come up twice running. Lanes 0 and 4 are the ground spots and 1 to 3 the
    // air ones, which decides the kind of teleport.
    lane = static_cast<int>(engine::arc4random() % 5u);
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
    // The teleport state is started before the move, but both happen in this one call, so no frame
    // is processed at the old spot.
    setPos(spot.x, spot.y);
}

// --- Per frame -----------------------------------------------------------------------------------

void Assassin::process(float dt) {
    // The first three states end by reaching a place, the strike also by its timer; the rest only
    // wait for their time to run out.
    switch (enemyState) {
        case STATE_DIE_AIR:
            if (fallToGround(dt)) {
                die();
            }
            break;
        case STATE_RUN:
            dash(dt);
            break;
        case STATE_ATTACK_HIT:
            strike(dt);
            break;
        default:
            countDownState(dt);
            break;
    }
    placeShadowOnGround(kShadowBase);
}

engine::Vec2 Assassin::laneTarget(int distance) const {
    // With no touch point to aim at, its own position serves as the target.
    return heroTouchPoint(lane, distance).value_or(engine::Vec2(posX, posY));
}

void Assassin::dash(float dt) {
    if (!enemyTargetHero()) {
        return;
    }
    const engine::Vec2 target =
        laneTarget(onGround() ? kDashDistance + kSideLaneExtra : kDashDistance);
    // Measured before the step, since the gain below depends on how far it still had to go.
    const double distance = distanceTo(target);
    if (stepToward(target, dt)) {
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
    // The step is tried first, so it goes on moving even after the timer has run out. It leaves
    // only when both are done: an early arrival waits for the animation, a late one for the way.
    if (!stepToward(laneTarget(d), dt) && stateTimer <= 0) {
        // Out on the ground, also from the air.
        teleGroundOut();
    }
}

void Assassin::stateTimeUp() {
    switch (enemyState) {
        case STATE_TELE_AIR_IN:
        case STATE_TELE_GROUND_IN:
            run();
            break;
        case STATE_TELE_AIR_OUT:
        case STATE_TELE_GROUND_OUT:
            gotoNewLocation();
            break;
        case STATE_HIT:
            // Judged by the present height, not by the lane, so the exit fits where the knock-back
            // left it.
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

// --- States --------------------------------------------------------------------------------------

void Assassin::teleport(int state, const char* animation, int frames, const char* sound) {
    // Covers all four teleports: without it a dead enemy would change state and reappear. Nothing
    // is played either.
    if (dead) {
        return;
    }
    AudioManager::getInstance()->playSfx(sound);
    startTimedState(state, animation, seconds(frames));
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
    startTimedState(STATE_IDLE, "idle", kIdleSeconds);
}

void Assassin::idleInAir() {
    if (dead) {
        return;
    }
    startTimedState(STATE_IDLE_AIR, "idle_air", kIdleSeconds);
}

void Assassin::run() {
    if (dead) {
        return;
    }
    // Set directly, without a timer: the dash lasts until dash() finds the hero reached.
    enemyState = STATE_RUN;
    playAnimation("run");
}

void Assassin::attackHit() {
    if (dead) {
        return;
    }
    startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
    // Replaces whatever speed the dash had built up; gotoNewLocation() sets the starting speed
    // again.
    speed = kStrikeSpeed;
    // The manager applies it this frame; attackApplied then holds until the next location.
    attackLanded = true;
    AudioManager::getInstance()->playSfx(kAttackSound);
}

// Clears only the request; attackApplied stays set, so one appearance strikes once.
void Assassin::attackFinish() { attackLanded = false; }

void Assassin::stagger() {
    // Shots and the super attack pass it by until it reappears elsewhere.
    untargetable = true;
    if (mainArmature) {
        // A blink still running is dropped first so that two never work on the opacity together.
        mainArmature->stopActionByTag(kBlinkTag);
        engine::Action* blink = createBlink();
        blink->setTag(kBlinkTag);
        mainArmature->runAction(blink);
    }
    startTimedState(STATE_HIT, "hit", seconds(hurtFrames));
    hitToBack(kKnockBack);
}

void Assassin::dieInAir() {
    if (dead) {
        return;
    }
    if (rootNode) {
        // A running knock-back.
        rootNode->stopAllActions();
    }
    // process() lets it fall from here and calls die() on landing, so this state does not end by
    // its timer.
    startDyingInAir(STATE_DIE_AIR, "die_air", seconds(dieInAirFrames));
    speed = kFallSpeed;
}

void Assassin::die() { startDying(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds); }

// Takes the way through the air state wherever it stands; on the ground the fall has little or
// nothing left to do.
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
    // A hit alone does not interrupt it: the stagger waits until gatherStagger() answers yes for
    // kStaggerDamage.
    if (gatherStagger(damage, kStaggerDamage)) {
        stagger();
    }
}
