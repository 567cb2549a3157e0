// Outside text in log lines: escaped byte for byte, cut to a short preview that never splits an
// escape, and addresses without their user-info; what reaches the terminal holds no control byte.

#include "engine/log_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {

using namespace std::string_literals;

struct TextCase {
    const char* name;
    std::string text;
    size_t maxChars;
    std::string logged;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LogTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LogTextTest, EscapesAndCuts) {
    const TextCase& c = GetParam();
    const std::string logged = logText(c.text, c.maxChars);
    EXPECT_EQ(logged, c.logged);
    for (unsigned char b : logged) EXPECT_TRUE(b >= 0x20 && b < 0x7F) << int(b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogTextTest,
    ::testing::Values(
        TextCase{"printable_ascii_stays", "key.name = 1", 64, "key.name = 1"},
        TextCase{"empty", "", 64, ""},
        TextCase{"terminal_escape", "\x1B[31mred\x1B[0m", 64, "\\x1B[31mred\\x1B[0m"},
        TextCase{"nul_bell_newline_del", "a\0b\a\n\r\x7F"s, 64, "a\\x00b\\x07\\x0A\\x0D\\x7F"},
        TextCase{"backslash_is_escaped_too", "a\\x41", 64, "a\\x5Cx41"},
        TextCase{"utf8_bytes", "caf\xC3\xA9", 64, "caf\\xC3\\xA9"},
        TextCase{"cut_with_the_size", std::string(100, 'z'), 10, "zzzzzzzzzz... (100 bytes)"},
        TextCase{"an_escape_is_never_split", "abcdefgh\x01z", 10, "abcdefgh... (10 bytes)"},
        TextCase{"all_escapes_stay_short", std::string(1000, '\0'), 64,
                 [] {
                     std::string s;
                     for (int i = 0; i < 16; ++i) s += "\\x00";
                     return s + "... (1000 bytes)";
                 }()},
        TextCase{"exactly_at_the_limit", "0123456789", 10, "0123456789"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

struct UrlCase {
    const char* name;
    std::string url;
    std::string logged;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class LogUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LogUrlTest, MasksUserInfoAndEscapes) {
    EXPECT_EQ(logUrl(GetParam().url), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogUrlTest,
    ::testing::Values(
        UrlCase{"plain", "http://127.0.0.1:8080/ad/x?l=en", "http://127.0.0.1:8080/ad/x?l=en"},
        UrlCase{"user_and_password", "http://user:pass@127.0.0.1:9/ad/",
                "http://***@127.0.0.1:9/ad/"},
        UrlCase{"user_only", "https://token@host.example", "https://***@host.example"},
        UrlCase{"at_signs_in_the_password", "http://u:p@ss@w@host/x", "http://***@host/x"},
        UrlCase{"host_value_without_scheme", "user:pass@api.example:80", "***@api.example:80"},
        UrlCase{"at_sign_in_the_path_stays", "http://host/a@b?c@d", "http://host/a@b?c@d"},
        UrlCase{"at_sign_in_the_query_stays", "http://host?mail=a@b", "http://host?mail=a@b"},
        UrlCase{"control_bytes", "http://h/\x1B]0;x\x07", "http://h/\\x1B]0;x\\x07"},
        UrlCase{"long", "http://h/" + std::string(300, 'p'),
                "http://h/" + std::string(119, 'p') + "... (309 bytes)"}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// The terminal gets one line per record and no control byte, whatever a caller logged; valid
// UTF-8 stays readable there.
TEST(LogTerminal, ControlBytesNeverReachTheTerminalRaw) {
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(captured), STDERR_FILENO);
    const LogSink previous = setLogSink(nullptr);
    platformLog(LogLevel::Info, "t\x1B", "a\x1B[2Jb\nc\x07\x7F d\xC3\xA9 e\xC2\x9B f\xFF g");
    setLogSink(previous);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    std::string out;
    std::rewind(captured);
    for (int c; (c = std::fgetc(captured)) != EOF;) out += static_cast<char>(c);
    std::fclose(captured);
    EXPECT_EQ(out, "I/t\\x1B: a\\x1B[2Jb\\x0Ac\\x07\\x7F d\xC3\xA9 e\\xC2\\x9B f\\xFF g\n");
}

}  // namespace
}  // namespace engine
