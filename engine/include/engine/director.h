#pragma once

#include <cstdint>
#include <memory>

#include "engine/geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Where the director is inside a frame (what "now" means for new actions and requests).
enum class FrameStage { Idle, Input, Tasks, Actions, Scheduler, Swap, Draw, Release };

// The frame loop and scene manager (one per process). Works without any window: the visible size
// is then the design size 640 x 960.
class Director {
public:
    static Director* getInstance();

    // Enters the first scene at once (a running scene makes this a replaceScene).
    void runWithScene(Scene* scene);
    // Records the request; the swap happens at this frame's swap point. A later request before
    // the swap replaces this one and releases its scene without entering it.
    void replaceScene(Scene* scene);
    // Fade through `color`: exit-start at the request's swap point, swap when d/2 has passed,
    // entry-finished at d. No touches are dispatched meanwhile.
    void replaceSceneWithFade(float duration, Scene* scene, Color3B color = Color3B::BLACK);
    Scene* getRunningScene() const { return running_; }
    // The scene waiting to be swapped in (a request or a fade before its midpoint).
    Scene* getPendingScene() const;
    bool isFading() const { return fade_.active; }
    // Overlay opacity of the fade, 0 when none.
    uint8_t getFadeOverlayOpacity() const;

    // A stopped loop runs no phase at all.
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    GLView* getOpenGLView() const { return view_; }
    // Retains the view.
    void setOpenGLView(GLView* view);

    // Phase f draws through this renderer when one is attached (not owned).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // One frame: a input, b tasks, c actions, d scheduler, e swap point, f draw, g auto-release.
    void mainLoop(float dt);
    // Draws the running scene and the fade overlay into `renderer` (begin and end included).
    void drawScene(Renderer& renderer);
    unsigned getTotalFrames() const { return frames_; }
    // Counts frames from 0 again (a test host starting the next test).
    void resetTotalFrames() { frames_ = 0; }
    float getDeltaTime() const { return dt_; }
    FrameStage getFrameStage() const { return stage_; }

    // Leaves the running scene (exit, clean-up, release) and drops any pending request.
    void end();

    ActionManager* getActionManager() const { return actions_.get(); }
    Scheduler* getScheduler() const { return scheduler_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }

private:
    Director();
    ~Director();

    struct Request {
        Scene* scene = nullptr;  // retained
        float fade = 0;
        Color3B color = Color3B::BLACK;
    };
    struct Fade {
        bool active = false;
        bool swapped = false;
        float duration = 0;
        double elapsed = 0;
        Color3B color = Color3B::BLACK;
        Scene* next = nullptr;  // retained until the swap
    };

    void dispatchInput();
    void swapPoint(float dt);
    void startFade(const Request& request);
    void advanceFade(float dt);
    void swapTo(Scene* next, bool giveExitStart, bool finishEntry);
    void enterScene(Scene* scene, bool finishEntry);

    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    Scene* running_ = nullptr;  // retained
    Request request_;
    Fade fade_;
    GLView* view_ = nullptr;  // retained
    Renderer* renderer_ = nullptr;
    bool stopped_ = false;
    bool displayStats_ = false;
    double interval_ = 1.0 / 60;
    unsigned frames_ = 0;
    float dt_ = 0;
    FrameStage stage_ = FrameStage::Idle;
};

}  // namespace engine
