#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host {

// A file the player named on the command line (--record, --screenshot, --frame-times), written
// where it stands: never through a symbolic link, never blocking on a FIFO or a socket, and every
// write and the close checked, so a full disk is an error rather than a cut file.
class OutputFile {
public:
    // A regular file (created or emptied) or a character device such as /dev/null. Null with
    // the reason in `error` for anything else or when it cannot be opened.
    static std::unique_ptr<OutputFile> open(const std::string& path, std::string& error);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes all of `bytes`. On the first failure the file is cut back to what the earlier
    // calls wrote in full, nothing more is written, and false is returned from then on.
    bool write(std::string_view bytes);
    // Syncs and closes the file. False with the reason of the first failure, of this call or
    // of an earlier write.
    bool close(std::string& error);
    bool failed() const { return !problem_.empty(); }
    bool isRegular() const { return regular_; }
    const std::string& problem() const { return problem_; }

private:
    OutputFile(int fd, bool regular) : fd_(fd), regular_(regular) {}
    void fail(const char* what, int error);

    int fd_;
    bool regular_;
    long long whole_ = 0;  // bytes of the writes that went through in full
    std::string problem_;
};

// What stands at `path` when it is neither a regular file nor missing: "a symbolic link, which
// is not followed", "a folder", "a FIFO", "a socket", "a block device", "a character device";
// "" otherwise.
std::string specialFileAt(const std::string& path);

// Writes `bytes` as the whole content of `path` through an OutputFile. False with the reason; a
// regular file that could not be written in full is removed rather than left cut.
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
