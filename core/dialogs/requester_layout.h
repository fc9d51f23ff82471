#pragma once
// The layout arithmetic of the requester dialog, as pure functions over a
// text-measuring interface: splitting and word-wrapping the message, sizing
// the text block and the button row, and placing every control. The dialog
// window itself supplies real font metrics; tests use a fixed-metric font.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Caps of the requester's content.
inline constexpr int kReqMaxTextWidth = 560;
inline constexpr int kReqMaxTextHeight = 360;
inline constexpr int kReqMaxButtonWidth = 140;
// A text block is kept at most about this many times wider than tall.
inline constexpr int kReqMaxBlockAspect = 6;

struct ReqRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    void Offset(int dx, int dy);
    void MoveTo(int x, int y);
    bool operator==(const ReqRect&) const = default;
};

// Measures one line of text in the font of a control, without prefix
// characters; tabs are expanded when asked. False when it cannot be measured.
class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    virtual bool MeasureLine(std::string_view line, bool expandTabs, int& width,
                             int& height) const = 0;
};

// Spacing values of the skin (section "QZGUIRequester").
struct ReqSpacing {
    int border = 10;       // "offsetBorder"
    int margin = 12;       // "offsetMargin"
    int titleOffset = 5;   // "offsetTitle"
    int buttonGap = 3;     // "offsetButton"
    int subline = 5;       // "offsetSubline"
    int inset = 1;         // "offsetInset"
};

// Visible-part bits of the requester.
inline constexpr uint32_t kReqPartIcon = 0x02;
inline constexpr uint32_t kReqPartText = 0x04;
inline constexpr uint32_t kReqPartCheck = 0x08;
inline constexpr uint32_t kReqPartButton1 = 0x20;
inline constexpr uint32_t kReqPartButton2 = 0x80;
inline constexpr uint32_t kReqPartButton3 = 0x200;
inline constexpr uint32_t kReqPartButton4 = 0x800;
inline constexpr uint32_t kReqPartButtons[4] = {kReqPartButton1, kReqPartButton2, kReqPartButton3,
                                                kReqPartButton4};

// Requester style bits that govern wrapping.
inline constexpr uint32_t kReqNoBreakSlash = 0x02;
inline constexpr uint32_t kReqNoBreakBackslash = 0x04;
inline constexpr uint32_t kReqNoBreakBlank = 0x08;
inline constexpr uint32_t kReqNoBreakComma = 0x10;
inline constexpr uint32_t kReqNoBreakFullStop = 0x20;
inline constexpr uint32_t kReqNoBreakHyphen = 0x40;
inline constexpr uint32_t kReqNoBreakSemicolon = 0x80;
inline constexpr uint32_t kReqKeepBlanks = 0x100;

// Lines of a text: split at line feeds, carriage returns dropped, empty lines
// before the first non-empty line and at the end dropped.
std::vector<std::string> SplitRequesterLines(std::string_view text);

// Width of the widest line and lines x the tallest line height; false when a
// line cannot be measured (the sizes are then 0).
bool MeasureTextBlock(const std::vector<std::string>& lines, const ITextMetrics& font,
                      bool expandTabs, int& width, int& height);

// Narrows a block that is more than six times wider than tall to about six to
// one, and to at most 560 pixels.
int BalanceBlockWidth(int width, int height);

// Wraps every line wider than the width after slash, backslash, blank, comma,
// full stop, hyphen or semicolon (each unless its style bit forbids it); a
// piece wider than the width is cut between characters, and every line keeps
// at least one character. Unless kReqKeepBlanks, lines lose outer blanks.
std::vector<std::string> WrapTextLines(uint32_t style, const std::vector<std::string>& lines,
                                       const ITextMetrics& font, int width);

// What the text layout needs of the dialog, before it is laid out.
struct ReqTextGeometry {
    int dialogWindowWidth = 0;
    ReqRect textControl;     // 371
    int textClientWidth = 0;
    int textClientHeight = 0;
    bool hasCheckBox = false;
    ReqRect checkBox;        // 1026
    bool hasCheckLabel = false;
    ReqRect checkLabel;      // 1027
    struct Button {
        bool present = false;  // the control exists in the dialog (hidden ones count)
        int windowWidth = 0;
        int clientWidth = 0;
    };
    std::array<Button, 4> buttons;
    int buttonGap = 3;
};

struct ReqTextLayout {
    bool laidOut = false;          // false when the message had no line
    std::string text;              // wrapped lines joined with "\r\n"
    std::vector<std::string> checkLines;  // the check text wrapped (for sizing only)
    int contentWidth = 0;          // the final content width
    bool rowCounted = false;
    int rowWidth = 0;
    ReqRect textControl;
    ReqRect checkBox;
    ReqRect checkLabel;
    int growWidth = 0;             // the dialog window and its background grow by these
    int growHeight = 0;
};

// Sizes the message text (and check text) of a requester: balanced block,
// content width from text, button row and check text, wrapping, and the
// growth of the text control, check box, label and dialog. The button texts
// are measured without tab expansion, the texts with it.
ReqTextLayout LayoutRequesterText(uint32_t style, std::string_view text, std::string_view checkText,
                                  const std::array<std::string, 4>& buttonTexts,
                                  const ReqTextGeometry& geometry, const ITextMetrics& textFont,
                                  const ITextMetrics& checkFont, const ITextMetrics& buttonFont);

// Every control of the requester, before and after arranging.
struct ReqControls {
    ReqRect background;    // 4285
    ReqRect buttonRow;     // 4223
    ReqRect content;       // 1227
    ReqRect closeButton;   // 4283
    ReqRect caption;       // 5831
    ReqRect separator;     // 4282
    ReqRect iconPlace;     // 5090
    ReqRect text;          // 371
    ReqRect checkBox;      // 1026
    ReqRect checkLabel;    // 1027 (moves with the check box)
    std::array<ReqRect, 4> buttons;
};

struct ReqArrangement {
    ReqControls controls;
    int width = 0;         // content width and height of the dialog's client area
    int height = 0;
    int growWidth = 0;     // the dialog window changes its size by these
    int growHeight = 0;
};

// Places the controls from the visible parts, the icon size and the spacing.
ReqArrangement ArrangeRequesterControls(const ReqControls& controls, uint32_t visibleParts,
                                        int iconWidth, int iconHeight, const ReqSpacing& spacing,
                                        int clientWidth, int clientHeight);
