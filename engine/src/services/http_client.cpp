#include "engine/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"

namespace engine {
namespace {

constexpr const char* kTag = "HttpClient";
constexpr size_t kSentRecordLimit = 256;
// A transport error names hosts and addresses from outside (a redirect's, say).
constexpr size_t kLoggedErrorChars = 160;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Keeps send() from adding a second content type. The compare ignores case, so "content-type:
// application/json" counts.
bool hasContentType(const std::vector<std::string>& headers) {
    return std::any_of(headers.begin(), headers.end(),
                       [](const std::string& h) { return startsWithNoCase(h, "content-type:"); });
}

// The URL's host as libcurl reads it, lower case, without a trailing dot; "" when it has none.
std::string hostOf(const std::string& url) {
    std::string host;
    CURLU* u = curl_url();
    if (!u) return host;
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!host.empty() && host.back() == '.') host.pop_back();
    return host;
}

// Matches whole labels only. For the label "example", "cdn.example" matches because its tail from
// index 3 is ".example", while "myexample" does not.
bool endsWithLabel(const std::string& host, const std::string& label) {
    if (host == label) return true;
    return host.size() > label.size() &&
           host.compare(host.size() - label.size() - 1, std::string::npos, "." + label) == 0;
}

// Names reserved never to exist (the placeholder hosts are under "example"): looking them up only
// waits for the resolver to say so.
bool reservedName(const std::string& host) {
    return endsWithLabel(host, "example") || endsWithLabel(host, "invalid");
}

bool loopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a == 127 &&
           b < 256 && c < 256 && d < 256;
}

// The flag and the counter are atomics that can be read without the mutex, which covers lastUrl
// alone.
struct LoopbackGuard {
    std::atomic<bool> on{false};
    std::atomic<int> refused{0};
    std::mutex mutex;
    std::string lastUrl;
};

LoopbackGuard& loopbackGuard() {
    static LoopbackGuard* guard = new LoopbackGuard();  // read by test listeners at exit
    return *guard;
}

}  // namespace

void HttpClient::setLoopbackOnly(bool on) { loopbackGuard().on = on; }
int HttpClient::refusedNonLoopbackCount() { return loopbackGuard().refused; }
std::string HttpClient::lastRefusedUrl() {
    std::lock_guard<std::mutex> lock(loopbackGuard().mutex);
    return loopbackGuard().lastUrl;
}

RefPtr<HttpResponse> HttpResponse::createAnswer(HttpRequest* request, long code, bool succeeded,
                                                std::string error, std::vector<char> body) {
    RefPtr<HttpResponse> response(new HttpResponse(request));
    response->release();  // the RefPtr holds the only reference
    response->code_ = code;
    response->succeeded_ = succeeded;
    response->error_ = std::move(error);
    response->body_ = std::move(body);
    return response;
}

std::string HttpResponse::bodyPreview(size_t maxChars) const {
    return logText(std::string_view(body_.data(), body_.size()), maxChars);
}

// What one send copied from its request, and the transfer's own state.
struct HttpClient::Transfer {
    RefPtr<HttpRequest> request;
    HttpRequest::Callback callback;
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    // libcurl reads this buffer in place while posting, so it must not change until the transfer
    // ends.
    std::string body;
    std::vector<std::string> headerLines;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> received;
    std::vector<std::string> responseHeaders;
    size_t maxBody = 0;
    size_t requestCap = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // A handle that was added to the multi handle must be out of it by now; collectFinished() and
    // shutdown() both remove it before they destroy the Transfer.
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// A finished transfer waiting for its callback.
struct HttpClient::Delivery {
    RefPtr<HttpRequest> request;
    HttpRequest::Callback callback;
    // Makes deliver() call back with a null pointer instead of a response object.
    bool nullResponse = false;
    long code = 0;
    bool succeeded = false;
    std::string error;
    std::vector<char> body;
    std::vector<std::string> headers;

