/*
 * Keeps the game's content in constant tables whose rows match by position, and turns enemy ids
 * and wave numbers into rows and limits. An enemy id passes through enemyTableRow to a row of its
 * family's tables; enemyRow in the header does this for a read, logging through logMissingEnemyRow
 * when the row is absent. missingEnemyRows applies the same mapping to the lengths from
 * enemyTableSizes, so gaps can be found without reading a value. For waves, getWaveBand picks the
 * myPatternCount entry that limits the choice of spawn pattern, and getWaveQuota gives the quota.
 * A row added to one table needs its partner in the parallel ones.
 */
#include "GameData.h"

#include "engine/log.h"

// Filled in declaration order at load; no table reads another while being filled.

const std::vector<std::string> SOUND_BGM = {"sounds/bgm.mp3", "sounds/034-manner.mp3",
                                            "sounds/080-t_battle.mp3", "sounds/088-odorou.mp3"};

const std::vector<std::string> myHeroName = {"Vida"};

// Both languages need the same seven rows in the same order, matching myWaveBoostCost, because one
// boost index reads all of them. The durations and percentages are plain text here, so a changed
// effect needs both languages edited too.
const std::vector<std::vector<std::string>> myWaveBoostDescStr = {
    {
        "ブースト効果を10秒延長",
        "遠くの敵にも50%の確率でクリティカルダメージ",
        "敵のHPを50％減らす",
        "各Wave開始時スーパーアタックのゲージを1/3補填",
        "HP +1",
        "攻撃後の無敵時間を5秒増やす",
        "攻撃された後のふらつきを無くす",
    },
    {
        "Extend boost effect time 10 sec.",
        "50% chance to deal Crit. to far off enemies.",
        "Reduce enemies' HP by 50%.",
        "Fill 1/3 Super Atk gauge at wave's start.",
        "Refill 1 HP.",
        "Increase invincible time by 5 sec after hit.",
        "Will not stagger after hit by enemies.",
    },
};

// The row number is the only key, so both languages must keep the same 17 rows in the same order;
// a line inserted in one of them would shift every later text there. Line breaks inside a string
// are part of the layout and differ between the languages.
const std::vector<std::vector<std::string>> myLangText = {
    {
        "Score",
        "弾薬",
        "スーパーアタック",
        "HPを増加",
        "弾薬数を増加",
        "必要パワー減少",
        "現在",
        "次のレベル",
        "5 Waves Boost",
        "ゲームを終了するとCheckpointは失われます",
        "次の5 Waveで1回ランダムに\nブーストを発動",
        "動画を見てブーストを発動しますか？",
        "Upgrade Points ｘ20",
        "シールドを1つGet！",
        "フルHPを1つGet！",
        "動画を見る",
        "次の5 Waveで1回ランダムに",
    },
    {
        "Score Gained",
        "Ammo",
        "Super Atk",
        "Increase player max HP.",
        "Increase ammo capacity.",
        "Reduce energy requirement.",
        "Current",
        "Next",
        "5 Waves Boost",
        "You will lose points if quit now",
        "Get a random boost that lasts for next 5 waves. Can re-draw another boost once.",
        "Watch a video to draw a new boost?",
        "You've got 20 Upgrade Points",
        "You've got item \"Shield\" x1",
        "You've got item \"Full HP\" x1",
        "Watch\nvideo",
        "Get a random boost that lasts for next 5 waves.",
    },
};

const std::vector<int> myWaveBoostCost = {20, 20, 20, 20, 20, 20, 20};

// The pictures, both language rows of myItemDesc and myItemEffectTime line up by position, eight
// entries each. Index 5, for example, gives item_infinite_bullet.png, "∞ Bullet" and 10 seconds.
const std::vector<std::string> myItemEffectImgStr = {
    "item_2x_power.png", "item_2x_score.png",        "item_full_auto.png",   "item_HP_+1.png",
    "item_HP_full.png",  "item_infinite_bullet.png", "item_penetration.png", "item_shield.png",
};

const std::vector<std::vector<std::string>> myItemDesc = {
    {"攻撃力2倍", "スコア2倍", "全自動", "Hp +1", "フルHP", "無限銃弾", "貫通弾", "無敵"},
    {"Power x2", "Score x2", "Full Auto", "Hp +1", "Hp Full", "∞ Bullet", "Penetration",
     "Invincible"},
};

// The two HP items, rows 3 and 4, have only 0.5 seconds; the other effects run for 10 or 15.
const std::vector<float> myItemEffectTime = {15.0f, 15.0f, 15.0f, 0.5f, 0.5f, 10.0f, 15.0f, 10.0f};

