/*
 * Checks the log's level filter and level names, then the lifetime of reference-counted objects.
 * The log tests send lines while a LogCapture is alive and compare its records with what should
 * have passed the level in force. The Ref test counts living objects around a drain of the
 * autorelease pool.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ref.h"

namespace {

TEST(Log, CaptureKeepsTagLevelAndFormattedText) {
    engine::LogCapture capture;
    engine::platformLog(engine::LogLevel::Debug, "main", "value %d %s", 7, "x");
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].tag, "main");
    EXPECT_EQ(capture.records()[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(capture.records()[0].message, "value 7 x");
}

// Lines under the level are dropped for every sink; the prescribed texts pass unchanged.
TEST(Log, LevelDropsTheLinesBelowIt) {
    using engine::LogLevel;
    engine::LogCapture capture;
    engine::setLogLevel(LogLevel::Info);
    engine::platformLog(LogLevel::Verbose, "t", "verbose");
    engine::platformLog(LogLevel::Debug, "t", "debug");
    engine::platformLog(LogLevel::Info, "t", "info %d", 1);
    engine::log("engine %s", "line");
    engine::platformLog(LogLevel::Error, "t", "error");
    engine::setLogLevel(LogLevel::Error);
    engine::platformLog(LogLevel::Warn, "t", "warn");
    // engine::log takes no level: its line was kept at Info and goes missing at Error, so it ranks
    // at least as high as Info but below Error.
    engine::log("dropped");
    // The level is not tied to the capture's lifetime, so it is put back to let lower lines
    // through again.
    engine::setLogLevel(LogLevel::Verbose);
    std::vector<std::string> kept;
    for (const auto& r : capture.records()) kept.push_back(r.message);
    EXPECT_EQ(kept, (std::vector<std::string>{"info 1", "engine line", "error"}));
}

TEST(Log, LevelNames) {
    using engine::LogLevel;
    const std::pair<const char*, LogLevel> names[] = {
        {"verbose", LogLevel::Verbose}, {"debug", LogLevel::Debug}, {"INFO", LogLevel::Info},
        {"Warn", LogLevel::Warn},       {"error", LogLevel::Error},
    };
    for (const auto& [name, level] : names) {
        LogLevel parsed = LogLevel::Verbose;
        EXPECT_TRUE(engine::parseLogLevel(name, parsed)) << name;
        EXPECT_EQ(parsed, level) << name;
    }
    // A name must match whole: "inf" is too short, "errors" too long, and "debug " has a trailing
    // space.
    for (const char* bad : {"", "warning", "inf", "debug ", "5", "errors"}) {
        // Starting from Warn shows that a failed parse leaves the caller's value alone.
        LogLevel parsed = LogLevel::Warn;
        EXPECT_FALSE(engine::parseLogLevel(bad, parsed)) << bad;
        EXPECT_EQ(parsed, LogLevel::Warn) << bad;
    }
    EXPECT_STREQ(engine::logLevelName(LogLevel::Debug), "debug");
}

struct Counted : engine::Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto* kept = engine::createRef<Counted>();
    // Nothing keeps this result, so the pool's reference is its last and the drain destroys it.
    engine::createRef<Counted>();
    // The extra reference carries this one through the drain; the count goes 2, 1, then 0 after
    // release().
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(Counted::alive, 1);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
