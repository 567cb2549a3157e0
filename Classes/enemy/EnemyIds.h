#pragma once

// Every enemy kind and boss part by its id: the wave tables, the enemy manager's factory and lane
// rules, the shot rules and the stat and collision tables (row id - 1; boss parts row id - 101)
// all use these numbers.
enum EnemyId : int {
    kTrooperId = 1,
    kSniperId = 2,
    kShieldId = 3,
    kHopperId = 4,
    kRollingBombId = 5,
    kTankId = 6,
    kAssassinId = 7,
    kNetherMoveId = 8,
    kNetherAttackId = 9,
    kSpitterId = 10,
    kBomberDroneId = 11,
    kBombId = 12,
    kItemDroneId = 13,
    kCrateId = 14,
    kFighterDroneId = 15,
    // Boss parts.
    kSummonerId = 101,
    kOrb1Id = 102,
    kOrb2Id = 103,
    kBehermothHeadId = 104,
    kBehermothArmId = 105,
    kBehermothBallId = 106,
};
