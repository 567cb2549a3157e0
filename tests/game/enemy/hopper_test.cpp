#include "enemy/Hopper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Game.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "battle_test_support.h"
#include "enemy/BombHopper.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "engine/audio_engine.h"
#include "engine/random.h"
#include "frames_until.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"

// Frame counts with dt = 1/64 s: a timer of T seconds set during a frame counts down from the next
// frame, stays above zero for ceil(T x 64) frames and its state ends on the frame after, so the
// take-off (45/60 s) ends 49 frames after it began, the stand (0.5 s) 33, the loop (1 s) 65,
// "bomb_explode" (85/60 s) 92 and "die" (20/60 + 2 s) 151.

namespace {

constexpr const char* kExplodeSound = "sounds/SFX/ene04_bomb_explode.mp3";

// The real hero, HP, items and wave director around the enemy manager, and a battle scene that
// only answers the daze.
class HopperTest : public BattleTest, protected EnemyProbe {
protected:
    HopperTest() : EnemyProbe([this] { return manager(); }, [this] { frame(); }) {}

    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        Game::SCREEN_SIZE = engine::Vec2(640, 960);
        Game::SCREEN_CENTER = engine::Vec2(320, 480);
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->setRecording(true);
        engine::AudioEngine::getInstance()->clearCalls();
        save("KEY_HP_LEVEL", 5);
        battle = engine::createRef<GameScene>();
        lightUp = std::make_unique<LightUpManager>();
        items = std::make_unique<ItemManager>();
        hp = std::make_unique<HpManager>();
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        director = std::make_unique<LayerManager>();
        scene->addChild(director->init());
        director->createHero(1);
        director->createEnemyManager();
        EnemyLinks& links = EnemyLinks::get();
        links.hero = [this]() -> Hero* { return director->hero; };
        links.addScore = [this](long points) { scoreAdded += points; };
        links.countKill = [this] { ++killsCounted; };
    }
    void TearDown() override {
        EnemyLinks::get().clear();
        engine::setArc4randomSource(nullptr);
        director.reset();
        hp.reset();
        items.reset();
        battle.reset();
        BattleTest::TearDown();
    }

    EnemyManager* manager() const { return director->enemyManager; }
    Veskaro* hero() const { return director->hero; }

    // A Hopper entering at the start point of `side` (0 or 4) that will lay on `bombLane`.
    Hopper* spawnHopper(int side, int bombLane) {
        return spawnKind<Hopper>(kHopperId, side, {static_cast<uint32_t>(bombLane), 5u});
    }
    BombHopper* spawnBomb(engine::Vec2 at, int laneIndex) {
        return static_cast<BombHopper*>(manager()->createEnemy(kRollingBombId, at, laneIndex));
    }

    // One battle frame: the hero, the enemies, then the engine (actions, animations).
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            hero()->process(kDt);
            manager()->process(kDt);
            step();
        }
    }
    BombHopper* firstBomb() const { return firstOf<BombHopper>(kRollingBombId); }
    static size_t soundCount(const std::string& path) {
        size_t n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            n += call.op == "playEffect" && call.path == path ? 1 : 0;
        }
        return n;
    }

    engine::RefPtr<GameScene> battle;
    std::unique_ptr<LightUpManager> lightUp;
    std::unique_ptr<ItemManager> items;
    std::unique_ptr<HpManager> hp;
    std::unique_ptr<LayerManager> director;
    long scoreAdded = 0;
    int killsCounted = 0;
};

}  // namespace

TEST_F(HopperTest, StatsComeFromTheTablesAndBoostTwoHalvesThem) {
    {
        Hopper h;
        EXPECT_EQ(h.enemyId, 4);
        EXPECT_EQ(h.armatureNo, 4);
        EXPECT_EQ(h.enemyName, "Hopper");
        EXPECT_EQ(h.enemyType, 0);
        EXPECT_EQ(h.hp, 3);
        EXPECT_EQ(h.damage, 0);
        EXPECT_EQ(h.score, 1500);
        EXPECT_EQ(h.chargeForHero, 10);
        EXPECT_TRUE(h.flipped);
        EXPECT_TRUE(h.firstJump);
        EXPECT_EQ(h.jumpPoints[0], engine::Vec2(70, 500));
        EXPECT_EQ(h.jumpPoints[1], engine::Vec2(570, 500));
        BombHopper b;
        EXPECT_EQ(b.enemyId, 5);
        EXPECT_EQ(b.armatureNo, 4);
        EXPECT_EQ(b.enemyName, "Bomb(Hopper)");
        EXPECT_EQ(b.enemyType, 1);
        EXPECT_EQ(b.hp, 1);
        EXPECT_EQ(b.score, 300);
        EXPECT_EQ(b.chargeForHero, 1);
        EXPECT_EQ(b.speed, 70);
        EXPECT_FALSE(b.flipped);
    }
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    Hopper h;
    BombHopper b;
    EXPECT_EQ(h.hp, 2);
    EXPECT_EQ(b.hp, 1);
}

