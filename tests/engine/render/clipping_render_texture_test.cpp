/*
 * Checks clipping, drawing into textures and screen captures by reading back real pixels. Test
 * pictures are written to files, loaded as sprites, drawn offscreen and compared at chosen points,
 * mostly one just inside and one outside the expected area. Saves and captures are only asked for
 * at first: their callbacks come in a later frame, so those tests check that nothing has arrived,
 * step, and check again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/clipping_node.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/menu.h"
#include "engine/render_texture.h"
#include "engine/screen_capture.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::RenderFixture;

class ClippingTest : public RenderFixture {
protected:
    // A gauge shade: shade and stencil of the same size h at the clip's origin.
    void SetUp() override {
        // Must run first: the pictures and the scene used below come from the base fixture.
        RenderFixture::SetUp();
        stencil = Sprite::create(picture("UI/mask.png", 40, 100));
        stencil->setAnchorPoint(Vec2(0, 0));
        clip = ClippingNode::create(stencil);
        shade = Sprite::create(picture("UI/shade.png", 40, 100, {255, 0, 0, 255}));
        shade->setAnchorPoint(Vec2(0, 0));
        clip->addChild(shade);
        clip->setPosition(Vec2(10, 10));
        scene->addChild(clip);
        step();
    }
    // These are borrowed pointers. The scene holds the clip, and the clip holds both its stencil
    // and the shade.
    Sprite* stencil = nullptr;
    Sprite* shade = nullptr;
    ClippingNode* clip = nullptr;
};

TEST_F(ClippingTest, DefaultsAndStencilRectangle) {
    EXPECT_FALSE(clip->isInverted());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_EQ(clip->getStencilRect(), Rect(0, 0, 40, 100));
    stencil->setPosition(Vec2(0, 30));
    stencil->setScaleY(0.5f);
    // The rectangle follows the stencil's position and scale: half of 100 points is 50, starting
    // at y 30.
    EXPECT_EQ(clip->getStencilRect(), Rect(0, 30, 40, 50));
}

TEST_F(ClippingTest, VisibleFractionFollowsTheStencil) {
    struct Case {
        float stencilY;
        float visible;
    };
    // The shade covers 0 to 100 in height. A stencil at 25 covers 25 to 125, which leaves 75 of
    // 100 points visible; at -40 it ends at 60, so 0.6 is left.
    for (Case c : {Case{0, 1}, Case{25, 0.75f}, Case{50, 0.5f}, Case{100, 0}, Case{-40, 0.6f}}) {
        stencil->setPositionY(c.stencilY);
        EXPECT_FLOAT_EQ(clip->getVisibleFraction(shade), c.visible) << c.stencilY;
    }
    // Inverted, the part outside the stencil counts instead: the lowest 25 of 100 points.
    clip->setInverted(true);
    stencil->setPositionY(25);
    EXPECT_FLOAT_EQ(clip->getVisibleFraction(shade), 0.25f);
}

TEST_F(ClippingTest, DrawsContentOnlyInsideTheStencilAndNeverTheStencil) {
    // Leaves a margin around the shade, which stands at 10 to 50 across and 10 to 110 up, so
    // points outside it can be read as well.
    auto renderer = SdlRenderer::createOffscreen(80, 140);
    stencil->setPositionY(60);  // the shade shows over its top 40 points
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(30, 100), (Color4B{255, 0, 0, 255}));  // 90 in clip space
    EXPECT_EQ(frame.pixelAtPoint(30, 40), (Color4B{0, 0, 0, 255}));     // 30: below the stencil
    EXPECT_EQ(frame.pixelAtPoint(30, 125),
              (Color4B{0, 0, 0, 255}));  // above the shade: no stencil drawn
    // The same two points swap colours, since the shade now shows only where the stencil is not.
    clip->setInverted(true);
    Director::getInstance()->drawScene(*renderer);
    frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(30, 100), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(30, 40), (Color4B{255, 0, 0, 255}));
}

TEST_F(ClippingTest, StencilAlphaDecides) {
    // A stencil whose right half is fully transparent.
    Image mask = testing_support::solidImage(40, 100, {255, 255, 255, 255});
    // Sets just the alpha byte of columns 20 to 39 to zero. Pixels have four bytes with alpha
    // last, so column 20 of row 0 is byte 20 * 4 + 3 = 83.
    for (int row = 0; row < 100; ++row)
        for (int x = 20; x < 40; ++x) mask.rgba[size_t(row * 40 + x) * 4 + 3] = 0;
    writePng(mask, (root / "UI/half.png").string());
    // From here on the stencil member names the replaced sprite, so the test goes through
    // getStencil().
    clip->setStencil(Sprite::create("UI/half.png"));
    clip->getStencil()->setAnchorPoint(Vec2(0, 0));
    auto renderer = SdlRenderer::createOffscreen(80, 140);
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    // The clip stands at x 10, so 15 is column 5 of the mask, in its opaque half, and 40 is column
    // 30, in the transparent half.
    EXPECT_EQ(frame.pixelAtPoint(15, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(40, 50), (Color4B{0, 0, 0, 255}));
}

TEST_F(ClippingTest, StencilRunsActionsWithTheClippingNode) {
    EXPECT_TRUE(stencil->isRunning());
    // Removing the clip may free it together with its stencil. This reference keeps the sprite
    // readable for the last check.
    RefPtr<Sprite> keep(stencil);
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

class RenderTextureTest : public RenderFixture {};

TEST_F(RenderTextureTest, EmptySizeIsRefusedWithALogLine) {
    // Has to exist before the calls whose log lines it collects.
    LogCapture log;
    EXPECT_EQ(RenderTexture::create(0, 0), nullptr);
    // One empty side is enough for a refusal.
    EXPECT_EQ(RenderTexture::create(10, 0), nullptr);
    EXPECT_TRUE(log.contains("render target of 0 x 0 refused"));
}

TEST_F(RenderTextureTest, DrawsTheNodeWhereItStandsInItsParent) {
    Node* holder = Node::create();
    holder->setPosition(Vec2(500, 500));  // ignored: only the node's own transform counts
    // The parent's opacity must not count either: the pixels read below are fully opaque.
    holder->setOpacity(10);
    Sprite* sprite = Sprite::create(picture("UI/card.png", 20, 10, {0, 200, 0, 255}));
    sprite->setPosition(Vec2(10, 5));
    holder->addChild(sprite);
    scene->addChild(holder);
    RenderTexture* target =
        RenderTexture::create(40, 20, RenderTexture::PixelFormat::RGBA8888,
                              RenderTexture::DepthStencilFormat::DEPTH24_STENCIL8);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 0, 0);
    target->visit(sprite);
    target->end();
    Image image = target->newImage();
    ASSERT_EQ(image.width, 40);
    // The sprite is centred on (10,5) and measures 20 x 10, so it covers x 0 to 20. 5 is inside,
    // and 25 still has the cleared colour.
    EXPECT_EQ(image.pixelAtPoint(5, 5), (Color4B{0, 200, 0, 255}));
    EXPECT_EQ(image.pixelAtPoint(25, 5), (Color4B{0, 0, 0, 0}));
    // Moved, drawn again without clearing: both copies stay.
    sprite->setPosition(Vec2(30, 15));
    target->begin();
    target->visit(sprite);
    target->end();
    image = target->newImage();
    EXPECT_EQ(image.pixelAtPoint(5, 5), (Color4B{0, 200, 0, 255}));
    // The second copy is centred on (30,15) and covers 20 to 40 by 10 to 20, so the two don't
    // overlap.
    EXPECT_EQ(image.pixelAtPoint(35, 15), (Color4B{0, 200, 0, 255}));
}

TEST_F(RenderTextureTest, SaveCallbackArrivesInALaterFrame) {
    Sprite* sprite = Sprite::create(picture("UI/card.png", 16, 16, {10, 20, 200, 255}));
    sprite->setAnchorPoint(Vec2(0, 0));
    int calls = 0;
    std::string savedPath;
    {
        RenderTexture* target = RenderTexture::create(16, 16);
        target->begin();
        target->visit(sprite);
        target->end();
        // The handle goes out of scope before the save is answered. That does not cancel it: the
        // callback still comes in the next step.
        PendingCallback handle =
            target->saveToFile("nodeshot.png", [&](RenderTexture* t, const std::string& path) {
                EXPECT_EQ(t->getPixelsWide(), 16);
                savedPath = path;
                ++calls;
            });
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(handle.pending());
    }
    AutoreleasePool::instance().clear();  // the queue keeps the target alive
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(savedPath, writableFolder() + "nodeshot.png");
    Image saved = readImage(savedPath);
    ASSERT_EQ(saved.width, 16);
    EXPECT_EQ(saved.pixel(8, 8), (Color4B{10, 20, 200, 255}));
    // One more frame shows that the callback is not repeated.
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderTextureTest, SaveAskedDuringInputIsAnsweredInTheNextFrame) {
    // A share button: its call-back (input phase) renders and saves.
    auto* item = MenuItem::create();
    item->setContentSize(Size(100, 100));
    item->setPosition(Vec2(100, 100));
    scene->addChild(Menu::create({item}));
    int calls = 0;
    // Asks for both kinds of picture from the input phase. They share one counter, so it has to go
    // from 0 straight to 2.
    item->setCallback([&](Ref*) {
        RenderTexture* target = RenderTexture::create(8, 8);
        target->saveToFile("nodeshot.png", [&](RenderTexture*, const std::string&) { ++calls; });
        captureScreen([&](bool, const std::string&) { ++calls; }, "screenshot.png");
    });
    step();
    down({100, 100});
    InputQueue::instance().touchUp(0, {100, 100});
    step();  // the press ends here: the call-backs wait
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 2);
}

TEST_F(RenderTextureTest, CancelledSaveNeverCallsBack) {
    RenderTexture* target = RenderTexture::create(8, 8);
    int calls = 0;
    PendingCallback handle =
        target->saveToFile("nodeshot.png", [&](RenderTexture*, const std::string&) { ++calls; });
    // Cancelled before a frame has run, so the save is dropped while it still waits.
    handle.cancel();
    EXPECT_FALSE(handle.pending());
    // Two frames, one more than a save asked for outside a frame needs, so a late call would be
    // noticed.
    step(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(RenderTextureTest, ClippingWorksInsideATarget) {
    Sprite* mask = Sprite::create(picture("UI/mask.png", 10, 10));
    mask->setAnchorPoint(Vec2(0, 0));
    ClippingNode* clip = ClippingNode::create(mask);
    Sprite* content = Sprite::create(picture("UI/red.png", 20, 20, {255, 0, 0, 255}));
    content->setAnchorPoint(Vec2(0, 0));
    clip->addChild(content);
    RenderTexture* target = RenderTexture::create(20, 20);
    // Starts from full transparency, so an alpha of 0 outside the mask proves that nothing was
    // drawn there.
    target->beginWithClear(0, 0, 0, 0);
    target->visit(clip);
    target->end();
    Image image = target->newImage();
    // The mask covers 0 to 10 and the content 0 to 20 each way: (5,5) lies in both, (15,15) only
    // in the content.
    EXPECT_EQ(image.pixelAtPoint(5, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(image.pixelAtPoint(15, 15).a, 0);
}

TEST_F(RenderTextureTest, ScreenCaptureWritesTheWholeSceneLater) {
    Sprite* sprite = Sprite::create(picture("UI/card.png", 10, 10, {0, 0, 255, 255}));
    sprite->setPosition(Vec2(320, 480));
    scene->addChild(sprite);
    bool ok = false;
    std::string path;
    int calls = 0;
    // The callback writes to locals by reference, so they have to live until the step that calls
    // it.
    captureScreen(
        [&](bool succeeded, const std::string& full) {
            ok = succeeded;
            path = full;
            ++calls;
        },
        "screenshot.png");
    // The request only queues the capture; the callback never runs inside the call itself.
    EXPECT_EQ(calls, 0);
    step();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, writableFolder() + "screenshot.png");
    Image shot = readImage(path);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 960);
    EXPECT_EQ(shot.pixelAtPoint(320, 480), (Color4B{0, 0, 255, 255}));
    // The sprite covers only 315 to 325 by 475 to 485. The rest of the picture is opaque black,
    // not transparent.
    EXPECT_EQ(shot.pixelAtPoint(10, 10), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, RunningSceneSnapshotWithoutARenderer) {
    Sprite* sprite = Sprite::create(picture("UI/card.png", 10, 10, {0, 255, 0, 255}));
    sprite->setPosition(Vec2(5, 955));
    scene->addChild(sprite);
    // Needs no step and no attached renderer: the picture is returned directly.
    Image shot = snapshotRunningScene();
    ASSERT_EQ(shot.height, 960);
    EXPECT_EQ(shot.pixelAtPoint(5, 955), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(shot.pixelAtPoint(20, 955), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, ScreenCaptureFailureSwitch) {
    // The switch outlasts this test, so it is set back below. It stays on through the step because
    // the answer comes there.
    setScreenCaptureFailsForTesting(true);
    // Starts as true, so the false at the end must have come from the callback.
    bool ok = true;
    int calls = 0;
    captureScreen(
        [&](bool succeeded, const std::string&) {
            ok = succeeded;
            ++calls;
        },
        "screenshot.png");
    step();
    setScreenCaptureFailsForTesting(false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
}

class SnapshotTest : public RenderFixture {};

TEST_F(SnapshotTest, DirectorDrawsIntoAnAttachedRenderer) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    Director::getInstance()->setRenderer(renderer.get());
    Sprite* a = Sprite::create(picture("UI/a.png", 100, 100, {255, 0, 0, 255}));
    a->setPosition(Vec2(100, 100));
    Sprite* b = Sprite::create(picture("UI/b.png", 100, 100, {0, 255, 0, 255}));
    b->setPosition(Vec2(150, 150));  // later, so on top
    scene->addChild(a);
    scene->addChild(b);
    step();
    // The director was given a plain pointer, so it is detached before the local renderer goes out
    // of scope.
    Director::getInstance()->setRenderer(nullptr);
    Image frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(60, 60), (Color4B{255, 0, 0, 255}));
    // a covers 50 to 150 and b 100 to 200 each way. (140,140) lies in both, so green there shows
    // that the later sibling is drawn over the earlier one.
    EXPECT_EQ(frame.pixelAtPoint(140, 140), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(400, 800), (Color4B{0, 0, 0, 255}));
    std::string path = writableFolder() + "frame.png";
    ASSERT_TRUE(renderer->saveSnapshot(path));
    // (190,190) belongs to b alone. Reading the file back shows that the saved picture keeps the
    // position and colour of the frame.
    EXPECT_EQ(readImage(path).pixelAtPoint(190, 190), (Color4B{0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine
