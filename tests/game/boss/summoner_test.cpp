#include "boss/Summoner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ItemManager.h"
#include "LayerManager.h"
#include "boss/SummonerOrbs.h"
#include "enemy/enemy_test_support.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "frames_until.h"
#include "scene/GameScene.h"

// With dt = 1/64 s a timer of T seconds stays above zero for ceil(T x 64) frames and its state
// ends on the frame after: "appear" (114/60 s) 123 frames, idle 2 s 129, a move 1 s 65, "hit"
// (35/60 s) 39; the 4 s cut-in runs on the engine's actions.

namespace {

constexpr const char* kAppearSound = "sounds/SFX/boss01_appear.mp3";
constexpr const char* kOrbSound = "sounds/SFX/tele_in.mp3";

class SummonerTest : public EnemyTest {
protected:
    // A Summoner created on `from`, which then teleports to `to` (no jitter).
    Summoner* spawn(int from = 0, int to = 3) {
        return spawnKind<Summoner>(kSummonerId, from,
                                   {5, static_cast<uint32_t>(from), static_cast<uint32_t>(to)});
    }
    // A Summoner past its entrance, idle and shielded.
    Summoner* ready(int from = 0, int to = 3) {
        Summoner* s = spawn(from, to);
        s->startRound();
        return s;
    }
    // One pair of `kind` on ring 0, first lane a, second lane b (among the free lanes left).
    void pair(Summoner* s, int kind, uint32_t a, uint32_t b, int pairId = 1) {
        scriptRandom({a, b});
        s->spawnOrbs(pairId, 0, kind);
        engine::setArc4randomSource(nullptr);
    }
};

}  // namespace

TEST_F(SummonerTest, StatsComeFromTheFirstBossRow) {
    // No manager is involved, so these values must be in place as soon as the object is built.
    Summoner s;
    EXPECT_EQ(s.enemyId, 101);
    EXPECT_EQ(s.enemyName, "Summoner");
    EXPECT_EQ(s.enemyType, 0);
    EXPECT_EQ(s.hp, 5);
    EXPECT_EQ(s.damage, 0);
    EXPECT_EQ(s.invincibleTime, 3.0f);
    EXPECT_EQ(s.score, 10000);
    EXPECT_EQ(s.chargeForHero, 50);
    EXPECT_TRUE(s.bossPart);
    Orb1 a;
    Orb2 b;
    EXPECT_EQ(a.enemyName, "Orbs A");
    EXPECT_EQ(b.enemyName, "Orbs B");
    EXPECT_EQ(a.hp, 1);
    EXPECT_EQ(b.damage, 1);
    EXPECT_EQ(a.speed, 600);
    // Orbs are ordinary enemies, which is why an attack on the whole field kills them but spares
    // their owner.
    EXPECT_FALSE(a.bossPart);
}

TEST_F(SummonerTest, EntersOnAnotherLanesPointAndAppearsShielded) {
    Summoner* s = spawn(0, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lane, 3);
    // Lane 3 points 45 degrees up to the right, and the boss stands 280 from the centre at (320,
    // 500).
    const engine::Vec2 p = engine::Vec2(320, 500) + pointByDis(45, 280);
    EXPECT_FLOAT_EQ(s->posX, p.x);
    EXPECT_FLOAT_EQ(s->posY, p.y);
    EXPECT_EQ(s->enemyState, Summoner::STATE_APPEAR);
    EXPECT_EQ(s->animationName, "appear");
    EXPECT_TRUE(s->untargetable);
    EXPECT_EQ(soundCount(kAppearSound), 1u);
    EXPECT_EQ(s->collisionNode->getContentSize(), engine::Size(58, 120));
    EXPECT_EQ(s->mainArmature->getArmatureName(), "boss01_ani");

    // 114/60 s x 64 is 121.6, so the timer lasts 122 frames and the state changes on the 123rd.
    EXPECT_EQ(framesUntil([&] { return s->enemyState == Summoner::STATE_BOSS_INTRO; }), 123);
    EXPECT_EQ(s->animationName, "idle");
    // Without a battle scene the cut-in still ends the intro after 4 s.
    EXPECT_EQ(framesUntil([&] { return s->enemyState == Summoner::STATE_IDLE; }), 255);
}

