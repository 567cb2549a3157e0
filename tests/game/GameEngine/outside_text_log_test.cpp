// Every path that logs text from outside (settings and replay files, HTTP errors and answers, the
// login and time answers, page and link addresses, the ad hub's answers and the dialog ad) gets
// terminal escapes, NUL bytes and a credential: the log holds only printable ASCII, short lines and
// no credential.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/HeartManager.h"
#include "GameEngine/VORMA.h"
#include "engine/device.h"
#include "engine/http_client.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/user_default.h"
#include "engine/web_view.h"
#include "http_wait.h"
#include "hub_env.h"

namespace {

using namespace std::string_literals;

// Applies to the complete line, with its fixed text and after escaping, where one byte can grow to
// four characters.
constexpr size_t kLongestLogLine = 300;
// The marker that every log line is searched for. Rows place it in keys, values and the user part
// of addresses.
const std::string kSecret = "S3cr3t-Pw";
// Moves the cursor, clears the screen, rings, sets the window title.
const std::string kHostile = "\x1B[2J\x1B]0;owned\x07\x9B"s + "1m\0\r\n"s + std::string(400, 'x');

// Builds a finished response without any network, so a row can hand it straight to the code that
// reads answers. The body is copied by its iterators, which keeps NUL bytes in the middle.
engine::RefPtr<engine::HttpResponse> answer(bool succeeded, long code, const std::string& error,
                                            const std::string& body, const char* tag) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag(tag);
    return engine::HttpResponse::createAnswer(request, code, succeeded, error,
                                              std::vector<char>(body.begin(), body.end()));
}

// One way for outside text to reach the log, run as a test of its own under its name.
struct LoggingPath {
    const char* name;
    // Gets the test's environment because some rows need its data folder to write a file.
    std::function<void(HubEnvironment&)> run;
    // Written in the escaped form expected in the log, so \\x1B here means four printable
    // characters and not the control byte. It also proves that the path logged something, since an
    // empty log would pass the other checks.
    const char* logged;  // a fragment the path's line holds
};

// Lets GoogleTest show the row's name in failures instead of the raw bytes of the struct.
void PrintTo(const LoggingPath& p, std::ostream* os) { *os << p.name; }

class OutsideTextLogTest : public testing::TestWithParam<LoggingPath> {
protected:
    HubEnvironment env;
    // Undoes what single rows change in process-wide objects: two settings, the client's online
    // state and the link handler. It runs for each row, whichever of these it touched.
    void TearDown() override {
        for (const char* key : {"service.tme_host", engine::setting::kBackendHost})
            engine::Settings::instance().unset(key);
        engine::HttpClient::getInstance()->setOffline(true);
        engine::setOpenURLHandler(nullptr);
    }
};

TEST_P(OutsideTextLogTest, LogsOnlyShortPrintableLinesWithoutTheCredential) {
    // Has to exist before the path runs, or its lines would be missed.
    engine::LogCapture log;
    GetParam().run(env);
    EXPECT_TRUE(log.contains(GetParam().logged)) << GetParam().name;
    for (const auto& record : log.records()) {
        const std::string& m = record.message;
        // Shows only the start of a line that is too long, to keep the test output readable.
        EXPECT_LE(m.size(), kLongestLogLine) << m.substr(0, 80);
        EXPECT_EQ(m.find(kSecret), std::string::npos) << m;
        // Read as unsigned char, because bytes from 0x80 up, such as the 0x9B in the hostile text,
        // would be negative in a signed char and print as misleading numbers. Line breaks and tabs
        // lie below 0x20 and are refused too.
        for (unsigned char c : m) {
            // An ASSERT stops at the first bad byte instead of reporting each one in the line.
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " in " << m.substr(0, 80);
        }
    }
}

void loadSettings(HubEnvironment& env, const std::string& text) {
    const std::string path = env.folders.data() + "settings.conf";
    // Binary mode writes the \r\n and NUL bytes exactly as given. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before loadFile opens it.
    std::ofstream(path, std::ios::binary) << text;
    engine::Settings::instance().loadFile(path);
}

