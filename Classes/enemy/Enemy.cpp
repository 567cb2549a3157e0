/*
 * Supplies the body, stats, movement, damage handling and clean-up that the concrete enemies build
 * on. The constructor loads the stats, and init() must create rootNode before any of the create
 * functions add armatures, shadow or collision box to it. Each frame step() calls process(), and
 * timed states run down in countDownState(), which ends in deathOver() or stateTimeUp(). Shots
 * enter through hit(), which leads to onHurt() or onShotDown(). readyToBeRemoved() marks the end
 * by state, while remove() takes the nodes down.
 */
#include "enemy/Enemy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game.h"
#include "GameData.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "ZOrder.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyKinds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/armature_data.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

// The kind's armature; a built enemy without a kind row draws a placeholder.
const char* armatureNameOf(const EnemyKind* kind) { return kind ? kind->armatureName : ""; }

}  // namespace

Enemy::Enemy() = default;

// An unknown id leaves kind null, so code here that reads the kind row checks it first; the stats
// load either way.
Enemy::Enemy(int kindId) : kind(findEnemyKind(kindId)) {
    enemyId = kindId;
    if (kind) {
        armatureNo = armatureNumberOf(kind->armatureName);
    } else {
        engine::platformLog(engine::LogLevel::Warn, "Enemy", "Enemy: no kind row for id %d",
                            kindId);
    }
    loadStats(kindId);
}

// Harmless after an earlier remove(), because the removed flag makes the second call return.
Enemy::~Enemy() { remove(); }

bool Enemy::normalPlay() { return Game::getInstance()->isTutorialDone(); }

// --- Per frame -----------------------------------------------------------------------------------

void Enemy::step(float dt) {
    if (animationPaused) {
        return;
    }
    // For these kinds the node leads and posX and posY follow, so movement by actions on the root
    // node is seen by process().
    if (kind && kind->followsRootNode && rootNode) {
        posX = rootNode->getPosition().x;
        posY = rootNode->getPosition().y;
    }
    process(dt);
}

// The end is handled on the call after the timer runs out: with 0.05 left and dt 0.1 it drops to
// -0.05 and returns, and the next call acts. The timer then stays at 0, so the end handler runs
// again on every call until the state changes or a new time is set.
void Enemy::countDownState(float dt) {
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    stateTimer = 0;
    if (dead && enemyState == deathState) {
        deathOver();
        return;
    }
    stateTimeUp();
}

void Enemy::startTimedState(int state, const char* animation, float secondsLeft) {
    enemyState = state;
    playAnimation(animation);
    stateTimer = secondsLeft;
}

// Recording deathState is what sends the end of this state to deathOver() instead of
// stateTimeUp().
void Enemy::startDying(int state, const char* animation, float secondsLeft) {
    startDyingInAir(state, animation, secondsLeft);
    deathState = state;
}

// Leaves deathState alone, so a subclass can play a death in the air and go on to another state,
// such as a fall, when stateTimeUp() is called.
void Enemy::startDyingInAir(int state, const char* animation, float secondsLeft) {
    dead = true;
    startTimedState(state, animation, secondsLeft);
    playDieEffect(enemyType, 0, 0);
}

// --- Building ------------------------------------------------------------------------------------

void Enemy::createMainArmature() {
    mainArmature = engine::Armature::create(armatureNameOf(kind));
    mainArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(mainArmature, zorder::kActorBody);
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;
}

// The shade is a second copy of the same armature, hidden until turnOnShade() shows it.
void Enemy::createBodyArmatures() {
    createMainArmature();
    shadeArmature = engine::Armature::create(armatureNameOf(kind));
    shadeArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(shadeArmature, zorder::kActorShade);
    shadeArmature->setVisible(false);
}

void Enemy::buildBody(engine::Vec2 collisionAt) {
    createBodyArmatures();
    createShadow();
    createCollisionBox(collisionAt);
}

void Enemy::createEffectArmature() {
    effectArmature = engine::Armature::create(armatureNameOf(kind));
    effectArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(effectArmature, zorder::kActorEffect);
    effectArmature->setVisible(false);
}

