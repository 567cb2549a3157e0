#pragma once

namespace engine {
class LabelAtlas;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

// The continue offer after a game over: a 10 s countdown and three once-per-game continues (a
// rewarded video, and two slots that add a random bonus item). The countdown's end opens the
// result screen.
class ContinueMenu {
public:
    static constexpr float kCountdownSeconds = 10;

    ContinueMenu();
    virtual ~ContinueMenu();

    static ContinueMenu* getInstance();

    engine::Node* init(float x, float y);
    void showMenu();
    void hideMenu();
    void removeSelf();
    void process(float dt);
    // The rewarded-video continue: full HP, slot 0.
    void continue1();
    void touchToReduceContinueTime();

    void videoBtnCallback(engine::Ref* sender);
    void continue2BtnCallback(engine::Ref* sender);
    void continue3BtnCallback(engine::Ref* sender);

    bool shown = false;
    // Set while a rewarded video plays: the countdown and the buttons stop.
    bool busy = false;
    float countdown = 0;
    int bonusItems[2] = {0, 0};
    engine::Node* rootNode = nullptr;
    engine::LabelAtlas* countdownLabel = nullptr;
    engine::MenuItemImage* tabs[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* usedMarks[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* bonusIcons[2] = {nullptr, nullptr};

private:
    void slotContinue(int slot);
    void showBonusIcon(int k);
    void updateCountdownLabel();

    static ContinueMenu* _instance;
};
