/*
 * Owns the enemies on the battlefield, from spawning through the per-frame pass to removal. init
 * must come first, since creation needs the layer; each new enemy gets its root node added there
 * and joins the list. process then steps the enemies in list order and settles draw order, shade,
 * attacks and facing for each before moving on. The list position doubles as the base of the draw
 * order, and stepIndex keeps the walk correct when enemies leave the list in the middle of it.
 */
#include "enemy/EnemyManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BattleLinks.h"
#include "Game.h"
#include "LightUpManager.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyKinds.h"
#include "enemy/EnemyLinks.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "hero/Hero.h"

// Set by init, not by the constructor, and cleared by the destructor of the manager it points to.
EnemyManager* EnemyManager::_instance = nullptr;

namespace {

constexpr const char* kTag = "EnemyManager";
// Draw orders: a new enemy at the list's length + 205 (its place in the list from then on), the
// Behemoth's head behind all of them, a boss's own parts at the list's length + 225.
constexpr int kBaseZOrder = 205;
constexpr int kHeadZOrder = 199;
constexpr int kBossPartZOrder = 225;

bool isLane(int lane) { return lane >= 0 && lane < EnemyManager::kLaneCount; }

// The spawn tables' set ids and the enemy ids they stand for.
struct IdPair {
    int from;
    int to;
};
// From set id 5 on the numbers drift apart, because the rolling bomb, the nether attack, the bomb
// and the crate have no set id: 5 gives the tank (6), 8 the spitter (10).
constexpr IdPair kEnemyBySetId[] = {{1, 1}, {2, 2},  {3, 3},  {4, 4},   {5, 6},  {6, 7},
                                    {7, 8}, {8, 10}, {9, 11}, {10, 13}, {11, 15}};
// Two sets lead to the same boss, so the way back is not exact: 102 gives 104, and 104 gives 103.
constexpr IdPair kBossBySetId[] = {{101, 101}, {102, 104}, {103, 104}};
// The boss spawn table's rows by boss (row = result - 101); no boss has id 109.
constexpr IdPair kBossSetByBossId[] = {{101, 101}, {104, 103}, {109, 102}};

// The first matching pair wins; an id without a pair gives the fallback, so each caller picks one
// that suits its meaning.
template <size_t N>
int mapId(const IdPair (&pairs)[N], int from, int fallback) {
    for (const IdPair& pair : pairs) {
        if (pair.from == from) {
            return pair.to;
        }
    }
    return fallback;
}

}  // namespace

EnemyManager::EnemyManager() {
    const float w = Game::SCREEN_SIZE.x;
    const float h = Game::SCREEN_SIZE.y;
    const float cx = Game::SCREEN_CENTER.x;
    // The diagonal lanes start on a circle around the ground centre, 180 wider than half the
    // screen. For a width of 1000 the radius is 680, which puts lanes 1 and 3 about 481 to either
    // side and 481 above the ground line.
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
    // A later manager may have taken over in its own init; then the instance and the callbacks are
    // its own and must stay. Otherwise the callbacks have to go, as they capture this object.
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
    // Both callbacks capture this manager, so they may be called only while it lives; the
    // destructor clears them.
    battle.killAllEnemies = [this](bool shieldFlag) { killAllEnemies(shieldFlag); };
    battle.resumeEnemyAnimations = [this] { resumeAnimation(); };
}

EnemyManager* EnemyManager::getInstance() { return _instance; }

// --- Factory -------------------------------------------------------------------------------------

int EnemyManager::chooseLane(const EnemyKind& kind) {
    if (kind.lanes.count <= 1) {
        return kind.lanes.lanes[0];
    }
    // The pick is an index into the choice, not a lane: with lanes 0 and 4, pick 1 means lane 4.
    const uint32_t pick = engine::arc4random() % static_cast<uint32_t>(kind.lanes.count);
    return kind.lanes.lanes[pick];
}

int EnemyManager::spawnJitter(const EnemyKind& kind) {
    // Signed on purpose: the unsigned draw minus half the span must go below zero.
    const auto span = static_cast<uint32_t>(kind.jitterSpan);
    // A span of 20 gives -10 to 9. The span must not be zero, since it is the divisor.
    return static_cast<int>(engine::arc4random() % span) - kind.jitterSpan / 2;
}

engine::Vec2 EnemyManager::spawnPosition(const EnemyKind& kind, engine::Vec2 pos, int lane,
                                         int jitter) const {
    engine::Vec2 at = pos;
    // Both coordinates must hold the marker to ask for the lane's start; a point with just one of
    // them is used as it is.
    if (pos.x == kOffscreen && pos.y == kOffscreen) {
        const engine::Vec2 start = getStartPt(lane);
        at = engine::Vec2(start.x, start.y + static_cast<float>(jitter));
    }
    // Replaces whatever y was chosen above, jitter included.
    if (kind.placement == Placement::kGroundLine) {
        at.y = Enemy::kGroundY;
    }
    return at;
}

