// The off-screen canvas drops what an opaque full-canvas picture hides and remakes only the
// boxes a frame changes: every frame must come out as drawing it live, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::mixedAlphaImage;
using testing_support::noiseImage;
using testing_support::RenderFixture;
using testing_support::solidImage;

constexpr int kW = 320, kH = 480;

class FrameReuseTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        reusing = SdlRenderer::createOffscreen(kW, kH);
        live = SdlRenderer::createOffscreen(kW, kH);
        // SDL drawing every pixel of every frame itself.
        live->useBlendTables(false);
        backdrop = createTextureFromImage(noiseImage(kW + 64, kH + 40, 3, true));
        part = createTextureFromImage(mixedAlphaImage(31, 23, 5));
        black = createTextureFromImage(solidImage(1, 1, {0, 0, 0, 255}));
    }

    Sprite* add(Node* parent, Texture* texture, Vec2 at, int z = 0) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        parent->addChild(sprite, z);
        return sprite;
    }
    // A screen of pictures: a backdrop and a crowd of parts, some tinted, faded or mirrored.
    Node* crowd(Node* parent) {
        Node* layer = Node::create();
        parent->addChild(layer);
        add(layer, backdrop.get(), {kW / 2.0f, kH / 2.0f});
        for (int i = 0; i < 40; ++i) {
            Sprite* s =
                add(layer, part.get(), {float(13 + i * 37 % 290), float(20 + i * 53 % 440)});
            if (i % 3 == 0) s->setColor({200, 150, 100});
            if (i % 4 == 1) s->setOpacity(140);
            if (i % 5 == 2) s->setScaleX(-1);
        }
        return layer;
    }
    // A full-canvas dim, as the menus use, of the given opacity.
    Sprite* dim(Node* parent, uint8_t opacity, int z) {
        Sprite* d = add(parent, black.get(), {kW / 2.0f, kH / 2.0f}, z);
        d->setScale(kW, kH);
        d->setOpacity(opacity);
        return d;
    }

    // Steps the scene and draws each frame both ways; `between` changes the scene.
    void expectSameFrames(int frames, const std::function<void(int)>& between = {}) {
        for (int i = 0; i < frames; ++i) {
            if (between) between(i);
            step();
            Director::getInstance()->drawScene(*reusing);
            Director::getInstance()->drawScene(*live);
            const Image got = reusing->snapshot(), expected = live->snapshot();
            ASSERT_EQ(got.rgba.size(), expected.rgba.size());
            size_t differing = 0;
            for (size_t p = 0; p < got.rgba.size(); ++p)
                differing += got.rgba[p] != expected.rgba[p];
            ASSERT_EQ(differing, 0u) << "frame " << i;
        }
    }

    std::unique_ptr<SdlRenderer> reusing, live;
    RefPtr<Texture> backdrop, part, black;
};

TEST_F(FrameReuseTest, AnOpaqueFullCanvasPictureDropsWhatIsUnderIt) {
    Node* under = crowd(scene);
    under->runAction(RepeatForever::create(MoveBy::create(1, {40, 25})));
    Sprite* cover = dim(scene, 255, 10);
    Sprite* shown = add(scene, part.get(), {100.5f, 200.25f}, 11);
    shown->runAction(RepeatForever::create(MoveBy::create(1, {-30, 10})));
    expectSameFrames(12);
    EXPECT_GE(reusing->coveredDraws(), 12u * 41u);
    // Faded, it hides nothing.
    cover->setOpacity(254);
    const uint64_t covered = reusing->coveredDraws();
    expectSameFrames(3);
    EXPECT_EQ(reusing->coveredDraws(), covered);
}

TEST_F(FrameReuseTest, AStillScreenUnderAMenuIsNotMadeAgain) {
    crowd(scene);
    dim(scene, 200, 10);
    Sprite* counter = add(scene, part.get(), {160, 400}, 11);
    const uint64_t before = reusing->keptDraws();
    // Nothing moves, then one small part moves, turns and changes colour under the menu.
    expectSameFrames(5);
    Sprite* mover = add(scene, part.get(), {40.5f, 60.5f}, 1);
    expectSameFrames(20, [&](int i) {
        mover->setPosition(40.5f + float(i) * 3.7f, 60.5f + float(i % 4));
        mover->setRotation(float(i) * 7);
        counter->setColor({uint8_t(255 - i * 9), 255, 255});
    });
    EXPECT_GT(reusing->keptDraws() - before, 20u * 40u);
}

TEST_F(FrameReuseTest, DrawsThatCannotBeHeldToABoxMakeTheFrameWhole) {
    crowd(scene);
    // Mirrored and scaled (SDL's own path), an untextured rectangle, a clipped layer.
    Sprite* stretched = add(scene, part.get(), {200, 300}, 5);
    stretched->setScale(-1.5f, 1.25f);
    Sprite* box = Sprite::create();
    box->setTextureRect(Rect(0, 0, 30, 20));
    box->setPosition(50, 50);
    scene->addChild(box, 6);
    Sprite* stencil = Sprite::createWithTexture(part.get());
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(250, 120);
    add(clip, backdrop.get(), {0, 0});
    scene->addChild(clip, 7);
    expectSameFrames(15, [&](int i) {
        stretched->setPositionX(200.0f + float(i));
        box->setPositionY(50.0f + float(i) * 2);
        stencil->setPositionX(float(i % 5));
    });
}

TEST_F(FrameReuseTest, TheCanvasDrawnOnBetweenFramesIsMadeWhole) {
    crowd(scene);
    expectSameFrames(3);
    // A picture straight onto the canvas, outside any frame.
    reusing->drawTexture(*part, {0, 0, 31, 23}, AffineTransform::translation(100, 100), {31, 23},
                         {255, 255, 255, 255}, BlendMode::Alpha);
    live->drawTexture(*part, {0, 0, 31, 23}, AffineTransform::translation(100, 100), {31, 23},
                      {255, 255, 255, 255}, BlendMode::Alpha);
    expectSameFrames(2);
}

}  // namespace
}  // namespace engine
