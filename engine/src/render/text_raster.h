#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/text_layout.h"

namespace engine {

// Draws the laid-out lines in white into a transparent picture of the layout's content size,
// with the font file (resolved along the resource paths) or a fallback font, at the layout's font
// size (`fontSize` when the layout has none). Null when no font can be opened or the size is
// empty.
RefPtr<Texture> rasterizeText(const TextLayout& layout, const std::string& fontFile, float fontSize,
                              TextHAlignment hAlign, TextVAlignment vAlign);

// The font file that would be used (empty when none); missing files are logged once.
std::string fontPathFor(const std::string& fontFile);

// Opens the font and its fallbacks at that size now, so the first text in it opens no file.
void preloadFont(const std::string& fontFile, float fontSize);

struct LineMetrics {
    float width = 0;   // the runs' advances side by side, as rasterizeText draws them
    float height = 0;  // the largest line spacing of the faces drawing the runs (the named
                       // font's for an empty line)
};

// One line measured with the faces it is drawn with: the named font, and the fallbacks for the
// glyphs it lacks. Empty when no font can be opened.
std::optional<LineMetrics> measureLine(const std::string& fontFile, int points,
                                       std::string_view line);

}  // namespace engine
