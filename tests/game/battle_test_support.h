/*
 * Gives battle tests a common start and end. SetUp points the engine at the resource pack and at a
 * save file in a temporary folder before the first scene runs; TearDown ends the director before
 * it empties the autorelease pool.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GameEngine/DataManager.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "temp_folder.h"

// A running scene over the placeholder resource pack and a fresh save store; frames step with a
// fixed dt.
class BattleTest : public testing::Test {
protected:
    // 1/64 is exact in binary floating point, so adding up frames brings no rounding error and
    // tests can expect exact frame counts.
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override {
        engine::setResourceRoot(TORVANELLE_PACK_DIR);
        engine::UserDefault::getInstance()->setFilePath(temp.file("store.txt"));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }

    static void step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->mainLoop(dt);
        }
    }

    static void save(const char* key, int value) {
        DataManager::getInstance()->saveData(key, value, true);
    }
    static int load(const char* key, int fallback) {
        return DataManager::getInstance()->loadData(key, fallback, true);
    }

    TempFolder temp;
    engine::Scene* scene = nullptr;
};
