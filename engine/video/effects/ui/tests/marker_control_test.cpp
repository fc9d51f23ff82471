// The marker control's logic over real key-frame rows of a real object.

#include <cmath>
#include <memory>

#include "engine/video/effects/tests/effect_test_support.h"
#include "engine/video/effects/ui/marker_control.h"
#include "model/arrangement/object_curves.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/effect_parameter_table.h"
#include "platform/base/clock.h"

using namespace vidcraft::video::effects;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace marker_control_test {

constexpr int32_t kEffect = RFX_BRIGHTNESS;
// Over the 300 pixels of a row this gives 200 samples a pixel, so one kUnit is half a pixel.
constexpr int32_t kSpan = 60000;
// Key offsets in the tests are in hundreds of samples.
constexpr int32_t kUnit = 100;

// Keeps the reported values in order of arrival, so a test can check both what was reported and
// how often; ctrl is the scripted answer to IsCtrlDown.
class RecordingParent : public IMarkerControlParent {
public:
    void OnMarkerPressed(int32_t global) override { pressed.push_back(global); }
    void OnCursorSet(int32_t global) override { set.push_back(global); }
    void OnMarkerDragged(int32_t position) override { dragged.push_back(position); }
    void OnDragFinished() override { ++finished; }
    bool IsCtrlDown() override { return ctrl; }
    std::vector<int32_t> pressed;
    std::vector<int32_t> set;
    std::vector<int32_t> dragged;
    int finished = 0;
    bool ctrl = false;
};

// Each call appends one letter, so a single string shows which calls came and in what order.
class Clipboard : public IKeyframeClipboardPage {
public:
    void CopyKeyframes() override { calls += "C"; }
    void PasteKeyframes() override { calls += "V"; }
    void DeleteKeyframes() override { calls += "D"; }
    std::string calls;
};

class MarkerControl : public effects_test::EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        effects_test::AddPlayRange(movie_, 50000);
        // From here time moves only through Advance, which lets a test step across the drag delay
        // without waiting. The setting is not part of the fixture, so TearDown has to switch it
        // back.
        plat::clock::UseVirtual(true);
        // Long enough for many frames: 60,000 samples over the control's 300 pixels.
        object_->ple_EndZeit = kStart + kSpan;
        // Both ends are set by the same span, so an offset is the same distance from kStart in the
        // arrangement (used by Keys) and from kMediaStart in the media (used by AtKey).
        object_->ple_EndSample = kMediaStart + kSpan;
        range_ = std::make_unique<PLERangeObject>(object_, movie_);
        ctrl_.SetSkinSizes(10, 0, 9, 9);
        ctrl_.SetStyle(kMarkerEditable);
        ctrl_.SetParent(&parent_);
        ctrl_.SetRange(range_.get());
        row_ = std::make_shared<CTimeLineKeyframesFX>(kEffect, nullptr, nullptr);
        ctrl_.AddRow(row_, 0);
    }
    void TearDown() override {
        ctrl_.RemoveAllRows();
        plat::clock::UseVirtual(false);
        EffectFixture::TearDown();
    }
    void Keys(std::initializer_list<std::pair<int32_t, int32_t>> keys) {
        for (const auto& [offset, level] : keys) ORFXSetValueAt(object_, kEffect, kStart + offset * kUnit, level);
    }
    // No key has to exist at the offset, so this also finds empty spots to click. The first row's
    // view counts in media samples: at full zoom offset 150 is 15000 samples in, 75 pixels right
    // of the row's left edge. The view is read on each call and so follows the current zoom.
    TimeLinePoint AtKey(int32_t offset) {
        const TimeLineView& v = ctrl_.Rows().front().view;
        return {SampleToPixel(v, kMediaStart + offset * kUnit), v.y + v.height / 2};
    }
    // The key's arrangement position in units from the object's start (the points hold curve time).
    int32_t KeyAt(size_t i) {
        // The effect must already have a curve with more than i points, as neither is checked. The
        // division drops the remainder: a key 10050 samples after the start still reads as 100.
        return (ArrangementFromCurveTime(object_, ORFXFindCurve(object_, kEffect)->oc_Points[i].Position) - kStart) /
               kUnit;
    }

    // The control gets a bare pointer to the range; being declared first, the range is destroyed
    // after the control.
    std::unique_ptr<PLERangeObject> range_;
    CTimeLineMarkerCtrl ctrl_{310, 60};
    RecordingParent parent_;
    std::shared_ptr<ITimeLineMarkerData> row_;
};

