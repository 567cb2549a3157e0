// Frame cost of the software renderer: 1,000 sprites into a 640 x 960 canvas. Each benchmark
// draws the same frame again and again, so the canvas's reuse of unchanged frames is off: every
// draw is made every time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "raw_sdl_sprites.h"

using namespace engine;

namespace {

// Fills the picture row by row, so i % w is the column and the two leftmost columns are
// transparent. The uint8_t casts wrap the products on purpose: pixel 40 gets red 280 - 256 = 24,
// which gives a varied pattern without a source file.
RefPtr<Texture> picture(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) {
        uint8_t a = (i % w) < 2 ? 0 : 255;  // some transparency so blending does real work
        image.rgba.insert(image.rgba.end(), {uint8_t(i * 7), uint8_t(i * 3), 200, a});
    }
    return createTextureFromImage(image);
}

// A scene of `count` sprites spread over the canvas; rotated and scaled when `turned`.
Scene* spriteScene(int count, bool turned, Texture* texture) {
    Scene* scene = Scene::create();
    // A fixed seed repeats the same layout on every run. The turned variant takes two more numbers
    // per sprite, so from the second sprite on its positions differ from the upright ones.
    std::srand(7);
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Vec2(float(std::rand() % 640), float(std::rand() % 960)));
        if (turned) {
            sprite->setRotation(float(std::rand() % 360));
            // Scales run from 0.5 to 1.49 in steps of 0.01.
            sprite->setScale(0.5f + float(std::rand() % 100) / 100);
        }
        // Indices 0, 5, 10 and so on are tinted, 200 of 1,000, so the tinted path is part of the
        // measured cost.
        if (i % 5 == 0) sprite->setColor(Color3B{200, 150, 100});
        scene->addChild(sprite);
    }
    return scene;
}

void drawFrames(benchmark::State& state, bool turned) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    renderer->useFrameReuse(false);  // the same frame again: every draw made each time
    RefPtr<Texture> texture = picture(48, 48);
    RefPtr<Scene> scene(spriteScene(int(state.range(0)), turned, texture.get()));
    AutoreleasePool::instance().clear();
    for (auto _ : state) {
        renderer->beginFrame({0, 0, 0, 255});
        scene->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SpritesUpright(benchmark::State& state) { drawFrames(state, false); }
void BM_SpritesTurned(benchmark::State& state) { drawFrames(state, true); }

void BM_ClippedGauges(benchmark::State& state) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    renderer->useFrameReuse(false);  // the same frame again: every draw made each time
    RefPtr<Texture> texture = picture(100, 100);
    RefPtr<Scene> scene(Scene::create());
    for (int i = 0; i < state.range(0); ++i) {
        Sprite* stencil = Sprite::createWithTexture(texture.get());
        stencil->setAnchorPoint(Vec2(0, 0));
        stencil->setPositionY(50);
        ClippingNode* clip = ClippingNode::create(stencil);
        Sprite* shade = Sprite::createWithTexture(texture.get());
        shade->setAnchorPoint(Vec2(0, 0));
        clip->addChild(shade);
        clip->setPosition(Vec2(float(60 * (i % 10)), float(100 * (i / 10))));
        scene->addChild(clip);
    }
    AutoreleasePool::instance().clear();
    for (auto _ : state) {
        renderer->beginFrame({0, 0, 0, 255});
        scene->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer->endFrame();
    }
}

void BM_LabelRasterise(benchmark::State& state) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    renderer->useFrameReuse(false);  // the same frame again: every draw made each time
    RefPtr<Label> label(Label::createWithTTF("SCORE 0", "fonts/AGENCYB.TTF", 30));
    int score = 0;
    for (auto _ : state) {
        label->setString("SCORE " + std::to_string(++score));
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer->endFrame();
    }
}

