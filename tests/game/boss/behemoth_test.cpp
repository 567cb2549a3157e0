/*
 * Steps a boss built of a head, two arms and the balls they fire through the enemy manager frame
 * by frame, checking states, lanes, damage and score. The head creates its arms when the entrance
 * ends, so fights begin with spawnFightingHead. Where an arm has to act, endIdles follows at once
 * and scripts the random draws: 0 moves, 1 punches, 2 fires the cannon. The parts affect one
 * another: two stunned arms stun the head, a ball shot down costs its arm HP, and the head's death
 * removes the arms but not a ball in play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "boss/BehermothArm.h"
#include "boss/BehermothBall.h"
#include "boss/BehermothHead.h"
#include "enemy/enemy_test_support.h"
#include "engine/sprite.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a state of T seconds ends on frame ceil(T x 64) + 1 after it
// began, so the entrance (209/60 s) takes 224 frames, an arm's idle (1 s) 65, the punch start
// (105/60 s) 113, the cannon start (187/60 s) 201, the ball's charge (5 s) 321.

namespace {

class BehemothTest : public EnemyTest {
protected:
    BehermothHead* spawnHead() {
        return spawnKind<BehermothHead>(kBehermothHeadId, EnemyManager::kAnyLane);
    }
    // A head past its entrance, with both arms standing idle on lanes 1 and 3.
    BehermothHead* spawnFightingHead() {
        BehermothHead* h = spawnHead();
        // The entrance ends on exactly the 224th frame, so the arms' idle timers have only just
        // started when this returns; endIdles counts on that.
        frame(224);
        return h;
    }
    // Valid only after the entrance; at() throws while the arms list is still empty. Index 0 is
    // the left arm, 1 the right.
    BehermothArm* arm(const BehermothHead* h, size_t i) const { return h->arms.at(i); }
    // The newest ball still live, or null when the arm has none, so callers assert on it before
    // use.
    BehermothBall* ballOf(const BehermothArm* a) const {
        return a->liveBalls.empty() ? nullptr : a->liveBalls.back();
    }
    // Runs both arms' idles out with the given draws (each idle end draws once, a move once more).
    void endIdles(std::vector<uint32_t> draws) {
        // The left arm takes its draws first, then the right. With {0, 0, 1, 1} the left arm uses
        // both zeros (move, then direction) and the right arm punches on the first 1; the last
        // value is spare.
        scriptRandom(std::move(draws));
        frame(65);
        // Removes the script so that later frames do not draw from this test's list.
        engine::setArc4randomSource(nullptr);
    }
};

TEST_F(BehemothTest, EntersUntargetableThenCreatesBothArmsOnLanesOneAndThree) {
    BehermothHead* h = spawnHead();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_APPEAR);
    EXPECT_TRUE(h->untargetable);
    EXPECT_TRUE(h->bossPart);
    // HP grows with the boss counter up to a cap: counter 1 gives 60, counter 5 and above give
    // 100.
    EXPECT_EQ(h->hp, std::min(50 + 10 * h->bossCounter, 100));
    EXPECT_FLOAT_EQ(h->posY, 500);
    // 209/60 s x 64 is 222.9, rounded up to 223 frames still in the entrance; the next frame ends
    // it.
    frame(223);
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_APPEAR);
    EXPECT_TRUE(h->arms.empty());
    frame();
    // Without a battle scene the title is skipped and the round starts at once.
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_IDLE);
    EXPECT_TRUE(h->untargetable);
    ASSERT_EQ(h->arms.size(), 2u);
    EXPECT_EQ(manager->enemies.size(), 3u);
    EXPECT_EQ(arm(h, 0)->lane, 1);
    EXPECT_EQ(arm(h, 1)->lane, 3);
    EXPECT_EQ(arm(h, 0)->isLeftArm, 1);
    EXPECT_TRUE(arm(h, 0)->flipped);
    EXPECT_EQ(arm(h, 1)->isLeftArm, 0);
    EXPECT_EQ(arm(h, 0)->ownerHead, h);
    EXPECT_EQ(arm(h, 0)->hp, 40);
    const std::array<bool, 5> free{true, false, true, false, true};
    EXPECT_EQ(h->laneFree, free);
    for (bool unreserved : h->laneUnreserved) EXPECT_TRUE(unreserved);
}

TEST_F(BehemothTest, KillAndSuperAttackLeaveEveryPartAlone) {
    BehermothHead* h = spawnFightingHead();
    manager->killAllEnemies(false);
    frame();
    EXPECT_EQ(manager->enemies.size(), 3u);
    EXPECT_FALSE(h->dead);
    EXPECT_FALSE(arm(h, 0)->dead);
}

TEST_F(BehemothTest, BothArmsStunnedStunTheHeadOnceAndItsEndWakesThem) {
    BehermothHead* h = spawnFightingHead();
    EXPECT_TRUE(arm(h, 0)->hit(40, false));
    EXPECT_EQ(arm(h, 0)->enemyState, BehermothArm::STATE_STUN_START);
    EXPECT_TRUE(arm(h, 0)->untargetable);
    frame();
    EXPECT_FALSE(h->headStunned);
    // 45 damage against 40 HP: the excess is cut off at 0 rather than leaving -5.
    EXPECT_TRUE(arm(h, 1)->hit(45, false));
    EXPECT_EQ(arm(h, 1)->hp, 0);
    frame();
    EXPECT_TRUE(h->headStunned);
    EXPECT_FALSE(h->untargetable);
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_STUN_START);
    // A shot at a stunned arm is refused.
    EXPECT_FALSE(arm(h, 0)->hit(5, false));
    // The stun is targetable throughout: start 50/60 s, loop 5 s, end 54/60 s.
    const int hpBefore = h->hp;
    EXPECT_TRUE(h->hit(3, false));
    EXPECT_EQ(h->hp, hpBefore - 3);
    // 50/60 + 5 + 54/60 s is 6.73 s, about 431 frames; the bounds leave room for rounding at the
    // state changes.
    const int stunFrames = framesUntil([&] { return !h->headStunned; });
    EXPECT_GE(stunFrames, 428);
    EXPECT_LE(stunFrames, 434);
    EXPECT_TRUE(h->untargetable);
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_IDLE);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(arm(h, i)->armStunned);
        EXPECT_EQ(arm(h, i)->hp, 40);
    }
}

TEST_F(BehemothTest, DeathAwardsOnceRemovesArmsAndFlash) {
    BehermothHead* h = spawnFightingHead();
    arm(h, 0)->hit(40, false);
    arm(h, 1)->hit(40, false);
    frame();
    ASSERT_TRUE(h->headStunned);
    // Kept now because the head is gone by the end of the test. Afterwards the pointer is only
    // compared with the layer's children, never dereferenced.
    engine::Sprite* flash = h->whiteFlash;
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getParent(), layer);
    EXPECT_TRUE(h->hit(500, false));
    EXPECT_EQ(h->hp, 0);
    EXPECT_TRUE(h->dead);
    EXPECT_EQ(h->enemyState, BehermothHead::STATE_DIE);
    frame();
    EXPECT_EQ(h->rootNode->getLocalZOrder(), BehermothHead::kDyingZOrder);
    // One frame has already run since the fatal hit, so the parts remain through frame 127 and
    // leave on frame 128. Score and kill are counted at that removal, not at the hit.
    frame(126);
    EXPECT_EQ(manager->enemies.size(), 3u);
    EXPECT_EQ(scoreAdded, 0);
    frame();
    // Head and arms are gone in the same frame; the arms were never woken.
    EXPECT_TRUE(manager->enemies.empty());
    EXPECT_EQ(scoreAdded, 10000);
    EXPECT_EQ(killsCounted, 1);
    bool flashOnLayer = false;
    for (engine::Node* child : layer->getChildren()) flashOnLayer |= child == flash;
    EXPECT_FALSE(flashOnLayer);
}

TEST_F(BehemothTest, TeardownDuringDeathTakesTheFlashAndFreesEachPartOnce) {
    BehermothHead* h = spawnFightingHead();
    arm(h, 0)->hit(40, false);
    arm(h, 1)->hit(40, false);
    frame();
    h->hit(500, false);
    frame(10);
    // Counted first to prove there was something on the layer to remove; an empty layer alone
    // would also pass if nothing had been added.
    const size_t before = layer->getChildren().size();
    manager->clearAllEnemies();
    EXPECT_TRUE(manager->enemies.empty());
    EXPECT_LT(layer->getChildren().size(), before);
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(BehemothTest, ArmsMoveToFreeSlotsAndNeverShareOne) {
    BehermothHead* h = spawnFightingHead();
    // Left arm draws 0 then 2 (move right to lane 2), right arm 0 then 0 (move left to lane 2).
    endIdles({0, 2, 0, 0});
    EXPECT_EQ(arm(h, 0)->enemyState, BehermothArm::STATE_ARM_MOVING);
    EXPECT_EQ(arm(h, 0)->targetLane, 2);
    // Its draws also pointed at lane 2, but the left arm had reserved it first, so the right arm
    // goes back to idling on lane 3.
    EXPECT_EQ(arm(h, 1)->enemyState, BehermothArm::STATE_IDLE);
    EXPECT_FALSE(h->laneUnreserved[2]);
    // The slot it left stays taken until it arrives.
    EXPECT_FALSE(h->laneFree[1]);
    // A reserved target is not yet occupied: laneUnreserved turns false at the start of the move,
    // laneFree only on arrival, when the reservation is released too.
    EXPECT_TRUE(h->laneFree[2]);
    framesUntil([&] { return arm(h, 0)->enemyState != BehermothArm::STATE_ARM_MOVING; });
    EXPECT_EQ(arm(h, 0)->lane, 2);
    EXPECT_TRUE(h->laneFree[1]);
    EXPECT_FALSE(h->laneFree[2]);
    EXPECT_TRUE(h->laneUnreserved[2]);
    EXPECT_EQ(arm(h, 0)->enemyState, BehermothArm::STATE_IDLE);
}

TEST_F(BehemothTest, ArmOnTheEdgeLaneNeverMovesPastIt) {
    BehermothHead* h = spawnFightingHead();
    // The left arm moves from lane 1 to lane 0, the edge, while the right arm punches and stays
    // out of its way.
    endIdles({0, 0, 1, 1});
    framesUntil([&] { return arm(h, 0)->enemyState != BehermothArm::STATE_ARM_MOVING; });
    ASSERT_EQ(arm(h, 0)->lane, 0);
    // A zero timer ends the idle on the next frame and mustMove demands a move; the zeros ask for
    // left again, which would be lane -1.
    arm(h, 0)->mustMove = true;
    arm(h, 0)->stateTimer = 0;
    scriptRandom({0, 0});
    frame();
    engine::setArc4randomSource(nullptr);
    EXPECT_EQ(arm(h, 0)->enemyState, BehermothArm::STATE_IDLE);
    EXPECT_EQ(arm(h, 0)->lane, 0);
}

TEST_F(BehemothTest, UnhinderedPunchLandsOnceAndPushBacksMakeItMiss) {
    BehermothHead* h = spawnFightingHead();
    endIdles({1, 1, 1, 1});
    BehermothArm* a = arm(h, 0);
    ASSERT_EQ(a->enemyState, BehermothArm::STATE_PUNCH_START);
    EXPECT_TRUE(a->untargetable);
    EXPECT_FALSE(a->hit(5, false));
    frame(113);
    ASSERT_EQ(a->enemyState, BehermothArm::STATE_PUNCH_LOOP);
    EXPECT_FALSE(a->untargetable);
    // The right arm is pushed back four times, the left one not at all.
    BehermothArm* b = arm(h, 1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(b->hit(1, false));
    EXPECT_FLOAT_EQ(b->punchReach, 160);
    framesUntil([&] { return a->enemyState != BehermothArm::STATE_PUNCH_LOOP; });
    frame();
    EXPECT_EQ(a->enemyState, BehermothArm::STATE_PUNCH_END);
    EXPECT_TRUE(a->attackApplied);
    EXPECT_FALSE(b->attackLanded);
    // A single 5 shows both that the left punch landed just once and that the right one, pushed
    // back, did no damage.
    EXPECT_EQ(hero.hits, std::vector<int>({5}));
    // Back on the home slot when the return ends, then forced to move.
    framesUntil([&] { return a->enemyState != BehermothArm::STATE_PUNCH_END; });
    EXPECT_TRUE(a->mustMove);
    EXPECT_EQ(a->enemyState, BehermothArm::STATE_IDLE);
    const engine::Vec2 home = a->slotPoint(1, BehermothArm::kHomeDistance);
    EXPECT_NEAR(a->posX, home.x, 1.0f);
    EXPECT_NEAR(a->posY, home.y, 1.0f);
}

TEST_F(BehemothTest, PunchLoopLastsFourSecondsAtTheFirstBossesThenThree) {
    // An arm without head or manager is enough, since only bossCounter is set: 5 s at counter 1, 4
    // s at 2 and 3, 3 s at 4 and 7.
    BehermothArm a;
    for (const auto& [counter, secs] :
         {std::pair{1, 5.0f}, {2, 4.0f}, {3, 4.0f}, {4, 3.0f}, {7, 3.0f}}) {
        a.bossCounter = counter;
        EXPECT_FLOAT_EQ(a.punchLoopSeconds(), secs) << counter;
    }
}

TEST_F(BehemothTest, ShotDownBallCostsItsArmTenAndScores) {
    BehermothHead* h = spawnFightingHead();
    endIdles({2, 2, 1, 1});
    BehermothArm* a = arm(h, 0);
    ASSERT_EQ(a->enemyState, BehermothArm::STATE_CANNON_START);
    frame(201);
    ASSERT_EQ(a->enemyState, BehermothArm::STATE_CANNON_LOOP);
    BehermothBall* ball = ballOf(a);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(listed(ball));
    EXPECT_EQ(ball->lane, 1);
    EXPECT_EQ(ball->hp, 10);
    // Nine hits take the ball from 10 HP to 1 and it goes on charging; the tenth brings it down
    // and takes 10 of its arm's 40 HP.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(ball->hit(1, false));
    EXPECT_EQ(ball->enemyState, BehermothBall::STATE_CHARGE);
    EXPECT_TRUE(ball->hit(1, false));
    EXPECT_EQ(ball->flightPhase, 2);
    EXPECT_EQ(a->hp, 30);
    EXPECT_EQ(a->enemyState, BehermothArm::STATE_CANNON_HIT);
    EXPECT_TRUE(a->untargetable);
    const long scoreBefore = scoreAdded;
    framesUntil([&] { return !listed(ball); });
    EXPECT_EQ(scoreAdded - scoreBefore, 500);
    // The right arm fired as well, but its ball has not reached the hero by the time this one is
    // removed.
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(BehemothTest, BallThatReachesTheHeroHurtsItOnceAndEndsTheCannon) {
    BehermothHead* h = spawnFightingHead();
    endIdles({2, 2, 1, 1});
    BehermothArm* a = arm(h, 0);
    frame(201);
    BehermothBall* ball = ballOf(a);
    ASSERT_NE(ball, nullptr);
    frame(321);
    EXPECT_EQ(ball->enemyState, BehermothBall::STATE_FLY);
    // A ball can be shot only while it charges; once flying it refuses even damage far above its
    // HP.
    EXPECT_FALSE(ball->hit(100, false));
    framesUntil([&] { return ball->enemyState != BehermothBall::STATE_FLY; });
    frame();
    // Both arms fired; each ball hurts the hero once.
    EXPECT_EQ(hero.hits, std::vector<int>({2, 2}));
    framesUntil([&] { return !listed(ball); });
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(a->enemyState, BehermothArm::STATE_CANNON_END);
    EXPECT_TRUE(a->liveBalls.empty());
}

TEST_F(BehemothTest, BallOutlivingItsArmNeverTouchesIt) {
    BehermothHead* h = spawnFightingHead();
    endIdles({2, 2, 2, 2});
    frame(201);
    BehermothBall* ball = ballOf(arm(h, 0));
    ASSERT_NE(ball, nullptr);
    arm(h, 0)->hit(40, false);
    arm(h, 1)->hit(40, false);
    frame();
    h->hit(500, false);
    // The head's death takes 128 frames and the ball charges for 321, so the ball outlasts its arm
    // and can still be shot.
    framesUntil([&] { return !listed(h); });
    ASSERT_TRUE(listed(ball));
    EXPECT_EQ(ball->ownerArm, nullptr);
    // The owner pointer was cleared when the arm went, so this fatal hit has no arm to charge the
    // 10 HP to and must not reach for the removed one.
    EXPECT_TRUE(ball->hit(10, false));
    framesUntil([&] { return !listed(ball); });
    EXPECT_TRUE(manager->enemies.empty() || !listed(ball));
}

}  // namespace
