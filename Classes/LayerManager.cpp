/*
 * Steps the battle field each frame: the hero first, then the fire lines, then the inherited wave
 * rules, which call back through the overridden hooks to reach the enemy manager and the battle
 * scene. init has to run before createEnemyManager and createHero, because both use the layer node
 * it creates. The position of a sprite in fireLines is its lane number, and the lit-lane display
 * and the collision rectangles both rely on that.
 */
#include "LayerManager.h"

#include "Game.h"
#include "GameData.h"
#include "LightUpManager.h"
#include "Preload.h"
#include "ZOrder.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyManager.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShots.h"

LayerManager* LayerManager::_instance = nullptr;

namespace {
constexpr const char* kFireLinePicture = "Char/main01_ani/main01_attack_fireline.png";
const engine::Vec2 kOffscreen{-500, -500};
}  // namespace

LayerManager::LayerManager() = default;

LayerManager::~LayerManager() {
    if (hero != nullptr) {
        hero->remove();
        delete hero;
        hero = nullptr;
    }
    if (enemyManager != nullptr) {
        enemyManager->removeManager();
        delete enemyManager;
        enemyManager = nullptr;
    }
    for (engine::Sprite* line : fireLines) {
        line->removeFromParent();
    }
    fireLines.clear();
    // Another LayerManager may have registered itself in init since, and its registration must
    // survive this destructor.
    if (_instance == this) {
        _instance = nullptr;
    }
}

LayerManager* LayerManager::getInstance() { return _instance; }

engine::Node* LayerManager::init() {
    _instance = this;
    // Picks up whichever light manager is registered at this moment. It may be null, so stepHero
    // and stepFireLines check it.
    lightUpManager = LightUpManager::getInstance();
    layerNode = engine::Node::create();
    enemyManager = new EnemyManager();
    return layerNode;
}

void LayerManager::createEnemyManager() {
    if (enemyManager != nullptr) {
        enemyManager->init(layerNode);
    }
}

// A repeated call keeps the existing hero and rebuilds only the fire lines.
void LayerManager::createHero(int) {
    const float cx = Game::SCREEN_CENTER.x;
    if (hero == nullptr) {
        hero = new Veskaro();
        hero->addArmatureFile();
        engine::Node* heroRoot = hero->init(engine::Vec2(cx, 500));
        layerNode->addChild(heroRoot, zorder::kHero);
        hero->createMe(true);
    }
    for (engine::Sprite* line : fireLines) {
        line->removeFromParent();
    }
    fireLines.clear();
    for (int lane = 0; lane < 5; ++lane) {
        engine::Sprite* line = engine::Sprite::create(kFireLinePicture);
        layerNode->addChild(line, zorder::kFireLine);
        line->setBlendFunc(engine::BlendFunc::ADDITIVE);
        line->setColor(engine::Color3B::WHITE);
        line->setVisible(false);
        fireLines.push_back(line);
    }
    // All five sprites use the same picture, so the size of the first serves for every lane.
    const engine::Size size = fireLines[0]->getContentSize();
    const float w = size.width;
    const float h = size.height;
    fireLines[0]->setPosition(cx - w + 40, 550);
    // Lanes 1 and 3 mirror each other about the screen centre: x is 100 to either side, and the
    // angles 45 and 135 add up to 180.
    fireLines[1]->setAnchorPoint(engine::Vec2(1, 0));
    fireLines[1]->setPosition(cx - 100, 640);
    fireLines[1]->setRotation(45);
    fireLines[2]->setPosition(cx + h / 2 - 10, w + 500);
    fireLines[2]->setRotation(90);
    fireLines[3]->setAnchorPoint(engine::Vec2(1, 0));
    fireLines[3]->setPosition(cx + 100, 640);
    fireLines[3]->setRotation(135);
    fireLines[4]->setPosition(cx + w, 580);
}

void LayerManager::reset() {
    resetWaves();
    if (hero != nullptr) {
        hero->reset();
    }
    if (enemyManager != nullptr) {
        enemyManager->clearAllEnemies();
    }
}

void LayerManager::process(float dt) {
    stepHero(dt);
    stepFireLines();
    // stepEnemies, enemyCount and the spawn hooks use enemyManager without a check, so the wave
    // step depends on this one.
    if (enemyManager != nullptr) {
        processWaves(dt);
    }
}

void LayerManager::stepHero(float dt) {
    if (hero == nullptr) {
        return;
    }
    hero->process(dt);
    if (lightUpManager == nullptr) {
        return;
    }
    // Acts only when the hero's shade and the light disagree, so a steady light does not repeat
    // the switch every frame.
    if (lightUpManager->isLightUp() && !hero->shadeOn) {
        hero->turnOnShade();
    } else if (!lightUpManager->isLightUp() && hero->shadeOn) {
        hero->turnOffShade();
    }
}

