/*
 * Runs an enemy that teleports to a random lane, strikes and vanishes again. process counts each
 * state's timer down and stateTimeUp picks the next: tele-in, idle, wind-up, strike, idle,
 * tele-out, then a new spot. Both idles are the same state, and teleportPending decides whether
 * one ends in an attack or in leaving. A stagger sets that flag too, so a hurt enemy leaves after
 * its idle. Death takes another path: a fall to the ground, then die.
 */
#include "enemy/NetherAttack.h"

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
constexpr const char* kAttackSound = "sounds/SFX/ene07_attack.mp3";
// The wind-up sound plays while at least this many frames of the wind-up are left.
constexpr float kWindUpSoundFrames = 15.4f;

}  // namespace

NetherAttack::NetherAttack() : Enemy(kNetherAttackId) {
    shadeStyle.restart = false;
    shadeStyle.flagOnlyWhenShown = false;
    speed = kSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void NetherAttack::createMe() {
    buildBody();
    // Sets both lane and position anew, replacing any the enemy was given before.
    gotoNewLocation();
}

// --- Per frame -----------------------------------------------------------------------------------

void NetherAttack::process(float dt) {
    placeShadowOnGround(kShadowDrop, kShadowReach);
    // The state is tested first, so fallToGround is not called on an enemy that is still alive.
    if (enemyState == STATE_DIE_AIR && fallToGround(dt)) {
        die();
    }
    if (enemyState == STATE_ATTACK_START) {
        playWindUpSound();
    }
    countDownState(dt);
}

void NetherAttack::playWindUpSound() {
    // stateTimer * 60 is the number of frames left: 0.3 s is 18 and the sound may start, 0.25 s is
    // 15 and it is too late. The flag keeps it to once per wind-up, as this runs on every step of
    // it.
    if (stateTimer * 60 >= kWindUpSoundFrames && !attackSoundPlayed) {
        attackSoundPlayed = true;
        AudioManager::getInstance()->playSfx(kAttackSound);
    }
}

void NetherAttack::stateTimeUp() {
    switch (enemyState) {
        case STATE_IDLE:
            if (teleportPending) {
                teleOut();
            } else {
                attackStart();
            }
            break;
        case STATE_TELE_IN:
            idle();
            break;
        case STATE_TELE_OUT:
            gotoNewLocation();
            break;
        case STATE_HURT:
            idleAfterBeingHit();
            break;
        case STATE_ATTACK_START:
            attackHit();
            break;
        case STATE_ATTACK_HIT:
            attackFinish();
            break;
        default:
            // The fall ends on the ground line; the removed state waits for the manager.
            break;
    }
}

// --- Teleport cycle ------------------------------------------------------------------------------

void NetherAttack::gotoNewLocation() {
    // Ends the protection that stagger switched on.
    untargetable = false;
    if (mainArmature) {
        mainArmature->stopAllActions();
        // A blink stopped partway can leave the body faint; teleOut stops it without restoring the
        // opacity, so that happens here.
        mainArmature->setOpacity(255);
    }
    // Drawn without regard to the previous lane, so the same one can come up twice in a row. It
    // must be set before pointAlongLane uses it.
    lane = static_cast<int>(engine::arc4random() % 5u);
    const engine::Vec2 spot =
        pointAlongLane(engine::Vec2(Game::SCREEN_CENTER.x, kGroundY), lane, kSpotDistance);
    setPos(spot.x, spot.y);
    if (lane >= 3) {
        // Right of the hero it faces left; the manager turns it on the left side.
        flipped = false;
        unflip();
    }
    teleIn();
}

void NetherAttack::teleIn() {
    if (dead) {
        return;
    }
    AudioManager::getInstance()->playSfx(kTeleInSound);
    startTimedState(STATE_TELE_IN, "tele_in", seconds(teleInFrames));
}

void NetherAttack::teleOut() {
    if (dead) {
        return;
    }
    AudioManager::getInstance()->playSfx(kTeleOutSound);
    if (mainArmature) {
        // Ends the stagger's blinking.
        mainArmature->stopAllActions();
    }
    // Used up here, so the idle after the next tele-in ends in an attack.
    teleportPending = false;
    startTimedState(STATE_TELE_OUT, "tele_out", seconds(teleOutFrames));
}

void NetherAttack::idle() {
    if (dead) {
        return;
    }
    startTimedState(STATE_IDLE, "idle", kIdleSeconds);
}

// Needs no flag of its own: stagger has already set teleportPending, so this idle ends in teleOut.
void NetherAttack::idleAfterBeingHit() { idle(); }

void NetherAttack::idleAfterAttacking() {
    idle();
    teleportPending = true;
}

// --- Attack --------------------------------------------------------------------------------------

void NetherAttack::attackStart() {
    if (dead) {
        return;
    }
    attackApplied = false;
    startTimedState(STATE_ATTACK_START, "attack_start", seconds(attackStartFrames));
    // The lunge is an action on the root node and moves the enemy while the wind-up timer counts
    // beside it.
    rootNode->runAction(engine::MoveTo::create(kLungeSeconds, getMovePoint(-kLungeDistance)));
    teleportPending = false;
    // Lets playWindUpSound sound once more for this wind-up.
    attackSoundPlayed = false;
}

void NetherAttack::attackHit() {
    if (dead) {
        return;
    }
    startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
    // The manager applies it once and leaves the end of the strike to this kind.
    attackLanded = true;
}

void NetherAttack::attackFinish() {
    // Closes the strike that attackHit opened, before the idle begins.
    attackLanded = false;
    idleAfterAttacking();
}

// --- Hits and death ------------------------------------------------------------------------------

void NetherAttack::stagger() {
    teleportPending = true;
    // Out of reach until it stands on its next spot.
    untargetable = true;
    // A stagger in the middle of a strike never reaches attackFinish, so the flag has to be
    // cleared here as well.
    attackLanded = false;
    startTimedState(STATE_HURT, "hit", seconds(hurtFrames));
    if (mainArmature) {
        // An earlier blink is stopped first, so that two do not change the body at once.
        mainArmature->stopAllActions();
        mainArmature->runAction(createBlink());
    }
    hitToBack(kKnockBack);
}

void NetherAttack::dieInAir() {
    // A lunge still running would go on moving the root node during the fall.
    rootNode->stopAllActions();
    startDyingInAir(STATE_DIE_AIR, "die_air", seconds(dieInAirFrames));
    speed = kFallSpeed;
}

// The timer covers the animation and the time the body lies there; stateTimeUp starts nothing
// after it.
void NetherAttack::die() { startDying(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds); }

// A forced kill also goes through the fall, and process calls die once the ground is reached.
void NetherAttack::kill() { dieInAir(); }

// --- Presentation --------------------------------------------------------------------------------

void NetherAttack::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HURT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void NetherAttack::onHurt(int damage, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Damage that does not yet add up to a stagger leaves the cycle and its timer undisturbed.
    if (gatherStagger(damage, kStaggerDamage)) {
        stagger();
    }
}
