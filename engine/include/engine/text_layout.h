#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Fixed text metrics, the same with or without a display: every code point advances
// 0.5 x size and a line is 1.25 x size high.
struct TextLayout {
    std::vector<std::string> lines;
    Size contentSize;
    float lineHeight = 0;
};

float textAdvance(float fontSize);
float textLineHeight(float fontSize);
size_t utf8Length(const std::string& text);

// Breaks at "\n" and, inside a box width (> 0), before the word that would pass it; a word
// wider than the box breaks before the character that passes it. Content size is the widest line
// (or the box width) by lines x line height (or the box height).
TextLayout layoutText(const std::string& text, float fontSize, Size box = {});

}  // namespace engine
