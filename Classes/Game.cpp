/*
 * Measures the screen and seeds the random numbers in the constructor, then starts sound, platform
 * plug-ins and advertising and loads the saved state in init(). Afterwards most methods hand a
 * request to plugin_kit, AdsManager or CommonFunction and return without a result. Answers come
 * back through the on... methods, which pass them to the registered listener or drop them when
 * there is none. The gift and tutorial state is held in fields and read from DataManager at
 * set-up, while the armature flags live in memory only.
 */
#include "Game.h"

#include <cstdlib>

#include "GameCenterListener.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/PluginKit.h"
#include "GameEngine/ServiceSettings.h"
#include "GameEngine/VORMA.h"
#include "SocialShareListener.h"
#include "TutorialStep.h"
#include "enemy/EnemyKinds.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/random.h"

Game* Game::_instance = nullptr;
// These hold no screen measurements until the constructor fills them, so read them only after the
// first getInstance().
engine::Vec2 Game::SCREEN_BASE_SIZE;
engine::Vec2 Game::SCREEN_SIZE;
engine::Vec2 Game::SCREEN_CENTER;
engine::Vec2 Game::SCREEN_GL_SIZE;

namespace {

constexpr long long kDaySeconds = 86400;

// Bare file names: init() puts the "sounds/SFX/" folder in front. The music list below holds whole
// paths and is passed on as it stands.
const char* const kPreloadedSfx[] = {
    "button_press.mp3",       "continue.mp3",
    "continue_count.mp3",     "continue_end.mp3",
    "ene01_attack.mp3",       "ene02_attack.mp3",
    "ene04_bomb_explode.mp3", "ene05_die.mp3",
    "ene05_walk.mp3",         "ene06_attack.mp3",
    "ene07_attack.mp3",       "ene08_die.mp3",
    "ene09_bomb_explode.mp3", "ene09_box_open.mp3",
    "ene10_attack.mp3",       "ene10_attack_charge.mp3",
    "gun_fire01.mp3",         "gun_fire02.mp3",
    "gun_fire03.mp3",         "gun_fire04.mp3",
    "hit_human_die.mp3",      "hit_human01.mp3",
    "hit_human02.mp3",        "hit_mech_die.mp3",
    "hit_mech01.mp3",         "hit_mech02.mp3",
    "hit_mech03.mp3",         "hit_mech04.mp3",
    "item_appear.mp3",        "main_die.mp3",
    "main01_reload.mp3",      "tele_in.mp3",
    "tele_out.mp3",           "title.mp3",
};

const char* const kPreloadedBgm[] = {
    "sounds/BGM/battle_start.mp3",   "sounds/BGM/battle_loop.mp3",
    "sounds/BGM/continue_loop.mp3",  "sounds/BGM/main_menu_start.mp3",
    "sounds/BGM/main_menu_loop.mp3",
};

// Reads the number at the start of the text and ignores what follows: "1200x" gives 1200. Text
// without a leading number, or empty text, gives 0, which init() treats as a gift taken long ago.
long long leadingSeconds(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

}  // namespace

Game* Game::getInstance() {
    if (!_instance) {
        // Stored before init(), so services that init() starts get this hub back.
        _instance = new Game();
        _instance->init();
    }
    return _instance;
}

// Harmless when no hub exists. A later getInstance() builds a new one and runs the whole set-up
// again.
void Game::destroyInstance() {
    delete _instance;
    _instance = nullptr;
}

Game::Game() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    SCREEN_BASE_SIZE =
        engine::Vec2(engine::kDefaultDesignSize.width, engine::kDefaultDesignSize.height);
    // This is the right and top edge of the visible area, not its extent. With origin (0, 40) and
    // a visible area of 640 x 1000 it is (640, 1040), and the centre is (320, 540).
    SCREEN_SIZE = engine::Vec2(origin.x + visible.width, origin.y + visible.height);
    SCREEN_CENTER = engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // The visible size stands in when there is no GL view to ask for the frame size.
    engine::Size frame = visible;
    if (engine::GLView* view = director->getOpenGLView()) frame = view->getFrameSize();
    SCREEN_GL_SIZE = engine::Vec2(frame.width, frame.height);
    engine::log("Game: screen size %f x %f, frame size %f x %f", SCREEN_SIZE.x, SCREEN_SIZE.y,
                SCREEN_GL_SIZE.x, SCREEN_GL_SIZE.y);

