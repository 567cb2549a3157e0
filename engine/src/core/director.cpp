/*
 * Drives the program frame by frame and holds the running scene. A frame passes through fixed
 * stages: input, tasks, actions, scheduler, scene swap, drawing and release of pooled objects. A
 * scene change asked for while a scene runs waits in a single request slot until the swap stage,
 * which carries it out at once or through a fade. One retained reference follows the scene from
 * the request through the fade to the running slot, so a hand-over clears the old holder instead
 * of retaining again.
 */
#include "engine/director.h"

#include <utility>

#include "engine/action_manager.h"
#include "engine/clock.h"
#include "engine/event_dispatcher.h"
#include "engine/gl_view.h"
#include "engine/input_queue.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes may still be released during static destruction.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      scheduler_(std::make_unique<Scheduler>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

// --- Scenes ---------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        platformLog(LogLevel::Error, "engine", "Director::runWithScene: null scene ignored");
        return;
    }
    // The caller may be code of the running scene itself, so its teardown waits for the swap
    // stage. With nothing running and no fade, the scene enters before this call returns.
    if (running_ || fade_.active) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    enterScene(scene, true);
}

void Director::replaceScene(Scene* scene) { replaceSceneWithFade(0, scene, Color3B::BLACK); }

void Director::replaceSceneWithFade(float duration, Scene* scene, Color3B color) {
    if (!scene) {
        platformLog(LogLevel::Error, "engine", "Director::replaceScene: null scene ignored");
        return;
    }
    scene->retain();
    // The last request wins; the one it replaces is released without ever entering.
    Scene* dropped = request_.scene;
    request_ = Request{scene, duration > 0 ? duration : 0, color};
    // The new request is already stored, so a destructor that asks for yet another scene finds a
    // complete slot. Retaining before this release also keeps a scene alive that is requested
    // twice in a row.
    if (dropped) dropped->release();
}

Scene* Director::getPendingScene() const {
    if (request_.scene) return request_.scene;
    // After the midpoint the fade's target is already the running scene, so it no longer counts as
    // pending.
    if (fade_.active && !fade_.swapped) return fade_.next;
    return nullptr;
}

uint8_t Director::getFadeOverlayOpacity() const {
    if (!fade_.active || fade_.duration <= 0) return 0;
    const double half = fade_.duration / 2.0;
    // The overlay rises to opaque at the midpoint, then falls. In a 1 s fade, 0.25 s gives 0.25 /
    // 0.5 = 0.5 and 0.75 s gives 1 - 0.25 / 0.5 = 0.5; both round to 128.
    double alpha = fade_.swapped ? 1.0 - (fade_.elapsed - half) / half : fade_.elapsed / half;
    if (alpha < 0) alpha = 0;
    if (alpha > 1) alpha = 1;
    return uint8_t(alpha * 255.0 + 0.5);
}

void Director::enterScene(Scene* scene, bool finishEntry) {
    RefPtr<Scene> hold(scene);
    scene->onEnter();
    // onEnter may call end(), which clears running_; the finish call is then skipped.
    if (finishEntry && running_ == scene) scene->onEnterTransitionDidFinish();
}

void Director::swapTo(Scene* next, bool giveExitStart, bool finishEntry) {
    // `next` arrives retained; that reference becomes the running one.
    if (Scene* old = running_) {
        RefPtr<Scene> hold(old);
        // Callers pass false during a fade, because startFade has already made this call on the
        // old scene.
        if (giveExitStart) old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        running_ = nullptr;
        old->release();
        // Last reference gone here: the old scene's destructors run before the new one enters.
    }
    running_ = next;
    enterScene(next, finishEntry);
}

void Director::startFade(const Request& request) {
    fade_ = Fade{};
    fade_.active = true;
    fade_.duration = request.fade;
    fade_.color = request.color;
    // Takes over the request's reference, so there is no retain here.
    fade_.next = request.scene;
    dispatcher_->setEnabled(false);
    if (running_) {
        RefPtr<Scene> hold(running_);
        running_->onExitTransitionDidStart();
    }
}

void Director::advanceFade(float dt) {
    fade_.elapsed += dt;
    const double half = fade_.duration / 2.0;
    // One long step can pass both marks: with a 0.5 s fade and dt 0.6, the swap and the end of the
    // fade happen in the same call.
    if (!fade_.swapped && fade_.elapsed >= half) {
        fade_.swapped = true;
        Scene* next = fade_.next;
        // Cleared before the swap, since the reference now belongs to the running slot. Otherwise
        // an end() called from a scene's callback would release it a second time.
        fade_.next = nullptr;
        swapTo(next, false, false);
    }
    if (fade_.swapped && fade_.elapsed >= fade_.duration) {
        fade_.active = false;
        dispatcher_->setEnabled(true);
        if (running_) {
            RefPtr<Scene> hold(running_);
            running_->onEnterTransitionDidFinish();
        }
    }
}

