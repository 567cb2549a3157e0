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
#include "frames_until.h"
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
    explicit ScriptedEnemy(int id = 50, int* freed = nullptr) : freedCount(freed) { enemyId = id; }
    ~ScriptedEnemy() override {
        if (freedCount) {
            ++*freedCount;
        }
    }
    void createMe() override {
        mainArmature = nullptr;
        ++builds;
    }
    void process(float dt) override {
        ++steps;
        if (onStep) {
            onStep(*this, dt);
        }
        if (timed) {
            countDownState(dt);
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
    void attackFinish() override {
        ++finishes;
        attackLanded = false;
    }
    void kill() override { ++kills; }
    void stateTimeUp() override { ++timeUps; }
    void applyLandedAttack(Hero* target, const EnemyList& all) override {
        if (endsOwnAttack) {
            strikeHero(target);
        } else {
            Enemy::applyLandedAttack(target, all);
        }
    }
    bool keepsItsFacing() const override { return keepsFacing; }
    bool shieldsFromSuperAttack() override {
        shieldShown += shieldsFromSuper ? 1 : 0;
        return shieldsFromSuper;
    }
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
    // The kind-specific answers to the manager (the Nether attacker, the drones, the Summoner).
    bool endsOwnAttack = false;
    bool keepsFacing = false;
    bool shieldsFromSuper = false;
    int shieldShown = 0;
    // Runs the shared state timer at the end of each step.
    bool timed = false;
    int timeUps = 0;
    int builds = 0;
    int* freedCount = nullptr;
    int steps = 0;
    int lastZ = -1;
    int shadeOns = 0;
    int shadeOffs = 0;
    int finishes = 0;
    int kills = 0;
    std::vector<std::string> calls;
};

// What the enemy and boss fixtures ask of the enemy list around them, given their manager and
// their battle frame.
class EnemyProbe {
public:
    EnemyProbe(std::function<EnemyManager*()> manager, std::function<void()> frame)
        : managerOf(std::move(manager)), oneFrame(std::move(frame)) {}

    // The next uniform draws, in order (then they repeat).
    static void scriptRandom(std::vector<uint32_t> values) {
        // The lambda shares ownership of the sequence, which therefore outlives this function, and
        // copies of the lambda advance one common position.
        auto seq = std::make_shared<engine::ScriptedSequence<uint32_t>>(std::move(values));
        engine::setArc4randomSource([seq] { return (*seq)(); });
    }

    // Kind `id` built by the manager at its lane's start point, with `draws` for the lane, the
    // jitter (5: none) and whatever the kind draws as it is built.
    template <class Kind>
    Kind* spawnKind(int id, int laneIndex, std::vector<uint32_t> draws = {5}) const {
        scriptRandom(std::move(draws));
        Enemy* e = managerOf()->createEnemy(id, engine::Vec2(-500, -500), laneIndex);
        engine::setArc4randomSource(nullptr);
        return static_cast<Kind*>(e);
    }
    bool listed(const Enemy* e) const {
        for (const Enemy* x : managerOf()->enemies) {
            if (x == e) return true;
        }
        return false;
    }
    int countOf(int id) const {
        int n = 0;
        for (const Enemy* x : managerOf()->enemies) {
            n += x->enemyId == id ? 1 : 0;
        }
        return n;
    }
    // The first listed enemy of `id`, or null.
    template <class Kind>
    Kind* firstOf(int id) const {
        for (Enemy* x : managerOf()->enemies) {
            if (x->enemyId == id) return static_cast<Kind*>(x);
        }
        return nullptr;
    }
    // Battle frames until `done` holds, at most `limit` (frameLimit unless given).
    int framesUntil(const std::function<bool()>& done, int limit = 0) const {
        return test_support::framesUntil(done, oneFrame, limit > 0 ? limit : frameLimit);
    }
    int framesUntilState(const Enemy* e, int state) const {
        return framesUntil([e, state] { return e->enemyState == state; });
    }
    int framesUntilGone(const Enemy* e) const {
        return framesUntil([this, e] { return !listed(e); });
    }

    int frameLimit = 3000;

private:
    std::function<EnemyManager*()> managerOf;
    std::function<void()> oneFrame;
};

// A battle stand-in: a running scene, a recording hero at (320, 500) on a 640 x 960 screen, the
// light-up state and an initialised enemy manager whose layer is in the scene.
class EnemyTest : public BattleTest, protected EnemyProbe {
protected:
    static constexpr float kCx = 320;

    EnemyTest() : EnemyProbe([this] { return manager.get(); }, [this] { frame(); }) {}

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

    // One battle frame: the manager's pass, then the engine's frame.
    void frame(int count = 1, float dt = kDt) {
        for (int i = 0; i < count; ++i) {
            manager->process(dt);
            step(1, dt);
        }
    }

    ScriptedEnemy* addScripted(int id = 50, engine::Vec2 at = engine::Vec2(600, 500),
                               int laneIndex = 4) {
        return manager->adopt(std::make_unique<ScriptedEnemy>(id, &freed), at, laneIndex);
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
