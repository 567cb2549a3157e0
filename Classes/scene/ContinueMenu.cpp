#include "scene/ContinueMenu.h"

#include <cmath>
#include <string>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "scene/GameScene.h"
#include "scene/MenuKit.h"

ContinueMenu* ContinueMenu::_instance = nullptr;

namespace {
constexpr const char* kCountSound = "sounds/SFX/continue_count.mp3";
constexpr const char* kContinueMusic = "sounds/BGM/continue_loop.mp3";
constexpr int kFullHpItem = 4;
}  // namespace

ContinueMenu::ContinueMenu() { _instance = this; }

ContinueMenu::~ContinueMenu() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

ContinueMenu* ContinueMenu::getInstance() { return _instance; }

engine::Node* ContinueMenu::init(float x, float y) {
    rootNode = engine::Node::create();
    rootNode->setName("ContinueMenu");
    rootNode->addChild(menukit::dimBackdrop(220));

    engine::Sprite* title = engine::Sprite::create("UI/continue.png");
    title->setPosition(x, 900);
    rootNode->addChild(title);
    countdownLabel = engine::LabelAtlas::create("10", "UI/wave text/wave_no.png", 78, 64, '0');
    countdownLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countdownLabel->setPosition(x, 830);
    countdownLabel->setColor(engine::Color3B{254, 196, 52});
    rootNode->addChild(countdownLabel);

    const char* captions[3] = {"Video", "Continue", "Continue"};
    const float xs[3] = {x - 160, x, x + 160};
    for (int i = 0; i < 3; ++i) {
        tabs[i] =
            menukit::button("UI/btn_continue_tab.png", "UI/btn_continue_tab_press.png", [this, i] {
                if (i == 0) {
                    videoBtnCallback(nullptr);
                } else if (i == 1) {
                    continue2BtnCallback(nullptr);
                } else {
                    continue3BtnCallback(nullptr);
                }
            });
        tabs[i]->setName("ContinueTab" + std::to_string(i));
        menukit::addButton(rootNode, tabs[i], engine::Vec2(xs[i], y));
        const engine::Size ts = tabs[i]->getContentSize();
        engine::Label* caption = menukit::label(captions[i], 28, Game::getInstance()->textColor);
        caption->setPosition(ts.width / 2, 38);
        tabs[i]->addChild(caption);
        usedMarks[i] = engine::Sprite::create("UI/btn_continue_tab_used.png");
        usedMarks[i]->setPosition(ts.width / 2, ts.height / 2);
        usedMarks[i]->setVisible(false);
        tabs[i]->addChild(usedMarks[i], 20);
    }
    return rootNode;
}

void ContinueMenu::showMenu() {
    GameScene* battle = GameScene::getInstance();
    countdown = kCountdownSeconds;
    busy = false;
    for (int k = 0; k < 2; ++k) {
        bonusItems[k] =
            static_cast<int>(engine::arc4random() % static_cast<uint32_t>(myItemEffectTime.size()));
        showBonusIcon(k);
    }
    for (int i = 0; i < 3; ++i) {
        const bool used = battle != nullptr && battle->getIsContinueUsed(i);
        usedMarks[i]->setVisible(used);
    }
    // The video continue is offered only while a video is ready.
    const bool videoOffered = battle != nullptr && battle->videoReady;
    tabs[0]->setVisible(videoOffered);
    updateCountdownLabel();
    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(kContinueMusic);
    rootNode->setVisible(true);
    shown = true;
}

void ContinueMenu::showBonusIcon(int k) {
    engine::MenuItemImage* tab = tabs[k + 1];
    if (bonusIcons[k] != nullptr) {
        bonusIcons[k]->removeFromParent();
        bonusIcons[k] = nullptr;
    }
    const size_t kind = static_cast<size_t>(bonusItems[k]);
    if (kind >= myItemEffectImgStr.size()) {
        return;
    }
    bonusIcons[k] = engine::Sprite::create("UI/item icon/" + myItemEffectImgStr[kind]);
    bonusIcons[k]->setPosition(tab->getContentSize().width / 2, tab->getContentSize().height / 2);
    tab->addChild(bonusIcons[k], 5);
}

void ContinueMenu::hideMenu() {
    rootNode->setVisible(false);
    shown = false;
}

void ContinueMenu::removeSelf() {
    if (rootNode != nullptr) {
        rootNode->removeFromParentAndCleanup(true);
        rootNode = nullptr;
    }
}

void ContinueMenu::process(float dt) {
    if (!shown || busy) {
        return;
    }
    const float before = countdown;
    countdown -= dt;
    if (countdown < 0) {
        if (GameScene* battle = GameScene::getInstance()) {
            battle->hideContinueMenu();
            battle->showResultMenu();
        }
        return;
    }
    const int secondBefore = static_cast<int>(std::floor(before));
    if (static_cast<int>(std::floor(countdown)) < secondBefore && secondBefore > 1) {
        AudioManager::getInstance()->playSfx(kCountSound);
    }
    updateCountdownLabel();
}

void ContinueMenu::updateCountdownLabel() {
    const int shownSecond = countdown > 0 ? static_cast<int>(countdown) : 0;
    countdownLabel->setString(std::to_string(shownSecond));
}

void ContinueMenu::continue1() {
    if (ItemManager* items = ItemManager::getInstance()) {
        items->turnOnEffect(kFullHpItem);
    }
    if (GameScene* battle = GameScene::getInstance()) {
        battle->gameContinue(0);
    }
}

void ContinueMenu::touchToReduceContinueTime() {
    if (busy || countdown <= 0) {
        return;
    }
    // The running second is skipped.
    countdown = std::ceil(countdown) - 1;
    updateCountdownLabel();
    AudioManager::getInstance()->playSfx(kCountSound);
}

void ContinueMenu::videoBtnCallback(engine::Ref*) {
    GameScene* battle = GameScene::getInstance();
    if (busy || battle == nullptr || battle->getIsContinueUsed(0) || !battle->videoReady) {
        return;
    }
    AdsManager::getInstance()->showChartboost("Video");
}

void ContinueMenu::continue2BtnCallback(engine::Ref*) { slotContinue(1); }

void ContinueMenu::continue3BtnCallback(engine::Ref*) { slotContinue(2); }

void ContinueMenu::slotContinue(int slot) {
    GameScene* battle = GameScene::getInstance();
    if (busy || !shown || battle == nullptr || battle->getIsContinueUsed(slot)) {
        return;
    }
    if (ItemManager* items = ItemManager::getInstance()) {
        items->turnOnEffect(kFullHpItem);
        items->turnOnEffect(bonusItems[slot - 1]);
    }
    battle->gameContinue(slot);
}