TEST_F(SummonerTest, SpawnPointsLieAlongTheLanes) {
    Summoner s;
    // Lanes fan out from (320, 500): lane 0 points left (320 - 280 = 40), lane 2 straight up (500
    // + 100 = 600) and lane 4 right (320 + 280 = 600).
    EXPECT_EQ(s.getSpawnPosition(0, 280), engine::Vec2(40, 500));
    EXPECT_EQ(s.getSpawnPosition(4, 280), engine::Vec2(600, 500));
    EXPECT_EQ(s.getSpawnPosition(2, 100), engine::Vec2(320, 600));
    EXPECT_EQ(s.getSpawnPosition(1, 60), engine::Vec2(320, 500) + pointByDis(135, 60));
}

TEST_F(SummonerTest, CyclesIdleMoveSummonLaunch) {
    Summoner* s = ready(0, 3);
    EXPECT_EQ(s->enemyState, Summoner::STATE_IDLE);
    // Idle ends: a move to lane 1's point.
    scriptRandom({1});
    EXPECT_EQ(framesUntil([&] { return s->enemyState != Summoner::STATE_IDLE; }), 129);
    engine::setArc4randomSource(nullptr);
    EXPECT_EQ(s->enemyState, Summoner::STATE_MOVE);
    // The lane changes as soon as the move starts, while the position reaches the new point only
    // when the move ends.
    EXPECT_EQ(s->lane, 1);
    // Without a battle scene the boss counter is 1: one row; roll 99: no second pair.
    scriptRandom({0, 99, 0, 0});
    EXPECT_EQ(framesUntil([&] { return s->enemyState != Summoner::STATE_MOVE; }), 65);
    const engine::Vec2 p = engine::Vec2(320, 500) + pointByDis(135, 280);
    EXPECT_NEAR(s->posX, p.x, 0.01);
    EXPECT_NEAR(s->posY, p.y, 0.01);
    EXPECT_EQ(s->enemyState, Summoner::STATE_ATTACK_START);
    EXPECT_EQ(s->rowsToSpawn, 1);
    EXPECT_NEAR(s->stateTimer, 20.0f / 60 + 2, 1e-5);
    // The first row half a second in.
    EXPECT_EQ(framesUntil([&] { return !s->orbs.empty(); }), 33);
    engine::setArc4randomSource(nullptr);
    // One row without a second pair is two orbs, and each orb plays its own sound.
    ASSERT_EQ(s->orbs.size(), 2u);
    EXPECT_EQ(soundCount(kOrbSound), 2u);
    EXPECT_EQ(s->orbs[0]->enemyId, 102);
    // 20/60 + 2 s x 64 is 149.3, so the state ends on frame 151. The wait for the orbs used 33 of
    // these and 118 remain.
    EXPECT_EQ(framesUntil([&] { return s->enemyState == Summoner::STATE_ATTACK_HIT; }), 118);
    for (Enemy* orb : s->orbs) {
        EXPECT_EQ(orb->enemyState, 3);  // flying
    }
}

TEST_F(SummonerTest, RingSlotsAndLaneLifts) {
    Summoner* s = ready();
    // Ring 1, lanes 2 then (of 0, 1, 3, 4) 4.
    scriptRandom({2, 3});
    s->spawnOrbs(1, 1, 0);
    ASSERT_EQ(s->orbs.size(), 2u);
    // Ring 1 lies 120 from the centre. The orb on lane 2 is lifted by another 60, to y = 500 + 120
    // + 60 = 680.
    const engine::Vec2 first = s->getSpawnPosition(2, 120);
    EXPECT_FLOAT_EQ(s->orbs[0]->posY, first.y + 60);
    EXPECT_EQ(s->orbs[1]->lane, 4);
    // Lane 4 is not lifted but pushed 10 further out than the ring's 120.
    EXPECT_FLOAT_EQ(s->orbs[1]->posX, 320 + 130);
    EXPECT_FLOAT_EQ(s->orbs[1]->posY, 500);
    // The flags are indexed by lane first and ring second. They mark taken places so that a later
    // pair cannot land on them.
    EXPECT_TRUE(s->orbsLocationFlags[2][1]);
    EXPECT_TRUE(s->orbsLocationFlags[4][1]);
    EXPECT_EQ(orbPairId(s->orbs[0]), 1);
    // Two more pairs fill the ring: the third finds one lane and is skipped, never spinning.
    s->spawnOrbs(2, 1, 1);
    EXPECT_EQ(s->orbs.size(), 4u);
    // Two pairs have taken four of the five lanes. A pair needs two, so this call has to return
    // without adding an orb.
    s->spawnOrbs(3, 1, 0);
    EXPECT_EQ(s->orbs.size(), 4u);
    // The orb on lane 2, straight up, is not turned; the one on lane 4, to the right, is turned by
    // 90 degrees.
    EXPECT_EQ(s->orbs[0]->rootNode->getRotation(), 0);
    EXPECT_EQ(s->orbs[1]->rootNode->getRotation(), 90);
    EXPECT_EQ(s->orbs[1]->mainArmature->getPosition(), engine::Vec2(-50, 45));
}

