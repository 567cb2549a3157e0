/*
 * Checks the table of enemy kinds against the data it depends on: stat rows, armature files,
 * lanes, jitter and placement. The plain tests read the tables directly, while the EnemyKindsTest
 * ones need the battle fixture because they build enemies or load armatures. Regular kinds use ids
 * 1 to 15 and boss kinds 101 to 106, and each family has its own stat tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameData.h"
#include "enemy/EnemyKinds.h"
#include "enemy_test_support.h"
#include "engine/armature_data.h"
#include "engine/log.h"

namespace {

class EnemyKindsTest : public EnemyTest {};

// Gives the ids in table order, which is also the order in which missing rows are reported.
std::vector<int> kindIds() {
    std::vector<int> ids;
    for (const EnemyKind& kind : enemyKinds()) {
        ids.push_back(kind.id);
    }
    return ids;
}

}  // namespace

TEST(EnemyKinds, EveryKindHasItsRowInEveryStatTable) {
    EXPECT_THAT(missingEnemyRows(kindIds(), enemyTableSizes()), testing::IsEmpty());
    // Pins the number of tables, so the check above can't pass merely because a table dropped out
    // of the size list.
    EXPECT_EQ(enemyTableSizes().size(), 16u);
}

TEST(EnemyKinds, AKindWithoutARowFailsTheCheck) {
    std::vector<EnemyTableSize> tables = enemyTableSizes();
    // A table one row short for the regular kinds, one three short for the boss parts.
    tables.push_back({"shortTable", 14, false});
    // Row numbers count from the first id of the family. Fourteen regular rows cover ids 1 to 14
    // and miss 15; three boss rows cover 101 to 103 and miss 104, 105 and 106.
    tables.push_back({"shortBossTable", 3, true});
    EXPECT_THAT(missingEnemyRows(kindIds(), tables),
                testing::ElementsAre("shortTable: 15", "shortBossTable: 104", "shortBossTable: 105",
                                     "shortBossTable: 106"));
    // A kind id past the tables misses its row in every table of its family.
    const std::vector<std::string> missing = missingEnemyRows({16}, enemyTableSizes());
    // Id 16 counts as a regular kind, so eight of the sixteen tables report it and the boss tables
    // stay out.
    EXPECT_EQ(missing.size(), 8u);
    EXPECT_THAT(missing, testing::Contains("myEnemyCollisionSize: 16"));
}

TEST(EnemyKinds, AReadPastATableIsLoggedAndReadsZero) {
    engine::LogCapture log;
    EXPECT_EQ(enemyRow(myEnemyHP, kTankId), 30);
    EXPECT_EQ(enemyRow(myEnemyBossHP, kBehermothHeadId), 50);
    // Ids inside their table's range must read without logging, so the lines counted below come
    // from the bad ids alone.
    EXPECT_FALSE(log.contains("no row"));
    EXPECT_EQ(enemyRow(myEnemyHP, 16), 0);
    EXPECT_TRUE(log.contains("no row for enemy 16 in a table of 15 rows"));
    EXPECT_EQ(enemyRow(myEnemyCollisionSize, 0), engine::Size());
    EXPECT_EQ(enemyRow(myEnemyName, -3), "");
    EXPECT_EQ(enemyRow(myEnemyBossCollisionSize, 107), engine::Size());
    EXPECT_EQ(enemyRow(myEnemyBossScore, 100), 0);
    // Five bad reads, one line each: 16, 0 and -3 fall outside 1 to 15, and 107 and 100 fall
    // outside 101 to 106.
    EXPECT_EQ(log.count("no row for enemy"), 5u);
}

TEST(EnemyKinds, IdsAreUniqueAndOnlyTheirOwn) {
    std::set<int> seen;
    for (const EnemyKind& kind : enemyKinds()) {
        EXPECT_TRUE(seen.insert(kind.id).second) << kind.id;
        // Compares addresses: the lookup must return the table's own entry, not a copy or another
        // entry with the same id.
        EXPECT_EQ(findEnemyKind(kind.id), &kind);
        EXPECT_NE(kind.make, nullptr) << kind.id;
    }
    // Fifteen regular kinds plus six boss kinds.
    EXPECT_EQ(seen.size(), 21u);
    // Probes the edges of both id ranges, and 109, which lies beyond the boss range.
    for (int id : {0, 16, 100, 107, 109, -1}) {
        EXPECT_EQ(findEnemyKind(id), nullptr) << id;
    }
}

TEST(EnemyKinds, ArmatureNumbersComeFromTheNames) {
    // Evaluated while compiling, so a wrong number stops the build. The leading zero is dropped:
    // "ene08_ani" gives 8.
    static_assert(armatureNumberOf("ene08_ani") == 8);
    static_assert(armatureNumberOf("ene10_ani") == 10);
    static_assert(armatureNumberOf("boss03_ani") == 3);
    EXPECT_EQ(armatureFileCount(false), 10);
    // Follows the highest number, not the number of different files: the boss kinds use armatures
    // 1 and 3, and the count is 3.
    EXPECT_EQ(armatureFileCount(true), 3);
}

TEST_F(EnemyKindsTest, EachRowBuildsItsKindWithItsFileAndStats) {
    const struct {
        int id;
        int armatureNo;
        const char* name;
    } cases[] = {
        {1, 1, "Trooper"},
        {2, 2, "Sniper"},
        {3, 3, "Shield"},
        {4, 4, "Hopper"},
        {5, 4, "Bomb(Hopper)"},
        {6, 5, "Tank"},
        {7, 6, "Assassin"},
        {8, 7, "Nether(move)"},
        {9, 7, "Nether(attack)"},
        {10, 8, "Spitter"},
        {11, 9, "Bomber Drone"},
        {12, 9, "Bomb"},
        {13, 9, "Item Drone"},
        {14, 9, "Box"},
        {15, 10, "Fighter Drone"},
        {101, 1, "Summoner"},
        {102, 1, "Orbs A"},
        {103, 1, "Orbs B"},
        {104, 3, "Behemoth(Head)"},
        {105, 3, "Behemoth(Arm)"},
        {106, 3, "Behemoth(Light Ball)"},
    };
    // Makes a kind added to the table fail here until it gets a row in cases.
    ASSERT_EQ(std::size(cases), enemyKinds().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const EnemyKind* kind = findEnemyKind(c.id);
        ASSERT_NE(kind, nullptr);
        const std::unique_ptr<Enemy> e = kind->make();
        EXPECT_EQ(e->enemyId, c.id);
        EXPECT_EQ(e->armatureNo, c.armatureNo);
        EXPECT_EQ(e->enemyName, c.name);
    }
}

TEST_F(EnemyKindsTest, LanesJitterAndPlaceFollowTheRows) {
    const struct {
        int id;
        std::vector<int> lanes;
        int jitterSpan;
    } cases[] = {
        {kTrooperId, {0, 1, 2, 3, 4}, 10},
        {kSpitterId, {1, 2, 3}, 10},
        {kAssassinId, {0, 1, 2, 3, 4}, 20},
        {kNetherAttackId, {0, 1, 2, 3, 4}, 20},
        {kSniperId, {0, 4}, 10},
        {kBombId, {0}, 10},
        {kBehermothHeadId, {2}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const EnemyKind* kind = findEnemyKind(c.id);
        ASSERT_NE(kind, nullptr);
        // The lane storage can be longer than the kind's lane set; only the first count entries
        // belong to it.
        EXPECT_EQ(std::vector<int>(kind->lanes.lanes.begin(),
                                   kind->lanes.lanes.begin() + kind->lanes.count),
                  c.lanes);
        EXPECT_EQ(kind->jitterSpan, c.jitterSpan);
    }
    EXPECT_EQ(findEnemyKind(kBehermothHeadId)->placement, Placement::kGroundLine);
    EXPECT_EQ(findEnemyKind(kOrb1Id)->placement, Placement::kSummoned);
    // A single lane is taken without a draw: the head's only draw is its jitter.
    scriptRandom({9, 0});
    Enemy* head = manager->createEnemy(kBehermothHeadId, engine::Vec2(300, 800), -1);
    engine::setArc4randomSource(nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->lane, 2);
    // The given x of 300 stays, but kGroundLine placement replaces the height of 800 with 500. The
    // jitter draw of 9 doesn't show in the height either.
    EXPECT_EQ(head->rootNode->getPosition(), engine::Vec2(300, 500));
    EXPECT_EQ(head->rootNode->getLocalZOrder(), 199);
}

TEST_F(EnemyKindsTest, EveryKindsArmatureIsInThePack) {
    engine::ArmatureDataManager* store = engine::ArmatureDataManager::getInstance();
    for (const EnemyKind& kind : enemyKinds()) {
        SCOPED_TRACE(kind.armatureName);
        const std::string name = kind.armatureName;
        // Folder, file and armature share one name, so a kind's armatureName is enough to find all
        // three.
        const std::string path = "Enemy/" + name + "/" + name + ".ExportJson";
        store->addArmatureFileInfo(path);
        EXPECT_TRUE(store->isFileLoaded(path));
        // A loaded file may still lack an armature of this name, so the data is looked up
        // separately.
        EXPECT_NE(store->getArmatureData(name), nullptr);
    }
}
