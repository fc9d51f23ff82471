// The effect view's control bar over a started effect view: enable rules,
// the commands, the "Soft curve" question, the time edit, dragging and the
// effect area anchors.

#include <map>

#include "core/dialogs/requester_flex.h"
#include "core/dialogs/requester_ui.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "engine/video/effects/ui/control_bar.h"
#include "engine/video/effects/ui/tests/effect_view_test_support.h"
#include "model/arrangement/sample_base.h"
#include "model/records/root_objects.h"

using namespace vidcraft::video::effects;
using effect_view_test_support::kLongStart;

namespace control_bar_test {

constexpr int32_t kBrightness = RFX_BRIGHTNESS;

class RecordingPage : public IEffectPage {
public:
    void PlaceKeys(int32_t position) override { placed.push_back(position); }
    void OfferItem(IEffectItem* item) override { offered.push_back(item != nullptr ? item->GetName() : ""); }
    bool CanPlaceKeys() override { return canPlace; }
    bool IsAnimatable() override { return animatable; }
    void OnKeyframesDeleted(int32_t cursor) override { keysDeleted.push_back(cursor); }
    void OnDragFinished() override {}
    void OnMarkerDragged(int32_t, int32_t) override {}
    void OnEffectsDeleted() override { ++effectsDeleted; }
    void OnCurvesDeleted() override { ++curvesDeleted; }

    bool canPlace = true;
    bool animatable = true;
    std::vector<int32_t> placed;
    std::vector<std::string> offered;
    std::vector<int32_t> keysDeleted;
    int effectsDeleted = 0;
    int curvesDeleted = 0;
};

// The explorer's effect area with two anchors in a host of a given height.
class FakeLayout : public IEffectAreaLayout {
public:
    bool FindAnchorTop(const std::string& name, const std::string& reference, int& top) override {
        const auto it = anchors.find(name + "|" + reference);
        if (it == anchors.end()) return false;
        top = it->second;
        return true;
    }
    void ReplaceAnchorTop(const std::string& name, const std::string& reference, int top) override {
        anchors[name + "|" + reference] = top;
    }
    int HostHeight() override { return height; }
    void ApplyLayout() override { ++layouts; }

    int View() { return anchors[std::string(kEffectViewAnchorName) + "|" + kPrevNextAnchorName]; }
    int Buttons() { return anchors[std::string(kControlButtonsAnchorName) + "|" + kEffectViewAnchorName]; }

    std::map<std::string, int> anchors{
        {std::string(kEffectViewAnchorName) + "|" + kPrevNextAnchorName, 200},
        {std::string(kControlButtonsAnchorName) + "|" + kEffectViewAnchorName, 40}};
    int height = 400;
    int layouts = 0;
};

class ControlBar : public effect_view_test_support::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        requesters_.Reset();
        ASSERT_TRUE(bar_.InstantiateUnknownControl(kPositionerName));
        EXPECT_FALSE(bar_.InstantiateUnknownControl("IDC_OTHER"));
        ASSERT_TRUE(bar_.OnInitDialog(true));
        bar_.SetTarget(long_, movie_);
        Center().Register(&page_);
    }
    void TearDown() override {
        Center().Unregister(&page_);
        bar_.OnDestroy();
        requesters_.Reset();
        SetEffectAreaLayout(nullptr);
        ViewFixture::TearDown();
    }
    EffectPageMessagingCenter& Center() { return *GetSampleBase()->sb_EffectPageCenter; }
    std::map<int, bool> Enabled() {
        std::map<int, bool> out;
        for (int id : {kCmdPlaceKeyframe, kCmdDeleteKeyframe, kCmdPreviousKeyframe2, kCmdNextKeyframe2,
                       kCmdCopyKeyframe, kCmdInsertKeyframe, kSoftCurveId}) {
            out[id] = bar_.IsEnabled(id);
        }
        return out;
    }

    EffectViewControlButtonsDlg bar_;
    RecordingPage page_;
};

