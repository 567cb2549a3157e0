#include "battle_harness.h"

namespace {

constexpr float kDt = kBattleDt;

TEST_F(BattleScenario, WavesToGameOverThenRestartInPlace) {
    // Wave 1 begins with READY and the WAVE banner; play starts 2.1 s after the restart.
    EXPECT_EQ(battle->getWave(), 1);
    EXPECT_FALSE(battle->waveRunning);
    EXPECT_EQ(Game::getInstance()->battleRunning, 1);
    stepUntil([&] { return battle->waveRunning; }, 200);
    ASSERT_TRUE(battle->waveRunning);

    // Shoot through waves 1 to 5: the intermission opens after wave 5.
    for (int i = 0; i < 64 * 400 && !battle->upgradeMenu->shown && !battle->gameOver; ++i) {
        playOneStep();
    }
    ASSERT_TRUE(battle->upgradeMenu->shown)
        << "wave " << battle->getWave() << " kills " << battle->getTotalKills();
    EXPECT_EQ(battle->getWave(), 6);
    EXPECT_FALSE(battle->waveRunning);
    EXPECT_EQ(Game::getInstance()->battleRunning, 0);
    const long scoreAtIntermission = battle->getScore();
    EXPECT_EQ(battle->intermissionScore, scoreAtIntermission);
    const int award = static_cast<int>(scoreAtIntermission / 5000) * 2;
    EXPECT_GT(award, 0) << "score " << scoreAtIntermission;
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), award);

    // Taps walk through the intermission: award roll, cut short, upgrade stage, Ready.
    step(64 * 2);  // the intro starts the roll by itself
    EXPECT_TRUE(battle->upgradeMenu->rollStarted);
    engine::test::tap(600, 40, kDt, 3);  // cuts the roll short
    step(2);
    EXPECT_TRUE(battle->upgradeMenu->rollDone);
    engine::test::tap(600, 40, kDt, 3);
    EXPECT_TRUE(battle->upgradeMenu->panelStarted);
    step(70);
    ASSERT_TRUE(battle->upgradeMenu->panelShown);
    tapNode(engine::test::findNodeByName("ReadyButton"));
    EXPECT_FALSE(battle->upgradeMenu->shown);
    EXPECT_EQ(Game::getInstance()->battleRunning, 1);
    stepUntil([&] { return battle->waveRunning; }, 200);
    ASSERT_TRUE(battle->waveRunning);
    EXPECT_EQ(battle->getWave(), 6);

    const int kills = battle->getTotalKills();
    EXPECT_GE(kills, 5);
    // Every kill pays at least the smallest award of a kind (200).
    EXPECT_EQ(battle->getScore() % 100, 0);
    EXPECT_GE(battle->getScore(), 200L * kills);
    const int used = BulletManager::getInstance()->getBulletUsed();
    EXPECT_GE(used, kills) << "every kill took at least one bullet";

    // Stop shooting: the enemies bring the hero down; the death animation ends the game. Shields
    // stand for good and never attack: take them out, and the Troopers they leave attack.
    const int framesToDie = stepUntil(
        [&] {
            for (Enemy* e : enemies()->enemies) {
                if (e->enemyId == 3 && !e->dead) e->kill();
            }
            return battle->gameOver;
        },
        64 * 300);
    ASSERT_TRUE(battle->gameOver) << "after " << framesToDie << " frames";
    EXPECT_TRUE(battle->heroDying);
    EXPECT_TRUE(battle->layerManager->hero->deathFinished);
    EXPECT_TRUE(battle->continueMenu->shown);
    EXPECT_EQ(Game::getInstance()->battleRunning, 0);
    EXPECT_GE(battle->getTotalKills(), kills);

    // A tap on a direction button fires nothing now; it only cuts the countdown's running second.
    const int usedAtDeath = BulletManager::getInstance()->getBulletUsed();
    step(1);  // off the whole 10 s, so that the tap's floor cuts a second
    tapLane(0);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), usedAtDeath);
    EXPECT_TRUE(battle->continueMenu->shown);
    EXPECT_LE(battle->continueMenu->countdown, 9.0f);

    // The countdown runs out (10 s): the result screen with the best score saved.
    stepUntil([&] { return battle->resultMenu->shown; }, 64 * 12);
    ASSERT_TRUE(battle->resultMenu->shown);
    EXPECT_FALSE(battle->continueMenu->shown);
    const long finalScore = battle->getScore();
    EXPECT_EQ(saved("KEY_SCORE", -5), finalScore);
    EXPECT_EQ(saved("KEY_TOTAL_ESTONE", -5), award) << "only the intermission pays";
    EXPECT_EQ(battle->resultMenu->bestScore, finalScore);
    EXPECT_TRUE(battle->resultMenu->newRecord);

    // Restart in place from the result screen, once its buttons have slid in.
    step(40);
    tapNode(engine::test::findNodeByName("ResultRestart"));
    EXPECT_FALSE(battle->resultMenu->shown);
    EXPECT_EQ(GameScene::getInstance(), battle) << "the same scene goes on";
    EXPECT_EQ(battle->getWave(), 1);
    EXPECT_EQ(battle->getScore(), 0);
    EXPECT_EQ(battle->getTotalKills(), 0);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), 0);
    EXPECT_FALSE(battle->gameOver);
    EXPECT_FALSE(battle->paused);
    EXPECT_TRUE(enemies()->enemies.empty());
    EXPECT_EQ(HpManager::getInstance()->getHp(), HpManager::getInstance()->getMaxHp());
    EXPECT_EQ(Game::getInstance()->battleRunning, 1);
    stepUntil([&] { return battle->waveRunning; }, 200);
    EXPECT_TRUE(battle->waveRunning);
    // The best score survives the restart.
    EXPECT_EQ(saved("KEY_SCORE", -5), finalScore);
}

