// The effect view over a real object: which rows it shows, how it follows
// the object's parameter events, its selection states, key-frame copy and
// paste, stepping, keys and the curve menu.

#include <algorithm>

#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/ui/tests/effect_view_test_support.h"
#include "model/arrangement/sample_base.h"
#include "model/records/root_objects.h"

using namespace vidcraft::video::effects;
using effect_view_test_support::kLongStart;

namespace effect_view_test {

constexpr int32_t kBrightness = RFX_BRIGHTNESS;
constexpr int32_t kBlur = RFX_BLUR;

class EffectView : public effect_view_test_support::ViewFixture {
protected:
    int32_t Changed(int32_t id) { return SFXGetDefaultValue(id, 0) + 1000; }
};

TEST_F(EffectView, ObjectWithoutEffectsShowsAnEmptyListOnePixelHigh) {
    EXPECT_TRUE(List().RowsInOrder().empty());
    EXPECT_EQ(view_->ListRect().bottom - view_->ListRect().top, 1);
    EXPECT_EQ(view_->GetSmoothedState(), 2);
    EXPECT_FALSE(view_->HasSelectedRow());
}

// A changed value adds its row and selects it; back at the default the row
// goes and, when it was selected, the first row is selected.
TEST_F(EffectView, RowsFollowValueChangesOfTheTarget) {
    SFXSetValue(long_, kBlur, Changed(kBlur), 1);
    ASSERT_NE(Row(kBlur), nullptr);
    SFXSetValue(long_, kBrightness, Changed(kBrightness), 1);
    auto* brightness = Row(kBrightness);
    ASSERT_NE(brightness, nullptr);
    EXPECT_TRUE(brightness->IsSelected());
    EXPECT_FALSE(Row(kBlur)->IsSelected());
    EXPECT_TRUE(brightness->IsChecked());
    EXPECT_EQ(List().RowsInOrder().size(), 2u);
    EXPECT_EQ(view_->ListRect().bottom - view_->ListRect().top, 1 + 2 * 18);
    // Its key-frame row is on the timeline.
    EXPECT_EQ(view_->Timeline()->MarkerControl().Rows().size(), 2u);

    SFXSetValue(long_, kBrightness, SFXGetDefaultValue(kBrightness, 0), 0);
    EXPECT_EQ(Row(kBrightness), nullptr);
    ASSERT_NE(Row(kBlur), nullptr);
    EXPECT_TRUE(Row(kBlur)->IsSelected());
    EXPECT_EQ(view_->Timeline()->MarkerControl().Rows().size(), 1u);

    // Another object's changes do not reach the view.
    SFXSetValue(object_, kBrightness, Changed(kBrightness), 1);
    EXPECT_EQ(Row(kBrightness), nullptr);
}

TEST_F(EffectView, ClearedFollowFlagIgnoresChangesAndHiddenViewIgnoresValues) {
    view_->SetFollowChanges(false);
    SFXSetValue(long_, kBrightness, Changed(kBrightness), 1);
    EXPECT_EQ(Row(kBrightness), nullptr);
    view_->SetFollowChanges(true);
    view_->SetShown(false);
    SFXSetValue(long_, kBlur, Changed(kBlur), 1);
    EXPECT_EQ(Row(kBlur), nullptr);
    // A new target rebuilds the rows from the object as it is.
    view_->SetTarget(long_, movie_);
    EXPECT_NE(Row(kBrightness), nullptr);
    EXPECT_NE(Row(kBlur), nullptr);
}

TEST_F(EffectView, AnimatedEffectGetsARowWithCurveControls) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 3000, 200);
    auto* row = Row(kBrightness);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->CurveButton().Exists());
    EXPECT_TRUE(row->ColorField().Exists());
    EXPECT_TRUE(row->CurveButton().shown);
    EXPECT_TRUE(row->MenuButton().shown);
    // Controls sit right of the list, centred on the row.
    const int r = view_->ListRect().right;
    EXPECT_EQ(row->MenuButton().rect, (ControlRect{r + 5, view_->ListRect().top + 2, r + 19, view_->ListRect().top + 16}));
    EXPECT_EQ(row->CurveButton().rect.left, r + 35);
    EXPECT_EQ(row->Background().rect.right, view_->TimelineHostRect().left);
    // Deleting the curve takes the row away again.
    view_->SetTarget(long_, movie_);
    SimpleFxItem(long_, kBrightness).RemoveKeyframes();
    EXPECT_EQ(Row(kBrightness), nullptr);
}

