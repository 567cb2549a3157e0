// The ad hub's web views: the ad strips, the more-apps page, the icon strip and their load
// callbacks.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AdsManagerShared.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/log_text.h"

using ads_manager::detach;
using ads_manager::kWebViewZOrder;

namespace {

// Creates, places and hides the browser views that show ad pages: numbered strips, a more-apps
// page and an icon strip. Each is created hidden and starts loading at once, joins a scene only
// when a show method gives it a parent, and leaves that scene when hidden. The shown marks record
// what the game wants on screen, and the house-ad popup reads them to cover and restore the views.
// The load callbacks keep pages of the ad host inside the strips and send other addresses to
// openURL, fit the page to the strip's width, and retry failed strips with growing pauses.
constexpr const char* kReloadTimer = "AdsManager.reload";

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only the ASCII letters are folded, whatever the locale; other bytes must match exactly.
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Ignoring case covers both "%2e" and "%2E".
bool isDotSegment(std::string_view segment) {
    return segment == "." || sameTextIgnoringCase(segment, "%2e");
}

bool isDotDotSegment(std::string_view segment) {
    return segment == ".." || sameTextIgnoringCase(segment, ".%2e") ||
           sameTextIgnoringCase(segment, "%2e.") || sameTextIgnoringCase(segment, "%2e%2e");
}

// The first segment of a URL path as a browser fetches it: "." and ".." segments (also
// percent-encoded) resolved, backslashes read as slashes, the query and fragment cut off.
std::string firstPathSegment(std::string_view path) {
    // The cut comes first so that slashes and dots inside the query can't be taken for path
    // segments. With neither mark present find_first_of gives npos and the whole path stays.
    path = path.substr(0, path.find_first_of("?#"));
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start < path.size()) {
        // start stands on a slash, and the character there is skipped unread, so the path must
        // begin with one. When no further slash follows, npos is brought down to the end of the
        // path.
        const size_t end = std::min(path.find_first_of("/\\", start + 1), path.size());
        const std::string_view segment = path.substr(start + 1, end - start - 1);
        if (isDotDotSegment(segment)) {
            // A ".." removes the segment before it, and at the root it does nothing.
            // "/ad/../x/page" comes out as "x", and "/x/../ad/1" as "ad".
            if (!segments.empty()) segments.pop_back();
        } else if (!isDotSegment(segment)) {
            // Empty segments are kept, so "//ad" has an empty first segment and doesn't pass for
            // "ad".
            segments.push_back(segment);
        }
        start = end;
    }
    return segments.empty() ? std::string() : std::string(segments.front());
}

engine::WebView* hiddenWebView(const engine::Size& size) {
    engine::WebView* view = engine::WebView::create();
    // Callers have to cope with null: the strip is then stored without a view, and the other two
    // creators return early.
    if (!view) return nullptr;
    view->setVisible(false);
    view->setContentSize(size);
    return view;
}

}  // namespace

// --- Web-view ad strips ------------------------------------------------------------------------

void AdsManager::createWebViewAds(int n, const std::string& url, const engine::Size& size,
                                  const engine::Vec2& position) {
    // A strip's number is its index in the list, so a new one may only replace an existing strip
    // or go right at the end. With two strips, 0 and 1 are replaced, 2 is added and 3 is refused.
    if (n < 0 || n > static_cast<int>(webViewAds.size())) {
        engine::log("AdsManager: web-view ad %d skipped: strips are created in order.", n);
        return;
    }
    WebViewAd ad{n, url, size, position, false, {}};
    if (engine::WebView* view = hiddenWebView(size)) {
        view->setTag(n);
        view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        view->setPosition(position);
        view->setOnDidFinishLoading(webViewAdsDidFinishLoad);
        view->setOnShouldStartLoading(webViewAdsShouldStartLoadWithRequest);
        view->setOnDidFailLoading(webViewAdsDidFailLoad);
        view->loadURL(url);
        ad.view = view;
    }
    if (n < static_cast<int>(webViewAds.size())) {
        // The scene would otherwise go on holding the old view after the list has let go of it,
        // and no hide call could reach it any more.
        detach(webViewAds[n].view.get());
        webViewAds[n] = std::move(ad);
    } else {
        // The strip is stored even when its view could not be created, which keeps the numbering
        // intact for the strips after it.
        webViewAds.push_back(std::move(ad));
    }
}

void AdsManager::showWebViewAds(int n, engine::Node* parent) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size()) || !webViewAds[n].view || !parent) return;
    engine::WebView* view = webViewAds[n].view.get();
    if (view->getParent()) {
        engine::log("AdsManager: showWebViewAds Error to add WebViewAds to scene, already added.");
        // A node can have only one parent, so the view leaves its old scene before it is added to
        // the new one.
        view->removeFromParent();
    }
    // Separate from the view's own visibility, which the house-ad popup switches off for a while;
    // the popup uses this mark to know which strips to bring back.
    webViewAds[n].shown = true;
    parent->addChild(view, kWebViewZOrder);
    view->setVisible(true);
}

