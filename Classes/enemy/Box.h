#pragma once

#include "enemy/DroneCommon.h"

// The supply crate (enemy id 14) an item drone drops: it falls to the ground line, opens, hands the
// player one random item at once, stays open a while and goes. Its shade shows in every state.
class Box : public FallingCargo {
public:
    static constexpr float kOpenSeconds = 2.0f;
    // The item appears this far towards the middle of the field from the crate.
    static constexpr float kItemOffset = 10;

    Box();

    void die() override;

    // An item kind 0-7, each as likely.
    static int getRandomItem();

    int openFrames = 43;

protected:
    bool shadeWhileLanded() const override { return true; }
};
