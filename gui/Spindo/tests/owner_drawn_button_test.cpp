#include "gui/Spindo/owner_drawn_button.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kFace = 0x102030, kShadow = 0x405060, kLight = 0x708090;

// The four edges and the middle of a 20 x 10 button drawn in a frame mode.
struct Edges {
    COLORREF top, left, bottom, right, middle;
    bool operator==(const Edges&) const = default;
};

Edges DrawIn(uint32_t frameMode, UINT state, uint32_t flags = COwnerDrawnButton::kDrawFrame) {
    COwnerDrawnButton button;
    button.m_faceColor = kFace;
    button.m_shadowColor = kShadow;
    button.m_highlightColor = kLight;
    button.m_drawFlags = flags;
    button.m_frameMode = frameMode;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.itemState = state;
    item.rcItem = RECT{0, 0, 20, 10};
    button.DrawItem(&item);
    const Edges edges{GetPixel(dc, 5, 0), GetPixel(dc, 0, 5), GetPixel(dc, 5, 9), GetPixel(dc, 19, 5),
                      GetPixel(dc, 5, 5)};
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return edges;
}

TEST(OwnerDrawnButton, FrameFollowsTheModeAndTheSelectedState) {
    const Edges raised{kLight, kLight, kShadow, kShadow, kFace};
    const Edges pressed{kShadow, kShadow, kFace, kFace, kFace};
    EXPECT_EQ(DrawIn(COwnerDrawnButton::kFrameFollowsState, 0), raised);
    EXPECT_EQ(DrawIn(COwnerDrawnButton::kFrameFollowsState, ODS_SELECTED), pressed);
    EXPECT_EQ(DrawIn(COwnerDrawnButton::kFrameAlwaysPressed, 0), pressed);
    EXPECT_EQ(DrawIn(COwnerDrawnButton::kFrameAlwaysRaised, ODS_SELECTED), raised);  // held down, still raised
    // Without the frame flag only the face is filled.
    EXPECT_EQ(DrawIn(COwnerDrawnButton::kFrameFollowsState, ODS_SELECTED, 0), (Edges{kFace, kFace, kFace, kFace, kFace}));
    // No device context: nothing is drawn and nothing fails.
    COwnerDrawnButton button;
    DRAWITEMSTRUCT item{};
    button.DrawItem(&item);
    button.DrawItem(nullptr);
}

}  // namespace
