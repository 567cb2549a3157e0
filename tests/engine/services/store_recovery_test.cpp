// Damaged, foreign-looking and unreadable store files, and writers killed in the middle of a
// recovery or a flush: the store's name always holds a file that loads, nothing readable is lost,
// and a file that cannot be read is never overwritten.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../../../engine/src/services/atomic_file.h"
#include "engine/log.h"
#include "engine/user_default.h"
#include "store_files.h"
#include "temp_folder.h"

namespace {

using engine::UserDefault;
namespace fs = std::filesystem;

using store_files::countWithFragment;
using store_files::readFile;
using store_files::writeFile;

// Puts a '\r' before each '\n', so "a\nb\n" becomes "a\r\nb\r\n". Text that already has CRLF line
// ends would get a second '\r'.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Cuts out the first match of the line and one more character, its newline. The line must be
// present: find() would otherwise return npos and erase() would throw std::out_of_range.
std::string withoutLine(const std::string& text, const std::string& line) {
    std::string out = text;
    out.erase(out.find(line), line.size() + 1);
    return out;
}

// Drops the types and keeps key and text, so that two snapshots can be compared with a plain ==.
std::map<std::string, std::string> valuesIn(UserDefault* store) {
    std::map<std::string, std::string> out;
    for (const auto& [key, raw] : store->rawValues()) out[key] = raw.text;
    return out;
}

// Starts each test from a sound file with four entries and keeps its bytes in good, so a test can
// derive its damage from them or check that they were left alone.
class StoreRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("store.txt");
        auto* store = open();
        for (const auto& [key, value] : kValues) store->setIntegerForKey(key.c_str(), value);
        ASSERT_TRUE(store->flush());
        good = readFile(path);
    }
    void TearDown() override {
        // The read fault and the step hook are not tied to a test object and would carry over into
        // the next test. A hook may also hold references to locals of the finished test, so it has
        // to go before anything flushes again.
        engine::detail::setReadFault(0);
        engine::detail::setStepHook(nullptr);
        ::chmod(path.c_str(), 0644);
    }
    // Stands in for a program start: the instance is shared, and setting the path loads the file
    // even when the path is the same as before. Tests call it again after changing the file on
    // disk.
    UserDefault* open() {
        auto* store = UserDefault::getInstance();
        store->setFilePath(path);
        return store;
    }

    const std::map<std::string, int> kValues{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}};
    TempFolder folder;
    std::string path;
    std::string good;  // the sound file holding kValues
};

