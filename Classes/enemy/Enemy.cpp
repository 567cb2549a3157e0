/*
 * Supplies what the enemy kinds share: stats, nodes, animation, shade, shadow, knock-back and the
 * handling of a shot. A kind's constructor loads its stats, then the manager calls
 * addArmatureFile(), init() and createMe() in that order, because the armatures need their file
 * and the root node. From then on posX, posY and enemyState carry the enemy's condition from step
 * to step. hit() and turnOnShade() fix the order of events and leave the decisions to virtual
 * hooks. Removal is in two parts: readyToBeRemoved() marks the enemy, and remove() detaches its
 * node.
 */
#include "enemy/Enemy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game.h"
#include "GameData.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/armature_data.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace {

// The negative test comes first because the cast would turn -1 into a huge index.
template <class T>
T rowOr(const std::vector<T>& table, int row, T fallback) {
    if (row < 0 || static_cast<size_t>(row) >= table.size()) {
        return fallback;
    }
    return table[static_cast<size_t>(row)];
}

}  // namespace

Enemy::Enemy() = default;

Enemy::~Enemy() = default;

bool Enemy::normalPlay() { return Game::getInstance()->tutorialStatus >= 100; }

// Both armatures come from the same file, so the shade can play the "_shade" variant of whatever
// the body plays.
void Enemy::createBodyArmatures(const char* armatureName) {
    mainArmature = engine::Armature::create(armatureName);
    mainArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(mainArmature, 10);
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;

    shadeArmature = engine::Armature::create(armatureName);
    shadeArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(shadeArmature, 15);
    shadeArmature->setVisible(false);
}

void Enemy::createCollisionBox(engine::Size box, engine::Vec2 at) {
    engine::Sprite* collision = engine::Sprite::create();
    // Gives the sprite the content size that getCollisionRect() reads back; being invisible does
    // not affect that.
    collision->setTextureRect(engine::Rect(0, 0, box.width, box.height));
    collision->setColor(engine::Color3B(255, 0, 0));
    collision->setAnchorPoint(engine::Vec2(0.5f, 0));
    collision->setPosition(at);
    rootNode->addChild(collision, 2);
    collision->setVisible(false);
    collisionNode = collision;
}

void Enemy::halveHpUnderBoost2(bool duringTutorialToo) {
    if ((duringTutorialToo || normalPlay()) && WaveBoostManager::activeBoostOrNone() == 2) {
        // 5 becomes 3 and 1 stays 1, so the boost cannot bring a living enemy to zero.
        hp = static_cast<int>(std::ceil(hp * 0.5));
    }
}

void Enemy::loadStats(int id) {
    const bool boss = id >= kFirstBossId;
    // Boss id 101 reads row 0. Id 100 counts as a boss but gives row -1, so it is logged and loads
    // nothing.
    const int row = boss ? id - 101 : id - 1;
    const auto& names = boss ? myEnemyBossName : myEnemyName;
    // The name table decides whether the id exists; a stat table that is shorter falls back to
    // zero through rowOr().
    if (row < 0 || static_cast<size_t>(row) >= names.size()) {
        engine::platformLog(engine::LogLevel::Warn, "Enemy", "Enemy: no table row for id %d", id);
        return;
    }
    enemyName = names[static_cast<size_t>(row)];
    enemyType = rowOr(boss ? myEnemyBossType : myEnemyType, row, 0);
    hp = rowOr(boss ? myEnemyBossHP : myEnemyHP, row, 0);
    damage = rowOr(boss ? myEnemyBossDmg : myEnemyDmg, row, 0);
    invincibleTime = rowOr(boss ? myEnemyBossInvincibleTime : myEnemyInvincibleTime, row, 0.0f);
    score = rowOr(boss ? myEnemyBossScore : myEnemyScore, row, 0);
    chargeForHero = rowOr(boss ? myEnemyBossChargerForHero : myEnemyChargeForHero, row, 0);
}

engine::Node* Enemy::init(engine::Vec2 pos, int laneIndex) {
    rootNode = engine::Node::create();
    rootHold = rootNode;
    rootNode->setPosition(pos);
    posX = pos.x;
    posY = pos.y;
    lane = laneIndex;
    return rootNode;
}

