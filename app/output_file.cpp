/*
 * Handles an output file through its descriptor and remembers the first failure as text. An object
 * exists only once open has accepted the path; writes then advance a count of fully written bytes,
 * which a failure uses to cut a regular file back. The stored failure blocks later writes and is
 * what close reports, so a caller may skip the result of a write and rely on close.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
std::string specialFileAt(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, where stat would describe its target. A failed lstat also
    // gives "", which makes refusal fall back to the text of the error number.
    if (::lstat(path.c_str(), &info) != 0) return "";
    if (S_ISLNK(info.st_mode)) return "a symbolic link, which is not followed";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (S_ISBLK(info.st_mode)) return "a block device";
    if (S_ISCHR(info.st_mode)) return "a character device";
    return "";
}

namespace {

std::string refusal(const std::string& path, int error) {
    std::string kind = specialFileAt(path);
    return kind.empty() ? std::strerror(error) : "it is " + kind;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string& error) {
    // No O_TRUNC yet: what stands there is looked at before anything is cut.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // errno is copied into the argument before the lstat inside refusal can change it. A FIFO
        // without a reader fails here with ENXIO, and the message then names the FIFO.
        error = refusal(path, errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    const bool regular = S_ISREG(info.st_mode);
    // A FIFO that already has a reader opens without error, so the type is also checked on the
    // descriptor.
    if (!regular && !S_ISCHR(info.st_mode)) {
        error = refusal(path, EINVAL);
        ::close(fd);
        return nullptr;
    }
    if (regular && ::ftruncate(fd, 0) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Writes wait for the disk as usual; only the open had to be kept from blocking.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<OutputFile>(new OutputFile(fd, regular));
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::fail(const char* what, int error) {
    if (!problem_.empty()) return;
    problem_ = std::string(what) + ": " + std::strerror(error);
    // A cut line would replay as garbage: keep only what went through in full.
    if (regular_ && fd_ >= 0 && ::ftruncate(fd_, whole_) == 0) ::lseek(fd_, whole_, SEEK_SET);
}

bool OutputFile::write(std::string_view bytes) {
    if (failed() || fd_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as EIO, so the loop cannot spin without progress.
        if (n <= 0) {
            fail("write failed", n < 0 ? errno : EIO);
            return false;
        }
        done += size_t(n);
    }
    // Reached only when the whole buffer went through: after a 100-byte call, a 50-byte call that
    // fails at 20 leaves the count, and the cut, at 100.
    whole_ += static_cast<long long>(done);
    return true;
}

bool OutputFile::close(std::string& error) {
    if (fd_ >= 0) {
        // A disk that filled up may only say so when the data is pushed out.
        if (!failed() && regular_ && ::fsync(fd_) != 0) fail("sync failed", errno);
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again and fail does
        // not truncate through a closed descriptor.
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) fail("close failed", errno);
    }
    error = problem_;
    return problem_.empty();
}

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
    if (!file) return false;
    file->write(bytes);
    const bool regular = file->isRegular();
    if (file->close(error)) return true;
    // Only a regular file is removed; a device node such as /dev/null stays.
    if (regular) ::unlink(path.c_str());
    return false;
}

}  // namespace host
