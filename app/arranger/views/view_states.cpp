/*
 * Copies the range and track window shown in view 0 into one of three slots of the project record,
 * and back. SwitchViewStateForDrawMode compares the traits of the old and the new draw mode to
 * pick the slots. It takes pi_DrawMode as the old mode, so it must run before that field changes.
 * In each branch the save comes before any restore, because the restore overwrites view 0.
 */
#include "app/arranger/views/view_states.h"

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

bool IsSlot(int slot) { return slot >= 0 && slot < kSavedViewStateCount; }

struct ModeTraits {
    bool storyboard = false;
    bool unused = false;          // second word 0x4
    bool storyboardWindow = false;  // second word 0x2
};

ModeTraits TraitsOf(const DrawModeTableWords& table, int32_t mode) {
    ModeTraits t;
    t.storyboard = IsStoryboardMode(table, mode);
    if (mode >= 0 && mode < static_cast<int32_t>(table.size())) {
        // A mode outside the table skips this lookup and keeps both flags false.
        t.unused = (table[static_cast<size_t>(mode)].second & kDrawModeUnused) != 0;
        t.storyboardWindow = (table[static_cast<size_t>(mode)].second & kDrawModeStoryboardWindow) != 0;
    }
    return t;
}

}  // namespace

void SaveViewState(ProjektInfo* pi, int slot) {
    if (pi == nullptr || !IsSlot(slot)) return;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return;
    // One track can stand for the whole view, since RestoreViewState writes a single range to
    // every track.
    const ViewRect& r = first->si_ViewRecords[0].svr_Rect;
    SavedViewState& s = pi->pi_SavedViewStates[slot];
    s.TopValue = r.TopValue;
    s.BottomValue = r.BottomValue;
    s.StartSample = r.StartSample;
    s.EndSample = r.EndSample;
    s.HeaderWidth = r.HeaderWidth;
    s.FirstTrack = pi->pi_ViewFirstTrack[0];
    s.EndTrack = pi->pi_ViewEndTrack[0];
}

bool RestoreViewState(ProjektInfo* pi, int slot) {
    if (pi == nullptr || !IsSlot(slot)) return false;
    const SavedViewState& s = pi->pi_SavedViewStates[slot];
    // An empty slot is known by its start not lying below its end; 0 and 0 also end here.
    if (s.StartSample >= s.EndSample) return false;
    const ViewRange range{s.TopValue, s.BottomValue, s.StartSample, s.EndSample, s.HeaderWidth};
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        CopyViewRangeFrom(&si->si_ViewRecords[0].svr_Rect, range);
    // SaveViewState stores the window of tracks in whichever slot it fills, but only slot 0 puts
    // it back.
    if (slot == 0) {
        pi->pi_ViewFirstTrack[0] = s.FirstTrack;
        pi->pi_ViewEndTrack[0] = s.EndTrack;
    }
    // The project reaches at least as far as the restored view shows.
    if (SampleViewRecord* active = GetCurrentViewTrackRecord(pi); active != nullptr && active->svr_Rect.EndSample > pi->pi_Size)
        pi->pi_Size = active->svr_Rect.EndSample;
    return true;
}

void SwitchViewStateForDrawMode(ProjektInfo* pi, int32_t newMode) {
    if (pi == nullptr) return;
    const DrawModeTableWords table = GetDrawModeTable();
    const ModeTraits before = TraitsOf(table, pi->pi_DrawMode);
    const ModeTraits after = TraitsOf(table, newMode);
    if (before.storyboard && !after.storyboard) {
        SaveViewState(pi, 0);
        // Slot 1 was filled on entering the unused mode, by the branch below, so leaving it for a
        // plain mode brings that range back.
        if (before.unused) RestoreViewState(pi, 1);
    } else if (after.unused && !before.unused) {
        SaveViewState(pi, 1);
        if (!before.storyboard) RestoreViewState(pi, 0);
    } else if (after.storyboardWindow && !before.storyboardWindow) {
        SaveViewState(pi, 2);
        if (!before.storyboard)
            RestoreViewState(pi, 0);
        else if (before.unused)
            RestoreViewState(pi, 1);
    }
}