// A position parameter of the size/position group is a child row of the
// group's row; collapsing the group hides the child's controls and key row.
TEST_F(EffectView, SizePositionParametersAreChildRowsOfTheGroup) {
    Key(RFX_X_POSITION, kLongStart + 1000, 100);
    Key(RFX_X_POSITION, kLongStart + 2000, 300);
    view_->SetTarget(long_, movie_);
    auto rows = List().RowsInOrder();
    ASSERT_EQ(rows.size(), 2u);
    auto* group = rows[0];
    auto* child = rows[1];
    EXPECT_TRUE(group->GetItem()->IsGroup());
    EXPECT_EQ(child->Parent(), group);
    EXPECT_FALSE(group->CurveButton().Exists());
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_FALSE(child->MenuButton().shown);
    EXPECT_FALSE(child->GetItem()->IsRowVisible());

    List().Expand(group);
    EXPECT_TRUE(child->MenuButton().shown);
    EXPECT_TRUE(child->GetItem()->IsRowVisible());
    EXPECT_EQ(view_->ListRect().bottom - view_->ListRect().top, 1 + 2 * 18);
    List().Collapse(group);
    EXPECT_FALSE(child->MenuButton().shown);
    EXPECT_FALSE(child->GetItem()->IsRowVisible());
    EXPECT_EQ(view_->ListRect().bottom - view_->ListRect().top, 1 + 18);
}

TEST_F(EffectView, SmoothedStatesOfTheSelectedRows) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 200);
    Key(kBlur, kLongStart + 1000, 100);
    Key(kBlur, kLongStart + 2000, 200);
    auto* brightness = Row(kBrightness);
    auto* blur = Row(kBlur);
    ASSERT_NE(brightness, nullptr);
    ASSERT_NE(blur, nullptr);
    struct Case {
        bool brightnessSelected, blurSelected, brightnessSmoothed, blurSmoothed;
        int expected;
    };
    for (const Case& c : {Case{false, false, true, true, 2}, Case{true, true, true, true, 0},
                          Case{true, true, true, false, 1}, Case{true, true, false, false, 2},
                          Case{true, false, true, false, 0}}) {
        brightness->GetItem()->SetSmoothed(c.brightnessSmoothed);
        blur->GetItem()->SetSmoothed(c.blurSmoothed);
        brightness->GetItem()->SetAutoSmooth(c.brightnessSmoothed);
        blur->GetItem()->SetAutoSmooth(c.blurSmoothed);
        List().SelectRow(brightness, c.brightnessSelected, false);
        List().SelectRow(blur, c.blurSelected, true);
        EXPECT_EQ(view_->GetSmoothedState(), c.expected) << c.brightnessSelected << c.blurSelected
                                                         << c.brightnessSmoothed << c.blurSmoothed;
        EXPECT_EQ(view_->GetAutoSmoothState(), c.expected);
    }
    // Switching the selected rows to smoothed.
    List().SelectRow(brightness, true, false);
    List().SelectRow(blur, true, true);
    view_->SetSmoothedSelected(true);
    EXPECT_EQ(view_->GetSmoothedState(), 0);
}

// Three selected brightness keys at local 1000, 3000 and 4000 pasted with the
// play cursor at 10000 land at 10000, 12000 and 13000; with two effects each
// effect's first key goes to the cursor.
TEST_F(EffectView, PastedKeysKeepTheirSpacingFromThePlayCursor) {
    for (int32_t at : {1000, 3000, 4000, 6000}) Key(kBrightness, kLongStart + at, at / 10);
    for (int32_t at : {2000, 2500}) Key(kBlur, kLongStart + at, at / 10);
    SelectKeys(kBrightness, {kLongStart + 1000, kLongStart + 3000, kLongStart + 4000});
    SelectKeys(kBlur, {kLongStart + 2000, kLongStart + 2500});
    EXPECT_FALSE(view_->HasCopiedKeyframes());
    view_->CopyKeyframes();
    ASSERT_TRUE(view_->HasCopiedKeyframes());
    EXPECT_EQ(view_->Clipboard().Count(), 5u);

    SetPlayCursorPosition(movie_, kLongStart + 30000, -1, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), kLongStart + 30000);
    view_->PasteKeyframes();
    const auto brightness = Keys(kBrightness);
    const auto blur = Keys(kBlur);
    const int32_t c = kLongStart + 30000;
    for (auto [at, level] : {std::pair{c, 100}, std::pair{c + 2000, 300}, std::pair{c + 3000, 400}}) {
        EXPECT_NE(std::find(brightness.begin(), brightness.end(), std::pair{at, level}), brightness.end()) << at;
    }
    for (auto [at, level] : {std::pair{c, 200}, std::pair{c + 500, 250}}) {
        EXPECT_NE(std::find(blur.begin(), blur.end(), std::pair{at, level}), blur.end()) << at;
    }
    EXPECT_EQ(brightness.size(), 7u);
    EXPECT_EQ(blur.size(), 4u);
    // The keys stay for another paste.
    EXPECT_EQ(view_->Clipboard().Count(), 5u);
    EXPECT_FALSE(ui_.commits.empty());
}

