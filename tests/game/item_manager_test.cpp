/*
 * Drives ItemManager frame by frame through timed effects, the two stock slots, dropped pickups,
 * notices and the banner. Calls to process() run down effect timers and slot cooldowns and refresh
 * the shades, while step() lets pickups travel, notices bob and the banner expire. A frame is 1/64
 * s, so the expected frame counts are seconds times 64, with one more where a timer needs a
 * further frame to switch off. Stock is kept in saved values, which tests write before the manager
 * is built and read back after a slot is used.
 */
#include <gtest/gtest.h>

#include "BattleLinks.h"
#include "Game.h"
#include "ItemManager.h"
#include "WaveBoostManager.h"
#include "battle_test_support.h"
#include "engine/armature.h"
#include "engine/label.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"

namespace {

// SetUp makes the HP and boost managers but leaves ItemManager to build(), so a test can save
// stock values first or do without the manager.
class ItemManagerTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Index 1 gives banner names without the suffix that index 0 adds.
        Game::getInstance()->languageIndex = 1;
        hp = new HpManager;
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        boosts = new WaveBoostManager;
    }
    void build() {
        items = new ItemManager;
        scene->addChild(items->init(0, 0), 1500);
    }
    void TearDown() override {
        // The links can hold lambdas that capture a test's local variables by reference. Those
        // variables are gone by now, so the links are cleared before a manager's destructor could
        // call one.
        BattleLinks::get().clear();
        // This may be null: tests that skip build() or delete the manager themselves leave it so,
        // and deleting null does nothing.
        delete items;
        delete boosts;
        delete hp;
        BattleTest::TearDown();
    }
    // Frames of process() until the effect is off again.
    int framesOn(int kind) {
        items->turnOnEffect(kind);
        int frames = 0;
        // The cap keeps a timer that fails to run out from hanging the test; the longest expected
        // case is 25 s, or 1601 frames.
        while (items->effectOn[static_cast<size_t>(kind)] && frames < 10000) {
            items->process(kDt);
            ++frames;
        }
        return frames;
    }
    // The shade's height as a share of its own size: 1 for a fresh effect or a ready slot, 0 for a
    // slot just used or out of stock.
    float maskFraction(engine::Sprite* mask) const {
        return mask->getPosition().y / mask->getContentSize().height;
    }

    HpManager* hp = nullptr;
    WaveBoostManager* boosts = nullptr;
    ItemManager* items = nullptr;
};

}  // namespace

TEST_F(ItemManagerTest, EveryKindLastsItsTableTimeAndTenMoreUnderBoostZero) {
    build();
    // Seconds by kind; a timer that runs out switches its effect off in the following frame.
    const float seconds[] = {15, 15, 15, 0.5f, 0.5f, 10, 15, 10};
    for (int boost : {-1, 0}) {
        boosts->turnOnWaveBoost(boost);
        for (int kind = 0; kind < 8; ++kind) {
            SCOPED_TRACE(testing::Message() << "boost " << boost << " kind " << kind);
            const float total = seconds[kind] + (boost == 0 ? 10.0f : 0.0f);
            // Boost -1 adds nothing, so kind 0 takes 15 * 64 + 1 = 961 frames; boost 0 makes that
            // 25 * 64 + 1 = 1601. The half seconds of kinds 3 and 4 give whole frames too (32), so
            // the cast drops nothing.
            EXPECT_EQ(framesOn(kind), static_cast<int>(total * 64) + 1);
        }
    }
}

TEST_F(ItemManagerTest, ATimedEffectReplacesTheRunningOneButHealsLeaveItAlone) {
    build();
    items->turnOnEffect(1);
    EXPECT_TRUE(items->isDoubleScoreOn());
    hp->setHp(1);
    // Kind 3 heals one point, from 1 to the maximum of 2, and kind 4 then finds HP full. Neither
    // may end the double score.
    items->turnOnEffect(3);
    EXPECT_TRUE(items->isDoubleScoreOn());
    EXPECT_EQ(hp->getHp(), 2);
    items->turnOnEffect(4);
    EXPECT_EQ(hp->getHp(), 2);
    EXPECT_TRUE(items->isDoubleScoreOn());
    items->turnOnEffect(0);
    EXPECT_TRUE(items->isDoublePowerOn());
    EXPECT_FALSE(items->isDoubleScoreOn());
    // The replaced effect loses its remaining time; it is not paused to resume later.
    EXPECT_FLOAT_EQ(items->effectTimer[1], 0);
    struct Query {
        int kind;
        bool (ItemManager::*on)() const;
    };
    const Query queries[] = {
        {0, &ItemManager::isDoublePowerOn}, {1, &ItemManager::isDoubleScoreOn},
        {2, &ItemManager::isFullAutoOn},    {5, &ItemManager::isInfiniteBulletOn},
        {6, &ItemManager::isPenetrationOn}, {7, &ItemManager::isShieldOn}};
    // After each switch-on exactly one of the six queries may be true, so every timed kind is seen
    // replacing the one before it.
    for (const Query& q : queries) {
        items->turnOnEffect(q.kind);
        for (const Query& other : queries) {
            EXPECT_EQ((items->*other.on)(), other.kind == q.kind) << q.kind << " " << other.kind;
        }
    }
}

