/*
 * Steps the enemy manager frame by frame around a drone and checks each stage of its life: roaming
 * to a random target, pausing, charging and shooting over a lane line, staggering, dying and
 * paying out. Chance is scripted through a queue of draws that replaces the global random source:
 * two draws for a roaming target tried, one for an attack roll, so values must be queued before
 * the frame that takes them. A subclass answers the lane-line question, so the attack tests need
 * no battle scene. States are reached by exact frame counts, so changing a duration or the order
 * of draws shifts many tests. The last fixture repeats one attack in the real scene, with the real
 * lane lookup and HP.
 */
#include "enemy/FighterDrone.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "LayerManager.h"
#include "WaveBoostManager.h"
#include "enemy/Bomb.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "frames_until.h"
#include "hero/HpManager.h"
#include "scene/GameScene.h"

// With dt = 1/64 s: the 0.5 s pause between legs is above zero for 32 frames and ends on the 33rd;
// a charge (79/60 s) lasts 85 frames and fires on the 86th; a shot (25/60 s) 27 frames, ending on
// the 28th; a stagger (23/60 s) 25 frames, ending on the 26th; the death (25/60 + 2 s) 155 frames,
// ending on the 156th.

namespace {

constexpr const char* kChargeSound = "sounds/SFX/ene10_attack_charge.mp3";
constexpr const char* kShotSound = "sounds/SFX/ene10_attack.mp3";
// The draw that the tests fall back to: target (149, 599), no attack.
constexpr uint32_t kQuiet = 99;

// A fighter drone whose lane-line test the test decides.
class ProbedFighter : public FighterDrone {
public:
    // The lane reported to the drone, 0 to 4; -1 means that no line is under it, and then no
    // attack roll is made.
    int probeLane = -1;
    int probes = 0;

protected:
    // Replaces the lookup that otherwise goes through the wave director, so a test can put the
    // drone on a line wherever it happens to be.
    int laneLineUnderMe() override {
        ++probes;
        return probeLane;
    }
};

class FighterDroneTest : public EnemyTest {
protected:
    FighterDroneTest() { frameLimit = 5000; }
    // The uniform draws to come, in order; then kQuiet for ever.
    void feed(std::vector<uint32_t> values) {
        // A fresh queue each time: draws left over from an earlier feed are dropped, not appended
        // to.
        draws = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
        // The source holds its own reference to the queue, so it stays valid for as long as it is
        // installed, while the test reads the same queue through `draws` to see how many values
        // were taken.
        auto queue = draws;
        engine::setArc4randomSource([queue] {
            if (queue->empty()) return kQuiet;
            const uint32_t v = queue->front();
            queue->pop_front();
            return v;
        });
    }
    ProbedFighter* add(engine::Vec2 at, std::vector<uint32_t> targetDraws = {}) {
        // Comes before the drone is built and adopted, because its first roaming target is drawn
        // on the way in.
        feed(std::move(targetDraws));
        auto made = std::make_unique<ProbedFighter>();
        made->addArmatureFile();
        return manager->adopt(std::move(made), at, 2);
    }
    // A drone whose first leg is over, resting at `at` (its first target) with its next target at
    // (149, 599).
    ProbedFighter* restedDrone(engine::Vec2 at = engine::Vec2(149, 599)) {
        // Undoes the drone's own mapping, x = 50 + draw and y = 500 + draw: (200, 650) needs the
        // draws 150 and 150. `at` must therefore have x of at least 50 and y of at least 500, and
        // lie well clear of the hero, or the target is rejected and drawn again.
        ProbedFighter* d =
            add(at, {static_cast<uint32_t>(at.x) - 50, static_cast<uint32_t>(at.y) - 500});
        frame();  // already there: the leg ends at once
        EXPECT_EQ(d->enemyState, FighterDrone::STATE_PAUSE);
        EXPECT_TRUE(d->firstLegDone);
        return d;
    }
    size_t listed() const { return manager->enemies.size(); }

