#pragma once

#include <functional>

// What the battle core's managers and the hero need of the battle scene and the enemy manager.
// The battle scene and the enemy manager fill these while they live and clear them when they go;
// an unset link behaves as "no battle scene" (see each default).
struct BattleLinks {
    // GameScene::waveRunning. Unset: true, so a scene without a wave director still runs items.
    std::function<bool()> isWaveRunning;
    // GameScene::heroDying: HP fell below 1 and the hero's death has started. Unset: false.
    std::function<bool()> isHeroDying;
    // EnemyManager::killAllEnemies(bool). Unset: nothing.
    std::function<void(bool)> killAllEnemies;
    // EnemyManager::resumeAnimation(). Unset: nothing.
    std::function<void()> resumeEnemyAnimations;

    static BattleLinks& get();

    bool waveRunning() const { return isWaveRunning ? isWaveRunning() : true; }
    bool heroDying() const { return isHeroDying ? isHeroDying() : false; }
    void killEnemies(bool byHero) const {
        if (killAllEnemies) {
            killAllEnemies(byHero);
        }
    }
    void resumeEnemies() const {
        if (resumeEnemyAnimations) {
            resumeEnemyAnimations();
        }
    }
    void clear() { *this = BattleLinks{}; }
};
