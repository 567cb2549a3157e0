/*
 * Drives the shared store through saving, loading, damage and sudden death, and compares what it
 * returns with the files it leaves. Setting the path loads the file there, so the tests imitate a
 * restart by calling open() again or reload(). Values are changed in memory first and reach the
 * disk with flush(), or during a load that recovers a damaged file. The fault cases write a sound
 * file, damage it and start again, while the last test kills forked writers and uses a pipe to
 * learn which values they had committed.
 */
#include "engine/user_default.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"
#include "engine/testing/test_hooks.h"
#include "store_files.h"
#include "temp_folder.h"

namespace {

using engine::UserDefault;
namespace fs = std::filesystem;

using store_files::readFile;
using store_files::writeFile;

int countDamagedCopies(const std::string& folder) {
    return store_files::countWithFragment(folder, ".damaged-");
}

// Gives each test a folder of its own. The store instance is shared by all of them, and it is
// open() that drops the values of the test before by loading from the new path.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { path = folder.file("store.txt"); }
    // The fault stays set until it is cleared, and a test that stops at an ASSERT would otherwise
    // make the next test's flushes fail.
    void TearDown() override { engine::test::setAtomicWriteFault(-1); }
    UserDefault* open() {
        auto* store = UserDefault::getInstance();
        store->setFilePath(path);
        return store;
    }
    TempFolder folder;
    std::string path;
};

TEST_F(StoreTest, ValuesSurviveAFlushAndAReload) {
    auto* store = open();
    // Mixes multi-byte characters with quotes, a newline, a backslash, a control byte and 0xFF,
    // which is never valid in UTF-8. The space after \xFF ends the escape; without it the e of
    // "end" would be read as another hex digit.
    const std::string emoji = "caf\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\"\n\\ \x01\xFF end";
    store->setBoolForKey("B", true);
    store->setIntegerForKey("I", -2147483647 - 1);
    store->setFloatForKey("F", 0.1f);
    store->setDoubleForKey("D", 0.1);
    store->setStringForKey("S", emoji);
    store->setStringForKey("EMPTY", "");
    ASSERT_TRUE(store->flush());
    // Reads everything back from the file, so the checks below do not just see the values still in
    // memory.
    store->reload();
    EXPECT_TRUE(store->getBoolForKey("B", false));
    EXPECT_EQ(store->getIntegerForKey("I", 0), -2147483647 - 1);
    // Compares exactly and without a tolerance: the text in the file must have enough digits to
    // give back the same float, and likewise the same double below.
    EXPECT_EQ(store->getFloatForKey("F", 0), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("D", 0), 0.1);
    EXPECT_EQ(store->getStringForKey("S", "x"), emoji);
    // The default differs from the stored value on purpose: an empty string that was saved must
    // not be taken for a missing key.
    EXPECT_EQ(store->getStringForKey("EMPTY", "x"), "");
    EXPECT_EQ(store->getStringForKey("MISSING", "dflt"), "dflt");
    EXPECT_EQ(countDamagedCopies(folder.path()), 0);
}

TEST_F(StoreTest, FileIsReadableText) {
    auto* store = open();
    store->setIntegerForKey("KEY_TUTORIAL_STATUS", 101);
    store->setStringForKey("device_id", "abc");
    store->flush();
    std::string text = readFile(path);
    EXPECT_NE(text.find("i \"KEY_TUTORIAL_STATUS\" \"101\"\n"), std::string::npos);
    EXPECT_NE(text.find("s \"device_id\" \"abc\"\n"), std::string::npos);
    // The end line carries the number of entries, here 2 for the two keys set above, followed by
    // the checksum.
    EXPECT_NE(text.find("\nend 2 "), std::string::npos);
}

TEST_F(StoreTest, ReadingWithAnotherTypeGivesTheDefaultAndALogLine) {
    auto* store = open();
    store->setIntegerForKey("N", 5);
    engine::LogCapture log;
    EXPECT_EQ(store->getStringForKey("N", "dflt"), "dflt");
    EXPECT_FALSE(store->getBoolForKey("N", false));
    EXPECT_EQ(store->getFloatForKey("N", 2.5f), 2.5f);
    // Each of the three mismatched reads logs its own line. The stored 5 survives them, as the
    // last check shows.
    EXPECT_EQ(log.count("Key N holds a int"), 3u);
    EXPECT_EQ(store->getIntegerForKey("N", 0), 5);
}

