#pragma once

// The game's fixed content: texts in two languages, enemy and boss statistics, item and boost
// parameters, spawn patterns and wave quotas. Filled once when the program loads and only read
// after. Per-language tables are indexed [Game languageIndex][row]: [0] Japanese, [1] every other
// language.

#include <string>
#include <vector>

#include "engine/geometry.h"

// Texts and parameters
extern const std::vector<std::string> SOUND_BGM;
extern const std::vector<std::string> myHeroName;                       // HeroType - 1
extern const std::vector<std::vector<std::string>> myWaveBoostDescStr;  // [language][BoostID]
extern const std::vector<std::vector<std::string>> myLangText;          // [language][row]
extern const std::vector<int> myWaveBoostCost;                  // BoostID; size = boost count
extern const std::vector<std::string> myItemEffectImgStr;       // ItemKind; bare file names
extern const std::vector<std::vector<std::string>> myItemDesc;  // [language][ItemKind]
extern const std::vector<float> myItemEffectTime;               // ItemKind, seconds

// Regular enemies, indexed by EnemyID - 1
extern const std::vector<std::string> myEnemyName;
extern const std::vector<int> myEnemyType;  // 0 takes critical hits, 1 never does
extern const std::vector<int> myEnemyHP;
extern const std::vector<int> myEnemyDmg;
extern const std::vector<float> myEnemyInvincibleTime;
extern const std::vector<int> myEnemyScore;
extern const std::vector<int> myEnemyChargeForHero;
extern const std::vector<engine::Size> myEnemyCollisionSize;
extern const std::vector<int> myEnemyDefaultSpeed;  // not read by the game

// Boss parts, indexed by EnemyID - 101
extern const std::vector<std::string> myEnemyBossName;
extern const std::vector<int> myEnemyBossType;
extern const std::vector<int> myEnemyBossHP;
extern const std::vector<int> myEnemyBossDmg;
extern const std::vector<float> myEnemyBossInvincibleTime;
extern const std::vector<int> myEnemyBossScore;
extern const std::vector<int> myEnemyBossChargerForHero;
extern const std::vector<engine::Size> myEnemyBossCollisionSize;
extern const std::vector<int> myEnemyBossDefaultSpeed;  // empty, not read by the game

// Reading the per-kind tables: every read goes through enemyRow, so an id with no row is logged
// and read as zero instead of past a table's end.
inline constexpr int kFirstBossPartId = 100;
// Row of an enemy id in the tables of its family: id - 1 below kFirstBossPartId, else id - 101.
int enemyTableRow(int enemyId);
void logMissingEnemyRow(int enemyId, size_t tableRows);
template <class T>
T enemyRow(const std::vector<T>& table, int enemyId) {
    const int row = enemyTableRow(enemyId);
    if (row < 0 || static_cast<size_t>(row) >= table.size()) {
        logMissingEnemyRow(enemyId, table.size());
        return T{};
    }
    return table[static_cast<size_t>(row)];
}

// The per-kind tables by name and length, for checking that every kind has its rows.
struct EnemyTableSize {
    const char* name;
    size_t rows;
    bool bossFamily;
};
const std::vector<EnemyTableSize>& enemyTableSizes();
// "table: id" for every id that has no row in a table of its family, in the order given.
std::vector<std::string> missingEnemyRows(const std::vector<int>& enemyIds,
                                          const std::vector<EnemyTableSize>& tables);

// Waves. A pattern is a list of ticks; a tick lists the SetIDs spawned together ({0}: nothing).
extern const std::vector<std::vector<std::vector<int>>> myEnemySpawnType;  // [pattern][tick][slot]
extern const std::vector<int> myWaveScoreArray;                            // weight of each pattern
extern const std::vector<int> myWaveScoreToNextWaveArray;                  // quota of waves 1-16
extern const std::vector<int> myPatternCount;                              // patterns per wave band
// [boss row][sub-pattern][tick][slot]; row = EnemyManager::getSetBossIDByActualID(id) - 101
extern const std::vector<std::vector<std::vector<std::vector<int>>>> myEnemySpawnTypeForBoss;

// The quota of any wave (1-based): the table for waves 1-16, then 4 + (wave - 16) / 2.
int getWaveQuota(int wave);
// The wave band (0-4) whose myPatternCount entry bounds the patterns a wave may draw from.
int getWaveBand(int wave);