// A flash and a dim over the whole canvas: an opaque 640 x 960 picture added with a grey tint,
// a one-colour shade faded over it and a 1 x 1 black picture stretched over everything at part
// opacity. Argument 1: through the blend tables; 0: SDL's own blitter (the reference).
void BM_FullCanvasLayers(benchmark::State& state) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    renderer->useFrameReuse(false);  // the same frame again: every draw made each time
    renderer->useBlendTables(state.range(0) != 0);
    Image glowImage, shadeImage, dotImage;
    glowImage.width = 640, glowImage.height = 960;
    for (int i = 0; i < 640 * 960; ++i)
        glowImage.rgba.insert(glowImage.rgba.end(), {uint8_t(i * 7), uint8_t(i * 3), 90, 255});
    RefPtr<Texture> glow = createTextureFromImage(glowImage);
    shadeImage.width = 640, shadeImage.height = 960;
    for (int i = 0; i < 640 * 960; ++i)
        shadeImage.rgba.insert(shadeImage.rgba.end(), {0, 0, 16, 160});
    dotImage.width = dotImage.height = 1;
    dotImage.rgba = {0, 0, 0, 255};
    RefPtr<Texture> shade = createTextureFromImage(shadeImage);
    RefPtr<Texture> dot = createTextureFromImage(dotImage);
    const AffineTransform whole = AffineTransform::identity();
    const AffineTransform stretched{640, 0, 0, 960, 0, 0};
    for (auto _ : state) {
        renderer->beginFrame({40, 48, 80, 255});
        renderer->drawTexture(*glow, {0, 0, 640, 960}, whole, {640, 960}, {170, 170, 170, 255},
                              BlendMode::Additive);
        renderer->drawTexture(*shade, {0, 0, 640, 960}, whole, {640, 960}, {255, 255, 255, 170},
                              BlendMode::Alpha);
        renderer->drawTexture(*dot, {0, 0, 1, 1}, stretched, {1, 1}, {255, 255, 255, 150},
                              BlendMode::Alpha);
        renderer->endFrame();
    }
}

// A big boss part turned a little, drawn faded and then tinted over itself as a hit shows, and
// a thin beam added at 45 degrees. Argument 1: in one pass into the canvas; 0: SDL's rotating
// copy (the reference).
void BM_TurnedParts(benchmark::State& state) {
    auto renderer = SdlRenderer::createOffscreen(640, 960);
    renderer->useFrameReuse(false);  // the same frame again: every draw made each time
    renderer->useBlendTables(state.range(0) != 0);
    Image part;
    part.width = 260, part.height = 200;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 260; ++x) {
            const bool rim = x < 6 || y < 6 || x >= 254 || y >= 194;
            part.rgba.insert(part.rgba.end(), {uint8_t(200 + x % 50), uint8_t(y), 40,
                                               uint8_t(rim ? (x + y) * 9 : 255)});
        }
    RefPtr<Texture> body = createTextureFromImage(part);
    RefPtr<Texture> beam = picture(360, 20);
    float degrees = -3.5f;
    for (auto _ : state) {
        renderer->beginFrame({40, 48, 80, 255});
        const float radians = degrees * 3.14159265f / 180, c = std::cos(radians),
                    s = std::sin(radians);
        const AffineTransform turned{c, s, -s, c, 200.3f, 300.6f};
        renderer->drawTexture(*body, {0, 0, 260, 200}, turned, {260, 200}, {255, 255, 255, 180},
                              BlendMode::Alpha);
        renderer->drawTexture(*body, {0, 0, 260, 200}, turned, {260, 200}, {255, 90, 90, 120},
                              BlendMode::Alpha);
        const AffineTransform diagonal{0.7071f, 0.7071f, -0.7071f, 0.7071f, 200, 500};
        renderer->drawTexture(*beam, {0, 0, 360, 20}, diagonal, {360, 20}, {255, 255, 255, 255},
                              BlendMode::Additive);
        renderer->endFrame();
        degrees += 0.7f;  // a new pose each frame, as a boss sways
    }
}

}  // namespace

BENCHMARK(rawsdl::BM_RawSdlSprites)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesUpright)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesTurned)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClippedGauges)->Arg(10)->Unit(benchmark::kMillisecond);
// Runs once per argument, 0 then 1, so the reference and the blend tables appear side by side in
// the results.
BENCHMARK(BM_FullCanvasLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedParts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelRasterise)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