TEST_F(StoreTest, TestHooksSeedAndReadRawValuesAndCountFlushes) {
    auto* store = open();
    // Stores type and text as given, so a test can plant a value that the game's own code would
    // not write.
    store->seedRawValue("KEY_GIFT_FLAG", UserDefault::Type::String, "not-a-cipher");
    auto raw = store->rawValue("KEY_GIFT_FLAG");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, UserDefault::Type::String);
    EXPECT_EQ(raw->text, "not-a-cipher");
    store->setDoubleForKey("D", 2.5);
    EXPECT_EQ(store->rawValue("D")->text, "2.5");
    int before = store->flushCount();
    store->flush();
    store->flush();
    // The second flush has nothing new to save and is counted all the same.
    EXPECT_EQ(store->flushCount(), before + 2);
}

// Each damaged start ends with the listed values, a log line, and the old file kept aside.
struct FaultCase {
    const char* name;
    std::function<void(const std::string& path, const std::string& good)> damage;
    // Lists only the keys worth checking. A key left out is not looked at, as with B in the
    // flipped_digit case, whose value is in doubt.
    std::map<std::string, int> expected;  // key -> value after the load (-1: default)
    const char* logFragment;
    bool setAside;
};

void PrintTo(const FaultCase& fault, std::ostream* os) { *os << fault.name; }

class StoreFaultTest : public StoreTest, public ::testing::WithParamInterface<FaultCase> {};

