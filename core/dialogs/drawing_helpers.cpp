/*
 * Draws frames, bevels and outlines through an IPainter, using a process-wide table of system
 * colours. DrawControlFrame asks the installed geometry for a control's rectangle and passes it to
 * DrawButtonFrame, which picks colours by the state flags and leaves the lines to DrawBevel. Each
 * drawing step holds a ScopedPen, so the painter gets its earlier pen back. The colour table and
 * the geometry pointer are shared and atomic.
 */
#include "core/dialogs/drawing_helpers.h"

#include <array>
#include <atomic>

namespace {

// The classic grey scheme; other entries start black.
std::array<COLORREF, kSysColorCount> DefaultColors() {
    std::array<COLORREF, kSysColorCount> colors{};
    colors[5] = ColorRgb(255, 255, 255);   // window
    colors[kSysColorButtonFace] = ColorRgb(192, 192, 192);
    colors[kSysColorButtonShadow] = ColorRgb(128, 128, 128);
    colors[kSysColorButtonHighlight] = ColorRgb(255, 255, 255);
    colors[kSysColor3dDarkShadow] = ColorRgb(64, 64, 64);
    colors[kSysColor3dLight] = ColorRgb(223, 223, 223);
    return colors;
}

// Painting threads read while the user interface may change the theme: each
// entry is atomic on its own.
std::array<std::atomic<COLORREF>, kSysColorCount>& ColorTable() {
    static std::array<std::atomic<COLORREF>, kSysColorCount> table;
    // A static local is initialised once, even with several threads arriving together, so the
    // defaults are in place before a caller can read or change an entry.
    static const bool filled = [] {
        const auto defaults = DefaultColors();
        for (int i = 0; i < kSysColorCount; ++i) table[i].store(defaults[i]);
        return true;
    }();
    (void)filled;
    return table;
}

std::atomic<IDrawingWindowGeometry*> g_geometry{nullptr};

// One solid pen, selected for the life of the object; the previous pen comes
// back and the pen is deleted at the end.
class ScopedPen {
public:
    ScopedPen(IPainter& dc, int width, COLORREF color) : dc_(dc), pen_(dc.CreatePen(kPenSolid, width, color)) {
        previous_ = dc_.SelectPen(pen_);
    }
    // The old pen is selected first, so the pen being deleted is no longer in use by the painter.
    ~ScopedPen() {
        dc_.SelectPen(previous_);
        dc_.DeletePen(pen_);
    }
    // A copy would restore and delete the same pen a second time.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    IPainter& dc_;
    PainterPen pen_;
    PainterPen previous_ = 0;
};

}  // namespace

COLORREF GetSystemColor(int index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    return ColorTable()[index].load(std::memory_order_relaxed);
}

void SetSystemColor(int index, COLORREF color) {
    if (index < 0 || index >= kSysColorCount) return;
    ColorTable()[index].store(color, std::memory_order_relaxed);
}

void ResetSystemColors() {
    const auto defaults = DefaultColors();
    // Entries are replaced one by one, so a thread painting meanwhile may see old and new colours
    // mixed.
    for (int i = 0; i < kSysColorCount; ++i) ColorTable()[i].store(defaults[i], std::memory_order_relaxed);
}

void Draw3DFrame(IPainter* dc, const DrawingRect& r) {
    if (dc == nullptr) return;
    {
        // The braces end this pen's life before the next one is created. For a rectangle 0,0,10,10
        // this line runs (10,0), (10,10), (-1,10), and the shadow line below runs one unit further
        // in: (9,1), (9,9), (0,9).
        ScopedPen pen(*dc, 1, GetSystemColor(kSysColor3dDarkShadow));
        dc->MoveTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left - 1, r.bottom);
    }
    {
        ScopedPen pen(*dc, 1, GetSystemColor(kSysColorButtonShadow));
        dc->MoveTo(r.right - 1, r.top + 1);
        dc->LineTo(r.right - 1, r.bottom - 1);
        dc->LineTo(r.left, r.bottom - 1);
    }
    ScopedPen pen(*dc, 1, GetSystemColor(kSysColorButtonHighlight));
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.left, r.bottom);
}

