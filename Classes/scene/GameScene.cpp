#include "scene/GameScene.h"

#include <algorithm>
#include <cstdio>

#include "BattleLinks.h"
#include "BulletManager.h"
#include "EffectManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/ServiceSettings.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "Preload.h"
#include "WaveBoostManager.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameSceneShots.h"
#include "scene/MenuKit.h"
#include "scene/PauseMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"

GameScene* GameScene::_instance = nullptr;

namespace {

constexpr const char* kTag = "GameScene";
constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";
constexpr const char* kStartMusic = "sounds/BGM/battle_start.mp3";
constexpr const char* kLoopMusic = "sounds/BGM/battle_loop.mp3";
constexpr int kFullAutoItem = 2;
constexpr float kBannerY = 700;
constexpr float kLoopMusicAfter = 28;
constexpr float kDazeSeconds = 5;
constexpr float kHeldFirePeriod = 0.1f;
constexpr float kAutoReloadSeconds = 0.3f;
constexpr float kStripeSpeed = 300;
constexpr int kDefaultPower = 560;

int loadInt(const char* key, int fallback) {
    return DataManager::getInstance()->loadData(key, fallback, true);
}

engine::Sprite* additive(engine::Sprite* sprite) {
    sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
    return sprite;
}

bool isShortScreen() { return Game::SCREEN_SIZE.y < 1136; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

engine::Scene* GameScene::scene() {
    engine::Scene* s = engine::Scene::create();
    if (GameScene* layer = create()) {
        s->addChild(layer);
    }
    return s;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameScene* GameScene::getInstance() { return _instance; }

GameScene::GameScene() {
    setName("GameScene");
    _instance = this;
    Game* game = Game::getInstance();
    game->setGameCenterListener(this);
    game->setSocialShareListener(this);
    AdsManager::getInstance()->setAdsVideoListener(this);
}

GameScene::~GameScene() {
    if (touchListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    unlinkBattle();
    delete layerManager;
    layerManager = nullptr;
    delete lightUpManager;
    lightUpManager = nullptr;
    delete bulletManager;
    bulletManager = nullptr;
    delete hpManager;
    hpManager = nullptr;
    delete waveBoostManager;
    waveBoostManager = nullptr;
    delete itemManager;
    itemManager = nullptr;
    if (upgradeMenu != nullptr) {
        upgradeMenu->removeSelf();
        delete upgradeMenu;
        upgradeMenu = nullptr;
    }
    if (pauseMenu != nullptr) {
        pauseMenu->removeSelf();
        delete pauseMenu;
        pauseMenu = nullptr;
    }
    if (continueMenu != nullptr) {
        continueMenu->removeSelf();
        delete continueMenu;
        continueMenu = nullptr;
    }
    if (resultMenu != nullptr) {
        resultMenu->removeSelf();
        delete resultMenu;
        resultMenu = nullptr;
    }
    // Only our own registrations are cleared: a newer screen may already have registered.
    Game* game = Game::getInstance();
    if (game->getGameCenterListener() == this) {
        game->setGameCenterListener(nullptr);
    }
    if (game->getSocialShareListener() == this) {
        game->setSocialShareListener(nullptr);
    }
    if (AdsManager::getInstance()->getAdsVideoListener() == this) {
        AdsManager::getInstance()->setAdsVideoListener(nullptr);
    }
    if (_instance == this) {
        _instance = nullptr;
        game->battleRunning = 0;
    }
}

bool GameScene::init() {
    if (!Layer::init()) {
        return false;
    }
    Preload::beforeBattle();
    touchListener = engine::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const auto& touches, engine::Event* event) {
        onTouchesBegan(touches, event);
    };
    touchListener->onTouchesMoved = [this](const auto& touches, engine::Event* event) {
        onTouchesMoved(touches, event);
    };
    touchListener->onTouchesEnded = [this](const auto& touches, engine::Event* event) {
        onTouchesEnded(touches, event);
    };
    touchListener->onTouchesCancelled = [this](const auto& touches, engine::Event* event) {
        onTouchesCancelled(touches, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);

    lightUpManager = new LightUpManager();
    waveBoostManager = new WaveBoostManager();
    initGUI();
    initLayer();
    initGame();
    linkBattle();
    gameRestart();
    scheduleUpdate();
    return true;
}

void GameScene::linkBattle() {
    EnemyLinks& enemies = EnemyLinks::get();
    enemies.hero = [this]() -> Hero* { return layerManager ? layerManager->hero : nullptr; };
    enemies.addScore = [this](long points) { addScroe(points); };
    enemies.countKill = [this] { ++totalKills; };
    BattleLinks& battle = BattleLinks::get();
    battle.isWaveRunning = [this] { return waveRunning; };
    battle.isHeroDying = [this] { return heroDying; };
}

void GameScene::unlinkBattle() {
    if (_instance != this) {
        return;
    }
    EnemyLinks& enemies = EnemyLinks::get();
    enemies.hero = nullptr;
    enemies.addScore = nullptr;
    enemies.countKill = nullptr;
    BattleLinks& battle = BattleLinks::get();
    battle.isWaveRunning = nullptr;
    battle.isHeroDying = nullptr;
}

void GameScene::onEnter() {
    Layer::onEnter();
    if (Game::isJapaneseDevice()) {
        AdsManager::getInstance()->showBanner("1");
    } else if (CommonFunction::getInstance()->isTablet()) {
        AdsManager::getInstance()->showBanner("Banner-Tablet");
    } else {
        AdsManager::getInstance()->showBanner("Banner-Phone");
    }
}

// ---------------------------------------------------------------------------------------------
// Screen

void GameScene::initGUI() {
    const Game* game = Game::getInstance();
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const float top = Game::SCREEN_SIZE.y;
    const float right = Game::SCREEN_SIZE.x;
    const bool shortScreen = isShortScreen();
    const bool japanese = Game::isJapaneseDevice();

    auto makeLayer = [this](int z) {
        engine::Layer* layer = engine::Layer::create();
        layer->setPosition(0, 0);
        addChild(layer, z);
        return layer;
    };
    controlLayer = makeLayer(2000);
    upperFrameLayer = makeLayer(1600);
    lowerFrameLayer = makeLayer(1500);
    backgroundLayer = makeLayer(1400);
    gameLayer = makeLayer(1450);
    menuLayer = makeLayer(1650);

    engine::Sprite* lowerFrame = engine::Sprite::create("UI/frame_lower.png");
    const engine::Size lower = lowerFrame->getContentSize();
    lowerFrame->setPosition(centre.x, lower.height / 2);
    lowerFrameLayer->addChild(lowerFrame);
    engine::Sprite* dPad = engine::Sprite::create("UI/btn_d_pad.png");
    dPad->setPosition(lower.width / 2, lower.height / 2 + 40);
    lowerFrame->addChild(dPad);

    engine::Sprite* background = engine::Sprite::create("BG/background.jpg");
    background->setAnchorPoint(engine::Vec2(0.5f, 0));
    background->setPosition(centre.x, lowerFrame->getPositionY() + lower.height / 2 - 50);
    backgroundLayer->addChild(background);

    engine::Sprite* upperFrame = engine::Sprite::create("UI/frame_upper.png");
    const engine::Size upper = upperFrame->getContentSize();
    upperFrame->setPosition(centre.x, top - upper.height / 2);
    upperFrameLayer->addChild(upperFrame);

    hpManager = new HpManager();
    upperFrame->addChild(
        hpManager->init(upper.width / 2 - 200, upper.height / 2 - (shortScreen ? 50.0f : 40.0f)));
    hpManager->initHp(1);

    const float upperBottom = upperFrame->getPositionY() - upper.height / 2;
    estoneIcon = engine::Sprite::create("UI/estone_effect.png");
    const engine::Size icon = estoneIcon->getContentSize();
    estoneIcon->setPosition(icon.width / 2 + 20,
                            upperBottom - icon.height / 2 + 10 + (shortScreen ? 40.0f : 0.0f));
    addChild(estoneIcon, 1472);
    estoneCount = std::max(0, loadInt("KEY_TOTAL_ESTONE", 0));
    estoneLabel = engine::Label::createWithTTF("x" + std::to_string(estoneCount), game->fontPath,
                                               24, engine::Size(), engine::TextHAlignment::LEFT,
                                               engine::TextVAlignment::CENTER);
    estoneLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    estoneLabel->setPosition(icon.width - 5, icon.height / 2);
    estoneLabel->setColor(game->textColor);
    estoneIcon->addChild(estoneLabel);

    boostFrame = engine::Sprite::create("UI/frame_5wb_display.png");
    boostFrame->setAnchorPoint(engine::Vec2(1, 0.5f));
    boostFrame->setPosition(right - 10, upperBottom - boostFrame->getContentSize().height +
                                            (shortScreen ? 40.0f : 0.0f));
    boostFrame->setVisible(false);
    addChild(boostFrame, 1472);
    boostLabel = engine::Label::createWithTTF("000", game->fontPath, japanese ? 18.0f : 22.0f);
    boostLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    boostLabel->setPosition(10, boostFrame->getContentSize().height / 2 + 5);
    boostLabel->setColor(game->yellowColor);
    boostFrame->addChild(boostLabel);

    const engine::Vec2 buttonAt[5] = {{centre.x - 220, 180},
                                      {centre.x - 150, 310},
                                      {centre.x, 370},
                                      {centre.x + 140, 310},
                                      {centre.x + 220, 180}};
    for (int i = 0; i < 5; ++i) {
        directionButtons[i] =
            engine::Sprite::create("2_Game/btn_direction" + std::to_string(i + 1) + ".png");
        directionButtons[i]->setPosition(buttonAt[i]);
        directionButtons[i]->setOpacity(0);
        controlLayer->addChild(directionButtons[i]);
    }

    superButton =
        engine::MenuItemImage::create("UI/btn_super_attack.png", "UI/btn_super_attack.png",
                                      [this](engine::Ref* sender) { superBtnCallback(sender); });
    superButton->setName("SuperButton");
    engine::Menu* superMenu = engine::Menu::create({superButton});
    superMenu->setPosition(0, 0);
    superButton->setPosition(centre.x, 200);
    lowerFrameLayer->addChild(superMenu, 1);
    const engine::Size superSize = superButton->getContentSize();
    superButtonGlow = additive(engine::Sprite::create("UI/btn_super_attack_glow.png"));
    superButtonGlow->setPosition(superSize.width / 2, superSize.height / 2);
    superButtonGlow->setVisible(false);
    superButtonGlow->setColor(engine::Color3B::WHITE);
    superButton->addChild(superButtonGlow);
    superGaugeShade = engine::Sprite::create("UI/btn_super_attack_shade.png");
    superGaugeShade->setPosition(0, 0);
    superGaugeMask = engine::Sprite::create("UI/btn_super_attack_mask.png");
    superGaugeClip = engine::ClippingNode::create(superGaugeMask);
    superGaugeClip->setInverted(false);
    superGaugeClip->setAlphaThreshold(0);
    superGaugeClip->addChild(superGaugeShade);
    superGaugeClip->setPosition(superSize.width / 2, superSize.height / 2);
    superButton->addChild(superGaugeClip);

    pauseButton =
        engine::MenuItemImage::create("UI/btn_pause.png", "UI/btn_pause_press.png",
                                      [this](engine::Ref* sender) { pauseBtnCallback(sender); });
    pauseButton->setName("PauseButton");
    pauseButton->setPosition(upper.width / 2 + 270, upper.height / 2);
    restartButton =
        engine::MenuItemImage::create("UI/btn_restart.png", "UI/btn_restart_press.png",
                                      [this](engine::Ref* sender) { restartBtnCallback(sender); });
    restartButton->setPosition(upper.width / 2 + 180, upper.height / 2);
    restartButton->setVisible(false);
    engine::Menu* upperMenu = engine::Menu::create({pauseButton, restartButton});
    upperMenu->setPosition(0, 0);
    upperFrame->addChild(upperMenu, 5);

    const engine::Size bgSize = background->getContentSize();
    backgroundGlow = additive(engine::Sprite::create("BG/background_glow.jpg"));
    backgroundGlow->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundGlow->setPosition(bgSize.width / 2, 0);
    backgroundGlow->setColor(engine::Color3B::BLACK);
    background->addChild(backgroundGlow, 5);
    backgroundShade = engine::Sprite::create("BG/background_shade.png");
    backgroundShade->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundShade->setPosition(bgSize.width / 2, 0);
    backgroundShade->setOpacity(0);
    background->addChild(backgroundShade, 3);

    scoreLabel = engine::Label::createWithTTF("000", game->fontPath, 32);
    scoreLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    scoreLabel->setPosition(upper.width / 2 - 295, upper.height / 2 + 10);
    scoreLabel->setColor(game->textColor);
    upperFrame->addChild(scoreLabel);
    engine::Label* waveCaption = engine::Label::createWithTTF("WAVE", game->fontPath, 48);
    waveCaption->setAnchorPoint(engine::Vec2(0.5f, 0));
    waveCaption->setPosition(upper.width / 2, upper.height / 2);
    waveCaption->setColor(game->yellowColor);
    upperFrame->addChild(waveCaption);
    waveLabel = engine::Label::createWithTTF("", game->fontPath, 48);
    waveLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    waveLabel->setPosition(upper.width / 2, upper.height / 2);
    waveLabel->setColor(game->yellowColor);
    upperFrame->addChild(waveLabel);

    waveBanner = engine::Sprite::create("UI/wave text/wave.png");
    waveBanner->setPosition(-500, kBannerY);
    addChild(waveBanner, 2200);
    readySprite = engine::Sprite::create("UI/ready.png");
    readySprite->setPosition(-500, waveBanner->getPositionY());
    addChild(readySprite, 2200);
    warningText = engine::Sprite::create(japanese ? "UI/warning_sign_text_jp.png"
                                                  : "UI/warning_sign_text.png");
    warningText->setPosition(-500, waveBanner->getPositionY());
    addChild(warningText, 2202);
    warningBack = engine::Sprite::create("UI/warning_sign_back.png");
    warningBack->setPosition(-right, waveBanner->getPositionY());
    warningBack->setScale(right, 1);
    addChild(warningBack, 2200);
    const float textY = warningText->getPositionY();
    const float textH = warningText->getContentSize().height;
    for (int i = 0; i < 2; ++i) {
        warningStripesUpper[i] = engine::Sprite::create("UI/warning_sign_stripe.png");
        const engine::Size stripe = warningStripesUpper[i]->getContentSize();
        warningStripesUpper[i]->setPosition(-stripe.width / 2,
                                            textY + textH / 2 + stripe.height / 2 + 10);
        addChild(warningStripesUpper[i], 2200);
    }
    for (int i = 0; i < 2; ++i) {
        warningStripesLower[i] = engine::Sprite::create("UI/warning_sign_stripe.png");
        const engine::Size stripe = warningStripesLower[i]->getContentSize();
        warningStripesLower[i]->setPosition(right + stripe.width / 2,
                                            textY - textH / 2 - stripe.height / 2 - 10);
        addChild(warningStripesLower[i], 2200);
    }
    waveNumberLabel = engine::LabelAtlas::create("1", "UI/wave text/wave_no.png", 78, 64, '0');
    waveNumberLabel->setAnchorPoint(engine::Vec2(0, 1));
    waveNumberLabel->setPosition(waveBanner->getContentSize().width + 10,
                                 waveBanner->getContentSize().height);
    waveBanner->addChild(waveNumberLabel);
    for (int i = 0; i < 3; ++i) {
        inkSplatters[i] = engine::Sprite::create("Enemy/ene08_ani/screen_splatter0" +
                                                 std::to_string(i + 1) + ".png");
        inkSplatters[i]->setPosition(centre);
        inkSplatters[i]->setVisible(false);
        addChild(inkSplatters[i], 1550);
    }

    if (shortScreen) {
        for (engine::Node* node : std::initializer_list<engine::Node*>{waveLabel, waveCaption,
                                                                       scoreLabel, pauseButton}) {
            node->setPositionY(node->getPositionY() - 10);
        }
        gameLayer->setPosition(0, -10);
        lowerFrameLayer->setPosition(0, -20);
        upperFrameLayer->setPosition(0, 40);
    }
}

void GameScene::initLayer() {
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    bulletManager = new BulletManager();
    gameLayer->addChild(bulletManager->init(centre.x, 475), 300);
    itemManager = new ItemManager();
    lowerFrameLayer->addChild(itemManager->init(0, 0));
    layerManager = new LayerManager();
    gameLayer->addChild(layerManager->init());
    layerManager->setScene(this);
    layerManager->createHero(1);
    layerManager->createEnemyManager();

    upgradeMenu = new UpgradeMenu();
    menuLayer->addChild(upgradeMenu->init(centre.x, centre.y));
    upgradeMenu->hideMenu();
    pauseMenu = new PauseMenu();
    menuLayer->addChild(pauseMenu->init(centre.x, centre.y));
    pauseMenu->hideMenu();
    resultMenu = new ResultMenu();
    menuLayer->addChild(resultMenu->init(centre.x, centre.y));
    resultMenu->hideMenu();
    continueMenu = new ContinueMenu();
    menuLayer->addChild(continueMenu->init(centre.x, centre.y));
    continueMenu->hideMenu();
}

int GameScene::clampLevel(int level) { return std::clamp(level, 2, 12); }

int GameScene::maxPowerFor(int defaultPower, int level) {
    return std::max(1, defaultPower - 30 * clampLevel(level));
}

void GameScene::initGame() {
    for (bool& held : laneHeld) {
        held = false;
    }
    maxPowerValue =
        maxPowerFor(loadInt("KEY_DEFAULT_POWER", kDefaultPower), loadInt("KEY_POWER_LEVEL", 2));
}

void GameScene::updateLabel() {
    char text[32];
    std::snprintf(text, sizeof text, "%d", wave);
    waveLabel->setString(text);
    std::snprintf(text, sizeof text, "%010ld", score);
    scoreLabel->setString(text);
    std::snprintf(text, sizeof text, "x%d", estoneCount);
    estoneLabel->setString(text);
}

void GameScene::showEffect() {
    backgroundGlow->stopAllActions();
    backgroundShade->stopAllActions();
    shotFlashTimer = 0.05f;
    shotFlashOn = true;
    shotFlashLevel = 255;
    backgroundGlow->setColor(engine::Color3B::WHITE);
    backgroundShade->setOpacity(255);
    backgroundShade->runAction(engine::FadeOut::create(0.05f));
}

void GameScene::createSuperRing() {
    const engine::Size size = superButton->getContentSize();
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* ring =
            additive(engine::Sprite::create("UI/btn_super_attack_glow_ring.png"));
        ring->setPosition(size.width / 2, size.height / 2);
        ring->setColor(engine::Color3B::WHITE);
        superButton->addChild(ring);
        ring->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i)),
            engine::EaseExponentialOut::create(engine::ScaleTo::create(0.6f, 1.3f)),
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
    }
}

void GameScene::shake() {
    const engine::Vec2 at = gameLayer->getPosition();
    auto* sequence =
        engine::Sequence::create(engine::MoveTo::create(0.02f, engine::Vec2(at.x + 2, at.y + 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x + 2, at.y - 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x - 2, at.y - 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x - 2, at.y + 2)),
                                 engine::MoveTo::create(0.02f, at),
                                 engine::CallFunc::create([this] { resetHeroLocation(); }));
    sequence->setTag(kShakeActionTag);
    gameLayer->runAction(sequence);
}

void GameScene::showInk() {
    for (engine::Sprite* ink : inkSplatters) {
        ink->stopAllActions();
        ink->setVisible(true);
        ink->setOpacity(0);
    }
    engine::Sprite* chosen = inkSplatters[engine::arc4random() % 3u];
    chosen->runAction(engine::Sequence::create(engine::FadeIn::create(0.1f),
                                               engine::DelayTime::create(2.4f),
                                               engine::FadeOut::create(0.5f)));
}

void GameScene::turnOffWarningLine() {
    warningRunning = false;
    const float right = Game::SCREEN_SIZE.x;
    for (int i = 0; i < 2; ++i) {
        const float w = warningStripesUpper[i]->getContentSize().width;
        warningStripesUpper[i]->setPositionX(-w / 2 - static_cast<float>(i) * w);
        warningStripesLower[i]->setPositionX(right + w / 2 + static_cast<float>(i) * w);
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(warningStripesUpper[0]),
          static_cast<engine::Node*>(warningStripesUpper[1]),
          static_cast<engine::Node*>(warningStripesLower[0]),
          static_cast<engine::Node*>(warningStripesLower[1]),
          static_cast<engine::Node*>(warningBack), static_cast<engine::Node*>(warningText)}) {
        node->stopAllActionsByTag(kBlinkActionTag);
    }
}

