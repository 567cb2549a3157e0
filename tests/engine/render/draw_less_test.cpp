// Drawing less: draws that cannot change a pixel are dropped, opaque pictures are copied, and
// the frame comes out as it did when everything was blended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/armature_data.h"
#include "engine/clipping_node.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/preloader.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/testing/test_hooks.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::RenderFixture;
using testing_support::solidImage;

// A panel: an opaque green interior inside a 10-pixel rim of half-transparent red.
Image panelImage(int w, int h) {
    Image image = solidImage(w, h, {0, 200, 0, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 10 || y < 10 || x >= w - 10 || y >= h - 10) {
                // Four bytes a pixel, row by row: x 3, y 2 in a picture 100 wide starts at (200 +
                // 3) * 4 = 812. The cast comes first so that the product is computed as size_t,
                // not int.
                uint8_t* p = image.rgba.data() + (size_t(y) * w + x) * 4;
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 128;
            }
    return image;
}

// SetUp leaves a frame open on a blue canvas, the test draws into it, and frame() closes it and
// reads the pixels back. A test that needs a second frame must call beginFrame itself.
class DrawLessTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(200, 160);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null renderer.
        ASSERT_TRUE(renderer);
        renderer->beginFrame({0, 0, 200, 255});
    }
    Image frame() {
        renderer->endFrame();
        return renderer->snapshot();
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(DrawLessTest, PanelRimBlendsAndInteriorCopiesAsOneBlendedDraw) {
    RefPtr<Texture> panel = createTextureFromImage(panelImage(100, 90));
    // The reference rim: the same colour as a small picture, which is always blended whole.
    RefPtr<Texture> rim = createTextureFromImage(solidImage(8, 8, {255, 0, 0, 128}));
    renderer->drawTexture(*panel, {0, 0, 100, 90}, AffineTransform::translation(5, 3), {100, 90},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    renderer->drawTexture(*rim, {0, 0, 8, 8}, AffineTransform::translation(150, 100), {8, 8},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    Image shot = frame();
    const Color4B blendedRim = shot.pixelAtPoint(154, 104);
    // If neither picture were drawn, the rim points below would match this reference by both being
    // background, so it must differ from the clear colour first.
    EXPECT_NE(blendedRim, (Color4B{0, 0, 200, 255}));
    // At (5, 3) and 100 by 90, the panel spans x 5 to 104 and y 3 to 92, so these points sit on
    // all four sides of the rim, some on its outermost column or row.
    for (Vec2 p : {Vec2(6, 4), Vec2(50, 4), Vec2(104, 50), Vec2(6, 92), Vec2(104, 92)})
        EXPECT_EQ(shot.pixelAtPoint(p.x, p.y), blendedRim) << p.x << "," << p.y;
    // The interior spans x 15 to 94 and y 13 to 82; (94, 82) is its last pixel, which would show a
    // copied area that is one pixel short.
    for (Vec2 p : {Vec2(16, 14), Vec2(55, 48), Vec2(94, 82)})
        EXPECT_EQ(shot.pixelAtPoint(p.x, p.y), (Color4B{0, 200, 0, 255})) << p.x << "," << p.y;
    // Just outside two opposite corners the background must be untouched, so neither the copy nor
    // the rim may spill over.
    EXPECT_EQ(shot.pixelAtPoint(4, 2), (Color4B{0, 0, 200, 255}));
    EXPECT_EQ(shot.pixelAtPoint(106, 94), (Color4B{0, 0, 200, 255}));
}

TEST_F(DrawLessTest, OpaquePictureCoversTintedAndInLayers) {
    RefPtr<Texture> opaque = createTextureFromImage(solidImage(20, 20, {200, 100, 50, 255}));
    RefPtr<Texture> white = createTextureFromImage(solidImage(20, 20, {255, 255, 255, 255}));
    // The tint scales green alone: 100 * 128 / 255 is about 50.2, read back as 50, while 200 and
    // 50 stay as they are.
    renderer->drawTexture(*opaque, {0, 0, 20, 20}, AffineTransform::translation(0, 0), {20, 20},
                          {255, 128, 255, 255}, BlendMode::Alpha);
    // Inside a masked layer (a transparent target) the copy must stay opaque too.
    renderer->beginMaskedLayer(Rect(40, 0, 20, 20));
    // Order matters here: content goes in after beginMaskedLayer, the mask's shape after
    // beginMask, and endMaskedLayer puts the result on the canvas. Had the copy lost its alpha in
    // the layer, blue would show through at (50, 10).
    renderer->drawTexture(*opaque, {0, 0, 20, 20}, AffineTransform::translation(40, 0), {20, 20},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    renderer->beginMask();
    renderer->drawTexture(*white, {0, 0, 20, 20}, AffineTransform::translation(40, 0), {20, 20},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    renderer->endMaskedLayer(0, false);
    Image shot = frame();
    EXPECT_EQ(shot.pixelAtPoint(10, 10), (Color4B{200, 50, 50, 255}));
    EXPECT_EQ(shot.pixelAtPoint(50, 10), (Color4B{200, 100, 50, 255}));
}

// Each of these changes no pixel, so it is not drawn at all.
TEST_F(DrawLessTest, DrawsThatChangeNothingLeaveTheFrame) {
    RefPtr<Texture> white = createTextureFromImage(solidImage(20, 20, {255, 255, 255, 255}));
    struct Case {
        const char* what;
        AffineTransform world;
        Color4B modulate;
        BlendMode blend;
    };
    // Black adds zero to each channel, and zero alpha leaves the background as it is. The other
    // two quads miss the 200 by 160 canvas: one spans x -40 to -20, the other starts at y 400.
    const Case cases[] = {
        {"additive black",
         AffineTransform::translation(10, 10),
         {0, 0, 0, 255},
         BlendMode::Additive},
        {"transparent", AffineTransform::translation(10, 10), {255, 255, 255, 0}, BlendMode::Alpha},
        {"left of the canvas",
         AffineTransform::translation(-40, 10),
         {255, 255, 255, 255},
         BlendMode::Alpha},
        {"above the canvas",
         AffineTransform::translation(10, 400),
         {255, 255, 255, 255},
         BlendMode::Alpha},
    };
    for (const Case& c : cases) {
        // frame() ended the frame of the case before, so a new one is opened and cleared here.
        renderer->beginFrame({0, 0, 200, 255});
        renderer->drawTexture(*white, {0, 0, 20, 20}, c.world, {20, 20}, c.modulate, c.blend);
        // A plain rectangle takes another path through the renderer than a picture, so the same
        // case is tried with both.
        renderer->fillRect(c.world, {20, 20}, c.modulate, c.blend);
        Image shot = frame();
        // Every seventh pixel is enough to notice a 20-pixel quad, which would cover at least two
        // samples in each direction. ASSERT stops at the first wrong one instead of reporting
        // hundreds.
        for (int y = 0; y < shot.height; y += 7)
            for (int x = 0; x < shot.width; x += 7)
                ASSERT_EQ(shot.pixel(x, y), (Color4B{0, 0, 200, 255})) << c.what;
    }
}

// A clipping node puts back its earlier masked result while its draws repeat; any change to
// what it would draw shows at once.
class KeptLayerTest : public RenderFixture {
protected:
    void SetUp() override {
        // The base class goes first because the scene used below comes from it.
        RenderFixture::SetUp();
        renderer = SdlRenderer::createOffscreen(80, 140);
        Sprite* back = Sprite::create(picture("UI/back.png", 80, 140, {0, 0, 255, 255}));
        back->setAnchorPoint(Vec2(0, 0));
        scene->addChild(back);
        stencil = Sprite::create(picture("UI/mask.png", 40, 100));
        stencil->setAnchorPoint(Vec2(0, 0));
        clip = ClippingNode::create(stencil);
        shade = Sprite::create(picture("UI/shade.png", 40, 100, {255, 0, 0, 128}));
        shade->setAnchorPoint(Vec2(0, 0));
        clip->addChild(shade);
        // With anchors at the corner, the mask and shade cover x 10 to 50 and y 10 to 110 of the
        // scene; the points read in the tests follow from this.
        clip->setPosition(Vec2(10, 10));
        scene->addChild(clip);
    }
    Image draw() {
        Director::getInstance()->drawScene(*renderer);
        return renderer->snapshot();
    }
    std::unique_ptr<SdlRenderer> renderer;
    // Plain pointers that keep nothing alive: the nodes belong to the scene tree, so these must
    // not be relied on once clip has left it.
    Sprite* stencil = nullptr;
    Sprite* shade = nullptr;
    ClippingNode* clip = nullptr;
};

TEST_F(KeptLayerTest, RepeatedDrawsGiveTheSamePixelsAndChangesShowAtOnce) {
    const Image first = draw();
    const Color4B shaded = first.pixelAtPoint(30, 50);
    EXPECT_NE(shaded, (Color4B{0, 0, 255, 255}));
    // The first draw composed the layer; these repeats may put the kept result back. Comparing
    // whole pictures also catches a result put back a pixel off.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(draw().rgba, first.rgba) << frame;

    shade->setColor(Color3B{0, 255, 0});
    Image tinted = draw();
    EXPECT_NE(tinted.pixelAtPoint(30, 50), shaded);
    // Drawing again after each change checks that the new result is what was kept, not the old
    // one.
    EXPECT_EQ(draw().rgba, tinted.rgba);

    stencil->setPositionY(60);  // only the top 40 points of the shade show now
    Image moved = draw();
    // In the scene the stencil now spans y 70 to 170 and the shade 10 to 110, so they overlap from
    // 70 to 110: y 50 shows the backdrop and y 100 is still shaded.
    EXPECT_EQ(moved.pixelAtPoint(30, 50), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(moved.pixelAtPoint(30, 100), tinted.pixelAtPoint(30, 100));
    EXPECT_EQ(draw().rgba, moved.rgba);

    clip->setPosition(Vec2(30, 10));  // moves the kept result with it
    Image shifted = draw();
    // The clip now covers x 30 to 70. x 15 was inside before and is bare, while x 50 lies where x
    // 30 lay, 20 points into the clip.
    EXPECT_EQ(shifted.pixelAtPoint(15, 100), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(shifted.pixelAtPoint(50, 100), tinted.pixelAtPoint(30, 100));
    EXPECT_EQ(draw().rgba, shifted.rgba);
}

TEST_F(KeptLayerTest, AnotherRendererGetsItsOwnLayer) {
    const Image first = draw();
    draw();
    draw();  // kept for the first renderer
    // The nodes are the same, but an SDL texture can be drawn only by the renderer that created
    // it, so the layer kept for the first renderer is no use to this one.
    auto other = SdlRenderer::createOffscreen(80, 140);
    Director::getInstance()->drawScene(*other);
    EXPECT_EQ(other->snapshot().rgba, first.rgba);
    // Going back must not pick up what the other renderer left in the node.
    EXPECT_EQ(draw().rgba, first.rgba);
}

// Draws through a real renderer and counts the masked layers a frame composes.
class LayerCounter : public Renderer {
public:
    explicit LayerCounter(Renderer& real) : real_(real) {}
    // Counts calls to beginMaskedLayer, so a frame that puts its layer back through drawKeptLayer
    // leaves it unchanged. The test sets it to 0 before each frame.
    int composed = 0;

    Size targetSize() const override { return real_.targetSize(); }
    void beginFrame(Color4B clear) override { real_.beginFrame(clear); }
    void endFrame() override { real_.endFrame(); }
    void drawTexture(const Texture& texture, const Rect& source, const AffineTransform& world,
                     Size quadSize, Color4B modulate, BlendMode blend) override {
        real_.drawTexture(texture, source, world, quadSize, modulate, blend);
    }
    void fillRect(const AffineTransform& world, Size size, Color4B color,
                  BlendMode blend) override {
        real_.fillRect(world, size, color, blend);
    }
    void prepareTexture(const Texture& texture) override { real_.prepareTexture(texture); }
    RefPtr<Texture> createTargetTexture(int width, int height) override {
        // The texture comes from the real renderer, which is also the one that later draws it or
        // takes it as a target.
        return real_.createTargetTexture(width, height);
    }
    bool pushTarget(Texture& target) override { return real_.pushTarget(target); }
    void popTarget() override { real_.popTarget(); }
    void clearTarget(Color4B color) override { real_.clearTarget(color); }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        return real_.readPixels(rgba, width, height);
    }
    void beginMaskedLayer(const Rect& bounds) override {
        ++composed;
        real_.beginMaskedLayer(bounds);
    }
    void beginMask() override { real_.beginMask(); }
    void endMaskedLayer(float threshold, bool inverted) override {
        real_.endMaskedLayer(threshold, inverted);
    }
    bool endMaskedLayerKept(float threshold, bool inverted, RefPtr<Texture>& kept,
                            Rect& placed) override {
        // kept and placed are passed on by reference, so what the real renderer stores in them
        // reaches the caller directly.
        return real_.endMaskedLayerKept(threshold, inverted, kept, placed);
    }
    bool drawKeptLayer(const Texture& kept, const Rect& placed) override {
        // Left uncounted on purpose: putting a kept layer back is the work saved, and a false
        // result must reach the caller unchanged.
        return real_.drawKeptLayer(kept, placed);
    }

private:
    // Not owned, so the real renderer must outlive the counter.
    Renderer& real_;
};

TEST_F(KeptLayerTest, ANewNodeWithTheSameDrawsStartsFromAKeptResult) {
    LayerCounter counter(*renderer);
    auto drawCounted = [&] {
        counter.composed = 0;
        Director::getInstance()->drawScene(counter);
        // The pixels are in the real renderer, since the counter merely forwards to it.
        return renderer->snapshot();
    };
    const Image first = drawCounted();
    EXPECT_EQ(counter.composed, 1);
    EXPECT_EQ(drawCounted().rgba, first.rgba);
    EXPECT_EQ(counter.composed, 0);

    // The screen rebuilt: new nodes, the same pictures in the same places.
    clip->removeFromParent();
    // SetUp already wrote these files, so the names are enough and the new sprites show the same
    // pictures as the old.
    Sprite* stencil2 = Sprite::create("UI/mask.png");
    stencil2->setAnchorPoint(Vec2(0, 0));
    ClippingNode* clip2 = ClippingNode::create(stencil2);
    Sprite* shade2 = Sprite::create("UI/shade.png");
    shade2->setAnchorPoint(Vec2(0, 0));
    clip2->addChild(shade2);
    clip2->setPosition(Vec2(10, 10));
    scene->addChild(clip2);
    EXPECT_EQ(drawCounted().rgba, first.rgba);
    // clip2 has never been drawn, so it has no earlier result of its own; a count of 0 means that
    // the layer was found by what it draws, not by which node draws it.
    EXPECT_EQ(counter.composed, 0);
    EXPECT_EQ(drawCounted().rgba, first.rgba);
    EXPECT_EQ(counter.composed, 0);

    // Anything else about it is composed anew.
    clip2->setPosition(Vec2(20, 10));
    drawCounted();
    EXPECT_EQ(counter.composed, 1);
    // Opacity changes the content of the layer rather than its place. The counter restarts with
    // each frame, so the 1 below is a new composition.
    shade2->setOpacity(200);
    drawCounted();
    EXPECT_EQ(counter.composed, 1);
}

// The off-screen canvas mixes masked layers in itself: every frame, composed, kept or put back,
// must come out as the renderer's own copy makes it.
class LayerMixTest : public RenderFixture {};

TEST_F(LayerMixTest, MaskedLayersMixAsTheRenderersCopy) {
    // Makes a repeatable noise picture: the same seed gives the same bytes in every run. Alpha is
    // noise too when opaque is false, which brings many mixes of colour and alpha into the
    // comparison.
    auto noise = [&](const std::string& name, int w, int h, uint32_t seed, bool opaque) {
        Image image = solidImage(w, h, {0, 0, 0, 0});
        for (size_t i = 0; i < image.rgba.size(); ++i) {
            // A linear congruential step that wraps at 32 bits, which is well defined for
            // unsigned. The low bits of such a sequence repeat quickly, so the top byte is used:
            // seed 3 becomes 1018897798, giving 60.
            seed = seed * 1664525u + 1013904223u;
            image.rgba[i] = uint8_t(seed >> 24);
            if (opaque && i % 4 == 3) image.rgba[i] = 255;
        }
        writePng(image, (root / name).string());
        return name;
    };
    const std::string back = noise("UI/noise_back.png", 90, 70, 3, false);
    const std::string shade = noise("UI/noise_shade.png", 37, 29, 5, false);
    const std::string mask = noise("UI/noise_mask.png", 37, 29, 9, false);
    struct Case {
        const char* what;
        Vec2 at;
        bool inverted;
        float threshold;
    };
    // The canvas is 90 by 70 and the layer 37 by 29. At (-11, -7) it loses 11 columns and 7 rows;
    // at (70, 55) 20 columns and 15 rows remain. Clipping at the edges is where offsets into the
    // layer and the canvas can drift apart.
    const Case cases[] = {
        {"inside", Vec2(20, 15), false, 0},
        {"hanging off the left and bottom", Vec2(-11, -7), false, 0},
        {"hanging off the right and top", Vec2(70, 55), false, 0.5f},
        {"inverted", Vec2(30, 20), true, 0.3f},
    };
    // Else the frames below would only compare the renderer with itself.
    ASSERT_TRUE(test::canvasMixesMaskedLayers());
    for (const Case& c : cases) {
        // Builds the same scene from nothing for each run and draws it on a canvas of its own, so
        // the two runs differ in the mixing alone.
        auto frames = [&](bool ownMix) {
            Director::getInstance()->end();
            Scene* s = Scene::create();
            Director::getInstance()->runWithScene(s);
            Sprite* backdrop = Sprite::create(back);
            backdrop->setAnchorPoint(Vec2(0, 0));
            s->addChild(backdrop);
            Sprite* stencil = Sprite::create(mask);
            stencil->setAnchorPoint(Vec2(0, 0));
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setInverted(c.inverted);
            clip->setAlphaThreshold(c.threshold);
            Sprite* content = Sprite::create(shade);
            content->setAnchorPoint(Vec2(0, 0));
            clip->addChild(content);
            clip->setPosition(c.at);
            s->addChild(clip);
            auto canvas = SdlRenderer::createOffscreen(90, 70);
            // True selects the canvas's own mixing, false the renderer's copy.
            canvas->useBlendTables(ownMix);
            std::vector<std::vector<uint8_t>> shots;
            // Frame 0 has to compose the layer, 1 and 2 repeat the same draws, and the new colour
            // before frame 3 forces a fresh composition.
            for (int frame = 0; frame < 4; ++frame) {
                if (frame == 3) content->setColor(Color3B{255, 90, 160});
                Director::getInstance()->drawScene(*canvas);
                shots.push_back(canvas->snapshot().rgba);
            }
            return shots;
        };
        const auto own = frames(true);
        const auto sdl = frames(false);
        // The loop indexes both lists by the size of the first, so unequal sizes must stop the
        // test here.
        ASSERT_EQ(own.size(), sdl.size());
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_EQ(own[i], sdl[i]) << c.what << ", frame " << i;
        // Shows that the new colour reached the canvas; otherwise frame 3 would be just another
        // repeat.
        EXPECT_NE(own[0], own[3]) << c.what;
    }
}

class PathCacheTest : public RenderFixture {};

TEST_F(PathCacheTest, AFileWrittenLaterIsFoundAndNewSearchPathsCount) {
    FileUtils* files = FileUtils::getInstance();
    // This miss is asked for on purpose: it must not be remembered once FileUtils itself has
    // written the file.
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
    ASSERT_TRUE(files->writeStringToFile("x", (root / "late.txt").string()));
    EXPECT_EQ(files->fullPathForFilename("late.txt"), (root / "late.txt").string());

    std::filesystem::create_directories(root / "extra");
    std::ofstream((root / "extra" / "only.txt").string()) << "y";
    // The file exists, but its folder is not searched yet. Adding the folder must override this
    // miss as well.
    EXPECT_EQ(files->fullPathForFilename("only.txt"), "");
    files->addSearchPath((root / "extra").string());
    EXPECT_EQ(files->fullPathForFilename("only.txt"), (root / "extra" / "only.txt").string());
    // Takes the extra folder out again; late.txt is still found below, so root does not depend on
    // this list.
    files->setSearchPaths({});

    // Remembered: the answer holds until purged, without asking the file system again.
    EXPECT_EQ(files->fullPathForFilename("late.txt"), (root / "late.txt").string());
    // Removed behind the back of FileUtils, which therefore goes on giving the remembered path
    // until it is purged.
    std::filesystem::remove(root / "late.txt");
    EXPECT_EQ(files->fullPathForFilename("late.txt"), (root / "late.txt").string());
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
}

class PreloaderTest : public RenderFixture {};

TEST_F(PreloaderTest, ArmatureFilesBringTheirPicturesAcrossFrames) {
    picture("UI/parts.png", 16, 16);
    picture("UI/panel.png", 8, 8);
    std::filesystem::create_directories(root / "Test");
    std::ofstream((root / "Test" / "pre_ani.ExportJson").string()) << R"({
      "format": "torvanelle-armature", "version": 1, "armature": "pre_ani",
      "contentSize": [20, 20], "origin": "feet",
      "parts": [{"name": "body", "size": [16, 16], "picture": "UI/parts.png"}],
      "animations": [{"name": "idle", "frames": 1, "loop": true, "tracks": []}]})";
    // The files above were written with plain streams, so any answers remembered from before are
    // dropped.
    FileUtils::getInstance()->purgeCachedEntries();

    Preloader& preloader = Preloader::getInstance();
    preloader.addArmatureFile("Test/pre_ani.ExportJson");
    preloader.addArmatureFile("Test/pre_ani.ExportJson");  // queued once
    preloader.addPicture("UI/panel.png");
    // One armature file and one picture. UI/parts.png is not counted yet, because its name becomes
    // known when the armature file is read.
    EXPECT_EQ(preloader.pending(), 2u);
    TextureCache& cache = TextureCache::getInstance();
    // Both counters keep running across loads, so the test notes where they stand and later
    // compares the difference.
    const uint64_t here = cache.picturesDecodedHere(), ahead = cache.picturesDecodedAhead();
    preloader.loadInFrames(0);  // one item a frame
    step();
    // The armature file was queued first, so the first frame's single item loads it.
    EXPECT_TRUE(ArmatureDataManager::getInstance()->isFileLoaded("Test/pre_ani.ExportJson"));
    step(3);
    // Both pictures are with the worker; the rest waits for it.
    EXPECT_LE(preloader.pending(), 2u);
    // Does not return until the queue is empty, including what the worker still has in hand, so
    // the checks below do not depend on its speed.
    preloader.loadAll();
    EXPECT_EQ(preloader.pending(), 0u);
    // Neither picture was decoded on demand; both came from decoding ahead, the one named in the
    // armature file included.
    EXPECT_EQ(cache.picturesDecodedHere(), here);
    EXPECT_EQ(cache.picturesDecodedAhead(), ahead + 2);
    EXPECT_NE(TextureCache::getInstance().getTextureForKey("UI/parts.png"), nullptr);
    EXPECT_NE(TextureCache::getInstance().getTextureForKey("UI/panel.png"), nullptr);
    EXPECT_FALSE(TextureCache::getInstance().isPlaceholder(
        TextureCache::getInstance().getTextureForKey("UI/parts.png")));
    // The armature data and textures live in singletons that outlast this test, so they are taken
    // out here.
    ArmatureDataManager::getInstance()->removeArmatureFileInfo("Test/pre_ani.ExportJson");
    TextureCache::getInstance().removeAllTextures();
}

TEST_F(PreloaderTest, TextsAreQueuedOnceAndEmptyOnesNever) {
    Preloader& preloader = Preloader::getInstance();
    preloader.addText("0000000042", "fonts/AGENCYB.TTF", 32);
    preloader.addText("0000000042", "fonts/AGENCYB.TTF", 32);
    preloader.addText("0000000042", "fonts/AGENCYB.TTF", 24);  // another size: another picture
    preloader.addText("", "fonts/AGENCYB.TTF", 32);
    preloader.addText("x", "fonts/AGENCYB.TTF", 0);
    // Text, font and size together identify an entry: sizes 32 and 24 make two, while the repeat,
    // the empty text and size 0 add nothing.
    EXPECT_EQ(preloader.pending(), 2u);
    preloader.loadAll();
    EXPECT_EQ(preloader.pending(), 0u);
    // The label repeats a queued entry in text, font and size; a difference in any of them would
    // ask for another picture.
    EXPECT_TRUE(testing_support::firstPictureDrawn(
        Label::createWithTTF("0000000042", "fonts/AGENCYB.TTF", 32)));
}

}  // namespace
}  // namespace engine
