/*
 * Passes resource and writable paths on to FileUtils and resolves resource names to full paths,
 * with a fallback to the "artworks" folder.
 */
#include "engine/resources.h"

#include <algorithm>

#include "engine/file_utils.h"

namespace engine {

void setResourceRoot(const std::string& root) { FileUtils::getInstance()->setResourceRoot(root); }
const std::string& resourceRoot() { return FileUtils::getInstance()->getResourceRoot(); }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Gives an empty string for an empty name or when nothing is found; an absolute path never gets
// the fallback.
std::string resolveResource(const std::string& name) {
    if (name.empty()) return {};
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(name);
    if (!full.empty() || isAbsolutePath(name)) return full;
    // Pictures are asked for before the application adds its "artworks" search path (demo, tests).
    const auto& paths = files->getSearchPaths();
    if (std::find(paths.begin(), paths.end(), "artworks") != paths.end()) return {};
    std::string root = files->getResourceRoot();
    // With root "data" and name "a.png" the candidate is "data/artworks/a.png"; an empty root
    // stays empty, which keeps the path relative.
    if (!root.empty() && root.back() != '/') root += '/';
    std::string candidate = root + "artworks/" + name;
    return files->isFileExist(candidate) ? candidate : std::string();
}

std::string writableFolder() { return FileUtils::getInstance()->getWritablePath(); }

void setWritableFolder(const std::string& folder) {
    FileUtils::getInstance()->setWritablePath(folder);
}

}  // namespace engine
