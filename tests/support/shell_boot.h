#pragma once

// Boots the game headless the way the platform glue does: initialiser, context attributes,
// launch; with a temporary data folder, the recording Java side, silent audio and no network.

#include <string>

#include "AppDelegate.h"
#include "Game.h"
#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/testing/test_hooks.h"
#include "engine/user_default.h"
#include "platform/java_side.h"
#include "platform/kit_simulator.h"
#include "temp_folder.h"

class ShellBoot {
public:
    static constexpr float kDt = 1.0f / 60;
    static constexpr long long kNow = 1'700'000'000;

    ShellBoot()
        : side(platform::JavaSide::install(platform::JavaSide::Mode::Recording)),
          dataFolder(folder_.file("")) {
        // The pack as the resource root, as the desktop host sets it.
        engine::FileUtils::getInstance()->setResourceRoot(TORVANELLE_PACK_DIR);
        engine::FileUtils::getInstance()->setWritablePath(dataFolder);
        engine::UserDefault::getInstance()->setFilePath(dataFolder + "store.txt");
        engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->setRecording(true);
        engine::HttpClient::getInstance()->setOffline(true);
        platform::KitSimulator::instance().setMode(platform::KitSimulator::Mode::Scripted);
        side.setCurrentTime(kNow);
    }
    ~ShellBoot() { engine::Director::getInstance()->end(); }

    // What the host does before launch when it was given a frame size.
    void presetFrame(float width, float height) {
        engine::test::installWindow(width, height, engine::ResolutionPolicy::FIXED_HEIGHT, false);
    }

    void boot() {
        log.clear();  // from here on, the lines of the launch
        app = torvanelle_app_init(nullptr);
        app->initGLContextAttrs();
        launched = app->applicationDidFinishLaunching();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine::test::step(kDt);
    }

    // Taps a bare spot of the title once its opening has ended: the tutorial on a first run, else
    // a battle.
    void startFromTitle() {
        for (int i = 0; i < 600 && !Game::getInstance()->titleOpeningSeen; ++i) frames(1);
        engine::test::tap(100, 420);
        frames(1);
    }

    std::string runningSceneName() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getName() : "";
    }

private:
    TempFolder folder_;  // before dataFolder, which names it

public:
    engine::LogCapture log;
    platform::JavaSide& side;
    std::string dataFolder;
    AppDelegate* app = nullptr;
    bool launched = false;
};
