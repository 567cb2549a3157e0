// A booted game and a battle in play with a full wave of troopers, for the battle benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace battle_setup {
// The resource pack sits next to the benchmark folder in the build tree.
inline std::string packDir() {
    char exe[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "artworks";
    return (std::filesystem::path(exe).parent_path().parent_path() / "artworks").string();
}
}  // namespace battle_setup

#define TORVANELLE_PACK_DIR battle_setup::packDir()
#include "shell_boot.h"
#undef TORVANELLE_PACK_DIR

#include "EffectManager.h"
#include "Game.h"
#include "LayerManager.h"
#include "enemy/EnemyManager.h"
#include "engine/random.h"
#include "engine/sdl_renderer.h"
#include "hero/HpManager.h"
#include "scene/GameScene.h"

namespace battle_setup {

constexpr float kDt = 1.0f / 64;
constexpr int kWaveSize = 24;

// A booted game with fixed random seeds and the tutorial finished; the director ends with it.
struct BootedGame {
    BootedGame() {
        engine::seedArc4random(1);
        engine::srand48(1);
        boot.boot();
        Game::getInstance()->tutorialStatus = 101;
        if (EffectManager::getInstance() == nullptr) {
            effects = new EffectManager();
            effects->init();
        }
    }
    ~BootedGame() {
        engine::Director::getInstance()->end();
        delete effects;
    }

    ShellBoot boot;
    EffectManager* effects = nullptr;
};

// A battle in play with a full wave of troopers that have reached the hero.
struct FullWaveBattle {
    BootedGame booted;  // first: booted before the battle is built, ended after it goes

    FullWaveBattle() {
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        for (int i = 0; i < 4; ++i) engine::test::step(kDt);
        battle = GameScene::getInstance();
        while (!battle->waveRunning) engine::test::step(kDt);
        enemies = battle->layerManager->enemyManager;
        for (int i = 0; i < kWaveSize; ++i) {
            enemies->createEnemy(1, engine::Vec2(-500, -500), -1);
        }
        // Walking, idling and attacking troopers; the hero never falls.
        for (int i = 0; i < 64 * 3; ++i) frame();
    }
    void frame() {
        HpManager::getInstance()->setHp(1 << 28);
        engine::test::step(kDt);
    }
    void report(benchmark::State& state) const {
        state.counters["enemies"] = static_cast<double>(enemies->enemies.size());
        // 1 when the battle was still in play at the end (not paused, not over).
        state.counters["playing"] = battle->waveRunning && !battle->paused && !battle->gameOver;
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    }

    GameScene* battle = nullptr;
    EnemyManager* enemies = nullptr;
};

}  // namespace battle_setup
