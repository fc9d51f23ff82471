// The plain drawing calls of a warm context allocate nothing: each call's
// visible parts are kept in place, with and without a clip of a few parts.
// Objects made and deleted on every redraw (pens, brushes, contexts, regions,
// bitmaps) and text measured on every motion allocate nothing once warm,
// and what they reuse starts as a fresh object does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/tests/allocation_counter.h"
#include "platform/gdi/drawdib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace {

using plat::gdi::testing::Surface;

int64_t AllocationsOf(const std::function<void()>& call) {
    call();  // warm: objects made on first use stay
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    call();
    allocation_test::CountAllocations(false);
    return allocation_test::CountedAllocations();
}

// The same after two calls: a decoded frame's storage and the one it was
// swapped with take turns, so the second frame may still find one empty.
int64_t AllocationsAfterTwoFrames(const std::function<void()>& call) {
    call();
    return AllocationsOf(call);
}

TEST(DrawingAllocations, PlainCallsOfAWarmContextAllocateNothing) {
    Surface target(96, 64);
    Surface source(96, 64);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 10, 10));
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 10));
    HGDIOBJ oldPen = SelectObject(target.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(target.dc(), brush);
    const RECT box{4, 4, 90, 60};
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"LineTo", [&] { MoveToEx(target.dc(), 1, 1, nullptr); LineTo(target.dc(), 80, 50); }},
        {"FillRect", [&] { FillRect(target.dc(), &box, brush); }},
        {"PatBlt", [&] { PatBlt(target.dc(), 2, 2, 60, 40, PATCOPY); }},
        {"SetPixel", [&] { SetPixel(target.dc(), 7, 9, RGB(1, 2, 3)); }},
        {"GetPixel", [&] { (void)GetPixel(target.dc(), 7, 9); }},
        {"BitBlt", [&] { BitBlt(target.dc(), 0, 0, 96, 64, source.dc(), 0, 0, SRCCOPY); }},
        {"BitBlt AND", [&] { BitBlt(target.dc(), 0, 0, 96, 64, source.dc(), 0, 0, SRCAND); }},
    };
    // A clip of three separate bands, as a view's drawing leaves it.
    HRGN clip = CreateRectRgn(0, 0, 30, 64);
    HRGN middle = CreateRectRgn(35, 0, 60, 64);
    HRGN right = CreateRectRgn(65, 0, 96, 64);
    CombineRgn(clip, clip, middle, RGN_OR);
    CombineRgn(clip, clip, right, RGN_OR);
    for (bool clipped : {false, true}) {
        SelectClipRgn(target.dc(), clipped ? clip : nullptr);
        for (const auto& [name, call] : calls) EXPECT_EQ(AllocationsOf(call), 0) << name << (clipped ? " clipped" : "");
    }
    SelectClipRgn(target.dc(), nullptr);
    DeleteObject(right);
    DeleteObject(middle);
    DeleteObject(clip);
    SelectObject(target.dc(), oldBrush);
    SelectObject(target.dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The calls a video frame takes to the screen every frame: a decoded and
// scaled picture, stretched copies with and without HALFTONE, a stretched
// blend, and the clip regions a compose sets.
TEST(DrawingAllocations, StretchedFramesAndClipRegionsAllocateNothingOnceWarm) {
    Surface target(96, 64);
    Surface source(48, 32);
    // A 24-bit bottom-up frame of half the size, as the video engine hands it over.
    BITMAPINFOHEADER frame{};
    frame.biSize = sizeof frame;
    frame.biWidth = 48;
    frame.biHeight = 32;
    frame.biPlanes = 1;
    frame.biBitCount = 24;
    std::vector<uint8_t> bits(static_cast<size_t>(48 * 3) * 32, 0x5A);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&frame);
    HDRAWDIB drawDib = DrawDibOpen();
    HRGN a = CreateRectRgn(0, 0, 80, 60);
    HRGN b = CreateRectRgn(10, 5, 96, 64);
    HRGN c = CreateRectRgn(0, 0, 0, 0);
    HRGN piece = CreateRectRgn(0, 0, 0, 0);
    const BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"StretchDIBits", [&] { StretchDIBits(target.dc(), 0, 0, 96, 64, 0, 0, 48, 32, bits.data(), info,
                                              DIB_RGB_COLORS, SRCCOPY); }},
        {"DrawDibDraw stretched", [&] { DrawDibDraw(drawDib, target.dc(), 0, 0, 96, 64, &frame, bits.data(), 0, 0,
                                                    -1, -1, DDF_KEEP_BUFFER); }},
        {"StretchBlt", [&] { StretchBlt(target.dc(), 0, 0, 96, 64, source.dc(), 0, 0, 48, 32, SRCCOPY); }},
        {"StretchBlt HALFTONE", [&] {
             SetStretchBltMode(target.dc(), HALFTONE);
             StretchBlt(target.dc(), 0, 0, 96, 64, source.dc(), 0, 0, 48, 32, SRCCOPY);
             SetStretchBltMode(target.dc(), COLORONCOLOR);
         }},
        {"AlphaBlend stretched", [&] { AlphaBlend(target.dc(), 0, 0, 96, 64, source.dc(), 0, 0, 48, 32, half); }},
        {"regions", [&] {
             SetRectRgn(c, 0, 0, 96, 64);
             CombineRgn(c, c, a, RGN_AND);
             CombineRgn(c, c, b, RGN_DIFF);
             SetRectRgn(piece, 0, 70, 20, 80);
             CombineRgn(c, c, piece, RGN_OR);
             SelectClipRgn(target.dc(), c);
             IntersectClipRect(target.dc(), 2, 2, 90, 60);
             SelectClipRgn(target.dc(), nullptr);
         }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(AllocationsAfterTwoFrames(call), 0) << name;
    for (HRGN r : {a, b, c, piece}) DeleteObject(r);
    DrawDibClose(drawDib);
}

