// What the battle's menus cost against a battle frame, and what the battle frame's drawing costs
// against an optimal blend of the same pixels, all in one run:
// - BM_Frame/battle: a frame (step and drawing) of a battle with a full wave of troopers;
// - BM_Frame/continue, /result, /intermission: the same battle's frame under the continue offer
//   (the hero fallen), the result screen (no continue left) and the intermission (the wave
//   cleared), reached the way the game reaches them;
// - BM_BattleDrawing: the battle frame's drawing alone (Director::drawScene), with counters for
//   the same pixels blended by the optimal loop below (`optimal_ms`) and the ratio of the two.
#include <emmintrin.h>

#include <chrono>
#include <cstring>

#include "battle_setup.h"
#include "engine/texture_cache.h"
#include "scene/ContinueMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"

namespace {

using battle_setup::FullWaveBattle;
using battle_setup::kDt;
using Clock = std::chrono::steady_clock;

enum class Screen { Battle, Continue, Result, Intermission };

void stepUntil(FullWaveBattle& game, bool (*done)(GameScene*), bool keepHeroAlive) {
    for (int i = 0; i < 64 * 60 && !done(game.battle); ++i) {
        if (keepHeroAlive) HpManager::getInstance()->setHp(1 << 28);
        engine::test::step(kDt);
    }
}

// Brings the full-wave battle to the screen, then lets its animations settle for a second.
void reach(FullWaveBattle& game, Screen screen) {
    GameScene* battle = game.battle;
    if (screen == Screen::Continue || screen == Screen::Result) {
        if (screen == Screen::Result)
            for (bool& used : battle->continueUsed) used = true;
        HpManager::getInstance()->setHp(0);
        stepUntil(
            game,
            screen == Screen::Result ? +[](GameScene* b) { return b->resultMenu->shown; }
                                     : +[](GameScene* b) { return b->continueMenu->shown; },
            false);
    }
    if (screen == Screen::Intermission) {
        game.enemies->killAllEnemies(false);
        for (int i = 0; i < 64 * 3; ++i) game.frame();
        if (!battle->upgradeMenu->shown) battle->showUpgradeMenu();
    }
    for (int i = 0; i < 64; ++i) engine::test::step(kDt);
}

bool shown(const FullWaveBattle& game, Screen screen) {
    switch (screen) {
        case Screen::Battle:
            return game.battle->waveRunning && !game.battle->paused;
        case Screen::Continue:
            return game.battle->continueMenu->shown;
        case Screen::Result:
            return game.battle->resultMenu->shown;
        case Screen::Intermission:
            return game.battle->upgradeMenu->shown;
    }
    return false;
}

void BM_Frame(benchmark::State& state) {
    const auto screen = Screen(state.range(0));
    FullWaveBattle game;
    reach(game, screen);
    auto canvas = engine::SdlRenderer::createOffscreen(640, 960);
    engine::Director* director = engine::Director::getInstance();
    auto frame = [&] {
        if (screen == Screen::Battle) HpManager::getInstance()->setHp(1 << 28);
        engine::test::step(kDt);
        director->drawScene(*canvas);
    };
    // The renderer's once-a-process checks of its drawing paths come first.
    for (int i = 0; i < 16; ++i) frame();
    for (auto _ : state) frame();
    // 1 when the screen was still the one measured at the end.
    state.counters["shown"] = shown(game, screen);
    // Pictures the renderer had to copy for drawing them itself (its own draws need none).
    state.counters["sdl_copies"] = double(canvas->picturesCopied());
}
// A fixed number of frames: the continue offer counts down ten seconds.
BENCHMARK(BM_Frame)
    ->ArgName("battle0_continue1_result2_intermission3")
    ->DenseRange(0, 3)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

// One draw onto the canvas as the optimal loop makes it: every pixel it reaches, read from a
// picture laid out for it, blended (or copied, for an opaque picture at full opacity).
struct Blend {
    std::vector<uint32_t> source;  // w x h pixels
    int x = 0, y = 0, w = 0, h = 0;
    bool copy = false;
};

// Takes down the canvas draws of a frame for the optimal loop and passes everything on.
class BlendRecorder : public engine::Renderer {
public:
    explicit BlendRecorder(engine::SdlRenderer& real) : real_(real) {}
    std::vector<Blend> blends;

