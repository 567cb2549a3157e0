#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace engine {

class ResourceManifest;

// A picture in memory, drawable by any renderer (uploaded on first use).
RefPtr<Texture> createTextureFromImage(const Image& image);
// The pixels of a memory picture; empty for render targets.
Image textureImage(const Texture& texture);

// Pictures by full path, each decoded once.
class TextureCache {
public:
    static TextureCache& getInstance();

    // A resource picture. A missing or undecodable one is logged once and replaced by a
    // magenta/black checker of the placeholder size; never null.
    Texture* addImage(const std::string& name);
    // A picture that must decode (files the program downloaded or wrote): null when it does not.
    // Files in the writable folder are read afresh each time, since they get rewritten.
    Texture* addImageIfDecodes(const std::string& path);

    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }

    bool isPlaceholder(const Texture* texture) const;
    // Size of the placeholder standing in for a missing picture (default 64 x 64); the resource
    // manifest can supply real sizes.
    void setPlaceholderSizeProvider(std::function<Size(const std::string& name)> provider);
    // Takes the sizes from a resource manifest's "pictures" list ({"path", "size": [w, h]}).
    // Returns how many sizes it read; 0 (with a log line) for a text that is not a manifest.
    int usePlaceholderSizesFromManifest(const std::string& manifestText);
    // The same from a manifest already read (ResourceManifest::pack() for the pack's own).
    int usePlaceholderSizes(const ResourceManifest& manifest);

private:
    std::string keyFor(const std::string& name) const;
    Texture* rememberedFor(const std::string& name);
    void remember(const std::string& name, const std::string& full, Texture* texture);

    // Hashed: every sprite asks by its full path, and the paths share a long common prefix.
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, RefPtr<Texture>> placeholders_;
    // Pictures found at the first place a name is looked for, right under the resource root, by
    // that name: no search path or later file can come before that place, so the find holds
    // until the root changes or the picture is removed or replaced. Spares a path lookup and a
    // second hashed lookup per sprite.
    std::unordered_map<std::string, Texture*> byName_;
    std::string byNameRoot_;
    std::function<Size(const std::string&)> placeholderSize_;
};

}  // namespace engine
