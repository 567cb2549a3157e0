#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine::detail {

// Writes data to path by way of path + ".tmp": write, fsync, rename over the old file, fsync the
// folder. On failure the temp file is removed, the old file is untouched, and error says why.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string& error);

// Test fault: when set, the write of the temp file stops after this many bytes and fails
// (negative: off).
void setAtomicWriteFault(long long failAfterBytes);

bool readWholeFile(const std::string& path, std::string& out, std::string& error);
bool makeFolders(const std::string& folder);
std::string parentFolder(const std::string& path);

}  // namespace engine::detail
