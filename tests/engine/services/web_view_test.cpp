/*
 * Loads pages through a WebView and checks its callbacks, counters and visibility. A helper wires
 * the view's two load callbacks into a pair of URL lists; the tests call loadURL, reload or
 * navigate and then step frames, because results arrive on a later step and not inside the call.
 * The HTTP client is one shared instance, so a test that takes it offline has to put it back. The
 * last test leaves loading aside and checks when a view counts as showing: attached to the running
 * scene and visible.
 */
#include "engine/web_view.h"

#include <gtest/gtest.h>

#include "engine/http_client.h"
#include "frame_stepper.h"
#include "http_test_server.h"

namespace {

using engine::WebView;

struct Events {
    std::vector<std::string> finished, failed;
};

// The callbacks capture events by reference, so it must outlive the view's last load. The caller
// takes over the extra retain and gives it back with release().
WebView* makeView(Events& events) {
    auto* view = WebView::create();
    view->retain();  // kept for the process, like the game's strips
    view->setOnDidFinishLoading(
        [&](WebView*, const std::string& url) { events.finished.push_back(url); });
    view->setOnDidFailLoading(
        [&](WebView*, const std::string& url) { events.failed.push_back(url); });
    return view;
}

TEST(WebView, LoadFinishesOrFailsThroughTheHttpClient) {
    HttpTestServer server;
    server.route("/ad/ios/torvanelle/android_home.php", {200, {}, "<html>ad</html>"});
    Events events;
    WebView* view = makeView(events);
    view->setContentSize({180, 90});
    view->loadURL(server.url("/ad/ios/torvanelle/android_home.php?l=en"));
    EXPECT_TRUE(view->isLoading());
    EXPECT_TRUE(events.finished.empty());  // never inside loadURL
    ASSERT_TRUE(stepUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(events.finished.size(), 1u);
    EXPECT_EQ(view->pageBody(), "<html>ad</html>");

    // No route answers this path, so the load ends in the failure callback, which receives the
    // requested URL.
    view->loadURL(server.url("/missing"));
    ASSERT_TRUE(stepUntil([&] { return !events.failed.empty(); }));
    EXPECT_EQ(events.failed[0], server.url("/missing"));
    view->release();
}

TEST(WebView, RefusedSchemeFailsLaterAndReloadRepeatsTheLastAddress) {
    Events events;
    WebView* view = makeView(events);
    // Refused without a transfer, yet reported in the next task phase, so the list is still empty
    // right after the call.
    view->loadURL("javascript:alert(1)");
    EXPECT_TRUE(events.failed.empty());
    stepTaskPhase();
    EXPECT_EQ(events.failed.size(), 1u);
    // A refused address is still remembered: reload() tries it again and fails again. The counter
    // reads 1 because loadURL() does not add to it.
    view->reload();
    stepTaskPhase();
    EXPECT_EQ(events.failed.size(), 2u);
    EXPECT_EQ(view->reloadCount(), 1);
    view->release();
}

TEST(WebView, FailuresInARowCountUntilAPageLoads) {
    HttpTestServer server;
    server.route("/ad/page", {200, {}, "<html>ad</html>"});
    Events events;
    WebView* view = makeView(events);
    EXPECT_EQ(0, view->failuresInARow());
    view->loadURL(server.url("/missing"));
    ASSERT_TRUE(stepUntil([&] { return events.failed.size() == 1; }));
    // The count runs across loadURL() and reload() alike: 1 after the first miss, 2 after this
    // one, 0 once a page loads.
    view->reload();
    ASSERT_TRUE(stepUntil([&] { return events.failed.size() == 2; }));
    EXPECT_EQ(2, view->failuresInARow());
    view->loadURL(server.url("/ad/page"));
    ASSERT_TRUE(stepUntil([&] { return events.finished.size() == 1; }));
    EXPECT_EQ(0, view->failuresInARow());
    view->release();
}

TEST(WebView, NavigationAsksTheHookAndScriptsAreRecorded) {
    Events events;
    WebView* view = makeView(events);
    std::vector<std::string> asked;
    view->setOnShouldStartLoading([&](WebView*, const std::string& url) {
        asked.push_back(url);
        return url.find("/ad") != std::string::npos;
    });
    engine::HttpClient::getInstance()->setOffline(true);
    // The address holds no "/ad", so the hook returns false: it was asked about but stays out of
    // loadedURLs().
    EXPECT_FALSE(view->navigate("http://elsewhere.example/"));
    EXPECT_TRUE(view->navigate("http://host.example/ad/x"));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(view->loadedURLs(), std::vector<std::string>{"http://host.example/ad/x"});
    view->evaluateJS("document.body.style.zoom = 0.5;");
    EXPECT_EQ(view->evaluatedScripts().size(), 1u);
    stepTaskPhase();
    stepTaskPhase();
    // The one failure belongs to the permitted address, which could not load offline; the refused
    // navigation reports none.
    EXPECT_EQ(events.failed.size(), 1u);
    engine::HttpClient::getInstance()->setOffline(false);
    EXPECT_FALSE(view->isShowing());  // not in a running scene
    view->release();
}

}  // namespace

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/testing/test_hooks.h"

namespace {

TEST(WebView, ShowsOnlyInTheRunningSceneWhileVisible) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::test::step();
    auto* view = engine::WebView::create();
    view->retain();
    view->setContentSize({90, 90});
    EXPECT_FALSE(view->isShowing());
    scene->addChild(view, 10000);
    EXPECT_TRUE(view->isShowing());
    view->setVisible(false);
    EXPECT_FALSE(view->isShowing());
    view->setVisible(true);
    // Without the retain() above, leaving the parent could drop the last reference and destroy the
    // view before it is added again.
    view->removeFromParentAndCleanup(false);  // detached, kept, added again later
    EXPECT_FALSE(view->isShowing());
    scene->addChild(view, 10000);
    EXPECT_TRUE(view->isShowing());
    view->removeFromParentAndCleanup(false);
    view->release();
}

}  // namespace