// A paste writes a run of keys of one effect in one pass: the curve is the
// one that writing the keys one by one gives, keys on existing points and
// keys given twice included.
TEST_F(EffectView, PastedRunEqualsKeysWrittenOneByOne) {
    PlayListEntry* other = AddObject(kLongStart, effect_view_test_support::kLongEnd, 0);
    ASSERT_NE(other, nullptr);
    struct Copied {
        int32_t position, value;
    };
    const std::vector<Copied> copied{{100, 10}, {300, -20}, {300, 25}, {900, 40}, {1500, 7}, {200, 3}};
    const int32_t cursor = kLongStart + 1000;
    for (PlayListEntry* o : {long_, other}) {
        for (int32_t at : {kLongStart + 1200, kLongStart + 1900, kLongStart + 3000}) {
            double v = 5;
            EffectValueRecord r{at, &v, true};
            SimpleFxItem(o, kBrightness).SetValueAt(r);
        }
    }
    KeyframeClipboard clipboard;
    for (const Copied& c : copied) clipboard.Add(kBrightness, c.value, 0, c.position, nullptr, nullptr);
    clipboard.Paste(long_, cursor);
    for (const Copied& c : copied) {
        double v = c.value;
        EffectValueRecord r{cursor + c.position - copied.front().position, &v, true};
        SimpleFxItem(other, kBrightness).SetValueAt(r);
    }
    const ObjectCurve* pasted = ORFXFindCurve(long_, kBrightness);
    const ObjectCurve* oneByOne = ORFXFindCurve(other, kBrightness);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(oneByOne, nullptr);
    ASSERT_EQ(pasted->oc_Points.size(), oneByOne->oc_Points.size());
    for (size_t i = 0; i < pasted->oc_Points.size(); ++i) {
        EXPECT_EQ(pasted->oc_Points[i].Position, oneByOne->oc_Points[i].Position) << i;
        EXPECT_EQ(pasted->oc_Points[i].Level, oneByOne->oc_Points[i].Level) << i;
    }
    EXPECT_EQ(pasted->oc_Flags, oneByOne->oc_Flags);
    EXPECT_EQ(ORFXIsActive(long_, kBrightness), ORFXIsActive(other, kBrightness));
}

TEST_F(EffectView, PasteWithoutKeysOrTargetWritesNothing) {
    view_->PasteKeyframes();
    EXPECT_EQ(ORFXFindCurve(long_, kBrightness), nullptr);
    KeyframeClipboard clipboard;
    clipboard.Add(kBrightness, 5, 0, 100, nullptr, nullptr);
    clipboard.Paste(nullptr, 1000);  // no object: nothing, no crash
    // A cursor near the end of time is held there, not wrapped.
    clipboard.Add(kBrightness, 6, 0, 0x7FFFFF00, nullptr, nullptr);
    clipboard.Paste(long_, 0x7FFFFFF0);
    for (auto [at, level] : Keys(kBrightness)) EXPECT_GT(at, 0) << level;
}

// With no selected key, stepping starts from the play cursor and looks only
// at the step-target row (the focused row's).
TEST_F(EffectView, StepWithoutSelectedKeyStartsFromTheCursorOnStepTargets) {
    for (int32_t at : {1000, 5000}) Key(kBrightness, kLongStart + at, 100);
    for (int32_t at : {2000, 3000}) Key(kBlur, kLongStart + at, 100);
    List().SelectRow(Row(kBrightness), true, false);
    ASSERT_TRUE(Row(kBrightness)->GetItem()->GetSharedObject()->IsStepTarget());
    ASSERT_FALSE(Row(kBlur)->GetItem()->GetSharedObject()->IsStepTarget());
    SetPlayCursorPosition(movie_, kLongStart + 1500, -1, 0);
    view_->StepToNextKeyframe();
    EXPECT_EQ(view_->Timeline()->Range()->GetCursor(), kLongStart + 5000);
    // Now the key at 5000 is selected: the previous one of that row is next.
    view_->StepToPreviousKeyframe();
    EXPECT_EQ(view_->Timeline()->Range()->GetCursor(), kLongStart + 1000);
}

