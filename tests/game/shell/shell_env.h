/*
 * Gives a test its own uniquely named folder tree under the system's temporary directory. The
 * constructor creates the data and resource folders before it hands their paths to the engine, and
 * the destructor deletes the whole tree.
 */
#pragma once

// A fresh data folder and resource folder per test, wired into the engine's store and files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_utils.h"
#include "engine/user_default.h"

class ShellFolders {
public:
    ShellFolders() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "torvanelle-shell-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        char* made = ::mkdtemp(pattern.data());
        root_ = made ? made : "";
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(resources());
        engine::FileUtils::getInstance()->setWritablePath(data());
        engine::FileUtils::getInstance()->setResourceRoot(resources());
        engine::UserDefault::getInstance()->setFilePath(data() + "store.txt");
    }
    ~ShellFolders() {
        // The overload that takes an error code reports failure without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    ShellFolders(const ShellFolders&) = delete;
    ShellFolders& operator=(const ShellFolders&) = delete;

    std::string data() const { return root_ + "/data/"; }
    std::string resources() const { return root_ + "/res/"; }

    void writeResource(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = resources() + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::string root_;
};
