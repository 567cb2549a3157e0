// One battle frame, headless, with a full wave of troopers on the field: the scene's frame step,
// the wave director, the enemy manager's referee pass, every actor's step and the actions.
// And the battle's build: the scene alone, and the frame that swaps a tutorial for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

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
#include "scene/TutorialScene.h"

namespace {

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

// A booted game with the battle's art in memory (as the splash's preloader leaves it), the tutorial
// finished and a bare scene running.
struct BattleBuild {
    BootedGame booted;

    BattleBuild() {
        showBareScene();
        buildAndDrop();  // loads what the preloader would have loaded
    }
    static void showBareScene() {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        engine::test::step(kDt);
    }
    // Built, then left the way the director leaves a scene that never entered.
    static void buildAndDrop() {
        engine::Scene* battle = GameScene::scene();
        battle->retain();
        engine::AutoreleasePool::instance().clear();
        battle->cleanup();
        battle->release();
    }
};

int countNodes(const engine::Node* node) {
    int count = 1;
    for (const engine::Node* child : node->getChildren()) count += countNodes(child);
    return count;
}

void BM_BattleSceneBuild(benchmark::State& state) {
    BattleBuild game;
    for (auto _ : state) {
        BattleBuild::buildAndDrop();
    }
    engine::Scene* battle = GameScene::scene();
    state.counters["nodes"] = countNodes(battle);
}
BENCHMARK(BM_BattleSceneBuild)->Unit(benchmark::kMicrosecond);

// The same build after other work has pushed the battle's code and data out of the processor's
// caches, as the tutorial's 2,500 frames of drawing do before it.
void BM_BattleSceneBuildCold(benchmark::State& state) {
    BattleBuild game;
    std::vector<unsigned char> sweep(size_t(96) << 20);
    unsigned char seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = seed++;
        benchmark::DoNotOptimize(sweep.data());
        state.ResumeTiming();
        BattleBuild::buildAndDrop();
    }
}
BENCHMARK(BM_BattleSceneBuildCold)->Unit(benchmark::kMicrosecond);

// The tutorial's last frame: the battle built, the tutorial's exit, clean-up and destruction, the
// battle's entry and the frame's other phases (nothing drawn). The tutorial and the battle's
// teardown are set up outside the timing.
void BM_TutorialToBattleSwap(benchmark::State& state) {
    BattleBuild game;
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        director->replaceScene(TutorialScene::scene());
        engine::test::step(kDt);
        state.ResumeTiming();
        director->replaceScene(GameScene::scene());
        engine::test::step(kDt);
    }
    state.counters["battle"] = GameScene::getInstance() != nullptr;
}
BENCHMARK(BM_TutorialToBattleSwap)->Unit(benchmark::kMicrosecond);

// For scale, in the same run: plain SDL drawing 1,000 sprites (engine_render_bench's yardstick).
BENCHMARK(rawsdl::BM_RawSdlSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
