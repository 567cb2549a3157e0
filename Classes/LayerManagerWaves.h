#pragma once

// How the battle scene opens a wave (GameScene::newWaveStart): the banner alone, after the
// "ready" sign (the first wave and after an intermission), or after the boss warning.
enum WaveStartMode : int { kWaveStartPlain = 0, kWaveStartReady = 1, kWaveStartWarning = 2 };

// The wave director's bookkeeping: which spawn pattern plays, when a wave has had enough enemies,
// when it is over, and what follows it. LayerManager supplies the scene and the enemy list through
// the hooks below, so the rules can be driven without a battle scene.
class WaveDirector {
public:
    WaveDirector() = default;
    virtual ~WaveDirector() = default;

    // Draws another pattern while the wave's quota is unmet, else ends the wave and hands over
    // to the next wave, the boss warning or the intermission.
    void newWave();
    // The boss of a boss wave: Summoner or Behemoth head with equal chance.
    void spawnBoss();
    // Starts (or restarts from its first tick) the minion sub-pattern of a boss.
    void spawnAWaveForBoss(int bossId);
    // Patterns the current wave may draw from (2, 5, 10, 16 or 23); stores the band 1-5.
    int getWavePatternRandomNum();

    // Seconds between two spawn ticks of wave w: 0.5 at first, 0.1 less every ten waves, >= 0.1.
    static float tickPeriod(int wave);

    // The wave part of the per-frame step: enemies first, then boss or ordinary ticks, then the
    // bonus-drone roll.
    void processWaves(float dt);
    // The restart state (the director's own fields; the hero and the enemies are the owner's).
    void resetWaves();

    int patternIndex = 0;
    int tickIndex = 0;
    int waveScore = 0;
    int waveBand = 0;
    bool quotaReached = false;
    bool bossWave = false;
    bool waveSpawned = false;
    bool minionWave = false;
    int bossRow = -1;
    float spawnTimer = 0;
    float bonusTimer = 30;

protected:
    // What the director needs of the battle scene.
    virtual int sceneWave() const = 0;
    virtual void sceneAddWave() = 0;
    virtual void sceneEndWave() = 0;
    virtual void sceneShowUpgradeMenu() = 0;
    virtual void sceneNewWaveStart(int mode) = 0;
    virtual bool sceneWaveRunning() const = 0;
    // What it needs of the enemy manager.
    virtual void stepEnemies(float dt) = 0;
    virtual int enemyCount() const = 0;
    // Creates the enemy behind a spawn-table set id off screen, letting the kind choose its lane;
    // false when no enemy was created.
    virtual bool spawnSetId(int setId) = 0;
    // Creates the boss behind a boss set id (101 Summoner, 102 Behemoth head).
    virtual void spawnBossSetId(int bossSetId) = 0;
    // Row of the boss minion table for a boss's enemy id, -1 when it has none.
    virtual int minionRowFor(int bossId) const = 0;

private:
    void spawnTick(const int* setIds, int count);
    void stepBossWave(float dt);
    void stepOrdinaryWave(float dt);
    void rollBonusDrone(float dt);
    int currentQuota() const;
    int minionTickCount() const;
};
