// Scene-core cost per node and frame: drawing traversal and action stepping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/testing/test_hooks.h"

namespace {

using namespace engine;

// A running scene with `count` leaf nodes in groups of 100, each moving back and forth.
Scene* buildScene(int count, bool withActions) {
    Director* director = Director::getInstance();
    director->end();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            group = Node::create();
            scene->addChild(group, i % 7);
        }
        Node* node = Node::create();
        node->setContentSize({32, 32});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(float(i % 640), float(i % 960));
        node->setRotation(float(i % 360));
        group->addChild(node, i % 3);
        if (withActions)
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
    }
    AutoreleasePool::instance().clear();
    return scene;
}

void perNode(benchmark::State& state, int count) {
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per node and frame (printed with an SI prefix: "25n" is 25 ns).
    state.counters["per_node"] =
        benchmark::Counter(double(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Visit(benchmark::State& state) {
    const int count = int(state.range(0));
    Scene* scene = buildScene(count, false);
    test::NullRenderer renderer;
    for (auto _ : state) {
        Node::beginDrawingPass();
        scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    }
    perNode(state, count);
}

void BM_ActionStep(benchmark::State& state) {
    const int count = int(state.range(0));
    buildScene(count, true);
    ActionManager* actions = Director::getInstance()->getActionManager();
    for (auto _ : state) actions->update(1.0f / 60);
    perNode(state, count);
}

// Whole frame: input, tasks, actions, updates, swap point, draw, pool.
void BM_Frame(benchmark::State& state) {
    const int count = int(state.range(0));
    buildScene(count, true);
    test::NullRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->mainLoop(1.0f / 60);
    director->setRenderer(nullptr);
    perNode(state, count);
}

// Replacing a big scene: exit, clean-up and release of every node and action.
void BM_Teardown(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        buildScene(count, true);
        state.ResumeTiming();
        Director::getInstance()->end();
    }
    perNode(state, count);
}

// The yardstick: the per-node work of a frame (a back-and-forth step, the node's transform and
// its product with the parent's) as a plain loop over an array, no scene graph.
void BM_PlainLoop(benchmark::State& state) {
    const int count = int(state.range(0));
    struct Item {
        float x, y, degrees, clock, direction;
        AffineTransform world;
    };
    std::vector<Item> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items[size_t(i)] = {float(i % 640), float(i % 960), float(i % 360), 0, 1, {}};
    const AffineTransform parent = AffineTransform::translation(3, 4);
    constexpr float dt = 1.0f / 60;
    for (auto _ : state) {
        for (Item& it : items) {
            it.clock += dt;
            if (it.clock >= 0.5f) it.clock -= 0.5f, it.direction = -it.direction;
            it.x += it.direction * 10 * dt / 0.5f;
            const float radians = it.degrees * float(M_PI) / 180;
            const float c = std::cos(radians), s = std::sin(radians);
            const AffineTransform local{
                c, -s, s, c, it.x - 16 * c - 16 * s, it.y + 16 * s - 16 * c};
            it.world = parent.concat(local);
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    perNode(state, count);
}

BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Visit)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ActionStep)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Teardown)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