TEST_F(ItemManagerTest, TheIconShadeGrowsAsTheTimeRunsOut) {
    build();
    items->turnOnEffect(5);
    EXPECT_FLOAT_EQ(maskFraction(items->effectIconMasks[5]), 1.0f);
    items->process(kDt);
    EXPECT_TRUE(items->effectIcons[5]->isVisible());
    // With the frame above this makes 320 frames, 5 s of the 10 s that kind 5 lasts, hence the
    // shade at one half.
    for (int i = 0; i < 319; ++i) {
        items->process(kDt);
    }
    EXPECT_NEAR(maskFraction(items->effectIconMasks[5]), 0.5f, 1e-4);
    EXPECT_FALSE(items->effectIcons[0]->isVisible());
}

TEST_F(ItemManagerTest, HeldEffectsStandStillHiddenAndStayOn) {
    build();
    items->turnOnEffect(6);
    items->process(kDt);
    const float left = items->effectTimer[6];
    items->effectsHeld = true;
    // 1000 frames would outlast the whole 15 s effect (961 frames) if holding did not stop its
    // timer.
    for (int i = 0; i < 1000; ++i) {
        items->process(kDt);
    }
    EXPECT_FLOAT_EQ(items->effectTimer[6], left);
    EXPECT_TRUE(items->isPenetrationOn());
    EXPECT_FALSE(items->effectIcons[6]->isVisible());
    items->effectsHeld = false;
    items->process(kDt);
    EXPECT_TRUE(items->effectIcons[6]->isVisible());
    EXPECT_LT(items->effectTimer[6], left);
}

TEST_F(ItemManagerTest, NothingMovesWhileNoWaveIsInPlay) {
    build();
    BattleLinks::get().isWaveRunning = [] { return false; };
    items->turnOnEffect(0);
    items->process(kDt);
    EXPECT_FLOAT_EQ(items->effectTimer[0], 15.0f);
}

TEST_F(ItemManagerTest, ShieldSlotSpendsSavedStockAndCoolsDownForFourSeconds) {
    build();
    // With nothing saved, both slots start with a stock of 5.
    EXPECT_EQ(items->getQuantity1(), 5);
    EXPECT_EQ(items->getQuantity2(), 5);
    items->process(kDt);
    EXPECT_FLOAT_EQ(maskFraction(items->shieldSlotMask), 1.0f);

    items->mySlot1BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity1(), 4);
    // The fallback of -5 cannot be a real stock, so reading 4 shows that the use was saved at
    // once.
    EXPECT_EQ(load("KEY_ITEM_QUANTITY_SHIELD", -5), 4);
    EXPECT_TRUE(items->isShieldOn());
    EXPECT_TRUE(items->shieldSlotCooling);
    EXPECT_FLOAT_EQ(maskFraction(items->shieldSlotMask), 0.0f);

    // A press during the cooldown spends nothing.
    items->mySlot1BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity1(), 4);

    // 128 frames are 2 s, half of the cooldown.
    for (int i = 0; i < 128; ++i) {
        items->process(kDt);
    }
    EXPECT_NEAR(maskFraction(items->shieldSlotMask), 0.5f, 1e-4);
    int frames = 128;
    while (items->shieldSlotCooling && frames < 1000) {
        items->process(kDt);
        ++frames;
    }
    // 4 * 64 = 256 frames use up the time and one more ends the cooldown.
    EXPECT_EQ(frames, 257);
    items->process(kDt);
    EXPECT_EQ(items->shieldQuantityLabel->getString(), "4");
    items->mySlot1BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity1(), 3);
}

