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
#include <cstring>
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
#include "engine/image.h"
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
#include "output_file.h"
#include "platform/services_setup.h"
#include "png_bytes.h"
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

// The window's icon, in the pack.
constexpr const char* kWindowIcon = "icon/torvanelle-64.png";

// What a run has taken so far; finish() gives it back.
struct Host {
    ChosenFolder data;
    ChosenFolder settings;
    std::unique_ptr<DataFolderLock> lock;
    bool storeInUse = false;
    bool sdlStarted = false;
    InputScript script;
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

void useResourceFolder(const ChosenFolder& pack) {
    platformLog(LogLevel::Info, "main", "resource folder %s (%s)", pack.path.c_str(),
                pack.reason.c_str());
    setResourceRoot(pack.path);
    // Stand-ins for missing pictures get the sizes the manifest gives.
    if (const ResourceManifest& manifest = ResourceManifest::pack(); !manifest.pictures().empty())
        TextureCache::getInstance().usePlaceholderSizes(manifest);
}

// Reports the data folder and takes it for this process. False when it cannot be had: another
// process holds it, or its lock file cannot be taken (saving there unlocked could overwrite
// another process's saves). A folder nothing can be written into runs without saving.
bool useDataFolder(const ChosenFolder& data, std::unique_ptr<DataFolderLock>& lock) {
    platformLog(LogLevel::Info, "main", "data folder %s (%s)", data.path.c_str(),
                data.reason.c_str());
    std::string detail;
    switch (DataFolderLock::acquire(data.path, lock, detail)) {
        case DataFolderLock::Result::Locked:
            if (!lock->pidProblem().empty())
                platformLog(LogLevel::Warn, "main", "the data folder %s is locked, but %s",
                            data.path.c_str(), lock->pidProblem().c_str());
            break;
        case DataFolderLock::Result::Busy:
            platformLog(LogLevel::Error, "main",
                        "the data folder %s is in use by %s: one torvanelle per data folder; "
                        "quit the other one or pass another --data-dir",
                        data.path.c_str(), detail.c_str());
            return false;
        case DataFolderLock::Result::Refused:
            platformLog(LogLevel::Error, "main",
                        "the data folder %s cannot be locked: %s; without the lock a second "
                        "torvanelle could overwrite its saves. Remove %s or pass another "
                        "--data-dir",
                        data.path.c_str(), detail.c_str(), kLockFileName);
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

// False (logged) when the picture could not be written in full.
bool writeScreenshot(SdlRenderer& renderer, const std::string& path) {
    if (path.empty()) return true;
    const std::string png = encodePng(renderer.snapshot());
    std::string error = "nothing to encode";
    if (!png.empty() && writeOutputFile(path, png, error)) {
        platformLog(LogLevel::Info, "main", "screenshot written to %s", path.c_str());
        return true;
    }
    platformLog(LogLevel::Error, "main", "screenshot %s failed (%s)", path.c_str(), error.c_str());
    return false;
}

void setWindowIcon(SDL_Window* window) {
    const std::string path = resolveResource(kWindowIcon);
    Image icon = path.empty() ? Image() : readImage(path);
    SDL_Surface* surface = icon.empty() ? nullptr
                                        : SDL_CreateRGBSurfaceWithFormatFrom(
                                              icon.rgba.data(), icon.width, icon.height, 32,
                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        platformLog(LogLevel::Warn, "main", "no window icon (%s)", kWindowIcon);
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The first of the desktop's preferred languages the game speaks; English when none.
std::string localeLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string chosen;
    for (SDL_Locale* l = locales; l && l->language && chosen.empty(); ++l) {
        if (SDL_strcasecmp(l->language, "ja") == 0) chosen = "ja";
        if (SDL_strcasecmp(l->language, "en") == 0) chosen = "en";
    }
    SDL_free(locales);
    return chosen;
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
    if (options.version) {
        std::printf("torvanelle %s\n", TORVANELLE_VERSION);
        return kExitOk;
    }
    return {};
}

// --log-level, else $TORVANELLE_LOG, else Info and above. A variable that names no level is said
// (its value is not repeated) and Info kept.
void chooseLogLevel(const LaunchOptions& options) {
    const char* variable = std::getenv("TORVANELLE_LOG");
    LogLevel level = LogLevel::Info;
    bool badVariable = false;
    if (options.logLevel) {
        level = *options.logLevel;
    } else if (variable && *variable && !parseLogLevel(variable, level)) {
        level = LogLevel::Info;
        badVariable = true;
    }
    setLogLevel(level);
    if (badVariable)
        platformLog(LogLevel::Warn, "main",
                    "TORVANELLE_LOG is verbose, debug, info, warn or error; info used");
}

// --language, else the desktop's locale, else English.
void chooseLanguage(LaunchOptions& options) {
    if (!options.language.empty()) return;
    options.language = localeLanguage();
    platformLog(LogLevel::Info, "main", "language %s (%s)",
                options.language.empty() ? "en" : options.language.c_str(),
                options.language.empty() ? "default" : "locale");
}

void prepareProcess(LaunchOptions& options) {
    chooseLogLevel(options);
    chooseLanguage(options);
    // Frames wait for the display's refresh where the renderer can.
    if (!options.headless) SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    if (!options.frameTimesFile.empty()) startFrameTimes(options.frameTimesFile);
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (options.frames < 0) options.frames = kHeadlessDefaultFrames;
    }
}

// --- Start steps, in order ----------------------------------------------------------------------

StopWith takeFolders(const LaunchOptions& options, Host& host) {
    std::string tried;
    const std::optional<ChosenFolder> pack = chooseResourceFolder(
        besideProgram(TORVANELLE_PACK_FROM_PROGRAM), TORVANELLE_PACK_DIR, tried);
    if (!pack) {
        platformLog(LogLevel::Error, "main",
                    "no resource pack (a folder holding manifest.json); tried %s. Install the "
                    "game (cmake --install) or point TORVANELLE_RESOURCES at a pack",
                    tried.c_str());
        return kExitFailed;
    }
    useResourceFolder(*pack);
    host.data = chooseDataFolder(options.dataDir);
    if (!useDataFolder(host.data, host.lock)) return kExitDataFolderBusy;
    host.storeInUse = true;
    host.settings = chooseSettingsFile(options.settingsFile);
    return {};
}

StopWith startSdl(const LaunchOptions& options, Host& host) {
    if (SDL_Init(options.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        platformLog(LogLevel::Error, "main", "SDL start failed: %s%s", SDL_GetError(),
                    options.headless ? "" : " (without a display, run with --headless)");
        return kExitFailed;
    }
    host.sdlStarted = true;
    return {};
}

// Without a display SDL falls back to a video driver that draws nowhere: a window nobody sees,
// running until killed. Asked for by name (SDL_VIDEODRIVER), it is the caller's choice.
StopWith refuseInvisibleWindow(const LaunchOptions& options, Host&) {
    if (options.headless) return {};
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked)) return {};
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return {};
    platformLog(LogLevel::Error, "main",
                "no display to open the window on (SDL found only its %s driver): run with "
                "--headless for a run without a window, or start from a desktop session",
                driver);
    return kExitFailed;
}

StopWith openInputFiles(const LaunchOptions& options, Host& host) {
    if (!options.inputFile.empty()) {
        std::string error;
        if (!readInputScript(options.inputFile, host.script, error)) {
            platformLog(LogLevel::Error, "main", "cannot read input file %s (%s)",
                        options.inputFile.c_str(), error.c_str());
            return kExitBadStart;
        }
    }
    if (!options.recordFile.empty()) {
        std::string error;
        if (!(host.recorder = InputRecorder::open(options.recordFile, error))) {
            platformLog(LogLevel::Error, "main", "cannot create the record file %s (%s)",
                        options.recordFile.c_str(), error.c_str());
            return kExitBadStart;
        }
    }
    return {};
}

// Before the game reads the time: the frame clock for headless runs, replays and recordings,
// whose start a recording names for its replay.
StopWith startClock(const LaunchOptions& options, Host& host) {
    const ClockChoice clock =
        chooseClock(options, host.script.startTime, Clock::instance().nowSeconds());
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

// The window's icon, and whether frames wait for the display's refresh.
StopWith dressWindow(const LaunchOptions& options, Host& host) {
    SDL_Window* window = host.renderer->window();
    if (options.headless || !window) return {};
    setWindowIcon(window);
    SDL_RendererInfo info{};
    if (SDL_Renderer* renderer = SDL_GetRenderer(window);
        renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        platformLog(
            LogLevel::Info, "main", "vsync %s",
            (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off (the renderer has none)");
    }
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

constexpr StartStep kStartSteps[] = {takeFolders,    startSdl,    refuseInvisibleWindow,
                                     openInputFiles, startClock,  createApp,
                                     createRenderer, dressWindow, launch};

// --- The frame loops ----------------------------------------------------------------------------

void runHeadless(const LaunchOptions& options, Host& host) {
    HostInput input(*host.app, host.recorder.get());
    Director* director = Director::getInstance();
    size_t next = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        input.setFrame(frame);
        input.feed(host.script.events, next);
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
        input.feed(host.script.events, next);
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
// A run that went well but could not write an output ends with kExitOutputFailed.
int finish(const LaunchOptions& options, Host& host, int status) {
    bool outputsWritten = true;
    if (host.launched && !writeScreenshot(*host.renderer, options.screenshot))
        outputsWritten = false;
    if (host.rendererAttached) {
        Director::getInstance()->end();
        Director::getInstance()->setRenderer(nullptr);
    }
    host.app.reset();
    if (host.servicesInstalled) platform::shutdownServices();
    host.renderer.reset();
    if (host.sdlStarted) SDL_Quit();
    if (host.recorder && !host.recorder->close()) outputsWritten = false;
    host.recorder.reset();
    if (host.storeInUse) UserDefault::getInstance()->waitForWrites();
    host.lock.reset();
    if (!finishFrameTimes()) outputsWritten = false;
    return status == kExitOk && !outputsWritten ? kExitOutputFailed : status;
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
