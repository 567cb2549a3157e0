/*
 * Keeps one texture per resolved picture path, plus checkered placeholders per requested name for
 * pictures that are missing or do not decode. addImage tries the cheap answers first: the name
 * shortcut, the loaded textures, the placeholders, and then decoding, which takes the worker's
 * result when there is one. The shortcut map byName_ holds plain pointers into textures_, so steps
 * that erase or replace a texture also clear it. Pictures started by decodeAhead enter the cache
 * once takeIfDecoded or an ordinary request collects them.
 */
#include "engine/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/armature_manifest.h"
#include "engine/file_utils.h"
#include "engine/frame_marks.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "picture_decoder.h"
#include "sdl_texture.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : decoder_(std::make_unique<PictureDecoder>()) {}
TextureCache::~TextureCache() = default;

// Textures are filed under the resolved path; a name that resolves to nothing stands for itself.
std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = resolveResource(name);
    return full.empty() ? name : full;
}

namespace {

bool inWritableFolder(const std::string& path) {
    const std::string folder = writableFolder();
    // An empty folder has to be ruled out first, because an empty prefix matches each path.
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

// Pictures the program downloaded or wrote, or found anywhere but in the pack, are not trusted:
// their header is checked before they are decoded.
bool fromOutsideThePack(const std::string& path) {
    const std::string& root = FileUtils::getInstance()->getResourceRoot();
    // With no resource root set, each path counts as outside, for the same reason.
    return inWritableFolder(path) || root.empty() || path.compare(0, root.size(), root) != 0;
}

}  // namespace

RefPtr<Texture> TextureCache::adoptDecoded(const std::string& path, DecodedPicture picture) {
    if (!picture.surface) {
        platformLog(LogLevel::Warn, "resources", "picture %s: %s", picture.problem.c_str(),
                    path.c_str());
        return {};
    }
    // Copied out before release() gives the surface away.
    const PictureTraits traits = picture.traits;
    return SurfaceTexture::adoptExamined(picture.release(), traits);
}

// Decoded ahead when the worker has it, else here and now: the same pixels either way.
RefPtr<Texture> TextureCache::decode(const std::string& path) {
    if (std::optional<DecodedPicture> ahead = decoder_->take(path))
        return adoptDecoded(path, std::move(*ahead));
    addFrameMark("decoded " + path);
    // Counts only the pictures decoded on the calling thread, not those taken from the worker.
    ++decodedHere_;
    return adoptDecoded(path, decodePictureFile(path, fromOutsideThePack(path)));
}

namespace {

// Whether `full` is the root's own place for `name` (root, separator, name).
bool isUnderRootAsNamed(const std::string& full, const std::string& root, const std::string& name) {
    // For root "/res" and name "a/b.png" the expected length is 4 + 1 + 7 = 12, which
    // "/res/a/b.png" meets. A root that already ends in a slash adds no separator.
    if (root.empty()) return false;
    const size_t separator = root.back() == '/' ? 0 : 1;
    const size_t size = root.size() + separator + name.size();
    return full.size() == size && full.compare(0, root.size(), root) == 0 &&
           (separator == 0 || full[root.size()] == '/') &&
           full.compare(size - name.size(), name.size(), name) == 0;
}

}  // namespace

Texture* TextureCache::rememberedFor(const std::string& name) {
    const std::string& root = FileUtils::getInstance()->getResourceRoot();
    // The shortcuts hold for one root only; after a change they are dropped and the name is
    // resolved afresh.
    if (root != byNameRoot_) {
        byName_.clear();
        byNameRoot_ = root;
        return nullptr;
    }
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TextureCache::remember(const std::string& name, const std::string& full, Texture* texture) {
    // Only a file at the root's own place for the name gets a shortcut, so a name found elsewhere
    // is resolved on each request. byNameRoot_ is current here because addImage calls
    // rememberedFor first.
    if (isUnderRootAsNamed(full, byNameRoot_, name)) byName_.emplace(name, texture);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* known = rememberedFor(name)) return known;
    const std::string full = resolveResource(name);
    if (auto it = textures_.find(full.empty() ? name : full); it != textures_.end()) {
        remember(name, full, it->second.get());
        return it->second.get();
    }
    // Once a name has a placeholder, addImage does not try its file again until the placeholder is
    // removed. A real texture under the resolved path still wins, being looked up first.
    if (auto it = placeholders_.find(name); it != placeholders_.end()) return it->second.get();

    if (!full.empty()) {
        if (RefPtr<Texture> texture = decode(full)) {
            Texture* raw = texture.get();
            textures_[full] = std::move(texture);
            remember(name, full, raw);
            return raw;
        }
    } else {
        platformLog(LogLevel::Warn, "resources", "missing picture: %s", name.c_str());
    }
    Size size = placeholderSize_ ? placeholderSize_(name) : Size(64, 64);
    // At least one pixel each way, so a provided size of 0 or 0.3 still gives a picture.
    int width = std::max(1, int(std::lround(size.width)));
    int height = std::max(1, int(std::lround(size.height)));
    RefPtr<Texture> placeholder = SurfaceTexture::adopt(checkerSurface(width, height), true);
    Texture* raw = placeholder.get();
    placeholders_[name] = std::move(placeholder);
    return raw;
}

Texture* TextureCache::addImageIfDecodes(const std::string& path) {
    std::string full = resolveResource(path);
    if (full.empty()) {
        platformLog(LogLevel::Warn, "resources", "no such picture: %s", path.c_str());
        return nullptr;
    }
    // Files in the writable folder can be rewritten while the program runs, so they are decoded on
    // each call rather than answered from the cache.
    if (!inWritableFolder(full)) {
        if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    }
    RefPtr<Texture> texture = decode(full);
    if (!texture) return nullptr;
    Texture* raw = texture.get();
    // A rewritten file replaces its old picture, under every name it was asked for by.
    if (!textures_.insert_or_assign(full, std::move(texture)).second) byName_.clear();
    return raw;
}

// Only looks up; it neither decodes nor makes a placeholder.
Texture* TextureCache::getTextureForKey(const std::string& name) const {
    if (auto it = textures_.find(keyFor(name)); it != textures_.end()) return it->second.get();
    if (auto it = placeholders_.find(name); it != placeholders_.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(keyFor(name));
    placeholders_.erase(name);
    byName_.clear();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    placeholders_.clear();
    byName_.clear();
}

void TextureCache::decodeAhead(const std::string& name) {
    const std::string full = resolveResource(name);
    // Skips work whose result would go unused: addImage answers these names without decoding.
    if (full.empty() || textures_.count(full) || placeholders_.count(name)) return;
    decoder_->ahead(full, fromOutsideThePack(full));
}

// True means there is nothing left to wait for, which covers missing files and pictures the worker
// will not deliver as well as loaded ones. It does not promise a real texture.
bool TextureCache::takeIfDecoded(const std::string& name) {
    const std::string full = resolveResource(name);
    if (full.empty() || textures_.count(full)) return true;
    if (decoder_->ready(full)) {
        // Goes through addImage so that the worker's result is filed, or replaced by a
        // placeholder, as in any other request.
        addImage(name);
        return true;
    }
    // Nothing more will come of it (let go of, or never asked for).
    return !decoder_->expected(full);
}

void TextureCache::release(const std::string& name) {
    const std::string full = resolveResource(name);
    if (full.empty()) return;
    // Drops the decoder's side too, or a picture decoded ahead would outlive its release.
    // Placeholders stay, unlike in removeTextureForKey.
    decoder_->forget(full);
    // Whoever still draws it keeps it until done; the cache lets go.
    if (textures_.erase(full)) byName_.clear();
}

void TextureCache::finishDecodingAhead() { decoder_->finishAll(); }

void TextureCache::stopDecodingAhead() { decoder_->stop(); }

uint64_t TextureCache::picturesDecodedAhead() const { return decoder_->decodedAhead(); }

uint64_t TextureCache::decoderRuns() const { return pictureDecoderRuns(); }

bool TextureCache::isPlaceholder(const Texture* texture) const {
    auto* surfaceTexture = dynamic_cast<const SurfaceTexture*>(texture);
    return surfaceTexture && surfaceTexture->placeholder();
}

void TextureCache::setPlaceholderSizeProvider(std::function<Size(const std::string&)> provider) {
    placeholderSize_ = std::move(provider);
}

}  // namespace engine

namespace engine {

int TextureCache::usePlaceholderSizesFromManifest(const std::string& manifestText) {
    return usePlaceholderSizes(ResourceManifest::fromText(manifestText));
}

int TextureCache::usePlaceholderSizes(const ResourceManifest& manifest) {
    if (manifest.pictures().empty()) {
        platformLog(LogLevel::Warn, "resources",
                    "not a resource manifest; placeholder sizes unchanged");
        return 0;
    }
    // The provider outlives this call, so it holds its own shared copy of the manifest instead of
    // a reference to the argument.
    auto sizes = std::make_shared<const ResourceManifest>(manifest);
    setPlaceholderSizeProvider([sizes](const std::string& name) {
        return sizes->pictureSize(name).value_or(Size(64, 64));
    });
    // Zero is returned only above, where the earlier provider was left in place.
    return int(manifest.pictures().size());
}

}  // namespace engine
