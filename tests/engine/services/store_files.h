// File helpers the store tests share: whole-file reads and writes and counting the side files
// (damaged copies, temporaries) the store leaves next to its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace store_files {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Files in `folder` whose name holds `fragment`.
inline int countWithFragment(const std::string& folder, const std::string& fragment) {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace store_files
