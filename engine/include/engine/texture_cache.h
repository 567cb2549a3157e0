#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace engine {

class PictureDecoder;
class ResourceManifest;
struct DecodedPicture;

// A picture in memory, drawable by any renderer (uploaded on first use).
RefPtr<Texture> createTextureFromImage(const Image& image);
// The pixels of a memory picture; empty for render targets.
Image textureImage(const Texture& texture);

// Pictures by full path, each decoded once. Pictures from outside the pack (the writable folder,
// downloads) must have a PNG or JPEG header within the pixel cap (engine/picture_header.h) to be
// decoded at all.
class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();

    // A resource picture. A missing or undecodable one is logged once and replaced by a
    // magenta/black checker of the placeholder size; never null.
    Texture* addImage(const std::string& name);
    // A picture that must decode (files the program downloaded or wrote): null when it does not.
    // Files in the writable folder are read afresh each time, since they get rewritten.
    Texture* addImageIfDecodes(const std::string& path);

    // Reads and decodes a resource picture on a worker thread, ahead of its first use; the use
    // takes the result, or decodes it then if the worker has not started on it.
    void decodeAhead(const std::string& name);
    // Takes a picture decoded ahead into the cache when it is ready; true when it is in, or
    // nothing is coming for it.
    bool takeIfDecoded(const std::string& name);
    // Lets go of a picture no screen will show again (its users keep it while they live).
    void release(const std::string& name);
    // Waits until the worker has decoded everything asked of it.
    void finishDecodingAhead();
    // Drops what is decoded ahead and ends the worker (at shutdown).
    void stopDecodingAhead();
    // Pictures decoded when asked for, on the asking (main) thread, and ahead on the worker.
    uint64_t picturesDecodedHere() const { return decodedHere_; }
    uint64_t picturesDecodedAhead() const;
    // Times a PNG or JPEG decoder ran on a file's bytes (refused files never get that far).
    uint64_t decoderRuns() const;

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
    TextureCache();
    RefPtr<Texture> decode(const std::string& path);
    static RefPtr<Texture> adoptDecoded(const std::string& path, DecodedPicture picture);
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
    std::unique_ptr<PictureDecoder> decoder_;
    uint64_t decodedHere_ = 0;
};

}  // namespace engine