// The timeline's current marker stays only while a selected key lies at the
// play cursor; the first and last key of the rows can be selected.
TEST_F(EffectView, PlayCursorMovesClearTheCurrentMarkerAwayFromSelectedKeys) {
    for (int32_t at : {1000, 3000}) Key(kBrightness, kLongStart + at, 100);
    auto& markers = view_->Timeline()->MarkerControl();
    IRangeObject* range = view_->Timeline()->Range();  // moves the cursor and tells the marker listeners
    range->SetCursor(kLongStart + 3000, true, false, false);
    ASSERT_TRUE(markers.SelectMarkerAt(kLongStart + 3000));
    ASSERT_TRUE(markers.HasCurrentMarker());
    range->SetCursor(kLongStart + 3000, true, false, false);  // the same place: kept
    EXPECT_EQ(markers.CurrentMarker(), 3000);
    range->SetCursor(kLongStart + 2000, true, false, false);
    EXPECT_EQ(markers.CurrentMarker(), 0);
    for (const CurvePoint& p : ORFXFindCurve(long_, kBrightness)->oc_Points) {
        EXPECT_EQ(p.Flags & POINT_SELECTED, 0u) << p.Position;  // the key's selection went too
    }

    // Local times of the row.
    view_->SelectLastKeyframe();
    EXPECT_TRUE(markers.HasCurrentMarker());
    EXPECT_EQ(markers.CurrentMarker(), 3000);
    view_->SelectFirstKeyframe();
    EXPECT_EQ(markers.CurrentMarker(), 1000);
}

TEST_F(EffectView, CheckBoxSwitchesTheEffectUnlessTheViewSetsItItself) {
    SFXSetValue(long_, kBrightness, Changed(kBrightness), 1);
    auto* row = Row(kBrightness);
    ASSERT_NE(row, nullptr);
    List().ClickCheckBox(row);
    EXPECT_FALSE(SFXIsActive(long_, kBrightness));
    EXPECT_EQ(ui_.previews.size(), 1u);
    // The event of switching it back on ticks the box again without a loop.
    SFXSetActive(long_, kBrightness);
    EXPECT_TRUE(row->IsChecked());
    // While the view rebuilds, a check-box change does not switch the effect.
    EffectViewSyncing() = true;
    List().ClickCheckBox(row);
    EffectViewSyncing() = false;
    EXPECT_TRUE(SFXIsActive(long_, kBrightness));
}

// Ctrl+C / Ctrl+V reach the registered overview page; Delete deletes the
// effects only when the list has the focus, key frames in the timeline, and
// goes nowhere elsewhere in the view.
TEST_F(EffectView, KeysBeforeDispatch) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 200);
    SelectKeys(kBrightness, {kLongStart + 2000});
    EXPECT_TRUE(view_->PreTranslateKeyDown(kVirtualKeyC, true, KeyTarget::View));
    EXPECT_EQ(view_->Clipboard().Count(), 1u);
    EXPECT_FALSE(view_->PreTranslateKeyDown(kVirtualKeyC, false, KeyTarget::View));

    List().SelectRow(Row(kBrightness), true, false);
    // The key clicked on the timeline.
    ASSERT_TRUE(view_->Timeline()->MarkerControl().SelectMarkerAt(kLongStart + 2000));
    EXPECT_TRUE(view_->PreTranslateKeyDown(kVirtualKeyDelete, false, KeyTarget::View));
    EXPECT_TRUE(view_->PreTranslateKeyDown(kVirtualKeyDelete, false, KeyTarget::List));  // no focus
    ASSERT_NE(Row(kBrightness), nullptr);
    EXPECT_EQ(Keys(kBrightness).size(), 2u);

    EXPECT_TRUE(view_->PreTranslateKeyDown(kVirtualKeyDelete, false, KeyTarget::Timeline));
    EXPECT_EQ(Keys(kBrightness).size(), 1u);

    List().SetFocused(true);
    EXPECT_TRUE(view_->PreTranslateKeyDown(kVirtualKeyDelete, false, KeyTarget::List));
    EXPECT_EQ(ORFXFindCurve(long_, kBrightness), nullptr);
    EXPECT_EQ(Row(kBrightness), nullptr);

    // Without a registered overview page Ctrl+C is not the view's.
    GetSampleBase()->sb_EffectPageCenter->ClearOverviewPage();
    EXPECT_FALSE(view_->PreTranslateKeyDown(kVirtualKeyC, true, KeyTarget::View));
}