void Director::swapPoint(float dt) {
    // A request during the first half of a fade retargets it.
    if (request_.scene && fade_.active && !fade_.swapped) {
        // The slot is emptied before any scene code runs, so a request made from a callback is
        // kept as a new one.
        Request request = std::exchange(request_, Request{});
        if (fade_.next) fade_.next->release();
        fade_.next = nullptr;
        if (request.fade > 0) {
            // Only the target changes. The fade keeps its elapsed time, length and colour, and the
            // new request's duration matters only for being above zero.
            fade_.next = request.scene;
        } else {
            // A request without a fade cuts the current one short: input comes back on and the
            // scene enters completely in this frame.
            fade_ = Fade{};
            dispatcher_->setEnabled(true);
            swapTo(request.scene, false, true);
        }
    }
    // A fade counts time from the frame after its request; requests during its second half
    // wait for it to end.
    if (fade_.active) advanceFade(dt);
    if (request_.scene && !fade_.active) {
        Request request = std::exchange(request_, Request{});
        // A fade needs a scene to start from; with none running, the new scene enters directly.
        if (request.fade > 0 && running_)
            startFade(request);
        else
            swapTo(request.scene, true, true);
    }
}

// --- Frame ----------------------------------------------------------------------------------

void Director::dispatchInput() {
    std::vector<InputEvent> events = InputQueue::instance().takeAll();
    for (const InputEvent& event : events) {
        switch (event.kind) {
            case InputEvent::Kind::Touch:
                // running_ is read anew for each event, because a handler can end the running
                // scene.
                dispatcher_->dispatchTouches(running_, event.phase, event.touches);
                break;
            case InputEvent::Kind::KeyReleased:
                dispatcher_->dispatchKey(running_, event.key, false);
                break;
            case InputEvent::Kind::KeyPressed:
                dispatcher_->dispatchKey(running_, event.key, true);
                break;
        }
    }
}

void Director::mainLoop(float dt) {
    if (stopped_) {
        // Time goes on in the background: the frame clock counts the frames that do not run too.
        Clock::instance().countFrame();
        return;
    }
    // A nested frame would clear the autorelease pool while the outer frame may still use objects
    // in it.
    if (stage_ != FrameStage::Idle) {
        platformLog(LogLevel::Error, "engine",
                    "Director::mainLoop: called inside a frame, ignored");
        return;
    }
    ++frames_;
    dt_ = dt;

    stage_ = FrameStage::Input;
    dispatchInput();

    stage_ = FrameStage::Tasks;
    runFrameHooks(FramePhase::Tasks, dt);
    MainThreadQueue::instance().drain();

    stage_ = FrameStage::Actions;
    actions_->update(dt);
    runFrameHooks(FramePhase::AfterActions, dt);

    stage_ = FrameStage::Scheduler;
    scheduler_->update(dt);

    // Comes after the stages where game code runs, so a change without a fade requested there is
    // drawn in this same frame.
    stage_ = FrameStage::Swap;
    swapPoint(dt);

    stage_ = FrameStage::Draw;
    if (renderer_) drawScene(*renderer_);

    stage_ = FrameStage::Release;
    AutoreleasePool::instance().clear();
    stage_ = FrameStage::Idle;
    Clock::instance().countFrame();
}

void Director::drawScene(Renderer& renderer) {
    Node::beginDrawingPass();
    renderer.beginFrame({0, 0, 0, 255});
    if (running_) running_->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    // Filled after the scene so that it covers it; zero opacity skips the fill.
    if (uint8_t alpha = getFadeOverlayOpacity()) {
        const Color3B c = fade_.color;
        renderer.fillRect(AffineTransform::identity(), getVisibleSize(), {c.r, c.g, c.b, alpha},
                          BlendMode::Alpha);
    }
    renderer.endFrame();
}

void Director::end() {
    // The slot is emptied before the release, so a destructor that runs here no longer sees the
    // request.
    if (request_.scene) std::exchange(request_, Request{}).scene->release();
    if (fade_.next) fade_.next->release();
    fade_ = Fade{};
    dispatcher_->setEnabled(true);
    if (Scene* old = running_) {
        RefPtr<Scene> hold(old);
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        running_ = nullptr;
        old->release();
    }
}

// --- Window ---------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    // The new view is retained before the old one is released. A null view is accepted and leaves
    // the director without one.
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getVisibleSize() const {
    if (view_ && view_->hasDesignResolution()) return view_->getVisibleSize();
    return kDefaultDesignSize;
}

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

Size Director::getWinSize() const { return getVisibleSize(); }

}  // namespace engine
