#include "enemy/EnemyManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BattleLinks.h"
#include "Game.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "boss/BehermothArm.h"
#include "boss/BehermothBall.h"
#include "boss/BehermothHead.h"
#include "boss/Summoner.h"
#include "boss/SummonerOrbs.h"
#include "enemy/Assassin.h"
#include "enemy/Bomb.h"
#include "enemy/BomberDrone.h"
#include "enemy/Box.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyIds.h"
#include "enemy/EnemyLinks.h"
#include "enemy/FighterDrone.h"
#include "enemy/ItemDrone.h"
#include "enemy/Shield.h"
#include "enemy/Sniper.h"
#include "enemy/Spitter.h"
#include "enemy/Tank.h"
#include "enemy/Trooper.h"
// Rolling bomb blast.
#include "ItemManager.h"
#include "enemy/BombHopper.h"
#include "enemy/Hopper.h"
// Nether pair.
#include "enemy/NetherAttack.h"
#include "enemy/NetherMove.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "hero/Hero.h"

EnemyManager* EnemyManager::_instance = nullptr;

namespace {

constexpr const char* kTag = "EnemyManager";

bool isLane(int lane) { return lane >= 0 && lane < EnemyManager::kLaneCount; }

int drawFrom(std::initializer_list<int> lanes) {
    const uint32_t pick = engine::arc4random() % static_cast<uint32_t>(lanes.size());
    return *(lanes.begin() + pick);
}

// --- Orb pairs: two cracked orbs of one pair are destroyed together. A partner already dying -----
// is left alone, so a lone orb cannot be destroyed through it.
void refereeOrbPair(Enemy* e, const std::vector<Enemy*>& enemies) {
    if (!isSummonerOrb(e) || e->dead || !orbBroken(e)) {
        return;
    }
    for (Enemy* other : enemies) {
        if (other != e && isSummonerOrb(other) && !other->dead && orbBroken(other) &&
            orbPairId(other) == orbPairId(e)) {
            e->die();
            other->die();
            return;
        }
    }
}

// --- Spitter burst: once its burst has run, the burst inks the screen when it is near an ---------
// unprotected hero.
void refereeSpitterBurst(Enemy* e, const Hero* hero) {
    if (e->enemyId != kSpitterId) {
        return;
    }
    auto* spitter = static_cast<Spitter*>(e);
    if (!spitter->bursting || !spitter->burstDone || spitter->enemyState == 1) {
        return;
    }
    if (!hero) {
        // No hero to ink: the body still has to leave.
        spitter->explode(false);
        return;
    }
    const float d = distanceBetweenPoints(e->posX, e->posY, hero->posX, hero->posY);
    if (d > Spitter::kInkRange) {
        spitter->explode(false);
        return;
    }
    const ItemManager* items = ItemManager::getInstance();
    const bool protectedHero = hero->invincible || (items && items->isShieldOn());
    // A landed attack cannot be pending here; should one be, the body still leaves instead of
    // waiting for a verdict that never comes.
    spitter->explode(!protectedHero && !e->attackLanded);
}
// --- End Spitter burst ---------------------------------------------------------------------------

}  // namespace

// --- Rolling bomb blast --------------------------------------------------------------------------

