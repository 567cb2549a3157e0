// Hostile answers from the loopback server to the backend login and the time service: an answer
// cut short, one that stalls until the timeout, JSON nested past the cap and an answer far bigger
// than the feature needs. None of them is used, nothing is saved, and the log shows at most a
// short escaped prefix of the body.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameEngine/DataManager.h"
#include "GameEngine/HeartManager.h"
#include "GameEngine/ServiceSettings.h"
#include "GameEngine/VORMA.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"
#include "engine/user_default.h"
#include "http_test_server.h"
#include "http_wait.h"
#include "hub_env.h"

namespace {

constexpr const char* kLoginPath = "/vorma/post/post_android.php";
constexpr const char* kTimePath = "/time";
// Upper limit for a whole line, fixed text included, so a body has to be cut well below it.
constexpr size_t kLongestLogLine = 200;

// One row of the parameterised tests. The name also becomes the suffix of the test's name, so it
// may hold only letters, digits and underscores.
struct HostileAnswer {
    const char* name;
    HttpTestServer::Reply reply;
    const char* logFragment;  // why it was refused
};

// GoogleTest picks this up for failure messages; without it the row would be printed as raw bytes.
void PrintTo(const HostileAnswer& a, std::ostream* os) { *os << a.name; }

// Announces the full length but sends only the first half, as a dropped connection would. The 30
// bytes of kTimeAnswer become 15 bytes sent with a declared length of 30.
HttpTestServer::Reply truncated(const std::string& body) {
    HttpTestServer::Reply r;
    r.body = body.substr(0, body.size() / 2);
    r.declaredLength = static_cast<long>(body.size());
    return r;
}

HttpTestServer::Reply stalled(const std::string& body) {
    HttpTestServer::Reply r = truncated(body);
    r.holdOpenMs = 3000;  // longer than the test's total timeout
    return r;
}

// The transfer itself succeeds here, so a refusal has to come from the size cap or from the JSON
// reader.
HttpTestServer::Reply plain(std::string body) {
    HttpTestServer::Reply r;
    r.body = std::move(body);
    return r;
}

// nested(2, "x") gives [[x]]. An object passed as the inner text adds one more level of its own.
std::string nested(size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A valid login answer padded far past what a login needs.
std::string hugeLoginAnswer() {
    // 4 << 20 is 4194304 bytes. The JSON around it is valid, so size is the only ground for
    // refusing it.
    std::string pad(4 << 20, 'x');
    return R"({"USERID": 77, "PAD": ")" + pad + R"("})";
}

const std::string kLoginAnswer = R"({"USERID": 77, "HOUSEAD": {"URL_SCHEME": "NULL"}})";
const std::string kTimeAnswer = R"({"timeInString": "1700000500"})";

void expectShortLogLines(const engine::LogCapture& log) {
    // Prints just the first 80 bytes of a line that is too long, so a failure does not flood the
    // test output.
    for (const auto& record : log.records())
        EXPECT_LE(record.message.size(), kLongestLogLine) << record.message.substr(0, 80);
}

// Takes the shared HTTP client online for the length of one test and lets it talk to a loopback
// server. The client and the settings are process-wide, so TearDown has to undo both changes.
class AnswerTest : public testing::Test {
protected:
    HubEnvironment env;
    HttpTestServer server;
    void SetUp() override {
        engine::HttpClient::getInstance()->setOffline(false);
        // Half a second for the whole transfer, so a reply held open for 3 seconds ends in a
        // timeout while the test stays quick.
        engine::Settings::instance().set(engine::setting::kHttpTotalTimeout, "0.5");
    }
    void TearDown() override {
        engine::Settings::instance().unset(engine::setting::kHttpTotalTimeout);
        engine::HttpClient::getInstance()->setOffline(true);
    }
    // Pumping may end before the condition is met, hence the second check. A failed ASSERT leaves
    // only this function, not the test that called it.
    static void waitFor(const std::function<bool()>& done) {
        pumpHttpUntil(done);
        ASSERT_TRUE(done());
    }
};

// The login's answers go through a real transfer with the login's cap, then to the login's answer
// reader (whatever the login's state, so the cases hold in any test order).
class LoginAnswerTest : public AnswerTest, public testing::WithParamInterface<HostileAnswer> {
protected:
    void readLoginAnswer(const HttpTestServer::Reply& reply) {
        server.route(kLoginPath, reply);
        // With the saved id removed first, a value found afterwards can only have come from this
        // answer.
        engine::UserDefault::getInstance()->deleteValueForKey("device_id");
        auto* request = engine::HttpRequest::create();
        request->setUrl(server.url(kLoginPath));
        request->setRequestType(engine::HttpRequest::Type::POST);
        request->setTag("VORMA");
        // The login's own cap; the huge answer is refused with it as "larger than 65536 bytes".
        request->setMaxResponseBytes(VORMA::kMaxAnswerBytes);
        bool answered = false;
        // The callback writes to a local variable by reference, so the function has to wait for
        // the answer before it returns.
        request->setResponseCallback([&](engine::HttpClient*, engine::HttpResponse* response) {
            answered = true;
            VORMA::getInstance()->readAnswer(response);
        });
        engine::HttpClient::getInstance()->send(request);
        waitFor([&] { return answered; });
    }
};

TEST_P(LoginAnswerTest, IsNotUsedAndNothingIsSaved) {
    // Capturing starts before the request, so lines written by the transfer are checked along with
    // those of the reader.
    engine::LogCapture log;
    readLoginAnswer(GetParam().reply);
    EXPECT_FALSE(engine::UserDefault::getInstance()->rawValue("device_id"));
    EXPECT_TRUE(log.contains(GetParam().logFragment)) << GetParam().name;
    expectShortLogLines(log);
}

// The cases fail at different stages: the first two as failed transfers, the huge one at the size
// cap and the rest in the JSON reader. 30000 brackets on each side make 60000 bytes, which stays
// under the 65536 cap so that the depth limit is what stops it. The length 26 is given by hand
// because a plain literal would end at the NUL: 18 bytes of object, the NUL and 7 of garbage.
INSTANTIATE_TEST_SUITE_P(
    Hostile, LoginAnswerTest,
    testing::Values(
        HostileAnswer{"truncated_body", truncated(kLoginAnswer), "VORMA HTTP response failed"},
        HostileAnswer{"timeout_with_a_partial_body", stalled(kLoginAnswer),
                      "VORMA HTTP response failed"},
        HostileAnswer{"nested_past_the_cap", plain(nested(5, R"({"USERID": 77})")),
                      "nested deeper than"},
        HostileAnswer{"deeply_nested_under_the_size_cap", plain(nested(30000, "")),
                      "nested deeper than"},
        HostileAnswer{"huge_valid_answer", plain(hugeLoginAnswer()), "larger than 65536 bytes"},
        HostileAnswer{"garbage_after_a_nul_byte",
                      plain(std::string("{\"USERID\": 424242}\0garbage", 26)), "JSON parse error"},
        HostileAnswer{"garbage_after_the_object", plain(R"({"USERID": 424242} {"USERID": 1})"),
                      "JSON parse error"}),
    [](const testing::TestParamInfo<HostileAnswer>& info) { return info.param.name; });

TEST_F(LoginAnswerTest, ABodyIsLoggedAsAShortEscapedPrefix) {
    // Not an object: logged, then ignored.
    const std::string body = R"(["USERID", 5, ")" + std::string(500, 'n') + "\xC3\xA9\"]";
    engine::LogCapture log;
    readLoginAnswer(plain(body));
    bool found = false;
    for (const auto& record : log.records()) {
        // Finding the text at position 0 means the line starts with it; other lines are skipped.
        if (record.message.rfind("VORMA json: ", 0) != 0) continue;
        found = true;
        // The count is that of the whole body, not of the prefix: 15 bytes up to the text, 500
        // letters, 2 bytes for the accented letter and 2 to close make "... (519 bytes)".
        EXPECT_NE(record.message.find("... (" + std::to_string(body.size()) + " bytes)"),
                  std::string::npos);
        EXPECT_EQ(record.message.find(std::string(100, 'n')), std::string::npos);
    }
    // Without this the loop would pass even if no such line had been logged.
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.contains("not a JSON object"));
    expectShortLogLines(log);
}

