// The preview window's range markers over a real two-second project: the
// strip's view is 200 pixels over the whole project (480 samples a pixel),
// the marked range 48000 to 72000 (pixels 100 and 150). Ctrl is the
// keyboard's state as input leaves it.

#include <gtest/gtest.h>

#include "app/preview/graphics_marker_data.h"
#include "app/preview/tests/transport_test_support.h"
#include "model/arrangement/project_info.h"
#include "platform/ui/input_state.h"

namespace graphics_marker_data_test {

class GraphicsMarkerData : public preview_test::TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        plat::ui::ResetKeyState();
        pi_ = Shown();
        ASSERT_NE(pi_, nullptr);
        MarkRange(pi_, 48000, 72000);
        range_ = std::make_unique<VIPRangeObject>(pi_);
        data_.SetRangeObject(range_.get());
    }
    void TearDown() override {
        plat::ui::ResetKeyState();
        TransportFixture::TearDown();
    }
    static TimeLinePoint At(int x, int y = 10) { return TimeLinePoint{x, y}; }
    void Ctrl(bool down) { plat::ui::SetKeyDown(VK_CONTROL, down); }
    // A press at x, moves to each of `to`, the release.
    bool Drag(int x, std::initializer_list<int> to) {
        TimeLineMarker m;
        data_.Refresh();
        if (!data_.OnButtonDown(&m, At(x), view_)) return false;
        for (int t : to) data_.OnDrag(&m, At(t), view_);
        data_.OnButtonUp(&m, At(to.size() ? *(to.end() - 1) : x), view_);
        return true;
    }

    ProjektInfo* pi_ = nullptr;
    std::unique_ptr<VIPRangeObject> range_;
    CGraphicsMarkerData data_;
    TimeLineView view_{0, 0, 200, 20, 0, 96000};
};

TEST(GraphicsMarkerDataFresh, WithoutARangeObjectItShowsNothingAndTakesNoPress) {
    CGraphicsMarkerData data;
    TimeLineMarker m;
    EXPECT_EQ(data.StartMarker().kind, TimeLineMarker::kStart);
    EXPECT_EQ(data.EndMarker().kind, TimeLineMarker::kEnd);
    EXPECT_EQ(m.position, -1) << "a fresh record is no marker";
    EXPECT_EQ(m.kind, TimeLineMarker::kKeyframe);
    EXPECT_FALSE(data.GetFirst(&m));
    EXPECT_FALSE(data.GetLast(&m));
    EXPECT_FALSE(data.OnButtonDown(&m, TimeLinePoint{0, 5}, TimeLineView{0, 0, 100, 10, 0, 1000}));
    EXPECT_TRUE(data.IsVisible());
    EXPECT_FALSE(data.HasRangeBackground());
    data.SetRangeObject(nullptr);
    EXPECT_FALSE(data.GetFirst(&m));
}

TEST_F(GraphicsMarkerData, WalksItsTwoMarkersFromTheProjectsRange) {
    TimeLineMarker m;
    ASSERT_TRUE(data_.GetFirst(&m));
    EXPECT_EQ(m.position, 48000);
    EXPECT_EQ(m.kind, TimeLineMarker::kStart);
    ASSERT_TRUE(data_.GetNext(&m));
    EXPECT_EQ(m.position, 72000);
    EXPECT_EQ(m.kind, TimeLineMarker::kEnd);
    EXPECT_FALSE(data_.GetNext(&m)) << "the end marker is the last";
    EXPECT_TRUE(data_.HasRangeBackground());
}

// One press-drag-release per row: where the press is, whether Ctrl is
// held, where the mouse goes; the range afterwards.
TEST_F(GraphicsMarkerData, PressesAndDragsMoveTheMarkersTheyTake) {
    const struct {
        const char* what;
        int press;
        bool ctrl;
        std::initializer_list<int> to;
        bool taken;
        int32_t start, end;
    } cases[] = {
        {"grab In", 103, false, {120}, true, 57600, 72000},
        {"grab Out", 148, false, {180}, true, 48000, 86400},
        {"between without Ctrl", 125, false, {140}, false, 48000, 72000},
        {"Ctrl zone: the range moves whole", 125, true, {75}, true, 24000, 48000},
        {"Ctrl on the In marker grabs In", 101, true, {90}, true, 43200, 72000},
        {"beyond the visible range nothing moves", 103, false, {260}, true, 48000, 72000},
        {"below the strip", 103, false, {120}, false, 48000, 72000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkRange(pi_, 48000, 72000);
        Ctrl(c.ctrl);
        bool taken = false;
        if (std::string(c.what) == "below the strip") {
            TimeLineMarker m;
            data_.Refresh();
            taken = data_.OnButtonDown(&m, At(c.press, 25), view_);
        } else {
            taken = Drag(c.press, c.to);
        }
        Ctrl(false);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(Marker(pi_, MARKER_START), c.start);
        EXPECT_EQ(Marker(pi_, MARKER_END), c.end);
        EXPECT_FALSE(data_.StartGrabbed());
        EXPECT_FALSE(data_.EndGrabbed());
        // The markers show where the entries are.
        EXPECT_EQ(data_.StartMarker().position, c.start);
        EXPECT_EQ(data_.EndMarker().position, c.end);
    }
    // Out dragged before In: the markers follow what the project made of it.
    MarkRange(pi_, 48000, 72000);
    ASSERT_TRUE(Drag(148, {60}));
    EXPECT_EQ(data_.StartMarker().position, Marker(pi_, MARKER_START));
    EXPECT_EQ(data_.EndMarker().position, Marker(pi_, MARKER_END));
}

TEST_F(GraphicsMarkerData, EdgeCasesOfTheGrabZones) {
    TimeLineMarker m;
    // Both at one pixel: In wins.
    MarkRange(pi_, 48000, 48100);
    data_.Refresh();
    ASSERT_TRUE(data_.OnButtonDown(&m, At(100), view_));
    EXPECT_EQ(m.kind, TimeLineMarker::kStart);
    data_.OnButtonUp(&m, At(100), view_);
    // A press released without a move leaves no grab: the next press takes Out.
    MarkRange(pi_, 48000, 72000);
    ASSERT_TRUE(Drag(101, {}));
    ASSERT_TRUE(Drag(150, {160}));
    EXPECT_EQ(Marker(pi_, MARKER_START), 48000);
    EXPECT_EQ(Marker(pi_, MARKER_END), 76800);
    // Markers 8 pixels apart leave no Ctrl zone between their grab zones:
    // every press between them takes a marker, none moves the range.
    MarkRange(pi_, 48000, 48000 + 8 * 480);
    Ctrl(true);
    for (int x = 101; x < 108; ++x) {
        data_.Refresh();
        ASSERT_TRUE(data_.OnButtonDown(&m, At(x), view_)) << x;
        EXPECT_FALSE(data_.MovingRange()) << x;
        EXPECT_EQ(m.kind, x < 105 ? TimeLineMarker::kStart : TimeLineMarker::kEnd) << x;
        data_.OnButtonUp(&m, At(x), view_);
    }
    Ctrl(false);
    // A marker beyond the visible range sits at the strip's edge and is taken there.
    MarkRange(pi_, 48000, 95000);
    const TimeLineView left{0, 0, 200, 20, 0, 48000};
    data_.Refresh();
    ASSERT_TRUE(data_.OnButtonDown(&m, At(197), left));
    EXPECT_EQ(m.kind, TimeLineMarker::kStart) << "In at 48000 is the view's last sample, x 200";
    data_.OnButtonUp(&m, At(197), left);
}

TEST_F(GraphicsMarkerData, LockedMarkersRefuseEveryPressButStillHitTest) {
    pi_->pi_Flags |= PI_FLAG_MARKERS_LOCKED;
    TimeLineMarker m;
    EXPECT_FALSE(Drag(101, {140}));
    Ctrl(true);
    EXPECT_FALSE(Drag(125, {60}));
    Ctrl(false);
    EXPECT_EQ(Marker(pi_, MARKER_START), 48000);
    EXPECT_EQ(Marker(pi_, MARKER_END), 72000);
    ASSERT_TRUE(data_.HitTest(&m, At(149), view_));
    EXPECT_EQ(m.kind, TimeLineMarker::kEnd);
    pi_->pi_Flags &= ~PI_FLAG_MARKERS_LOCKED;
}

TEST_F(GraphicsMarkerData, ACtrlDoubleClickBetweenTheMarkersMakesTheRangeTheWholeProject) {
    TimeLineMarker m;
    Ctrl(true);
    ASSERT_TRUE(data_.OnButtonDown(&m, At(125), view_));
    data_.OnButtonUp(&m, At(125), view_);
    ASSERT_TRUE(data_.OnDoubleClick(&m, At(125), view_));
    EXPECT_EQ(Marker(pi_, MARKER_START), 0);
    EXPECT_EQ(Marker(pi_, MARKER_END), pi_->pi_Size);
    Ctrl(false);
    // Without the Ctrl press the double-click does nothing.
    data_.Refresh();
    EXPECT_TRUE(data_.OnButtonDown(&m, At(2), view_));
    EXPECT_FALSE(data_.OnDoubleClick(&m, At(2), view_));
}

}  // namespace graphics_marker_data_test
