/*
 * Works out the size and place of a message dialog's parts, keeping no state between calls.
 * LayoutRequesterText splits the message into lines, picks a content width from the unwrapped
 * text, the button row and the check text, wraps to that width, and measures again to tell how far
 * the controls must grow. ArrangeRequesterControls takes control rectangles in whatever size the
 * caller gives them, derives the client size from the visible ones and moves them into place. Text
 * sizes come only from the ITextMetrics passed in, so each text needs the metrics of the control
 * that shows it.
 */
#include "core/dialogs/requester_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"

void ReqRect::Offset(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

// Moves by the difference to the present corner, so width and height are kept.
void ReqRect::MoveTo(int x, int y)
{
    Offset(x - left, y - top);
}

namespace {

struct WrapSeparator {
    char character;
    uint32_t noBreakBit;
};

// The separators are all ASCII, so comparing single bytes cannot hit the inside of a multi-byte
// UTF-8 character.
constexpr WrapSeparator kSeparators[] = {
    {'/', kReqNoBreakSlash},      {'\\', kReqNoBreakBackslash}, {' ', kReqNoBreakBlank},
    {',', kReqNoBreakComma},      {'.', kReqNoBreakFullStop},   {'-', kReqNoBreakHyphen},
    {';', kReqNoBreakSemicolon}};

// A set style bit forbids the break, and a character not in the table never allows one.
bool IsBreakAfter(char c, uint32_t style)
{
    for (const WrapSeparator& separator : kSeparators) {
        if (separator.character == c) {
            return (style & separator.noBreakBit) == 0;
        }
    }
    return false;
}

// Width of a text in a font; an unmeasurable text counts as fitting anywhere.
int WidthOf(const ITextMetrics& font, std::string_view text)
{
    int width = 0;
    int height = 0;
    return font.MeasureLine(text, true, width, height) ? width : 0;
}

// Byte length of the part of a line that is taken into one wrapped line.
size_t TakeLength(uint32_t style, std::string_view line, const ITextMetrics& font, int width)
{
    // Pieces end after each separator, but a separator at the very end cuts nothing.
    std::vector<size_t> pieceEnds;
    // Stops one byte early because the whole line is added below as the last piece; a final
    // separator would otherwise give the same end twice.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (IsBreakAfter(line[i], style)) {
            pieceEnds.push_back(i + 1);
        }
    }
    pieceEnds.push_back(line.size());

    size_t taken = 0;
    for (size_t end : pieceEnds) {
        // Measures from the line's start rather than adding up pieces, so tabs expand as they will
        // in the finished line. With 10 pixels per character and width 30, "ab cd" has ends 3 and
        // 5: "ab " fits, the whole does not, and 3 bytes are taken.
        if (WidthOf(font, line.substr(0, end)) <= width) {
            taken = end;
            continue;
        }
        // This piece no longer fits. A piece too wide on its own is cut
        // between characters; otherwise the line ends before it.
        if (WidthOf(font, line.substr(taken, end - taken)) > width) {
            // The cut starts behind what already fits, so an overlong piece first fills the
            // current line. With 10 pixels per character and width 30, "a bbbbb" gives "a b", not
            // "a ".
            size_t pos = taken;
            while (pos < end) {
                char32_t cp = 0;
                const size_t step = plat::DecodeUtf8Char(line, pos, cp);
                if (WidthOf(font, line.substr(0, pos + step)) > width) {
                    break;
                }
                pos += step;
            }
            taken = pos;
        }
        break;
    }
    // Reached when not even the first character fits. Taking it anyway makes the loop in
    // WrapTextLines advance; with 0 bytes taken it would never end.
    if (taken == 0) {
        char32_t cp = 0;
        taken = plat::DecodeUtf8Char(line, 0, cp);  // every line keeps one character
    }
    return taken;
}

