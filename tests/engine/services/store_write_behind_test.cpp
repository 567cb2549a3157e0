// Write-behind: flush() writes the file and renames it into place on the caller's thread; one
// sync thread then fsyncs it. A flush that returned true is on disk for any later reader (a
// killed process included), syncs waiting together are done once, failures are logged at once and
// keep the previous file, and every read-back, exit or switch-off waits for the syncs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "engine/log.h"
#include "engine/testing/test_hooks.h"
#include "engine/user_default.h"
#include "store_files.h"
#include "temp_folder.h"

namespace {

using engine::UserDefault;
namespace fs = std::filesystem;

using store_files::countWithFragment;
using store_files::readFile;
using store_files::writeFile;

// The value a sound file at path holds for key ("" when the file is damaged or lacks it).
std::string valueOnDisk(const std::string& path, const std::string& key) {
    // Parses the file's bytes directly and leaves the store's values in memory out of it. A stored
    // empty string also gives "", so callers compare with non-empty values.
    UserDefault::ParseResult parsed = UserDefault::parse(readFile(path));
    auto it = parsed.values.find(key);
    return parsed.intact && it != parsed.values.end() ? it->second.text : "";
}

// Holds the sync thread inside its first sync until opened, so the syncs asked for meanwhile
// queue up behind it.
class HeldSync {
public:
    // The hook keeps a pointer to this object, so it must be removed before the object goes away.
    HeldSync() {
        engine::test::setStoreStepHook([this](const char* step) { onStep(step); });
    }
    // The order matters. Opening first lets the held sync go on, or the wait would never end;
    // waiting next gets the sync thread out of onStep; only then can the hook, the mutex and the
    // condition go.
    ~HeldSync() {
        open();
        UserDefault::getInstance()->waitForWrites();
        engine::test::setStoreStepHook(nullptr);
    }
    // Returns at once if the sync is already held. Ask for a sync with flush() first, or nothing
    // will ever set held_ and this blocks for good.
    void waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    // Runs on the thread that reports the step, which for "sync started" is the sync thread. Other
    // steps pass straight through.
    void onStep(const char* step) {
        if (std::string(step) != "sync started") return;
        std::unique_lock<std::mutex> lock(mutex_);
        // held_ is never reset, so only the first sync stops here and later ones run freely.
        if (held_) return;
        held_ = true;
        changed_.notify_all();
        // The wait gives up the mutex while it sleeps, which lets waitUntilHeld() and open() take
        // it.
        changed_.wait(lock, [&] { return open_; });
    }

    // Guards held_ and open_, which the test thread and the sync thread share.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};

// Runs each test with write-behind on, in a folder of its own. The store is one shared instance,
// so TearDown has to put its mode and the faults back.
class WriteBehindTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("store.txt");
        store = UserDefault::getInstance();
        store->setFilePath(path);
        store->setWriteBehind(true);
        ASSERT_TRUE(store->writeBehind());
    }
    void TearDown() override {
        // Switching off waits for outstanding syncs, so none is still running when the folder
        // member is destroyed after TearDown.
        store->setWriteBehind(false);
        engine::test::setAtomicWriteFault(-1);
        engine::test::setStoreReadFault(0);
    }

    TempFolder folder;
    std::string path;
    UserDefault* store = nullptr;
};

// Writes the same values once directly and once through write-behind and compares the bytes, so
// the two ways of saving cannot drift apart in format.
TEST_F(WriteBehindTest, BytesOnDiskEqualThoseOfAWriteBeforeReturn) {
    store->setBoolForKey("B", true);
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int and the
    // minus sign would be applied only afterwards.
    store->setIntegerForKey("I", -2147483647 - 1);
    store->setFloatForKey("F", 0.1f);
    store->setDoubleForKey("D", 1e300);
    store->setStringForKey("S", "caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\"\n\\ \x01\xFF");
    store->setStringForKey("EMPTY", "");
    store->setWriteBehind(false);
    ASSERT_TRUE(store->flush());
    const std::string direct = readFile(path);
    // With the first file gone, the bytes read below can only come from the write-behind flush.
    fs::remove(path);

    store->setWriteBehind(true);
    ASSERT_TRUE(store->flush());
    store->waitForWrites();
    EXPECT_EQ(readFile(path), direct);
    EXPECT_EQ(countWithFragment(folder.path(), ".tmp-"), 0);
}

