#include "scene/ResultMenu.h"

#include <climits>
#include <cstdio>
#include <string>

#include "BulletManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/label.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "scene/GameScene.h"
#include "scene/MenuKit.h"

ResultMenu* ResultMenu::_instance = nullptr;

namespace {
constexpr const char* kBestScoreKey = "KEY_SCORE";
constexpr float kRankSeconds = 2;

engine::Label* rowLabel(engine::Node* parent, float y, float size) {
    engine::Label* l = menukit::label("", size, Game::getInstance()->textColor);
    l->setAnchorPoint(engine::Vec2(0, 0.5f));
    l->setPosition(20, y);
    parent->addChild(l);
    return l;
}
}  // namespace

ResultMenu::ResultMenu() { _instance = this; }

ResultMenu::~ResultMenu() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

ResultMenu* ResultMenu::getInstance() { return _instance; }

engine::Node* ResultMenu::init(float x, float) {
    rootNode = engine::Node::create();
    rootNode->setName("ResultMenu");
    rootNode->addChild(menukit::dimBackdrop(200));

    engine::Sprite* frame = engine::Sprite::create("UI/frame_result.png");
    frame->setPosition(x, 730);
    rootNode->addChild(frame, 5);
    const float h = frame->getContentSize().height;
    nameLabel = rowLabel(frame, h - 120, 42);
    waveLabel = rowLabel(frame, h - 180, 24);
    killsLabel = rowLabel(frame, h - 210, 24);
    bulletsLabel = rowLabel(frame, h - 240, 24);
    scoreLabel = rowLabel(frame, h - 360, 30);
    bestLabel = rowLabel(frame, h - 421, 24);

    engine::Sprite* rankFrame =
        engine::Sprite::create(Game::isJapaneseDevice() ? "UI/frame_global_ranking_jp.png"
                                                        : "UI/frame_global_ranking.png");
    rankFrame->setAnchorPoint(engine::Vec2(0, 0.5f));
    rankFrame->setPosition(50, 430);
    rootNode->addChild(rankFrame, 5);
    rankLabel = menukit::label("", 30, Game::getInstance()->yellowColor);
    rankLabel->setPosition(rankFrame->getContentSize().width / 2,
                           rankFrame->getContentSize().height / 2);
    rankFrame->addChild(rankLabel);

    engine::MenuItemImage* restart = menukit::button(
        "UI/btn_restart.png", "UI/btn_restart_press.png", [this] { restartBtnCallback(nullptr); });
    restart->setName("ResultRestart");
    menukit::addButton(rootNode, restart, engine::Vec2(100, 200));
    engine::MenuItemImage* home = menukit::button("UI/btn_home.png", "UI/btn_home_press.png",
                                                  [this] { homeBtnCallback(nullptr); });
    home->setName("ResultHome");
    menukit::addButton(rootNode, home, engine::Vec2(restart->getContentSize().width + 100, 200));
    return rootNode;
}

void ResultMenu::showMenu(int heroType) {
    GameScene* battle = GameScene::getInstance();
    const long score = battle != nullptr ? battle->getScore() : 0;
    AudioManager::getInstance()->stopBgm();
    const size_t heroIndex = heroType >= 1 && heroType <= static_cast<int>(myHeroName.size())
                                 ? static_cast<size_t>(heroType - 1)
                                 : 0;
    nameLabel->setString(myHeroName.empty() ? "" : myHeroName[heroIndex]);
    if (battle != nullptr) {
        waveLabel->setString("WAVE " + std::to_string(battle->getWave()));
        killsLabel->setString("KILLS " + std::to_string(battle->getTotalKills()));
    }
    const int used =
        BulletManager::getInstance() ? BulletManager::getInstance()->getBulletUsed() : 0;
    bulletsLabel->setString("BULLETS " + std::to_string(used));
    char text[32];
    std::snprintf(text, sizeof text, "%010ld", score);
    scoreLabel->setString(text);

    const int saved = DataManager::getInstance()->loadData(kBestScoreKey, 0, true);
    bestScore = saved < 0 ? 0 : saved;
    newRecord = score > bestScore;
    if (newRecord) {
        bestScore = score;
        const int stored = score > INT_MAX ? INT_MAX : static_cast<int>(score);
        DataManager::getInstance()->saveData(kBestScoreKey, stored, true);
    }
    bestLabel->setString(newRecord ? "NEW RECORD" : "BEST " + std::to_string(bestScore));
    rankLabel->setString("");

    Game* game = Game::getInstance();
    if (game->isSignedInGameCenter()) {
        game->submitScore(service_settings::leaderboardId(), static_cast<int>(score));
        if (battle != nullptr) {
            battle->setRankDelay(kRankSeconds);
        }
    } else {
        game->signInGameCenter();
    }
    rootNode->setVisible(true);
    shown = true;
}

void ResultMenu::hideMenu() {
    rootNode->setVisible(false);
    shown = false;
}

void ResultMenu::removeSelf() {
    if (rootNode != nullptr) {
        rootNode->removeFromParentAndCleanup(true);
        rootNode = nullptr;
    }
}

void ResultMenu::process(float) {}

void ResultMenu::showRank(int rank) {
    const bool japanese = Game::isJapaneseDevice();
    char text[32];
    if (rank >= 1) {
        std::snprintf(text, sizeof text, japanese ? "%d位" : "No.%d", rank);
    } else {
        std::snprintf(text, sizeof text, "%s", japanese ? "???位" : "No.???");
    }
    rankLabel->setString(text);
}

void ResultMenu::submitSCoreAfterSignedIn() {
    GameScene* battle = GameScene::getInstance();
    if (battle == nullptr) {
        return;
    }
    Game::getInstance()->submitScore(service_settings::leaderboardId(),
                                     static_cast<int>(battle->getScore()));
    battle->setRankDelay(kRankSeconds);
}

void ResultMenu::restartBtnCallback(engine::Ref*) {
    hideMenu();
    if (GameScene* battle = GameScene::getInstance()) {
        battle->gameRestart();
    }
}

void ResultMenu::homeBtnCallback(engine::Ref*) { menukit::goHome(); }
