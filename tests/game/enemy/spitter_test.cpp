/*
 * Checks an enemy whose attack and death are the same sequence: reaching the hero, losing its last
 * HP, a direct kill() and the super attack all lead into a wind-up, a burst and a stay before
 * removal. The burst's distance to the hero and the hero's protection decide whether it inks, and
 * that verdict sets how long the body stays. Whether it was shot or burst by itself decides
 * whether its removal pays. The fixture tests step the manager against a fake hero at (320, 500),
 * and the scene test confirms that a burst really shows ink sprites.
 */
#include "enemy/Spitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "ItemManager.h"
#include "WaveBoostManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a timer of T seconds is above zero for ceil(T x 64) frames and
// its state ends on the frame after, so the wind-up (59/60 s) lasts 64 frames, the burst (25/60 s)
// 28, the stay after a harmless burst 28 and the stay after an inking one (exactly 5 s) 321.

namespace {

// Counted once per wind-up, whether the Spitter reached the hero or was shot down, so the count
// also tells whether a burst was started twice.
constexpr const char* kWindUpSound = "sounds/SFX/ene08_die.mp3";

class SpitterTest : public EnemyTest {
protected:
    // A Spitter entering at the lane's start point, without jitter.
    Spitter* spawn(int laneIndex) { return spawnKind<Spitter>(kSpitterId, laneIndex); }
    // Places it at a chosen point instead of the lane's start, to set its distance to the hero.
    // The cast relies on id 10 creating a Spitter.
    Spitter* spawnAt(engine::Vec2 at, int laneIndex) {
        return static_cast<Spitter*>(manager->createEnemy(10, at, laneIndex));
    }
    // Frames until the manager has given its verdict on the burst.
    int framesUntilBurstOver(Spitter* s) { return framesUntilState(s, Spitter::STATE_BURST_OVER); }
    // A hit plays one of four numbered sounds picked at random, so the tests sum all four instead
    // of expecting a particular one.
    size_t mechHitSounds() const {
        size_t n = 0;
        for (int i = 1; i <= 4; ++i) {
            n += soundCount("sounds/SFX/hit_mech0" + std::to_string(i) + ".mp3");
        }
        return n;
    }
    float distanceToHero(const Enemy* e) const {
        return std::hypot(e->posX - hero.posX, e->posY - hero.posY);
    }
};

}  // namespace

TEST_F(SpitterTest, StatsComeFromTheTenthTableRow) {
    Spitter s;
    EXPECT_EQ(s.enemyId, 10);
    EXPECT_EQ(s.armatureNo, 8);
    EXPECT_EQ(s.enemyName, "Spitter");
    EXPECT_EQ(s.enemyType, 1);
    EXPECT_EQ(s.hp, 3);
    // Zero damage does not mean a harmless attack: an inking burst still reaches the hero as a hit
    // of 0.
    EXPECT_EQ(s.damage, 0);
    EXPECT_EQ(s.invincibleTime, 0);
    EXPECT_EQ(s.score, 600);
    EXPECT_EQ(s.chargeForHero, 20);
    EXPECT_EQ(s.speed, 50);
    EXPECT_EQ(s.attackStartFrames, 59);
    EXPECT_EQ(s.attackHitFrames, 25);
    // Counted at 60 frames a second, so 300 frames are the 5 s that removeTimer receives after an
    // inking burst.
    EXPECT_EQ(s.inkFrames, 300);
    EXPECT_FALSE(s.bursting);
    EXPECT_FALSE(s.burstDone);
    EXPECT_EQ(s.removeTimer, 0);
}

TEST_F(SpitterTest, BoostTwoHalvesItsHpUpward) {
    // 3 HP halved is 1.5 and rounds up to 2. The later rows use the same manager, so they also
    // show that turning on another boost ends the halving: HP is back at 3.
    WaveBoostManager boosts;
    const struct {
        int boost;
        int hp;
    } cases[] = {{2, 2}, {1, 3}, {6, 3}};
    for (const auto& c : cases) {
        boosts.turnOnWaveBoost(c.boost);
        Spitter s;
        EXPECT_EQ(s.hp, c.hp) << c.boost;
    }
}

