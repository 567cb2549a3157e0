#pragma once

#include "enemy/Enemy.h"

// The flying ink bag (enemy id 10): drifts down one of the upper lanes toward the hero and bursts
// when it gets close. The enemy manager decides, once the burst has run, whether it inks the
// screen; one that is shot down bursts where it is.
class Spitter : public Enemy {
public:
    enum State {
        STATE_RUN = 0,
        STATE_ATTACK_START = 1,
        STATE_ATTACK_HIT = 2,
        STATE_BURST_OVER = 3,
    };

    static constexpr int kSpeed = 50;
    // Distance from the hero at which it stops flying and bursts.
    static constexpr int kBurstDistance = 40;
    // A burst within this distance of the hero inks the screen.
    static constexpr float kInkRange = 120;

    Spitter();

    void createMe() override;
    void process(float dt) override;
    void run() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void kill() override;
    void setZOrder(int z) override;
    // Once the burst has run: it inks the screen when it is near an unprotected hero.
    void settleBurst(Hero* hero) override;

    // The verdict on the burst: with ink the body stays 5 s, else 25 frames.
    void explode(bool inked);
    // p rotated about c by a radians.
    static engine::Vec2 getWaveMovementPoint(engine::Vec2 p, double a, engine::Vec2 c);

    int attackStartFrames = 59;
    int attackHitFrames = 25;
    int inkFrames = 300;
    bool bursting = false;
    bool burstDone = false;
    float removeTimer = 0;

protected:
    // Only the flying body has a shade variant, and only it can be shot.
    bool shadeShowsNow() const override { return enemyState == STATE_RUN; }
    bool refusesShot(int, bool) override { return enemyState != STATE_RUN; }
    // Shot down: it bursts on the spot.
    void onShotDown(bool) override { attackStart(); }
    void stateTimeUp() override;

private:
    void countDownRemoval(float dt);
    void flyTowardHero(float dt);

    // The removal countdown was started: it expires on the first frame that finds it at or below 0,
    // so a countdown that lands exactly on 0 still takes the body away.
    bool removeTimerRunning = false;
};
