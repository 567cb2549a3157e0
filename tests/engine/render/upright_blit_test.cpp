// Upright pictures on the off-screen canvas are blended by the engine from its one copy of the
// picture: every frame must come out exactly as SDL's software renderer draws it from its own.
#include <gtest/gtest.h>

#include "engine/sdl_renderer.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::mixedAlphaImage;
using testing_support::noiseImage;

// The edge cases depend on this size: a 37 x 23 picture at (300.2, 230.6) reaches 337.2 and 253.6,
// past both the right and the top edge.
constexpr int kW = 320, kH = 240;

// Opaque but for a rim of mixed pixels, as panels are.
Image panelImage(int w, int h, uint32_t seed) {
    Image image = mixedAlphaImage(w, h, seed);
    // Only the alpha byte is raised, so the colours stay mixed. A six-pixel rim is left alone: a
    // 120 x 90 panel gets an opaque inside of 108 x 78. A picture of 12 pixels or fewer either way
    // gets none.
    for (int y = 6; y < h - 6; ++y)
        for (int x = 6; x < w - 6; ++x) image.rgba[(size_t(y) * w + x) * 4 + 3] = 255;
    return image;
}

// One upright draw and the path it is expected to take. Changing a case's scale, mirroring or
// position may also change the path, and then the own flag must change with it.
struct Upright {
    const char* name;
    const Image* picture;
    Rect source;
    Vec2 corner;  // where the quad's own (0, 0) lands, design points, y up
    // Negative scales flip the quad about its corner, so it extends the other way: 37 pixels
    // mirrored at x = 100.6 cover 63.6 to 100.6.
    float scaleX, scaleY;
    Color4B modulate;
    BlendMode blend;
    bool own;  // drawn here, from the engine's pixels
};

// A frame together with the renderer's count of pictures copied while drawing it. The count shows
// which path ran, which matching pixels cannot.
struct Drawn {
    Image frame;
    uint64_t copies = 0;
};