    // Null until the first feed(). Its size after a frame tells whether a roll took place, which
    // the drone's state alone cannot show.
    std::shared_ptr<std::deque<uint32_t>> draws;
};

}  // namespace

TEST_F(FighterDroneTest, StatsComeFromTheFifteenthRow) {
    FighterDrone d;
    EXPECT_EQ(d.enemyId, 15);
    EXPECT_EQ(d.armatureNo, 10);
    EXPECT_EQ(d.enemyName, "Fighter Drone");
    EXPECT_EQ(d.enemyType, 1);
    EXPECT_EQ(d.hp, 6);
    EXPECT_EQ(d.damage, 1);
    EXPECT_FLOAT_EQ(d.invincibleTime, 0.5f);
    EXPECT_EQ(d.score, 2500);
    EXPECT_EQ(d.chargeForHero, 20);
    EXPECT_EQ(d.speed, 500);
    EXPECT_FALSE(d.firstLegDone);
    WaveBoostManager boosts;
    // Turned on after the first drone was checked: the boost is applied as a drone is built,
    // taking 6 hp down to 3.
    boosts.turnOnWaveBoost(2);
    FighterDrone halved;
    EXPECT_EQ(halved.hp, 3);
}

TEST_F(FighterDroneTest, TheFactoryBuildsItAtALaneStartPoint) {
    // The last two draws make the first target, (50 + 450, 500 + 100); the ones before them are
    // used up while the factory places the drone, here on lane 0.
    feed({0, 5, 450, 100});
    auto* d = static_cast<FighterDrone*>(
        manager->createEnemy(15, engine::Vec2(-500, -500), EnemyManager::kAnyLane));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lane, 0);
    EXPECT_EQ(engine::Vec2(d->posX, d->posY), engine::Vec2(-120, 500));
    EXPECT_EQ(d->mainArmature->getArmatureName(), "ene10_ani");
    EXPECT_EQ(d->effectArmature->getLocalZOrder(), 20);
    EXPECT_FALSE(d->effectArmature->isVisible());
    EXPECT_EQ(d->getCollisionRect(), engine::Rect(-120, 536, 70, 124));
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
    EXPECT_EQ(d->animationName, "run");
    EXPECT_EQ(d->roamTarget, engine::Vec2(500, 600));
}

TEST_F(FighterDroneTest, RoamingTargetsKeepClearOfTheHero) {
    // (320, 500) is the hero's own spot and (330, 600) lies 100.5 from it; (500, 600) is taken.
    ProbedFighter* d = add(engine::Vec2(600, 700), {270, 0, 280, 100, 450, 100});
    EXPECT_EQ(d->roamTarget, engine::Vec2(500, 600));
    // The draws wrap at 540 and 210: 539 and 209 give the far corner (589, 709), while 540 and 210
    // come back to (50, 500).
    const struct {
        uint32_t x, y;
        engine::Vec2 target;
    } cases[] = {{0, 0, {50, 500}}, {539, 209, {589, 709}}, {540, 210, {50, 500}}};
    for (const auto& c : cases) {
        hero.posX = 1000;  // out of the way
        feed({c.x, c.y});
        d->run();
        EXPECT_EQ(d->roamTarget, c.target) << c.x;
    }
}

TEST_F(FighterDroneTest, ATinyScreenNeitherDividesByZeroNorLoopsForEver) {
    // At this size both spans shrink to nothing, so each draw gives (50, 500). That is exactly
    // where the hero is put, so no retry can find a better spot and the search has to give up and
    // accept it.
    Game::SCREEN_SIZE = engine::Vec2(100, 700);
    hero.posX = 50;
    hero.posY = 500;
    ProbedFighter* d = add(engine::Vec2(50, 600));
    EXPECT_EQ(d->roamTarget, engine::Vec2(50, 500));
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
}

