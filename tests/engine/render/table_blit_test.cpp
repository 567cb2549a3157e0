// Full-canvas layers of one colour, and opaque pictures, are blended through tables: the frame
// must come out exactly as SDL's own software blitter draws it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sdl_renderer.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Large enough for the tables: they serve draws of at least 256 x 256 pixels (opaque pictures).
constexpr int kW = 320, kH = 240;

Image noiseImage(int w, int h, uint32_t seed, bool opaque) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        image.rgba[i] = uint8_t(seed >> 24);
        if (opaque && i % 4 == 3) image.rgba[i] = 255;
    }
    return image;
}

struct Draw {
    const char* name;
    Image picture;
    struct {
        int x, y, w, h;
    } place;  // canvas pixels, top row first
    Color4B modulate;
    BlendMode blend;
};

// The noisy backdrop copied, then the picture blended: by tables, or by SDL's blitter alone.
Image frame(const Image& backdrop, const Draw& draw, bool tables) {
    auto renderer = SdlRenderer::createOffscreen(kW, kH);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    renderer->useBlendTables(tables);
    renderer->beginFrame({0, 0, 0, 255});
    RefPtr<Texture> back = createTextureFromImage(backdrop);
    renderer->drawTexture(*back, {0, 0, kW, kH}, AffineTransform::translation(0, 0), {kW, kH},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    RefPtr<Texture> picture = createTextureFromImage(draw.picture);
    const float w = float(draw.picture.width), h = float(draw.picture.height);
    // y up: the place's bottom row is its lower edge.
    const AffineTransform world{float(draw.place.w) / w,
                                0,
                                0,
                                float(draw.place.h) / h,
                                float(draw.place.x),
                                float(kH - draw.place.y - draw.place.h)};
    renderer->drawTexture(*picture, {0, 0, w, h}, world, {w, h}, draw.modulate, draw.blend);
    renderer->endFrame();
    return renderer->snapshot();
}

TEST(TableBlitTest, FramesMatchTheSoftwareRendererPixelForPixel) {
    const Image backdrop = noiseImage(kW, kH, 7, true);
    const Image shade = testing_support::solidImage(340, 260, {0, 0, 16, 160});
    const Image dot = testing_support::solidImage(1, 1, {0, 0, 0, 255});
    const Image glow = noiseImage(340, 260, 11, true);
    const Draw draws[] = {
        {"one colour, faded, hanging off the canvas",
         shade,
         {-20, -4, 340, 260},
         {255, 255, 255, 97},
         BlendMode::Alpha},
        {"one colour at full opacity",
         shade,
         {-20, -4, 340, 260},
         {255, 255, 255, 255},
         BlendMode::Alpha},
        {"one colour, tinted and added",
         shade,
         {0, 0, 340, 260},
         {90, 200, 255, 255},
         BlendMode::Additive},
        {"one pixel stretched over the canvas, dimmed",
         dot,
         {0, 0, kW, kH},
         {255, 255, 255, 150},
         BlendMode::Alpha},
        {"one pixel stretched over a part",
         dot,
         {13, 21, 100, 60},
         {255, 255, 255, 60},
         BlendMode::Alpha},
        {"opaque picture added, grey tint",
         glow,
         {-15, -10, 340, 260},
         {170, 170, 170, 255},
         BlendMode::Additive},
        {"opaque picture added, colour tint",
         glow,
         {-15, -10, 340, 260},
         {255, 40, 120, 255},
         BlendMode::Additive},
        {"opaque picture half faded",
         glow,
         {-15, -10, 340, 260},
         {255, 255, 255, 128},
         BlendMode::Alpha},
        {"opaque picture tinted and faded",
         glow,
         {-15, -10, 340, 260},
         {30, 250, 99, 201},
         BlendMode::Alpha},
    };
    for (const Draw& draw : draws) {
        const Image expected = frame(backdrop, draw, false);
        const Image got = frame(backdrop, draw, true);
        ASSERT_EQ(got.width, kW) << draw.name;
        ASSERT_EQ(got.height, kH) << draw.name;
        size_t differing = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) differing += got.rgba[i] != expected.rgba[i];
        EXPECT_EQ(differing, 0u) << draw.name;
    }
}

}  // namespace
}  // namespace engine
