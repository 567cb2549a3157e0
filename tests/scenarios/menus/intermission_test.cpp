/*
 * Drives the upgrade screen shown between waves, from its score intro through upgrades and info
 * texts to the boost offer, inside a live battle. Intermission and BoostOffer are two names for
 * the same fixture and only group the tests, while BoostRedraw adds a prepared state with a video
 * ready and 100 in hand. Tests usually open the screen with openIntermission, tap through the
 * intro where the buttons matter, then compare the menu's fields and labels with the battle's
 * levels and the saved balance. The battle owns the menu and reuses it, so balance, info mode and
 * the last offer carry over from one opening to the next.
 */
#include "menu_harness.h"

namespace {

using Intermission = BattleMenus;
using BoostOffer = BattleMenus;

// Cost labels depend on the balance, so they are refreshed along with it. A test can then check
// text and colour at once, without stepping a frame.
void setCurrency(UpgradeMenu* menu, int value) {
    menu->currency = value;
    menu->updateCostLabel();
}

// A segment counts as lit when its sprite is visible, so for a correct bar the result equals the
// level it shows.
int litSegments(const std::vector<engine::Sprite*>& bar) {
    int n = 0;
    for (const engine::Sprite* s : bar) n += s->isVisible() ? 1 : 0;
    return n;
}

// --- award, intro and stages ------------------------------------------------------------------

TEST_F(Intermission, AwardsTwoEStonePerFiveThousandPoints) {
    // The award is 2 for each full 5000 points and the remainder is dropped: 12345 holds two full
    // steps and gives 4, while 9999 holds one and gives 2.
    struct Case {
        long stretch;
        int award;
    };
    int expectedCurrency = 0;
    // The stretch is counted from the score at the previous intermission, so each case is judged
    // alone. The balance does add up: after the six cases it stands at 0, 0, 2, 4, 8 and 12.
    for (const Case& c :
         std::vector<Case>{{0, 0}, {4999, 0}, {5000, 2}, {9999, 2}, {10000, 4}, {12345, 4}}) {
        openIntermission(c.stretch);
        UpgradeMenu* menu = battle->upgradeMenu.get();
        expectedCurrency += c.award;
        EXPECT_EQ(menu->award, c.award) << c.stretch;
        EXPECT_EQ(menu->currency, expectedCurrency);
        // -5 matches no balance expected here, so it can't be mistaken for a correctly saved one,
        // not even for the 0 of the first two cases.
        EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), expectedCurrency);
        menu->readyBtnCallback(nullptr);
    }
}

