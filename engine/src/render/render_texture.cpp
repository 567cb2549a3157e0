/*
 * Draws nodes into off-screen targets, reads them back as images, and saves targets or the running
 * scene as PNG files. A RenderTexture pushes its target on the renderer in begin, draws in visit
 * and pops in end. Each step fetches the renderer anew, since a changed renderer id means the
 * target has to be made again. Saving writes the file at once and leaves only the callback for a
 * later frame; the returned PendingCallback shares a state with it, through which it can be
 * cancelled.
 */
#include "engine/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"

namespace engine {
namespace {

SdlRenderer* activeSdlRenderer() {
    // Without an SdlRenderer in the director, one 1 x 1 off-screen renderer is made on first use
    // and kept; render targets bring their own size, so its canvas can be tiny.
    if (auto* sdl = dynamic_cast<SdlRenderer*>(Director::getInstance()->getRenderer())) return sdl;
    static std::unique_ptr<SdlRenderer> fallback = SdlRenderer::createOffscreen(1, 1);
    return fallback.get();
}

// Colours drawn onto a transparent target are multiplied by their alpha; files want them plain.
void unpremultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        // Alpha 0 would divide by zero, and alpha 255 leaves the colour as it is.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) {
            // Half of alpha is added to round to nearest: a stored 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. The cap catches a channel larger than its alpha.
            image.rgba[i + k] = uint8_t(std::min(255u, (image.rgba[i + k] * 255u + a / 2) / a));
        }
    }
}

std::string fullPathFor(const std::string& fileName) {
    return isAbsolutePath(fileName) ? fileName : writableFolder() + fileName;
}

bool& captureFails() {
    static bool fail = false;
    return fail;
}

// Runs `task` in the task phase of a frame after `askedIn`: a save asked for during a frame's
// input phase must not be answered in that same frame.
void runInFrameAfter(unsigned askedIn, std::function<void()> task) {
    if (Director::getInstance()->getTotalFrames() == askedIn) {
        // Posted while the queue drains: runs in the next frame.
        MainThreadQueue::instance().post([askedIn, task = std::move(task)]() mutable {
            runInFrameAfter(askedIn, std::move(task));
        });
        return;
    }
    task();
}

void postInLaterFrame(std::function<void()> task) {
    // The frame is noted when the save is asked for, not when the queue gets to the task.
    const unsigned askedIn = Director::getInstance()->getTotalFrames();
    MainThreadQueue::instance().post(
        [askedIn, task = std::move(task)]() mutable { runInFrameAfter(askedIn, std::move(task)); });
}

