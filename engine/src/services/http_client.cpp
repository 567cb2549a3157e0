#include "engine/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"

namespace engine {
namespace {

constexpr const char* kTag = "HttpClient";
constexpr size_t kSentRecordLimit = 256;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool hasContentType(const std::vector<std::string>& headers) {
    return std::any_of(headers.begin(), headers.end(),
                       [](const std::string& h) { return startsWithNoCase(h, "content-type:"); });
}

}  // namespace

// What one send copied from its request, and the transfer's own state.
struct HttpClient::Transfer {
    RefPtr<HttpRequest> request;
    HttpRequest::Callback callback;
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string body;
    std::vector<std::string> headerLines;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> received;
    std::vector<std::string> responseHeaders;
    size_t maxBody = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// A finished transfer waiting for its callback.
struct HttpClient::Delivery {
    RefPtr<HttpRequest> request;
    HttpRequest::Callback callback;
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
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::vector<Delivery> found;  // finished since the last delivery, delivered by the next pump
    std::vector<Delivery> failedAtSend;  // join `found` at the end of the next pump
    FrameHookId hook = 0;
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    if (t->received.size() + n > t->maxBody) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->received.insert(t->received.end(), data, data + n);
    return n;
}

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

HttpClient::~HttpClient() {
    removeFrameHook(impl_->hook);
    for (auto& [easy, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi, easy);
    impl_->running.clear();
    curl_multi_cleanup(impl_->multi);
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
    startTransfer(std::move(transfer));
}

void HttpClient::startTransfer(std::unique_ptr<Transfer> t) {
    Settings& settings = Settings::instance();
    double connectTimeout = settings.getDouble(setting::kHttpConnectTimeout, 10.0);
    double totalTimeout = settings.getDouble(setting::kHttpTotalTimeout, 30.0);
    t->maxBody = static_cast<size_t>(
        std::max<long long>(0, settings.getInt(setting::kHttpMaxBodyBytes, 8 << 20)));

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
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeout * 1000));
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
                        d.request->getTag().c_str(), d.error.c_str());
        impl_->found.push_back(std::move(d));
    }
}

void HttpClient::deliver(Delivery d) {
    auto shared = std::make_shared<Delivery>(std::move(d));
    MainThreadQueue::instance().post([this, shared] {
        if (!shared->callback) return;
        if (shared->nullResponse) {
            shared->callback(this, nullptr);
            return;
        }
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

size_t HttpClient::pendingCount() const {
    return impl_->running.size() + impl_->found.size() + impl_->failedAtSend.size();
}

}  // namespace engine
