/*
 * Draws text from a grid of equal cells in one texture, a character's cell being its code minus
 * startChar_, counted row by row. setString() keeps the characters the grid holds and sizes the
 * node from them; draw() turns each kept byte back into a cell without checking it again. Both
 * rely on the same texture, cell size and first character, which create() sets before it calls
 * setString().
 */
#include "engine/label_atlas.h"

#include "engine/log.h"
#include "engine/texture_cache.h"

namespace engine {

LabelAtlas::LabelAtlas() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    // The cell size is a divisor in setString() and draw(), so zero is refused before anything is
    // built.
    if (itemWidth <= 0 || itemHeight <= 0) {
        platformLog(LogLevel::Warn, "render", "character map %s needs a cell size, got %dx%d",
                    charMapFile.c_str(), itemWidth, itemHeight);
        return nullptr;
    }
    auto* label = new LabelAtlas();
    label->init();
    label->atlas_ = RefPtr<Texture>(TextureCache::getInstance().addImage(charMapFile));
    label->file_ = charMapFile;
    label->itemW_ = itemWidth;
    label->itemH_ = itemHeight;
    label->startChar_ = startCharMap;
    label->setString(text);
    label->autorelease();
    return label;
}

void LabelAtlas::setString(const std::string& text) {
    // Without the shown_ test, an empty first string would equal the fresh text_ and return before
    // the content size is set.
    if (text == text_ && !shown_.empty()) return;  // a score set every frame
    text_ = text;
    shown_.clear();
    // Partial cells at the edges do not count: 100 pixels with cells of 16 give 6 columns. Without
    // a texture there are no cells, so every character is skipped.
    const int columns = atlas_ ? atlas_->pixelWidth() / itemW_ : 0;
    const int rows = atlas_ ? atlas_->pixelHeight() / itemH_ : 0;
    const int cells = columns * rows;
    for (char c : text) {
        // The cast keeps bytes above 127 positive where char is signed. With startChar_ 48, '7'
        // (55) has index 7.
        int index = int(static_cast<unsigned char>(c)) - startChar_;
        if (index < 0 || index >= cells) {
            // Once per character: a countdown may ask for "-1" every frame.
            if (logged_.find(c) == std::string::npos) {
                logged_ += c;
                platformLog(LogLevel::Warn, "render",
                            "character '%c' is not in the map %s; skipped", c, file_.c_str());
            }
            continue;
        }
        shown_ += c;
    }
    setContentSize(Size(float(itemW_) * float(shown_.size()), float(itemH_)));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                      Color3B displayedColor) {
    if (!atlas_ || displayedOpacity == 0) return;
    // This is 0 for a texture narrower than a cell, but then shown_ is empty and the modulo below
    // is not reached.
    const int columns = atlas_->pixelWidth() / itemW_;
    Color4B modulate{displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity};
    for (size_t i = 0; i < shown_.size(); ++i) {
        int index = int(static_cast<unsigned char>(shown_[i])) - startChar_;
        Rect cell(float((index % columns) * itemW_), float((index / columns) * itemH_),
                  float(itemW_), float(itemH_));
        renderer.drawTexture(*atlas_, cell,
                             world.concat(AffineTransform::translation(float(i) * itemW_, 0)),
                             Size(float(itemW_), float(itemH_)), modulate, BlendMode::Alpha);
    }
}

}  // namespace engine
