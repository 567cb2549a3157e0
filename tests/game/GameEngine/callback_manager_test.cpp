/*
 * Checks that video ad events go to the one handler set at that moment, and that an event arriving
 * with no handler is dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameEngine/CallbackManager.h"

namespace {

class Recorder : public CallbackHandler {
public:
    std::string events;
    void adsVideoStarted() override { events += "S"; }
    void adsVideoReward() override { events += "R"; }
    void adsVideoClosed() override { events += "C"; }
};

TEST(CallbackManager, ForwardsToTheOneHandlerAndDropsWithoutOne) {
    CallbackManager* hub = CallbackManager::getInstance();
    ASSERT_NE(nullptr, hub);
    EXPECT_EQ(hub, CallbackManager::getInstance());
    hub->adsVideoStarted();  // no handler: nothing

    Recorder first, second;
    hub->setHandler(&first);
    hub->adsVideoStarted();
    hub->adsVideoReward();
    // Setting a handler replaces the previous one, so the close goes to second alone and first
    // stays at "SR".
    hub->setHandler(&second);
    hub->adsVideoClosed();
    hub->setHandler(nullptr);
    hub->adsVideoClosed();
    EXPECT_EQ("SR", first.events);
    EXPECT_EQ("C", second.events);

    CallbackHandler plain;  // empty defaults
    hub->setHandler(&plain);
    hub->adsVideoReward();
    // The handlers live on this stack while the hub is a singleton, so the pointer is cleared
    // before they go.
    hub->setHandler(nullptr);
}

}  // namespace
