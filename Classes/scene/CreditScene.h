#pragma once

#include <string>

#include "EngineForward.h"
#include "engine/layer.h"

// The credits: a titled picture of the credits and a home button back to the title.
class CreditScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static CreditScene* create();
    bool init() override;

    // Shows the banner; the next screen decides what happens to it.
    void onEnter() override;
    void update(float) override {}

    void homeBtnCallback(engine::Ref* sender);

    // "1" on a Japanese device (whatever its size), else the AdMob banner for the device size.
    static std::string bannerName();

private:
    // One replacement per visit: a second press before the title takes over would build a
    // second title.
    bool leaving = false;
};