TEST_F(MarkerControl, RowsShareTheHeightAndZoomShowsPartOfTheSpan) {
    // A reference, so the rows added and the zooms set below show up in it.
    const auto& rows = ctrl_.Rows();
    // Of the control's 310 pixels, 5 stay free on each side.
    EXPECT_EQ(rows[0].view.x, 5);
    EXPECT_EQ(rows[0].view.width, 300);
    EXPECT_EQ(rows[0].view.first, range_->GetLocalStart());
    EXPECT_EQ(rows[0].view.last, range_->GetLocalEnd());
    // A row added without a height gets an equal share, below the last row.
    ctrl_.AddRow(std::make_shared<CTimeLineKeyframesFX>(RFX_BLUR, nullptr, nullptr), 0);
    EXPECT_EQ(rows[1].view.height, 30);
    EXPECT_EQ(rows[1].view.y, rows[0].view.y + rows[0].view.height);
    ctrl_.AddRow(std::make_shared<CTimeLineKeyframesFX>(RFX_SHARPEN, nullptr, nullptr), 12);
    EXPECT_EQ(rows[2].view.height, 12);
    const int32_t start = range_->GetLocalStart();
    const int32_t end = range_->GetLocalEnd();
    // Halving before the cut and doubling after it keeps the hidden part even: a span of 60000
    // hides 2 * 15000 = 30000 samples, while 60002 would also hide 30000, not 30001.
    const int32_t hidden = 2 * static_cast<int32_t>(std::trunc((end - start) * 0.5 / 2));
    // The second argument places the visible part: 1.0 hides samples only at the front, 0.0
    // further down only at the end.
    ctrl_.SetZoom(0.5f, 1.0f, true);
    for (const auto& row : rows) {
        EXPECT_EQ(row.view.first, start + hidden);
        EXPECT_EQ(row.view.last, end);
    }
    // The header counts in global time and the rows in local time, hence the conversion.
    EXPECT_EQ(ctrl_.Header().first, range_->LocalToGlobal(start + hidden));
    EXPECT_NEAR(ctrl_.GetZoom(), 0.5, 0.01);
    ctrl_.SetZoom(0.5f, 0.0f, false);
    EXPECT_EQ(rows[0].view.first, start);
    EXPECT_EQ(rows[0].view.last, end - hidden);
}

// A move within 100 ms of the press drags nothing; one after it does.
TEST_F(MarkerControl, DragStartsAfterTheDelay) {
    // The middle key is dragged by 20 pixels, about 40 units, which leaves it short of the key at
    // 200, so index 1 still means the same key afterwards.
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    const TimeLinePoint press = AtKey(100);
    ctrl_.OnLButtonDown(press);
    ASSERT_EQ(parent_.pressed, (std::vector<int32_t>{kStart + 100 * kUnit}));
    EXPECT_TRUE(ctrl_.IsCaptured());
    plat::clock::Advance(99);
    ctrl_.OnMouseMove({press.x + 20, press.y});
    EXPECT_EQ(KeyAt(1), 100);
    plat::clock::Advance(2);
    // The same point is sent again because the early move was dropped, not kept for later; at 101
    // ms this one drags, and it is the only one reported to the parent.
    ctrl_.OnMouseMove({press.x + 20, press.y});
    EXPECT_GT(KeyAt(1), 100);
    EXPECT_EQ(parent_.dragged.size(), 1u);
    ctrl_.OnLButtonUp({press.x + 20, press.y});
    EXPECT_EQ(parent_.finished, 1);
    EXPECT_FALSE(ctrl_.IsCaptured());
}

TEST_F(MarkerControl, ClickBesideTheMarkersMovesThePlayCursor) {
    Keys({{10, 100}});
    const TimeLinePoint click = AtKey(150);
    ctrl_.OnLButtonDown(click);
    ctrl_.OnLButtonUp(click);
    ASSERT_EQ(parent_.set.size(), 1u);
    // A click is only as exact as one pixel, so the tolerance is 60000 / 300 = 200 samples. The
    // play cursor must match the reported position exactly.
    EXPECT_NEAR(parent_.set[0], kStart + 150 * kUnit, kSpan / 300);
    EXPECT_EQ(GetPlayCursorPosition(movie_), parent_.set[0]);
}

