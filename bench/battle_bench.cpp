// One battle frame, headless, with a full wave of troopers on the field: the scene's frame step,
// the wave director, the enemy manager's referee pass, every actor's step and the actions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {
// The resource pack sits next to the benchmark folder in the build tree.
std::string packDir() {
    char exe[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "artworks";
    return (std::filesystem::path(exe).parent_path().parent_path() / "artworks").string();
}
}  // namespace

#define TORVANELLE_PACK_DIR packDir()
#include "../tests/scenarios/shell/shell_boot.h"
#undef TORVANELLE_PACK_DIR

#include "EffectManager.h"
#include "Game.h"
#include "LayerManager.h"
#include "enemy/EnemyManager.h"
#include "engine/random.h"
#include "hero/HpManager.h"
#include "scene/GameScene.h"

namespace {

constexpr float kDt = 1.0f / 64;
constexpr int kWaveSize = 24;

void BM_BattleFrameFullWave(benchmark::State& state) {
    engine::seedArc4random(1);
    engine::srand48(1);
    ShellBoot boot;
    boot.boot();
    Game::getInstance()->tutorialStatus = 101;
    EffectManager* effects = nullptr;
    if (EffectManager::getInstance() == nullptr) {
        effects = new EffectManager();
        effects->init();
    }
    engine::Director::getInstance()->replaceScene(GameScene::scene());
    for (int i = 0; i < 4; ++i) engine::test::step(kDt);
    GameScene* battle = GameScene::getInstance();
    while (!battle->waveRunning) engine::test::step(kDt);
    EnemyManager* enemies = battle->layerManager->enemyManager;
    for (int i = 0; i < kWaveSize; ++i) {
        enemies->createEnemy(1, engine::Vec2(-500, -500), -1);
    }
    // Let them reach the hero, so the frame holds walking, idling and attacking troopers.
    for (int i = 0; i < 64 * 3; ++i) {
        HpManager::getInstance()->setHp(1 << 28);
        engine::test::step(kDt);
    }
    for (auto _ : state) {
        HpManager::getInstance()->setHp(1 << 28);
        engine::test::step(kDt);
    }
    state.counters["enemies"] = static_cast<double>(enemies->enemies.size());
    // 1 when the battle was still in play at the end (not paused, not over).
    state.counters["playing"] = battle->waveRunning && !battle->paused && !battle->gameOver;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::Director::getInstance()->end();
    delete effects;
}
BENCHMARK(BM_BattleFrameFullWave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
