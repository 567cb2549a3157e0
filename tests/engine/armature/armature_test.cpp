/*
 * Tests armature parsing, playback and drawing against a small fixture held in a string. Each test
 * registers the fixture, runs an empty scene and adds armatures to it, then moves time on with
 * fixed steps through the director's main loop. Expected frames follow from 60 frames a second and
 * 1/64 second a step, so n steps advance 0.9375 n frames and the index is the whole part. Drawing
 * is checked by visiting the scene with a renderer that stores its calls.
 */
#include "engine/armature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Two parts: a body that slides right over "walk" and a head that only "idle" shows.
const char* kFixture = R"({
  "format": "torvanelle-armature", "version": 1, "armature": "fixture_ani",
  "contentSize": [80, 120], "origin": "feet",
  "parts": [
    {"name": "body", "size": [40, 60], "anchor": [0.5, 0], "z": 1, "fill": "#ff0000"},
    {"name": "head", "size": [20, 20], "anchor": [0.5, 0.5], "z": 2, "fill": "#00ff00"}
  ],
  "animations": [
    {"name": "idle", "frames": 60, "loop": true, "tracks": [
      {"part": "body", "keys": [{"f": 0, "x": 0, "y": 0}]},
      {"part": "head", "keys": [{"f": 0, "x": 0, "y": 80, "a": 128}]}]},
    {"name": "walk", "frames": 10, "loop": false, "tracks": [
      {"part": "body", "keys": [{"f": 0, "x": 0, "y": 0}, {"f": 9, "x": 90, "y": 0, "r": 90, "sx": 2}]}]},
    {"name": "walk_shade", "frames": 10, "loop": false, "tracks": []}
  ]})";

constexpr float kDt = 1.0f / 64;  // 0.9375 frames a step, exact in binary

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = parseArmatureExport(kFixture, "Test/fixture_ani/fixture_ani.ExportJson");
        ASSERT_TRUE(data);
        // Registering under the path makes the file count as loaded, so nothing has to be on disk.
        // It is done for each test, so one that removes the data doesn't affect the next.
        ArmatureDataManager::getInstance()->addArmatureData(
            "Test/fixture_ani/fixture_ani.ExportJson", std::move(data));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // Ends the scene first, then empties the autorelease pool, so that objects still waiting there
    // don't carry over into the next test.
    void TearDown() override {
        Director::getInstance()->end();
        AutoreleasePool::instance().clear();
    }

    // The armature must be in the running scene to advance. The scene keeps it alive, so the raw
    // pointer is good until it is removed.
    Armature* make() {
        Armature* a = Armature::create("fixture_ani");
        scene->addChild(a);
        return a;
    }
    void steps(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
    }

    Scene* scene = nullptr;
};

