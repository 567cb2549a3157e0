// GameScene, restart, wave start with its banners, game over and continue.
#include <algorithm>

#include "BulletManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LayerManagerWaves.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShared.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"

using namespace game_scene;

// Runs the battle's timeline around the frame step. gameRestart() resets state and managers and
// hands over to newWaveStart(), which schedules the signs and the banner as actions, the last of
// which calls gameStart(). That sets waveRunning, which opens the fight to update(). gameEnded()
// freezes play through paused and gameOver and picks a menu, while gameContinue() lifts both flags
// within the same wave. Scheduled actions outlive the call that made them, so stopTimedSequences()
// has to cancel them before a new run begins.
std::array<engine::Node*, 5> GameScene::waveStartNodes() {
    return {waveBanner, readySprite, warningText, warningBack, this};
}

// Cancels whatever a wave start, boss entrance, daze or shot flash has left under way. The scene's
// own actions go by tag, so its other actions live on, while the four sign nodes lose all of
// theirs. Without this, a gameStart() still pending from the old wave would set waveRunning in the
// middle of the new intro.
void GameScene::stopTimedSequences() {
    stopAllActionsByTag(kIntroActionTag);
    for (engine::Node* node :
         {static_cast<engine::Node*>(waveBanner), static_cast<engine::Node*>(readySprite),
          static_cast<engine::Node*>(warningText), static_cast<engine::Node*>(warningBack)}) {
        node->stopAllActions();
    }
    turnOffWarningLine();
    const float right = Game::SCREEN_SIZE.x;
    waveBanner->setPositionX(kOffstageX);
    readySprite->setPositionX(kOffstageX);
    warningText->setPositionX(kOffstageX);
    warningBack->setPositionX(-right);
    // A boss entrance cut short must not leave the battle locked.
    controlLockedForBoss = false;
    pauseEnabled = true;
    if (itemManager != nullptr) {
        itemManager->effectsHeld = false;
    }
    // Cleared so that stepSuperGauge() treats the next full gauge as a new one and sets up its
    // glow and ring again.
    superReady = false;
    // Walks a copy of the child list, since taking a child out would change the list under the
    // loop.
    for (engine::Node* child : std::vector<engine::Node*>(gameLayer->getChildren())) {
        if (child->getName() == kBossTitleName) {
            removeNode(child);
        }
    }
    dropDazeEffect();
    shotFlashOn = false;
    backgroundGlow->setColor(engine::Color3B::BLACK);
    // Zero is the idle state of stepCountdown(), so a pending reload is dropped without firing.
    autoReloadDelay = 0;
    rankDelay = 0;
}

// Starts a new run at wave 1. Pending actions go first, then the plain state, then the managers.
// newWaveStart() has to come after these, because it reads the wave, the active boost and the
// power limit.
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
    // Derived from powerLevel, so it must follow the load above.
    maxPowerValue = maxPowerFor(kDefaultPower, powerLevel);
    hpLevel = clampLevel(loadInt("KEY_HP_LEVEL", 2));
    bulletLevel = clampLevel(loadInt("KEY_BULLET_LEVEL", 2));
    gameOver = false;
    paused = false;
    // Cleared directly, not through setDazeMode(false): the timer is already 0 and
    // stopTimedSequences() has dropped the effect.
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
    // A shake cut off midway can leave the layer displaced, hence the return to the origin.
    gameLayer->setPosition(0, 0);
    // Gives three managers one step of almost no time. update() does not reach them until
    // gameStart() sets waveRunning, 2.1 seconds from now.
    bulletManager->process(0.0001f);
    hpManager->process(0.0001f);
    itemManager->process(0.0001f);
    layerManager->newWave();
    itemManager->enableBtn();
    itemManager->hideTips(0);
    itemManager->hideTips(1);
    updateLabel();
    newWaveStart(kWaveStartReady);
    superButtonGlow->setVisible(false);
    // Comes after newWaveStart(), which can add boost power, so that the mask shows the final
    // value.
    placeGaugeMask();
    resumeGame();
    // Restarts the 28 second count after which update() switches from the start music to the loop.
    bgmTimer = 0;
    battleLoopStarted = false;
    playBattleMusic(kStartMusic);
    Game::getInstance()->battleRunning = 1;
}

void GameScene::playBattleMusic(const std::string& track) {
    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(track);
}

namespace {

// Hands back the same action, so the call can wrap the argument of runAction(). The tag is what
// stopTimedSequences() looks for on the scene.
engine::Action* tagged(engine::Action* action) {
    action->setTag(GameScene::kIntroActionTag);
    return action;
}

}  // namespace

