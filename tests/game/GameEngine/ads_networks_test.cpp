/*
 * Drives the ads hub and its banner objects, and checks which network each request ends up at and
 * how kit events and server answers change the hub's state. Requests leave the hub by two recorded
 * routes, calls into the AdMob and Chartboost kits and calls over the Java bridge, and the tests
 * compare those records. A typical test sets readiness, language or the wanted flag, clears the
 * records, acts, and then reads the calls and the log. Clearing has to come after the preparation,
 * or calls made while preparing would be counted. Events travel the other way, through the
 * listener pointers that the hub registers with the kits.
 */
#include <gtest/gtest.h>

#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "ads_env.h"
#include "engine/log.h"
#include "engine/random.h"
#include "http_test_server.h"
#include "platform/admob.h"

namespace {

using AdsNetworksTest = AdsTestBase;

// --- Banners -------------------------------------------------------------------------------------

TEST_F(AdsNetworksTest, BannerOperationsChangeTheWantedStateOnlyWhenAsked) {
    // The wanted flag is what isVisible() reports. It can differ from what the kit was told:
    // show(false) from not wanted still sends the show calls, yet isVisible() stays false.
    struct Case {
        bool wantedBefore;
        bool show;  // else hide
        bool changeWanted;
        bool wantedAfter;
        std::vector<std::string> admob;  // kit calls
        const char* adstir;              // Java call
    };
    // The calls depend on show or hide alone, and the flag moves only when changeWanted is true.
    // For example, wanted true with hide(false) sends the hide call and leaves wanted true. Hiding
    // a banner that is not wanted still sends the call, because these objects do no filtering of
    // their own.
    const Case cases[] = {
        {false,
         true,
         true,
         true,
         {"AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)"},
         "showAdstirBanner(1)"},
        {false,
         true,
         false,
         false,
         {"AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)"},
         "showAdstirBanner(1)"},
        {true,
         true,
         false,
         true,
         {"AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)"},
         "showAdstirBanner(1)"},
        {true, false, true, false, {"AdMob.hide(Banner-Phone)"}, "hideAdstirBanner(1)"},
        {true, false, false, true, {"AdMob.hide(Banner-Phone)"}, "hideAdstirBanner(1)"},
        {false, false, false, false, {"AdMob.hide(Banner-Phone)"}, "hideAdstirBanner(1)"},
    };
    AdsBannerAdmob admob("Banner-Phone");
    // The second argument is the spot as text; it comes back as the number 1 in the expected Java
    // calls.
    AdsBannerAdstir adstir("MEDIA", "1", 0, 0, 0, 0, 0, 0, 0, 0, "bottom");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.show ? "show(" : "hide(") + (c.changeWanted ? "true" : "false") +
                     ") from wanted " + (c.wantedBefore ? "true" : "false"));
        // The starting flag is set before the records are cleared, so nothing this step may send
        // can count towards the case.
        for (AdsBanner* banner :
             {static_cast<AdsBanner*>(&admob), static_cast<AdsBanner*>(&adstir)})
            banner->setVisible(c.wantedBefore);
        platform::KitSimulator::instance().clearCalls();
        env.side.clearCalls();
        // Both kinds run before the records are read. They don't mix, since the AdMob banner shows
        // up only in the kit calls and the Adstir banner only in the Java calls.
        for (AdsBanner* banner :
             {static_cast<AdsBanner*>(&admob), static_cast<AdsBanner*>(&adstir)}) {
            if (c.show) {
                banner->show(c.changeWanted);
            } else {
                banner->hide(c.changeWanted);
            }
            EXPECT_EQ(c.wantedAfter, banner->isVisible());
        }
        EXPECT_EQ(c.admob, kitCalls());
        const auto java = env.side.calls();
        // This has to stop the test on a mismatch, because the next line reads the first entry.
        ASSERT_EQ(1u, java.size());
        EXPECT_EQ(c.adstir, java[0].describe());
    }
}