namespace {

// Radius around the hero that an exploding rolling bomb reaches, measured from its collision point.
constexpr float kRollingBombBlastRadius = 110;
constexpr float kRollingBombBlastRadiusLane2 = 180;

bool heroProtected(const Hero* hero) {
    const ItemManager* items = ItemManager::getInstance();
    return hero->invincible || (items && items->isShieldOn());
}

// Settles once whether a rolling bomb's explosion reached the hero; a blast that reaches it lands
// as the bomb's attack and dazes the hero unless it is protected.
void refereeRollingBombBlast(Enemy* e, Hero* hero) {
    if (e->enemyId != kRollingBombId || !hero) {
        return;
    }
    auto* bomb = static_cast<BombHopper*>(e);
    if (!bomb->exploding || bomb->enemyState != BombHopper::STATE_EXPLODE || bomb->dead) {
        return;
    }
    const float d = distanceBetweenPoints(bomb->posX, bomb->posY - BombHopper::kCollisionDrop,
                                          hero->posX, hero->posY);
    const float radius = bomb->lane == 2 ? kRollingBombBlastRadiusLane2 : kRollingBombBlastRadius;
    if (d > radius) {
        bomb->explode(false);
        return;
    }
    if (bomb->attackLanded) {
        return;
    }
    bomb->explode(true);
    if (!heroProtected(hero)) {
        EnemyLinks::get().daze();
    }
}

// --- Falling bomb's blast ------------------------------------------------------------------------
// It hurts the hero near it and every enemy its box meets, once per bomb.
void applyBombBlast(Bomb* bomb, Hero* hero, const std::vector<Enemy*>& enemies) {
    if (bomb->blastApplied) {
        return;
    }
    if (hero && !hero->invincible) {
        const float d = distanceBetweenPoints(bomb->posX, bomb->posY, hero->posX, hero->posY);
        if (d < bomb->getCollisionRect().size.width) {
            hero->hit(bomb->damage);
            if (bomb->posX > Game::SCREEN_CENTER.x) {
                hero->unflip();
            } else {
                hero->flip();
            }
        }
    }
    // The rectangles meet with their origins as lower-left corners, so the blast reaches only to
    // the bomb's right and above it. A hit may add enemies to the list (a drone's cargo).
    const engine::Rect blast = bomb->getCollisionRect();
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy* other = enemies[i];
        if (other != bomb && other->getCollisionRect().intersectsRect(blast)) {
            other->hit(Bomb::kBlastDamageToEnemies, false);
        }
    }
    bomb->blastApplied = true;
}

}  // namespace

EnemyManager::EnemyManager() {
    const float w = Game::SCREEN_SIZE.x;
    const float h = Game::SCREEN_SIZE.y;
    const float cx = Game::SCREEN_CENTER.x;
    const auto r = static_cast<float>(static_cast<double>(w) / 2.0 + 180.0);
    const engine::Vec2 groundCentre(cx, Enemy::kGroundY);
    startPoints = {
        engine::Vec2(-120, Enemy::kGroundY),
        groundCentre + pointByDis(135, r),
        engine::Vec2(cx, h - 100),
        groundCentre + pointByDis(45, r),
        engine::Vec2(w + 120, Enemy::kGroundY),
    };
}

EnemyManager::~EnemyManager() {
    // The wave director empties the list first; whatever is left is still owned here.
    freeAll();
    if (_instance == this) {
        _instance = nullptr;
        BattleLinks& battle = BattleLinks::get();
        battle.killAllEnemies = nullptr;
        battle.resumeEnemyAnimations = nullptr;
    }
}

void EnemyManager::init(engine::Node* layer) {
    _instance = this;
    enemyLayer = layer;
    lightUp = LightUpManager::getInstance();
    // The hero's super attack ends through these.
    BattleLinks& battle = BattleLinks::get();
    battle.killAllEnemies = [this](bool shieldFlag) { killAllEnemies(shieldFlag); };
    battle.resumeEnemyAnimations = [this] { resumeAnimation(); };
}

EnemyManager* EnemyManager::getInstance() { return _instance; }

// --- Factory -------------------------------------------------------------------------------------

Enemy* EnemyManager::constructKind(int id) {
    switch (id) {
        case kTrooperId:
            return new Trooper();
        case kSniperId:
            return new Sniper();
        case kSpitterId:
            return new Spitter();
        case kShieldId:
            return new Shield();
        case kTankId:
            return new Tank();
        case kAssassinId:
            return new Assassin();
        case kHopperId:
            return new Hopper();
        case kRollingBombId:
            return new BombHopper();
        case kNetherMoveId:
            return new NetherMove();
        case kNetherAttackId:
            return new NetherAttack();
        case kBomberDroneId:
            return new BomberDrone();
        case kBombId:
            return new Bomb();
        case kItemDroneId:
            return new ItemDrone();
        case kCrateId:
            return new Box();
        case kFighterDroneId:
            return new FighterDrone();
        case kSummonerId:
            return new Summoner();
        // The Behemoth's parts.
        case kBehermothHeadId:
            return new BehermothHead();
        case kBehermothArmId:
            return new BehermothArm();
        case kBehermothBallId:
            return new BehermothBall();
        default:
            return nullptr;
    }
}

int EnemyManager::chooseLane(int id) {
    switch (id) {
        case kTrooperId:
        case kAssassinId:
        case kNetherMoveId:
        case kNetherAttackId:
        case kFighterDroneId:
        case kSummonerId:
            return drawFrom({0, 1, 2, 3, 4});
        case kSpitterId:
            return drawFrom({1, 2, 3});
        case kBehermothHeadId:
            return 2;
        case kRollingBombId:
        case kBombId:
        case kCrateId:
            return 0;
        default:
            return drawFrom({0, 4});
    }
}