TEST_F(Intermission, TheIntroRollsThenWaitsForTaps) {
    openIntermission(12345);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    EXPECT_TRUE(menu->introStarted);
    EXPECT_FALSE(menu->upgradeLayer->isVisible());
    EXPECT_TRUE(menu->introLayer->isVisible());
    // Before the roll the score is padded with zeros to nine digits. The padding is gone once the
    // roll has ended, which is how the checks below tell the two states apart.
    EXPECT_EQ(menu->scoreLabel->getString(), "000012345");
    // The label starts at x2 although the award for 12345 points is 4. The full amount appears
    // only when the roll is done.
    EXPECT_EQ(menu->awardLabel->getString(), "x2");
    EXPECT_GT(menu->intermissionTitle->getPositionX(), 640) << "the banners wait off screen";

    // The banners' delay starts the roll after 1 s.
    step(64);
    EXPECT_TRUE(menu->rollStarted);
    EXPECT_EQ(menu->intermissionTitle->getPosition(), engine::Vec2(320, 960 - 200));
    EXPECT_EQ(menu->scoreFrame->getPosition(), engine::Vec2(320, 960 - 400));
    step(64);
    EXPECT_GT(menu->rollTimer, 0);
    EXPECT_NE(menu->scoreLabel->getString(), "12345");
    // The roll must finish by itself within 200 frames, as no tap is sent here.
    stepUntil([&] { return menu->rollDone; }, 200);
    EXPECT_EQ(menu->scoreLabel->getString(), "12345");
    EXPECT_EQ(menu->awardLabel->getString(), "x4");
    EXPECT_EQ(menu->rollTimer, 0);

    // Nothing more comes by itself.
    step(64 * 3);
    EXPECT_FALSE(menu->panelStarted);
    tapEmpty();
    EXPECT_TRUE(menu->panelStarted);
    EXPECT_TRUE(menu->upgradeLayer->isVisible());
    EXPECT_FALSE(menu->introLayer->isVisible());
    // The stage becomes visible at once but is still moving in. The Ready button reaches full
    // opacity only when the panel stands in place, which the 64 frames below allow for.
    EXPECT_LT(menu->readyButton->getOpacity(), 255);
    step(64);
    EXPECT_TRUE(menu->panelShown);
    EXPECT_EQ(menu->panel->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(menu->readyButton->getOpacity(), 255);
    EXPECT_EQ(menu->powerUpTitle->getPosition(), engine::Vec2(320, 960 - 60)) << "short screen";
}

// Follows the same stages as the untouched intro, but ends each with a tap: slide, roll, then the
// panel's entry. The stages must be passed in this order, and reachUpgradeStage relies on the same
// sequence.
TEST_F(Intermission, TapsSkipEachStage) {
    openIntermission(5000);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    tapEmpty();
    EXPECT_TRUE(menu->rollStarted) << "a tap ends the banners' slide";
    EXPECT_EQ(menu->intermissionTitle->getPosition(), engine::Vec2(320, 960 - 200));
    // A tap during the roll cuts it; one more before the frame that ends it does nothing.
    menu->rollTimer = 1.0f;
    // The handler is called directly so that no frame runs between the cut and the check. The tap
    // only sets the timer to -1; the next stepped frame is what finishes the roll and sets
    // rollDone.
    battle->onTouchesEnded({}, nullptr);
    EXPECT_EQ(menu->rollTimer, -1);
    battle->onTouchesEnded({}, nullptr);
    EXPECT_FALSE(menu->panelStarted);
    step(1);
    EXPECT_TRUE(menu->rollDone);
    EXPECT_EQ(menu->awardLabel->getString(), "x2");
    tapEmpty();
    EXPECT_TRUE(menu->panelStarted);
    tapEmpty();
    EXPECT_TRUE(menu->panelShown);
    EXPECT_EQ(menu->panel->getPosition(), engine::Vec2(0, 0));
    tapNode(menu->readyButton);
    EXPECT_FALSE(menu->shown);
    // Closing clears the intro flag as well, so the next opening can play the intro from its
    // start.
    EXPECT_FALSE(menu->introStarted);
}

// --- prices, bars, upgrades -------------------------------------------------------------------

TEST_F(Intermission, PricesFollowTheFormula) {
    // Entry 0 is the price of leaving level 2. Each step grows by 38 more than the one before: 10,
    // then 10 + 38 = 48, then 48 + 76 = 124. With k = level - 2 this is 10 + 38 * k * (k + 1) / 2,
    // so level 12 gives 10 + 38 * 55 = 2100.
    const int prices[] = {10, 48, 124, 238, 390, 580, 808, 1074, 1378, 1720, 2100};
    int total = 0;
    for (int level = 2; level <= 12; ++level) {
        EXPECT_EQ(UpgradeMenu::priceFor(level), prices[level - 2]) << level;
        // Level 12 has a price but no upgrade to buy, so its 2100 stays out of the sum. 6370 is
        // the cost of taking one ability from level 2 to 12.
        if (level < 12) total += UpgradeMenu::priceFor(level);
    }
    EXPECT_EQ(total, 6370);
}

TEST_F(Intermission, CostLabelsTurnRedWhenUnaffordable) {
    struct Case {
        int level, currency;
        bool red;
    };
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    const Game* game = Game::getInstance();
    // The pairs sit on either side of a price: a balance equal to it is enough (10 at level 2, 48
    // at level 3), and one less turns the label red. Level 11 is the highest used because the
    // price is hidden at 12.
    for (const Case& c : std::vector<Case>{{2, 9, true},
                                           {2, 10, false},
                                           {3, 47, true},
                                           {3, 48, false},
                                           {11, 1719, true},
                                           {11, 5000, false}}) {
        // The levels go in before the balance, because setCurrency is what refreshes the labels
        // and they must be computed from the new levels.
        battle->hpLevel = battle->bulletLevel = battle->powerLevel = c.level;
        setCurrency(menu, c.currency);
        for (engine::Label* label :
             {menu->hpCostLabel, menu->ammoCostLabel, menu->superCostLabel}) {
            EXPECT_EQ(label->getString(), "x" + std::to_string(UpgradeMenu::priceFor(c.level)));
            EXPECT_TRUE(sameColour(label->getColor(), c.red ? game->redColor : game->textColor))
                << c.level << " with " << c.currency;
        }
        EXPECT_EQ(menu->currencyLabel->getString(), "x" + std::to_string(c.currency));
    }
}

TEST_F(Intermission, BarsLightFrameByFrame) {
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    for (int level : {2, 5, 12}) {
        battle->hpLevel = level;
        // The ammo level runs against the HP level (12, 9, 2 while HP goes 2, 5, 12), so one run
        // proves that segments go dark as well as light up. The super bar stays at 2 because its
        // level is untouched.
        battle->bulletLevel = 14 - level;
        step(1);
        EXPECT_EQ(litSegments(menu->hpSegments), level);
        EXPECT_EQ(litSegments(menu->ammoSegments), std::min(12, 14 - level));
        EXPECT_EQ(litSegments(menu->superSegments), 2);
    }
    // Back at level 2 the price is 10, so the balance set below pays for exactly one level.
    battle->hpLevel = 2;
    reachUpgradeStage();
    setCurrency(menu, 10);
    tapNode(menu->hpTab);
    EXPECT_EQ(battle->getHpLevel(), 3);
    EXPECT_EQ(litSegments(menu->hpSegments), 3) << "the tap's own frame shows the new level";
    const engine::Sprite* s0 = menu->hpSegments[0];
    const engine::Sprite* s1 = menu->hpSegments[1];
    // Segments stack upwards, each overlapping the one below it by 4 units.
    EXPECT_FLOAT_EQ(s1->getPositionY() - s0->getPositionY(), s0->getContentSize().height - 4);
}

TEST_F(Intermission, UpgradesChargeOrRefuseSilently) {
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    reachUpgradeStage();
    battle->hpLevel = battle->bulletLevel = battle->powerLevel = 3;
    // One short of the level 3 price of 48, so the tap must change nothing and play no sound.
    setCurrency(menu, 47);
    clearSounds();
    tapNode(menu->hpTab);
    EXPECT_EQ(battle->getHpLevel(), 3);
    EXPECT_EQ(sounds(menukit::kButtonSound), 0);
    setCurrency(menu, 48);
    tapNode(menu->ammoTab);
    EXPECT_EQ(battle->getBulletLevel(), 4);
    EXPECT_EQ(menu->currency, 0);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), 0);
    // Sounds were cleared before the refused tap, so the single one counted here belongs to the
    // purchase.
    EXPECT_EQ(sounds(menukit::kButtonSound), 1);
    // The purchase emptied the shared balance, so the price of an ability that wasn't bought must
    // turn red too.
    EXPECT_TRUE(sameColour(menu->hpCostLabel->getColor(), Game::getInstance()->redColor));

    // Level 11 to 12: the max mark blinks in place of the price.
    battle->powerLevel = 11;
    setCurrency(menu, 1720);
    tapNode(menu->superTab);
    EXPECT_EQ(battle->getPowerLevel(), 12);
    EXPECT_EQ(menu->currency, 0);
    EXPECT_FALSE(menu->superCostLabel->isVisible());
    EXPECT_FALSE(menu->superCostIcon->isVisible());
    EXPECT_EQ(menu->superMaxMark->getNumberOfRunningActions(), 1);
    // 5000 is more than the 2100 that priceFor gives for level 12, so the refusal can only come
    // from the level cap and not from a lack of money.
    setCurrency(menu, 5000);
    tapNode(menu->superTab);
    EXPECT_EQ(battle->getPowerLevel(), 12) << "no level past 12";
    EXPECT_EQ(menu->currency, 5000);

    // Info mode blocks the tabs but not Ready.
    tapNode(menu->infoButton);
    ASSERT_TRUE(menu->infoMode);
    // The balance is still 5000 and HP costs 48 at level 3, so only info mode can be what stops
    // this upgrade.
    tapNode(menu->hpTab);
    EXPECT_EQ(battle->getHpLevel(), 3);
    tapNode(menu->readyButton);
    EXPECT_FALSE(menu->shown);
    openIntermission(0);
    EXPECT_TRUE(menu->infoMode) << "kept across intermissions";
    EXPECT_TRUE(menu->infoOverlays[0]->isVisible());
}

