/*
 * Runs an enemy that hops between two ground corners and lays bombs on the way. Two things advance
 * side by side: a jump action moves the root node, while process() copies the node's position into
 * posX and posY and counts stateTimer down through take-off, loop and idle. The two durations must
 * match, because land() follows the timer and not the node. Death leaves this cycle: the hop is
 * stopped, fall() lowers the body by hand, and die() takes over at the ground line.
 */
#include "enemy/Hopper.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameData.h"
#include "LayerManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace {

constexpr const char* kArmatureName = "ene04_ani";

// The unsigned remainder keeps the result within 0 to 4, one value for each lane, even for draws
// above the int range.
int randomLane() { return static_cast<int>(engine::arc4random() % 5u); }

}  // namespace

Hopper::Hopper() {
    enemyId = kHopperId;
    armatureNo = 4;
    loadStats(kHopperId);
    halveHpUnderBoost2();
    // It turns itself at every landing; the manager's facing rule must leave it alone.
    flipped = true;
    bombLane = randomLane();
    jumpPoints[0] = engine::Vec2(kCornerInset, kGroundY);
    jumpPoints[1] = engine::Vec2(Game::SCREEN_SIZE.x - kCornerInset, kGroundY);
}

Hopper::~Hopper() { remove(); }

// --- Building ------------------------------------------------------------------------------------

void Hopper::createMe() {
    createBodyArmatures(kArmatureName);

    createShadow(kArmatureName);

    // Ids count from one and the size table from zero, so id 4 reads entry 3.
    createCollisionBox(myEnemyCollisionSize[kHopperId - 1]);

    // Comes last because the entry hop starts at once and needs the armatures built above.
    jump();
}

// --- Per frame -----------------------------------------------------------------------------------

void Hopper::process(float dt) {
    if (animationPaused) {
        return;
    }
    // The hop moves the node.
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
    placeShadowOnGround(shadowArmature ? shadowArmature->getPosition().x : 0);
    // layBombs() stops with the first death state, so a falling body that crosses an attack line
    // leaves nothing there.
    if (enemyState != STATE_DIE_AIR && enemyState != STATE_DIE) {
        layBombs(dt);
    }
    if (enemyState == STATE_DIE_AIR) {
        fall(dt);
    }
    // The end of a state is handled in the frame after the timer reaches zero or less, so even a
    // state given 0 seconds lasts until the next frame.
    if (stateTimer > 0) {
        stateTimer -= dt;
    } else {
        stateTimer = 0;
        endTimedState();
    }
}

void Hopper::layBombs(float dt) {
    if (bombCooldown > 0) {
        bombCooldown -= dt;
    }
    LayerManager* director = LayerManager::getInstance();
    EnemyManager* manager = EnemyManager::getInstance();
    if (!director || !manager) {
        return;
    }
    const int passed = director->isPassedThroughAttackLine(this);
    // A cooldown that runs out exactly on 0 counts as run out: with a binary-exact frame time it
    // would otherwise stop there and the Hopper would never lay again.
    if (passed == -1 || bombCooldown > 0 || passed != bombLane) {
        return;
    }
    manager->createEnemy(kRollingBombId, engine::Vec2(posX, posY), passed);
    bombCooldown = kBombCooldownSeconds;
    bombLane = randomLane();
}

void Hopper::fall(float dt) {
    // At speed 1000 a frame of 0.016 s drops the body 16 units, so it can sink below the ground
    // line; the next frame then sets it exactly on the line before die().
    if (posY > kGroundY) {
        setPos(posX, posY - static_cast<float>(speed) * dt);
    } else {
        setPos(posX, kGroundY);
        die();
    }
}

void Hopper::endTimedState() {
    switch (enemyState) {
        case STATE_IDLE:
            jump();
            break;
        case STATE_JUMP_START:
            if (firstJump) {
                // The entry hop is a single take-off; it lands on the next frame.
                enemyState = STATE_JUMP_LOOP;
                stateTimer = 0;
            } else {
                jumpLoop();
            }
            break;
        case STATE_JUMP_LOOP:
            land();
            break;
        case STATE_DIE:
            readyToBeRemoved(true);
            break;
        default:
            // The fall ends on the ground line; the removed state waits for the manager.
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void Hopper::jump() {
    if (dead) {
        return;
    }
    playAnimation("jump_start");
    enemyState = STATE_JUMP_START;
    stateTimer = seconds(jumpFrames);
    const float takeOff = seconds(jumpFrames);
    engine::Vec2 target;
    float hopHeight = kHopHeight;
    // Covers both STATE_JUMP_START and STATE_JUMP_LOOP, so the node reaches the far corner about
    // when the loop timer ends.
    float duration = kLoopSeconds + takeOff;
    if (firstJump) {
        hopHeight = kEntryHopHeight;
        duration = takeOff;
        if (lane == 0) {
            flip();
        }
        target = lane == 0 ? jumpPoints[0] : jumpPoints[1];
        // Starting with a full cooldown keeps the entry hop free of bombs.
        bombCooldown = kBombCooldownSeconds;
    } else {
        // lane still names the corner it leaves; land() changes it after arrival. From lane 0 the
        // target is therefore the right corner.
        target = lane == 0 ? jumpPoints[1] : jumpPoints[0];
    }
    rootNode->runAction(engine::JumpTo::create(duration, target, hopHeight, 1));
}

void Hopper::jumpLoop() {
    if (dead) {
        return;
    }
    playAnimation("jump_loop");
    enemyState = STATE_JUMP_LOOP;
    stateTimer = kLoopSeconds;
}

void Hopper::land() {
    // Ends whatever is left of the hop, so the node cannot drift on during idle or compete with
    // the next jump.
    rootNode->stopAllActions();
    if (firstJump) {
        // The entry hop ends on its own side.
        firstJump = false;
    } else if (lane == 0) {
        lane = 4;
        unflip();
    } else {
        lane = 0;
        flip();
    }
    idle();
}

void Hopper::idle() {
    if (dead) {
        return;
    }
    enemyState = STATE_IDLE;
    playAnimation("idle");
    stateTimer = kIdleSeconds;
    if (shadeArmature) {
        shadeArmature->getAnimation()->stop();
        shadeArmature->setVisible(false);
    }
}

void Hopper::dieInAir() {
    if (dead) {
        return;
    }
    // The hop has to stop first: it would go on moving the node and undo the positions set by
    // fall().
    rootNode->stopAllActions();
    dead = true;
    enemyState = STATE_DIE_AIR;
    playAnimation("die_air");
    // Running out has no effect in this state, since height ends the fall and die() sets a new
    // timer.
    stateTimer = seconds(dieInAirFrames);
    playDieEffect(enemyType, 0, 0);
    speed = kFallSpeed;
}

void Hopper::die() {
    rootNode->stopAllActions();
    dead = true;
    enemyState = STATE_DIE;
    playAnimation("die");
    stateTimer = seconds(dieFrames) + kBodyLiesSeconds;
    playDieEffect(enemyType, 0, 0);
}

// Goes through the fall as a shot does, so a kill in mid-hop still brings the body to the ground.
// On the ground the next frame moves straight on to die().
void Hopper::kill() { dieInAir(); }

// --- Presentation --------------------------------------------------------------------------------

void Hopper::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void Hopper::pauseExtras(bool paused) {
    if (!rootNode) {
        return;
    }
    // The early return in process() halts the timers but not an action, so the hop is paused here
    // too; otherwise it would land ahead of its state.
    if (paused) {
        rootNode->pause();
    } else {
        rootNode->resume();
    }
}
