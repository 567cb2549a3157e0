#pragma once

// What the hub needs around it in a test: folders, the recording Java side, silent audio, an
// offline HTTP client and a window of a chosen frame size.

#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/gl_view.h"
#include "engine/http_client.h"
#include "engine/testing/test_hooks.h"
#include "platform/java_side.h"
#include "platform/kit_simulator.h"
#include "shell_env.h"

class HubEnvironment {
public:
    explicit HubEnvironment(engine::LanguageType language = engine::LanguageType::ENGLISH)
        : side(platform::JavaSide::install(platform::JavaSide::Mode::Recording)) {
        engine::Device::setCurrentLanguage(language);
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->setRecording(true);
        engine::HttpClient::getInstance()->setOffline(true);
        platform::KitSimulator::instance().setMode(platform::KitSimulator::Mode::Scripted);
        side.setCurrentTime(kNow);
    }

    // A window whose design resolution is set the way the launch sets it.
    static void window(float width, float height) {
        const auto policy = height / width < 1.5f ? engine::ResolutionPolicy::FIXED_HEIGHT
                                                  : engine::ResolutionPolicy::FIXED_WIDTH;
        engine::test::installWindow(width, height, policy, true);
    }

    static constexpr long long kNow = 1'700'000'000;

    ShellFolders folders;
    platform::JavaSide& side;
};
