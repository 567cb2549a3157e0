#include "engine/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text_scan.h"
#include "text_raster.h"

namespace engine {
namespace {

struct Point {
    size_t at = 0;   // byte offset in the text
    size_t len = 0;  // bytes
    uint32_t cp = 0;
};

// Bytes of the code point starting at `i` (a cut-off one ends with the text).
size_t pointLength(std::string_view text, size_t i) {
    return std::min(utf8LeadLength(static_cast<unsigned char>(text[i])), text.size() - i);
}

// Code points of a UTF-8 text; a malformed sequence counts as one point per lead byte.
std::vector<Point> codePoints(std::string_view text) {
    std::vector<Point> points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Point p{i, 0, 0xFFFD};
        size_t next = i;
        if (decodeUtf8(text, next, p.cp)) {
            p.len = next - i;
        } else {
            p.cp = 0xFFFD;
            p.len = pointLength(text, i);
        }
        points.push_back(p);
        i += p.len;
    }
    return points;
}

bool inRange(uint32_t cp, uint32_t from, uint32_t to) { return cp >= from && cp <= to; }

// Scripts written without spaces: a line may break between any two of their characters.
bool isIdeographic(uint32_t cp) {
    return inRange(cp, 0x2E80, 0x2FDF) || inRange(cp, 0x3000, 0x30FF) ||
           inRange(cp, 0x31F0, 0x31FF) || inRange(cp, 0x3400, 0x4DBF) ||
           inRange(cp, 0x4E00, 0x9FFF) || inRange(cp, 0xF900, 0xFAFF) ||
           inRange(cp, 0xFE30, 0xFE4F) || inRange(cp, 0xFF00, 0xFFEF) ||
           inRange(cp, 0x20000, 0x2FFFF);
}

bool isOneOf(uint32_t cp, std::u32string_view set) { return set.find(cp) != set.npos; }

// Closing punctuation, small kana and marks that must not start a line.
bool mayNotStartLine(uint32_t cp) {
    static constexpr std::u32string_view kClosing =
        U"、。，．・：；？！‼⁇⁈⁉ー〜～ゝゞヽヾ々〻゛゜）］｝〉》」』】〕〗〙〟’”｣･ｰ％"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ),.:;!?%]}";
    return isOneOf(cp, kClosing) || inRange(cp, 0x31F0, 0x31FF) || inRange(cp, 0xFF67, 0xFF6F);
}

// Opening brackets that must not end a line.
bool mayNotEndLine(uint32_t cp) {
    static constexpr std::u32string_view kOpening = U"（［｛〈《「『【〔〖〘〝‘“｢([{";
    return isOneOf(cp, kOpening);
}

// Whether a line may end between points[i - 1] and points[i].
bool breakBefore(const std::vector<Point>& points, size_t i) {
    const uint32_t prev = points[i - 1].cp;
    const uint32_t cur = points[i].cp;
    if (cur == ' ') return false;  // spaces stay at the end of the line they follow
    if (prev == ' ') return true;
    if (!isIdeographic(prev) && !isIdeographic(cur)) return false;
    return !mayNotStartLine(cur) && !mayNotEndLine(prev);
}

std::string_view slice(std::string_view text, const std::vector<Point>& points, size_t from,
                       size_t to) {
    if (from >= to) return {};
    const size_t begin = points[from].at;
    const size_t end = to < points.size() ? points[to].at : text.size();
    return text.substr(begin, end - begin);
}

std::string_view trimTrailingSpaces(std::string_view line) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    return line;
}

// Greedy breaking of one paragraph (no "\n") at `width`.
void breakParagraph(std::string_view text, float width, const LineMeasure& measure,
                    std::vector<std::string>& out) {
    const std::vector<Point> points = codePoints(text);
    auto fits = [&](size_t from, size_t to) {
        return measure(trimTrailingSpaces(slice(text, points, from, to))) <= width;
    };
    size_t start = 0;  // first point of the line being filled
    size_t end = 0;    // the line so far is [start, end)
    while (end < points.size()) {
        size_t next = end + 1;  // the next unbreakable piece is [end, next)
        while (next < points.size() && !breakBefore(points, next)) ++next;
        if (fits(start, next)) {
            end = next;
            continue;
        }
        if (end > start) {
            out.emplace_back(trimTrailingSpaces(slice(text, points, start, end)));
            start = end;
            continue;
        }
        // A piece wider than a whole line: break before the character that passes the width.
        size_t cut = start + 1;
        while (cut + 1 < next && fits(start, cut + 1)) ++cut;
        out.emplace_back(slice(text, points, start, cut));
        start = end = cut;
    }
    out.emplace_back(trimTrailingSpaces(slice(text, points, start, points.size())));
}

// Without any font, every code point takes half the size (so something still shows).
float fallbackWidth(std::string_view line, float fontSize) {
    return float(codePoints(line).size()) * 0.5f * fontSize;
}

TextLayout layoutAt(const std::string& text, const std::string& fontFile, int points,
                    float fontSize, Size box) {
    TextLayout layout;
    layout.fontSize = fontSize;
    float faceHeight = 0;
    const LineMeasure measure = [&](std::string_view line) {
        if (auto metrics = measureLine(fontFile, points, line)) {
            faceHeight = std::max(faceHeight, metrics->height);
            return metrics->width;
        }
        return fallbackWidth(line, fontSize);
    };
    if (!text.empty()) layout.lines = breakLines(text, box.width, measure);
    float widest = 0;
    for (const std::string& line : layout.lines) {
        layout.lineWidths.push_back(measure(line));
        widest = std::max(widest, layout.lineWidths.back());
    }
    layout.lineHeight = faceHeight > 0 ? faceHeight : 1.25f * fontSize;
    layout.contentSize.width = box.width > 0 ? box.width : widest;
    layout.contentSize.height =
        box.height > 0 ? box.height : float(layout.lines.size()) * layout.lineHeight;
    return layout;
}

bool fitsBox(const TextLayout& layout, Size box) {
    constexpr float kSlack = 0.01f;
    for (float w : layout.lineWidths)
        if (box.width > 0 && w > box.width + kSlack) return false;
    return box.height <= 0 || float(layout.lines.size()) * layout.lineHeight <= box.height + kSlack;
}

}  // namespace

size_t utf8Length(const std::string& text) { return codePoints(text).size(); }

std::vector<std::string> breakLines(std::string_view text, float width,
                                    const LineMeasure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (width <= 0 || paragraph.empty() || measure(trimTrailingSpaces(paragraph)) <= width) {
            lines.emplace_back(paragraph);
        } else {
            breakParagraph(paragraph, width, measure, lines);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextLayout layoutText(const std::string& text, const std::string& fontFile, float fontSize,
                      Size box) {
    const int asked = std::max(1, int(std::lround(fontSize)));
    TextLayout layout = layoutAt(text, fontFile, asked, fontSize, box);
    if (fitsBox(layout, box)) return layout;
    const int smallest = std::max(1, int(std::ceil(float(asked) / 3)));
    for (int points = asked - 1; points >= smallest; --points) {
        layout = layoutAt(text, fontFile, points, float(points), box);
        if (fitsBox(layout, box)) break;
    }
    return layout;
}

}  // namespace engine
