#include "scene/UpgradeMenu.h"

#include <string>

#include "BulletManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/DataManager.h"
#include "WaveBoostManager.h"
#include "engine/actions.h"
#include "engine/label.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "scene/GameScene.h"
#include "scene/MenuKit.h"

UpgradeMenu* UpgradeMenu::_instance = nullptr;

namespace {
constexpr const char* kEstoneKey = "KEY_TOTAL_ESTONE";
constexpr int kMaxLevel = 12;

// The price of the upgrade from level L.
int priceFor(int level) {
    const int l = level;
    return 10 * (l - 2) * (l - 2) + 10 * (l - 1) * (l - 1) - (l - 1) * (l - 2);
}

int savedEstone() {
    const int stone = DataManager::getInstance()->loadData(kEstoneKey, 0, true);
    return stone < 0 ? 0 : stone;
}

// Charges the price of the upgrade from `level`; false when it cannot be bought.
bool charge(int level) {
    if (level >= kMaxLevel) {
        return false;
    }
    const int stone = savedEstone();
    const int price = priceFor(level);
    if (stone < price) {
        return false;
    }
    DataManager::getInstance()->saveData(kEstoneKey, stone - price, true);
    return true;
}
}  // namespace

UpgradeMenu::UpgradeMenu() { _instance = this; }

UpgradeMenu::~UpgradeMenu() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

UpgradeMenu* UpgradeMenu::getInstance() { return _instance; }

int UpgradeMenu::awardFor(long intermissionScore) {
    if (intermissionScore <= 0) {
        return 0;
    }
    return static_cast<int>(intermissionScore / 5000) * 2;
}

engine::Node* UpgradeMenu::init(float x, float) {
    const float top = Game::SCREEN_SIZE.y;
    const Game* game = Game::getInstance();
    rootNode = engine::Node::create();
    rootNode->setName("UpgradeMenu");
    rootNode->addChild(menukit::dimBackdrop(200));

    awardPanel = engine::Node::create();
    rootNode->addChild(awardPanel, 20);
    engine::Sprite* title = engine::Sprite::create("UI/intermission.png");
    title->setPosition(x, top - 200);
    awardPanel->addChild(title);
    engine::Sprite* frame = engine::Sprite::create("UI/frame_intermission.png");
    frame->setPosition(x, top - 400);
    awardPanel->addChild(frame);
    awardLabel = menukit::label("", 36, game->yellowColor);
    awardLabel->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(awardLabel);

    upgradePanel = engine::Node::create();
    upgradePanel->setVisible(false);
    rootNode->addChild(upgradePanel, 20);
    engine::Sprite* powerTitle = engine::Sprite::create("UI/power_up.png");
    powerTitle->setPosition(x, top - 200);
    upgradePanel->addChild(powerTitle);
    const float tabX[3] = {x - 180, x, x + 180};
    const char* names[3] = {"HP", "AMMO", "SUPER"};
    for (int i = 0; i < 3; ++i) {
        engine::MenuItemImage* tab =
            menukit::button("UI/btn_upgrade_tab.png", "UI/btn_upgrade_tab_press.png", [this, i] {
                if (i == 0) {
                    hpBtnCallback(nullptr);
                } else if (i == 1) {
                    bulletBtnCallback(nullptr);
                } else {
                    powerBtnCallback(nullptr);
                }
            });
        tab->setName(std::string("UpgradeTab") + names[i]);
        menukit::addButton(upgradePanel, tab, engine::Vec2(tabX[i], 600));
        engine::Label* caption = menukit::label(names[i], 32, game->textColor);
        caption->setPosition(tab->getContentSize().width / 2, 120);
        tab->addChild(caption);
    }
    engine::MenuItemImage* boostTab =
        menukit::button("UI/btn_5wave_boost_tab.png", "UI/btn_5wave_boost_tab_press.png",
                        [this] { boostBtnCallback(nullptr); });
    boostTab->setName("BoostTab");
    menukit::addButton(upgradePanel, boostTab, engine::Vec2(x, 290));
    boostLabel = menukit::label("", 24, game->textColor);
    boostLabel->setPosition(boostTab->getContentSize().width / 2,
                            boostTab->getContentSize().height / 2);
    boostTab->addChild(boostLabel);
    videoButton = menukit::button("UI/btn_restart.png", "UI/btn_restart_press.png",
                                  [this] { videoBtnCallback(nullptr); });
    videoButton->setScale(0.7f);
    menukit::addButton(upgradePanel, videoButton, engine::Vec2(x + 200, 330));
    engine::MenuItemImage* ready = menukit::button("UI/btn_next.png", "UI/btn_next_press.png",
                                                   [this] { readyBtnCallback(nullptr); });
    ready->setName("ReadyButton");
    menukit::addButton(upgradePanel, ready, engine::Vec2(x + 220, 150));
    return rootNode;
}

