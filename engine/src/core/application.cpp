/*
 * Keeps a global pointer to the most recently constructed Application, without owning it, for
 * getInstance() to return.
 */
#include "engine/application.h"

#include "engine/log.h"

namespace engine {
namespace {

Application* g_application = nullptr;

}  // namespace

Application::Application() {
    if (g_application)
        platformLog(LogLevel::Warn, "engine", "Application: a second instance replaces the first");
    g_application = this;
}

Application::~Application() {
    // A replaced instance must not clear the pointer to its successor.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

}  // namespace engine
