#pragma once

#include "engine/layer.h"

namespace engine {
class Scene;
}

// The first screen: "splash.png" at the screen centre for 3 s, then a 0.3 s fade to the title.
class SplashScene : public engine::Layer {
public:
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.3f;

    // A new scene holding the splash layer. The Game hub must exist (the picture sits at its
    // screen centre).
    static engine::Scene* scene();
    static SplashScene* create();
    bool init() override;

    void goToTitle();
};