void UpgradeMenu::showMenu() {
    Game::getInstance()->showInterstitial();
    shown = true;
    GameScene* battle = GameScene::getInstance();
    const long gained = battle != nullptr ? battle->intermissionScore : 0;
    estoneEarned = awardFor(gained);
    DataManager::getInstance()->saveData(kEstoneKey, savedEstone() + estoneEarned, true);
    awardLabel->setString("x" + std::to_string(estoneEarned));
    if (WaveBoostManager* boosts = WaveBoostManager::getInstance()) {
        offeredBoost = boosts->getRandomBoostIDExceptThis(-1);
    }
    videoUsed = false;
    rollDone = false;
    rollStarted = false;
    rollTimer = 0;
    panelStarted = false;
    panelShown = false;
    refreshBoostLabel();
    awardPanel->setVisible(true);
    upgradePanel->setVisible(false);
    rootNode->setVisible(true);
    introStarted = true;
    rootNode->stopAllActions();
    rootNode->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.5f), engine::CallFunc::create([this] { showInter(); })));
}

void UpgradeMenu::refreshBoostLabel() {
    if (offeredBoost < 0) {
        boostLabel->setString("");
        return;
    }
    const int language = Game::getInstance()->languageIndex;
    const auto& texts = myWaveBoostDescStr[static_cast<size_t>(language)];
    const std::string text = offeredBoost < static_cast<int>(texts.size())
                                 ? texts[static_cast<size_t>(offeredBoost)]
                                 : "";
    boostLabel->setString(text + "  x" +
                          std::to_string(myWaveBoostCost[static_cast<size_t>(offeredBoost)]));
    GameScene* battle = GameScene::getInstance();
    videoButton->setVisible(!videoUsed && battle != nullptr && battle->videoReady);
}

void UpgradeMenu::hideMenu() {
    rootNode->stopAllActions();
    rootNode->setVisible(false);
    shown = false;
    introStarted = false;
}

void UpgradeMenu::removeSelf() {
    if (rootNode != nullptr) {
        rootNode->removeFromParentAndCleanup(true);
        rootNode = nullptr;
    }
}

void UpgradeMenu::process(float dt) {
    if (!shown) {
        return;
    }
    if (rollStarted && !rollDone) {
        if (rollTimer > 0) {
            rollTimer -= dt;
            awardLabel->setString("x" + std::to_string(engine::arc4random() % 100u));
        } else {
            rollTimer = 0;
            rollDone = true;
            awardLabel->setString("x" + std::to_string(estoneEarned));
        }
    }
}

void UpgradeMenu::showInter() {
    if (!shown || rollStarted) {
        return;
    }
    rollStarted = true;
    rollTimer = kRollSeconds;
}

void UpgradeMenu::showPowerUpAnimation() {
    if (!shown || panelStarted) {
        return;
    }
    panelStarted = true;
    awardPanel->setVisible(false);
    rootNode->stopAllActions();
    rootNode->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { showPowerup(); })));
}

void UpgradeMenu::showPowerup() {
    if (!shown || panelShown) {
        return;
    }
    panelShown = true;
    upgradePanel->setVisible(true);
}

void UpgradeMenu::watchedVideo() {
    videoUsed = true;
    if (WaveBoostManager* boosts = WaveBoostManager::getInstance()) {
        offeredBoost = boosts->getRandomBoostIDExceptThis(offeredBoost);
    }
    refreshBoostLabel();
    videoButton->setVisible(false);
}

void UpgradeMenu::reset() {
    rollStarted = false;
    rollTimer = 0;
    rollDone = false;
    videoUsed = false;
    estoneEarned = 0;
}

void UpgradeMenu::readyBtnCallback(engine::Ref*) {
    if (!panelShown) {
        return;
    }
    if (HpManager* hp = HpManager::getInstance()) {
        hp->process(0.0001f);
    }
    if (BulletManager* bullets = BulletManager::getInstance()) {
        bullets->process(0.0001f);
    }
    if (GameScene* battle = GameScene::getInstance()) {
        battle->hideUpgradeMenu();
    }
}

void UpgradeMenu::hpBtnCallback(engine::Ref*) {
    GameScene* battle = GameScene::getInstance();
    if (battle != nullptr && charge(battle->getHpLevel())) {
        battle->upgradeHp();
    }
}

void UpgradeMenu::bulletBtnCallback(engine::Ref*) {
    GameScene* battle = GameScene::getInstance();
    if (battle != nullptr && charge(battle->getBulletLevel())) {
        battle->upgradeBullet();
    }
}

void UpgradeMenu::powerBtnCallback(engine::Ref*) {
    GameScene* battle = GameScene::getInstance();
    if (battle != nullptr && charge(battle->getPowerLevel())) {
        battle->upgradePower();
    }
}

void UpgradeMenu::boostBtnCallback(engine::Ref*) {
    WaveBoostManager* boosts = WaveBoostManager::getInstance();
    if (boosts == nullptr || offeredBoost < 0 || boosts->getActiveBoostID() == offeredBoost) {
        return;
    }
    const int stone = savedEstone();
    const int price = myWaveBoostCost[static_cast<size_t>(offeredBoost)];
    if (stone < price) {
        return;
    }
    DataManager::getInstance()->saveData(kEstoneKey, stone - price, true);
    boosts->turnOnWaveBoost(offeredBoost);
}

void UpgradeMenu::videoBtnCallback(engine::Ref*) {
    GameScene* battle = GameScene::getInstance();
    if (videoUsed || battle == nullptr || !battle->videoReady) {
        return;
    }
    AdsManager::getInstance()->showChartboost("Video");
}