int EnemyManager::spawnJitter(int id) {
    // Signed on purpose: the unsigned draw minus 5 must go below zero.
    if (id == kAssassinId || id == kNetherAttackId) {
        return static_cast<int>(engine::arc4random() % 20u) - 10;
    }
    return static_cast<int>(engine::arc4random() % 10u) - 5;
}

engine::Vec2 EnemyManager::spawnPosition(int id, engine::Vec2 pos, int lane, int jitter) const {
    engine::Vec2 at = pos;
    if (pos.x == kOffscreen && pos.y == kOffscreen) {
        const engine::Vec2 start = getStartPt(lane);
        at = engine::Vec2(start.x, start.y + static_cast<float>(jitter));
    }
    if (id == kBehermothHeadId) {
        at.y = Enemy::kGroundY;
    }
    return at;
}

Enemy* EnemyManager::createEnemy(int id, engine::Vec2 pos, int lane) {
    if (!enemyLayer) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: enemy %d asked for before init", id);
        return nullptr;
    }
    Enemy* enemy = constructKind(id);
    if (!enemy) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no enemy kind for id %d",
                            id);
        return nullptr;
    }
    enemy->addArmatureFile();
    if (lane != kAnyLane && !isLane(lane)) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: lane %d for enemy %d is no lane", lane, id);
        lane = kAnyLane;
    }
    if (lane == kAnyLane) {
        lane = chooseLane(id);
    }
    const int jitter = spawnJitter(id);
    const engine::Vec2 at = spawnPosition(id, pos, lane, jitter);
    const int z =
        id == kBehermothHeadId ? kHeadZOrder : static_cast<int>(enemies.size()) + kBaseZOrder;
    enemyLayer->addChild(enemy->init(at, lane), z);
    enemy->createMe();
    enemies.push_back(enemy);
    const Hero* hero = enemyTargetHero();
    if (hero && hero->superActive) {
        // Frozen like every other enemy until the super attack resumes them.
        enemy->pauseAnimation();
    }
    return enemy;
}

Enemy* EnemyManager::createOrb(int id, engine::Vec2 pos, int lane) {
    Enemy* orb = nullptr;
    if (id == Orb1::kId) {
        orb = new Orb1();
    } else if (id == Orb2::kId) {
        orb = new Orb2();
    }
    if (!orb) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no orb kind for id %d",
                            id);
        return nullptr;
    }
    if (!enemyLayer || !isLane(lane)) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no orb %d on lane %d", id,
                            lane);
        delete orb;
        return nullptr;
    }
    enemyLayer->addChild(orb->init(pos, lane), static_cast<int>(enemies.size()) + kBaseZOrder);
    enemies.push_back(orb);
    orb->createMe();
    return orb;
}

// --- Per-frame referee ---------------------------------------------------------------------------

void EnemyManager::process(float dt) {
    Hero* hero = enemyTargetHero();
    // An index walk that re-reads the size: enemies created during the pass join it and get their
    // first step when the walk reaches them; removals shift the index instead of invalidating it.
    for (stepIndex = 0; stepIndex < static_cast<int>(enemies.size());) {
        Enemy* e = enemies[static_cast<size_t>(stepIndex)];
        e->process(dt);
        if (stepIndex >= static_cast<int>(enemies.size()) ||
            enemies[static_cast<size_t>(stepIndex)] != e) {
            // The enemy took itself off the list during its step; the entry that moved into its
            // place has not been stepped yet.
            continue;
        }
        e->setZOrder(stepIndex + kBaseZOrder);
        refereeOrbPair(e, enemies);
        refereeShade(e);
        refereeSpitterBurst(e, hero);
        refereeRollingBombBlast(e, hero);
        refereeLandedAttack(e, hero);
        refereeFacing(e, hero);
        if (e->enemyState == Enemy::STATE_READY_TO_BE_REMOVED) {
            removeEnemy(stepIndex);
        } else {
            ++stepIndex;
        }
    }
    stepIndex = -1;
}

void EnemyManager::refereeShade(Enemy* e) {
    const bool lit = lightUp && lightUp->isLightUp();
    if (lit && !e->shadeOn) {
        e->turnOnShade();
    } else if (!lit && e->shadeOn) {
        e->turnOffShade();
    }
}