TEST_F(SummonerTest, BeatenVolleysRaiseTheStunChanceUntilItStuns) {
    Summoner* s = ready();
    // This enemy stands in for the last orb of a volley: the boss has no orbs of its own here, so
    // each killOrb ends one.
    ScriptedEnemy* orb = addScripted(102);
    for (int volley = 1; volley <= 3; ++volley) {
        // The chance is raised first and rolled against afterwards. A roll of 99 fails at 25, 50
        // and 75.
        scriptRandom({99});
        s->killOrb(orb);
        EXPECT_EQ(s->stunChance, 25 * volley);
        EXPECT_TRUE(s->attackAgain);
        EXPECT_EQ(s->enemyState, Summoner::STATE_IDLE);
        // No frame runs in this loop, so the flag is reset by hand; otherwise the next check would
        // pass on the old value.
        s->attackAgain = false;
    }
    // The fourth beaten volley brings the chance to 100, so even a roll of 99 stuns.
    scriptRandom({99});
    s->killOrb(orb);
    EXPECT_EQ(s->enemyState, Summoner::STATE_STUN);
    EXPECT_FALSE(s->untargetable);
    EXPECT_EQ(s->animationName, "stun");
    // A volley whose last orb landed changes nothing.
    Summoner* other = ready();
    orb->attackLanded = true;
    other->killOrb(orb);
    EXPECT_EQ(other->stunChance, 0);
    EXPECT_FALSE(other->attackAgain);
}