    // For a transfer that never started.
    static Delivery failedAtSend(const Transfer& t, std::string error) {
        Delivery d;
        d.request = t.request;
        d.callback = t.callback;
        d.error = std::move(error);
        return d;
    }
};

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    // Owns the running transfers, keyed by the handle that libcurl reports when one finishes.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::vector<Delivery> found;  // finished since the last delivery, delivered by the next pump
    std::vector<Delivery> failedAtSend;  // join `found` at the end of the next pump
    FrameHookId hook = 0;
    bool shutDown = false;
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    // A body of exactly maxBody bytes still passes. The flag later tells collectFinished() why the
    // write error came.
    if (t->received.size() + n > t->maxBody) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->received.insert(t->received.end(), data, data + n);
    return n;
}

// Gets one header line per call, including status lines and the headers of redirect responses. It
// reports n even for a line it drops, since a different count would make libcurl abort the
// transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && t->responseHeaders.size() < 200) t->responseHeaders.push_back(line);
    return n;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    impl_->hook = addFrameHook(FramePhase::Tasks, [this](float) { pump(); });
}

// The easy handles must leave the multi handle before it is cleaned up, so shutdown() comes first.
HttpClient::~HttpClient() {
    shutdown();
    curl_multi_cleanup(impl_->multi);
}