// Through the login itself: a cut-short answer saves no id and leaves the login as it was.
TEST_F(LoginAnswerTest, ACutShortLoginSavesNoId) {
    engine::Settings::instance().set(service_settings::kBackendHost,
                                     "127.0.0.1:" + std::to_string(server.port()));
    server.route(kLoginPath, truncated(kLoginAnswer));
    engine::UserDefault::getInstance()->deleteValueForKey("device_id");
    VORMA* vorma = VORMA::getInstance();
    // The login object is shared by all tests, so its state is compared with what it was before
    // instead of with a fixed value.
    const bool configuredBefore = vorma->isConfigured();
    vorma->logIn();
    // logIn() builds its own request, so its end can only be seen by polling the state.
    waitFor([&] { return !vorma->isLoggingIn(); });
    EXPECT_EQ(vorma->isConfigured(), configuredBefore);
    EXPECT_FALSE(engine::UserDefault::getInstance()->rawValue("device_id"));
}

class TimeAnswerTest : public AnswerTest, public testing::WithParamInterface<HostileAnswer> {};

TEST_P(TimeAnswerTest, IsNotUsedAndNothingIsSaved) {
    server.route(kTimePath, GetParam().reply);
    engine::LogCapture log;
    HeartManager clock;
    // Address, path and credentials must be in place before the next call, which sets off the
    // request.
    clock.setServerInform(server.url(""), kTimePath, "user:pass");
    clock.setCanGetServerTime(true);
    waitFor([&] { return !clock.isWaitingForServer(); });
    // Zero stands for no server time received.
    EXPECT_EQ(clock.getServerTime(), 0);
    // "none" is the fallback passed in, so getting it back shows that no time difference was
    // stored.
    EXPECT_EQ(DataManager::getInstance()->loadData("HM_DIFF_TIME", "none", true), "none");
    EXPECT_TRUE(log.contains(GetParam().logFragment)) << GetParam().name;
    expectShortLogLines(log);
}