void LayerManager::stepFireLines() {
    // The flag is tested as well as the lane because LightUpManager::reset leaves litLane at its
    // old value.
    const bool lit = lightUpManager != nullptr && lightUpManager->isLightUp();
    for (size_t lane = 0; lane < fireLines.size(); ++lane) {
        fireLines[lane]->setVisible(lit && lightUpManager->litLane == static_cast<int>(lane));
    }
}

// Builds a box reaching 5 units each way from the origin of the enemy's rectangle and returns the
// lowest lane whose hero-to-start line crosses a side, or -1. An origin of (300, 700) gives a box
// from (295, 695) to (305, 705).
int LayerManager::isPassedThroughAttackLine(Enemy* enemy) {
    if (enemy == nullptr || hero == nullptr || enemyManager == nullptr) {
        return -1;
    }
    const engine::Rect rect = enemy->getCollisionRect();
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float sides[4][4] = {
        {x + 5, y + 5, x + 5, y - 5},
        {x - 5, y + 5, x + 5, y + 5},
        {x - 5, y + 5, x - 5, y - 5},
        {x - 5, y - 5, x + 5, y - 5},
    };
    const float hx = hero->posX;
    const float hy = hero->getHeroYForCal();
    for (int lane = 0; lane < 5; ++lane) {
        const engine::Vec2 start = enemyManager->getStartPt(lane);
        for (const auto& side : sides) {
            if (shots::get_line_intersection(side[0], side[1], side[2], side[3], hx, hy, start.x,
                                             start.y, nullptr)) {
                return lane;
            }
        }
        // Lane 2 also accepts an enemy by x alone, whatever its height. With hx at 320, an enemy x
        // of 316 matches but 315 does not, since both comparisons are strict.
        if (lane == 2 && x - 5 < hx && hx < x + 5) {
            return lane;
        }
    }
    return -1;
}

engine::Rect LayerManager::getHeroCollisionRect(int lane) const {
    // Slanted lanes 1 and 3 get a default rectangle, as does every lane before createHero has
    // filled the list.
    if (lane < 0 || lane >= static_cast<int>(fireLines.size()) || lane == 1 || lane == 3) {
        return engine::Rect();
    }
    const engine::Vec2 at = fireLines[static_cast<size_t>(lane)]->getPosition();
    engine::Size size = fireLines[static_cast<size_t>(lane)]->getContentSize();
    // This line is turned by 90 degrees, so width and height swap: a 300 by 40 picture covers 40
    // by 300.
    if (lane == 2) {
        size = engine::Size(size.height, size.width);
    }
    return engine::Rect(at.x, at.y, size.width, size.height);
}

// Looked up on each call and possibly null; the wrappers below then do nothing or return a
// default, such as wave 1.
GameScene* LayerManager::scene() const {
    return gameScene != nullptr ? gameScene : GameScene::getInstance();
}

int LayerManager::sceneWave() const { return scene() ? scene()->getWave() : 1; }

void LayerManager::sceneAddWave() {
    if (scene()) scene()->addWave();
}

void LayerManager::sceneEndWave() {
    if (scene()) scene()->endWave();
}

void LayerManager::sceneShowUpgradeMenu() {
    if (scene()) scene()->showUpgradeMenu();
}

void LayerManager::sceneNewWaveStart(int mode) {
    // Runs before the scene opens the wave, and even when there is no scene.
    Preload::beforeWave();
    if (scene()) scene()->newWaveStart(mode);
}

bool LayerManager::sceneWaveRunning() const { return scene() ? scene()->waveRunning : false; }

void LayerManager::stepEnemies(float dt) { enemyManager->process(dt); }

int LayerManager::enemyCount() const { return static_cast<int>(enemyManager->enemies.size()); }

bool LayerManager::spawnSetId(int setId) {
    return enemyManager->createEnemy(EnemyManager::getActualIDBySetID(setId), kOffscreen, -1) !=
           nullptr;
}

void LayerManager::spawnBossSetId(int bossSetId) {
    enemyManager->createEnemy(EnemyManager::getActualBossIDBySetID(bossSetId), kOffscreen, -1);
}

int LayerManager::minionRowFor(int bossId) const {
    const int set = EnemyManager::getSetBossIDByActualID(bossId);
    // Set ids start at 101, so 101 gives row 0 and 102 gives row 1; a set of 0 means no row.
    return set == 0 ? -1 : set - 101;
}
