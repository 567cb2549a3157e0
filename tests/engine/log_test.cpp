/*
 * Checks that a captured log line keeps its tag, level and formatted text, and that a
 * reference-counted object lives until neither the autorelease pool nor a retain holds it.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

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

struct Counted : engine::Ref {
    // Shared by the whole process, so a test has to bring it back to 0.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto* kept = engine::createRef<Counted>();
    // Only the pool holds this one, so it goes at the drain.
    engine::createRef<Counted>();
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(Counted::alive, 1);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