// The cap is lower than for the login: 4096 bytes. Two arrays around the answer object are already
// too deep here. The last row passes 8 as the length to keep the NUL in front of the 7 letters.
INSTANTIATE_TEST_SUITE_P(
    Hostile, TimeAnswerTest,
    testing::Values(
        HostileAnswer{"truncated_body", truncated(kTimeAnswer), "error buffer"},
        HostileAnswer{"timeout_with_a_partial_body", stalled(kTimeAnswer), "error buffer"},
        HostileAnswer{"nested_past_the_cap", plain(nested(2, kTimeAnswer)), "nested deeper than"},
        HostileAnswer{
            "huge_valid_answer",
            plain(R"({"timeInString": "1700000500", "pad": ")" + std::string(1 << 20, 'p') + "\"}"),
            "larger than 4096 bytes"},
        HostileAnswer{"garbage_after_a_nul_byte", plain(kTimeAnswer + std::string("\0garbage", 8)),
                      "JSON parse error"}),
    [](const testing::TestParamInfo<HostileAnswer>& info) { return info.param.name; });

// A body of bytes that print as \xHH: the line still fits the 300 bytes the fuzz targets allow.
TEST(TimeAnswer, ABinaryBodyIsLoggedAsAShortLine) {
    HubEnvironment env;
    engine::LogCapture log;
    HeartManager clock;
    engine::HttpRequest* request = engine::HttpRequest::create();
    auto response =
        engine::HttpResponse::createAnswer(request, 200, true, "", std::vector<char>(4096, '\xff'));
    // The completion callback is called directly with a finished response, so this case needs no
    // server and no pumping.
    clock.onHttpRequestCompleted(nullptr, response.get());
    EXPECT_EQ(clock.getServerTime(), 0);
    ASSERT_TRUE(log.contains("no usable time"));
    // Escaped in full, the 4096 bytes would take 4 characters each, 16384 in all, so the cut has
    // to allow for the escaped length.
    for (const auto& record : log.records())
        EXPECT_LE(record.message.size(), 300u) << record.message.substr(0, 80);
}

}  // namespace
