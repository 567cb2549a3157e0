/*
 * Runs one scene at a time on the process-wide Director, against a Java side and an audio engine
 * that only record their calls. SetUp sizes the window and sets the resource root before Game is
 * touched, then empties both recordings, so a test starts with no earlier calls. A test starts its
 * scene with run() and moves time forward only through step(). TearDown ends the director and then
 * drains the autorelease pool.
 */
#pragma once

// A front-end screen running over the placeholder pack, with the recording Java side and silent,
// recording audio; frames step with a fixed dt.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "hub_env.h"

class SceneTest : public testing::Test {
protected:
    // A power of two, so frame times add up exactly in floating point: 64 frames are 1 s with no
    // rounding drift.
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override {
        HubEnvironment::window(640, 960);
        engine::setResourceRoot(TORVANELLE_PACK_DIR);
        Game::getInstance();
        env.side.clearCalls();
        engine::AudioEngine::getInstance()->clearCalls();
    }

    void TearDown() override {
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }

    // Gives the layer after one frame has run, or null when the scene has no child of that name or
    // the child has another type, so callers check the result.
    template <class LayerT>
    LayerT* run(engine::Scene* scene, const char* layerName) {
        engine::Director::getInstance()->runWithScene(scene);
        step();
        return dynamic_cast<LayerT*>(scene->getChildByName(layerName));
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kDt);
    }

    static std::string runningSceneName() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running ? running->getName() : "";
    }

    static int effectsPlayed(const std::string& path) {
        const auto& calls = engine::AudioEngine::getInstance()->calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.op == "playEffect" && c.path == path;
        }));
    }

    HubEnvironment env;
};