TEST_F(WriteBehindTest, EachFlushIsInPlaceOnReturnAndSyncsWaitingTogetherAreDoneOnce) {
    constexpr int kFlushes = 50;
    // The counters belong to the shared instance and go on from earlier tests, so the checks below
    // use differences.
    const int flushesBefore = store->flushCount();
    const int writesBefore = store->fileWriteCount();
    const int syncsBefore = store->fileSyncCount();
    {
        // If an ASSERT leaves this block early, the destructor still opens the gate, so the sync
        // thread is not left stuck.
        HeldSync held;
        store->setIntegerForKey("COUNTER", 1);
        ASSERT_TRUE(store->flush());
        // Without this wait the next flushes could be asked for before the first sync has begun,
        // and they might all share that one.
        held.waitUntilHeld();
        EXPECT_EQ(valueOnDisk(path, "COUNTER"), "1");
        for (int i = 2; i <= kFlushes; ++i) {
            store->setIntegerForKey("COUNTER", i);
            // Makes each file 100 characters longer than the last, so a file that is not fully in
            // place would not parse with the expected counter.
            store->setStringForKey("PAD", std::string(static_cast<size_t>(i) * 100, 'p'));
            ASSERT_TRUE(store->flush());
            // In place before the sync thread has done anything more.
            ASSERT_EQ(valueOnDisk(path, "COUNTER"), std::to_string(i));
        }
        // All 50 flushes have returned and their values are readable, while not one sync has
        // finished.
        EXPECT_EQ(store->fileSyncCount(), syncsBefore);
        held.open();
        store->waitForWrites();
    }
    EXPECT_EQ(store->flushCount() - flushesBefore, kFlushes);
    EXPECT_EQ(store->fileWriteCount() - writesBefore, kFlushes);
    // Flush 1 has the held sync to itself. Flushes 2 to 50 queue up behind it, and those 49 are
    // covered by a single sync.
    EXPECT_EQ(store->fileSyncCount() - syncsBefore, 2);  // the held one, then one for the rest
    EXPECT_EQ(valueOnDisk(path, "PAD").size(), static_cast<size_t>(kFlushes) * 100);
    EXPECT_EQ(countWithFragment(folder.path(), ".tmp-"), 0);
}

