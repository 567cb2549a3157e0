#pragma once

#include "enemy/Enemy.h"

// Enemy id 9, what a NetherMove becomes: teleports onto one of five spots around the hero, waits,
// lunges and strikes, then teleports to a new spot. Every 3 points of damage stagger it: knocked
// back and out of reach of shots until it stands on its next spot.
class NetherAttack : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_TELE_IN = 1,
        STATE_TELE_OUT = 2,
        STATE_HURT = 3,
        STATE_ATTACK_START = 4,
        STATE_ATTACK_HIT = 5,
        STATE_DIE_AIR = 6,
        STATE_DIE = 7,
    };

    static constexpr int kSpeed = 30;
    static constexpr float kIdleSeconds = 0.5f;
    // Distance of every spot from the hero's ground point.
    static constexpr float kSpotDistance = 160;
    static constexpr float kLungeDistance = 80;
    static constexpr float kLungeSeconds = 0.2f;
    static constexpr float kKnockBack = 40;
    static constexpr int kStaggerDamage = 3;
    // The shadow shrinks to nothing this far above the ground, from this far below the feet.
    static constexpr float kShadowReach = 300;
    static constexpr float kShadowDrop = -40;

    NetherAttack();

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override;
    void die() override;
    void kill() override;
    void setZOrder(int z) override;
    // It ends its strike itself (attackFinish) when the strike's time is up.
    void applyLandedAttack(Hero* hero, const EnemyList&) override { strikeHero(hero); }

    // Draws the next spot and teleports in there.
    void gotoNewLocation();
    void teleIn();
    void teleOut();
    void idleAfterBeingHit();
    void idleAfterAttacking();
    void dieInAir();

    int teleInFrames = 40;
    int teleOutFrames = 40;
    int hurtFrames = 35;
    int attackStartFrames = 26;
    int attackHitFrames = 40;
    int dieInAirFrames = 25;
    int dieFrames = 27;
    bool teleportPending = false;
    bool attackSoundPlayed = false;

protected:
    bool shadeShowsNow() const override {
        return enemyState != STATE_TELE_IN && enemyState != STATE_TELE_OUT;
    }
    bool refusesShot(int, bool) override { return dead; }
    void onHurt(int damage, bool critical) override;
    void onShotDown(bool) override { dieInAir(); }
    void stateTimeUp() override;

private:
    void playWindUpSound();
    void stagger();
};
