/*
 * Gives enemy tests a small battle to run in without a GameScene. EnemyTest points EnemyLinks at
 * its own TestHero and counters and puts a real EnemyManager on a layer of the scene. A test adds
 * enemies, scripts the random draws and calls frame(); the hero's hit list, the enemies' counters
 * and the score and kill totals then show what the manager did. ScriptedEnemy runs a callback as
 * its step, so a test can set up a situation without a real enemy's behaviour.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "LightUpManager.h"
#include "battle_test_support.h"
#include "enemy/Enemy.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/audio_engine.h"
#include "engine/node.h"
#include "engine/random.h"
#include "hero/Hero.h"

// A hero that only records what the enemies do to it.
class TestHero : public Hero {
public:
    void hit(int damage) override { hits.push_back(damage); }
    void flip() override {
        ++flips;
        flipped = true;
    }
    void unflip() override {
        ++unflips;
        flipped = false;
    }
    std::vector<int> hits;
    int flips = 0;
    int unflips = 0;
};

// An enemy whose step runs a script; records the calls the manager makes.
class ScriptedEnemy : public Enemy {
public:
    // The destructor writes through freed, so that counter must outlive the enemy; null means that
    // nobody counts.
    explicit ScriptedEnemy(int id = 50, int* freed = nullptr) : freedCount(freed) { enemyId = id; }
    ~ScriptedEnemy() override {
        remove();
        if (freedCount) {
            ++*freedCount;
        }
    }
    void createMe() override { mainArmature = nullptr; }
    void process(float dt) override {
        ++steps;
        if (onStep) {
            onStep(*this, dt);
        }
    }
    void setZOrder(int z) override {
        lastZ = z;
        if (rootNode) {
            rootNode->setLocalZOrder(z);
        }
    }
    void turnOnShade() override {
        ++shadeOns;
        shadeOn = true;
    }
    void turnOffShade() override {
        ++shadeOffs;
        shadeOn = false;
    }
    // Drops attackLanded, so a script that wants another landed attack has to set it again.
    void attackFinish() override {
        ++finishes;
        attackLanded = false;
    }
    // Only counts: hp and dead stay as they are, so a test sees the manager's call without a death
    // following from it.
    void kill() override { ++kills; }
    void gameEnd() override { calls.push_back("gameEnd"); }
    void pauseAnimation() override {
        calls.push_back("pause");
        animationPaused = true;
    }
    void resumeAnimation() override {
        calls.push_back("resume");
        animationPaused = false;
    }

    std::function<void(ScriptedEnemy&, float)> onStep;
    int* freedCount = nullptr;
    int steps = 0;
    // Stays -1 until setZOrder is first called, which tells "not called" from a z order of 0.
    int lastZ = -1;
    int shadeOns = 0;
    int shadeOffs = 0;
    int finishes = 0;
    int kills = 0;
    std::vector<std::string> calls;
};

// A battle stand-in: a running scene, a recording hero at (320, 500) on a 640 x 960 screen, the
// light-up state and an initialised enemy manager whose layer is in the scene.
class EnemyTest : public BattleTest {
protected:
    static constexpr float kCx = 320;

    void SetUp() override {
        BattleTest::SetUp();
        // The hub first: its construction takes the screen metrics, which the tests then fix.
        game()->tutorialStatus = 100;
        Game::SCREEN_SIZE = engine::Vec2(640, 960);
        Game::SCREEN_CENTER = engine::Vec2(320, 480);
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->setRecording(true);
        engine::AudioEngine::getInstance()->clearCalls();
        hero.posX = kCx;
        hero.posY = 500;
        EnemyLinks& links = EnemyLinks::get();
        links.hero = [this] { return static_cast<Hero*>(&hero); };
        links.addScore = [this](long points) { scoreAdded += points; };
        links.countKill = [this] { ++killsCounted; };
        lightUp = std::make_unique<LightUpManager>();
        layer = engine::Node::create();
        scene->addChild(layer);
        manager = std::make_unique<EnemyManager>();
        manager->init(layer);
    }

    void TearDown() override {
        // The manager goes while the links and the scene still stand. The links hold lambdas that
        // capture this fixture, so they are cleared before it is destroyed.
        manager.reset();
        EnemyLinks::get().clear();
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }

    static Game* game() { return Game::getInstance(); }

    // The next uniform draws, in order (then they repeat).
    static void scriptRandom(std::vector<uint32_t> values) {
        // The lambda shares ownership of the sequence, which therefore outlives this function, and
        // copies of the lambda advance one common position.
        auto seq = std::make_shared<engine::ScriptedSequence<uint32_t>>(std::move(values));
        engine::setArc4randomSource([seq] { return (*seq)(); });
    }

    // One battle frame: the manager's pass, then the engine's frame.
    void frame(int count = 1, float dt = kDt) {
        for (int i = 0; i < count; ++i) {
            manager->process(dt);
            step(1, dt);
        }
    }

    ScriptedEnemy* addScripted(int id = 50, engine::Vec2 at = engine::Vec2(600, 500),
                               int laneIndex = 4) {
        auto* e = new ScriptedEnemy(id, &freed);
        // The z order is taken before the enemy joins the list: the first gets 205, the second
        // 206. The enemy enters the list directly here, without createEnemy.
        layer->addChild(e->init(at, laneIndex), static_cast<int>(manager->enemies.size()) + 205);
        e->createMe();
        manager->enemies.push_back(e);
        return e;
    }

    size_t soundCount(const std::string& path) const {
        size_t n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            n += call.op == "playEffect" && call.path == path ? 1 : 0;
        }
        return n;
    }

    TestHero hero;
    std::unique_ptr<LightUpManager> lightUp;
    engine::Node* layer = nullptr;
    std::unique_ptr<EnemyManager> manager;
    long scoreAdded = 0;
    int killsCounted = 0;
    int freed = 0;
};