void DrawBevel(IPainter* dc, int left, int top, int right, int bottom, COLORREF color1, COLORREF color2,
               bool raised) {
    if (dc == nullptr) return;
    // colorA goes to the left and top edges, colorB to the bottom and right. Sinking the bevel
    // just swaps the two.
    const COLORREF colorA = raised ? color1 : color2;
    const COLORREF colorB = raised ? color2 : color1;
    {
        ScopedPen pen(*dc, 1, colorA);
        dc->MoveTo(left, bottom);
        dc->LineTo(left, top);
        dc->LineTo(right, top);
    }
    ScopedPen pen(*dc, 1, colorB);
    dc->MoveTo(left, bottom);
    dc->LineTo(right, bottom);
    // A one-unit high bevel is a line along the top: no right edge.
    if (bottom != top + 1) dc->LineTo(right, top - 1);
}

void DrawRectOutline(IPainter* dc, int left, int top, int right, int bottom, int penWidth, COLORREF color) {
    if (dc == nullptr) return;
    // With penWidth 4 and top 10 the closing point is at 8; with width 1 the division gives 0 and
    // the line ends exactly where it began.
    ScopedPen pen(*dc, penWidth, color);
    // The last point goes half a pen width past the corner, so a wide pen
    // closes the outline without a notch at the top-left.
    const POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top - penWidth / 2}};
    dc->Polyline(points, 5);
}

void DrawButtonFrame(IPainter* dc, int left, int top, int right, int bottom, int state) {
    if (dc == nullptr) return;
    const COLORREF highlight = GetSystemColor(kSysColorButtonHighlight);
    const COLORREF shadow = GetSystemColor(kSysColorButtonShadow);
    const COLORREF darkShadow = GetSystemColor(kSysColor3dDarkShadow);
    const bool raised = (state & kFrameSunken) == 0;
    // The order of the tests decides when flags are combined: kFrameDouble wins over kFrameFlat,
    // and both win over the single-line flags.
    if (state & kFrameDouble) {
        DrawBevel(dc, left, top, right, bottom, highlight, darkShadow, raised);
        // Shares the left and top edges with the first bevel and moves the other two in by one.
        // Raised, this gives a shadow line inside the dark one; sunken, shadow replaces the dark
        // colour at the left and top.
        DrawBevel(dc, left, top, right - 1, bottom - 1, highlight, shadow, raised);
    } else if (state & kFrameFlat) {
        // Both colours are the same, so the raised argument makes no difference.
        DrawBevel(dc, left, top, right, bottom, shadow, shadow, true);
    } else if (state & (kFrameSunken | kFrameSingle8 | kFrameTopLine)) {
        DrawBevel(dc, left, top, right, bottom, highlight, shadow, raised);
    } else {
        // kFrameSunken was caught by the branch above, so raised is true here.
        DrawBevel(dc, left, top, right, bottom, highlight, darkShadow, raised);
    }
}

// Only the pointer is stored, so the object must outlive its use; null makes DrawControlFrame draw
// nothing.
void SetDrawingWindowGeometry(IDrawingWindowGeometry* geometry) { g_geometry.store(geometry); }

void DrawControlFrame(DrawingWindow parent, DrawingWindow control, IPainter* dc, int state) {
    if (parent == nullptr || control == nullptr || dc == nullptr) return;
    // Loaded once, so the null test and the call see the same object even if another is installed
    // in between.
    IDrawingWindowGeometry* geometry = g_geometry.load();
    DrawingRect rect;
    if (geometry == nullptr || !geometry->ControlRectInParent(parent, control, rect)) return;
    // Reduces the frame to its top line: a control from 20 to 45 becomes 20 to 21, which, without
    // kFrameDouble, is the one-unit case where DrawBevel leaves out the right edge.
    if (state & (kFrameSunken | kFrameTopLine)) rect.bottom = rect.top + 1;
    DrawButtonFrame(dc, rect.left, rect.top, rect.right, rect.bottom, state);
}
