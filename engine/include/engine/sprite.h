#pragma once

#include <cstdint>
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

// Blend factors by their usual numeric names, for BlendFunc.
inline constexpr uint32_t GL_ZERO = 0;
inline constexpr uint32_t GL_ONE = 1;
inline constexpr uint32_t GL_SRC_ALPHA = 0x0302;
inline constexpr uint32_t GL_ONE_MINUS_SRC_ALPHA = 0x0303;

struct BlendFunc {
    uint32_t src = GL_ONE;
    uint32_t dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_ONE, GL_ONE};

// Which renderer mode draws a blend function: a destination factor of one adds light.
BlendMode toBlendMode(const BlendFunc& blend);

// A picture, or without one a rectangle of its colour. Content size = the texture rectangle.
// Default anchor (0.5, 0.5). Sprites take no touches.
class Sprite : public Node {
public:
    static Sprite* create();
    // A resource picture (a missing one shows a placeholder), or a full path that must decode
    // (null when it does not). An empty name gives null.
    static Sprite* create(std::string file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    bool init() override;
    // Taken by value: the sprite keeps the name.
    bool initWithFile(std::string file);
    bool initWithTexture(Texture* texture, const Rect& rect);

    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The part of the picture shown (texture pixels, y down); sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The file the picture came from ("" for none), and whether it is a stand-in.
    const std::string& getFileName() const { return file_; }
    bool isPlaceholder() const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    Sprite();
    ~Sprite() override;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::string file_;
};

}  // namespace engine