TEST_F(EffectView, CurveMenuCombineFollowsTheFirstSelectedRow) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBlur, kLongStart + 1000, 100);
    auto* brightness = Row(kBrightness);
    auto* blur = Row(kBlur);
    List().SelectRow(brightness, true, false);
    List().SelectRow(blur, true, true);
    blur->GetItem()->SetBoundToLength(true);
    List().ShowCurveMenu(brightness, 5, 5);
    ASSERT_EQ(ui_.menus.size(), 1u);
    const MenuModelItem* combine = FindMenuItem(ui_.menus[0], kCmdCombineCurveWithLength);
    ASSERT_NE(combine, nullptr);
    EXPECT_TRUE(combine->mmi_Flags & MENU_ITEM_CHECKED);
    EXPECT_EQ(ui_.menus[0].mmi_Items.size(), 7u);
    EXPECT_EQ(List().MenuRow(), nullptr);  // no command chosen

    ui_.command = kCmdCombineCurveWithLength;
    List().ShowCurveMenu(brightness, 5, 5);
    EXPECT_TRUE(brightness->GetItem()->IsBoundToLength());
    EXPECT_TRUE(blur->GetItem()->IsBoundToLength());
    List().ShowCurveMenu(brightness, 5, 5);
    EXPECT_FALSE(brightness->GetItem()->IsBoundToLength());
    EXPECT_FALSE(blur->GetItem()->IsBoundToLength());

    // Beside the rows there is no menu.
    List().OnRightClick(nullptr, 5, 500);
    EXPECT_EQ(ui_.menus.size(), 3u);
}

TEST_F(EffectView, RowControlsShowCurvesChangeColoursAndOpenTheMenu) {
    Key(kBrightness, kLongStart + 1000, 100);
    auto* row = Row(kBrightness);
    ASSERT_NE(row, nullptr);
    std::string tip;
    EXPECT_EQ(view_->GetToolTipText(row->CurveButton().id), "Activates curve view in the arranger");
    EXPECT_EQ(view_->GetToolTipText(row->ColorField().id),
              "Changes the display color of the effects curve in the arranger");
    EXPECT_EQ(view_->GetToolTipText(9999), "");
    EXPECT_EQ(EffectViewDlg::RowToolTipText(row), row->GetItem()->GetToolTipText().substr(0, 255));
    EXPECT_EQ(EffectViewDlg::RowToolTipText(nullptr), "");

    const bool shown = row->GetItem()->IsCurveShown();
    view_->OnCommand(row->CurveButton().id);
    EXPECT_EQ(row->GetItem()->IsCurveShown(), !shown);

    ui_.colour = -1;  // cancelled
    const int32_t before = row->GetItem()->GetCurveColor();
    view_->OnCommand(row->ColorField().id);
    EXPECT_EQ(row->GetItem()->GetCurveColor(), before);
    ui_.colour = 0x123456;
    view_->OnCommand(row->ColorField().id);
    EXPECT_EQ(row->FieldColor(), 0x123456);
    EXPECT_EQ(row->GetItem()->GetCurveColor(), 0x123456);
    ASSERT_EQ(ui_.colourAsked.size(), 2u);
    EXPECT_EQ(ui_.colourAsked[0].second, 0x102);
    SFXSetCurveColor(kBrightness, SFXGetCurveColor(kBlur));  // back to a table colour for the other tests
    SFXSetCurveColor(kBrightness, before);

    view_->OnCommand(row->MenuButton().id);
    EXPECT_EQ(ui_.menus.size(), 1u);
    EXPECT_TRUE(row->IsSelected());
    // "Delete effects" from the row's own menu button takes the row away.
    ui_.command = kCmdDeleteEffects;
    view_->OnCommand(row->MenuButton().id);
    EXPECT_EQ(Row(kBrightness), nullptr);
    EXPECT_EQ(ORFXFindCurve(long_, kBrightness), nullptr);
}

TEST_F(EffectView, UnknownLayoutControlAndFailedLayout) {
    EffectViewDlg other;
    EXPECT_FALSE(other.InstantiateUnknownControl("IDC_SOMETHING_ELSE"));
    EXPECT_EQ(other.GetEffectList(), nullptr);
    EXPECT_FALSE(other.OnInitDialog(false));
    // Without list and timeline every row operation does nothing.
    other.SetTarget(long_, movie_);
    other.RefreshRows(-1);
    other.CopyKeyframes();
    other.StepToNextKeyframe();
    EXPECT_FALSE(other.HasSelectedRow());
    EXPECT_EQ(GetSampleBase()->sb_EffectPageCenter->GetOverviewPage(), &*view_);
    view_.reset();
    EXPECT_EQ(GetSampleBase()->sb_EffectPageCenter->GetOverviewPage(), nullptr);
}

}  // namespace effect_view_test
