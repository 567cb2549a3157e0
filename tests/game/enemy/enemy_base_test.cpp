/*
 * Checks the behaviour that enemy kinds share, mostly on a bare scripted enemy without pictures.
 * An enemy has a stored point (posX, posY) and a root node on the layer, and several tests settle
 * which of the two leads: a knock-back sets the point first, while kinds moved by actions take it
 * from the node. Some enemies stand alone on the stack; others belong to the manager, which steps
 * them through frame(). Both remove() and destruction have to take the root node off the screen.
 */
#include <gtest/gtest.h>

#include "enemy/Trooper.h"
#include "enemy_test_support.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/armature_data.h"
#include "engine/sprite.h"

namespace {

class EnemyBaseTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        // Armature files stay loaded for the process; the loading test counts on these not being.
        for (const char* file :
             {"Enemy/ene01_ani/ene01_ani.ExportJson", "Enemy/boss01_ani/boss01_ani.ExportJson",
              "Enemy/ene09_ani/ene09_ani.ExportJson"}) {
            // Without this, an earlier test that loaded one of the files would hide whether
            // addArmatureFile() loads it.
            engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
        }
    }
    ScriptedEnemy* placed(int laneIndex, engine::Vec2 at) { return addScripted(50, at, laneIndex); }
};

}  // namespace

TEST_F(EnemyBaseTest, ConstructionClearsEveryFlagAndTimer) {
    ScriptedEnemy e;
    EXPECT_TRUE(e.enemyName.empty());
    EXPECT_EQ(e.mainArmature, nullptr);
    EXPECT_EQ(e.shadeArmature, nullptr);
    EXPECT_EQ(e.effectArmature, nullptr);
    EXPECT_EQ(e.shadowArmature, nullptr);
    EXPECT_EQ(e.staggerDamage, 0);
    EXPECT_EQ(e.stateTimer, 0);
    EXPECT_EQ(e.invincibleTime, 0);
    for (bool flag : {e.flipped, e.attackLanded, e.attackApplied, e.dead, e.lethalHit,
                      e.chargeCounted, e.untargetable, e.bossPart, e.shadeOn, e.animationPaused}) {
        EXPECT_FALSE(flag);
    }
    // The base takes no shot.
    Enemy& base = e;
    EXPECT_FALSE(base.hit(1, false));
}

TEST_F(EnemyBaseTest, InitPlacesTheRootAndStoresTheLane) {
    ScriptedEnemy e;
    engine::Node* root = e.init(engine::Vec2(12, 34), 3);
    EXPECT_EQ(root, e.rootNode);
    EXPECT_EQ(root->getPosition(), engine::Vec2(12, 34));
    EXPECT_EQ(e.posX, 12);
    EXPECT_EQ(e.posY, 34);
    EXPECT_EQ(e.lane, 3);
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(EnemyBaseTest, MovePointRunsAlongTheLaneAwayFromTheHero) {
    const struct {
        int lane;
        float dx, dy;
    } cases[] = {{0, -100, 0}, {1, -70.71f, 70.71f}, {2, 0, 100}, {3, 70.71f, 70.71f}, {4, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        ScriptedEnemy* e = placed(c.lane, engine::Vec2(300, 600));
        // On the slanted lanes 100 points split into 70.71 on either axis: lane 1 goes from (300,
        // 600) to (229.29, 670.71). A negative distance runs along the same line towards the hero,
        // to (370.71, 529.29).
        const engine::Vec2 far = e->getMovePoint(100);
        EXPECT_NEAR(far.x, 300 + c.dx, 0.01);
        EXPECT_NEAR(far.y, 600 + c.dy, 0.01);
        const engine::Vec2 near = e->getMovePoint(-100);
        EXPECT_NEAR(near.x, 300 - c.dx, 0.01);
        EXPECT_NEAR(near.y, 600 - c.dy, 0.01);
    }
}

TEST_F(EnemyBaseTest, KnockBackJumpsTheStoredPointAndMovesTheNodeIn02Seconds) {
    ScriptedEnemy* e = placed(4, engine::Vec2(500, 500));
    // A long move in the other direction: if the knock-back failed to stop it, two actions would
    // be running afterwards.
    e->rootNode->runAction(engine::MoveTo::create(5.0f, engine::Vec2(0, 500)));
    step();
    const float before = e->rootNode->getPosition().x;
    e->hitToBack(80);
    // The stored point is at its goal while the node is still on its way, so code that reads posX
    // sees the knock-back at once.
    EXPECT_EQ(e->posX, 580);
    EXPECT_EQ(e->posY, 500);
    // The earlier move is cancelled; the node gets there in 0.2 s (13 frames of 1/64 s).
    EXPECT_EQ(e->rootNode->getNumberOfRunningActions(), 1);
    step(6);
    EXPECT_GT(e->rootNode->getPosition().x, before);
    EXPECT_LT(e->rootNode->getPosition().x, 580);
    step(8);
    EXPECT_EQ(e->rootNode->getPosition(), engine::Vec2(580, 500));
}

TEST_F(EnemyBaseTest, FlipMirrorsEveryPartAndUnflipKeepsTheFlag) {
    ScriptedEnemy* e = placed(0, engine::Vec2(100, 500));
    e->mainArmature = engine::Armature::create("ene01_ani");
    e->shadeArmature = engine::Armature::create("ene01_ani");
    e->effectArmature = engine::Armature::create("ene01_ani");
    e->collisionNode = engine::Sprite::create();
    for (engine::Node* n :
         {static_cast<engine::Node*>(e->mainArmature), static_cast<engine::Node*>(e->shadeArmature),
          static_cast<engine::Node*>(e->effectArmature), e->collisionNode}) {
        e->rootNode->addChild(n);
    }
    e->flip();
    EXPECT_TRUE(e->flipped);
    EXPECT_EQ(e->mainArmature->getScaleX(), -1);
    EXPECT_EQ(e->shadeArmature->getScaleX(), -1);
    EXPECT_EQ(e->effectArmature->getScaleX(), -1);
    EXPECT_EQ(e->collisionNode->getScaleX(), -1);
    e->unflip();
    // unflip() restores the picture but not the flag, so after it flipped no longer tells which
    // way the enemy faces.
    EXPECT_TRUE(e->flipped);
    EXPECT_EQ(e->mainArmature->getScaleX(), 1);
    EXPECT_EQ(e->collisionNode->getScaleX(), 1);
    // Without parts it only sets the flag.
    ScriptedEnemy bare;
    bare.flip();
    EXPECT_TRUE(bare.flipped);
}

TEST_F(EnemyBaseTest, CollisionRectStartsAtTheCollisionPoint) {
    ScriptedEnemy* e = placed(4, engine::Vec2(500, 500));
    engine::Sprite* box = engine::Sprite::create();
    box->setTextureRect(engine::Rect(0, 0, 130, 104));
    box->setAnchorPoint(engine::Vec2(0.5f, 0));
    box->setPosition(engine::Vec2(-10, 0));
    e->rootNode->addChild(box);
    e->collisionNode = box;
    // The corner is the enemy's point plus the node's position, 500 - 10 = 490. The anchor is left
    // out: with its 0.5 counted in, the 130 wide box would start at 425.
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(490, 500, 130, 104));
    // A flip mirrors the picture, not the collision point.
    e->flip();
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(490, 500, 130, 104));
    ScriptedEnemy bare;
    bare.posX = 3;
    bare.posY = 4;
    EXPECT_EQ(bare.getCollisionRect(), engine::Rect(3, 4, 0, 0));
}

