// The plain drawing calls of a warm context allocate nothing: each call's
// visible parts are kept in place, with and without a clip of a few parts.
#include <gtest/gtest.h>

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

}  // namespace
