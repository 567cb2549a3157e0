#pragma once

// A fresh ad hub over the recording Java side and the scripted plug-in kit: no banners and no
// strips until a test creates them, the placeholder pack for the popup's pictures, the HTTP
// client offline unless a test goes online.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdsVideoListener.h"
#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/main_thread_queue.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "hub_env.h"
#include "platform/chartboost.h"
#include "platform/kit_simulator.h"
#include "video_recorder.h"

class AdsTestBase : public testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override {
        HubEnvironment::window(640, 960);
        engine::setResourceRoot(TORVANELLE_PACK_DIR);
        for (const char* location : {"Rewarded-Video", "Static-Interstitial"})
            platform::Chartboost::setAvailable(location, false);
        // The hub's screen metrics come from the window at its construction.
        AdsManager::destroyInstance();
        Game::destroyInstance();
        Game::getInstance();
        freshHub();
    }

    void TearDown() override {
        for (const char* location : {"Rewarded-Video", "Static-Interstitial"})
            platform::Chartboost::setAvailable(location, false);
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
        AdsManager::destroyInstance();
        Game::destroyInstance();
        engine::setWallClockSource({});
        engine::setOpenURLHandler({});
        engine::clearOpenedURLs();
    }

    // The hub as the process's first getInstance builds it, for the current language.
    AdsManager* freshHub() {
        // The new hub's pages load at once: offline, they go nowhere.
        engine::HttpClient::getInstance()->setOffline(true);
        AdsManager::destroyInstance();
        ads = AdsManager::getInstance();
        env.side.clearCalls();
        platform::KitSimulator::instance().clearCalls();
        return ads;
    }

    std::vector<std::string> kitCalls() const {
        std::vector<std::string> out;
        for (const auto& call : platform::KitSimulator::instance().calls())
            out.push_back(call.describe());
        return out;
    }

    std::vector<std::string> javaCalls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& call : env.side.callsTo(method)) out.push_back(call.describe());
        return out;
    }

    // A running scene whose nodes get their actions and timers.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        return scene;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kDt);
    }
    static void stepSeconds(double seconds) { step(static_cast<int>(seconds / kDt + 0.5)); }

    // Real transfers to the loopback server: pump until every answer has been handled.
    static void settleHttp() {
        engine::HttpClient* client = engine::HttpClient::getInstance();
        for (int i = 0; i < 5000; ++i) {
            client->pump();
            engine::MainThreadQueue::instance().drain();
            if (client->pendingCount() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        client->pump();
        engine::MainThreadQueue::instance().drain();
        ASSERT_EQ(0u, client->pendingCount());
    }

    HubEnvironment env;
    AdsManager* ads = nullptr;
};