void GameScene::createTips(const std::string&, float, float, engine::Node*, int, engine::Color3B) {}

void GameScene::removeNode(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

void GameScene::removeCallback(engine::Node* node) { removeNode(node); }

void GameScene::testingCallback(engine::Ref* sender) {
    static const int kIds[11] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 13, 15};
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr || node->getTag() < 0 || node->getTag() > 10 || layerManager == nullptr ||
        layerManager->enemyManager == nullptr) {
        return;
    }
    layerManager->enemyManager->createEnemy(kIds[node->getTag()], engine::Vec2(-500, -500), -1);
}

// ---------------------------------------------------------------------------------------------
// Input

bool GameScene::shotsRefused() const {
    return paused || controlLockedForBoss || !waveRunning || gameOver;
}

bool GameScene::heroCanShoot() const {
    if (layerManager == nullptr || layerManager->hero == nullptr) {
        return false;
    }
    const Hero* hero = layerManager->hero;
    // A dying hero fires nothing: no bullets, no flash, no hits.
    return hero->canAttack && !heroDying && hero->heroState != kHeroDead;
}

void GameScene::fireLane(int lane) {
    laneHeld[lane] = true;
    holding = true;
    holdFireTimers[lane] = 0;
    layerManager->hero->attack(lane);
    showEffect();
    attack(lane);
    lightUpManager->litLane = lane;
    shake();
}

