#include "gui/text/text_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 32-bit memory context filled white, and where its dark pixels are.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    CDC cdc;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        Clear();
        cdc.AttachTemporary(dc);
    }
    ~Canvas() {
        cdc.AttachTemporary(nullptr);
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void Clear() {
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    // The box of pixels that are not white; empty when none.
    RECT Ink() const {
        RECT box{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

CQZTextFormat* Format(uint32_t flags, COLORREF colour) {
    auto* f = new CQZTextFormat;
    LOGFONT font{};
    font.lfHeight = -12;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    f->SetLogFont(font);
    f->SetDrawFlags(flags);
    f->SetTextColor(colour);
    return f;
}

TEST(TextFormats, DrawsCentredEllipsisedTextWithMarginsAndRestoresTheContext) {
    Canvas canvas(100, 50);
    CQZTextFormat format;
    EXPECT_EQ(format.GetDrawFlags(), 0x8025u);
    EXPECT_EQ(format.GetTextColor(), 0u);
    LOGFONT font{};
    font.lfHeight = -12;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    format.SetLogFont(font);
    format.SetMargins(2, 3, 4, 5);
    const int mode = SetBkMode(canvas.dc, OPAQUE);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    RECT rect{0, 0, 100, 50};
    EXPECT_GT(format.Draw(&canvas.cdc, "Title", &rect), 0);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 96);
    EXPECT_EQ(rect.bottom, 45);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    SetBkMode(canvas.dc, mode);
    // Centred both ways inside the shrunk rectangle, black.
    const RECT ink = canvas.Ink();
    EXPECT_NEAR((ink.left + ink.right) / 2.0, (2 + 96) / 2.0, 2.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (3 + 45) / 2.0, 3.5);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));  // transparent background
    // A text that does not fit ends in an ellipsis inside the rectangle.
    canvas.Clear();
    RECT narrow{10, 0, 40, 50};
    format.SetMargins(0, 0, 0, 0);
    format.Draw(&canvas.cdc, "A rather long caption", &narrow);
    EXPECT_GE(canvas.Ink().left, 10);
    EXPECT_LE(canvas.Ink().right, 40);
    EXPECT_EQ(format.Draw(nullptr, "x", &narrow), 0);
    EXPECT_EQ(format.Draw(&canvas.cdc, "x", nullptr), 0);

    // A clone draws the same and owns a font of its own.
    std::unique_ptr<IQZTextFormat> clone(format.Clone());
    canvas.Clear();
    RECT a{0, 0, 100, 50};
    format.Draw(&canvas.cdc, "Same", &a);
    const std::vector<COLORREF> first = canvas.Pixels();
    canvas.Clear();
    RECT b{0, 0, 100, 50};
    clone->Draw(&canvas.cdc, "Same", &b);
    EXPECT_EQ(canvas.Pixels(), first);
    // Changing the description keeps the font made earlier until it is made again.
    LOGFONT big = format.GetLogFont();
    big.lfHeight = -30;
    format.SetLogFont(big);
    canvas.Clear();
    RECT c{0, 0, 100, 50};
    format.Draw(&canvas.cdc, "Same", &c);
    EXPECT_EQ(canvas.Pixels(), first);
    ASSERT_TRUE(format.CreateFontObject());
    canvas.Clear();
    RECT d{0, 0, 100, 50};
    format.Draw(&canvas.cdc, "Same", &d);
    EXPECT_NE(canvas.Pixels(), first);
}

TEST(TextFormats, MultipleFormatsDrawInKeyOrderWithTheirVariants) {
    Canvas canvas(120, 30);
    CQZMultipleTextFormat multiple;
    // Keys 7, 3 and 5: red right, green centre, blue left, each into the whole rectangle.
    EXPECT_TRUE(multiple.SetFormat(7, 0, Format(DT_RIGHT | DT_SINGLELINE | DT_VCENTER, RGB(255, 0, 0))));
    EXPECT_TRUE(multiple.SetFormat(3, 0, Format(DT_LEFT | DT_SINGLELINE | DT_VCENTER, RGB(0, 0, 255))));
    EXPECT_TRUE(multiple.SetFormat(5, 2, Format(DT_CENTER | DT_SINGLELINE | DT_VCENTER, RGB(0, 200, 0))));
    multiple.SetText(7, "R");
    multiple.SetText(3, "B");
    multiple.SetText(5, "G");
    EXPECT_TRUE(multiple.SetText(9, "no format"));  // draws nothing until a format is set
    EXPECT_FALSE(multiple.SetText(9, nullptr));
    EXPECT_FALSE(multiple.SetFormat(9, 0, nullptr));
    EXPECT_FALSE(multiple.SetFormat(9, 4, Format(0, 0)));  // variants are 0 to 3
    const RECT rect{0, 0, 120, 30};
    // Variant 2: key 5 has it; keys 3 and 7 fall back to variant 0.
    ASSERT_TRUE(multiple.Draw(&canvas.cdc, &rect, 2));
    auto hasColourIn = [&](int from, int to, auto isColour) {
        for (int y = 0; y < 30; ++y)
            for (int x = from; x < to; ++x)
                if (isColour(GetPixel(canvas.dc, x, y))) return true;
        return false;
    };
    auto blueish = [](COLORREF c) { return (c & 0xFF) < 100 && (c >> 16) > 200 && ((c >> 8) & 0xFF) < 100; };
    auto reddish = [](COLORREF c) { return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 100 && (c >> 16) < 100; };
    auto greenish = [](COLORREF c) { return ((c >> 8) & 0xFF) > 100 && (c & 0xFF) < 100 && (c >> 16) < 100; };
    EXPECT_TRUE(hasColourIn(0, 20, blueish));
    EXPECT_TRUE(hasColourIn(100, 120, reddish));
    EXPECT_TRUE(hasColourIn(50, 70, greenish));
    // Variant 0: key 5 has none, so only two texts.
    canvas.Clear();
    ASSERT_TRUE(multiple.Draw(&canvas.cdc, &rect, 0));
    EXPECT_FALSE(hasColourIn(40, 80, greenish));
    EXPECT_FALSE(multiple.Draw(nullptr, &rect, 0));
    EXPECT_FALSE(multiple.Draw(&canvas.cdc, nullptr, 0));
    EXPECT_FALSE(multiple.Draw(&canvas.cdc, &rect, 4));
    EXPECT_TRUE(CQZMultipleTextFormat().Draw(&canvas.cdc, &rect, 0));

    // Setting a variant twice replaces (and frees) the first; a clone draws
    // the same with formats of its own.
    EXPECT_TRUE(multiple.SetFormat(7, 0, Format(DT_LEFT | DT_SINGLELINE | DT_VCENTER, RGB(255, 0, 0))));
    std::unique_ptr<IQZMultipleTextFormat> clone(multiple.Clone());
    canvas.Clear();
    multiple.Draw(&canvas.cdc, &rect, 2);
    const std::vector<COLORREF> drawn = canvas.Pixels();
    multiple.SetFormat(3, 0, Format(DT_RIGHT | DT_SINGLELINE, RGB(9, 9, 9)));
    canvas.Clear();
    clone->Draw(&canvas.cdc, &rect, 2);
    EXPECT_EQ(canvas.Pixels(), drawn);
}

}  // namespace
