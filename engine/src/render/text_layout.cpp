#include "engine/text_layout.h"

#include <algorithm>
#include <string_view>

#include "engine/text_scan.h"

namespace engine {
namespace {

// Bytes of the code point starting at `i` (a cut-off one ends with the text).
size_t pointLength(std::string_view text, size_t i) {
    return std::min(utf8LeadLength(static_cast<unsigned char>(text[i])), text.size() - i);
}

size_t countPoints(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += pointLength(text, i)) ++count;
    return count;
}

// Code points of a UTF-8 text, each as a view of its bytes in the text.
std::vector<std::string_view> codePoints(std::string_view text) {
    std::vector<std::string_view> points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t len = pointLength(text, i);
        points.push_back(text.substr(i, len));
        i += len;
    }
    return points;
}

std::string joinPoints(const std::vector<std::string_view>& points, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += points[i];
    return out;
}

// Greedy wrap of one paragraph (no "\n") into lines of at most `maxPoints` code points.
void wrapParagraph(const std::vector<std::string_view>& points, size_t maxPoints,
                   std::vector<std::string>& out) {
    std::vector<std::string_view> line;
    auto flush = [&] {
        while (!line.empty() && line.back() == " ") line.pop_back();
        out.push_back(joinPoints(line, 0, line.size()));
        line.clear();
    };
    auto hasText = [&] {
        return std::any_of(line.begin(), line.end(), [](auto& p) { return p != " "; });
    };
    size_t i = 0;
    while (i < points.size()) {
        if (points[i] == " ") {
            if (!line.empty()) line.push_back(" ");  // trailing spaces go at the break
            ++i;
            continue;
        }
        size_t end = i;
        while (end < points.size() && points[end] != " ") ++end;
        const size_t wordLen = end - i;
        if (line.size() + wordLen <= maxPoints) {
            line.insert(line.end(), points.begin() + long(i), points.begin() + long(end));
            i = end;
            continue;
        }
        if (hasText()) {
            flush();  // the word starts the next line
            continue;
        }
        line.clear();
        // Wider than a whole line: break before the character that passes the width.
        while (i < end) {
            if (line.size() == maxPoints) flush();
            line.push_back(points[i++]);
        }
    }
    flush();
}

}  // namespace

float textAdvance(float fontSize) { return 0.5f * fontSize; }
float textLineHeight(float fontSize) { return 1.25f * fontSize; }
size_t utf8Length(const std::string& text) { return countPoints(text); }

TextLayout layoutText(const std::string& text, float fontSize, Size box) {
    TextLayout layout;
    layout.lineHeight = textLineHeight(fontSize);
    const float advance = textAdvance(fontSize);
    size_t maxPoints = 0;
    if (box.width > 0 && advance > 0)
        maxPoints = std::max<size_t>(1, size_t(box.width / advance + 1e-4f));

    if (!text.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = text.find('\n', start);
            const std::string_view paragraph = std::string_view(text).substr(
                start, nl == std::string::npos ? std::string::npos : nl - start);
            // Split into code points only when the paragraph has to wrap.
            if (maxPoints == 0 || countPoints(paragraph) <= maxPoints) {
                layout.lines.emplace_back(paragraph);
            } else {
                wrapParagraph(codePoints(paragraph), maxPoints, layout.lines);
            }
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    float widest = 0;
    for (const auto& line : layout.lines)
        widest = std::max(widest, float(utf8Length(line)) * advance);
    layout.contentSize.width = box.width > 0 ? box.width : widest;
    layout.contentSize.height =
        box.height > 0 ? box.height : float(layout.lines.size()) * layout.lineHeight;
    return layout;
}

}  // namespace engine