// Applies the boost for the new wave, then times the intro. Nothing waits here: the method returns
// at once, and play begins when the scheduled gameStart() runs.
void GameScene::newWaveStart(int mode) {
    const int boost = waveBoostManager->getActiveBoostID();
    if (boost == 3) {
        // Not capped: the gauge code only asks whether power is below the maximum, so an overshoot
        // counts as full.
        power += maxPowerValue / 3;
    } else if (boost == 4 && wave % 5 == 1) {
        // Reached on waves 1, 6, 11 and so on, the first of each block of five.
        hpManager->heal();
    }
    // Must precede showWaveBanner(), which measures this label to place the banner.
    waveNumberLabel->setString(std::to_string(wave));

    // When the wave banner comes in and when play starts, after any sign before it.
    float bannerDelay = 0.1f;
    float playDelay = 1.2f;
    if (mode == kWaveStartReady) {
        // The ready sign takes 0.2 + 0.5 + 0.2 = 0.9 seconds. The banner follows at 1.0, is gone
        // by 1.9, and play starts at 2.1.
        bannerDelay = 1.0f;
        playDelay = 2.1f;
    } else if (mode == kWaveStartWarning) {
        // The warning takes 0.2 + 3.0 + 0.2 = 3.4 seconds. The banner runs from 3.5 to 4.4, and
        // play starts at 5.0.
        bannerDelay = 3.5f;
        playDelay = 5.0f;
    }
    if (mode == kWaveStartWarning) {
        showWarningSign();
    }
    if (mode == kWaveStartReady) {
        showReadySign();
    }
    showWaveBanner(bannerDelay, playDelay);

    holding = false;
    itemManager->slotsLocked = false;
    estoneCount = std::max(0, loadInt("KEY_TOTAL_ESTONE", 0));
}

// The boss warning: text and band slide through, the stripes run and everything blinks.
void GameScene::showWarningSign() {
    const float cx = Game::SCREEN_CENTER.x;
    const float W = Game::SCREEN_SIZE.x;
    // The text enters and leaves by the ready sign's width.
    const float wR = readySprite->getContentSize().width;
    const float yR = readySprite->getPositionY();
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
    // Timed for the moment the text has left the screen. It runs on the scene, so the tag is
    // needed to cancel it on a restart.
    runAction(tagged(
        engine::Sequence::create(engine::DelayTime::create(3.4f),
                                 engine::CallFunc::create([this] { turnOffWarningLine(); }))));
    for (int k = 0; k < 2; ++k) {
        const float ws = warningStripesUpper[k]->getContentSize().width;
        const float fk = static_cast<float>(k);
        // The upper pair waits off the left side and the lower pair off the right, the second
        // stripe behind the first. With a width of 600 the upper ones start at x = -300 and -895,
        // an overlap of 5.
        warningStripesUpper[k]->setPositionX(-ws / 2 - ws * fk + 5 * fk);
        warningStripesLower[k]->setPositionX(W + ws / 2 + ws * fk - 5 * fk);
    }
    for (engine::Node* node : warningLineNodes()) {
        // One blink per node: a new warning replaces the last one's.
        node->stopAllActionsByTag(kBlinkActionTag);
        node->setOpacity(255);
        engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0.4f, 100), engine::FadeTo::create(0.4f, 255)));
        blink->setTag(kBlinkActionTag);
        node->runAction(blink);
    }
    warningRunning = true;
    // gameRestart() sets this to 1, so the first warning of a run leaves it at 2.
    bossLevel += 1;
}

void GameScene::showReadySign() {
    const float wR = readySprite->getContentSize().width;
    const float yR = readySprite->getPositionY();
    readySprite->stopAllActions();
    readySprite->setPosition(-wR / 2, yR);
    readySprite->runAction(tagged(engine::Sequence::create(
        engine::MoveTo::create(0.2f, engine::Vec2(Game::SCREEN_CENTER.x, yR)),
        engine::DelayTime::create(0.5f),
        engine::MoveTo::create(0.2f, engine::Vec2(Game::SCREEN_SIZE.x + wR / 2, yR)))));
}

// The "WAVE n" banner slides through after `bannerDelay`; play starts after `playDelay`.
void GameScene::showWaveBanner(float bannerDelay, float playDelay) {
    const float wN = waveNumberLabel->getContentSize().width;
    const float wB = waveBanner->getContentSize().width;
    const float yB = waveBanner->getPositionY();
    waveBanner->stopAllActions();
    // The number's width counts as well as the banner's. With a banner of 300 and a number of 60,
    // the start is x = -150 - 60 - 50 = -260, and the stop is 30 left of the centre to make room
    // for the number.
    waveBanner->setPosition(-wB / 2 - wN - 50, yB);
    waveBanner->runAction(tagged(engine::Sequence::create(
        engine::DelayTime::create(bannerDelay),
        engine::MoveTo::create(0.2f, engine::Vec2(Game::SCREEN_CENTER.x - wN / 2, yB)),
        engine::DelayTime::create(0.5f),
        engine::MoveTo::create(0.2f, engine::Vec2(Game::SCREEN_SIZE.x + wB / 2, yB)))));
    runAction(tagged(engine::Sequence::create(engine::DelayTime::create(playDelay),
                                              engine::CallFunc::create([this] { gameStart(); }))));
}

void GameScene::gameStart() { waveRunning = true; }

void GameScene::endWave() { waveRunning = false; }

void GameScene::addWave() { ++wave; }

void GameScene::gameEnded() {
    engine::platformLog(engine::LogLevel::Info, kTag, "gameend");
    // paused makes update() return early, and gameOver keeps it from calling this method again.
    // waveRunning is left alone, so a continue resumes the same wave without a new intro.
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
    // Stays marked until gameRestart(). Once the three marks are set, gameEnded() goes straight to
    // the results.
    continueUsed[slot] = true;
    paused = false;
    gameOver = false;
    // Cleared together with gameOver: a leftover heroDying could make update() end the game again.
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
