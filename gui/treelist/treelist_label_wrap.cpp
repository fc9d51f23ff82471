#include "gui/treelist/treelist_label_wrap.h"

#include <vector>

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of `text` cut back by one whole UTF-8 character.
size_t OneCharacterLess(std::string_view text, size_t length) {
    if (length == 0) return 0;
    --length;
    while (length > 0 && IsContinuation(text[length])) --length;
    return length;
}

size_t SkipBlanks(std::string_view text, size_t from) {
    while (from < text.size() && text[from] == ' ') ++from;
    return from;
}

// Cuts one paragraph into lines that fit `width`.
void WrapParagraph(const TreeListLabelMeasure& m, int width, std::string_view paragraph, bool dots,
                   std::vector<std::string>& lines) {
    size_t start = SkipBlanks(paragraph, 0);
    while (start < paragraph.size()) {
        const std::string_view rest = paragraph.substr(start);
        if (m.width(rest) <= width) {
            lines.emplace_back(rest);
            return;
        }
        // The last blank that leaves a fitting part.
        size_t cut = std::string_view::npos;
        for (size_t blank = rest.rfind(' '); blank != std::string_view::npos && blank > 0;
             blank = rest.rfind(' ', blank - 1)) {
            if (m.width(rest.substr(0, blank)) <= width) {
                cut = blank;
                break;
            }
        }
        if (cut != std::string_view::npos) {
            lines.emplace_back(rest.substr(0, cut));
            start = SkipBlanks(paragraph, start + cut + 1);
            continue;
        }
        // No blank helps: one character less at a time until it fits; the
        // first character stays at least, so the walk always moves on.
        size_t keep = rest.size();
        std::string piece(rest);
        for (size_t shorter = OneCharacterLess(rest, keep); shorter > 0; shorter = OneCharacterLess(rest, keep)) {
            keep = shorter;
            piece = std::string(rest.substr(0, keep)) + (dots ? ".." : "");
            if (m.width(piece) <= width) break;
        }
        lines.push_back(piece);
        start += keep;
    }
}

}  // namespace

TreeListLabelMeasure MeasureOfContext(HDC dc) {
    TreeListLabelMeasure m;
    m.width = [dc](std::string_view text) {
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRIC tm{};
    m.lineHeight = ::GetTextMetrics(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 1;
    return m;
}

std::string WrapLabelText(const TreeListLabelMeasure& measure, int width, int height, std::string_view label,
                          bool dots) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= label.size()) {
        size_t end = label.find('\n', from);
        if (end == std::string_view::npos) end = label.size();
        if (end > from) WrapParagraph(measure, width, label.substr(from, end - from), dots, lines);
        from = end + 1;
    }
    // Too tall: drop the line before the last until the rest fits, joining
    // what is kept with "..\n.."; of two lines the first is kept, ending "..".
    const auto tooTall = [&] { return static_cast<long long>(lines.size()) * measure.lineHeight > height; };
    bool joined = false;
    while (lines.size() > 2 && tooTall()) {
        lines.erase(lines.end() - 2);
        joined = true;
    }
    if (lines.size() == 2 && tooTall()) {
        lines.pop_back();
        lines[0] += "..";
        joined = false;
    } else if (joined) {
        lines[lines.size() - 2] += "..";
        lines.back().insert(0, "..");
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}
