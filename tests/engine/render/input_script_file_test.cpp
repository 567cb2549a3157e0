// Reading a replay file: only a regular file of a bounded size is read (a device or a FIFO never
// is), a failure says why, an editor's byte-order mark costs no line, and malformed lines reach
// the log escaped and cut.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/input_script.h"
#include "engine/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

// The path is built by a function, not stored, because each case needs its own file inside the
// temporary folder that exists only while its test runs.
struct FileCase {
    const char* name;
    std::function<std::string(const TempFolder&)> prepare;  // the path to read
    const char* why;                                        // "" when it reads
    size_t events;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileCase. With it a failure prints the case name instead of the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Binary mode keeps line endings and mark bytes just as the case spells them. The stream is a
// temporary, closed at the end of its statement, so the text is written out before the path is
// returned.
std::string writeText(const TempFolder& folder, const std::string& text) {
    const std::string path = folder.file("input.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class InputFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(InputFileTest, ReadsOrSaysWhy) {
    TempFolder folder;
    const FileCase& c = GetParam();
    const std::string path = c.prepare(folder);
    InputScript script;
    // One stale event is planted so that the size check also proves the reader clears the script:
    // the missing file expects 0 events, and a reader that returned early without clearing would
    // leave 1.
    script.events.resize(1);
    std::string error;
    const bool read = readInputScript(path, script, error);
    EXPECT_EQ(read, *c.why == '\0') << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(script.events.size(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InputFileTest,
    ::testing::Values(
        FileCase{"regular_file",
                 [](const TempFolder& f) { return writeText(f, "1 down 1 2\n2 up 1 2\n"); }, "", 2},
        FileCase{"byte_order_mark",
                 [](const TempFolder& f) {
                     // The mark has a literal of its own because a hex escape takes every hex
                     // digit after it: joined to the text, \xBF would swallow the 1 of "1 down".
                     return writeText(f,
                                      "\xEF\xBB\xBF"
                                      "1 down 1 2\r\n2 up 1 2\r\n");
                 },
                 "", 2},
        FileCase{"empty", [](const TempFolder& f) { return writeText(f, ""); }, "", 0},
        FileCase{"missing", [](const TempFolder& f) { return f.file("none.txt"); }, "No such file",
                 0},
        FileCase{"endless_device", [](const TempFolder&) { return std::string("/dev/zero"); },
                 "not a regular file", 0},
        FileCase{"folder", [](const TempFolder& f) { return f.path(); }, "not a regular file", 0},
        FileCase{"fifo_without_a_writer",
                 [](const TempFolder& f) {
                     // Nothing opens the other end, so a plain blocking open for reading would
                     // hang here rather than fail.
                     const std::string path = f.file("fifo");
                     ::mkfifo(path.c_str(), 0600);
                     return path;
                 },
                 "not a regular file", 0},
        FileCase{"symbolic_link_to_a_file",
                 [](const TempFolder& f) {
                     const std::string target = writeText(f, "1 down 1 2\n");
                     std::filesystem::create_symlink(target, f.file("link.txt"));
                     return f.file("link.txt");
                 },
                 "", 1},
        FileCase{"over_the_size_cap",
                 [](const TempFolder& f) {
                     const std::string path = f.file("big.txt");
                     std::ofstream(path) << "1 down 1 2\n";
                     // The file grows to one byte past the cap without that much text being
                     // written. The expected message spells the cap out, so a change of
                     // kMaxInputFileBytes needs that text changed too.
                     std::filesystem::resize_file(path, kMaxInputFileBytes + 1);
                     return path;
                 },
                 "larger than 67108864 bytes", 0}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(InputScriptLog, MalformedLinesAreLoggedEscapedAndCut) {
    LogCapture log;
    // The part before the x's is 12 bytes, two of them control characters, so the line is 12 + 500
    // = 512 bytes, the length the log message must report.
    const std::string hostile = "1 down \x1B[2J\x07" + std::string(500, 'x');
    EXPECT_TRUE(parseInputScript(hostile + "\n").empty());
    ASSERT_EQ(log.records().size(), 1u);
    const std::string& message = log.records()[0].message;
    // A reverse search starting at 0 can match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(message.rfind("skipping malformed input line 1: 1 down \\x1B[2J\\x07xxx", 0), 0u)
        << message;
    EXPECT_NE(message.find("... (512 bytes)"), std::string::npos) << message;
    EXPECT_LT(message.size(), 160u);
    // The loop variable is unsigned so that a byte of 0x80 or more compares as large, not
    // negative.
    for (unsigned char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}

}  // namespace
}  // namespace engine
