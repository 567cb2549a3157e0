#pragma once

#include <string>

#include "engine/node.h"

namespace engine {

// Text from a character map: an atlas picture cut into cells of itemWidth x itemHeight, left to
// right and top to bottom, the first cell showing `startCharMap`. Characters outside the atlas are
// skipped (logged) and take no cell. Content size = (itemWidth x cells shown, itemHeight).
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    static LabelAtlas* createWithCharMap(const std::string& charMapFile, int itemWidth,
                                         int itemHeight, int startCharMap) {
        return create("", charMapFile, itemWidth, itemHeight, startCharMap);
    }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // The characters that have a cell, in order.
    const std::string& getShownCharacters() const { return shown_; }
    int getItemWidth() const { return itemW_; }
    int getItemHeight() const { return itemH_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    LabelAtlas();
    ~LabelAtlas() override;

private:
    RefPtr<Texture> atlas_;
    std::string file_;
    std::string text_;
    std::string shown_;
    std::string logged_;  // characters already reported missing
    int itemW_ = 0;
    int itemH_ = 0;
    int startChar_ = 0;
};

}  // namespace engine
