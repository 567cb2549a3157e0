/*
 * Checks the random generators, language and clock, URL opening, settings and file lookup, which
 * all work on process-wide state. Random sources, the clock and the URL handler that a test
 * replaces are put back with nullptr at its end, so the next test meets the built-in ones.
 * FileUtilsTest points the shared FileUtils at two temporary folders, one for resources and one
 * for written data.
 */
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "temp_folder.h"

namespace {

TEST(Random, Pcg32MatchesThePublishedSequence) {
    engine::seedArc4random(42);
    EXPECT_EQ(engine::arc4random(), 0xa15c02b7u);
    EXPECT_EQ(engine::arc4random(), 0x7b47f409u);
    EXPECT_EQ(engine::arc4random(), 0xba1d3330u);
}

TEST(Random, Lcg48MatchesTheCLibrary) {
    engine::srand48(0);
    EXPECT_EQ(engine::lrand48(), 366850414);
    EXPECT_EQ(engine::lrand48(), 1610402240);
    EXPECT_EQ(engine::lrand48(), 206956554);
    // Seeding again after three draws must start a sequence that depends on the new seed alone.
    engine::srand48(1);
    EXPECT_EQ(engine::lrand48(), 89400484);
    EXPECT_EQ(engine::lrand48(), 976015093);
    EXPECT_EQ(engine::lrand48(), 1792756325);
}

TEST(Random, ScriptedSequencesReplaceBothSources) {
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({4, 9}));
    engine::setLrand48Source(engine::ScriptedSequence<long>({77}));
    EXPECT_EQ(engine::arc4random(), 4u);
    EXPECT_EQ(engine::arc4random(), 9u);
    // The script wraps around: after 4 and 9 the third draw is 4 again.
    EXPECT_EQ(engine::arc4random(), 4u);
    EXPECT_EQ(engine::lrand48(), 77);
    engine::setArc4randomSource(nullptr);
    engine::setLrand48Source(nullptr);
    // The first value for seed 42 proves that nullptr brought the built-in generator back.
    engine::seedArc4random(42);
    EXPECT_EQ(engine::arc4random(), 0xa15c02b7u);
}

TEST(Device, LanguageAndClockAreSettable) {
    engine::LanguageType lang;
    // Language codes match whatever their case.
    ASSERT_TRUE(engine::Device::parseLanguage("JA", lang));
    engine::Device::setCurrentLanguage(lang);
    EXPECT_EQ(engine::Device::getCurrentLanguage(), engine::LanguageType::JAPANESE);
    EXPECT_FALSE(engine::Device::parseLanguage("xx", lang));
    // 2^33 seconds would become 0 if the clock value were cut to 32 bits on its way.
    engine::setWallClockSource([] { return int64_t{1} << 33; });
    EXPECT_EQ(engine::wallClockSeconds(), int64_t{1} << 33);
    engine::setWallClockSource(nullptr);
    EXPECT_GT(engine::wallClockSeconds(), 1700000000);
}

TEST(Device, OpenUrlAcceptsOnlyWebAddresses) {
    std::vector<std::string> handled;
    engine::setOpenURLHandler([&](const std::string& url) { handled.push_back(url); });
    engine::LogCapture log;
    EXPECT_TRUE(engine::openURL("http://example.invalid/x"));
    EXPECT_TRUE(engine::openURL("HTTPS://example.invalid/y"));
    EXPECT_FALSE(engine::openURL("javascript:alert(1)"));
    EXPECT_FALSE(engine::openURL("file:///etc/passwd"));
    EXPECT_FALSE(engine::openURL("market://details?id=x"));
    EXPECT_FALSE(engine::openURL("no scheme"));
    // Only the two web addresses reach the handler and the opened list, the upper-case scheme
    // included; the four refusals leave four log lines.
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_EQ(engine::openedURLs().size(), 2u);
    EXPECT_EQ(log.count("Refused"), 4u);
    engine::setOpenURLHandler(nullptr);
}

TEST(Settings, OverridesDefaultsAndParsesNumbers) {
    auto& s = engine::Settings::instance();
    s.setDefault("t.host", "a.example");
    EXPECT_EQ(s.getString("t.host"), "a.example");
    s.set("t.host", "127.0.0.1:9");
    EXPECT_EQ(s.getString("t.host"), "127.0.0.1:9");
    // Removing the override uncovers the default, which set() left untouched.
    s.unset("t.host");
    EXPECT_EQ(s.getString("t.host"), "a.example");
    s.set("t.n", "12x");
    // A number with trailing text is rejected as a whole, so the fallback 5 comes back and not the
    // leading 12.
    EXPECT_EQ(s.getInt("t.n", 5), 5);
    s.set("t.d", "0.25");
    EXPECT_EQ(s.getDouble("t.d", 0), 0.25);
    s.set("t.b", "Yes");
    EXPECT_TRUE(s.getBool("t.b", false));
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu->setResourceRoot(root.path());
        // FileUtils is shared, so search paths added by an earlier test would still take part in
        // lookups.
        fu->setSearchPaths({});
        fu->setWritablePath(data.path());
    }
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    TempFolder root, data;
};

TEST_F(FileUtilsTest, ResolvesRootThenSearchPathsInOrder) {
    fu->writeStringToFile("root", root.file("a.txt"));
    fu->writeStringToFile("art", root.file("artworks/a.txt"));
    fu->writeStringToFile("art-b", root.file("artworks/b.txt"));
    fu->writeStringToFile("other-b", root.file("other/b.txt"));
    // The order of these two calls decides b.txt: both folders hold one, and "other" was added
    // first. The root beats both, which is why a.txt does not come from artworks.
    fu->addSearchPath("other");
    fu->addSearchPath("artworks");
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root.file("a.txt"));
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "other-b");
    EXPECT_EQ(fu->fullPathForFilename("missing.png"), "");
    // A full path is returned as it is, without trying the search paths.
    EXPECT_EQ(fu->fullPathForFilename(root.file("artworks/a.txt")), root.file("artworks/a.txt"));
    EXPECT_TRUE(fu->isFileExist(root.file("a.txt")));
    EXPECT_FALSE(fu->isFileExist(root.file("nope")));
}

TEST_F(FileUtilsTest, MissingFileReadsEmptyWithALogLine) {
    engine::LogCapture log;
    EXPECT_EQ(fu->getStringFromFile("sounds/none.mp3"), "");
    EXPECT_TRUE(fu->getDataFromFile("none.bin").empty());
    EXPECT_TRUE(log.contains("File not found: sounds/none.mp3"));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASeparatorAndWritesReplaceBytes) {
    std::string w = fu->getWritablePath();
    EXPECT_EQ(w, data.path() + "/");
    engine::Bytes png = {0x89, 'P', 'N', 'G', 0, 0xFF};
    ASSERT_TRUE(fu->writeDataToFile(png, w + "houseads.png"));
    // One byte over six: the read below must give exactly one, so a write has to drop the old
    // tail.
    ASSERT_TRUE(fu->writeDataToFile({1}, w + "houseads.png"));
    EXPECT_EQ(fu->getDataFromFile(w + "houseads.png"), engine::Bytes{1});
}

}  // namespace
