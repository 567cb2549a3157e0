/*
 * Decides which folders and settings file the host uses, and holds the data folder for one
 * process. Each choice is returned with the reason it won. The data folder and the settings file
 * share one ranking of flag, variable and fallback; the resource pack has its own search, because
 * a candidate counts there only if it holds a manifest. Taking the lock runs in a fixed order:
 * create the folder, open the lock file, lock it, and only then write the process id. The
 * resulting object keeps the lock until it is destroyed.
 */
#include "data_folder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/file_utils.h"
#include "output_file.h"

namespace host {
namespace {

// A variable that is set but empty counts as unset, so the search moves on instead of yielding an
// empty path.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The first non-empty source wins, and nothing here checks that the path exists. An empty fallback
// is a valid answer: chooseSettingsFile uses it to mean "none".
ChosenFolder choose(const std::string& flag, const char* flagName, const char* variable,
                    const std::string& fallback, const char* fallbackReason) {
    if (!flag.empty()) return {flag, std::string("flag ") + flagName};
    if (const char* env = environment(variable))
        return {env, std::string("environment variable ") + variable};
    return {fallback, fallbackReason};
}

// Reads from offset 0 whatever the descriptor's position, at most 31 bytes. A failed read or an
// empty file gives "", which acquire words as "another process". For example "4121\n" gives
// "4121", while "12a" gives "".
std::string readHolder(int fd) {
    char buffer[32] = {};
    ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string pid(buffer, n > 0 ? size_t(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    // Only digits are worth repeating: the file may hold anything.
    if (pid.find_first_not_of("0123456789") != std::string::npos) pid.clear();
    return pid;
}

// The empty check matters: "" joined with the file name would be a relative path and would search
// the current directory. The error_code overload turns a folder that cannot be examined into "no
// pack" instead of an exception.
bool holdsPack(const std::string& folder) {
    std::error_code error;
    return !folder.empty() &&
           std::filesystem::is_regular_file(std::filesystem::path(folder) / "manifest.json", error);
}

// Why the lock file cannot be opened, in words a player can act on.
std::string openProblem(const std::string& path, int error) {
    std::string kind = specialFileAt(path);
    return path + (kind.empty() ? std::string(" cannot be opened: ") + std::strerror(error)
                                : " is " + kind);
}

// Call it only with the lock held, or it would wipe the holder's id. The file is emptied first
// because a shorter id would leave old bytes behind: "987\n" over "12345\n" would read "987\n5\n".
bool writePid(int fd, std::string& problem, const std::string& path) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) {
        problem = "cannot empty " + path + ": " + std::strerror(errno);
        return false;
    }
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    // A short write sets no errno, so it is reported as a full disk; errno is used only when the
    // call itself failed.
    if (n != ssize_t(pid.size())) {
        problem = "cannot write " + path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
        return false;
    }
    return true;
}

}  // namespace

ChosenFolder chooseDataFolder(const std::string& flag) {
    return choose(flag, "--data-dir", "TORVANELLE_WRITABLE_DIR",
                  engine::FileUtils::defaultDataFolder(), "default");
}

std::optional<ChosenFolder> chooseResourceFolder(const std::string& besideProgram,
                                                 const std::string& builtPack, std::string& tried) {
    tried.clear();
    // Builds the list for the caller as "folder (why), folder (why)", in the order tried.
    auto note = [&](const std::string& folder, const char* why) {
        tried += (tried.empty() ? "" : ", ") + folder + " (" + why + ")";
    };
    const char* variable = environment("TORVANELLE_RESOURCES");
    if (!besideProgram.empty()) {
        if (holdsPack(besideProgram)) {
            return ChosenFolder{besideProgram, variable ? "next to the program; "
                                                          "TORVANELLE_RESOURCES not used"
                                                        : "next to the program"};
        }
        note(besideProgram, "next to the program");
    }
    if (variable) {
        if (holdsPack(variable))
            return ChosenFolder{variable,
                                "environment variable "
                                "TORVANELLE_RESOURCES"};
        note(variable, "environment variable TORVANELLE_RESOURCES");
        return std::nullopt;
    }
    if (holdsPack(builtPack)) return ChosenFolder{builtPack, "the build folder"};
    note(builtPack.empty() ? "(none)" : builtPack, "the build folder");
    return std::nullopt;
}

// SDL allocates the base path, so it is copied into `folder` before being freed. Normalising works
// on the text alone: "/opt/t/bin/" with "../share" gives "/opt/t/share", whether or not that
// folder exists.
std::string besideProgram(const std::string& relative) {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::filesystem::path folder = std::filesystem::path(base) / relative;
    SDL_free(base);
    return folder.lexically_normal().string();
}

ChosenFolder chooseSettingsFile(const std::string& flag) {
    return choose(flag, "--settings", "TORVANELLE_SETTINGS", "", "none");
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder,
                                               std::unique_ptr<DataFolderLock>& out,
                                               std::string& detail) {
    std::error_code error;
    // An existing directory is not an error here, so later runs pass straight through.
    std::filesystem::create_directories(folder, error);
    if (error) {
        detail = "cannot create it: " + error.message();
        return Result::Unwritable;
    }
    // Creating a file in a directory takes both write and search permission, hence the two bits.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        detail = std::string("cannot write into it: ") + std::strerror(errno);
        return Result::Unwritable;
    }
    std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    // Never through a link, never waiting on a FIFO: the lock is this regular file or nothing.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                    0644);
    if (fd < 0) {
        detail = openProblem(path, errno);
        return Result::Refused;
    }
    struct stat info {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // is about to be locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        detail = openProblem(path, errno);
        ::close(fd);
        return Result::Refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved at once, since the calls below may change it.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            std::string holder = readHolder(fd);
            detail = holder.empty() ? "another process" : "process " + holder;
            ::close(fd);
            return Result::Busy;
        }
        detail = path + " cannot be locked: " + std::strerror(error);
        ::close(fd);
        return Result::Refused;
    }
    // The lock is taken: a pid that cannot be written (a full disk) is said, never a reason to
    // let go of it.
    std::string pidProblem;
    writePid(fd, pidProblem, path);
    out.reset(new DataFolderLock(fd, std::move(pidProblem)));
    return Result::Locked;
}

// Closing the descriptor releases the lock. The file itself stays, old process id included; a
// leftover file does not mean the folder is held, only the lock does.
DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace host