TEST_F(HopperTest, BuildsItsNodeTrees) {
    Hopper* h = spawnHopper(0, 2);
    EXPECT_EQ(h->mainArmature->getArmatureName(), "ene04_ani");
    EXPECT_EQ(h->mainArmature->getLocalZOrder(), 10);
    EXPECT_EQ(h->width, h->mainArmature->getContentSize().width);
    EXPECT_EQ(h->shadeArmature->getLocalZOrder(), 15);
    EXPECT_FALSE(h->shadeArmature->isVisible());
    EXPECT_EQ(h->shadowArmature->getPosition(), engine::Vec2(0, -10));
    EXPECT_EQ(h->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(h->collisionNode->getContentSize(), engine::Size(75, 71));
    EXPECT_FALSE(h->collisionNode->isVisible());

    BombHopper* b = spawnBomb(engine::Vec2(100, 600), 1);
    EXPECT_EQ(b->lane, 1);
    EXPECT_EQ(b->shadowArmature, nullptr);
    EXPECT_EQ(b->collisionNode->getContentSize(), engine::Size(36, 36));
    EXPECT_EQ(b->animationName, "bomb_run");
    EXPECT_EQ(b->getCollisionRect(), engine::Rect(100, 593, 36, 36));
}

TEST_F(HopperTest, EntersWithALowHopThenHopsBetweenTheCorners) {
    Hopper* h = spawnHopper(0, 2);
    EXPECT_EQ(h->posX, -120);
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_START);
    EXPECT_EQ(h->animationName, "jump_start");
    EXPECT_EQ(h->mainArmature->getScaleX(), -1);  // faces right, into the screen
    EXPECT_FLOAT_EQ(h->bombCooldown, 4);

    frame(48);
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_START);
    frame();
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_LOOP);
    EXPECT_EQ(h->animationName, "jump_start");  // the entry hop has no loop
    frame();
    EXPECT_EQ(h->enemyState, Hopper::STATE_IDLE);
    EXPECT_EQ(h->lane, 0);
    EXPECT_FALSE(h->firstJump);
    EXPECT_EQ(h->posX, 70);
    EXPECT_EQ(h->posY, 500);

    frame(32);
    EXPECT_EQ(h->enemyState, Hopper::STATE_IDLE);
    frame();
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_START);
    frame(49);
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_LOOP);
    EXPECT_EQ(h->animationName, "jump_loop");
    EXPECT_GT(h->posY, 700);  // high over the lanes
    // The shadow stays on the ground line and shrinks with the height.
    const float s = 1 - (h->posY - 500) / 500;
    EXPECT_FLOAT_EQ(h->shadowArmature->getScaleY(), s);
    EXPECT_FLOAT_EQ(h->shadowArmature->getPosition().y, -10 * s - (h->posY - 500));
    frame(65);
    EXPECT_EQ(h->enemyState, Hopper::STATE_IDLE);
    EXPECT_EQ(h->lane, 4);
    EXPECT_EQ(h->posX, 570);
    EXPECT_EQ(h->posY, 500);
    EXPECT_EQ(h->mainArmature->getScaleX(), 1);  // faces left again, toward the middle
    EXPECT_TRUE(h->flipped);                     // so the manager never turns it
}

TEST_F(HopperTest, LaysARollingBombOnItsLaneOnceTheCooldownHasRunOut) {
    Hopper* h = spawnHopper(0, 2);
    // The first crossing of the centre comes before the 4 s are over: no bomb.
    framesUntil([&] { return h->lane == 4; });
    EXPECT_EQ(countOf(5), 0);
    // The cooldown lands exactly on zero with this frame time and still counts as run out.
    const int frames = framesUntil([&] { return countOf(5) > 0; }, 400);
    ASSERT_EQ(countOf(5), 1);
    EXPECT_LT(frames, 200);
    BombHopper* b = firstBomb();
    EXPECT_EQ(b->lane, 2);
    EXPECT_NEAR(b->posX, 320, 6);
    EXPECT_GT(b->posY, 700);  // laid where the Hopper was, high over lane 2
    EXPECT_FLOAT_EQ(h->bombCooldown, 4);
    // No second bomb while the cooldown runs.
    frame(200);
    EXPECT_EQ(countOf(5), 1);
}

