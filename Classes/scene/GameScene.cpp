// GameScene: construction, destruction, the links to the battle and the leaderboard listener.
#include "scene/GameScene.h"

#include "BattleLinks.h"
#include "BulletManager.h"
#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/ServiceSettings.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "Preload.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyLinks.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameSceneShared.h"
#include "scene/PauseMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"

using namespace game_scene;

// The newest GameScene: the constructor takes this over at once, and the destructor clears it only
// if no later scene has taken it since.
GameScene* GameScene::_instance = nullptr;

// --- Construction and destruction ----------------------------------------------------------------

engine::Scene* GameScene::scene() {
    engine::Scene* s = engine::Scene::create();
    // If the layer fails to initialise, the scene is still returned, but empty.
    if (GameScene* layer = create()) {
        s->addChild(layer);
    }
    return s;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    // When init fails the layer is deleted directly, and its destructor takes back the links and
    // listener registrations the constructor had already made. On success the autorelease pool
    // holds the layer until a parent retains it.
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
    // Links and listeners are registered here, before init, and replace those of any earlier
    // GameScene that is still alive.
    linkScreenEffects();
    Game* game = Game::getInstance();
    game->setGameCenterListener(this);
    game->setSocialShareListener(this);
    AdsManager::getInstance()->setAdsVideoListener(this);
}

GameScene::~GameScene() {
    // Still null when init stopped before creating the listener. Its callbacks capture this layer,
    // so it must be gone before the layer is.
    if (touchListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    // Must run while _instance still points here, because unlinkBattle does nothing for a layer
    // that is no longer the current one.
    unlinkBattle();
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
    // A scene destroyed after its successor was constructed leaves both the pointer and
    // battleRunning to the successor. The owned menus and managers are destroyed after this body,
    // so while they go getInstance() no longer returns this scene.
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
    // The four callbacks only forward to the layer's own touch methods, which hold the actual
    // handling.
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

    lightUpManager = std::make_unique<LightUpManager>();
    waveBoostManager = std::make_unique<WaveBoostManager>();
    initGUI();
    initLayer();
    initGame();
    // The links are set before gameRestart, so battle code reached from the restart can already
    // find the hero, add score and count kills. Frame updates are scheduled last, once the screen
    // is built and the battle has been reset.
    linkBattle();
    gameRestart();
    scheduleUpdate();
    return true;
}

// Gives enemies and battle code access to this scene through shared function slots, so they need
// no pointer to it. The lambdas hold a bare this and read the members when called, not when
// linked; unlinkBattle has to clear them before the scene dies.
void GameScene::linkBattle() {
    EnemyLinks& enemies = EnemyLinks::get();
    // Looked up on each call, so it gives null while there is no layer manager and otherwise
    // whatever hero the manager holds at that moment.
    enemies.hero = [this]() -> Hero* { return layerManager ? layerManager->hero : nullptr; };
    enemies.addScore = [this](long points) { addScroe(points); };
    enemies.countKill = [this] { ++totalKills; };
    BattleLinks& battle = BattleLinks::get();
    battle.isWaveRunning = [this] { return waveRunning; };
    battle.isHeroDying = [this] { return heroDying; };
}

// What attacks and bosses show or hold on the screen needs no manager: linked from construction.
void GameScene::linkScreenEffects() {
    EnemyLinks& enemies = EnemyLinks::get();
    enemies.flashScreen = [this] { showEffect(); };
    enemies.showInk = [this] { showInk(); };
    enemies.dazeHero = [this] { setDazeMode(true); };
    // Returns the level at the time of the call, so a later change to bossLevel needs no new link.
    enemies.bossLevel = [this] { return bossLevel; };
    enemies.lockPlayerControl = [this](bool locked) { controlLockedForBoss = locked; };
    enemies.enablePause = [this](bool enabled) { pauseEnabled = enabled; };
    enemies.bossTitleLayer = [this] { return getLayerForBossTitle(); };
}

// Clears the slots filled by both linkBattle and linkScreenEffects. A slot added to either one has
// to be cleared here too, or it would keep pointing at a destroyed scene.
void GameScene::unlinkBattle() {
    // A newer scene has already put its own functions in these slots from its constructor;
    // clearing them now would cut that scene off from its enemies.
    if (_instance != this) {
        return;
    }
    EnemyLinks& enemies = EnemyLinks::get();
    enemies.hero = nullptr;
    enemies.addScore = nullptr;
    enemies.countKill = nullptr;
    enemies.flashScreen = nullptr;
    enemies.showInk = nullptr;
    enemies.dazeHero = nullptr;
    enemies.bossLevel = nullptr;
    enemies.lockPlayerControl = nullptr;
    enemies.enablePause = nullptr;
    enemies.bossTitleLayer = nullptr;
    BattleLinks& battle = BattleLinks::get();
    battle.isWaveRunning = nullptr;
    battle.isHeroDying = nullptr;
}

void GameScene::onEnter() {
    Layer::onEnter();
    // The same choice as CreditScene::bannerName: the Japanese check comes first, so a Japanese
    // tablet gets "1" and not the tablet banner.
    if (Game::isJapaneseDevice()) {
        AdsManager::getInstance()->showBanner("1");
    } else if (CommonFunction::getInstance()->isTablet()) {
        AdsManager::getInstance()->showBanner("Banner-Tablet");
    } else {
        AdsManager::getInstance()->showBanner("Banner-Phone");
    }
}

// --- Listeners -----------------------------------------------------------------------------------

void GameScene::onGameCenterConnectionStatusChanged(int status) {
    // Of the three states handled, only 1000 (signed in) does more than log; other values are
    // ignored.
    if (status == 1002) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter error");
    } else if (status == 1001) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter signned out");
    } else if (status == 1000) {
        engine::platformLog(engine::LogLevel::Info, kTag, "gamecenter signned in");
        CommonFunction::getInstance()->refreshRank(service_settings::leaderboardId(), 0);
        // Signing in while the result screen is open lets that menu submit its score now. At other
        // times only the rank is refreshed.
        if (resultMenu->shown) {
            resultMenu->submitSCoreAfterSignedIn();
        }
    }
}

void GameScene::onGameCenterScoreSubmitted(const std::string& leaderboardName, int submitted, bool,
                                           bool, bool) {
    engine::platformLog(engine::LogLevel::Info, kTag, "Submitted score %d to %s", submitted,
                        leaderboardName.c_str());
    // The rank is asked for again after a submission, for the leaderboard named in the service
    // settings; the name reported by the callback is only logged.
    CommonFunction::getInstance()->refreshRank(service_settings::leaderboardId(), 0);
}

// Retrieved scores are ignored; the empty body just meets the listener interface.
void GameScene::onGameCenterScoreRetrieved(const std::string&, int, int, long) {}

// This and the two achievement callbacks below only write to the log, and the battle state stays
// untouched.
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
