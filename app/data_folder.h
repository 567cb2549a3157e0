#pragma once

#include <memory>
#include <string>

namespace host {

// A folder the host uses and why that one: the flag, an environment variable or the default.
struct ChosenFolder {
    std::string path;
    std::string reason;
};

// --data-dir, else $TORVANELLE_WRITABLE_DIR, else the per-user data folder.
ChosenFolder chooseDataFolder(const std::string& flag);
// $TORVANELLE_RESOURCES, else the pack built with the program.
ChosenFolder chooseResourceFolder(const std::string& builtPack);
// --settings, else $TORVANELLE_SETTINGS, else none (empty path).
ChosenFolder chooseSettingsFile(const std::string& flag);

// Holds the data folder for this process alone: an exclusive lock on "torvanelle.lock" in it,
// released when the process ends (also when it is killed).
class DataFolderLock {
public:
    enum class Result { Locked, Busy, Unwritable };

    // Creates the folder when missing. Busy: another process holds it (`detail` names it);
    // Unwritable: the folder or its lock file cannot be created (`detail` says why).
    static Result acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out,
                          std::string& detail);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

inline constexpr const char* kLockFileName = "torvanelle.lock";

}  // namespace host
