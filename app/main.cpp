// Desktop host: parses the flags, opens the window (or an off-screen canvas when headless),
// launches the application and runs the frame loop, feeding it mouse, touch and key input.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "create_application.h"
#include "data_folder.h"
#include "engine/armature_manifest.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sdl_renderer.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "engine/window_mapping.h"
#include "frame_times.h"
#include "host_input.h"
#include "launch_options.h"

using namespace engine;
using namespace host;

namespace {

// Headless runs, replays and recordings step this fixed dt, so a session plays the same again.
constexpr float kFixedDt = 1.0f / 60;
// Upper limit for a measured step in the window loop: after a stall of 0.25 s the game advances by
// 0.1 s instead of jumping the whole way.
constexpr float kMaxDt = 0.1f;
// Used when --headless comes without --frames; 60 steps of 1/60 s make one second of game time.
// Without a limit of its own the headless loop would run no frames, since -1 fails its condition
// at once.
constexpr int kHeadlessDefaultFrames = 60;

// The director's visible size in whole pixels. Each side is at least 1, so the canvas is not asked
// to take a zero size.
Size visibleCanvas() {
    Size visible = Director::getInstance()->getVisibleSize();
    return {std::max(1.0f, std::round(visible.width)), std::max(1.0f, std::round(visible.height))};
}

// Called before each mainLoop, so the frame is drawn at the current visible size. The sides are
// already rounded, which makes the int comparison exact and avoids resizing when nothing changed.
void syncCanvas(SdlRenderer& renderer) {
    Size canvas = visibleCanvas();
    if (int(canvas.width) != renderer.canvasWidth() ||
        int(canvas.height) != renderer.canvasHeight()) {
        renderer.resizeCanvas(int(canvas.width), int(canvas.height));
    }
}

// Window events → touches, keys and the application's background/foreground calls.
class WindowInput {
public:
    // Keeps references only: the renderer and the input must outlive this object.
    WindowInput(SdlRenderer& renderer, HostInput& input) : renderer_(renderer), input_(input) {}