HBITMAP TopDownDib(int width, int height, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

// What one object's redraw makes and deletes: a context with a bitmap of the
// object's size, a clip, a pen and a brush, the clip box asked, a text measured.
TEST(DrawingAllocations, ObjectsMadeAndDeletedOnEveryRedrawAllocateNothingOnceWarm) {
    Surface target(200, 100);
    LOGFONT description{};
    description.lfHeight = -12;
    description.lfWeight = FW_NORMAL;
    std::strcpy(description.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&description);
    HGDIOBJ oldFont = SelectObject(target.dc(), font);
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"pen and brush", [&] {
             HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
             HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
             HGDIOBJ oldPen = SelectObject(target.dc(), pen);
             HGDIOBJ oldBrush = SelectObject(target.dc(), brush);
             Rectangle(target.dc(), 2, 2, 40, 30);
             SelectObject(target.dc(), oldBrush);
             SelectObject(target.dc(), oldPen);
             DeleteObject(brush);
             DeleteObject(pen);
         }},
        {"context and bitmap", [&] {
             uint32_t* bits = nullptr;
             HBITMAP bitmap = TopDownDib(64, 40, &bits);
             HDC memory = CreateCompatibleDC(target.dc());
             HGDIOBJ before = SelectObject(memory, bitmap);
             HRGN clip = CreateRectRgn(4, 4, 60, 36);
             SelectClipRgn(memory, clip);
             RECT box{};
             GetClipBox(memory, &box);
             BitBlt(target.dc(), 10, 10, 64, 40, memory, 0, 0, SRCCOPY);
             SelectObject(memory, before);
             DeleteDC(memory);
             DeleteObject(clip);
             DeleteObject(bitmap);
         }},
        {"clip box of a clipped context", [&] {
             HRGN clip = CreateRectRgn(0, 0, 50, 50);
             SelectClipRgn(target.dc(), clip);
             RECT box{};
             GetClipBox(target.dc(), &box);
             SelectClipRgn(target.dc(), nullptr);
             DeleteObject(clip);
         }},
        {"text measured", [&] {
             SIZE size{};
             GetTextExtentPoint32(target.dc(), "00:01:23:45 (a position)", 24, &size);
         }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(AllocationsAfterTwoFrames(call), 0) << name;
    SelectObject(target.dc(), oldFont);
    DeleteObject(font);
}

TEST(DrawingAllocations, AReusedBitmapStartsBlankAndAStaleHandleStaysDead) {
    uint32_t* bits = nullptr;
    HBITMAP first = TopDownDib(16, 8, &bits);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 16 * 8; ++i) bits[i] = 0x00ABCDEF;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    ASSERT_TRUE(DeleteObject(first));
    ASSERT_TRUE(DeleteObject(pen));
    // Made in what the deleted ones left: blank pixels, and new handles.
    HBITMAP second = TopDownDib(16, 8, &bits);
    HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
    ASSERT_NE(second, nullptr);
    int painted = 0;
    for (int i = 0; i < 16 * 8; ++i) painted += bits[i] != 0 ? 1 : 0;
    EXPECT_EQ(painted, 0) << "a new bitmap is black, whatever storage it was given";
    EXPECT_NE(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_NE(static_cast<void*>(brush), static_cast<void*>(pen));
    BITMAP info{};
    EXPECT_EQ(GetObject(first, sizeof info, &info), 0) << "the deleted bitmap's handle finds nothing";
    EXPECT_FALSE(DeleteObject(pen)) << "nor does the deleted pen's";
    EXPECT_EQ(GetObject(second, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    // A bitmap of another size gets its own storage of the right size.
    HBITMAP wide = TopDownDib(300, 200, &bits);
    ASSERT_NE(bits, nullptr);
    bits[300 * 200 - 1] = 1;  // the last pixel is there
    DeleteObject(wide);
    DeleteObject(second);
    DeleteObject(brush);
}

// The clip box is the visible part of the clip on the surface.
TEST(DrawingAllocations, TheClipBoxIsTheClipsPartOnTheSurface) {
    Surface target(40, 30);
    struct Case {
        const char* name;
        std::vector<RECT> clip;  // none: no clip
        RECT box;
        int kind;
    };
    const std::vector<Case> cases = {
        {"no clip", {}, {0, 0, 40, 30}, SIMPLEREGION},
        {"inside", {{5, 5, 20, 10}}, {5, 5, 20, 10}, SIMPLEREGION},
        {"two parts inside", {{5, 5, 10, 10}, {15, 20, 30, 25}}, {5, 5, 30, 25}, COMPLEXREGION},
        {"reaching out", {{30, 20, 60, 50}}, {30, 20, 40, 30}, SIMPLEREGION},
        {"one part outside", {{5, 5, 10, 10}, {50, 40, 60, 50}}, {5, 5, 10, 10}, SIMPLEREGION},
        {"all outside", {{50, 40, 60, 50}}, {0, 0, 0, 0}, NULLREGION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.clip.empty()) {
            HRGN clip = CreateRectRgn(0, 0, 0, 0);
            for (const RECT& r : c.clip) {
                HRGN part = CreateRectRgnIndirect(&r);
                CombineRgn(clip, clip, part, RGN_OR);
                DeleteObject(part);
            }
            SelectClipRgn(target.dc(), clip);
            DeleteObject(clip);
        }
        RECT box{-1, -1, -1, -1};
        EXPECT_EQ(GetClipBox(target.dc(), &box), c.kind);
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
        SelectClipRgn(target.dc(), nullptr);
    }
}

}  // namespace
