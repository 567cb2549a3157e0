/*
 * Drives the house-ad popup and the dialog ad through AdsManager, with a settable clock, a
 * loopback picture server and recorded plug-in and Java calls. Settings go in through setHouseAds
 * or setDialogAds, a switch turns the ad on, and update or the process call shows it once its
 * interval has passed. The popup also needs a picture, either downloaded or left by an earlier
 * run, before it can be built. Links, the download flag and last-shown times live in UserDefault,
 * so the tests write keys there to imitate an earlier run and read them back to see what was
 * saved. Frequencies are in minutes, while the clock counts seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/LocalizedString.h"
#include "ads_env.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "http_test_server.h"

namespace {

constexpr int64_t kNow = 1'800'000'000;  // past 2038: times are 64-bit

// Binary mode keeps the bytes unchanged, as the saved copy is compared with them byte for byte. A
// file that cannot be opened gives an empty string.
std::string packPicture(const std::string& name = "UI/ready.png") {
    std::ifstream in(std::string(TORVANELLE_PACK_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class HouseAdsTest : public AdsTestBase {
protected:
    HttpTestServer server;
    // The clock source reads this on each call, so assigning it moves the hub's time at once,
    // without waiting.
    int64_t now = kNow;

    void SetUp() override {
        AdsTestBase::SetUp();
        // The lambda holds this fixture, so it must not stay installed after the test; the base
        // TearDown clears it together with the URL handler.
        engine::setWallClockSource([this] { return now; });
        engine::setOpenURLHandler([](const std::string&) {});
    }

    std::string imageLink(const std::string& path) const {
        return "127.0.0.1:" + std::to_string(server.port()) + path;
    }
    // The bad-answer test calls this repeatedly for one path and relies on the newest reply taking
    // over.
    void serve(const std::string& path, int status, const std::string& body) {
        HttpTestServer::Reply r;
        r.status = status;
        r.body = body;
        server.route(path, r);
    }
    // setHouseAds with the backend's values, then every answer handled.
    void configure(const std::string& path, const std::string& link = "shop.example/app",
                   int frequency = 60) {
        // The client must be online before setHouseAds(), which starts the download itself, and
        // remain so until settleHttp() has seen the answer handled. It then goes back to offline,
        // the state the base fixture sets up.
        engine::HttpClient::getInstance()->setOffline(false);
        ads->setHouseAds(imageLink(path), link, frequency);
        settleHttp();
        engine::HttpClient::getInstance()->setOffline(true);
    }
    // A popup built from a picture saved by an earlier run (no download).
    void popupFromSavedPicture(int frequency = 60) {
        // The file, both links and the flag together stand for a finished download. They must be
        // in place before setHouseAds(), which compares its arguments with the stored links. The
        // popup is built inside that call, so no frame has to be stepped before asking for the
        // item.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
            packPicture(), AdsManager::houseAdsPath()));
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setStringForKey("HOUSE_ADS_IMAGE_LINK", "saved.example/pic");
        store->setStringForKey("HOUSE_ADS_LINK", "shop.example/app");
        store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", true);
        ads->setHouseAds("saved.example/pic", "shop.example/app", frequency);
        ASSERT_NE(nullptr, ads->getHouseAdsItem());
    }
    // The client is shared and keeps a list of what it sent, so callers compare this count before
    // and after a step and do not expect zero. The tag leaves out the hub's other traffic.
    static size_t houseAdsRequests() {
        const auto& sent = engine::HttpClient::getInstance()->sentRequests();
        return std::count_if(sent.begin(), sent.end(),
                             [](const auto& r) { return r.tag == "HOUSEADS"; });
    }
    static bool houseAdsFileExists() { return std::filesystem::exists(AdsManager::houseAdsPath()); }
    static bool tempFilesLeft() {
        const std::filesystem::path folder =
            std::filesystem::path(AdsManager::houseAdsPath()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // rfind with position 0 is a starts-with test. A name such as "houseads.png.tmp"
            // counts as a leftover, while the finished "houseads.png" does not.
            if (entry.path().filename().string().rfind("houseads.png", 0) == 0 &&
                entry.path().filename() != "houseads.png")
                return true;
        }
        return false;
    }
};

// --- Download ----------------------------------------------------------------------------------

TEST_F(HouseAdsTest, AGoodPictureIsSavedAndTheHiddenPopupBuilt) {
    const std::string picture = packPicture();
    ASSERT_GT(picture.size(), 8u);
    serve("/house.png", 200, picture);
    engine::LogCapture log;
    configure("/house.png", "shop.example/app", 30);

    ASSERT_EQ(1u, server.received().size());
    EXPECT_EQ("/house.png", server.received()[0].target) << "a .png link is fetched unchanged";
    std::string saved;
    std::ifstream in(AdsManager::houseAdsPath(), std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(picture, saved);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The defaults of false here and 0 for the frequency differ from the expected values, so a key
    // that was never written fails the check.
    EXPECT_TRUE(store->getBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", false));
    EXPECT_EQ(imageLink("/house.png"), store->getStringForKey("HOUSE_ADS_IMAGE_LINK"));
    EXPECT_EQ("shop.example/app", store->getStringForKey("HOUSE_ADS_LINK"));
    EXPECT_EQ(30, store->getIntegerForKey("HOUSE_ADS_FREQ", 0));
    EXPECT_FALSE(ads->isHouseAdsDownloading());
    EXPECT_TRUE(log.contains("AdsManager: Save house ads image success."));
    EXPECT_TRUE(log.contains("AdsManager: loading house ads " + AdsManager::houseAdsPath()));

    engine::Menu* popup = ads->getHouseAdsPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(popup->isVisible());
    // Building does not attach the popup: it has no parent until processHouseAds() is given a
    // layer to show it on.
    EXPECT_EQ(nullptr, popup->getParent());
    EXPECT_EQ(engine::Vec2(0, 0), popup->getPosition());
    EXPECT_FALSE(tempFilesLeft());
}

// "/pics/house" is requested as "/pics/house-hd.png". The server has just that route, so the popup
// can exist only if the suffix was added.
TEST_F(HouseAdsTest, ALinkWithoutPngGetsTheHdSuffix) {
    serve("/pics/house-hd.png", 200, packPicture());
    configure("/pics/house");
    ASSERT_EQ(1u, server.received().size());
    EXPECT_EQ("/pics/house-hd.png", server.received()[0].target);
    EXPECT_NE(nullptr, ads->getHouseAdsItem());
}

TEST_F(HouseAdsTest, ABadAnswerLeavesNoPictureAndNoPopup) {
    const std::string png = packPicture();
    // Starts with the genuine 8-byte PNG signature, so the size limit has to refuse it and not the
    // signature check. One byte over the limit of 2097152 gives the 2097153 in the expected log
    // line.
    std::string huge = png.substr(0, 8);
    huge.resize(AdsManager::kHouseAdsMaxBytes + 1, '\0');
    // A real PNG whose header declares 16384 x 16384 pixels: a gigabyte to decode.
    std::string bomb = png;
    // In a PNG, the width sits at byte 16 and the height at byte 20, each as four big-endian
    // bytes. 00 00 40 00 is 0x4000, or 16384. The file itself stays small, so the refusal must
    // come from the declared size.
    for (size_t at : {16u, 20u}) bomb.replace(at, 4, std::string("\0\0\x40\0", 4));
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* log;
    };
    // The 404 row carries a good picture to show that the status alone is enough for refusal. The
    // last row keeps the first 33 bytes, the signature (8) plus the whole header chunk (25), so
    // the early checks pass and the failure comes from decoding.
    const Case cases[] = {
        {"not found", 404, png,
         "AdsManager: House ads image download response failed, error buffer: "},
        {"server error", 500, "", "AdsManager: House ads image download response failed"},
        {"empty", 200, "", "AdsManager: House ads image refused (empty, 0 bytes)."},
        {"garbage", 200, "<html>not a picture</html>", "(not a PNG picture, 26 bytes)"},
        {"over the cap", 200, huge, "(too large, 2097153 bytes)"},
        {"declaring too many pixels", 200, bomb,
         "(declares 16384 x 16384 pixels, at most 4194304, "},
        {"broken PNG", 200, png.substr(0, 33) + std::string(200, 'x'),
         "AdsManager: House ads image does not decode, removed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed download blocks further tries within one hub, so each row needs a new hub to
        // make its own request.
        freshHub();
        std::filesystem::remove(AdsManager::houseAdsPath());
        serve("/house.png", c.status, c.body);
        engine::LogCapture log;
        configure("/house.png");
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        EXPECT_FALSE(houseAdsFileExists());
        EXPECT_FALSE(tempFilesLeft());
        // The default is true, so this passes only if false was really stored, not if the key is
        // missing.
        EXPECT_FALSE(
            engine::UserDefault::getInstance()->getBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", true));
        EXPECT_EQ(nullptr, ads->getHouseAdsPopup());
        // The downloading state stays set after a failure, and that is what holds back another
        // request until a new hub is built.
        EXPECT_TRUE(ads->isHouseAdsDownloading()) << "no second try in this run";
    }
}

TEST_F(HouseAdsTest, AFailedDownloadIsNotTriedAgainInTheSameRun) {
    serve("/house.png", 404, "");
    configure("/house.png");
    // This picture is good and would be served, so the single request counted below shows that the
    // hub never asked for it. The new frequency and image link are taken over all the same.
    serve("/other.png", 200, packPicture());
    configure("/other.png", "elsewhere.example", 15);
    EXPECT_EQ(1u, server.received().size());
    EXPECT_EQ(15, ads->getHouseAdsFrequency());
    EXPECT_EQ(imageLink("/other.png"),
              engine::UserDefault::getInstance()->getStringForKey("HOUSE_ADS_IMAGE_LINK"));
}

TEST_F(HouseAdsTest, ASavedPictureForTheSameLinksIsReusedWithoutADownload) {
    const size_t before = houseAdsRequests();
    popupFromSavedPicture();
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(before, houseAdsRequests());
    engine::MenuItem* item = ads->getHouseAdsItem();

    // The same links with a new frequency change the interval in memory and leave the popup as it
    // is.
    ads->setHouseAds("saved.example/pic", "shop.example/app", 5);
    EXPECT_EQ(item, ads->getHouseAdsItem()) << "the popup is not rebuilt";
    EXPECT_EQ(5, ads->getHouseAdsFrequency());
    // Passes if the key is absent or still 60; a saved 5 would fail.
    EXPECT_EQ(60, engine::UserDefault::getInstance()->getIntegerForKey("HOUSE_ADS_FREQ", 60))
        << "nothing saved";
}

TEST_F(HouseAdsTest, AMissingSavedPictureLeavesThePopupUnbuilt) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("HOUSE_ADS_IMAGE_LINK", "saved.example/pic");
    store->setStringForKey("HOUSE_ADS_LINK", "shop.example/app");
    // The flag claims a finished download while the file is gone. The hub goes by the flag: it
    // logs the missing file and sends no new request, so there is no popup.
    store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", true);
    std::filesystem::remove(AdsManager::houseAdsPath());
    engine::LogCapture log;
    const size_t before = houseAdsRequests();
    ads->setHouseAds("saved.example/pic", "shop.example/app", 60);
    EXPECT_TRUE(
        log.contains("AdsManager: House ads image not exist, " + AdsManager::houseAdsPath()));
    EXPECT_EQ(nullptr, ads->getHouseAdsItem());
    EXPECT_EQ(before, houseAdsRequests());
}

// --- Popup ---------------------------------------------------------------------------------------

TEST_F(HouseAdsTest, ThePopupHoldsTheBlockerThePictureAndTheCloseButton) {
    popupFromSavedPicture();
    engine::Menu* popup = ads->getHouseAdsPopup();
    ASSERT_EQ(3u, popup->getChildren().size());
    const engine::Vec2 c = Game::SCREEN_CENTER;
    engine::MenuItem* blocker = nullptr;
    engine::MenuItem* close = nullptr;
    for (engine::Node* child : popup->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        ASSERT_NE(nullptr, item);
        // The children are told apart by z-order: blocker at 0, picture at 1, close button at 10.
        // The button therefore draws above the picture, and both above the blocker.
        if (child->getLocalZOrder() == 0) blocker = item;
        if (child->getLocalZOrder() == 10) close = item;
    }
    engine::MenuItem* picture = ads->getHouseAdsItem();
    ASSERT_TRUE(blocker && close && picture);
    EXPECT_EQ(1, picture->getLocalZOrder());

    EXPECT_EQ(c, blocker->getPosition());
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(2 * visible.width, blocker->getScaleX());
    EXPECT_FLOAT_EQ(2 * visible.height, blocker->getScaleY());
    EXPECT_FALSE(blocker->isEnabled());

    EXPECT_EQ(c, picture->getPosition());
    // The 320 x 90 picture is scaled to a width of 518, a factor of 1.61875, which makes it about
    // 145.7 high. Half of each, 259 and about 72.8, added to the centre puts the close button on
    // the picture's top right corner.
    EXPECT_FLOAT_EQ(518.0f / 320, picture->getScale());
    const float scaledHeight = 90 * 518.0f / 320;
    EXPECT_FLOAT_EQ(c.x + 259, close->getPosition().x);
    EXPECT_FLOAT_EQ(c.y + scaledHeight / 2, close->getPosition().y);
}

// Puts the hub into a busy state before each test: one banner wanted, a second created but never
// shown, two strips and the icon on the layer, and the popup built, switched on and not yet shown.
// The tests can then tell what the popup hides and what it brings back.
class HouseAdsOnScreenTest : public HouseAdsTest {
protected:
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;

    void SetUp() override {
        HouseAdsTest::SetUp();
        scene = runScene();
        layer = engine::Layer::create();
        scene->addChild(layer);
        ads->createBannerAdmob("Banner-Phone");
        ads->createBannerAdmob("IABRect");
        for (int n : {0, 1})
            ads->createWebViewAds(n, "http://ads.quendrake.example/ad/" + std::to_string(n),
                                  engine::Size(90, 90), engine::Vec2(100, 100));
        ads->showBanner("Banner-Phone");
        ads->showWebViewAds(0, layer);
        ads->showWebViewAds(1, layer);
        ads->showWebViewIcon(layer, 1);
        popupFromSavedPicture();
        ads->showHouseAds(true);
        // Comes last so that kitCalls() starts with what the popup causes, not with the banner
        // setup above.
        platform::KitSimulator::instance().clearCalls();
    }

    engine::WebView* strip(int n) const { return ads->getWebViewAd(n)->view.get(); }
    bool popupShown() const {
        engine::Menu* popup = ads->getHouseAdsPopup();
        return popup->isVisible() && popup->getParent() == layer;
    }
};

TEST_F(HouseAdsOnScreenTest, ThePopupCoversBannersAndStripsAndClosingBringsThemBack) {
    ads->processHouseAds(kDt, layer);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(10001, ads->getHouseAdsPopup()->getLocalZOrder());
    // One call is expected: "IABRect" was never shown, so there is nothing to hide for it.
    EXPECT_EQ(std::vector<std::string>{"AdMob.hide(Banner-Phone)"}, kitCalls());
    // A banner's isVisible() tells what the game asked for, not what is on screen. That wish
    // survives the cover and lets closing restore the right banners.
    EXPECT_TRUE(ads->getBanner("Banner-Phone")->isVisible()) << "still wanted";
    EXPECT_FALSE(strip(0)->isVisible());
    EXPECT_FALSE(strip(1)->isVisible());
    EXPECT_FALSE(ads->getWebViewIcon()->isVisible());
    // The time is saved as decimal text at the moment of showing, not at closing.
    EXPECT_EQ(std::to_string(kNow),
              engine::UserDefault::getInstance()->getStringForKey("HOUSE_ADS_LAST_TIME"));

    // The banner's ad arrives while the popup is up: it stays off screen.
    platform::KitSimulator::instance().clearCalls();
    ads->adViewDidReceiveAd("Banner-Phone");
    EXPECT_TRUE(kitCalls().empty());

    engine::LogCapture log;
    ads->houseAdsCloseClicked(nullptr);
    EXPECT_TRUE(log.contains("AdsManager: House ads closed."));
    EXPECT_FALSE(ads->getHouseAdsPopup()->isVisible());
    // Uncovering caches the banner again before showing it, and the comparison fixes that order.
    EXPECT_EQ((std::vector<std::string>{"AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)"}),
              kitCalls());
    EXPECT_TRUE(ads->getBanner("Banner-Phone")->isVisible());
    EXPECT_FALSE(ads->getBanner("IABRect")->isVisible());
    EXPECT_TRUE(strip(0)->isVisible());
    EXPECT_TRUE(strip(1)->isVisible());
    EXPECT_TRUE(ads->getWebViewIcon()->isVisible());
    EXPECT_TRUE(engine::openedURLs().empty());
}

TEST_F(HouseAdsOnScreenTest, AClickOnThePictureOpensTheLinkAndUncovers) {
    // Hidden before the popup appears, so uncovering must tell this strip from those the popup
    // itself hid.
    ads->hideWebViewAds(1);
    ads->processHouseAds(kDt, layer);
    ASSERT_TRUE(popupShown());
    ads->houseAdsClicked(nullptr);
    EXPECT_EQ(std::vector<std::string>{"http://shop.example/app"}, engine::openedURLs());
    EXPECT_FALSE(ads->getHouseAdsPopup()->isVisible());
    EXPECT_TRUE(strip(0)->isVisible());
    EXPECT_FALSE(strip(1)->isVisible()) << "a strip that was not shown stays hidden";
    ads->noneClicked(nullptr);
}

TEST_F(HouseAdsOnScreenTest, ThePopupShowsOncePerInterval) {
    ads->showHouseAds(false);
    ads->update(kDt, layer);
    EXPECT_FALSE(popupShown()) << "switched off";
    ads->showHouseAds(true);

    ads->update(kDt, layer);
    ASSERT_TRUE(popupShown());
    // Closed first, because popupShown() would otherwise stay true through the cases below
    // whatever the interval.
    ads->houseAdsCloseClicked(nullptr);
    struct Case {
        int64_t since;
        bool shows;
    };
    // 60 minutes are 3600 seconds and the limit is inclusive: 3599 seconds after the first showing
    // is too early, 3600 is enough.
    for (const Case& c : {Case{0, false}, Case{60 * 60 - 1, false}, Case{60 * 60, true}}) {
        SCOPED_TRACE(c.since);
        now = kNow + c.since;
        ads->update(kDt, layer);
        EXPECT_EQ(c.shows, popupShown());
    }
    // Shown again: the interval restarts from now.
    ads->houseAdsCloseClicked(nullptr);
    // Now 3660 seconds after the first showing but just 60 after the second. Counting from the
    // first would show the popup here.
    now += 60;
    ads->update(kDt, layer);
    EXPECT_FALSE(popupShown());
}

TEST_F(HouseAdsOnScreenTest, AnIntervalOfZeroStillWaitsAMinuteAfterAClose) {
    // With no lower limit, 0 seconds elapsed would satisfy an interval of 0 and the popup would
    // return on the next frame after each close. The links match the stored ones, so the popup
    // built in SetUp is kept.
    ads->setHouseAds("saved.example/pic", "shop.example/app", 0);
    ads->processHouseAds(kDt, layer);
    ASSERT_TRUE(popupShown());
    ads->houseAdsCloseClicked(nullptr);
    ads->processHouseAds(kDt, layer);
    EXPECT_FALSE(popupShown()) << "closing works";
    now += 60;
    ads->processHouseAds(kDt, layer);
    EXPECT_TRUE(popupShown());
}

TEST_F(HouseAdsOnScreenTest, ThePopupMovesToTheLayerOfItsNextShowing) {
    ads->processHouseAds(kDt, layer);
    ads->houseAdsCloseClicked(nullptr);
    EXPECT_EQ(layer, ads->getHouseAdsPopup()->getParent()) << "stays there while hidden";
    engine::Layer* other = engine::Layer::create();
    scene->addChild(other);
    // Moves past the default interval of 60 minutes, so the second showing is due.
    now += 3600;
    ads->processHouseAds(kDt, other);
    EXPECT_EQ(other, ads->getHouseAdsPopup()->getParent());
    // The counts over both layers add up to one: the popup has left the old layer and was added
    // once to the new one.
    EXPECT_EQ(1u, std::count(layer->getChildren().begin(), layer->getChildren().end(),
                             static_cast<engine::Node*>(ads->getHouseAdsPopup())) +
                      std::count(other->getChildren().begin(), other->getChildren().end(),
                                 static_cast<engine::Node*>(ads->getHouseAdsPopup())));
}

TEST_F(HouseAdsOnScreenTest, AnUnreadableSavedTimeCountsAsNeverShown) {
    // Text that is not a number must not block the ad for good, so the first process call shows
    // the popup and logs the problem.
    engine::UserDefault::getInstance()->setStringForKey("HOUSE_ADS_LAST_TIME", "yesterday");
    engine::LogCapture log;
    ads->processHouseAds(kDt, layer);
    EXPECT_TRUE(popupShown());
    EXPECT_TRUE(log.contains("saved HOUSE_ADS_LAST_TIME is unreadable, taken as never shown"));
}

// --- Dialog ad -----------------------------------------------------------------------------------

class DialogAdsTest : public HouseAdsTest {
protected:
    std::vector<std::string> dialogs() const { return javaCalls("showDialogAds"); }
    // Builds the recorded call in the form describe() gives it. The labels go through
    // LocalizedString with the same keys, so the comparison holds for whichever language is
    // current.
    static std::string expectedDialog() {
        return "showDialogAds(\"" + LocalizedString("NOTICE_TEXT", "ERROR") + "\", \"Try it\", \"" +
               LocalizedString("CANCEL_TEXT", "Cancel") + "\", \"" +
               LocalizedString("INSTALL_TEXT", "Install") + "\", \"https://shop.example/app\")";
    }
};

TEST_F(DialogAdsTest, SettingsAreKeptAndLogged) {
    engine::LogCapture log;
    ads->setDialogAds("Try it", "https://shop.example/app", 30);
    EXPECT_TRUE(log.contains("AdsManager: setDialogAds Try it, https://shop.example/app, 30"));
    EXPECT_EQ("Try it", ads->getDialogAdsText());
    EXPECT_EQ("https://shop.example/app", ads->getDialogAdsLink());
    EXPECT_EQ(30, ads->getDialogAdsFrequency());
    // Setting the text, link and frequency does not switch the ad on; that takes
    // showDialogAds(true).
    EXPECT_FALSE(ads->isDialogAdsOn());
}

TEST_F(DialogAdsTest, TheDialogShowsOncePerIntervalWhileSwitchedOn) {
    ads->setDialogAds("Try it", "https://shop.example/app", 10);
    // The dialog is handed to the Java side and not added to a node, so these tests can pass a
    // null layer.
    ads->processDialogAds(kDt, nullptr);
    EXPECT_TRUE(dialogs().empty()) << "switched off";

    ads->showDialogAds(true);
    ads->update(kDt, nullptr);
    ASSERT_EQ(1u, dialogs().size()) << "never shown before";
    EXPECT_EQ(expectedDialog(), dialogs()[0]);
    EXPECT_EQ(std::to_string(kNow),
              engine::UserDefault::getInstance()->getStringForKey("DIALOG_ADS_LAST_TIME"));

    struct Case {
        int64_t since;
        size_t shown;
    };
    // 10 minutes are 600 seconds: 599 is too early and 600 shows the second dialog. That showing
    // moves the saved time, so at 601 just one second has passed and the count stays at 2.
    for (const Case& c : {Case{0, 1}, Case{599, 1}, Case{600, 2}, Case{601, 2}}) {
        SCOPED_TRACE(c.since);
        now = kNow + c.since;
        ads->processDialogAds(kDt, nullptr);
        EXPECT_EQ(c.shown, dialogs().size());
    }
}

TEST_F(DialogAdsTest, AFrequencyOfZeroOrLessNeverShows) {
    ads->showDialogAds(true);
    // Unlike the house popup, where 0 still shows with a minimum wait, a dialog frequency of 0 or
    // below means off. The clock jumps by 100000 seconds between the rounds, so the second cannot
    // be held back by a recent showing.
    for (int frequency : {0, -5}) {
        ads->setDialogAds("Try it", "https://shop.example/app", frequency);
        ads->processDialogAds(kDt, nullptr);
        now += 100000;
    }
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(DialogAdsTest, AnUnreadableSavedTimeCountsAsNeverShown) {
    // Starts with digits, so a lenient parser would read 12 and show the dialog too. The log line
    // checked below is what proves that the whole text was rejected.
    engine::UserDefault::getInstance()->setStringForKey("DIALOG_ADS_LAST_TIME", "12 o'clock");
    ads->setDialogAds("Try it", "https://shop.example/app", 10);
    ads->showDialogAds(true);
    engine::LogCapture log;
    ads->processDialogAds(kDt, nullptr);
    EXPECT_EQ(1u, dialogs().size());
    EXPECT_TRUE(log.contains("saved DIALOG_ADS_LAST_TIME is unreadable"));
}

}  // namespace
