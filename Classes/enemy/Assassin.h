#pragma once

#include "enemy/Enemy.h"

// The teleporting blade (enemy id 7). It never walks in: it appears at a fixed spot of a random
// lane (in the air on lanes 1-3, on the ground on 0 and 4), dashes at the hero faster and faster,
// strikes in passing, vanishes and starts again elsewhere. Every 3 damage it survives make it
// stagger and teleport away; killed in the air it falls to the ground first.
class Assassin : public Enemy {
public:
    enum State {
        STATE_IDLE_AIR = 0,
        STATE_IDLE = 1,
        STATE_TELE_AIR_IN = 2,
        STATE_TELE_AIR_OUT = 3,
        STATE_TELE_GROUND_IN = 4,
        STATE_TELE_GROUND_OUT = 5,
        STATE_RUN = 6,
        STATE_ATTACK_HIT = 7,
        STATE_DIE_AIR = 8,
        STATE_DIE = 9,
        STATE_HIT = 10,
    };

    static constexpr int kStartSpeed = 100;
    static constexpr int kStrikeSpeed = 1000;
    // Each step of the dash adds this divided by the distance left.
    static constexpr double kDashGain = 1000;
    // Distances from the hero of the strike point and of the end of the strike (lanes 1-3; the
    // side lanes ask 20 more to get the same points).
    static constexpr int kDashDistance = 70;
    static constexpr int kStrikeEndDistance = 20;
    static constexpr int kSideLaneExtra = 30;
    static constexpr int kSideLaneStrikeExtra = 20;
    static constexpr int kStaggerDamage = 3;
    static constexpr float kKnockBack = 80;
    static constexpr float kGroundSpotInset = 60;
    static constexpr float kAirSpotY = 800;
    static constexpr float kShadowBase = -20;
    static constexpr float kIdleSeconds = 1.0f;
    static constexpr int kTeleAirInZOrder = 25000;
    static constexpr int kTeleAirOutZOrder = 30000;
    static constexpr int kBlinkTag = 0x7a55;

    Assassin();

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override;
    void attackStart() override {}
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void kill() override;
    void setZOrder(int z) override;

    // A new random lane and its spot, then the teleport in.
    void gotoNewLocation();
    void teleAirIn();
    void teleGroundIn();
    void teleAirOut();
    void teleGroundOut();
    void dieInAir();
    void idleInAir();
    bool onGround() const { return lane == 0 || lane == 4; }

    int teleAirInFrames = 40;
    int teleAirOutFrames = 40;
    int teleGroundInFrames = 40;
    int teleGroundOutFrames = 40;
    int attackHitFrames = 55;
    int dieInAirFrames = 35;
    int dieFrames = 28;
    int hurtFrames = 35;

protected:
    bool refusesShot(int, bool) override { return dead; }
    bool shadeShowsNow() const override;
    void onHurt(int damage, bool critical) override;
    void onShotDown(bool) override { dieInAir(); }
    void stateTimeUp() override;

private:
    void dash(float dt);
    void strike(float dt);
    void stagger();
    // The point `distance` from the hero toward the lane's start point; its own spot without a
    // battle.
    engine::Vec2 laneTarget(int distance) const;
    void teleport(int state, const char* animation, int frames, const char* sound);
};
