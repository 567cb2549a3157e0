#pragma once

#include "enemy/Enemy.h"

// The armoured walker (enemy id 3): comes slowly along a side lane, stops short of the hero and
// stands there for good. It deals no damage; it blocks its lane for the hero's shots. Destroyed,
// it leaves a Trooper in its place.
class Shield : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_RUN = 1,
        STATE_HIT = 2,
        STATE_DIE = 3,
    };

    static constexpr int kRunSpeed = 30;
    // Distance from the hero at which it stands (20 less on the side lanes).
    static constexpr int kStandDistance = 220;
    static constexpr float kIdleSeconds = 1.0f;
    // Towards the hero, so the box covers the shield itself.
    static constexpr float kCollisionOffset = 10;

    Shield();

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override;
    void die() override;
    void setZOrder(int z) override;

    int hurtFrames = 20;
    int dieFrames = 75;

protected:
    // Checked first: a Shield dying from the super attack still has its hp, and a light hit must
    // not get it up again (it would never leave its Trooper nor be removed).
    bool refusesShot(int, bool) override { return dead; }
    void onHurt(int damage, bool critical) override;
    void stateTimeUp() override;
    // It leaves a Trooper where it stood.
    void deathOver() override;

private:
    void walkToStandPoint(float dt);
    void leaveTrooper();
};
