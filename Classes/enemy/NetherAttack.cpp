/*
 * Runs an enemy that teleports, strikes once and teleports again. process() counts stateTimer down
 * and endTimedState() picks the next state: arrival, idle, wind-up, strike, idle, departure, then
 * a new spot. The idle state serves both halves of the cycle, and teleportPending decides whether
 * an attack or a departure follows it. Enough damage breaks the cycle through stagger(), which
 * returns to it by way of idle. Death leaves it for good: the body falls, lies for a while and is
 * then handed over for removal.
 */
#include "enemy/NetherAttack.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace {

constexpr const char* kArmatureName = "ene07_ani";
constexpr const char* kTeleInSound = "sounds/SFX/tele_in.mp3";
constexpr const char* kTeleOutSound = "sounds/SFX/tele_out.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene07_attack.mp3";
// The shadow shrinks to nothing this far above the ground.
constexpr float kShadowReach = 300;
// Offset of the shadow below the node when the body stands on the ground; it shrinks together with
// the scale.
constexpr float kShadowDrop = -40;
// The wind-up sound plays while at least this many frames of the wind-up are left.
constexpr float kWindUpSoundFrames = 15.4f;

}  // namespace

NetherAttack::NetherAttack() {
    shadeStyle.restart = false;
    shadeStyle.flagOnlyWhenShown = false;
    enemyId = kNetherAttackId;
    armatureNo = 7;
    loadStats(kNetherAttackId);
    // Set after loadStats(), so the class's own speed is the one that stands until dieInAir()
    // replaces it with the fall speed.
    speed = kSpeed;
    halveHpUnderBoost2();
}

NetherAttack::~NetherAttack() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void NetherAttack::createMe() {
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    createCollisionBox(myEnemyCollisionSize[kNetherAttackId - 1]);

    // The first spot is drawn here, so the position given at creation does not matter.
    gotoNewLocation();
}

// --- Per frame -----------------------------------------------------------------------------------

void NetherAttack::process(float dt) {
    if (animationPaused) {
        return;
    }
    // The lunge and the knock-back move the node.
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
    placeShadow();
    // fall() may switch to STATE_DIE and set a fresh timer, which the code below starts counting
    // in the same frame.
    if (enemyState == STATE_DIE_AIR) {
        fall(dt);
    }
    if (enemyState == STATE_ATTACK_START) {
        playWindUpSound();
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    stateTimer = 0;
    endTimedState();
}

void NetherAttack::placeShadow() {
    if (!shadowArmature) {
        return;
    }
    // High spots (lane 2 on tall screens) would mirror the shadow; it vanishes instead.
    const float f = std::max(0.0f, 1 - (posY - kGroundY) / kShadowReach);
    shadowArmature->setScale(f);
    // Taking the height off again holds the shadow near the ground while the node is up. At 150
    // above ground, f is 0.5 and y is 0.5 * -40 - 150 = -170; on the ground f is 1 and y is -40.
    shadowArmature->setPosition(
        engine::Vec2(shadowArmature->getPosition().x, f * kShadowDrop - (posY - kGroundY)));
}

void NetherAttack::fall(float dt) {
    if (posY > kGroundY) {
        setPos(posX, posY - static_cast<float>(speed) * dt);
    } else {
        setPos(posX, kGroundY);
        die();
    }
}

void NetherAttack::playWindUpSound() {
    // The timer holds seconds, so times 60 gives frames: the limit of 15.4 frames is about 0.26 s
    // before the strike. The flag keeps the sound to one play per wind-up, though this runs on
    // each frame of it.
    if (stateTimer * 60 >= kWindUpSoundFrames && !attackSoundPlayed) {
        attackSoundPlayed = true;
        AudioManager::getInstance()->playSfx(kAttackSound);
    }
}

void NetherAttack::endTimedState() {
    switch (enemyState) {
        case STATE_IDLE:
            // The flag is set after a strike or a stagger and cleared by teleOut() and
            // attackStart(), so a fresh arrival attacks before it leaves again.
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
        case STATE_DIE:
            readyToBeRemoved(true);
            break;
        default:
            // The fall ends on the ground line; the removed state waits for the manager.
            break;
    }
}

// --- Teleport cycle ------------------------------------------------------------------------------

void NetherAttack::gotoNewLocation() {
    // Ends the protection that stagger() began.
    untargetable = false;
    if (mainArmature) {
        mainArmature->stopAllActions();
        // A blink cut off halfway leaves the body partly transparent, so full opacity is restored
        // before it appears again.
        mainArmature->setOpacity(255);
    }
    // The draw does not exclude the current lane, so it can come back to the same spot.
    lane = static_cast<int>(engine::arc4random() % 5u);
    const float cx = Game::SCREEN_CENTER.x;
    const engine::Vec2 ground(cx, kGroundY);
    engine::Vec2 spot;
    // Lanes run from left to right over the hero: 0 lies 160 to the left, 2 lies 160 straight up
    // and 4 lies 160 to the right, with 1 and 3 on the diagonals between them.
    switch (lane) {
        case 0:
            spot = engine::Vec2(cx - kSpotDistance, kGroundY);
            break;
        case 1:
            spot = ground + pointByDis(135, kSpotDistance);
            break;
        case 2:
            spot = engine::Vec2(cx, kGroundY + kSpotDistance);
            break;
        case 3:
            spot = ground + pointByDis(45, kSpotDistance);
            break;
        default:
            spot = engine::Vec2(cx + kSpotDistance, kGroundY);
            break;
    }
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
    playAnimation("tele_in");
    enemyState = STATE_TELE_IN;
    stateTimer = seconds(teleInFrames);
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
    // Cleared here so that the idle state after the next arrival leads to an attack and not to
    // another departure.
    teleportPending = false;
    playAnimation("tele_out");
    enemyState = STATE_TELE_OUT;
    stateTimer = seconds(teleOutFrames);
}

void NetherAttack::idle() {
    if (dead) {
        return;
    }
    playAnimation("idle");
    enemyState = STATE_IDLE;
    stateTimer = kIdleSeconds;
}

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
    // Lowered for each new strike, since the last one may have left it set.
    attackApplied = false;
    playAnimation("attack_start");
    enemyState = STATE_ATTACK_START;
    stateTimer = seconds(attackStartFrames);
    rootNode->runAction(engine::MoveTo::create(kLungeSeconds, getMovePoint(-kLungeDistance)));
    teleportPending = false;
    attackSoundPlayed = false;
}

