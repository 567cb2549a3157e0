// Desktop host: parses the flags, opens the window (or an off-screen canvas when headless),
// launches the application and runs the frame loop, feeding it mouse, touch and key input.
//
// A run is a list of start steps, then the headless or the windowed loop, then one teardown
// that gives back whatever the steps took, however far they got.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "create_application.h"
#include "data_folder.h"
#include "engine/armature_manifest.h"
#include "engine/clock.h"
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
#include "platform/services_setup.h"
#include "run_clock.h"
#include "window_input.h"

using namespace engine;
using namespace host;

namespace {

// Headless runs, replays and recordings step this fixed dt, so a session plays the same again.
constexpr float kFixedDt = 1.0f / kFixedFramesPerSecond;
constexpr float kMaxDt = 0.1f;
constexpr int kHeadlessDefaultFrames = 60;
// How often a stopped loop (the application in the background) looks at the window again.
constexpr Uint32 kStoppedPollMs = 50;

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;          // SDL, the record file, the renderer or the launch
constexpr int kExitBadStart = 2;        // bad flags or an unreadable settings file
constexpr int kExitDataFolderBusy = 3;  // another process holds the data folder

// What a run has taken so far; finish() gives it back.
struct Host {
    ChosenFolder data;
    ChosenFolder settings;
    std::unique_ptr<DataFolderLock> lock;
    bool storeInUse = false;
    bool sdlStarted = false;
    std::vector<ScriptedInput> script;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<Application> app;
    bool servicesInstalled = false;
    std::unique_ptr<SdlRenderer> renderer;
    bool rendererAttached = false;
    bool launched = false;
};

// A start step answers the exit status to stop with, or nothing to go on.
using StopWith = std::optional<int>;
using StartStep = StopWith (*)(const LaunchOptions& options, Host& host);

Size visibleCanvas() {
    Size visible = Director::getInstance()->getVisibleSize();
    return {std::max(1.0f, std::round(visible.width)), std::max(1.0f, std::round(visible.height))};
}

void syncCanvas(SdlRenderer& renderer) {
    Size canvas = visibleCanvas();
    if (int(canvas.width) != renderer.canvasWidth() ||
        int(canvas.height) != renderer.canvasHeight()) {
        renderer.resizeCanvas(int(canvas.width), int(canvas.height));
    }
}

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
            break;
    }
    setWritableFolder(data.path);
    return true;
}

Size windowSizeFor(Size frame) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return frame;
    // Leave room for the window frame.
    return fitWindowToScreen(frame, Size(float(usable.w), float(usable.h) * 0.95f));
}

// The context the application asked for, for GPU renderers that use OpenGL.
void applyContextAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

void writeScreenshot(SdlRenderer& renderer, const std::string& path) {
    if (path.empty()) return;
    if (renderer.saveSnapshot(path)) {
        platformLog(LogLevel::Info, "main", "screenshot written to %s", path.c_str());
    } else {
        platformLog(LogLevel::Error, "main", "screenshot %s failed", path.c_str());
    }
}

// --- Before any step ----------------------------------------------------------------------------

// The status to exit with at once (usage printed, or help), or nothing to run.
StopWith readFlags(int argc, char** argv, LaunchOptions& options) {
    std::string error;
    if (!parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "torvanelle: %s\n%s", error.c_str(), launchUsage().c_str());
        return kExitBadStart;
    }
    if (options.help) {
        std::fputs(launchUsage().c_str(), stdout);
        return kExitOk;
    }
    return {};
}

void prepareProcess(LaunchOptions& options) {
    if (!options.frameTimesFile.empty()) startFrameTimes(options.frameTimesFile);
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (options.frames < 0) options.frames = kHeadlessDefaultFrames;
    }
}

// --- Start steps, in order ----------------------------------------------------------------------

StopWith takeFolders(const LaunchOptions& options, Host& host) {
    useResourceFolder(chooseResourceFolder(TORVANELLE_PACK_DIR));
    host.data = chooseDataFolder(options.dataDir);
    if (!useDataFolder(host.data, host.lock)) return kExitDataFolderBusy;
    host.storeInUse = true;
    host.settings = chooseSettingsFile(options.settingsFile);
    return {};
}

StopWith startSdl(const LaunchOptions& options, Host& host) {
    if (SDL_Init(options.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        platformLog(LogLevel::Error, "main", "SDL start failed: %s", SDL_GetError());
        return kExitFailed;
    }
    host.sdlStarted = true;
    return {};
}

StopWith openInputFiles(const LaunchOptions& options, Host& host) {
    if (!options.inputFile.empty()) host.script = loadInputScript(options.inputFile);
    if (!options.recordFile.empty() && !(host.recorder = InputRecorder::open(options.recordFile)))
        return kExitFailed;
    return {};
}

// Before the game reads the time: the frame clock for headless runs, replays and recordings,
// whose start a recording names for its replay.
StopWith startClock(const LaunchOptions& options, Host& host) {
    const std::optional<int64_t> recorded =
        options.inputFile.empty() ? std::nullopt : readInputStartTime(options.inputFile);
    const ClockChoice clock = chooseClock(options, recorded, Clock::instance().nowSeconds());
    useClock(clock);
    if (host.recorder) host.recorder->writeStartTime(clock.startSeconds);
    return {};
}

StopWith createApp(const LaunchOptions& options, Host& host) {
    GLView::presetFrameSize(options.frameSize);
    host.app = createApplication(options, host.data.path);
    host.servicesInstalled = true;
    if (!host.settings.path.empty()) {
        platformLog(LogLevel::Info, "main", "settings file %s (%s)", host.settings.path.c_str(),
                    host.settings.reason.c_str());
        if (!loadServiceSettings(host.settings.path)) return kExitBadStart;
    }
    host.app->initGLContextAttrs();
    if (!options.headless && GLView::hasGLContextAttrs())
        applyContextAttributes(GLView::getGLContextAttrs());
    return {};
}

StopWith createRenderer(const LaunchOptions& options, Host& host) {
    const int canvasWidth = int(kDefaultDesignSize.width);
    const int canvasHeight = int(kDefaultDesignSize.height);
    if (options.headless) {
        host.renderer = SdlRenderer::createOffscreen(canvasWidth, canvasHeight);
    } else {
        Size window = windowSizeFor(options.frameSize);
        host.renderer = SdlRenderer::createWindowed("Torvanelle", int(window.width),
                                                    int(window.height), canvasWidth, canvasHeight);
    }
    if (!host.renderer) return kExitFailed;
    platformLog(LogLevel::Info, "main", "%s renderer, frame %gx%g",
                host.renderer->isSoftware() ? "software" : "GPU", options.frameSize.width,
                options.frameSize.height);
    Director::getInstance()->setRenderer(host.renderer.get());
    host.rendererAttached = true;
    return {};
}

StopWith launch(const LaunchOptions&, Host& host) {
    if (!host.app->applicationDidFinishLaunching()) {
        platformLog(LogLevel::Error, "main", "the application did not launch");
        return kExitFailed;
    }
    host.launched = true;
    return {};
}

constexpr StartStep kStartSteps[] = {takeFolders, startSdl,       openInputFiles, startClock,
                                     createApp,   createRenderer, launch};

// --- The frame loops ----------------------------------------------------------------------------

void runHeadless(const LaunchOptions& options, Host& host) {
    HostInput input(*host.app, host.recorder.get());
    Director* director = Director::getInstance();
    size_t next = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        input.setFrame(frame);
        input.feed(host.script, next);
        syncCanvas(*host.renderer);
        director->mainLoop(kFixedDt);
        if (host.recorder) host.recorder->endFrame();
        if (options.frameDelayMs) SDL_Delay(Uint32(options.frameDelayMs));
    }
}

// Wall time between frames, for the windowed loop.
class FramePacer {
public:
    FramePacer()
        : last_(SDL_GetPerformanceCounter()), frequency_(double(SDL_GetPerformanceFrequency())) {}

    // Seconds since the previous call (at most kMaxDt); this frame starts now.
    float sinceLastFrame() {
        frameStart_ = SDL_GetPerformanceCounter();
        const float dt = std::min(kMaxDt, float(double(frameStart_ - last_) / frequency_));
        last_ = frameStart_;
        return dt;
    }
    // Sleeps what is left of `interval` after this frame's work.
    void waitOut(double interval) const {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart_) / frequency_;
        const double wait = interval - spent;
        if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }

private:
    uint64_t last_;
    uint64_t frameStart_ = 0;
    double frequency_;
};

void runWindowed(const LaunchOptions& options, Host& host) {
    HostInput input(*host.app, host.recorder.get());
    WindowInput window(*host.renderer, input);
    Director* director = Director::getInstance();
    const bool fixedStep = Clock::instance().followsFrames();
    size_t next = 0;
    FramePacer pacer;
    bool wasStopped = false;
    for (int frame = 0; options.frames < 0 || frame < options.frames;) {
        input.setFrame(frame);
        if (!window.pump()) break;
        float dt = pacer.sinceLastFrame();
        if (director->isAnimationStopped()) {
            wasStopped = true;
            SDL_Delay(kStoppedPollMs);
            continue;
        }
        // A restarted loop starts from the nominal step, not from the pause's length.
        if (wasStopped || window.restarted()) dt = float(director->getAnimationInterval());
        if (fixedStep) dt = kFixedDt;
        wasStopped = false;
        input.feed(host.script, next);
        syncCanvas(*host.renderer);
        director->mainLoop(dt);
        if (host.recorder) host.recorder->endFrame();
        ++frame;
        pacer.waitOut(director->getAnimationInterval());
        if (options.frameDelayMs) SDL_Delay(Uint32(options.frameDelayMs));
    }
}

// --- The one teardown ---------------------------------------------------------------------------

// Gives back what `host` took, in this order whatever step the run reached: the last frame's
// picture, the game, the services, the window and SDL, the record file, the saves still on their
// way to disk (while the data folder is still this process's), the data folder, the frame log.
int finish(const LaunchOptions& options, Host& host, int status) {
    if (host.launched) writeScreenshot(*host.renderer, options.screenshot);
    if (host.rendererAttached) {
        Director::getInstance()->end();
        Director::getInstance()->setRenderer(nullptr);
    }
    host.app.reset();
    if (host.servicesInstalled) platform::shutdownServices();
    host.renderer.reset();
    if (host.sdlStarted) SDL_Quit();
    host.recorder.reset();
    if (host.storeInUse) UserDefault::getInstance()->waitForWrites();
    host.lock.reset();
    finishFrameTimes();
    return status;
}

int run(const LaunchOptions& options, Host& host) {
    for (StartStep step : kStartSteps) {
        if (const StopWith stop = step(options, host)) return *stop;
    }
    if (options.headless) {
        runHeadless(options, host);
    } else {
        runWindowed(options, host);
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const StopWith stop = readFlags(argc, argv, options)) return *stop;
    prepareProcess(options);
    Host host;
    const int status = run(options, host);
    return finish(options, host, status);
}