// A banner without a name is called by a single space, not by an empty string. The wanted flag
// belongs to the base class, so show(true) sets it on a plain AdsBanner too.
TEST_F(AdsNetworksTest, BannerDefaultsAndNames) {
    AdsBanner plain;
    EXPECT_EQ(" ", plain.getName());
    EXPECT_FALSE(plain.isVisible());
    plain.setName("Banner-Tablet");
    EXPECT_EQ("Banner-Tablet", plain.getName());
    plain.show(true);
    EXPECT_TRUE(plain.isVisible());
}

// Leading blanks and a sign are accepted, and reading ends at the first character that is not a
// digit, so "12x" gives 12. Text that doesn't start with a number gives -1, and so does a number
// too large for an int: "99999999999" is neither cut off nor clamped.
TEST(AdstirSpot, ReadsTheLeadingNumberAsAStreamDoes) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1},   {" ", -1},  {"", -1},  {"12x", 12},         {"  7", 7},
        {"x1", -1}, {"-3", -3}, {"+4", 4}, {"99999999999", -1},
    };
    for (const auto& [text, spot] : cases) EXPECT_EQ(spot, AdsBannerAdstir::stoi(text)) << text;
}

// The second argument of createBannerAdstir serves as both the name and the spot. A single space
// can't be read as a number, so the spot becomes -1, but the banner is still created and is still
// found under the name " ".
TEST_F(AdsNetworksTest, AnAdstirBannerWithoutANumberUsesSpotMinusOne) {
    engine::LogCapture log;
    ads->createBannerAdstir("MEDIA", " ", 320, 50, 320, 50, 640, 960, 640, 960, "bottom");
    EXPECT_TRUE(log.contains("Ads...... Alignment bottom"));
    ads->showBanner(" ");
    EXPECT_EQ(std::vector<std::string>{"showAdstirBanner(-1)"}, javaCalls("showAdstirBanner"));
    const auto init = javaCalls("initAdstirBanner");
    ASSERT_EQ(1u, init.size());
    // Only the start of the argument list is compared: the media text in quotes, the spot as a
    // bare number, then the first two sizes.
    EXPECT_NE(std::string::npos, init[0].find("\"MEDIA\", -1, 320, 50"));
}

// Unlike the banner objects, the hub looks at the wanted flag before it passes a request on, so
// repeated requests don't reach the kit again.
TEST_F(AdsNetworksTest, BannersByNameAndAll) {
    ads->createBannerAdmob("Banner-Phone");
    ads->createBannerAdmob("IABRect");
    EXPECT_TRUE(kitCalls().empty()) << "creating shows nothing";

    // Of these four requests only the first causes calls. The second finds the banner already
    // wanted, and the unknown names are ignored.
    ads->showBanner("Banner-Phone");
    ads->showBanner("Banner-Phone");
    ads->showBanner("no such banner");
    ads->hideBanner("no such banner");
    EXPECT_EQ((std::vector<std::string>{"AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)"}),
              kitCalls())
        << "a wanted banner is not shown twice";

    platform::KitSimulator::instance().clearCalls();
    // Without a name the request covers the whole set, but IABRect has not been shown yet, so just
    // one hide call goes out.
    ads->hideBanner();
    EXPECT_EQ(std::vector<std::string>{"AdMob.hide(Banner-Phone)"}, kitCalls())
        << "only wanted banners are hidden";
    EXPECT_FALSE(ads->getBanner("Banner-Phone")->isVisible());

    platform::KitSimulator::instance().clearCalls();
    ads->showBanner();
    // Both banners are unwanted at this point, so each gets a cache and a show call: 2 x 2 = 4.
    EXPECT_EQ(4u, kitCalls().size());
    EXPECT_TRUE(ads->getBanner("IABRect")->isVisible());
    // Hiding by name must leave the other banner's flag alone.
    ads->hideBanner("IABRect");
    EXPECT_FALSE(ads->getBanner("IABRect")->isVisible());
    EXPECT_TRUE(ads->getBanner("Banner-Phone")->isVisible());
}

// --- Kit callbacks
// ---------------------------------------------------------------------------------

