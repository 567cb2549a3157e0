// The host's output files: what stands at the path decides, nothing is followed or waited on,
// and a file that cannot take the bytes is an error, never a cut file said to be written.

#include "output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "file_faults.h"
#include "host_run.h"
#include "temp_folder.h"

namespace host {
namespace {

// What stands at the path (temp/"out") before the write.
struct Fault {
    const char* name;
    std::function<void(const TempFolder&)> make;
    const char* reason;  // the start of the error; "" when it must work
    const char* path = "out";
};

TEST(OutputFile, WhatStandsAtThePathDecides) {
    const Fault faults[] = {
        {"a new file", [](const TempFolder&) {}, ""},
        {"an old file", [](const TempFolder& t) { writeWhole(t.file("out"), "old old old"); }, ""},
        {"a symbolic link to a file",
         [](const TempFolder& t) {
             writeWhole(t.file("target"), "keep me");
             std::filesystem::create_symlink(t.file("target"), t.file("out"));
         },
         "it is a symbolic link, which is not followed"},
        {"a dangling symbolic link",
         [](const TempFolder& t) {
             std::filesystem::create_symlink(t.file("none"), t.file("out"));
         },
         "it is a symbolic link"},
        {"a FIFO nobody reads", [](const TempFolder& t) { ::mkfifo(t.file("out").c_str(), 0644); },
         "it is a FIFO"},
        {"a folder", [](const TempFolder& t) { std::filesystem::create_directory(t.file("out")); },
         "it is a folder"},
        {"a missing folder on the way", [](const TempFolder&) {}, "No such file or directory",
         "no/out"},
    };
    for (const Fault& f : faults) {
        TempFolder temp;
        f.make(temp);
        const std::string path = temp.file(f.path);
        std::string error;
        const bool written = writeOutputFile(path, "new bytes\n", error);
        EXPECT_EQ(written, *f.reason == 0) << f.name << ": " << error;
        EXPECT_EQ(error.rfind(f.reason, 0), 0u) << f.name << ": " << error;
        if (written) {
            EXPECT_EQ(readWhole(path), "new bytes\n") << f.name;
        }
        if (std::filesystem::exists(temp.file("target"))) {
            EXPECT_EQ(readWhole(temp.file("target")), "keep me") << f.name;
        }
    }
}

// A FIFO with a reader would take the bytes, but an output is a file: refused, and at once.
TEST(OutputFile, FifoWithAReaderIsRefusedWithoutWaiting) {
    TempFolder temp;
    ASSERT_EQ(::mkfifo(temp.file("out").c_str(), 0644), 0);
    const int reader = ::open(temp.file("out").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    EXPECT_FALSE(OutputFile::open(temp.file("out"), error));
    EXPECT_EQ(error, "it is a FIFO");
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing may reach the FIFO";
    ::close(reader);
}

TEST(OutputFile, SocketIsRefused) {
    TempFolder temp;
    SocketFile socket(temp.file("out"));
    ASSERT_TRUE(socket.bound());
    std::string error;
    EXPECT_FALSE(writeOutputFile(temp.file("out"), "x", error));
    EXPECT_EQ(error, "it is a socket");
}

TEST(OutputFile, DevicesTakeTheBytesOrSayWhyNot) {
    std::string error;
    EXPECT_TRUE(writeOutputFile("/dev/null", "x", error)) << error;
    EXPECT_FALSE(writeOutputFile("/dev/full", "x", error));
    EXPECT_EQ(error, "write failed: No space left on device");
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

// A disk that fills up mid-file: the stream keeps only what went through in full, and a whole
// file written at once is removed rather than left cut.
TEST(OutputFile, FullDiskKeepsOnlyWholeWritesAndIsAnError) {
    TempFolder temp;
    std::string error;
    {
        std::unique_ptr<OutputFile> stream = OutputFile::open(temp.file("stream"), error);
        ASSERT_TRUE(stream) << error;
        FileSizeLimit limit(10);
        EXPECT_TRUE(stream->write("line 1\n"));
        EXPECT_FALSE(stream->write("line 2\n"));
        EXPECT_FALSE(stream->write("line 3\n")) << "nothing more after a failure";
        EXPECT_FALSE(stream->close(error));
    }
    EXPECT_EQ(error, "write failed: File too large");
    EXPECT_EQ(readWhole(temp.file("stream")), "line 1\n");

    {
        FileSizeLimit limit(4);
        EXPECT_FALSE(writeOutputFile(temp.file("whole"), "more than four bytes", error));
    }
    EXPECT_EQ(error, "write failed: File too large");
    EXPECT_FALSE(std::filesystem::exists(temp.file("whole")));
}

}  // namespace
}  // namespace host
