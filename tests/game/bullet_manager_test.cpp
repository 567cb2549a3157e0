/*
 * Checks the ammunition counter of the battle screen: magazine size per saved level, spending
 * shots, the refill animation, upgrades and the lifetime of the shared instance. A test writes a
 * level into the save, builds the manager from it, fires through canShoot and then reads counters,
 * label and icons. Counters change at once, while the label and the icon strip are read after a
 * process call. Timed parts advance with step, which runs the scene's actions, so the refill needs
 * step and process in turn.
 */
#include <gtest/gtest.h>

#include "BulletManager.h"
#include "Game.h"
#include "ItemManager.h"
#include "battle_test_support.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {

class BulletManagerTest : public BattleTest {
protected:
    // Stores the level before the manager exists, because the magazine size comes from the save.
    // The process call with almost no time brings the label and icons up to date without moving a
    // timed animation noticeably.
    void build(int savedLevel) {
        save("KEY_BULLET_LEVEL", savedLevel);
        bullets = new BulletManager;
        scene->addChild(bullets->init(320, 475), 300);
        bullets->process(0.0001f);
    }
    // The managers go before the base fixture takes down the scene they were built in. Deleting a
    // null pointer does nothing, so a test may leave either one unset, but one that deletes a
    // manager itself must null the field or it is deleted twice.
    void TearDown() override {
        delete bullets;
        delete items;
        BattleTest::TearDown();
    }
    int visibleIcons() const {
        int n = 0;
        for (engine::Sprite* icon : bullets->bulletIcons) {
            n += icon->isVisible() ? 1 : 0;
        }
        return n;
    }
    engine::Color3B countColor() const { return bullets->countLabel->getColor(); }

    BulletManager* bullets = nullptr;
    ItemManager* items = nullptr;
};

const engine::Color3B kYellow{253, 196, 47};
const engine::Color3B kRed{253, 47, 49};

}  // namespace

// Level 2 gives 10 + 5 * 2 = 20 shots and level 12 gives 70.
TEST_F(BulletManagerTest, EveryLevelFillsTenPlusFivePerLevelAndEmptiesShotByShot) {
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE(level);
        // Null on the first pass, so nothing happens; later passes drop the previous level's
        // manager before build overwrites the pointer.
        delete bullets;
        build(level);
        const int size = 10 + 5 * level;
        EXPECT_EQ(bullets->getDefaultMaxBullet(), size);
        EXPECT_EQ(bullets->getBulletCount(), size);
        for (int shot = 0; shot < size; ++shot) {
            ASSERT_TRUE(bullets->canShoot()) << shot;
        }
        EXPECT_EQ(bullets->getBulletCount(), 0);
        EXPECT_EQ(bullets->getBulletUsed(), size);
        // A refused shot must leave the used count alone, otherwise the count would grow past the
        // magazine size.
        EXPECT_FALSE(bullets->canShoot());
        EXPECT_EQ(bullets->getBulletUsed(), size);
    }
}

TEST_F(BulletManagerTest, CountTurnsRedBelowTenAndTheStripShowsTheLastTen) {
    build(2);
    EXPECT_EQ(bullets->countLabel->getString(), "20");
    EXPECT_EQ(countColor(), kYellow);
    EXPECT_EQ(visibleIcons(), 10);
    // Ten shots bring 20 down to 10, the boundary case: the count is still yellow and the strip
    // still full. One more shot gives 09, red and nine icons.
    for (int i = 0; i < 10; ++i) {
        bullets->canShoot();
    }
    bullets->process(kDt);
    EXPECT_EQ(bullets->countLabel->getString(), "10");
    EXPECT_EQ(countColor(), kYellow);
    EXPECT_EQ(visibleIcons(), 10);
    bullets->canShoot();
    bullets->process(kDt);
    EXPECT_EQ(bullets->countLabel->getString(), "09");
    EXPECT_EQ(countColor(), kRed);
    EXPECT_EQ(visibleIcons(), 9);
    EXPECT_FALSE(bullets->noShotSinceReload);
    for (int i = 0; i < 9; ++i) {
        bullets->canShoot();
    }
    bullets->process(kDt);
    EXPECT_EQ(bullets->countLabel->getString(), "00");
    EXPECT_EQ(visibleIcons(), 0);
}

TEST_F(BulletManagerTest, InfiniteAmmoSpendsNothingButAnEmptyMagazineStillRefuses) {
    build(2);
    items = new ItemManager;
    // Slot 5 is the item effect that makes shots free: canShoot agrees, yet neither the counters
    // nor noShotSinceReload change.
    items->effectOn[5] = true;
    EXPECT_TRUE(bullets->canShoot());
    EXPECT_EQ(bullets->getBulletCount(), 20);
    EXPECT_EQ(bullets->getBulletUsed(), 0);
    EXPECT_TRUE(bullets->noShotSinceReload);
    // Set directly because free shots cannot empty the magazine. The empty check wins over the
    // item effect.
    bullets->bulletCount = 0;
    EXPECT_FALSE(bullets->canShoot());
}

