/*
 * Picks the host's folders and settings file by one shared order of precedence, keeping the reason
 * beside each choice, and locks the data folder against a second process. The lock lives in an
 * open file descriptor owned by the object that acquire hands out, so it lasts as long as that
 * object or the process. The holder leaves its pid in the lock file, which a refused process reads
 * to say who is in the way.
 */
#include "data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/file_utils.h"

namespace host {
namespace {

// A variable that is set but empty counts as unset, so the choice falls through to the fallback.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

ChosenFolder choose(const std::string& flag, const char* flagName, const char* variable,
                    const std::string& fallback, const char* fallbackReason) {
    if (!flag.empty()) return {flag, std::string("flag ") + flagName};
    if (const char* env = environment(variable))
        return {env, std::string("environment variable ") + variable};
    return {fallback, fallbackReason};
}

std::string readHolder(int fd) {
    char buffer[32] = {};
    // One byte less than the buffer is read, and a failed read (-1) gives an empty pid, which
    // acquire reports as "another process".
    ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string pid(buffer, n > 0 ? size_t(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid;
}

}  // namespace

ChosenFolder chooseDataFolder(const std::string& flag) {
    return choose(flag, "--data-dir", "TORVANELLE_WRITABLE_DIR",
                  engine::FileUtils::defaultDataFolder(), "default");
}

ChosenFolder chooseResourceFolder(const std::string& builtPack) {
    return choose("", "", "TORVANELLE_RESOURCES", builtPack, "built-in default");
}

ChosenFolder chooseSettingsFile(const std::string& flag) {
    return choose(flag, "--settings", "TORVANELLE_SETTINGS", "", "none");
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder,
                                               std::unique_ptr<DataFolderLock>& out,
                                               std::string& detail) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        detail = "cannot create it: " + error.message();
        return Result::Unwritable;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        detail = std::string("cannot write into it: ") + std::strerror(errno);
        return Result::Unwritable;
    }
    std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    // Without O_TRUNC the current holder's pid survives until the lock is won. O_CLOEXEC keeps a
    // program started by exec from inheriting the descriptor and with it the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        detail = "cannot create " + path + ": " + std::strerror(errno);
        return Result::Unwritable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::string holder = readHolder(fd);
        detail = holder.empty() ? "another process" : "process " + holder;
        ::close(fd);
        return Result::Busy;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // The file is emptied first because pids differ in length: "98" and its newline written over
    // "12345" would leave "45" behind on a second line.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        detail = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        return Result::Unwritable;
    }
    out.reset(new DataFolderLock(fd));
    return Result::Locked;
}

// Closing the descriptor drops the lock; the lock file itself stays in the folder for the next
// run.
DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace host
