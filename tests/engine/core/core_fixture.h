/*
 * Records what the engine does to nodes and scenes as lines of text, so a test can compare the
 * order of events with an expected list. Probe nodes append to one shared trace through note(),
 * and tests read it back whole or by prefix. The reset registered in resetProbes empties the
 * trace, zeroes the destroyed count and removes the frame hooks that tests added, so a test starts
 * without an earlier one's lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/testing/test_hooks.h"
#include "per_test_reset.h"

namespace coretest {

using namespace engine;

// One ordered trace per test.
inline std::vector<std::string>& trace() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header shares the same trace.
    static std::vector<std::string> lines;
    return lines;
}

inline void note(const std::string& line) { trace().push_back(line); }

// A node that writes its hooks, updates and draws into the trace.
class Probe : public Node {
public:
    static Probe* make(const std::string& name) {
        auto* p = createRef<Probe>();
        p->setName(name);
        return p;
    }
    ~Probe() override {
        ++destroyed;
        // getName() still works here because the Node part is destroyed after this body.
        if (traceDestroy) note("destroyed:" + getName());
    }
    void onEnter() override {
        // Noted before the base call, so whatever that call sets off is traced after this line.
        note("enter:" + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entry-finished:" + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exit-start:" + getName());
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit:" + getName());
        Node::onExit();
    }
    void update(float dt) override {
        if (traceUpdate) note("update:" + getName());
        // An empty std::function throws when called, hence the test.
        if (onUpdate) onUpdate(dt);
    }
    void draw(Renderer&, const AffineTransform& world, uint8_t opacity, Color3B color) override {
        note("draw:" + getName());
        lastWorld = world;
        lastOpacity = opacity;
        lastColor = color;
    }

    static inline int destroyed = 0;
    bool traceDestroy = true;
    bool traceUpdate = true;
    std::function<void(float)> onUpdate;
    AffineTransform lastWorld;
    uint8_t lastOpacity = 0;
    Color3B lastColor;
};

// Frame hooks a test adds; they go before the next test.
inline std::vector<FrameHookId>& testFrameHooks() {
    static std::vector<FrameHookId> ids;
    return ids;
}

inline void addTestFrameHook(FramePhase phase, std::function<void(float)> hook) {
    testFrameHooks().push_back(addFrameHook(phase, std::move(hook)));
}

inline const test_support::ResetEachTest resetProbes{[] {
    trace().clear();
    Probe::destroyed = 0;
    // The ids are needed for removal, so the list is emptied after this loop.
    for (FrameHookId id : testFrameHooks()) removeFrameHook(id);
    testFrameHooks().clear();
}};

inline Scene* makeScene(const std::string& name) {
    Scene* scene = Scene::create();
    scene->setName(name);
    return scene;
}

// Starts a scene at once and returns it.
inline Scene* runScene(const std::string& name = "main") {
    Scene* scene = makeScene(name);
    Director::getInstance()->runWithScene(scene);
    // As if launched frames ago: the director holds the only reference.
    AutoreleasePool::instance().clear();
    // Draining the pool also destroys other autoreleased objects that nobody has retained, such as
    // a Probe made earlier and not yet added to a parent.
    return scene;
}

// Lines of the trace that start with `prefix`.
inline std::vector<std::string> traced(const std::string& prefix) {
    // A prefix matches at position 0 alone: "exit" takes both "exit:a" and "exit-start:a", while
    // "exit:" takes just the first.
    std::vector<std::string> out;
    for (const auto& line : trace())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

using Lines = std::vector<std::string>;

// Test names from a case's `what` text.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest wants unique names of letters, digits and underscores: "a b-c" at index 2 becomes
    // "a_b_c_2".
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name + "_" + std::to_string(info.index);
}

}  // namespace coretest
