#pragma once

#include <string>
#include <vector>

#include "EngineForward.h"
#include "engine/geometry.h"
#include "scene/BattleMenu.h"

// The intermission: the currency award for the score since the last intermission, the three
// upgrades, and the offer of one five-wave boost with its once-per-intermission re-draw by a
// rewarded video. Taps off its buttons advance its stages; Ready starts the next wave.
class UpgradeMenu : public RegisteredMenu<UpgradeMenu> {
public:
    static constexpr float kRollSeconds = 2;
    static constexpr int kMinLevel = 2;
    static constexpr int kMaxLevel = 12;
    static constexpr int kSegments = 12;
    enum Upgrade { kHp = 0, kAmmo = 1, kSuper = 2 };

    engine::Node* init(float x, float y) override;
    void showMenu();
    void showInterAnimation();
    void showInter();
    void process(float dt) override;
    // A tap takes the intro one stage on: the first rule of advanceByTap that fits.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Banners sliding: stand them (the roll starts); roll running: cut it; roll done: bring the
    // stage in; stage sliding: stand it.
    void advanceByTap();
    void showPowerUpAnimation();
    void showPowerup();
    int getHpCostFormula();
    int getBulletCostFormula();
    int getPowerCostFormula();
    void updateCostLabel();
    void checkLevelMax();
    void upgradeHpBtnCallback(engine::Ref* sender);
    void upgradeBulletCallback(engine::Ref* sender);
    void upgradePowerCallback(engine::Ref* sender);
    void infoBtnCallback(engine::Ref* sender);
    void readyBtnCallback(engine::Ref* sender);
    void hideMenu() override;
    void reset();
    void closeBtnCallback(engine::Ref* sender);

    // The five-wave boost offer.
    void setNewAreaBoost();
    int getWaveBoostCost();
    void waveBoostBtnCallback(engine::Ref* sender);
    void refreshBoostBtnCallback(engine::Ref* sender);
    void showWatchVideoNotice();
    void hideWatchVideoNotice();
    void noWatchVideoBtnCallback(engine::Ref* sender);
    void yesWatchVideoBtnCallback(engine::Ref* sender);
    void watchedVideo();

    // The price of the next level from level L: 10(L-2)^2 + 10(L-1)^2 - (L-1)(L-2).
    static int priceFor(int level);
    // The upgrade's level as the battle holds it, held to 2-12.
    int levelOf(Upgrade upgrade) const;
    // The award for a stretch: (stretch / 5000, truncated) x 2, held to the int range.
    static int awardFor(long stretch);

    bool introStarted = false;
    bool panelStarted = false;
    bool rollStarted = false;
    bool panelShown = false;
    bool rollDone = false;
    float rollTimer = 0;
    engine::Layer* introLayer = nullptr;
    engine::Layer* upgradeLayer = nullptr;
    engine::Layer* noticeLayer = nullptr;
    engine::Node* panel = nullptr;
    engine::MenuItemImage* hpTab = nullptr;
    engine::MenuItemImage* ammoTab = nullptr;
    engine::MenuItemImage* superTab = nullptr;
    engine::MenuItemImage* readyButton = nullptr;
    engine::MenuItemImage* infoButton = nullptr;
    engine::Label* awardLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* hpCostLabel = nullptr;
    engine::Label* ammoCostLabel = nullptr;
    engine::Label* superCostLabel = nullptr;
    engine::Label* currencyLabel = nullptr;
    engine::Sprite* scoreFrame = nullptr;
    engine::Sprite* intermissionTitle = nullptr;
    engine::Sprite* powerUpTitle = nullptr;
    engine::Sprite* currencyIcon = nullptr;
    engine::Sprite* hpMaxMark = nullptr;
    engine::Sprite* ammoMaxMark = nullptr;
    engine::Sprite* superMaxMark = nullptr;
    engine::Sprite* priceIcon = nullptr;
    engine::Sprite* hpCostIcon = nullptr;
    engine::Sprite* ammoCostIcon = nullptr;
    engine::Sprite* superCostIcon = nullptr;
    engine::Sprite* infoOverlays[3] = {nullptr, nullptr, nullptr};
    engine::Label* hpInfoLabel = nullptr;
    engine::Label* ammoInfoLabel = nullptr;
    engine::Label* superInfoLabel = nullptr;
    engine::Sprite* boostInfoOverlay = nullptr;
    engine::Label* boostInfoLabel = nullptr;
    engine::MenuItemImage* boostTab = nullptr;
    engine::MenuItemImage* redrawButton = nullptr;
    engine::Label* boostTabLabel = nullptr;
    engine::Label* boostDescLabel = nullptr;
    engine::Label* priceLabel = nullptr;
    engine::Sprite* boostActiveMark = nullptr;
    engine::Sprite* boughtMark = nullptr;
    std::vector<engine::Sprite*> hpSegments;
    std::vector<engine::Sprite*> ammoSegments;
    std::vector<engine::Sprite*> superSegments;
    engine::Sprite* noticePopup = nullptr;
    int award = 0;
    int currency = 0;
    int hpCost = 0;
    int ammoCost = 0;
    int superCost = 0;
    bool redrawUsed = false;
    bool infoMode = false;
    int boostId = 0;
    // The offer was bought in this intermission: the tab stays disabled and no re-draw pays.
    bool boostBought = false;

private:
    // What one upgrade tab shows, made by buildTab.
    struct TabParts {
        engine::MenuItemImage* tab = nullptr;
        engine::Sprite* infoOverlay = nullptr;
        engine::Label* infoLabel = nullptr;
        engine::Sprite* costIcon = nullptr;
        engine::Label* costLabel = nullptr;
        engine::Sprite* maxMark = nullptr;
        std::vector<engine::Sprite*> segments;
    };
    TabParts buildTab(Upgrade upgrade, float x, const std::string& title, float titleSize,
                      const std::string& segmentPicture, engine::Color3B infoColour);
    void buildIntro();
    void buildStage();
    void buildUpgradeTabs();
    void buildBoostTab();
    void buildNotice();
    void buildInfoButton();
    void tryUpgrade(Upgrade upgrade);
    void refreshUpgradeCost(Upgrade upgrade);
    void refreshBoostPrice();
    void writeInfoTexts();
    void setStageButtonsEnabled(bool enabled);
    void saveCurrency();
    // The score this intermission pays for (0 outside a battle).
    long intermissionScore() const;
    engine::Label* costLabelOf(Upgrade upgrade) const;
    engine::Sprite* costIconOf(Upgrade upgrade) const;
    engine::Sprite* maxMarkOf(Upgrade upgrade) const;
    int& storedCost(Upgrade upgrade);
};
