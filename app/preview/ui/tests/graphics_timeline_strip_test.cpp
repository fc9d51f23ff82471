// The time line strip under the preview window's picture, in the program's
// preview window on the head-less window layer: made where the window's
// layout names it and dressed by its own layout, it shows the project's In
// and Out points, takes scripted drags of them (one, or both with Ctrl),
// and follows a range moved elsewhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/preview/ui/graphics_timeline_strip.h"
#include "app/preview/ui/tests/transport_graphics_window_fixture.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "platform/desktop/input.h"

namespace graphics_timeline_strip_test {

using shuttle_controls_test::Pump;

constexpr uint32_t kBand = 0x60646E;         // the layout's colour (96, 100, 110)
constexpr uint32_t kRangeShade = 0x404060;   // between In and Out
constexpr uint32_t kOutMarker = 0xC80000;
constexpr uint32_t kPlayCursor = 0x0000FF;   // the play cursor stands on the In point

class GraphicsTimeLineStrip : public transport_graphics_window_test_support::TransportGraphicsWindowFixture {
protected:
    void SetUp() override {
        TransportGraphicsWindowFixture::SetUp();
        MarkRange(pi_, 24000, 72000);
        window_ = Open();
        ASSERT_NE(window_, nullptr);
        strip_ = window_->TimeLineStrip();
        ASSERT_NE(strip_, nullptr);
    }
    // The strip's x of a sample, as its marker row maps them.
    int X(int32_t sample) const {
        return SampleToPixel(strip_->TimeLine()->MarkerControl().Rows().front().view, sample);
    }
    RECT StripOnScreen() const {
        RECT r{};
        ::GetWindowRect(strip_->m_hWnd, &r);
        return r;
    }
    // A pixel of the strip's marker row as the screen shows it.
    uint32_t RowPixel(int x) {
        int width = 0;
        const std::vector<uint32_t> pixels = Compose(window_, &width);
        RECT w{};
        ::GetWindowRect(window_->m_hWnd, &w);
        const RECT s = StripOnScreen();
        return pixels[static_cast<size_t>(s.bottom - 3 - w.top) * width + (s.left - w.left + x)];
    }
    // The pointer pressed at strip x, held past the drag delay, moved to x + dx and let go.
    void Drag(int x, int dx) {
        const RECT s = StripOnScreen();
        const int y = s.bottom - 4;
        plat::desktop::MouseMove(s.left + x, y);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        Run(150);
        plat::desktop::MouseMove(s.left + x + dx / 2, y);
        Pump();
        plat::desktop::MouseMove(s.left + x + dx, y);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    // Samples per pixel of the row.
    double Scale() const {
        const auto& v = strip_->TimeLine()->MarkerControl().Rows().front().view;
        return static_cast<double>(v.last - v.first) / v.width;
    }

    CTheNewVovevGraphics* window_ = nullptr;
    CGraphicsTimeLineStrip* strip_ = nullptr;
};

// The layout's unknown control becomes the strip: child 52442 in the band
// beside the range buttons, dressed in the band's colour, stretched with the
// window, the range shaded between the In and Out points.
TEST_F(GraphicsTimeLineStrip, ItLiesInTheBandAndShowsTheInAndOutPoints) {
    EXPECT_TRUE(strip_->IsSkinned());
    EXPECT_EQ(::GetDlgCtrlID(strip_->m_hWnd), static_cast<int>(kGraphicsTimeLineId));
    EXPECT_EQ(::GetParent(strip_->m_hWnd), window_->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(strip_->m_hWnd));
    RECT client{}, placed{};
    ::GetClientRect(window_->m_hWnd, &client);
    placed = StripOnScreen();
    ::MapWindowPoints(nullptr, window_->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_GE(placed.top, window_->GetVideoRect().bottom);
    EXPECT_EQ(placed.left, 124);
    EXPECT_EQ(client.right - placed.right, 32);
    EXPECT_EQ(client.bottom - placed.bottom, 4);

    EXPECT_EQ(RowPixel(X(6000)), kBand);
    EXPECT_EQ(RowPixel(X(48000)), kRangeShade);
    EXPECT_EQ(RowPixel(X(72000)), kOutMarker);
    EXPECT_EQ(RowPixel(X(24000)), kPlayCursor);
    EXPECT_EQ(RowPixel(X(90000)), kBand);

    // Wider, the strip keeps its distances to the left and right edges.
    RECT outer{};
    ::GetWindowRect(window_->m_hWnd, &outer);
    ::SetWindowPos(window_->m_hWnd, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ::GetClientRect(window_->m_hWnd, &client);
    placed = StripOnScreen();
    ::MapWindowPoints(nullptr, window_->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 124);
    EXPECT_EQ(client.right - placed.right, 32);
    EXPECT_EQ(RowPixel(X(72000)), kOutMarker) << "the markers laid out over the new width";
}

// Scripted drags on the strip: the In point alone, the whole range with Ctrl
// held between the markers (its length kept); a plain click locates.
TEST_F(GraphicsTimeLineStrip, DragsMoveTheInPointOrWithCtrlTheWholeRange) {
    const double tolerance = 2 * Scale() + 2000;  // two pixels and the frame grid
    Drag(X(24000), 30);
    EXPECT_NEAR(GetStartCursorPos(pi_), 24000 + 30 * Scale(), tolerance);
    EXPECT_EQ(GetEndCursorPos(pi_), 72000);
    EXPECT_FALSE(strip_->Markers().StartGrabbed()) << "the release ends the grab";

    const int32_t start = GetStartCursorPos(pi_), end = GetEndCursorPos(pi_);
    plat::desktop::Key(VK_CONTROL, true);
    Pump();
    Drag((X(start) + X(end)) / 2, 20);
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
    EXPECT_NEAR(GetStartCursorPos(pi_), start + 20 * Scale(), tolerance);
    EXPECT_EQ(GetEndCursorPos(pi_) - GetStartCursorPos(pi_), end - start) << "the range keeps its length";
    EXPECT_EQ(RowPixel(X(GetEndCursorPos(pi_))), kOutMarker) << "the strip shows where the range went";

    // Without Ctrl a press away from the markers drags nothing: its release
    // puts the play cursor there, as a click on the time line does (the
    // play cursor being the range's start here, the range goes along).
    Drag(X(6000), 0);
    EXPECT_NEAR(GetPlayCursorPosition(pi_), 6000, tolerance);
    EXPECT_EQ(GetEndCursorPos(pi_) - GetStartCursorPos(pi_), end - start);
}

// A range moved elsewhere (the arranger, the In and Out buttons) shows at the
// window's next idle update; a window that shows no project shows no markers.
TEST_F(GraphicsTimeLineStrip, ItFollowsTheRangeAndTheWindowsProject) {
    MarkRange(pi_, 12000, 84000);
    ::SendMessage(window_->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(strip_->Markers().StartMarker().position, 12000);
    EXPECT_EQ(strip_->Markers().EndMarker().position, 84000);
    EXPECT_EQ(RowPixel(X(84000)), kOutMarker);
    EXPECT_EQ(RowPixel(X(72000)), kRangeShade);

    window_->SetGraphicsWindowProject(nullptr, false, false);
    EXPECT_EQ(strip_->Project(), nullptr);
    TimeLineMarker first;
    EXPECT_FALSE(strip_->Markers().GetFirst(&first));
    EXPECT_EQ(RowPixel(X(84000)), kBand);
}

}  // namespace graphics_timeline_strip_test
