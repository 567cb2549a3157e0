/*
 * Creates a view with a checked frame size and maps the design resolution onto it. The preset size
 * and the creation hook are process-wide and take effect at the next creation. The frame and
 * design sizes belong to one view, and its backend, if there is one, is told when a setter accepts
 * a new value.
 */
#include "engine/gl_view.h"

#include <optional>

#include "engine/director.h"
#include "engine/log.h"

namespace engine {
namespace {

// Function-local statics are built on first use, so these can be set from another file's static
// initialiser.
std::function<void(GLView&)>& creationHook() {
    static std::function<void(GLView&)> hook;
    return hook;
}

std::optional<Size>& presetSize() {
    static std::optional<Size> size;
    return size;
}

std::optional<GLContextAttrs>& contextAttrs() {
    static std::optional<GLContextAttrs> attrs;
    return attrs;
}

}  // namespace

GLView* GLView::create(const std::string& title, const Rect& rect, float zoom) {
    // A preset replaces both rect and zoom; without one, 640x360 at zoom 2 gives 1280x720.
    Size frame = presetSize().value_or(Size(rect.size.width * zoom, rect.size.height * zoom));
    return createWithFrameSize(title, frame);
}

GLView* GLView::createWithFrameSize(const std::string& title, const Size& frameSize) {
    GLView* view = createRef<GLView>(title, frameSize);
    // The hook gets the view before the caller does.
    if (view && creationHook()) creationHook()(*view);
    return view;
}

bool GLView::init(const std::string& title, const Size& frameSize) {
    title_ = title;
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        platformLog(LogLevel::Warn, "engine", "GLView: bad frame size %gx%g, using %gx%g",
                    double(frameSize.width), double(frameSize.height),
                    double(kDefaultDesignSize.width), double(kDefaultDesignSize.height));
        // A fallback rather than a failure: the frame size is a divisor in getVisibleSize().
        frameSize_ = kDefaultDesignSize;
    } else {
        frameSize_ = frameSize;
    }
    return true;
}

GLView::~GLView() = default;

void GLView::setCreationHook(std::function<void(GLView&)> hook) {
    creationHook() = std::move(hook);
}

void GLView::presetFrameSize(const Size& frameSize) { presetSize() = frameSize; }

void GLView::clearPresetFrameSize() { presetSize().reset(); }

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs().value_or(GLContextAttrs{}); }

// Tells attributes set to their defaults from none set at all, which the getter cannot.
bool GLView::hasGLContextAttrs() { return contextAttrs().has_value(); }

void GLView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        platformLog(LogLevel::Warn, "engine", "GLView: frame size %gx%g ignored", double(width),
                    double(height));
        return;
    }
    frameSize_ = {width, height};
    if (backend_) backend_->onFrameSizeChanged();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        platformLog(LogLevel::Warn, "engine", "GLView: design size %gx%g ignored", double(width),
                    double(height));
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    hasDesign_ = true;
    if (backend_) backend_->onDesignResolutionChanged();
}

// Design 480x320 with FIXED_HEIGHT on a 960x480 frame gives 640x320 visible at a scale of 1.5;
// policies other than FIXED_HEIGHT keep the design width instead.
Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT)
        return {designSize_.height * frameSize_.width / frameSize_.height, designSize_.height};
    return {designSize_.width, designSize_.width * frameSize_.height / frameSize_.width};
}

float GLView::getScale() const {
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) return frameSize_.height / designSize_.height;
    return frameSize_.width / designSize_.width;
}

}  // namespace engine