// Ids from kFirstBossId up are looked up in the boss tables, as in loadStats().
engine::Size Enemy::tableCollisionSize() const {
    return enemyRow(enemyId >= kFirstBossId ? myEnemyBossCollisionSize : myEnemyCollisionSize,
                    enemyId);
}

void Enemy::createCollisionBox(engine::Vec2 at) { createCollisionBox(tableCollisionSize(), at); }

// The sprite is never shown; it carries the box size for getCollisionRect(). Its anchor is the
// middle of the bottom edge, so the box stands on the given point.
void Enemy::createCollisionBox(engine::Size box, engine::Vec2 at) {
    engine::Sprite* collision = engine::Sprite::create();
    collision->setTextureRect(engine::Rect(0, 0, box.width, box.height));
    collision->setColor(engine::Color3B(255, 0, 0));
    collision->setAnchorPoint(engine::Vec2(0.5f, 0));
    collision->setPosition(at);
    rootNode->addChild(collision, zorder::kActorGroundLight);
    collision->setVisible(false);
    collisionNode = collision;
}

void Enemy::halveHpUnderBoost2(bool duringTutorialToo) {
    if ((duringTutorialToo || normalPlay()) && WaveBoostManager::activeBoostOrNone() == 2) {
        // Rounds up, so 5 becomes 3 and 1 stays 1: halving alone can't bring a living enemy to 0.
        hp = static_cast<int>(std::ceil(hp * 0.5));
    }
}