TEST_F(Intermission, InfoTextsTellTheCurrentAndNextValues) {
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    reachUpgradeStage();
    clearSounds();
    // The callback toggles info mode: the first call shows the overlays, the next hides them.
    // Calls must therefore be paired when a test wants the mode off again.
    menu->infoBtnCallback(nullptr);
    EXPECT_EQ(sounds(menukit::kButtonSound), 0);
    EXPECT_EQ(menu->hpInfoLabel->getString(), "Increase player max HP.\n\nCurrent: 2\nNext: 3");
    EXPECT_EQ(menu->ammoInfoLabel->getString(), "Increase ammo capacity.\n\nCurrent: 20\nNext: 25");
    // The requirement is read from the battle, so the test fixes only the drop of 30 to the next
    // level and not the starting amount.
    const int need = battle->getMaxPowerValue();
    EXPECT_EQ(menu->superInfoLabel->getString(),
              "Reduce energy requirement.\n\nCurrent: " + std::to_string(need) +
                  "\nNext: " + std::to_string(need - 30));
    EXPECT_TRUE(menu->boostInfoOverlay->isVisible());
    menu->infoBtnCallback(nullptr);
    // The level is changed while info mode is off, and the text is checked after it is switched on
    // again. At level 12 there is no next value, so the text ends in Max.
    battle->hpLevel = 12;
    menu->infoBtnCallback(nullptr);
    EXPECT_EQ(menu->hpInfoLabel->getString(), "Increase player max HP.\n\nCurrent: 12\nNext: Max.");
    menu->infoBtnCallback(nullptr);
    for (engine::Sprite* overlay : menu->infoOverlays) EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(menu->boostInfoOverlay->isVisible());
}

