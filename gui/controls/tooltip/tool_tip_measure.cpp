/*
 * Measures a tooltip's text and, when it is wider than a forced width, rewraps it and measures
 * again. MeasureToolTip drives this: Measure walks the lines, stores their sizes, the line count
 * and the band heights in the tool, and returns the total size; Wrap builds the new text from
 * those results. Walk and Wrap both take links in the order of their placeholders, so the text and
 * the tool's link list must stay in step. The layout code later relies on the stored band heights.
 */
#include "gui/controls/tooltip/tool_tip_measure.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/text/utf8.h"

namespace {

bool IsMark(char c) { return c == kToolTipGraphicLinkMark || c == kToolTipTextLinkMark; }

struct LinkExtent {
    LONG width = 0;
    LONG height = 0;  // a graphic link's image height, else 0
};

// A text link is as wide as its label. A graphic link with a label and two non-negative side
// widths adds those to the label; otherwise its plain image gives the size, and without an image
// it takes no room. Only the image case returns a height, so other links never raise their line.
LinkExtent MeasureLink(const ToolTipLink& link, const ToolTipTextMeasure& measure) {
    LinkExtent e;
    if (!link.graphic) {
        e.width = measure(link.label, link.font).cx;
    } else if (!link.label.empty() && link.leftWidth >= 0 && link.rightWidth >= 0) {
        e.width = measure(link.label, link.font).cx + link.leftWidth + link.rightWidth;
    } else if (link.plain != nullptr) {
        e.width = link.plain->GetWidth();
        e.height = std::abs(link.plain->GetHeight());
    }
    return e;
}

// The band a line is drawn in: the footer's last lines, the header's first, else the body.
template <typename Entry>
auto& BandOfLine(Entry& tool, int line, int lineCount) {
    if (tool.footer.lines > 0 && line >= lineCount - tool.footer.lines) return tool.footer;
    if (line < tool.header.lines) return tool.header;
    return tool.body;
}

LONG BandMargin(const ToolTipBand& band) { return 2 * band.borderSize + band.spacing[0] + band.spacing[2]; }

LONG BandFrame(const ToolTipBand& band) { return band.spacing[1] + band.spacing[3] + 2 * band.borderSize; }

// Steps through the text line by line; a placeholder takes the next link.
struct Walk {
    const ToolTipEntry& tool;
    const ToolTipTextMeasure& measure;
    bool singleLine;

    // The size of every line, at least the standard height, into `lines`
    // (its room kept). Text runs are measured where they lie in the text.
    void Lines(LONG standard, std::vector<SIZE>& lines) const {
        lines.clear();
        SIZE current{0, standard};
        const std::string_view text = tool.text;
        size_t runStart = 0;
        size_t link = 0;
        auto flush = [&](size_t end) {
            if (end > runStart) current.cx += RunWidth(text.substr(runStart, end - runStart));
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n' && !singleLine) {
                flush(i);
                lines.push_back(current);
                current = SIZE{0, standard};
                runStart = i + 1;
            } else if (IsMark(c) && link < tool.links.size()) {
                flush(i);
                const LinkExtent e = MeasureLink(tool.links[link++], measure);
                current.cx += e.width;
                current.cy = std::max(current.cy, e.height);
                runStart = i + 1;
            }
        }
        flush(text.size());
        // The last line has no line feed to close it, so it is added here; even an empty text
        // yields one line.
        lines.push_back(current);
    }

    // On one line a line feed is measured as a space.
    LONG RunWidth(std::string_view run) const {
        if (!singleLine || run.find('\n') == std::string_view::npos) return measure(run, 0).cx;
        std::string spaced(run);
        std::replace(spaced.begin(), spaced.end(), '\n', ' ');
        return measure(spaced, 0).cx;
    }
};

