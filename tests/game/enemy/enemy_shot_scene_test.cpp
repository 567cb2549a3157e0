/*
 * Fires three shots through the full battle scene and follows one Trooper from its death to its
 * removal, where the score and the kill count rise. SetUp starts the scene and takes its instance;
 * the test then swaps the scene's enemies for a single Trooper on lane 4.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Game.h"
#include "LayerManager.h"
#include "battle_test_support.h"
#include "enemy/EnemyManager.h"
#include "enemy/Trooper.h"
#include "enemy_test_support.h"
#include "engine/director.h"
#include "engine/random.h"
#include "scene/GameScene.h"

namespace {

// The whole battle scene: shots resolve through GameScene::attack and the kill pays through the
// scene's score and kill count.
class EnemyShotSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        // The scene change needs engine frames to take effect, so the instance is read after them.
        step(2);
        battle = GameScene::getInstance();
    }
    void TearDown() override {
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    GameScene* battle = nullptr;
};

}  // namespace

TEST_F(EnemyShotSceneTest, ThreeShotsKillATrooperAndItsRemovalPays) {
    ASSERT_NE(battle, nullptr);
    EnemyManager* manager = battle->layerManager->enemyManager;
    manager->clearAllEnemies();
    // A constant draw of 5 means no jitter; the default source returns once the Trooper is built.
    engine::setArc4randomSource([] { return 5u; });
    Enemy* t = manager->createEnemy(1, engine::Vec2(420, 500), 4);
    engine::setArc4randomSource(nullptr);
    ASSERT_NE(t, nullptr);
    // Read before the shots, so the later differences cover the death as well as the removal.
    const long score = battle->getScore();
    const int kills = battle->getTotalKills();
    for (int shot = 0; shot < 3; ++shot) {
        battle->attack(4);
    }
    EXPECT_EQ(t->hp, 0);
    EXPECT_TRUE(t->dead);
    EXPECT_TRUE(t->chargeCounted);
    const EnemyProbe probe([manager] { return manager; },
                           [this, manager] {
                               // Steps the manager directly, then runs the engine's frame, as the
                               // enemy fixture does.
                               manager->process(kDt);
                               step();
                           });
    // The scene may start its wave meanwhile; only this Trooper's removal pays here.
    probe.framesUntil([&] { return !probe.listed(t); }, 200);
    EXPECT_FALSE(probe.listed(t));
    EXPECT_EQ(battle->getScore(), score + 1000);
    EXPECT_EQ(battle->getTotalKills(), kills + 1);
}