// Clamps first, so the cast cannot wrap: 0.5 becomes 127.5 and rounds to 128, and 1.7 becomes 255.
uint8_t unit(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

Renderer& offscreenRenderer() { return *activeSdlRenderer(); }

// Takes effect only until the callback's turn comes; the posted task itself stays queued and
// returns early.
void PendingCallback::cancel() {
    if (state_) state_->cancelled = true;
}

bool PendingCallback::pending() const { return state_ && !state_->cancelled && !state_->done; }

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format,
                                     DepthStencilFormat depthStencil) {
    auto* texture = new RenderTexture();
    if (!texture->init(width, height, format, depthStencil)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::init(int width, int height, PixelFormat, DepthStencilFormat depthStencil) {
    if (width <= 0 || height <= 0) {
        platformLog(LogLevel::Warn, "render", "render target of %d x %d refused", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    depthStencil_ = depthStencil;
    // Masks inside a target are drawn as masked layers, so the stencil format needs nothing more.
    return renderer() != nullptr;
}

RenderTexture::~RenderTexture() {
    if (drawing_) platformLog(LogLevel::Warn, "render", "render target released while drawing");
}

Renderer* RenderTexture::renderer() {
    SdlRenderer* sdl = activeSdlRenderer();
    if (!sdl) return nullptr;
    // The first use and a change of renderer both end here. The sprite goes too, because it was
    // made from the old target, so a pointer from getSprite() must not be kept across such a
    // change.
    if (!target_ || rendererId_ != sdl->id()) {
        if (target_)
            platformLog(LogLevel::Warn, "render", "renderer changed; render target starts empty");
        target_ = sdl->createTargetTexture(width_, height_);
        rendererId_ = sdl->id();
        sprite_.reset();
        if (!target_) return nullptr;
    }
    return sdl;
}

void RenderTexture::begin() {
    // A nested begin does nothing, so the first end closes the drawing.
    if (drawing_) return;
    Renderer* r = renderer();
    if (!r || !r->pushTarget(*target_)) {
        platformLog(LogLevel::Warn, "render", "render target cannot be drawn into");
        return;
    }
    // Set only after the push worked, so that end() never pops a target this object did not push.
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (drawing_) renderer()->clearTarget({unit(r), unit(g), unit(b), unit(a)});
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Works inside and outside begin/end: outside, the target is pushed just for the clear and
    // popped again.
    bool wasDrawing = drawing_;
    if (!wasDrawing) begin();
    if (drawing_) renderer()->clearTarget({unit(r), unit(g), unit(b), unit(a)});
    if (!wasDrawing) end();
}

void RenderTexture::visit(Node* node) {
    if (!node) return;
    if (!drawing_) {
        platformLog(LogLevel::Warn, "render", "visit outside begin/end of a render target");
        return;
    }
    node->visit(*renderer(), AffineTransform::identity(), 255, Color3B::WHITE);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    renderer()->popTarget();
}

Image RenderTexture::newImage() {
    Image image;
    Renderer* r = renderer();
    if (!r) return image;
    bool wasDrawing = drawing_;
    // Reading takes the renderer's current target, so this one is pushed first unless drawing
    // already put it there.
    if (!wasDrawing && !r->pushTarget(*target_)) return image;
    r->readPixels(image.rgba, image.width, image.height);
    if (!wasDrawing) r->popTarget();
    unpremultiply(image);
    return image;
}

Sprite* RenderTexture::getSprite() {
    // Made on first request and reused until renderer() replaces the target.
    if (!sprite_ && renderer()) {
        sprite_ = RefPtr<Sprite>(Sprite::createWithTexture(target_.get()));
    }
    return sprite_.get();
}

// The format and the flag are ignored: the file is a PNG whatever is asked for.
PendingCallback RenderTexture::saveToFile(const std::string& fileName, ImageFormat, bool,
                                          const SaveCallback& callback) {
    return saveToFile(fileName, callback);
}

PendingCallback RenderTexture::saveToFile(const std::string& fileName,
                                          const SaveCallback& callback) {
    const std::string path = fullPathFor(fileName);
    // Written right away, so the file shows the target as it is at this call, not as it is when
    // the callback runs.
    if (!writePng(newImage(), path)) {
        platformLog(LogLevel::Warn, "render", "saving the render target to %s failed",
                    path.c_str());
    }
    auto state = std::make_shared<PendingCallback::State>();
    // Holds a reference until the task is gone, so the callback gets a live object even if the
    // caller has let go.
    RefPtr<RenderTexture> keep(this);
    postInLaterFrame([state, keep, callback, path] {
        if (state->cancelled) return;
        // Set before the call, so pending() is already false inside the callback.
        state->done = true;
        if (callback) callback(keep.get(), path);
    });
    return PendingCallback(state);
}

PendingCallback captureScreen(const std::function<void(bool, const std::string&)>& callback,
                              const std::string& fileName) {
    const std::string path = fullPathFor(fileName);
    bool ok = false;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (captureFails()) {
        platformLog(LogLevel::Warn, "render", "screen capture failed (test switch)");
    } else if (!scene) {
        platformLog(LogLevel::Warn, "render", "screen capture without a running scene");
    } else {
        ok = writePng(snapshotRunningScene(), path);
    }
    auto state = std::make_shared<PendingCallback::State>();
    // Failures take the same delayed route with ok false, so the caller gets its answer in one
    // way.
    postInLaterFrame([state, callback, ok, path] {
        if (state->cancelled) return;
        state->done = true;
        if (callback) callback(ok, path);
    });
    return PendingCallback(state);
}

Image snapshotRunningScene() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    Size visible = director->getVisibleSize();
    if (!scene) return {};
    RefPtr<RenderTexture> shot(
        RenderTexture::create(int(std::lround(visible.width)), int(std::lround(visible.height))));
    if (!shot) return {};
    // Opaque black underneath: where the scene draws nothing, the picture is black and not
    // transparent.
    shot->beginWithClear(0, 0, 0, 1);
    shot->visit(scene);
    shot->end();
    return shot->newImage();
}

void setScreenCaptureFailsForTesting(bool fail) { captureFails() = fail; }

}  // namespace engine
