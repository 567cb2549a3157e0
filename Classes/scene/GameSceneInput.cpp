// GameScene, touches on the direction buttons, the shot's hit resolution, the super attack and the
// daze.
#include "BulletManager.h"
#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShared.h"
#include "scene/GameSceneShots.h"

using namespace game_scene;

namespace {

// Turns touches on the five direction buttons into shots, and shots into hits and super power.
// Touches go to the menus first; what is left passes shotsRefused() and heroCanShoot() before
// fireLane() shoots and marks the lane as held, which stepHeldFire() then repeats in full auto.
// attack() lets the shots code resolve the hits and adds its result to power, which
// superBtnCallback() spends. The daze changes how buttons map to lanes and ends through a timer
// counted in update().
constexpr float kDazeSeconds = 5;
// Delay between a lifted touch and the automatic reload. A new press on a button within that time
// calls it off.
constexpr float kAutoReloadSeconds = 0.3f;

}  // namespace

// The scene's side of the question whether a shot may be fired; heroCanShoot() covers the hero's
// side. The touch handlers ask this after the menus have had their turn, so a paused game still
// has working menus.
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

// Expects a lane from 0 to 4, a hero that exists and a bullet to fire; onTouchesBegan() checks the
// last two beforehand. The lane is the one after the daze mapping, so held fire keeps to it
// without mapping again.
void GameScene::fireLane(int lane) {
    laneHeld[lane] = true;
    holding = true;
    // Starts the held-fire period at this shot, so the first repeat does not follow too early.
    holdFireTimers[lane] = 0;
    layerManager->hero->attack(lane);
    showEffect();
    attack(lane);
    lightUpManager->litLane = lane;
    shake();
}

// Harmless for a lane that is not held, which lets onTouchesMoved() call it without checking.
// holding stays set, but held fire also needs laneHeld.
void GameScene::releaseLane(int lane) {
    laneHeld[lane] = false;
    holdFireTimers[lane] = 0;
    if (layerManager != nullptr && layerManager->hero != nullptr) {
        layerManager->hero->setAttackFlag(lane, false);
    }
}

void GameScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // The menus are asked first, as the left side of the condition, so they see the touch even
    // when shots are refused.
    if (menusTakeTouches(&BattleMenu::onTouchesBegan, touches, event) || shotsRefused()) {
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
                // A new press calls off the reload set by the last lifted touch. Zero is idle for
                // stepCountdown(), so nothing fires.
                autoReloadDelay = 0;
            }
            // The button index becomes a lane here, with the daze taken into account. From this
            // point on the code works with lanes.
            const int lane = shots::laneForButton(i, dazed);
            if (!bulletManager->canShoot()) {
                continue;
            }
            fireLane(lane);
        }
    }
}

void GameScene::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (menusTakeTouches(&BattleMenu::onTouchesEnded, touches, event) || shotsRefused()) {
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
    // Reloads only if something was fired since the last reload. The countdown runs in update(),
    // which reloads when it expires unless the hero is dying.
    if (itemManager->isFullAutoOn() && !bulletManager->noShotSinceReload) {
        autoReloadDelay = kAutoReloadSeconds;
    }
}

// Sliding off a button ends held fire there: the touch is tested against the five buttons, and
// lanes whose button does not contain it are released.
void GameScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (menusTakeTouches(&BattleMenu::onTouchesMoved, touches, event) || shotsRefused()) {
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

// --- Hit resolution and lane geometry ------------------------------------------------------------

void GameScene::attack(int lane) {
    // Lanes run from 0 to 4. Without a hero or an enemy manager there is nothing to resolve, and
    // power stays as it is.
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
    // Called with an index into candidates, which is captured by reference, so this callback must
    // not be kept beyond the current attack() call.
    rules.onCritical = [this, &candidates](int index) {
        const Enemy* e = candidates[static_cast<size_t>(index)];
        // Scatters the popup by -15 to 14 on each axis, so that several criticals on one enemy do
        // not cover each other exactly. A draw of 47 gives 17 - 15 = 2.
        const float r1 = static_cast<float>(engine::lrand48() % 30 - 15);
        const float r2 = static_cast<float>(engine::lrand48() % 30 - 15);
        engine::Sprite* popup = engine::Sprite::create("UI/critical.png");
        popup->setPosition(e->getPosX() + r1, e->getCenterY() + r2);
        gameLayer->addChild(popup, zorder::kCriticalPopup);
        popup->runAction(engine::Sequence::create(
            engine::EaseExponentialOut::create(engine::MoveTo::create(
                2.0f, engine::Vec2(popup->getPositionX(), popup->getPositionY() + 80))),
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
        // Runs alongside the rise above. The fade lasts from 1.4 to 1.9 seconds, so the popup is
        // invisible before it is removed at 2.0.
        popup->runAction(engine::Sequence::create(engine::DelayTime::create(1.4f),
                                                  engine::FadeOut::create(0.5f)));
    };
    // Added without a cap; the gauge treats a value at or above the maximum as full.
    power += shots::resolveShot(lane, engine::Vec2(hero->posX, hero->posY),
                                layerManager->enemyManager->getStartPt(lane), candidates, rules);
}

// Besides returning the result, it passes the intersectionPoint field as the place for the point,
// so a later call can overwrite an earlier one.
int GameScene::get_line_intersection(float p0x, float p0y, float p1x, float p1y, float p2x,
                                     float p2y, float p3x, float p3y) {
    return shots::get_line_intersection(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, &intersectionPoint);
}

float GameScene::getDistanceBetweenPoint(float x1, float y1, float x2, float y2) {
    return shots::getDistanceBetweenPoint(x1, y1, x2, y2);
}

// Orders enemies nearest first by shotDistance, which must be filled in before sorting. The strict
// comparison treats equal distances as ties, as standard sorting requires.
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

// Draws until the lane differs from the current one, which leaves the other four equally likely. A
// current value outside 0 to 4, such as -1, excludes nothing, and the first draw is taken.
int GameScene::getRandomLaneExceptCurrent(int current) {
    int lane = current;
    while (lane == current) {
        lane = static_cast<int>(engine::arc4random() % 5u);
    }
    return lane;
}

void GameScene::addScroe(long points) {
    // The conditional is evaluated before the addition, so 150 points add 300 with the double
    // score on and 150 otherwise, also when there is no item manager.
    score += itemManager != nullptr && itemManager->isDoubleScoreOn() ? 2 * points : points;
}

void GameScene::superBtnCallback(engine::Ref*) {
    if (paused || menuBlocksPlay() || power < maxPowerValue) {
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
    // Ends the blinking and lets stepSuperGauge() set up the glow and ring again at the next
    // filling.
    superReady = false;
    layerManager->hero->super();
    power = 0;
    superButtonGlow->stopAllActions();
}

// The field is emptied before the node is removed, so it does not point at a removed effect.
// Calling this without an effect does nothing.
void GameScene::dropDazeEffect() {
    if (dazeEffect != nullptr) {
        engine::Node* effect = dazeEffect;
        dazeEffect = nullptr;
        removeNode(effect);
    }
}

// Turned off by update() when dazeTimer expires. Turning it on while already dazed starts the full
// five seconds again.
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
    // The daze itself is already in force at this point; without the effect just the picture is
    // absent.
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
            // The effect removes itself on its own clock, apart from dazeTimer. The field is
            // cleared only if it still holds this node, so a newer effect is not forgotten.
            if (dazeEffect == node) {
                dazeEffect = nullptr;
            }
            removeNode(node);
        })));
}