TEST_F(Intermission, DamagedSavedValuesLoadAsSafeDefaults) {
    // A currency key that deciphers to a negative number or to nothing, and a level out of range.
    for (const char* damaged : {"-1", "garbage"}) {
        // The two kinds of damage need different ways in. -1 goes through saveData like a regular
        // value, while the other text is written straight into the store, past saveData.
        if (std::string(damaged) == "-1") {
            DataManager::getInstance()->saveData("KEY_TOTAL_ESTONE", -1, true);
        } else {
            engine::UserDefault::getInstance()->setStringForKey("KEY_TOTAL_ESTONE", damaged);
        }
        // A separate menu is built because the balance is loaded in init, and the battle's own
        // menu has already been through it.
        UpgradeMenu fresh;
        fresh.init(0, 0);
        EXPECT_EQ(fresh.currency, 0) << damaged;
        fresh.removeSelf();
    }
    // A level below the range is treated as 2 both by the price (10) and by the bar (two
    // segments).
    battle->hpLevel = -1;
    openIntermission(10000);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    EXPECT_EQ(menu->hpCostLabel->getString(), "x10") << "the level counts as 2";
    step(1);
    EXPECT_EQ(litSegments(menu->hpSegments), 2);
    // The award for 100000 points is 40, and 2147483640 + 40 doesn't fit in a 32-bit int. The sum
    // must be limited without overflowing, or the balance could turn negative.
    menu->currency = 2147483640;
    menu->readyBtnCallback(nullptr);
    openIntermission(100000);
    EXPECT_EQ(menu->currency, 999999999) << "the award stops at the saved balance's cap";
}

