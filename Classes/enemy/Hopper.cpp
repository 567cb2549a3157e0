#include "enemy/Hopper.h"

#include "Game.h"
#include "LayerManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"

namespace {

// The unsigned remainder keeps the result within 0 to 4, one value for each lane, even for draws
// above the int range.
int randomLane() { return static_cast<int>(engine::arc4random() % 5u); }

}  // namespace

Hopper::Hopper() : Enemy(kHopperId) {
    halveHpUnderBoost2();
    // It turns itself at every landing; the manager's facing rule must leave it alone.
    flipped = true;
    bombLane = randomLane();
    jumpPoints[0] = engine::Vec2(kCornerInset, kGroundY);
    jumpPoints[1] = engine::Vec2(Game::SCREEN_SIZE.x - kCornerInset, kGroundY);
}

// --- Building ------------------------------------------------------------------------------------

void Hopper::createMe() {
    buildBody();
    jump();
}

// --- Per frame -----------------------------------------------------------------------------------

void Hopper::process(float dt) {
    placeShadowOnGround();
    if (enemyState != STATE_DIE_AIR && enemyState != STATE_DIE) {
        layBombs(dt);
    }
    if (enemyState == STATE_DIE_AIR && fallToGround(dt)) {
        die();
    }
    countDownState(dt);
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

void Hopper::stateTimeUp() {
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
    startTimedState(STATE_JUMP_START, "jump_start", seconds(jumpFrames));
    const float takeOff = seconds(jumpFrames);
    engine::Vec2 target;
    float hopHeight = kHopHeight;
    float duration = kLoopSeconds + takeOff;
    if (firstJump) {
        hopHeight = kEntryHopHeight;
        duration = takeOff;
        if (lane == 0) {
            flip();
        }
        target = lane == 0 ? jumpPoints[0] : jumpPoints[1];
        bombCooldown = kBombCooldownSeconds;
    } else {
        target = lane == 0 ? jumpPoints[1] : jumpPoints[0];
    }
    rootNode->runAction(engine::JumpTo::create(duration, target, hopHeight, 1));
}

void Hopper::jumpLoop() {
    if (dead) {
        return;
    }
    startTimedState(STATE_JUMP_LOOP, "jump_loop", kLoopSeconds);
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
    startTimedState(STATE_IDLE, "idle", kIdleSeconds);
    if (shadeArmature) {
        shadeArmature->getAnimation()->stop();
        shadeArmature->setVisible(false);
    }
}

void Hopper::dieInAir() {
    if (dead) {
        return;
    }
    rootNode->stopAllActions();
    startDyingInAir(STATE_DIE_AIR, "die_air", seconds(dieInAirFrames));
    speed = kFallSpeed;
}

void Hopper::die() {
    rootNode->stopAllActions();
    startDying(STATE_DIE, "die", seconds(dieFrames) + kBodyLiesSeconds);
}

// Goes through the fall as a shot does, so a kill in mid-hop still brings the body to the ground.
// On the ground the next frame moves straight on to die().
void Hopper::kill() { dieInAir(); }

// --- Presentation --------------------------------------------------------------------------------

void Hopper::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }
