#include "menu_harness.h"

namespace {

using MenuScenario = BattleMenus;

// Lets the enemies bring the hero down (Shields never attack: they are taken out).
bool letTheEnemiesWin(BattleMenus& t, GameScene* battle) {
    t.stepUntil(
        [&] {
            for (Enemy* e : t.enemies()->enemies) {
                if (e->enemyId == 3 && !e->dead) e->kill();
            }
            return battle->gameOver;
        },
        64 * 300);
    return battle->gameOver;
}

TEST_F(MenuScenario, IntermissionUpgradeBoostContinueAndResult) {
    // A player with some EStone saved from earlier games.
    DataManager::getInstance()->saveData("KEY_TOTAL_ESTONE", 40, true);
    engine::seedArc4random(2024);
    engine::srand48(7);
    engine::Director::getInstance()->replaceScene(GameScene::scene());
    step(2);
    battle = GameScene::getInstance();
    ASSERT_NE(battle, nullptr);
    UpgradeMenu* menu = battle->upgradeMenu.get();
    ASSERT_EQ(menu->currency, 40);
    startPlay();

    // Waves 1 to 5, then the intermission.
    for (int i = 0; i < 64 * 400 && !menu->shown && !battle->gameOver; ++i) playOneStep();
    ASSERT_TRUE(menu->shown) << "wave " << battle->getWave() << " over " << battle->gameOver
                             << " running " << battle->waveRunning;
    const int award = menu->award;
    EXPECT_EQ(award, static_cast<int>(battle->intermissionScore / 5000) * 2);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), 40 + award);

    // Through the intro to the upgrade stage.
    tapEmpty();
    ASSERT_TRUE(menu->rollStarted);
    tapEmpty();
    step(1);
    ASSERT_TRUE(menu->rollDone);
    tapEmpty();
    step(70);
    ASSERT_TRUE(menu->panelShown);

    // One HP upgrade (10) and the boost on offer (20).
    tapNode(menu->hpTab);
    EXPECT_EQ(battle->getHpLevel(), 3);
    EXPECT_EQ(saved("KEY_HP_LEVEL", -5), 3);
    tapNode(menu->boostTab);
    const int boost = menu->boostId;
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), boost);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), 40 + award - 30);
    tapNode(menu->readyButton);
    EXPECT_FALSE(menu->shown);
    startPlay();
    EXPECT_EQ(battle->getWave(), 6);
    EXPECT_EQ(WaveBoostManager::getInstance()->getActiveBoostID(), boost) << "for five waves";

    // The hero falls: the offer, with slot 1's bonus taken.
    ASSERT_TRUE(letTheEnemiesWin(*this, battle));
    ContinueMenu* offer = battle->continueMenu.get();
    ASSERT_TRUE(offer->shown);
    EXPECT_EQ(offer->warning.checkpointLabel->getString(), "Waves to checkpoint:4");
    const int bonus = offer->bonusKind1;
    tapNode(offer->slotTab1);
    EXPECT_FALSE(offer->shown);
    EXPECT_FALSE(battle->gameOver);
    EXPECT_TRUE(battle->getIsContinueUsed(1));
    EXPECT_EQ(HpManager::getInstance()->getHp(), HpManager::getInstance()->getMaxHp());
    EXPECT_TRUE(ItemManager::getInstance()->effectOn[static_cast<size_t>(bonus)]);

    // It falls again; the countdown runs out to the result screen.
    ASSERT_TRUE(letTheEnemiesWin(*this, battle));
    ASSERT_TRUE(offer->shown);
    EXPECT_FALSE(offer->slotTab1->isEnabled());
    stepUntil([&] { return battle->resultMenu->shown; }, 64 * 11);
    EXPECT_TRUE(battle->resultMenu->shown);
    EXPECT_FALSE(offer->shown);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), 40 + award - 30) << "only the intermission paid";
}

}  // namespace
