// What a skinned dialog paints into its window: the background through the
// generic placement against a golden picture, a plain colour, the cache
// built once per size, the off-screen layer, and the control-blitting
// composition made once per invalidation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/beauty_dialog.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/painting.h"

namespace beauty_dialog_painting_test {

// Each colour uses a single channel, so swapped red and blue bytes show up as a mismatch instead
// of passing by chance.
constexpr COLORREF kCorner = RGB(200, 0, 0);
constexpr COLORREF kEdge = RGB(0, 160, 0);
constexpr COLORREF kCentre = RGB(0, 0, 220);

// 40 × 40, 24 bits: 10-pixel corners, edges and a centre, each one colour.
void NineSlice(CQZ_DIB* dib) {
    ASSERT_NE(dib->CreateFromParams(40, 40, 24, 0), 0);
    uint8_t* bits = dib->GetBits();
    const int64_t stride = dib->GetStride();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Indices 0 to 9 and 30 to 39 are border bands on each axis. A pixel in both bands is
            // a corner, in one an edge, in neither the centre.
            const bool sideX = x < 10 || x >= 30, sideY = y < 10 || y >= 30;
            const COLORREF c = sideX && sideY ? kCorner : (sideX || sideY ? kEdge : kCentre);
            uint8_t* p = bits + (39 - y) * stride + x * 3;  // rows from the bottom
            // A 24-bit DIB stores blue, green, red, while a COLORREF keeps red in its low byte, so
            // blue comes from the shift by 16. kCorner is written as 0, 0, 200.
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
}

// Builds a DLGTEMPLATE in memory: style, extended style, a control count of zero, position and
// size, then three zero words for no menu, the default class and an empty title. That makes 12
// words, each DWORD split low word first. The 100 by 80 size is in dialog units, not pixels.
std::vector<uint16_t> DialogTemplate(DWORD style) {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(100), short(80)}) words.push_back(static_cast<uint16_t>(v));
    for (int i = 0; i < 3; ++i) words.push_back(0);
    return words;
}

class PaintedDialog : public CQZ_BeautyDialog {
public:
    bool Open(DWORD style, int w, int h) {
        words_ = DialogTemplate(style);
        if (!CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()))) return false;
        // Replaces the size from dialog units with exact pixels. The tests open a borderless
        // popup, so w and h are meant to be the client size that the pixel checks rely on.
        return ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    }
    // RDW_UPDATENOW paints before the call returns, so a test may read pixels and counters
    // straight afterwards. RDW_ERASE makes the background erase part of it.
    void Repaint() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
    COLORREF Pixel(int x, int y) {
        HDC dc = ::GetDC(m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_hWnd, dc);
        return c;
    }

private:
    std::vector<uint16_t> words_;
};

QZDialogDesignRecord Design(uint32_t flags, CQZ_DIB* background) {
    QZDialogDesignRecord d;
    // The mask announces a background picture only when there is one; with null, the colour is all
    // the record offers.
    d.mask = QZBDLG_OPT_INIT | QZBDLG_OPT_PREINITGENERIC | (background != nullptr ? QZBDLG_OPT_BACKGROUNDDIB : 0);
    d.flags = flags;
    // Magenta is none of the three picture colours, so any spot the picture fails to cover counts
    // as a mismatch.
    d.backgroundColor = RGB(255, 0, 255);
    d.background = background;
    d.backgroundRect = RECT{0, 0, 40, 40};
    // The borders match the 10-pixel bands of the 40 by 40 source picture, so each slice holds one
    // colour and scaling it cannot blend two.
    d.generic.borders = RECT{10, 10, 10, 10};
    d.generic.leftMode = d.generic.topMode = d.generic.rightMode = d.generic.bottomMode = 1;
    d.generic.centerMode = 1;
    return d;
}

// Counts the pixels that differ from the nine-slice picture stretched to w × h.
int GoldenMismatches(PaintedDialog& d, int w, int h) {
    HDC dc = ::GetDC(d.m_hWnd);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The borders keep their 10 pixels while the middle grows: at w = 300 the side columns
            // are 0 to 9 and 290 to 299.
            const bool sideX = x < 10 || x >= w - 10, sideY = y < 10 || y >= h - 10;
            const COLORREF expected = sideX && sideY ? kCorner : (sideX || sideY ? kEdge : kCentre);
            if (::GetPixel(dc, x, y) != expected) ++wrong;
        }
    }
    ::ReleaseDC(d.m_hWnd, dc);
    return wrong;
}

TEST(BeautyDialogPainting, TheGenericPlacementPaintsTheGoldenPicture) {
    // Declared before the dialogs, so the picture outlives each dialog whose design points to it.
    CQZ_DIB skin;
    NineSlice(&skin);
    // Plain drawing, the back buffer and the cache must all give the same pixels.
    for (uint32_t extra : {0u, QZBDLG_FLG_BACKBUFFERERASEBKGND, QZBDLG_FLG_CACHE_BACKGROUND}) {
        SCOPED_TRACE(extra);
        PaintedDialog d;
        ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 300, 200));
        const QZDialogDesignRecord design =
            Design(QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND | QZBDLG_FLG_GENERICDRAWING | extra, &skin);
        ASSERT_TRUE(d.ApplyDesign(&design));
        ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        d.Repaint();
        EXPECT_EQ(GoldenMismatches(d, 300, 200), 0);
        d.DestroyWindow();
    }
}

