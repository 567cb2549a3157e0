#pragma once

#include "engine/application.h"

// A small engine demo: sprites, a TTF label, a character-map label, a clipped sprite and a
// button, drawn from pictures made at start-up (no resource pack needed).
class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
