#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BattleLinks.h"
#include "BulletManager.h"
#include "Game.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "WaveBoostManager.h"
#include "battle_test_support.h"
#include "engine/armature.h"
#include "engine/random.h"
#include "frames_until.h"
#include "hero/HpManager.h"
#include "hero/Veskaro.h"

// A battle's managers around one hero, in normal play unless a test says otherwise. Each frame
// runs the engine's frame (actions, armatures) and then the hero's step, as the battle does.
class HeroTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game* game = Game::getInstance();
        game->tutorialStatus = 101;
        game->languageIndex = 1;
        lights = std::make_unique<LightUpManager>();
        boosts = std::make_unique<WaveBoostManager>();
        hp = std::make_unique<HpManager>();
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        bullets = std::make_unique<BulletManager>();
        scene->addChild(bullets->init(Game::SCREEN_CENTER.x, 475), 300);
        items = std::make_unique<ItemManager>();
        scene->addChild(items->init(0, 0), 1500);
        hero = makeHero(engine::Vec2(Game::SCREEN_CENTER.x, 500), true);
        BattleLinks::get().killAllEnemies = [this](bool byHero) { kills.push_back(byHero); };
        BattleLinks::get().resumeEnemyAnimations = [this] { ++resumes; };
    }

    void TearDown() override {
        engine::setArc4randomSource(nullptr);
        BattleLinks::get().clear();
        hero.reset();
        items.reset();
        bullets.reset();
        hp.reset();
        boosts.reset();
        lights.reset();
        BattleTest::TearDown();
    }

    std::unique_ptr<Veskaro> makeHero(engine::Vec2 at, bool holdToShoot) {
        auto made = std::make_unique<Veskaro>();
        made->addArmatureFile();
        scene->addChild(made->init(at), 200);
        made->createMe(holdToShoot);
        return made;
    }

    // A super attack run to its end (500 frames at most): each shot's lane and the frame it was
    // fired in, the first at frame 0.
    struct SuperRun {
        std::vector<int> lanes;
        std::vector<int> shotFrames;
        int frames = 0;
    };
    SuperRun runSuperAttack() {
        hero->super();
        SuperRun run;
        run.lanes.push_back(hero->lastLane);
        run.shotFrames.push_back(0);
        int lastCount = hero->superShotCount;
        while (hero->superActive && run.frames < 500) {
            frame();
            ++run.frames;
            if (hero->superShotCount != lastCount && hero->superActive) {
                run.lanes.push_back(hero->lastLane);
                run.shotFrames.push_back(run.frames);
                lastCount = hero->superShotCount;
            }
        }
        return run;
    }

    void frame() {
        step();
        hero->process(kDt);
    }
    // Frames until `done` holds (checked after each frame), at most `limit`.
    int framesUntil(const std::function<bool()>& done, int limit = 2000) {
        return test_support::framesUntil(
            done, [this] { frame(); }, limit);
    }
    std::string playing(engine::Armature* layer) const {
        return layer->getAnimation()->getCurrentMovementID();
    }

    std::unique_ptr<LightUpManager> lights;
    std::unique_ptr<WaveBoostManager> boosts;
    std::unique_ptr<HpManager> hp;
    std::unique_ptr<BulletManager> bullets;
    std::unique_ptr<ItemManager> items;
    std::unique_ptr<Veskaro> hero;
    std::vector<bool> kills;
    int resumes = 0;
};
