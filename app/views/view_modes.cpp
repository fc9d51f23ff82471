/*
 * Changes the draw mode of a project and brings what depends on it into line. SetProjectViewMode
 * is the main path: it picks the target mode, leaves a layout that does not suit it, writes the
 * mode, and then updates the storyboard option, view range, redraw marks, stored setting and
 * draw-mode window. The helpers after the write read pi_DrawMode, so the mode must be stored
 * before they run. The command handlers at the end translate menu and toolbar commands into these
 * calls and report the button states.
 */
#include "app/views/view_modes.h"

#include <algorithm>

#include "app/arranger/draw_mode_table.h"
#include "app/frame/current_project.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_refresh.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_symbols.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/project_length.h"
#include "model/editing/project_length_view_records.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "platform/afx/cmd_target.h"

namespace {

// Every track of the project is drawn again in full in every view.
void MarkTracksForRedraw(ProjektInfo* pi) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (SampleViewRecord& view : si->si_ViewRecords) view.svr_Rect.RedrawBits |= kViewRectMustRedraw;
}

bool SettingNamesSecondAlternative() {
    ProgramSettingsAccess settings;
    return (settings->DrawModeArranger & 1) != 0;
}

}  // namespace

// Steps through modes 0 to 3, passing over invalid ones and those marked to be skipped. Mode 0 is
// accepted without a look at the table, so from a start of 0 or more the loop always ends: from 1,
// with 2 skipped and 3 allowed, it gives 3, and from 3 it gives 0.
int32_t NextDrawModeByCycle(int32_t current) {
    const DrawModeTableWords table = GetDrawModeTable();
    int32_t n = current;
    do {
        n = (n + 1) % 4;
    } while (!(n <= 0 || (IsValidDrawMode(table, n) && (table[n].second & kDrawModeSkipCycling) == 0)));
    return n;
}

// Makes the slots bit of the global options follow the project's current mode; other project types
// leave the options untouched.
void UpdateStoryboardFlag(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return;
    uint32_t options = GetDrawModeOptions();
    if (IsStoryboardViewMode(pi))
        options |= kDrawModeOptionSlots;
    else
        options &= ~kDrawModeOptionSlots;
    SetDrawModeOptions(options);
}

// Looks at the first track only and leaves out objects flagged as linked parts, so the result can
// be compared with the number of storyboard slots.
int32_t CountUnlinkedObjects(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return 0;
    int32_t count = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if ((o->ple_Flags2 & PLE2_LINKED_PART) == 0) ++count;
    return count;
}

void AdjustViewAfterDrawModeChange(ProjektInfo* pi, int32_t) {
    if (pi == nullptr) return;
    const DrawModeTableWords table = GetDrawModeTable();
    const int32_t mode = pi->pi_DrawMode;
    // Modes with a storyboard window keep their view range unchanged.
    if (IsValidDrawMode(table, mode) && (table[mode].second & kDrawModeStoryboardWindow) != 0) return;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first != nullptr && IsStoryboardMode(table, mode)) {
        // Keeping a selected object in view needs the arranger's scrolling,
        // which is not built; in a storyboard every slot fits or the view
        // shows the project from its start.
        int32_t slideWidth = 0;
        if (CMainFrame* frame = GetMainFrame()) slideWidth = GetSlideWidth(&frame->Skin().slides, true);
        const int32_t width = first->si_ViewRecords[0].svr_Rect.Width;
        // A width of 800 with slides of 150 gives 5 slots; without a known slide width 6 are
        // assumed.
        const int32_t slots = slideWidth > 0 ? width / slideWidth : 6;
        if (slots >= CountUnlinkedObjects(pi)) {
            first->si_ViewRecords[0].svr_Rect.StartSample = 0;
            first->si_ViewRecords[0].svr_Rect.EndSample = pi->pi_Size;
        }
        // A negative current view falls back to pane 0; other values are reduced to 0 to 2, so the
        // array index stays in range.
        const int32_t pane = pi->pi_CurrentView < 0 ? 0 : pi->pi_CurrentView % 3;
        // Moves the pane to the first track but keeps the number of visible tracks: 4 to 10
        // becomes 0 to 6.
        const int32_t length = pi->pi_ViewEndTrack[pane] - pi->pi_ViewFirstTrack[pane];
        pi->pi_ViewFirstTrack[pane] = 0;
        pi->pi_ViewEndTrack[pane] = length;
    }
    // Comes last so that it works on the range set above.
    SpreadViewRange(pi, 0);
}