TEST_F(ItemManagerTest, TheLastItemOfASlotLeavesItShadedAndRed) {
    // Saved before build(), because the stock is read while the manager is being set up.
    save("KEY_ITEM_QUANTITY_HEAL_ALL", 1);
    build();
    hp->setHp(1);
    items->mySlot2BtnCallback(nullptr);
    EXPECT_EQ(hp->getHp(), 2);
    EXPECT_EQ(items->getQuantity2(), 0);
    EXPECT_EQ(load("KEY_ITEM_QUANTITY_HEAL_ALL", -5), 0);
    EXPECT_EQ(items->healQuantityLabel->getColor(), (engine::Color3B{253, 47, 49}));
    // 400 frames are 6.25 s, well past the cooldown, so a shade still at 0 comes from the empty
    // stock and not from cooling.
    for (int i = 0; i < 400; ++i) {
        items->process(kDt);
    }
    EXPECT_FALSE(items->healSlotCooling);
    EXPECT_FLOAT_EQ(maskFraction(items->healSlotMask), 0.0f);
    EXPECT_EQ(items->healQuantityLabel->getString(), "0");
    hp->setHp(1);
    items->mySlot2BtnCallback(nullptr);
    EXPECT_EQ(hp->getHp(), 1);
}

TEST_F(ItemManagerTest, SlotsRefuseWhileLockedOrWhileTheHeroDies) {
    build();
    items->slotsLocked = true;
    items->mySlot1BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity1(), 5);
    items->slotsLocked = false;

    bool dying = true;
    BattleLinks::get().isHeroDying = [&dying] { return dying; };
    hp->setHp(0);
    items->mySlot2BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity2(), 5);
    EXPECT_EQ(hp->getHp(), 0);
    // Still the fallback: a refused press writes nothing to the saved values.
    EXPECT_EQ(load("KEY_ITEM_QUANTITY_HEAL_ALL", -5), -5);
    dying = false;
    items->mySlot2BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity2(), 4);
}

// A stock outside the range goes to the nearer limit: -1 becomes 0 and cannot be spent, two
// billion becomes kMaxStock.
TEST_F(ItemManagerTest, DamagedSavedStockIsClamped) {
    save("KEY_ITEM_QUANTITY_SHIELD", -1);
    save("KEY_ITEM_QUANTITY_HEAL_ALL", 2000000000);
    build();
    EXPECT_EQ(items->getQuantity1(), 0);
    EXPECT_EQ(items->getQuantity2(), ItemManager::kMaxStock);
    items->mySlot1BtnCallback(nullptr);
    EXPECT_EQ(items->getQuantity1(), 0);
    EXPECT_FALSE(items->isShieldOn());
}

TEST_F(ItemManagerTest, DroppedHealsRiseAndHealWithoutFlying) {
    build();
    hp->setHp(1);
    items->createItem(3, 200, 600);
    ASSERT_EQ(items->pickups.size(), 1u);
    engine::Sprite* pickup = items->pickups[0];
    EXPECT_FLOAT_EQ(pickup->getScale(), 0.5f);
    // One frame short of the full second after which the heal takes effect.
    step(63);
    EXPECT_EQ(hp->getHp(), 1);
    step(1);
    EXPECT_EQ(hp->getHp(), 2);
    EXPECT_TRUE(items->pickups.empty());
}

TEST_F(ItemManagerTest, DroppedTimedItemsReachTheRowBeforeStarting) {
    build();
    items->createItem(0, 200, 600);
    engine::Sprite* pickup = items->pickups[0];
    step(64);
    EXPECT_EQ(pickup->getPosition(), engine::Vec2(200, 660));
    EXPECT_FALSE(items->isDoublePowerOn());
    // 64 + 12 = 76 frames are 1.1875 s, still too early; the next frame completes the trip and
    // starts the effect.
    step(12);
    EXPECT_FALSE(items->isDoublePowerOn());
    step(1);  // 1.203 s
    EXPECT_TRUE(items->isDoublePowerOn());
    EXPECT_TRUE(items->pickups.empty());
}

TEST_F(ItemManagerTest, ARestartTakesAwayItemsStillOnTheirWay) {
    build();
    items->createItem(7, 200, 600);
    step(30);
    items->reset();
    EXPECT_TRUE(items->pickups.empty());
    // Far more than the 77 frames a timed pickup needs, so an end call left over from before the
    // reset would have switched the shield on.
    step(200);
    EXPECT_FALSE(items->isShieldOn());
}

