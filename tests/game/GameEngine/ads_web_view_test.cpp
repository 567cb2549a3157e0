/*
 * Drives the banner strips, the icon strip and the more-apps page of AdsManager by firing page
 * events on their web views by hand and reading back what the views, the log and the list of
 * opened links recorded. The fixture creates two hidden strips before each of its tests. Showing a
 * strip gives it a parent, and hiding it takes the parent away, while the manager keeps the view.
 * Visibility also decides whether a failed page is loaded again, so the reload tests combine show,
 * fail and stepped time. Links are checked against one host and path rule shared by the strips and
 * the icon strip.
 */
#include <gtest/gtest.h>

#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/ServiceSettings.h"
#include "ads_env.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

class WebViewAdsTest : public AdsTestBase {
protected:
    void SetUp() override {
        AdsTestBase::SetUp();
        // Does nothing with the address, so no browser is involved. The tests count links through
        // openedURLs(), which is filled whatever this handler does.
        engine::setOpenURLHandler([](const std::string&) {});
        // The list outlives a single test, so links left by an earlier one would spoil the counts.
        engine::clearOpenedURLs();
        // Strips have to be created in index order, 0 and then 1, because an index that leaves a
        // gap is refused.
        ads->createWebViewAds(0, home, engine::Size(180, 90), engine::Vec2(360, 905));
        ads->createWebViewAds(1, result, engine::Size(90, 90), engine::Vec2(350, 200));
    }
    // Looks the strip up without a null check, so n must be 0 or 1 here. The pointer is borrowed;
    // the manager's entry keeps the view.
    engine::WebView* strip(int n) const { return ads->getWebViewAd(n)->view.get(); }

    const std::string home = "http://ads.quendrake.example/ad/ios/torvanelle/android_home.php?l=en";
    const std::string result =
        "http://ads.quendrake.example/ad/ios/torvanelle/android_result.php?l=en";
};

TEST_F(WebViewAdsTest, StripsAreCreatedHiddenWithTheirPlace) {
    ASSERT_EQ(2u, ads->getWebViewAdsCount());
    for (int n : {0, 1}) {
        const AdsManager::WebViewAd* ad = ads->getWebViewAd(n);
        ASSERT_NE(nullptr, ad);
        ASSERT_TRUE(ad->view);
        EXPECT_FALSE(ad->shown);
        EXPECT_FALSE(ad->view->isVisible());
        // A hidden strip hangs in no scene, so only the manager's own reference keeps it alive
        // between shows.
        EXPECT_EQ(nullptr, ad->view->getParent());
        EXPECT_EQ(n, ad->view->getTag());
        EXPECT_EQ(engine::Vec2(0.5f, 0.5f), ad->view->getAnchorPoint());
        EXPECT_EQ(ad->position, ad->view->getPosition());
        EXPECT_EQ(ad->size, ad->view->getContentSize());
        EXPECT_EQ(ad->address, ad->view->getURL());
    }
    EXPECT_EQ(nullptr, ads->getWebViewAd(2));
    // Out of order: refused.
    ads->createWebViewAds(5, home, engine::Size(1, 1), engine::Vec2());
    // Index 5 with two strips present would leave 2 to 4 empty, so the count stays at 2 and
    // nothing is stored.
    EXPECT_EQ(2u, ads->getWebViewAdsCount());
}