TEST_F(ArmatureTest, ContentSizeAndFeetOriginComeFromTheFile) {
    Armature* a = make();
    EXPECT_EQ(a->getContentSize(), Size(80, 120));
    // This is what "origin": "feet" in the fixture turns into: the bottom centre of the box.
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FALSE(a->isPlaceholder());
    a->setPosition(300, 500);
    // A child at skeleton (0, 20) sits 20 above the feet, which are at the node's position.
    Node* child = Node::create();
    child->setPosition(0, 20);
    a->addChild(child, 5);
    Vec2 world = child->convertToWorldSpace(Vec2());
    // x stays 300 because a child's x of 0 lies on the feet's centre line, not at the left edge of
    // the 80-wide box, 40 further left.
    EXPECT_FLOAT_EQ(world.x, 300);
    EXPECT_FLOAT_EQ(world.y, 520);
    a->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ArmatureTest, FrameIndexCountsSixtyPerSecondAndLoopsOrHolds) {
    struct Case {
        const char* name;
        int steps;
        int expected;
    };
    // idle loops over 60 frames; walk is a one-shot of 10 frames.
    const Case cases[] = {{"idle", 0, 0},        {"idle", 2, 1}, {"idle", 64, 60 % 60},
                          {"idle", 70, 65 % 60}, {"walk", 9, 8}, {"walk", 10, 9},
                          {"walk", 500, 9}};
    // Worked positions: 2 steps are 1.875 frames, index 1; 64 steps are exactly 60, back to 0; 70
    // are 65.625, index 5. For walk, 9 steps are 8.4375 and 10 are 9.375, giving 8 and 9, and 500
    // steps hold the last frame.
    for (const Case& c : cases) {
        Armature* a = make();
        a->getAnimation()->play(c.name);
        steps(c.steps);
        EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), c.expected)
            << c.name << " after " << c.steps;
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, OneShotCompletesAndKeepsItsLastPose) {
    Armature* a = make();
    a->getAnimation()->play("walk");
    EXPECT_FALSE(a->getAnimation()->isLooping());
    // 20 steps are 18.75 frames, well past walk's 10.
    steps(20);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    auto pose = a->currentPose();
    // Only the body has a track in walk, so the head is missing from the pose rather than given a
    // default.
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_FLOAT_EQ(pose[0].pose.x, 90);
    EXPECT_FLOAT_EQ(pose[0].pose.rotation, 90);
    EXPECT_FLOAT_EQ(pose[0].pose.scaleX, 2);
}

TEST_F(ArmatureTest, PosesInterpolateBetweenKeys) {
    Armature* a = make();
    a->getAnimation()->gotoAndPause(0);  // nothing playing: ignored
    a->getAnimation()->play("walk");
    a->getAnimation()->gotoAndPause(3);
    auto pose = a->currentPose();
    ASSERT_EQ(pose.size(), 1u);
    // Frame 3 is a third of the way between the keys at 0 and 9, so x is 90 / 3. The first key
    // leaves out r and sx, which count as 0 and 1, so scale x goes from 1 towards 2.
    EXPECT_NEAR(pose[0].pose.x, 30, 1e-4);
    EXPECT_NEAR(pose[0].pose.rotation, 30, 1e-4);
    EXPECT_NEAR(pose[0].pose.scaleX, 1 + 1.0f / 3, 1e-4);
}

TEST_F(ArmatureTest, GotoClampsAndSetsOrClearsThePause) {
    struct Case {
        int frame;
        int expected;
    };
    // Covers both ends of walk's range 0 to 9 and values beyond them: -1 becomes 0, while 10 and
    // 1000 become 9.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{7, 7}, Case{9, 9}, Case{10, 9}, Case{1000, 9}}) {
        Armature* a = make();
        ArmatureAnimation* anim = a->getAnimation();
        anim->play("walk");
        anim->gotoAndPause(c.frame);
        EXPECT_EQ(anim->getCurrentFrameIndex(), c.expected) << c.frame;
        EXPECT_TRUE(anim->isPaused());
        steps(3);
        EXPECT_EQ(anim->getCurrentFrameIndex(), c.expected) << "paused frames do not move";
        // Playing from a frame also lifts the pause, even when that frame is the last one.
        anim->gotoAndPlay(c.frame);
        EXPECT_TRUE(anim->isPlaying());
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, GotoAndPlayContinuesFromTheFrame) {
    Armature* a = make();
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("idle");
    anim->gotoAndPlay(58);
    steps(4);  // 3.75 frames later
    // 58 + 3.75 is 61.75, which wraps to 1.75 and reads as 1.
    EXPECT_EQ(anim->getCurrentFrameIndex(), (58 + 3) % 60);
    steps(1);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 2);  // 58 + 4.6875 wraps
}

TEST_F(ArmatureTest, PauseResumeAndStop) {
    Armature* a = make();
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("idle");
    steps(8);  // 7.5 frames
    anim->pause();
    steps(10);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 7);
    EXPECT_EQ(anim->getState(), ArmatureAnimation::State::Paused);
    anim->resume();
    steps(8);  // 15 frames in all
    // The half frame has to survive the pause: 7.5 + 7.5 is 15, whereas resuming from a whole 7
    // would give 14.5 and index 14.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 15);
    anim->stop();
    steps(8);
    // Stopping keeps the current frame; it does not rewind.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 15);
    EXPECT_EQ(anim->getState(), ArmatureAnimation::State::Stopped);
    anim->resume();  // a stop is not a pause
    EXPECT_EQ(anim->getState(), ArmatureAnimation::State::Stopped);
}

