#pragma once

#include "enemy/DroneCommon.h"

// The falling bomb (enemy id 12) a bomber drone drops: it explodes below the ground line and lights
// up the field; its landed attack is a blast on the hero and the enemies around it.
class Bomb : public FallingCargo {
public:
    static constexpr int kBlastDamageToEnemies = 5;
    static constexpr float kExplosionScale = 1.5f;

    Bomb();

    void die() override;
    // Once per bomb: the hero near it takes its damage and every other enemy its box meets is
    // hit for kBlastDamageToEnemies.
    void applyLandedAttack(Hero* hero, const EnemyList& all) override;

    int explodeFrames = 43;
    // Set once the blast has been applied.
    bool blastApplied = false;

protected:
    bool shadeWhileLanded() const override { return false; }
    void landedStateOver() override;
};
