#pragma once

#include "EngineForward.h"
#include "scene/BattleMenu.h"
#include "scene/MenuKit.h"

// The pause overlay: resume, restart in place, or home to the title, over the checkpoint warning.
// The battle shows it when it pauses.
class PauseMenu : public RegisteredMenu<PauseMenu> {
public:
    engine::Node* init(float x, float y) override;
    void showMenu();

    void resumeBtnCallback(engine::Ref* sender);
    void restartBtnCallback(engine::Ref* sender);
    void homeBtnCallback(engine::Ref* sender);

    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* resumeButton = nullptr;
    engine::MenuItemImage* restartButton = nullptr;
    // checkpointLabel, stakeLabel, warningLabel, currencyIcon and warningFrame.
    menukit::WarningFrame warning;
    // Set by the first home press: the title is on its way, later presses do nothing.
    bool leaving = false;
};