TEST_F(EnemyBaseTest, TheAwardIsPaidOnlyInNormalPlayAndWhenAsked) {
    const struct {
        int tutorial;
        bool award;
        long score;
        int kills;
    } cases[] = {{100, true, 1000, 1}, {101, false, 0, 0}, {99, true, 0, 0}, {5, false, 0, 0}};
    // Status 100 and the award flag are both needed: with 99 the flag alone pays nothing. The
    // state changes in all four cases, so an enemy is marked for removal whether or not it pays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        game()->tutorialStatus = c.tutorial;
        scoreAdded = 0;
        killsCounted = 0;
        ScriptedEnemy e;
        e.score = 1000;
        e.readyToBeRemoved(c.award);
        EXPECT_EQ(e.enemyState, Enemy::STATE_READY_TO_BE_REMOVED);
        EXPECT_EQ(scoreAdded, c.score);
        EXPECT_EQ(killsCounted, c.kills);
    }
}

TEST_F(EnemyBaseTest, WithoutABattleTheAwardGoesNowhere) {
    // With the links cleared there is nobody to pay, and the state must still be set.
    EnemyLinks::get().clear();
    ScriptedEnemy e;
    e.score = 500;
    e.readyToBeRemoved(true);
    EXPECT_EQ(e.enemyState, Enemy::STATE_READY_TO_BE_REMOVED);
}

TEST_F(EnemyBaseTest, AnimationFilesLoadOncePerNumberAndEnemyAndBossAreApart) {
    ScriptedEnemy trooper(1);
    trooper.armatureNo = 1;
    trooper.addArmatureFile();
    EXPECT_EQ(trooper.armatureFile, "Enemy/ene01_ani/ene01_ani.ExportJson");
    // Loaded files are remembered by kind as well as by number: number 1 of the enemies must not
    // mark number 1 of the bosses, whose file is another one.
    EXPECT_TRUE(game()->isArmatureLoaded(Game::ARMATURE_ENEMY, 1));
    EXPECT_FALSE(game()->isArmatureLoaded(Game::ARMATURE_BOSS, 1));
    EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->isFileLoaded(trooper.armatureFile));

    // A second enemy of the same file asks for nothing.
    ScriptedEnemy again(1);
    again.armatureNo = 1;
    again.addArmatureFile();
    // The path is filled in only when a load is asked for, so an empty one shows that the second
    // call stopped early.
    EXPECT_TRUE(again.armatureFile.empty());

    ScriptedEnemy boss(101);
    boss.armatureNo = 1;
    boss.addArmatureFile();
    EXPECT_EQ(boss.armatureFile, "Enemy/boss01_ani/boss01_ani.ExportJson");
    EXPECT_TRUE(game()->isArmatureLoaded(Game::ARMATURE_BOSS, 1));

    // A missing file is asked for once as well.
    ScriptedEnemy missing(2);
    missing.armatureNo = 9;
    // The file cannot be found under this root, yet its number is marked as loaded, so the failed
    // load is not repeated for the next enemy of that number.
    engine::setResourceRoot("/nonexistent");
    missing.addArmatureFile();
    EXPECT_FALSE(engine::ArmatureDataManager::getInstance()->isFileLoaded(missing.armatureFile));
    EXPECT_TRUE(game()->isArmatureLoaded(Game::ARMATURE_ENEMY, 9));
}