void GameScene::releaseLane(int lane) {
    laneHeld[lane] = false;
    holdFireTimers[lane] = 0;
    if (layerManager != nullptr && layerManager->hero != nullptr) {
        layerManager->hero->setAttackFlag(lane, false);
    }
}

void GameScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (resultMenu->shown) {
        resultMenu->onTouchesBegan(touches, event);
    }
    if (shotsRefused()) {
        return;
    }
    for (engine::Touch* touch : touches) {
        const engine::Vec2 at = touch->getStartLocation();
        for (int i = 0; i < 5; ++i) {
            if (!shots::buttonContains(directionButtons[i]->getPosition(),
                                       directionButtons[i]->getContentSize(), at) ||
                !heroCanShoot()) {
                continue;
            }
            if (itemManager->isFullAutoOn()) {
                autoReloadDelay = 0;
            }
            const int lane = shots::laneForButton(i, dazed);
            if (!bulletManager->canShoot()) {
                continue;
            }
            fireLane(lane);
        }
    }
}

void GameScene::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (resultMenu->shown) {
        resultMenu->onTouchesEnded(touches, event);
    }
    if (continueMenu->shown) {
        continueMenu->touchToReduceContinueTime();
        return;
    }
    if (upgradeMenu->shown) {
        UpgradeMenu& m = *upgradeMenu;
        if (m.introStarted && !m.rollStarted) {
            m.showInter();
        } else if (m.introStarted && m.rollStarted && m.rollTimer > 0) {
            m.rollTimer = -1;
        } else if (m.introStarted && m.rollStarted && m.rollTimer == 0 && m.rollDone &&
                   !m.panelStarted) {
            m.showPowerUpAnimation();
        } else if (m.panelStarted && !m.panelShown) {
            m.showPowerup();
        }
    }
    if (shotsRefused()) {
        return;
    }
    for (engine::Touch* touch : touches) {
        const engine::Vec2 at = touch->getPreviousLocation();
        for (int i = 0; i < 5; ++i) {
            if (laneHeld[i] && shots::buttonContains(directionButtons[i]->getPosition(),
                                                     directionButtons[i]->getContentSize(), at)) {
                releaseLane(i);
            }
        }
    }
    for (bool& held : laneHeld) {
        held = false;
    }
    if (itemManager->isFullAutoOn() && !bulletManager->noShotSinceReload) {
        autoReloadDelay = kAutoReloadSeconds;
    }
}

void GameScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (resultMenu->shown) {
        resultMenu->onTouchesMoved(touches, event);
    }
    if (shotsRefused()) {
        return;
    }
    for (engine::Touch* touch : touches) {
        const engine::Vec2 at = touch->getPreviousLocation();
        for (int i = 0; i < 5; ++i) {
            if (!shots::buttonContains(directionButtons[i]->getPosition(),
                                       directionButtons[i]->getContentSize(), at)) {
                releaseLane(i);
            }
        }
    }
}

void GameScene::onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                                   engine::Event* event) {
    // A cancelled finger is lifted all the same: held fire must not go on without it.
    onTouchesEnded(touches, event);
}

void GameScene::onKeyReleased(engine::KeyCode, engine::Event*) {}

// ---------------------------------------------------------------------------------------------
// Hit resolution and lane geometry

void GameScene::attack(int lane) {
    if (lane < 0 || lane > 4 || layerManager == nullptr || layerManager->hero == nullptr ||
        layerManager->enemyManager == nullptr) {
        return;
    }
    // A copy: a hit may spawn enemies (drops), which must not disturb this pass.
    const std::vector<Enemy*> candidates = layerManager->enemyManager->enemies;
    const Hero* hero = layerManager->hero;
    shots::ShotRules rules;
    rules.penetration = itemManager->isPenetrationOn();
    rules.doublePower = itemManager->isDoublePowerOn();
    rules.nearBoost = waveBoostManager->getActiveBoostID() == 1;
    rules.random = [] { return engine::arc4random(); };
    rules.onCritical = [this, &candidates](int index) {
        const Enemy* e = candidates[static_cast<size_t>(index)];
        const float r1 = static_cast<float>(engine::lrand48() % 30 - 15);
        const float r2 = static_cast<float>(engine::lrand48() % 30 - 15);
        engine::Sprite* popup = engine::Sprite::create("UI/critical.png");
        popup->setPosition(e->getPosX() + r1, e->getCenterY() + r2);
        gameLayer->addChild(popup, 2205);
        popup->runAction(engine::Sequence::create(
            engine::EaseExponentialOut::create(engine::MoveTo::create(
                2.0f, engine::Vec2(popup->getPositionX(), popup->getPositionY() + 80))),
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
        popup->runAction(engine::Sequence::create(engine::DelayTime::create(1.4f),
                                                  engine::FadeOut::create(0.5f)));
    };
    power += shots::resolveShot(lane, engine::Vec2(hero->posX, hero->posY),
                                layerManager->enemyManager->getStartPt(lane), candidates, rules);
}

int GameScene::get_line_intersection(float p0x, float p0y, float p1x, float p1y, float p2x,
                                     float p2y, float p3x, float p3y) {
    return shots::get_line_intersection(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, &intersectionPoint);
}

float GameScene::getDistanceBetweenPoint(float x1, float y1, float x2, float y2) {
    return shots::getDistanceBetweenPoint(x1, y1, x2, y2);
}

bool GameScene::sortCloser(const Enemy* a, const Enemy* b) {
    return a->shotDistance < b->shotDistance;
}

engine::Vec2 GameScene::getPointOnLineByDistanceAndTwoPoints(float x1, float y1, float x2, float y2,
                                                             float d) {
    return shots::getPointOnLineByDistanceAndTwoPoints(x1, y1, x2, y2, d);
}

engine::Vec2 GameScene::getPointByDis(float angle, float distance) {
    return shots::getPointByDis(angle, distance);
}

float GameScene::getAngleBy2Points(float x1, float y1, float x2, float y2) {
    return shots::getAngleBy2Points(x1, y1, x2, y2);
}

int GameScene::getRandomLaneExceptCurrent(int current) {
    int lane = current;
    while (lane == current) {
        lane = static_cast<int>(engine::arc4random() % 5u);
    }
    return lane;
}

void GameScene::addScroe(long points) {
    score += itemManager != nullptr && itemManager->isDoubleScoreOn() ? 2 * points : points;
}

void GameScene::superBtnCallback(engine::Ref*) {
    if (paused || upgradeMenu->shown || continueMenu->shown || resultMenu->shown ||
        power < maxPowerValue) {
        return;
    }
    // The gauge is spent only on a hero that can take the super.
    if (heroDying || layerManager == nullptr || layerManager->hero == nullptr ||
        layerManager->hero->heroState == kHeroDead) {
        return;
    }
    AudioManager::getInstance()->playSfx(kButtonSound);
    if (layerManager->enemyManager != nullptr) {
        layerManager->enemyManager->pauseAnimation();
    }
    superReady = false;
    layerManager->hero->super();
    power = 0;
    superButtonGlow->stopAllActions();
}

void GameScene::dropDazeEffect() {
    if (dazeEffect != nullptr) {
        engine::Node* effect = dazeEffect;
        dazeEffect = nullptr;
        removeNode(effect);
    }
}

void GameScene::setDazeMode(bool on) {
    if (!on) {
        dazed = false;
        dropDazeEffect();
        return;
    }
    dazeTimer = kDazeSeconds;
    dazed = true;
    // One effect at a time: a second daze replaces the first instead of leaving it unreferenced.
    dropDazeEffect();
    EffectManager* effects = EffectManager::getInstance();
    if (effects == nullptr) {
        return;
    }
    engine::Armature* effect = effects->createEffect("dazed", 0);
    if (effect == nullptr) {
        return;
    }
    effect->setPosition(Game::SCREEN_CENTER.x, 620);
    gameLayer->addChild(effect);
    dazeEffect = effect;
    effect->runAction(engine::Sequence::create(
        engine::DelayTime::create(dazeTimer), engine::CallFuncN::create([this](engine::Node* node) {
            if (dazeEffect == node) {
                dazeEffect = nullptr;
            }
            removeNode(node);
        })));
}

// ---------------------------------------------------------------------------------------------
// Frame step

bool GameScene::stepCountdown(float& timer, float dt) {
    if (timer > 0) {
        timer -= dt;
        if (timer == 0) {
            timer = -1e-6f;
        }
        return false;
    }
    if (timer < 0) {
        timer = 0;
        return true;
    }
    return false;
}

void GameScene::update(float dt) {
    if (!gameOver && !paused) {
        if (bgmTimer < kLoopMusicAfter) {
            bgmTimer += dt;
        } else if (!battleLoopStarted) {
            battleLoopStarted = true;
            playBattleMusic(kLoopMusic);
        }
    }
    stepVideoPayout();
    if (gameOver) {
        resultMenu->process(dt);
        stepRank(dt);
    }
    continueMenu->process(dt);
    upgradeMenu->process(dt);
    if (warningRunning) {
        stepWarningStripes(dt);
    }
    if (paused || !waveRunning) {
        return;
    }
    updateLabel();
    layerManager->process(dt);
    Hero* hero = layerManager->hero;
    hpManager->process(dt);
    if (hpManager->getHp() < 1 && !heroDying) {
        hero->die();
        heroDying = true;
    }
    if (heroDying && hero->deathFinished && !gameOver) {
        gameEnded();
    }
    if (stepCountdown(dazeTimer, dt)) {
        setDazeMode(false);
    }
    bulletManager->process(dt);
    itemManager->process(dt);
    stepHeldFire(dt);
    stepShotFlash(dt);
    stepSuperBlink(dt);
    stepSuperGauge();
    if (stepCountdown(autoReloadDelay, dt) && !heroDying) {
        hero->reload();
    }
    const int boost = waveBoostManager->getActiveBoostID();
    if (boost < 0) {
        boostFrame->setVisible(false);
    } else {
        boostFrame->setVisible(true);
        const auto& texts =
            myWaveBoostDescStr[static_cast<size_t>(Game::getInstance()->languageIndex)];
        if (boost < static_cast<int>(texts.size())) {
            boostLabel->setString(texts[static_cast<size_t>(boost)]);
        }
    }
}

void GameScene::stepHeldFire(float dt) {
    if (!holding || !itemManager->isFullAutoOn()) {
        return;
    }
    Hero* hero = layerManager->hero;
    for (int lane = 0; lane < 5; ++lane) {
        if (!laneHeld[lane]) {
            continue;
        }
        holdFireTimers[lane] += dt;
        if (holdFireTimers[lane] <= kHeldFirePeriod) {
            continue;
        }
        holdFireTimers[lane] = 0;
        // No held fire from a dying hero either.
        if (hero->heroState == kHeroReload || heroDying || hero->heroState == kHeroDead) {
            continue;
        }
        if (bulletManager->canShoot()) {
            hero->attack(lane);
            attack(lane);
            showEffect();
            lightUpManager->litLane = lane;
        } else {
            hero->reload();
        }
    }
}

void GameScene::stepShotFlash(float dt) {
    if (!shotFlashOn) {
        return;
    }
    if (shotFlashTimer > 0) {
        shotFlashTimer -= dt;
        shotFlashLevel -= 5100 * dt;
        const uint8_t level = shots::flashChannel(shotFlashLevel);
        backgroundGlow->setColor(engine::Color3B{level, level, level});
    } else {
        backgroundGlow->setColor(engine::Color3B::BLACK);
        shotFlashOn = false;
    }
}

void GameScene::stepSuperBlink(float dt) {
    if (!superReady) {
        return;
    }
    if (superBlinkTimer <= 0) {
        if (!superBlinkLit) {
            superBlinkTimer = 0.5f;
            superButtonGlow->setColor(engine::Color3B::BLACK);
            superGlowLevel = 0;
            superBlinkLit = true;
        } else {
            superBlinkTimer = 0.2f;
            superButtonGlow->setColor(engine::Color3B::WHITE);
            superBlinkLit = false;
        }
    } else {
        superBlinkTimer -= dt;
        if (superBlinkLit) {
            superGlowLevel = std::min(255.0f, superGlowLevel + 510 * dt);
            const uint8_t level = shots::flashChannel(superGlowLevel);
            superButtonGlow->setColor(engine::Color3B{level, level, level});
        }
    }
}

void GameScene::placeGaugeMask() {
    const float h = superGaugeMask->getContentSize().height;
    const float fill = power < maxPowerValue
                           ? h * static_cast<float>(power) / static_cast<float>(maxPowerValue)
                           : h * 100;
    superGaugeMask->setPosition(superGaugeShade->getPositionX(), fill);
}

void GameScene::stepSuperGauge() {
    if (power < maxPowerValue) {
        superButtonGlow->setVisible(false);
        placeGaugeMask();
    } else if (!superReady) {
        superReady = true;
        placeGaugeMask();
        superButtonGlow->setVisible(true);
        superBlinkLit = false;
        superBlinkTimer = 0.5f;
        superButtonGlow->setColor(engine::Color3B::WHITE);
        createSuperRing();
    }
}

void GameScene::stepWarningStripes(float dt) {
    const float right = Game::SCREEN_SIZE.x;
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* stripe = warningStripesUpper[i];
        const float w = stripe->getContentSize().width;
        if (stripe->getPositionX() < right + w / 2) {
            stripe->setPositionX(stripe->getPositionX() + kStripeSpeed * dt);
        } else {
            stripe->setPositionX(warningStripesUpper[1 - i]->getPositionX() - w - 5);
        }
    }
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* stripe = warningStripesLower[i];
        const float w = stripe->getContentSize().width;
        if (stripe->getPositionX() > -w / 2) {
            stripe->setPositionX(stripe->getPositionX() - kStripeSpeed * dt);
        } else {
            stripe->setPositionX(warningStripesLower[1 - i]->getPositionX() + w + 5);
        }
    }
}