// May be called more than once: the destructor calls it even after an explicit shutdown, and the
// flag makes the second call return.
void HttpClient::shutdown() {
    if (impl_->shutDown) return;
    impl_->shutDown = true;
    removeFrameHook(impl_->hook);
    impl_->hook = 0;
    // Every handle carries CURLOPT_QUICK_EXIT, so removing one leaves a pending lookup to finish
    // on its own thread instead of waiting for it.
    for (auto& [easy, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi, easy);
    impl_->running.clear();
    impl_->found.clear();
    impl_->failedAtSend.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->callback = request->getResponseCallback();
    transfer->url = request->getUrl();
    transfer->type = request->getRequestType();
    transfer->body.assign(request->getRequestData().begin(), request->getRequestData().end());
    transfer->headerLines = request->getHeaders();
    transfer->requestCap = request->getMaxResponseBytes();
    if (transfer->type == HttpRequest::Type::POST && !transfer->body.empty() &&
        !hasContentType(transfer->headerLines))
        transfer->headerLines.push_back("Content-Type: application/x-www-form-urlencoded");

    if (sent_.size() >= kSentRecordLimit) sent_.erase(sent_.begin());
    sent_.push_back(
        {transfer->url, transfer->type, transfer->headerLines, transfer->body, request->getTag()});

    if (nullResponseNext_) {
        nullResponseNext_ = false;
        Delivery d = Delivery::failedAtSend(*transfer, "");
        d.nullResponse = true;
        impl_->failedAtSend.push_back(std::move(d));
        return;
    }
    if (offline_) {
        impl_->failedAtSend.push_back(Delivery::failedAtSend(*transfer, "offline"));
        return;
    }
    if (impl_->shutDown) return;  // nothing is delivered any more
    if (std::string refusal = refusalFor(transfer->url); !refusal.empty()) {
        platformLog(LogLevel::Info, kTag, "Request tagged \"%s\" failed: %s",
                    transfer->request->getTag().c_str(),
                    logText(refusal, kLoggedErrorChars).c_str());
        impl_->failedAtSend.push_back(Delivery::failedAtSend(*transfer, std::move(refusal)));
        return;
    }
    startTransfer(std::move(transfer));
}

// Returns the error text, or "" to let the request go. Reserved names are refused whether the
// loopback guard is on or off, and they do not raise its counter.
std::string HttpClient::refusalFor(const std::string& url) {
    const std::string host = hostOf(url);
    if (reservedName(host)) return "Could not resolve host: " + host + " (reserved name)";
    LoopbackGuard& guard = loopbackGuard();
    if (guard.on && !host.empty() && !loopbackHost(host)) {
        ++guard.refused;
        std::lock_guard<std::mutex> lock(guard.mutex);
        guard.lastUrl = url;
        return "non-loopback host " + host + " refused (loopback only)";
    }
    return "";
}

void HttpClient::startTransfer(std::unique_ptr<Transfer> t) {
    // Only numbers in their ranges: a timeout of 0 ms (or one libcurl refuses) means none.
    Settings& settings = Settings::instance();
    const long connectMs = std::lround(settings.getNumber(setting::kHttpConnectTimeout, 10) * 1000);
    const long totalMs = std::lround(settings.getNumber(setting::kHttpTotalTimeout, 30) * 1000);
    t->maxBody = static_cast<size_t>(settings.getNumber(setting::kHttpMaxBodyBytes, 8 << 20));
    if (t->requestCap > 0) t->maxBody = std::min(t->maxBody, t->requestCap);

    t->easy = curl_easy_init();
    if (!t->easy) {
        impl_->failedAtSend.push_back(Delivery::failedAtSend(*t, "could not create a transfer"));
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    if (t->type == HttpRequest::Type::POST) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& line : t->headerLines)
        t->headers = curl_slist_append(t->headers, line.c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    curl_multi_add_handle(impl_->multi, e);
    impl_->running.emplace(e, std::move(t));
}

void HttpClient::pump() {
    std::vector<Delivery> ready;
    // Swapping first keeps the rounds apart: what collectFinished() adds to the found list below
    // waits for the next pump. Failures at send join that list last, so they too are delivered no
    // sooner than the second pump after send().
    ready.swap(impl_->found);
    for (auto& d : ready) deliver(std::move(d));
    if (!impl_->running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(impl_->multi, &stillRunning);
        collectFinished();
    }
    for (auto& d : impl_->failedAtSend) impl_->found.push_back(std::move(d));
    impl_->failedAtSend.clear();
}

void HttpClient::collectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = impl_->running.find(easy);
        if (it == impl_->running.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        impl_->running.erase(it);
        curl_multi_remove_handle(impl_->multi, easy);

        Delivery d;
        d.request = t->request;
        d.callback = t->callback;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &d.code);
        d.body = std::move(t->received);
        d.headers = std::move(t->responseHeaders);
        if (t->overCap || result == CURLE_FILESIZE_EXCEEDED) {
            d.error = "response body larger than " + std::to_string(t->maxBody) + " bytes";
        } else if (result != CURLE_OK) {
            d.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result);
        } else if (d.code < 200 || d.code > 299) {
            d.error = "HTTP status " + std::to_string(d.code);
        } else {
            d.succeeded = true;
        }
        if (!d.succeeded)
            platformLog(LogLevel::Info, kTag, "Request tagged \"%s\" failed: %s",
                        d.request->getTag().c_str(), logText(d.error, kLoggedErrorChars).c_str());
        impl_->found.push_back(std::move(d));
    }
}

void HttpClient::deliver(Delivery d) {
    // The shared pointer keeps the closure cheap to copy, and lets the closure move the body out
    // although its own captures are const.
    auto shared = std::make_shared<Delivery>(std::move(d));
    MainThreadQueue::instance().post([this, shared] {
        if (!shared->callback) return;
        if (shared->nullResponse) {
            shared->callback(this, nullptr);
            return;
        }
        // The response starts with one reference, which is dropped right after the callback, so a
        // callback that keeps the response must take its own.
        auto* response = new HttpResponse(shared->request.get());
        response->code_ = shared->code;
        response->succeeded_ = shared->succeeded;
        response->error_ = std::move(shared->error);
        response->body_ = std::move(shared->body);
        response->headers_ = std::move(shared->headers);
        shared->callback(this, response);
        response->release();
    });
}

// Counts running transfers and results not yet handed to the main thread queue; a result already
// posted there is no longer counted.
size_t HttpClient::pendingCount() const {
    return impl_->running.size() + impl_->found.size() + impl_->failedAtSend.size();
}

}  // namespace engine
