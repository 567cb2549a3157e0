#pragma once

#include "enemy/DroneCommon.h"

// The bomber drone (enemy id 11): crosses the sky six times and leaves; shot down it stops its
// hover and drops a falling bomb.
class BomberDrone : public CrossingDrone {
public:
    BomberDrone();

protected:
    int cargoId() const override { return kBombId; }
    bool hoverStopsOnDeath() const override { return true; }
};
