#include "engine/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace {

std::string& rootStore() {
    static std::string root;
    return root;
}

std::string& writableStore() {
    static std::string folder;
    return folder;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

void setResourceRoot(const std::string& root) { rootStore() = root; }
const std::string& resourceRoot() { return rootStore(); }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string resolveResource(const std::string& name) {
    if (name.empty()) return {};
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    const std::string& root = resourceRoot();
    for (const std::string& candidate :
         {joined(root, name), joined(joined(root, "artworks"), name)}) {
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string writableFolder() {
    std::string& folder = writableStore();
    if (!folder.empty()) return folder;
    if (const char* env = std::getenv("TORVANELLE_WRITABLE_DIR"); env && *env) {
        folder = withSlash(env);
    } else {
        std::error_code error;
        auto temp = std::filesystem::temp_directory_path(error);
        if (error) temp = "/tmp";
        folder = withSlash((temp / ("torvanelle-" + std::to_string(::getuid()))).string());
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) platformLog(LogLevel::Warn, "files", "cannot create %s", folder.c_str());
    return folder;
}

void setWritableFolder(const std::string& folder) { writableStore() = withSlash(folder); }

}  // namespace engine
