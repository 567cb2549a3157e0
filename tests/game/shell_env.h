/*
 * Creates data and resource folders inside a TempFolder and points the engine's file access and
 * its stored settings at them. A test then adds resource files by name.
 */
#pragma once

// A fresh data folder and resource folder per test, wired into the engine's store and files.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_utils.h"
#include "engine/user_default.h"
#include "temp_folder.h"

class ShellFolders {
public:
    ShellFolders() {
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(resources());
        engine::FileUtils::getInstance()->setWritablePath(data());
        engine::FileUtils::getInstance()->setResourceRoot(resources());
        engine::UserDefault::getInstance()->setFilePath(data() + "store.txt");
    }

    std::string data() const { return root_.file("data/"); }
    std::string resources() const { return root_.file("res/"); }

    void writeResource(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = resources() + name;
        // Lets a name contain subfolders, as opening a file for writing doesn't create them.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    // As a member it is built before the constructor body runs, so data() and resources() already
    // work there.
    TempFolder root_;
};
