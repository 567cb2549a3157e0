#include "engine/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log.h"
#include "engine/testing/test_hooks.h"
#include "temp_folder.h"

namespace engine {
namespace {

class SettingsFile : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* key :
             {setting::kBackendHost, setting::kHttpTotalTimeout, setting::kHttpConnectTimeout,
              setting::kHttpMaxBodyBytes, setting::kLeaderboardId, "game.registered"})
            Settings::instance().unset(key);
        engine::test::setStoreReadFault(0);
    }
    std::string write(const std::string& text) {
        std::string path = temp_.file("settings.conf");
        std::ofstream(path) << text;
        return path;
    }
    TempFolder temp_;
};

TEST_F(SettingsFile, ReadsKnownKeysAndSkipsTheRestByLineNumber) {
    Settings& settings = Settings::instance();
    settings.setDefault("game.registered", "old");
    LogCapture log;
    int read =
        settings.loadFile(write("# comment\n"
                                "\n"
                                "service.backend_host = 127.0.0.1:8080\n"
                                "  http.total_timeout_seconds=5  \r\n"
                                "service.time_credentials user:Pw-Missing-Equals\n"
                                "service.tme_host = Typo-Value\n"
                                " = Value-Without-Key\n"
                                "game.registered = a=b\n"));
    EXPECT_EQ(read, 3);
    EXPECT_EQ(settings.getString(setting::kBackendHost), "127.0.0.1:8080");
    EXPECT_EQ(settings.getDouble(setting::kHttpTotalTimeout, 30), 5);
    EXPECT_EQ(settings.getString("game.registered"), "a=b");
    EXPECT_FALSE(settings.has("service.tme_host"));
    EXPECT_TRUE(log.contains("line 5 is not a \"key = value\" line; skipped"));
    EXPECT_TRUE(log.contains("line 6: unknown key \"service.tme_host\"; skipped"));
    EXPECT_TRUE(log.contains("line 7 is not a \"key = value\" line; skipped"));
    // Messages may name a key but must never show a value, not even from a skipped line, since it
    // could be a password.
    for (const auto& record : log.records())
        for (const char* value : {"127.0.0.1", "Pw-Missing", "Typo-Value", "Without-Key", "a=b"})
            EXPECT_EQ(record.message.find(value), std::string::npos) << record.message;
}

// Whatever stands in front of the '=' is logged only when it looks like a setting name: a value
// typed in the wrong place never reaches the log, nor do control bytes.
TEST_F(SettingsFile, OnlyTextsShapedLikeSettingNamesAreLogged) {
    struct Case {
        const char* line;
        const char* logged;  // after "line 1"
    };
    const Case cases[] = {
        {"service.backend_host: Secret-Colon = x", ": the text before \"=\" is not a setting name"},
        {"service.backend_credentials Secret-Space=x",
         ": the text before \"=\" is not a setting name"},
        {"Secret-Upper.key = x", ": the text before \"=\" is not a setting name"},
        {"secretnodot = x", ": the text before \"=\" is not a setting name"},
        {"service..secret = x", ": the text before \"=\" is not a setting name"},
        {"service.secret\x1B[2J = x", ": the text before \"=\" is not a setting name"},
        {"service.backend_host: Secret-No-Equals", " is not a \"key = value\" line"},
        {"service.tme_host = Secret-Value", ": unknown key \"service.tme_host\""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Settings::instance().loadFile(write(std::string(c.line) + "\n")), 0) << c.line;
        EXPECT_TRUE(log.contains(std::string("line 1") + c.logged)) << c.line;
        for (const auto& record : log.records()) {
            EXPECT_EQ(record.message.find("Secret"), std::string::npos) << record.message;
            EXPECT_EQ(record.message.find("secret"), std::string::npos) << record.message;
            EXPECT_EQ(record.message.find('\x1B'), std::string::npos) << record.message;
        }
    }
}

