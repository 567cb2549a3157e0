#pragma once

#include "enemy/Enemy.h"

// The marksman (enemy id 2): walks in along a side lane, stops short of the hero, aims, fires one
// shot that lights up the field, then turns round and walks off. Any hit kills it.
class Sniper : public Enemy {
public:
    enum State {
        STATE_RUN = 0,
        STATE_RUN_BACK = 1,
        STATE_ATTACK_START = 2,
        STATE_ATTACK_HIT = 3,
        STATE_DIE = 5,
        STATE_ATTACK_HOLD = 6,
    };

    static constexpr int kSpeed = 120;
    // Distance from the hero of its firing point (20 less on the side lanes).
    static constexpr int kFiringDistance = 240;
    // Beyond the screen's edge: half the visible width plus this.
    static constexpr int kExitMargin = 100;
    static constexpr float kFlashSeconds = 0.05f;
    static constexpr float kGlowFadeSeconds = 0.3f;

    Sniper();

    void gameEnd() override;
    void createMe() override;
    void process(float dt) override;
    void run() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void setZOrder(int z) override;

    void attackHold();
    // Turns round to face its exit and walks off.
    void runback();

    int attackStartFrames = 88;
    int attackHitFrames = 95;
    int dieFrames = 25;
    int attackHoldFrames = 120;
    float flashTimer = 0;

protected:
    // Any shot brings it down.
    bool refusesShot(int, bool) override { return enemyState == STATE_DIE; }
    bool shotIsLethal(int) const override { return true; }
    void stateTimeUp() override;

private:
    void countDownFlash(float dt);
    void walkIn(float dt);
    void walkOut(float dt);

    // The flash was started: it ends on the first frame that finds it at or below 0, so a flash
    // that lands exactly on 0 still switches the light-up off.
    bool flashRunning = false;
};