void GameScene::stepVideoPayout() {
    if (!videoRewarded || rewardReceiver == kRewardToNobody ||
        !CommonFunction::getInstance()->getAlertCloseFlag()) {
        return;
    }
    CommonFunction::getInstance()->resetAlertCloseFlag();
    payRewardedVideo();
}

void GameScene::payRewardedVideo() {
    // Only the menu whose reward notice was shown is paid, and only while it is still open.
    if (rewardReceiver == kRewardToContinue && continueMenu->shown) {
        continueMenu->busy = false;
        continueMenu->continue1();
    } else if (rewardReceiver == kRewardToIntermission && upgradeMenu->shown) {
        upgradeMenu->watchedVideo();
    }
    rewardReceiver = kRewardToNobody;
    videoRewarded = false;
}

void GameScene::stepRank(float dt) {
    if (!stepCountdown(rankDelay, dt) || !resultMenu->shown) {
        return;
    }
    const int rank = CommonFunction::getInstance()->getRank();
    if (rank == 0) {
        resultMenu->showRank(0);
    } else if (rank == -1) {
        const int shownAlerts = loadInt("KEY_ANDROID_GLOBAL_RANK", 0);
        if (shownAlerts >= 3) {
            resultMenu->showRank(-1);
        } else {
            CommonFunction::getInstance()->showAlertDialog(
                LocalizedString("RANKING_ALERT", "ERROR").c_str(),
                LocalizedString("CLOSE_BTN", "ERROR").c_str());
            resultMenu->showRank(-1);
            DataManager::getInstance()->saveData("KEY_ANDROID_GLOBAL_RANK",
                                                 std::max(0, shownAlerts) + 1, true);
        }
    } else {
        engine::platformLog(engine::LogLevel::Info, kTag, "showshowrank:%d", rank);
        resultMenu->showRank(rank);
    }
}

