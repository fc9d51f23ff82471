// The owner-drawn widgets of the older dialogs in real windows: the colour
// button and the coloured frame paint equal to their golden pictures, the
// checkered fill, the double click, and the dark-grey dialog base with its
// program-wide colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/classic/color_button.h"
#include "app/widgets/classic/colored_frame.h"
#include "app/widgets/classic/my_beauty_dialog.h"
#include "model/views/program_dialog_colors.h"
#include "platform/desktop/tests/dialog_template.h"

namespace classic_widgets_test {

constexpr int kButtonId = 100;
constexpr int kFrameId = 101;
constexpr int kEditId = 102;
constexpr COLORREF kFace = RGB(0, 0, 200);

// A modeless dialog holding an owner-drawn button, a static and an edit; it
// counts the clicks its button reports.
class Host : public CDialog {
public:
    bool Open(const char* buttonText, DWORD buttonStyle = 0) {
        desktop_test::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 200, 100);
        t.Item(0x81, WS_TABSTOP | WS_BORDER, 120, 80, 60, 12, kEditId, "");
        t.Item(0x80, BS_OWNERDRAW | buttonStyle, 10, 10, 40, 20, kButtonId, buttonText);
        t.Item(0x82, 0, 10, 40, 100, 30, kFrameId, "");
        if (!CreateIndirect(t.Get())) return false;
        ::SetFocus(::GetDlgItem(m_hWnd, kEditId));  // the button shows no focus
        return true;
    }
    // Places a child at a size in pixels.
    void Place(int id, int x, int y, int w, int h) {
        ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Repaint() { ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) ++clicks;
        return CDialog::OnCommand(wParam, lParam);
    }
    int clicks = 0;
};

// The picture of a child window as one character per pixel from `legend`
// (any other colour is '?').
std::vector<std::string> Picture(HWND hwnd, int w, int h, const std::vector<std::pair<char, COLORREF>>& legend) {
    std::vector<std::string> rows;
    HDC dc = ::GetDC(hwnd);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            char shown = '?';
            for (const auto& [ch, colour] : legend)
                if ((colour & 0xFFFFFF) == c) shown = ch;
            row += shown;
        }
        rows.push_back(row);
    }
    ::ReleaseDC(hwnd, dc);
    return rows;
}

constexpr COLORREF Grey(int v) { return RGB(v, v, v); }

// A 32-bit memory surface of w × h selected into a memory context.
struct Surface {
    Surface(int w, int h) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.Attach(::CreateBitmap(w, h, 1, 32, nullptr)));
        old = dc.SelectObject(&bitmap);
    }
    ~Surface() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST(ColorButton, TwoRingsPaintTheGoldenPicture) {
    Host host;
    ASSERT_TRUE(host.Open(""));
    CColorButton button;
    ASSERT_EQ(button.Attach(kButtonId, &host, RGB(255, 255, 0), kFace, 0, 2, false), 1);
    EXPECT_EQ(button.ControlId(), kButtonId);
    host.Place(kButtonId, 5, 5, 10, 8);
    host.Repaint();
    // Ring 0: white and 0x7F; ring 1: 0xDF and 0x55; the face inside.
    const std::vector<std::string> golden = {
        "WWWWWWWWWW",
        "WLLLLLLLLd",
        "WLffffffDd",
        "WLffffffDd",
        "WLffffffDd",
        "WLffffffDd",
        "WLDDDDDDDd",
        "Wddddddddd",
    };
    EXPECT_EQ(Picture(button.m_hWnd, 10, 8,
                      {{'W', Grey(255)}, {'d', Grey(0x7F)}, {'L', Grey(0xDF)}, {'D', Grey(0x55)}, {'f', kFace}}),
              golden);
    host.DestroyWindow();
}

// Each ring's light (top) and dark (bottom) grey, for borders of several
// widths; pressed borders swap them and end in 0x010101.
TEST(ColorButton, BorderRingsFollowTheirGreys) {
    struct Case {
        int width;
        std::vector<int> top, bottom;
    };
    const Case cases[] = {
        {1, {0xFF}, {0x80}},
        {-1, {0x80}, {0xFF}},
        {3, {0xFF, 0xDF, 0xD5}, {0x7F, 0x55, 0x3F}},
        {-3, {0x7F, 0x55, 0x3F}, {0xFF, 0xDF, 0x01}},
    };
    Surface surface(20, 20);
    CDC& memory = surface.dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        memory.FillSolidRect(0, 0, 20, 20, kFace);
        CColorButton::DrawBorder(&memory, RECT{0, 0, 20, 20}, c.width);
        for (size_t ring = 0; ring < c.top.size(); ++ring) {
            const int k = static_cast<int>(ring);
            EXPECT_EQ(memory.GetPixel(10, k), Grey(c.top[ring])) << "ring " << k;
            EXPECT_EQ(memory.GetPixel(k, 10), Grey(c.top[ring])) << "ring " << k;
            EXPECT_EQ(memory.GetPixel(10, 19 - k), Grey(c.bottom[ring])) << "ring " << k;
            EXPECT_EQ(memory.GetPixel(19 - k, 10), Grey(c.bottom[ring])) << "ring " << k;
        }
        EXPECT_EQ(memory.GetPixel(10, static_cast<int>(c.top.size())), kFace);
    }
}