TEST_F(EnemyBaseTest, RemoveTakesTheEnemyOffTheScreenOnce) {
    ScriptedEnemy* e = addScripted();
    e->rootNode->runAction(engine::MoveTo::create(1.0f, engine::Vec2(0, 0)));
    // The manager gives up ownership here; taken keeps the enemy alive to the end of the test
    // while remove() is called twice.
    const std::unique_ptr<Enemy> taken = manager->removeEnemy(static_cast<Enemy*>(e));
    e->remove();
    EXPECT_EQ(e->rootNode->getParent(), nullptr);
    EXPECT_EQ(e->rootNode->getNumberOfRunningActions(), 0);
    // Put back by hand, a second remove no longer touches it.
    layer->addChild(e->rootNode);
    e->remove();
    EXPECT_EQ(e->rootNode->getParent(), layer);
    layer->removeChild(e->rootNode);
}

// --- The per-frame step every kind shares --------------------------------------------------------

TEST_F(EnemyBaseTest, APausedEnemyIsNotStepped) {
    ScriptedEnemy* e = addScripted();
    e->timed = true;
    e->stateTimer = 1;
    e->pauseAnimation();
    frame(10);
    // The pause holds back the whole step, so the state timer does not run down either.
    EXPECT_EQ(e->steps, 0);
    EXPECT_EQ(e->stateTimer, 1);
    e->resumeAnimation();
    frame();
    EXPECT_EQ(e->steps, 1);
}

TEST_F(EnemyBaseTest, KindsMovedByActionsTakeTheirPlaceFromTheRootNode) {
    // The Trooper's row says its root moves by actions; the Sniper's does not.
    scriptRandom({5});
    Enemy* trooper = manager->createEnemy(kTrooperId, engine::Vec2(-500, -500), 0);
    Enemy* sniper = manager->createEnemy(kSniperId, engine::Vec2(-500, -500), 0);
    engine::setArc4randomSource(nullptr);
    for (Enemy* e : {trooper, sniper}) {
        e->rootNode->setPosition(engine::Vec2(-60, 520));
        // A step of 0 s moves nothing by itself, so the trooper's new point can only come from its
        // root node. The sniper keeps its own start point (-120, 500) although its node was moved.
        e->step(0);
    }
    EXPECT_EQ(trooper->posX, -60);
    EXPECT_EQ(trooper->posY, 520);
    EXPECT_EQ(sniper->posX, -120);
    EXPECT_EQ(sniper->posY, 500);
}

TEST_F(EnemyBaseTest, TheStateTimerEndsTheStateOnTheFrameAfterItRunsOut) {
    const struct {
        float seconds;
        float dt;
        int stepsBeforeTheEnd;
    } cases[] = {
        {0.5f, 0.25f, 2},     // lands exactly on 0, still ends
        {0.3f, 0.25f, 2},     // goes below 0
        {0, 0.25f, 0},        // nothing left: ends at once
        {1.0f / 64, kDt, 1},  // one frame
    };
    // The timer is tested before it is reduced. With 0.3 s and steps of 0.25 it goes to 0.05, then
    // to -0.2, and the third step ends the state and leaves it at 0. step() is called directly, so
    // the enemies of earlier cases stand still.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        ScriptedEnemy* e = addScripted();
        e->timed = true;
        e->stateTimer = c.seconds;
        for (int i = 0; i < c.stepsBeforeTheEnd; ++i) {
            e->step(c.dt);
        }
        EXPECT_EQ(e->timeUps, 0);
        e->step(c.dt);
        EXPECT_EQ(e->timeUps, 1);
        EXPECT_EQ(e->stateTimer, 0);
    }
}

TEST_F(EnemyBaseTest, AnEnemyFreedBeforeItsRemovalStillLeavesTheScreen) {
    {
        // Built by hand on the stack, outside the manager, and remove() is not called for it. The
        // destructor has to take the root off the layer, or the layer would keep showing a node
        // whose enemy is gone.
        Trooper trooper;
        trooper.addArmatureFile();
        layer->addChild(trooper.init(engine::Vec2(100, 500), 0), 205);
        trooper.createMe();
        EXPECT_EQ(layer->getChildrenCount(), 1u);
    }
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}
