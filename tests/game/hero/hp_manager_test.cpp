/*
 * Checks the HP bar: how the saved level sets the maximum, how HP changes, and which segment
 * sprites show for it. Tests build the manager through build(), change its HP and call process()
 * before looking at visibility. The sprites sit in three lists, for bars of two, of three, and of
 * four or more HP.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle_test_support.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"

namespace {

int visibleCount(const std::vector<engine::Sprite*>& list) {
    int n = 0;
    for (engine::Sprite* s : list) {
        n += s->isVisible() ? 1 : 0;
    }
    return n;
}

class HpManagerTest : public BattleTest {
protected:
    void build(int savedLevel) {
        // The level has to be saved before the manager is set up, since the maximum comes from it;
        // process() then brings the sprites up to date. The caller deletes any earlier manager
        // first, because hp is overwritten here.
        save("KEY_HP_LEVEL", savedLevel);
        hp = new HpManager;
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        hp->process(0.0001f);
    }
    void TearDown() override {
        delete hp;
        BattleTest::TearDown();
    }
    HpManager* hp = nullptr;
};

}  // namespace

TEST_F(HpManagerTest, EveryLevelStartsFullWithItsSegments) {
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE(level);
        if (hp) {
            delete hp;
        }
        build(level);
        EXPECT_EQ(hp->getHp(), level);
        EXPECT_EQ(hp->getMaxHp(), level);
        EXPECT_EQ(visibleCount(hp->twoSegIcons), level == 2 ? 2 : 0);
        EXPECT_EQ(visibleCount(hp->threeSegIcons), level == 3 ? 3 : 0);
        // From level 4 up one list serves all levels with one visible sprite per HP, so level 12
        // shows all twelve.
        EXPECT_EQ(visibleCount(hp->fourSegIcons), level >= 4 ? level : 0);
    }
}

TEST_F(HpManagerTest, FourPositionsTurnBlueThenOrangeFromTheLeft) {
    build(7);
    // The twelve sprites are three layers over four positions: 0 to 3 base, 4 to 7 blue, 8 to 11
    // orange. With 6 HP, sprites 0 to 5 show.
    hp->setHp(6);
    hp->process(kDt);
    // Base colour at all four positions, blue over the first two.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(hp->fourSegIcons[static_cast<size_t>(i)]->isVisible(), i < 6) << i;
    }
    EXPECT_EQ(hp->fourSegIcons[4]->getPosition().x, hp->fourSegIcons[0]->getPosition().x);
    EXPECT_EQ(hp->fourSegIcons[5]->getPosition().x, 97.0f);
    EXPECT_EQ(hp->fourSegIcons[8]->getFileName(), "UI/hp_bar_4seg_orange.png");
    // Later segments draw over earlier ones at the same spot.
    EXPECT_GT(hp->fourSegIcons[4]->getOrderOfArrival(), hp->fourSegIcons[0]->getOrderOfArrival());
}

TEST_F(HpManagerTest, SegmentPositionsInTheFrame) {
    build(2);
    const float mid = hp->barFrame->getContentSize().height / 2;
    // Positions are relative to the frame, and all three lists are placed although level 2 shows
    // just the first.
    EXPECT_EQ(hp->twoSegIcons[0]->getPosition(), engine::Vec2(80, mid + 1));
    EXPECT_EQ(hp->twoSegIcons[1]->getPosition(), engine::Vec2(143, mid + 1));
    EXPECT_EQ(hp->threeSegIcons[2]->getPosition(), engine::Vec2(152, mid + 1));
    EXPECT_EQ(hp->fourSegIcons[3]->getPosition(), engine::Vec2(157, mid));
    EXPECT_EQ(hp->barFrame->getPosition(), engine::Vec2(320, 900));
    EXPECT_EQ(hp->barFrame->getLocalZOrder(), 10);
}

TEST_F(HpManagerTest, HealUpgradeAndReset) {
    build(3);
    // HP is already at the maximum of 3, so heal() adds nothing here; from 1 it adds one.
    hp->heal();
    EXPECT_EQ(hp->getHp(), 3);
    hp->setHp(1);
    hp->heal();
    EXPECT_EQ(hp->getHp(), 2);
    hp->healFull();
    EXPECT_EQ(hp->getHp(), 3);

    hp->upgradeHp();
    EXPECT_EQ(hp->getMaxHp(), 4);
    EXPECT_EQ(hp->getHp(), 4);
    hp->process(kDt);
    EXPECT_EQ(visibleCount(hp->threeSegIcons), 0);
    EXPECT_EQ(visibleCount(hp->fourSegIcons), 4);

    hp->setHp(1);
    // Returns to the saved level 3, dropping the upgrade, and rebuilds the segments: 2 + 3 + 12 =
    // 17.
    hp->reset();
    hp->process(kDt);
    EXPECT_EQ(hp->getHp(), 3);
    EXPECT_EQ(hp->getMaxHp(), 3);
    EXPECT_EQ(hp->twoSegIcons.size(), 2u);
    EXPECT_EQ(hp->fourSegIcons.size(), 12u);
    // The old segments left the frame: 17 segments in all, not 34.
    EXPECT_EQ(hp->barFrame->getChildrenCount(), 17u);
    EXPECT_EQ(visibleCount(hp->threeSegIcons), 3);
}

TEST_F(HpManagerTest, OutOfRangeSavedLevelsAreClampedToTheUpgradeRange) {
    struct Case {
        int saved;
        int expected;
    };
    // Saved levels below 2 count as 2 and those above 12 as 12, which matches the twelve sprites
    // of the longest bar.
    for (const Case c : {Case{-1, 2}, Case{0, 2}, Case{1, 2}, Case{13, 12}, Case{99999, 12}}) {
        SCOPED_TRACE(c.saved);
        if (hp) {
            delete hp;
        }
        build(c.saved);
        EXPECT_EQ(hp->getMaxHp(), c.expected);
        EXPECT_EQ(hp->getHp(), c.expected);
    }
}

TEST_F(HpManagerTest, RegistrationFollowsTheLiveInstance) {
    build(2);
    EXPECT_EQ(HpManager::getInstance(), hp);
    delete hp;
    // Nulled so that TearDown does not delete the manager a second time.
    hp = nullptr;
    EXPECT_EQ(HpManager::getInstance(), nullptr);
}