// Takes ownership and hands back a plain pointer, which is good only until the enemy is removed or
// freed.
Enemy* EnemyManager::list(std::unique_ptr<Enemy> enemy) {
    Enemy* listed = enemy.get();
    enemies.owned.push_back(std::move(enemy));
    return listed;
}

// Builds an enemy in fixed steps: make the object, load its armature file, settle the lane and
// point, init, add the root node, createMe, list. Returns null before init or for an id that is
// unknown or reserved for createOrb; a bad lane only falls back to the kind's own choice.
Enemy* EnemyManager::createEnemy(int id, engine::Vec2 pos, int lane) {
    if (!enemyLayer) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: enemy %d asked for before init", id);
        return nullptr;
    }
    const EnemyKind* kind = findEnemyKind(id);
    if (!kind || kind->placement == Placement::kSummoned) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no enemy kind for id %d",
                            id);
        return nullptr;
    }
    std::unique_ptr<Enemy> enemy = kind->make();
    enemy->addArmatureFile();
    if (lane != kAnyLane && !isLane(lane)) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: lane %d for enemy %d is no lane", lane, id);
        lane = kAnyLane;
    }
    if (lane == kAnyLane) {
        lane = chooseLane(*kind);
    }
    const int jitter = spawnJitter(*kind);
    const engine::Vec2 at = spawnPosition(*kind, pos, lane, jitter);
    // The size is read before the enemy is listed, so it equals its coming index: with three
    // enemies listed, the fourth gets 208, the same value process hands it at index 3.
    const int z = kind->placement == Placement::kGroundLine
                      ? kHeadZOrder
                      : static_cast<int>(enemies.size()) + kBaseZOrder;
    enemyLayer->addChild(enemy->init(at, lane), z);
    enemy->createMe();
    Enemy* created = list(std::move(enemy));
    // Null outside a battle, in which case the enemy starts unpaused.
    const Hero* hero = enemyTargetHero();
    if (hero && hero->superActive) {
        // Frozen like every other enemy until the super attack resumes them.
        created->pauseAnimation();
    }
    return created;
}

// Unlike createEnemy, it refuses a bad lane instead of drawing one, because the caller decides
// where a summoned part stands.
Enemy* EnemyManager::createOrb(int id, engine::Vec2 pos, int lane) {
    const EnemyKind* kind = findEnemyKind(id);
    if (!kind || kind->placement != Placement::kSummoned) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no orb kind for id %d",
                            id);
        return nullptr;
    }
    if (!enemyLayer || !isLane(lane)) {
        engine::platformLog(engine::LogLevel::Warn, kTag, "EnemyManager: no orb %d on lane %d", id,
                            lane);
        return nullptr;
    }
    std::unique_ptr<Enemy> orb = kind->make();
    enemyLayer->addChild(orb->init(pos, lane), static_cast<int>(enemies.size()) + kBaseZOrder);
    // Listed before createMe, so the orb is already among the enemies when its own setup runs.
    Enemy* created = list(std::move(orb));
    created->createMe();
    return created;
}

// Takes over a part its owner has already built. The part belongs to this call even when refused:
// returning null frees it, so the caller must not keep an older pointer to it.
Enemy* EnemyManager::adopt(std::unique_ptr<Enemy> part, engine::Vec2 at, int lane) {
    if (!part) {
        return nullptr;
    }
    if (!enemyLayer) {
        engine::platformLog(engine::LogLevel::Warn, kTag,
                            "EnemyManager: boss part %d offered before init", part->enemyId);
        return nullptr;
    }
    // This order holds until the walk in process reaches the part and calls setZOrder with its
    // list place + 205.
    enemyLayer->addChild(part->init(at, lane), static_cast<int>(enemies.size()) + kBossPartZOrder);
    part->createMe();
    return list(std::move(part));
}

// --- Per-frame referee ---------------------------------------------------------------------------