// Strips blanks only, not tabs. A line made of blanks becomes empty but remains a line.
std::string_view TrimLineBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// An uncounted row has width 0 and leaves the content width alone.
struct ButtonRow {
    bool counted = false;
    int width = 0;
};

// The row counts only if the present buttons run from the first without a hole, all their texts
// can be measured and at least one text is not empty. All buttons are then sized for the widest
// text.
ButtonRow MeasureButtonRow(const std::array<std::string, 4>& texts, const ReqTextGeometry& geometry,
                           const ITextMetrics& font)
{
    ButtonRow row;
    if (!geometry.buttons[0].present) {
        return row;
    }
    int widest = 0;
    bool anyText = false;
    bool missingSeen = false;
    int count = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (!geometry.buttons[i].present) {
            missingSeen = true;
            continue;
        }
        if (missingSeen) {
            return row;  // a button after a missing one: the row does not count
        }
        int width = 0;
        int height = 0;
        if (!font.MeasureLine(texts[i], false, width, height)) {
            return row;
        }
        widest = std::max(widest, width);
        anyText = anyText || !texts[i].empty();
        ++count;
    }
    if (!anyText) {
        return row;
    }
    widest = std::min(widest, kReqMaxButtonWidth);
    int sum = 0;
    int narrowest = 0;
    for (int i = 0; i < count; ++i) {
        const ReqTextGeometry::Button& button = geometry.buttons[static_cast<size_t>(i)];
        // The frame is what the window adds around its client area. For a window of 80, a client
        // width of 76 and a widest text of 100, the button needs 100 + 4 = 104. The cap limits
        // growth only: a button already wider than kReqMaxButtonWidth keeps its width.
        const int frame = button.windowWidth - button.clientWidth;
        const int width = std::max(button.windowWidth, std::min(kReqMaxButtonWidth, widest + frame));
        sum += width;
        narrowest = i == 0 ? width : std::min(narrowest, width);
    }
    const int gaps = (count - 1) * geometry.buttonGap;
    row.width = sum + gaps;
    if (row.width > kReqMaxTextWidth) {
        // Four buttons of 140 with gaps of 3 need 569, over the 560 limit. The share is (560 - 9)
        // / 4 = 137; no button is narrower than that, so the row becomes 551. With one button
        // below the share it becomes the full 560.
        const int share = (kReqMaxTextWidth - gaps) / count;
        row.width = narrowest < share ? kReqMaxTextWidth : kReqMaxTextWidth - gaps;
    }
    row.counted = true;
    return row;
}

}  // namespace

// "\nA\r\n\nB\n" gives "A", "" and "B": inner empty lines survive. A line of blanks is not empty
// and is kept, even at the ends.
std::vector<std::string> SplitRequesterLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current.push_back(c);
        }
    }
    lines.push_back(current);
    const auto firstNonEmpty =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    // If every line is empty this erases them all, and the empty result is how LayoutRequesterText
    // recognises a message without text.
    lines.erase(lines.begin(), firstNonEmpty);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Every line counts with the tallest height, so empty lines take full space. No lines at all is a
// success with size 0 by 0.
bool MeasureTextBlock(const std::vector<std::string>& lines, const ITextMetrics& font,
                      bool expandTabs, int& width, int& height)
{
    width = 0;
    height = 0;
    int tallest = 0;
    for (const std::string& line : lines) {
        int w = 0;
        int h = 0;
        if (!font.MeasureLine(line, expandTabs, w, h)) {
            width = height = 0;
            return false;
        }
        width = std::max(width, w);
        tallest = std::max(tallest, h);
    }
    height = static_cast<int>(lines.size()) * tallest;
    return true;
}