// ---------------------------------------------------------------------------------------------
// Flow

void GameScene::stopTimedSequences() {
    stopAllActionsByTag(kIntroActionTag);
    for (engine::Node* node :
         {static_cast<engine::Node*>(waveBanner), static_cast<engine::Node*>(readySprite),
          static_cast<engine::Node*>(warningText), static_cast<engine::Node*>(warningBack)}) {
        node->stopAllActions();
    }
    turnOffWarningLine();
    const float right = Game::SCREEN_SIZE.x;
    waveBanner->setPositionX(-500);
    readySprite->setPositionX(-500);
    warningText->setPositionX(-500);
    warningBack->setPositionX(-right);
    // A boss entrance cut short must not leave the battle locked.
    controlLockedForBoss = false;
    pauseEnabled = true;
    if (itemManager != nullptr) {
        itemManager->effectsHeld = false;
    }
    superReady = false;
    for (engine::Node* child : std::vector<engine::Node*>(gameLayer->getChildren())) {
        if (child->getName() == kBossTitleName) {
            removeNode(child);
        }
    }
    dropDazeEffect();
    shotFlashOn = false;
    backgroundGlow->setColor(engine::Color3B::BLACK);
    autoReloadDelay = 0;
    rankDelay = 0;
}

void GameScene::gameRestart() {
    stopTimedSequences();
    for (bool& used : continueUsed) {
        used = false;
    }
    restartButton->setVisible(false);
    wave = 1;
    score = 0;
    power = 0;
    dazeTimer = 0;
    totalKills = 0;
    scoreAtLastIntermission = 0;
    intermissionScore = 0;
    powerLevel = clampLevel(loadInt("KEY_POWER_LEVEL", 2));
    maxPowerValue = maxPowerFor(kDefaultPower, powerLevel);
    hpLevel = clampLevel(loadInt("KEY_HP_LEVEL", 2));
    bulletLevel = clampLevel(loadInt("KEY_BULLET_LEVEL", 2));
    gameOver = false;
    paused = false;
    dazed = false;
    bossLevel = 1;
    lightUpManager->reset();
    bulletManager->reset();
    layerManager->reset();
    hpManager->reset();
    upgradeMenu->reset();
    waveBoostManager->resetWaveBoost();
    itemManager->reset();
    waveRunning = false;
    heroDying = false;
    holding = false;
    for (int i = 0; i < 5; ++i) {
        laneHeld[i] = false;
        holdFireTimers[i] = 0;
    }
    gameLayer->stopAllActionsByTag(kShakeActionTag);
    gameLayer->setPosition(0, 0);
    bulletManager->process(0.0001f);
    hpManager->process(0.0001f);
    itemManager->process(0.0001f);
    layerManager->newWave();
    itemManager->enableBtn();
    itemManager->hideTips(0);
    itemManager->hideTips(1);
    updateLabel();
    newWaveStart(1);
    superButtonGlow->setVisible(false);
    placeGaugeMask();
    resumeGame();
    bgmTimer = 0;
    battleLoopStarted = false;
    playBattleMusic(kStartMusic);
    Game::getInstance()->battleRunning = 1;
}