TEST_F(SummonerTest, OnlyAStunnedSummonerIsHurtOncePerStun) {
    Summoner* s = ready();
    EXPECT_FALSE(s->hit(1, false));
    EXPECT_EQ(s->hp, 5);
    // With damage 2 the health goes 5, 3, 1 and then stops at 0 instead of reaching -1.
    const struct {
        int damage;
        std::vector<int> hps;
    } cases[] = {{1, {4, 3, 2, 1, 0}}, {2, {3, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        s->hp = 5;
        for (int expected : c.hps) {
            s->stun();
            EXPECT_TRUE(s->hit(c.damage, false));
            EXPECT_EQ(s->hp, expected);
            // A hit that leaves health puts the shield back up at once, so a second shot in the
            // same stun is refused. The fatal hit goes to the dying state instead.
            if (expected > 0) {
                EXPECT_EQ(s->enemyState, Summoner::STATE_HIT);
                EXPECT_TRUE(s->untargetable);
                EXPECT_FALSE(s->hit(c.damage, false));
            }
        }
        EXPECT_TRUE(s->dead);
        EXPECT_EQ(s->enemyState, Summoner::STATE_DIE);
        // Lets the next row reuse the same boss. No frame has run since it died, so the manager
        // has not removed it.
        s->dead = false;
    }
}

TEST_F(SummonerTest, HurtResetsTheStunChanceAndDeathPaysOnRemoval) {
    Summoner* s = ready();
    s->stunChance = 75;
    s->stun();
    s->hit(1, false);
    // 35/60 s x 64 is 37.3: 38 frames, and idle on the 39th. The 75 set above must be gone by
    // then.
    EXPECT_EQ(framesUntil([&] { return s->enemyState == Summoner::STATE_IDLE; }), 39);
    EXPECT_EQ(s->stunChance, 0);
    s->stun();
    // With one point left the next hit kills. The death takes 5.83 s, so the boss is off the list
    // on frame 375, and only then are the score and the kill checked.
    s->hp = 1;
    s->hit(1, false);
    // 230/60 + 2 s.
    EXPECT_EQ(framesUntil([&] { return !listed(s); }), 375);
    EXPECT_EQ(scoreAdded, 10000);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(SummonerTest, TheSuperAttackOnlyShowsTheShieldAndKillsTheOrbs) {
    Summoner* s = ready();
    pair(s, 0, 0, 0);
    s->stun();
    // The boss is stunned and could be shot, yet this attack changes neither its state nor its
    // health.
    manager->killAllEnemies(true);
    EXPECT_EQ(s->enemyState, Summoner::STATE_STUN);
    EXPECT_EQ(s->hp, 5);
    EXPECT_FALSE(s->dead);
    // The orbs are marked dead at once but stay in the list until later frames remove them, so
    // going through it here is still valid.
    for (Enemy* orb : s->orbs) {
        EXPECT_TRUE(orb->dead);
    }
    framesUntil([&] { return s->orbs.empty(); }, 20);
    EXPECT_TRUE(s->orbs.empty());
    // Orbs killed this way pay nothing, unlike a pair broken by shots.
    EXPECT_EQ(scoreAdded, 0);
}

TEST_F(SummonerTest, APairBrokenTogetherDiesAndPays) {
    Summoner* s = ready();
    pair(s, 0, 0, 0);
    Enemy* a = s->orbs[0];
    Enemy* b = s->orbs[1];
    EXPECT_TRUE(a->hit(1, false));
    // The first shot is accepted but takes no health. The orb only counts as broken and waits for
    // its partner to be hit within the window.
    EXPECT_EQ(a->hp, 1);
    // Five frames are 0.08 s, well inside the 0.4 s window of an Orb1.
    frame(5);
    EXPECT_FALSE(a->dead);
    b->hit(1, false);
    // The death of a pair is settled in an update, not in hit, so a frame must follow the second
    // shot.
    frame();
    EXPECT_TRUE(a->dead);
    EXPECT_TRUE(b->dead);
    framesUntil([&] { return !listed(a) && !listed(b); }, 20);
    // 1000 is the total for the pair, while the kills are counted for each orb.
    EXPECT_EQ(scoreAdded, 1000);
    EXPECT_EQ(killsCounted, 2);
    // The volley was beaten: the stun chance rose.
    EXPECT_EQ(s->stunChance, 25);
}

TEST_F(SummonerTest, OnlyOrbsPairWithOrbs) {
    Summoner* s = ready();
    pair(s, 0, 0, 0);
    Enemy* a = s->orbs[0];
    // Another kind that happens to carry an orb's id is no partner.
    ScriptedEnemy* stranger = addScripted(kOrb1Id);
    EXPECT_FALSE(isSummonerOrb(stranger));
    EXPECT_EQ(orbPairId(stranger), 0);
    EXPECT_FALSE(orbBroken(stranger));
    a->hit(1, false);
    frame();
    EXPECT_FALSE(a->dead);
    EXPECT_FALSE(stranger->dead);
}

TEST_F(SummonerTest, BreakWindowsDifferByKind) {
    // 0.35 s apart: an Orb1 (0.4 s window) pair breaks, an Orb2 (0.3 s) pair does not.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Summoner* s = ready();
        pair(s, kind, 0, 0);
        Enemy* a = s->orbs[0];
        Enemy* b = s->orbs[1];
        a->hit(1, false);
        frame(22);  // 0.34375 s
        b->hit(1, false);
        frame();
        EXPECT_EQ(a->dead, kind == 0);
        EXPECT_EQ(b->dead, kind == 0);
        // For an Orb2 the first break has worn off by now: 23 frames are 0.36 s, past its 0.3 s.
        // The second shot therefore finds no broken partner.
        EXPECT_FALSE(orbBroken(a) && kind == 1);
        // Removes this boss and its orbs so that the next kind starts with an empty list.
        manager->clearAllEnemies();
    }
}

TEST_F(SummonerTest, LaunchedOrbsFlyAtTheHeroAndHurtIt) {
    Summoner* s = ready();
    // Lane 2 (ring 0 at 60, lifted 60: (320, 620)) and lane 4 of the remaining (600 .. : 380, 500).
    pair(s, 0, 2, 3);
    Enemy* high = s->orbs[0];
    Enemy* side = s->orbs[1];
    // Launches the orbs at once instead of waiting for the boss to get there through its own
    // states.
    s->attackHit();
    EXPECT_EQ(high->enemyState, 3);
    frame();
    // The lifted orb has to come down towards the hero, while the side orb starts at the hero's
    // height and flies level.
    EXPECT_LT(high->posY, 620);
    EXPECT_EQ(side->posY, 500);
    framesUntil([&] { return high->dead && side->dead; }, 100);
    EXPECT_TRUE(high->attackLanded);
    EXPECT_TRUE(side->attackLanded);
    EXPECT_NEAR(high->posY, 545, 10);
    EXPECT_EQ(side->posY, 500);
    EXPECT_EQ(hero.hits, std::vector<int>({1, 1}));
    framesUntil([&] { return s->orbs.empty(); }, 20);
    EXPECT_EQ(scoreAdded, 0);
    // The orbs died by landing, so the volley does not count as beaten and the chance stays at 0.
    EXPECT_EQ(s->stunChance, 0);
}

TEST_F(SummonerTest, AnOrb2ReachingTheHeroMovesItsOwnerUnlessMoving) {
    Summoner* s = ready(0, 3);
    pair(s, 1, 0, 3);
    // Both orbs are put 20 from the hero, one on each side, so that they land within a few frames.
    s->orbs[1]->setPos(hero.posX + 20, 500);
    s->orbs[0]->setPos(hero.posX - 20, 500);
    s->attackHit();
    // The draw for the boss's new lane. It is used when the first Orb2 lands, which sends the boss
    // from lane 3 to lane 2.
    scriptRandom({2});
    framesUntil([&] { return s->orbs[0]->dead; }, 20);
    engine::setArc4randomSource(nullptr);
    EXPECT_TRUE(s->orbs[0]->attackLanded);
    EXPECT_EQ(s->enemyState, Summoner::STATE_MOVE);
    EXPECT_EQ(s->lane, 2);
    // Its partner lands while the boss moves: the move goes on to the same point.
    framesUntil([&] { return s->orbs.size() < 2 || s->orbs[1]->dead; }, 20);
    // A landing during a move must not start another one, or the boss would draw a new lane
    // halfway.
    EXPECT_EQ(s->enemyState, Summoner::STATE_MOVE);
    EXPECT_EQ(s->lane, 2);
}

TEST_F(SummonerTest, TeardownWithLiveOrbsLeavesNoDanglingOwner) {
    Summoner* s = ready();
    pair(s, 0, 0, 0);
    // Boss first, then its orbs; then the other order.
    manager->removeEnemy(static_cast<Enemy*>(s)).reset();
    frame(30);
    manager->removeManager();
    Summoner* t = ready();
    pair(t, 1, 0, 0);
    manager->removeManager();
    EXPECT_TRUE(manager->enemies.empty());
}

// The whole battle scene: the entrance locks the controls and the pause, holds the items and the
// cut-in gives all three back after 4 s.
class SummonerSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        // The new scene is fetched only after two frames, once the director has switched to it.
        step(2);
        battle = GameScene::getInstance();
    }
    void TearDown() override {
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    GameScene* battle = nullptr;
};

TEST_F(SummonerSceneTest, TheEntranceLocksTheBattleUntilTheTitleEnds) {
    ASSERT_NE(battle, nullptr);
    EnemyManager* manager = battle->layerManager->enemyManager;
    // Clears what the scene may have created itself, so that the boss is the only enemy.
    manager->clearAllEnemies();
    auto* s = static_cast<Summoner*>(manager->createEnemy(101, engine::Vec2(-500, -500), -1));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(battle->controlLockedForBoss);
    EXPECT_FALSE(battle->pauseEnabled);
    // The limit of 400 frames makes a boss that never reaches its intro fail at the check below
    // instead of hanging the test.
    for (int i = 0; i < 400 && s->enemyState != Summoner::STATE_BOSS_INTRO; ++i) {
        manager->process(kDt);
        step();
    }
    ASSERT_EQ(s->enemyState, Summoner::STATE_BOSS_INTRO);
    EXPECT_TRUE(ItemManager::getInstance()->effectsHeld);
    const auto titles = [&] {
        int n = 0;
        // Counts by name, because the layer may hold other nodes as well.
        for (engine::Node* child : battle->getLayerForBossTitle()->getChildren()) {
            n += child->getName() == GameScene::kBossTitleName ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(titles(), 1);
    // The cut-in lasts 4 s, or 256 frames. After 250 the controls must still be locked, and after
    // 260 they must be free.
    step(250);
    EXPECT_TRUE(battle->controlLockedForBoss);
    step(10);
    EXPECT_FALSE(battle->controlLockedForBoss);
    EXPECT_TRUE(battle->pauseEnabled);
    EXPECT_FALSE(ItemManager::getInstance()->effectsHeld);
    EXPECT_EQ(s->enemyState, Summoner::STATE_IDLE);
    // The title node goes slightly later than the locks, hence two more frames.
    step(2);
    EXPECT_EQ(titles(), 0);
    // A stunned Summoner's damaging shot at HP 2 and below calls a minion wave.
    s->hp = 3;
    s->stun();
    s->hit(1, false);
    EXPECT_TRUE(battle->layerManager->minionWave);
}
