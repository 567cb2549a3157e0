/*
 * Decides when enemies appear and when a wave ends. An ordinary wave plays spawn patterns tick by
 * tick until their added weights reach the quota and no enemy is left; a boss wave lasts until the
 * boss and its minions are gone. Both then call sceneEndWave and newWave, which moves the wave
 * number on. Ordinary and minion patterns share patternIndex, tickIndex and spawnTimer, and the
 * scene and enemies are reached through overridable calls.
 */
#include "LayerManagerWaves.h"

#include <algorithm>
#include <cstdint>

#include "GameData.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

const std::vector<std::vector<int>>* minionPattern(int row, int pattern) {
    if (row < 0 || row >= static_cast<int>(myEnemySpawnTypeForBoss.size())) {
        return nullptr;
    }
    const auto& subPatterns = myEnemySpawnTypeForBoss[static_cast<size_t>(row)];
    if (pattern < 0 || pattern >= static_cast<int>(subPatterns.size())) {
        return nullptr;
    }
    return &subPatterns[static_cast<size_t>(pattern)];
}

const std::vector<std::vector<int>>* ordinaryPattern(int pattern) {
    if (pattern < 0 || pattern >= static_cast<int>(myEnemySpawnType.size())) {
        return nullptr;
    }
    return &myEnemySpawnType[static_cast<size_t>(pattern)];
}

int weightOf(int pattern) {
    if (pattern < 0 || pattern >= static_cast<int>(myWaveScoreArray.size())) {
        return 0;
    }
    return myWaveScoreArray[static_cast<size_t>(pattern)];
}

}  // namespace

// Wait between spawn ticks: 0.5 below wave 10, 0.1 less for each further ten waves, and never
// under 0.1. Wave 25 gives 25 / 10 = 2 in whole numbers, so 0.3; from wave 40 on it stays at 0.1.
float WaveDirector::tickPeriod(int wave) {
    const float period = 0.5f - static_cast<float>(std::max(wave, 0) / 10) / 10.0f;
    return std::max(period, 0.1f);
}

int WaveDirector::currentQuota() const { return getWaveQuota(sceneWave()); }

// Stores the wave's band counted from 1 and returns that band's pattern count, which newWave uses
// as the modulus for a random index.
int WaveDirector::getWavePatternRandomNum() {
    waveBand = getWaveBand(sceneWave()) + 1;
    return myPatternCount[static_cast<size_t>(waveBand - 1)];
}

void WaveDirector::resetWaves() {
    spawnTimer = 0;
    tickIndex = 0;
    waveBand = 0;
    quotaReached = false;
    waveScore = 0;
    bonusTimer = 0;
    waveSpawned = false;
    bossWave = false;
    // A minion wave left from the last battle must not tick against an ordinary pattern index.
    minionWave = false;
    bossRow = -1;
}

void WaveDirector::spawnTick(const int* setIds, int count) {
    for (int i = 0; i < count; ++i) {
        int setId = setIds[i];
        if (setId == 0) {
            continue;
        }
        // Ids 9 and 10 are both redrawn: a random bit of 0 gives 9 and 1 gives 11.
        if (setId == 9 || setId == 10) {
            setId = static_cast<int>(engine::arc4random() & 1u) * 2 + 9;
        }
        // Only an enemy that exists counts as spawned: the wave must not end before it.
        if (spawnSetId(setId) && !bossWave) {
            waveSpawned = true;
        }
    }
}

int WaveDirector::minionTickCount() const {
    const auto* pattern = minionPattern(bossRow, patternIndex);
    return pattern ? static_cast<int>(pattern->size()) : 0;
}

void WaveDirector::processWaves(float dt) {
    stepEnemies(dt);
    if (bossWave) {
        if (sceneWaveRunning()) {
            stepBossWave(dt);
        }
    } else {
        stepOrdinaryWave(dt);
    }
    rollBonusDrone(dt);
}

void WaveDirector::stepBossWave(float dt) {
    // The count alone would end the wave at once, before the boss has been spawned.
    if (waveSpawned && enemyCount() == 0) {
        // Raised to the quota so that newWave moves on instead of adding another pattern.
        waveScore = currentQuota();
        minionWave = false;
        bossRow = -1;
        sceneEndWave();
        newWave();
        return;  // the wave is over: no minion tick after its end
    }
    if (!waveSpawned) {
        spawnBoss();
    }
    if (!minionWave) {
        return;
    }
    if (spawnTimer <= 0) {
        spawnTimer = tickPeriod(sceneWave());
        const auto* pattern = minionPattern(bossRow, patternIndex);
        if (pattern && tickIndex < static_cast<int>(pattern->size())) {
            const auto& tick = (*pattern)[static_cast<size_t>(tickIndex)];
            spawnTick(tick.data(), static_cast<int>(tick.size()));
            ++tickIndex;
        } else {
            minionWave = false;
        }
    } else {
        spawnTimer -= dt;
    }
}

