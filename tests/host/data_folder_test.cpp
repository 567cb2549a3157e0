/*
 * Checks from inside the test process how a data folder lock is won, refused and released, and how
 * the resource folder, data folder and settings file are chosen. The lock tests read an outcome
 * from three places: the result code, the detail text and whether the lock pointer was filled. A
 * lock lasts as long as its object, so resetting the first holder is what lets a second one in.
 * The selection tests change this process's own environment, so they set or clear each variable
 * before the calls that depend on it.
 */
#include "data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "file_faults.h"
#include "host_run.h"
#include "temp_folder.h"

namespace host {
namespace {

TEST(DataFolderLock, OneHolderAtATime) {
    TempFolder temp;
    // The test creates neither level itself, so a Locked result also shows that acquire makes the
    // missing parent folders.
    const std::string folder = temp.file("data/nested");
    std::unique_ptr<DataFolderLock> first, second;
    std::string detail;
    ASSERT_EQ(DataFolderLock::acquire(folder, first, detail), DataFolderLock::Result::Locked)
        << detail;
    // Holder and challenger are in the same process and must still conflict. A lock owned per
    // process, such as a classic fcntl record lock, would let the second acquire through.
    EXPECT_EQ(DataFolderLock::acquire(folder, second, detail), DataFolderLock::Result::Busy);
    EXPECT_EQ(detail, "process " + std::to_string(::getpid()));
    EXPECT_FALSE(second);

    first.reset();
    EXPECT_EQ(DataFolderLock::acquire(folder, second, detail), DataFolderLock::Result::Locked);
}

TEST(DataFolderLock, FolderThatCannotBeCreatedIsUnwritable) {
    TempFolder temp;
    // A plain file where a parent folder is needed makes creation fail for every user, root
    // included, so this test needs no permission check.
    std::ofstream(temp.file("file")) << "x";
    std::unique_ptr<DataFolderLock> lock;
    std::string detail;
    EXPECT_EQ(DataFolderLock::acquire(temp.file("file/data"), lock, detail),
              DataFolderLock::Result::Unwritable);
    EXPECT_FALSE(detail.empty());
    EXPECT_FALSE(lock);
}

// A lock file that is not a plain file this process can open: the folder is refused, never run
// unlocked, and whatever stands there is left as it was.
TEST(DataFolderLock, LockFileThatCannotBeTakenIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&, const std::string& lock)> make;
        const char* detail;  // what the reason says after the lock file's path
        // Marks a case that rests on permission bits alone. It is skipped for root, whose open
        // would succeed.
        bool permissionsOnly = false;
    };
    const Case cases[] = {
        {"a folder",
         [](const TempFolder&, const std::string& lock) {
             std::filesystem::create_directory(lock);
         },
         " is a folder"},
        {"a symbolic link to a file",
         [](const TempFolder& t, const std::string& lock) {
             // The target holds known text, so the loop can tell afterwards whether the refused
             // acquire wrote through the link.
             writeWhole(t.file("elsewhere"), "keep me");
             std::filesystem::create_symlink(t.file("elsewhere"), lock);
         },
         " is a symbolic link, which is not followed"},
        {"a dangling symbolic link",
         [](const TempFolder& t, const std::string& lock) {
             std::filesystem::create_symlink(t.file("nothing"), lock);
         },
         " is a symbolic link, which is not followed"},
        {"a FIFO", [](const TempFolder&, const std::string& lock) { ::mkfifo(lock.c_str(), 0644); },
         " is a FIFO"},
        {"a file this user may not write",
         [](const TempFolder&, const std::string& lock) {
             // The text goes in before the mode drops to 0444, because after that even the owner
             // could not open the file for writing.
             writeWhole(lock, "4242\n");
             ::chmod(lock.c_str(), 0444);
         },
         " cannot be opened: Permission denied", true},
    };
    for (const Case& c : cases) {
        if (c.permissionsOnly && runningAsRoot()) {
            std::printf("[ skipped  ] %s: root writes whatever the permissions say\n", c.name);
            continue;
        }
        TempFolder temp;
        const std::string folder = temp.file("data");
        std::filesystem::create_directory(folder);
        const std::string lockPath = folder + "/" + kLockFileName;
        c.make(temp, lockPath);
        std::unique_ptr<DataFolderLock> lock;
        std::string detail;
        EXPECT_EQ(DataFolderLock::acquire(folder, lock, detail), DataFolderLock::Result::Refused)
            << c.name;
        // The whole text is compared, path included: for the first case it is the lock path
        // followed by " is a folder".
        EXPECT_EQ(detail, lockPath + c.detail) << c.name;
        EXPECT_FALSE(lock) << c.name;
        // Only the link to a file creates "elsewhere"; the dangling link points at "nothing", so
        // there is no content to compare for it.
        if (std::filesystem::exists(temp.file("elsewhere"))) {
            EXPECT_EQ(readWhole(temp.file("elsewhere")), "keep me") << c.name;
        }
    }
}

