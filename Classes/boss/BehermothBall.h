#pragma once

#include "enemy/Enemy.h"

class BehermothArm;

// A Behemoth arm's light ball (enemy id 106): charges where it was fired, the only time shots
// hurt it, then flies at the hero. Shot down, it strikes its arm instead.
class BehermothBall : public Enemy {
public:
    enum State { STATE_CHARGE = 0, STATE_FLY = 1, STATE_EXPLODE = 3 };
    static constexpr float kChargeSeconds = 5.0f;
    static constexpr int kFlySpeed = 700;
    static constexpr float kHeroPointY = 560;

    BehermothBall();
    ~BehermothBall() override;

    void turnOnShade() override { shadeOn = true; }
    void turnOffShade() override { shadeOn = false; }
    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void die() override;
    // The super attack never kills it.
    void kill() override {}
    void setZOrder(int z) override;

    void moveToHero();
    void moveToEnemy();

    int chargeFrames = -1;
    int flyFrames = -1;
    int unusedFrames = -1;
    int explodeFrames = 65;
    // Not owned; cleared when the arm goes first.
    BehermothArm* ownerArm = nullptr;
    int flightPhase = 0;

protected:
    // Only a charging ball can be shot; shot down, it flies back at the boss.
    bool refusesShot(int, bool) override { return untargetable || enemyState != STATE_CHARGE; }
    void onHurt(int, bool critical) override { playHitEffect(enemyType, critical, 0, -50); }
    void onShotDown(bool critical) override;
    void stateTimeUp() override;

private:
    void fly(float dt);
};