    // False when the window was closed.
    bool pump() {
        // Drains the queue before the frame runs. A quit event ends it at once and leaves the
        // events behind it unread.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!handle(event)) return false;
        }
        return true;
    }
    // Reading clears the mark, so one return to the foreground is reported once.
    bool restarted() { return std::exchange(restarted_, false); }

private:
    // The window size, visible size and origin are read for each event, so a resize between two
    // events is taken into account.
    Vec2 toDesign(float windowX, float windowY) const {
        Size visible = Director::getInstance()->getVisibleSize();
        return windowToDesign({windowX, windowY}, renderer_.windowSize(), visible,
                              Director::getInstance()->getVisibleOrigin());
    }
    // Opens a touch and remembers where it is. drag and lift act only on ids held here.
    void press(int id, Vec2 p) {
        held_[id] = p;
        input_.touch(ScriptedInput::Kind::Down, id, p);
    }
    void drag(int id, Vec2 p) {
        // Mouse motion also arrives with no button down; without an entry in held_ it is not a
        // touch and is dropped.
        if (!held_.count(id)) return;
        held_[id] = p;
        input_.touch(ScriptedInput::Kind::Move, id, p);
    }
    void lift(int id, Vec2 p) {
        // A touch already cancelled by going to the background has no entry left, so its later
        // release does not send an Up after the Cancel.
        if (!held_.erase(id)) return;
        input_.touch(ScriptedInput::Kind::Up, id, p);
    }
    // Cancels each open touch at its last known position. fingers_ is left alone: those ids are
    // freed when the finger's own up event arrives.
    void cancelHeld() {
        for (auto& [id, p] : held_) input_.touch(ScriptedInput::Kind::Cancel, id, p);
        held_.clear();
    }
    // Maps SDL's finger ids to small touch ids. A new finger gets the lowest free number from 1
    // up, as 0 belongs to the mouse: with 1 and 2 down, lifting 1 frees it, and the next finger is
    // 1 again. An unknown finger gives -1 when `create` is false.
    int fingerId(SDL_FingerID finger, bool create) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        int id = 1;
        while (
            std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; }))
            ++id;
        fingers_[finger] = id;
        return id;
    }
    void toBackground() {
        // Minimising a window can bring both a focus-lost and a minimised event; the guard lets
        // only the first one through.
        if (background_) return;
        background_ = true;
        // Open touches are cancelled before the background call, so the application is not paused
        // with a finger still down.
        cancelHeld();
        input_.background();
    }
    void toForeground() {
        if (!background_) return;
        background_ = false;
        // Tells the frame loop, through restarted(), not to use the time spent away as the next
        // step.
        restarted_ = true;
        input_.foreground();
    }

    bool handle(const SDL_Event& event) {
        Size window = renderer_.windowSize();
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a finger as a mouse with the id SDL_TOUCH_MOUSEID. Skipping
                // those keeps one finger from arriving as touch 0 and as its own id.
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT)
                    press(0, toDesign(float(event.button.x), float(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    drag(0, toDesign(float(event.motion.x), float(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT)
                    lift(0, toDesign(float(event.button.x), float(event.button.y)));
                break;
            case SDL_FINGERDOWN:
                // Finger coordinates run from 0 to 1 across the window, hence the scaling by its
                // size: x 0.5 in a window 640 wide becomes 320.
                press(fingerId(event.tfinger.fingerId, true),
                      toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
                break;
            case SDL_FINGERMOTION:
                if (int id = fingerId(event.tfinger.fingerId, false); id > 0)
                    drag(id,
                         toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
                break;
            case SDL_FINGERUP:
                if (int id = fingerId(event.tfinger.fingerId, false); id > 0) {
                    lift(id,
                         toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
                    // The id is freed after the lift, and also when the touch had been cancelled
                    // before; otherwise the number would stay taken.
                    fingers_.erase(event.tfinger.fingerId);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode key = event.key.keysym.sym;
                // Escape, Backspace and Android's back key all act as the back key. Held-down
                // repeats are skipped, so one press gives one BackKeyPress.
                if ((key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) &&
                    !event.key.repeat) {
                    input_.key(event.type == SDL_KEYDOWN ? ScriptedInput::Kind::BackKeyPress
                                                         : ScriptedInput::Kind::BackKeyRelease);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        toBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        toForeground();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Logging is enough here: toDesign asks for the window size at each event,
                        // and syncCanvas checks the canvas before each frame.
                        platformLog(LogLevel::Debug, "main", "window resized to %dx%d",
                                    event.window.data1, event.window.data2);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        return true;
    }

    SdlRenderer& renderer_;
    HostInput& input_;
    // Open touches by id, each with its last position, which cancelHeld needs.
    std::map<int, Vec2> held_;
    // SDL finger to touch id, from finger down to finger up.
    std::map<SDL_FingerID, int> fingers_;
    bool background_ = false;
    bool restarted_ = false;
};

void useResourceFolder(const ChosenFolder& pack) {
    platformLog(LogLevel::Info, "main", "resource folder %s (%s)", pack.path.c_str(),
                pack.reason.c_str());
    setResourceRoot(pack.path);
    // Stand-ins for missing pictures get the sizes the manifest gives.
    if (const ResourceManifest& manifest = ResourceManifest::pack(); !manifest.pictures().empty())
        TextureCache::getInstance().usePlaceholderSizes(manifest);
}

// Reports the data folder and takes it for this process. False when another process has it.
bool useDataFolder(const ChosenFolder& data, std::unique_ptr<DataFolderLock>& lock) {
    platformLog(LogLevel::Info, "main", "data folder %s (%s)", data.path.c_str(),
                data.reason.c_str());
    // Filled by acquire; the messages below print it as the holder of the folder or as the reason
    // it cannot be written.
    std::string detail;
    switch (DataFolderLock::acquire(data.path, lock, detail)) {
        case DataFolderLock::Result::Locked:
            break;
        case DataFolderLock::Result::Busy:
            platformLog(LogLevel::Error, "main",
                        "the data folder %s is in use by %s: one torvanelle per data folder; "
                        "quit the other one or pass another --data-dir",
                        data.path.c_str(), detail.c_str());
            return false;
        case DataFolderLock::Result::Unwritable:
            platformLog(LogLevel::Error, "main",
                        "the data folder %s is not writable (%s): nothing will be saved in "
                        "this session",
                        data.path.c_str(), detail.c_str());
            // An unwritable folder is reported but does not stop the start: the function still
            // returns true and the session runs on. Only Busy makes main give up.
            break;
    }
    setWritableFolder(data.path);
    return true;
}

Size windowSizeFor(Size frame) {
    // Asks about the first display. If SDL cannot tell, the frame size is used unchanged;
    // otherwise 5% of the height is kept back, so 1000 usable pixels allow 950.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return frame;
    // Leave room for the window frame.
    return fitWindowToScreen(frame, Size(float(usable.w), float(usable.h) * 0.95f));
}

// The context the application asked for, for GPU renderers that use OpenGL.
void applyContextAttributes(const GLContextAttrs& attrs) {
    // SDL reads these attributes when it creates a window for OpenGL, so this has to run before
    // the renderer is created.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

// An empty path means no screenshot was asked for. A failed write is logged and leaves the exit
// status as it is.
void writeScreenshot(SdlRenderer& renderer, const std::string& path) {
    if (path.empty()) return;
    if (renderer.saveSnapshot(path)) {
        platformLog(LogLevel::Info, "main", "screenshot written to %s", path.c_str());
    } else {
        platformLog(LogLevel::Error, "main", "screenshot %s failed", path.c_str());
    }
}

}  // namespace

// Exit codes: 2 for bad flags or settings that do not load, 3 when another process holds the data
// folder, 1 when SDL, the recording, the renderer or the application fails to start, otherwise 0.
int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "torvanelle: %s\n%s", error.c_str(), launchUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launchUsage().c_str(), stdout);
        return 0;
    }
    if (!options.frameTimesFile.empty()) startFrameTimes(options.frameTimesFile);
    if (options.headless) {
        // Set before SDL_Init and the later SDL calls, since SDL consults these variables when it
        // picks its drivers. The final 1 replaces values already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (options.frames < 0) options.frames = kHeadlessDefaultFrames;
    }
    useResourceFolder(chooseResourceFolder(TORVANELLE_PACK_DIR));
    const ChosenFolder data = chooseDataFolder(options.dataDir);
    std::unique_ptr<DataFolderLock> lock;
    if (!useDataFolder(data, lock)) return 3;
    // Declared after the lock, so every return writes what the store has pending while the data
    // folder is still this process's.
    struct PendingWritesFinished {
        ~PendingWritesFinished() { UserDefault::getInstance()->waitForWrites(); }
    } pendingWritesFinished;
    const ChosenFolder settings = chooseSettingsFile(options.settingsFile);
    if (SDL_Init(options.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        platformLog(LogLevel::Error, "main", "SDL start failed: %s", SDL_GetError());
        return 1;
    }
    std::vector<ScriptedInput> script;
    if (!options.inputFile.empty()) script = loadInputScript(options.inputFile);
    std::unique_ptr<InputRecorder> recorder;
    // The assignment inside the condition runs only when a record file was named; a null result
    // means it could not be opened. Without --record the recorder stays null, which the loops
    // check before using it.
    if (!options.recordFile.empty() && !(recorder = InputRecorder::open(options.recordFile))) {
        SDL_Quit();
        return 1;
    }

    GLView::presetFrameSize(options.frameSize);
    std::unique_ptr<Application> app = createApplication(options, data.path);
    if (!settings.path.empty()) {
        platformLog(LogLevel::Info, "main", "settings file %s (%s)", settings.path.c_str(),
                    settings.reason.c_str());
        if (!loadServiceSettings(settings.path)) {
            // The application goes before SDL is shut down, the same order as at the normal end of
            // main.
            app.reset();
            SDL_Quit();
            return 2;
        }
    }
    // The application has to state its context attributes before they can be passed to SDL, and
    // both must happen before the window exists. Headless runs have no window and skip the second
    // part.
    app->initGLContextAttrs();
    if (!options.headless && GLView::hasGLContextAttrs())
        applyContextAttributes(GLView::getGLContextAttrs());
    std::unique_ptr<SdlRenderer> renderer;
    if (options.headless) {
        // 640x960 is only the starting canvas; syncCanvas resizes it to the visible size before
        // the first frame.
        renderer = SdlRenderer::createOffscreen(640, 960);
    } else {
        Size window = windowSizeFor(options.frameSize);
        renderer = SdlRenderer::createWindowed("Torvanelle", int(window.width), int(window.height),
                                               640, 960);
    }
    if (!renderer) {
        app.reset();
        SDL_Quit();
        return 1;
    }
    platformLog(LogLevel::Info, "main", "%s renderer, frame %gx%g",
                renderer->isSoftware() ? "software" : "GPU", options.frameSize.width,
                options.frameSize.height);

    Director* director = Director::getInstance();
    // The director gets a plain pointer; main keeps ownership and takes the pointer back before
    // destroying the renderer.
    director->setRenderer(renderer.get());
    HostInput input(*app, recorder.get());
    int status = 0;
    if (!app->applicationDidFinishLaunching()) {
        platformLog(LogLevel::Error, "main", "the application did not launch");
        status = 1;
    } else if (options.headless) {
        // Place in the script, kept outside the loop so that each frame's feed carries on from the
        // previous one.
        size_t next = 0;
        for (int frame = 0; frame < options.frames; ++frame) {
            // The frame number is set before the script is fed, and the recorder closes the frame
            // after mainLoop, so input and recording follow the same frame count.
            input.setFrame(frame);
            input.feed(script, next);
            syncCanvas(*renderer);
            director->mainLoop(kFixedDt);
            if (recorder) recorder->endFrame();
        }
        writeScreenshot(*renderer, options.screenshot);
    } else {
        WindowInput window(*renderer, input);
        // Replaying or recording gives up the measured time, since a step that depends on the
        // machine's speed would make the replay drift from the recording.
        const bool fixedStep = !script.empty() || recorder;
        size_t next = 0;
        uint64_t last = SDL_GetPerformanceCounter();
        const double frequency = double(SDL_GetPerformanceFrequency());
        bool wasStopped = false;
        // The count goes up only at the end of a drawn frame. Passes spent stopped do not use up
        // --frames or shift the frame numbers of a script.
        for (int frame = 0; options.frames < 0 || frame < options.frames;) {
            input.setFrame(frame);
            if (!window.pump()) break;
            uint64_t now = SDL_GetPerformanceCounter();
            float dt = std::min(kMaxDt, float(double(now - last) / frequency));
            // Updated on stopped passes too, so the clock does not pile up the length of the
            // pause.
            last = now;
            bool stopped = director->isAnimationStopped();
            if (stopped) {
                wasStopped = true;
                // While stopped, the loop looks for events about 20 times a second instead of
                // spinning; pump still runs, so a return to the foreground or a quit gets through.
                SDL_Delay(50);
                continue;
            }
            // A restarted loop starts from the nominal step, not from the pause's length.
            if (wasStopped || window.restarted()) dt = float(director->getAnimationInterval());
            // Placed last so that it overrides both the measured and the restart step.
            if (fixedStep) dt = kFixedDt;
            wasStopped = false;
            input.feed(script, next);
            syncCanvas(*renderer);
            director->mainLoop(dt);
            if (recorder) recorder->endFrame();
            ++frame;
            // Measured from the start of the frame, so the wait covers only what is left of the
            // interval. At 1/60 s with 5 ms spent, 11.7 ms remain and SDL_Delay gets 11; less than
            // about 1 ms is not waited for.
            double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
            double wait = director->getAnimationInterval() - spent;
            if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
        }
        writeScreenshot(*renderer, options.screenshot);
    }
    // Reached after a failed launch as well. The director ends while the application and renderer
    // still exist, then lets go of the renderer pointer before the renderer is destroyed; the
    // renderer goes before SDL_Quit, as it relies on SDL. The pending writes and the folder lock
    // follow when main returns.
    director->end();
    director->setRenderer(nullptr);
    app.reset();
    renderer.reset();
    SDL_Quit();
    return status;
}