TEST_F(SpitterTest, BuildsItsNodeTree) {
    Spitter* s = spawn(2);
    ASSERT_NE(s->mainArmature, nullptr);
    EXPECT_EQ(s->mainArmature->getArmatureName(), "ene08_ani");
    EXPECT_EQ(s->mainArmature->getLocalZOrder(), 10);
    EXPECT_EQ(s->width, s->mainArmature->getContentSize().width);
    EXPECT_EQ(s->height, s->mainArmature->getContentSize().height);
    EXPECT_EQ(s->shadeArmature->getLocalZOrder(), 15);
    EXPECT_FALSE(s->shadeArmature->isVisible());
    // Unlike the three other armatures this one is not created, so code shared between enemies has
    // to accept null here.
    EXPECT_EQ(s->effectArmature, nullptr);
    EXPECT_EQ(s->shadowArmature->getLocalZOrder(), 4);
    EXPECT_EQ(s->shadowArmature->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(s->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(s->collisionNode->getContentSize(), engine::Size(65, 122));
    EXPECT_EQ(s->collisionNode->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FALSE(s->collisionNode->isVisible());
    // Although the collision node is anchored at its bottom centre, the rectangle starts at the
    // position itself: x is 320, not 320 less half the width.
    EXPECT_EQ(s->getCollisionRect(), engine::Rect(320, 860, 65, 122));
    EXPECT_EQ(s->enemyState, Spitter::STATE_RUN);
    EXPECT_EQ(s->mainArmature->getAnimation()->getCurrentMovementID(), "run");
}

TEST_F(SpitterTest, ItFliesOnlyTheUpperLanes) {
    for (uint32_t draw = 0; draw < 6; ++draw) {
        scriptRandom({draw, 5});
        Enemy* s = manager->createEnemy(10, engine::Vec2(-500, -500), -1);
        // The remainder by 3 is added to lane 1: draws 0, 1 and 2 give lanes 1, 2 and 3, and draw
        // 3 starts over at 1.
        EXPECT_EQ(s->lane, 1 + static_cast<int>(draw % 3)) << draw;
    }
}

TEST_F(SpitterTest, OnTheMiddleLaneItFliesToFortyAboveTheHeroAndInksTheScreen) {
    Spitter* s = spawn(2);
    EXPECT_EQ(s->posY, 860);
    // 320 points at 50 a second: 409 steps of 0.78125, then the frame that finds the point
    // within one step.
    EXPECT_EQ(framesUntilState(s, Spitter::STATE_ATTACK_START), 410);
    EXPECT_EQ(s->posX, 320);
    EXPECT_NEAR(s->posY, 540.46875f, 1e-3);  // bursts where it is
    // It counts as dead from the wind-up on, which is why shots no longer affect it while the
    // burst is still to come.
    EXPECT_TRUE(s->dead);
    EXPECT_TRUE(s->bursting);
    EXPECT_EQ(s->animationName, "attack_start");
    EXPECT_EQ(soundCount(kWindUpSound), 1u);
    // The shadow stays on the ground line below it.
    const float scale = 1 - (s->posY - 500) / 500;
    // The shadow shrinks with height above the hero's line: about 40.5 points up gives 1 - 40.5 /
    // 500, roughly 0.92.
    EXPECT_NEAR(s->shadowArmature->getScale(), scale, 1e-3);

    EXPECT_EQ(framesUntilState(s, Spitter::STATE_ATTACK_HIT), 64);
    EXPECT_EQ(s->animationName, "attack_hit");
    frame();
    EXPECT_EQ(s->rootNode->getLocalZOrder(), 30000);
    EXPECT_TRUE(hero.hits.empty());

    // The verdict falls in the frame the burst ends: ink, and a landed attack of 0 damage.
    EXPECT_EQ(framesUntilBurstOver(s), 27);
    // Already cleared again here: the request for a verdict is consumed in the frame it is raised,
    // so one burst is judged once.
    EXPECT_FALSE(s->burstDone);
    EXPECT_EQ(hero.hits, std::vector<int>({0}));
    EXPECT_EQ(hero.flips, 1);
    EXPECT_TRUE(s->attackApplied);
    EXPECT_FALSE(s->attackLanded);
    EXPECT_FALSE(s->bursting);
    // The stay has been set but not yet counted down in this frame, hence the exact comparison.
    EXPECT_EQ(s->removeTimer, 5.0f);
    frame();
    EXPECT_EQ(s->rootNode->getLocalZOrder(), 205);

    // Exactly 5 s: the countdown lands on 0 and still ends. It burst by itself: no award.
    EXPECT_EQ(framesUntil([&] { return !listed(s); }), 320);
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(SpitterTest, OnTheDiagonalsItStopsFortyFromTheHeroAlongTheLane) {
    for (int laneIndex : {1, 3}) {
        SCOPED_TRACE(laneIndex);
        Spitter* s = spawn(laneIndex);
        framesUntilState(s, Spitter::STATE_ATTACK_START);
        const float d = distanceToHero(s);
        EXPECT_GE(d, 40.0f);
        // It stops on the first step that would bring it closer than the target, so it is less
        // than one step of 50/64 points too far out.
        EXPECT_LT(d, 40.0f + 50.0f / 64.0f);
        // Still on the diagonal.
        EXPECT_NEAR(std::fabs(s->posX - hero.posX), s->posY - hero.posY, 0.01);
        EXPECT_EQ(laneIndex == 1, s->posX < hero.posX);
        manager->clearAllEnemies();
    }
}

TEST_F(SpitterTest, ThreeShotsBurstItOnTheSpotAndItPaysWhenItLeaves) {
    Spitter* s = spawn(2);
    // Ten frames bring it down only 7.8 points, to about 852. That is some 352 from the hero, well
    // outside the ink range.
    frame(10);
    const float y0 = s->posY;
    EXPECT_TRUE(s->hit(1, false));
    EXPECT_TRUE(s->hit(1, true));
    EXPECT_EQ(s->hp, 1);
    EXPECT_EQ(mechHitSounds(), 2u);
    EXPECT_EQ(s->enemyState, Spitter::STATE_RUN);

    EXPECT_TRUE(s->hit(1, false));
    EXPECT_EQ(s->hp, 0);
    EXPECT_EQ(mechHitSounds(), 2u);  // no hit effect for the lethal one
    // The lethal shot starts the wind-up instead of a separate death, and the HP of 0 is what
    // later marks the burst as a paid kill.
    EXPECT_EQ(s->enemyState, Spitter::STATE_ATTACK_START);
    EXPECT_TRUE(s->dead);
    EXPECT_EQ(soundCount(kWindUpSound), 1u);
    // Later shots pass over it.
    EXPECT_FALSE(s->hit(1, false));
    EXPECT_EQ(s->enemyState, Spitter::STATE_ATTACK_START);

    // It no longer flies; far from the hero its burst inks nothing.
    EXPECT_EQ(framesUntilState(s, Spitter::STATE_ATTACK_HIT), 64);
    EXPECT_EQ(s->posY, y0);
    EXPECT_EQ(framesUntilBurstOver(s), 28);
    EXPECT_FALSE(s->attackLanded);
    EXPECT_TRUE(hero.hits.empty());
    // A burst that inks nothing gets the short stay of 25/60 s, so 64 + 28 + 28 = 120 frames pass
    // between the last shot and the award.
    EXPECT_EQ(framesUntil([&] { return !listed(s); }), 28);
    EXPECT_EQ(scoreAdded, 600);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(SpitterTest, TheInkRangeIs120Points) {
    const struct {
        float distance;
        bool inked;
    } cases[] = {{120, true}, {121, false}, {0, true}, {200, false}};
    // The limit is inclusive: 120 inks and 121 does not. A distance of 0 must work as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        hero.hits.clear();
        Spitter* s = spawnAt(engine::Vec2(320, 500 + c.distance), 2);
        // Starting the attack directly skips the flight, so the distance under test is still the
        // one measured when the burst ends.
        s->attackStart();
        framesUntilBurstOver(s);
        EXPECT_EQ(hero.hits.size(), c.inked ? 1u : 0u);
        EXPECT_FLOAT_EQ(s->removeTimer, c.inked ? 5.0f : 25.0f / 60.0f);
        manager->clearAllEnemies();
    }
}

TEST_F(SpitterTest, AProtectedHeroIsNotInked) {
    const struct {
        bool shield;
        bool invincible;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // Gives the cases the distinct trace values 2, 1 and 3.
        SCOPED_TRACE(c.shield * 2 + c.invincible);
        // Created anew in each pass, so a shield from one case cannot protect the hero in the
        // next.
        ItemManager items;
        if (c.shield) {
            items.turnOnEffect(7);
        }
        ASSERT_EQ(items.isShieldOn(), c.shield);
        hero.invincible = c.invincible;
        hero.hits.clear();
        // 40 points away is well inside the ink range, so only the protection can prevent the hit.
        Spitter* s = spawnAt(engine::Vec2(320, 540), 2);
        s->attackStart();
        framesUntilBurstOver(s);
        EXPECT_FALSE(s->attackLanded);
        EXPECT_TRUE(hero.hits.empty());
        // Only the short stay, and no award: it was never shot.
        EXPECT_EQ(framesUntil([&] { return !listed(s); }), 28);
        EXPECT_EQ(scoreAdded, 0);
    }
    hero.invincible = false;
}

TEST_F(SpitterTest, TheSuperAttackBurstsEveryFlyerAndEachPays) {
    Spitter* a = spawn(1);
    Spitter* b = spawn(3);
    Spitter* c = spawn(2);
    frame(5);
    // Its wind-up must not start again, which the count of three sounds below confirms: one for
    // each Spitter.
    c->hit(3, false);  // already bursting: the kill passes over it
    const float ax = a->posX;
    manager->killAllEnemies(true);
    for (Spitter* s : {a, b, c}) {
        EXPECT_EQ(s->enemyState, Spitter::STATE_ATTACK_START);
        EXPECT_EQ(s->hp, 0);
    }
    EXPECT_EQ(soundCount(kWindUpSound), 3u);
    frame();
    EXPECT_EQ(a->posX, ax);
    framesUntil([&] { return manager->enemies.empty(); });
    // All three burst within a few points of their start, too far away to ink the hero.
    EXPECT_TRUE(hero.hits.empty());
    // Three kills at 600 each. The one shot beforehand is paid once as well, although the super
    // attack met it too.
    EXPECT_EQ(scoreAdded, 1800);
    EXPECT_EQ(killsCounted, 3);
}

TEST_F(SpitterTest, OnlyAFlyingSpitterShowsItsShade) {
    Spitter* s = spawn(2);
    frame(20);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(s->shadeOn);
    EXPECT_TRUE(s->shadeArmature->isVisible());
    EXPECT_EQ(s->shadeArmature->getAnimation()->getCurrentMovementID(), "run_shade");
    EXPECT_TRUE(s->shadeArmature->getAnimation()->isPlaying());
    // In step with the body, about one frame behind.
    const int body = s->mainArmature->getAnimation()->getCurrentFrameIndex();
    // The range allows for the shade being started or updated slightly later than the body; it
    // must not run ahead.
    EXPECT_GE(s->shadeArmature->getAnimation()->getCurrentFrameIndex(), body - 2);
    EXPECT_LE(s->shadeArmature->getAnimation()->getCurrentFrameIndex(), body);
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(s->shadeOn);
    EXPECT_FALSE(s->shadeArmature->isVisible());

    s->hit(5, false);
    lightUp->setLightUpFlag(true);
    frame();
    // The flag still follows the light during the wind-up, but the armature stays hidden, so the
    // flag alone does not tell whether a shade is seen.
    EXPECT_TRUE(s->shadeOn);
    EXPECT_FALSE(s->shadeArmature->isVisible());
}

TEST_F(SpitterTest, PausedItsFlightAndTimersStandStill) {
    Spitter* s = spawn(2);
    frame(3);
    s->pauseAnimation();
    EXPECT_TRUE(s->mainArmature->getAnimation()->isPaused());
    const float y = s->posY;
    frame(50);
    EXPECT_EQ(s->posY, y);
    s->resumeAnimation();
    // kill() takes the same route as a lethal shot, so the removal at the end pays 600.
    s->kill();
    framesUntilBurstOver(s);
    manager->pauseAnimation();
    const float left = s->removeTimer;
    // 100 frames exceed the 28 of a short stay. If the pause did not hold the countdown, the
    // Spitter would be gone.
    frame(100);
    EXPECT_EQ(s->removeTimer, left);
    EXPECT_TRUE(listed(s));
    manager->resumeAnimation();
    framesUntil([&] { return !listed(s); });
    EXPECT_EQ(scoreAdded, 600);
}

TEST_F(SpitterTest, WithoutAHeroItsBurstStillEnds) {
    Spitter* s = spawn(2);
    // Removed after the spawn, so the burst has no hero to measure against. It must still get a
    // verdict, or the Spitter would wait in its burst for good.
    EnemyLinks::get().hero = nullptr;
    s->kill();
    framesUntilBurstOver(s);
    EXPECT_FALSE(s->attackLanded);
    framesUntil([&] { return !listed(s); });
    EXPECT_FALSE(listed(s));
}

TEST_F(SpitterTest, WaveMovementPointRotatesAboutTheCentre) {
    // The offset from the centre is (10, 0). A quarter turn makes it (0, 10), and adding the
    // centre (2, 2) back gives (2, 12).
    const engine::Vec2 p = Spitter::getWaveMovementPoint(engine::Vec2(12, 2), std::numbers::pi / 2,
                                                         engine::Vec2(2, 2));
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 12, 1e-5);
}

// --- In the whole battle scene ------------------------------------------------------------------

#include "LayerManager.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"

namespace {

class SpitterSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        step(2);
        battle = GameScene::getInstance();
    }
    void TearDown() override {
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    // A sprite counts only when it is visible and also running an action, so one that merely
    // exists in the scene is not taken for ink. Empty slots are skipped.
    bool inkShown() const {
        for (const engine::Sprite* ink : battle->inkSplatters) {
            if (ink && ink->isVisible() && ink->getNumberOfRunningActions() > 0) {
                return true;
            }
        }
        return false;
    }
    GameScene* battle = nullptr;
};

}  // namespace

TEST_F(SpitterSceneTest, ABurstAtTheHeroInksTheBattleScreen) {
    ASSERT_NE(battle, nullptr);
    EnemyManager* manager = battle->layerManager->enemyManager;
    manager->clearAllEnemies();
    const Hero* hero = battle->layerManager->hero;
    ASSERT_NE(hero, nullptr);
    auto* s = static_cast<Spitter*>(
        manager->createEnemy(10, engine::Vec2(hero->posX, hero->posY + 60), 2));
    ASSERT_NE(s, nullptr);
    s->attackStart();
    EXPECT_FALSE(inkShown());
    // Wind-up and burst need 64 + 28 = 92 frames; 200 is a cap that keeps a stuck state from
    // hanging the test.
    for (int i = 0; i < 200 && s->enemyState != Spitter::STATE_BURST_OVER; ++i) {
        manager->process(kDt);
        step();
    }
    EXPECT_EQ(s->enemyState, Spitter::STATE_BURST_OVER);
    EXPECT_EQ(s->removeTimer, 5.0f);
    EXPECT_TRUE(inkShown());
}