    engine::srand48(static_cast<long>(engine::wallClockSeconds()));
    CommonFunction::getInstance()->setShareCallback(nullptr);
    // Enemy and boss files as the enemy kinds number them, then the hero's one.
    for (const int count : {armatureFileCount(false), armatureFileCount(true), 1}) {
        // The list order must match ArmatureKind (enemy 0, boss 1, hero 2), because the flag
        // methods use the kind as the index. All flags start as not loaded.
        armatureLoaded.emplace_back(static_cast<size_t>(count), false);
    }
    initDone = false;
}

Game::~Game() {
    if (_instance == this) _instance = nullptr;
}

void Game::init() {
    if (initDone) return;
    // Set before the work starts, so a second call to init(), even one made during the set-up,
    // returns at once.
    initDone = true;
    // The advertising host and ids further down are read from these settings, so the defaults are
    // registered first.
    service_settings::registerDefaults();
    AudioManager* audio = AudioManager::getInstance();
    CommonFunction* bridge = CommonFunction::getInstance();

    for (const std::string& path : SOUND_BGM) audio->preloadBgm(path);

    plugin_kit::socialInit();
    // The hub passes itself to the review and Play Games plug-ins, which makes it the receiver of
    // their events. The sign-in has to follow the Play Games set-up.
    plugin_kit::reviewInit(this);
    plugin_kit::playGamesInit(this);
    signInGameCenter();

    bridge->initGameShare();
    bridge->setGameShareInfo("Title", "Desc", "http://www.example.com/", "share.png");
    bridge->initGameCenter();

    VORMA::getInstance()->logIn();

    // Asked once for the whole set-up: the answer picks the page language, the advertising
    // networks, the font and languageIndex.
    const bool japanese = isJapaneseDevice();
    const std::string host = service_settings::adHostAddress();
    const std::string query = japanese ? "?l=ja" : "?l=en";
    const std::string homePage = host + "/ad/ios/torvanelle/android_home.php" + query;
    const std::string resultPage = host + "/ad/ios/torvanelle/android_result.php" + query;
    // Screens lower than 1136 get the home view 25 units nearer the top edge: at height 960 its y
    // is 960 - 80 + 25 = 905, at 1136 it is 1056.
    const float offset = SCREEN_SIZE.y < 1136 ? 25 : 0;
    AdsManager* ads = AdsManager::getInstance();
    ads->createWebViewAds(0, homePage, engine::Size(180, 90),
                          engine::Vec2(SCREEN_CENTER.x + 40, SCREEN_SIZE.y - 80 + offset));
    ads->createWebViewAds(1, resultPage, engine::Size(90, 90),
                          engine::Vec2(SCREEN_CENTER.x + 30, 200));

    ads->initVideoAdfurikun(service_settings::get(service_settings::kAdfurikunAppId));
    // The two branches prepare different networks. showInterstitial() repeats this language test,
    // so a change to one choice has to be made in the other as well.
    if (japanese) {
        const std::string mediaId = service_settings::get(service_settings::kAdstirMediaId);
        ads->prepareAdstirMedia(mediaId, {1, 2});
        ads->createBannerAdstir(mediaId, "1", SCREEN_CENTER.x, 50, 320, 50, SCREEN_SIZE.x,
                                SCREEN_SIZE.y, SCREEN_GL_SIZE.x, SCREEN_GL_SIZE.y, "bottom");
        ads->initInterstitialNend(service_settings::get(service_settings::kNendApiKey),
                                  service_settings::get(service_settings::kNendSpotId));
    } else {
        ads->createBannerAdmob(bridge->isTablet() ? "Banner-Tablet" : "Banner-Phone");
        ads->createBannerAdmob("IABRect");
    }

    // Until this point the colours are black, their value in the class. Other classes copy them
    // into labels, as BulletManager does with the yellow and the red.
    textColor = engine::Color3B(209, 224, 227);
    yellowColor = engine::Color3B(253, 196, 47);
    redColor = engine::Color3B(253, 47, 49);
    greenColor = engine::Color3B(26, 238, 68);
    blueColor = engine::Color3B(79, 154, 222);

    // A damaged save reads as -1; the tutorial then starts from its first step.
    tutorialStatus = DataManager::getInstance()->loadData("KEY_TUTORIAL_STATUS", 0, true);
    if (tutorialStatus < 0) {
        engine::log(
            "Game: KEY_TUTORIAL_STATUS is damaged, the tutorial starts from its first step");
        tutorialStatus = 0;
    }

    if (japanese) {
        // The index knows only Japanese (0) and everything else (1). A Chinese device gets 1 and
        // the Latin font, although getLanguage() reports "cn" for it.
        languageIndex = 0;
        fontPath = "fonts/logotypejp_mp_m.ttf";
    } else {
        fontPath = "fonts/AGENCYB.TTF";
        languageIndex = 1;
    }

    for (const char* name : kPreloadedSfx) audio->preloadSfx(std::string("sounds/SFX/") + name);
    for (const char* path : kPreloadedBgm) audio->preloadBgm(path);

    // A damaged flag counts as a waiting gift, so nothing is lost.
    giftWaiting = DataManager::getInstance()->loadData("KEY_GIFT_FLAG", 1, true) == 0 ? 0 : 1;
    // The time matters only while no gift is waiting. A first launch has no saved flag, so the
    // default 1 offers a gift straight away.
    if (giftWaiting == 0) {
        giftTime = leadingSeconds(DataManager::getInstance()->loadData("KEY_SAVE_TIME", "0", true));
        // The gift is due from exactly one day on: taken at 1000, it returns at 87400 but not at
        // 87399. A missing time reads as 0 and makes it due at once. This test runs only during
        // the set-up.
        if (bridge->getCurrentTime() - giftTime >= kDaySeconds) setHasGift();
    }

    bridge->initAlertDialog();
    engine::log("doedoneodne");
}