void EnemyManager::turnHeroToward(Hero* hero, const Enemy* e) {
    if (e->posX > Game::SCREEN_CENTER.x) {
        hero->unflip();
    } else {
        hero->flip();
    }
}

void EnemyManager::refereeLandedAttack(Enemy* e, Hero* hero) {
    if (!e->attackLanded || e->attackApplied) {
        return;
    }
    e->attackApplied = true;
    if (e->enemyId == Bomb::kId) {
        applyBombBlast(static_cast<Bomb*>(e), hero, enemies);
        return;
    }
    if (hero) {
        if (hero->heroState != kHeroHit && hero->heroState != kHeroDead) {
            hero->hit(e->damage);
        }
        turnHeroToward(hero, e);
    }
    // The Nether attacker ends its attack itself.
    if (e->enemyId != kNetherAttackId) {
        e->attackFinish();
    }
}

void EnemyManager::refereeFacing(Enemy* e, Hero* hero) {
    if (!hero || e->flipped || e->bossPart || e->enemyId == kBomberDroneId ||
        e->enemyId == kItemDroneId) {
        return;
    }
    // Enemies never turn back here.
    if (hero->posX > e->posX) {
        e->flip();
    }
}

// --- Removal -------------------------------------------------------------------------------------

void EnemyManager::removeEnemy(int index) {
    if (index < 0 || index >= static_cast<int>(enemies.size())) {
        return;
    }
    Enemy* e = enemies[static_cast<size_t>(index)];
    enemies.erase(enemies.begin() + index);
    // Detached here; the kind's destructor then finds the node already gone.
    e->remove();
    delete e;
}

void EnemyManager::removeEnemy(Enemy* enemy) {
    const auto it = std::find(enemies.begin(), enemies.end(), enemy);
    if (it == enemies.end()) {
        return;
    }
    const auto index = static_cast<int>(it - enemies.begin());
    enemies.erase(it);
    if (stepIndex >= 0 && index < stepIndex) {
        --stepIndex;
    }
}

void EnemyManager::freeAll() {
    std::vector<Enemy*> leaving;
    leaving.swap(enemies);
    for (Enemy* e : leaving) {
        e->remove();
        delete e;
    }
}

void EnemyManager::clearAllEnemies() { freeAll(); }

void EnemyManager::removeManager() { freeAll(); }

// --- Whole-list operations -----------------------------------------------------------------------

void EnemyManager::pauseAnimation() {
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->pauseAnimation();
    }
}

void EnemyManager::resumeAnimation() {
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->resumeAnimation();
    }
}

void EnemyManager::gameEndToAllEnemies() {
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->gameEnd();
        enemies[i]->pauseAnimation();
    }
}

void EnemyManager::gameResumeToAllEnemies() {
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->gameEnd();
        enemies[i]->resumeAnimation();
    }
}

void EnemyManager::killAllEnemies(bool shieldFlag) {
    // Kills may create enemies (a drone's bomb or crate); the walk re-reads the size.
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy* e = enemies[i];
        if (!e->mainArmature) {
            continue;
        }
        if (shieldFlag && e->bossPart && e->enemyId == Summoner::kId) {
            // The Summoner only shows its shield.
            if (auto* summoner = dynamic_cast<Summoner*>(e)) {
                summoner->showShieldForSuper();
            }
            continue;
        }
        if (!e->dead && !e->untargetable) {
            e->kill();
        }
    }
}

// --- Lanes and id maps ---------------------------------------------------------------------------

engine::Vec2 EnemyManager::getStartPt(int lane) const {
    if (!isLane(lane)) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: no start point for lane %d", lane);
        return startPoints[2];
    }
    return startPoints[static_cast<size_t>(lane)];
}

int EnemyManager::getActualIDBySetID(int setId) {
    switch (setId) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
            return 6;
        case 6:
            return 7;
        case 7:
            return 8;
        case 8:
            return 10;
        case 9:
            return 11;
        case 10:
            return 13;
        case 11:
            return 15;
        default:
            return 1;
    }
}

int EnemyManager::getActualBossIDBySetID(int bossSetId) {
    switch (bossSetId) {
        case 101:
            return 101;
        case 102:
        case 103:
            return 104;
        default:
            return 0;
    }
}

int EnemyManager::getSetBossIDByActualID(int enemyId) {
    switch (enemyId) {
        case 101:
            return 101;
        case 104:
            return 103;
        case 109:
            return 102;
        default:
            return 0;
    }
}