TEST_F(AdsNetworksTest, AdMobEventsReShowOrDropAWantedBanner) {
    // An event acts only on a wanted banner. A received ad shows it again without another cache
    // call. A failure hides it and also clears the flag, so a later received event falls under the
    // second row and shows nothing.
    struct Case {
        bool received;  // else failed
        bool wanted;
        std::vector<std::string> calls;
        bool wantedAfter;
        const char* log;
    };
    const Case cases[] = {
        {true,
         true,
         {"AdMob.show(Banner-Phone)"},
         true,
         "AdsManager::adViewDidReceiveAd Banner-Phone"},
        {true, false, {}, false, "AdsManager::adViewDidReceiveAd Banner-Phone"},
        {false,
         true,
         {"AdMob.hide(Banner-Phone)"},
         false,
         "AdsManager::adViewDidFailToReceiveAdWithError Banner-Phone no fill"},
        {false,
         false,
         {},
         false,
         "AdsManager::adViewDidFailToReceiveAdWithError Banner-Phone no fill"},
    };
    ads->createBannerAdmob("Banner-Phone");
    AdsBanner* banner = ads->getBanner("Banner-Phone");
    platform::AdMobListener* listener = platform::AdMob::getListener();
    // The hub itself is the listener. The test stops here if it is not, because the events below
    // are raised through this pointer and must arrive at the hub whose banner is examined.
    ASSERT_EQ(static_cast<platform::AdMobListener*>(ads), listener);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log + std::string(c.wanted ? " wanted" : " not wanted"));
        // The flag is set on the banner directly rather than through the hub, since each row needs
        // its own starting state whatever the row before left behind.
        banner->setVisible(c.wanted);
        platform::KitSimulator::instance().clearCalls();
        engine::LogCapture log;
        if (c.received) {
            listener->adViewDidReceiveAd("Banner-Phone");
        } else {
            listener->adViewDidFailToReceiveAdWithError("Banner-Phone", "no fill");
        }
        EXPECT_EQ(c.calls, kitCalls());
        EXPECT_EQ(c.wantedAfter, banner->isVisible());
        EXPECT_TRUE(log.contains(c.log));
    }
    // The screen events are checked by their log lines alone, with a capture of their own so that
    // lines from the loop can't satisfy the checks.
    engine::LogCapture log;
    listener->adViewWillPresentScreen("Banner-Phone");
    listener->adViewDidDismissScreen("Banner-Phone");
    listener->adViewWillDismissScreen("Banner-Phone");
    listener->adViewWillLeaveApplication("Banner-Phone");
    for (const char* line : {"AdsManager::adViewWillPresentScreen Banner-Phone",
                             "AdsManager::adViewDidDismissScreen Banner-Phone",
                             "AdsManager::adViewWillDismissScreen Banner-Phone",
                             "AdsManager::adViewWillLeaveApplication Banner-Phone"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(AdsNetworksTest, ChartboostEventsMapToVideoEvents) {
    using Listener = platform::ChartboostListener;
    // The callbacks take different arguments, so each row wraps its own in a function that needs
    // just the listener and the location. The expected events are kept apart per location because
    // the hub treats the two differently.
    struct Case {
        const char* name;
        std::function<void(Listener*, const std::string&)> raise;
        const char* onVideo;         // listener events for "Rewarded-Video"
        const char* onInterstitial;  // for "Static-Interstitial"
        const char* log;             // %s: the location
    };
    // Cached, display and close are passed on for Rewarded-Video only, as ready, started and
    // closed. A reward is passed on for either location. The other rows are only logged, and the
    // should-display question must be answered with true for both locations.
    const Case cases[] = {
        {"cached", [](Listener* l, const std::string& at) { l->onChartboostCached(at); }, "ready ",
         "", "AdsManager::onChartboostCached %s"},
        {"should display",
         [](Listener* l, const std::string& at) { EXPECT_TRUE(l->onChartboostShouldDisplay(at)); },
         "", "", "AdsManager::onChartboostShouldDisplay %s"},
        {"display", [](Listener* l, const std::string& at) { l->onChartboostDisplay(at); },
         "started ", "", "AdsManager::onChartboostDisplay %s"},
        {"dismiss", [](Listener* l, const std::string& at) { l->onChartboostDismiss(at); }, "", "",
         "AdsManager::onChartboostDismiss %s"},
        {"close", [](Listener* l, const std::string& at) { l->onChartboostClose(at); }, "closed ",
         "", "AdsManager::onChartboostClose %s"},
        {"click", [](Listener* l, const std::string& at) { l->onChartboostClick(at); }, "", "",
         "AdsManager::onChartboostClick %s"},
        {"reward", [](Listener* l, const std::string& at) { l->onChartboostReward(at, 3); },
         "reward ", "reward ", "AdsManager::onChartboostReward %s 3"},
        {"failed to load",
         [](Listener* l, const std::string& at) { l->onChartboostFailedToLoad(at, 1); }, "", "",
         "AdsManager::onChartboostFailedToLoad %s"},
        {"fail to record click",
         [](Listener* l, const std::string& at) { l->onChartboostFailToRecordClick(at, 2); }, "",
         "", "AdsManager::onChartboostFailToRecordClick %s"},
    };
    Listener* listener = platform::Chartboost::getListener();
    ASSERT_EQ(static_cast<Listener*>(ads), listener);
    VideoRecorder video;
    ads->setAdsVideoListener(&video);
    for (const Case& c : cases) {
        for (const std::string location : {"Rewarded-Video", "Static-Interstitial"}) {
            SCOPED_TRACE(std::string(c.name) + " " + location);
            // The recorder appends each event to one string, so it has to be emptied for every
            // combination.
            video.events.clear();
            engine::LogCapture log;
            c.raise(listener, location);
            EXPECT_EQ(location == "Rewarded-Video" ? c.onVideo : c.onInterstitial, video.events);
            std::string line = c.log;
            // Puts the location in place of the two characters "%s", so the reward row becomes
            // "AdsManager::onChartboostReward Rewarded-Video 3". Every log text in the table must
            // contain "%s", because replace throws when find has found nothing.
            line.replace(line.find("%s"), 2, location);
            EXPECT_TRUE(log.contains(line)) << line;
        }
    }
    engine::LogCapture log;
    // These two events carry no location. The recorder is still empty from the last pass of the
    // loop, so the empty string expected below shows that neither event reaches the video
    // listener.
    listener->onChartboostConfirmation();
    listener->onChartboostCompleteStore();
    EXPECT_TRUE(log.contains("AdsManager::onChartboostConfirmation"));
    EXPECT_TRUE(log.contains("AdsManager::onChartboostCompleteStore"));
    EXPECT_EQ("", video.events);
    // The recorder is a local variable, so the hub must let go of it before the test ends.
    ads->setAdsVideoListener(nullptr);
}

// --- Set-up by language ------------------------------------------------------------------------

TEST_F(AdsNetworksTest, OnlyOtherDevicesSetUpAdMobAndChartboost) {
    // Set-up happens when the hub is created, so the existing one is destroyed and a new one made
    // under observation. The records are cleared in between, so what destroying does is not
    // counted.
    AdsManager::destroyInstance();
    platform::KitSimulator::instance().clearCalls();
    AdsManager::getInstance();
    // The whole sequence is compared, order included: each kit is initialised before its listener
    // is set, and the first video is requested last.
    EXPECT_EQ((std::vector<std::string>{"AdMob.init()", "AdMob.setListener(listener)",
                                        "Chartboost.init()", "Chartboost.setListener(listener)",
                                        "Chartboost.setAutoCacheAds(true)",
                                        "Chartboost.cache(Rewarded-Video)"}),
              kitCalls());

    // The language has to change before the hub is created again, because it decides whether the
    // kits are set up at all. With Japanese not a single kit call may appear.
    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    AdsManager::destroyInstance();
    platform::KitSimulator::instance().clearCalls();
    AdsManager::getInstance();
    EXPECT_TRUE(kitCalls().empty());
}

// The kits hold a plain pointer to the hub, so destroying the hub has to clear it in both;
// otherwise the next event would go to an object that no longer exists. The static reward entry
// point can still be called when there is no hub.
TEST_F(AdsNetworksTest, TheHubLeavesTheKitWhenDestroyed) {
    AdsManager::destroyInstance();
    EXPECT_EQ(nullptr, platform::AdMob::getListener());
    EXPECT_EQ(nullptr, platform::Chartboost::getListener());
    AdsManager::onAdsVideoReward();  // nothing to reach, nothing breaks
}

// --- Interstitials and the rest of the networks -------------------------------------------------

TEST_F(AdsNetworksTest, NetworkCallsGoToTheirBridgeOrKitOperation) {
    // A row names at most one call, on the Java side or in a kit. An empty text means that side
    // must stay silent, so a request sent to the wrong side fails as well.
    struct Case {
        const char* name;
        std::function<void(AdsManager*)> call;
        const char* java;  // "" when none
        const char* kit;   // "" when none
    };
    // The Adstir spot is given as text and read by its leading number, so " 2x" arrives as 2.
    // Asking whether Chartboost is visible is a kit call too, so it appears in the record although
    // it changes nothing. The plain interstitial row holds for the language the test starts with;
    // Japanese is tried after the loop.
    const Case cases[] = {
        {"nend", [](AdsManager* a) { a->initInterstitialNend("KEY", "SPOT"); },
         "initNendInterstitial(\"KEY\", \"SPOT\")", ""},
        {"nend show", [](AdsManager* a) { a->showInterstitialNend(); }, "showNendInterstitial()",
         ""},
        {"adstir", [](AdsManager* a) { a->initInterstitialAdstir("M", " 2x"); },
         "initAdstirInterstitial(\"M\", 2)", ""},
        {"adstir show", [](AdsManager* a) { a->showInterstitialAdstir(); },
         "showAdstirInterstitial()", ""},
        {"interstitial", [](AdsManager* a) { a->showInterstitial(); }, "",
         "Chartboost.show(Static-Interstitial)"},
        // iMobile is gone from the Java side: its operations do nothing.
        {"imobile", [](AdsManager* a) { a->initInterstitialImobile("a", "b", "c"); }, "", ""},
        {"imobile show", [](AdsManager* a) { a->showInterstitialImobile(); }, "", ""},
        {"imobile showing", [](AdsManager* a) { EXPECT_FALSE(a->isInterstitialImobileShowing()); },
         "", ""},
        {"aid", [](AdsManager* a) { a->initOtherAID("AID"); }, "initAID(\"AID\")", ""},
        {"aid show", [](AdsManager* a) { a->showOtherAID(); }, "showAIDDialog()", ""},
        {"chartboost visible", [](AdsManager* a) { EXPECT_FALSE(a->isChartboostVisible()); }, "",
         "Chartboost.isAnyViewVisible()"},
        {"chartboost hide", [](AdsManager* a) { a->hideChartboost(); }, "",
         "Chartboost.closeImpression()"},
        {"chartboost show", [](AdsManager* a) { a->showChartboost("Rewarded-Video"); }, "",
         "Chartboost.show(Rewarded-Video)"},
        {"adfurikun", [](AdsManager* a) { a->initVideoAdfurikun("APP"); },
         "initAdfurikunVideo(\"APP\")", ""},
        {"adfurikun show", [](AdsManager* a) { a->showVideoAdfurikun(); }, "showAdfurikunVideo()",
         ""},
        {"smaad", [](AdsManager* a) { a->initVideoSmaad("A", "B"); },
         "initSmaadVideo(\"A\", \"B\")", ""},
        {"smaad show", [](AdsManager* a) { a->showVideoSmaad(); }, "showSmaadVideo()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.side.clearCalls();
        platform::KitSimulator::instance().clearCalls();
        c.call(ads);
        const auto java = env.side.calls();
        // Looks at the first character, which is the terminating zero when the text is empty.
        if (*c.java) {
            ASSERT_EQ(1u, java.size());
            EXPECT_EQ(c.java, java[0].describe());
        } else {
            EXPECT_TRUE(java.empty());
        }
        EXPECT_EQ(*c.kit ? std::vector<std::string>{c.kit} : std::vector<std::string>{},
                  kitCalls());
    }
    // The same request takes the other route in Japanese: the Adstir interstitial over the bridge
    // instead of the Chartboost one.
    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    env.side.clearCalls();
    ads->showInterstitial();
    EXPECT_EQ(std::vector<std::string>{"showAdstirInterstitial()"},
              javaCalls("showAdstirInterstitial"));
}

// --- Rewarded video ----------------------------------------------------------------------------

TEST_F(AdsNetworksTest, VideoReadinessAsksAdfurikunThenSmaadThenChartboost) {
    // Asking stops at the first network that is ready, so the number asked tells where the answer
    // came from.
    struct Case {
        bool adfurikun, smaad, chartboost;
        bool ready;
        size_t asked;  // networks asked, in order
    };
    // In the second row Adfurikun says no and Smaad says yes, so two are asked and Chartboost is
    // left out although it has a video. When none is ready all three are asked and the answer is
    // false.
    const Case cases[] = {
        {true, true, true, true, 1},   {false, true, true, true, 2},
        {false, false, true, true, 3}, {false, false, false, false, 3},
        {true, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adfurikun << c.smaad << c.chartboost);
        env.side.setVideoReady("adfurikun", c.adfurikun);
        env.side.setVideoReady("smaad", c.smaad);
        platform::Chartboost::setAvailable("Rewarded-Video", c.chartboost);
        env.side.clearCalls();
        platform::KitSimulator::instance().clearCalls();
        EXPECT_EQ(c.ready, ads->isVideoReady());
        // Bridge calls and kit calls sit in separate records, so they are joined here with the
        // bridge first. That Chartboost really comes last is shown by the rows in which a ready
        // bridge network keeps it from being asked.
        std::vector<std::string> asked;
        for (const auto& call : env.side.calls()) asked.push_back(call.method);
        for (const auto& call : kitCalls()) asked.push_back(call);
        const std::vector<std::string> order = {"isAdfurikunVideoReady", "isSmaadVideoReady",
                                                "Chartboost.hasAvailable(Rewarded-Video)"};
        // The expectation is the first c.asked names of the fixed order, so both the order and the
        // stopping point are checked.
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + c.asked), asked);
    }
}

// A listener set after the video was loaded is told at once and doesn't have to wait for another
// cached event.
TEST_F(AdsNetworksTest, RegisteringWhileAChartboostVideoIsLoadedReportsReadyAtOnce) {
    platform::Chartboost::setAvailable("Rewarded-Video", true);
    VideoRecorder video;
    ads->setAdsVideoListener(&video);
    EXPECT_EQ("ready ", video.events);
    EXPECT_EQ(ads, AdsManager::getInstance());
    ads->setAdsVideoListener(nullptr);
    // Taking the listener off the hub must also empty the reward callback that CommonFunction
    // hands out, or it would still lead to the local recorder.
    EXPECT_EQ(nullptr, CommonFunction::getInstance()->getVideoRewardCallback());
}

TEST_F(AdsNetworksTest, ShowVideoPicksTheNetworkByTheRatioAndReadiness) {
    struct Case {
        long draw;  // the 48-bit generator's value
        bool adfurikunReady, smaadReady;
        const char* shown;
    };
    // The draw is reduced to its last two digits and compared with Adfurikun's ratio of 50: 149
    // gives 49, which is below 50 and picks Adfurikun, while 150 gives 50 and picks Smaad. If the
    // picked network is not ready, the other one takes over. When neither is ready Smaad is shown
    // all the same, as the last row has it.
    const Case cases[] = {
        {149, true, true, "showAdfurikunVideo"},  // 49 < 50
        {49, false, true, "showSmaadVideo"},      // Adfurikun's share, not ready
        {150, true, true, "showSmaadVideo"},      // 50: Smaad's share
        {99, true, false, "showAdfurikunVideo"},  // Smaad's share, not ready
        {0, false, false, "showSmaadVideo"},
    };
    // The ratio counts only in Japanese; the end of the test shows that English goes straight to
    // Chartboost.
    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // The source refers to a row of this test's own table, so it has to be replaced before the
        // test returns; the empty source set after the loop does that.
        engine::setLrand48Source([&c] { return c.draw; });
        env.side.setVideoReady("adfurikun", c.adfurikunReady);
        env.side.setVideoReady("smaad", c.smaadReady);
        env.side.clearCalls();
        ads->showVideo();
        // Counting both methods together makes sure that the fallback replaces the first choice
        // and doesn't show a second video on top of it.
        size_t shows = javaCalls("showAdfurikunVideo").size() + javaCalls("showSmaadVideo").size();
        EXPECT_EQ(1u, shows);
        EXPECT_EQ(1u, javaCalls(c.shown).size());
    }
    engine::setLrand48Source({});
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
    platform::KitSimulator::instance().clearCalls();
    ads->showVideo();
    EXPECT_EQ(std::vector<std::string>{"Chartboost.show(Rewarded-Video)"}, kitCalls());
}

