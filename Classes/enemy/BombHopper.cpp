/*
 * Rolls a bomb toward the hero and runs its explosion as a timed state. die() sets exploding but
 * leaves dead false, and that gap is the window in which settleBurst() can judge the blast and set
 * dead through explode(). Meanwhile process() counts down the timer die() started, and
 * stateTimeUp() then unlights the field and removes the bomb, with an award if killedByHero was
 * set.
 */
#include "enemy/BombHopper.h"

#include "GameEngine/AudioManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/armature.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kExplodeSound = "sounds/SFX/ene04_bomb_explode.mp3";

}  // namespace

BombHopper::BombHopper() : Enemy(kRollingBombId) {
    speed = kRollSpeed;
    halveHpUnderBoost2();
}

// --- Building ------------------------------------------------------------------------------------

void BombHopper::createMe() {
    createBodyArmatures();
    createCollisionBox();
    run();
}

float BombHopper::getCollisionY() { return posY - kCollisionDrop; }

// --- Per frame -----------------------------------------------------------------------------------

void BombHopper::process(float dt) {
    if (enemyState != STATE_RUN) {
        countDownState(dt);
        return;
    }
    rollTowardHero(dt);
}

void BombHopper::stateTimeUp() {
    if (enemyState == STATE_EXPLODE) {
        setFieldLit(false);
        readyToBeRemoved(killedByHero);
    }
}

void BombHopper::rollTowardHero(float dt) {
    // The goal mixes two touch points, x from the one at distance 60 and y from the one at
    // distance 40.
    const std::optional<engine::Vec2> far = heroTouchPoint(lane, 60, 40);
    const std::optional<engine::Vec2> near = heroTouchPoint(lane, 40, 40);
    if (!far || !near) {
        return;
    }
    if (!stepToward(engine::Vec2(far->x, near->y), dt)) {
        // Explodes where it is.
        die();
    }
}

// --- States --------------------------------------------------------------------------------------

void BombHopper::run() {
    if (dead) {
        return;
    }
    enemyState = STATE_RUN;
    playAnimation("bomb_run");
}

void BombHopper::die() {
    if (dead || exploding) {
        return;
    }
    enemyState = STATE_EXPLODE;
    playAnimation("bomb_explode");
    if (shadeArmature) {
        shadeArmature->setVisible(false);
    }
    exploding = true;
    stateTimer = seconds(explodeFrames);
    setFieldLit(true);
    AudioManager::getInstance()->playSfx(kExplodeSound);
}

void BombHopper::kill() {
    killedByHero = true;
    die();
}

void BombHopper::settleBurst(Hero* hero) {
    // Once explode() has set dead, later calls stop here, so a blast is judged a single time.
    if (!hero || !exploding || enemyState != STATE_EXPLODE || dead) {
        return;
    }
    const float d = distanceBetweenPoints(posX, posY - kCollisionDrop, hero->posX, hero->posY);
    // At a distance of 150 the blast reaches the hero in lane 2 (limit 180) but misses in the
    // other lanes (limit 110).
    if (d > (lane == 2 ? kBlastRadiusLane2 : kBlastRadius)) {
        explode(false);
        return;
    }
    if (attackLanded) {
        return;
    }
    explode(true);
    // A protected hero still counts as reached, so attackLanded stays true and just the daze is
    // skipped.
    if (!heroProtected(hero)) {
        EnemyLinks::get().daze();
    }
}

void BombHopper::explode(bool landed) {
    attackLanded = landed;
    dead = true;
}

// --- Presentation --------------------------------------------------------------------------------

void BombHopper::setZOrder(int z) { setZOrderByState(z, {{STATE_EXPLODE, kDyingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void BombHopper::onShotDown(bool) {
    // Set before die() so that the award is already decided when the explosion timer ends.
    killedByHero = true;
    die();
}