TEST_F(HopperTest, AHopperLaysOnlyOnTheAttackLineOfItsChosenLane) {
    // Lane 0's attack line never meets the hop's path far enough from the corner.
    Hopper* h = spawnHopper(0, 0);
    frame(900);
    EXPECT_EQ(countOf(5), 0);
    EXPECT_EQ(h->bombLane, 0);
}

TEST_F(HopperTest, ABombThatReachesItsTargetBlastsTheHeroWithoutPay) {
    BombHopper* b = spawnBomb(engine::Vec2(320, 700), 2);
    // Rolls at 70 points a second toward (320, 580), 40 to 60 points in front of the hero.
    frame();
    EXPECT_FLOAT_EQ(b->posY, 700 - 70.0f / 64);
    framesUntil([&] { return b->exploding; });
    EXPECT_EQ(b->enemyState, BombHopper::STATE_EXPLODE);
    EXPECT_EQ(b->animationName, "bomb_explode");
    EXPECT_NEAR(b->posY, 580, 1.1);
    EXPECT_EQ(soundCount(kExplodeSound), 1u);
    // Settled in the same frame: within reach, the blast lands and dazes.
    EXPECT_TRUE(b->dead);
    EXPECT_TRUE(b->attackLanded);
    EXPECT_TRUE(b->attackApplied);
    EXPECT_TRUE(battle->dazed);
    EXPECT_TRUE(lightUp->isLightUp());
    // A damage-0 landed attack still stuns the hero.
    EXPECT_EQ(hero()->heroState, kHeroHit);
    EXPECT_EQ(b->mainArmature->getParent()->getLocalZOrder(), 30000);
    EXPECT_FALSE(b->hit(1, false));

    const int frames = framesUntil([&] { return !listed(b); });
    EXPECT_EQ(frames, 92);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
    EXPECT_FALSE(lightUp->isLightUp());
}

TEST_F(HopperTest, TheBlastReachIsMeasuredFromSevenPointsBelowTheBomb) {
    const struct {
        int lane;
        engine::Vec2 at;
        bool reaches;
    } cases[] = {
        {2, {320, 687}, true},  {2, {320, 688}, false}, {0, {210, 507}, true},
        {0, {209, 507}, false}, {4, {430, 507}, true},  {4, {431, 507}, false},
        {1, {320, 617}, true},  {3, {320, 618}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lane << " " << c.at.x << "," << c.at.y);
        battle->dazed = false;
        BombHopper* b = spawnBomb(c.at, c.lane);
        b->die();
        frame();
        EXPECT_TRUE(b->dead);
        EXPECT_EQ(b->attackLanded, c.reaches);
        EXPECT_EQ(battle->dazed, c.reaches);
        hero()->invincible = false;
        hero()->heroState = kHeroIdle;
    }
}

TEST_F(HopperTest, AProtectedHeroIsNotDazedByABlastInReach) {
    for (const bool shield : {false, true}) {
        SCOPED_TRACE(shield);
        battle->dazed = false;
        if (!shield) {
            hero()->goInvicible(5);
        }
        items->effectOn[7] = shield;
        BombHopper* b = spawnBomb(engine::Vec2(320, 560), 2);
        b->die();
        frame();
        EXPECT_TRUE(b->attackLanded);
        EXPECT_FALSE(battle->dazed);
        EXPECT_NE(hero()->heroState, kHeroHit);
    }
}

TEST_F(HopperTest, AShotBombExplodesWhereItIsAndPays) {
    BombHopper* far = spawnBomb(engine::Vec2(100, 800), 1);
    BombHopper* near = spawnBomb(engine::Vec2(320, 600), 2);
    frame();
    EXPECT_TRUE(far->hit(1, false));
    EXPECT_TRUE(near->hit(1, true));
    EXPECT_TRUE(far->killedByHero);
    EXPECT_EQ(far->hp, 0);
    const float x = far->posX;
    frame();
    EXPECT_EQ(far->posX, x);
    EXPECT_FALSE(far->attackLanded);  // harmless far from the hero
    EXPECT_TRUE(near->attackLanded);  // a shot close to the hero still dazes it
    EXPECT_TRUE(battle->dazed);
    framesUntil([&] { return manager()->enemies.empty(); });
    EXPECT_EQ(scoreAdded, 600);
    EXPECT_EQ(killsCounted, 2);
}