void NetherAttack::attackHit() {
    if (dead) {
        return;
    }
    playAnimation("attack_hit");
    enemyState = STATE_ATTACK_HIT;
    // The manager applies it once and leaves the end of the strike to this kind.
    attackLanded = true;
    stateTimer = seconds(attackHitFrames);
}

void NetherAttack::attackFinish() {
    // Must be lowered before idling, or the strike would still count as landed while it stands.
    attackLanded = false;
    idleAfterAttacking();
}

// --- Hits and death ------------------------------------------------------------------------------

void NetherAttack::stagger() {
    // Starts the next count from zero; damage beyond the threshold is not carried over.
    staggerDamage = 0;
    teleportPending = true;
    // Out of reach until it stands on its next spot.
    untargetable = true;
    // A stagger during the strike skips attackFinish(), so the flag has to be lowered here.
    attackLanded = false;
    playAnimation("hit");
    enemyState = STATE_HURT;
    stateTimer = seconds(hurtFrames);
    if (mainArmature) {
        mainArmature->stopAllActions();
        // Ten rounds of 0.05 s down and 0.1 s up make 1.5 s of blinking. It runs apart from the
        // state timer and may still be going when the teleport starts.
        mainArmature->runAction(
            engine::Repeat::create(engine::Sequence::create({engine::FadeTo::create(0.05f, 100),
                                                             engine::FadeTo::create(0.1f, 255)}),
                                   10));
    }
    hitToBack(kKnockBack);
}

void NetherAttack::dieInAir() {
    // A lunge or knock-back still running would pull the node away from the positions set by
    // fall().
    rootNode->stopAllActions();
    dead = true;
    playAnimation("die_air");
    enemyState = STATE_DIE_AIR;
    stateTimer = seconds(dieInAirFrames);
    playDieEffect(enemyType, 0, 0);
    speed = kFallSpeed;
}

void NetherAttack::die() {
    dead = true;
    enemyState = STATE_DIE;
    playAnimation("die");
    playDieEffect(enemyType, 0, 0);
    // The body stays for two seconds after the animation before endTimedState() reports it for
    // removal.
    stateTimer = seconds(dieFrames) + kBodyLiesSeconds;
}

void NetherAttack::kill() { dieInAir(); }

// --- Presentation --------------------------------------------------------------------------------

void NetherAttack::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HURT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void NetherAttack::onHurt(int damage, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Three hits of 1 bring the count to 1, then 2, and the third staggers because 2 + 1 is not
    // below 3. One hit of 5 staggers at once.
    if (staggerDamage + damage < kStaggerDamage) {
        staggerDamage += damage;
        return;
    }
    stagger();
}
