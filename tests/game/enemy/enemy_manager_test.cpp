/*
 * Tests the enemy manager with a recording hero and, mostly, scripted enemies that count the calls
 * made to them. It covers creation (lane, start point, jitter, refused ids), then the per-frame
 * pass that steps enemies, resolves landed attacks, turns and shades them, sets draw order and
 * removes the finished ones. Later tests change the list in the middle of a pass and check who
 * owns an enemy once it leaves. The fixture's freed counter goes up in each ScriptedEnemy
 * destructor, which makes ownership visible.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleLinks.h"
#include "enemy/Trooper.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "engine/log.h"

namespace {

// Where a Trooper enters on a lane and in which state: lanes 0 and 4 start running on the ground,
// lanes 1 to 3 in the air.
struct LaneCase {
    int lane;
    float x;
    float y;
    int state;
};

class EnemyManagerTest : public EnemyTest {};

}  // namespace

TEST_F(EnemyManagerTest, StartPointsFollowTheScreen) {
    // On the 640 x 960 screen the side lanes start 120 outside the edges at height 500, and the
    // top lane 100 below the upper edge, at 860. Lanes 1 and 3 lie at 45 degrees on a circle
    // around (320, 500) with radius 500, since 500 x 0.7071 = 353.553.
    const std::vector<engine::Vec2> expected = {
        {-120, 500}, {-33.553f, 853.553f}, {320, 860}, {673.553f, 853.553f}, {760, 500}};
    for (int lane = 0; lane < 5; ++lane) {
        SCOPED_TRACE(lane);
        const engine::Vec2 p = manager->getStartPt(lane);
        EXPECT_NEAR(p.x, expected[static_cast<size_t>(lane)].x, 0.01);
        EXPECT_NEAR(p.y, expected[static_cast<size_t>(lane)].y, 0.01);
    }
    // A tall screen moves the top lane up and the side lanes out.
    Game::SCREEN_SIZE = engine::Vec2(720, 1280);
    Game::SCREEN_CENTER = engine::Vec2(360, 640);
    // Built after the metrics change, so the new screen holds both at construction and when a
    // point is asked for. No init is needed for start points.
    EnemyManager tall;
    EXPECT_EQ(tall.getStartPt(2), engine::Vec2(360, 1180));
    EXPECT_EQ(tall.getStartPt(4), engine::Vec2(840, 500));
    // The radius is half the screen width plus 180: 360 + 180 = 540 here, against 320 + 180 = 500
    // on the narrower screen.
    EXPECT_NEAR(tall.getStartPt(3).x, 360 + 540 * std::cos(M_PI / 4), 0.01);
}

TEST_F(EnemyManagerTest, StartPointOfNoLaneIsLoggedAndFallsBackToTheTopLane) {
    engine::LogCapture log;
    EXPECT_EQ(manager->getStartPt(-1), manager->getStartPt(2));
    EXPECT_EQ(manager->getStartPt(5), manager->getStartPt(2));
    EXPECT_TRUE(log.contains("no start point for lane -1"));
}

TEST_F(EnemyManagerTest, TroopersEnterAtEachLaneStartPoint) {
    const LaneCase cases[] = {
        {0, -120, 500, Trooper::STATE_RUN},    {1, -33.553f, 853.553f, Trooper::STATE_RUN_AIR},
        {2, 320, 860, Trooper::STATE_RUN_AIR}, {3, 673.553f, 853.553f, Trooper::STATE_RUN_AIR},
        {4, 760, 500, Trooper::STATE_RUN},
    };
    int index = 0;
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.lane);
        // Lane draw, then a jitter draw of 5 (no jitter).
        scriptRandom({static_cast<uint32_t>(c.lane), 5});
        // A position of (-500, -500) asks for the lane's start point, and lane -1 lets the kind
        // draw its lane. This pair of arguments recurs in the tests below.
        Enemy* e = manager->createEnemy(1, engine::Vec2(-500, -500), -1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->lane, c.lane);
        EXPECT_NEAR(e->posX, c.x, 0.01);
        EXPECT_NEAR(e->posY, c.y, 0.01);
        EXPECT_EQ(e->rootNode->getPosition(), engine::Vec2(e->posX, e->posY));
        EXPECT_EQ(e->enemyState, c.state);
        EXPECT_EQ(e->rootNode->getParent(), layer);
        // The draw order is 205 plus the place in the list, already set at creation.
        EXPECT_EQ(e->rootNode->getLocalZOrder(), 205 + index);
        EXPECT_EQ(manager->enemies[static_cast<size_t>(index)], e);
        ++index;
    }
    EXPECT_EQ(manager->getEnemyRoomSize(), 5);
}

TEST_F(EnemyManagerTest, SpawnJitterMovesOnlyTheHeight) {
    // The offset is the draw modulo 10, minus 5. So 0 gives -5, 9 gives 4, 12 gives 2 - 5 = -3,
    // and 0xffffffff (4294967295) ends in 5 and gives 0. The largest draw also shows that the
    // remainder is taken unsigned.
    const struct {
        uint32_t draw;
        float dy;
    } cases[] = {{0, -5}, {9, 4}, {5, 0}, {0xffffffffu, 0}, {12, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // The first draw picks lane 4, whose x of 760 must stay the same whatever the second draw
        // is.
        scriptRandom({4, c.draw});
        Enemy* e = manager->createEnemy(1, engine::Vec2(-500, -500), -1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->posX, 760);
        EXPECT_EQ(e->posY, 500 + c.dy);
    }
}

TEST_F(EnemyManagerTest, GivenPositionAndLaneAreUsedAsTheyStand) {
    // Draws of 0 would show if they were used: they would pick lane 0 and lower the enemy by 5.
    scriptRandom({0, 0});
    Enemy* shieldSpot = manager->createEnemy(1, engine::Vec2(150, 500), 4);
    ASSERT_NE(shieldSpot, nullptr);
    EXPECT_EQ(shieldSpot->lane, 4);
    EXPECT_EQ(shieldSpot->posX, 150);
    EXPECT_EQ(shieldSpot->posY, 500);
    // Only the x at -500 is still a position.
    Enemy* odd = manager->createEnemy(1, engine::Vec2(-500, 640), 2);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->posX, -500);
    EXPECT_EQ(odd->posY, 640);
    EXPECT_EQ(odd->lane, 2);
}

TEST_F(EnemyManagerTest, AnInvalidLaneIsLoggedAndTheKindChooses) {
    engine::LogCapture log;
    // Lane 9 is treated like -1: the kind draws, and 3 picks lane 3.
    scriptRandom({3, 5});
    Enemy* e = manager->createEnemy(1, engine::Vec2(-500, -500), 9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->lane, 3);
    EXPECT_TRUE(log.contains("lane 9 for enemy 1 is no lane"));
}

TEST_F(EnemyManagerTest, IdsWithoutAKindGiveNullAndALogLine) {
    for (int id : {0, 16, 999, -3}) {
        SCOPED_TRACE(id);
        engine::LogCapture log;
        EXPECT_EQ(manager->createEnemy(id, engine::Vec2(-500, -500), -1), nullptr);
        EXPECT_TRUE(log.contains("no enemy kind for id " + std::to_string(id)));
    }
    engine::LogCapture log;
    // Both ids belong to real kinds, yet createOrb accepts orbs alone.
    EXPECT_EQ(manager->createOrb(101, engine::Vec2(100, 600), 1), nullptr);
    EXPECT_EQ(manager->createOrb(7, engine::Vec2(100, 600), 1), nullptr);
    EXPECT_EQ(log.count("no orb kind"), 2u);
    // A refused creation must leave nothing behind, neither a list entry nor a node on the layer.
    EXPECT_TRUE(manager->enemies.empty());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EnemyManagerTest, OrbsAreOnlySummoned) {
    for (int id : {kOrb1Id, kOrb2Id}) {
        SCOPED_TRACE(id);
        engine::LogCapture log;
        // Orbs do have rows in the kind table, but createEnemy refuses them with the same log line
        // as an unknown id. Only createOrb builds them, at the position it is given.
        EXPECT_EQ(manager->createEnemy(id, engine::Vec2(-500, -500), -1), nullptr);
        EXPECT_TRUE(log.contains("no enemy kind for id " + std::to_string(id)));
        Enemy* orb = manager->createOrb(id, engine::Vec2(100, 600), 1);
        ASSERT_NE(orb, nullptr);
        EXPECT_EQ(orb->enemyId, id);
        EXPECT_EQ(orb->rootNode->getPosition(), engine::Vec2(100, 600));
    }
}

TEST_F(EnemyManagerTest, AdoptedPartsAreBuiltListedAndOwned) {
    // Takes list place 0, so the adopted part gets place 1 and its draw order can be told from a
    // plain 225.
    addScripted();
    ScriptedEnemy* part =
        manager->adopt(std::make_unique<ScriptedEnemy>(105, &freed), engine::Vec2(140, 560), 1);
    ASSERT_NE(part, nullptr);
    // adopt itself calls createMe, and exactly once, so the caller must hand over a part that
    // isn't built yet.
    EXPECT_EQ(part->builds, 1);
    EXPECT_EQ(part->lane, 1);
    EXPECT_EQ(part->rootNode->getPosition(), engine::Vec2(140, 560));
    EXPECT_EQ(part->rootNode->getParent(), layer);
    // Drawn above the enemies listed before it until its first step.
    EXPECT_EQ(part->rootNode->getLocalZOrder(), 1 + 225);
    EXPECT_EQ(manager->enemies[1], part);
    frame();
    EXPECT_EQ(part->steps, 1);
    manager->clearAllEnemies();
    // Both enemies report to the same counter: the scripted one and the adopted part.
    EXPECT_EQ(freed, 2);
}

TEST_F(EnemyManagerTest, APartOfferedBeforeInitIsLoggedAndFreed) {
    EnemyManager bare;
    engine::LogCapture log;
    EXPECT_EQ(bare.adopt(std::make_unique<ScriptedEnemy>(105, &freed), engine::Vec2(0, 0), 1),
              nullptr);
    EXPECT_TRUE(log.contains("boss part 105 offered before init"));
    // adopt takes ownership even when it refuses, so the part is destroyed rather than returned to
    // the caller.
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(bare.enemies.empty());
}

TEST_F(EnemyManagerTest, CreatingBeforeInitIsRefused) {
    EnemyManager bare;
    engine::LogCapture log;
    EXPECT_EQ(bare.createEnemy(1, engine::Vec2(-500, -500), -1), nullptr);
    EXPECT_TRUE(log.contains("before init"));
}

TEST_F(EnemyManagerTest, AnEnemyCreatedDuringTheSuperAttackStartsFrozen) {
    // Set before the creation, because the new enemy's paused state is checked right after
    // createEnemy returns.
    hero.superActive = true;
    scriptRandom({0, 5});
    Enemy* e = manager->createEnemy(1, engine::Vec2(-500, -500), -1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->animationPaused);
    frame(30);
    // Lane 0 starts at x = -120, and thirty frames must not move a frozen enemy from there.
    EXPECT_EQ(e->posX, -120);
    hero.superActive = false;
    // Ending the super attack takes both steps here: the hero's flag goes down, then the manager
    // resumes the animations of the listed enemies.
    manager->resumeAnimation();
    frame(1);
    EXPECT_GT(e->posX, -120);
}

TEST_F(EnemyManagerTest, InitRegistersTheInstanceAndTakesTheLightUp) {
    EXPECT_EQ(EnemyManager::getInstance(), manager.get());
    EXPECT_EQ(manager->lightUp, lightUp.get());
    EXPECT_EQ(manager->enemyLayer, layer);
    EnemyManager second;
    // The latest init wins: second becomes the instance although the first manager is still alive.
    second.init(layer);
    EXPECT_EQ(EnemyManager::getInstance(), &second);
}

TEST(EnemyManagerMaps, SetIdsMapToEnemyIds) {
    // Indexed by set id. Enemy ids 5, 9, 12 and 14 can't be reached this way, and set ids 0 and 12
    // fall back to enemy 1, as the negative one below does.
    const int expected[] = {1, 1, 2, 3, 4, 6, 7, 8, 10, 11, 13, 15, 1};
    for (int setId = 0; setId <= 12; ++setId) {
        EXPECT_EQ(EnemyManager::getActualIDBySetID(setId), expected[setId]) << setId;
    }
    EXPECT_EQ(EnemyManager::getActualIDBySetID(-7), 1);
    EXPECT_EQ(EnemyManager::getActualBossIDBySetID(101), 101);
    EXPECT_EQ(EnemyManager::getActualBossIDBySetID(102), 104);
    EXPECT_EQ(EnemyManager::getActualBossIDBySetID(103), 104);
    EXPECT_EQ(EnemyManager::getActualBossIDBySetID(104), 0);
    EXPECT_EQ(EnemyManager::getSetBossIDByActualID(101), 101);
    // The boss maps aren't exact inverses: sets 102 and 103 both lead to enemy 104, which maps
    // back to 103. Enemy 109 maps to 102 although the kind table has no such id. A result of 0
    // means no match.
    EXPECT_EQ(EnemyManager::getSetBossIDByActualID(104), 103);
    EXPECT_EQ(EnemyManager::getSetBossIDByActualID(109), 102);
    EXPECT_EQ(EnemyManager::getSetBossIDByActualID(1), 0);
}

// --- The per-frame referee -----------------------------------------------------------------------

TEST_F(EnemyManagerTest, DrawOrderIsTheListPlacePlus205) {
    ScriptedEnemy* a = addScripted();
    ScriptedEnemy* b = addScripted();
    ScriptedEnemy* c = addScripted();
    frame();
    EXPECT_EQ(a->lastZ, 205);
    EXPECT_EQ(b->lastZ, 206);
    EXPECT_EQ(c->lastZ, 207);
    // Setting the state is enough. The next pass drops the enemy and closes the gap at once, so b
    // goes from 206 to 205 within the same frame.
    a->enemyState = Enemy::STATE_READY_TO_BE_REMOVED;
    frame();
    EXPECT_EQ(b->lastZ, 205);
    EXPECT_EQ(c->lastZ, 206);
}

TEST_F(EnemyManagerTest, DyingTroopersShareADrawOrderInCreationOrder) {
    scriptRandom({0, 5});
    auto* first = static_cast<Trooper*>(manager->createEnemy(1, engine::Vec2(100, 500), 0));
    auto* second = static_cast<Trooper*>(manager->createEnemy(1, engine::Vec2(110, 500), 0));
    ScriptedEnemy* other = addScripted();
    // Killed in the reverse of their creation order, so the drawn order below can't come from the
    // order of death.
    second->die();
    first->die();
    frame();
    EXPECT_EQ(first->rootNode->getLocalZOrder(), 30000);
    EXPECT_EQ(second->rootNode->getLocalZOrder(), 30000);
    // A living enemy keeps its order by list place, here 205 + 2, far below the 30000 shared by
    // the dying ones.
    EXPECT_EQ(other->rootNode->getLocalZOrder(), 207);
    const auto& drawn = layer->getChildren();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], other->rootNode);
    // With equal z orders the layer falls back on the order in which nodes were added.
    EXPECT_EQ(drawn[1], first->rootNode);
    EXPECT_EQ(drawn[2], second->rootNode);
}

TEST_F(EnemyManagerTest, ALandedAttackHurtsTheHeroOnce) {
    ScriptedEnemy* e = addScripted(50, engine::Vec2(400, 500), 4);
    e->damage = 2;
    // The scripted enemy has no attack cycle, so the test raises the flag that a real kind sets
    // when its blow lands.
    e->attackLanded = true;
    frame();
    EXPECT_EQ(hero.hits, std::vector<int>({2}));
    // The scripted attackFinish clears attackLanded alone, so attackApplied is still set when the
    // flag is raised a second time below.
    EXPECT_TRUE(e->attackApplied);
    EXPECT_EQ(e->finishes, 1);
    // Right of the centre: the hero faces right (unflipped).
    EXPECT_EQ(hero.unflips, 1);
    // Landing again before a new attack starts changes nothing.
    e->attackLanded = true;
    frame(3);
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(e->finishes, 1);
}

TEST_F(EnemyManagerTest, AStunnedOrDeadHeroIsTurnedButNotHurt) {
    for (int state : {kHeroHit, kHeroDead}) {
        SCOPED_TRACE(state);
        hero.heroState = state;
        // The hero is shared by both rounds, so his records are cleared before each one.
        hero.hits.clear();
        hero.flips = 0;
        ScriptedEnemy* e = addScripted(50, engine::Vec2(100, 500), 0);
        e->damage = 1;
        e->attackLanded = true;
        frame();
        EXPECT_TRUE(hero.hits.empty());
        EXPECT_EQ(hero.flips, 1);
        // The attack is used up even when it does no damage, so it can't strike later, once the
        // hero has recovered.
        EXPECT_TRUE(e->attackApplied);
        EXPECT_EQ(e->finishes, 1);
        // Takes this enemy off the list before the next round, where a leftover could disturb the
        // counts.
        e->enemyState = Enemy::STATE_READY_TO_BE_REMOVED;
        frame();
    }
}

TEST_F(EnemyManagerTest, AKindThatEndsItsOwnAttackIsNotFinished) {
    ScriptedEnemy* e = addScripted(9, engine::Vec2(400, 500), 4);
    // With this flag the scripted applyLandedAttack calls strikeHero and nothing else. The hero is
    // still hurt and turned, but ending the attack is left to the enemy, so attackLanded stays up.
    e->endsOwnAttack = true;
    e->damage = 1;
    e->attackLanded = true;
    frame();
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(hero.unflips, 1);
    EXPECT_EQ(e->finishes, 0);
    EXPECT_TRUE(e->attackLanded);
}

TEST_F(EnemyManagerTest, EnemiesLeftOfTheHeroTurnOnceAndNeverBack) {
    // The hero stands at x = 320, so 100 is to his left and 500 to his right.
    ScriptedEnemy* left = addScripted(50, engine::Vec2(100, 500), 0);
    ScriptedEnemy* right = addScripted(50, engine::Vec2(500, 500), 4);
    frame();
    EXPECT_TRUE(left->flipped);
    EXPECT_FALSE(right->flipped);
    // Crossing to the right keeps the facing.
    left->setPos(600, 500);
    frame();
    EXPECT_TRUE(left->flipped);
}

TEST_F(EnemyManagerTest, KindsThatKeepTheirFacingAndBossPartsAreNeverTurned) {
    ScriptedEnemy* drone = addScripted(11, engine::Vec2(100, 730), 0);
    drone->keepsFacing = true;
    ScriptedEnemy* part = addScripted(105, engine::Vec2(100, 560), 1);
    part->bossPart = true;
    // The control case: the same x as the other two but neither flag set, so this one must turn.
    ScriptedEnemy* fighter = addScripted(15, engine::Vec2(100, 700), 1);
    frame();
    EXPECT_FALSE(drone->flipped);
    EXPECT_FALSE(part->flipped);
    EXPECT_TRUE(fighter->flipped);
}

TEST_F(EnemyManagerTest, ShadeFollowsTheLightUp) {
    ScriptedEnemy* e = addScripted();
    frame();
    EXPECT_EQ(e->shadeOns, 0);
    lightUp->setLightUpFlag(true);
    frame(3);
    // Three lit frames give one call: the manager acts on the change, not on each frame, and the
    // enemy's shadeOn flag records which state it is in.
    EXPECT_EQ(e->shadeOns, 1);
    lightUp->setLightUpFlag(false);
    frame(3);
    EXPECT_EQ(e->shadeOffs, 1);
}

// --- The list changing while it is stepped
// ------------------------------------------------------------

TEST_F(EnemyManagerTest, TwoRemovalsInOneFrameStillStepTheEnemyBehind) {
    std::vector<ScriptedEnemy*> list;
    for (int i = 0; i < 6; ++i) {
        list.push_back(addScripted());
    }
    // Neighbours at places 3 and 4 ask for removal during their own steps. Each removal shifts the
    // rest down, so a pass that moved on by one regardless would jump over the enemy at place 5.
    list[3]->onStep = [](ScriptedEnemy& e, float) { e.readyToBeRemoved(false); };
    list[4]->onStep = [](ScriptedEnemy& e, float) { e.readyToBeRemoved(false); };
    ScriptedEnemy* behind = list[5];
    frame();
    EXPECT_EQ(freed, 2);
    ASSERT_EQ(manager->enemies.size(), 4u);
    EXPECT_EQ(manager->enemies[3], behind);
    EXPECT_EQ(behind->steps, 1);
    // From place 5 it slides to place 3 within the pass, and 205 + 3 = 208.
    EXPECT_EQ(behind->lastZ, 208);
    EXPECT_EQ(layer->getChildrenCount(), 4u);
}

TEST_F(EnemyManagerTest, EnemiesCreatedDuringThePassGetTheirFirstStepInIt) {
    ScriptedEnemy* parent = addScripted();
    ScriptedEnemy* child = nullptr;
    parent->onStep = [&](ScriptedEnemy&, float) {
        // Spawns in the first frame only; otherwise each later frame would add forty more enemies.
        if (!child) {
            // Enough appends to move the vector's storage.
            for (int i = 0; i < 40; ++i) {
                child = addScripted();
            }
        }
    };
    ScriptedEnemy* sibling = addScripted();
    frame();
    EXPECT_EQ(sibling->steps, 1);
    EXPECT_EQ(child->steps, 1);
    // The parent holds place 0, the sibling 1 and the forty new ones 2 to 41. child is the last of
    // them, so 205 + 41.
    EXPECT_EQ(child->lastZ, 205 + 41);
    frame();
    EXPECT_EQ(parent->steps, 2);
    EXPECT_EQ(child->steps, 2);
}

TEST_F(EnemyManagerTest, UnlistingDuringThePassSkipsNobody) {
    ScriptedEnemy* a = addScripted();
    ScriptedEnemy* b = addScripted();
    ScriptedEnemy* c = addScripted();
    ScriptedEnemy* d = addScripted();
    // c takes the earlier a off the list, then itself; neither shift may skip d.
    std::unique_ptr<Enemy> takenA;
    std::unique_ptr<Enemy> takenC;
    c->onStep = [&](ScriptedEnemy& self, float) {
        takenA = manager->removeEnemy(a);
        // c is unlisted while its own step is still running. The returned pointer has to be kept
        // until the step ends, because dropping it here would destroy the object in the middle of
        // its call.
        takenC = manager->removeEnemy(&self);
    };
    frame();
    EXPECT_EQ(b->steps, 1);
    EXPECT_EQ(d->steps, 1);
    EXPECT_EQ(std::vector<Enemy*>(manager->enemies), std::vector<Enemy*>({b, d}));
    // Two enemies ahead of d are gone, so its place falls from 3 to 1.
    EXPECT_EQ(d->lastZ, 206);
    EXPECT_EQ(freed, 0);
    // Unlisted enemies are handed to the caller: not detached, freed when it lets them go.
    EXPECT_EQ(takenA.get(), a);
    EXPECT_EQ(takenC.get(), c);
    // Unlisting doesn't touch the node tree; the root leaves the layer when the enemy itself is
    // destroyed, as the last count shows.
    EXPECT_EQ(a->rootNode->getParent(), layer);
    takenA.reset();
    takenC.reset();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
}

TEST_F(EnemyManagerTest, RemovingAnUnlistedEnemyDoesNothing) {
    ScriptedEnemy* a = addScripted();
    // Lives on the stack, so the manager must not hand out ownership of it: a returned unique_ptr
    // would try to delete it.
    ScriptedEnemy stranger;
    EXPECT_EQ(manager->removeEnemy(&stranger), nullptr);
    manager->removeEnemy(7);
    manager->removeEnemy(-1);
    EXPECT_EQ(std::vector<Enemy*>(manager->enemies), std::vector<Enemy*>({a}));
}

TEST_F(EnemyManagerTest, AFreedEnemyLeavesTheLayerOnce) {
    ScriptedEnemy* e = addScripted();
    step();  // drains the autorelease pool
    // Holds the root node beyond the enemy's death, so its parent and reference count can still be
    // read. The pool is drained first because a pending autorelease would add to that count.
    engine::RefPtr<engine::Node> root(e->rootNode);
    e->readyToBeRemoved(false);
    frame();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(root->getParent(), nullptr);
    // The layer's and the enemy's holds are gone; only this test's remains.
    EXPECT_EQ(root->getReferenceCount(), 1);
}

// --- Whole-list operations
// --------------------------------------------------------------------------

TEST_F(EnemyManagerTest, TheSuperAttackKillsOnlyTargetableEnemies) {
    ScriptedEnemy* plain = addScripted();
    ScriptedEnemy* dying = addScripted();
    dying->dead = true;
    ScriptedEnemy* hidden = addScripted();
    hidden->untargetable = true;
    ScriptedEnemy* summoner = addScripted(101);
    summoner->bossPart = true;
    summoner->shieldsFromSuper = true;
    // Left without an armature on purpose: the loop below skips it, and the kill must pass it
    // over.
    ScriptedEnemy* bare = addScripted();
    for (ScriptedEnemy* e : {plain, dying, hidden, summoner}) {
        e->mainArmature = engine::Armature::create("ene01_ani");
        e->rootNode->addChild(e->mainArmature);
    }
    manager->killAllEnemies(true);
    EXPECT_EQ(plain->kills, 1);
    EXPECT_EQ(dying->kills, 0);
    EXPECT_EQ(hidden->kills, 0);
    EXPECT_EQ(summoner->kills, 0);
    // The shield question is counted by the scripted override, so 1 means it was put to the
    // Summoner once and answered yes.
    EXPECT_EQ(summoner->shieldShown, 1);
    EXPECT_EQ(bare->kills, 0);
    // Without the shield flag the Summoner is an ordinary target.
    manager->killAllEnemies(false);
    EXPECT_EQ(summoner->kills, 1);
    // Still 1: without the flag the manager doesn't ask for the shield at all.
    EXPECT_EQ(summoner->shieldShown, 1);
}

TEST_F(EnemyManagerTest, TheSuperAttackKillsTroopersOnTheGroundAndInTheAir) {
    scriptRandom({0, 5});
    Enemy* ground = manager->createEnemy(1, engine::Vec2(-500, -500), 0);
    Enemy* air = manager->createEnemy(1, engine::Vec2(-500, -500), 2);
    manager->killAllEnemies(true);
    EXPECT_EQ(ground->enemyState, Trooper::STATE_DIE);
    EXPECT_TRUE(ground->dead);
    // Lane 2 enters in the air, so this Trooper falls first instead of going straight to
    // STATE_DIE.
    EXPECT_EQ(air->enemyState, Trooper::STATE_FALLING);
}

TEST_F(EnemyManagerTest, PauseResumeAndGameEndReachEveryEnemy) {
    ScriptedEnemy* a = addScripted();
    ScriptedEnemy* b = addScripted();
    manager->pauseAnimation();
    manager->resumeAnimation();
    manager->gameEndToAllEnemies();
    manager->gameResumeToAllEnemies();
    // The first two calls give one entry each. Game end sends gameEnd and then pause; game resume
    // sends gameEnd again and then resume.
    const std::vector<std::string> expected = {"pause", "resume",  "gameEnd",
                                               "pause", "gameEnd", "resume"};
    EXPECT_EQ(a->calls, expected);
    EXPECT_EQ(b->calls, expected);
}

TEST_F(EnemyManagerTest, ClearingAndTeardownFreeEveryEnemy) {
    addScripted();
    addScripted();
    scriptRandom({0, 5});
    manager->createEnemy(1, engine::Vec2(-500, -500), -1);
    manager->clearAllEnemies();
    EXPECT_TRUE(manager->enemies.empty());
    EXPECT_EQ(freed, 2);
    // The freed counter sees scripted enemies alone, so the Trooper's removal shows in the empty
    // layer.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    addScripted();
    manager->removeManager();
    EXPECT_EQ(freed, 3);
    // removeManager empties the list but leaves the manager usable. This last enemy is freed by
    // the manager's destructor instead.
    addScripted();
    manager.reset();
    EXPECT_EQ(freed, 4);
}

TEST_F(EnemyManagerTest, TheHerosSuperAttackEndsThroughTheBattleLinks) {
    ScriptedEnemy* e = addScripted();
    e->mainArmature = engine::Armature::create("ene01_ani");
    e->rootNode->addChild(e->mainArmature);
    manager->pauseAnimation();
    BattleLinks::get().killEnemies(true);
    BattleLinks::get().resumeEnemies();
    EXPECT_EQ(e->kills, 1);
    EXPECT_EQ(e->calls, std::vector<std::string>({"pause", "resume"}));
    manager.reset();
    // The callbacks reach into the manager, so its destruction has to empty them, or the hero's
    // super attack would call into a dead object.
    EXPECT_FALSE(BattleLinks::get().killAllEnemies);
    EXPECT_FALSE(BattleLinks::get().resumeEnemyAnimations);
}
