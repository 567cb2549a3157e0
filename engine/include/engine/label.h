#pragma once

#include <string>

#include "engine/node.h"
#include "engine/text_layout.h"

namespace engine {

// A TTF text, measured and drawn with the font's own faces (text_layout.h), the same with or
// without a display; a fallback font stands in when the file is missing. Text that does not fit
// its box is drawn smaller as a whole. Default anchor (0.5, 0.5).
class Label : public Node {
public:
    // `dimensions` (0, 0): the text's own size; (w, 0): wrapped at w, as high as it needs.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // The "system font" form names a font file too.
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create(const std::string& text, const std::string& font, float fontSize,
                         const Size& dimensions = Size(),
                         TextHAlignment hAlignment = TextHAlignment::LEFT,
                         TextVAlignment vAlignment = TextVAlignment::TOP) {
        return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
    }
    static Label* create();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    void setSystemFontSize(float size) { setFontSize(size); }
    float getFontSize() const { return fontSize_; }
    float getSystemFontSize() const { return fontSize_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return box_; }
    void setWidth(float width) { setDimensions(width, box_.height); }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Multiplies with the node colour; alpha multiplies with the opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    int getStringNumLines() const { return int(layout_.lines.size()); }
    const TextLayout& getLayout() const { return layout_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    Label();
    ~Label() override;

private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size box_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    TextLayout layout_;
    RefPtr<Texture> glyphs_;
    bool glyphsDirty_ = true;
};

}  // namespace engine
