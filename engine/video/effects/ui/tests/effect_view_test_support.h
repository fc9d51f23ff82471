#pragma once
// Shared by the effect view, curve clipboard and control bar tests: a long
// object on the test movie (arrangement 20000..80000, media from sample 0,
// so local time = arrangement time − 20000) shown in a started effect view,
// with a scripted menu and colour chooser.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/video/effects/effect_items.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "engine/video/effects/ui/effect_area_anchors.h"
#include "engine/video/effects/ui/effect_view.h"
#include "engine/video/effects/ui/effect_view_ui.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/play_cursor.h"
#include "model/records/effect_parameter_table.h"

namespace effect_view_test_support {

inline constexpr int32_t kLongStart = 20000;
inline constexpr int32_t kLongEnd = 80000;

class ScriptedViewUi : public vidcraft::video::effects::IEffectViewUi {
public:
    int TrackMenu(const MenuModelItem& menu, int, int) override {
        menus.push_back(menu);
        return command;
    }
    bool ChooseColor(int32_t initial, uint32_t flags, int32_t& chosen) override {
        colourAsked.push_back({initial, static_cast<int32_t>(flags)});
        if (colour < 0) return false;
        chosen = colour;
        return true;
    }
    void CommitObjectChange(PlayListEntry*, ProjektInfo*, bool undo) override { commits.push_back(undo); }
    void RedrawPreview(ProjektInfo*, int32_t position) override { previews.push_back(position); }

    int command = 0;
    int32_t colour = -1;
    std::vector<MenuModelItem> menus;
    std::vector<std::pair<int32_t, int32_t>> colourAsked;
    std::vector<bool> commits;
    std::vector<int32_t> previews;
};

class ViewFixture : public effects_test::EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        vidcraft::video::effects::ResetEffectAreaAnchors();
        vidcraft::video::effects::EffectListBox::SetLastExpand(false);
        // A play range 0..900000: its start is the play cursor, which the
        // tests move anywhere before its end.
        movie_->pi_Size = 1000000;
        CursorDescription first{0, 0, 0x7FFF, -0x8000, nullptr};
        CursorDescription last{900000, 900000, 0x7FFF, -0x8000, nullptr};
        NewCursorEntry(movie_, MARKER_START, &first, nullptr);
        NewCursorEntry(movie_, MARKER_END, &last, nullptr);
        long_ = AddObject(kLongStart, kLongEnd, 0);
        ASSERT_NE(long_, nullptr);
        vidcraft::video::effects::SetEffectViewUi(&ui_);
        view_.emplace();
        ASSERT_TRUE(view_->InstantiateUnknownControl(vidcraft::video::effects::kEffectViewListName));
        ASSERT_TRUE(view_->InstantiateUnknownControl(vidcraft::video::effects::kEffectViewTimelineName));
        view_->SetTarget(long_, movie_);
        ASSERT_TRUE(view_->OnInitDialog(true));
    }
    void TearDown() override {
        view_.reset();
        vidcraft::video::effects::SetEffectViewUi(nullptr);
        vidcraft::video::effects::EffectListBox::SetLastExpand(false);
        vidcraft::video::effects::ResetEffectAreaAnchors();
        EffectFixture::TearDown();
    }

    vidcraft::video::effects::EffectListBox& List() { return *view_->GetEffectList(); }
    vidcraft::video::effects::EffectListViewItem* Row(int32_t id) {
        return List().FindByText(::SimpleFxItem(long_, id).GetName());
    }
    std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (auto* row : List().RowsInOrder()) texts.push_back(row->Text());
        return texts;
    }
    // A key of the effect at an arrangement position (the curve made when missing).
    void Key(int32_t id, int32_t position, double value) {
        ::SimpleFxItem item(long_, id);
        ::EffectValueRecord r;
        r.position = position;
        r.value = &value;
        r.force = true;
        item.SetValueAt(r);
    }
    // Selects the keys at these arrangement positions.
    void SelectKeys(int32_t id, std::initializer_list<int32_t> positions) {
        ObjectCurve* curve = ORFXFindCurve(long_, id);
        ASSERT_NE(curve, nullptr);
        for (CurvePoint& p : curve->oc_Points) {
            for (int32_t at : positions) {
                if (ArrangementFromCurveTime(long_, p.Position) == at) p.Flags |= POINT_SELECTED;
            }
        }
    }
    // The real keys of the effect's curve: (arrangement position, level).
    std::vector<std::pair<int32_t, int32_t>> Keys(int32_t id) {
        std::vector<std::pair<int32_t, int32_t>> out;
        if (ObjectCurve* curve = ORFXFindCurve(long_, id)) {
            for (const CurvePoint& p : curve->oc_Points) {
                if (!vidcraft::video::effects::IsBoundaryPoint(p)) out.emplace_back(ArrangementFromCurveTime(long_, p.Position), p.Level);
            }
        }
        return out;
    }

    PlayListEntry* long_ = nullptr;
    ScriptedViewUi ui_;
    std::optional<vidcraft::video::effects::EffectViewDlg> view_;
};

}  // namespace effect_view_test_support