void AdsManager::hideWebViewAds() {
    for (WebViewAd& ad : webViewAds) {
        ad.shown = false;
        if (!ad.view) continue;
        ad.view->setVisible(false);
        detach(ad.view.get());
    }
}

void AdsManager::hideWebViewAds(int n) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return;
    webViewAds[n].shown = false;
    if (engine::WebView* view = webViewAds[n].view.get()) {
        view->setVisible(false);
        detach(view);
    }
}

// Hands the view out without a parent, ready to be added by the caller. Its shown mark and
// visibility stay as they were.
engine::WebView* AdsManager::getWebViewAds(int n) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return nullptr;
    engine::WebView* view = webViewAds[n].view.get();
    if (view && view->getParent()) {
        engine::log(
            "AdsManager: getWebViewAds the WebViewAds already has a parent, to prevent multiple "
            "add, remove from parent first.");
        view->removeFromParent();
    }
    return view;
}

const AdsManager::WebViewAd* AdsManager::getWebViewAd(int n) const {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return nullptr;
    // Points into the list, so it should not be kept across a call to createWebViewAds, which can
    // replace or move the entries.
    return &webViewAds[n];
}

// --- More-apps page and icon strip -------------------------------------------------------------

void AdsManager::createMoreApp(const std::string& url) {
    const engine::Vec2 screen = Game::SCREEN_SIZE;
    detach(_moreApp.get());
    // The page stands on the bottom edge and is 50 units shorter than the screen, which leaves a
    // bar free at the top: on a screen 960 high it covers 0 to 910.
    _moreApp = hiddenWebView(engine::Size(screen.x, screen.y - 50));
    if (!_moreApp) return;
    _moreApp->setAnchorPoint(engine::Vec2(0.5f, 0));
    _moreApp->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, 0));
    _moreApp->loadURL(url);
}

void AdsManager::showMoreApp(engine::Node* parent) {
    if (!_moreApp || !parent) return;
    if (_moreApp->getParent()) {
        engine::log("AdsManager: showMoreApp Error to add _moreApp to scene, already added.");
        _moreApp->removeFromParent();
    }
    parent->addChild(_moreApp.get(), kWebViewZOrder);
    _moreApp->setVisible(true);
}

void AdsManager::hideMoreApp() {
    // A page that isn't visible is left alone, so calling this twice does nothing the second time.
    if (!_moreApp || !_moreApp->isVisible()) return;
    _moreApp->setVisible(false);
    detach(_moreApp.get());
}

void AdsManager::createWebViewIcon(const std::string& url) {
    // Reset before the view is replaced: the new one has no parent yet, and a mark left over from
    // the old one would let uncoverAdsAfterHouseAds make it visible.
    webViewIconShown = false;
    detach(webViewIcon.get());
    webViewIcon = hiddenWebView(engine::Size(Game::SCREEN_SIZE.x, 100));
    if (!webViewIcon) return;
    webViewIcon->setFocusable(false);
    webViewIcon->setOnShouldStartLoading(webViewIconShouldStartLoadWithRequest);
    webViewIcon->setOnDidFinishLoading(webViewIconDidFinishLoad);
    webViewIcon->setOnDidFailLoading(webViewIconDidFailLoad);
    webViewIcon->loadURL(url);
}

void AdsManager::showWebViewIcon(engine::Node* parent, int gravity) {
    if (!webViewIcon || !parent) return;
    if (webViewIcon->getParent()) {
        engine::log("AdsManager: showWebViewAds Error to add WebViewAds to scene, already added.");
        webViewIcon->removeFromParent();
    }
    webViewIconShown = true;
    // A gravity of 1 puts the strip at the bottom, and any other value at the top. The anchor
    // changes with the edge so that the strip lies inside the screen: at a height of 960 the top
    // position covers 860 to 960.
    if (gravity == 1) {
        webViewIcon->setAnchorPoint(engine::Vec2(0.5f, 0));
        webViewIcon->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, 0));
    } else {
        webViewIcon->setAnchorPoint(engine::Vec2(0.5f, 1));
        webViewIcon->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.y));
    }
    parent->addChild(webViewIcon.get(), kWebViewZOrder);
    webViewIcon->setVisible(true);
}

void AdsManager::hideWebViewIcon() {
    webViewIconShown = false;
    if (!webViewIcon) return;
    webViewIcon->setVisible(false);
    detach(webViewIcon.get());
}

// Gives the first address in the view's list of loaded ones, or an empty string when there is no
// view or nothing has been loaded.
std::string AdsManager::getMoreAppsAddress() const {
    return _moreApp && !_moreApp->loadedURLs().empty() ? _moreApp->loadedURLs().front() : "";
}

std::string AdsManager::getIconStripAddress() const {
    return webViewIcon && !webViewIcon->loadedURLs().empty() ? webViewIcon->loadedURLs().front()
                                                             : "";
}

// --- Load callbacks ----------------------------------------------------------------------------

