#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/text_layout.h"

namespace engine {

// Draws the laid-out lines in white into a transparent picture of the layout's content size,
// with the font file (resolved along the resource paths) or a fallback font. Null when no font can
// be opened or the size is empty.
RefPtr<Texture> rasterizeText(const TextLayout& layout, const std::string& fontFile, float fontSize,
                              TextHAlignment hAlign, TextVAlignment vAlign);

// The font file that would be used (empty when none); missing files are logged once.
std::string fontPathFor(const std::string& fontFile);

// Opens the font and its fallbacks at that size now, so the first text in it opens no file.
void preloadFont(const std::string& fontFile, float fontSize);

}  // namespace engine
