/*
 * Checks the lit flag, the lit lane and the instance registration of LightUpManager, where the
 * latest constructed object is the one getInstance() returns.
 */
#include <gtest/gtest.h>

#include "LightUpManager.h"

TEST(LightUpManager, StartsDarkWithNoLaneAndRegistersTheLastConstructed) {
    LightUpManager first;
    EXPECT_EQ(LightUpManager::getInstance(), &first);
    EXPECT_FALSE(first.isLightUp());
    EXPECT_EQ(first.litLane, -1);
    {
        LightUpManager second;
        EXPECT_EQ(LightUpManager::getInstance(), &second);
    }
    // The destroyed instance does not stay reachable.
    EXPECT_EQ(LightUpManager::getInstance(), nullptr);
}

TEST(LightUpManager, SwitchingOffForgetsTheLaneButResetKeepsIt) {
    LightUpManager lights;
    lights.setLightUpFlag(true);
    lights.litLane = 3;
    EXPECT_TRUE(lights.isLightUp());

    lights.reset();
    EXPECT_FALSE(lights.isLightUp());
    EXPECT_EQ(lights.litLane, 3);

    lights.setLightUpFlag(true);
    lights.setLightUpFlag(false);
    EXPECT_EQ(lights.litLane, -1);
}

TEST(LightUpManager, DestroyingAnOlderInstanceKeepsTheNewerRegistration) {
    auto* older = new LightUpManager;
    LightUpManager newer;
    // The destructor clears the registration only if it points to the object being destroyed;
    // clearing it regardless would leave the newer manager unreachable here.
    delete older;
    EXPECT_EQ(LightUpManager::getInstance(), &newer);
}
