#include "create_application.h"

#include "AppDelegate.h"
#include "GameEngine/ServiceSettings.h"
#include "demo_application.h"
#include "engine/jni.h"
#include "engine/settings.h"
#include "platform/services_setup.h"

namespace host {

// The host plays the platform glue: desktop services first, then the library's initialiser.
// The game reads seed and language from the services, never from the flags.
std::unique_ptr<engine::Application> createApplication(const LaunchOptions& options,
                                                       const std::string& dataFolder) {
    platform::DesktopServicesOptions services;
    services.dataFolder = dataFolder;
    services.language = options.language;
    services.seed = options.seed;
    services.headless = options.headless;
    platform::installDesktopServices(services);
    if (options.engineDemo) return std::make_unique<DemoApplication>();
    return std::unique_ptr<engine::Application>(torvanelle_app_init(engine::JniHelper::getEnv()));
}

bool loadServiceSettings(const std::string& path) {
    service_settings::registerDefaults();
    return engine::Settings::instance().loadFile(path) >= 0;
}

}  // namespace host
