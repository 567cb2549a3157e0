#pragma once

#include "enemy/Enemy.h"

// Enemy id 5, the rolling bomb a Hopper lays: rolls down its lane toward the hero and explodes at
// the end of its way, when shot or by the super attack. The manager's settling of its blast
// decides whether it reaches the hero (and dazes it); only an explosion the hero set off pays.
class BombHopper : public Enemy {
public:
    enum State {
        STATE_RUN = 0,
        STATE_EXPLODE = 1,
    };

    static constexpr int kRollSpeed = 70;
    // The collision point lies this far below the bomb's position.
    static constexpr float kCollisionDrop = 7;
    // How far from its collision point the blast reaches the hero.
    static constexpr float kBlastRadius = 110;
    static constexpr float kBlastRadiusLane2 = 180;

    BombHopper();

    float getCollisionY() override;
    void createMe() override;
    void process(float dt) override;
    void run() override;
    // Starts the explosion; the manager's blast decision then sets `dead`.
    void die() override;
    void kill() override;
    void setZOrder(int z) override;
    // Once, while it explodes: whether the blast reaches the hero, which it dazes unless the hero
    // is protected.
    void settleBurst(Hero* hero) override;

    // The verdict on the blast: whether it reached the hero.
    void explode(bool landed);

    int explodeFrames = 85;
    bool killedByHero = false;
    bool exploding = false;

protected:
    bool shadeShowsNow() const override { return enemyState != STATE_EXPLODE; }
    // A bomb already exploding is past harm too: a second shot in the frame before the manager
    // settles its blast would start the explosion again.
    bool refusesShot(int, bool) override { return dead || exploding; }
    void onShotDown(bool) override;
    void stateTimeUp() override;

private:
    void rollTowardHero(float dt);
};
