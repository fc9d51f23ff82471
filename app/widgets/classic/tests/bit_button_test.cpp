#include "app/widgets/classic/bit_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"
#include "platform/ui/input_state.h"

namespace bit_button_test {

constexpr COLORREF kFace = 0xC0C0C0, kImage = 0x0000FF;

// A 32-bit memory surface of w x h the button draws into.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, w, h);
        old_ = SelectObject(dc_, bitmap_);
        ReleaseDC(nullptr, screen);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void Draw(CBitButton& button, UINT state, UINT action = ODA_DRAWENTIRE) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.hDC = dc_;
        item.itemState = state;
        item.itemAction = action;
        item.rcItem = RECT{0, 0, w_, h_};
        button.DrawItem(&item);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// An 8 x 8 bitmap of one colour.
HBITMAP Solid(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

TEST(BitButton, FaceAndRaisedFrameThenSunkenWhenPressedWithFocusOrLatched) {
    Canvas canvas(40, 20);
    CBitButton button;
    canvas.Draw(button, 0);
    EXPECT_EQ(canvas.At(20, 10), kFace);
    EXPECT_EQ(canvas.At(0, 0) == 0x808080u, false);  // raised: light at the top left
    canvas.Draw(button, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(canvas.At(5, 0), 0x808080u);  // sunken: dark at the top
    EXPECT_EQ(canvas.At(5, 19), 0xFFFFFFu);
    button.m_latched = true;
    canvas.Draw(button, 0);
    EXPECT_EQ(canvas.At(5, 0), 0x808080u);
    // The checker inside: neighbours alternate white and light grey.
    const COLORREF a = canvas.At(10, 10), b = canvas.At(11, 10), c = canvas.At(10, 11);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c == 0xFFFFFFu ? kFace : 0xFFFFFFu);
    EXPECT_TRUE((a == 0xFFFFFFu && b == kFace) || (a == kFace && b == 0xFFFFFFu));
}

TEST(BitButton, FlatButtonsGetABlackFrameAndAnInsetFace) {
    Canvas canvas(40, 20);
    CBitButton button;
    button.m_flat = true;
    button.m_faceColor = 0x306090;
    canvas.Draw(button, 0);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    EXPECT_EQ(canvas.At(39, 19), 0u);
    EXPECT_EQ(canvas.At(20, 10), 0x306090u);
}

TEST(BitButton, ImageIsCentredWithoutACaptionAndHiddenWhenDisabledWithoutItsBitmap) {
    Canvas canvas(40, 20);
    CBitButton button;
    button.m_bitmap = Solid(kImage);
    button.m_imageWidth = button.m_imageHeight = 8;
    canvas.Draw(button, 0);
    EXPECT_EQ(canvas.At(16, 6), kImage);  // (40 - 8) / 2, (20 - 8) / 2
    EXPECT_EQ(canvas.At(15, 6), kFace);
    canvas.Draw(button, ODS_SELECTED);  // pressed: one pixel right and down
    EXPECT_EQ(canvas.At(16, 6), kFace);
    EXPECT_EQ(canvas.At(17, 7), kImage);
    canvas.Draw(button, ODS_DISABLED);  // no disabled bitmap: no image
    for (int x = 14; x < 26; ++x) EXPECT_EQ(canvas.At(x, 10), kFace) << x;
    button.m_disabledBitmap = Solid(0x00FF00);
    canvas.Draw(button, ODS_DISABLED);
    int changed = 0;
    for (int y = 6; y < 14; ++y)
        for (int x = 16; x < 24; ++x) changed += canvas.At(x, y) != kFace ? 1 : 0;
    EXPECT_GT(changed, 0);  // its disabled bitmap, embossed
    // Fixed positions without the automatic layout.
    button.m_autoLayout = false;
    button.m_imagePosition = POINT{2, 3};
    canvas.Draw(button, 0);
    EXPECT_EQ(canvas.At(3, 4), kImage);
    EXPECT_EQ(button.CenterRect(POINT{5, -1}, 8, 8).x, 5);
}

TEST(BitButton, FocusRectangleInsetByAQuarterOfAShortSide) {
    // The dotted focus frame changes pixels of the face on its line only.
    auto frameRow = [](int height) {
        Canvas canvas(40, height);
        CBitButton button;
        button.m_edgeWidth = 1;
        canvas.Draw(button, ODS_FOCUS);
        for (int row = 1; row < height / 2; ++row)
            if (canvas.At(20, row) != kFace || canvas.At(21, row) != kFace) return row;
        return -1;
    };
    EXPECT_EQ(frameRow(12), 3);
    EXPECT_EQ(frameRow(8), 2);
    EXPECT_EQ(frameRow(30), 3);
    // Disabled: no focus frame.
    Canvas canvas(40, 12);
    CBitButton button;
    button.m_edgeWidth = 1;
    canvas.Draw(button, ODS_FOCUS | ODS_DISABLED);
    EXPECT_EQ(canvas.At(20, 3), kFace);
    EXPECT_EQ(canvas.At(21, 3), kFace);
}

// A bit button window "Go" on a popup owner.
struct HostedButton {
    bool Make(const RECT& place) {
        plat::desktop::RegisterStandardControls();
        return owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr) &&
               button.Create("Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, &owner, 7);
    }
    ~HostedButton() {
        button.DestroyWindow();
        owner.DestroyWindow();
    }
    CWnd owner;
    CBitButton button;
};

TEST(BitButton, CaptionStandsRightOfTheImageOrCentredWithout) {
    HostedButton hosted;
    ASSERT_TRUE(hosted.Make(RECT{0, 0, 80, 20}));
    CBitButton& button = hosted.button;
    button.m_edgeWidth = 1;
    // The columns inside the frame holding caption pixels (neither face nor image).
    auto captionColumns = [&](int& first, int& last) {
        Canvas canvas(80, 20);
        canvas.Draw(button, 0);
        first = 80, last = -1;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 78; ++x)
                if (const COLORREF c = canvas.At(x, y); c != kFace && c != kImage)
                    first = std::min(first, x), last = std::max(last, x);
    };
    int first = 0, last = 0;
    captionColumns(first, last);
    ASSERT_GE(last, first);
    EXPECT_LE(std::abs((first + last + 1) / 2 - 40), 2);  // centred without an image
    button.m_bitmap = Solid(kImage);
    button.m_imageWidth = button.m_imageHeight = 8;
    const int width = last - first + 1;
    captionColumns(first, last);
    // gap + (80 - gap - image - margin - width) / 2 + image + margin
    const int expected = 8 + (80 - 8 - 8 - 4 - width) / 2 + 8 + 4;
    EXPECT_LE(std::abs(first - expected), 2) << first << " " << expected;
    EXPECT_GT(first, 4 + 8);  // right of the image at the left margin
}

TEST(BitButton, ClicksAndTheSpaceKeyToggleTheLatchUnlessItIsDisabled) {
    HostedButton hosted;
    ASSERT_TRUE(hosted.Make(RECT{10, 10, 60, 30}));
    CBitButton& button = hosted.button;
    const HWND h = button.GetSafeHwnd();
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.m_latched);
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);
    SendMessage(h, WM_KEYUP, VK_SPACE, 1);
    EXPECT_FALSE(button.m_latched);
    SendMessage(h, WM_KEYDOWN, 'A', 1);  // swallowed
    EXPECT_FALSE(button.m_latched);
    button.m_latchDisabled = true;
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);
    SendMessage(h, WM_KEYUP, VK_SPACE, 1);
    EXPECT_FALSE(button.m_latched);
}

}  // namespace bit_button_test