// The balance the intermission shows and spends is the one the next start loads.
TEST_F(Intermission, AnAwardAboveTheCapKeepsTheCap) {
    struct Case {
        int before;
        long stretch;
        int after;
    };
    // 50000 points add 20 and 5000 add 2. 999999980 + 20 is one past the cap of 999999999 and is
    // cut to it, while 999999000 + 20 stays below and must arrive unchanged.
    for (const Case& c : std::vector<Case>{{999999990, 50000, 999999999},
                                           {999999999, 5000, 999999999},
                                           {999999980, 50000, 999999999},
                                           {999999000, 50000, 999999020}}) {
        UpgradeMenu* menu = battle->upgradeMenu.get();
        // The balance is set before opening, because the award is added and saved as the
        // intermission opens.
        menu->currency = c.before;
        openIntermission(c.stretch);
        EXPECT_EQ(menu->currency, c.after) << c.before;
        EXPECT_EQ(menu->currencyLabel->getString(), "x" + std::to_string(c.after)) << c.before;
        EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), c.after) << c.before;
        // A new menu's init reads the saved value, which stands in for the next start of the game.
        // It must match the balance on screen, or money would appear or vanish between runs.
        UpgradeMenu nextStart;
        nextStart.init(0, 0);
        EXPECT_EQ(nextStart.currency, menu->currency) << c.before;
        nextStart.removeSelf();
        menu->readyBtnCallback(nullptr);
        startPlay();
    }
}

// --- the five-wave boost offer ----------------------------------------------------------------

TEST_F(BoostOffer, BuyingTakesTwentyAndSwitchesTheBoostOn) {
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    reachUpgradeStage();
    // The boost costs 20, so 19 is the highest balance that must be refused. An active boost ID of
    // -1 means that no boost is on.
    setCurrency(menu, 19);
    EXPECT_EQ(menu->priceLabel->getString(), "x20");
    EXPECT_TRUE(sameColour(menu->priceLabel->getColor(), Game::getInstance()->redColor));
    tapNode(menu->boostTab);
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), -1);
    setCurrency(menu, 20);
    EXPECT_TRUE(sameColour(menu->priceLabel->getColor(), Game::getInstance()->textColor));
    clearSounds();
    tapNode(menu->boostTab);
    EXPECT_EQ(sounds(menukit::kButtonSound), 1);
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), menu->boostId);
    EXPECT_EQ(menu->currency, 0);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), 0);
    EXPECT_FALSE(menu->boostTab->isEnabled());
    EXPECT_TRUE(menu->boostActiveMark->isVisible());
    EXPECT_FALSE(menu->priceLabel->isVisible());
    EXPECT_FALSE(menu->priceIcon->isVisible());
    EXPECT_FALSE(menu->redrawButton->isVisible());
    EXPECT_EQ(menu->boughtMark->getNumberOfRunningActions(), 1) << "blinks forever";

    // The next intermission resets the tab and switches the bought boost off.
    tapNode(menu->readyButton);
    // Closing the menu stops the endless blink, so a later purchase starts with no old action
    // still running on the mark.
    EXPECT_EQ(menu->boughtMark->getNumberOfRunningActions(), 0);
    openIntermission(0);
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), -1);
    EXPECT_TRUE(menu->boostTab->isEnabled());
    EXPECT_FALSE(menu->boughtMark->isVisible());
    EXPECT_TRUE(menu->priceLabel->isVisible());
}

TEST_F(BoostOffer, TextsAndTheRedrawButtonFollowVideoReady) {
    openIntermission(0);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    EXPECT_FALSE(menu->redrawButton->isVisible());
    EXPECT_EQ(menu->boostTabLabel->getString(), myLangText[1][16]);
    EXPECT_EQ(menu->boostDescLabel->getString(),
              myWaveBoostDescStr[1][static_cast<size_t>(menu->boostId)]);
    // The video is reported ready while the menu is closed, and the next opening then shows the
    // redraw button and the other texts.
    menu->readyBtnCallback(nullptr);
    battle->onAdsVideoReady();
    openIntermission(0);
    EXPECT_TRUE(menu->redrawButton->isVisible());
    EXPECT_EQ(menu->boostTabLabel->getString(), myLangText[1][10]);
    EXPECT_EQ(menu->boostInfoLabel->getString(), myLangText[1][10]);
}

