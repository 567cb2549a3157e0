#pragma once

namespace engine {
class Label;
class Node;
class Ref;
}  // namespace engine

// The pause overlay: resume, restart in place, or home to the title. The battle scene creates it,
// adds its root to the menu layer and shows it when the battle pauses.
class PauseMenu {
public:
    PauseMenu();
    virtual ~PauseMenu();

    static PauseMenu* getInstance();

    engine::Node* init(float x, float y);
    void showMenu();
    void hideMenu();
    void removeSelf();

    void resumeBtnCallback(engine::Ref* sender);
    void restartBtnCallback(engine::Ref* sender);
    void homeBtnCallback(engine::Ref* sender);

    bool shown = false;
    engine::Node* rootNode = nullptr;
    engine::Label* checkpointLabel = nullptr;
    engine::Label* stakeLabel = nullptr;

private:
    static PauseMenu* _instance;
};