// Draws backdrop and picture with a new renderer, so the count covers just these two textures.
Drawn drawnFrame(const Image& backdrop, const Upright& draw, bool own) {
    auto renderer = SdlRenderer::createOffscreen(kW, kH);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    renderer->useBlendTables(own);
    renderer->beginFrame({0, 0, 0, 255});
    RefPtr<Texture> back = createTextureFromImage(backdrop);
    renderer->drawTexture(*back, {0, 0, kW, kH}, AffineTransform::identity(), {kW, kH},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    RefPtr<Texture> picture = createTextureFromImage(*draw.picture);
    const AffineTransform world{draw.scaleX, 0, 0, draw.scaleY, draw.corner.x, draw.corner.y};
    renderer->drawTexture(*picture, draw.source, world, draw.source.size, draw.modulate,
                          draw.blend);
    renderer->endFrame();
    // Read after endFrame, once both draws have been finished.
    return {renderer->snapshot(), renderer->picturesCopied()};
}

TEST(UprightBlitTest, FramesMatchTheSoftwareRendererPixelForPixel) {
    const Image backdrop = noiseImage(kW, kH, 5, true);
    const Image mixed = mixedAlphaImage(37, 23, 17);
    const Image opaque = noiseImage(50, 40, 29, true);
    const Image panel = panelImage(120, 90, 31);
    // The whole rectangles repeat the sizes of the images above and must be changed along with
    // them.
    const Rect whole{0, 0, 37, 23}, part{5, 3, 21, 13};
    const Rect opaqueWhole{0, 0, 50, 40}, panelWhole{0, 0, 120, 90};
    const Color4B white{255, 255, 255, 255}, tinted{200, 150, 100, 255};
    const Color4B faded{255, 255, 255, 128}, both{90, 200, 255, 77};
    const BlendMode blend = BlendMode::Alpha, add = BlendMode::Additive;
    // clang-format off
    const Upright draws[] = {
        {"whole pixels", &mixed, whole, {40, 50}, 1, 1, white, blend, true},
        {"between pixels", &mixed, whole, {40.7f, 50.3f}, 1, 1, white, blend, true},
        {"over the left and bottom edges", &mixed, whole, {-10.4f, -7.8f}, 1, 1, white, blend, true},
        {"over the right and top edges", &mixed, whole, {300.2f, 230.6f}, 1, 1, white, blend, true},
        {"mirrored", &mixed, whole, {100.6f, 80.2f}, -1, 1, white, blend, true},
        {"upside down", &mixed, whole, {100.6f, 80.2f}, 1, -1, white, blend, true},
        {"mirrored both ways over an edge", &mixed, whole, {12.3f, 20.9f}, -1, -1, faded, blend, true},
        {"a part, mirrored", &mixed, part, {150.5f, 120.5f}, -1, 1, white, blend, true},
        {"a part, tinted", &mixed, part, {70.1f, 30.9f}, 1, 1, tinted, blend, true},
        {"faded", &mixed, whole, {70.1f, 30.9f}, 1, 1, faded, blend, true},
        {"tinted and faded, mirrored", &mixed, whole, {170.9f, 60.4f}, -1, 1, both, blend, true},
        {"added", &mixed, whole, {20.5f, 140.5f}, 1, 1, white, add, true},
        {"added, tinted and faded, upside down", &mixed, part, {20.5f, 140.5f}, 1, -1, both, add, true},
        {"opaque, copied", &opaque, opaqueWhole, {200.2f, 100.7f}, 1, 1, white, blend, true},
        {"opaque, tinted", &opaque, opaqueWhole, {-20, 190}, 1, 1, tinted, blend, true},
        {"opaque, mirrored", &opaque, opaqueWhole, {280, 10}, -1, 1, white, blend, true},
        {"a panel with an opaque inside", &panel, panelWhole, {100, 60}, 1, 1, white, blend, true},
        {"a panel, mirrored over an edge", &panel, panelWhole, {60.5f, 170.5f}, -1, 1, white, blend, true},
        {"twice the size", &mixed, whole, {30.3f, 40.6f}, 2, 2, white, blend, true},
        {"three times, tinted", &mixed, part, {100, 100}, 3, 3, tinted, blend, true},
        {"three quarters", &mixed, whole, {200.8f, 20.1f}, 0.76f, 0.76f, white, blend, true},
        {"stretched, added", &mixed, whole, {150.5f, 150.5f}, 1.37f, 0.8f, both, add, true},
        // Scaled over an edge, or mirrored and scaled, SDL scales another way: left to it.
        {"scaled over an edge", &mixed, whole, {-20.5f, 100.2f}, 2, 2, white, blend, false},
        {"mirrored and scaled", &mixed, whole, {100.5f, 100.2f}, -1.5f, 1.5f, faded, blend, false},
    };
    // clang-format on
    for (const Upright& draw : draws) {
        // SDL draws the reference; the second run lets the engine blend what it can and leave the
        // rest to SDL.
        const Drawn expected = drawnFrame(backdrop, draw, false);
        const Drawn got = drawnFrame(backdrop, draw, true);
        ASSERT_EQ(got.frame.width, kW) << draw.name;
        ASSERT_EQ(got.frame.rgba.size(), expected.frame.rgba.size()) << draw.name;
        size_t differing = 0, changed = 0;
        for (size_t i = 0; i < got.frame.rgba.size(); ++i) {
            differing += got.frame.rgba[i] != expected.frame.rgba[i];
            // The backdrop covers the canvas one to one, so its own bytes serve as the frame
            // without the picture.
            changed += got.frame.rgba[i] != backdrop.rgba[i];
        }
        EXPECT_EQ(differing, 0u) << draw.name;
        // Guards against a match in which neither run drew the picture. The smallest part, 21 x
        // 13, has 273 pixels or 1092 bytes, well above the limit when wholly on the canvas.
        EXPECT_GT(changed, 100u) << draw.name << ": the picture must show";
        // SDL's drawing needs its own copy of each picture; the engine's needs none.
        EXPECT_EQ(expected.copies, 2u) << draw.name;
        // The backdrop is drawn without a copy in either case. A draw left to SDL therefore adds
        // one copy, for the picture, where the reference run has two. A case that silently fell
        // back to SDL would still match in pixels but fail here.
        EXPECT_EQ(got.copies, draw.own ? 0u : 1u) << draw.name;
    }
}

}  // namespace
}  // namespace engine