// Starts each test at the upgrade stage with the redraw button available and enough money for one
// boost at 20, leaving 80.
class BoostRedraw : public BattleMenus {
public:
    void SetUp() override {
        BattleMenus::SetUp();
        // Must come before the intermission is opened, so that the opening already finds a video
        // ready and shows the redraw button.
        battle->onAdsVideoReady();
        openIntermission(0);
        menu = battle->upgradeMenu.get();
        reachUpgradeStage();
        setCurrency(menu, 100);
    }
    // A rewarded video watched to the end with its notice closed.
    void watchVideo() {
        // The callbacks run in the order start, reward, close. The frames stepped at the end give
        // the battle time to act on them before a test looks at the outcome.
        battle->onAdsVideoStarted();
        battle->onAdsVideoReward();
        battle->onAdsVideoClosed();
        boot.side.closeTopAlert();
        step(2);
    }
    // The boost tab is left out because a bought one stays disabled while the rest are live; tests
    // check it on its own.
    bool stageButtonsEnabled() const {
        return menu->hpTab->isEnabled() && menu->ammoTab->isEnabled() &&
               menu->superTab->isEnabled() && menu->readyButton->isEnabled() &&
               menu->redrawButton->isEnabled();
    }
    // Borrowed from the battle, which owns the menu. It is set in SetUp and valid only while the
    // battle lives.
    UpgradeMenu* menu = nullptr;
};

TEST_F(BoostRedraw, TheNoticeDisablesTheStageButTheInfoButton) {
    tapNode(menu->redrawButton);
    EXPECT_TRUE(menu->noticeLayer->isVisible());
    EXPECT_FALSE(menu->hpTab->isEnabled());
    EXPECT_FALSE(menu->boostTab->isEnabled());
    EXPECT_FALSE(menu->readyButton->isEnabled());
    EXPECT_FALSE(menu->redrawButton->isEnabled());
    tapNode(menu->readyButton);
    EXPECT_TRUE(menu->shown);
    tapNode(menu->infoButton);
    EXPECT_TRUE(menu->infoMode) << "the info button stays live";
    // Switches info mode off again, so that the checks after the notice closes start from the
    // normal mode.
    menu->infoBtnCallback(nullptr);
    tapNode(engine::test::findNodeByName("NoticeNo"));
    EXPECT_FALSE(menu->noticeLayer->isVisible());
    EXPECT_TRUE(stageButtonsEnabled());
    EXPECT_TRUE(menu->boostTab->isEnabled());
}

TEST_F(BoostRedraw, YesAsksTheNetworkAndAPaidVideoDrawsADifferentBoost) {
    // The 4s make the offer 4 and then repeat it. A redraw must pass over any number equal to the
    // offer in hand, so it goes on until it reaches 2.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({4, 4, 4, 2}));
    menu->setNewAreaBoost();
    ASSERT_EQ(menu->boostId, 4);
    tapNode(menu->redrawButton);
    // Forgets earlier calls to the kit, so that the count below covers only the two taps on Yes.
    platform::KitSimulator::instance().clearCalls();
    tapNode(engine::test::findNodeByName("NoticeYes"));
    tapNode(engine::test::findNodeByName("NoticeYes"));
    EXPECT_EQ(chartboostShows("Rewarded-Video"), 2u);
    EXPECT_TRUE(menu->noticeLayer->isVisible()) << "the notice stays open";
    watchVideo();
    EXPECT_FALSE(menu->noticeLayer->isVisible());
    EXPECT_TRUE(menu->redrawUsed);
    EXPECT_EQ(menu->boostId, 2) << "the offer in hand is drawn again";
    EXPECT_FALSE(menu->redrawButton->isVisible());
    EXPECT_EQ(menu->boostTabLabel->getString(), myLangText[1][10]);
    // The random source is set by a free function and not by the fixture, so the test removes its
    // own script once the draws it needs are done.
    engine::setArc4randomSource({});

    // The second queued video pays nothing more.
    const int offer = menu->boostId;
    // A second video was asked for by the second Yes. The redraw is already used up, so its reward
    // must leave the offer as it is.
    watchVideo();
    EXPECT_EQ(menu->boostId, offer);
    // The button is hidden by now, so the callback is called directly to show that it refuses by
    // itself as well.
    menu->refreshBoostBtnCallback(nullptr);
    EXPECT_FALSE(menu->noticeLayer->isVisible()) << "one re-draw per intermission";

    // The next intermission's first offer excludes the one this one ended with.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({2, 2, 5}));
    menu->readyBtnCallback(nullptr);
    openIntermission(0);
    EXPECT_EQ(menu->boostId, 5);
    EXPECT_FALSE(menu->redrawUsed);
    engine::setArc4randomSource({});
}