// How many of the four entries each kind of damage gives back, and whether the file was set
// aside as damaged.
struct DamagedStore {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(const std::string& path, const std::string& good)> damage;
    size_t recovered;
    bool keptAsDamaged;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DamagedStore& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class DamagedStoreTest : public StoreRecoveryTest,
                         public ::testing::WithParamInterface<DamagedStore> {};

// Starts twice on the same file. The first start has to recover what the damage left, and the
// flush after it must leave a file that the second start loads without any complaint.
TEST_P(DamagedStoreTest, RecoversItsEntries) {
    const DamagedStore& fixture = GetParam();
    fixture.damage(path, good);
    engine::LogCapture log;
    auto* store = open();
    // The count catches lost or invented entries, and the loop below then compares each one found
    // with its original value.
    EXPECT_EQ(store->rawValues().size(), fixture.recovered);
    for (const auto& [key, value] : valuesIn(store))
        EXPECT_EQ(value, std::to_string(kValues.at(key))) << key;
    EXPECT_EQ(countWithFragment(folder.path(), ".damaged-"), fixture.keptAsDamaged ? 1 : 0);
    EXPECT_EQ(log.contains("is damaged"), fixture.keptAsDamaged);
    // Saving goes on and the next start is clean.
    EXPECT_TRUE(store->flush());
    // Forgets the lines of the first start, which may rightly say "is damaged", so that the last
    // check sees the second start alone.
    log.clear();
    store = open();
    EXPECT_EQ(store->rawValues().size(), fixture.recovered);
    EXPECT_FALSE(log.contains("is damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedStoreTest,
    ::testing::Values(DamagedStore{"crlf",
                                   [](const std::string& p, const std::string& g) {
                                       writeFile(p, withCrlf(g));
                                   },
                                   4, false},
                      DamagedStore{"byte_order_mark",
                                   [](const std::string& p, const std::string& g) {
                                       writeFile(p, "\xEF\xBB\xBF" + g);
                                   },
                                   4, false},
                      DamagedStore{"crlf_and_byte_order_mark",
                                   [](const std::string& p, const std::string& g) {
                                       writeFile(p, "\xEF\xBB\xBF" + withCrlf(g));
                                   },
                                   4, false},
                      DamagedStore{"no_header",
                                   [](const std::string& p, const std::string& g) {
                                       // The text must match the header line exactly, or
                                       // withoutLine throws. The four entries are all still there,
                                       // yet a file without its header counts as damaged and is
                                       // set aside.
                                       writeFile(p, withoutLine(g, "torvanelle-store 1"));
                                   },
                                   4, true},
                      DamagedStore{"symbolic_link_to_a_sound_store",
                                   [](const std::string& p, const std::string& g) {
                                       const std::string target =
                                           fs::path(p).parent_path() / "real-store.txt";
                                       writeFile(target, g);
                                       // The name has to be free before create_symlink can use it.
                                       // The sound content already sits in the target by then, in
                                       // the same folder.
                                       fs::remove(p);
                                       fs::create_symlink(target, p);
                                   },
                                   4, false},
                      DamagedStore{"truncated_in_the_third_entry",
                                   [](const std::string& p, const std::string& g) {
                                       // Keeps four characters of the third entry, i "C without
                                       // its closing quote. Entries A and B stand whole before it,
                                       // which gives the 2 recovered below.
                                       writeFile(p, g.substr(0, g.find("i \"C\"") + 4));
                                   },
                                   2, true},
                      DamagedStore{"wrong_checksum",
                                   [](const std::string& p, const std::string& g) {
                                       std::string s = g;
                                       const size_t end = s.find("\nend ");
                                       // The file ends in a newline, so size() - 2 is the last
                                       // character of the end line, part of the checksum. A '0'
                                       // becomes '1' and anything else becomes '0', so the
                                       // character changes whatever it was.
                                       s[s.size() - 2] = s[s.size() - 2] == '0' ? '1' : '0';
                                       ASSERT_NE(end, std::string::npos);
                                       writeFile(p, s);
                                   },
                                   4, true}),
    [](const ::testing::TestParamInfo<DamagedStore>& info) { return info.param.name; });

// A file that cannot be read (no read rights) keeps its bytes: play goes on in memory and
// saving is refused with one clear line.
TEST_F(StoreRecoveryTest, UnreadableStoreIsNeverOverwritten) {
    ::chmod(path.c_str(), 0);
    // Mode 0 does not stop root, so access() still succeeds there. The injected EACCES then gives
    // the load the same failure an ordinary user gets from the file mode.
    if (::access(path.c_str(), R_OK) == 0) engine::detail::setReadFault(EACCES);  // root reads all
    engine::LogCapture log;
    auto* store = open();
    EXPECT_TRUE(store->rawValues().empty());
    EXPECT_FALSE(store->savingRefused().empty());
    EXPECT_TRUE(log.contains("Playing on without saving"));
    store->setIntegerForKey("A", 99);
    EXPECT_EQ(store->getIntegerForKey("A", 0), 99);  // in memory
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    // Both refused flushes leave a line, but the count below allows just one of the two at Error
    // level.
    EXPECT_EQ(log.count("Saving refused"), 2u);
    size_t errors = 0;
    for (const auto& r : log.records())
        if (r.message.find("Saving refused") != std::string::npos &&
            r.level == engine::LogLevel::Error)
            ++errors;
    EXPECT_EQ(errors, 1u);
    ::chmod(path.c_str(), 0644);
    // Can be checked only with the read rights back, since readFile gives an empty string for a
    // file it cannot open.
    EXPECT_EQ(readFile(path), good);
    EXPECT_EQ(countWithFragment(folder.path(), ".damaged-"), 0);
}

// A rename onto the store's own name would replace the link by a plain file. The flush must write
// through to the target instead, so the link is checked as well as the new entry in the target.
TEST_F(StoreRecoveryTest, SymbolicLinkIsReplacedAsTheFileItPointsTo) {
    const std::string target = folder.file("real-store.txt");
    fs::rename(path, target);
    fs::create_symlink(target, path);
    auto* store = open();
    store->setIntegerForKey("E", 5);
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(fs::is_symlink(path));
    store = open();
    EXPECT_EQ(store->getIntegerForKey("E", 0), 5);
    EXPECT_NE(readFile(target).find("i \"E\" \"5\""), std::string::npos);
}

// With no target there is nothing to load, and the store must not treat this as a first start. The
// refused flush may neither replace the link nor create the file it names.
TEST_F(StoreRecoveryTest, DanglingSymbolicLinkTurnsSavingOff) {
    fs::remove(path);
    fs::create_symlink(folder.file("nowhere.txt"), path);
    engine::LogCapture log;
    auto* store = open();
    EXPECT_FALSE(store->savingRefused().empty());
    EXPECT_TRUE(log.contains("symbolic link"));
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(folder.file("nowhere.txt")));
}

TEST_F(StoreRecoveryTest, TempFilesAreUniquePerWriterAndOnlyDeadWritersAreCleanedUp) {
    // One left by a writer that is gone, one by a writer that still runs (this process's parent).
    const std::string dead = path + ".tmp-999999999-0";
    // The number after ".tmp-" is the writer's process id. The parent is waiting for this test
    // process, so its id belongs to a running process that is not the store under test.
    const std::string alive = path + ".tmp-" + std::to_string(::getppid()) + "-0";
    writeFile(dead, "partial");
    writeFile(alive, "in progress");
    writeFile(path + ".tmp", "old style");
    open();
    // 999999999 is above the highest process id Linux hands out, so no running process can own
    // this file. The name without an id is removed too.
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(fs::exists(alive));
    std::string seen;
    // The temporary file exists only between its writing and the rename, so the folder has to be
    // searched from inside the flush.
    engine::detail::setStepHook([&](const char* step) {
        if (std::string(step) != "temp written") return;
        for (auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix. Our own process id in it keeps the
            // parent's file from matching.
            if (name.rfind("store.txt.tmp-" + std::to_string(::getpid()) + "-", 0) == 0)
                seen = name;
        }
    });
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(fs::exists(folder.file(seen)));
}

// Kill points: a child process starts a recovery or a flush and is killed with SIGKILL at the
// named step; the next start must load the old or the new values, never an empty store.
struct KillPoint {
    const char* name;
    // Compared with the step names the store passes to its hook. A name that never comes up lets
    // the child exit normally, and the test fails at WIFSIGNALED.
    const char* step;
    bool damagedStart;  // recovery of a damaged file, else an ordinary flush
};

void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }

class StoreKillTest : public StoreRecoveryTest, public ::testing::WithParamInterface<KillPoint> {};

// The child works on its own copy of the process memory but on the same file, so after its death
// the parent sees exactly what a restart would find.
TEST_P(StoreKillTest, EveryRestartLoadsTheOldOrTheNewValues) {
    const KillPoint& point = GetParam();
    // A damaged start: the checksum is wrong, all four entries still parse.
    if (point.damagedStart) {
        std::string s = good;
        s[s.size() - 2] = s[s.size() - 2] == '0' ? '1' : '0';
        writeFile(path, s);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::detail::setStepHook([&](const char* step) {
            // SIGKILL cannot be caught and runs no destructors or exit handlers, so the files stay
            // as they were at this step.
            if (std::string(step) == point.step) ::raise(SIGKILL);
        });
        auto* store = UserDefault::getInstance();
        // With a damaged start the named step is first reached in this call, so the child dies
        // before A becomes 100. With a sound file there is nothing to recover, and the step is
        // first reached in flush().
        store->setFilePath(path);  // a damaged file is recovered here
        store->setIntegerForKey("A", 100);
        store->flush();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << point.name << ": the kill point was never reached";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Checked before open(), which could itself change what is in the folder.
    ASSERT_TRUE(fs::exists(path)) << point.name;

    auto* store = open();
    std::map<std::string, std::string> found = valuesIn(store);
    std::map<std::string, std::string> before, after;
    for (const auto& [key, value] : kValues) before[key] = after[key] = std::to_string(value);
    after["A"] = "100";
    // Compares whole maps, so a mix of old and new values, a missing entry or an empty store
    // fails. A = 100 with B, C and D unchanged is the only other state allowed.
    EXPECT_TRUE(found == before || found == after) << point.name;
    if (point.damagedStart) {
        // Also holds when the child died right after keeping the copy: the restart recovers the
        // same damaged file again and must not add a second copy.
        EXPECT_EQ(countWithFragment(folder.path(), ".damaged-"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, StoreKillTest,
    ::testing::Values(
        KillPoint{"recovery_right_after_the_damaged_copy_is_kept", "damaged copy kept", true},
        KillPoint{"recovery_with_the_recovered_temp_file_written", "temp written", true},
        KillPoint{"recovery_right_after_the_recovered_store_is_in_place", "renamed", true},
        KillPoint{"flush_with_the_temp_file_written", "temp written", false},
        KillPoint{"flush_right_after_the_rename", "renamed", false}),
    [](const ::testing::TestParamInfo<KillPoint>& info) { return info.param.name; });

TEST_F(StoreRecoveryTest, AFailedFlushIsLoggedAndReportedAsAFailure) {
    auto* store = open();
    store->setIntegerForKey("A", 7);
    engine::detail::setAtomicWriteFault(10);
    engine::LogCapture log;
    EXPECT_FALSE(store->flush());
    // The fixture's TearDown does not clear this fault, so it is cleared here. The check before it
    // is an EXPECT, which lets the test reach this line even when it fails.
    engine::detail::setAtomicWriteFault(-1);
    EXPECT_TRUE(log.contains("Flush to"));
    EXPECT_EQ(readFile(path), good);
}

}  // namespace