TEST_F(ArmatureTest, PlayRestartsAtZeroAndClearsAPause) {
    Armature* a = make();
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("idle");
    steps(20);
    anim->pause();
    anim->play("walk");
    EXPECT_TRUE(anim->isPlaying());
    // idle had reached 18.75, beyond walk's last frame, so 0 shows that the old position is not
    // carried over or clamped.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    EXPECT_EQ(anim->getCurrentMovementID(), "walk");
    EXPECT_EQ(anim->getFrameCount(), 10);
    // The frame count can be asked by name for an animation that isn't playing.
    EXPECT_EQ(anim->getMovementFrameCount("walk_shade"), 10);
    ASSERT_GE(anim->history().size(), 2u);
    EXPECT_EQ(anim->history().back(), "play walk");
}

TEST_F(ArmatureTest, UnknownAnimationLogsAndPlaysNothing) {
    Armature* a = make();
    ArmatureAnimation* anim = a->getAnimation();
    anim->play("idle");
    steps(5);
    // Created before the call, since it has to be listening when the message is logged.
    LogCapture logs;
    anim->play("no_such_move");
    EXPECT_TRUE(logs.contains("no_such_move"));
    EXPECT_FALSE(anim->isPlaying());
    // A failed play also drops idle, which was running: the frame returns to 0, and the name and
    // pose are emptied.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    EXPECT_EQ(anim->getCurrentMovementID(), "");
    steps(5);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    EXPECT_TRUE(a->currentPose().empty());
    anim->play("no_such_move");  // reported once, however often it is asked for
    EXPECT_EQ(logs.count("no_such_move"), 1u);
}

TEST_F(ArmatureTest, UnknownArmatureIsAPlaceholderNeverNull) {
    LogCapture logs;
    Armature* a = Armature::create("ene99_ani");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Armature::kDefaultSize);
    EXPECT_TRUE(logs.contains("ene99_ani"));
    // A placeholder still has an animation object, so callers can use it without a null check;
    // play just starts nothing.
    a->getAnimation()->play("idle");
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ArmaturesOutsideARunningSceneDoNotAdvance) {
    Armature* a = Armature::create("fixture_ani");
    // With no parent yet, this reference keeps the armature alive while the main loop runs.
    RefPtr<Armature> keep(a);
    a->getAnimation()->play("idle");
    steps(10);
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 0);
    scene->addChild(a);
    steps(2);
    // The 2 steps in the scene are 1.875 frames. Had the 10 earlier ones counted, the index would
    // be 11.
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 1);
}