TEST_F(BoostRedraw, APayoutAfterAPurchaseChangesNothing) {
    tapNode(menu->redrawButton);
    tapNode(engine::test::findNodeByName("NoticeYes"));
    // No closes the notice and enables the boost tab again while the requested video is still to
    // come. That is what lets the purchase get in before the payout.
    tapNode(engine::test::findNodeByName("NoticeNo"));
    tapNode(menu->boostTab);
    const int bought = menu->boostId;
    ASSERT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), bought);
    watchVideo();
    EXPECT_FALSE(menu->boostTab->isEnabled()) << "a bought tab is never enabled again";
    EXPECT_EQ(menu->boostId, bought);
    EXPECT_EQ(menu->boughtMark->getNumberOfRunningActions(), 1) << "still blinking";
    EXPECT_FALSE(menu->priceLabel->isVisible());
    // Only the purchase was charged: 100 - 20 = 80. The reward flag must also end up false, so
    // that the late payout isn't kept for a later offer.
    EXPECT_EQ(menu->currency, 80);
    EXPECT_FALSE(battle->videoRewarded);
}

// Yes followed by No withdraws the request: the video still plays to its end, but the offer stays
// and the intermission's one redraw remains unused.
TEST_F(BoostRedraw, NoBeforeTheVideoStartsLeavesTheOfferAlone) {
    const int offer = menu->boostId;
    tapNode(menu->redrawButton);
    tapNode(engine::test::findNodeByName("NoticeYes"));
    tapNode(engine::test::findNodeByName("NoticeNo"));
    watchVideo();
    EXPECT_EQ(menu->boostId, offer);
    EXPECT_FALSE(menu->redrawUsed);
    EXPECT_TRUE(menu->boostTab->isEnabled());
    EXPECT_TRUE(stageButtonsEnabled());
}

// The balance of 100 covers the price of 20 and a video is ready, so info mode is the only reason
// for both refusals.
TEST_F(BoostRedraw, InfoModeRefusesTheBoostAndTheRedraw) {
    menu->infoBtnCallback(nullptr);
    tapNode(menu->redrawButton);
    EXPECT_FALSE(menu->noticeLayer->isVisible());
    tapNode(menu->boostTab);
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), -1);
    EXPECT_EQ(menu->currency, 100);
}

// Without the reward callback, closing the video neither uses up the redraw nor closes the notice,
// so the player can still choose there.
TEST_F(BoostRedraw, AVideoClosedWithoutRewardKeepsTheNoticeOpen) {
    tapNode(menu->redrawButton);
    battle->onAdsVideoStarted();
    battle->onAdsVideoClosed();
    step(2);
    EXPECT_TRUE(menu->noticeLayer->isVisible());
    EXPECT_FALSE(menu->redrawUsed);
}

}  // namespace

namespace {

TEST_F(Intermission, AJapaneseDeviceUsesTheSmallerFonts) {
    // The language must be set before init, where the font sizes are chosen. It is put back to
    // English before the second menu is built, which also keeps the change from reaching other
    // tests.
    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    UpgradeMenu japanese;
    japanese.init(0, 0);
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
    UpgradeMenu other;
    other.init(0, 0);
    struct Case {
        const UpgradeMenu* menu;
        float costFont, infoFont;
    };
    // Only the device language differs between the two menus: Japanese gives 30 for prices and 20
    // for info texts, English gives 36 and 24.
    for (const Case& c : {Case{&japanese, 30, 20}, Case{&other, 36, 24}}) {
        EXPECT_EQ(c.menu->hpCostLabel->getFontSize(), c.costFont);
        EXPECT_EQ(c.menu->superInfoLabel->getFontSize(), c.infoFont);
    }
    japanese.removeSelf();
    other.removeSelf();
}

}  // namespace
