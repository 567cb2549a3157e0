/*
 * Feeds small settings files to Settings::loadFile and checks the count it returns, the values
 * that arrive and what is logged. The fixture writes each file into its temporary folder, and its
 * teardown unsets the loaded keys because the Settings instance outlives the test.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

class SettingsFile : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* key :
             {setting::kBackendHost, setting::kHttpTotalTimeout, "game.registered"})
            Settings::instance().unset(key);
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

TEST_F(SettingsFile, MissingFileIsReportedAsUnreadable) {
    LogCapture log;
    // The result -1 tells an unreadable file from a readable one with no usable entries, which
    // would give 0.
    EXPECT_EQ(Settings::instance().loadFile(temp_.file("none.conf")), -1);
    EXPECT_TRUE(log.contains("Cannot read the settings file"));
}

TEST_F(SettingsFile, EveryEngineAndServiceKeyIsKnown) {
    for (const char* key : setting::kKnownKeys) EXPECT_TRUE(Settings::instance().isKnown(key));
    // The beginning of a known key, here service.backend_host, is not enough.
    EXPECT_FALSE(Settings::instance().isKnown("service.backend"));
}

}  // namespace
}  // namespace engine
