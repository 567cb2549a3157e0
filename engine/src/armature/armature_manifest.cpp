/*
 * Loads the JSON manifest of the resource pack and answers size lookups by picture path or
 * armature name. pack() picks the manifest to use: an override if one was set, else the cached
 * parse, else a fresh read through fromText(). The lookups are linear scans over lists filled once
 * during parsing, and a miss gives an empty optional.
 */
#include "engine/armature_manifest.h"

#include <nlohmann/json.hpp>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

std::optional<ResourceManifest>& overridden() {
    static std::optional<ResourceManifest> manifest;
    return manifest;
}

}  // namespace

void ResourceManifest::overridePack(ResourceManifest manifest) {
    overridden() = std::move(manifest);
}

const ResourceManifest& ResourceManifest::pack() {
    // The override is tested before the cache, so it wins even after the pack's own file has been
    // read.
    if (overridden()) return *overridden();
    // Read once found; looked for again while missing, since the resource root may come later.
    static std::optional<ResourceManifest> cached;
    static const ResourceManifest none;
    // Limits the warning to one, since the search repeats on each call while the file is missing.
    static bool reported = false;
    if (cached) return *cached;
    std::string full = resolveResource("manifest.json");
    if (full.empty()) {
        if (!reported)
            platformLog(LogLevel::Warn, "resources",
                        "No resource manifest \"manifest.json\" in the pack");
        reported = true;
        return none;
    }
    // Even text that fails to parse is cached, as an empty manifest, so a broken file is not read
    // again.
    cached = fromText(FileUtils::getInstance()->getStringFromFile(full));
    return *cached;
}

ResourceManifest ResourceManifest::fromText(const std::string& text) {
    ResourceManifest m;
    // With exceptions off, bad JSON comes back as a discarded value, which the next check turns
    // into an empty manifest.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        platformLog(LogLevel::Error, "resources", "The resource manifest is not a JSON object");
        return m;
    }
    if (root.contains("pictures") && root["pictures"].is_array()) {
        for (const auto& p : root["pictures"]) {
            if (!p.is_object() || !p.contains("path") || !p["path"].is_string()) continue;
            // A missing size becomes a JSON null, which then fails the is_array() test below.
            const auto& size = p.contains("size") ? p["size"] : nlohmann::json();
            if (!size.is_array() || size.size() != 2 || !size[0].is_number() ||
                !size[1].is_number())
                continue;
            // Both lists grow together, after all checks, because pictureSize() pairs them by
            // index.
            m.pictures_.push_back(p["path"].get<std::string>());
            m.sizes_.push_back({size[0].get<float>(), size[1].get<float>()});
        }
    }
    if (root.contains("armatures") && root["armatures"].is_array()) {
        for (const auto& a : root["armatures"]) {
            if (!a.is_object() || !a.contains("path") || !a["path"].is_string()) continue;
            // The path is kept even when name or size is unusable; only the size entry needs both.
            m.armatureFiles_.push_back(a["path"].get<std::string>());
            const auto& size = a.contains("size") ? a["size"] : nlohmann::json();
            if (a.contains("name") && a["name"].is_string() && size.is_array() &&
                size.size() == 2 && size[0].is_number() && size[1].is_number())
                m.armatureSizes_.push_back(
                    {a["name"].get<std::string>(), {size[0].get<float>(), size[1].get<float>()}});
        }
    }
    return m;
}

std::optional<Size> ResourceManifest::pictureSize(const std::string& path) const {
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i] == path) return sizes_[i];
    return std::nullopt;
}

std::optional<Size> ResourceManifest::armatureSize(const std::string& armatureName) const {
    for (const auto& [name, size] : armatureSizes_)
        if (name == armatureName) return size;
    return std::nullopt;
}

std::optional<Size> manifestSizeFor(const std::string& path) {
    return ResourceManifest::pack().pictureSize(path);
}

}  // namespace engine
