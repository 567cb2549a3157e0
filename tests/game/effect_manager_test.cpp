/*
 * Checks the short-lived battle effects: creating them through EffectManager, the hit and death
 * effects that CommonClass plays together with a sound, and the position getters of CommonClass.
 * Effects are added under a plain parent node, so counting its children tells whether an effect is
 * still alive. Sounds go to a silent audio engine that records its calls, and the random draws are
 * scripted so that sound, spark and offset are known beforehand. Both the audio engine and the
 * random sources are shared by the whole process, so the fixture resets them around a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonClass.h"
#include "EffectManager.h"
#include "battle_test_support.h"
#include "engine/armature.h"
#include "engine/audio_engine.h"
#include "engine/random.h"

namespace {

class EffectTest : public BattleTest {
protected:
    // The audio engine outlives a single test, so its recorded calls are cleared here; otherwise
    // sounds of an earlier test would appear in playedSounds.
    void SetUp() override {
        BattleTest::SetUp();
        engine::AudioEngine::getInstance()->useSilentBackend();
        engine::AudioEngine::getInstance()->setRecording(true);
        engine::AudioEngine::getInstance()->clearCalls();
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    void TearDown() override {
        // A null source takes the script away again, so a later test does not draw from numbers
        // meant for this one.
        engine::setArc4randomSource(nullptr);
        engine::setLrand48Source(nullptr);
        BattleTest::TearDown();
    }
    // Expects exactly one child and returns null otherwise, because an EXPECT does not end the
    // test. The cast is unchecked, so the holder may contain nothing but effects.
    engine::Armature* onlyEffect(engine::Node* holder) const {
        EXPECT_EQ(holder->getChildrenCount(), 1u);
        return holder->getChildrenCount() == 1
                   ? static_cast<engine::Armature*>(holder->getChildren()[0])
                   : nullptr;
    }
    std::vector<std::string> playedSounds() const {
        std::vector<std::string> paths;
        // The engine records other operations too; just the paths of played effects are kept, in
        // the order of the calls.
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            if (call.op == "playEffect") {
                paths.push_back(call.path);
            }
        }
        return paths;
    }
    // Frames until `holder` has no child left.
    int framesAlive(engine::Node* holder) {
        int frames = 0;
        // The cap turns an effect that never leaves into a result of 1000 frames, which fails the
        // comparison instead of hanging.
        while (holder->getChildrenCount() > 0 && frames < 1000) {
            step();
            ++frames;
        }
        return frames;
    }

    engine::Node* parent = nullptr;
};

}  // namespace

TEST_F(EffectTest, AnEffectPlaysAtItsPointAndLeavesAfterItsTime) {
    EffectManager effects;
    effects.create(engine::Vec2(30, 40), "mech_die", 0.5f, parent);
    engine::Armature* effect = onlyEffect(parent);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getArmatureName(), "effect_library");
    EXPECT_EQ(effect->getAnimation()->getCurrentMovementID(), "mech_die");
    EXPECT_EQ(effect->getPosition(), engine::Vec2(30, 40));
    EXPECT_EQ(effect->getLocalZOrder(), 50000);
    // 0.5 s at 64 frames a second is 32 frames.
    EXPECT_EQ(framesAlive(parent), 32);
}

TEST_F(EffectTest, ANegativeTimeKeepsTheEffectForGood) {
    EffectManager effects;
    effects.create(engine::Vec2(0, 0), "dazed", -1, parent);
    // 600 frames are more than 9 s; with a time of -1 no removal is scheduled in that span.
    step(600);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(EffectTest, AFrameEffectFreezesAtFrame269WhateverItsLastArgument) {
    EffectManager effects;
    // The last argument, 3, has no influence on the frame at which the animation stops.
    effects.createAtFrame(engine::Vec2(0, 0), "title", -1, parent, 3);
    engine::Armature* effect = onlyEffect(parent);
    ASSERT_NE(effect, nullptr);
    step(30);
    EXPECT_TRUE(effect->getAnimation()->isPaused());
    // An animation shorter than 270 frames stops on its last frame, hence the smaller of the two
    // values.
    EXPECT_EQ(effect->getAnimation()->getCurrentFrameIndex(),
              std::min(269, effect->getAnimation()->getFrameCount() - 1));
}

// createEffect starts the animation but leaves placing to the caller: there is no parent until the
// test adds it to the scene.
TEST_F(EffectTest, ABareEffectIsPlayingAndUnplaced) {
    EffectManager effects;
    engine::Armature* effect = effects.createEffect("item_2x_power", 0);
    EXPECT_EQ(effect->getAnimation()->getCurrentMovementID(), "item_2x_power");
    EXPECT_EQ(effect->getParent(), nullptr);
    scene->addChild(effect);
}

// getInstance makes a manager on demand and keeps returning it, with the effect library loaded.
// Constructing another one replaces it as the shared instance, and after that one is destroyed
// getInstance must still return a manager.
TEST_F(EffectTest, TheLastBuiltManagerIsTheOneInUseAndOneIsMadeWhenNoneExists) {
    EffectManager* first = EffectManager::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EffectManager::getInstance(), first);
    EXPECT_TRUE(
        engine::ArmatureDataManager::getInstance()->isFileLoaded(EffectManager::kLibraryFile));
    {
        EffectManager second;
        EXPECT_EQ(EffectManager::getInstance(), &second);
    }
    EXPECT_NE(EffectManager::getInstance(), nullptr);
}

TEST_F(EffectTest, HitEffectsPairASoundWithAJitteredSpark) {
    CommonClass actor;
    actor.rootNode = parent;
    struct Case {
        int type;
        bool critical;
        uint32_t soundDraw;
        long variantDraw;
        const char* sound;
        const char* effect;
        int lifetimeFrames;
    };
    // Draws beyond the number of sounds wrap around: 7 gives the fourth mech sound and 4 the first
    // human one. The variant draw picks the spark's number, 0 for the name ending in 1 and 1 for
    // the one ending in 2. Critical hits use the "crt" sparks, which live longer, 31 frames
    // against 22.
    const Case cases[] = {
        {1, false, 2, 0, "sounds/SFX/hit_mech03.mp3", "mech_hit1", 22},
        {1, true, 7, 1, "sounds/SFX/hit_mech04.mp3", "mech_hit_crt2", 31},
        {0, false, 1, 1, "sounds/SFX/hit_human02.mp3", "human_hit2", 22},
        {0, true, 4, 0, "sounds/SFX/hit_human01.mp3", "human_hit_crt1", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Without this the sounds of the previous cases would be in the list as well.
        engine::AudioEngine::getInstance()->clearCalls();
        // Sound, then the two jitter draws: 0 and 39 give the corners -20 and +19.
        engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({c.soundDraw, 0, 39}));
        engine::setLrand48Source(engine::ScriptedSequence<long>({c.variantDraw}));
        actor.playHitEffect(c.type, c.critical, 0, 0);
        EXPECT_EQ(playedSounds(), std::vector<std::string>{c.sound});
        engine::Armature* spark = onlyEffect(parent);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->getAnimation()->getCurrentMovementID(), c.effect);
        EXPECT_EQ(spark->getPosition(), engine::Vec2(-20, 19));
        // Waiting until the spark is gone also empties the parent, which onlyEffect needs in the
        // next case.
        EXPECT_EQ(framesAlive(parent), c.lifetimeFrames);
    }
}

TEST_F(EffectTest, JitterStaysInsideItsSquareForAnyDraw) {
    CommonClass actor;
    actor.rootNode = parent;
    // The draws have their top bit set, so they turn negative if handled as signed. The offset
    // must stay within -20 to +19: 0xFFFFFFFF leaves 15 modulo 40, an offset of -5, whereas a
    // signed -1 would give -21 and land at x 79, outside the square.
    engine::setArc4randomSource(
        engine::ScriptedSequence<uint32_t>({0xFFFFFFFFu, 0xFFFFFFFFu, 0x80000000u}));
    actor.playHitEffect(1, false, 100, 200);
    engine::Armature* spark = onlyEffect(parent);
    ASSERT_NE(spark, nullptr);
    const engine::Vec2 at = spark->getPosition();
    EXPECT_GE(at.x, 80);
    EXPECT_LE(at.x, 119);
    EXPECT_GE(at.y, 180);
    EXPECT_LE(at.y, 219);
}

TEST_F(EffectTest, DeathEffectsByKind) {
    CommonClass actor;
    actor.rootNode = parent;
    actor.playDieEffect(1, 5, 6);
    EXPECT_EQ(playedSounds(), std::vector<std::string>{"sounds/SFX/hit_mech_die.mp3"});
    engine::Armature* burst = onlyEffect(parent);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getAnimation()->getCurrentMovementID(), "mech_die");
    EXPECT_EQ(burst->getPosition(), engine::Vec2(5, 6));
    // 35/60 s is 37.3 frames, so the burst leaves on the 38th; for the human one, 50/60 s is 53.3
    // frames and it leaves on the 54th. The parent must be empty before the second effect is
    // created.
    EXPECT_EQ(framesAlive(parent), 38);  // 35/60 s
    actor.playDieEffect(0, 0, 0);
    EXPECT_EQ(onlyEffect(parent)->getAnimation()->getCurrentMovementID(), "human_die");
    EXPECT_EQ(framesAlive(parent), 54);  // 50/60 s
}

TEST_F(EffectTest, ActorGeometry) {
    CommonClass actor;
    actor.posX = 300;
    actor.posY = 500;
    actor.height = 120;
    // The position is at the feet: the centre lies half the height above it, 500 + 120 / 2 = 560.
    EXPECT_FLOAT_EQ(actor.getCenterY(), 560);
    EXPECT_FLOAT_EQ(actor.getCenterX(), actor.getPosX());
    // Without a collision node the collision point falls back to the actor's own x. With one, the
    // node's offset is added: 300 + 4 = 304 and 500 + 50 = 550.
    EXPECT_FLOAT_EQ(actor.getCollisionX(), 300);
    actor.rootNode = parent;
    actor.collisionNode = engine::Node::create();
    actor.collisionNode->setPosition(engine::Vec2(4, 50));
    parent->addChild(actor.collisionNode);
    EXPECT_FLOAT_EQ(actor.getCollisionX(), 304);
    EXPECT_FLOAT_EQ(actor.getCollisionY(), 550);
    actor.setPos(10, 20);
    EXPECT_EQ(parent->getPosition(), engine::Vec2(10, 20));
}

// The removal after 0.25 s, or 16 frames, must not depend on the manager, which is destroyed at
// the end of the inner block.
TEST_F(EffectTest, AnEffectEndsEvenWhenItsManagerIsGone) {
    {
        EffectManager effects;
        effects.create(engine::Vec2(0, 0), "human_die", 0.25f, parent);
    }
    EXPECT_EQ(framesAlive(parent), 16);
}
