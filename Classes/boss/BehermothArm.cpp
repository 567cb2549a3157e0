/*
 * Runs a boss arm as a timed state machine: process moves the arm or counts its state down, and
 * stateTimeUp picks what follows. From idle the arm changes lane, punches or fires a ball, then
 * comes back to idle. Lane changes go through two tables on the head, shared by the arms so that
 * they do not meet in one lane. The cannon loop waits for the ball to call back, the stun loop for
 * the head to wake the arm. Head, arm and balls hold plain pointers to each other, which their
 * destructors clear.
 */
#include "boss/BehermothArm.h"

#include <algorithm>
#include <cmath>

#include "EffectManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "boss/BehermothBall.h"
#include "boss/BehermothHead.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kPunchSound = "sounds/SFX/boss03_punch_start.mp3";
constexpr const char* kBallAppearSound = "sounds/SFX/boss03_light_ball_appear.mp3";
constexpr const char* kBallExplodeSound = "sounds/SFX/boss03_light_ball_explode.mp3";
constexpr const char* kTag = "BehermothArm";

bool validLane(int laneIndex) { return laneIndex >= 0 && laneIndex < EnemyManager::kLaneCount; }

void playSfx(const char* path) {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->playSfx(path);
    }
}

// The point `distance` from `from` toward `to`.
engine::Vec2 pointToward(engine::Vec2 from, engine::Vec2 to, float distance) {
    const float length = distanceBetweenPoints(from.x, from.y, to.x, to.y);
    if (length <= 0) {
        return from;
    }
    // t is not clamped, so a distance longer than the gap goes past `to`, which pushBack relies
    // on. From (0, 0) toward (30, 40) the length is 50; a distance of 90 gives t = 1.8 and the
    // point (54, 72).
    const float t = distance / length;
    return engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

}  // namespace

BehermothArm::BehermothArm() : Enemy(kBehermothArmId) {
    shadeStyle.frameOffset = 0;
    shadeStyle.flagOnlyWhenShown = false;
    speed = kMoveSpeed;
    bossPart = true;
}

BehermothArm::~BehermothArm() {
    // A ball can outlive its arm, so its pointer is cleared first; otherwise its end would call
    // cannonEnd or forgetBall on a freed arm.
    for (BehermothBall* ball : liveBalls) {
        ball->ownerArm = nullptr;
    }
    liveBalls.clear();
    if (ownerHead) {
        ownerHead->forgetArm(this);
        ownerHead = nullptr;
    }
}

// --- Building ------------------------------------------------------------------------------------

void BehermothArm::createMe() {
    createBodyArmatures();
    // Centred on its origin.
    createCollisionBox(engine::Vec2(0, -tableCollisionSize().height / 2));
    idle();
}

// --- Geometry ------------------------------------------------------------------------------------

float BehermothArm::laneOffset(int laneIndex) {
    switch (laneIndex) {
        case 0:
        case 4:
            return 60;
        case 2:
            return 30;
        default:
            return 0;
    }
}

engine::Vec2 BehermothArm::slotPoint(int laneIndex, int distance) const {
    const std::optional<engine::Vec2> touch =
        validLane(laneIndex) ? heroTouchPoint(laneIndex, distance) : std::nullopt;
    // Without a lane point the arm's own position is the answer, with no offset, so a step toward
    // it has no length.
    if (!touch) {
        return engine::Vec2(posX, posY);
    }
    return engine::Vec2(touch->x, touch->y + laneOffset(laneIndex));
}

float BehermothArm::punchLoopSeconds() const {
    // The halving is whole-number division: a bossCounter of 0 or 1 gives 5 s, 2 or 3 gives 4 s,
    // and from 4 on the loop lasts 3 s.
    return 3.0f + static_cast<float>(std::max(0, 2 - bossCounter / 2));
}

// --- Per frame -----------------------------------------------------------------------------------

void BehermothArm::process(float dt) {
    if (enemyState == STATE_ARM_MOVING) {
        moveStep(dt);
        return;
    }
    // The fist moves in the state's time left, before the timer counts it down.
    if (stateTimer > 0 && enemyState == STATE_PUNCH_LOOP) {
        // Each push back adds 40 to punchReach, so the fist's goal recedes: after two hits it aims
        // at 180 instead of 100.
        fistStep(dt, static_cast<int>(punchReach + kPunchDistance));
    } else if (stateTimer > 0 && enemyState == STATE_PUNCH_END) {
        fistStep(dt, kHomeDistance);
    }
    countDownState(dt);
}

