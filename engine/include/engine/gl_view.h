#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

// The design resolution the game is laid out in (portrait, in points); also the frame size used
// when none is given and the visible size without a view.
inline constexpr Size kDefaultDesignSize{640, 960};

enum class ResolutionPolicy { FIXED_HEIGHT, FIXED_WIDTH };

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// What a window system hangs on a view (the SDL window); the view owns it.
class GLViewBackend {
public:
    virtual ~GLViewBackend() = default;
    virtual void onDesignResolutionChanged() {}
    virtual void onFrameSizeChanged() {}
};

// The render window model: frame size in device pixels and the design resolution that maps
// design points onto it.
class GLView : public Ref {
public:
    // A window titled `title`; its frame is rect's size x zoom unless a size was preset.
    static GLView* create(const std::string& title, const Rect& rect, float zoom = 1.0f);
    static GLView* createWithFrameSize(const std::string& title, const Size& frameSize);
    bool init(const std::string& title, const Size& frameSize);

    // Called for every view created (the desktop host attaches its window here).
    static void setCreationHook(std::function<void(GLView&)> hook);
    // Frame size the next create() uses instead of its rectangle (host flag, tests).
    static void presetFrameSize(const Size& frameSize);
    static void clearPresetFrameSize();

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    static bool hasGLContextAttrs();

    const std::string& getTitle() const { return title_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    // Fixed height: visible (h x fw / fh, h); fixed width: visible (w, w x fh / fw).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return hasDesign_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Device pixels per design point.
    float getScale() const;

    void setBackend(std::unique_ptr<GLViewBackend> backend) { backend_ = std::move(backend); }
    GLViewBackend* getBackend() const { return backend_.get(); }

    GLView() = default;
    ~GLView() override;

private:
    std::string title_;
    Size frameSize_;
    Size designSize_ = kDefaultDesignSize;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    bool hasDesign_ = false;
    std::unique_ptr<GLViewBackend> backend_;
};

}  // namespace engine