void Enemy::loadStats(int id) {
    const bool boss = id >= kFirstBossId;
    enemyName = enemyRow(boss ? myEnemyBossName : myEnemyName, id);
    enemyType = enemyRow(boss ? myEnemyBossType : myEnemyType, id);
    hp = enemyRow(boss ? myEnemyBossHP : myEnemyHP, id);
    damage = enemyRow(boss ? myEnemyBossDmg : myEnemyDmg, id);
    invincibleTime = enemyRow(boss ? myEnemyBossInvincibleTime : myEnemyInvincibleTime, id);
    score = enemyRow(boss ? myEnemyBossScore : myEnemyScore, id);
    chargeForHero = enemyRow(boss ? myEnemyBossChargerForHero : myEnemyChargeForHero, id);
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

// Only the enemy that actually loads the file keeps its path. One that finds it loaded returns
// with armatureFile unset, which makes its removeArmature() do nothing.
void Enemy::addArmatureFile() {
    Game* game = Game::getInstance();
    const Game::ArmatureKind kind =
        enemyId < kFirstBossId ? Game::ARMATURE_ENEMY : Game::ARMATURE_BOSS;
    if (game->isArmatureLoaded(kind, armatureNo)) {
        return;
    }
    char path[96];
    if (enemyId < kFirstBossId) {
        // Numbers are padded to two digits: 7 gives Enemy/ene07_ani/ene07_ani.ExportJson.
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

// Animations and actions are stopped before the root node leaves its parent. Without a root node,
// before init(), there is nothing to undo.
void Enemy::remove() {
    if (removed || !rootNode) {
        return;
    }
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

// The nodes stay in place here. The award also needs the tutorial to be done, so kills during it
// pay nothing.
void Enemy::readyToBeRemoved(bool award) {
    enemyState = STATE_READY_TO_BE_REMOVED;
    if (award && normalPlay()) {
        awardEnemyKill(score);
    }
}

void Enemy::flip() {
    flipped = true;
    for (engine::Node* node :
         {static_cast<engine::Node*>(mainArmature), static_cast<engine::Node*>(shadeArmature),
          collisionNode, static_cast<engine::Node*>(effectArmature)}) {
        // Writes the X scale outright, replacing any size set before. Parts not built yet are
        // skipped, so flip after creating them.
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

// Without a collision node the size is zero, but the position is still given.
engine::Rect Enemy::getCollisionRect() {
    const engine::Size size = collisionNode ? collisionNode->getContentSize() : engine::Size();
    return engine::Rect(getCollisionX(), getCollisionY(), size.width, size.height);
}

// posX and posY jump to the target at once while the node slides there in 0.2 s. Running actions
// are stopped first so they don't pull the node elsewhere.
void Enemy::hitToBack(float distance) {
    if (!rootNode) {
        return;
    }
    rootNode->stopAllActions();
    const engine::Vec2 target = getMovePoint(distance);
    posX = target.x;
    posY = target.y;
    rootNode->runAction(engine::MoveTo::create(0.2f, target));
}

engine::Vec2 Enemy::getMovePoint(float distance) const {
    return pointAlongLane(engine::Vec2(posX, posY), lane, distance);
}

void Enemy::removeArmature() {
    if (!armatureFile.empty()) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armatureFile);
    }
}

void Enemy::playAnimation(const std::string& name) {
    // Kept even without an armature, because turnOnShade() builds the shade's animation name from
    // it.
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
    // The first entry matching the current state wins; with no match the plain z applies.
    for (const RaisedZOrder& entry : raised) {
        if (enemyState == entry.state) {
            rootNode->setLocalZOrder(entry.zOrder);
            return;
        }
    }
    rootNode->setLocalZOrder(z);
}

// The shadow shrinks evenly with height: at half of reach above the ground s is 0.5, and from
// reach upward it is 0. As a child of the root node it rises with the enemy, so the height is
// subtracted again to keep it on the ground.
void Enemy::placeShadowOnGround(float drop, float reach) {
    if (!shadowArmature) {
        return;
    }
    // Far above the ground (tall screens) the formula goes negative; the shadow then vanishes
    // instead of showing mirrored.
    const float s = std::max(0.0f, 1 - (posY - kGroundY) / reach);
    shadowArmature->setScale(s);
    shadowArmature->setPosition(
        engine::Vec2(shadowArmature->getPosition().x, drop * s - (posY - kGroundY)));
}

// --- Moving --------------------------------------------------------------------------------------

double Enemy::distanceTo(engine::Vec2 target) const {
    const double dx = static_cast<double>(target.x) - posX;
    const double dy = static_cast<double>(target.y) - posY;
    return std::sqrt(dx * dx + dy * dy);
}

bool Enemy::stepToward(engine::Vec2 target, float dt) {
    const double step = static_cast<double>(speed) * dt;
    // t is the share of the remaining way covered now: speed 100 and dt 0.1 give a step of 10, so
    // at distance 40 the enemy moves a quarter of the way.
    const double t = step / distanceTo(target);
    // Written as a negation so that standing exactly on the target counts as arrival too: dividing
    // by 0 gives infinity, or NaN when the step is also 0, and neither is below 1.
    if (!(t < 1)) {
        // Arrived, without snapping onto the point.
        return false;
    }
    setPos(static_cast<float>((1 - t) * posX + t * target.x),
           static_cast<float>((1 - t) * posY + t * target.y));
    return true;
}

// Callers must handle the empty result, which means there is no hero or no manager to measure
// from.
std::optional<engine::Vec2> Enemy::heroTouchPoint(int laneIndex, int distance, int yOffset) const {
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return std::nullopt;
    }
    return hero->getHeroTouchAreaByDistance(laneIndex, manager->getStartPt(laneIndex), distance,
                                            yOffset);
}

// The step that crosses the line still returns false; the next call puts the enemy on the line and
// returns true.
bool Enemy::fallToGround(float dt) {
    if (posY > kGroundY) {
        setPos(posX, posY - static_cast<float>(speed) * dt);
        return false;
    }
    // Lies on the ground line whatever the last step overshot.
    setPos(posX, kGroundY);
    return true;
}

// --- Shared reactions ----------------------------------------------------------------------------

bool Enemy::gatherStagger(int damageTaken, int threshold) {
    if (staggerDamage + damageTaken < threshold) {
        staggerDamage += damageTaken;
        return false;
    }
    staggerDamage = 0;
    return true;
}

// Ten rounds of 0.15 s make 1.5 s, and each round ends at full opacity.
engine::Action* Enemy::createBlink() {
    return engine::Repeat::create(engine::Sequence::create(engine::FadeTo::create(0.05f, 100),
                                                           engine::FadeTo::create(0.1f, 255)),
                                  10);
}

// hero must not be null; callers check it beforehand.
bool Enemy::heroProtected(const Hero* hero) {
    const ItemManager* items = ItemManager::getInstance();
    return hero->invincible || (items && items->isShieldOn());
}

void Enemy::strikeHero(Hero* hero) const {
    if (!hero) {
        return;
    }
    // A hero already reeling or dead takes no further damage but is still turned.
    if (hero->heroState != kHeroHit && hero->heroState != kHeroDead) {
        hero->hit(damage);
    }
    turnHeroTowardMe(hero);
}

void Enemy::turnHeroTowardMe(Hero* hero) const {
    if (posX > Game::SCREEN_CENTER.x) {
        hero->unflip();
    } else {
        hero->flip();
    }
}

// The default for a landed attack: strike, then close the attack through attackFinish(). Overrides
// such as the bomb's replace both steps.
void Enemy::applyLandedAttack(Hero* hero, const EnemyList&) {
    strikeHero(hero);
    attackFinish();
}

void Enemy::setFieldLit(bool on) {
    if (LightUpManager* lightUp = LightUpManager::getInstance()) {
        lightUp->setLightUpFlag(on);
    }
}

void Enemy::setNodePaused(engine::Node* node, bool paused) {
    if (!node) {
        return;
    }
    if (paused) {
        node->pause();
    } else {
        node->resume();
    }
}

// --- Shared reactions ----------------------------------------------------------------------------

bool Enemy::hit(int damage, bool critical) {
    if (refusesShot(damage, critical)) {
        return false;
    }
    if (!shotIsLethal(damage)) {
        // Lowered before onHurt(), so the hook sees the hp that is left.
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
        // The shade's animation is the body's current one with "_shade" added: "bomb_run" becomes
        // "bomb_run_shade".
        shadeArmature->getAnimation()->play(animationName + "_shade", -1, -1);
        // Starts the shade at the body's current frame so the two move together. The lower bound
        // of 0 catches a negative offset near the start of an animation.
        const int frame = std::max(
            0, mainArmature->getAnimation()->getCurrentFrameIndex() + shadeStyle.frameOffset);
        if (shadeStyle.holdFrame) {
            shadeArmature->getAnimation()->gotoAndPause(frame);
        } else {
            shadeArmature->getAnimation()->gotoAndPlay(frame);
        }
    }
    // By default a shade that can't show leaves shadeOn as it was; styles with flagOnlyWhenShown
    // off set it regardless.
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

// Besides freezing the two armatures, the animationPaused flag makes step() return, so movement
// and state timers stand still as well. Whatever else a subclass runs, such as a drone's hover,
// has to be paused in pauseExtras().
void Enemy::pauseAnimation() {
    for (engine::Armature* a : {mainArmature, shadeArmature}) {
        if (a) {
            a->getAnimation()->pause();
        }
    }
    animationPaused = true;
    pauseExtras(true);
}

void Enemy::resumeAnimation() {
    for (engine::Armature* a : {mainArmature, shadeArmature}) {
        if (a) {
            a->getAnimation()->resume();
        }
    }
    pauseExtras(false);
    animationPaused = false;
}

// Plays "basic_shadow" from the enemy's own armature. The anchor at the bottom centre is the point
// around which placeShadowOnGround() scales it.
void Enemy::createShadow() {
    shadowArmature = engine::Armature::create(armatureNameOf(kind));
    shadowArmature->setPosition(kind ? kind->shadowOffset : engine::Vec2(0, 0));
    shadowArmature->setAnchorPoint(engine::Vec2(0.5f, 0));
    rootNode->addChild(shadowArmature, zorder::kActorShadow);
    shadowArmature->getAnimation()->play("basic_shadow", -1, -1);
}