TEST_F(FighterDroneTest, ALegBrakesAndEndsShortOfItsTarget) {
    // 300 points from (500, 600), at 60 frames a second.
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    frame(47, 1.0f / 60);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
    EXPECT_NEAR(500 - d->posX, 37.8, 0.05);
    EXPECT_EQ(d->posY, 600);
    // Braking has taken the speed below zero with 37.8 points still to go. The next frame ends the
    // leg without another move, which is why the position must stay equal to x.
    EXPECT_LT(d->speed, 0);
    const float x = d->posX;
    frame(1, 1.0f / 60);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_PAUSE);
    EXPECT_EQ(d->posX, x);
    EXPECT_TRUE(d->firstLegDone);
    // Half a second later a new leg starts at full speed.
    frame(30, 1.0f / 60);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_PAUSE);
    frame(1, 1.0f / 60);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
}

TEST_F(FighterDroneTest, NoAttackDuringTheFirstLegEvenOnALaneLine) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    d->probeLane = 2;
    feed({0});  // would attack at once
    framesUntil([&] { return d->firstLegDone; });
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_PAUSE);
    // The next target is drawn only when the pause ends, so the single value still queued can only
    // mean that the lane line caused no roll during the leg.
    EXPECT_EQ(draws->size(), 1u);  // never rolled
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(FighterDroneTest, EachRoamingFrameOnALaneLineRollsATenPercentChance) {
    // The roll is the draw modulo 100 and attacks below 10: 9 attacks, 10 does not, and 109 counts
    // as 9. With no line the draw stays in the queue.
    const struct {
        int probe;
        uint32_t roll;
        bool attacks;
        size_t drawsLeft;
    } cases[] = {{2, 9, true, 0}, {2, 10, false, 0}, {2, 109, true, 0}, {-1, 0, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        ProbedFighter* d = restedDrone();
        frame(32);
        d->probeLane = c.probe;
        // The rest spot and the next target are both (149, 599); left there, the new leg would end
        // before it could roll.
        d->posX = 400;  // off its target, so the leg goes on
        // The first two draws go to the new leg's target when the pause ends, and the third to the
        // attack roll one frame later.
        feed({kQuiet, kQuiet, c.roll});
        frame();  // the pause ends: a new leg
        ASSERT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
        frame();
        EXPECT_EQ(d->enemyState != FighterDrone::STATE_ROAM, c.attacks);
        EXPECT_EQ(draws->size(), c.drawsLeft);
        manager->clearAllEnemies();
    }
}

TEST_F(FighterDroneTest, EachLaneHasItsChargeAndShot) {
    // Lanes 0 and 4 share the front attack, 1 and 3 the angled one, and 2 fires down; each shot
    // state is its charge state plus 3. A chargeZ of -1 means that the charge leaves the drone at
    // its usual depth of 205.
    const struct {
        int lane;
        const char* start;
        int chargeState, shotState, chargeZ;
        const char* shot;
        bool heroFacesRight;
    } cases[] = {
        {0, "attack_front_start", 1, 4, -1, "attack_front_hit", true},
        {4, "attack_front_start", 1, 4, -1, "attack_front_hit", false},
        {1, "attack_angle_start", 3, 6, 30000, "attack_angle_hit", true},
        {3, "attack_angle_start", 3, 6, 30000, "attack_angle_hit", false},
        {2, "attack_down_start", 2, 5, 25000, "attack_down_hit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        hero.hits.clear();
        engine::AudioEngine::getInstance()->clearCalls();
        // The hero is at x 320, so 200 puts the drone on its left and 450 on its right, the two
        // directions a hit can come from.
        const float x = c.heroFacesRight ? 200 : 450;
        ProbedFighter* d = restedDrone(engine::Vec2(x, 650));
        // The 33rd frame ends the pause and starts a leg, so the 0 fed next is spent on the attack
        // roll and not on a target.
        frame(33);
        d->probeLane = c.lane;
        feed({0});
        frame();
        ASSERT_EQ(d->enemyState, c.chargeState);
        EXPECT_EQ(d->lane, c.lane);
        EXPECT_TRUE(d->justAttacked);
        EXPECT_EQ(d->animationName, c.start);
        EXPECT_TRUE(d->effectArmature->isVisible());
        EXPECT_EQ(d->effectArmature->getAnimation()->getCurrentMovementID(),
                  std::string(c.start) + "_glow");
        EXPECT_EQ(d->rootNode->getLocalZOrder(), c.chargeZ > 0 ? c.chargeZ : 205);
        EXPECT_EQ(soundCount(kChargeSound), 1u);
        const float chargeX = d->posX;
        frame(85);
        EXPECT_EQ(d->enemyState, c.chargeState);
        EXPECT_EQ(d->posX, chargeX);  // it stays where it is
        EXPECT_TRUE(hero.hits.empty());
        frame();
        EXPECT_EQ(d->enemyState, c.shotState);
        EXPECT_EQ(d->animationName, c.shot);
        EXPECT_EQ(d->effectArmature->getAnimation()->getCurrentMovementID(),
                  std::string(c.shot) + "_glow");
        EXPECT_EQ(hero.hits, std::vector<int>({1}));
        EXPECT_EQ(hero.flipped, c.heroFacesRight);
        // The hit is dealt and settled in the frame that starts the shot, so the flag is already
        // down again although the hero has been hit. The shot frames that follow only play out the
        // animation.
        EXPECT_FALSE(d->attackLanded);
        EXPECT_FALSE(lightUp->isLightUp());  // the manager's finish clears it at once
        EXPECT_EQ(soundCount(kShotSound), 1u);
        frame(27);
        EXPECT_EQ(d->enemyState, c.shotState);
        frame();
        EXPECT_EQ(d->enemyState, FighterDrone::STATE_PAUSE);
        EXPECT_TRUE(d->effectArmature->isVisible());  // until a stagger or death
        manager->clearAllEnemies();
    }
}

TEST_F(FighterDroneTest, AfterAnAttackItRollsAgainOnlyOnceALaneLineHasClearedTheFlag) {
    ProbedFighter* d = restedDrone();
    frame(33);
    d->probeLane = 0;
    feed({0});
    frame();
    ASSERT_EQ(d->enemyState, FighterDrone::STATE_CHARGE_FRONT);
    // Runs through the charge, the shot, the pause and the start of the next leg. The one fed draw
    // is gone by then, so the new target is (149, 599), and justAttacked is still set.
    framesUntil([&] { return d->enemyState == FighterDrone::STATE_ROAM; });
    d->posX = 400;
    // Two zeros, either of which would attack: both must survive the first frame on the line, and
    // the second frame then takes one and charges.
    feed({0, 0});
    frame();  // on a line with the flag set: no roll, the flag clears
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
    EXPECT_FALSE(d->justAttacked);
    EXPECT_EQ(draws->size(), 2u);
    frame();
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_CHARGE_FRONT);
}

TEST_F(FighterDroneTest, TheThirdPointOfDamageStaggersIt) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    // 40 frames are 0.625 s: past the 0.5 s of invincible time, but before the first leg ends at
    // about 0.8 s, so the hits find the drone still roaming.
    frame(40);  // the table's invincible time has run out
    EXPECT_FALSE(d->untargetable);
    EXPECT_TRUE(d->hit(1, true));
    EXPECT_TRUE(d->hit(1, false));
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
    EXPECT_EQ(d->staggerDamage, 2);
    EXPECT_TRUE(d->hit(1, false));
    EXPECT_EQ(d->hp, 3);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_STAGGER);
    EXPECT_TRUE(d->untargetable);
    // The count starts over with each stagger, so it takes another 3 points to stagger the drone
    // again.
    EXPECT_EQ(d->staggerDamage, 0);
    EXPECT_EQ(d->animationName, "hit");
    // Staggered while roaming: "run" goes on while it stands still.
    EXPECT_EQ(d->mainArmature->getAnimation()->getCurrentMovementID(), "run");
    const engine::Vec2 at(d->posX, d->posY);
    frame(25);
    EXPECT_EQ(engine::Vec2(d->posX, d->posY), at);
    EXPECT_TRUE(d->untargetable);
    frame();
    // A stagger goes straight back to roaming, without the pause that follows a leg or a shot.
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
    EXPECT_FALSE(d->untargetable);
}

