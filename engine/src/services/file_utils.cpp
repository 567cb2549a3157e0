/*
 * Finds resource files by name and reads or writes them whole, as strings or bytes. A relative
 * name is tried under the resource root, then under the search paths in order, and a hit is kept
 * in a mutex-guarded cache. Changing the root or the search paths, or writing a file, purges
 * remembered paths, because the same name could now lead elsewhere. Reads go through this lookup,
 * while writes take their path as given.
 */
#include "engine/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "atomic_file.h"
#include "engine/log.h"

namespace engine {
namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Both "data/" and "data" joined with "a.png" give "data/a.png"; an empty folder leaves the name
// relative.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// stat follows symbolic links, so a link to a file counts while a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes through a temporary file, making the parent folders first.
bool writeBytes(const std::string& path, const void* data, size_t size) {
    std::string error;
    detail::makeFolders(detail::parentFolder(path));
    if (!detail::writeFileAtomically(path, data, size, error)) {
        platformLog(LogLevel::Warn, "FileUtils", "Could not write %s (%s)", path.c_str(),
                    error.c_str());
        return false;
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& folder) {
    resourceRoot_ = folder;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    purgeCachedEntries();
}

// Returns "" when nothing matches. The lock is not held during the disk search, so two threads may
// look for the same name at once; emplace then keeps the entry stored first.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : "";
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (auto it = fullPaths_.find(filename); it != fullPaths_.end()) return it->second;
    }
    std::string full = searchFullPath(filename);
    // Misses are asked again: a file may be put in place later (a download, a repaired pack).
    if (full.empty()) return full;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    fullPaths_.emplace(filename, full);
    return full;
}

std::string FileUtils::searchFullPath(const std::string& filename) const {
    std::string candidate = joinPath(resourceRoot_, filename);
    if (isRegularFile(candidate)) return candidate;
    // Earlier search paths win, and a relative one is taken from the resource root: root "/res"
    // with search path "hd" tries "/res/hd/a.png".
    for (const auto& search : searchPaths_) {
        std::string folder = isAbsolute(search) ? search : joinPath(resourceRoot_, search);
        candidate = joinPath(folder, filename);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (isAbsolute(path)) return isRegularFile(path);
    return !fullPathForFilename(path).empty();
}

// An empty result can mean a missing, unreadable or empty file; the first two also log a warning.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        platformLog(LogLevel::Warn, "FileUtils", "File not found: %s", filename.c_str());
        return "";
    }
    std::string text, error;
    if (!detail::readWholeFile(full, text, error)) {
        platformLog(LogLevel::Warn, "FileUtils", "Could not read %s (%s)", full.c_str(),
                    error.c_str());
        return "";
    }
    return text;
}

Bytes FileUtils::getDataFromFile(const std::string& filename) const {
    return stringToBytes(getStringFromFile(filename));
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    const bool ok = writeBytes(path, text.data(), text.size());
    forgetFullPaths();  // the new file may answer a name that had none
    return ok;
}

bool FileUtils::writeDataToFile(const Bytes& data, const std::string& path) const {
    const bool ok = writeBytes(path, data.data(), data.size());
    forgetFullPaths();
    return ok;
}

void FileUtils::forgetFullPaths() const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    fullPaths_.clear();
}

std::string FileUtils::defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over in favour of HOME. With HOME=/home/u the result lies under
    // /home/u/.local/share.
    if (xdg && isAbsolute(xdg)) return joinPath(xdg, "torvanelle");
    const char* home = std::getenv("HOME");
    if (home && *home) return joinPath(home, ".local/share/torvanelle");
    return "/tmp/torvanelle";
}

// The result ends in a slash, so callers can append a file name directly. Each call tries to
// create the folder; a failure is logged and the path is still returned.
std::string FileUtils::getWritablePath() const {
    std::string folder = writablePath_.empty() ? defaultDataFolder() : writablePath_;
    if (folder.back() != '/') folder += '/';
    if (!detail::makeFolders(folder.substr(0, folder.size() - 1)))
        platformLog(LogLevel::Warn, "FileUtils", "Could not create the data folder %s",
                    folder.c_str());
    return folder;
}

// Creates nothing itself; an empty folder brings back the default.
void FileUtils::setWritablePath(const std::string& folder) { writablePath_ = folder; }

}  // namespace engine
