/*
 * Checks that the data folder lock lets in one holder at a time and says why it refuses, and that
 * the data folder and settings file are picked in a fixed order, each with a reason to print. The
 * lock lives in a unique_ptr, so destroying the object gives the folder up. The choice test works
 * on the real process environment, so it clears its two variables before and after use.
 */
#include "data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "temp_folder.h"

namespace host {
namespace {

TEST(DataFolderLock, OneHolderAtATime) {
    TempFolder temp;
    const std::string folder = temp.file("data/nested");
    std::unique_ptr<DataFolderLock> first, second;
    std::string detail;
    ASSERT_EQ(DataFolderLock::acquire(folder, first, detail), DataFolderLock::Result::Locked)
        << detail;
    EXPECT_EQ(DataFolderLock::acquire(folder, second, detail), DataFolderLock::Result::Busy);
    // The holder named here is this very process, so a second acquire is refused even within one
    // process.
    EXPECT_EQ(detail, "process " + std::to_string(::getpid()));
    EXPECT_FALSE(second);

    first.reset();
    EXPECT_EQ(DataFolderLock::acquire(folder, second, detail), DataFolderLock::Result::Locked);
}

TEST(DataFolderLock, FolderThatCannotBeCreatedIsUnwritable) {
    TempFolder temp;
    // A plain file stands where a parent folder is needed, so file/data cannot be created whatever
    // rights the user has.
    std::ofstream(temp.file("file")) << "x";
    std::unique_ptr<DataFolderLock> lock;
    std::string detail;
    EXPECT_EQ(DataFolderLock::acquire(temp.file("file/data"), lock, detail),
              DataFolderLock::Result::Unwritable);
    EXPECT_FALSE(detail.empty());
    EXPECT_FALSE(lock);
}

TEST(ChosenFolders, FlagThenEnvironmentThenDefault) {
    ::unsetenv("TORVANELLE_WRITABLE_DIR");
    ::unsetenv("TORVANELLE_SETTINGS");
    EXPECT_EQ(chooseDataFolder("/a").reason, "flag --data-dir");
    EXPECT_EQ(chooseDataFolder("").reason, "default");
    EXPECT_TRUE(chooseSettingsFile("").path.empty());
    ::setenv("TORVANELLE_WRITABLE_DIR", "/from/env", 1);
    ::setenv("TORVANELLE_SETTINGS", "/s.conf", 1);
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
