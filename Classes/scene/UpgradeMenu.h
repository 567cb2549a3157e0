#pragma once

namespace engine {
class Label;
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

// The intermission: the currency award for the score since the last intermission, the upgrades
// and the offer of one five-wave boost. Taps advance its phases (the battle scene forwards them);
// Ready starts the next wave.
class UpgradeMenu {
public:
    static constexpr float kRollSeconds = 2;

    UpgradeMenu();
    virtual ~UpgradeMenu();

    static UpgradeMenu* getInstance();

    engine::Node* init(float x, float y);
    void showMenu();
    void hideMenu();
    void removeSelf();
    void process(float dt);
    void showInter();
    void showPowerUpAnimation();
    void showPowerup();
    void watchedVideo();
    void reset();

    void readyBtnCallback(engine::Ref* sender);
    void hpBtnCallback(engine::Ref* sender);
    void bulletBtnCallback(engine::Ref* sender);
    void powerBtnCallback(engine::Ref* sender);
    void boostBtnCallback(engine::Ref* sender);
    void videoBtnCallback(engine::Ref* sender);

    // The EStone this intermission awards: (score since the last one / 5000) x 2.
    static int awardFor(long intermissionScore);

    bool shown = false;
    bool introStarted = false;
    bool rollStarted = false;
    float rollTimer = 0;
    bool rollDone = false;
    bool panelStarted = false;
    bool panelShown = false;
    bool videoUsed = false;
    int estoneEarned = 0;
    int offeredBoost = -1;
    engine::Node* rootNode = nullptr;
    engine::Node* awardPanel = nullptr;
    engine::Node* upgradePanel = nullptr;
    engine::Label* awardLabel = nullptr;
    engine::Label* boostLabel = nullptr;
    engine::MenuItemImage* videoButton = nullptr;

private:
    void refreshBoostLabel();

    static UpgradeMenu* _instance;
};