int BalanceBlockWidth(int width, int height)
{
    // Keeps the area and solves for the width at the wanted aspect. A line of 900 by 15 has ratio
    // 60 and becomes sqrt(6 * 900 * 15) = 284. The division is integral, so 100 by 15 counts as 6
    // and stays as it is. The height test avoids dividing by zero, and the cast comes first so
    // that the product is not computed in int.
    if (height > 0 && width / height > kReqMaxBlockAspect) {
        width = static_cast<int>(std::sqrt(static_cast<double>(kReqMaxBlockAspect) * width * height));
    }
    return std::min(width, kReqMaxTextWidth);
}

std::vector<std::string> WrapTextLines(uint32_t style, const std::vector<std::string>& lines,
                                       const ITextMetrics& font, int width)
{
    std::vector<std::string> wrapped;
    for (const std::string& original : lines) {
        std::string_view rest = original;
        while (!rest.empty() && WidthOf(font, rest) > width) {
            const size_t taken = TakeLength(style, rest, font, width);
            wrapped.emplace_back(rest.substr(0, taken));
            rest.remove_prefix(taken);
        }
        // Keeps the remainder that fits, and empty lines of the original. When the loop has used
        // up a line completely, nothing is added, which avoids a stray empty line.
        if (!rest.empty() || original.empty()) {
            wrapped.emplace_back(rest);
        }
    }
    // Trimming has to follow wrapping, because a break after a blank leaves that blank at the
    // line's end. It also applies to lines that were never wrapped.
    if ((style & kReqKeepBlanks) == 0) {
        for (std::string& line : wrapped) {
            // The trimmed view points into the same string, so it is copied to a new one before
            // the assignment.
            line = std::string(TrimLineBlanks(line));
        }
    }
    return wrapped;
}

