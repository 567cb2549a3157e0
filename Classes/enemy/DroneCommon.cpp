/*
 * Moves the drones across the sky and drops their cargo to the ground. A drone flies in
 * STATE_FLYING until its sixth turn or its death, and die() creates the cargo enemy at the drone's
 * position. Cargo falls in STATE_FALLING until it passes the ground line, where the subclass's
 * die() is expected to call land(). In both classes process() moves the enemy in its first state
 * and otherwise counts down the state timer.
 */
#include "enemy/DroneCommon.h"

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"

// --- Crossing drones -----------------------------------------------------------------------------

CrossingDrone::CrossingDrone(int id, const char* flight) : Enemy(id), flightAnimation(flight) {
    speed = kSpeed;
    halveHpUnderBoost2();
    // Lets turnOnShade() set shadeOn even while the shade itself is hidden.
    shadeStyle.flagOnlyWhenShown = false;
}

void CrossingDrone::createMe() {
    createBodyArmatures();
    createShadow();
    engine::Size box = tableCollisionSize();
    box.height -= kCollisionTrim;
    createCollisionBox(box, engine::Vec2(0, kCollisionY));

    setPos(posX, kFlightY);
    if (lane == 0) {
        // Faces its way across.
        flip();
    }
    run();
    // Only the starting height is lowered, from 730 to 670. cross() aims at kFlightY, so the drone
    // climbs back during its first crossing.
    if (Game::SCREEN_SIZE.y < kTallScreen) {
        setPos(posX, posY - kShortScreenDrop);
    }
    startHover();
}

void CrossingDrone::startHover() {
    // Bobs the body within the root node between 20 below and 20 above, so posX and posY, and with
    // them the collision point, don't sway.
    engine::Action* hover = engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(0.8f, engine::Vec2(0, -20)),
                                 engine::MoveTo::create(0.8f, engine::Vec2(0, 20))));
    hover->setTag(kHoverTag);
    mainArmature->runAction(hover);
}

void CrossingDrone::process(float dt) {
    placeShadowOnGround();
    if (shadeArmature && mainArmature) {
        // Follows the hover.
        shadeArmature->setPosition(mainArmature->getPosition());
    }
    if (enemyState != STATE_FLYING) {
        countDownState(dt);
        return;
    }
    cross(dt);
}

void CrossingDrone::cross(float dt) {
    const bool rightward = lane == 0;
    const engine::Vec2 target(rightward ? Game::SCREEN_SIZE.x + kBeyondEdge : -kBeyondEdge,
                              kFlightY);
    // A false result means this frame's step would reach the far point, so the drone turns where
    // it is and lane, which doubles as the flight direction, switches between 0 and 4.
    if (stepToward(target, dt)) {
        return;
    }
    // Turns without stepping onto the far point.
    if (rightward) {
        lane = 4;
        unflip();
    } else {
        lane = 0;
        flip();
    }
    if (++passCount >= kCrossings) {
        readyToBeRemoved(false);
    }
}

void CrossingDrone::run() {
    if (dead) {
        return;
    }
    enemyState = STATE_FLYING;
    playAnimation(flightAnimation);
}

void CrossingDrone::die() {
    if (dead) {
        return;
    }
    if (hoverStopsOnDeath() && mainArmature) {
        mainArmature->stopAllActions();
    }
    // Sets dead before the cargo is created, so a repeated die() returns early and drops nothing
    // more.
    startDying(STATE_DYING, "die", seconds(dieFrames));
    if (EnemyManager* manager = EnemyManager::getInstance()) {
        manager->createEnemy(cargoId(), engine::Vec2(posX, posY), EnemyManager::kAnyLane);
    }
}

float CrossingDrone::getCollisionY() { return posY + kCollisionY; }

void CrossingDrone::pauseExtras(bool paused) { setNodePaused(mainArmature, paused); }

void CrossingDrone::setZOrder(int z) { setZOrderByState(z, {{STATE_DYING, kDyingZOrder}}); }

// --- Falling cargo -------------------------------------------------------------------------------

FallingCargo::FallingCargo(int id, const char* fall) : Enemy(id), fallAnimation(fall) {
    speed = kFallSpeed;
    shadeStyle.flagOnlyWhenShown = false;
}

void FallingCargo::createMe() {
    buildBody();
    // Shots and the super attack pass over it.
    untargetable = true;
    run();
}

void FallingCargo::process(float dt) {
    placeShadowOnGround();
    if (enemyState != STATE_FALLING) {
        countDownState(dt);
        return;
    }
    // At 600 points a second, a frame of 1/60 s drops it 10 points.
    setPos(posX, posY - static_cast<float>(speed) * dt);
    if (posY < kGroundY) {
        // Where it is: at most one frame's fall below the ground line.
        die();
    }
}

void FallingCargo::stateTimeUp() {
    if (enemyState == STATE_LANDED) {
        landedStateOver();
    }
}

void FallingCargo::land(const char* animation, float secondsLeft, const char* sound) {
    // Set first because it is what makes die() and run() return early from now on.
    dead = true;
    startTimedState(STATE_LANDED, animation, secondsLeft);
    AudioManager::getInstance()->playSfx(sound);
}

void FallingCargo::run() {
    if (dead) {
        return;
    }
    enemyState = STATE_FALLING;
    playAnimation(fallAnimation);
}

void FallingCargo::setZOrder(int z) { setZOrderByState(z, {{STATE_LANDED, kDyingZOrder}}); }