// A lock file nothing can open at all, whoever runs the test (root included).
TEST(DataFolderLock, SocketAsTheLockFileIsRefused) {
    TempFolder temp;
    // The object must outlive the acquire below. bound() is also false when the path does not fit
    // a Unix socket address, so the assertion tells an overlong temp path from a wrong lock
    // result.
    SocketFile socket(temp.file(kLockFileName));
    ASSERT_TRUE(socket.bound());
    std::unique_ptr<DataFolderLock> lock;
    std::string detail;
    EXPECT_EQ(DataFolderLock::acquire(temp.path(), lock, detail), DataFolderLock::Result::Refused);
    EXPECT_EQ(detail, temp.file(kLockFileName) + " is a socket");
}

// The lock is taken before the pid is written: a full disk then costs the pid, not the lock.
TEST(DataFolderLock, PidThatCannotBeWrittenKeepsTheLock) {
    TempFolder temp;
    std::unique_ptr<DataFolderLock> first, second;
    std::string detail;
    {
        // With a limit of 0 even the first byte of the pid fails. The limit ends with this block
        // while the lock in `first` lives on, so the later acquires can write again.
        FileSizeLimit full(0);
        ASSERT_EQ(DataFolderLock::acquire(temp.path(), first, detail),
                  DataFolderLock::Result::Locked);
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pidProblem(), "cannot write " + temp.file(kLockFileName) + ": File too large");
    EXPECT_EQ(DataFolderLock::acquire(temp.path(), second, detail), DataFolderLock::Result::Busy);
    // No pid reached the file, so the busy text has no number to name and falls back to this
    // wording.
    EXPECT_EQ(detail, "another process");
    first.reset();
    EXPECT_EQ(DataFolderLock::acquire(temp.path(), second, detail), DataFolderLock::Result::Locked);
    EXPECT_TRUE(second->pidProblem().empty());
}

