#pragma once

// A headless game past its tutorial with a battle started the way the title starts one, and a
// small bot that taps the lane of the first enemy on screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BulletManager.h"
#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyManager.h"
#include "engine/label.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "frames_until.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameScene.h"
#include "scene/PauseMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"
#include "shell_boot.h"

inline constexpr float kBattleDt = 1.0f / 64;

// Boots the game past its tutorial and opens a battle the way the title does; two frames in.
inline void bootIntoBattle(ShellBoot& boot, EffectManager*& effects, GameScene*& battle) {
    boot.boot();
    ASSERT_TRUE(boot.launched);
    Game::getInstance()->tutorialStatus = 101;
    // The title normally creates the shared effect player.
    if (EffectManager::getInstance() == nullptr) {
        effects = new EffectManager();
        effects->init();
    }
    engine::Director::getInstance()->replaceScene(GameScene::scene());
    for (int i = 0; i < 2; ++i) engine::test::step(kBattleDt);
    battle = GameScene::getInstance();
    ASSERT_NE(battle, nullptr);
}

// A headless game that has passed the tutorial, with a battle started the way the title does.
class BattleScenario : public testing::Test {
public:
    void SetUp() override {
        engine::seedArc4random(2024);
        engine::srand48(7);
        ASSERT_NO_FATAL_FAILURE(bootIntoBattle(boot, effects, battle));
    }
    void TearDown() override { engine::setArc4randomSource({}); }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::test::step(kBattleDt);
    }
    static int stepUntil(const std::function<bool()>& done, int maxFrames) {
        return test_support::framesUntil(
            done, [] { engine::test::step(kBattleDt); }, maxFrames);
    }

    // Steps through the wave intro until play begins.
    void startPlay() {
        stepUntil([&] { return battle->waveRunning; }, 200);
        ASSERT_TRUE(battle->waveRunning);
    }

    EnemyManager* enemies() const { return battle->layerManager->enemyManager; }

    // Taps the direction button that fires `lane` (mirrored while dazed).
    void tapLane(int lane) {
        const int button = battle->dazed ? 4 - lane : lane;
        engine::test::tap(battle->directionButtons[button]->getPosition(), kBattleDt, 1);
    }

    // One bot decision: shoot the first living enemy's lane, leaving the magazine time to refill.
    void playOneStep() {
        const bool hasBullets = BulletManager::getInstance()->getBulletCount() > 0;
        if (!battle->waveRunning || !hasBullets || cooldown > 0) {
            --cooldown;
            step(1);
            return;
        }
        for (Enemy* e : enemies()->enemies) {
            if (!e->dead && e->posX > 0 && e->posX < 640) {
                tapLane(e->lane);
                cooldown = 6;
                return;
            }
        }
        step(1);
    }

    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::test::tap(engine::test::worldPosition(node), kBattleDt, 2);
    }

    static int saved(const char* key, int fallback) {
        return DataManager::getInstance()->loadData(key, fallback, true);
    }

    ShellBoot boot;
    EffectManager* effects = nullptr;
    GameScene* battle = nullptr;
    int cooldown = 0;
};
