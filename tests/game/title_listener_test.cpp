/*
 * Calls the title scene's listener methods directly and checks the recorded platform calls, the
 * log and the hub's listener registrations. The scene is created but not run by a director, so the
 * tests call its entry and exit methods themselves.
 */
#include <gtest/gtest.h>

#include "Game.h"
#include "GameEngine/DataManager.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "hub_env.h"
#include "scene/TitleScene.h"

namespace {

class TitleListenerTest : public testing::Test {
protected:
    // Declared before the title, so it is built first and destroyed last.
    HubEnvironment env;
    engine::RefPtr<TitleScene> title;
    void SetUp() override {
        HubEnvironment::window(640, 960);
        Game::getInstance();
        title = TitleScene::create();
        // Drops what creation recorded, so the counts cover only the calls a test makes.
        env.side.clearCalls();
    }
    void TearDown() override {
        title.reset();
        engine::AutoreleasePool::instance().clear();
    }
};

TEST_F(TitleListenerTest, SignedInShowsTheRankingAlertThreeTimesAtMost) {
    // Four sign-ins refresh the rank four times, but the stored counter stops at 3 and the fourth
    // shows no alert.
    for (int launch = 0; launch < 4; ++launch) title->onGameCenterConnectionStatusChanged(1000);
    EXPECT_EQ(4u, env.side.callsTo("refreshRank").size());
    EXPECT_EQ(3u, env.side.openAlerts().size());
    EXPECT_EQ(3, DataManager::getInstance()->loadData("KEY_ANDROID_GLOBAL_RANK", 0, true));
}

TEST_F(TitleListenerTest, OtherStatusesOnlyLog) {
    engine::LogCapture log;
    title->onGameCenterConnectionStatusChanged(1001);
    title->onGameCenterConnectionStatusChanged(1002);
    EXPECT_TRUE(log.contains("gamecenter signned out"));
    EXPECT_TRUE(log.contains("gamecenter error"));
    EXPECT_TRUE(env.side.calls().empty());
}

TEST_F(TitleListenerTest, RegistersOnEntryAndClearsOnlyItsOwnRegistration) {
    Game* game = Game::getInstance();
    title->onEnterTransitionDidFinish();
    EXPECT_EQ(static_cast<GameCenterListener*>(title.get()), game->getGameCenterListener());
    EXPECT_EQ(static_cast<SocialShareListener*>(title.get()), game->getSocialShareListener());

    engine::RefPtr<TitleScene> next(TitleScene::create());
    next->onEnterTransitionDidFinish();  // another screen registered meanwhile
    // The hub now holds the next screen, so this exit must leave the registration alone.
    title->onExit();
    EXPECT_EQ(static_cast<GameCenterListener*>(next.get()), game->getGameCenterListener());
    next->onExit();
    EXPECT_EQ(nullptr, game->getGameCenterListener());
    EXPECT_EQ(nullptr, game->getSocialShareListener());
}

}  // namespace