TEST_F(WriteBehindTest, AFailedWriteIsReportedByTheFlushAndKeepsThePreviousFile) {
    store->setIntegerForKey("A", 1);
    ASSERT_TRUE(store->flush());
    store->waitForWrites();
    const std::string before = readFile(path);

    store->setIntegerForKey("A", 2);
    store->setStringForKey("LONG", std::string(2000, 'x'));
    engine::test::setAtomicWriteFault(100);
    engine::LogCapture log;
    EXPECT_FALSE(store->flush());
    // The failure must be logged by the time flush() returns, once and with the path, because
    // nothing here waits for the sync thread.
    ASSERT_EQ(log.count("Flush to " + path + " failed"), 1u);
    for (const auto& record : log.records()) {
        if (record.message.find("Flush to") == std::string::npos) continue;
        EXPECT_EQ(record.level, engine::LogLevel::Error);
        EXPECT_NE(record.message.find("the previous file is kept"), std::string::npos);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(countWithFragment(folder.path(), ".tmp-"), 0);

    // The values stay in memory; the next flush commits them.
    engine::test::setAtomicWriteFault(-1);
    ASSERT_TRUE(store->flush());
    // Throws away the values in memory and reads the file again, so the 2 below comes from disk.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("A", 0), 2);
}

// A process killed (SIGKILL) after a flush returned true, with its sync thread never getting to
// the sync, leaves the flushed values in the store file.
TEST(WriteBehindKill, AFlushThatReturnedIsOnDiskWhenTheProcessIsKilledBeforeItsSync) {
    TempFolder folder;
    const std::string path = folder.file("store.txt");
    // fork() copies only the calling thread. A sync thread running here would be absent in the
    // child, although the copied store would still count on it.
    UserDefault::getInstance()->setWriteBehind(false);  // the child starts its own thread
    int flushed[2];
    ASSERT_EQ(::pipe(flushed), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(flushed[0]);
        // Installed before write-behind goes on, so the child's very first sync already stops in
        // pause().
        engine::test::setStoreStepHook([](const char* step) {
            if (std::string(step) == "sync started") ::pause();  // never syncs
        });
        auto* store = UserDefault::getInstance();
        store->setFilePath(path);
        store->setWriteBehind(true);
        for (int i = 1; i <= 3; ++i) {
            store->setIntegerForKey("V", i);
            if (!store->flush()) ::_exit(2);
        }
        const char byte = 1;
        // Sent only after the third flush returned true, so the parent never kills the child too
        // early.
        if (::write(flushed[1], &byte, 1) != 1) ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    ::close(flushed[1]);
    char byte = 0;
    // Blocks until the child reports. If the child exits with 2 or 3 instead, the last write end
    // closes, read() returns 0 and the test fails without hanging.
    ASSERT_EQ(::read(flushed[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(flushed[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Written data stays with the kernel when a process dies, so the renamed file is complete for
    // other readers even without the fsync.
    EXPECT_EQ(valueOnDisk(path, "V"), "3");
}

// Whatever follows a run of flushes finds the newest of them on disk without an explicit wait.
struct ReadBack {
    const char* name;
    // Gets a second path in the same folder, which only the path change uses.
    std::function<void(UserDefault* store, const std::string& otherPath)> act;
};

void PrintTo(const ReadBack& c, std::ostream* os) { *os << c.name; }

class WriteBehindReadBackTest : public WriteBehindTest,
                                public ::testing::WithParamInterface<ReadBack> {};

// Flushes 20 times without a wait, runs the action and then looks at the original file. For the
// path change that is the file the store has just left.
TEST_P(WriteBehindReadBackTest, SeesTheNewestFlush) {
    constexpr int kFlushes = 20;
    for (int i = 1; i <= kFlushes; ++i) {
        store->setIntegerForKey("V", i);
        ASSERT_TRUE(store->flush());
    }
    GetParam().act(store, folder.file("other.txt"));
    EXPECT_EQ(valueOnDisk(path, "V"), std::to_string(kFlushes));
}

INSTANTIATE_TEST_SUITE_P(Paths, WriteBehindReadBackTest,
                         ::testing::Values(ReadBack{"reload",
                                                    [](UserDefault* s, const std::string&) {
                                                        s->reload();
                                                        // The 20 has to agree with kFlushes in the test
                                                        // above.
                                                        EXPECT_EQ(s->getIntegerForKey("V", 0), 20);
                                                    }},
                                           ReadBack{"path_change",
                                                    [](UserDefault* s, const std::string& other) {
                                                        s->setFilePath(other);
                                                        // Nothing was saved under the other path, so V falls
                                                        // back to the default, and no value is carried over
                                                        // from the old file.
                                                        EXPECT_EQ(s->getIntegerForKey("V", 0), 0);
                                                    }},
                                           ReadBack{"write_behind_off",
                                                    [](UserDefault* s, const std::string&) {
                                                        s->setWriteBehind(false);
                                                        EXPECT_FALSE(s->writeBehind());
                                                    }},
                                           ReadBack{"engine_reset",
                                                    [](UserDefault* s, const std::string&) {
                                                        engine::test::resetEngine();
                                                        // The pointer is used again after the reset, which
                                                        // therefore has to keep the instance and only change
                                                        // its state.
                                                        EXPECT_FALSE(s->writeBehind());
                                                    }}),
                         [](const ::testing::TestParamInfo<ReadBack>& info) {
                             return info.param.name;
                         });

// A store whose file could not be read refuses every flush before anything is handed over.
struct Refusal {
    const char* name;
    std::function<void(const std::string& path, const std::string& folder)> prepare;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class WriteBehindRefusalTest : public WriteBehindTest,
                               public ::testing::WithParamInterface<Refusal> {};

// The store is sound at first and becomes unreadable only through reload(), so the refusal is
// tested on an instance whose write-behind is already at work.
TEST_P(WriteBehindRefusalTest, RefusesOnTheCallersThreadAndWritesNothing) {
    store->setIntegerForKey("A", 1);
    ASSERT_TRUE(store->flush());
    // Lets the sync finish before the file is changed under it.
    store->waitForWrites();
    const std::string before = readFile(path);
    GetParam().prepare(path, folder.path());
    engine::LogCapture log;
    store->reload();
    ASSERT_FALSE(store->savingRefused().empty());
    const int writesBefore = store->fileWriteCount();
    store->setIntegerForKey("A", 99);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    // Gives a write that was queued in spite of the refusal time to show up in the count below.
    store->waitForWrites();
    EXPECT_EQ(store->fileWriteCount(), writesBefore);
    EXPECT_EQ(log.count("Saving refused"), 2u);
    size_t errors = 0;
    for (const auto& r : log.records())
        if (r.message.find("Saving refused") != std::string::npos &&
            r.level == engine::LogLevel::Error)
            ++errors;
    EXPECT_EQ(errors, 1u);
    ::chmod(path.c_str(), 0644);
    // In the link case prepare removed the file and the link leads nowhere, so there are no
    // earlier bytes to compare.
    if (!fs::is_symlink(path)) {
        EXPECT_EQ(readFile(path), before);
    }
    EXPECT_EQ(countWithFragment(folder.path(), ".tmp-"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WriteBehindRefusalTest,
    ::testing::Values(Refusal{"no_read_rights",
                              [](const std::string& p, const std::string&) {
                                  ::chmod(p.c_str(), 0);
                                  // For root the mode change has no effect and access() succeeds,
                                  // so the read error is injected instead.
                                  if (::access(p.c_str(), R_OK) == 0)  // root reads all
                                      engine::test::setStoreReadFault(EACCES);
                              }},
                      Refusal{"dangling_symbolic_link",
                              [](const std::string& p, const std::string& folder) {
                                  fs::remove(p);
                                  fs::create_symlink(folder + "/nowhere.txt", p);
                              }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A process that exits with writes still pending finds them on disk: the store waits at exit.
TEST(WriteBehindExit, PendingWritesAreOnDiskAfterExit) {
    TempFolder folder;
    const std::string path = folder.file("store.txt");
    UserDefault::getInstance()->setWriteBehind(false);  // the child starts its own sync thread
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* store = UserDefault::getInstance();
        store->setFilePath(path);
        store->setWriteBehind(true);
        for (int i = 1; i <= 30; ++i) {
            store->setIntegerForKey("V", i);
            store->setStringForKey("PAD", std::string(static_cast<size_t>(i) * 1000, 'p'));
            if (!store->flush()) ::_exit(2);
        }
        // Runs the exit handlers and static destructors, which _exit() would skip, so the store
        // can wait for its syncs. It does not destroy locals, so the child leaves the folder to
        // the parent.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(valueOnDisk(path, "V"), "30");
    // The last round stored 30 * 1000 characters, so this also shows that the newest file is
    // complete and not an earlier one.
    EXPECT_EQ(valueOnDisk(path, "PAD").size(), 30000u);
}

}  // namespace