void EnemyManager::process(float dt) {
    Hero* hero = enemyTargetHero();
    // An index walk that re-reads the size: enemies created during the pass join it and get their
    // first step when the walk reaches them; removals shift the index instead of invalidating it.
    for (stepIndex = 0; stepIndex < static_cast<int>(enemies.size());) {
        Enemy* e = enemies[static_cast<size_t>(stepIndex)];
        e->step(dt);
        // Only the pointer is compared, since the enemy may already be freed. If the one at index
        // 2 left, the former index 3 now sits there and is stepped next; had index 0 left instead,
        // stepIndex fell to 1 and still finds the same enemy.
        if (stepIndex >= static_cast<int>(enemies.size()) ||
            enemies[static_cast<size_t>(stepIndex)] != e) {
            // The enemy took itself off the list during its step; the entry that moved into its
            // place has not been stepped yet.
            continue;
        }
        e->setZOrder(stepIndex + kBaseZOrder);
        e->settleWithOthers(enemies);
        refereeShade(e);
        e->settleBurst(hero);
        refereeLandedAttack(e, hero);
        refereeFacing(e, hero);
        // Tested last, so an enemy that finishes in this frame still has its burst and landed
        // attack settled. The index stays put after the removal because the next enemy slides into
        // it.
        if (e->enemyState == Enemy::STATE_READY_TO_BE_REMOVED) {
            removeEnemy(stepIndex);
        } else {
            ++stepIndex;
        }
    }
    // Marks that no walk is running, so removals by pointer leave the index alone.
    stepIndex = -1;
}

// Acts only when the light and the shade disagree. A shade that cannot show may leave shadeOn
// unset, and is then asked again each frame until it can.
void EnemyManager::refereeShade(Enemy* e) {
    const bool lit = lightUp && lightUp->isLightUp();
    if (lit && !e->shadeOn) {
        e->turnOnShade();
    } else if (!lit && e->shadeOn) {
        e->turnOffShade();
    }
}

void EnemyManager::refereeLandedAttack(Enemy* e, Hero* hero) {
    if (!e->attackLanded || e->attackApplied) {
        return;
    }
    // Set before the call, so that flags cleared in attackFinish for a next attack are not
    // overwritten afterwards.
    e->attackApplied = true;
    e->applyLandedAttack(hero, enemies);
}

// Enemies face left by default, so only a hero standing to the right calls for a turn; at equal x
// nothing happens.
void EnemyManager::refereeFacing(Enemy* e, Hero* hero) {
    if (!hero || e->flipped || e->bossPart || e->keepsItsFacing()) {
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
    // Moved out before the erase, so the list no longer holds the enemy while remove runs. It is
    // freed when this function returns, and pointers to it end there.
    std::unique_ptr<Enemy> e = std::move(enemies.owned[static_cast<size_t>(index)]);
    enemies.owned.erase(enemies.owned.begin() + index);
    // Detached here; freeing it then finds the node already gone.
    e->remove();
}

// Hands the enemy to the caller without taking it off the screen; dropping the result frees it,
// and its destructor does that. Null if it is not listed.
std::unique_ptr<Enemy> EnemyManager::removeEnemy(Enemy* enemy) {
    auto& owned = enemies.owned;
    const auto it =
        std::find_if(owned.begin(), owned.end(),
                     [enemy](const std::unique_ptr<Enemy>& e) { return e.get() == enemy; });
    if (it == owned.end()) {
        return nullptr;
    }
    const auto index = static_cast<int>(it - owned.begin());
    std::unique_ptr<Enemy> taken = std::move(*it);
    owned.erase(it);
    // Everything behind the gap moves down by one. Removing the enemy being stepped leaves the
    // index unchanged, and process notices that another one stands there.
    if (stepIndex >= 0 && index < stepIndex) {
        --stepIndex;
    }
    return taken;
}

void EnemyManager::freeAll() {
    EnemyList::Owned leaving;
    // The list is emptied first, so code reached from remove or a destructor finds no half-freed
    // entries in it.
    leaving.swap(enemies.owned);
    for (std::unique_ptr<Enemy>& e : leaving) {
        e->remove();
        e.reset();
    }
}

void EnemyManager::clearAllEnemies() { freeAll(); }

// Empties the list only: the layer, the instance and the battle callbacks stay until the
// destructor.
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
        // Without a body there is nothing to play a death on.
        if (!e->mainArmature) {
            continue;
        }
        // The kind is asked only under the flag and only for boss parts; without the flag a boss
        // part is killed like the rest.
        if (shieldFlag && e->bossPart && e->shieldsFromSuperAttack()) {
            continue;
        }
        // An enemy already dying must not be killed again, or its death would start over.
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
        // The top lane's start, so a bad lane still yields a usable point.
        return startPoints[2];
    }
    return startPoints[static_cast<size_t>(lane)];
}

// An unknown set id becomes a trooper, so a spawn entry still produces an enemy.
int EnemyManager::getActualIDBySetID(int setId) { return mapId(kEnemyBySetId, setId, 1); }

int EnemyManager::getActualBossIDBySetID(int bossSetId) {
    // 0 matches no row of the kind table, so createEnemy would log it and return null.
    return mapId(kBossBySetId, bossSetId, 0);
}

int EnemyManager::getSetBossIDByActualID(int enemyId) {
    // Boss 104 gives 103, which is row 2 of the spawn table. 0 means no row, as for an arm (105),
    // so check it before subtracting 101.
    return mapId(kBossSetByBossId, enemyId, 0);
}
