#pragma once

#include "EngineForward.h"
#include "scene/BattleMenu.h"
#include "scene/MenuKit.h"

// The continue offer after a game over: a 10 s countdown and three once-per-game continues (a
// rewarded video, and two slots that add a random bonus item), over the checkpoint warning. The
// countdown's end opens the result screen.
class ContinueMenu : public RegisteredMenu<ContinueMenu> {
public:
    static constexpr float kCountdownSeconds = 10;
    // Tags of a tab's children.
    enum TabChildTag : int { kCaptionTag = 1, kUsedMarkTag = 2, kHpTextTag = 3, kBonusNameTag = 4 };
    // A started video that never reports its closing unfreezes the offer after this long.
    static constexpr float kBusyTimeoutSeconds = 120;

    engine::Node* init(float x, float y) override;
    void showMenu();
    void process(float dt) override;
    // A tap off the tabs hurries the countdown.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void touchToReduceContinueTime();
    void btn1Callback(engine::Ref* sender);
    void btn2Callback(engine::Ref* sender);
    void btn3Callback(engine::Ref* sender);
    // The rewarded-video continue: full HP, slot 0.
    void continue1();
    void enableVideoBtn();

    // A bonus kind: arc4random() & 7, drawn again while it is HP +1, HP full or `except`.
    static int drawBonusKind(int except);
    // The countdown as its label shows it: whole seconds, never below 0.
    static int shownSeconds(float countdown);

    bool busy = false;
    engine::MenuItemImage* videoTab = nullptr;
    engine::MenuItemImage* slotTab1 = nullptr;
    engine::MenuItemImage* slotTab2 = nullptr;
    engine::MenuItemImage* tabs[3] = {nullptr, nullptr, nullptr};
    float countdown = kCountdownSeconds;
    engine::Sprite* bonusIcons1[8] = {};
    engine::Sprite* bonusIcons2[8] = {};
    engine::Label* bonusName1 = nullptr;
    engine::Label* bonusName2 = nullptr;
    engine::LabelAtlas* countdownLabel = nullptr;
    int bonusKind1 = -1;
    int bonusKind2 = -1;
    // checkpointLabel, stakeLabel, warningLabel, currencyIcon and warningFrame.
    menukit::WarningFrame warning;
    // Seconds spent busy with no reward noted (the safety unfreeze).
    float busySeconds = 0;

private:
    engine::MenuItemImage* buildTab(int slot, float x, float y);
    void addBonusChildren(engine::MenuItemImage* tab, engine::Sprite* (&icons)[8],
                          engine::Label*& name);
    void showBonus(engine::Sprite* (&icons)[8], engine::Label* name, int kind);
    void markUsedTabs();
    void slotContinue(int slot, int bonusKind);
    void stepBusyGuard(float dt);
};