// Saves A, B and C, damages the file and starts again. Afterwards it saves one more value, which
// shows that the store can still write after each kind of fault.
TEST_P(StoreFaultTest, StartsSafelyAndKeepsIntactValues) {
    const FaultCase& fault = GetParam();
    std::string good;
    {
        auto* store = open();
        store->setIntegerForKey("A", 1);
        store->setIntegerForKey("B", 2);
        store->setIntegerForKey("C", 3);
        ASSERT_TRUE(store->flush());
        // Taken from disk after the flush, so the damage works on the real file format.
        good = readFile(path);
    }
    fault.damage(path, good);
    engine::LogCapture log;
    auto* store = open();
    for (const auto& [key, value] : fault.expected)
        EXPECT_EQ(store->getIntegerForKey(key.c_str(), -1), value) << key;
    EXPECT_TRUE(log.contains(fault.logFragment)) << fault.name;
    EXPECT_EQ(countDamagedCopies(folder.path()), fault.setAside ? 1 : 0);
    // The store keeps working afterwards.
    store->setIntegerForKey("D", 4);
    EXPECT_TRUE(store->flush());
    // The 4 must come back from the file and not from memory, which proves that the flush really
    // landed at the path.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("D", 0), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFaultTest,
    ::testing::Values(FaultCase{"missing",
                                [](const std::string& p, const std::string&) { fs::remove(p); },
                                {{"A", -1}, {"B", -1}},
                                "No store file",
                                false},
                      FaultCase{"zero_length",
                                [](const std::string& p, const std::string&) { writeFile(p, ""); },
                                {{"A", -1}},
                                "empty file",
                                true},
                      FaultCase{"truncated",
                                [](const std::string& p, const std::string& g) {
                                    // Cut inside the last entry: A and B are intact.
                                    writeFile(p, g.substr(0, g.find("i \"C\"") + 4));
                                },
                                {{"A", 1}, {"B", 2}, {"C", -1}},
                                "is damaged",
                                true},
                      FaultCase{"garbage_bytes",
                                [](const std::string& p, const std::string& g) {
                                    std::string s = g;
                                    // Overwrites the five characters i "B" with five bytes. The
                                    // explicit length is needed because the second byte is zero
                                    // and would end a plain C string. The newline stays, so the
                                    // lines of A and C are not touched.
                                    s.replace(s.find("i \"B\""), 5, "\xFF\x00\x13zz", 5);
                                    writeFile(p, s);
                                },
                                {{"A", 1}, {"B", -1}, {"C", 3}},
                                "bad entry",
                                true},
                      FaultCase{"flipped_digit",
                                [](const std::string& p, const std::string& g) {
                                    std::string s = g;
                                    // Finds the quoted value of B and changes the digit between
                                    // the quotes, 2 to 7. The entry still parses, so only the
                                    // checksum can tell that something is wrong.
                                    s[s.find("\"2\"") + 1] = '7';
                                    writeFile(p, s);
                                },
                                {{"A", 1}, {"C", 3}},
                                "checksum",
                                true},
                      FaultCase{"all_garbage",
                                [](const std::string& p, const std::string&) {
                                    // The fixed seed gives the same 4096 bytes in each run, so a
                                    // failure can be repeated.
                                    std::mt19937 gen(7);
                                    std::string s(4096, '\0');
                                    for (auto& c : s) c = static_cast<char>(gen());
                                    writeFile(p, s);
                                },
                                {{"A", -1}},
                                "unknown header",
                                true},
                      FaultCase{"unreadable",
                                [](const std::string& p, const std::string&) {
                                    // A folder where the file should be cannot be read, even by
                                    // root.
                                    fs::remove(p);
                                    // The folder itself is set aside like a damaged file, which
                                    // frees the name for the file that the test flushes later.
                                    fs::create_directory(p);
                                },
                                {{"A", -1}},
                                "unreadable",
                                true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(StoreTest, AWriteThatFailsHalfWayKeepsThePreviousFile) {
    auto* store = open();
    store->setIntegerForKey("A", 1);
    ASSERT_TRUE(store->flush());
    std::string before = readFile(path);
    store->setIntegerForKey("A", 2);
    store->setStringForKey("LONG", std::string(2000, 'x'));
    engine::test::setAtomicWriteFault(100);
    engine::LogCapture log;
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains("Flush to"));
    engine::test::setAtomicWriteFault(-1);
    // The new content never took the store's name, so the file still has the bytes of the first
    // flush.
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Memory still holds the new values; a later flush commits them.
    EXPECT_EQ(store->getIntegerForKey("A", 0), 2);
    ASSERT_TRUE(store->flush());
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("A", 0), 2);
}

TEST_F(StoreTest, RecoveredValuesAreCommittedAtOnce) {
    {
        auto* store = open();
        store->setIntegerForKey("A", 1);
        store->flush();
    }
    std::string text = readFile(path);
    // Cuts from the end line on and leaves the entry of A whole. The value can be recovered, but
    // the count and checksum that vouch for it are gone.
    writeFile(path, text.substr(0, text.find("end ")));  // end line lost
    open();
    // A second start finds a sound file holding A: nothing is set aside twice.
    auto* store = open();
    EXPECT_EQ(store->getIntegerForKey("A", 0), 1);
    // Had the first start recovered A in memory only, the second would have met the same damaged
    // file and set it aside again.
    EXPECT_EQ(countDamagedCopies(folder.path()), 1);
}

// A writer killed at random points of its flushes never leaves a damaged file and never loses
// a committed value.
TEST_F(StoreTest, KilledWriterNeverLosesCommittedValues) {
    // The seed fixes how many values are read and how long the pause is. Where the kill lands in
    // the child's work still depends on scheduling.
    std::mt19937 gen(1234);
    // The newest number a child reported through the pipe. It carries over between rounds, as does
    // the file.
    int lastCommitted = 0;
    for (int round = 0; round < 40; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto* store = UserDefault::getInstance();
            store->setFilePath(path);
            // Goes on from whatever the previous, killed writer left, so 40 rounds build on one
            // another.
            int next = store->getIntegerForKey("COUNTER", 0) + 1;
            for (;; ++next) {
                store->setIntegerForKey("COUNTER", next);
                // Ties the length of PAD to the counter, so a file that mixed two flushes would
                // show. It also varies the file size and with it the time a write takes.
                store->setStringForKey("PAD", std::string(static_cast<size_t>(next % 5000), 'p'));
                if (!store->flush()) ::_exit(2);
                // Reports a number only after its flush returned true. An int is far below the
                // size up to which pipe writes are atomic, so the parent never reads half a
                // number.
                if (::write(fds[1], &next, sizeof next) != sizeof next) ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Let it commit a few values, then kill it at a random moment.
        int value = 0;
        // Between 1 and 20 reads. Each blocks until the child reports, so at least one value is
        // committed before the kill.
        int reads = 1 + static_cast<int>(gen() % 20);
        for (int i = 0; i < reads; ++i)
            if (::read(fds[0], &value, sizeof value) == sizeof value) lastCommitted = value;
        ::usleep(gen() % 3000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(fds[0], &value, sizeof value) == sizeof value) lastCommitted = value;
        ::close(fds[0]);

        // By now the pipe has been drained after the child's death, so numbers it reported just
        // before the kill are counted in lastCommitted as well.
        engine::LogCapture log;
        auto* store = open();
        int found = store->getIntegerForKey("COUNTER", -1);
        EXPECT_FALSE(log.contains("damaged")) << "round " << round;
        EXPECT_GE(found, lastCommitted) << "round " << round;
        // The child may die after a flush is in place but before it reports it. With 17 reported
        // and 18 flushed, the file rightly holds 18; it cannot be further ahead, since 19 is
        // started only after 18 was reported.
        EXPECT_LE(found, lastCommitted + 1) << "round " << round;
        // Computed from the counter found and not from the last one reported, so it checks that
        // both values come from the same flush.
        EXPECT_EQ(store->getStringForKey("PAD", "?").size(), static_cast<size_t>(found % 5000));
    }
    EXPECT_EQ(countDamagedCopies(folder.path()), 0);
}

}  // namespace