void GameScene::playBattleMusic(const std::string& track) {
    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(track);
}

void GameScene::newWaveStart(int mode) {
    const int boost = waveBoostManager->getActiveBoostID();
    if (boost == 3) {
        power += maxPowerValue / 3;
    } else if (boost == 4 && wave % 5 == 1) {
        hpManager->heal();
    }
    waveNumberLabel->setString(std::to_string(wave));

    float d1 = 0.1f;
    float d2 = 1.2f;
    if (mode == 1) {
        d1 = 1.0f;
        d2 = 2.1f;
    } else if (mode == 2) {
        d1 = 3.5f;
        d2 = 5.0f;
    }
    const float cx = Game::SCREEN_CENTER.x;
    const float W = Game::SCREEN_SIZE.x;
    const float wR = readySprite->getContentSize().width;
    const float yR = readySprite->getPositionY();
    auto tagged = [](engine::Action* action) {
        action->setTag(kIntroActionTag);
        return action;
    };

    if (mode == 2) {
        warningText->stopAllActions();
        warningText->setPosition(-wR / 2, yR);
        warningText->runAction(tagged(engine::Sequence::create(
            engine::MoveTo::create(0.2f, engine::Vec2(cx, yR)), engine::DelayTime::create(3.0f),
            engine::MoveTo::create(0.2f, engine::Vec2(W + wR / 2, yR)))));
        warningBack->stopAllActions();
        warningBack->setPosition(-W, warningBack->getPositionY());
        warningBack->runAction(tagged(engine::Sequence::create(
            engine::MoveTo::create(0.2f, engine::Vec2(cx, yR)), engine::DelayTime::create(3.0f),
            engine::MoveTo::create(0.2f, engine::Vec2(1.5f * W, yR)))));
        runAction(tagged(
            engine::Sequence::create(engine::DelayTime::create(3.4f),
                                     engine::CallFunc::create([this] { turnOffWarningLine(); }))));
        for (int k = 0; k < 2; ++k) {
            const float ws = warningStripesUpper[k]->getContentSize().width;
            const float fk = static_cast<float>(k);
            warningStripesUpper[k]->setPositionX(-ws / 2 - ws * fk + 5 * fk);
            warningStripesLower[k]->setPositionX(W + ws / 2 + ws * fk - 5 * fk);
        }
        for (engine::Node* node :
             {static_cast<engine::Node*>(warningStripesUpper[0]),
              static_cast<engine::Node*>(warningStripesUpper[1]),
              static_cast<engine::Node*>(warningStripesLower[0]),
              static_cast<engine::Node*>(warningStripesLower[1]),
              static_cast<engine::Node*>(warningBack), static_cast<engine::Node*>(warningText)}) {
            // One blink per node: a new warning replaces the last one's.
            node->stopAllActionsByTag(kBlinkActionTag);
            node->setOpacity(255);
            engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.4f, 100), engine::FadeTo::create(0.4f, 255)));
            blink->setTag(kBlinkActionTag);
            node->runAction(blink);
        }
        warningRunning = true;
        bossLevel += 1;
    }
    if (mode == 1) {
        readySprite->stopAllActions();
        readySprite->setPosition(-wR / 2, yR);
        readySprite->runAction(tagged(engine::Sequence::create(
            engine::MoveTo::create(0.2f, engine::Vec2(cx, yR)), engine::DelayTime::create(0.5f),
            engine::MoveTo::create(0.2f, engine::Vec2(W + wR / 2, yR)))));
    }
    const float wN = waveNumberLabel->getContentSize().width;
    const float wB = waveBanner->getContentSize().width;
    const float yB = waveBanner->getPositionY();
    waveBanner->stopAllActions();
    waveBanner->setPosition(-wB / 2 - wN - 50, yB);
    waveBanner->runAction(tagged(engine::Sequence::create(
        engine::DelayTime::create(d1), engine::MoveTo::create(0.2f, engine::Vec2(cx - wN / 2, yB)),
        engine::DelayTime::create(0.5f),
        engine::MoveTo::create(0.2f, engine::Vec2(W + wB / 2, yB)))));
    runAction(tagged(engine::Sequence::create(engine::DelayTime::create(d2),
                                              engine::CallFunc::create([this] { gameStart(); }))));

    holding = false;
    itemManager->slotsLocked = false;
    estoneCount = std::max(0, loadInt("KEY_TOTAL_ESTONE", 0));
}

void GameScene::gameStart() { waveRunning = true; }

void GameScene::endWave() { waveRunning = false; }

void GameScene::addWave() { ++wave; }

void GameScene::gameEnded() {
    engine::platformLog(engine::LogLevel::Info, kTag, "gameend");
    gameOver = true;
    paused = true;
    if (layerManager->enemyManager != nullptr) {
        layerManager->enemyManager->gameEndToAllEnemies();
    }
    itemManager->disableBtn();
    if (continueUsed[0] && continueUsed[1] && continueUsed[2]) {
        showResultMenu();
    } else {
        showContinueMenu();
    }
}

void GameScene::gameContinue(int slot) {
    if (slot < 0 || slot > 2) {
        return;
    }
    continueUsed[slot] = true;
    paused = false;
    gameOver = false;
    heroDying = false;
    hideContinueMenu();
    itemManager->enableBtn();
    itemManager->hideTips(0);
    itemManager->hideTips(1);
    lightUpManager->reset();
    layerManager->hero->reset();
    layerManager->hero->goInvicible(5);
    if (layerManager->enemyManager != nullptr) {
        layerManager->enemyManager->gameResumeToAllEnemies();
    }
    AudioManager::getInstance()->playSfx("sounds/SFX/continue.mp3");
    Game::getInstance()->battleRunning = 1;
    bgmTimer = 0;
    battleLoopStarted = false;
    resumeGame();
    playBattleMusic(kStartMusic);
}

void GameScene::pauseGame() {
    paused = true;
    if (layerManager->hero != nullptr) {
        layerManager->hero->pauseAnimation();
    }
    if (layerManager->enemyManager != nullptr) {
        layerManager->enemyManager->pauseAnimation();
    }
    pauseButton->setEnabled(false);
    itemManager->disableBtn();
    if (dazed && dazeEffect != nullptr) {
        dazeEffect->pause();
    }
    for (engine::Sprite* ink : inkSplatters) {
        if (ink->getNumberOfRunningActions() > 0) {
            ink->pause();
        }
    }
    AudioManager::getInstance()->pauseBgm();
}

void GameScene::resumeGame() {
    paused = false;
    if (layerManager->hero != nullptr) {
        layerManager->hero->resumeAnimation();
    }
    if (layerManager->enemyManager != nullptr) {
        layerManager->enemyManager->resumeAnimation();
    }
    pauseButton->setEnabled(true);
    itemManager->enableBtn();
    if (dazeEffect != nullptr) {
        dazeEffect->resume();
    }
    for (engine::Sprite* ink : inkSplatters) {
        ink->resume();
    }
    AudioManager::getInstance()->resumeBgm();
}