void WaveDirector::stepOrdinaryWave(float dt) {
    if (spawnTimer > 0) {
        spawnTimer -= dt;
        return;
    }
    spawnTimer = tickPeriod(sceneWave());
    if (waveScore >= currentQuota() && waveSpawned) {
        quotaReached = true;
    }
    const auto* pattern = ordinaryPattern(patternIndex);
    const int ticks = pattern ? static_cast<int>(pattern->size()) : 0;
    // Once the quota is reached, remaining ticks still play while enemies live, but an empty field
    // ends the wave even with ticks left.
    if (tickIndex < ticks || quotaReached) {
        if (quotaReached && enemyCount() == 0) {
            sceneEndWave();
            newWave();
        } else if (tickIndex < ticks) {
            const auto& tick = (*pattern)[static_cast<size_t>(tickIndex)];
            spawnTick(tick.data(), static_cast<int>(tick.size()));
            ++tickIndex;
        }
    } else {
        newWave();
    }
}

// Once the timer passes 30, one roll gives a 30 percent chance of an extra enemy. Of the nine
// values of d, 0 gives set id 9 and the other eight give 10. newWave adds 15 to the same timer,
// which brings the roll nearer.
void WaveDirector::rollBonusDrone(float dt) {
    bonusTimer += dt;
    if (bonusTimer <= 30) {
        return;
    }
    bonusTimer = 0;
    if (engine::arc4random() % 100u >= 30u) {
        return;
    }
    uint32_t d = engine::arc4random() % 9u;
    if (d > 1) {
        d = 1;
    }
    spawnSetId(9 + static_cast<int>(d));
}

void WaveDirector::newWave() {
    tickIndex = 0;
    bonusTimer += 15;
    // Below the quota the same wave goes on with another pattern: at a quota of 10, a score of 6
    // plus a weight of 5 gives 11, and the next call passes this branch.
    if (waveScore < currentQuota()) {
        patternIndex = static_cast<int>(engine::arc4random() %
                                        static_cast<uint32_t>(getWavePatternRandomNum()));
        waveScore += weightOf(patternIndex);
        return;
    }
    // Read before sceneAddWave, so the tests use the wave just finished. Wave 9 leads to the boss
    // wave 10, waves 5 and 10 open the upgrade menu, and wave 6 goes straight on to 7.
    const int w = sceneWave();
    if (bossWave && w >= 10 && w % 10 == 0) {
        bossWave = false;
        sceneShowUpgradeMenu();
        sceneAddWave();
    } else if ((w + 1) % 10 == 0) {
        bossWave = true;
        waveSpawned = false;
        sceneAddWave();
        sceneNewWaveStart(kWaveStartWarning);
        return;
    } else if (w % 5 != 0) {
        sceneAddWave();
        sceneNewWaveStart(kWaveStartPlain);
    } else {
        sceneShowUpgradeMenu();
        sceneAddWave();
    }
    quotaReached = false;
    patternIndex =
        static_cast<int>(engine::arc4random() % static_cast<uint32_t>(getWavePatternRandomNum()));
    waveScore = weightOf(patternIndex);
    waveSpawned = false;
}

void WaveDirector::spawnBoss() {
    spawnBossSetId(101 + static_cast<int>(engine::arc4random() & 1u));
    waveSpawned = true;
}

// Starts a random minion pattern beside the boss. minionWave lets stepBossWave play it, and a
// spawnTimer of 0 makes the first tick due without a wait. A boss with no row is logged and
// changes nothing.
void WaveDirector::spawnAWaveForBoss(int bossId) {
    const int row = minionRowFor(bossId);
    if (row < 0 || row >= static_cast<int>(myEnemySpawnTypeForBoss.size())) {
        engine::platformLog(engine::LogLevel::Warn, "LayerManager", "no minion wave for boss %d",
                            bossId);
        return;
    }
    const auto rowSize =
        static_cast<uint32_t>(myEnemySpawnTypeForBoss[static_cast<size_t>(row)].size());
    patternIndex = static_cast<int>(engine::arc4random() % rowSize);
    bossRow = row;
    minionWave = true;
    tickIndex = 0;
    spawnTimer = 0;
}