// The width is settled before wrapping, since wrapping needs it, and then set again from the
// wrapped lines, which are often narrower. The heights can only be known after that second
// measurement.
ReqTextLayout LayoutRequesterText(uint32_t style, std::string_view text, std::string_view checkText,
                                  const std::array<std::string, 4>& buttonTexts,
                                  const ReqTextGeometry& geometry, const ITextMetrics& textFont,
                                  const ITextMetrics& checkFont, const ITextMetrics& buttonFont)
{
    ReqTextLayout layout;
    layout.textControl = geometry.textControl;
    layout.checkBox = geometry.checkBox;
    layout.checkLabel = geometry.checkLabel;

    const std::vector<std::string> lines = SplitRequesterLines(text);
    const std::vector<std::string> checkLines = SplitRequesterLines(checkText);
    // Without a message line the control rectangles go back unchanged with no growth, whatever the
    // check text holds.
    if (lines.empty()) {
        return layout;
    }
    layout.laidOut = true;

    // The message as a balanced block.
    int blockWidth = 0;
    int blockHeight = 0;
    // If measuring fails the sizes are 0, and the dialog's own window width decides below.
    MeasureTextBlock(lines, textFont, true, blockWidth, blockHeight);
    int contentWidth = std::max(geometry.dialogWindowWidth, BalanceBlockWidth(blockWidth, blockHeight));

    // The button row may widen the content.
    const ButtonRow row = MeasureButtonRow(buttonTexts, geometry, buttonFont);
    layout.rowCounted = row.counted;
    layout.rowWidth = row.width;
    if (row.counted) {
        contentWidth = std::max(contentWidth, row.width);
    }

    // The check text beside its box, as a balanced block as well.
    const bool checkBeside = geometry.hasCheckBox && geometry.hasCheckLabel;
    int checkOffset = 0;
    int checkWrapWidth = 0;
    if (checkBeside) {
        // The label starts this far right of the box, so the offset is added to the check text's
        // width here and taken off again to get its wrapping width.
        checkOffset = geometry.checkLabel.left - geometry.checkBox.left;
        int checkWidth = 0;
        int checkHeight = 0;
        MeasureTextBlock(checkLines, checkFont, true, checkWidth, checkHeight);
        checkWidth = BalanceBlockWidth(checkWidth, checkHeight);
        contentWidth = std::max(contentWidth, std::min(kReqMaxTextWidth, checkOffset + checkWidth));
        checkWrapWidth = contentWidth - checkOffset;
    }

    const std::vector<std::string> wrapped = WrapTextLines(style, lines, textFont, contentWidth);
    // Without a label of its own the check text is the box's text and stays unwrapped.
    layout.checkLines = checkBeside ? WrapTextLines(style, checkLines, checkFont, checkWrapWidth)
                                    : checkLines;

    int textWidth = 0;
    int textHeight = 0;
    MeasureTextBlock(wrapped, textFont, true, textWidth, textHeight);
    // One spare pixel is added in each direction; the height is then capped, so a very long text
    // does not make the control grow further.
    textWidth += 1;
    textHeight = std::min(textHeight + 1, kReqMaxTextHeight);
    int checkWrappedWidth = 0;
    int checkWrappedHeight = 0;
    const bool checkMeasured =
        checkBeside && !layout.checkLines.empty() &&
        MeasureTextBlock(layout.checkLines, checkFont, true, checkWrappedWidth, checkWrappedHeight);
    // Without a check box the content shrinks to the wrapped text. With a measured label it is the
    // wider of text and label; with a box but no measured label, the width used for wrapping
    // stays.
    if (!geometry.hasCheckBox) {
        contentWidth = textWidth;
    } else if (checkMeasured) {
        contentWidth = std::max(textWidth, checkOffset + checkWrappedWidth + 1);
    }
    // Applied again because the width may just have shrunk below the button row.
    if (row.counted) {
        contentWidth = std::max(contentWidth, row.width);
    }
    layout.contentWidth = contentWidth;

    for (size_t i = 0; i < wrapped.size(); ++i) {
        if (i > 0) {
            layout.text += "\r\n";
        }
        layout.text += wrapped[i];
    }

    // The controls grow to hold the texts.
    const int growWidth = std::max(0, contentWidth - geometry.textClientWidth);
    const int growText = std::max(0, textHeight - geometry.textClientHeight);
    layout.textControl.right += growWidth;
    layout.textControl.bottom += growText;
    int growHeight = growText;
    if (geometry.hasCheckBox) {
        // Box and label move down by what the text grew, so their distance to it stays the same.
        layout.checkBox.Offset(0, growText);
        if (geometry.hasCheckLabel) {
            layout.checkLabel.Offset(0, growText);
            // Two label lines of 15 need 32 pixels; a label 20 high grows by 12, which is added to
            // the dialog's growth.
            const int labelNeeds = std::min(checkWrappedHeight + 2, kReqMaxTextHeight);
            const int growLabel = std::max(0, labelNeeds - geometry.checkLabel.Height());
            layout.checkLabel.bottom += growLabel;
            growHeight += growLabel;
        }
    }
    layout.growWidth = growWidth;
    layout.growHeight = growHeight;
    return layout;
}

