// GameScene, the per-frame step: music switch, payouts, the menus' steps, managers, held fire,
// flash, super gauge, warning stripes.
#include <algorithm>

#include "BulletManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/CommonFunction.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"
#include "scene/ContinueMenu.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShared.h"
#include "scene/GameSceneShots.h"
#include "scene/UpgradeMenu.h"

using namespace game_scene;

namespace {

// Advances the battle by one frame. update() first runs what must go on during a pause or between
// waves (music timing, video payouts, menus, warning stripes), and returns there unless a wave is
// being played. After that it steps the managers, the hero's death, held fire and the visual
// timers. Delays such as dazeTimer and autoReloadDelay share stepCountdown(), so they stand still
// while play is paused.
constexpr float kLoopMusicAfter = 28;
constexpr float kHeldFirePeriod = 0.1f;
constexpr float kStripeSpeed = 300;

}  // namespace

// Returns true once per run of the timer. Positive means running, negative means expired but not
// yet reported, and 0 means idle. The report comes on the call after the crossing: from 0.02 with
// dt 0.016 the timer goes to 0.004, then -0.012, and the third call returns true and sets 0.
bool GameScene::stepCountdown(float& timer, float dt) {
    if (timer > 0) {
        timer -= dt;
        if (timer == 0) {
            // Landing exactly on 0 would look idle and the expiry would be lost, so the timer is
            // nudged below it.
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
    // Kept ahead of the pause check, because gameEnded() sets paused before it opens the continue
    // menu, and a payout or menu step must still get through.
    stepVideoPayout();
    stepMenus(dt);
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
    // heroDying latches the death, so die() is called once even though the hit points stay below 1
    // on later frames.
    if (hpManager->getHp() < 1 && !heroDying) {
        hero->die();
        heroDying = true;
    }
    // The end waits for the death to play out. gameEnded() sets paused, but the rest of this frame
    // still runs, so the steps below check heroDying themselves.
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
    // The countdown comes first in the condition, so it runs down and is used up even while the
    // hero is dying; just the reload is skipped.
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
        // A boost without a text in this language's list leaves the label as it was.
        if (boost < static_cast<int>(texts.size())) {
            boostLabel->setString(texts[static_cast<size_t>(boost)]);
        }
    }
}

// Repeats the shot for held lanes while full auto is on. fireLane() has already fired the first
// shot and zeroed the lane's timer, so the first repeat comes a full period later.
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
        // Reset before the checks, so a refused shot also costs a full period, and the excess over
        // 0.1 is dropped. With frames of 0.016 seconds, a shot comes on every seventh frame, at
        // 0.112.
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
        // A drop of 5100 per second takes a full 255 down to 0 in 0.05 seconds.
        shotFlashLevel -= 5100 * dt;
        const uint8_t level = shots::flashChannel(shotFlashLevel);
        backgroundGlow->setColor(engine::Color3B{level, level, level});
    } else {
        backgroundGlow->setColor(engine::Color3B::BLACK);
        shotFlashOn = false;
    }
}

// Alternates two phases while the gauge is full. With superBlinkLit set, the glow climbs from
// black for 0.5 seconds; with it clear, the glow holds white for 0.2 seconds.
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
            // 510 per second over 0.5 seconds makes 255, so full brightness is reached just as the
            // phase ends. The cap catches a long last frame.
            superGlowLevel = std::min(255.0f, superGlowLevel + 510 * dt);
            const uint8_t level = shots::flashChannel(superGlowLevel);
            superButtonGlow->setColor(engine::Color3B{level, level, level});
        }
    }
}

// Sets the mask's height in proportion to power: 30 of 100 with a mask 200 high gives y = 60. A
// full gauge moves it a hundred heights up instead, well clear of the shade.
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
        // Latches the full state, so the ring is created once per filling and not on each frame.
        // The super button and a restart release it.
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
            // A stripe that has left the screen rejoins behind its partner. With a width of 600
            // and the partner at x = 345, it goes to 345 - 600 - 5 = -260. The lower pair below
            // mirrors this, moving left.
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
    // Taken back before paying, so one closed notice leads to one payout.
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
    // Cleared whether or not a menu was paid: a reward whose menu has closed meanwhile is dropped,
    // not kept for a later one.
    rewardReceiver = kRewardToNobody;
    videoRewarded = false;
}