void Game::signInGameCenter() { plugin_kit::playGamesSignIn(); }

// Leaves giftTime alone; the wait starts anew only when the gift is taken in getGift().
void Game::setHasGift() {
    giftWaiting = 1;
    DataManager::getInstance()->saveData("KEY_GIFT_FLAG", 1, true);
}

// Restarts the daily wait: the flag goes off and the current time is both saved and kept. The
// clock is read once, so the saved text and giftTime agree.
void Game::getGift() {
    giftWaiting = 0;
    DataManager::getInstance()->saveData("KEY_GIFT_FLAG", 0, true);
    const long long now = CommonFunction::getInstance()->getCurrentTime();
    DataManager::getInstance()->saveData("KEY_SAVE_TIME", std::to_string(now), true);
    giftTime = now;
}

// Takes a plain int so that values outside the enum can be named too. The starting mode, 5, gives
// "Unknown".
const char* Game::modeName(int mode) {
    switch (mode) {
        case MODE_CHEAT:
            return "Cheat";
        case MODE_DEBUG:
            return "Debug";
        case MODE_DEBUG_CHEAT:
            return "Debug & Cheat";
        case MODE_HINT:
            return "Hint";
        case MODE_RELEASE:
            return "Release";
        default:
            return "Unknown";
    }
}

// The number is stored without a range check. With a value outside the enum, such as the starting
// 5, the debug, cheat and hint tests are all false.
void Game::setMode(int newMode) {
    mode = static_cast<GameMode>(newMode);
    engine::log("Game mode set to %s", modeName(newMode));
}

bool Game::isTutorialDone() const { return tutorialStatus >= tutorial::kNormalPlayFrom; }

// Asks the device on each call, whereas languageIndex and fontPath keep the answer init() got.
bool Game::isJapaneseDevice() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::JAPANESE;
}

std::string Game::getLanguage() const {
    switch (engine::Device::getCurrentLanguage()) {
        case engine::LanguageType::JAPANESE:
            return "ja";
        case engine::LanguageType::CHINESE:
            return "cn";
        default:
            return "en";
    }
}

void Game::logInFacebook() { plugin_kit::socialLogin(); }
void Game::logOutFacebook() { plugin_kit::socialLogout(); }
bool Game::isLoggedInFacebook() { return plugin_kit::socialIsLoggedIn(); }

void Game::showReview(bool force) { plugin_kit::reviewShow(force); }
void Game::showSignificantEventReview(bool significant) {
    plugin_kit::reviewSignificantEvent(significant);
}

// The listener is told first, then the store page of this package is opened. The page opens
// whether or not a listener is set.
void Game::review() {
    if (storeReviewListener) storeReviewListener->onStoreReviewRate();
    engine::openURL("https://play.google.com/store/apps/details?id=" +
                    CommonFunction::getInstance()->getPackageName());
}

// The review prompt's own event: it only reports to the listener and, unlike review(), opens no
// page.
void Game::onRate() {
    if (storeReviewListener) storeReviewListener->onStoreReviewRate();
}

void Game::signOutGameCenter() { plugin_kit::playGamesSignOut(); }
bool Game::isSignedInGameCenter() { return plugin_kit::playGamesIsSignedIn(); }
std::string Game::getGameCenterAccountId() { return plugin_kit::playGamesPlayerId(); }
std::string Game::getGameCenterAccountInfo(const std::string& field) {
    return plugin_kit::playGamesPlayerAccountField(field);
}