TEST_F(ControlBar, WithoutSelectedRowOnlyPlaceKeyframeCanBeEnabled) {
    EXPECT_EQ(Center().GetControlToolbar(), &bar_);
    bar_.UpdateControls();
    for (auto [id, on] : Enabled()) EXPECT_EQ(on, id == kCmdPlaceKeyframe) << id;
    page_.animatable = false;
    bar_.UpdateControls();
    EXPECT_FALSE(bar_.IsEnabled(kCmdPlaceKeyframe));
    page_.animatable = true;

    // A selected row enables the row commands; insert waits for copied keys.
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 200);
    ASSERT_TRUE(view_->HasSelectedRow());
    // The new row became the focused row and was offered to the page.
    EXPECT_EQ(page_.offered, std::vector<std::string>{Row(kBrightness)->Text()});
    view_->RevealItem(Row(kBrightness)->GetItem().get());  // revealing offers nothing
    EXPECT_EQ(page_.offered.size(), 1u);
    bar_.UpdateControls();
    for (int id : {kCmdDeleteKeyframe, kCmdPreviousKeyframe2, kCmdNextKeyframe2, kCmdCopyKeyframe}) {
        EXPECT_TRUE(bar_.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(bar_.IsEnabled(kCmdInsertKeyframe));
    SelectKeys(kBrightness, {kLongStart + 1000});
    bar_.OnCommand(kCmdCopyKeyframe);  // the view updates the bar after copying
    EXPECT_TRUE(bar_.IsEnabled(kCmdInsertKeyframe));

    // Without a registered overview page the enabling is left as it was.
    Center().ClearOverviewPage();
    bar_.SetTarget(nullptr, nullptr);
    bar_.UpdateControls();
    EXPECT_TRUE(bar_.IsEnabled(kCmdCopyKeyframe));
    Center().SetOverviewPage(&*view_);
    bar_.UpdateControls();
    EXPECT_FALSE(bar_.IsEnabled(kCmdCopyKeyframe));
    EXPECT_EQ(bar_.GetToolTipText(kCmdPlaceKeyframe), "Sets a new keyframe at the current position.");
}

// Deleting curves, effects or key frames reaches every registered page.
TEST_F(ControlBar, DeletionsFromTheViewReachThePages) {
    for (int32_t at : {1000, 2000, 3000}) Key(kBrightness, kLongStart + at, 100);
    SFXSetValue(long_, RFX_BLUR, SFXGetDefaultValue(RFX_BLUR, 0) + 500, 1);
    List().SelectRow(Row(kBrightness), true, false);

    SetPlayCursorPosition(movie_, kLongStart + 2000, -1, 0);
    view_->Timeline()->MarkerControl().SelectMarkerAt(kLongStart + 2000);
    bar_.OnCommand(kCmdDeleteKeyframe);
    EXPECT_EQ(page_.keysDeleted, std::vector<int32_t>{kLongStart + 2000});
    EXPECT_EQ(Keys(kBrightness).size(), 2u);

    ui_.command = kCmdDeleteEffectsCurve;
    List().ShowCurveMenu(Row(kBrightness), 0, 0);
    EXPECT_EQ(page_.curvesDeleted, 1);
    EXPECT_EQ(ORFXFindCurve(long_, kBrightness), nullptr);
    EXPECT_EQ(Row(kBrightness), nullptr);

    ui_.command = kCmdDeleteEffects;
    List().SelectRow(Row(RFX_BLUR), true, false);
    List().ShowCurveMenu(Row(RFX_BLUR), 0, 0);
    EXPECT_EQ(page_.effectsDeleted, 1);
    EXPECT_FALSE(SFXIsActive(long_, RFX_BLUR));
    EXPECT_TRUE(List().RowsInOrder().empty());
}

TEST_F(ControlBar, PlaceKeyframeAsksEveryPageAtThePlayCursorAndCommits) {
    SetPlayCursorPosition(movie_, kLongStart + 4000, -1, 0);
    ui_.commits.clear();
    bar_.OnCommand(kCmdPlaceKeyframe);
    EXPECT_EQ(page_.placed, std::vector<int32_t>{kLongStart + 4000});
    EXPECT_EQ(ui_.commits.size(), 1u);
    // Also without an overview page the command commits.
    Center().ClearOverviewPage();
    bar_.OnCommand(kCmdPlaceKeyframe);
    EXPECT_EQ(ui_.commits.size(), 2u);
    bar_.OnCommand(kCmdNextKeyframe2);  // nothing without the page
    EXPECT_TRUE(ui_.previews.empty());
    Center().SetOverviewPage(&*view_);
    bar_.OnCommand(kCmdNextKeyframe2);
    EXPECT_EQ(ui_.previews.size(), 1u);
}

// "Soft curve" is ticked only when every selected row is smoothed and
// smoothed automatically; unticking asks whether to keep the curves.
TEST_F(ControlBar, SoftCurveTickAndQuestion) {
    // The question goes through the main window.
    struct AppGuard {
        AppGuard() { SetAppServices(&app); }
        ~AppGuard() { SetAppServices(nullptr); }
        app_test::AppWithMainFrame app;
    } guard;
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 200);
    Key(kBrightness, kLongStart + 3000, 50);
    List().SelectRow(Row(kBrightness), true, false);
    auto item = Row(kBrightness)->GetItem();
    bar_.UpdateControls();
    EXPECT_FALSE(bar_.IsChecked(kSoftCurveId));
    EXPECT_FALSE(bar_.IsEnabled(kSoftCurveId));  // the test media is sound

    bar_.ClickSoftCurve();  // ticked: smoothed automatically
    EXPECT_TRUE(item->IsSmoothed());
    EXPECT_TRUE(item->IsAutoSmooth());
    bar_.UpdateControls();
    EXPECT_TRUE(bar_.IsChecked(kSoftCurveId));
    EXPECT_TRUE(requesters_.Shown().empty());

    // Keep the Bézier curve.
    requesters_.Script(RequesterAction::Press(1));
    bar_.ClickSoftCurve();
    EXPECT_FALSE(item->IsAutoSmooth());
    EXPECT_TRUE(item->IsSmoothed());
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons.size(), 2u);

    // Linear transitions.
    bar_.ClickSoftCurve();
    requesters_.Script(RequesterAction::Press(2));
    bar_.ClickSoftCurve();
    EXPECT_FALSE(item->IsAutoSmooth());
    EXPECT_FALSE(item->IsSmoothed());
    EXPECT_EQ(requesters_.Shown().size(), 2u);

    // "Don't show again": later answers come from the settings.
    bar_.ClickSoftCurve();
    requesters_.Script(RequesterAction::Press(1, true));
    bar_.ClickSoftCurve();
    EXPECT_TRUE(item->IsSmoothed());
    bar_.ClickSoftCurve();
    bar_.ClickSoftCurve();
    EXPECT_EQ(requesters_.Shown().size(), 3u);
    EXPECT_TRUE(item->IsSmoothed());
    EXPECT_FALSE(item->IsAutoSmooth());
    CFlexReq remembered(nullptr, 2);
    remembered.SetCheckMode(2, kSoftCurveQuestionKey);
    remembered.ForgetRememberedAnswer();
}

