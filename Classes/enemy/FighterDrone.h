#pragma once

#include "enemy/Enemy.h"

// The armed drone (enemy id 15): roams the upper field in braking legs between random points kept
// away from the hero and, once its first leg is over, may stop on a lane line it crosses, charge
// and fire along it. Every three points of damage stagger it; while staggered shots pass through.
class FighterDrone : public Enemy {
public:
    static constexpr int kLegSpeed = 500;
    static constexpr float kPauseSeconds = 0.5f;
    static constexpr float kCollisionY = 36;
    // Roaming targets keep farther than this from the hero.
    static constexpr float kHeroClearance = 160;
    static constexpr int kAttackChancePercent = 10;
    static constexpr int kStaggerDamage = 3;
    static constexpr int kDownChargeZOrder = 25000;
    static constexpr int kAngleChargeZOrder = 30000;
    // Draws of a roaming target before the last one is taken as it is.
    static constexpr int kTargetDraws = 100;

    enum State {
        STATE_ROAM = 0,
        STATE_CHARGE_FRONT = 1,
        STATE_CHARGE_DOWN = 2,
        STATE_CHARGE_ANGLE = 3,
        STATE_SHOT_FRONT = 4,
        STATE_SHOT_DOWN = 5,
        STATE_SHOT_ANGLE = 6,
        STATE_STAGGER = 7,
        STATE_DYING = 8,
        STATE_PAUSE = 9,
    };

    FighterDrone();

    float getCollisionY() override;
    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void setZOrder(int z) override;

    engine::Vec2 roamTarget;
    bool justAttacked = false;
    bool firstLegDone = false;
    int frontStartFrames = 79;
    int downStartFrames = 79;
    int angleStartFrames = 79;
    int frontHitFrames = 25;
    int downHitFrames = 25;
    int angleHitFrames = 25;
    int hurtFrames = 23;
    int dieFrames = 25;

protected:
    bool shadeShowsNow() const override { return enemyState != STATE_DYING; }
    // Only a bomb blast reaches a dying drone. It starts the death over; a stagger would instead
    // send the dead body roaming again, never to be removed.
    bool refusesShot(int, bool) override { return false; }
    bool shotIsLethal(int damage) const override { return dead || Enemy::shotIsLethal(damage); }
    void onHurt(int damage, bool critical) override;
    // The glow freezes with the body.
    void pauseExtras(bool paused) override;

    // The first lane 0-4 whose attack line runs through the drone, else -1.
    virtual int laneLineUnderMe();
    void stateTimeUp() override;

private:
    void countInvincibility(float dt);
    void roam(float dt);
    void pickRoamTarget();
    // The charge or the shot along the drone's lane: "attack_<aim>_<step>" and its glow, in the
    // state for the aim; frames by aim (front, down, angle).
    void startAttackStep(int frontState, const char* step, const int (&frames)[3]);
    void showEffect(const std::string& name);
    void hideEffect();
};