bool isAdHostPage(const std::string& url) {
    static constexpr std::string_view kScheme = "http://";
    // Only plain http passes. An address starting with "https" differs at the fifth character and
    // is treated as an outside page.
    if (url.size() < kScheme.size() ||
        !sameTextIgnoringCase(std::string_view(url).substr(0, kScheme.size()), kScheme))
        return false;
    const size_t hostStart = kScheme.size();
    // A backslash ends the host too: browsers read it as a slash.
    const size_t hostEnd = url.find_first_of("/?#\\", hostStart);
    // The host must be followed directly by a slash. An address that ends after the host, or goes
    // on with a query, a fragment or a backslash, is refused.
    if (hostEnd == std::string::npos || url[hostEnd] != '/') return false;
    const std::string_view authority = std::string_view(url).substr(hostStart, hostEnd - hostStart);
    // "user@host" names another host than it seems to.
    if (authority.find('@') != std::string_view::npos) return false;
    // The whole text between the scheme and the path is compared, so a port in the address must
    // also be in the configured host, and a longer name that merely contains the host doesn't
    // match.
    if (!sameTextIgnoringCase(authority, service_settings::get(service_settings::kAdHost)))
        return false;
    // The comparison is exact and case-sensitive: "/ad/1" passes, "/AD/1" and "/ads/1" do not.
    return firstPathSegment(std::string_view(url).substr(hostEnd)) == "ad";
}

namespace {

// Returning false keeps the page out of the strip, and the address has by then been handed to
// openURL, so a tap on an ad leaves the strip's own page in place.
bool keepAdHostPagesInside(const std::string& url) {
    if (isAdHostPage(url)) return true;
    engine::openURL(url);
    return false;
}

}  // namespace

bool webViewAdsShouldStartLoadWithRequest(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewAdsShouldStartLoadWithRequest %s", engine::logUrl(url).c_str());
    return keepAdHostPagesInside(url);
}

void webViewAdsDidFinishLoad(engine::WebView* view, const std::string& url) {
    engine::log("AdsManager: webViewAdsDidFinishLoad %s", engine::logUrl(url).c_str());
    if (!view) return;
    const float stripWidth = view->getContentSize().width;
    float designWidth = Game::SCREEN_BASE_SIZE.x;
    float frameWidth = Game::SCREEN_GL_SIZE.x;
    // The Game sizes stand in when there is no GL view to ask.
    if (engine::GLView* glView = engine::Director::getInstance()->getOpenGLView()) {
        designWidth = glView->getDesignResolutionSize().width;
        frameWidth = glView->getFrameSize().width;
    }
    // Turns the strip's width from design units into screen pixels: 320 of a 640-wide design on a
    // 1280-pixel frame gives 640. The test avoids dividing by a design width of zero.
    const float pixels = designWidth > 0 ? stripWidth / designWidth * frameWidth : stripWidth;
    char zoom[256];
    // The pixel ratio is known only to the page, so the last step is left to the script. With 640
    // pixels for a 320 strip the zoom is 2 at a ratio of 2, and 1 at a ratio of 4.
    std::snprintf(zoom, sizeof zoom,
                  "javascript:(function() { document.body.style.zoom = (%f / (%f * "
                  "(window.devicePixelRatio / 2))); })()",
                  pixels, stripWidth);
    view->evaluateJS(zoom);
    // Stops the page from being dragged inside the strip. It needs jQuery on the page, and it is
    // sent as a second script so that its failure on a page without jQuery leaves the zoom in
    // force.
    view->evaluateJS(
        "javascript:(function() { $('body').bind('touchmove', function(e) { e.preventDefault() "
        "}) })()");
}

float webViewAdsReloadDelay(int failuresInARow) {
    constexpr float kLongest = 60;
    float delay = 1;
    // The pause doubles with each failure: 1, 2, 4, 8, 16 and 32 seconds, then 60, as 64 is over
    // the limit. Zero failures also give 1. Stopping at the limit keeps the loop short however
    // high the count goes.
    for (int i = 1; i < failuresInARow && delay < kLongest; ++i) delay *= 2;
    return std::min(delay, kLongest);
}

void webViewAdsDidFailLoad(engine::WebView* view, const std::string& url) {
    engine::log("AdsManager: webViewAdsDidFailLoad %s", engine::logUrl(url).c_str());
    // A hidden strip is not retried, so no requests are made for something nobody sees.
    if (!view || !view->isVisible()) return;
    // A dead host would otherwise be asked again every frame.
    view->scheduleOnce(
        [view](float) {
            // Checked again because the strip may have been hidden during the pause. If the reload
            // fails too, this callback runs again with a higher failure count and so a longer
            // pause.
            if (view->isVisible()) view->reload();
        },
        webViewAdsReloadDelay(view->failuresInARow()), kReloadTimer);
}

bool webViewIconShouldStartLoadWithRequest(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconShouldStartLoadWithRequest %s",
                engine::logUrl(url).c_str());
    return keepAdHostPagesInside(url);
}

void webViewIconDidFinishLoad(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconDidFinishLoad %s", engine::logUrl(url).c_str());
}

// Unlike the strips, a failed icon page is only logged and not loaded again from here.
void webViewIconDidFailLoad(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconDidFailLoad %s", engine::logUrl(url).c_str());
}