// The states through the button's own drawing: text in its colour, the
// pressed focus state moved by a pixel, the disabled state embossed.
TEST(ColorButton, StatesDrawTextFocusAndEmbossing) {
    Host host;
    ASSERT_TRUE(host.Open("MMMM"));
    CColorButton button;
    ASSERT_EQ(button.Attach(kButtonId, &host, RGB(255, 255, 0), kFace, 0, 1, false), 1);
    host.Place(kButtonId, 5, 5, 60, 24);
    Surface surface(60, 24);
    CDC& memory = surface.dc;
    auto draw = [&](UINT state) {
        DRAWITEMSTRUCT item{ODT_BUTTON, kButtonId, 0, ODA_DRAWENTIRE, state, button.m_hWnd, memory.m_hDC,
                            RECT{0, 0, 60, 24}, 0};
        button.DrawItem(&item);
        // Smoothed glyph edges blend into the face: count pixels by kind,
        // inside the focus rectangle (4 pixels in).
        int text = 0, white = 0, grey = 0, topLeftWhite = 0, bottom = 0;
        int first = -1;
        for (int y = 5; y < 19; ++y)
            for (int x = 5; x < 55; ++x) {
                const COLORREF c = memory.GetPixel(x, y);
                const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>((c >> 16) & 0xFF);
                if (r >= 128 && g >= 128 && b < 128) ++text;
                if (c == RGB(255, 255, 0) && first < 0) first = y * 100 + x;
                if (r >= 200 && g >= 200 && b >= 200) ++white;
                if (c == RGB(128, 128, 128)) ++grey;
            }
        topLeftWhite = memory.GetPixel(0, 0) == RGB(255, 255, 255);
        bottom = memory.GetPixel(30, 23) == RGB(128, 128, 128);
        return std::vector<int>{text, white, grey, topLeftWhite, bottom, first};
    };
    const std::vector<int> normal = draw(0);
    EXPECT_GT(normal[0], 10);  // the text, in its colour
    ASSERT_GE(normal[5], 0);
    EXPECT_EQ(normal[1] + normal[2], 0);
    EXPECT_EQ(normal[3], 1);
    EXPECT_EQ(normal[4], 1);

    const std::vector<int> pressed = draw(ODS_FOCUS | ODS_SELECTED);
    EXPECT_EQ(pressed[0], normal[0]);
    EXPECT_EQ(pressed[5], normal[5] + 101);  // one pixel right and down
    EXPECT_EQ(pressed[3], 0);                // the pressed border: dark at the top left
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(128, 128, 128));
    int dotted = 0;  // the focus rectangle
    for (int x = 4; x < 56; ++x) dotted += memory.GetPixel(x, 4) != kFace;
    EXPECT_GT(dotted, 10);

    const std::vector<int> disabled = draw(ODS_DISABLED);
    EXPECT_EQ(disabled[0], 0);  // no text in the text colour
    EXPECT_GT(disabled[1], 10);  // the white shadow
    EXPECT_GT(disabled[2], 0);   // the grey text
    // No focus rectangle: the ring 4 pixels in stays face.
    for (int x = 4; x < 56; ++x) EXPECT_EQ(memory.GetPixel(x, 4), kFace) << x;
    host.DestroyWindow();
}