TEST(BeautyDialogPainting, AColourAloneFillsTheClientArea) {
    PaintedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 120, 80));
    QZDialogDesignRecord design = Design(QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND, nullptr);
    design.backgroundColor = RGB(12, 34, 56);
    ASSERT_TRUE(d.ApplyDesign(&design));
    d.Repaint();
    // The window is 120 by 80, so (119, 79) is its last pixel; with the origin and the middle it
    // shows that the fill reaches both ends.
    for (POINT p : {POINT{0, 0}, POINT{119, 79}, POINT{60, 40}}) EXPECT_EQ(d.Pixel(p.x, p.y), RGB(12, 34, 56));
    d.DestroyWindow();
}

TEST(BeautyDialogPainting, TheCacheIsRenderedOncePerSize) {
    CQZ_DIB skin;
    NineSlice(&skin);
    PaintedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 300, 200));
    const QZDialogDesignRecord design = Design(
        QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND | QZBDLG_FLG_GENERICDRAWING | QZBDLG_FLG_CACHE_BACKGROUND,
        &skin);
    ASSERT_TRUE(d.ApplyDesign(&design));
    EXPECT_FALSE(d.HasBackgroundCache());  // made by the first size change
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 320, 220, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_TRUE(d.HasBackgroundCache());
    EXPECT_EQ(d.BackgroundRenders(), 1u);
    const uint64_t afterSize = d.BackgroundRenders();
    d.Repaint();
    d.Repaint();
    EXPECT_EQ(d.BackgroundRenders(), afterSize);  // both erases copied the cache
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // The render for the new size happens during the resize itself, before any repaint, and the
    // repaint below adds none.
    EXPECT_EQ(d.BackgroundRenders(), afterSize + 1);
    d.Repaint();
    EXPECT_EQ(d.BackgroundRenders(), afterSize + 1);
    EXPECT_EQ(GoldenMismatches(d, 250, 150), 0);  // the cache of the new size

    // Without the cache every erase renders.
    d.ModifyDialogFlags(QZBDLG_FLG_CACHE_BACKGROUND, true);
    d.FreeBackgroundCache();
    // Read after the cache is dropped, so the difference below counts only the two repaints.
    const uint64_t before = d.BackgroundRenders();
    d.Repaint();
    d.Repaint();
    EXPECT_EQ(d.BackgroundRenders(), before + 2);
    d.DestroyWindow();
}

// A control that draws one colour through its render context.
class ColourDrawer : public CQZ_ControlBase, public CQZMemoryRCDrawer {
public:
    // Position and size must be set before DrawToRC, which sizes its context from GetSize. The
    // members are initialised before this body runs, so argb_ and context_ are ready, and the
    // virtual call reaches this class's own version.
    ColourDrawer(RECT rect, uint32_t argb) : argb_(argb) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
        DrawToRC();
    }
    void DrawToRC() override {
        const CQZSize<int> size = GetSize();
        context_.SetSize(size.cx, size.cy);
        context_.BeginDraw(nullptr);
        context_.GetDC();
        // Without a pixel buffer the fill is skipped, but EndDraw still closes the drawing. The
        // buffer is filled as one run of width times height pixels, with no gap between rows.
        if (uint32_t* pixels = context_.Pixels())
            for (int i = 0; i < size.cx * size.cy; ++i) pixels[i] = argb_;
        context_.EndDraw();
    }
    void HandleMouseEvent(DrawerMouseEvent*, bool) override {}
    bool HitTest(const POINT&) override { return false; }

private:
    uint32_t argb_;
    CQZControlRC& context_ = *GetControlRC();
};

TEST(BeautyDialogPainting, ControlBlittingComposesOncePerInvalidation) {
    PaintedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 200, 100));
    QZDialogDesignRecord design = Design(
        QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND | QZBDLG_FLG_USE_CONTROL_BLITTING, nullptr);
    design.backgroundColor = RGB(10, 20, 30);
    ASSERT_TRUE(d.ApplyDesign(&design));
    ASSERT_TRUE(d.IsActive());
    // Covers x 20 to 59 and y 10 to 39, so (30, 20) lies inside and (5, 5) outside. The colour is
    // ARGB: opaque, red C0, green 80, blue 40.
    ColourDrawer drawer(RECT{20, 10, 60, 40}, 0xFFC08040);
    ASSERT_TRUE(RegisterDrawerWithParent(&drawer, &d));

    d.Repaint();
    const uint64_t first = d.Compositions();
    // Only a lower bound, as opening and registering may already have composed; the later checks
    // count from this value.
    EXPECT_GE(first, 1u);
    EXPECT_FALSE(d.IsMemoryRCDirty());
    EXPECT_EQ(d.Pixel(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(d.Pixel(30, 20), RGB(0xC0, 0x80, 0x40));
    // A second erase without an invalidation copies the picture again.
    d.Repaint();
    EXPECT_EQ(d.Compositions(), first);
    EXPECT_EQ(d.Pixel(30, 20), RGB(0xC0, 0x80, 0x40));
    // A drawer's invalidation composes once more.
    d.InvalidateDraw();
    // Invalidating only marks the picture as dirty; the composition itself waits for the update
    // below.
    EXPECT_TRUE(d.IsMemoryRCDirty());
    d.UpdateWindow();
    EXPECT_EQ(d.Compositions(), first + 1);
    // The dialog lets go of the drawer while both still exist; the drawer, declared later, is
    // destroyed first.
    d.UnregisterDrawer(&drawer);
    d.DestroyWindow();
}

}  // namespace beauty_dialog_painting_test
