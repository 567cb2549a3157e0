/*
 * Carries the app through launch, background and return. Launch prepares the view and its design
 * resolution, then builds the Game hub, which measures the screen, and finally runs the splash
 * scene. Going to the background stops drawing and sound and, while the daily gift is already
 * taken, books a reminder for when its day is over. Coming back restarts both, lets the hub
 * recheck the gift and puts a live battle behind its pause menu. The gift state is shared through
 * saved data and Game::giftTime.
 */
#include "AppDelegate.h"

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/NotificationManager.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "scene/SplashScene.h"

#if __has_include("scene/GameScene.h")
#include "scene/GameScene.h"
// Without this macro pauseRunningBattle compiles to an empty body, so the application still builds
// when there is no battle scene.
#define TORVANELLE_HAS_BATTLE 1
#endif

namespace {

constexpr float kDesignWidth = engine::kDefaultDesignSize.width;
constexpr float kDesignHeight = engine::kDefaultDesignSize.height;
constexpr long long kDaySeconds = 86400;

AppDelegate* application = nullptr;

// The pause menu opens only over a live battle that is the screen being shown.
void pauseRunningBattle() {
#ifdef TORVANELLE_HAS_BATTLE
    GameScene* battle = GameScene::getInstance();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // A battle object can exist without being on screen, so its parent must be the running scene
    // itself before the menu is opened.
    if (!battle || !running || battle->getParent() != running) {
        engine::log("AppDelegate: battle flag set without a running battle, ignored.");
        return;
    }
    battle->showPauseMenu();
#endif
}

}  // namespace

AppDelegate* torvanelle_app_init(engine::JNIEnv* env) {
    engine::platformLog(engine::LogLevel::Debug, "main", "torvanelle_app_init");
    if (!application) application = new AppDelegate();
    return application;
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() {
    // Clears the pointer so that a later torvanelle_app_init builds a new object instead of
    // returning a dead one.
    if (application == this) application = nullptr;
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        view = engine::GLView::create("Torvanelle", engine::Rect(0, 0, kDesignWidth, kDesignHeight),
                                      1.0f);
        director->setOpenGLView(view);
    }

    const engine::Size frame = view->getFrameSize();
    // The width test guards the division. A 768 x 1024 frame gives 1.33 and takes the tablet
    // branch; 640 x 960 gives exactly 1.5 and takes the phone branch, as does a frame without
    // width.
    if (frame.width > 0 && frame.height / frame.width < 1.5f) {
        engine::log("AppDelegate: tablet mode, ResolutionPolicy::FIXED_HEIGHT");
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FIXED_HEIGHT);
    } else {
        engine::log("AppDelegate: phone mode, ResolutionPolicy::FIXED_WIDTH");
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FIXED_WIDTH);
    }

    engine::log("Run!!!!!!");
    engine::log("Run!!!!!!");
    // Must follow the design resolution calls: the first getInstance runs the Game constructor,
    // which stores the visible size and origin in its static screen metrics.
    Game* game = Game::getInstance();
    game->setMode(Game::MODE_RELEASE);
    engine::log("Run!!!!!!");

    director->setDisplayStats(game->isDebugMode());
    director->setAnimationInterval(1.0 / 60);
    engine::FileUtils::getInstance()->addSearchPath("artworks");
    director->runWithScene(SplashScene::scene());
    return true;
}

int AppDelegate::reminderDelayMinutes(long long now, long long giftTime) {
    // Gift taken 3600 seconds ago: 86400 - 3600 = 82800 seconds, so 1380 minutes. With 59 seconds
    // left the division gives 0, which is raised to 1.
    long long remaining = kDaySeconds - (now - giftTime);
    // A clock moved back cannot push the reminder beyond a day; a day already over reminds at
    // once instead of handing the Java side a due time in the past.
    if (remaining > kDaySeconds) remaining = kDaySeconds;
    const long long minutes = remaining / 60;
    return minutes < 1 ? 1 : static_cast<int>(minutes);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    AudioManager::getInstance()->pauseAll();
    // Cancelling first keeps reminders from piling up over repeated trips to the background, and
    // leaves none pending when a gift is already waiting.
    NotificationManager::getInstance()->cancelAllNotifications();
    if (DataManager::getInstance()->loadData("KEY_GIFT_FLAG", 1, true) == 0) {
        const long long now = CommonFunction::getInstance()->getCurrentTime();
        // With no hub the gift time counts as 0, so the day is long over and the delay falls to
        // the one-minute minimum.
        const long long giftTime = Game::peekInstance() ? Game::peekInstance()->giftTime : 0;
        NotificationManager::getInstance()->scheduleNotification(
            LocalizedString("NOTIFICATION_DAY_1", "ERROR"), "DAY_1",
            reminderDelayMinutes(now, giftTime), 0, false, 0);
    }
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    AudioManager::getInstance()->resumeAll();
    Game* game = Game::peekInstance();
    // Coming to the foreground does not create the hub; without one there is neither gift state
    // nor battle flag to act on.
    if (!game) return;
    game->checkGiftAfterSleep();
    if (game->battleRunning == 1) pauseRunningBattle();
}
