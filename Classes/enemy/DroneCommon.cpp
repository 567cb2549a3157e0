/*
 * Drives two kinds of airborne enemy, each through a moving state and one timed state. The
 * crossing kind glides between points beyond the screen edges and turns round by swapping its
 * lane; the falling kind drops until it is below kGroundY. process() moves them or counts
 * stateTimer down, then marks them ready to be removed. The two meet in the drone's die(), which
 * asks the enemy manager for the cargo. createMe() needs the root node that init() makes.
 */
#include "enemy/DroneCommon.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameData.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace {

constexpr const char* kArmatureName = "ene09_ani";

// Id 11 reads row 10. Id 0 gives -1, which wraps to a huge size_t, so the single comparison also
// rejects ids below 1.
engine::Size tableBox(int id) {
    const auto row = static_cast<size_t>(id - 1);
    return row < myEnemyCollisionSize.size() ? myEnemyCollisionSize[row] : engine::Size();
}

}  // namespace

// --- Crossing drones -----------------------------------------------------------------------------

CrossingDrone::CrossingDrone(int id, const char* flight) : flightAnimation(flight) {
    enemyId = id;
    armatureNo = 9;
    loadStats(id);
    speed = kSpeed;
    // Has to follow loadStats(), which overwrites hp.
    halveHpUnderBoost2();
    // Sets shadeOn even while dying hides the shade, so the manager does not ask for it again
    // every frame.
    shadeStyle.flagOnlyWhenShown = false;
}

CrossingDrone::~CrossingDrone() { remove(); }

void CrossingDrone::createMe() {
    createBodyArmatures(kArmatureName);
    createShadow(kArmatureName);
    engine::Size box = tableBox(enemyId);
    box.height -= kCollisionTrim;
    createCollisionBox(box, engine::Vec2(0, kCollisionY));

    setPos(posX, kFlightY);
    if (lane == 0) {
        // Faces its way across.
        flip();
    }
    run();
    // 730 becomes 670 here; cross() still aims at kFlightY, so the drone climbs back during its
    // first crossing.
    if (Game::SCREEN_SIZE.y < kTallScreen) {
        setPos(posX, posY - kShortScreenDrop);
    }
    startHover();
}

void CrossingDrone::startHover() {
    // Swings the body 20 points either side of the root's origin. The root stays put, so posY and
    // the collision box do not bob.
    engine::Action* hover = engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(0.8f, engine::Vec2(0, -20)),
                                 engine::MoveTo::create(0.8f, engine::Vec2(0, 20))));
    hover->setTag(kHoverTag);
    mainArmature->runAction(hover);
}

void CrossingDrone::process(float dt) {
    if (animationPaused) {
        return;
    }
    placeShadowOnGround(shadowArmature ? shadowArmature->getPosition().x : 0);
    if (shadeArmature && mainArmature) {
        // Follows the hover.
        shadeArmature->setPosition(mainArmature->getPosition());
    }
    if (enemyState != STATE_FLYING) {
        if (stateTimer > 0) {
            stateTimer -= dt;
        } else {
            // readyToBeRemoved() changes the state, so the award is not paid again on a later
            // step.
            stateTimer = 0;
            if (enemyState == STATE_DYING) {
                readyToBeRemoved(true);
            }
        }
        return;
    }
    cross(dt);
}

void CrossingDrone::cross(float dt) {
    const bool rightward = lane == 0;
    const engine::Vec2 target(rightward ? Game::SCREEN_SIZE.x + kBeyondEdge : -kBeyondEdge,
                              kFlightY);
    const double step = static_cast<double>(speed) * dt;
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    // Fraction of the remaining way covered this step: 5 points of 500 give 0.01. At zero distance
    // the division yields infinity or NaN, both of which fail the test below and turn the drone.
    const double t = step / std::sqrt(dx * dx + dy * dy);
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * target.x),
               static_cast<float>((1 - t) * posY + t * target.y));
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
    // The sixth arrival takes the drone away without award or cargo, since die() is not involved.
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
    dead = true;
    enemyState = STATE_DYING;
    playAnimation("die");
    playDieEffect(enemyType, 0, 0);
    stateTimer = seconds(dieFrames);
    // `dead` is already set, so a repeated die() returns early and no second cargo falls. The
    // cargo starts at the root's position, not at the hovering body's.
    if (EnemyManager* manager = EnemyManager::getInstance()) {
        manager->createEnemy(cargoId(), engine::Vec2(posX, posY), EnemyManager::kAnyLane);
    }
}

void CrossingDrone::kill() { die(); }

float CrossingDrone::getCollisionY() { return posY + kCollisionY; }

void CrossingDrone::pauseExtras(bool paused) {
    // The hover is an action on the body.
    if (!mainArmature) {
        return;
    }
    if (paused) {
        mainArmature->pause();
    } else {
        mainArmature->resume();
    }
}

void CrossingDrone::setZOrder(int z) { setZOrderByState(z, {{STATE_DYING, kDyingZOrder}}); }

// --- Falling cargo -------------------------------------------------------------------------------

FallingCargo::FallingCargo(int id, const char* fall) : fallAnimation(fall) {
    enemyId = id;
    armatureNo = 9;
    loadStats(id);
    speed = kFallSpeed;
    shadeStyle.flagOnlyWhenShown = false;
}

FallingCargo::~FallingCargo() { remove(); }

void FallingCargo::createMe() {
    createBodyArmatures(kArmatureName);
    createShadow(kArmatureName);
    createCollisionBox(tableBox(enemyId));
    // Shots and the super attack pass over it.
    untargetable = true;
    run();
}

void FallingCargo::process(float dt) {
    if (animationPaused) {
        return;
    }
    placeShadowOnGround(shadowArmature ? shadowArmature->getPosition().x : 0);
    if (enemyState != STATE_FALLING) {
        if (stateTimer > 0) {
            stateTimer -= dt;
        } else {
            stateTimer = 0;
            if (enemyState == STATE_LANDED) {
                // Repeats every step while the state stays STATE_LANDED, so an override has to
                // leave that state or bear repeated calls.
                landedStateOver();
            }
        }
        return;
    }
    // At 60 steps a second this is 10 points a step.
    setPos(posX, posY - static_cast<float>(speed) * dt);
    if (posY < kGroundY) {
        // Where it is: at most one frame's fall below the ground line.
        die();
    }
}

void FallingCargo::run() {
    if (dead) {
        return;
    }
    enemyState = STATE_FALLING;
    playAnimation(fallAnimation);
}

void FallingCargo::setZOrder(int z) { setZOrderByState(z, {{STATE_LANDED, kLandedZOrder}}); }