TEST_F(HopperTest, TheSuperAttackSetsEveryBombOffWithPay) {
    spawnBomb(engine::Vec2(100, 800), 1);
    spawnBomb(engine::Vec2(600, 520), 4);
    frame();
    manager()->killAllEnemies(true);
    for (Enemy* e : manager()->enemies) {
        EXPECT_TRUE(static_cast<BombHopper*>(e)->exploding);
    }
    framesUntil([&] { return manager()->enemies.empty(); });
    EXPECT_EQ(scoreAdded, 600);
    EXPECT_EQ(killsCounted, 2);
}

TEST_F(HopperTest, AHopperShotInMidHopFallsThenDiesOnTheGroundAndPays) {
    Hopper* h = spawnHopper(4, 2);
    framesUntil([&] { return h->enemyState == Hopper::STATE_JUMP_LOOP && !h->firstJump; });
    frame(20);
    // The node is where the last engine frame put it; the Hopper reads it back on its next step.
    const float x = h->rootNode->getPosition().x;
    const float y = h->rootNode->getPosition().y;
    ASSERT_GT(y, 700);
    EXPECT_TRUE(h->hit(1, false));
    EXPECT_EQ(h->hp, 2);
    EXPECT_FALSE(h->dead);
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_LOOP);  // keeps hopping
    EXPECT_TRUE(h->hit(2, true));
    EXPECT_TRUE(h->dead);
    EXPECT_EQ(h->enemyState, Hopper::STATE_DIE_AIR);
    EXPECT_EQ(h->animationName, "die_air");
    EXPECT_FALSE(h->hit(1, false));
    frame();
    // Straight down at 1000 points a second: the hop has stopped.
    EXPECT_EQ(h->posX, x);
    EXPECT_FLOAT_EQ(h->posY, y - 1000.0f / 64);
    framesUntil([&] { return h->enemyState == Hopper::STATE_DIE; });
    EXPECT_EQ(h->posY, 500);
    EXPECT_EQ(h->posX, x);
    EXPECT_EQ(h->animationName, "die");
    EXPECT_EQ(h->mainArmature->getParent()->getLocalZOrder(), 30000);
    // The landing starts "die" before that step's countdown, so it already counts one frame.
    EXPECT_EQ(framesUntil([&] { return !listed(h); }), 150);
    EXPECT_EQ(scoreAdded, 1500);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(HopperTest, TheSuperAttackDropsAHopperStandingAtItsCorner) {
    Hopper* h = spawnHopper(0, 2);
    framesUntil([&] { return h->enemyState == Hopper::STATE_IDLE; });
    h->kill();
    EXPECT_EQ(h->enemyState, Hopper::STATE_DIE_AIR);
    frame();
    EXPECT_EQ(h->enemyState, Hopper::STATE_DIE);
    EXPECT_EQ(h->posY, 500);
}

TEST_F(HopperTest, PausingFreezesTheHopUntilResumed) {
    Hopper* h = spawnHopper(0, 2);
    frame(10);
    manager()->pauseAnimation();
    const engine::Vec2 at = h->rootNode->getPosition();
    const float timer = h->stateTimer;
    frame(20);
    EXPECT_EQ(h->rootNode->getPosition(), at);
    EXPECT_EQ(h->stateTimer, timer);
    manager()->resumeAnimation();
    frame(38);
    EXPECT_EQ(h->enemyState, Hopper::STATE_JUMP_START);
    frame(2);
    EXPECT_EQ(h->enemyState, Hopper::STATE_IDLE);
    EXPECT_EQ(h->posX, 70);
}

TEST_F(HopperTest, TheLightUpShowsTheShadeExceptOnAnExplodingBomb) {
    Hopper* h = spawnHopper(0, 2);
    BombHopper* b = spawnBomb(engine::Vec2(100, 800), 1);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(h->shadeOn);
    EXPECT_TRUE(h->shadeArmature->isVisible());
    EXPECT_EQ(h->shadeArmature->getAnimation()->getCurrentMovementID(), "jump_start_shade");
    EXPECT_TRUE(b->shadeOn);
    EXPECT_EQ(b->shadeArmature->getAnimation()->getCurrentMovementID(), "bomb_run_shade");
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(h->shadeOn);
    EXPECT_FALSE(h->shadeArmature->isVisible());
    b->die();
    b->turnOnShade();
    EXPECT_FALSE(b->shadeOn);
    EXPECT_FALSE(b->shadeArmature->isVisible());
}
