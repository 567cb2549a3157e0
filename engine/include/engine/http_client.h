#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request. It can be sent again: every send copies its fields as they are then.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    bool init() { return true; }
    static HttpRequest* create() { return createRef<HttpRequest>(); }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setRequestData(const char* data, size_t size) {
        data_.assign(data, data + (data ? size : 0));
    }
    const std::vector<char>& getRequestData() const { return data_; }
    // Whole header lines, e.g. "Authorization: Basic ...".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }
    // The largest answer this request accepts (0: the client's setting). A bigger one fails like
    // any answer over the client's cap.
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
    size_t getMaxResponseBytes() const { return maxResponseBytes_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    Callback callback_;
    size_t maxResponseBytes_ = 0;
};

// The answer handed to a request's callback. succeeded: the transfer completed and the status is
// 200-299. Otherwise the error text holds the transport's error or "HTTP status n".
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}
    // An answer built by hand, as the client would deliver it (fuzz targets, tests).
    static RefPtr<HttpResponse> createAnswer(HttpRequest* request, long code, bool succeeded,
                                             std::string error, std::vector<char> body);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    long getResponseCode() const { return code_; }
    bool isSucceed() const { return succeeded_; }
    const char* getErrorBuffer() const { return error_.c_str(); }
    std::vector<char>* getResponseData() { return &body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    // The start of the body for a log line (logText): printable ASCII as it is, every other byte
    // as \xHH, at most maxChars characters, "..." and the whole size when cut. Bodies are never
    // logged whole.
    std::string bodyPreview(size_t maxChars = 64) const;
    // Header lines as received (status line included).
    const std::vector<std::string>& getResponseHeaders() const { return headers_; }

private:
    friend class HttpClient;
    RefPtr<HttpRequest> request_;
    long code_ = 0;
    bool succeeded_ = false;
    std::string error_;
    std::vector<char> body_;
    std::vector<std::string> headers_;
};

// Runs transfers in the background of the main thread: libcurl's multi interface, pumped once a
// frame in the task phase. A send never calls back; the answer comes on the main thread in a
// later frame, in order of completion.
class HttpClient {
public:
    static HttpClient* getInstance();
    ~HttpClient();

    void send(HttpRequest* request);

    // Runs one pump: delivers the answers found by the previous pump, then moves the transfers
    // on. The frame hook calls it; tests may step it through engine::runFrameHooks.
    void pump();
    // Transfers in flight or answers waiting for delivery.
    size_t pendingCount() const;

    // Test switches. Offline: every send fails with the error text "offline".
    void setOffline(bool offline) { offline_ = offline; }
    bool isOffline() const { return offline_; }
    // The next send's callback gets a null response.
    void failNextWithNoResponse() { nullResponseNext_ = true; }

    // Shutdown: running transfers are abandoned without waiting for a pending name lookup, answers
    // not yet delivered are dropped and every later send fails at once. Safe to call twice.
    void shutdown();

    // Test guard, process-wide: when on, a request for a host other than the loopback address
    // (or a reserved name, which fails anyway) is refused before any lookup and counted.
    static void setLoopbackOnly(bool on);
    static int refusedNonLoopbackCount();
    static std::string lastRefusedUrl();

    // Every request sent (url, method, headers, body), oldest first.
    struct SentRecord {
        std::string url;
        HttpRequest::Type type;
        std::vector<std::string> headers;  // as sent, the added Content-Type included
        std::string body;
        std::string tag;
    };
    const std::vector<SentRecord>& sentRequests() const { return sent_; }

    // Internal transfer state (defined in the implementation).
    struct Transfer;
    struct Delivery;

private:
    HttpClient();
    void startTransfer(std::unique_ptr<Transfer> transfer);
    // Why a request must not start (a reserved name, the loopback guard); "" when it may.
    static std::string refusalFor(const std::string& url);
    void collectFinished();
    void deliver(Delivery delivery);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool offline_ = false;
    bool nullResponseNext_ = false;
    std::vector<SentRecord> sent_;
};

}  // namespace engine