void SetProjectViewMode(ProjektInfo* pi, int32_t requested, bool redraw) {
    if (pi == nullptr) return;
    const DrawModeTableWords table = GetDrawModeTable();
    const int32_t old = pi->pi_DrawMode;
    const int32_t alternativeA = FindDrawModeByFlags(table, kDrawModeAlternativeA, 0);
    const int32_t alternativeB = FindDrawModeByFlags(table, kDrawModeAlternativeB, 0);
    int32_t n = NextDrawModeByCycle(old);
    // The cycle can return a mode marked to be skipped only when that is mode 0. Leaving a
    // storyboard then goes to the alternative arranger mode named in the settings.
    if (IsStoryboardMode(table, old) && IsValidDrawMode(table, n) && (table[n].second & kDrawModeSkipCycling) != 0)
        n = SettingNamesSecondAlternative() ? alternativeB : alternativeA;
    // A request from 0 to 3 overrides the cycle; other values, such as -1, mean the next mode.
    if (requested >= 0 && requested < 4) n = requested;
    if (n == pi->pi_DrawMode) return;

    if (!IsValidDrawMode(table, n) || (table[n].second & kDrawModeMaxArrangerLayout) == 0) {
        // The cast gives null for another kind of manager, and the layout then stays as it is.
        auto* manager = dynamic_cast<layout::CLayoutWndManager*>(layout::GetLayoutManager());
        if (manager != nullptr && (manager->GetCurrentOptions() & layout::LAYOUT_OPT_EMBEDDED) != 0 &&
            manager->GetCurrentNumber() == layout::LAYOUT_NUM_MAX_ARRANGER)
            manager->ActivateLayout(manager->GetPreviousNumber());
    }

    // Projects of old files (variant value 0) keep their mode, but move
    // between the alternative arranger modes.
    if (pi->pi_EngineValue == 0) {
        if (IsValidDrawMode(table, old) && (table[old].first & kDrawModeAlternativeA) != 0)
            n = std::max(old, alternativeB);
        else if (IsValidDrawMode(table, old) && (table[old].first & kDrawModeAlternativeB) != 0)
            n = std::max(old, alternativeA);
        else
            n = old;
    }

    // The tests for n and old >= 0 keep a negative lookup result from counting as a match.
    const bool bothAlternatives = (n == alternativeA || n == alternativeB) && n >= 0 &&
                                  (old == alternativeA || old == alternativeB) && old >= 0;
    // A change between the two alternatives is made in every shown project, while any other change
    // affects this project alone.
    if (bothAlternatives) {
        if (SampleBase* root = GetSampleBase())
            for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p))
                if (IsShownProjekt(p)) {
                    p->pi_DrawMode = n;
                    MarkTracksForRedraw(p);
                }
    } else {
        pi->pi_DrawMode = n;
    }
    UpdateStoryboardFlag(pi);
    if (IsStoryboardMode(table, pi->pi_DrawMode)) SetSecondDisplayLayer(false);
    AdjustViewAfterDrawModeChange(pi, old);
    MarkTracksForRedraw(pi);
    {
        // The inner block closes the settings access before the window is switched and the views
        // are refreshed.
        ProgramSettingsAccess settings;
        settings->DrawMode = pi->pi_DrawMode;
    }
    if (CWem4View* view = GetProjectView(pi)) SwitchDrawModeWindow(view, pi->pi_DrawMode, true);
    if (redraw) RefreshProjectViews(pi, 0);
}

void ToggleAlternateArrangerMode(bool redraw) {
    bool second = false;
    {
        // Bit 0 is read before it is flipped, so a set bit picks alternative A and a clear one
        // alternative B. The access ends with the block, before SetProjectViewMode opens its own.
        ProgramSettingsAccess settings;
        second = (settings->DrawModeArranger & 1) != 0;
        settings->DrawModeArranger ^= 1;
    }
    const int32_t picked = FindDrawModeByFlags(second ? kDrawModeAlternativeA : kDrawModeAlternativeB, 0);
    ProjektInfo* pi = GetCurrentPI();
    // Without a project or in a storyboard only the setting changes; SetProjectViewMode can
    // consult it when the storyboard is left.
    if (pi != nullptr && !IsStoryboardViewMode(pi)) SetProjectViewMode(pi, picked, redraw);
}

// True means the command belongs here, even if there was no project to change.
bool OnViewDrawModeCommand(CWem4View* view, unsigned id) {
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    switch (id) {
        case kCommandDrawModeTimeline:
        case kCommandDrawModeStoryboard:
            if (pi == nullptr) return true;
            pi->pi_DrawMode = id == kCommandDrawModeTimeline ? 0 : 1;
            UpdateStoryboardFlag(pi);
            RefreshProjectViews(pi, 0);
            return true;
        case kCommandToggleStoryboard:
        case kCommandNextDrawMode:
            // -1 asks for the next mode in the cycle; a null project is accepted and does nothing.
            SetProjectViewMode(pi, -1, true);
            return true;
        default:
            return false;
    }
}

bool OnUpdateViewDrawModeCommand(CWem4View* view, unsigned id, CCmdUI* ui) {
    if (ui == nullptr) return false;
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    const bool storyboard = IsStoryboardViewMode(pi);
    if (id == kCommandToggleStoryboard) {
        if (view == nullptr || view->GetDocument() == nullptr) {
            ui->Enable(FALSE);
            return true;
        }
        ui->Enable(TRUE);
        const bool menu = ui->m_hMenu != nullptr;
        // In MFC 2 is the indeterminate check state. A menu item shows it in storyboard modes, a
        // toolbar button in the others.
        ui->SetCheck(menu ? (storyboard ? 2 : 0) : (storyboard ? 0 : 2));
        return true;
    }
    if (id == kCommandNextDrawMode) {
        // Without a project the check state is left alone, but the command still counts as
        // handled.
        if (pi != nullptr) ui->SetCheck(storyboard ? 0 : 1);
        return true;
    }
    return false;
}
