// Full-canvas layers of one colour, and opaque pictures, are blended through tables: the frame
// must come out exactly as SDL's own software blitter draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl_renderer.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Large enough for the tables: they serve draws of at least 256 x 256 pixels (opaque pictures).
constexpr int kW = 320, kH = 240;

using testing_support::mixedAlphaImage;
using testing_support::noiseImage;

// One blend to try: the picture, the box it is stretched over, and the colour and mode it is drawn
// with. The picture's own size need not match the box; the scale is worked out from the two, so a
// 1 x 1 picture can fill the canvas.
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
    // Each call makes its own renderer, so nothing kept from the run with tables can leak into the
    // run without them.
    auto renderer = SdlRenderer::createOffscreen(kW, kH);
    // gtest's ASSERT macros need a function returning void, so a missing renderer is recorded with
    // EXPECT and the function leaves with an empty image before the pointer is used.
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    renderer->useBlendTables(tables);
    renderer->beginFrame({0, 0, 0, 255});
    // The backdrop fills the canvas at its own size, untinted, so that the second draw has varied
    // pixels to blend over. A flat background would exercise far fewer table entries.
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
    // Larger than the canvas on purpose: placed at (-20, -4) its 340 x 260 pixels span columns -20
    // to 319 and rows -4 to 255, so it still covers every canvas pixel while being cut at the
    // left, top and bottom.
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
    // SDL's frame is the reference; the same draw then goes through the tables. Only the flag
    // differs between the two calls.
    for (const Draw& draw : draws) {
        const Image expected = frame(backdrop, draw, false);
        const Image got = frame(backdrop, draw, true);
        // A wrong size stops the whole test, since comparing bytes would then mean nothing. A
        // wrong picture only fails its own case, and the remaining draws still run.
        ASSERT_EQ(got.width, kW) << draw.name;
        ASSERT_EQ(got.height, kH) << draw.name;
        // Differing bytes are counted, not pixels, over all four channels: 320 * 240 * 4 = 307200
        // bytes a frame. One total per case keeps a bad blend from printing a failure for each
        // byte.
        size_t differing = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) differing += got.rgba[i] != expected.rgba[i];
        EXPECT_EQ(differing, 0u) << draw.name;
    }
}

// An added picture is kept as its tables make it: a later picture, even one in the freed one's
// place, must not be taken for it.
TEST(TableBlitTest, AnAddedPictureIsNotTakenForTheOneBefore) {
    const Image backdrop = noiseImage(kW, kH, 3, true);
    // Unlike frame(), this keeps one renderer for both pictures, because the test is about what
    // the renderer carries over from one frame to the next.
    auto drawBoth = [&](bool tables) {
        auto renderer = SdlRenderer::createOffscreen(kW, kH);
        renderer->useBlendTables(tables);
        RefPtr<Texture> back = createTextureFromImage(backdrop);
        Image last;
        // The glow's reference is dropped at the end of each pass, so the second texture may be
        // given the memory of the first. Both have the same size, place, tint and mode; only the
        // noise differs, so nothing but the pixels tells them apart.
        for (uint32_t seed : {11u, 12u}) {
            RefPtr<Texture> glow = createTextureFromImage(noiseImage(kW, kH, seed, true));
            renderer->beginFrame({0, 0, 0, 255});
            renderer->drawTexture(*back, {0, 0, kW, kH}, AffineTransform::translation(0, 0),
                                  {kW, kH}, {255, 255, 255, 255}, BlendMode::Alpha);
            renderer->drawTexture(*glow, {0, 0, kW, kH}, AffineTransform::translation(0, 0),
                                  {kW, kH}, {170, 170, 170, 255}, BlendMode::Additive);
            renderer->endFrame();
            // Only the second frame is returned. If the renderer reused what it kept for seed 11,
            // the noise of seed 11 would show here and the comparison with SDL's frame would fail.
            last = renderer->snapshot();
        }
        return last;
    };
    const Image expected = drawBoth(false), got = drawBoth(true);
    ASSERT_EQ(got.rgba.size(), expected.rgba.size());
    EXPECT_TRUE(got.rgba == expected.rgba);
}

// Turned pictures are blended straight into the canvas in one pass; SDL's rotating copy is the
// reference.

struct Turned {
    const char* name;
    float degrees;  // anticlockwise, y up
    // Applied before the turn, along the picture's own axes; a negative scaleX mirrors it left to
    // right.
    float scaleX, scaleY;
    Vec2 centre;  // where the picture's middle lands (y up)
    Rect source;
    Color4B modulate;
    BlendMode blend;
};

