#pragma once

#include <vector>

#include "enemy/Enemy.h"

class BehermothHead;
class BehermothBall;

// One of the Behemoth's two arms (enemy id 105): idles on its lane slot, moves to a free
// neighbouring slot, punches down its lane or fires a light ball. Stunned at 0 HP until the head
// wakes it.
class BehermothArm : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_PUNCH_START = 1,
        STATE_PUNCH_LOOP = 2,
        STATE_PUNCH_END = 3,
        STATE_CANNON_START = 4,
        STATE_CANNON_LOOP = 5,
        STATE_CANNON_END = 6,
        STATE_CANNON_HIT = 7,
        STATE_STUN_START = 8,
        STATE_STUN_LOOP = 9,
        STATE_ARM_MOVING = 201,
    };
    static constexpr int kMoveSpeed = 100;
    static constexpr int kHomeDistance = 280;
    static constexpr int kPunchDistance = 100;
    static constexpr int kBallDistance = 180;
    static constexpr float kPushBack = 40;
    static constexpr float kLandRange = 160;
    static constexpr int kBallDamageToArm = 10;

    BehermothArm();
    ~BehermothArm() override;

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    // Its light ball was shot down.
    void attackHit() override;
    void die() override { dead = true; }
    // The super attack never kills it.
    void kill() override {}
    void setZOrder(int z) override;

    void moveLocation();
    void punch();
    void punchLoop();
    bool checkPunchHit() const;
    void punchEnd();
    void cannon();
    void cannonLoop();
    void cannonEnd();
    void stun();
    void stunLoop();
    void wake();
    void rotate(float degrees);

    // The lane point `distance` from the hero, raised by the lane's slot offset.
    engine::Vec2 slotPoint(int laneIndex, int distance) const;
    static float laneOffset(int laneIndex);
    float punchLoopSeconds() const;
    // The ball being destroyed forgets its arm and the arm its ball.
    void forgetBall(BehermothBall* ball);

    int idleFrames = -1;
    int punchStartFrames = 105;
    int punchLoopFrames = -1;
    int punchEndFrames = 90;
    int cannonStartFrames = 187;
    int cannonLoopFrames = -1;
    int cannonEndFrames = 50;
    int cannonHitFrames = 50;
    int stunStartFrames = 50;
    int stunLoopFrames = -1;
    bool armStunned = false;
    int targetLane = -1;
    engine::Vec2 moveTarget;
    int isLeftArm = 0;
    BehermothHead* ownerHead = nullptr;
    float punchReach = 0;
    bool mustMove = false;
    int bossCounter = 2;
    // Its light balls still in play, newest last; not owned. A woken arm may fire again while an
    // older ball still explodes.
    std::vector<BehermothBall*> liveBalls;

protected:
    // While untargetable its shield shows and the shot is lost.
    bool refusesShot(int, bool critical) override;
    void onHurt(int damage, bool critical) override;
    void onShotDown(bool) override { stun(); }
    void stateTimeUp() override;

private:
    void moveStep(float dt);
    void fistStep(float dt, int distance);
    void pushBack();
};