TEST_F(WebViewAdsTest, ShowingAndHidingStrips) {
    engine::Scene* scene = runScene();
    engine::Layer* title = engine::Layer::create();
    engine::Layer* other = engine::Layer::create();
    scene->addChild(title);
    scene->addChild(other);

    // Indexes beyond the last strip and below zero must both be turned away before the layer is
    // touched.
    ads->showWebViewAds(7, title);
    ads->showWebViewAds(-1, title);
    EXPECT_TRUE(title->getChildren().empty()) << "no such strip";

    ads->showWebViewAds(0, title);
    EXPECT_TRUE(ads->getWebViewAd(0)->shown);
    EXPECT_TRUE(strip(0)->isVisible());
    EXPECT_EQ(title, strip(0)->getParent());
    // The high order draws the strip above children of the layer that have a lower one.
    EXPECT_EQ(10000, strip(0)->getLocalZOrder());

    engine::LogCapture log;
    // A strip has one parent at a time. Showing it again logs the error but still moves it from
    // the first layer to the second.
    ads->showWebViewAds(0, other);
    EXPECT_TRUE(log.contains(
        "AdsManager: showWebViewAds Error to add WebViewAds to scene, already added."));
    EXPECT_EQ(other, strip(0)->getParent());
    EXPECT_TRUE(title->getChildren().empty());

    // Strip 1 goes up first so that hiding strip 0 by its index can be seen to leave the other one
    // alone.
    ads->showWebViewAds(1, title);
    ads->hideWebViewAds(0);
    EXPECT_FALSE(ads->getWebViewAd(0)->shown);
    EXPECT_FALSE(strip(0)->isVisible());
    EXPECT_EQ(nullptr, strip(0)->getParent());
    EXPECT_TRUE(ads->getWebViewAd(1)->shown);
    // Hiding an index that does not exist has to be harmless; the test goes on with the same
    // strips afterwards.
    ads->hideWebViewAds(9);

    ads->showWebViewAds(0, other);
    // Without an index the call hides all strips, even though they sit on different layers here.
    ads->hideWebViewAds();
    for (int n : {0, 1}) {
        EXPECT_FALSE(ads->getWebViewAd(n)->shown);
        EXPECT_FALSE(strip(n)->isVisible());
        EXPECT_EQ(nullptr, strip(n)->getParent());
    }

    ads->showWebViewAds(1, title);
    engine::LogCapture detachLog;
    // Unlike getWebViewAd, this returns the view itself and first detaches it from its parent, so
    // the caller can add it elsewhere without a second parent. It logs when it had to detach.
    EXPECT_EQ(strip(1), ads->getWebViewAds(1));
    EXPECT_EQ(nullptr, strip(1)->getParent());
    EXPECT_TRUE(
        detachLog.contains("AdsManager: getWebViewAds the WebViewAds already has a parent"));
    EXPECT_EQ(nullptr, ads->getWebViewAds(2));
}