void BehermothArm::moveStep(float dt) {
    const float length = distanceBetweenPoints(posX, posY, moveTarget.x, moveTarget.y);
    // The share of the remaining way covered in this frame: at speed 100 with 50 to go and dt 0.1,
    // t is 0.2 and the arm moves 10. A zero length counts as arrived, which avoids the division.
    const float t = length > 0 ? static_cast<float>(speed) * dt / length : 1.0f;
    if (t < 1) {
        setPos((1 - t) * posX + t * moveTarget.x, (1 - t) * posY + t * moveTarget.y);
        return;
    }
    setPos(moveTarget.x, moveTarget.y);
    // The old lane is given up only on arrival, while `lane` still names it, so both lanes were
    // barred to the other arm during the move. From here laneFree alone guards the new lane and
    // the reservation is lifted.
    if (ownerHead && validLane(lane) && validLane(targetLane)) {
        ownerHead->laneFree[static_cast<size_t>(lane)] = true;
        ownerHead->laneFree[static_cast<size_t>(targetLane)] = false;
        ownerHead->laneUnreserved[static_cast<size_t>(targetLane)] = true;
    }
    if (validLane(targetLane)) {
        lane = targetLane;
    }
    idle();
}

void BehermothArm::fistStep(float dt, int distance) {
    const engine::Vec2 end = slotPoint(lane, distance);
    const float length = distanceBetweenPoints(posX, posY, end.x, end.y);
    // Dividing by the time left brings the fist to its goal as the state ends, however far it was
    // pushed: 200 to go in 4 s with dt 0.1 is a step of 5. The caller makes sure stateTimer is
    // above 0.
    const float step = length / stateTimer * dt;
    const engine::Vec2 next = pointToward(engine::Vec2(posX, posY), end, step);
    setPos(next.x, next.y);
}

