/*
 * Fetches a page's text over HTTP for a node in the scene tree, keeps it in body_ and reports the
 * outcome through callbacks; scripts are only recorded and the page is not shown. loadURL(),
 * reload() and navigate() all lead to startLoad(), which gives each load a new generation number.
 * Outcomes arrive later and count only while their number is still the current one, so a
 * superseded load reports nothing.
 */
#include "engine/web_view.h"

#include "engine/device.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/main_thread_queue.h"

namespace engine {
namespace {
constexpr const char* kTag = "WebView";
constexpr size_t kRecordLimit = 1000;
constexpr size_t kSchemeChars = 24;

// Called after each push. The 1001st entry drops the oldest 500 and leaves 501, so the costly
// erase at the front comes once per 500 further pushes.
void keepBounded(std::vector<std::string>& list) {
    if (list.size() > kRecordLimit) list.erase(list.begin(), list.begin() + kRecordLimit / 2);
}
}  // namespace

WebView* WebView::create() { return createRef<WebView>(); }

bool WebView::init() { return Node::init(); }

void WebView::loadURL(const std::string& url) {
    loaded_.push_back(url);
    keepBounded(loaded_);
    startLoad(url);
}

// Counted even when there is no address to load yet; the repeated load is not added to loaded_.
void WebView::reload() {
    ++reloads_;
    if (!url_.empty()) startLoad(url_);
}

void WebView::evaluateJS(const std::string& script) {
    scripts_.push_back(script);
    keepBounded(scripts_);
}

void WebView::stopLoading() {
    ++generation_;  // the answer in flight is ignored
    loading_ = false;
}

bool WebView::isShowing() const { return isRunning() && isVisibleToTheRoot(); }

// True only says that the handler agreed: an address refused by startLoad() for its scheme still
// returns true and fails later. loadURL() itself does not ask the handler.
bool WebView::navigate(const std::string& url) {
    if (!fireShouldStartLoading(url)) return false;
    loadURL(url);
    return true;
}

bool WebView::fireShouldStartLoading(const std::string& url) {
    return shouldStart_ ? shouldStart_(this, url) : true;
}

void WebView::fireDidFinishLoading(const std::string& url) {
    failuresInARow_ = 0;
    if (didFinish_) didFinish_(this, url);
}

void WebView::fireDidFailLoading(const std::string& url) {
    ++failuresInARow_;
    if (didFail_) didFail_(this, url);
}

void WebView::startLoad(const std::string& url) {
    url_ = url;
    body_.clear();
    // Taken before the scheme check, so a refused address also supersedes the load in flight: if
    // that one holds 4, this one gets 5 and the answer carrying 4 is dropped.
    int generation = ++generation_;
    std::string scheme = urlScheme(url);
    if (scheme != "http" && scheme != "https") {
        platformLog(LogLevel::Warn, kTag, "Refused to load an address with scheme \"%s\"",
                    logText(scheme, kSchemeChars).c_str());
        loading_ = false;
        // Reported later, like every other outcome.
        RefPtr<WebView> self(this);
        MainThreadQueue::instance().post([self, url, generation] {
            if (self->generation_ == generation) self->fireDidFailLoading(url);
        });
        return;
    }
    loading_ = true;
    auto* request = HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag("WebView");
    RefPtr<WebView> self(this);  // kept alive until the answer
    request->setResponseCallback([self, url, generation](HttpClient*, HttpResponse* response) {
        // Leaves before loading_ is touched, since the flag now describes the newer load or the
        // stop.
        if (self->generation_ != generation) return;  // superseded by a later load or stop
        self->loading_ = false;
        if (response && response->isSucceed()) {
            self->body_ = response->getResponseDataString();
            self->fireDidFinishLoading(url);
        } else {
            platformLog(LogLevel::Info, kTag, "Page %s failed: %s", logUrl(url).c_str(),
                        response ? logText(response->getErrorBuffer()).c_str() : "no answer");
            self->fireDidFailLoading(url);
        }
    });
    HttpClient::getInstance()->send(request);
}

void WebView::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                   Color3B) {
    // Placeholder panel; the page itself is not rendered.
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    renderer.fillRect(world, size, Color4B{224, 224, 232, displayedOpacity}, BlendMode::Alpha);
}

}  // namespace engine