// The control has a parent and the editable style but no range or rows; the step and delete calls
// only have to return, and the zoom reads as 1.
TEST_F(MarkerControl, WithoutRangeNothingReacts) {
    CTimeLineMarkerCtrl bare(310, 60);
    bare.SetParent(&parent_);
    bare.SetStyle(kMarkerEditable);
    bare.OnLButtonDown({20, 20});
    bare.OnLButtonUp({20, 20});
    EXPECT_FALSE(bare.IsCaptured());
    EXPECT_TRUE(parent_.set.empty());
    bare.SelectNextMarker();
    bare.DeleteSelectedMarkers();
    EXPECT_EQ(bare.GetZoom(), 1.0);
}

TEST_F(MarkerControl, StepsThroughKeysAndStaysOnTheLast) {
    Keys({{10, 100}, {100, 2000}});
    row_->SetStepTarget(true);
    ctrl_.SelectNextMarker();  // nothing selected: from the play cursor
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart + 10 * kUnit);
    ctrl_.SelectNextMarker();
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart + 100 * kUnit);
    ctrl_.SelectNextMarker();  // the last one is selected again
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart + 100 * kUnit);
    TimeLineMarker m;
    ASSERT_TRUE(row_->GetLast(&m));
    EXPECT_EQ(m.selected, 1);
    // Goes straight back to the first key, so the repeated step at the end did not move past the
    // last one.
    ctrl_.SelectPreviousMarker();
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart + 10 * kUnit);
}

// Rows removed while the selected markers are deleted go once the walk ends.
class RemovingListener : public IObjectListener {
public:
    // Runs inside DeleteSelectedMarkers, while the control is walking its rows. The pointers are
    // not cleared, so every further notification asks for the same row again.
    void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int) override {
        if (ctrl != nullptr && row != nullptr) ctrl->RemoveRow(row);
    }
    CTimeLineMarkerCtrl* ctrl = nullptr;
    ITimeLineMarkerData* row = nullptr;
};

TEST_F(MarkerControl, DeletingSelectedMarkersDefersRowRemoval) {
    Keys({{10, 100}, {100, 2000}, {200, 300}});
    // The test keeps its own share of this row, so the listener's bare pointer stays valid after
    // the control lets the row go.
    auto other = std::make_shared<CTimeLineKeyframesFX>(RFX_BLUR, nullptr, nullptr);
    ctrl_.AddRow(other, 0);
    ASSERT_TRUE(ctrl_.SelectFirstMarker());
    ASSERT_TRUE(ctrl_.HasCurrentMarker());
    RemovingListener listener;
    listener.ctrl = &ctrl_;
    listener.row = other.get();
    GetSampleBase()->sb_ListenerAccu->AddObjectListener(&listener);
    ctrl_.DeleteSelectedMarkers();
    // The listener is a local and has to be unregistered before it goes out of scope; no ASSERT
    // stands between the two calls that could leave the test early.
    GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&listener);
    EXPECT_EQ(ORFXFindCurve(object_, kEffect)->oc_Points.size(), 2u);
    // The first key was the selected one, so the key at 100 has moved up to index 0.
    EXPECT_EQ(KeyAt(0), 100);
    EXPECT_EQ(ctrl_.Rows().size(), 1u);
}

// Delete works without the modifier flag, while C needs it. A key that is not handled returns
// false, as does any key tried without a page, and adds no letter: five presses leave three.
TEST_F(MarkerControl, ClipboardKeysGoToTheOverviewPage) {
    Clipboard page;
    EXPECT_TRUE(ctrl_.PreTranslateKeyDown(kMarkerKeyDelete, false, &page));
    EXPECT_TRUE(ctrl_.PreTranslateKeyDown(kMarkerKeyC, true, &page));
    EXPECT_TRUE(ctrl_.PreTranslateKeyDown(kMarkerKeyV, true, &page));
    EXPECT_FALSE(ctrl_.PreTranslateKeyDown(kMarkerKeyC, false, &page));
    EXPECT_FALSE(ctrl_.PreTranslateKeyDown(kMarkerKeyDelete, false, nullptr));
    EXPECT_EQ(page.calls, "DCV");
}

}  // namespace marker_control_test
