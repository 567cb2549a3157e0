/*
 * Checks two text lookups: LocalizedString over JSON files, and StringsFileLocalizedString over
 * files of key = value lines. Both pick their file by the device language, and the JSON texts stay
 * loaded after the first success, so the language has to be set before the first lookup. For an
 * unknown text the first returns the caller's default and the second returns the key itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "GameEngine/LocalizedString.h"
#include "engine/device.h"
#include "engine/log.h"
#include "shell_env.h"

namespace {

using engine::Device;
using engine::LanguageType;

class LocalizedStringTest : public testing::Test {
protected:
    ShellFolders folders;
    void SetUp() override {
        Device::setCurrentLanguage(LanguageType::ENGLISH);
        folders.writeResource("localized_en.json",
                              R"({"CLOSE_BTN": "Close", "APP_NAME": "Torvanelle",
                                  "NUMBER": 5, "EMOJI": "gift \ud83c\udf81"})");
        folders.writeResource("localized_ja.json", R"({"CLOSE_BTN": "\u9589\u3058\u308b"})");
    }
};

TEST_F(LocalizedStringTest, LooksUpTopLevelTexts) {
    EXPECT_EQ("Close", LocalizedString("CLOSE_BTN", "ERROR"));
    EXPECT_EQ("ERROR", LocalizedString("RANKING_ALERT", "ERROR"));
    EXPECT_EQ("Cancel", LocalizedString("CANCEL_TEXT", "Cancel"));
    EXPECT_EQ("ERROR", LocalizedString("NUMBER", "ERROR")) << "a number is not a text";
    EXPECT_EQ("gift \xf0\x9f\x8e\x81", LocalizedString("EMOJI", "ERROR"));
}

TEST_F(LocalizedStringTest, TheFirstLoadFixesTheLanguage) {
    EXPECT_EQ("Close", LocalizedString("CLOSE_BTN", "ERROR"));
    // The English texts are already loaded, so switching the device changes nothing. The next test
    // passes only if they are dropped in between.
    Device::setCurrentLanguage(LanguageType::JAPANESE);
    EXPECT_EQ("Close", LocalizedString("CLOSE_BTN", "ERROR"));
}

TEST_F(LocalizedStringTest, JapaneseDevicesReadTheJapaneseFile) {
    Device::setCurrentLanguage(LanguageType::JAPANESE);
    EXPECT_EQ("\xe9\x96\x89\xe3\x81\x98\xe3\x82\x8b", LocalizedString("CLOSE_BTN", "ERROR"));
}

TEST_F(LocalizedStringTest, ChineseDevicesReadTheEnglishFile) {
    Device::setCurrentLanguage(LanguageType::CHINESE);
    EXPECT_EQ("Close", LocalizedString("CLOSE_BTN", "ERROR"));
}

// Writes no resource files, so each test decides when a readable one appears.
class LocalizedStringMissingTest : public testing::Test {
protected:
    ShellFolders folders;
};

TEST_F(LocalizedStringMissingTest, MissingOrBrokenFileGivesDefaultsAndIsTriedAgain) {
    Device::setCurrentLanguage(LanguageType::ENGLISH);
    engine::LogCapture log;
    EXPECT_EQ("ERROR", LocalizedString("CLOSE_BTN", "ERROR"));
    folders.writeResource("localized_en.json", "{ not json");
    EXPECT_EQ("ERROR", LocalizedString("CLOSE_BTN", "ERROR"));
    // Two lookups failed, one on the absent file and one on broken JSON, but only the first is
    // logged. A failure does not count as loaded, so the next lookup tries again and finds the
    // repaired file.
    EXPECT_EQ(1u, log.count("LocalizedString: cannot load localized_en.json"));
    folders.writeResource("localized_en.json", R"({"CLOSE_BTN": "Close"})");
    EXPECT_EQ("Close", LocalizedString("CLOSE_BTN", "ERROR"));
}

TEST_F(LocalizedStringMissingTest, AFailureAfterTheTextsAreForgottenIsLoggedAgain) {
    Device::setCurrentLanguage(LanguageType::ENGLISH);
    engine::LogCapture log;
    EXPECT_EQ("ERROR", LocalizedString("CLOSE_BTN", "ERROR"));
    // Forgetting the texts also allows the next failure to be logged; without it the Japanese one
    // would stay silent.
    localization::forgetLoadedTexts();
    Device::setCurrentLanguage(LanguageType::JAPANESE);
    EXPECT_EQ("ERROR", LocalizedString("CLOSE_BTN", "ERROR"));
    EXPECT_EQ(1u, log.count("LocalizedString: cannot load localized_en.json"));
    EXPECT_EQ(1u, log.count("LocalizedString: cannot load localized_ja.json"));
}

// The map reaches the capture-free callback through the context pointer. emplace keeps the first
// value of a repeated key, so a second report of "A" could not replace its "1".
std::map<std::string, std::string> parse(const std::string& text) {
    std::map<std::string, std::string> table;
    localization::parseStringsFile(
        text,
        [](const std::string& k, const std::string& v, void* ctx) {
            static_cast<std::map<std::string, std::string>*>(ctx)->emplace(k, v);
        },
        &table);
    return table;
}

TEST(StringsFile, LineForms) {
    using Table = std::map<std::string, std::string>;
    // The quoting is read loosely. The character before = is dropped as the closing quote, so
    // HELLO= gives HELL; a line with // yields nothing even when the slashes are inside the value;
    // a space before the semicolon leaves the closing quote in the value.
    struct Case {
        const char* text;
        Table expected;
    } cases[] = {
        {"\"HELLO\" = \"Hi\";", {{"HELLO", "Hi"}}},
        {"\"HELLO\"=\"Hi\";", {{"HELLO", "Hi"}}},
        {"HELLO= \"Hi\";", {{"HELL", "Hi"}}},
        {"\"URL\" = \"http://x\";", {}},
        {"/* comment */\n\"A\" = \"1\";", {{"A", "1"}}},
        {"\"A\" = \"1\";\n\"A\" = \"2\";", {{"A", "1"}}},
        {"\"M\" = \"one\\ntwo\";", {{"M", "one\ntwo"}}},
        {"\"W\" = \"Hi\";\r\n\"X\" = \"Ho\";\r\n", {{"W", "Hi"}, {"X", "Ho"}}},
        {"= \"value\";\nno equals here", {}},
        {"\t\"T\" =\t\"tabbed\" ;", {{"T", "tabbed\" "}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, parse(c.text)) << c.text;
}

TEST(StringsFile, LooksUpTheDeviceFileOrGivesTheKey) {
    ShellFolders folders;
    Device::setCurrentLanguage(LanguageType::ENGLISH);
    // The file does not exist yet, and this miss is not remembered: the same key is found once the
    // file is written.
    EXPECT_STREQ("GREETING", StringsFileLocalizedString("GREETING", "unused"));
    folders.writeResource("Localized_en", "\"GREETING\" = \"Hello\";\n");
    EXPECT_STREQ("Hello", StringsFileLocalizedString("GREETING", ""));
    EXPECT_STREQ("OTHER", StringsFileLocalizedString("OTHER", ""));
}

}  // namespace
