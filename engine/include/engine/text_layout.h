#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Lines measured with the font's own metrics: the advances and line spacing of the named font,
// and of the fallback faces for the glyphs it lacks, as the text is drawn (a line is as high as
// the largest spacing among the faces drawing the text). The same with or without a display.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<float> lineWidths;
    Size contentSize;
    float lineHeight = 0;
    // The size the lines are drawn at: the asked size, or a smaller one when the text had to
    // shrink to fit its box.
    float fontSize = 0;
};

size_t utf8Length(const std::string& text);

// Width of one line of text (no "\n").
using LineMeasure = std::function<float(std::string_view line)>;

// Breaks at "\n" and, with a width > 0, where a line would pass it: after spaces (which end the
// line unseen), and on either side of a Japanese or Chinese character, but never before closing
// punctuation, small kana or the prolonged sound mark, nor after an opening bracket. A word wider
// than the width breaks before the character that passes it.
std::vector<std::string> breakLines(std::string_view text, float width, const LineMeasure& measure);

// Breaks the text inside a box width (> 0) and measures it. Text that still does not fit its
// box (a character wider than the box, or more lines than the box height holds) is laid out
// again a point smaller, down to a third of its size. Content size is the widest line (or the
// box width) by lines x line height (or the box height).
TextLayout layoutText(const std::string& text, const std::string& fontFile, float fontSize,
                      Size box = {});

}  // namespace engine
