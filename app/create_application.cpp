#include "create_application.h"

#include "demo_application.h"

std::unique_ptr<engine::Application> createApplication() {
    return std::make_unique<DemoApplication>();
}