// Reads the old positions from the parameter and writes to the copy in the result, so a move
// already made does not distort later differences.
ReqArrangement ArrangeRequesterControls(const ReqControls& controls, uint32_t visibleParts,
                                        int iconWidth, int iconHeight, const ReqSpacing& spacing,
                                        int clientWidth, int clientHeight)
{
    ReqArrangement result;
    ReqControls& c = result.controls;
    c = controls;
    const bool icon = (visibleParts & kReqPartIcon) != 0;
    const bool text = (visibleParts & kReqPartText) != 0;
    const bool check = (visibleParts & kReqPartCheck) != 0;
    const int shownIconWidth = icon ? iconWidth : 0;

    // Content width: icon and text, icon and check box, or the button row.
    int buttonsWidth = 0;
    int visibleButtons = 0;
    for (size_t i = 0; i < 4; ++i) {
        if ((visibleParts & kReqPartButtons[i]) != 0) {
            buttonsWidth += controls.buttons[i].Width();
            ++visibleButtons;
        }
    }
    // With the default spacing, a 32 pixel icon and a 200 pixel text, this is 20 + 32 + 200 + 12 =
    // 264. The margin counts only when both stand side by side.
    const int widthText = 2 * spacing.border + shownIconWidth + (text ? controls.text.Width() : 0) +
                          (icon && text ? spacing.margin : 0);
    const int widthCheck = 2 * spacing.border + shownIconWidth +
                           (check ? controls.checkBox.Width() : 0) +
                           (icon && check ? spacing.margin : 0);
    const int widthButtons = 2 * spacing.subline + buttonsWidth +
                             std::max(0, visibleButtons - 1) * spacing.buttonGap;
    const int width = std::max({widthText, widthCheck, widthButtons});

    // Content height: icon column or text and check column, over the button row.
    const int top = controls.separator.bottom + spacing.border;
    const int rowHeight = controls.buttonRow.Height();
    // Icon and text share the same top, so the taller column decides. For top 35, icon height 32,
    // text height 45 and a row of 30, the columns give 109 and 122, and the height is 122.
    const int heightIcon = top + (icon ? iconHeight + spacing.margin : 0) + rowHeight;
    const int heightText = top + (text ? controls.text.Height() : 0) +
                           (check ? controls.checkBox.Height() : 0) + rowHeight +
                           spacing.margin * ((text ? 1 : 0) + (check ? 1 : 0));
    const int height = std::max(heightIcon, heightText);

    // Backgrounds and the button row at the bottom.
    c.background.right = c.background.left + width;
    c.background.bottom = c.background.top + height;
    c.buttonRow.left = spacing.inset;
    c.buttonRow.right = width - spacing.inset;
    // The buttons shift by the same amount as their row, hidden ones too, and so keep their place
    // in it. The shift may be negative.
    const int rowDown = (height - spacing.inset) - controls.buttonRow.bottom;
    c.buttonRow.Offset(0, rowDown);
    for (ReqRect& button : c.buttons) {
        button.Offset(0, rowDown);
    }
    // Ends at the top of the button row, so the row must have been moved first.
    c.content = {spacing.inset, spacing.inset, c.buttonRow.right, c.buttonRow.top};

    // Caption row: close button, caption label and separator line.
    const int closeRight = c.content.right - spacing.titleOffset;
    // Must precede the caption, whose right edge is taken from the moved close button.
    c.closeButton.Offset(closeRight - controls.closeButton.right, 0);
    c.caption.left = c.content.left + spacing.titleOffset;
    c.caption.right = c.closeButton.left - spacing.titleOffset;
    c.separator.left = c.content.left + spacing.titleOffset;
    c.separator.right = c.content.right - spacing.titleOffset;

    // Icon, text and check box.
    c.iconPlace.MoveTo(spacing.border, top);
    const int textLeft = icon ? spacing.border + iconWidth + spacing.margin : spacing.border;
    c.text.MoveTo(textLeft, top);
    const int checkDx = textLeft - controls.checkBox.left;
    // Uses the bottom of the text after its move, so the text has to be placed first. The label
    // takes the same shift as the box and stays aligned with it.
    const int checkDy = c.text.bottom + spacing.margin - controls.checkBox.top;
    c.checkBox.Offset(checkDx, checkDy);
    c.checkLabel.Offset(checkDx, checkDy);

    // Visible buttons right-aligned, button 4 first.
    int edge = width - spacing.subline;
    for (size_t i = 4; i-- > 0;) {
        if ((visibleParts & kReqPartButtons[i]) == 0) {
            continue;
        }
        c.buttons[i].Offset(edge - controls.buttons[i].right, 0);
        edge = c.buttons[i].left - spacing.buttonGap;
    }

    result.width = width;
    result.height = height;
    // These may be negative, in which case the dialog shrinks.
    result.growWidth = width - clientWidth;
    result.growHeight = height - clientHeight;
    return result;
}