TEST_F(FighterDroneTest, AStaggerDuringTheChargeCallsOffTheShot) {
    ProbedFighter* d = restedDrone();
    frame(33);
    d->probeLane = 2;
    feed({0});
    frame();
    ASSERT_EQ(d->enemyState, FighterDrone::STATE_CHARGE_DOWN);
    // Its first leg is over, so on a line it could roll again after the stagger; off the line, a
    // hit on the hero could only come from the charge that was called off.
    d->probeLane = -1;
    d->hit(3, false);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_STAGGER);
    EXPECT_EQ(d->mainArmature->getAnimation()->getCurrentMovementID(), "hit");
    EXPECT_FALSE(d->effectArmature->isVisible());
    // Well past the 86 frames after which the charge would have fired.
    frame(200);
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(FighterDroneTest, UnderBoostTwoTheThirdHitKills) {
    WaveBoostManager boosts;
    // Must be on before the drone is built. With 3 hp the third hit reaches the stagger limit and
    // zero hp at once, and death has to win.
    boosts.turnOnWaveBoost(2);
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    d->hit(1, false);
    d->hit(1, false);
    d->hit(1, false);
    EXPECT_TRUE(d->dead);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_DYING);
}

TEST_F(FighterDroneTest, ShotDownItLiesTwoSecondsAndPaysItsScore) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    frame(3);
    d->hit(6, false);
    EXPECT_TRUE(d->dead);
    EXPECT_EQ(d->animationName, "die");
    EXPECT_FALSE(d->effectArmature->isVisible());
    frame(155);
    EXPECT_EQ(listed(), 1u);
    // The score is paid when the drone leaves the list, not when it is shot down.
    EXPECT_EQ(scoreAdded, 0);
    frame();
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(scoreAdded, 2500);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(FighterDroneTest, ABombBlastStaggersItAndOnADyingDroneRestartsItsDeathOnce) {
    ProbedFighter* d = add(engine::Vec2(350, 560), {450, 100});
    d->posX = 350;
    manager->createEnemy(12, engine::Vec2(300, 501), -1);
    frame();
    // The blast costs 5 of the 6 hp, enough to stagger but not to kill.
    EXPECT_EQ(d->hp, 1);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_STAGGER);
    manager->clearAllEnemies();

    ProbedFighter* dying = add(engine::Vec2(350, 560), {450, 100});
    // Starts the death without taking hp, so the blast below leaves the drone with some and could
    // be mistaken for an ordinary stagger.
    dying->kill();
    frame(100);
    manager->createEnemy(12, engine::Vec2(300, 501), -1);
    frame();
    // Dying with hp to spare, it is not staggered back to life.
    EXPECT_TRUE(dying->dead);
    EXPECT_EQ(dying->enemyState, FighterDrone::STATE_DYING);
    // Back to the full 2.42 s after 100 frames of dying; the tolerance allows for one frame of
    // 1/64 s.
    EXPECT_NEAR(dying->stateTimer, 25.0f / 60 + 2, 0.02f);
    // It pays once, after its new wait.
    frame(155);
    // Without the restart the drone would have gone on its 156th frame of dying; by now more than
    // 250 have passed.
    EXPECT_EQ(killsCounted, 0);
    EXPECT_EQ(listed(), 1u);
    frame(50);
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(killsCounted, 1);
    EXPECT_EQ(scoreAdded, 2500);
}

