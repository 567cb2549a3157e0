/*
 * Gives the render tests generated images, a way to get at the texture a node draws, and a fixture
 * with a temporary resource folder and a running scene. Set-up points the resource root and the
 * writable folder at that folder before the scene starts, so pictures written by a test are found
 * by name. Frames run only when a test steps them, and the touch helpers queue an event and then
 * step, so its effects can be checked as soon as they return.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/image.h"
#include "engine/input_queue.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "temp_folder.h"

namespace engine::testing_support {

inline Image solidImage(int w, int h, Color4B c) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

// Random bytes; `opaque` makes every alpha full.
inline Image noiseImage(int w, int h, uint32_t seed, bool opaque) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        // The unsigned product wraps by design, and the same seed gives the same image. The top
        // byte is used because the low bits of such a generator repeat after a short period.
        seed = seed * 1664525u + 1013904223u;
        image.rgba[i] = uint8_t(seed >> 24);
        // The seed advances for alpha bytes too, so opaque and non-opaque images of one seed have
        // the same colours.
        if (opaque && i % 4 == 3) image.rgba[i] = 255;
    }
    return image;
}

// Noise mixing clear, partly clear and opaque pixels, which blends treat each their own way.
inline Image mixedAlphaImage(int w, int h, uint32_t seed) {
    Image image = noiseImage(w, h, seed, false);
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        const size_t texel = i / 4;
        // Of every five texels the first is clear, the next two are opaque and the last two keep
        // their random alpha. Clear texels keep their random colour.
        if (texel % 5 == 0) image.rgba[i] = 0;
        if (texel % 5 == 1 || texel % 5 == 2) image.rgba[i] = 255;
    }
    return image;
}

// The first picture a node's visit draws, or null.
inline RefPtr<Texture> firstPictureDrawn(Node* node) {
    struct Recorder : Renderer {
        RefPtr<Texture> first;
        Size targetSize() const override { return {640, 960}; }
        void beginFrame(Color4B) override {}
        void endFrame() override {}
        void drawTexture(const Texture& texture, const Rect&, const AffineTransform&, Size, Color4B,
                         BlendMode) override {
            // Takes a reference, so the texture outlives the node and its address can be compared
            // later.
            if (!first) first = RefPtr<Texture>(const_cast<Texture*>(&texture));
        }
        void fillRect(const AffineTransform&, Size, Color4B, BlendMode) override {}
    } recorder;
    node->visit(recorder, AffineTransform::identity(), 255, Color3B::WHITE);
    return recorder.first;
}

// A resource folder of generated pictures and a running scene, stepped with a fixed dt.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = folder.path();
        std::filesystem::create_directories(root / "UI");
        std::filesystem::create_directories(root / "artworks");
        setResourceRoot(root.string());
        setWritableFolder((root / "writable").string());
        std::filesystem::create_directories(root / "writable");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->end();
        // Runs after the director has ended, so that objects left in the pool do not reach the
        // next test.
        AutoreleasePool::instance().clear();
    }
    // Writes a picture under the resource root and returns its name.
    std::string picture(const std::string& name, int w, int h, Color4B c = {255, 255, 255, 255}) {
        writePng(solidImage(w, h, c), (root / name).string());
        return name;
    }
    void step(int frames = 1) {
        // 1/64 is exact in binary floating point, so 64 steps add up to exactly one second.
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 64);
    }
    // The event is queued first and the frame run after it, so that this frame can already handle
    // it.
    void down(Vec2 p, int id = 0) { InputQueue::instance().touchDown(id, p), step(); }
    void move(Vec2 p, int id = 0) { InputQueue::instance().touchMove(id, p), step(); }
    void up(Vec2 p, int id = 0) { InputQueue::instance().touchUp(id, p), step(); }
    void cancel(Vec2 p, int id = 0) { InputQueue::instance().touchCancel(id, p), step(); }
    void tap(Vec2 p, int id = 0) {
        // Press and release fall in two separate frames.
        down(p, id);
        up(p, id);
    }

    TempFolder folder;
    std::filesystem::path root;
    // A plain pointer that holds no reference, so it must not be used once the scene has been let
    // go.
    Scene* scene = nullptr;
};

}  // namespace engine::testing_support
