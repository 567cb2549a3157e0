#include "engine/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "frame_stepper.h"
#include "http_test_server.h"
#include "network_guard.h"
#include "temp_folder.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Holds copies of what the callback saw, so a test can read them after the callback has returned.
// The defaults describe a request that has had no answer yet.
struct Outcome {
    bool called = false;
    bool nullResponse = false;
    bool succeeded = false;
    long code = 0;
    std::string error;
    std::string body;
    std::string tag;
    std::thread::id thread;
    int frame = -1;
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::instance().set(engine::setting::kHttpConnectTimeout, "2");
        // Both limits are below the roughly 10 s that stepUntil waits, so a stuck transfer ends as
        // a failure with an error text before the wait gives up. They are set again for each test
        // because some tests shorten them.
        engine::Settings::instance().set(engine::setting::kHttpTotalTimeout, "5");
    }

    // Sends a request and records its outcome, with the frame number of the delivery.
    Outcome* send(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
                  const std::string& body = "", std::vector<std::string> headers = {}) {
        auto* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setTag("TAG");
        // Each Outcome is allocated on its own because the callback keeps its address: a vector of
        // plain Outcomes would move them as it grows.
        outcomes_.push_back(std::make_unique<Outcome>());
        Outcome* out = outcomes_.back().get();
        // The callback holds pointers to the outcome and the fixture, so it has to run before the
        // test ends. Tests call waitFor or step the frames themselves.
        request->setResponseCallback([out, this](HttpClient*, HttpResponse* response) {
            out->called = true;
            out->thread = std::this_thread::get_id();
            out->frame = frame_;
            // The response can be null, and then nothing more may be read. The other result fields
            // keep their defaults.
            if (!response) {
                out->nullResponse = true;
                return;
            }
            out->succeeded = response->isSucceed();
            out->code = response->getResponseCode();
            out->error = response->getErrorBuffer();
            out->body = response->getResponseDataString();
            out->tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        return out;
    }

    bool waitFor(Outcome* out) {
        return stepUntil([&] {
            // Counts checks of the condition, one before each stepped frame. Frames that a test
            // steps directly are not counted.
            ++frame_;
            return out->called;
        });
    }

    int frame_ = 0;
    std::vector<std::unique_ptr<Outcome>> outcomes_;
};

TEST_F(HttpTest, AnswerArrivesOnTheMainThreadInALaterFrameNeverInsideSend) {
    HttpTestServer server;
    server.route("/ok", {200, {"X-Test: yes"}, "{\"USERID\": 7}"});
    Outcome* out = send(server.url("/ok"));
    EXPECT_FALSE(out->called);  // never inside send
    stepTaskPhase();            // the first pump may finish the transfer but does not deliver it
    EXPECT_FALSE(out->called);
    ASSERT_TRUE(waitFor(out));
    // The callback must run on the thread that steps the frames, so it can touch the test's data
    // without a lock.
    EXPECT_EQ(out->thread, std::this_thread::get_id());
    EXPECT_TRUE(out->succeeded);
    EXPECT_EQ(out->code, 200);
    EXPECT_EQ(out->tag, "TAG");
    auto doc = engine::JsonDocument::parse(out->body);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["USERID"].getInt(), 7);
}

TEST_F(HttpTest, PostWithABodyGetsAFormContentTypeAndKeepsHeaderLines) {
    HttpTestServer server;
    server.route("/vorma/post/post_android.php", {200, {}, "{}"});
    Outcome* out = send(server.url("/vorma/post/post_android.php"), HttpRequest::Type::POST,
                        "pn=a&pv=1", {"Authorization: Basic dXNlcjpwYXNz"});
    ASSERT_TRUE(waitFor(out));
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "pn=a&pv=1");
    // The test sets no content type, so the client has to add this one for a POST with a body.
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got[0].header("Authorization"), "Basic dXNlcjpwYXNz");
}

TEST_F(HttpTest, ARequestSentAgainCopiesItsFieldsAtEachSend) {
    HttpTestServer server;
    server.route("/a", {200, {}, "A"});
    server.route("/b", {200, {}, "B"});
    auto* request = HttpRequest::create();
    // Keeps the request alive across both sends. The release at the end balances it.
    request->retain();
    std::vector<std::string> bodies;
    request->setResponseCallback(
        [&](HttpClient*, HttpResponse* r) { bodies.push_back(r->getResponseDataString()); });
    // The callback is set once and serves both sends. It captures the list by reference, so both
    // answers must arrive before the test returns.
    request->setUrl(server.url("/a"));
    HttpClient::getInstance()->send(request);
    request->setUrl(server.url("/b"));  // after the send: the first transfer still goes to /a
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(stepUntil([&] { return bodies.size() == 2; }));
    // The two transfers may finish in either order.
    std::sort(bodies.begin(), bodies.end());
    // If the fields were read when the transfer started rather than at the send, both requests
    // could go to /b and the list would be B, B.
    EXPECT_EQ(bodies, (std::vector<std::string>{"A", "B"}));
    request->release();
}

