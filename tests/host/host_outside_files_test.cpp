// Files the host is pointed at that open but cannot be read whole: a settings file stops the start
// with status 2, a replay file is refused with the reason instead of being read without end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_run.h"
#include "temp_folder.h"

namespace host {
namespace {

TEST(HostOutsideFiles, ASettingsPathThatCannotBeReadWholeStopsTheStartWithTwo) {
    TempFolder temp;
    std::filesystem::create_directory(temp.file("folder.conf"));
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {temp.file("folder.conf"), "Is a directory"},
        {"/dev/zero", "larger than 1048576 bytes"},
        {temp.file("missing.conf"), "No such file"},
    };
    for (const Case& c : cases) {
        HostRun run = runHost("--headless --frames 1 --data-dir '" + temp.file("d") +
                              "' --settings '" + c.path + "'");
        EXPECT_EQ(run.status, 2) << c.path << "\n" << run.output;
        EXPECT_NE(run.output.find("Cannot read the settings file " + c.path), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
    }
}

TEST(HostOutsideFiles, AReplayFileThatIsNoRegularFileIsRefusedNotRead) {
    TempFolder temp;
    HostRun run =
        runHost("--headless --frames 5 --data-dir '" + temp.file("d") + "' --input /dev/zero");
    EXPECT_NE(run.status, -1) << run.output;  // ended by itself, no abort
    EXPECT_NE(run.output.find("cannot read input file /dev/zero (not a regular file)"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace host