// Each row feeds the hostile text, the credential or both to one path and names a fragment of the
// line it must log. The general checks then cover everything else logged meanwhile, so a row need
// not list all its lines.
INSTANTIATE_TEST_SUITE_P(
    Paths, OutsideTextLogTest,
    testing::Values(
        LoggingPath{"settings_value_typed_as_a_key",
                    [](HubEnvironment& env) {
                        // The first line uses a colon where the equals sign belongs, so the text
                        // before its only "=" holds the credential and is taken as the key. The
                        // last line has an unknown but harmless key with the credential as value:
                        // the key may be named, the value may not.
                        loadSettings(env, "service.backend_credentials: user:" + kSecret +
                                              " = x\nservice" + kHostile + " = " + kSecret +
                                              "\nservice.tme_host = " + kSecret + "\n");
                    },
                    "unknown key \"service.tme_host\""},
        LoggingPath{"settings_host_with_user_info",
                    [](HubEnvironment& env) {
                        // The credential stands in front of the host name. The expected error
                        // names only the part after the @.
                        loadSettings(
                            env, "service.backend_host = user:" + kSecret + "@api.login.example\n");
                        // The login has to attempt a real transfer for the resolve error to
                        // appear; TearDown takes the client offline again.
                        engine::HttpClient::getInstance()->setOffline(false);
                        VORMA::getInstance()->logIn();
                        // The error is logged when the transfer ends, so the row must not return
                        // before that.
                        pumpHttpUntil([] { return !VORMA::getInstance()->isLoggingIn(); });
                    },
                    "Could not resolve host: api.login.example (reserved name)"},
        LoggingPath{"replay_line",
                    [](HubEnvironment&) { engine::parseInputScript("1 down " + kHostile + "\n"); },
                    "skipping malformed input line 1"},
        LoggingPath{"login_answer_body",
                    [](HubEnvironment&) {
                        // The hostile text is 420 bytes long, so twice that gives a body of 840
                        // and the line fits only if the body is cut.
                        VORMA::getInstance()->readAnswer(
                            answer(true, 200, "", kHostile + kHostile, "VORMA").get());
                    },
                    "VORMA json: "},
        LoggingPath{"login_failure_text",
                    [](HubEnvironment&) {
                        // Marked as failed although the status is 200: the success flag decides,
                        // and the error text is logged in place of the body.
                        VORMA::getInstance()->readAnswer(
                            answer(false, 200, kHostile, "{}", "VORMA").get());
                    },
                    "VORMA HTTP response failed, error buffer: \\x1B[2J"},
        LoggingPath{"time_answer_body",
                    [](HubEnvironment&) {
                        HeartManager clock;
                        // The body opens with 300 NUL bytes, each printed as \x00. Those alone
                        // would fill 1200 characters, so cutting the raw bytes at the line limit
                        // would not be enough.
                        clock.onHttpRequestCompleted(
                            nullptr,
                            answer(true, 200, "", std::string(300, '\0') + kHostile, "time").get());
                    },
                    "holds no usable time, ignored: \\x00"},
        LoggingPath{"time_failure_text",
                    [](HubEnvironment&) {
                        HeartManager clock;
                        // Status 0 with an error text stands for a transfer that got no HTTP
                        // answer at all.
                        clock.onHttpRequestCompleted(nullptr,
                                                     answer(false, 0, kHostile, "", "time").get());
                    },
                    "error buffer: \\x1B[2J"},
        LoggingPath{"web_page_address",
                    [](HubEnvironment&) {
                        // Holds a reference to the view until its load is over; the wait below
                        // reads the view through this local.
                        engine::RefPtr<engine::WebView> view(engine::WebView::create());
                        // The user part is expected in the log as ***, with host, port and path
                        // kept so that the line still tells which page it was.
                        view->loadURL("http://user:" + kSecret + "@127.0.0.1:1/ad/" + kHostile);
                        pumpHttpUntil([&] { return !view->isLoading(); });
                    },
                    "Page http://***@127.0.0.1:1/ad/\\x1B[2J"},
        LoggingPath{"opened_link",
                    [](HubEnvironment&) {
                        // Drops a handler that an earlier test may have left, so the link does not
                        // reach it.
                        engine::setOpenURLHandler(nullptr);
                        engine::openURL("https://user:" + kSecret + "@shop.example/" + kHostile);
                    },
                    "Open URL: https://***@shop.example/\\x1B[2J"},
        LoggingPath{"java_side_dialog_ad",
                    [](HubEnvironment&) {
                        // The expected fragment covers the title and the message. The credential
                        // sits in the link, where the general search would find it if the link
                        // were logged in full.
                        CommonFunction::getInstance()->showDialogAds(
                            "Title", kHostile, "Cancel", "Install",
                            "http://user:" + kSecret + "@shop.example/");
                    },
                    "Dialog ad: Title: \\x1B[2J"},
        LoggingPath{"backend_dialog_ad",
                    [](HubEnvironment&) {
                        // Text and link are both hostile here, so each has to be cut and escaped
                        // for the line to stay within the limit.
                        AdsManager::getInstance()->setDialogAds(
                            kHostile, "http://user:" + kSecret + "@shop.example/" + kHostile, 5);
                    },
                    "AdsManager: setDialogAds \\x1B[2J"},
        LoggingPath{"ad_strip_link",
                    [](HubEnvironment&) {
                        // Called without a view, so the callback has to log from the address
                        // alone.
                        webViewAdsShouldStartLoadWithRequest(
                            nullptr, "http://user:" + kSecret + "@shop.example/" + kHostile);
                    },
                    "webViewAdsShouldStartLoadWithRequest http://***@shop.example/\\x1B[2J"},
        LoggingPath{"icon_strip_failure",
                    [](HubEnvironment&) {
                        // Also without a view; the failure callback must treat the address as the
                        // link callback does, with *** for the user part.
                        webViewIconDidFailLoad(nullptr,
                                               "http://user:" + kSecret + "@x.example/" + kHostile);
                    },
                    "webViewIconDidFailLoad http://***@x.example/\\x1B[2J"},
        LoggingPath{"video_ratio_answer",
                    [](HubEnvironment&) {
                        // Two answers in one row: a body that came through and then a failed
                        // transfer. The fragment names only the second line; what the first one
                        // logs is covered by the general checks.
                        AdsManager::getInstance()->onVideoRatioHttpRequestCompleted(
                            nullptr, answer(true, 200, "", kHostile + kHostile, "ratio").get());
                        AdsManager::getInstance()->onVideoRatioHttpRequestCompleted(
                            nullptr, answer(false, 0, kHostile, "", "ratio").get());
                    },
                    "Video ratio response failed, error buffer: \\x1B[2J"},
        LoggingPath{"house_ads_picture_failure",
                    [](HubEnvironment&) {
                        // The failed picture download has an empty body, so the error text is the
                        // only outside text in play.
                        AdsManager::getInstance()->onHouseAdsHttpRequestCompleted(
                            nullptr, answer(false, 0, kHostile, "", "houseads").get());
                    },
                    "House ads image download response failed, error buffer: \\x1B[2J"},
        LoggingPath{"banner_failure",
                    [](HubEnvironment&) {
                        // The ad kind is a fixed word and the error text follows it in the same
                        // line, so the escape shows up directly after "Banner".
                        AdsManager::getInstance()->adViewDidFailToReceiveAdWithError("Banner",
                                                                                     kHostile);
                    },
                    "adViewDidFailToReceiveAdWithError Banner \\x1B[2J"}),
    [](const testing::TestParamInfo<LoggingPath>& info) { return info.param.name; });

}  // namespace