void BehermothArm::stateTimeUp() {
    const uint32_t r = engine::arc4random() % 3u;
    switch (enemyState) {
        case STATE_IDLE:
            if (mustMove || r == 0) {
                moveLocation();
            } else if (r == 1) {
                punch();
            } else {
                cannon();
            }
            break;
        case STATE_PUNCH_START:
            punchLoop();
            break;
        case STATE_PUNCH_LOOP:
            if (checkPunchHit()) {
                attackLanded = true;
            }
            punchEnd();
            break;
        case STATE_PUNCH_END:
        case STATE_CANNON_END:
            untargetable = false;
            idle();
            mustMove = true;
            break;
        case STATE_CANNON_START:
            cannonLoop();
            break;
        case STATE_CANNON_HIT:
            if (hp < 1) {
                stun();
            } else {
                untargetable = false;
                idle();
                mustMove = true;
            }
            break;
        case STATE_STUN_START:
            stunLoop();
            break;
        default:
            // The cannon loop waits for its ball, the stun loop for the head.
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void BehermothArm::idle() {
    startTimedState(STATE_IDLE, "arm_idle", 1.0f);
    untargetable = false;
}

void BehermothArm::moveLocation() {
    // Dropped even if the move fails, so the next idle may attack. Of the draws below, 0 tries the
    // next lower lane, 2 the next higher and 1 neither; in lane 0 only a 2 finds a neighbour.
    mustMove = false;
    const uint32_t r = engine::arc4random() % 3u;
    int candidate = -1;
    if (r == 0 && lane > 0) {
        candidate = lane - 1;
    } else if (r == 2 && lane < EnemyManager::kLaneCount - 1) {
        candidate = lane + 1;
    }
    // laneFree bars a lane an arm stands on, laneUnreserved one an arm is heading for. The chosen
    // lane is booked before the first step, or the other arm could pick it during the journey.
    if (!validLane(candidate) || !ownerHead ||
        !ownerHead->laneFree[static_cast<size_t>(candidate)] ||
        !ownerHead->laneUnreserved[static_cast<size_t>(candidate)]) {
        idle();
        return;
    }
    targetLane = candidate;
    ownerHead->laneUnreserved[static_cast<size_t>(targetLane)] = false;
    moveTarget = slotPoint(targetLane, kHomeDistance);
    enemyState = STATE_ARM_MOVING;
}

void BehermothArm::punch() {
    punchReach = 0;
    startTimedState(STATE_PUNCH_START, "arm_punch_start", seconds(punchStartFrames));
    playSfx(kPunchSound);
    // The shield is up for the start and the end of a punch. Only the loop between them lets shots
    // through, and with them the push back.
    untargetable = true;
    attackLanded = false;
    attackApplied = false;
}

void BehermothArm::punchLoop() {
    startTimedState(STATE_PUNCH_LOOP, "arm_punch_loop", punchLoopSeconds());
    untargetable = false;
}

bool BehermothArm::checkPunchHit() const {
    // The distance must be strictly below 160, so a fist pushed back far enough misses.
    return distanceBetweenPoints(posX, posY, Game::SCREEN_CENTER.x, BehermothHead::kHeroPointY) <
           kLandRange;
}

void BehermothArm::punchEnd() {
    startTimedState(STATE_PUNCH_END, "arm_punch_end", seconds(punchEndFrames));
    playSfx(kPunchSound);
    untargetable = true;
}

void BehermothArm::pushBack() {
    // The push goes straight away from a point on the screen's centre line, raised by the lane's
    // offset: an arm 120 from it lands at 160.
    const engine::Vec2 c(Game::SCREEN_CENTER.x, kGroundY + laneOffset(lane));
    const engine::Vec2 here(posX, posY);
    const engine::Vec2 next =
        pointToward(c, here, distanceBetweenPoints(c.x, c.y, here.x, here.y) + kPushBack);
    setPos(next.x, next.y);
    punchReach += kPushBack;
}

void BehermothArm::cannon() {
    startTimedState(STATE_CANNON_START, "arm_cannon_start", seconds(cannonStartFrames));
    playSfx(kBallAppearSound);
}

void BehermothArm::cannonLoop() {
    // No time limit: the ball's end calls cannonEnd, or its being shot down calls attackHit.
    startTimedState(STATE_CANNON_LOOP, "arm_cannon_loop", 0);
    EnemyManager* manager = EnemyManager::getInstance();
    if (!manager) {
        return;
    }
    engine::Vec2 at = heroTouchPoint(lane, kBallDistance).value_or(engine::Vec2(posX, posY));
    at.y += (lane == 1 || lane == 3) ? 30 : 60;
    BehermothBall* ball = manager->adopt(std::make_unique<BehermothBall>(), at, 1);
    if (!ball) {
        return;
    }
    ball->ownerArm = this;
    liveBalls.push_back(ball);
}

void BehermothArm::cannonEnd() {
    if (enemyState == STATE_STUN_START || enemyState == STATE_STUN_LOOP) {
        return;
    }
    startTimedState(STATE_CANNON_END, "arm_cannon_end", seconds(cannonEndFrames));
    playSfx(kBallExplodeSound);
}

void BehermothArm::attackHit() {
    // The arm may be in another state by now, such as stunned by shots while the ball charged.
    // Leaving the cannon loop here also keeps the ball's later end from calling cannonEnd. With 25
    // HP the third ball stuns: 15, 5, then -5, which is set to 0.
    untargetable = true;
    hp -= kBallDamageToArm;
    if (hp < 1) {
        hp = 0;
        stun();
        return;
    }
    startTimedState(STATE_CANNON_HIT, "arm_cannon_hit", seconds(cannonHitFrames) + 2);
    engine::platformLog(engine::LogLevel::Info, kTag, "%d    mmyHp:%d", isLeftArm, hp);
}

void BehermothArm::stun() {
    startTimedState(STATE_STUN_START, "arm_stun_start", seconds(stunStartFrames));
    playDieEffect(enemyType, 0, lane == 2 ? 0 : -50);
    untargetable = true;
    // The head reads this flag in its process and is stunned itself once both arms have it.
    armStunned = true;
}

void BehermothArm::stunLoop() { startTimedState(STATE_STUN_LOOP, "arm_stun_loop", 0); }

void BehermothArm::wake() {
    armStunned = false;
    // HP is refilled from the enemy row. The shield raised by stun stays up if the arm now moves,
    // since idle is what lowers it.
    hp = enemyRow(myEnemyBossHP, kBehermothArmId);
    moveLocation();
}

void BehermothArm::rotate(float degrees) {
    if (mainArmature) {
        mainArmature->setRotation(degrees);
    }
    if (shadeArmature) {
        shadeArmature->setRotation(degrees);
    }
}

void BehermothArm::forgetBall(BehermothBall* ball) {
    liveBalls.erase(std::remove(liveBalls.begin(), liveBalls.end(), ball), liveBalls.end());
}

// --- Presentation --------------------------------------------------------------------------------

void BehermothArm::setZOrder(int z) {
    if (rootNode) {
        rootNode->setLocalZOrder(z);
    }
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

bool BehermothArm::refusesShot(int, bool critical) {
    if (!untargetable) {
        return false;
    }
    if (EffectManager* effects = EffectManager::getInstance(); effects && mainArmature) {
        effects->create(engine::Vec2(0, 0), "boss_shield", 0.4f, mainArmature);
    }
    playHitEffect(enemyType, critical, 0, 0);
    return true;
}

void BehermothArm::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, lane == 2 ? 0 : -50);
    if (enemyState == STATE_PUNCH_LOOP) {
        pushBack();
    }
}
