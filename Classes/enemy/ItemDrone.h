#pragma once

#include "enemy/DroneCommon.h"

// The friendly drone (enemy id 13): crosses the sky six times and leaves; shot down it drops a
// supply crate. Its hover goes on while it dies.
class ItemDrone : public CrossingDrone {
public:
    ItemDrone();

protected:
    int cargoId() const override { return kCrateId; }
    bool hoverStopsOnDeath() const override { return false; }
};