// Draws the backdrop, then the picture turned about its middle. The direct flag picks between the
// engine's own one-pass blend and SDL's rotating copy.
Image turnedFrame(const Image& backdrop, const Image& picture, const Turned& draw, bool direct) {
    auto renderer = SdlRenderer::createOffscreen(kW, kH);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    renderer->useBlendTables(direct);
    renderer->beginFrame({0, 0, 0, 255});
    RefPtr<Texture> back = createTextureFromImage(backdrop);
    renderer->drawTexture(*back, {0, 0, kW, kH}, AffineTransform::translation(0, 0), {kW, kH},
                          {255, 255, 255, 255}, BlendMode::Alpha);
    RefPtr<Texture> texture = createTextureFromImage(picture);
    const float radians = draw.degrees * float(M_PI) / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // The quad is as large as the source part, so a scale of 1 keeps the picture's pixel size.
    const Size quad = draw.source.size;
    AffineTransform world{
        draw.scaleX * c, draw.scaleX * s, -draw.scaleY * s, draw.scaleY * c, 0, 0};
    // The matrix has no offset yet, so this is where turn and scale alone put the middle; the
    // difference to the wanted centre becomes the offset. For the 90 x 70 picture at 45 degrees,
    // (45, 35) lands near (7.1, 56.6), and a centre of (120, 130) gives an offset of about (112.9,
    // 73.4).
    const Vec2 middle = world.apply({quad.width / 2, quad.height / 2});
    world.tx = draw.centre.x - middle.x;
    world.ty = draw.centre.y - middle.y;
    renderer->drawTexture(*texture, draw.source, world, quad, draw.modulate, draw.blend);
    renderer->endFrame();
    return renderer->snapshot();
}

TEST(TableBlitTest, TurnedPicturesMatchTheRotatingCopyPixelForPixel) {
    const Image backdrop = noiseImage(kW, kH, 5, false);
    const Image picture = mixedAlphaImage(90, 70, 23);
    const Rect whole{0, 0, 90, 70}, part{13, 9, 51, 37};
    const Color4B faded{255, 255, 255, 170}, tinted{250, 90, 40, 255}, both{120, 255, 200, 77};
    const Color4B white{255, 255, 255, 255};
    const BlendMode blend = BlendMode::Alpha, add = BlendMode::Additive;
    // clang-format off
    const Turned draws[] = {
        {"a small turn, faded", -3.5f, 1, 1, {160, 120}, whole, faded, blend},
        {"a part, tinted", 33.3f, 1, 1, {100.4f, 80.7f}, part, tinted, blend},
        {"tinted and faded, half a turn less a hair", 179.99999f, 1, 1, {200.5f, 140.25f}, whole,
         both, blend},
        {"near a quarter turn", -90.0001f, 1, 1, {150.75f, 100.1f}, part, faded, blend},
        {"added, untinted", 45, 1, 1, {120, 130}, whole, white, add},
        {"added, tinted and faded", 125, 1, 1, {170.3f, 90.6f}, part, both, add},
        {"mirrored", -55.1f, -1, 1, {140.2f, 110.9f}, whole, tinted, blend},
        {"mirrored and scaled down", -55.1f, -0.78f, 0.78f, {90.6f, 150.3f}, whole, faded, blend},
        {"scaled up, stretched", 12, 1.7f, 1.3f, {160.5f, 120.5f}, part, both, blend},
        {"over the left and top edges", 20, 1, 1, {10.3f, 228.8f}, whole, faded, blend},
        {"over the right and bottom edges", -70, 1, 1, {312.6f, 8.2f}, whole, both, add},
        {"untinted at full opacity", 30, 1, 1, {160, 120}, whole, white, blend},
        {"untinted, mirrored, over the bottom edge", 70, -1, 1, {60.3f, 5.6f}, part, white, blend},
    };
    // clang-format on
    for (const Turned& draw : draws) {
        const Image expected = turnedFrame(backdrop, picture, draw, false);
        // Created after the reference frame is drawn, so the log checks below see messages from
        // the direct run and not from SDL's.
        LogCapture log;
        const Image got = turnedFrame(backdrop, picture, draw, true);
        // Untinted and unfaded pictures too: their blend is SDL's fast blitter's, done here.
        EXPECT_FALSE(log.contains("turned copies differ")) << draw.name;
        EXPECT_FALSE(log.contains("turned blend differs")) << draw.name;
        ASSERT_EQ(got.width, kW) << draw.name;
        ASSERT_EQ(got.height, kH) << draw.name;
        ASSERT_EQ(got.rgba.size(), expected.rgba.size()) << draw.name;
        size_t differing = 0, changed = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) differing += got.rgba[i] != expected.rgba[i];
        // Zero scales collapse the quad to a point, so this frame shows the backdrop alone, drawn
        // by the same route as the others.
        const Image untouched = turnedFrame(
            backdrop, picture, {draw.name, 0, 0, 0, {0, 0}, whole, {}, draw.blend}, false);
        for (size_t i = 0; i < got.rgba.size(); ++i) changed += got.rgba[i] != untouched.rgba[i];
        EXPECT_EQ(differing, 0u) << draw.name;
        // Two frames that both lack the picture would also match, so at least 501 bytes must
        // differ from the bare backdrop.
        EXPECT_GT(changed, 500u) << draw.name << ": the picture must show";
    }
}

}  // namespace
}  // namespace engine