TEST_F(FighterDroneTest, RightOfTheMiddleItFacesLeftAgain) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    frame();
    EXPECT_TRUE(d->flipped);  // the manager turned it towards the hero
    // The artwork faces left at scale 1, so turning right mirrors it with -1.
    EXPECT_EQ(d->mainArmature->getScaleX(), -1);
    framesUntil([&] { return d->posX > 320; });
    frame();
    EXPECT_FALSE(d->flipped);
    EXPECT_EQ(d->mainArmature->getScaleX(), 1);
}

TEST_F(FighterDroneTest, PausedItNeitherMovesNorCountsDown) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    frame(2);
    d->hit(3, false);
    const float invincible = d->invincibleTime;
    d->pauseAnimation();
    const engine::Vec2 at(d->posX, d->posY);
    frame(100);
    EXPECT_EQ(engine::Vec2(d->posX, d->posY), at);
    EXPECT_EQ(d->invincibleTime, invincible);
    EXPECT_TRUE(d->untargetable);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_STAGGER);
    d->resumeAnimation();
    // The stagger still needs its full 26 frames, which shows that none of the 100 paused ones was
    // counted.
    frame(26);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_ROAM);
}

TEST_F(FighterDroneTest, ShadeFollowsTheLightUpExceptWhileDying) {
    ProbedFighter* d = add(engine::Vec2(200, 600), {450, 100});
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(d->shadeArmature->isVisible());
    EXPECT_EQ(d->shadeArmature->getAnimation()->getCurrentMovementID(), "run_shade");
    lightUp->setLightUpFlag(false);
    d->kill();
    // This frame passes with the light-up off, so the next one is a new switch-on that meets an
    // already dying drone.
    frame();
    lightUp->setLightUpFlag(true);
    frame();
    // The flag still records the light-up; only the drawing of the shade is held back.
    EXPECT_TRUE(d->shadeOn);
    EXPECT_FALSE(d->shadeArmature->isVisible());
}