TEST_F(BulletManagerTest, EachShotEjectsABulletFromTheBarsLeftEnd) {
    build(2);
    const float startY = bullets->ejectedBullet->getPosition().y;
    EXPECT_EQ(bullets->ejectedBullet->getOpacity(), 0);
    bullets->canShoot();
    EXPECT_EQ(bullets->ejectedBullet->getPosition(), engine::Vec2(-4, startY - 3));
    EXPECT_EQ(bullets->ejectedBullet->getOpacity(), 255);
    // After 13 frames the ejected bullet has ended its flight, 11 points further left at the same
    // height, and is transparent again.
    step(13);  // 0.203 s
    EXPECT_EQ(bullets->ejectedBullet->getPosition(), engine::Vec2(-15, startY - 3));
    EXPECT_EQ(bullets->ejectedBullet->getRotation(), -90.0f);
    EXPECT_EQ(bullets->ejectedBullet->getOpacity(), 0);
}

TEST_F(BulletManagerTest, ReloadRefillsAndPlaysTheStagedRefill) {
    build(2);
    // Leaves 5 of 20, below ten, so the yellow expected after reload shows a real colour change.
    for (int i = 0; i < 15; ++i) {
        bullets->canShoot();
    }
    bullets->reload();
    // The full count is there as soon as reload returns; the stages that follow drive only the
    // display. Stage 1 waits for the next process call, which makes the icons visible but
    // transparent and moves on to stage 2.
    EXPECT_EQ(bullets->getBulletCount(), 20);
    EXPECT_TRUE(bullets->noShotSinceReload);
    EXPECT_EQ(bullets->reloadAnimStage, 1);
    EXPECT_EQ(countColor(), kYellow);
    bullets->process(kDt);
    EXPECT_EQ(bullets->reloadAnimStage, 2);
    EXPECT_EQ(visibleIcons(), 10);
    EXPECT_EQ(bullets->bulletIcons[9]->getOpacity(), 0);
    // Icon 9 waits 0.45 s and fades in over 0.2 s: the refill ends after 0.65 s.
    int frames = 0;
    // The step moves the fades and process then sees the stage. The cap of 200 frames stops a
    // refill that never ends from hanging the test.
    while (bullets->reloadAnimStage != 0 && frames < 200) {
        step();
        bullets->process(kDt);
        ++frames;
    }
    EXPECT_EQ(frames, 42);  // 41.6 frames of 1/64 s
    EXPECT_EQ(bullets->bulletIcons[9]->getOpacity(), 255);
}

TEST_F(BulletManagerTest, ReloadDuringARefillStartsItOver) {
    build(2);
    bullets->reload();
    bullets->process(kDt);
    // 20 frames are about 0.31 s, well inside the 0.65 s refill, so the second reload meets fades
    // that are still running.
    step(20);
    bullets->reload();
    bullets->process(kDt);
    // Only one fade per icon runs: the first refill's icon-9 end no longer cuts the second short.
    EXPECT_EQ(bullets->bulletIcons[9]->getNumberOfRunningActions(), 1);
    EXPECT_EQ(bullets->countLabel->getNumberOfRunningActions(), 1);
}

TEST_F(BulletManagerTest, UpgradeAndReset) {
    build(4);
    for (int i = 0; i < 7; ++i) {
        bullets->canShoot();
    }
    // Level 4 holds 30 and 7 shots leave 23. The upgrade adds five to the size and also fills the
    // magazine, giving 35 rather than 28.
    bullets->upgradeBullet();
    EXPECT_EQ(bullets->getDefaultMaxBullet(), 35);
    EXPECT_EQ(bullets->getBulletCount(), 35);

    save("KEY_BULLET_LEVEL", 3);
    // Reset reads the level from the save again, so the upgrade made in memory is gone: 10 + 5 * 3
    // = 25.
    bullets->reset();
    EXPECT_EQ(bullets->getDefaultMaxBullet(), 25);
    EXPECT_EQ(bullets->getBulletCount(), 25);
    EXPECT_EQ(bullets->getBulletUsed(), 0);
    EXPECT_EQ(bullets->reloadAnimStage, 0);
    bullets->process(0.0001f);
    EXPECT_EQ(visibleIcons(), 10);
}

// Levels below the range behave as level 2 (20 shots) and levels above it as level 12 (70 shots).
TEST_F(BulletManagerTest, OutOfRangeSavedLevelsAreClamped) {
    for (const auto& [saved, size] :
         {std::pair{-1, 20}, std::pair{0, 20}, std::pair{13, 70}, std::pair{100000, 70}}) {
        SCOPED_TRACE(saved);
        delete bullets;
        build(saved);
        EXPECT_EQ(bullets->getDefaultMaxBullet(), size);
    }
}

TEST_F(BulletManagerTest, RegisteredByInitAndClearedWithTheInstance) {
    bullets = new BulletManager;
    // Construction alone does not register the manager; init does.
    EXPECT_EQ(BulletManager::getInstance(), nullptr);
    scene->addChild(bullets->init(320, 475));
    EXPECT_EQ(BulletManager::getInstance(), bullets);
    delete bullets;
    bullets = nullptr;
    EXPECT_EQ(BulletManager::getInstance(), nullptr);
}

TEST_F(BulletManagerTest, AManagerGoneDuringARefillLeavesNoEndCallBehind) {
    build(2);
    bullets->reload();
    bullets->process(kDt);
    delete bullets;
    bullets = nullptr;
    // 100 frames are about 1.56 s, far past the 0.65 s at which the refill would have ended and
    // called back into the deleted manager.
    step(100);
    EXPECT_EQ(BulletManager::getInstance(), nullptr);
}