TEST_F(ArmatureTest, DataManagerLoadsOnceAndRemoves) {
    auto* mgr = ArmatureDataManager::getInstance();
    EXPECT_TRUE(mgr->isFileLoaded("Test/fixture_ani/fixture_ani.ExportJson"));
    size_t files = mgr->fileCount();
    // The path is already loaded, so adding it again must leave the count as it was.
    mgr->addArmatureFileInfo("Test/fixture_ani/fixture_ani.ExportJson");
    EXPECT_EQ(mgr->fileCount(), files);
    Armature* alive = make();
    mgr->removeArmatureFileInfo("Test/fixture_ani/fixture_ani.ExportJson");
    EXPECT_EQ(mgr->getArmatureData("fixture_ani"), nullptr);
    // An armature made before the removal keeps its data.
    alive->getAnimation()->play("walk");
    EXPECT_TRUE(alive->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, MissingAndBrokenFilesAreLoggedOnce) {
    LogCapture logs;
    auto* mgr = ArmatureDataManager::getInstance();
    mgr->addArmatureFileInfo("Nowhere/none_ani/none_ani.ExportJson");
    mgr->addArmatureFileInfo("Nowhere/none_ani/none_ani.ExportJson");
    // The second request for the same missing file adds no message.
    EXPECT_EQ(logs.count("none_ani.ExportJson"), 1u);
    EXPECT_FALSE(mgr->isFileLoaded("Nowhere/none_ani/none_ani.ExportJson"));
    // Bad inputs in turn: empty text, a list at the top level, a size with one number, no
    // animations, and an animation with nothing but a name. Each must give null rather than a
    // partly filled result.
    for (const char* bad : {"", "[]", "{\"contentSize\": [1]}", "{\"contentSize\": [1, 1]}",
                            "{\"contentSize\": [1, 1], \"animations\": [{\"name\": \"x\"}]}"})
        EXPECT_EQ(parseArmatureExport(bad, "bad.ExportJson"), nullptr) << bad;
}

// Records what an armature draws.
class RecordingRenderer : public Renderer {
public:
    // One entry for each textured or filled quad, kept in call order so that an index tells which
    // part was drawn first.
    struct Draw {
        AffineTransform world;
        Size size;
        Color4B color;
    };
    std::vector<Draw> draws;
    Size targetSize() const override { return {640, 960}; }
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    void drawTexture(const Texture&, const Rect&, const AffineTransform& world, Size quad,
                     Color4B modulate, BlendMode) override {
        draws.push_back({world, quad, modulate});
    }
    void fillRect(const AffineTransform& world, Size size, Color4B color, BlendMode) override {
        draws.push_back({world, size, color});
    }
};

TEST_F(ArmatureTest, OpacityCascadesToEveryPartAndChild) {
    Armature* a = make();
    a->getAnimation()->play("idle");
    Node* child = Node::create();
    a->addChild(child);
    a->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    RecordingRenderer r;
    // Visited directly with an identity transform, full opacity and white, so the recorded values
    // come from the scene alone.
    scene->visit(r, AffineTransform(), 255, Color3B::WHITE);
    // The plain child node draws nothing, which leaves the two parts.
    ASSERT_EQ(r.draws.size(), 2u);  // body, then head (z order)
    EXPECT_EQ(r.draws[0].color.a, 128);
    EXPECT_EQ(r.draws[1].color.a, 64);  // head's own 128 x 128 / 255
    // The fixture fills the body red and the head green, so these two channels confirm which part
    // is which.
    EXPECT_EQ(r.draws[0].color.r, 255);
    EXPECT_EQ(r.draws[1].color.g, 255);
}

TEST_F(ArmatureTest, PartsAreDrawnAtTheirKeyedPose) {
    Armature* a = make();
    a->setPosition(320, 500);
    a->getAnimation()->play("walk");
    a->getAnimation()->gotoAndPause(9);  // x 90, rotated 90 clockwise, scale x 2
    RecordingRenderer r;
    scene->visit(r, AffineTransform(), 255, Color3B::WHITE);
    // walk has no head track, so only the body is drawn.
    ASSERT_EQ(r.draws.size(), 1u);
    // Both points checked below have a local x of 20, the anchor's column, so the doubled x scale
    // doesn't move them and only position and rotation show. The anchor lands at 320 + 90 = 410;
    // the top, 60 above it, turns to the right and lands at 410 + 60 = 470.
    const auto& w = r.draws[0].world;
    // The body's anchor (bottom centre of 40 x 60) lands on feet + (90, 0).
    Vec2 anchor = w.apply(Vec2(20, 0));
    EXPECT_NEAR(anchor.x, 410, 1e-3);
    EXPECT_NEAR(anchor.y, 500, 1e-3);
    // Its top edge now points right (clockwise turn), 60 away.
    Vec2 top = w.apply(Vec2(20, 60));
    EXPECT_NEAR(top.x, 470, 1e-3);
    EXPECT_NEAR(top.y, 500, 1e-3);
}

}  // namespace
