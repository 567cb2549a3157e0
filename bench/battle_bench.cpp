// One battle frame, headless, with a full wave of troopers on the field: the scene's frame step,
// the wave director, the enemy manager's referee pass, every actor's step and the actions.
// And the battle's build: the scene alone, and the frame that swaps a tutorial for it.
#include "battle_setup.h"
#include "raw_sdl_sprites.h"
#include "scene/TutorialScene.h"

namespace {

using battle_setup::BootedGame;
using battle_setup::FullWaveBattle;
using battle_setup::kDt;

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
