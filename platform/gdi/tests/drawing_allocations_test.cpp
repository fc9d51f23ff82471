// The plain drawing calls of a warm context allocate nothing: each call's
// visible parts are kept in place, with and without a clip of a few parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/tests/allocation_counter.h"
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

}  // namespace
