#pragma once

// The battle menus driven inside a real battle: the recording Java side, the scripted plug-in
// kit, the recording audio engine, a stepped clock and a scriptable random source.

#include <string>
#include <vector>

#include "../battle/battle_harness.h"
#include "GameData.h"
#include "WaveBoostManager.h"
#include "engine/audio_engine.h"
#include "engine/label_atlas.h"
#include "engine/layer.h"
#include "platform/kit_simulator.h"
#include "scene/MenuKit.h"

class BattleMenus : public BattleScenario {
public:
    static int sounds(const std::string& path) {
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            if (call.op == "playEffect" && call.path == path) ++n;
        }
        return n;
    }
    static int musicStarts(const std::string& path) {
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            if (call.op == "playBackgroundMusic" && call.path == path) ++n;
        }
        return n;
    }
    static void clearSounds() { engine::AudioEngine::getInstance()->clearCalls(); }
    static size_t chartboostShows(const std::string& location) {
        size_t n = 0;
        for (const auto& call : platform::KitSimulator::instance().callsTo("Chartboost", "show")) {
            if (call.args == location) ++n;
        }
        return n;
    }
    static std::string text(engine::Node* label) {
        return static_cast<engine::Label*>(label)->getString();
    }
    static bool sameColour(engine::Color3B a, engine::Color3B b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }

    // Kills the hero and steps until the continue offer stands open.
    void dieToTheOffer() {
        if (!battle->waveRunning) startPlay();
        HpManager::getInstance()->setHp(0);
        stepUntil([&] { return battle->continueMenu->shown || battle->resultMenu->shown; },
                  64 * 10);
    }

    // Opens the intermission the way the end of wave 5 does, with `stretch` points gained.
    void openIntermission(long stretch) {
        if (!battle->waveRunning) startPlay();
        battle->score = battle->scoreAtLastIntermission + stretch;
        battle->endWave();
        battle->showUpgradeMenu();
    }

    // Taps through the intro to the upgrade stage standing in place.
    void reachUpgradeStage() {
        UpgradeMenu* menu = battle->upgradeMenu.get();
        tapEmpty();  // ends the banners' slide
        tapEmpty();  // cuts the roll
        step(1);
        tapEmpty();  // brings in the stage
        tapEmpty();  // puts it in place
        ASSERT_TRUE(menu->panelShown);
    }

    // A tap on a part of the screen no button covers.
    static void tapEmpty() { engine::test::tap(20, 20, kBattleDt, 3); }
};