// Fetches the ratios over real HTTP from a server on this machine, so the request, the status
// handling and the parsing run together.
class VideoRatioTest : public AdsTestBase {
protected:
    HttpTestServer server;
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + "/ratio.php";
    }
    // Runs one complete fetch. The route must exist before the request goes out, and settleHttp
    // has to come before the client is switched back to offline and before a caller reads the
    // ratios, since the answer is handled after the request is started.
    void answer(int status, const std::string& body) {
        HttpTestServer::Reply r;
        r.status = status;
        r.body = body;
        server.route("/ratio.php", r);
        engine::HttpClient::getInstance()->setOffline(false);
        ads->setVideoRatio(url());
        settleHttp();
        engine::HttpClient::getInstance()->setOffline(true);
    }
};

TEST_F(VideoRatioTest, TheAnswerSetsBothRatios) {
    engine::LogCapture log;
    answer(200, R"({"adfurikun": 70, "smaad": 30})");
    EXPECT_EQ(70, ads->getAdfurikunRatio());
    EXPECT_EQ(30, ads->getSmaadRatio());
    // Guards the access to the first request and shows that setting the address once sends just
    // one.
    ASSERT_EQ(1u, server.received().size());
    EXPECT_EQ("GET", server.received()[0].method);
    for (const char* line : {"HTTP GET Video ratio success!",
                             "HTTP GET Video ratio Status Code: 200, tag = VideoRatio",
                             "HTTP GET Video ratio json: {\"adfurikun\": 70, \"smaad\": 30}"})
        EXPECT_TRUE(log.contains(line)) << line;

    // The two keys are read independently and in any order. The text "lots" puts Adfurikun at 50
    // rather than leaving it at the earlier 70, while Smaad takes its 10. The two are not scaled
    // to add up to 100.
    answer(200, R"({"smaad": 10, "adfurikun": "lots"})");
    EXPECT_EQ(50, ads->getAdfurikunRatio()) << "missing or not a number: 50";
    EXPECT_EQ(10, ads->getSmaadRatio());
}

