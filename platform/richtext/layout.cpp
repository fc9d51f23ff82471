/*
 * Breaks a range of a Document into lines that fit a box, then draws them or finds a character in
 * them through GDI. LayOut goes paragraph by paragraph: BreakParagraph picks the line ranges from
 * widths that Measure supplies, and LayOut turns each range into runs with a height, baseline and
 * left edge. Draw and XOfChar read those results together with the document, so both need the same
 * box and a document unchanged since LayOut. Fonts come from a FontCache, which owns the GDI
 * handles.
 */
#include "platform/richtext/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/utf8.h"

namespace plat::richtext {

namespace {

inline constexpr int32_t kTabStop = 720;  // half an inch
inline constexpr char32_t kLineBreak = 0x0B;

// The clamp keeps the conversion to int defined when a large distance meets a large scale.
int Px(int64_t twips, double pixelsPerTwip) {
    const double v = std::round(static_cast<double>(twips) * pixelsPerTwip);
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// These are the characters that may hang past the right edge and that do not count towards a
// line's width.
bool IsSpace(char32_t c) { return c == U' ' || c == 0x3000; }
bool IsBreak(char32_t c) { return c == kParagraphBreak || c == kLineBreak; }

// Ideographic scripts break between any two characters.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Measures text in the formats of the document. It keeps references to the document, box and
// cache, so it must not outlive them.
class Measure {
public:
    Measure(const Document& doc, const LayoutBox& box, HDC dc, FontCache& cache)
        : doc_(doc), box_(box), dc_(dc), cache_(cache) {}

    const FontCache::Font& FontOf(int32_t pos) {
        return cache_.Get(dc_, doc_.FormatAt(pos), box_.pixelsPerTwipY, box_.smoothing);
    }

    // Width of the text of [a, b) (tabs and breaks measure nothing here).
    int Width(int32_t a, int32_t b) {
        // Goes through the range in stretches of one format and adds up their widths; a stretch
        // whose font could not be made adds nothing.
        int w = 0;
        while (a < b) {
            const CharFormat& f = doc_.FormatAt(a);
            int32_t e = a + 1;
            while (e < b && doc_.FormatAt(e) == f) ++e;
            text_.clear();
            for (int32_t i = a; i < e; ++i) {
                const char32_t c = doc_.At(i);
                if (c != U'\t' && !IsBreak(c)) AppendUtf8(text_, c);
            }
            if (!text_.empty()) {
                const FontCache::Font& font = cache_.Get(dc_, f, box_.pixelsPerTwipY, box_.smoothing);
                if (font.font != nullptr) {
                    HGDIOBJ old = SelectObject(dc_, font.font);
                    SIZE size{};
                    GetTextExtentPoint32(dc_, text_.data(), static_cast<int>(text_.size()), &size);
                    // The old font goes back at once, so no cached font stays selected in the
                    // context, where GDI could not delete it.
                    SelectObject(dc_, old);
                    w += size.cx;
                }
            }
            a = e;
        }
        return w;
    }

    // The distance from x to the next stop, with x counted from the line's indented left edge. At
    // 1/15 pixel per twip a step is 48 pixels: x = 50 gives 46, and x = 48, already on a stop,
    // gives a full 48. Adding the step before the second remainder keeps a negative x right: -10
    // gives 10.
    int TabWidth(int x) const {
        const int step = std::max(1, Px(kTabStop, box_.pixelsPerTwipX));
        return step - (x % step + step) % step;
    }

private:
    const Document& doc_;
    const LayoutBox& box_;
    HDC dc_;
    FontCache& cache_;
    std::string text_;
};

// Where the next item (word with its spaces, tab, line break, ideograph) of
// the paragraph ends.
int32_t ItemEnd(std::u32string_view chars, int32_t a, int32_t end) {
    // "well-known fact" splits into "well-", "known " and "fact". Spaces belong to the item before
    // them, and spaces at the very start form an item of their own.
    const char32_t c = chars[static_cast<size_t>(a)];
    if (c == U'\t' || c == kLineBreak || IsWide(c)) return a + 1;
    int32_t i = a;
    while (i < end) {
        const char32_t d = chars[static_cast<size_t>(i)];
        if (d == U'\t' || d == kLineBreak || IsSpace(d) || (IsWide(d) && i > a)) break;
        ++i;
        if (d == U'-') break;  // a hyphen ends a word
    }
    while (i < end && IsSpace(chars[static_cast<size_t>(i)])) ++i;
    // An item has at least one character, so the caller's loop moves on.
    return std::max(i, a + 1);
}

// Line breaks of the paragraph piece [a, end).
void BreakParagraph(const Document& doc, int32_t a, int32_t end, bool firstLineOfParagraph, const ParaFormat& p,
                    const LayoutBox& box, Measure& m, std::vector<std::pair<int32_t, int32_t>>& out) {
    // Fills lines greedily, item by item. The range leaves out the paragraph's own break, and out
    // must come in empty, as the test at the end relies on it.
    const std::u32string_view chars = doc.Chars();
    auto avail = [&](bool first) {
        return box.width - Px(int64_t{p.leftIndent} + p.rightIndent + (first ? p.firstIndent : 0), box.pixelsPerTwipX);
    };
    bool firstLine = firstLineOfParagraph;
    int32_t lineStart = a;
    int x = 0;
    int32_t i = a;
    while (i < end) {
        const int32_t e = ItemEnd(chars, i, end);
        const char32_t c = chars[static_cast<size_t>(i)];
        if (c == kLineBreak) {
            // The line break stays in the line it ends, so the ranges leave no gap.
            out.emplace_back(lineStart, e);
            lineStart = i = e;
            x = 0;
            firstLine = false;
            continue;
        }
        if (c == U'\t') {
            // A tab never wraps by itself; it moves x, and the next word wraps if that leaves too
            // little room.
            x += m.TabWidth(x);
            i = e;
            continue;
        }
        // Trailing spaces are left out of the fit test but still advance x. With room for 100
        // pixels and x at 60, a word of 40 with a space of 5 fits; x becomes 105 and the next word
        // wraps.
        int32_t vis = e;
        while (vis > i && IsSpace(chars[static_cast<size_t>(vis - 1)])) --vis;
        const int visible = m.Width(i, vis);
        const int room = avail(firstLine);
        // An item at the start of a line never wraps here, since moving it to another line would
        // repeat without end. The wrapped item is not consumed: it is measured again against the
        // room of the new line.
        if (box.wrap && i > lineStart && x + visible > room) {
            out.emplace_back(lineStart, i);
            lineStart = i;
            x = 0;
            firstLine = false;
            continue;
        }
        // A single character cannot be split, so one that is too wide is left to overhang.
        if (box.wrap && i == lineStart && visible > room && vis - i > 1) {
            // A word wider than the line breaks between characters.
            int32_t lo = i + 1, hi = vis;  // the longest prefix that fits, at least one character
            while (lo < hi) {
                // Rounding up makes lo = mid always advance. With ten characters of 8 pixels and
                // room for 50, lo and hi start at 1 and 10; mid 6 fits (48), 8 and then 7 do not,
                // and the line takes 6.
                const int32_t mid = lo + (hi - lo + 1) / 2;
                if (m.Width(i, mid) <= room) lo = mid;
                else hi = mid - 1;
            }
            out.emplace_back(lineStart, lo);
            lineStart = i = lo;
            x = 0;
            firstLine = false;
            continue;
        }
        x += visible + m.Width(vis, e);
        i = e;
    }
    // A line break at the paragraph's end leaves an empty line after it.
    if (lineStart < end || out.empty() || chars[static_cast<size_t>(end - 1)] == kLineBreak)
        out.emplace_back(lineStart, end);
}

}  // namespace

FontCache::~FontCache() { Clear(); }

// References handed out by Get are invalid after this, and the fonts must not be selected in a
// context when it runs.
void FontCache::Clear() {
    for (auto& [key, f] : fonts_)
        if (f.font != nullptr) DeleteObject(f.font);
    fonts_.clear();
}

// Finds or creates the font for a format at a given scale. The key leaves out colour and baseline
// offset, so formats that differ only in those share a font.
const FontCache::Font& FontCache::Get(HDC dc, const CharFormat& f, double pixelsPerTwip, bool smooth) {
    // At least one pixel, because GDI reads a height of 0 as a request for a default size.
    const int px = std::max(1, Px(f.height, pixelsPerTwip));
    Key key{f.face, px, f.bold, f.italic, f.underline, f.strike, f.charset, f.pitchAndFamily, smooth};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    LOGFONT lf{};
    // A negative height asks GDI for the character height, without the internal leading.
    lf.lfHeight = -px;
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strike;
    lf.lfCharSet = f.charset;
    lf.lfPitchAndFamily = f.pitchAndFamily;
    lf.lfQuality = smooth ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    // The structure starts zeroed and its last byte is never written, so the name stays
    // terminated.
    std::strncpy(lf.lfFaceName, f.face.c_str(), sizeof lf.lfFaceName - 1);
    Font font;
    font.font = CreateFontIndirect(&lf);
    if (font.font != nullptr) {
        // Metrics do not depend on the context; a context that cannot
        // select fonts leaves the screen's to measure in.
        HGDIOBJ old = SelectObject(dc, font.font);
        if (old == nullptr) {
            dc = GetScreenDC();
            old = SelectObject(dc, font.font);
        }
        TEXTMETRIC tm{};
        if (GetTextMetrics(dc, &tm)) {
            font.ascent = tm.tmAscent;
            font.descent = tm.tmDescent;
        }
        // dc may be the screen's by now; the old font goes back into the context it came from.
        SelectObject(dc, old);
    }
    // A font that could not be created is stored too, with a null handle and zero metrics, so it
    // is not tried again until Clear.
    return fonts_.emplace(std::move(key), font).first->second;
}

// Lays out [first, last) until the text or the box height runs out. out.next is where a following
// call goes on, and equals last when everything fitted.
Layout LayOut(const Document& doc, int32_t first, int32_t last, const LayoutBox& box, HDC dc, FontCache& cache) {
    Layout out;
    if (last < 0 || last > doc.Length()) last = doc.Length();
    first = std::clamp(first, 0, last);
    out.next = last;
    Measure m(doc, box, dc, cache);
    const std::u32string_view chars = doc.Chars();
    int y = 0;
    int32_t pos = first;
    std::vector<std::pair<int32_t, int32_t>> breaks;
    while (true) {
        // The body runs before any test for the end, so an empty document or range still gets one
        // line.
        const int32_t para = doc.ParagraphOf(pos);
        const ParaFormat& p = doc.Paragraph(para);
        const int32_t paraStart = doc.ParagraphStart(para);
        const int32_t end = std::min(doc.ParagraphEnd(para), last);
        const bool hasBreak = end < last && end < doc.Length();  // the paragraph's break is in the range
        breaks.clear();
        // A start inside a paragraph, as when text carries on in another box, gets neither the
        // first-line indent nor the space before.
        BreakParagraph(doc, pos, end, pos == paraStart, p, box, m, breaks);
        for (size_t li = 0; li < breaks.size(); ++li) {
            LayoutLine line;
            line.first = breaks[li].first;
            line.last = breaks[li].second;
            const bool lastOfPara = li + 1 == breaks.size();
            // The paragraph's break joins its last line, so the line ranges cover the text without
            // gaps.
            if (lastOfPara && hasBreak) line.last = end + 1;
            const bool firstOfPara = li == 0 && pos == paraStart;
            // Ends up just past the last character that is neither space nor break. Tabs count as
            // visible; trailing spaces get no run and do not shift right-aligned or centred text.
            line.visible = line.first;
            for (int32_t i = line.first; i < line.last; ++i)
                if (!IsSpace(chars[static_cast<size_t>(i)]) && !IsBreak(chars[static_cast<size_t>(i)]))
                    line.visible = i + 1;
            // Runs of one format between tabs, up to the last visible character.
            int x = 0;
            int ascent = 0, descent = 0;
            auto grow = [&](int32_t i) {
                const FontCache::Font& f = m.FontOf(i);
                const int shift = Px(doc.FormatAt(i).offset, box.pixelsPerTwipY);
                // A raised baseline needs more room above and less below: ascent 12 and descent 4
                // with a shift of 3 ask for 15 and 1.
                ascent = std::max(ascent, f.ascent + shift);
                descent = std::max(descent, f.descent - shift);
            };
            for (int32_t i = line.first; i < line.visible;) {
                LayoutRun run;
                run.first = i;
                run.x = x;
                // A tab is a run of its own because its width depends on where it starts.
                if (chars[static_cast<size_t>(i)] == U'\t') {
                    run.last = i + 1;
                    run.tab = true;
                    run.width = m.TabWidth(x);
                } else {
                    const CharFormat& f = doc.FormatAt(i);
                    int32_t e = i + 1;
                    while (e < line.visible && chars[static_cast<size_t>(e)] != U'\t' && doc.FormatAt(e) == f) ++e;
                    run.last = e;
                    run.width = m.Width(i, e);
                }
                grow(i);
                x += run.width;
                i = run.last;
                line.runs.push_back(run);
            }
            line.width = x;
            // A line with nothing visible takes its height from its first character, often the
            // break itself, or at the document's end from the character before.
            if (line.runs.empty()) grow(line.first < doc.Length() ? line.first : std::max(0, line.first - 1));
            // Height by the paragraph's line spacing; the extra room goes above the text.
            const int natural = ascent + descent;
            int h = natural;
            switch (p.lineSpacingRule) {
                case 1: h = natural * 3 / 2; break;
                case 2: h = natural * 2; break;
                case 3: h = std::max(natural, Px(p.lineSpacing, box.pixelsPerTwipY)); break;
                case 4: h = Px(p.lineSpacing, box.pixelsPerTwipY); break;
                // The product is formed in 64 bits because tall text times a large spacing could
                // overflow an int.
                case 5: h = static_cast<int>(int64_t{natural} * p.lineSpacing / 20); break;
                default: break;
            }
            const int before = firstOfPara ? Px(p.spaceBefore, box.pixelsPerTwipY) : 0;
            // Space after is added only where the paragraph really ends, not where the range cuts
            // it short.
            const int after = lastOfPara && (hasBreak || end == doc.Length()) ? Px(p.spaceAfter, box.pixelsPerTwipY) : 0;
            line.top = y;
            line.height = before + h + after;
            line.before = before;
            // Counted from the line's top. With ascent 12, descent 4 and rule 1, h is 24 and the
            // baseline lies at 20, which puts the 8 extra pixels above the text.
            line.baseline = before + h - descent;
            const bool firstLine = firstOfPara;
            const int indent = Px(int64_t{p.leftIndent} + (firstLine ? p.firstIndent : 0), box.pixelsPerTwipX);
            const int room = box.width - indent - Px(p.rightIndent, box.pixelsPerTwipX);
            line.left = indent;
            // With a box of 200 and an indent of 20 the room is 180; a line of 100 then starts at
            // 100 when right-aligned and at 60 when centred.
            if (p.alignment == Align::Right) line.left += room - line.width;
            else if (p.alignment == Align::Center) line.left += (room - line.width) / 2;
            // A line that does not fit is left out whole and next points at its start. If the
            // first line is already too tall, the result has no lines and next equals first, which
            // a caller that loops over boxes has to handle.
            if (y + line.height > box.height) {
                out.next = line.first;
                out.height = y;
                return out;
            }
            y += line.height;
            out.lines.push_back(std::move(line));
        }
        // Steps over the break to the next paragraph's start.
        pos = hasBreak ? end + 1 : end;
        if (pos >= last) {
            // A range ending in a break has one more, empty line.
            if (hasBreak && pos == doc.Length()) continue;
            break;
        }
    }
    out.height = y;
    return out;
}

// Returns the left edge of the character, counted from the layout's origin without the x that Draw
// adds. The text before pos is measured from the start of its run.
int XOfChar(const Document& doc, const LayoutLine& line, int32_t pos, const LayoutBox& box, HDC dc,
            FontCache& cache) {
    Measure m(doc, box, dc, cache);
    for (const LayoutRun& run : line.runs)
        if (pos >= run.first && pos < run.last) return line.left + run.x + (run.tab ? 0 : m.Width(run.first, pos));
    // Past the runs lie trailing spaces and the break: the spaces up to pos are added to the
    // line's width, and the break adds nothing.
    return line.left + line.width + m.Width(line.visible, std::max(line.visible, std::min(pos, line.last)));
}

// A non-null onlyColor draws the text in that one colour and leaves out the backgrounds.
void Draw(const Document& doc, const Layout& layout, const LayoutBox& box, HDC dc, FontCache& cache, int x, int y,
          COLORREF autoColor, const COLORREF* onlyColor) {
    // Baseline alignment lets runs of different sizes on a line share one y.
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    std::string text;
    for (const LayoutLine& line : layout.lines) {
        for (const LayoutRun& run : line.runs) {
            const CharFormat& f = doc.FormatAt(run.first);
            const int left = x + line.left + run.x;
            if (!f.autoBack && onlyColor == nullptr) {
                HBRUSH brush = CreateSolidBrush(f.backColor);
                // The fill covers the whole line height, including paragraph spacing.
                const RECT r{left, y + line.top, left + run.width, y + line.top + line.height};
                FillRect(dc, &r, brush);
                DeleteObject(brush);
            }
            // Tabs come this far only for their background.
            if (run.tab) continue;
            const FontCache::Font& font = cache.Get(dc, f, box.pixelsPerTwipY, box.smoothing);
            if (font.font == nullptr) continue;
            text.clear();
            for (int32_t i = run.first; i < run.last; ++i) AppendUtf8(text, doc.At(i));
            HGDIOBJ old = SelectObject(dc, font.font);
            SetTextColor(dc, onlyColor != nullptr ? *onlyColor : f.autoColor ? autoColor : f.color);
            // Subtracting the offset moves text up when it is positive, matching the room LayOut
            // reserved for it.
            TextOut(dc, left, y + line.top + line.baseline - Px(f.offset, box.pixelsPerTwipY), text.data(),
                    static_cast<int>(text.size()));
            SelectObject(dc, old);
        }
    }
    // The context goes back to the caller with its colour, mode and alignment as they were.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
}

}  // namespace plat::richtext
