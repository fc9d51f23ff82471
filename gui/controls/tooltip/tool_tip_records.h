#pragma once
// What a rich tooltip keeps per tool: the displayed text with its link
// placeholders, the three bands (header, body, footer) with their colours,
// frames and spacings, the links and the decorative images, and the fonts the
// links name. Images are shared between an entry and the copies made from it
// (a tool starts as a copy of the tip's default style); they are never changed
// once made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

class CQZ_DIB;

// Placeholders of the displayed text.
inline constexpr char kToolTipGraphicLinkMark = '\x01';
inline constexpr char kToolTipTextLinkMark = '\x02';

// Outline style bits ("TT_DWSTYLE").
inline constexpr int kToolTipRounded = 0x1;
inline constexpr int kToolTipBalloon = 0x2;

// Link states.
inline constexpr int kToolTipLinkPlain = 1;
inline constexpr int kToolTipLinkMover = 2;
inline constexpr int kToolTipLinkPressed = 3;

struct ToolTipBand {
    COLORREF background = RGB(255, 255, 225);
    COLORREF foreground = RGB(0, 0, 0);
    int height = 0;
    // Header: the first lines; footer: the last lines; the body's is unused.
    int lines = 0;
    // 0 left, 2 right, 6 centred.
    int alignment = 6;
    COLORREF borderColor = RGB(0, 0, 0);
    int borderSize = 0;
    int spacing[4] = {3, 3, 3, 3};  // left, top, right, bottom
};

struct ToolTipLink {
    RECT rect{-1, -1, -1, -1};
    bool graphic = false;
    std::shared_ptr<const CQZ_DIB> mover, pressed, plain;
    std::string label;
    COLORREF plainColor = RGB(40, 40, 200);
    COLORREF moverColor = RGB(100, 100, 100);
    COLORREF pressedColor = RGB(50, 50, 50);
    int leftWidth = -1;
    int rightWidth = -1;
    // 0 none; 1 to 3 the action is a string; above 3 a number written as text.
    int actionFlag = 0;
    std::string action;
    int font = 0;
    int state = kToolTipLinkPlain;
};

struct ToolTipStaticImage {
    std::shared_ptr<const CQZ_DIB> image;
    // 1 header, 2 body, 4 footer, any other value the whole tip.
    int band = 8;
    int startX = -1;
    int startY = -1;
    int alignment = 4;  // 0 to 8
    int hStretch[2] = {-1, -1};
    int vStretch[2] = {-1, -1};  // kept, not drawn
};

struct ToolTipEntry {
    RECT rect{0, 0, 0, 0};  // all zero: anywhere
    int id = -1;            // -1: a free slot
    std::string text;       // displayed text
    std::vector<SIZE> lineSizes;
    int lineCount = 0;
    std::vector<ToolTipLink> links;
    int outlineStyle = 0;
    COLORREF borderColor = RGB(0, 0, 0);
    int borderSize = 2;
    int spacing[4] = {3, 3, 3, 3};
    int corner[2] = {11, 11};
    ToolTipBand header{RGB(240, 240, 255)};
    ToolTipBand body{RGB(255, 255, 225)};
    ToolTipBand footer{RGB(240, 240, 255)};
    std::vector<ToolTipStaticImage> statics;
    int forcedWidth = -1;  // -1: no wrapping
};

// The fonts a tip's links draw with: item 0 is the tip's default font,
// the others are named after the style section they were read from.
class ToolTipFontTable {
public:
    struct Item {
        std::string name;
        LOGFONT description{};
        HFONT font = nullptr;
    };
    ToolTipFontTable() = default;
    ~ToolTipFontTable() { Clear(); }
    ToolTipFontTable(const ToolTipFontTable&) = delete;
    ToolTipFontTable& operator=(const ToolTipFontTable&) = delete;

    // Appends a font made from the description; its index, -1 when no font
    // can be made (nothing appended).
    int Add(const std::string& name, const LOGFONT& description);
    // The index of the item named exactly so, -1 when none.
    int Find(const std::string& name) const;
    const std::vector<Item>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    void Clear();

private:
    std::vector<Item> items_;
};

// The tip's default 11-point description: height 4 - MulDiv(11, vertical
// pixels per inch, 72), clip precision 18, FF_SWISS, no face name.
LOGFONT ToolTipDefaultFontDescription();
