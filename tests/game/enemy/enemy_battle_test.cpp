/*
 * Checks a Trooper's attack against a live hero, down to HP, stun state, facing and invincibility,
 * and checks that a director reset empties the enemy list. SetUp builds light-up, HP and director,
 * then points EnemyLinks at the director's hero. Waits go through EnemyProbe, whose frame callback
 * is battleFrame, so a counted frame steps hero, enemies and engine together.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Game.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "battle_test_support.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "enemy/Trooper.h"
#include "enemy_test_support.h"
#include "engine/random.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"

namespace {

// The real hero, HP and wave director around the enemy manager, stepped as the wave director
// steps them (hero first, then the enemies).
class EnemyInBattleTest : public BattleTest, protected EnemyProbe {
protected:
    // EnemyProbe is constructed before the director member, so both lambdas capture this and read
    // director when called, after SetUp has filled it.
    EnemyInBattleTest()
        : EnemyProbe([this] { return director->enemyManager; }, [this] { battleFrame(); }) {
        frameLimit = 1000;
    }

    void SetUp() override {
        BattleTest::SetUp();
        // Creating the Game singleton takes the screen metrics, so this call has to come before
        // the fixed 640 x 960 screen is written.
        Game::getInstance()->tutorialStatus = 100;
        Game::SCREEN_SIZE = engine::Vec2(640, 960);
        Game::SCREEN_CENTER = engine::Vec2(320, 480);
        save("KEY_HP_LEVEL", 5);
        lightUp = std::make_unique<LightUpManager>();
        hp = std::make_unique<HpManager>();
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        director = std::make_unique<LayerManager>();
        scene->addChild(director->init());
        director->createHero(1);
        director->createEnemyManager();
        EnemyLinks::get().hero = [this]() -> Hero* { return director->hero; };
    }
    void TearDown() override {
        // The hero link dereferences director, so it is cleared before director is freed.
        EnemyLinks::get().clear();
        engine::setArc4randomSource(nullptr);
        director.reset();
        hp.reset();
        BattleTest::TearDown();
    }
    Trooper* spawn(int lane) { return spawnKind<Trooper>(kTrooperId, lane); }
    void battleFrame() {
        director->hero->process(kDt);
        director->enemyManager->process(kDt);
        step();
    }

    std::unique_ptr<LightUpManager> lightUp;
    std::unique_ptr<HpManager> hp;
    std::unique_ptr<LayerManager> director;
};

}  // namespace

TEST_F(EnemyInBattleTest, ATroopersAttackStunsTheHeroAndCostsOneHp) {
    Trooper* t = spawn(4);
    const int full = hp->getHp();
    // 146 frames to its point, 193 idle, 27 wind-up: the attack lands on frame 366.
    EXPECT_EQ(framesUntil([&] { return hp->getHp() != full; }), 366);
    EXPECT_EQ(hp->getHp(), full - 1);
    EXPECT_EQ(director->hero->heroState, kHeroHit);
    EXPECT_TRUE(t->attackApplied);
    // The attacker stands right of the centre: the hero faces right.
    EXPECT_FALSE(director->hero->flipped);
    EXPECT_TRUE(director->hero->invincible);
}

TEST_F(EnemyInBattleTest, TheHeroTurnsTowardAnAttackerOnTheLeft) {
    Trooper* t = spawn(0);
    // The wait also ends at frameLimit, 1000 frames here, so the next check tells a landed attack
    // from a timeout.
    framesUntil([&] { return t->attackApplied; });
    EXPECT_TRUE(t->attackApplied);
    EXPECT_TRUE(director->hero->flipped);
    EXPECT_TRUE(t->flipped);
}

TEST_F(EnemyInBattleTest, ARestartTakesEveryEnemyOffTheDirectorsLayer) {
    spawn(1);
    spawn(3);
    battleFrame();
    engine::Node* layer = director->enemyManager->enemyLayer;
    const size_t withEnemies = layer->getChildrenCount();
    director->reset();
    EXPECT_TRUE(director->enemyManager->enemies.empty());
    // Compared as a difference because the layer may hold other nodes: the two Troopers must be
    // gone and nothing else.
    EXPECT_EQ(layer->getChildrenCount(), withEnemies - 2);
    // One more pass runs over the emptied list.
    battleFrame();
}