// Timeouts and the body cap take only numbers in their ranges: nan, inf, 0, negative or tiny
// timeouts would switch the timeout off. A refused line keeps the value before it.
TEST_F(SettingsFile, NumbersOutOfTheirRangeAreRefusedByLineNumber) {
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {setting::kHttpTotalTimeout, "5", true},
        {setting::kHttpTotalTimeout, "0.1", true},
        {setting::kHttpTotalTimeout, "3600", true},
        {setting::kHttpTotalTimeout, "nan", false},
        {setting::kHttpTotalTimeout, "inf", false},
        {setting::kHttpTotalTimeout, "-inf", false},
        {setting::kHttpTotalTimeout, "1e999", false},
        {setting::kHttpTotalTimeout, "-5", false},
        {setting::kHttpTotalTimeout, "0", false},
        {setting::kHttpTotalTimeout, "0.0004", false},
        {setting::kHttpTotalTimeout, "3601", false},
        {setting::kHttpTotalTimeout, "5s", false},
        {setting::kHttpTotalTimeout, "", false},
        {setting::kHttpConnectTimeout, "2.5", true},
        {setting::kHttpConnectTimeout, "nan", false},
        {setting::kHttpConnectTimeout, "601", false},
        {setting::kHttpConnectTimeout, "-0", false},
        {setting::kHttpMaxBodyBytes, "1000", true},
        {setting::kHttpMaxBodyBytes, "0", false},
        {setting::kHttpMaxBodyBytes, "-1", false},
        {setting::kHttpMaxBodyBytes, "1.5", false},
        {setting::kHttpMaxBodyBytes, "1e6", false},
        {setting::kHttpMaxBodyBytes, "99999999999999999999", false},
    };
    Settings& settings = Settings::instance();
    for (const Case& c : cases) {
        settings.unset(c.key);
        LogCapture log;
        const std::string text = "# timeouts\n" + std::string(c.key) + " = " + c.value + "\n";
        EXPECT_EQ(settings.loadFile(write(text)), c.accepted ? 1 : 0) << c.key << " " << c.value;
        EXPECT_EQ(settings.has(c.key) && settings.getString(c.key) == c.value, c.accepted)
            << c.key << " " << c.value;
        if (!c.accepted) {
            EXPECT_FALSE(settings.getString(c.key) == c.value && *c.value) << c.value;
            EXPECT_EQ(settings.getNumber(c.key, 42), 42) << c.key << " " << c.value;
            EXPECT_TRUE(log.contains(std::string("line 2: ") + c.key + " must be a "))
                << c.key << " " << c.value;
        }
        // Set directly (by a host or a test), the same rule holds.
        settings.unset(c.key);
        EXPECT_EQ(settings.set(c.key, c.value), c.accepted) << c.key << " " << c.value;
        EXPECT_EQ(settings.getNumber(c.key, 42) != 42, c.accepted) << c.key << " " << c.value;
    }
    // A refused line keeps what an earlier one set.
    settings.unset(setting::kHttpTotalTimeout);
    EXPECT_EQ(settings.loadFile(write("http.total_timeout_seconds = 7\n"
                                      "http.total_timeout_seconds = nan\n")),
              1);
    EXPECT_EQ(settings.getNumber(setting::kHttpTotalTimeout, 30), 7);
}

TEST_F(SettingsFile, AByteOrderMarkDoesNotCostTheFirstSetting) {
    Settings& settings = Settings::instance();
    for (const char* text : {"\xEF\xBB\xBFservice.leaderboard_id = Board-1\r\n",
                             "\xEF\xBB\xBF\nservice.leaderboard_id = Board-1\n",
                             "\xEF\xBB\xBF# comment\r\nservice.leaderboard_id=Board-1"}) {
        settings.unset(setting::kLeaderboardId);
        LogCapture log;
        EXPECT_EQ(settings.loadFile(write(text)), 1);
        EXPECT_EQ(settings.getString(setting::kLeaderboardId), "Board-1");
        EXPECT_FALSE(log.contains("skipped"));
    }
}

// A path that exists but cannot be read whole is as unreadable as a missing one: -1, which the
// host turns into exit status 2.
TEST_F(SettingsFile, APathThatCannotBeReadWholeIsReportedAsUnreadable) {
    struct Case {
        const char* name;
        std::function<std::string()> prepare;  // the path to load
        const char* why;
    };
    const Case cases[] = {
        {"missing", [&] { return temp_.file("none.conf"); }, "No such file"},
        {"folder",
         [&] {
             std::filesystem::create_directory(temp_.file("folder.conf"));
             return temp_.file("folder.conf");
         },
         "read: Is a directory"},
        {"read_error",
         [&] {
             engine::test::setStoreReadFault(EIO);
             return write("service.backend_host = 127.0.0.1\n");
         },
         "Input/output error"},
        {"endless_device", [] { return std::string("/dev/zero"); }, "larger than 1048576 bytes"},
        {"too_large", [&] { return write(std::string(Settings::kMaxFileBytes, '#') + "\n"); },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = c.prepare();
        LogCapture log;
        EXPECT_EQ(Settings::instance().loadFile(path), -1) << c.name;
        EXPECT_TRUE(log.contains("Cannot read the settings file " + path)) << c.name;
        EXPECT_TRUE(log.contains(c.why)) << c.name;
        engine::test::setStoreReadFault(0);
    }
}

TEST_F(SettingsFile, EveryEngineAndServiceKeyIsKnown) {
    for (const char* key : setting::kKnownKeys) EXPECT_TRUE(Settings::instance().isKnown(key));
    // The beginning of a known key, here service.backend_host, is not enough.
    EXPECT_FALSE(Settings::instance().isKnown("service.backend"));
}

}  // namespace
}  // namespace engine