TEST_F(VideoRatioTest, AFailedOrGarbageAnswerKeepsTheRatios) {
    // The starting values differ from the fallback of 50, so a bad answer that reset the ratios
    // would not go unnoticed.
    answer(200, R"({"adfurikun": 80, "smaad": 20})");
    struct Case {
        int status;
        const char* body;
        const char* log;
    };
    // The 404 row carries a readable body with a ratio of 1, so keeping 80 proves that the status
    // is judged before the body. The last row is valid JSON, but an array, and only an object is
    // accepted.
    const Case cases[] = {
        {404, "{\"adfurikun\": 1}", "HTTP GET Video ratio response failed, error buffer: "},
        {500, "", "HTTP GET Video ratio Status Code: 500, tag = VideoRatio"},
        {200, "<html>", "not a JSON object"},
        {200, "[1, 2]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        engine::LogCapture log;
        answer(c.status, c.body);
        EXPECT_TRUE(log.contains(c.log));
        EXPECT_EQ(80, ads->getAdfurikunRatio());
        EXPECT_EQ(20, ads->getSmaadRatio());
    }
}

// Both completion handlers must return before they log or touch anything when there is no response
// object.
TEST_F(AdsNetworksTest, NoAnswerObjectChangesNothing) {
    engine::LogCapture log;
    ads->onVideoRatioHttpRequestCompleted(nullptr, nullptr);
    ads->onHouseAdsHttpRequestCompleted(nullptr, nullptr);
    EXPECT_TRUE(log.records().empty());
}

}  // namespace