TEST(ColorButton, ADoubleClickCountsAsASecondClick) {
    Host host;
    ASSERT_TRUE(host.Open("Go"));
    CColorButton button;
    ASSERT_EQ(button.Attach(kButtonId, &host, 0, kFace, 0, 1, false), 1);
    ::SendMessage(button.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(host.clicks, 1);
    host.DestroyWindow();
}

TEST(ColorButton, AMissingItemIsNotAttached) {
    Host host;
    ASSERT_TRUE(host.Open("Go"));
    CColorButton button;
    EXPECT_EQ(button.Attach(999, &host, 0, kFace, 0, 1, false), 0);
    EXPECT_EQ(button.Attach(kButtonId, nullptr, 0, kFace, 0, 1, false), 0);
    EXPECT_EQ(button.ControlId(), -1);
    CColoredFrame frame;
    EXPECT_EQ(frame.Attach(999, &host, CColoredFrame::kEtchedLine), 0);
    host.DestroyWindow();
}

TEST(FillCheckered, SetsEverySecondPixelFromTheOriginBothEndsIncluded) {
    Surface surface(8, 6);
    CDC& memory = surface.dc;
    memory.FillSolidRect(0, 0, 8, 6, RGB(0, 0, 0));
    FillCheckered(&memory, RECT{0, 0, 4, 3}, RGB(255, 0, 0));
    const std::vector<std::string> golden = {
        "RgRgR...",
        "gRgR....",
        "RgRgR...",
        ".R.R....",
        "........",
        "........",
    };
    std::vector<std::string> rows;
    for (int y = 0; y < 6; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const COLORREF c = memory.GetPixel(x, y);
            row += c == RGB(255, 0, 0) ? 'R' : c == RGB(192, 192, 192) ? 'g' : c == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rows, golden);
}

TEST(ColoredFrame, StylesPaintTheirGoldenLines) {
    Host host;
    ASSERT_TRUE(host.Open("Go"));
    CColoredFrame frame;
    ASSERT_EQ(frame.Attach(kFrameId, &host, CColoredFrame::kEtchedLine), 1);
    EXPECT_EQ(frame.ParentWindow(), &host);
    const std::vector<std::pair<char, COLORREF>> legend = {
        {'W', Grey(255)}, {'k', Grey(1)}, {'g', Grey(192)}, {'G', Grey(128)}, {'B', Grey(0)}};

    // 200 × 2: a horizontal etched line (its dark half lies above the client area).
    host.Place(kFrameId, 0, 0, 200, 2);
    host.Repaint();
    const std::vector<std::string> line = Picture(frame.m_hWnd, 200, 1, legend);
    EXPECT_EQ(line[0], std::string(200, 'W'));
    // 2 × 40: the vertical one.
    host.Place(kFrameId, 0, 0, 2, 40);
    host.Repaint();
    const std::vector<std::string> column = Picture(frame.m_hWnd, 1, 40, legend);
    EXPECT_EQ(column, std::vector<std::string>(40, "W"));

    // The etched frame and the raised panel of 10 × 12, the top rows left free.
    Surface surface(10, 12);
    CDC& memory = surface.dc;
    auto picture = [&](int style) {
        memory.FillSolidRect(0, 0, 10, 12, RGB(0, 0, 200));
        CColoredFrame::Paint(&memory, RECT{0, 0, 10, 12}, style);
        std::vector<std::string> rows;
        for (int y = 0; y < 12; ++y) {
            std::string row;
            for (int x = 0; x < 10; ++x) {
                char shown = '.';
                for (const auto& [ch, colour] : legend)
                    if (memory.GetPixel(x, y) == colour) shown = ch;
                row += shown;
            }
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<std::string> etchedGolden = {
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "kkkkkkkkk.",
        "kWWWWWWWkW",
        "kW......kW",
        "kW......kW",
        "kkkkkkkkkW",
        "WWWWWWWWWW",
    };
    EXPECT_EQ(picture(CColoredFrame::kEtchedFrame), etchedGolden);
    const std::vector<std::string> raisedGolden = {
        "..........",
        "..........",
        "..........",
        "..........",
        "gggggggggg",
        "WWWWWWWWWG",
        "gggggggggG",
        "g.......gG",
        "g.......gG",
        "g.......gG",
        "gggggggggG",
        "GGGGGGGGGG",
    };
    EXPECT_EQ(picture(CColoredFrame::kRaisedPanel), raisedGolden);
    host.DestroyWindow();
}

TEST(MyBeautyDialog, PaintsDarkAndRestoresTheProgramColoursWhenClosed) {
    SetProgramDialogColor(RGB(1, 2, 3));
    SetProgramFieldColor(RGB(4, 5, 6));
    {
        CMyBeautyDialog dialog(0, nullptr);
        EXPECT_EQ(GetProgramDialogColor(), 0xA19894u);
        EXPECT_EQ(GetProgramFieldColor(), 0x585351u);
        desktop_test::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 120, 60);
        t.Item(0x81, WS_TABSTOP, 5, 5, 60, 12, kEditId, "");
        t.Item(0x82, 0, 5, 30, 60, 12, kFrameId, "Label");
        ASSERT_TRUE(dialog.CreateIndirect(t.Get()));
        ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = ::GetDC(dialog.m_hWnd);
        EXPECT_EQ(::GetPixel(dc, 100, 50), 0xA19894u);
        // The edit asks for its colours: white on the field colour.
        const HBRUSH edit = reinterpret_cast<HBRUSH>(
            ::SendMessage(dialog.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, kEditId))));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(::GetTextColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(::GetBkColor(dc), 0x585351u);
        const HBRUSH label = reinterpret_cast<HBRUSH>(
            ::SendMessage(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, kFrameId))));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label, edit);
        EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(::GetBkColor(dc), 0xA19894u);
        ::ReleaseDC(dialog.m_hWnd, dc);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(GetProgramDialogColor(), RGB(1, 2, 3));
    EXPECT_EQ(GetProgramFieldColor(), RGB(4, 5, 6));
    SetProgramDialogColor(kDefaultProgramDialogColor);
    SetProgramFieldColor(kDefaultProgramFieldColor);
}

}  // namespace classic_widgets_test