struct FailureCase {
    const char* name;
    HttpTestServer::Reply reply;
    const char* errorFragment;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because HttpTest already derives from ::testing::Test. TestWithParam
// would bring in a second copy of that base.
class HttpFailureTest : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, EndsAsAFailureWithErrorText) {
    // Runs after SetUp and so replaces its 5 seconds. The timeout case's reply must come later
    // than this.
    engine::Settings::instance().set(engine::setting::kHttpTotalTimeout, "0.3");
    engine::Settings::instance().set(engine::setting::kHttpMaxBodyBytes, "1000");
    HttpTestServer server;
    server.route("/x", GetParam().reply);
    Outcome* out = send(server.url("/x"));
    ASSERT_TRUE(waitFor(out));
    // A complete answer with status 500 or 502 also counts as a failure, so isSucceed looks at the
    // status and not just at the transfer.
    EXPECT_FALSE(out->succeeded);
    EXPECT_NE(out->error.find(GetParam().errorFragment), std::string::npos) << out->error;
}

// A settings file cannot switch the timeouts off (0 ms, a negative or non-finite number, a time
// libcurl rounds to 0): those lines are refused, so a stalled answer still ends.
TEST_F(HttpTest, ASettingsFileCannotSwitchTheTimeoutsOff) {
    engine::Settings::instance().set(engine::setting::kHttpTotalTimeout, "0.3");
    TempFolder temp;
    const std::string path = temp.file("settings.conf");
    std::ofstream(path) << "http.total_timeout_seconds = 0\n"
                           "http.total_timeout_seconds = nan\n"
                           "http.total_timeout_seconds = inf\n"
                           "http.total_timeout_seconds = -1\n"
                           "http.total_timeout_seconds = 0.0004\n"
                           "http.connect_timeout_seconds = 0\n"
                           "http.connect_timeout_seconds = -inf\n";
    engine::LogCapture log;
    EXPECT_EQ(engine::Settings::instance().loadFile(path), 0);
    EXPECT_EQ(log.count("must be a number from"), 7u);
    HttpTestServer server;
    server.route("/stall", {200, {}, "late", 3000});
    Outcome* out = send(server.url("/stall"));
    ASSERT_TRUE(waitFor(out));
    EXPECT_FALSE(out->succeeded);
    EXPECT_NE(out->error.find("timed out"), std::string::npos) << out->error;
}

