/*
 * Pins the game's data tables to expected values: texts per language, item tables, enemy and boss
 * stats, and the spawn patterns with their weights and wave quotas. Many of these vectors are
 * parallel and read with one shared index, so sizes are checked before entries. Long tables are
 * sampled at chosen rows, while each of the 23 spawn patterns is compared through summary counts.
 * One test ties tables together, so that a wave's quota can be met by the patterns it may draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameData.h"

namespace {

// Outer index into the text tables: row 0 holds the Japanese texts, row 1 the English ones used
// otherwise.
constexpr int kJapanese = 0;
constexpr int kOther = 1;

}  // namespace

TEST(GameDataTexts, SoundHeroAndBoostTables) {
    EXPECT_EQ(SOUND_BGM,
              (std::vector<std::string>{"sounds/bgm.mp3", "sounds/034-manner.mp3",
                                        "sounds/080-t_battle.mp3", "sounds/088-odorou.mp3"}));
    EXPECT_EQ(myHeroName, std::vector<std::string>{"Vida"});
    EXPECT_EQ(myWaveBoostCost, std::vector<int>(7, 20));

    // ASSERT ends the test before a missing row could be indexed past the end; EXPECT would carry
    // on into undefined behaviour.
    ASSERT_EQ(myWaveBoostDescStr.size(), 2u);
    ASSERT_EQ(myWaveBoostDescStr[kJapanese].size(), 7u);
    ASSERT_EQ(myWaveBoostDescStr[kOther].size(), 7u);
    EXPECT_EQ(myWaveBoostDescStr[kJapanese][4], "HP +1");
    EXPECT_EQ(myWaveBoostDescStr[kOther][4], "Refill 1 HP.");
    EXPECT_EQ(myWaveBoostDescStr[kJapanese][1], "遠くの敵にも50%の確率でクリティカルダメージ");
    // Boost 2 uses the full-width percent sign, boost 1 the ASCII one.
    EXPECT_EQ(myWaveBoostDescStr[kJapanese][2], "敵のHPを50\xEF\xBC\x85減らす");
    EXPECT_EQ(myWaveBoostDescStr[kOther][0], "Extend boost effect time 10 sec.");
    EXPECT_EQ(myWaveBoostDescStr[kOther][6], "Will not stagger after hit by enemies.");
}

TEST(GameDataTexts, LanguageTextRows) {
    ASSERT_EQ(myLangText.size(), 2u);
    ASSERT_EQ(myLangText[kJapanese].size(), 17u);
    ASSERT_EQ(myLangText[kOther].size(), 17u);
    struct Row {
        size_t row;
        const char* japanese;
        const char* other;
    };
    // Row 12 needs its string literal split after the \x98 escape: a hex escape takes every hex
    // digit that follows, so an unbroken literal would read 98 and 20 as one oversized value. Ten
    // of the 17 rows are checked for content.
    const Row rows[] = {
        {0, "Score", "Score Gained"},
        {1, "弾薬", "Ammo"},
        {8, "5 Waves Boost", "5 Waves Boost"},
        {10, "次の5 Waveで1回ランダムに\nブーストを発動",
         "Get a random boost that lasts for next 5 waves. Can re-draw another boost once."},
        {11, "動画を見てブーストを発動しますか\xEF\xBC\x9F", "Watch a video to draw a new boost?"},
        {12,
         "Upgrade Points \xEF\xBD\x98"
         "20",
         "You've got 20 Upgrade Points"},
        {13, "シールドを1つGet\xEF\xBC\x81", "You've got item \"Shield\" x1"},
        {14, "フルHPを1つGet！", "You've got item \"Full HP\" x1"},
        {15, "動画を見る", "Watch\nvideo"},
        {16, "次の5 Waveで1回ランダムに", "Get a random boost that lasts for next 5 waves."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(myLangText[kJapanese][r.row], r.japanese);
        EXPECT_EQ(myLangText[kOther][r.row], r.other);
    }
}

TEST(GameDataTexts, ItemTables) {
    ASSERT_EQ(myItemEffectImgStr.size(), 8u);
    ASSERT_EQ(myItemEffectTime.size(), 8u);
    ASSERT_EQ(myItemDesc.size(), 2u);
    ASSERT_EQ(myItemDesc[kJapanese].size(), 8u);
    ASSERT_EQ(myItemDesc[kOther].size(), 8u);
    EXPECT_EQ(myItemEffectImgStr[0], "item_2x_power.png");
    EXPECT_EQ(myItemEffectImgStr[3], "item_HP_+1.png");
    EXPECT_EQ(myItemEffectImgStr[5], "item_infinite_bullet.png");
    EXPECT_EQ(myItemEffectImgStr[7], "item_shield.png");
    EXPECT_EQ(myItemDesc[kJapanese][0], "攻撃力2倍");
    EXPECT_EQ(myItemDesc[kJapanese][3], "Hp +1");
    EXPECT_EQ(myItemDesc[kOther][4], "Hp Full");
    EXPECT_EQ(myItemDesc[kOther][5], "\xE2\x88\x9E Bullet");
    EXPECT_EQ(myItemDesc[kOther][7], "Invincible");
    // Times share the item index with the images and descriptions: entries 3 and 4, the two HP
    // items, hold 0.5, while entry 5, the endless bullets, holds 10.
    EXPECT_EQ(myItemEffectTime, (std::vector<float>{15, 15, 15, 0.5f, 0.5f, 10, 15, 10}));
}

namespace {

// One enemy's row across the parallel tables.
struct EnemyRow {
    // Rows are brace-initialised by position, so the order of these fields must match the order of
    // the values in the row lists below.
    int id;
    const char* name;
    int type, hp, dmg;
    float invincible;
    int score, charge;
    float w, h;
};

// The parallel tables of one enemy family, indexed by EnemyID - firstId.
struct EnemyTables {
    // Binds the tables by reference, so nothing is copied and the tables must outlive the struct;
    // the global tables passed in do. Boss ids start at 101, so id 104 is read at index 3.
    int firstId;
    size_t count;
    const std::vector<std::string>& name;
    const std::vector<int>& type;
    const std::vector<int>& hp;
    const std::vector<int>& dmg;
    const std::vector<float>& invincible;
    const std::vector<int>& score;
    const std::vector<int>& charge;
    const std::vector<engine::Size>& collision;
};

void expectEnemyRows(const EnemyTables& t, std::initializer_list<EnemyRow> rows) {
    for (const auto* table : {&t.type, &t.hp, &t.dmg, &t.score, &t.charge}) {
        EXPECT_EQ(table->size(), t.count);
    }
    ASSERT_EQ(t.name.size(), t.count);
    ASSERT_EQ(t.invincible.size(), t.count);
    ASSERT_EQ(t.collision.size(), t.count);
    for (const EnemyRow& r : rows) {
        SCOPED_TRACE(r.name);
        // An id below firstId would turn into a huge index in this cast, so a row's id must lie
        // within firstId to firstId + count - 1.
        const auto i = static_cast<size_t>(r.id - t.firstId);
        EXPECT_EQ(t.name[i], r.name);
        EXPECT_EQ(t.type[i], r.type);
        EXPECT_EQ(t.hp[i], r.hp);
        EXPECT_EQ(t.dmg[i], r.dmg);
        EXPECT_FLOAT_EQ(t.invincible[i], r.invincible);
        EXPECT_EQ(t.score[i], r.score);
        EXPECT_EQ(t.charge[i], r.charge);
        EXPECT_EQ(t.collision[i], engine::Size(r.w, r.h));
    }
}

}  // namespace

TEST(GameDataEnemies, ChosenRowsOfTheEnemyTables) {
    // Five of these tables have the same type, vector<int>, so swapping two of them compiles and
    // shows only as wrong values in the rows below.
    expectEnemyRows({1, 15, myEnemyName, myEnemyType, myEnemyHP, myEnemyDmg, myEnemyInvincibleTime,
                     myEnemyScore, myEnemyChargeForHero, myEnemyCollisionSize},
                    {
                        {1, "Trooper", 0, 3, 1, 0, 1000, 5, 88, 104},
                        {5, "Bomb(Hopper)", 1, 1, 0, 0, 300, 1, 36, 36},
                        {6, "Tank", 1, 30, 2, 0, 3000, 80, 150, 174},
                        {7, "Assassin", 0, 5, 1, 0.5f, 1800, 30, 92, 104},
                        {9, "Nether(attack)", 0, 5, 1, 0.5f, 2000, 40, 70, 124},
                        {12, "Bomb", 1, 1, 2, 0, 0, 0, 170, 200},
                        {14, "Box", 1, 1, 0, 0, 0, 0, 50, 50},
                        {15, "Fighter Drone", 1, 6, 1, 0.5f, 2500, 20, 70, 124},
                    });
    EXPECT_EQ(myEnemyDefaultSpeed, (std::vector<int>{10, 25, 50, 100, 200, 400}));
}

TEST(GameDataEnemies, ChosenRowsOfTheBossTables) {
    expectEnemyRows({101, 6, myEnemyBossName, myEnemyBossType, myEnemyBossHP, myEnemyBossDmg,
                     myEnemyBossInvincibleTime, myEnemyBossScore, myEnemyBossChargerForHero,
                     myEnemyBossCollisionSize},
                    {
                        {101, "Summoner", 0, 5, 0, 3, 10000, 50, 58, 120},
                        {103, "Orbs B", 1, 1, 1, 0, 500, 10, 28, 74},
                        {104, "Behemoth(Head)", 1, 50, 2, 0, 10000, 50, 42, 52},
                        {105, "Behemoth(Arm)", 1, 40, 5, 0, 2000, 5, 92, 92},
                        {106, "Behemoth(Light Ball)", 1, 10, 2, 0, 500, 2, 88, 88},
                    });
    EXPECT_TRUE(myEnemyBossDefaultSpeed.empty());
}

namespace {

// Because a tick holds at most two enemies, enemies minus nonEmptyTicks is the number of double
// ticks. Pattern 7, with 10 and 8, has two.
struct PatternFacts {
    int weight;
    size_t ticks;
    int nonEmptyTicks;
    int enemies;
};

// Weight, tick count, ticks that spawn something and enemies spawned, per pattern.
const PatternFacts kPatterns[23] = {
    {1, 17, 9, 9},   {1, 20, 12, 12}, {1, 18, 14, 14}, {1, 18, 10, 10}, {1, 18, 8, 8},
    {1, 17, 10, 10}, {2, 17, 12, 12}, {2, 19, 8, 10},  {2, 23, 7, 7},   {2, 22, 6, 9},
    {2, 28, 16, 16}, {2, 3, 1, 1},    {3, 31, 10, 11}, {2, 22, 5, 5},   {3, 30, 6, 8},
    {3, 26, 4, 5},   {3, 22, 2, 4},   {3, 27, 8, 8},   {2, 30, 14, 16}, {3, 20, 6, 6},
    {3, 33, 12, 12}, {3, 33, 9, 14},  {3, 29, 7, 8},
};

// Overwrites both outputs, so one pattern's counts do not leak into the next. A tick {3, 4} adds 1
// to nonEmpty and 2 to enemies; {0} adds nothing.
void countTicks(const std::vector<std::vector<int>>& pattern, int& nonEmpty, int& enemies) {
    nonEmpty = 0;
    enemies = 0;
    for (const auto& tick : pattern) {
        const int spawned = static_cast<int>(
            std::count_if(tick.begin(), tick.end(), [](int id) { return id != 0; }));
        nonEmpty += spawned > 0 ? 1 : 0;
        enemies += spawned;
    }
}

}  // namespace

TEST(GameDataWaves, EveryPatternHasItsShapeAndWeight) {
    ASSERT_EQ(myEnemySpawnType.size(), 23u);
    ASSERT_EQ(myWaveScoreArray.size(), 23u);
    // 0 stands for no spawn; 9 and 10 are not accepted, so a pattern using a new set id fails
    // until the id is added here.
    const std::set<int> knownSetIds{0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
    for (size_t p = 0; p < 23; ++p) {
        SCOPED_TRACE(p);
        const auto& pattern = myEnemySpawnType[p];
        EXPECT_EQ(myWaveScoreArray[p], kPatterns[p].weight);
        EXPECT_EQ(pattern.size(), kPatterns[p].ticks);
        int nonEmpty = 0;
        int enemies = 0;
        countTicks(pattern, nonEmpty, enemies);
        EXPECT_EQ(nonEmpty, kPatterns[p].nonEmptyTicks);
        EXPECT_EQ(enemies, kPatterns[p].enemies);
        for (const auto& tick : pattern) {
            ASSERT_GE(tick.size(), 1u);
            ASSERT_LE(tick.size(), 2u);
            for (int id : tick) {
                EXPECT_TRUE(knownSetIds.count(id)) << id;
            }
            // An empty tick is the single entry 0, never 0 beside a set id.
            if (tick.size() == 2) {
                EXPECT_NE(tick[0], 0);
                EXPECT_NE(tick[1], 0);
            }
        }
    }
}

TEST(GameDataWaves, ChosenTicksReadBackExactly) {
    EXPECT_EQ(myEnemySpawnType[7][0], (std::vector<int>{3, 4}));
    EXPECT_EQ(myEnemySpawnType[7][1], std::vector<int>{0});
    // This pattern agrees with its entry in kPatterns: three ticks, one of them filled, one enemy.
    // It is the shortest of the 23.
    EXPECT_EQ(myEnemySpawnType[11], (std::vector<std::vector<int>>{{5}, {0}, {0}}));
    EXPECT_EQ(myEnemySpawnType[12][10], (std::vector<int>{1, 5}));
    EXPECT_EQ(myEnemySpawnType[16][11], (std::vector<int>{6, 6}));
    EXPECT_EQ(myEnemySpawnType[19][5], std::vector<int>{6});
    EXPECT_EQ(myEnemySpawnType[22][2], (std::vector<int>{6, 6}));
    EXPECT_EQ(myEnemySpawnType[22][15], std::vector<int>{7});
}

TEST(GameDataWaves, QuotasAndBands) {
    EXPECT_EQ(myWaveScoreToNextWaveArray,
              (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4}));
    EXPECT_EQ(myPatternCount, (std::vector<int>{2, 5, 10, 16, 23}));
    // The table covers waves 1 to 16, and getWaveQuota must go on past its end. The values from
    // wave 16 on fit wave / 2 - 4 in whole numbers: 17 gives 4, 18 gives 5, 30 gives 11.
    const std::pair<int, int> quotas[] = {{1, 1},  {5, 1},  {6, 2},  {11, 3}, {16, 4}, {17, 4},
                                          {18, 5}, {19, 5}, {20, 6}, {21, 6}, {30, 11}};
    for (const auto& [wave, quota] : quotas) {
        EXPECT_EQ(getWaveQuota(wave), quota) << "wave " << wave;
    }
    // The pairs sit on both sides of each band edge. myPatternCount is read with the band, so wave
    // 5 may draw from the first 5 patterns and wave 6 from the first 10.
    const std::pair<int, int> bands[] = {{1, 0},  {2, 1},  {5, 1},  {6, 2}, {10, 2},
                                         {11, 3}, {15, 3}, {16, 4}, {99, 4}};
    for (const auto& [wave, band] : bands) {
        EXPECT_EQ(getWaveBand(wave), band) << "wave " << wave;
    }
}

// Every wave's quota can be met from the patterns its band may draw: weights are positive (the fill
// always ends), the first waves take exactly one weight-1 pattern, and no drawable pattern is
// heavier than the quota of its wave.
TEST(GameDataWaves, PatternWeightsAgainstWaveQuotas) {
    for (int wave = 1; wave <= 40; ++wave) {
        SCOPED_TRACE(wave);
        // The count is treated as a prefix length of the pattern list. Wave 11, for instance, is
        // in band 3 and may draw patterns 0 to 15, with weights from 1 to 3 against a quota of 3.
        const int drawable = myPatternCount[static_cast<size_t>(getWaveBand(wave))];
        ASSERT_LE(drawable, static_cast<int>(myWaveScoreArray.size()));
        const auto first = myWaveScoreArray.begin();
        const int lightest = *std::min_element(first, first + drawable);
        const int heaviest = *std::max_element(first, first + drawable);
        EXPECT_GE(lightest, 1);
        const int quota = getWaveQuota(wave);
        EXPECT_GE(quota, 1);
        // No single pattern a wave may draw outweighs that wave's quota.
        EXPECT_LE(heaviest, quota);
        // Drawing only the lightest pattern needs at most `quota` patterns.
        EXPECT_LE((quota + lightest - 1) / lightest, quota);
    }
    for (int wave = 1; wave <= 5; ++wave) {
        // With a quota of 1 and each drawable weight equal to 1, the first pattern drawn fills the
        // wave, so waves 1 to 5 cannot mix patterns.
        const int drawable = myPatternCount[static_cast<size_t>(getWaveBand(wave))];
        for (int p = 0; p < drawable; ++p) {
            EXPECT_EQ(myWaveScoreArray[static_cast<size_t>(p)], getWaveQuota(wave))
                << "waves 1-5 take a single pattern";
        }
    }
    // Waves 6-10 (quota 2): one weight-2 pattern or two weight-1 patterns.
    const int band3 = myPatternCount[2];
    for (int p = 0; p < band3; ++p) {
        EXPECT_LE(myWaveScoreArray[static_cast<size_t>(p)], getWaveQuota(6));
    }
}

TEST(GameDataWaves, BossMinionSubPatterns) {
    // Indexed by row, then sub-pattern, then tick; each tick is again a list of set ids. The first
    // row's sub-patterns run for 17 ticks, while the three others read here have two ticks that
    // both spawn.
    ASSERT_EQ(myEnemySpawnTypeForBoss.size(), 3u);
    for (const auto& row : myEnemySpawnTypeForBoss) {
        EXPECT_EQ(row.size(), 2u);
    }
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][0].size(), 17u);
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][1].size(), 17u);
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][0][4], std::vector<int>{4});
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][0][16], std::vector<int>{1});
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][1][7], std::vector<int>{2});
    EXPECT_EQ(myEnemySpawnTypeForBoss[0][1][8], std::vector<int>{0});
    EXPECT_EQ(myEnemySpawnTypeForBoss[1][1], (std::vector<std::vector<int>>{{5}, {5}}));
    EXPECT_EQ(myEnemySpawnTypeForBoss[2][0], (std::vector<std::vector<int>>{{6}, {6}}));
    EXPECT_EQ(myEnemySpawnTypeForBoss[2][1], (std::vector<std::vector<int>>{{7}, {7}}));
}