ToolTipMeasurement Measure(ToolTipEntry& tool, const ToolTipTextMeasure& measure, bool singleLine) {
    ToolTipMeasurement m;
    m.standardLineHeight = measure(tool.text, 0).cy;
    const Walk walk{tool, measure, singleLine};
    walk.Lines(m.standardLineHeight, tool.lineSizes);
    tool.lineCount = static_cast<int>(tool.lineSizes.size());
    LONG widest = 0;
    LONG heights = 0;
    // The heights are summed up below, and a tool is measured twice when it wraps, so they must
    // start from zero.
    tool.header.height = tool.body.height = tool.footer.height = 0;
    for (int i = 0; i < tool.lineCount; ++i) {
        ToolTipBand& band = BandOfLine(tool, i, tool.lineCount);
        widest = std::max(widest, tool.lineSizes[i].cx + BandMargin(band));
        heights += tool.lineSizes[i].cy;
        band.height += tool.lineSizes[i].cy;
    }
    // Every band gets its frame here, but the total further down counts the header's and footer's
    // frames only when they have lines.
    for (ToolTipBand* band : {&tool.header, &tool.body, &tool.footer}) band->height += BandFrame(*band);
    // With tool spacing 3 on all sides, border 1, a body without frame and one line of 50 by 16,
    // the size is 3 + 3 + 2 + 50 = 58 wide and 3 + 3 + 2 + 16 = 24 high.
    m.size.cx = tool.spacing[0] + tool.spacing[2] + 2 * tool.borderSize + widest;
    m.size.cy = tool.spacing[1] + tool.spacing[3] + 2 * tool.borderSize + heights + BandFrame(tool.body);
    if (tool.header.lines > 0) m.size.cy += BandFrame(tool.header);
    if (tool.footer.lines > 0) m.size.cy += BandFrame(tool.footer);
    m.multiLine = tool.lineCount >= 2;
    return m;
}

// One piece of a line when wrapping: a character (whole UTF-8 sequence) or a link.
struct Piece {
    std::string text;
    LONG width = 0;
    bool space = false;
};

// Returns the text with extra line feeds at spaces; existing line feeds stay. It needs the line
// count of an earlier Measure to find each line's band. Widths are summed character by character,
// so they can differ from the whole runs that Walk measures.
std::string Wrap(const ToolTipEntry& tool, const ToolTipTextMeasure& measure, LONG forcedWidth) {
    std::string out;
    // The link index runs on across lines, because placeholders are matched over the whole text.
    size_t link = 0;
    size_t start = 0;
    const std::string& text = tool.text;
    for (int line = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<Piece> pieces;
        for (size_t i = start; i < end;) {
            Piece p;
            if (IsMark(text[i]) && link < tool.links.size()) {
                p.text = text.substr(i, 1);
                p.width = MeasureLink(tool.links[link++], measure).width;
                ++i;
            } else {
                char32_t cp = 0;
                const size_t length = plat::DecodeUtf8Char(text, i, cp);
                p.text = text.substr(i, length);
                p.width = measure(p.text, 0).cx;
                p.space = p.text == " ";
                i += length;
            }
            pieces.push_back(std::move(p));
        }
        const ToolTipBand& band = BandOfLine(tool, line, tool.lineCount);
        const LONG wrap =
            forcedWidth - 2 * (band.borderSize + tool.borderSize) - band.spacing[0] - band.spacing[2];
        auto widthOf = [](const std::vector<Piece>& v, size_t from) {
            LONG w = 0;
            for (size_t i = from; i < v.size(); ++i) w += v[i].width;
            return w;
        };
        if (line > 0) out += '\n';
        size_t from = 0;
        bool firstPiece = true;
        // With a wrap width of 50 and characters 10 wide, "aaa bbb ccc" reaches 50 at the first b,
        // breaks at the space before it, and ends as three lines. If a word is wider than the
        // limit, the scan runs on to the next space and breaks there. Each pass consumes at least
        // one space, so the loop ends; a limit of zero or less leaves the line whole.
        while (wrap > 0 && widthOf(pieces, from) > wrap) {
            LONG total = 0;
            size_t lastSpace = std::string::npos;
            for (size_t i = from; i < pieces.size(); ++i) {
                total += pieces[i].width;
                if (pieces[i].space) lastSpace = i;
                if (total >= wrap && lastSpace != std::string::npos) break;
            }
            if (lastSpace == std::string::npos) break;  // one word: it stays whole
            if (!firstPiece) out += '\n';
            for (size_t i = from; i < lastSpace; ++i) out += pieces[i].text;
            firstPiece = false;
            // The spaces at a break are dropped, so the next line starts with a word.
            from = lastSpace;
            while (from < pieces.size() && pieces[from].space) ++from;
        }
        if (!firstPiece) out += '\n';
        for (size_t i = from; i < pieces.size(); ++i) out += pieces[i].text;
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

ToolTipMeasurement MeasureToolTip(ToolTipEntry& tool, const ToolTipTextMeasure& measure, bool singleLine) {
    ToolTipMeasurement m = Measure(tool, measure, singleLine);
    // A negative forced width means no limit.
    if (!singleLine && tool.forcedWidth >= 0 && tool.forcedWidth < m.size.cx) {
        tool.text = Wrap(tool, measure, tool.forcedWidth);
        // The line sizes, line count and band heights still describe the old text, so they are all
        // taken again.
        m = Measure(tool, measure, singleLine);
    }
    return m;
}