// Each error fragment is searched for inside the full message. The case name becomes part of the
// test name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpFailureTest,
    ::testing::Values(
        FailureCase{"status_500", {500, {}, "oops"}, "HTTP status 500"},
        FailureCase{"html_error_page",
                    {502, {"Content-Type: text/html"}, "<html><body>Bad gateway</body></html>"},
                    "HTTP status 502"},
        FailureCase{"timeout", {200, {}, "late", 3000}, "timed out"},
        FailureCase{"truncated", {200, {}, "short", 0, false, 500}, "transfer closed"},
        FailureCase{"oversized", {200, {}, std::string(5000, 'x')}, "larger than 1000 bytes"},
        FailureCase{"dropped", {200, {}, "", 0, true}, "Empty reply"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(HttpTest, ConnectionRefusedIsAFailure) {
    Outcome* out = send("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/");
    ASSERT_TRUE(waitFor(out));
    EXPECT_FALSE(out->succeeded);
    // The wording is left open; some error text is required.
    EXPECT_FALSE(out->error.empty());
}

TEST_F(HttpTest, OtherSchemesAreRefused) {
    Outcome* out = send("file:///etc/passwd");
    ASSERT_TRUE(waitFor(out));
    EXPECT_FALSE(out->succeeded);
    // The body must be empty: no part of the local file may reach the caller.
    EXPECT_TRUE(out->body.empty());
}

TEST_F(HttpTest, HtmlWhereJsonWasExpectedIsDetectedByTheReader) {
    HttpTestServer server;
    server.route("/json", {200, {}, "<html>maintenance</html>"});
    Outcome* out = send(server.url("/json"));
    ASSERT_TRUE(waitFor(out));
    // The client does not look at the content, so an HTML page with status 200 is a success. The
    // reader has to check the result of the JSON parse.
    EXPECT_TRUE(out->succeeded);
    EXPECT_FALSE(engine::JsonDocument::parse(out->body));
}

TEST_F(HttpTest, OfflineSwitchFailsInALaterFrame) {
    HttpClient::getInstance()->setOffline(true);
    Outcome* out = send("http://127.0.0.1:1/");
    // Even with no transfer to wait for, the failure keeps the timing of a real answer: nothing
    // after the first task phase, the callback in the second.
    stepTaskPhase();
    EXPECT_FALSE(out->called);
    stepTaskPhase();
    ASSERT_TRUE(out->called);
    EXPECT_FALSE(out->succeeded);
    EXPECT_EQ(out->error, "offline");
    // The switch belongs to the shared client and would otherwise fail the requests of later
    // tests.
    HttpClient::getInstance()->setOffline(false);
}

TEST_F(HttpTest, NoAnswerObjectSwitchGivesANullResponse) {
    HttpClient::getInstance()->failNextWithNoResponse();
    Outcome* out = send("http://127.0.0.1:1/");
    ASSERT_TRUE(waitFor(out));
    EXPECT_TRUE(out->nullResponse);
}

// The placeholder default hosts are reserved names: they fail in the next frame, with the usual
// failure line, without a lookup (a lookup would take seconds without a network).
TEST_F(HttpTest, ReservedNamesFailAtOnceWithoutALookup) {
    // The names include upper case with a trailing dot, a bare top-level label and a host with a
    // port, so the check has to ignore case and the final dot and leave out the port.
    for (const char* url :
         {"http://api.quendrake.example/vorma/post/post_android.php",
          "https://TIME.QUENDRAKE.EXAMPLE./x", "http://example/", "http://host.invalid:8080/"}) {
        engine::LogCapture log;
        // A steady clock is not moved by changes to the system time. The measured span covers the
        // send and the wait for the callback.
        const auto start = std::chrono::steady_clock::now();
        Outcome* out = send(url);
        ASSERT_TRUE(waitFor(out)) << url;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_FALSE(out->succeeded);
        EXPECT_NE(out->error.find("reserved name"), std::string::npos) << out->error;
        EXPECT_TRUE(log.contains("Request tagged \"TAG\" failed: Could not resolve host"));
    }
    // Refused requests are recorded too, with the URL as it was given.
    EXPECT_EQ(HttpClient::getInstance()->sentRequests().back().url, "http://host.invalid:8080/");
}

// The guard the suite runs under: a host other than loopback is refused before any lookup and
// counted, and the listener fails the test that asked for it.
TEST_F(HttpTest, NonLoopbackHostsAreRefusedInTheSuite) {
    // The count runs for the whole process, so the test compares against its starting value
    // instead of expecting 1.
    const int before = HttpClient::refusedNonLoopbackCount();
    Outcome* out = send("http://192.0.2.7/");  // a documentation address
    ASSERT_TRUE(waitFor(out));
    EXPECT_FALSE(out->succeeded);
    EXPECT_NE(out->error.find("loopback only"), std::string::npos);
    EXPECT_EQ(HttpClient::refusedNonLoopbackCount(), before + 1);
    EXPECT_EQ(HttpClient::lastRefusedUrl(), "http://192.0.2.7/");
    // Without this call the listener would fail the test for the refusal it caused on purpose.
    NetworkGuard::acknowledge();  // meant
    HttpTestServer server;
    server.route("/ok", {200, {}, "fine"});
    Outcome* local = send(server.url("/ok"));
    ASSERT_TRUE(waitFor(local));
    EXPECT_TRUE(local->succeeded);
    // The loopback request must get through without adding to the count.
    EXPECT_EQ(HttpClient::refusedNonLoopbackCount(), before + 1);
}

TEST_F(HttpTest, ARequestCapsItsOwnAnswerBelowTheClientCap) {
    HttpTestServer server;
    server.route("/big", {200, {}, std::string(5000, 'b')});
    auto* request = HttpRequest::create();
    request->setUrl(server.url("/big"));
    // 4096 is below the 5000 bytes served. The number in the expected error shows which cap was
    // applied.
    request->setMaxResponseBytes(4096);
    // waitFor reads nothing but the called flag, so a local Outcome works as well. It is captured
    // by reference and must stay alive until the callback has run.
    Outcome outcome;
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        outcome.called = true;
        outcome.succeeded = response->isSucceed();
        outcome.error = response->getErrorBuffer();
    });
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(waitFor(&outcome));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error, "response body larger than 4096 bytes");
}

TEST_F(HttpTest, BodyPreviewIsShortAndEscaped) {
    HttpTestServer server;
    server.route("/odd", {200, {}, std::string("ab\x01\n\\c") + std::string(100, 'z')});
    std::string preview;
    auto* request = HttpRequest::create();
    request->setUrl(server.url("/odd"));
    Outcome outcome;
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        outcome.called = true;
        preview = response->bodyPreview(10);
    });
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(waitFor(&outcome));
    // Ten characters of output at most: an escape is never cut in two.
    EXPECT_EQ(preview, "ab\\x01\\x0A... (106 bytes)");
}

}  // namespace
