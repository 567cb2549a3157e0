#pragma once

#include "enemy/Enemy.h"
#include "engine/geometry.h"

// Enemy id 4: hops from a side lane's start point into the near ground corner, then back and forth
// between the two corners high over the lanes. Passing the attack line of its chosen lane, it lays
// a rolling bomb there (at most every 4 s). It never attacks itself; shot down it falls and dies.
// Its `lane` is the side it stands on: 0 the left corner, 4 the right one.
class Hopper : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_JUMP_START = 1,
        STATE_JUMP_LOOP = 2,
        STATE_DIE_AIR = 3,
        STATE_DIE = 4,
    };

    static constexpr float kIdleSeconds = 0.5f;
    static constexpr float kLoopSeconds = 1.0f;
    static constexpr float kBombCooldownSeconds = 4.0f;
    static constexpr float kEntryHopHeight = 50;
    static constexpr float kHopHeight = 340;
    static constexpr float kCornerInset = 70;

    Hopper();

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void die() override;
    void kill() override;
    void setZOrder(int z) override;

    void jump();
    void jumpLoop();
    void dieInAir();

    int jumpFrames = 45;
    int dieInAirFrames = 35;
    int dieFrames = 20;
    int bombLane = 0;
    engine::Vec2 jumpPoints[2];
    bool firstJump = true;
    float bombCooldown = 0;

protected:
    bool refusesShot(int, bool) override { return dead; }
    // No hurt pose: it keeps hopping.
    void onShotDown(bool) override { dieInAir(); }
    // The hop is an action on the root node.
    void pauseExtras(bool paused) override { setNodePaused(rootNode, paused); }
    void stateTimeUp() override;

private:
    void layBombs(float dt);
    void land();
};