void Enemy::addArmatureFile() {
    Game* game = Game::getInstance();
    const Game::ArmatureKind kind =
        enemyId < kFirstBossId ? Game::ARMATURE_ENEMY : Game::ARMATURE_BOSS;
    // An enemy that finds the file loaded keeps armatureFile empty, so its removeArmature() does
    // nothing.
    if (game->isArmatureLoaded(kind, armatureNo)) {
        return;
    }
    char path[96];
    if (enemyId < kFirstBossId) {
        // Number 9 gives "Enemy/ene09_ani/ene09_ani.ExportJson".
        std::snprintf(path, sizeof path, "Enemy/ene%02d_ani/ene%02d_ani.ExportJson", armatureNo,
                      armatureNo);
    } else {
        std::snprintf(path, sizeof path, "Enemy/boss%02d_ani/boss%02d_ani.ExportJson", armatureNo,
                      armatureNo);
    }
    armatureFile = path;
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(armatureFile);
    // Asked once per process whatever the load reported.
    game->setArmatureLoaded(kind, armatureNo, true);
}

void Enemy::remove() {
    if (removed || !rootNode) {
        return;
    }
    // The manager calls this before deleting, and a kind's destructor may call it again; the flag
    // makes the second call harmless. rootNode is not cleared, since rootHold still keeps the node
    // alive.
    removed = true;
    if (mainArmature) {
        mainArmature->getAnimation()->stop();
    }
    if (shadeArmature) {
        shadeArmature->getAnimation()->stop();
    }
    if (rootNode->getNumberOfRunningActions() > 0) {
        rootNode->stopAllActions();
    }
    rootNode->removeFromParentAndCleanup(true);
}

void Enemy::readyToBeRemoved(bool award) {
    enemyState = STATE_READY_TO_BE_REMOVED;
    // Nothing here remembers a payment: a second call with `award` set pays again, so callers must
    // leave the state that led here.
    if (award && normalPlay()) {
        awardEnemyKill(score);
    }
}

void Enemy::flip() {
    flipped = true;
    // The casts give the list one element type. The ground shadow is left out, as
    // placeShadowOnGround() sets its whole scale.
    for (engine::Node* node :
         {static_cast<engine::Node*>(mainArmature), static_cast<engine::Node*>(shadeArmature),
          collisionNode, static_cast<engine::Node*>(effectArmature)}) {
        if (node) {
            node->setScaleX(-1);
        }
    }
}

void Enemy::unflip() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(mainArmature), static_cast<engine::Node*>(shadeArmature),
          collisionNode, static_cast<engine::Node*>(effectArmature)}) {
        if (node) {
            node->setScaleX(1);
        }
    }
}

engine::Rect Enemy::getCollisionRect() {
    // Without a collision node the rectangle has no size.
    const engine::Size size = collisionNode ? collisionNode->getContentSize() : engine::Size();
    return engine::Rect(getCollisionX(), getCollisionY(), size.width, size.height);
}

void Enemy::hitToBack(float distance) {
    if (!rootNode) {
        return;
    }
    // Ends a knock-back still gliding, so two moves do not pull at the node. The new target starts
    // from posX and posY, which already hold the earlier end point, so quick knocks add up.
    rootNode->stopAllActions();
    const engine::Vec2 target = getMovePoint(distance);
    posX = target.x;
    posY = target.y;
    rootNode->runAction(engine::MoveTo::create(0.2f, target));
}

engine::Vec2 Enemy::getMovePoint(float distance) const {
    const engine::Vec2 here(posX, posY);
    // Lanes run from left (0) over the top (2) to right (4). In lane 1 a distance of 100 moves
    // about 70.7 left and 70.7 up; an unknown lane does not move.
    switch (lane) {
        case 0:
            return engine::Vec2(posX - distance, posY);
        case 1:
            return here + pointByDis(135, distance);
        case 2:
            return engine::Vec2(posX, posY + distance);
        case 3:
            return here + pointByDis(45, distance);
        case 4:
            return engine::Vec2(posX + distance, posY);
        default:
            return here;
    }
}

void Enemy::removeArmature() {
    if (!armatureFile.empty()) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armatureFile);
    }
}

void Enemy::playAnimation(const std::string& name) {
    // turnOnShade() builds the shade's animation name from this, so kinds should change animations
    // through here.
    animationName = name;
    if (mainArmature) {
        mainArmature->getAnimation()->stop();
        mainArmature->getAnimation()->play(name, -1, -1);
    }
}

void Enemy::setZOrderByState(int z, std::initializer_list<RaisedZOrder> raised) {
    if (!rootNode) {
        return;
    }
    // The first match wins. The manager asks again every step, so the raised order ends with the
    // state.
    for (const RaisedZOrder& entry : raised) {
        if (enemyState == entry.state) {
            rootNode->setLocalZOrder(entry.zOrder);
            return;
        }
    }
    rootNode->setLocalZOrder(z);
}

