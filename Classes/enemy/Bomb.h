#pragma once

#include "enemy/DroneCommon.h"

// The falling bomb (enemy id 12) a bomber drone drops: it explodes below the ground line and lights
// up the field; the enemy manager applies its blast to the hero and the enemies around it.
class Bomb : public FallingCargo {
public:
    static constexpr int kId = ::kBombId;
    static constexpr int kBlastDamageToEnemies = 5;
    static constexpr float kExplosionScale = 1.5f;

    Bomb();
    ~Bomb() override;

    void die() override;

    int explodeFrames = 43;
    // Set by the manager once the blast has been applied.
    bool blastApplied = false;

protected:
    bool shadeWhileLanded() const override { return false; }
    void landedStateOver() override;
};