TEST_F(FighterDroneTest, WithoutABattleAroundItItNeverFindsALaneLine) {
    feed({450, 100});
    // Built by the factory, so this is the plain FighterDrone with its own lane-line lookup, not
    // the probed one.
    auto* d = static_cast<FighterDrone*>(manager->createEnemy(15, engine::Vec2(200, 600), 2));
    feed({0});
    frame(600);
    EXPECT_TRUE(d->firstLegDone);
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_NE(d->enemyState, FighterDrone::STATE_CHARGE_DOWN);
}

namespace {

// The whole battle scene: the drone finds the lane lines through the wave director.
class FighterDroneSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        // The new scene needs engine steps to take over, so the instance is fetched only
        // afterwards.
        step(2);
        battle = GameScene::getInstance();
    }
    void TearDown() override {
        // The random source is global and outlives the test; left in place, it would feed its
        // fixed draws to whatever runs next.
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    GameScene* battle = nullptr;
};

}  // namespace

TEST_F(FighterDroneSceneTest, ItFiresDownTheMiddleLaneItHangsOver) {
    ASSERT_NE(battle, nullptr);
    EnemyManager* manager = battle->layerManager->enemyManager;
    manager->clearAllEnemies();
    // A constant 0 passes each attack roll and puts each target tried at (50, 500), well away from
    // the drone's start, so the leg does not end at once.
    engine::setArc4randomSource([] { return 0u; });
    auto* d = static_cast<FighterDrone*>(manager->createEnemy(15, engine::Vec2(320, 650), 2));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(battle->layerManager->isPassedThroughAttackLine(d), 2);
    // Lifts the ban on attacking during the first leg, so the very first frame over the line can
    // start the charge.
    d->firstLegDone = true;
    const int hpBefore = HpManager::getInstance()->getHp();
    manager->process(kDt);
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_CHARGE_DOWN);
    // The charge began in the process() call above; the 86th call after it fires, which costs the
    // hero 1 HP and leaves the drone in its shot state.
    for (int i = 0; i < 86; ++i) {
        manager->process(kDt);
        step();
    }
    EXPECT_EQ(d->enemyState, FighterDrone::STATE_SHOT_DOWN);
    EXPECT_EQ(HpManager::getInstance()->getHp(), hpBefore - 1);
}
