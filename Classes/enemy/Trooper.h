#pragma once

#include "enemy/Enemy.h"

// The basic soldier (enemy id 1): runs down its lane, stops short of the hero and attacks every
// few seconds. On the side lanes 0 and 4 it walks on the ground; on lanes 1-3 it flies, falls when
// shot down and dies where it lands. While the tutorial runs it never moves by itself.
class Trooper : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_RUN = 1,
        STATE_ATTACK_START = 2,
        STATE_ATTACK_HIT = 3,
        STATE_HIT = 4,
        STATE_DIE = 5,
        STATE_IDLE_AIR = 6,
        STATE_RUN_AIR = 7,
        STATE_ATTACK_START_AIR = 8,
        STATE_ATTACK_HIT_AIR = 9,
        STATE_HIT_AIR = 10,
        STATE_FALLING = 11,
        STATE_DIE_AIR = 12,
    };

    static constexpr int kRunSpeed = 150;
    static constexpr float kIdleSeconds = 3.0f;
    static constexpr float kDeathDelaySeconds = 0.2f;
    // Distance from the hero at which it stops (20 less on the side lanes).
    static constexpr int kStopDistance = 120;

    Trooper();

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void kill() override;
    void setZOrder(int z) override;

    // The falling death of an airborne Trooper.
    void dieInAir();
    // Lanes 0 and 4.
    bool onGround() const { return lane == 0 || lane == 4; }

    int attackStartFrames = 24;
    int attackHitFrames = 30;
    int hitFrames = 20;
    int dieFrames = 47;
    int attackStartAirFrames = 24;
    int attackHitAirFrames = 30;
    int hitAirFrames = 20;
    int dieAirFallFrames = 47;
    int dieAirFrames = 10;
    // Left after a lethal hit before the dead flag is set; an airborne body falls only at 0.
    float deathDelay = 0;

protected:
    bool refusesShot(int damage, bool) override;
    void onHurt(int damage, bool critical) override;
    void onShotDown(bool) override;
    void stateTimeUp() override;

private:
    void fall(float dt);
    void countDeathDelay(float dt);
    void runTowardHero(float dt);

    // The death delay was running: it expires on the first frame that finds it at or below 0.
    bool deathDelayRunning = false;
};