// Typing 2 s into the time edit of an object starting at 10 s puts the play
// cursor at 12 s; moving the play cursor updates the edit without moving the
// cursor again.
TEST_F(ControlBar, TimeEditIsRelativeToTheObjectStart) {
    const int32_t rate = 8000;  // samples of a second
    long_->ple_StartZeit = 10 * rate;
    long_->ple_EndZeit = 20 * rate;
    bar_.SetTarget(long_, movie_);
    bar_.OnTimeEditChanged(2 * rate);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 12 * rate);

    SetPlayCursorPosition(movie_, 15 * rate, -1, 0);
    EXPECT_EQ(bar_.TimeEditValue(), 5 * rate);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 15 * rate);
    // Before the object the edit shows 0.
    SetPlayCursorPosition(movie_, 3 * rate, -1, 0);
    EXPECT_EQ(bar_.TimeEditValue(), 0);

    bar_.SetTarget(nullptr, nullptr);
    bar_.OnTimeEditChanged(rate);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 3 * rate);
}

// Dragging by +dy shrinks the view's anchor offset by dy, held to
// [0, H − 70]; hiding the bar sets both anchors to 0 and showing it brings
// back the buttons offset and the offset the user dragged to.
TEST_F(ControlBar, DraggingAndHidingMoveTheAnchors) {
    FakeLayout layout;
    SetEffectAreaLayout(&layout);
    ResetEffectAreaAnchors();
    StartEffectViewAnchors();
    EXPECT_EQ(GetEffectViewOffset(), 200);
    EXPECT_EQ(EffectAreaAnchors().buttonsOffset, 40);

    struct Step {
        int pressY, moveY, expected;
    };
    for (const Step& s : {Step{10, 40, 170}, Step{10, -50, 230}, Step{0, 1000, 0}, Step{0, -1000, 330}}) {
        bar_.OnLButtonDown(s.pressY);
        bar_.OnMouseMove(s.moveY);
        bar_.OnLButtonUp();
        EXPECT_EQ(layout.View(), s.expected) << s.pressY << " " << s.moveY;
        EXPECT_EQ(GetEffectViewOffset(), s.expected);
    }
    bar_.OnMouseMove(5);  // not dragging: nothing
    EXPECT_EQ(layout.View(), 330);

    ShowControlButtons(false);
    EXPECT_EQ(layout.View(), 0);
    EXPECT_EQ(layout.Buttons(), 0);
    EXPECT_FALSE(IsControlButtonsShown());
    ShowControlButtons(true);
    EXPECT_EQ(layout.View(), 330);
    EXPECT_EQ(layout.Buttons(), 40);
    EXPECT_EQ(GetEffectViewOffset(), 330);

    // A failed lookup (explorer closed) changes nothing and answers 0.
    SetEffectAreaLayout(nullptr);
    EXPECT_EQ(GetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName), 0);
    EXPECT_EQ(SetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName, 5, false, true), 0);
    bar_.OnLButtonDown(0);
    bar_.OnMouseMove(50);
    EXPECT_EQ(GetEffectViewOffset(), 330);
    EXPECT_EQ(SetEffectViewOffset(-1), -1);
    EXPECT_EQ(GetEffectViewOffset(), 330);
}

TEST_F(ControlBar, ViewZoomAndWidthReachThePositioner) {
    bar_.Positioner()->AddMarkerData(std::make_shared<CTimeLineKeyframesFX>(kBrightness, nullptr, nullptr), 10);
    view_->OnZoomChanged(0.5, 0.25);
    EXPECT_NEAR(bar_.Positioner()->MarkerControl().GetZoom(), 0.5, 1e-3);
    view_->OnSize(321);
    EXPECT_EQ(bar_.PositionerWidth(), 321);
    ASSERT_NE(bar_.Positioner()->Range(), nullptr);
    bar_.SetTarget(nullptr, movie_);
    EXPECT_EQ(bar_.Positioner()->Range(), nullptr);
}

}  // namespace control_bar_test
