#pragma once

#include "enemy/Enemy.h"

// Enemy id 8: a cloaked figure drifting slowly down its lane. Near the hero, when shot or by the
// super attack it fades out over 2 s and a NetherAttack takes its place; only a shot pays.
class NetherMove : public Enemy {
public:
    enum State {
        STATE_DRIFT = 0,
        STATE_FADE = 1,
    };

    static constexpr int kDriftSpeed = 20;
    // Distance from the hero at which it stops drifting (20 less on the side lanes).
    static constexpr int kStopDistance = 80;
    static constexpr float kFadeDelaySeconds = 0.5f;
    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kVanishSeconds = 2.0f;

    NetherMove();

    // It has no shade.
    void turnOnShade() override {}
    void turnOffShade() override {}
    void createMe() override;
    void process(float dt) override;
    void run() override;
    void die() override;
    void setZOrder(int z) override;

    // Reached its spot: fades out as after a shot, without the death effect and without pay.
    void dieButNotHit();

    bool killedByShot = false;

protected:
    // No dead guard: a blast on a fading figure starts its fade again, now with pay. Only one
    // attacker follows either way, since the fade ends once.
    bool refusesShot(int, bool) override { return false; }
    // No spark either.
    void onHurt(int, bool) override {}
    void onShotDown(bool) override;
    void stateTimeUp() override;

private:
    void driftTowardHero(float dt);
    void startFading();
};