TEST_F(ItemManagerTest, NoticesBobUntilHpRecoversOrTheSlotIsUsed) {
    build();
    items->showTips(0);
    items->showTips(1);
    EXPECT_TRUE(items->shieldNotice->isVisible());
    const engine::Size button = items->shieldSlotButton->getContentSize();
    EXPECT_EQ(items->shieldNotice->getPosition(),
              engine::Vec2(button.width / 2, button.height + 5));
    step(64);
    EXPECT_EQ(items->shieldNotice->getPosition(),
              engine::Vec2(button.width / 2, button.height + 15));
    step(64);
    EXPECT_EQ(items->shieldNotice->getPosition(),
              engine::Vec2(button.width / 2, button.height - 5));
    EXPECT_EQ(items->shieldNotice->getNumberOfRunningActions(), 1);
    // Showing a notice that is already up must not stack a second bob on the first, or both would
    // move it at once.
    items->showTips(0);
    EXPECT_EQ(items->shieldNotice->getNumberOfRunningActions(), 1);

    // The shield slot hides only its own notice.
    items->mySlot1BtnCallback(nullptr);
    EXPECT_FALSE(items->shieldNotice->isVisible());
    EXPECT_TRUE(items->healNotice->isVisible());
    items->showTips(0);
    // The heal slot, unlike the shield slot, takes down both notices.
    items->mySlot2BtnCallback(nullptr);
    EXPECT_FALSE(items->shieldNotice->isVisible());
    EXPECT_FALSE(items->healNotice->isVisible());

    items->showTips(0);
    items->showTips(1);
    // Maximum 2: two HP lie above 2 / 2 and above 1, so both notices go.
    hp->setHp(2);
    step(1);
    items->process(kDt);
    EXPECT_FALSE(items->shieldNotice->isVisible());
    EXPECT_FALSE(items->healNotice->isVisible());
}

TEST_F(ItemManagerTest, BannerShowsForOneSecondAtTheTopOfTheScreen) {
    build();
    items->turnOnEffect(2);
    ASSERT_NE(items->effectBanner, nullptr);
    const float h = Game::SCREEN_SIZE.y;
    // The banner hangs 200 below the top on screens under 1136 high and 300 below it otherwise: a
    // height of 960 gives 760, and 1136 gives 836.
    EXPECT_EQ(items->effectBanner->getPosition(),
              engine::Vec2(Game::SCREEN_CENTER.x, h < 1136 ? h - 200 : h - 300));
    EXPECT_EQ(items->effectBanner->getLocalZOrder(), 3000);
    step(63);
    EXPECT_NE(items->effectBanner, nullptr);
    step(1);
    EXPECT_EQ(items->effectBanner, nullptr);
}

TEST_F(ItemManagerTest, BannerNamesFollowTheLanguage) {
    EXPECT_EQ(ItemManager::getItemStrName(5), "item_infinite_ammo");
    EXPECT_EQ(ItemManager::getItemStrName(7), "item_invincible");
    Game::getInstance()->languageIndex = 0;
    EXPECT_EQ(ItemManager::getItemStrName(3), "item_hp_+1_jp");
    // A kind outside the table gives an empty name.
    EXPECT_EQ(ItemManager::getItemStrName(9), "");
}

TEST_F(ItemManagerTest, AManagerThatNeverRanInitAnswersQueries) {
    // Construction alone registers the instance. Without init() there is no display, so the
    // queries, showTips() and reset() have to cope with that.
    ItemManager tutorialItems;
    EXPECT_EQ(ItemManager::getInstance(), &tutorialItems);
    EXPECT_FALSE(tutorialItems.isShieldOn());
    EXPECT_FALSE(tutorialItems.isFullAutoOn());
    tutorialItems.showTips(0);
    tutorialItems.reset();
}

TEST_F(ItemManagerTest, AManagerGoneBeforeItsDisplayLeavesNoEndCallBehind) {
    build();
    items->createItem(0, 200, 600);
    items->turnOnEffect(1);
    items->showTips(0);
    delete items;
    // Keeps TearDown from deleting the manager a second time.
    items = nullptr;
    // 200 frames outlast both the pickup's 77 and the banner's 64, so a callback still bound to
    // the deleted manager would run here.
    step(200);
    EXPECT_EQ(ItemManager::getInstance(), nullptr);
}
