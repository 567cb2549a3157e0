/*
 * Creates sprites from a file, a texture or nothing, and draws each as one quad. The texture
 * rectangle says which part of the texture is shown and also sets the content size, which is the
 * size drawn. Loading goes through the texture cache, and a sprite holds its own reference to the
 * texture.
 */
#include "engine/sprite.h"

#include <utility>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture_cache.h"

namespace engine {

// Only the destination factor decides; the source factor is not looked at.
BlendMode toBlendMode(const BlendFunc& blend) {
    return blend.dst == GL_ONE ? BlendMode::Additive : BlendMode::Alpha;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(std::string file) {
    auto* sprite = new Sprite();
    // A sprite that failed to load is not yet in the autorelease pool, so it is deleted directly.
    if (!sprite->initWithFile(std::move(file))) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(
        texture, Rect(0, 0, texture->contentSize().width, texture->contentSize().height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    texture_.reset();
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithFile(std::string file) {
    if (file.empty()) {
        platformLog(LogLevel::Warn, "render", "sprite without a file name");
        return false;
    }
    Texture* texture = isAbsolutePath(file) ? TextureCache::getInstance().addImageIfDecodes(file)
                                            : TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    // The name is moved only after the cache has used it, and is stored only when a texture was
    // found.
    file_ = std::move(file);
    Size size = texture->contentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    texture_ = RefPtr<Texture>(texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture* texture = isAbsolutePath(file) ? TextureCache::getInstance().addImageIfDecodes(file)
                                            : TextureCache::getInstance().addImage(file);
    // A failed load leaves the old texture, rectangle and file name in place.
    if (!texture) return;
    file_ = file;
    setTexture(texture);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = RefPtr<Texture>(texture);
    // A null texture gives an empty rectangle and so a zero content size, which draw() skips.
    Size size = texture ? texture->contentSize() : Size();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

bool Sprite::isPlaceholder() const {
    return TextureCache::getInstance().isPlaceholder(texture_.get());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                  Color3B displayedColor) {
    const Size& size = getContentSize();
    if (size.width == 0 || size.height == 0 || displayedOpacity == 0) return;
    Color4B modulate{displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity};
    // Reached when a sprite without a texture was given a content size of its own: it becomes a
    // plain coloured rectangle.
    if (!texture_) {
        renderer.fillRect(world, size, modulate, toBlendMode(blend_));
        return;
    }
    // A flip starts at the far edge and runs back: x 10 with width 30 becomes x 40 with width -30.
    // The vertical flip takes its width from `source`, so a horizontal flip before it is kept.
    Rect source = rect_;
    if (flippedX_)
        source = Rect(rect_.maxX(), source.minY(), -rect_.size.width, source.size.height);
    if (flippedY_)
        source = Rect(source.minX(), rect_.maxY(), source.size.width, -rect_.size.height);
    renderer.drawTexture(*texture_, source, world, size, modulate, toBlendMode(blend_));
}

}  // namespace engine
