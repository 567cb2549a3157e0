#pragma once

#include "scene/BattleMenu.h"
#include "scene/MenuKit.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

// The pause overlay: resume, restart in place, or home to the title, over the checkpoint warning.
// The battle shows it when it pauses.
class PauseMenu : public BattleMenu {
public:
    PauseMenu();
    ~PauseMenu() override;

    static PauseMenu* getInstance();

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

private:
    static PauseMenu* _instance;
};