    engine::Size targetSize() const override { return real_.targetSize(); }
    void beginFrame(engine::Color4B c) override { real_.beginFrame(c); }
    void endFrame() override { real_.endFrame(); }
    void drawTexture(const engine::Texture& texture, const engine::Rect& source,
                     const engine::AffineTransform& world, engine::Size quad,
                     engine::Color4B modulate, engine::BlendMode blend) override {
        real_.drawTexture(texture, source, world, quad, modulate, blend);
        if (depth_ > 0 || modulate.a == 0) return;
        const engine::Image pixels = engine::textureImage(texture);
        if (pixels.empty()) return;
        bool opaque = true;
        for (size_t i = 3; i < pixels.rgba.size() && opaque; i += 4) opaque = pixels.rgba[i] == 255;
        // The pixels it reaches: its box on the canvas, sized as it is drawn.
        const float w = std::hypot(world.a, world.b) * quad.width;
        const float h = std::hypot(world.c, world.d) * quad.height;
        const engine::Vec2 middle = world.apply({quad.width / 2, quad.height / 2});
        add(pixels, source, int(middle.x - w / 2), int(960 - middle.y - h / 2), int(w), int(h),
            opaque && modulate.a == 255 && blend == engine::BlendMode::Alpha);
    }
    void fillRect(const engine::AffineTransform& world, engine::Size size, engine::Color4B color,
                  engine::BlendMode blend) override {
        real_.fillRect(world, size, color, blend);
    }
    engine::RefPtr<engine::Texture> createTargetTexture(int w, int h) override {
        return real_.createTargetTexture(w, h);
    }
    bool pushTarget(engine::Texture& t) override {
        ++depth_;
        return real_.pushTarget(t);
    }
    void popTarget() override {
        --depth_;
        real_.popTarget();
    }
    void clearTarget(engine::Color4B c) override { real_.clearTarget(c); }
    bool readPixels(std::vector<uint8_t>& p, int& w, int& h) override {
        return real_.readPixels(p, w, h);
    }
    void beginMaskedLayer(const engine::Rect& b) override {
        ++depth_;
        real_.beginMaskedLayer(b);
    }
    void beginMask() override { real_.beginMask(); }
    void endMaskedLayer(float a, bool i) override {
        --depth_;
        real_.endMaskedLayer(a, i);
    }
    bool endMaskedLayerKept(float a, bool i, engine::RefPtr<engine::Texture>& kept,
                            engine::Rect& placed) override {
        --depth_;
        const bool done = real_.endMaskedLayerKept(a, i, kept, placed);
        layer(placed);
        return done;
    }
    bool drawKeptLayer(const engine::Texture& kept, const engine::Rect& placed) override {
        const bool done = real_.drawKeptLayer(kept, placed);
        layer(placed);
        return done;
    }

private:
    void add(const engine::Image& pixels, const engine::Rect& part, int x, int y, int w, int h,
             bool copy) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(640, x + w), y1 = std::min(960, y + h);
        if (x1 <= x0 || y1 <= y0) return;
        Blend b{{}, x0, y0, x1 - x0, y1 - y0, copy};
        b.source.resize(size_t(b.w) * b.h);
        const float sx = std::fabs(part.size.width) / float(w);
        const float sy = std::fabs(part.size.height) / float(h);
        const int px = int(std::min(part.minX(), part.maxX()));
        const int py = int(std::min(part.minY(), part.maxY()));
        for (int row = 0; row < b.h; ++row)
            for (int col = 0; col < b.w; ++col) {
                const engine::Color4B c =
                    pixels.pixel(std::min(pixels.width - 1, px + int(float(col + x0 - x) * sx)),
                                 std::min(pixels.height - 1, py + int(float(row + y0 - y) * sy)));
                b.source[size_t(row) * b.w + col] =
                    uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        blends.push_back(std::move(b));
    }
    void layer(const engine::Rect& placed) {
        engine::Image pixels;
        pixels.width = int(placed.size.width);
        pixels.height = int(placed.size.height);
        pixels.rgba.assign(size_t(pixels.width) * pixels.height * 4, 128);
        add(pixels, {0, 0, placed.size.width, placed.size.height}, int(placed.minX()),
            int(960 - placed.maxY()), pixels.width, pixels.height, false);
    }

    engine::SdlRenderer& real_;
    int depth_ = 0;
};

// The plain blend at its cheapest: four pixels at a time, no special cases.
void blendOptimally(uint32_t* canvas, const Blend& b) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    for (int row = 0; row < b.h; ++row) {
        uint32_t* out = canvas + size_t(b.y + row) * 640 + b.x;
        const uint32_t* in = b.source.data() + size_t(row) * b.w;
        if (b.copy) {
            std::memcpy(out, in, size_t(b.w) * 4);
            continue;
        }
        int i = 0;
        for (; i + 4 <= b.w; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            auto half = [&](__m128i s16, __m128i d16) {
                const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
                return _mm_add_epi16(
                    _mm_srli_epi16(_mm_mullo_epi16(s16, a), 8),
                    _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a)), 8));
            };
            const __m128i low = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i high = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        }
        for (; i < b.w; ++i) {
            const uint32_t s = in[i], d = out[i], a = s >> 24;
            uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8)
                v |= ((((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a)) >> 8) << shift;
            out[i] = v;
        }
    }
}

void BM_BattleDrawing(benchmark::State& state) {
    FullWaveBattle game;
    auto canvas = engine::SdlRenderer::createOffscreen(640, 960);
    engine::Director* director = engine::Director::getInstance();
    // The same frames for both: taken down once, then drawn and blended in turn.
    constexpr int kFrames = 32;
    std::vector<std::vector<Blend>> frames;
    for (int i = 0; i < kFrames; ++i) {
        game.frame();
        BlendRecorder recorder(*canvas);
        director->drawScene(recorder);
        frames.push_back(std::move(recorder.blends));
    }
    std::vector<uint32_t> reference(640 * 960);
    double drawing = 0, optimal = 0, pixels = 0;
    int frame = 0;
    for (auto _ : state) {
        // The battle moves on between drawings, as in play; only the drawing is timed.
        game.frame();
        const Clock::time_point start = Clock::now();
        director->drawScene(*canvas);
        const Clock::time_point drawn = Clock::now();
        std::fill(reference.begin(), reference.end(), 0xFF000000u);
        for (const Blend& b : frames[size_t(frame % kFrames)]) {
            blendOptimally(reference.data(), b);
            pixels += double(b.w) * b.h;
        }
        const Clock::time_point blended = Clock::now();
        benchmark::DoNotOptimize(reference.data());
        ++frame;
        const double ms = std::chrono::duration<double, std::milli>(drawn - start).count();
        drawing += ms;
        optimal += std::chrono::duration<double, std::milli>(blended - drawn).count();
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["drawing_ms"] = drawing / frame;
    state.counters["optimal_ms"] = optimal / frame;
    state.counters["times_optimal"] = drawing / optimal;
    state.counters["pixels"] = pixels / frame;
}
BENCHMARK(BM_BattleDrawing)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
