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
#include "shell_boot.h"
#undef TORVANELLE_PACK_DIR

#include "EffectManager.h"
#include "Game.h"
#include "LayerManager.h"
#include "enemy/EnemyManager.h"
#include "engine/random.h"
#include "engine/sdl_renderer.h"
#include "hero/HpManager.h"
#include "raw_sdl_sprites.h"
#include "scene/GameScene.h"

namespace {

constexpr float kDt = 1.0f / 64;
constexpr int kWaveSize = 24;

// A battle in play with a full wave of troopers that have reached the hero.
struct FullWaveBattle {
    FullWaveBattle() {
        engine::seedArc4random(1);
        engine::srand48(1);
        boot.boot();
        Game::getInstance()->tutorialStatus = 101;
        if (EffectManager::getInstance() == nullptr) {
            effects = new EffectManager();
            effects->init();
        }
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
    ~FullWaveBattle() {
        engine::Director::getInstance()->end();
        delete effects;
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

    ShellBoot boot;
    EffectManager* effects = nullptr;
    GameScene* battle = nullptr;
    EnemyManager* enemies = nullptr;
};

void BM_BattleFrameFullWave(benchmark::State& state) {
    FullWaveBattle game;
    for (auto _ : state) {
        game.frame();
    }
    game.report(state);
}
BENCHMARK(BM_BattleFrameFullWave)->Unit(benchmark::kMicrosecond);

// The same frame drawn into a 640 x 960 software canvas.
void BM_BattleFrameFullWaveDrawn(benchmark::State& state) {
    FullWaveBattle game;
    auto canvas = engine::SdlRenderer::createOffscreen(640, 960);
    for (auto _ : state) {
        game.frame();
        engine::Director::getInstance()->drawScene(*canvas);
    }
    game.report(state);
}
BENCHMARK(BM_BattleFrameFullWaveDrawn)->Unit(benchmark::kMicrosecond);

// For scale, in the same run: plain SDL drawing 1,000 sprites (engine_render_bench's yardstick).
BENCHMARK(rawsdl::BM_RawSdlSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
