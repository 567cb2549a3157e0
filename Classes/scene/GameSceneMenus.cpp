// GameScene, the battle menus (their order, frames, touches and hiding), pause and resume, the four
// menus' openings, upgrades and the rewarded-video payouts.
#include <algorithm>

#include "BulletManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LayerManagerWaves.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyManager.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShared.h"
#include "scene/MenuKit.h"
#include "scene/PauseMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"

using namespace game_scene;

// The frame steps the result screen (then its rank request) before the continue offer and the
// intermission, so a screen the offer opens takes its first step in the next frame.
void GameScene::initMenus() {
    addMenu(resultMenu, &GameScene::hideResultMenu);
    addMenu(continueMenu, &GameScene::hideContinueMenu);
    addMenu(upgradeMenu, &GameScene::hideUpgradeMenu);
    addMenu(pauseMenu, &GameScene::hidePauseMenu);
}

// Sets the host before init runs, puts the menu's node on menuLayer and records the entry last.
// The place in `menus` follows the order of these calls, and it decides which menu steps first and
// which is offered a touch first. menuLayer must already exist, so buildLayers has to run earlier.
void GameScene::attachMenu(BattleMenu& menu, void (GameScene::*close)()) {
    menu.setHost(this);
    menuLayer->addChild(menu.init(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y));
    // Hides the menu directly instead of through `close`: hideUpgradeMenu would start a wave here,
    // and hidePauseMenu would resume the battle and its music.
    menu.hideMenu();
    menus.push_back({&menu, close});
}

void GameScene::stepMenus(float dt) {
    for (size_t i = 0; i < menus.size(); ++i) {
        // `shown` is read when the loop reaches the entry, so a menu opened by an earlier entry's
        // step still steps in this frame, while one opened by a later entry waits for the next.
        if (menus[i].menu->shown) {
            menus[i].menu->process(dt);
        }
    }
}

// Offers the touch to the shown menus in list order and stops at the first one that blocks play.
// True means the touch is used up; a shown menu that doesn't block gets the touch and lets it pass
// on.
bool GameScene::menusTakeTouches(void (BattleMenu::*handler)(const std::vector<engine::Touch*>&,
                                                             engine::Event*),
                                 const std::vector<engine::Touch*>& touches, engine::Event* event) {
    for (size_t i = 0; i < menus.size(); ++i) {
        BattleMenu* menu = menus[i].menu;
        if (!menu->shown) {
            continue;
        }
        (menu->*handler)(touches, event);
        // Asked after the handler has run and without testing `shown` again, so the touch that
        // closes a blocking menu doesn't also reach the menus behind it.
        if (menu->blocksPlay()) {
            return true;
        }
    }
    return false;
}

// Closes a menu through the scene's own hide method, because that also undoes what opening it did,
// such as locked item slots or a paused battle. A menu without an entry, or with a null `close`,
// is merely hidden.
void GameScene::closeMenu(BattleMenu& menu) {
    for (const MenuEntry& entry : menus) {
        if (entry.menu == &menu && entry.close != nullptr) {
            (this->*entry.close)();
            return;
        }
    }
    menu.hideMenu();
}

bool GameScene::menuBlocksPlay() const {
    for (const MenuEntry& entry : menus) {
        if (entry.menu->shown && entry.menu->blocksPlay()) {
            return true;
        }
    }
    return false;
}

// Freezes the battle's animations, controls and music but leaves battleRunning alone;
// showPauseMenu clears that. resumeGame must undo each step taken here.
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
        // Only a splatter with actions still running, one in the middle of its fade, needs
        // holding.
        if (ink->getNumberOfRunningActions() > 0) {
            ink->pause();
        }
    }
    pauseWaveStart(true);
    AudioManager::getInstance()->pauseBgm();
}

// A wave's signs and its delayed start stand still with the battle: paused during READY, the
// wave starts after the sign has finished, not underneath the pause menu.
void GameScene::pauseWaveStart(bool hold) {
    for (engine::Node* node : waveStartNodes()) {
        if (hold) {
            node->pause();
        } else {
            node->resume();
        }
    }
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
    pauseWaveStart(false);
    AudioManager::getInstance()->resumeBgm();
}

