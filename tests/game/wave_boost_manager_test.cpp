/*
 * Checks switching a wave boost on and off, drawing a random one and its texts. Draws come from a
 * replaceable random source, scripted where exact values matter and seeded where the spread does.
 */
#include <gtest/gtest.h>

#include <set>

#include "Game.h"
#include "WaveBoostManager.h"
#include "battle_test_support.h"
#include "engine/random.h"

namespace {

class WaveBoostManagerTest : public BattleTest {
protected:
    void TearDown() override {
        // The source is shared by the whole process, so a scripted one left in place would feed
        // later tests.
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    WaveBoostManager boosts;
};

}  // namespace

TEST_F(WaveBoostManagerTest, StartsWithNoBoostAndSwitchesOnAndOff) {
    // The fixture's own member is the registered instance, so static lookups reach it.
    EXPECT_EQ(WaveBoostManager::getInstance(), &boosts);
    EXPECT_EQ(boosts.getActiveBoostID(), -1);
    boosts.turnOnWaveBoost(4);
    EXPECT_EQ(boosts.getActiveBoostID(), 4);
    EXPECT_EQ(WaveBoostManager::activeBoostOrNone(), 4);
    boosts.turnOffWaveBoost();
    EXPECT_EQ(boosts.getActiveBoostID(), -1);
    boosts.turnOnWaveBoost(2);
    boosts.resetWaveBoost();
    EXPECT_EQ(boosts.getActiveBoostID(), -1);
    EXPECT_EQ(boosts.getCostByID(6), 20);
}

TEST_F(WaveBoostManagerTest, ADrawRetriesUntilItDiffersFromTheExcludedBoost) {
    // Ids are draws modulo 7: 3, 10 and 17 all give the excluded 3, and 4 is the first to differ.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({3, 10, 17, 4}));
    EXPECT_EQ(boosts.getRandomBoostIDExceptThis(3), 4);
    // With nothing excluded the first draw counts.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({13}));
    // 13 modulo 7 is 6.
    EXPECT_EQ(boosts.getRandomBoostIDExceptThis(-1), 6);
}

TEST_F(WaveBoostManagerTest, SeededDrawsNeverRepeatTheCurrentAndReachEveryOther) {
    engine::seedArc4random(1234);
    for (int current = -1; current < 7; ++current) {
        SCOPED_TRACE(current);
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            const int drawn = boosts.getRandomBoostIDExceptThis(current);
            ASSERT_NE(drawn, current);
            ASSERT_GE(drawn, 0);
            ASSERT_LT(drawn, 7);
            seen.insert(drawn);
        }
        // With -1 nothing is excluded and all seven ids appear; otherwise one is missing. 500
        // draws make an unseen id practically impossible.
        EXPECT_EQ(seen.size(), current < 0 ? 7u : 6u);
    }
}

TEST_F(WaveBoostManagerTest, DescriptionsFollowTheLanguage) {
    Game::getInstance()->languageIndex = 0;
    EXPECT_EQ(boosts.getDescByID(4), "HP +1");
    Game::getInstance()->languageIndex = 1;
    EXPECT_EQ(boosts.getDescByID(4), "Refill 1 HP.");
    EXPECT_EQ(boosts.getDescByID(0), "Extend boost effect time 10 sec.");
    // Ids just outside 0 to 6 give an empty text.
    EXPECT_EQ(boosts.getDescByID(-1), "");
    EXPECT_EQ(boosts.getDescByID(7), "");
}
