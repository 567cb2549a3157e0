#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/bytes.h"

namespace engine {

// Finds resources through a resource root and search paths, reads whole files and writes files
// in the writable (data) folder.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Folder the relative names are first looked up in (the resource pack). Default: the
    // current folder.
    void setResourceRoot(const std::string& folder);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Search paths are tried after the root, in order. Relative ones are taken under the root.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // An absolute name as it is (when it exists), else the first existing file under the root
    // and then under each search path. Empty when not found. Found paths of relative names are
    // remembered (sounds and pictures are asked for again and again) until the root or the
    // search paths change, a file is written through this class, or purgeCachedEntries.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries() { forgetFullPaths(); }

    bool isFileExist(const std::string& path) const;
    // Read through fullPathForFilename; empty when missing or unreadable (with a log line).
    std::string getStringFromFile(const std::string& filename) const;
    Bytes getDataFromFile(const std::string& filename) const;

    // Replace the file at path atomically (temp file, sync, rename, sync of the folder).
    // False on any failure, with a log line; the old file is then untouched.
    bool writeStringToFile(const std::string& text, const std::string& path) const;
    bool writeDataToFile(const Bytes& data, const std::string& path) const;

    // The data folder, ending with a separator; created when missing. Default: the per-user
    // data folder ($XDG_DATA_HOME/torvanelle or ~/.local/share/torvanelle).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);

    // The per-user default data folder (without creating it).
    static std::string defaultDataFolder();

private:
    FileUtils();
    std::string searchFullPath(const std::string& filename) const;
    void forgetFullPaths() const;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> fullPaths_;
};

}  // namespace engine
