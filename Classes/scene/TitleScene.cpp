#include "scene/TitleScene.h"

#include <memory>

#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "scene/GameScene.h"
#include "scene/TutorialScene.h"

namespace {

// The effect player the title builds serves the battle and the tutorial after the title is gone,
// so it outlives the title; the next title's replaces it.
std::unique_ptr<EffectManager> titleEffects;

}  // namespace

engine::Scene* TitleScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("TitleScene");
    if (TitleScene* layer = TitleScene::create()) scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() { return engine::createRef<TitleScene>(); }

bool TitleScene::init() {
    if (!Layer::init()) return false;
    setName("TitleLayer");
    titleEffects = std::make_unique<EffectManager>();
    if (engine::Sprite* background = engine::Sprite::create("BG/background.jpg")) {
        background->setName("background");
        background->setPosition(Game::SCREEN_CENTER);
        addChild(background);
    }
    enableMultiTouch();
    return true;
}

TitleScene::~TitleScene() { clearListeners(); }

void TitleScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Game::getInstance()->setGameCenterListener(this);
    Game::getInstance()->setSocialShareListener(this);
    openingDone = true;
}

void TitleScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (openingDone && !starting) startGame();
}

// A tap anywhere starts the tutorial until it has been completed once, else a battle, without a
// transition.
void TitleScene::startGame() {
    starting = true;
    AudioManager::getInstance()->playSfx("sounds/SFX/button_press.mp3");
    engine::Director::getInstance()->replaceScene(
        Game::getInstance()->tutorialStatus < 100 ? TutorialScene::scene() : GameScene::scene());
}

void TitleScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    clearListeners();
}

// Only where the title is still the one registered: the battle registers itself first.
void TitleScene::clearListeners() {
    Game* game = Game::peekInstance();
    if (!game) return;
    if (game->getGameCenterListener() == this) game->setGameCenterListener(nullptr);
    if (game->getSocialShareListener() == this) game->setSocialShareListener(nullptr);
}

void TitleScene::onGameCenterConnectionStatusChanged(int status) {
    if (status == 1002) engine::log("gamecenter error");
    if (status == 1001) engine::log("gamecenter signned out");
    if (status != 1000) return;
    engine::log("gamecenter signned in");
    const std::string leaderboard = service_settings::leaderboardId();
    CommonFunction::getInstance()->refreshRank(leaderboard, 0);
    DataManager* data = DataManager::getInstance();
    const int shown = data->loadData("KEY_ANDROID_GLOBAL_RANK", 0, true);
    if (shown < 3) {
        CommonFunction::getInstance()->showAlertDialog(
            LocalizedString("RANKING_ALERT", "ERROR").c_str(),
            LocalizedString("CLOSE_BTN", "ERROR").c_str());
        data->saveData("KEY_ANDROID_GLOBAL_RANK", (shown < 0 ? 0 : shown) + 1, true);
    }
    Game::getInstance()->retrieveScore(leaderboard, 2, 2);
}

void TitleScene::onGameCenterScoreSubmitted(const std::string& leaderboardName, int score, bool,
                                            bool, bool) {
    engine::log("Submitted score %d to %s", score, leaderboardName.c_str());
}

void TitleScene::onGameCenterScoreRetrieved(const std::string& leaderboardName, int timeSpan,
                                            int collectionType, long score) {
    engine::log("Retrieved score %ld from %s with timeSpan %d type %d", score,
                leaderboardName.c_str(), timeSpan, collectionType);
}

void TitleScene::onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) {
    engine::log("Unlocked incremental achievement %s", achievementName.c_str());
}

void TitleScene::onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                        int step) {
    engine::log("Stepped %d incremental achievement %s", step, achievementName.c_str());
}

void TitleScene::onGameCenterAchievementUnlocked(const std::string& achievementName, bool) {
    engine::log("Unlocked achievement %s", achievementName.c_str());
}
