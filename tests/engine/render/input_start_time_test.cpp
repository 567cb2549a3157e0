// The start instant a recording names for the frame clock ("# start-time SECONDS").
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/clock.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

TEST(InputStartTime, ReadsTheFirstStartLineBeforeTheFirstEvent) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<int64_t> start;
        size_t warnings;
    };
    // The rows fix three rules: only lines before the first event count, the first valid value
    // wins, and a bad value costs one warning without ending the search. So 253402300800, one past
    // the limit, is warned about and the 5 on the next line is taken.
    const Case cases[] = {
        {"recorded",
         "# torvanelle input recording: replay with --input\n# start-time 1767225600\n"
         "5 down 1 2\n",
         1767225600, 0},
        {"blanks and spaces", "\n  #   start-time\t42  \r\n7 up 1 2\n", 42, 0},
        {"byte-order mark", "\xEF\xBB\xBF# start-time 7\n", 7, 0},
        {"first line counts", "# start-time 1\n# start-time 2\n", 1, 0},
        {"none", "# a tap\n5 down 1 2\n", std::nullopt, 0},
        {"after the first event", "5 down 1 2\n# start-time 9\n", std::nullopt, 0},
        {"other word", "# start-times 9\n# starttime 9\n", std::nullopt, 0},
        {"zero", "# start-time 0\n", 0, 0},
        {"largest", "# start-time 253402300799\n", kMaxClockStartSeconds, 0},
        {"too large, then a good one", "# start-time 253402300800\n# start-time 5\n", 5, 1},
        {"negative", "# start-time -1\n", std::nullopt, 1},
        {"not whole", "# start-time 1.5\n# start-time +3\n# start-time 0x10\n", std::nullopt, 3},
        {"missing or extra", "# start-time\n# start-time 4 5\n", std::nullopt, 2},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps the warnings of one from being counted in the next.
        LogCapture log;
        EXPECT_EQ(parseInputStartTime(c.text), c.start) << c.name;
        EXPECT_EQ(log.count("the start time is whole seconds"), c.warnings) << c.name;
    }
}

TEST(InputStartTime, TheRecordedLineReadsBackAndIsACommentToTheEventParser) {
    // Both ends of the accepted range are tried along with an ordinary value.
    for (int64_t seconds : {int64_t{0}, int64_t{1767225600}, kMaxClockStartSeconds}) {
        const std::string text = formatStartTimeLine(seconds) + "\n3 down 1 2\n";
        EXPECT_EQ(parseInputStartTime(text), seconds);
        // The text has two lines but gives one event, so the start line adds none.
        EXPECT_EQ(parseInputScript(text).size(), 1u);
    }
}

TEST(InputStartTime, AReadFileNamesItsStartFromItsHeaderOnly) {
    TempFolder temp;
    const std::string path = temp.file("rec.txt");
    InputScript script;
    std::string error;
    // The unnamed stream closes at the semicolon, which puts the text in the file before it is
    // read back.
    std::ofstream(path) << "# torvanelle input recording\n" << formatStartTimeLine(99) << "\n";
    ASSERT_TRUE(readInputScript(path, script, error)) << error;
    EXPECT_EQ(script.startTime, 99);

    // Opening again truncates the file. The script still holds 99 from the first read, so the
    // check for no start time also proves that a second read resets it.
    std::ofstream(path) << "1 down 1 2\n" << formatStartTimeLine(99) << "\n";
    ASSERT_TRUE(readInputScript(path, script, error)) << error;
    EXPECT_EQ(script.startTime, std::nullopt);
    EXPECT_EQ(script.events.size(), 1u);
}

}  // namespace
}  // namespace engine
