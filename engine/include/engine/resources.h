#pragma once

#include <string>

namespace engine {

// Where pictures and fonts are looked up: the file utilities' root and search paths, plus the
// root's "artworks" folder while the application has not added it.

// The folder that relative resource names start from ("" = the working folder).
void setResourceRoot(const std::string& root);
const std::string& resourceRoot();

// Full path of a resource: an absolute path as it is, else under the root, the search paths and
// the root's "artworks" folder. Empty when no such file exists.
std::string resolveResource(const std::string& name);

// Folder for files the program writes ("nodeshot.png"), ending with '/': the file utilities'
// writable path.
std::string writableFolder();
void setWritableFolder(const std::string& folder);

bool isAbsolutePath(const std::string& path);

}  // namespace engine