void Game::submitScore(const std::string& leaderboard, int score) {
    engine::log("submit score:%d", score);
    plugin_kit::playGamesSubmitScore(leaderboard, score);
}

// When signed out, this starts the sign-in and drops the request, so the caller has to ask again
// later. The centred scores, the leaderboard and the achievement list work the same way.
// Submitting a score and unlocking or incrementing an achievement go to the plug-in without this
// test.
void Game::retrieveScore(const std::string& leaderboard, int timeSpan, int collection) {
    if (!isSignedInGameCenter()) return signInGameCenter();
    plugin_kit::playGamesMyScore(leaderboard, timeSpan, collection);
}

void Game::retrieveCentreScore(const std::string& leaderboard, int timeSpan, int collection) {
    if (!isSignedInGameCenter()) return signInGameCenter();
    plugin_kit::playGamesCentredScores(leaderboard, timeSpan, collection, 1);
}

void Game::showLeaderboard(const std::string& leaderboard, bool all) {
    if (!isSignedInGameCenter()) return signInGameCenter();
    // With all set, the given name is ignored and an empty one is passed on.
    plugin_kit::playGamesShowLeaderboard(all ? "" : leaderboard);
}

void Game::unlockAchievement(const std::string& name) {
    plugin_kit::playGamesUnlockAchievement(name);
}

void Game::incrementAchievement(const std::string& name, int steps) {
    plugin_kit::playGamesIncrementAchievement(name, steps);
}

void Game::showAchievements() {
    if (!isSignedInGameCenter()) return signInGameCenter();
    plugin_kit::playGamesShowAchievements();
}

// The pointer is kept but not owned, so a listener must be replaced or set to null before it is
// destroyed. The callback is installed only while there is a listener.
void Game::setSocialShareListener(SocialShareListener* listener) {
    socialShareListener = listener;
    CommonFunction::getInstance()->setShareCallback(listener ? &Game::onSocialShareSuccess
                                                             : nullptr);
}

// Static because the bridge takes a plain function, so it finds the hub through _instance. Both
// tests are needed: the report may come after the hub or its listener has gone.
void Game::onSocialShareSuccess() {
    if (_instance && _instance->socialShareListener) {
        _instance->socialShareListener->onSocialShareSuccess();
    }
}

void Game::showInterstitial() {
    if (isJapaneseDevice()) {
        AdsManager::getInstance()->showInterstitialNend();
    } else {
        AdsManager::getInstance()->showChartboost("Static-Interstitial");
    }
}

bool Game::isArmatureLoaded(ArmatureKind kind, int number) const {
    const size_t k = static_cast<size_t>(kind);
    // Zero needs its own test: it would pass the size comparison and then index one place before
    // the first flag. Number 1 is element 0.
    if (k >= armatureLoaded.size() || number < 1 ||
        static_cast<size_t>(number) > armatureLoaded[k].size()) {
        return false;
    }
    return armatureLoaded[k][number - 1];
}

// Only records the state; loading and releasing the files is up to the caller, who must keep the
// flag in step. A number out of range is logged and changes nothing.
void Game::setArmatureLoaded(ArmatureKind kind, int number, bool loaded) {
    const size_t k = static_cast<size_t>(kind);
    if (k >= armatureLoaded.size() || number < 1 ||
        static_cast<size_t>(number) > armatureLoaded[k].size()) {
        engine::log("Game: no armature flag %d of kind %d", number, static_cast<int>(kind));
        return;
    }
    armatureLoaded[k][number - 1] = loaded;
}

// The event is not stored, here or in the methods below, so a listener registered later does not
// hear of it. The listener is not owned and must be cleared before it goes.
void Game::onConnectionStatusChanged(int status) {
    if (gameCenterListener) gameCenterListener->onGameCenterConnectionStatusChanged(status);
}

void Game::onScoreSubmitted(const std::string& leaderboard, int score, bool newBestToday,
                            bool newBestThisWeek, bool newBestAllTime) {
    if (gameCenterListener) {
        gameCenterListener->onGameCenterScoreSubmitted(leaderboard, score, newBestToday,
                                                       newBestThisWeek, newBestAllTime);
    }
}

void Game::onIncrementalAchievementUnlocked(const std::string& name) {
    if (gameCenterListener) gameCenterListener->onGameCenterIncrementalAchievementUnlocked(name);
}

void Game::onIncrementalAchievementStep(const std::string& name, int step) {
    if (gameCenterListener) gameCenterListener->onGameCenterIncrementalAchievementStep(name, step);
}

void Game::onAchievementUnlocked(const std::string& name, bool newlyUnlocked) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterAchievementUnlocked(name, newlyUnlocked);
}
