#include "create_application.h"

#include "AppDelegate.h"
#include "demo_application.h"
#include "engine/jni.h"
#include "engine/launch_options.h"
#include "platform/services_setup.h"

// The host plays the platform glue: desktop services first, then the library's initialiser.
std::unique_ptr<engine::Application> createApplication() {
    const engine::LaunchOptions& options = engine::launchOptions();
    platform::DesktopServicesOptions services;
    services.dataFolder = options.dataDir;
    services.language = options.language;
    services.seed = options.seed;
    services.headless = options.headless;
    platform::installDesktopServices(services);
    if (options.engineDemo) return std::make_unique<DemoApplication>();
    return std::unique_ptr<engine::Application>(torvanelle_app_init(engine::JniHelper::getEnv()));
}