// The counterpart of hidePauseMenu: the two must change `paused` and battleRunning together, since
// onAdsVideoStarted tests both before it opens this menu.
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

// Unlocks the slots but leaves battleRunning at 0, unlike the pause and upgrade menus' closings.
void GameScene::hideContinueMenu() {
    continueMenu->hideMenu();
    AudioManager::getInstance()->playSfx("sounds/SFX/continue_end.mp3");
    itemManager->slotsLocked = false;
}

void GameScene::showResultMenu() {
    // Without a hero the screen is opened for hero type 1.
    resultMenu->showMenu(layerManager->hero != nullptr ? layerManager->hero->heroType : 1);
    itemManager->slotsLocked = true;
    Game::getInstance()->battleRunning = 0;
}

void GameScene::hideResultMenu() {
    resultMenu->hideMenu();
    itemManager->slotsLocked = false;
}

// Opens the intermission. The wave boost is switched off and the labels redrawn before the menu
// appears.
void GameScene::showUpgradeMenu() {
    waveBoostManager->turnOffWaveBoost();
    updateLabel();
    // The points earned since the previous intermission: with a score of 5200 and 3000 at the last
    // one, this is 2200. It is set before showMenu, and the baseline moves to 5200 only
    // afterwards; moving it first would make the difference 0.
    intermissionScore = score - scoreAtLastIntermission;
    upgradeMenu->showMenu();
    scoreAtLastIntermission = score;
    itemManager->slotsLocked = true;
    Game::getInstance()->battleRunning = 0;
}

// Closing the intermission is what starts the next wave, so a second call would start another one.
void GameScene::hideUpgradeMenu() {
    newWaveStart(kWaveStartReady);
    upgradeMenu->hideMenu();
    itemManager->slotsLocked = false;
    Game::getInstance()->battleRunning = 1;
}

void GameScene::pauseBtnCallback(engine::Ref*) {
    // Outside a running wave, while pausing is disabled or after the game is over, the press is
    // ignored without even a sound.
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

// Lowers the gauge's maximum by the same 30 per level that maxPowerFor uses, so the running battle
// agrees with the next load: 500 at level 2 becomes 470, and 560 - 30 * 3 is 470 too.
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
    // The range test comes first, so a slot outside 0-2 reads nothing and counts as not used.
    return slot >= 0 && slot < 3 && continueUsed[slot];
}

void GameScene::resetHeroLocation() { gameLayer->setPosition(0, 0); }

void GameScene::onSocialShareSuccess() {}

void GameScene::onAdsVideoReady() {
    engine::platformLog(engine::LogLevel::Info, kTag, "videoIsReady");
    videoReady = true;
}

void GameScene::onAdsVideoStarted() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Started.");
    AudioManager::getInstance()->stopBgm();
    if (continueMenu != nullptr && continueMenu->shown) {
        // Set while the video plays; onAdsVideoClosed clears it when no reward was earned.
        continueMenu->busy = true;
    }
    // Forgets the previous video's result, so a video closed early can't pay with an older reward.
    videoRewarded = false;
    rewardReceiver = kRewardToNobody;
    // A video no menu asked for (a late one from the offer or the re-draw) must not play over a
    // running battle.
    if (!menuBlocksPlay() && pauseMenu != nullptr && Game::getInstance()->battleRunning != 0 &&
        !paused && !gameOver) {
        showPauseMenu();
    }
}

void GameScene::onAdsVideoReward() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Completed.");
    // Only remembers the reward. Who is paid is settled in onAdsVideoClosed, by the menu shown at
    // that time.
    videoRewarded = true;
}

void GameScene::onAdsVideoClosed() {
    engine::platformLog(engine::LogLevel::Info, kTag, "Ads Video Closed.");
    const bool continueShown = continueMenu != nullptr && continueMenu->shown;
    const bool intermissionShown = upgradeMenu != nullptr && upgradeMenu->shown;
    if (videoRewarded && (continueShown || intermissionShown)) {
        // The continue offer wins if both menus are shown. The receiver is fixed before either way
        // of paying, at once or after the notice.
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
        // Closed without a reward: the offer is released so the player can choose again.
        continueMenu->busy = false;
    }
}