// Next to the program first, then the variable (which ends the search), then the build folder.
TEST(ChosenFolders, ResourcePackBesideTheProgramThenVariableThenBuild) {
    TempFolder temp;
    // A folder counts as a pack because it holds manifest.json. "empty" exists without one and
    // "missing" is not created at all, so both ways of not being a pack are met.
    for (const char* pack : {"beside", "variable", "built"}) {
        std::filesystem::create_directory(temp.file(pack));
        writeWhole(temp.file(pack) + "/manifest.json", "{}");
    }
    std::filesystem::create_directory(temp.file("empty"));
    struct Case {
        const char* beside;
        const char* variable;  // nullptr: unset
        const char* built;
        const char* chosen;  // nullptr: none
        // Holds the reason when `chosen` is set, otherwise the list of places tried, with @ for
        // the temp folder.
        const char* reasonOrTried;
    };
    // A variable that is set but useless gives no fallback: with "empty" both beside the program
    // and in the variable, nothing is chosen although "built" has a manifest, and only two places
    // are listed.
    const Case cases[] = {
        {"beside", nullptr, "built", "beside", "next to the program"},
        {"beside", "variable", "built", "beside",
         "next to the program; TORVANELLE_RESOURCES not used"},
        {"empty", "variable", "built", "variable", "environment variable TORVANELLE_RESOURCES"},
        {"empty", nullptr, "built", "built", "the build folder"},
        {"missing", nullptr, "built", "built", "the build folder"},
        {"empty", "empty", "built", nullptr,
         "@/empty (next to the program), @/empty (environment variable TORVANELLE_RESOURCES)"},
        {"empty", nullptr, "missing", nullptr,
         "@/empty (next to the program), @/missing (the build folder)"},
    };
    for (const Case& c : cases) {
        // The environment outlives a pass of the loop, so a row without a variable must clear what
        // an earlier row set.
        if (c.variable) {
            ::setenv("TORVANELLE_RESOURCES", temp.file(c.variable).c_str(), 1);
        } else {
            ::unsetenv("TORVANELLE_RESOURCES");
        }
        std::string tried;
        std::optional<ChosenFolder> pack =
            chooseResourceFolder(temp.file(c.beside), temp.file(c.built), tried);
        ASSERT_EQ(pack.has_value(), c.chosen != nullptr) << c.beside << " " << tried;
        if (pack) {
            EXPECT_EQ(pack->path, temp.file(c.chosen));
            EXPECT_EQ(pack->reason, c.reasonOrTried);
        } else {
            std::string expected = c.reasonOrTried;
            // Each pass searches from the front again, so the temp path itself must not contain an
            // @.
            for (size_t at; (at = expected.find('@')) != std::string::npos;)
                expected.replace(at, 1, temp.path());
            EXPECT_EQ(tried, expected);
        }
    }
    ::unsetenv("TORVANELLE_RESOURCES");
}

TEST(ChosenFolders, BesideTheProgramIsTheProgramsOwnFolder) {
    // This link leads to the running test binary; resolving it gives the real location that the
    // expected path is built from.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    // The ".." is folded away, not kept in the text: a program at /x/bin/t gives
    // /x/share/torvanelle.
    EXPECT_EQ(besideProgram("../share/torvanelle"),
              (self.parent_path().parent_path() / "share" / "torvanelle").string());
}

TEST(ChosenFolders, FlagThenEnvironmentThenDefault) {
    ::unsetenv("TORVANELLE_WRITABLE_DIR");
    ::unsetenv("TORVANELLE_SETTINGS");
    // The argument is the flag's value, and an empty string means that the flag was not given.
    EXPECT_EQ(chooseDataFolder("/a").reason, "flag --data-dir");
    EXPECT_EQ(chooseDataFolder("").reason, "default");
    // Unlike the data folder, the settings file has no default: with neither flag nor variable the
    // path stays empty.
    EXPECT_TRUE(chooseSettingsFile("").path.empty());
    ::setenv("TORVANELLE_WRITABLE_DIR", "/from/env", 1);
    ::setenv("TORVANELLE_SETTINGS", "/s.conf", 1);
    // The same calls now meet set variables: the variable beats the default, and a flag value
    // still beats the variable.
    EXPECT_EQ(chooseDataFolder("").path, "/from/env");
    EXPECT_EQ(chooseDataFolder("/a").path, "/a");
    EXPECT_EQ(chooseSettingsFile("").path, "/s.conf");
    EXPECT_EQ(chooseSettingsFile("").reason, "environment variable TORVANELLE_SETTINGS");
    EXPECT_EQ(chooseSettingsFile("/f.conf").reason, "flag --settings");
    ::unsetenv("TORVANELLE_WRITABLE_DIR");
    ::unsetenv("TORVANELLE_SETTINGS");
}

}  // namespace
}  // namespace host