// Each per-kind table from here to myEnemyCollisionSize has 15 rows in this order. Id 6 maps to
// row 5, the Tank: type 1, 30 HP, 2 damage, score 3000, charge 80 and a 150 by 174 collision size.
// A new kind goes at the end of all of them, since inserting one earlier would change the id of
// every kind after it.
const std::vector<std::string> myEnemyName = {
    "Trooper",    "Sniper",       "Shield",         "Hopper",  "Bomb(Hopper)", "Tank",
    "Assassin",   "Nether(move)", "Nether(attack)", "Spitter", "Bomber Drone", "Bomb",
    "Item Drone", "Box",          "Fighter Drone",
};
const std::vector<int> myEnemyType = {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
const std::vector<int> myEnemyHP = {3, 1, 3, 3, 1, 30, 5, 1, 5, 3, 3, 1, 3, 1, 6};
const std::vector<int> myEnemyDmg = {1, 1, 0, 0, 0, 2, 1, 0, 1, 0, 0, 2, 0, 0, 1};
const std::vector<float> myEnemyInvincibleTime = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f,
                                                  0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
const std::vector<int> myEnemyScore = {1000, 400, 500, 1500, 300, 3000, 1800, 400,
                                       2000, 600, 200, 0,    200, 0,    2500};
const std::vector<int> myEnemyChargeForHero = {5, 2, 2, 10, 1, 80, 30, 5, 40, 20, 1, 0, 1, 0, 20};
const std::vector<engine::Size> myEnemyCollisionSize = {
    {88, 104}, {78, 90},  {130, 104}, {75, 71},   {36, 36}, {150, 174}, {92, 104}, {70, 124},
    {70, 124}, {65, 122}, {65, 94},   {170, 200}, {65, 94}, {50, 50},   {70, 124},
};
const std::vector<int> myEnemyDefaultSpeed = {10, 25, 50, 100, 200, 400};

// The boss tables hold six rows, one per part and not one per boss, so the Behemoth's head, arm
// and light ball have their own HP, damage and score. Id 104 maps to row 3, the head, with 50 HP;
// id 105 maps to the arm, with 40.
const std::vector<std::string> myEnemyBossName = {
    "Summoner", "Orbs A", "Orbs B", "Behemoth(Head)", "Behemoth(Arm)", "Behemoth(Light Ball)"};
const std::vector<int> myEnemyBossType = {0, 1, 1, 1, 1, 1};
const std::vector<int> myEnemyBossHP = {5, 1, 1, 50, 40, 10};
const std::vector<int> myEnemyBossDmg = {0, 1, 1, 2, 5, 2};
const std::vector<float> myEnemyBossInvincibleTime = {3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const std::vector<int> myEnemyBossScore = {10000, 500, 500, 10000, 2000, 500};
const std::vector<int> myEnemyBossChargerForHero = {50, 10, 10, 50, 5, 2};
const std::vector<engine::Size> myEnemyBossCollisionSize = {{58, 120}, {28, 74}, {28, 74},
                                                            {42, 52},  {92, 92}, {88, 88}};
const std::vector<int> myEnemyBossDefaultSpeed = {};

// The result is not checked against any table, so callers must test both ends. Id 1 gives 0 and id
// 101 gives 0 in the other family, while ids 0 and 100 both give -1, which enemyRow and
// missingEnemyRows treat as having no row.
int enemyTableRow(int enemyId) { return enemyId >= kFirstBossPartId ? enemyId - 101 : enemyId - 1; }

// Called by the enemyRow template, so the header needs no logging include. It keeps no record of
// earlier reports: a bad id read repeatedly is logged on every read.
void logMissingEnemyRow(int enemyId, size_t tableRows) {
    engine::platformLog(engine::LogLevel::Warn, "GameData",
                        "GameData: no row for enemy %d in a table of %zu rows", enemyId, tableRows);
}

// The list is built on the first call and then reused, which works because the tables are constant
// after loading. The default-speed tables are left out: with 6 and 0 entries they do not have a
// row per kind and would be reported as gaps. A new per-kind table must be added here by hand,
// with the right family flag, or missingEnemyRows cannot check it.
const std::vector<EnemyTableSize>& enemyTableSizes() {
    static const std::vector<EnemyTableSize> sizes = {
        {"myEnemyName", myEnemyName.size(), false},
        {"myEnemyType", myEnemyType.size(), false},
        {"myEnemyHP", myEnemyHP.size(), false},
        {"myEnemyDmg", myEnemyDmg.size(), false},
        {"myEnemyInvincibleTime", myEnemyInvincibleTime.size(), false},
        {"myEnemyScore", myEnemyScore.size(), false},
        {"myEnemyChargeForHero", myEnemyChargeForHero.size(), false},
        {"myEnemyCollisionSize", myEnemyCollisionSize.size(), false},
        {"myEnemyBossName", myEnemyBossName.size(), true},
        {"myEnemyBossType", myEnemyBossType.size(), true},
        {"myEnemyBossHP", myEnemyBossHP.size(), true},
        {"myEnemyBossDmg", myEnemyBossDmg.size(), true},
        {"myEnemyBossInvincibleTime", myEnemyBossInvincibleTime.size(), true},
        {"myEnemyBossScore", myEnemyBossScore.size(), true},
        {"myEnemyBossChargerForHero", myEnemyBossChargerForHero.size(), true},
        {"myEnemyBossCollisionSize", myEnemyBossCollisionSize.size(), true},
    };
    return sizes;
}

// Goes through the ids in the outer loop and the tables in the inner one, so all gaps of one id
// stand together. It does not stop at the first gap, and an id given twice is reported twice. With
// the tables above, id 16 maps to row 15 and yields eight entries, starting with "myEnemyName:
// 16"; an empty result means every id has its rows.
std::vector<std::string> missingEnemyRows(const std::vector<int>& enemyIds,
                                          const std::vector<EnemyTableSize>& tables) {
    std::vector<std::string> missing;
    for (const int id : enemyIds) {
        const int row = enemyTableRow(id);
        for (const EnemyTableSize& table : tables) {
            // Both families start at row 0, so without this test id 101 would also be looked up in
            // the regular tables and a gap could be hidden or invented.
            if (table.bossFamily != (id >= kFirstBossPartId)) {
                continue;
            }
            if (row < 0 || static_cast<size_t>(row) >= table.rows) {
                missing.push_back(std::string(table.name) + ": " + std::to_string(id));
            }
        }
    }
    return missing;
}

// The outer index is the pattern number, which myWaveScoreArray shares and myPatternCount limits,
// so reordering patterns changes both their weights and the waves that can draw them. Patterns
// differ in length, from 3 ticks in pattern 11 to over 30, so a reader must use each one's own
// size. An id may repeat within a tick: {6, 6} lists set 6 twice. The {0} ticks at the end are
// part of the pattern's length and leave a pause after its last spawn.
const std::vector<std::vector<std::vector<int>>> myEnemySpawnType = {
    // pattern 0
    {{1}, {0}, {0}, {1}, {0}, {0}, {1}, {0}, {1}, {0}, {1}, {1}, {1}, {1}, {1}, {0}, {0}},
    // pattern 1
    {{1}, {1}, {1}, {0}, {0}, {1}, {1}, {1}, {0}, {0},
     {1}, {1}, {1}, {0}, {0}, {1}, {1}, {1}, {0}, {0}},
    // pattern 2
    {{2}, {2}, {2}, {2}, {2}, {0}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {0}, {2}, {2}, {0}, {0}},
    // pattern 3
    {{3}, {1}, {0}, {1}, {0}, {3}, {0}, {1}, {0}, {1}, {3}, {1}, {0}, {1}, {0}, {3}, {0}, {0}},
    // pattern 4
    {{3}, {0}, {0}, {2}, {0}, {0}, {3}, {0}, {0}, {2}, {0}, {0}, {3}, {3}, {3}, {2}, {0}, {0}},
    // pattern 5
    {{2}, {2}, {4}, {2}, {0}, {0}, {4}, {2}, {0}, {4}, {2}, {0}, {4}, {2}, {0}, {0}, {0}},
    // pattern 6
    {{1}, {1}, {2}, {8}, {1}, {1}, {2}, {8}, {1}, {1}, {2}, {8}, {0}, {0}, {0}, {0}, {0}},
    // pattern 7
    {{3, 4},
     {0},
     {0},
     {3},
     {0},
     {1},
     {3},
     {0},
     {0},
     {3, 4},
     {0},
     {0},
     {3},
     {1},
     {1},
     {0},
     {0},
     {0},
     {0}},
    // pattern 8
    {{4}, {0}, {4}, {0}, {0}, {0}, {4}, {0}, {8}, {0}, {0}, {4},
     {0}, {4}, {0}, {0}, {0}, {8}, {0}, {0}, {0}, {0}, {0}},
    // pattern 9
    {{3, 8}, {0}, {3, 8}, {0}, {3, 8}, {0}, {0}, {8}, {0}, {0}, {0},
     {8},    {0}, {0},    {0}, {8},    {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 10
    {{5}, {0}, {0}, {0}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1},
     {0}, {0}, {0}, {1}, {0}, {1}, {0}, {1}, {0}, {1}, {0}, {1}, {0}, {0}},
    // pattern 11
    {{5}, {0}, {0}},
    // pattern 12
    {{4}, {0}, {0}, {4}, {0}, {0}, {3}, {0}, {0}, {4}, {1, 5}, {1}, {1}, {1}, {1}, {1},
     {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0},    {0}, {0}, {0}, {0}},
    // pattern 13
    {{11}, {0}, {0}, {0}, {0}, {0}, {11}, {0}, {0}, {8}, {0},
     {0},  {8}, {0}, {0}, {8}, {0}, {0},  {0}, {0}, {0}, {0}},
    // pattern 14
    {{3}, {3, 5}, {3}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {3}, {3, 5}, {3},
     {0}, {0},    {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0},    {0}},
    // pattern 15
    {{4, 5}, {0}, {0},  {11}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {4},
     {0},    {0}, {11}, {0},  {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 16
    {{6, 6}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0},
     {6, 6}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 17
    {{6}, {0}, {8}, {0}, {8}, {0}, {8}, {0}, {0}, {0}, {0}, {0}, {6}, {0},
     {8}, {0}, {8}, {0}, {8}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 18
    {{1, 11}, {0}, {0}, {1}, {0}, {0}, {1}, {0}, {0}, {1, 11}, {1}, {1}, {1}, {1}, {1},
     {1},     {1}, {1}, {1}, {1}, {0}, {0}, {0}, {0}, {0},     {0}, {0}, {0}, {0}, {0}},
    // pattern 19
    {{7}, {6}, {7}, {6}, {7}, {6}, {0}, {0}, {0}, {0},
     {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 20
    {{8}, {0}, {8}, {0}, {8}, {7}, {8}, {0}, {8}, {0}, {8}, {7}, {8}, {0}, {8}, {0}, {8},
     {7}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    // pattern 21
    {{5},    {0}, {5}, {0},    {5}, {0},    {5}, {0},    {0}, {0},    {0},
     {0},    {0}, {0}, {1, 8}, {0}, {1, 8}, {0}, {1, 8}, {0}, {1, 8}, {0},
     {1, 8}, {0}, {0}, {0},    {0}, {0},    {0}, {0},    {0}, {0},    {0}},
    // pattern 22
    {{5}, {5}, {6, 6}, {0}, {5}, {5}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0},
     {7}, {0}, {0},    {7}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
};
// One weight for each of the 23 patterns above, by the same index; a pattern added there needs an
// entry here.
const std::vector<int> myWaveScoreArray = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                           3, 2, 3, 3, 3, 3, 2, 3, 3, 3, 3};
// Three boss rows with two sub-patterns each. The first row's run for 17 ticks and the others' for
// only 2, so tick counts must be read from the chosen sub-pattern.
const std::vector<std::vector<std::vector<std::vector<int>>>> myEnemySpawnTypeForBoss = {
    {
        {{1}, {0}, {0}, {0}, {4}, {0}, {0}, {0}, {1}, {0}, {0}, {0}, {4}, {0}, {0}, {0}, {1}},
        {{2}, {0}, {0}, {2}, {0}, {0}, {2}, {2}, {0}, {0}, {2}, {0}, {0}, {2}, {2}, {0}, {0}},
    },
    {
        {{4}, {4}},
        {{5}, {5}},
    },
    {
        {{6}, {6}},
        {{7}, {7}},
    },
};

const std::vector<int> myWaveScoreToNextWaveArray = {1, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 2, 3, 3, 3, 3, 3, 4};
// The counts are running totals, not sizes of separate groups: each band keeps the patterns of the
// band before and adds more. The last entry equals the number of patterns in myEnemySpawnType and
// must not exceed it.
const std::vector<int> myPatternCount = {2, 5, 10, 16, 23};

// Wave numbers below 1 get the first entry, which also keeps the index wave - 1 from going
// negative. The table's length decides where the formula takes over, so adding an entry moves that
// point as well.
int getWaveQuota(int wave) {
    const int tabulated = static_cast<int>(myWaveScoreToNextWaveArray.size());
    if (wave < 1) {
        return myWaveScoreToNextWaveArray.front();
    }
    if (wave <= tabulated) {
        return myWaveScoreToNextWaveArray[static_cast<size_t>(wave - 1)];
    }
    // Integer division raises the quota by one on every second wave, with no upper limit: wave 17
    // gives 4 + 0 = 4, waves 18 and 19 give 5, and wave 20 gives 6.
    return myWaveScoreToNextWaveArray.back() + (wave - tabulated) / 2;
}

// Each test relies on the ones before it having failed, so the limits must stay in rising order.
// Wave 1 is a band of its own with 2 patterns; wave 7 falls in band 2 and has 10. Zero and
// negative waves count as band 0.
int getWaveBand(int wave) {
    if (wave <= 1) {
        return 0;
    }
    if (wave <= 5) {
        return 1;
    }
    if (wave <= 10) {
        return 2;
    }
    if (wave <= 15) {
        return 3;
    }
    // Every wave from 16 on stays in the last band, so the result is a valid index into the five
    // entries of myPatternCount.
    return 4;
}