void GameScene::showPauseMenu() {
    pauseGame();
    pauseMenu->showMenu();
    Game::getInstance()->battleRunning = 0;
}

void GameScene::hidePauseMenu() {
    pauseMenu->hideMenu();
    resumeGame();
    Game::getInstance()->battleRunning = 1;
}

void GameScene::showContinueMenu() {
    continueMenu->showMenu();
    itemManager->slotsLocked = true;
    Game::getInstance()->battleRunning = 0;
}

void GameScene::hideContinueMenu() {
    continueMenu->hideMenu();
    AudioManager::getInstance()->playSfx("sounds/SFX/continue_end.mp3");
    itemManager->slotsLocked = false;
}

void GameScene::showResultMenu() {
    resultMenu->showMenu(layerManager->hero != nullptr ? layerManager->hero->heroType : 1);
    itemManager->slotsLocked = true;
    Game::getInstance()->battleRunning = 0;
}

void GameScene::hideResultMenu() {
    resultMenu->hideMenu();
    itemManager->slotsLocked = false;
}

void GameScene::showUpgradeMenu() {
    waveBoostManager->turnOffWaveBoost();
    updateLabel();
    intermissionScore = score - scoreAtLastIntermission;
    upgradeMenu->showMenu();
    scoreAtLastIntermission = score;
    itemManager->slotsLocked = true;
    Game::getInstance()->battleRunning = 0;
}

void GameScene::hideUpgradeMenu() {
    newWaveStart(1);
    upgradeMenu->hideMenu();
    itemManager->slotsLocked = false;
    Game::getInstance()->battleRunning = 1;
}

void GameScene::pauseBtnCallback(engine::Ref*) {
    if (!waveRunning || !pauseEnabled || gameOver) {
        return;
    }
    AudioManager::getInstance()->playSfx(kButtonSound);
    if (!paused) {
        showPauseMenu();
    }
}

void GameScene::restartBtnCallback(engine::Ref*) {}

engine::Node* GameScene::getLayerForBossTitle() const { return gameLayer; }

void GameScene::upgradeHp() {
    hpLevel += 1;
    DataManager::getInstance()->saveData("KEY_HP_LEVEL", hpLevel, true);
    hpManager->upgradeHp();
}

void GameScene::upgradeBullet() {
    bulletLevel += 1;
    DataManager::getInstance()->saveData("KEY_BULLET_LEVEL", bulletLevel, true);
    bulletManager->upgradeBullet();
}

void GameScene::upgradePower() {
    powerLevel += 1;
    DataManager::getInstance()->saveData("KEY_POWER_LEVEL", powerLevel, true);
    maxPowerValue = std::max(1, maxPowerValue - 30);
}

void GameScene::setMaxPowerValue(int value, bool save) {
    maxPowerValue = std::max(1, value);
    if (save) {
        DataManager::getInstance()->saveData("KEY_DEFAULT_POWER", value, true);
    }
}

bool GameScene::getIsContinueUsed(int slot) const {
    return slot >= 0 && slot < 3 && continueUsed[slot];
}

void GameScene::resetHeroLocation() { gameLayer->setPosition(0, 0); }

// ---------------------------------------------------------------------------------------------
// Listeners

void GameScene::onGameCenterConnectionStatusChanged(int status) {
    if (status == 1002) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter error");
    } else if (status == 1001) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter signned out");
    } else if (status == 1000) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter signned in");
        CommonFunction::getInstance()->refreshRank(service_settings::leaderboardId(), 0);
        if (resultMenu->shown) {
            resultMenu->submitSCoreAfterSignedIn();
        }
    }
}

void GameScene::onGameCenterScoreSubmitted(const std::string& leaderboardName, int submitted, bool,
                                           bool, bool) {
    engine::platformLog(engine::LogLevel::Info, kTag, "Submitted score %d to %s", submitted,
                        leaderboardName.c_str());
    CommonFunction::getInstance()->refreshRank(service_settings::leaderboardId(), 0);
}

void GameScene::onGameCenterScoreRetrieved(const std::string&, int, int, long) {}

void GameScene::onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) {
    engine::platformLog(engine::LogLevel::Info, kTag, "Unlocked incremental achievement %s",
                        achievementName.c_str());
}

void GameScene::onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                       int step) {
    engine::platformLog(engine::LogLevel::Info, kTag, "Stepped %d incremental achievement %s", step,
                        achievementName.c_str());
}

void GameScene::onGameCenterAchievementUnlocked(const std::string& achievementName, bool) {
    engine::platformLog(engine::LogLevel::Info, kTag, "Unlocked achievement %s",
                        achievementName.c_str());
}

void GameScene::onSocialShareSuccess() {}

void GameScene::onAdsVideoReady() {
    engine::platformLog(engine::LogLevel::Info, kTag, "videoIsReady");
    videoReady = true;
}

void GameScene::onAdsVideoStarted() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Started.");
    AudioManager::getInstance()->stopBgm();
    if (continueMenu != nullptr && continueMenu->shown) {
        continueMenu->busy = true;
    }
    videoRewarded = false;
    rewardReceiver = kRewardToNobody;
    // A video no menu asked for (a late one from the offer or the re-draw) must not play over a
    // running battle.
    const bool menuOpen = (continueMenu != nullptr && continueMenu->shown) ||
                          (upgradeMenu != nullptr && upgradeMenu->shown);
    if (!menuOpen && pauseMenu != nullptr && Game::getInstance()->battleRunning != 0 && !paused &&
        !gameOver) {
        showPauseMenu();
    }
}

void GameScene::onAdsVideoReward() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Completed.");
    videoRewarded = true;
}

void GameScene::onAdsVideoClosed() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Closed.");
    const bool continueShown = continueMenu != nullptr && continueMenu->shown;
    const bool intermissionShown = upgradeMenu != nullptr && upgradeMenu->shown;
    if (videoRewarded && (continueShown || intermissionShown)) {
        rewardReceiver = continueShown ? kRewardToContinue : kRewardToIntermission;
        if (!menukit::alertCanShow()) {
            // No notice can be shown or closed: pay at once rather than freeze the menu.
            engine::platformLog(engine::LogLevel::Warn, kTag,
                                "reward notice unavailable, paying out now");
            payRewardedVideo();
            return;
        }
        // The payout waits for this alert's closing, not for an older one's.
        CommonFunction::getInstance()->resetAlertCloseFlag();
        CommonFunction::getInstance()->showAlertDialog(
            LocalizedString(continueShown ? "GET_REWARD" : "NEW_REFRESH", "ERROR").c_str(),
            LocalizedString("NOTICE_TEXT", "ERROR").c_str());
    } else if (videoRewarded) {
        // Nobody to pay: a stale reward must not pay whichever menu opens next.
        videoRewarded = false;
    } else if (continueShown) {
        continueMenu->busy = false;
    }
}