TEST_F(BattleScenario, PauseFreezesTheBattleAndResumeGoesOn) {
    stepUntil([&] { return battle->waveRunning; }, 200);
    stepUntil([&] { return !enemies()->enemies.empty(); }, 64 * 10);
    step(32);
    ASSERT_FALSE(enemies()->enemies.empty());
    battle->pauseBtnCallback(nullptr);
    ASSERT_TRUE(battle->paused);
    EXPECT_EQ(Game::getInstance()->battleRunning, 0);
    const float heroX = battle->layerManager->hero->posX;
    std::vector<float> xs;
    for (Enemy* e : enemies()->enemies) xs.push_back(e->posX);
    step(64);
    for (size_t i = 0; i < xs.size() && i < enemies()->enemies.size(); ++i) {
        EXPECT_EQ(enemies()->enemies[i]->posX, xs[i]) << "enemies stand still while paused";
    }
    EXPECT_EQ(battle->layerManager->hero->posX, heroX);
    battle->hidePauseMenu();
    EXPECT_FALSE(battle->paused);
    EXPECT_EQ(Game::getInstance()->battleRunning, 1);
}

TEST_F(BattleScenario, RestartDuringABossEntranceUnlocksTheBattle) {
    stepUntil([&] { return battle->waveRunning; }, 200);
    // A boss entrance in progress: control locked, pause off, items held, warning running.
    battle->lockPlayerControlForBoss();
    battle->pauseEnabled = false;
    battle->itemManager->effectsHeld = true;
    battle->newWaveStart(2);
    ASSERT_TRUE(battle->warningRunning);
    battle->showPauseMenu();
    battle->hidePauseMenu();
    battle->gameRestart();
    EXPECT_FALSE(battle->controlLockedForBoss);
    EXPECT_TRUE(battle->pauseEnabled);
    EXPECT_FALSE(battle->itemManager->effectsHeld);
    EXPECT_FALSE(battle->warningRunning);
    // The old intro's delayed start is gone: only the new READY intro starts the wave (2.1 s).
    const int frames = stepUntil([&] { return battle->waveRunning; }, 400);
    EXPECT_NEAR(frames / 64.0, 2.1, 0.05);
    const int usedBefore = BulletManager::getInstance()->getBulletUsed();
    tapLane(2);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), usedBefore + 1) << "shots work again";
}

TEST_F(BattleScenario, DazeMirrorsTheButtonsAndEndsAfterFiveSeconds) {
    stepUntil([&] { return battle->waveRunning; }, 200);
    battle->setDazeMode(true);
    EXPECT_TRUE(battle->dazed);
    EXPECT_NE(battle->dazeEffect, nullptr);
    // Button 0 fires lane 4 while dazed.
    engine::test::tap(battle->directionButtons[0]->getPosition(), kDt, 1);
    EXPECT_EQ(battle->lightUpManager->litLane, 4);
    // 5 s with dt 1/64 lands exactly on 0: the daze must still end.
    step(64 * 5 + 4);
    EXPECT_FALSE(battle->dazed);
    EXPECT_EQ(battle->dazeEffect, nullptr);
}

}  // namespace
