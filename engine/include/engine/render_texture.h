#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace engine {

class Sprite;

// A call-back waiting in the main-thread queue; cancel() keeps it from running (its owner may be
// gone by then). Copies share the one call-back.
class PendingCallback {
public:
    PendingCallback() = default;
    void cancel();
    // Still to run (not yet run and not cancelled).
    bool pending() const;

private:
    friend class RenderTexture;
    friend PendingCallback captureScreen(const std::function<void(bool, const std::string&)>&,
                                         const std::string&);
    struct State {
        bool cancelled = false;
        bool done = false;
    };
    explicit PendingCallback(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// An off-screen picture of whole pixels that nodes are drawn into, then saved as PNG.
// Drawing happens at once, on the director's renderer or, without one, on a private software
// renderer, so it works headless.
class RenderTexture : public Ref {
public:
    enum class PixelFormat { RGBA8888 };
    enum class DepthStencilFormat { NONE, DEPTH24_STENCIL8 };
    enum class ImageFormat { PNG };
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    // Null (with a log line) for a size under one pixel.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 DepthStencilFormat depthStencil = DepthStencilFormat::NONE);

    void begin();
    // Colour parts are 0..1.
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` with its own transform relative to its parent (not its ancestors'), as it
    // stands now. Only between begin and end.
    void visit(Node* node);
    void end();
    void clear(float r, float g, float b, float a);

    // Writes the picture as PNG (with alpha) under `fileName` in the writable folder, now; the
    // call-back gets (this, full path) in the task phase of a later frame. The target is kept
    // alive until then; the returned handle cancels the call-back.
    PendingCallback saveToFile(const std::string& fileName, const SaveCallback& callback = nullptr);
    PendingCallback saveToFile(const std::string& fileName, ImageFormat format, bool isRGBA = true,
                               const SaveCallback& callback = nullptr);

    // The pixels now, top row first, colours not multiplied by alpha.
    Image newImage();
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    DepthStencilFormat getDepthStencilFormat() const { return depthStencil_; }
    // A sprite showing the picture (drawable by the same renderer only).
    Sprite* getSprite();
    bool isDrawing() const { return drawing_; }
    bool init(int width, int height, PixelFormat format, DepthStencilFormat depthStencil);

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    Renderer* renderer();

    RefPtr<Texture> target_;
    uint64_t rendererId_ = 0;
    RefPtr<Sprite> sprite_;
    int width_ = 0;
    int height_ = 0;
    DepthStencilFormat depthStencil_ = DepthStencilFormat::NONE;
    bool drawing_ = false;
};

// The renderer that off-screen work uses: the director's when it can draw off-screen, else a
// private software one.
Renderer& offscreenRenderer();

}  // namespace engine