void Enemy::placeShadowOnGround(float shadowX) {
    if (!shadowArmature) {
        return;
    }
    // Far above the ground (tall screens) the formula goes negative; the shadow then vanishes
    // instead of showing mirrored.
    const float s = std::max(0.0f, 1 - (posY - kGroundY) / kGroundY);
    // At posY 730 the scale is 1 - 230/500 = 0.54 and y is -5.4 - 230 = -235.4. Subtracting the
    // height cancels the root's own, as the shadow is its child. From posY 1000 up the scale is 0.
    shadowArmature->setScale(s);
    shadowArmature->setPosition(engine::Vec2(shadowX, -10 * s - (posY - kGroundY)));
}

// --- Shared reactions ----------------------------------------------------------------------------

bool Enemy::hit(int damage, bool critical) {
    // Asked before hp is touched, so a refused shot costs nothing. `damage` is the shot's and
    // hides the field of that name.
    if (refusesShot(damage, critical)) {
        return false;
    }
    // By default, 10 hp survive a shot of 9 with 1 left, while a shot of 10 is lethal.
    if (!shotIsLethal(damage)) {
        hp -= damage;
        onHurt(damage, critical);
        return true;
    }
    hp = 0;
    onShotDown(critical);
    return true;
}

void Enemy::turnOnShade() {
    const bool shows = shadeArmature && mainArmature && shadeShowsNow();
    if (shows) {
        shadeArmature->setVisible(true);
        if (shadeStyle.restart) {
            shadeArmature->getAnimation()->stop();
        }
        shadeArmature->getAnimation()->play(animationName + "_shade", -1, -1);
        // With the default offset of -1, body frame 12 gives shade frame 11, and frame 0 is held
        // at 0.
        const int frame = std::max(
            0, mainArmature->getAnimation()->getCurrentFrameIndex() + shadeStyle.frameOffset);
        if (shadeStyle.holdFrame) {
            shadeArmature->getAnimation()->gotoAndPause(frame);
        } else {
            shadeArmature->getAnimation()->gotoAndPlay(frame);
        }
    }
    // While shadeOn stays unset the manager calls again each lit step, so the shade appears once
    // the state allows it. Setting it regardless stops those retries.
    if (shows || !shadeStyle.flagOnlyWhenShown) {
        shadeOn = true;
    }
}

void Enemy::turnOffShade() {
    shadeOn = false;
    if (shadeArmature) {
        shadeArmature->setVisible(false);
        shadeArmature->getAnimation()->stop();
    }
}

void Enemy::pauseAnimation() {
    for (engine::Armature* a : {mainArmature, shadeArmature}) {
        if (a) {
            a->getAnimation()->pause();
        }
    }
    // Kinds such as the drones return early from process() on this flag, which also freezes their
    // timers. Pauses are not counted: one resume undoes several.
    animationPaused = true;
    pauseExtras(true);
}

void Enemy::resumeAnimation() {
    for (engine::Armature* a : {mainArmature, shadeArmature}) {
        if (a) {
            a->getAnimation()->resume();
        }
    }
    // Runs before the flag is cleared, so pauseExtras() sees animationPaused set in both
    // directions.
    pauseExtras(false);
    animationPaused = false;
}

engine::Vec2 Enemy::shadowOffsetFor(int id) {
    // Below the feet by how far each kind's picture stands above its origin.
    switch (id) {
        case kHopperId:
            return {0, -10};
        case kShieldId:
        case kSniperId:
        case kTankId:
        case kTrooperId:
            return {0, -5};
        case kAssassinId:
            return {0, -20};  // Assassin::kShadowBase
        case kNetherAttackId:
            return {-20, -40};  // its ground formula's drop
        default:
            return {0, 0};
    }
}

void Enemy::createShadow(const char* armatureName) {
    shadowArmature = engine::Armature::create(armatureName);
    // Uses enemyId, so the constructor must have set it. Kinds that call placeShadowOnGround()
    // replace this height on their next step.
    shadowArmature->setPosition(shadowOffsetFor(enemyId));
    shadowArmature->setAnchorPoint(engine::Vec2(0.5f, 0));
    rootNode->addChild(shadowArmature, 4);
    shadowArmature->getAnimation()->play("basic_shadow", -1, -1);
}