TEST_F(WebViewAdsTest, OnlyPagesOfTheAdHostStayInsideTheStrip) {
    // The two flags give three outcomes: the page loads in the strip, the link goes to the
    // browser, or it is dropped when both are false. No row sets both.
    struct Case {
        const char* url;
        bool inside;
        bool opened;  // in the browser
    };
    // The path is judged after dot segments are resolved, also when the dots are percent-encoded:
    // /ad/x/../y becomes /ad/y and stays, /ad/../evil becomes /evil and leaves. Only /ad itself or
    // something below it counts, so /ads and /admin fail. Scheme and host ignore case, the path
    // does not. Refused http and https links open in the browser; other schemes and the empty
    // address are dropped.
    const Case cases[] = {
        {"http://ads.quendrake.example/ad/ios/next.php", true, false},
        {"http://ADS.Quendrake.example/ad", true, false},
        {"HTTP://ads.quendrake.example/ad/", true, false},
        {"http://ads.quendrake.example/ad?x=1", true, false},
        {"http://ads.quendrake.example/./ad/x", true, false},
        {"http://ads.quendrake.example/app/../ad/x", true, false},
        {"http://ads.quendrake.example/ad/x/../y", true, false},
        {"http://ads.quendrake.example/ads/list", false, true},
        {"http://ads.quendrake.example/admin", false, true},
        {"http://ads.quendrake.example/adversary.html", false, true},
        {"http://ads.quendrake.example/AD/x", false, true},
        {"http://ads.quendrake.example/ad/../evil", false, true},
        {"http://ads.quendrake.example/ad/%2e%2e/evil", false, true},
        {"http://ads.quendrake.example/ad/.%2E/evil", false, true},
        {"http://ads.quendrake.example/ad\\..\\evil", false, true},
        {"http://ads.quendrake.example//ad/x", false, true},
        {"http://ads.quendrake.example/app/apps2.php", false, true},
        {"http://ads.quendrake.example", false, true},
        {"http://ads.quendrake.example?/ad", false, true},
        {"http://shop.example/ad", false, true},
        {"http://evilads.quendrake.example/ad", false, true},
        {"http://x.ads.quendrake.example/ad", false, true},
        {"http://ads.quendrake.example.evil.example/ad", false, true},
        {"http://ads.quendrake.example:8080/ad", false, true},
        {"http://ads.quendrake.example@evil.example/ad", false, true},
        {"http://evil.example/ad@ads.quendrake.example/ad", false, true},
        {"http://ads.quendrake.example\\@evil.example/ad", false, true},
        {"http://evil.example/?next=http://ads.quendrake.example/ad", false, true},
        {"https://ads.quendrake.example/ad", false, true},
        {"javascript:alert('http://ads.quendrake.example/ad')", false, false},
        {"file:///etc/passwd#http://ads.quendrake.example/ad", false, false},
        {"intent://ads.quendrake.example/ad", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::clearOpenedURLs();
        // The strip and the icon strip have separate callbacks but must give the same verdict for
        // each address.
        for (engine::WebView* view : {strip(0), ads->getWebViewIcon()}) {
            EXPECT_EQ(c.inside, view->fireShouldStartLoading(c.url));
        }
        // Both views refuse the link once each, hence two opened addresses or none for a row.
        EXPECT_EQ(c.opened ? 2u : 0u, engine::openedURLs().size());
    }
    engine::LogCapture log;
    webViewAdsShouldStartLoadWithRequest(strip(0), "http://shop.example/");
    webViewIconShouldStartLoadWithRequest(ads->getWebViewIcon(), "http://shop.example/");
    EXPECT_TRUE(
        log.contains("AdsManager: webViewAdsShouldStartLoadWithRequest http://shop.example/"));
    EXPECT_TRUE(
        log.contains("AdsManager: webViewIconShouldStartLoadWithRequest http://shop.example/"));
}

TEST_F(WebViewAdsTest, TheConfiguredHostAndPortAreWhatIsAllowed) {
    // The setting takes effect without creating the ads again, and its port is part of the
    // comparison: the same address without :8080 is refused, and so is the former host.
    engine::Settings::instance().set(service_settings::kAdHost, "127.0.0.1:8080");
    EXPECT_TRUE(isAdHostPage("http://127.0.0.1:8080/ad/x"));
    EXPECT_FALSE(isAdHostPage("http://127.0.0.1/ad/x"));
    EXPECT_FALSE(isAdHostPage("http://ads.quendrake.example/ad/x"));
    // Settings are shared by the whole process, so the host used by the other tests' addresses is
    // put back.
    engine::Settings::instance().set(service_settings::kAdHost, "ads.quendrake.example");
}

TEST_F(WebViewAdsTest, AFinishedPageGetsTheZoomAndNoScrollScripts) {
    struct Case {
        float frameWidth, frameHeight;
        const char* pixels;  // strip 0's width in device pixels
    };
    // The second frame is twice the first in both directions, so a strip 180 units wide covers 180
    // * 2 = 360 pixels. On a page with a devicePixelRatio of 2 the script then sets a zoom of 180
    // / 180 = 1 in the small frame and 360 / 180 = 2 in the large one.
    for (const Case& c : {Case{640, 960, "180.000000"}, Case{1280, 1920, "360.000000"}}) {
        SCOPED_TRACE(c.frameWidth);
        HubEnvironment::window(c.frameWidth, c.frameHeight);
        engine::LogCapture log;
        // The view keeps scripts from earlier loads, and the second round adds to those of the
        // first, so only the ones after this count are looked at.
        const size_t before = strip(0)->evaluatedScripts().size();
        strip(0)->fireDidFinishLoading(home);
        EXPECT_TRUE(log.contains("AdsManager: webViewAdsDidFinishLoad " + home));
        const auto& scripts = strip(0)->evaluatedScripts();
        // Stops the test here if a script is missing, because the next checks index into the list.
        ASSERT_EQ(before + 2, scripts.size());
        EXPECT_EQ(std::string("javascript:(function() { document.body.style.zoom = (") + c.pixels +
                      " / (180.000000 * (window.devicePixelRatio / 2))); })()",
                  scripts[before]);
        // Cancelling touchmove keeps a finger from dragging the page inside the strip. The script
        // calls $, so it relies on the page having defined that function.
        EXPECT_EQ(
            "javascript:(function() { $('body').bind('touchmove', function(e) { "
            "e.preventDefault() }) })()",
            scripts[before + 1]);
    }
}

TEST(WebViewAdsBackOff, TheWaitDoublesUpToAMinute) {
    // From one failure on, the wait is 2 to the power of (failures - 1) seconds: 6 failures give
    // 32, 7 would give 64 and are cut to 60. Zero failures still wait 1 second. The row with 40
    // checks that a long run stays at the cap, where plain doubling would pass the range of a
    // 32-bit int.
    const std::pair<int, float> cases[] = {{0, 1},  {1, 1},  {2, 2},  {3, 4},
                                           {6, 32}, {7, 60}, {40, 60}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_FLOAT_EQ(seconds, webViewAdsReloadDelay(failures)) << failures;
}

TEST_F(WebViewAdsTest, AVisibleStripThatKeepsFailingReloadsWithBackOff) {
    engine::Scene* scene = runScene();
    stepSeconds(0.5);  // the launch loads fail while hidden: no reload
    EXPECT_EQ(0, strip(0)->reloadCount());
    // A failure while hidden starts no reload but is still counted, so the next one is the second
    // in a row and waits 2 seconds.
    EXPECT_EQ(1, strip(0)->failuresInARow());

    ads->showWebViewAds(0, scene);
    engine::LogCapture log;
    strip(0)->fireDidFailLoading(home);  // the page fails while shown
    EXPECT_TRUE(log.contains("AdsManager: webViewAdsDidFailLoad " + home));
    EXPECT_EQ(0, strip(0)->reloadCount()) << "not at once";
    stepSeconds(1.5);  // waited 2 failures in a row: 2 s
    EXPECT_EQ(0, strip(0)->reloadCount());
    // Brings the wait to 2.5 seconds in all, past the 2 that are due.
    stepSeconds(1);
    EXPECT_EQ(1, strip(0)->reloadCount());
    // Offline, every reload fails again: the waits go 4 s, 8 s, 16 s.
    stepSeconds(4.5);
    EXPECT_EQ(2, strip(0)->reloadCount());
    // The 8 and 16 second waits end within these 30 seconds, which brings the count from 2 to 4.
    // The next wait is 32 seconds and is still running at the end.
    stepSeconds(30);
    EXPECT_EQ(4, strip(0)->reloadCount()) << "not every frame";

    // A page that loads resets the wait.
    strip(0)->fireDidFinishLoading(home);
    strip(0)->fireDidFailLoading(home);
    // After the good load the failure counts as the first again, so one more reload is due after 1
    // second instead of 32.
    const int reloads = strip(0)->reloadCount();
    stepSeconds(1.2);
    EXPECT_EQ(reloads + 1, strip(0)->reloadCount());
}

TEST_F(WebViewAdsTest, AHiddenStripDoesNotReload) {
    engine::Scene* scene = runScene();
    strip(1)->fireDidFailLoading(result);
    stepSeconds(5);
    EXPECT_EQ(0, strip(1)->reloadCount());

    // Failing while shown, then hidden before the wait is over.
    ads->showWebViewAds(1, scene);
    strip(1)->fireDidFailLoading(result);
    ads->hideWebViewAds();
    // Longer than the 60 second cap, so a reload still pending after the hide would have shown up
    // by now.
    stepSeconds(70);
    EXPECT_EQ(0, strip(1)->reloadCount());
}

// --- More-apps page and icon strip ---------------------------------------------------------------

TEST_F(WebViewAdsTest, MoreAppsPageAndIconStripAreLoadedHidden) {
    engine::WebView* more = ads->getMoreApp();
    engine::WebView* icon = ads->getWebViewIcon();
    ASSERT_TRUE(more && icon);
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(icon->isFocusable());
    EXPECT_FALSE(ads->isWebViewIconShown());
    const engine::Vec2 screen = Game::SCREEN_SIZE;
    // The page is 50 units shorter than the screen and stands on its bottom edge, so the free band
    // is at the top.
    EXPECT_EQ(engine::Size(screen.x, screen.y - 50), more->getContentSize());
    EXPECT_EQ(engine::Vec2(0.5f, 0), more->getAnchorPoint());
    EXPECT_EQ(engine::Vec2(Game::SCREEN_CENTER.x, 0), more->getPosition());
    EXPECT_EQ(engine::Size(screen.x, 100), icon->getContentSize());
    // Addresses are compared as whole strings, so the order of the query parameters counts, and it
    // differs between the two pages.
    EXPECT_EQ("http://ads.quendrake.example/app/apps2.php?l=en&os=android&pn=" +
                  CommonFunction::getInstance()->getPackageName(),
              ads->getMoreAppsAddress());
    EXPECT_EQ("http://ads.quendrake.example/ad/android/house_top/?pn=" +
                  CommonFunction::getInstance()->getPackageName() + "&l=en",
              ads->getIconStripAddress());

    engine::LogCapture log;
    icon->fireDidFinishLoading("u");
    icon->fireDidFailLoading("u");
    EXPECT_TRUE(log.contains("AdsManager: webViewIconDidFinishLoad u"));
    EXPECT_TRUE(log.contains("AdsManager: webViewIconDidFailLoad u"));
    EXPECT_EQ(0, icon->reloadCount());
}

TEST_F(WebViewAdsTest, ShowingAndHidingTheIconStripAndMoreApps) {
    engine::Scene* scene = runScene();
    engine::WebView* icon = ads->getWebViewIcon();
    // The second argument picks the edge: 1 anchors the strip by its bottom at y 0, 0 anchors it
    // by its top at the screen height.
    ads->showWebViewIcon(scene, 1);
    EXPECT_TRUE(ads->isWebViewIconShown());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(10000, icon->getLocalZOrder());
    EXPECT_EQ(engine::Vec2(0.5f, 0), icon->getAnchorPoint());
    EXPECT_EQ(engine::Vec2(Game::SCREEN_CENTER.x, 0), icon->getPosition());
    engine::LogCapture log;
    // Showing it while it is already up logs the error, yet the new edge still takes effect.
    ads->showWebViewIcon(scene, 0);
    EXPECT_TRUE(log.contains("AdsManager: showWebViewAds Error to add WebViewAds to scene"));
    EXPECT_EQ(engine::Vec2(0.5f, 1), icon->getAnchorPoint());
    EXPECT_EQ(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.y), icon->getPosition());
    ads->hideWebViewIcon();
    EXPECT_FALSE(ads->isWebViewIconShown());
    EXPECT_FALSE(icon->isVisible());
    // The view is detached but the manager still holds it, which is why the borrowed pointer can
    // be read here.
    EXPECT_EQ(nullptr, icon->getParent());

    engine::WebView* more = ads->getMoreApp();
    ads->showMoreApp(scene);
    // The repeated call only logs; the page stays visible under the same scene.
    ads->showMoreApp(scene);
    EXPECT_TRUE(
        log.contains("AdsManager: showMoreApp Error to add _moreApp to scene, already added."));
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(scene, more->getParent());
    ads->hideMoreApp();
    EXPECT_FALSE(more->isVisible());
    EXPECT_EQ(nullptr, more->getParent());
}

}  // namespace
