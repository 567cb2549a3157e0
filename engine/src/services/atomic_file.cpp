/*
 * Replaces files on disk so that a reader finds either the old bytes or the new ones. A write goes
 * to a temp file in the same folder, is synced, and takes over the name by rename; the folder is
 * synced after that so the rename itself reaches the disk. An empty folder name stands for the
 * current one and is turned into "." before it is opened. Process-wide fault settings and a step
 * hook let a caller fail or interrupt this path at a chosen point.
 */
#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::detail {
namespace {

std::atomic<long long> writeFault{-1};
std::atomic<int> readFault{0};
std::atomic<unsigned> tempCounter{0};

// The hook is built on first use and has no lock of its own, so set it while no other thread can
// reach a step.
StepHook& stepHook() {
    static StepHook hook;
    return hook;
}

std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>.tmp-<pid>-<n>": the pid of its writer, or 0 when the name is not one of ours.
pid_t tempWriter(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + ".tmp-";
    if (candidate.rfind(prefix, 0) != 0) return 0;
    const char* digits = candidate.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    // For the name "save", "save.tmp-812-3" gives 812; "save.tmp-812" gives 0 because no dash
    // follows the digits.
    if (end == digits || *end != '-' || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

// Reads errno, so call it before any other call that may overwrite it, such as close.
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const char* data, size_t size, std::string& error) {
    long long limit = writeFault.load();
    size_t allowed = size;
    bool injected = false;
    // With a limit of 10 and 100 bytes to write, 10 bytes really reach the file before the
    // failure; a limit equal to or above the size changes nothing.
    if (limit >= 0 && static_cast<unsigned long long>(limit) < size) {
        allowed = static_cast<size_t>(limit);
        injected = true;
    }
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = ::write(fd, data + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("write");
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    if (injected) {
        error = "write: injected failure";
        return false;
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: a folder that cannot be opened or synced is not reported to the caller.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setAtomicWriteFault(long long failAfterBytes) { writeFault = failAfterBytes; }
void setStepHook(StepHook hook) { stepHook() = std::move(hook); }
void reachStep(const char* step) {
    if (stepHook()) stepHook()(step);
}
void setReadFault(int error) { readFault = error; }

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives "".
std::string parentFolder(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = parentFolder(folder);
    // Works upwards until a folder exists or the path runs out, then creates downwards on return.
    // The test against folder itself ends the recursion at "/", which is its own parent.
    if (!parent.empty() && parent != folder && !makeFolders(parent)) return false;
    // EEXIST counts as success because another thread or process may create the folder after the
    // stat above.
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& error,
                         bool syncNow) {
    // Unique per writer: two writers never share (or remove) each other's temp file.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(tempCounter.fetch_add(1));
    // O_EXCL makes the open fail rather than reuse a file that already has this name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("open");
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size, error);
    // The bytes must be on disk before the rename, or a power cut could leave the final name on a
    // file without its contents.
    if (ok && syncNow && ::fsync(fd) != 0) {
        error = errnoText("fsync");
        ok = false;
    }
    // The descriptor is closed whatever happened before, but a close error is reported only if no
    // earlier one is already in error.
    if (::close(fd) != 0 && ok) {
        error = errnoText("close");
        ok = false;
    }
    if (ok) reachStep("temp written");
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (syncNow) syncFolder(parentFolder(path));
    reachStep("renamed");
    return true;
}

bool syncFile(const std::string& path, std::string& error) {
    reachStep("sync started");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("open");
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // Taken before close, which may change errno. The folder is synced even after a failure here,
    // and the result speaks for the file alone.
    if (!ok) error = errnoText("fsync");
    ::close(fd);
    syncFolder(parentFolder(path));
    return ok;
}

void removeStaleTempFiles(const std::string& path) {
    ::unlink((path + ".tmp").c_str());  // the name writers used before temp files were unique
    const std::string folder = parentFolder(path);
    const std::string name = fileName(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    // Names are gathered first and removed after the folder is closed, so the listing does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        pid_t writer = tempWriter(entry->d_name, name);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone: EPERM means it runs under another user. Our own pid is passed over because another
        // thread may be in the middle of a write.
        if (writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH)
            stale.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const auto& s : stale) ::unlink(((folder.empty() ? "" : folder + "/") + s).c_str());
}

std::string findLinkedCopy(const std::string& path, const std::string& suffix) {
    struct stat own {};
    // A link count below 2 means no second name exists anywhere, which saves reading the folder.
    if (::stat(path.c_str(), &own) != 0 || own.st_nlink < 2) return "";
    const std::string folder = parentFolder(path);
    const std::string prefix = fileName(path) + suffix;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        if (std::string(entry->d_name).rfind(prefix, 0) != 0) continue;
        std::string candidate = (folder.empty() ? "" : folder + "/") + entry->d_name;
        struct stat st {};
        // An inode number is unique only within one device, so both must match.
        if (::stat(candidate.c_str(), &st) == 0 && st.st_ino == own.st_ino &&
            st.st_dev == own.st_dev) {
            found = candidate;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool keepCopy(const std::string& from, const std::string& to, const std::string& contents,
              std::string& error) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        syncFolder(parentFolder(to));
        return true;
    }
    // An existing target is an error, not a reason to copy: the fallback below ends in a rename,
    // which would replace it.
    if (errno == EEXIST) {
        error = errnoText("link");
        return false;
    }
    return writeFileAtomically(to, contents.data(), contents.size(), error);
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes,
                   bool regularOnly) {
    out.clear();
    if (int fault = readFault.load(); fault != 0) {
        errno = fault;
        error = errnoText("open");
        return false;
    }
    // Opening a FIFO for reading waits for a writer unless O_NONBLOCK is set, and its type is only
    // known after the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        error = errnoText("open");
        return false;
    }
    struct stat st {};
    // Turns down an oversized regular file before reading it. Pipes, devices and files that grow
    // meanwhile are caught by the count in the loop.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("read");
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // out never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 20000 and
        // 16384 bytes read, 3616 more are accepted and 3617 are refused.
        if (static_cast<size_t>(n) > maxBytes - out.size()) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine::detail
