/*
 * Draws shapes and textures into a small offscreen frame and compares the pixels read back. Set-up
 * opens the frame on opaque black, a test issues its draw calls, and the frame has to be ended
 * before a snapshot is taken. Points count y upwards from the bottom, while image rows count down
 * from the top. Render targets and masked layers are opened and closed in pairs within that frame.
 */
#include "engine/sdl_renderer.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing_support::solidImage;

class SdlRendererTest : public testing::Test {
protected:
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(64, 48);
        // A fatal failure in set-up makes the test framework skip the test body, so tests can use
        // the renderer without checking it.
        ASSERT_TRUE(renderer);
        renderer->beginFrame({0, 0, 0, 255});
    }
    // Ends the frame as a side effect, so it suits the first read after drawing; further reads
    // take a snapshot directly.
    Color4B at(float x, float y) {
        renderer->endFrame();
        return renderer->snapshot().pixelAtPoint(x, y);
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, FillsRectanglesYUp) {
    // Covers x 10 to 30 and y 5 to 15. The points below lie inside, to the left and above; a
    // flipped y axis would put the rectangle near the top instead. The row for a given y is 48 - 1
    // - y.
    renderer->fillRect(AffineTransform::translation(10, 5), {20, 10}, {255, 0, 0, 255},
                       BlendMode::Alpha);
    // The comma operator ends the frame before the snapshot is taken.
    Image frame = (renderer->endFrame(), renderer->snapshot());
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    EXPECT_EQ(frame.pixelAtPoint(15, 10), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(5, 10), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(15, 20), (Color4B{0, 0, 0, 255}));
    // Row 0 of the image is the top: y = 10 is row 37.
    EXPECT_EQ(frame.pixel(15, 37), (Color4B{255, 0, 0, 255}));
}

TEST_F(SdlRendererTest, DrawsTexturesTintedAndBlended) {
    RefPtr<Texture> white = createTextureFromImage(solidImage(8, 8, {255, 255, 255, 255}));
    // The tint multiplies the white texture, so the result is the tint itself: 255 * 128 / 255 =
    // 128.
    renderer->drawTexture(*white, {0, 0, 8, 8}, AffineTransform::translation(0, 0), {8, 8},
                          {255, 128, 0, 255}, BlendMode::Alpha);
    renderer->fillRect(AffineTransform::translation(20, 0), {8, 8}, {100, 0, 0, 255},
                       BlendMode::Alpha);
    // Adds to the red already there: (100, 0, 0) + (0, 100, 0) gives 100 in both channels, where
    // plain alpha drawing would have replaced the red.
    renderer->drawTexture(*white, {0, 0, 8, 8}, AffineTransform::translation(20, 0), {8, 8},
                          {0, 100, 0, 255}, BlendMode::Additive);
    renderer->endFrame();
    Image frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(4, 4), (Color4B{255, 128, 0, 255}));
    Color4B added = frame.pixelAtPoint(24, 4);
    EXPECT_EQ(added.r, 100);
    EXPECT_EQ(added.g, 100);
}

TEST_F(SdlRendererTest, RenderTargetsKeepTheirOwnCoordinates) {
    RefPtr<Texture> target = renderer->createTargetTexture(16, 16);
    ASSERT_TRUE(target);
    ASSERT_TRUE(renderer->pushTarget(*target));
    EXPECT_EQ(renderer->targetSize(), Size(16, 16));
    // Fills only the lower left quarter, so that (12, 12) shows the target starting out fully
    // transparent.
    renderer->fillRect(AffineTransform::identity(), {8, 8}, {0, 0, 255, 255}, BlendMode::Alpha);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // Reads the current target, so it has to come before popTarget.
    ASSERT_TRUE(renderer->readPixels(pixels, w, h));
    renderer->popTarget();
    Image image{w, h, pixels};
    EXPECT_EQ(image.pixelAtPoint(2, 2), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(image.pixelAtPoint(12, 12), (Color4B{0, 0, 0, 0}));
    // The target is drawable like a picture.
    renderer->drawTexture(*target, {0, 0, 16, 16}, AffineTransform::translation(40, 30), {16, 16},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    // Point (2, 2) of the target lands here. Drawn upside down, the blue would sit at y 38 to 46
    // and miss it.
    EXPECT_EQ(at(42, 32), (Color4B{0, 0, 255, 255}));
}

TEST_F(SdlRendererTest, MaskedLayerKeepsContentWhereTheMaskIsOpaque) {
    // Mask: left half of the 20 x 20 box opaque, right half transparent.
    Image maskImage = solidImage(20, 20, {255, 255, 255, 0});
    for (int row = 0; row < 20; ++row)
        for (int x = 0; x < 10; ++x) maskImage.rgba[(row * 20 + x) * 4 + 3] = 255;
    RefPtr<Texture> mask = createTextureFromImage(maskImage);
    auto at10 = AffineTransform::translation(10, 10);
    // The order matters: open the layer, draw the content, switch to the mask, draw the mask, then
    // combine both on closing.
    renderer->beginMaskedLayer({10, 10, 20, 20});
    renderer->fillRect(at10, {20, 20}, {0, 255, 0, 255}, BlendMode::Alpha);
    renderer->beginMask();
    renderer->drawTexture(*mask, {0, 0, 20, 20}, at10, {20, 20}, {255, 255, 255, 255},
                          BlendMode::Alpha);
    renderer->endMaskedLayer(0, false);
    renderer->endFrame();
    Image frame = renderer->snapshot();
    // x = 12 is under the opaque half (10 to 20), x = 25 under the transparent half, and (5, 5)
    // lies outside the layer, where the black background stays.
    EXPECT_EQ(frame.pixelAtPoint(12, 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(25, 15), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(5, 5), (Color4B{0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, InvertedMaskedLayerKeepsTheRest) {
    renderer->beginMaskedLayer({0, 0, 64, 48});
    renderer->fillRect(AffineTransform::identity(), {64, 48}, {255, 255, 255, 255},
                       BlendMode::Alpha);
    renderer->beginMask();
    // The mask covers x 0 to 32. Inverted, it removes the content there and keeps x 32 to 64.
    renderer->fillRect(AffineTransform::identity(), {32, 48}, {255, 255, 255, 255},
                       BlendMode::Alpha);
    renderer->endMaskedLayer(0, true);
    EXPECT_EQ(at(50, 20), (Color4B{255, 255, 255, 255}));
    // at() has already ended the frame, so this read must not go through it again.
    EXPECT_EQ(renderer->snapshot().pixelAtPoint(10, 20), (Color4B{0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, SnapshotWritesAPng) {
    renderer->fillRect(AffineTransform::identity(), {64, 48}, {10, 20, 30, 255}, BlendMode::Alpha);
    renderer->endFrame();
    TempFolder folder;
    std::string path = folder.file("snapshot.png");
    ASSERT_TRUE(renderer->saveSnapshot(path));
    Image back = readImage(path);
    ASSERT_EQ(back.width, 64);
    // One colour fills the frame, so the check covers channel order and exact values, not
    // orientation.
    EXPECT_EQ(back.pixel(3, 3), (Color4B{10, 20, 30, 255}));
}

}  // namespace
}  // namespace engine
