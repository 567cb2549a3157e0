/*
 * Checks how ad events and backend answers travel through the singletons Game, AdsManager and
 * VORMA, with a simulated Java side and a loopback HTTP server at the far ends. The AdsTest cases
 * raise native or Chartboost events and read the listener's record, or show ads and read the
 * recorded Java calls. The VormaTest cases script the server's reply, run logIn, pump HTTP until
 * the login ends, then read the results from UserDefault, the log and AdsManager. Work from
 * another thread or the network takes effect when the test pumps or drains, so that step must come
 * before the checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "AdsVideoListener.h"
#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/ServiceSettings.h"
#include "GameEngine/VORMA.h"
#include "engine/base64.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"
#include "engine/user_default.h"
#include "http_test_server.h"
#include "http_wait.h"
#include "hub_env.h"
#include "video_recorder.h"

namespace {

class AdsTest : public testing::Test {
protected:
    HubEnvironment env;
    // The order matters: the window gets its size before the game is asked for, and the Java calls
    // recorded up to then are cleared last, so the tests count only their own.
    void SetUp() override {
        HubEnvironment::window(640, 960);
        Game::getInstance();
        env.side.clearCalls();
    }
};

TEST_F(AdsTest, VideoEventsFromTheJavaThreadReachTheListenerOnTheMainThread) {
    VideoRecorder listener;
    AdsManager::getInstance()->setAdsVideoListener(&listener);
    for (const char* native :
         {"onAdsVideoReady", "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed"}) {
        // Raised on a worker thread, the events wait in the main thread queue. The empty record
        // checked below shows that nothing reached the listener before the drain.
        ASSERT_TRUE(env.side.raiseNative(native, platform::JavaSide::Thread::Worker));
    }
    EXPECT_EQ("", listener.events);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ("ready started reward closed ", listener.events);

    // Clearing the listener also clears the reward callback held by CommonFunction, so the reward
    // raised next adds nothing to the record.
    AdsManager::getInstance()->setAdsVideoListener(nullptr);
    EXPECT_EQ(nullptr, CommonFunction::getInstance()->getVideoRewardCallback());
    env.side.raiseNative("onAdsVideoReward", platform::JavaSide::Thread::Main);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ("ready started reward closed ", listener.events);
}

TEST_F(AdsTest, AReadyVideoIsReportedAtRegistration) {
    // The video is ready before anyone listens, so registration itself must report it; no event is
    // raised and no queue drained here.
    env.side.setVideoReady("adfurikun", true);
    VideoRecorder listener;
    AdsManager::getInstance()->setAdsVideoListener(&listener);
    EXPECT_EQ("ready ", listener.events);
}

TEST_F(AdsTest, ChartboostVideoLocationsRaiseTheVideoEvents) {
    VideoRecorder listener;
    AdsManager::getInstance()->setAdsVideoListener(&listener);
    AdsManager* ads = AdsManager::getInstance();
    // Two cached calls give one "ready" and two close calls give one "closed", so those events
    // depend on the location. The reward does not: it is reported although the call names
    // Static-Interstitial.
    ads->onChartboostCached("Static-Interstitial");
    ads->onChartboostCached("Rewarded-Video");
    ads->onChartboostDisplay("Rewarded-Video");
    ads->onChartboostReward("Static-Interstitial", 1);
    ads->onChartboostClose("Static-Interstitial");
    ads->onChartboostClose("Rewarded-Video");
    EXPECT_EQ("ready started reward closed ", listener.events);
    AdsManager::getInstance()->setAdsVideoListener(nullptr);
}

TEST_F(AdsTest, StaticHooksWithoutAListenerDoNothing) {
    AdsManager::onAdsVideoReady();
    AdsManager::onAdsVideoClosed();
    SUCCEED();
}

TEST_F(AdsTest, BannersShowByNameOnce) {
    AdsManager* ads = AdsManager::getInstance();
    // An unknown name must be tolerated; the known banner still works after it.
    ads->showBanner("no such banner");
    AdsBanner* phone = ads->getBanner("Banner-Phone");
    ASSERT_NE(nullptr, phone);
    ads->showBanner("Banner-Phone");
    EXPECT_TRUE(phone->isVisible());
    ads->hideBanner("Banner-Phone");
    EXPECT_FALSE(phone->isVisible());
}

TEST_F(AdsTest, AdstirBannerGoesToTheJavaSide) {
    engine::LogCapture log;
    AdsManager* ads = AdsManager::getInstance();
    ads->createBannerAdstir("MEDIA-1", "2", 1, 2, 3, 4, 5, 6, 7, 8, "bottom");
    EXPECT_TRUE(log.contains("Ads...... Alignment bottom"));
    // The second creation argument, "2", is the name the banner is shown by. Showing it again
    // while it is up must not reach Java twice: two calls here, one showAdstirBanner(2) recorded.
    ads->showBanner("2");
    ads->showBanner("2");
    EXPECT_EQ(1u, env.side.callsTo("initAdstirBanner").size());
    ASSERT_EQ(1u, env.side.callsTo("showAdstirBanner").size());
    EXPECT_EQ("showAdstirBanner(2)", env.side.callsTo("showAdstirBanner")[0].describe());
}

TEST_F(AdsTest, InterstitialByLanguage) {
    Game::getInstance()->showInterstitial();
    EXPECT_TRUE(env.side.callsTo("showNendInterstitial").empty()) << "English: Chartboost";
    // Nothing but the language changes between the two calls on the same Game, so the ad network
    // is picked at the time of showing and not once at start-up.
    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    Game::getInstance()->showInterstitial();
    EXPECT_EQ(1u, env.side.callsTo("showNendInterstitial").size());
}

TEST(AdsSetUp, MoreAppsAndIconStripAddresses) {
    HubEnvironment env;
    HubEnvironment::window(640, 960);
    // Set before the game and the hub are asked for, because both addresses carry the package name
    // in their pn field.
    env.side.setPackageName("com.quendrake.torvanelle");
    Game::getInstance();
    AdsManager* ads = AdsManager::getInstance();
    EXPECT_NE(std::string::npos, ads->getMoreAppsAddress().find(
                                     "/app/apps2.php?l=en&os=android&pn=com.quendrake.torvanelle"));
    EXPECT_NE(std::string::npos, ads->getIconStripAddress().find(
                                     "/ad/android/house_top/?pn=com.quendrake.torvanelle&l=en"));
}

// --- Backend login --------------------------------------------------------------------------

TEST(VormaBody, FormsWithAndWithoutTheDeviceId) {
    // An id of 0 means that none is known and leaves the field out, while 42 adds &id=42 at the
    // end. The space in "Pixel 7" becomes %20.
    EXPECT_EQ("pn=com.a&pv=1.0&ov=14&lang=en&model=Pixel%207&json=1",
              VORMA::loginBody("com.a", "1.0", "14", "en", "Pixel 7", 0));
    EXPECT_EQ("pn=com.a&pv=1.0&ov=14&lang=ja&model=X&json=1&id=42",
              VORMA::loginBody("com.a", "1.0", "14", "ja", "X", 42));
    // The & becomes %26 and the = becomes %3D, so "a&b=c" stays one value. Empty values keep their
    // field names.
    EXPECT_EQ("pn=a%26b%3Dc&pv=&ov=&lang=en&model=&json=1",
              VORMA::loginBody("a&b=c", "", "", "en", "", 0))
        << "values cannot add fields";
}

// Lets the HTTP client go online, with the backend host setting pointing at the loopback server's
// port. The device values set here come back in the expected body: pv=1.2, ov=14, model=Desk.
class VormaTest : public testing::Test {
protected:
    HubEnvironment env;
    HttpTestServer server;
    void SetUp() override {
        engine::HttpClient::getInstance()->setOffline(false);
        engine::Settings::instance().set(service_settings::kBackendHost,
                                         "127.0.0.1:" + std::to_string(server.port()));
        env.side.setPackageName("com.quendrake.torvanelle");
        env.side.setPackageVersion("1.2");
        env.side.setOSVersion("14");
        env.side.setModelName("Desk");
    }
    // logIn only starts the request; pumping is what carries the answer to its handler and ends
    // the login. A failed ASSERT leaves this helper but not the calling test, which goes on to its
    // own checks.
    void loginAndWait() {
        VORMA* vorma = VORMA::getInstance();
        vorma->logIn();
        pumpHttpUntil([&] { return !vorma->isLoggingIn(); });
        ASSERT_FALSE(vorma->isLoggingIn());
    }
    // A second call replaces the reply for the same path, so one test can fail a login and let the
    // next succeed.
    void reply(int status, const std::string& body) {
        HttpTestServer::Reply r;
        r.status = status;
        r.body = body;
        server.route("/vorma/post/post_android.php", r);
    }
};

TEST_F(VormaTest, FirstLoginSavesTheDeviceIdWhichTheNextLoginSends) {
    reply(200, R"({"USERID": 42})");
    engine::LogCapture log;
    loginAndWait();
    ASSERT_EQ(1u, server.received().size());
    const auto request = server.received()[0];
    EXPECT_EQ("POST", request.method);
    // There is no id field, since no device id has been saved yet.
    EXPECT_EQ("pn=com.quendrake.torvanelle&pv=1.2&ov=14&lang=en&model=Desk&json=1", request.body);
    EXPECT_EQ("Basic " + engine::base64Encode(std::string("torvanelle:Tv7q2Kx9")),
              request.header("Authorization"));
    EXPECT_TRUE(log.contains("VORMA login success!"));
    EXPECT_TRUE(log.contains("VORMA HTTP Status Code: 200, tag = VORMA"));
    EXPECT_EQ(42, engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0));
    EXPECT_TRUE(VORMA::getInstance()->isConfigured());
    for (const auto& record : log.records()) {
        EXPECT_EQ(std::string::npos, record.message.find("Tv7q2Kx9")) << "password logged";
    }
}

TEST_F(VormaTest, SavedIdIsSent) {
    // The id can come from nowhere but UserDefault here, and the body must carry it right after
    // json=1.
    engine::UserDefault::getInstance()->setIntegerForKey("device_id", 42);
    reply(200, "{}");
    loginAndWait();
    ASSERT_EQ(1u, server.received().size());
    EXPECT_NE(std::string::npos, server.received()[0].body.find("&json=1&id=42"));
}

TEST_F(VormaTest, FailedStatusSavesNothingAndAllowsAnotherLogin) {
    reply(500, R"({"USERID": 7})");
    engine::LogCapture log;
    loginAndWait();
    // The success line appears for a 500 too, so it tells only that an answer arrived. USERID 7
    // must not be saved, and the login must still end, or the second logIn would send nothing and
    // 8 would never be stored.
    EXPECT_TRUE(log.contains("VORMA login success!"));
    EXPECT_TRUE(log.contains("VORMA HTTP response failed"));
    EXPECT_EQ(0, engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0));
    EXPECT_FALSE(VORMA::getInstance()->isConfigured());
    reply(200, R"({"USERID": 8})");
    loginAndWait();
    EXPECT_EQ(8, engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0));
}

TEST_F(VormaTest, GarbageAnswerIsIgnored) {
    // Status 200 is not enough: a body that is not JSON leaves the client unconfigured, yet the
    // login still has to end for loginAndWait to pass.
    reply(200, "<html>not json</html>");
    loginAndWait();
    EXPECT_FALSE(VORMA::getInstance()->isConfigured());
    EXPECT_EQ(0, engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0));
}

TEST_F(VormaTest, FirstUsableCandidateConfiguresTheHouseAd) {
    // HOUSEAD names an installed app, so it is passed over and HOUSEAD2 is taken, its frequency
    // string "30" becoming 30. DIALOGAD3 is chosen separately; without a link or frequency it
    // reaches the hub as NULL and 0.
    env.side.setInstalledApps({"com.installed"});
    const std::string picture = "127.0.0.1:" + std::to_string(server.port()) + "/house.png";
    reply(200, R"({"HOUSEAD": {"URL_SCHEME": "com.installed", "FREQUENCY": "5"},
                   "HOUSEAD2": {"URL_SCHEME": "com.fresh", "IMG_URL": ")" +
                   picture + R"(", "LINK_URL": "l", "FREQUENCY": "30"},
                   "DIALOGAD3": {"URL_SCHEME": "com.other", "TEXT": "t"}})");
    std::ifstream png(std::string(TORVANELLE_PACK_DIR) + "/UI/ready.png", std::ios::binary);
    HttpTestServer::Reply image;
    image.body.assign(std::istreambuf_iterator<char>(png), {});
    server.route("/house.png", image);
    // The hub's pages load as it is built: keep them on this machine.
    engine::Settings::instance().set(service_settings::kAdHost,
                                     "127.0.0.1:" + std::to_string(server.port()));
    engine::LogCapture log;
    loginAndWait();
    AdsManager* ads = AdsManager::getInstance();
    EXPECT_EQ(30, ads->getHouseAdsFrequency());
    EXPECT_EQ("l", ads->getHouseAdsLink());
    EXPECT_EQ(picture, engine::UserDefault::getInstance()->getStringForKey("HOUSE_ADS_IMAGE_LINK"));
    EXPECT_TRUE(log.contains("AdsManager: setDialogAds t, NULL, 0"));
    // The picture is a request of its own that may outlast the login, so pump again until the
    // popup's item exists.
    pumpHttpUntil([&] { return ads->getHouseAdsItem() != nullptr; });
    EXPECT_NE(nullptr, ads->getHouseAdsItem()) << "the picture was downloaded";
    // Settings is shared by the whole process, so the address of a server that ends with this test
    // must not stay behind.
    engine::Settings::instance().set(service_settings::kAdHost, "ads.quendrake.example");
}

TEST_F(VormaTest, AnAnswerReachingADeletedClientIsDropped) {
    reply(200, R"({"USERID": 42})");
    VORMA::getInstance()->logIn();
    // Nothing has been pumped yet, so the request outlives the client that sent it.
    VORMA::destroyInstance();
    engine::HttpClient* http = engine::HttpClient::getInstance();
    // At most 5000 rounds of 1 ms: a lost answer fails the pending check below instead of hanging
    // the run.
    for (int i = 0; i < 5000 && http->pendingCount() > 0; ++i) {
        http->pump();
        engine::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(0u, http->pendingCount());
    EXPECT_EQ(0, engine::UserDefault::getInstance()->getIntegerForKey("device_id", 0));
    // getInstance builds a new client here; the late answer must not have changed its state
    // either.
    EXPECT_FALSE(VORMA::getInstance()->isLoggingIn());
    EXPECT_FALSE(VORMA::getInstance()->isConfigured());
}

TEST_F(VormaTest, OnlyOneLoginAtATime) {
    reply(200, "{}");
    // The second call must be ignored while the first login runs, and so must the one inside
    // loginAndWait, since nothing is pumped in between. Three calls, one request.
    VORMA::getInstance()->logIn();
    VORMA::getInstance()->logIn();
    EXPECT_TRUE(VORMA::getInstance()->isLoggingIn());
    loginAndWait();
    EXPECT_EQ(1u, server.received().size());
}

}  // namespace
