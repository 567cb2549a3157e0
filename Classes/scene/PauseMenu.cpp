#include "scene/PauseMenu.h"

#include <string>

#include "Game.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "scene/GameScene.h"
#include "scene/MenuKit.h"
#include "scene/UpgradeMenu.h"

PauseMenu* PauseMenu::_instance = nullptr;

PauseMenu::PauseMenu() { _instance = this; }

PauseMenu::~PauseMenu() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

PauseMenu* PauseMenu::getInstance() { return _instance; }

engine::Node* PauseMenu::init(float x, float) {
    const float top = Game::SCREEN_SIZE.y;
    rootNode = engine::Node::create();
    rootNode->setName("PauseMenu");
    rootNode->addChild(menukit::dimBackdrop(200));

    engine::Sprite* title = engine::Sprite::create("UI/paused.png");
    title->setPosition(x, top - 250);
    rootNode->addChild(title);

    menukit::addButton(rootNode,
                       menukit::button("UI/btn_home.png", "UI/btn_home_press.png",
                                       [this] { homeBtnCallback(nullptr); }),
                       engine::Vec2(x - 130, top - 370));
    menukit::addButton(rootNode,
                       menukit::button("UI/btn_restart.png", "UI/btn_restart_press.png",
                                       [this] { restartBtnCallback(nullptr); }),
                       engine::Vec2(x, top - 370));
    menukit::addButton(rootNode,
                       menukit::button("UI/btn_play.png", "UI/btn_play_press.png",
                                       [this] { resumeBtnCallback(nullptr); }),
                       engine::Vec2(x + 130, top - 370));

    engine::Sprite* frame = engine::Sprite::create("UI/frame_continue_warning.png");
    frame->setPosition(x, top - 490);
    rootNode->addChild(frame);
    const engine::Size fs = frame->getContentSize();
    const Game* game = Game::getInstance();
    checkpointLabel = menukit::label("", 22, game->textColor);
    checkpointLabel->setPosition(fs.width / 2, fs.height - 25);
    frame->addChild(checkpointLabel);
    stakeLabel = menukit::label("", 28, game->yellowColor);
    stakeLabel->setPosition(fs.width / 2, fs.height / 2);
    frame->addChild(stakeLabel);
    return rootNode;
}

void PauseMenu::showMenu() {
    if (GameScene* battle = GameScene::getInstance()) {
        const int wave = battle->getWave();
        const int checkpoint = ((wave + 4) / 5) * 5;
        checkpointLabel->setString("WAVE " + std::to_string(checkpoint) + " : " +
                                   std::to_string(checkpoint - wave + 1) + " to go");
        const long stake = battle->getScore() - battle->scoreAtLastIntermission;
        stakeLabel->setString("x" + std::to_string(UpgradeMenu::awardFor(stake)));
    }
    rootNode->setVisible(true);
    shown = true;
}

void PauseMenu::hideMenu() {
    rootNode->setVisible(false);
    shown = false;
}

void PauseMenu::removeSelf() {
    if (rootNode != nullptr) {
        rootNode->removeFromParentAndCleanup(true);
        rootNode = nullptr;
    }
}

void PauseMenu::resumeBtnCallback(engine::Ref*) {
    if (GameScene* battle = GameScene::getInstance()) {
        battle->hidePauseMenu();
    }
}

void PauseMenu::restartBtnCallback(engine::Ref*) {
    if (GameScene* battle = GameScene::getInstance()) {
        battle->hidePauseMenu();
        battle->gameRestart();
    }
}

void PauseMenu::homeBtnCallback(engine::Ref*) { menukit::goHome(); }
