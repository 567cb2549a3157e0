/*
 * Wires the engine's services together for a desktop run or a test and takes them down again. Both
 * installers settle the data folder before deriving the store path from it, choose language and
 * audio, install JavaSide in the matching mode and register the shutdown to run at exit. The
 * services are shared by the whole process, so a later install works on the same instances, apart
 * from JavaSide, which is replaced.
 */
#include "platform/services_setup.h"

#include <cstdlib>

#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/user_default.h"
#include "platform/java_side.h"
#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr size_t kDesktopAudioCallLimit = 512;

// The services the exit handler stops are created first, so they are destroyed after it runs.
void stopServicesAtExit() {
    // An installer may run repeatedly, but one exit handler is enough.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::UserDefault::getInstance();
    engine::MainThreadQueue::instance();
    engine::HttpClient::getInstance();
    engine::AudioEngine::getInstance();
    std::atexit(shutdownServices);
}

}  // namespace

// JavaSide goes before the queue is closed, because its worker raises natives that may still post
// there; uninstalling joins that thread.
void shutdownServices() {
    engine::UserDefault::getInstance()->waitForWrites();  // nothing saved is lost at exit
    JavaSide::uninstall();
    engine::HttpClient::getInstance()->shutdown();
    engine::AudioEngine::getInstance()->end();
    engine::MainThreadQueue::instance().close();
}

bool installDesktopServices(const DesktopServicesOptions& options) {
    bool ok = true;
    auto* files = engine::FileUtils::getInstance();
    if (!options.resourceRoot.empty()) files->setResourceRoot(options.resourceRoot);
    if (!options.dataFolder.empty()) files->setWritablePath(options.dataFolder);
    engine::UserDefault::getInstance()->setFilePath(files->getWritablePath() + "store.txt");
    // A frame that saves does not wait for the disk; exit and the background wait for the writes.
    engine::UserDefault::getInstance()->setWriteBehind(true);

    engine::LanguageType language = engine::LanguageType::ENGLISH;
    // A setting that fails does not stop the setup: the remaining steps still run and the result
    // is false at the end.
    if (!options.language.empty() && !engine::Device::parseLanguage(options.language, language)) {
        engine::platformLog(engine::LogLevel::Warn, "setup",
                            "Unknown language \"%s\"; English used", options.language.c_str());
        ok = false;
    }
    engine::Device::setCurrentLanguage(language);

    if (!options.settingsFile.empty() &&
        engine::Settings::instance().loadFile(options.settingsFile) < 0)
        ok = false;
    // Tests whether a seed was given, not its value, so seed 0 is applied too.
    if (options.seed) engine::fixRandomSeeds(*options.seed);

    if (options.headless) {
        engine::AudioEngine::getInstance()->useSilentBackend();
    } else {
        engine::AudioEngine::getInstance()->useMixerBackend();
        engine::Settings::instance().set(engine::setting::kOpenUrlInBrowser, "true");
    }
    engine::AudioEngine::getInstance()->setCallLogLimit(kDesktopAudioCallLimit);
    // Has to follow loading the settings, because the JavaSide constructor reads the tablet
    // setting once.
    JavaSide::install(JavaSide::Mode::Desktop);
    KitSimulator::instance().setMode(KitSimulator::Mode::Desktop);
    stopServicesAtExit();
    return ok;
}

void installTestServices(const std::string& dataFolder, uint64_t seed) {
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dataFolder);
    engine::UserDefault::getInstance()->setFilePath(files->getWritablePath() + "store.txt");
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
    engine::fixRandomSeeds(seed);
    engine::AudioEngine::getInstance()->useSilentBackend();
    // Keeps a test from opening a browser when it closes an ad dialog with install.
    engine::Settings::instance().set(engine::setting::kOpenUrlInBrowser, "false");
    JavaSide::install(JavaSide::Mode::Recording);
    KitSimulator::instance().setMode(KitSimulator::Mode::Scripted);
    stopServicesAtExit();
}

}  // namespace platform
