/*
 * Draws text in two stages: layout runs as soon as the text, font or box changes, so the content
 * size is current at once, while rasterising waits for the next draw(). A dirty flag links the
 * two, and several changes between draws cost one rasterisation.
 */
#include "engine/label.h"

#include "text_raster.h"

namespace engine {

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
Label::~Label() = default;

Label* Label::create() {
    auto* label = new Label();
    label->init();
    // Laid out even before any text is set, so content size and layout agree from the start.
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    // Fields are written directly rather than through the setters, so the text is laid out once
    // instead of once per property.
    auto* label = new Label();
    label->init();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->box_ = dimensions;
    label->hAlign_ = hAlignment;
    label->vAlign_ = vAlignment;
    label->relayout();
    // The pool will release the label, so a caller that keeps it must hold its own reference.
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

void Label::relayout() {
    layout_ = layoutText(text_, fontFile_, fontSize_, box_);
    setContentSize(layout_.contentSize);
    glyphsDirty_ = true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Setters that change nothing keep the rendered text: re-rendering costs a rasterisation.
void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    if (width == box_.width && height == box_.height) return;
    box_ = Size(width, height);
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment is not an input to layoutText(), only to rasterizeText(), so the layout and
    // content size stand.
    glyphsDirty_ = true;
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == hAlign_) return;
    hAlign_ = h;
    glyphsDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == vAlign_) return;
    vAlign_ = v;
    glyphsDirty_ = true;
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                 Color3B displayedColor) {
    if (glyphsDirty_) {
        glyphs_ = rasterizeText(layout_, fontFile_, fontSize_, hAlign_, vAlign_);
        // Cleared even if rasterising gave nothing, so a null result is not retried every frame
        // but only after the next change.
        glyphsDirty_ = false;
    }
    if (!glyphs_) return;
    // Adding 127 rounds to nearest: 100 times 101 gives 10227 / 255 = 40, where plain truncation
    // would give 39. 255 leaves the other factor unchanged.
    auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
    Color4B modulate{mul(textColor_.r, displayedColor.r), mul(textColor_.g, displayedColor.g),
                     mul(textColor_.b, displayedColor.b), mul(textColor_.a, displayedOpacity)};
    Size size = glyphs_->contentSize();
    // The picture is whole pixels; keep its top on the content's top.
    AffineTransform place =
        world.concat(AffineTransform::translation(0, getContentSize().height - size.height));
    // With a content height of 20.4 and a picture 21 high, the offset in place is -0.6, so the
    // excess hangs below the content.
    renderer.drawTexture(*glyphs_, Rect(0, 0, size.width, size.height), place, size, modulate,
                         BlendMode::Alpha);
}

}  // namespace engine
