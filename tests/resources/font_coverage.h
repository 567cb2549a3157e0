/*
 * Parses just enough of a font to list its mapped characters: readCharacterMap finds the 'cmap'
 * table in the table directory and passes each Unicode subtable to the reader for its format. The
 * readers add to one shared set, so the result is the union of the subtables. codepoints turns a
 * text into values to look up in that set. Numbers are big-endian and read as 0 when they lie past
 * the end of the data.
 */
#pragma once

// Reads which characters a TrueType/OpenType font maps to glyphs (its 'cmap' table, formats 4 and
// 12), so that tests can check a font covers the texts drawn with it.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fontcheck {

inline uint32_t be16(const std::string& d, size_t at) {
    return at + 2 <= d.size() ? (uint32_t(uint8_t(d[at])) << 8) | uint8_t(d[at + 1]) : 0;
}
inline uint32_t be32(const std::string& d, size_t at) {
    return (be16(d, at) << 16) | be16(d, at + 2);
}

inline void readFormat4(const std::string& d, size_t at, std::set<uint32_t>& out) {
    uint32_t segX2 = be16(d, at + 6);
    // segX2 is twice the segment count, which is also the byte length of each array; the extra 2
    // skips the padding after the end codes.
    size_t ends = at + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
           offsets = deltas + segX2;
    for (uint32_t s = 0; s < segX2 / 2; ++s) {
        uint32_t end = be16(d, ends + 2 * s), start = be16(d, starts + 2 * s);
        uint32_t delta = be16(d, deltas + 2 * s), rangeOffset = be16(d, offsets + 2 * s);
        for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
            uint32_t glyph;
            if (rangeOffset == 0) {
                glyph = (c + delta) & 0xFFFF;
            } else {
                // rangeOffset counts from its own slot: with s = 1, rangeOffset 4 and c = start +
                // 2, the glyph lies at offsets + 2 + 4 + 4.
                size_t where = offsets + 2 * s + rangeOffset + 2 * (c - start);
                glyph = be16(d, where);
                // Glyph 0 means no glyph, so delta must not turn it into one.
                if (glyph) glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph) out.insert(c);
        }
    }
}

inline void readFormat12(const std::string& d, size_t at, std::set<uint32_t>& out) {
    uint32_t groups = be32(d, at + 12);
    for (uint32_t g = 0; g < groups && at + 16 + 12 * (g + 1) <= d.size(); ++g) {
        size_t p = at + 16 + 12 * g;
        uint32_t first = be32(d, p), last = be32(d, p + 4);
        // The second condition stops a range after 0x110000 values, so a huge last cannot run on.
        for (uint32_t c = first; c <= last && c - first < 0x110000; ++c) out.insert(c);
    }
}

// False when `data` is not an sfnt font with a Unicode character map.
inline bool readCharacterMap(const std::string& data, std::set<uint32_t>& out) {
    uint32_t version = be32(data, 0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ &&
        version != 0x74727565 /* true */)
        return false;
    uint32_t tables = be16(data, 4);
    size_t cmap = 0;
    for (uint32_t i = 0; i < tables; ++i) {
        size_t rec = 12 + 16 * i;
        if (data.compare(rec, 4, "cmap") == 0) cmap = be32(data, rec + 8);
    }
    if (!cmap || cmap >= data.size()) return false;
    uint32_t subtables = be16(data, cmap + 2);
    for (uint32_t i = 0; i < subtables; ++i) {
        size_t rec = cmap + 4 + 8 * i;
        uint32_t platform = be16(data, rec), encoding = be16(data, rec + 2);
        bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        size_t at = cmap + be32(data, rec + 4);
        uint32_t format = be16(data, at);
        if (format == 4) readFormat4(data, at, out);
        if (format == 12) readFormat12(data, at, out);
    }
    return !out.empty();
}

// Code points of a UTF-8 text.
inline std::vector<uint32_t> codepoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t c = uint8_t(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // For あ (E3 81 82), extra is 2 and the mask 0x0F leaves 3; the loop makes 0xC1, then
        // 0x3042.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace fontcheck
