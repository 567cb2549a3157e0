#pragma once

#include <string>

namespace engine {

// Where pictures and fonts are looked up. Kept behind these functions so that the file utilities
// can take over without touching the callers.

// The folder that relative resource names start from ("" = the working folder).
void setResourceRoot(const std::string& root);
const std::string& resourceRoot();

// Full path of a resource: an absolute path as it is, else under the root, then under the root's
// "artworks" folder. Empty when no such file exists.
std::string resolveResource(const std::string& name);

// Folder for files the program writes ("nodeshot.png"), ending with '/'. Taken from
// TORVANELLE_WRITABLE_DIR, else a folder in the system's temporary directory.
std::string writableFolder();
void setWritableFolder(const std::string& folder);

bool isAbsolutePath(const std::string& path);

}  // namespace engine
