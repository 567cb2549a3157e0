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

template <class Kind>
std::unique_ptr<Enemy> make() {
    return std::make_unique<Kind>();
}

constexpr LaneChoice kAllLanes{{0, 1, 2, 3, 4}, 5};
constexpr LaneChoice kUpperLanes{{1, 2, 3}, 3};
constexpr LaneChoice kSideLanes{{0, 4}, 2};
constexpr LaneChoice kTopLane{{2}, 1};
// Kinds that are dropped or laid where their maker stands; the lane is not theirs to choose.
constexpr LaneChoice kFirstLane{{0}, 1};

// Drawn below the feet by how far each kind's picture stands above its origin.
constexpr engine::Vec2 kFeetShadow(0, -5);

// Ids in order; a new kind is one row here.
constexpr EnemyKind kKinds[] = {
    {kTrooperId, "ene01_ani", kFeetShadow, kAllLanes, 10, Placement::kLaneStart, true,
     make<Trooper>},
    {kSniperId, "ene02_ani", kFeetShadow, kSideLanes, 10, Placement::kLaneStart, false,
     make<Sniper>},
    {kShieldId, "ene03_ani", kFeetShadow, kSideLanes, 10, Placement::kLaneStart, false,
     make<Shield>},
    {kHopperId, "ene04_ani", {0, -10}, kSideLanes, 10, Placement::kLaneStart, true, make<Hopper>},
    {kRollingBombId,
     "ene04_ani",
     {0, 0},
     kFirstLane,
     10,
     Placement::kLaneStart,
     false,
     make<BombHopper>},
    {kTankId, "ene05_ani", kFeetShadow, kSideLanes, 10, Placement::kLaneStart, false, make<Tank>},
    {kAssassinId,
     "ene06_ani",
     {0, Assassin::kShadowBase},
     kAllLanes,
     20,
     Placement::kLaneStart,
     false,
     make<Assassin>},
    {kNetherMoveId,
     "ene07_ani",
     {0, 0},
     kAllLanes,
     10,
     Placement::kLaneStart,
     false,
     make<NetherMove>},
    {kNetherAttackId,
     "ene07_ani",
     {-20, NetherAttack::kShadowDrop},
     kAllLanes,
     20,
     Placement::kLaneStart,
     true,
     make<NetherAttack>},
    {kSpitterId, "ene08_ani", {0, 0}, kUpperLanes, 10, Placement::kLaneStart, true, make<Spitter>},
    {kBomberDroneId,
     "ene09_ani",
     {0, 0},
     kSideLanes,
     10,
     Placement::kLaneStart,
     false,
     make<BomberDrone>},
    {kBombId, "ene09_ani", {0, 0}, kFirstLane, 10, Placement::kLaneStart, false, make<Bomb>},
    {kItemDroneId,
     "ene09_ani",
     {0, 0},
     kSideLanes,
     10,
     Placement::kLaneStart,
     false,
     make<ItemDrone>},
    {kCrateId, "ene09_ani", {0, 0}, kFirstLane, 10, Placement::kLaneStart, false, make<Box>},
    {kFighterDroneId,
     "ene10_ani",
     {0, 0},
     kAllLanes,
     10,
     Placement::kLaneStart,
     false,
     make<FighterDrone>},
    {kSummonerId, "boss01_ani", {0, 0}, kAllLanes, 10, Placement::kLaneStart, true, make<Summoner>},
    {kOrb1Id, "boss01_ani", {0, 0}, kFirstLane, 0, Placement::kSummoned, true, make<Orb1>},
    {kOrb2Id, "boss01_ani", {0, 0}, kFirstLane, 0, Placement::kSummoned, true, make<Orb2>},
    {kBehermothHeadId,
     "boss03_ani",
     {0, 0},
     kTopLane,
     10,
     Placement::kGroundLine,
     true,
     make<BehermothHead>},
    // The head adopts its arms and the arms their balls (EnemyManager::adopt).
    {kBehermothArmId,
     "boss03_ani",
     {0, 0},
     kSideLanes,
     10,
     Placement::kLaneStart,
     true,
     make<BehermothArm>},
    {kBehermothBallId,
     "boss03_ani",
     {0, 0},
     kSideLanes,
     10,
     Placement::kLaneStart,
     true,
     make<BehermothBall>},
};

}  // namespace

std::span<const EnemyKind> enemyKinds() { return kKinds; }

const EnemyKind* findEnemyKind(int id) {
    for (const EnemyKind& kind : kKinds) {
        if (kind.id == id) {
            return &kind;
        }
    }
    return nullptr;
}

int armatureFileCount(bool bossParts) {
    int count = 0;
    for (const EnemyKind& kind : kKinds) {
        if ((kind.id >= kFirstBossPartId) == bossParts) {
            count = std::max(count, armatureNumberOf(kind.armatureName));
        }
    }
    return count;
}
