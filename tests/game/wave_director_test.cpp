/*
 * Runs the wave logic against a fake scene that only counts enemies and records events, so that no
 * graphics are needed. Tests set the director's counters directly, advance it with processWaves()
 * and compare the recorded spawns and events. A wave ends when its score meets the quota,
 * something has spawned and no enemy is alive; what follows depends on the wave number. Time steps
 * are binary fractions such as 1/64 or 0.25, so the timers add up without drift.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameData.h"
#include "LayerManagerWaves.h"
#include "engine/random.h"

namespace {

// The director over a scripted scene and a counted enemy list.
class FakeDirector : public WaveDirector {
public:
    int wave = 1;
    bool running = true;
    int alive = 0;
    std::vector<std::string> events;
    std::vector<int> spawnedSets;
    std::vector<int> spawnedBosses;
    std::set<int> unbuiltSets;  // set ids whose kind creates nothing

protected:
    int sceneWave() const override { return wave; }
    void sceneAddWave() override {
        ++wave;
        events.push_back("addWave");
    }
    void sceneEndWave() override {
        running = false;
        events.push_back("endWave");
    }
    void sceneShowUpgradeMenu() override { events.push_back("upgrade"); }
    // The mode becomes part of the event text: "start0" is an ordinary start and "start2" the one
    // before a boss wave.
    void sceneNewWaveStart(int mode) override {
        events.push_back("start" + std::to_string(mode));
        running = true;
    }
    bool sceneWaveRunning() const override { return running; }
    // Enemies never act or die by themselves, so the count changes only through a spawn or when a
    // test sets it.
    void stepEnemies(float) override {}
    int enemyCount() const override { return alive; }
    bool spawnSetId(int setId) override {
        // The request is recorded before the check, so spawnedSets lists attempts while alive
        // counts only what was created. The result tells the director which of the two happened.
        spawnedSets.push_back(setId);
        if (unbuiltSets.count(setId)) return false;
        ++alive;
        return true;
    }
    void spawnBossSetId(int bossSetId) override {
        spawnedBosses.push_back(bossSetId);
        ++alive;
    }
    int minionRowFor(int bossId) const override {
        return bossId == 101 ? 0 : bossId == 104 ? 2 : -1;
    }
};

class WaveDirectorTest : public testing::Test {
protected:
    // A fixed seed makes the drawn patterns the same on every run.
    void SetUp() override { engine::seedArc4random(12345); }
    void TearDown() override { engine::setArc4randomSource({}); }

    // A restart: reset then the first pattern of wave 1.
    void restart() {
        // The reset comes first, so that newWave() finds a score below the quota and draws a
        // pattern. The events are cleared last, so a test sees only what it causes.
        d.resetWaves();
        d.wave = 1;
        d.newWave();
        d.events.clear();
    }
    void stepUntil(float dt, int maxFrames, const std::function<bool()>& done) {
        // The condition is asked before a step is made, so a condition that holds at once costs no
        // step and a successful run asks once more than it steps.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            d.processWaves(dt);
        }
    }

    FakeDirector d;
};

TEST_F(WaveDirectorTest, TickPeriodShrinksEveryTenWavesDownToATenth) {
    // The period is 0.5 less 0.1 for every full ten waves, with a floor of 0.1: wave 39 gives 0.5
    // - 0.3 = 0.2, and wave 55 would reach 0 but stays at 0.1.
    const std::vector<std::pair<int, float>> cases = {
        {1, 0.5f},  {9, 0.5f},  {10, 0.4f}, {19, 0.4f}, {20, 0.3f},
        {30, 0.2f}, {39, 0.2f}, {40, 0.1f}, {55, 0.1f}, {99, 0.1f}};
    for (const auto& [wave, period] : cases) {
        EXPECT_NEAR(WaveDirector::tickPeriod(wave), period, 1e-6) << "wave " << wave;
    }
}

TEST_F(WaveDirectorTest, PatternBandsFollowTheWaveNumber) {
    // The rows sit on both sides of the band borders: wave 1 alone, then 2 to 5, 6 to 10, 11 to
    // 15, and 16 upwards.
    const std::vector<std::pair<int, int>> cases = {{1, 2},   {2, 5},   {5, 5},   {6, 10}, {10, 10},
                                                    {11, 16}, {15, 16}, {16, 23}, {40, 23}};
    for (const auto& [wave, patterns] : cases) {
        d.wave = wave;
        EXPECT_EQ(d.getWavePatternRandomNum(), patterns) << "wave " << wave;
    }
}

TEST_F(WaveDirectorTest, DrawnPatternsStayInsideTheirBandOverManyDraws) {
    for (int wave : {1, 4, 8, 13, 16, 30}) {
        d.wave = wave;
        const int limit = d.getWavePatternRandomNum();
        std::vector<bool> seen(static_cast<size_t>(limit), false);
        // In the largest band 400 draws give about 17 per pattern, so a pattern not seen at all
        // points to a wrong range and not to chance.
        for (int i = 0; i < 400; ++i) {
            d.waveScore = 0;  // below any quota: newWave draws another pattern
            d.newWave();
            ASSERT_GE(d.patternIndex, 0);
            ASSERT_LT(d.patternIndex, limit) << "wave " << wave;
            seen[static_cast<size_t>(d.patternIndex)] = true;
        }
        for (int p = 0; p < limit; ++p) {
            EXPECT_TRUE(seen[static_cast<size_t>(p)]) << "wave " << wave << " pattern " << p;
        }
    }
}

TEST_F(WaveDirectorTest, QuotasComeFromTheTableThenGrowEveryTwoWaves) {
    // From wave 16 the quota is 4 plus one for every two waves: 17 still gives 4, 18 gives 5 and
    // 20 gives 4 + 2 = 6.
    const std::vector<std::pair<int, int>> cases = {{1, 1},  {5, 1},  {6, 2},  {11, 3},
                                                    {16, 4}, {17, 4}, {18, 5}, {20, 6}};
    for (const auto& [wave, quota] : cases) {
        EXPECT_EQ(getWaveQuota(wave), quota) << "wave " << wave;
    }
}

TEST_F(WaveDirectorTest, WaveOneEndsAtTheFirstTickWithNoEnemyAliveAfterItsFirstSpawn) {
    restart();
    ASSERT_LT(d.patternIndex, 2);
    d.bonusTimer = -100;  // keep the drone roll out of it
    const float period = WaveDirector::tickPeriod(1);
    // Step until the first enemy stands.
    stepUntil(1.0f / 64, 2000, [&] { return d.alive > 0; });
    ASSERT_EQ(d.alive, 1);
    EXPECT_TRUE(d.waveSpawned);
    // The quota (1) is met, but while enemies live the pattern goes on spawning.
    for (int i = 0; i < 200 && d.spawnedSets.size() < 3; ++i) d.processWaves(1.0f / 64);
    EXPECT_TRUE(d.quotaReached);
    EXPECT_EQ(d.spawnedSets.size(), 3u);
    EXPECT_TRUE(d.events.empty());
    const int ticksLeft =
        static_cast<int>(myEnemySpawnType[static_cast<size_t>(d.patternIndex)].size()) -
        d.tickIndex;
    // Some of the pattern must remain, or the check below that the rest is dropped would prove
    // nothing.
    ASSERT_GT(ticksLeft, 0);
    // The enemy dies: the wave ends at the next tick, not before.
    d.alive = 0;
    const float timerAtDeath = d.spawnTimer;
    int frames = 0;
    stepUntil(1.0f / 64, 200, [&] {
        ++frames;
        return !d.events.empty();
    });
    // The lambda runs once more than the director steps, hence frames - 1. The end may come no
    // later than the time left on the timer plus one period.
    EXPECT_LE(static_cast<float>(frames - 1) / 64, timerAtDeath + period);
    ASSERT_GE(d.events.size(), 3u);
    EXPECT_EQ(d.events[0], "endWave");
    EXPECT_EQ(d.events[1], "addWave");
    EXPECT_EQ(d.events[2], "start0");
    EXPECT_EQ(d.wave, 2);
    EXPECT_EQ(d.spawnedSets.size(), 3u) << "the rest of the pattern is dropped";
    EXPECT_FALSE(d.quotaReached);
    EXPECT_FALSE(d.waveSpawned);
}

TEST_F(WaveDirectorTest, AFinishedPatternBelowTheQuotaDrawsAnotherAndCostsOneEmptyTick) {
    d.resetWaves();
    d.wave = 6;  // quota 2
    d.patternIndex = 0;
    d.waveScore = 1;
    d.tickIndex = static_cast<int>(myEnemySpawnType[0].size());  // pattern 0 is finished
    d.waveSpawned = true;
    d.processWaves(0.25f);
    EXPECT_EQ(d.tickIndex, 0) << "newWave drew another pattern";
    // The new pattern's score is added to the 1 already there and doesn't replace it.
    EXPECT_EQ(d.waveScore, 1 + myWaveScoreArray[static_cast<size_t>(d.patternIndex)]);
    EXPECT_TRUE(d.spawnedSets.empty()) << "its first tick comes one period later";
    EXPECT_FLOAT_EQ(d.spawnTimer, WaveDirector::tickPeriod(6));
    EXPECT_TRUE(d.events.empty());
}

TEST_F(WaveDirectorTest, AddedPatternThatMeetsTheQuotaWithNoEnemyEndsTheWaveUnspawned) {
    d.resetWaves();
    d.wave = 6;
    d.patternIndex = 0;
    d.waveScore = 1;
    d.tickIndex = static_cast<int>(myEnemySpawnType[0].size());
    // Stands for an enemy of the finished pattern. A wave can't end before something has spawned,
    // so without this flag the tick below would spawn instead.
    d.waveSpawned = true;
    d.bonusTimer = -100;    // keep the drone roll out of it
    d.processWaves(0.25f);  // draws a pattern: waveScore >= 2
    EXPECT_GE(d.waveScore, 2);
    d.processWaves(0.25f);
    d.processWaves(0.25f);  // timer 0.5 - 0.5 = 0 -> the next step ticks
    EXPECT_TRUE(d.spawnedSets.empty());
    d.processWaves(0.25f);
    ASSERT_FALSE(d.events.empty()) << d.spawnTimer << " " << d.spawnedSets.size();
    // The quota and the empty field are checked before the tick spawns, so the added pattern
    // places nothing.
    EXPECT_EQ(d.events[0], "endWave");
    EXPECT_TRUE(d.spawnedSets.empty());
}

TEST_F(WaveDirectorTest, WaveEndsHandOverToNextWaveBossWarningOrIntermission) {
    struct Case {
        int endedWave;
        bool bossWave;
        std::vector<std::string> events;
        bool bossWaveAfter;
    };
    // Waves 5, 10, 15 and 20 end in the upgrade menu with no start event, as the next wave waits
    // for the menu. Waves 9 and 19 announce a boss wave.
    const std::vector<Case> cases = {
        {1, false, {"addWave", "start0"}, false},   {4, false, {"addWave", "start0"}, false},
        {5, false, {"upgrade", "addWave"}, false},  {9, false, {"addWave", "start2"}, true},
        {10, true, {"upgrade", "addWave"}, false},  {14, false, {"addWave", "start0"}, false},
        {15, false, {"upgrade", "addWave"}, false}, {19, false, {"addWave", "start2"}, true},
        {20, true, {"upgrade", "addWave"}, false},
    };
    for (const auto& c : cases) {
        d.resetWaves();
        d.events.clear();
        d.wave = c.endedWave;
        d.bossWave = c.bossWave;
        // A score equal to the quota makes newWave() end the wave; below it, another pattern would
        // be drawn.
        d.waveScore = getWaveQuota(c.endedWave);
        d.newWave();
        EXPECT_EQ(d.events, c.events) << "after wave " << c.endedWave;
        EXPECT_EQ(d.wave, c.endedWave + 1);
        EXPECT_EQ(d.bossWave, c.bossWaveAfter) << "after wave " << c.endedWave;
    }
}

TEST_F(WaveDirectorTest, BossWaveSpawnsOneBossAndEndsOnlyWhenNothingIsLeft) {
    d.resetWaves();
    d.wave = 9;
    d.waveScore = getWaveQuota(9);
    d.newWave();  // boss warning for wave 10
    ASSERT_TRUE(d.bossWave);
    d.events.clear();
    d.processWaves(1.0f / 64);
    ASSERT_EQ(d.spawnedBosses.size(), 1u);
    EXPECT_TRUE(d.spawnedBosses[0] == 101 || d.spawnedBosses[0] == 102);
    EXPECT_TRUE(d.waveSpawned);
    // A minion wave from the Summoner: ticks every 0.4 s in wave 10.
    d.spawnAWaveForBoss(101);
    ASSERT_TRUE(d.minionWave);
    EXPECT_EQ(d.bossRow, 0);
    EXPECT_LT(d.patternIndex, 2);
    d.processWaves(1.0f / 64);
    EXPECT_FLOAT_EQ(d.spawnTimer, 0.4f);
    // The boss dies while a minion lives: the wave goes on.
    d.alive = 1;
    for (int i = 0; i < 10; ++i) d.processWaves(1.0f / 64);
    EXPECT_TRUE(d.events.empty());
    EXPECT_EQ(d.spawnedBosses.size(), 1u) << "one boss per wave";
    d.alive = 0;
    // Counted before the last step, to show that the end of the wave comes ahead of a minion tick.
    const size_t minionsBefore = d.spawnedSets.size();
    d.processWaves(1.0f / 64);
    EXPECT_EQ(d.events, (std::vector<std::string>{"endWave", "upgrade", "addWave"}));
    EXPECT_EQ(d.spawnedSets.size(), minionsBefore) << "no minion tick after the wave's end";
    EXPECT_FALSE(d.minionWave);
    EXPECT_FALSE(d.bossWave);
    EXPECT_EQ(d.wave, 11);
}

TEST_F(WaveDirectorTest, RestartDropsALeftoverMinionWave) {
    d.spawnAWaveForBoss(101);
    ASSERT_TRUE(d.minionWave);
    d.resetWaves();
    EXPECT_FALSE(d.minionWave);
    // -1 means that no minion row is selected.
    EXPECT_EQ(d.bossRow, -1);
}

TEST_F(WaveDirectorTest, BonusRollGivesBomberOrItemDroneBelowThirty) {
    d.resetWaves();
    d.wave = 1;
    d.patternIndex = 0;
    d.waveScore = 0;
    // A roll below 30 gives a drone: set id 9 + min(d, 1).
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({5, 0}));
    d.bonusTimer = 30;
    d.spawnTimer = 100;  // no pattern tick
    d.processWaves(0.5f);
    ASSERT_EQ(d.spawnedSets.size(), 1u);
    EXPECT_EQ(d.spawnedSets[0], 9);
    EXPECT_EQ(d.bonusTimer, 0);
    // 29 is the highest roll that still gives a drone, and the second number is capped: 9 + 1 =
    // 10.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({29, 8}));
    d.bonusTimer = 30;
    d.processWaves(0.5f);
    ASSERT_EQ(d.spawnedSets.size(), 2u);
    EXPECT_EQ(d.spawnedSets[1], 10);
    // One number is enough, because a failed roll makes no second draw.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({30}));
    d.bonusTimer = 30;
    d.processWaves(0.5f);
    EXPECT_EQ(d.spawnedSets.size(), 2u) << "a draw of 30 or more gives no drone";
}

TEST_F(WaveDirectorTest, AnEnemyThatWasNotCreatedDoesNotCountAsSpawned) {
    d.resetWaves();
    d.wave = 4;
    d.patternIndex = 3;  // its first tick is set id 3, its second set id 1
    // This already meets the quota of 1 in wave 4, so with nobody alive only the missing first
    // spawn keeps the wave open.
    d.waveScore = 1;
    d.bonusTimer = -100;
    d.unbuiltSets = {3};
    // After a reset the first step ticks at once. It asks for set 3, which creates nothing, and
    // the next tick comes three steps later, once the 0.5 s period has run down.
    d.processWaves(0.25f);
    EXPECT_FALSE(d.waveSpawned);
    d.processWaves(0.25f);
    d.processWaves(0.25f);
    d.processWaves(0.25f);  // the second tick
    EXPECT_TRUE(d.events.empty()) << "the wave must not end before its first enemy";
    EXPECT_TRUE(d.waveSpawned);
    EXPECT_EQ(d.alive, 1);
}

TEST_F(WaveDirectorTest, FirstBonusRollComesFifteenSecondsAfterARestart) {
    restart();
    // The roll is made at 30, so a start at 15 leaves 15 s.
    EXPECT_FLOAT_EQ(d.bonusTimer, 15);
}

}  // namespace
