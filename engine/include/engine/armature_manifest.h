#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// The resource pack's manifest ("manifest.json" at the pack root): what each picture should
// measure, and which armature export files exist. Used to size stand-ins for missing files.
class ResourceManifest {
public:
    // The manifest found through the resource lookup, read once (empty when there is none).
    static const ResourceManifest& pack();
    // Replaces what pack() returns (tests with their own sizes).
    static void overridePack(ResourceManifest manifest);

    // Parses manifest text; an unreadable text gives an empty manifest and a log line.
    static ResourceManifest fromText(const std::string& text);

    std::optional<Size> pictureSize(const std::string& path) const;
    const std::vector<std::string>& pictures() const { return pictures_; }
    const std::vector<std::string>& armatureFiles() const { return armatureFiles_; }
    // The content size the manifest gives an armature (by armature name).
    std::optional<Size> armatureSize(const std::string& armatureName) const;
    bool empty() const { return pictures_.empty() && armatureFiles_.empty(); }

private:
    std::vector<std::string> pictures_;
    std::vector<Size> sizes_;
    std::vector<std::string> armatureFiles_;
    std::vector<std::pair<std::string, Size>> armatureSizes_;
};

// The manifest's size of a picture path, if the pack's manifest names it.
std::optional<Size> manifestSizeFor(const std::string& path);

}  // namespace engine
