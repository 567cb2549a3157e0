// Soak: 200,000 headless battle frames with the desktop stand-ins (simulated Java side, plug-in
// kit, recording audio), as a long desktop run has them. Reports the resident set size after the
// battle has started and at the end: nothing the run keeps (call histories, queues, caches) may
// grow with the number of frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "AppDelegate.h"
#include "EffectManager.h"
#include "Game.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/testing/test_hooks.h"
#include "hero/HpManager.h"
#include "platform/java_side.h"
#include "platform/kit_simulator.h"
#include "platform/services_setup.h"
#include "scene/GameScene.h"
#include "temp_folder.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kWarmUpFrames = 2000;
constexpr int kSoakFrames = 200000;

// The resource pack sits next to the benchmark folder in the build tree.
std::string packDir() {
    char exe[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "artworks";
    return (std::filesystem::path(exe).parent_path().parent_path() / "artworks").string();
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Taps the five lane buttons in turn, so the hero fires, enemies fall and waves move on.
void frame(int n) {
    HpManager::getInstance()->setHp(1 << 28);  // the battle goes on for the whole soak
    GameScene* battle = GameScene::getInstance();
    if (battle && n % 8 == 0) {
        if (engine::Sprite* button = battle->directionButtons[(n / 8) % 5]) {
            const engine::Vec2 at = button->convertToWorldSpace(engine::Vec2(
                button->getContentSize().width / 2, button->getContentSize().height / 2));
            engine::test::touchDown(1, at);
            engine::test::step(kDt);
            engine::test::touchUp(1, at);
        }
    }
    engine::test::step(kDt);
}

void BM_SoakBattleFrames(benchmark::State& state) {
    TempFolder folder;
    engine::setLogSink([](const engine::LogRecord&) {});  // a long run's log is not the point
    platform::DesktopServicesOptions options;
    options.dataFolder = folder.file("");
    options.resourceRoot = packDir();
    options.headless = true;
    options.seed = 1;
    platform::installDesktopServices(options);
    engine::test::installWindow(640, 960, engine::ResolutionPolicy::FIXED_WIDTH, true);
    AppDelegate* app = torvanelle_app_init(nullptr);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    Game::getInstance()->tutorialStatus = 101;
    if (EffectManager::getInstance() == nullptr) (new EffectManager())->init();
    engine::Director::getInstance()->replaceScene(GameScene::scene());

    double start = 0, end = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWarmUpFrames; ++i) frame(i);
        start = residentMegabytes();
        for (int i = 0; i < kSoakFrames; ++i) frame(i);
        end = residentMegabytes();
    }
    state.counters["frames"] = kSoakFrames;
    state.counters["rss_start_MB"] = start;
    state.counters["rss_end_MB"] = end;
    state.counters["rss_growth_MB"] = end - start;
    // What the stand-ins keep: bounded, whatever the length of the run.
    state.counters["java_calls_kept"] = platform::JavaSide::current()->calls().size();
    state.counters["kit_calls_kept"] = platform::KitSimulator::instance().calls().size();
    state.counters["audio_calls_kept"] = engine::AudioEngine::getInstance()->calls().size();
    GameScene* battle = GameScene::getInstance();
    state.counters["wave"] = battle ? battle->wave : -1;  // the battle really went on
    state.counters["playing"] = battle && battle->waveRunning && !battle->gameOver;
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_SoakBattleFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
