#pragma once

#include <memory>
#include <optional>
#include <string>

namespace host {

// A folder the host uses and why that one: the flag, an environment variable or the default.
struct ChosenFolder {
    std::string path;
    std::string reason;
};

// --data-dir, else $TORVANELLE_WRITABLE_DIR, else the per-user data folder.
ChosenFolder chooseDataFolder(const std::string& flag);
// The first folder holding a resource pack (its manifest.json): `besideProgram` (the installed
// layout, next to the running program), else $TORVANELLE_RESOURCES, else `builtPack` (the build
// folder's). A variable naming no pack ends the search there: the player asked for that one.
// Nothing, with every folder tried and why it was not used in `tried`, when none holds a pack.
std::optional<ChosenFolder> chooseResourceFolder(const std::string& besideProgram,
                                                 const std::string& builtPack, std::string& tried);
// The folder `relative` names from the running program's own folder; empty when unknown.
std::string besideProgram(const std::string& relative);
// --settings, else $TORVANELLE_SETTINGS, else none (empty path).
ChosenFolder chooseSettingsFile(const std::string& flag);

// Holds the data folder for this process alone: an exclusive lock on "torvanelle.lock" in it,
// released when the process ends (also when it is killed).
class DataFolderLock {
public:
    enum class Result {
        Locked,      // this process holds the folder
        Busy,        // another process holds it (`detail` names it)
        Refused,     // the folder is writable but its lock file cannot be taken (`detail` says
                     // why: a folder, a link, another user's file...): saving there unlocked
                     // could overwrite another process's saves
        Unwritable,  // the folder cannot be created or written into (`detail` says why): no
                     // process of ours can save there either
    };

    // Creates the folder when missing.
    static Result acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out,
                          std::string& detail);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Why the process id could not be written into the lock file ("" when it was). The lock
    // holds all the same; a second process then cannot say who holds it.
    const std::string& pidProblem() const { return pidProblem_; }

private:
    DataFolderLock(int fd, std::string pidProblem) : fd_(fd), pidProblem_(std::move(pidProblem)) {}
    int fd_;
    std::string pidProblem_;
};

inline constexpr const char* kLockFileName = "torvanelle.lock";

}  // namespace host
