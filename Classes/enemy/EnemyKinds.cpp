/*
 * Keeps the table that turns an enemy id into everything needed to build and place that enemy,
 * along with the lookups over it. A caller finds the row by id, calls its make pointer for a fresh
 * object and reads lanes, jitter and placement from the same row. The table is constant and
 * nothing here holds state, so rows may be kept by pointer and the lookups called in any order.
 */
#include "enemy/EnemyKinds.h"

#include <algorithm>

#include "GameData.h"
#include "boss/BehermothArm.h"
#include "boss/BehermothBall.h"
#include "boss/BehermothHead.h"
#include "boss/Summoner.h"
#include "boss/SummonerOrbs.h"
#include "enemy/Assassin.h"
#include "enemy/Bomb.h"
#include "enemy/BombHopper.h"
#include "enemy/BomberDrone.h"
#include "enemy/Box.h"
#include "enemy/EnemyIds.h"
#include "enemy/FighterDrone.h"
#include "enemy/Hopper.h"
#include "enemy/ItemDrone.h"
#include "enemy/NetherAttack.h"
#include "enemy/NetherMove.h"
#include "enemy/Shield.h"
#include "enemy/Sniper.h"
#include "enemy/Spitter.h"
#include "enemy/Tank.h"
#include "enemy/Trooper.h"

namespace {

// One instance per class gives every row a plain function pointer of the same type, which a
// constexpr table can hold. The class must derive from Enemy and have a public constructor that
// takes no arguments.
template <class Kind>
std::unique_ptr<Enemy> make() {
    // The pointer converts to the base type on return; deleting through it is sound because
    // Enemy's destructor is virtual.
    return std::make_unique<Kind>();
}

// The count must match the filled entries: the array has five slots, and the unused ones are zero,
// which would read as lane 0 if a draw reached them.
constexpr LaneChoice kAllLanes{{0, 1, 2, 3, 4}, 5};
constexpr LaneChoice kUpperLanes{{1, 2, 3}, 3};
constexpr LaneChoice kTopLane{{2}, 1};
// Kinds that are dropped or laid where their maker stands; the lane is not theirs to choose.
constexpr LaneChoice kFirstLane{{0}, 1};

// Drawn below the feet by how far each kind's picture stands above its origin.
constexpr engine::Vec2 kFeetShadow(0, -5);

// Ids in order; a new kind is one row here. Unnamed fields: side lanes 0 and 4, a jitter of
// -5..4, placed at the lane's start, x and y its own, no shadow offset.
constexpr EnemyKind kKinds[] = {
    {.id = kTrooperId,
     .armatureName = "ene01_ani",
     .shadowOffset = kFeetShadow,
     .lanes = kAllLanes,
     .followsRootNode = true,
     .make = make<Trooper>},
    {.id = kSniperId,
     .armatureName = "ene02_ani",
     .shadowOffset = kFeetShadow,
     .make = make<Sniper>},
    {.id = kShieldId,
     .armatureName = "ene03_ani",
     .shadowOffset = kFeetShadow,
     .make = make<Shield>},
    {.id = kHopperId,
     .armatureName = "ene04_ani",
     .shadowOffset = {0, -10},
     .followsRootNode = true,
     .make = make<Hopper>},
    {.id = kRollingBombId,
     .armatureName = "ene04_ani",
     .lanes = kFirstLane,
     .make = make<BombHopper>},
    {.id = kTankId, .armatureName = "ene05_ani", .shadowOffset = kFeetShadow, .make = make<Tank>},
    {.id = kAssassinId,
     .armatureName = "ene06_ani",
     .shadowOffset = {0, Assassin::kShadowBase},
     .lanes = kAllLanes,
     .jitterSpan = 20,
     .make = make<Assassin>},
    {.id = kNetherMoveId,
     .armatureName = "ene07_ani",
     .lanes = kAllLanes,
     .make = make<NetherMove>},
    {.id = kNetherAttackId,
     .armatureName = "ene07_ani",
     .shadowOffset = {-20, NetherAttack::kShadowDrop},
     .lanes = kAllLanes,
     .jitterSpan = 20,
     .followsRootNode = true,
     .make = make<NetherAttack>},
    {.id = kSpitterId,
     .armatureName = "ene08_ani",
     .lanes = kUpperLanes,
     .followsRootNode = true,
     .make = make<Spitter>},
    {.id = kBomberDroneId, .armatureName = "ene09_ani", .make = make<BomberDrone>},
    {.id = kBombId, .armatureName = "ene09_ani", .lanes = kFirstLane, .make = make<Bomb>},
    {.id = kItemDroneId, .armatureName = "ene09_ani", .make = make<ItemDrone>},
    {.id = kCrateId, .armatureName = "ene09_ani", .lanes = kFirstLane, .make = make<Box>},
    {.id = kFighterDroneId,
     .armatureName = "ene10_ani",
     .lanes = kAllLanes,
     .make = make<FighterDrone>},
    {.id = kSummonerId,
     .armatureName = "boss01_ani",
     .lanes = kAllLanes,
     .followsRootNode = true,
     .make = make<Summoner>},
    {.id = kOrb1Id,
     .armatureName = "boss01_ani",
     .placement = Placement::kSummoned,
     .followsRootNode = true,
     .make = make<Orb1>},
    {.id = kOrb2Id,
     .armatureName = "boss01_ani",
     .placement = Placement::kSummoned,
     .followsRootNode = true,
     .make = make<Orb2>},
    {.id = kBehermothHeadId,
     .armatureName = "boss03_ani",
     .lanes = kTopLane,
     .placement = Placement::kGroundLine,
     .followsRootNode = true,
     .make = make<BehermothHead>},
    // The head adopts its arms and the arms their balls (EnemyManager::adopt).
    {.id = kBehermothArmId,
     .armatureName = "boss03_ani",
     .followsRootNode = true,
     .make = make<BehermothArm>},
    {.id = kBehermothBallId,
     .armatureName = "boss03_ani",
     .followsRootNode = true,
     .make = make<BehermothBall>},
};

}  // namespace

// A view of the static table, so it stays valid for the whole run and copies nothing.
std::span<const EnemyKind> enemyKinds() { return kKinds; }

// Compares ids instead of indexing, because they jump from 15 to 101. The pointer leads into the
// static table: callers may keep it and must not free it.
const EnemyKind* findEnemyKind(int id) {
    for (const EnemyKind& kind : kKinds) {
        if (kind.id == id) {
            return &kind;
        }
    }
    // Ids can come from spawn data, so callers have to test for this before reading the row.
    return nullptr;
}

// Takes the highest number, not the number of different files, so gaps count too: the boss rows
// use 1 and 3, which gives 3, and the regular rows run up to 10.
int armatureFileCount(bool bossParts) {
    int count = 0;
    for (const EnemyKind& kind : kKinds) {
        // True when the row belongs to the group asked for: both sides true for a boss part, both
        // false for a regular kind.
        if ((kind.id >= kFirstBossPartId) == bossParts) {
            count = std::max(count, armatureNumberOf(kind.armatureName));
        }
    }
    return count;
}
