/*
 * Switches layout windows, draw modes, overview size and display options, and reports their state
 * to menus and buttons. Commands change the layout manager, the project's view mode or a bit in
 * the program settings, and the update handlers read the same places again, so no copy of the
 * state can go stale. Small helpers translate command ids into window bits and draw modes, and
 * flip or read single option bits. The scene overview is enlarged by changing to another layout,
 * after the current one was noted for the way back.
 */
#include "app/commands/screen_layout_commands.h"

#include "app/arranger/arranger_display_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "app/views/view_modes.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "gui/program/gui_app_services.h"
#include "layout/layout_services.h"
#include "layout/records/layout_symbols.h"
#include "layout/services/layout_service_functions.h"
#include "layout/windows/layout_wnd_manager.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/editing/project_length.h"
#include "model/editing/project_length_services.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "model/records/project_services.h"
#include "platform/afx/wnd.h"

namespace {

constexpr UINT kDrawModeSceneOverview = 34734;
// Together with kDrawModeSceneOverview these two ids get special treatment; DrawModeCommand and
// UpdateDrawMode take other ids for the timeline.
constexpr UINT kDrawModeStoryboardCommand = 34735;
constexpr UINT kMaximizeOverview = 34737;

// The window of the current layout each window command shows or hides.
layout::_tLayoutWndID WindowOf(UINT id) {
    // The results are used as bit masks. An unknown id gives 0, which ToggleLayoutWindowCommand
    // refuses and which the update handlers show as unchecked, because 0 matches no visible
    // window.
    switch (id) {
        case 33321: return layout::LAYOUT_WINDOW_VISIBLE_EXPLORER;
        case 33474: return layout::LAYOUT_WINDOW_VISIBLE_VIDEO;
        case 36800: return layout::LAYOUT_WINDOW_VISIBLE_PROJECT_FREE;
        case 36801: return layout::LAYOUT_WINDOW_VISIBLE_BIN;
        case 36834: return layout::LAYOUT_WINDOW_VISIBLE_VIDEO2;
        default: return 0;
    }
}

// An allowed mask of 0 means that the layout sets no limits, so each window is permitted. With a
// mask of 0x6, a window bit of 0x2 passes and 0x1 does not.
bool Allows(const layout::ILayoutWndManager& manager, layout::_tLayoutWndID window) {
    const layout::_tLayoutWndID allowed = manager.GetCurrentAllowedWindows();
    return allowed == 0 || (allowed & window) != 0;
}

// The manager is tested first, so without a layout the answer is false and the overview commands
// do nothing.
bool CurrentLayoutIsEmbedded() {
    return layout::GetAppLayoutManager() != nullptr && (layout::GetLayoutOptions() & layout::LAYOUT_OPT_EMBEDDED) != 0;
}

// The draw modes the scene overview and storyboard entries stand for
// (the first mode whose second word carries the entry's flag), -1 for none.
int32_t SceneOverviewMode() { return FindDrawModeByFlags(0, kDrawModeStoryboardWindow); }
// The storyboard is found through kDrawModeUnused. Despite its name the flag is in use here, so
// giving it to an earlier mode in the table would change what this entry selects.
int32_t StoryboardMode() { return FindDrawModeByFlags(0, kDrawModeUnused); }

// The timeline: the arranger mode the program's choice names, else mode 0.
int32_t TimelineMode() {
    // Bit 0 of DrawModeArranger chooses between the two arranger modes: set for alternative B,
    // clear for A. The inner block ends the settings access before the table is searched.
    bool second = false;
    {
        ProgramSettingsAccess settings;
        second = (settings->DrawModeArranger & 1) != 0;
    }
    const int32_t mode = FindDrawModeByFlags(second ? kDrawModeAlternativeB : kDrawModeAlternativeA, 0);
    // A search without a match gives -1, which must not get out: SetProjectViewMode would take it
    // as a step to the next mode.
    return mode >= 0 ? mode : 0;
}

bool MovieOverviewOn() {
    ProgramSettingsAccess settings;
    return (settings->Flags & kMovieOverviewFlag) != 0;
}

void CheckLayout(CCmdUI& ui, bool on) { ui.SetCheck(on ? 1 : 0); }

// One bit of a program-wide settings word, switched or read.
void ToggleSetting(int32_t ProgramSettings::*word, int32_t bit) {
    // Exclusive-or flips just the given bit and keeps the others of the word. With bit 0x4, a word
    // of 0x5 becomes 0x1, and a second call brings 0x5 back.
    ProgramSettingsAccess settings;
    (*settings).*word ^= bit;
}
bool SettingBit(int32_t ProgramSettings::*word, int32_t bit) {
    ProgramSettingsAccess settings;
    return ((*settings).*word & bit) != 0;
}

// Shared by the next and previous commands, which differ only in the sign of the step. Without a
// project nothing happens.
void StepVariant(DocumentCommandContext& context, int step) {
    if (context.project != nullptr) ArrangerDisplayServices().StepSoundPoolVariant(context.project, step);
}

}  // namespace

void ToggleLayoutWindowCommand(DocumentCommandContext& context) {
    layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    const layout::_tLayoutWndID window = WindowOf(context.id);
    if (manager == nullptr || window == 0) return;
    // The toggle must come before the visible windows are read below, because only a project
    // folder that has just been shown, not one just hidden, is to be marked as used.
    manager->ToggleLayoutWindow(window);
    // The project folder shown once marks the folder as used (never cleared here).
    if (window == layout::LAYOUT_WINDOW_VISIBLE_BIN && (manager->GetCurrentVisibleWindows() & window) != 0) {
        IGuiAppServices& app = GuiAppServices();
        const uint32_t flags = app.ProgramOptionFlags();
        // The option flags are written only while the bit is still missing, so later openings cost
        // no further write. A failed write is merely logged; the window stays shown.
        if ((flags & kProgramOptionProjectFolderUsed) == 0 &&
            !app.SetProgramOptionFlags(flags | kProgramOptionProjectFolderUsed))
            TraceLine("Screen commands: the project folder's use could not be noted in the option flags\n");
    }
}

void UpdateLayoutWindowShown(DocumentCommandContext& context, CCmdUI& ui) {
    const layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    if (manager == nullptr) return;
    CheckLayout(ui, (manager->GetCurrentVisibleWindows() & WindowOf(context.id)) != 0);
}

void UpdateLayoutWindowAllowed(DocumentCommandContext& context, CCmdUI& ui) {
    const layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    if (manager == nullptr) return;
    const layout::_tLayoutWndID window = WindowOf(context.id);
    // Enabling and checking are separate: a permitted window that is hidden stays enabled but
    // unchecked, so that it can be shown again.
    ui.Enable(Allows(*manager, window) ? TRUE : FALSE);
    CheckLayout(ui, (manager->GetCurrentVisibleWindows() & window) != 0);
}

// The partner of the current layout: the same windows with the embedded
// and free kinds exchanged; nothing without one.
void StandardLayoutCommand(DocumentCommandContext&) { layout::ToggleLayoutKind(); }

void UpdateStandardLayout(DocumentCommandContext&, CCmdUI& ui) {
    if (layout::GetAppLayoutManager() == nullptr) return;
    // The check mark stands for the embedded kind; the free kind shows as unchecked.
    CheckLayout(ui, CurrentLayoutIsEmbedded());
}

void DrawModeCommand(DocumentCommandContext& context, UINT id) {
    // 0 stands for no mode picked yet, so ids other than the two special ones end up with the
    // timeline mode. A -1 from a failed lookup is not 0 and passes through to SetProjectViewMode.
    int32_t mode = 0;
    if (id == kDrawModeSceneOverview) mode = SceneOverviewMode();
    if (id == kDrawModeStoryboardCommand) mode = StoryboardMode();
    if (mode == 0) mode = TimelineMode();
    // -1 (no such mode): the project steps to its next draw mode.
    SetProjectViewMode(context.project, mode, true);
    // Markers are redrawn only after a change to the timeline, and only with a project, as
    // DrawMarkers is given its pointer.
    if (id != kDrawModeSceneOverview && id != kDrawModeStoryboardCommand && context.project != nullptr)
        ArrangerServices().DrawMarkers(context.project);
}

void UpdateDrawMode(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(TRUE);
    // Without a project there is no draw mode to read, so the entry stays enabled but unchecked.
    if (context.project == nullptr) {
        CheckLayout(ui, false);
        return;
    }
    const int32_t shown = context.project->pi_DrawMode;
    // The timeline entry is checked for each mode that is neither of the two special ones. If the
    // storyboard is mode 3 and pi_DrawMode is 3, only the storyboard entry is checked; at another
    // mode that is not the scene overview, only the timeline entry is.
    const bool overview = shown == SceneOverviewMode();
    const bool storyboard = shown == StoryboardMode();
    if (context.id == kDrawModeSceneOverview) CheckLayout(ui, overview);
    else if (context.id == kDrawModeStoryboardCommand) CheckLayout(ui, storyboard);
    else CheckLayout(ui, !overview && !storyboard);
}

void NextDrawModeCommand(DocumentCommandContext& context) { SetProjectViewMode(context.project, -1, true); }

void MaximizeOverviewCommand(DocumentCommandContext&) {
    if (!CurrentLayoutIsEmbedded()) return;
    // The current number has to be stored before the switch; afterwards it would be that of the
    // enlarged layout, and RestoreOverviewCommand could not find its way back.
    layout::SetReturnLayoutNumber(layout::GetCurrentLayoutNumber());
    layout::ActivateLayout(layout::LAYOUT_NUM_MAX_ARRANGER);
    vidcraft::RecordFeatureUse("UseFotoOverviewMAXInSessions", "MODULES");
}

void RestoreOverviewCommand(DocumentCommandContext&) {
    // Returns to the layout number that MaximizeOverviewCommand stored. The embedded test applies
    // to the layout shown now, the enlarged one.
    if (CurrentLayoutIsEmbedded()) layout::ActivateLayout(layout::GetReturnLayoutNumber());
}

void UpdateOverviewSize(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(TRUE);
    // A button of a dialog bar: only the one that applies is shown.
    CWnd* control = ui.m_pOther;
    // Menu entries have no window of their own and are just left enabled.
    if (control == nullptr || control->m_hWnd == nullptr) return;
    const bool maximised = layout::GetCurrentLayoutNumber() == layout::LAYOUT_NUM_MAX_ARRANGER;
    // One handler serves both buttons with opposite answers: in the enlarged layout the maximise
    // button is hidden and the other one shown, otherwise the reverse.
    const bool show = context.id == kMaximizeOverview ? !maximised : maximised;
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// SetSecondDisplayLayer takes the wanted state and does not toggle, so the present one is read
// from the settings and negated.
void MovieOverviewCommand(DocumentCommandContext&) { SetSecondDisplayLayer(!MovieOverviewOn()); }

void UpdateMovieOverview(DocumentCommandContext& context, CCmdUI& ui) {
    // The storyboard view disables the entry, but its check mark still shows the stored setting.
    ui.Enable(IsStoryboardViewMode(context.project) ? FALSE : TRUE);
    CheckLayout(ui, MovieOverviewOn());
}

// Sets the state to off whatever it was, so repeating the command does not switch the overview on
// again, and then refreshes the preview graphics.
void MovieOverviewOffCommand(DocumentCommandContext&) {
    SetSecondDisplayLayer(false);
    ProjectLengthServices().RefreshPreviewGraphicsWindow();
}

void UpdateMovieOverviewOff(DocumentCommandContext&, CCmdUI& ui) { CheckLayout(ui, !MovieOverviewOn()); }

// Only the check mark is cleared; nothing is read, so the entry shows no state.
void UpdateNeverChecked(DocumentCommandContext&, CCmdUI& ui) { ui.SetCheck(0); }

void ToggleTimeCodeDisplayCommand(DocumentCommandContext& context) {
    ToggleSetting(&ProgramSettings::TimeWindowFlags, kTimeWindowShown);
    // The bit is flipped first, so the preview is refreshed under the new setting. If the document
    // has no project, the program's current one is used.
    MainScreenServices().RefreshVideoPreview(context.project != nullptr ? context.project : ProjectServices().GetCurrentPI());
}

void UpdateTimeCodeDisplay(DocumentCommandContext&, CCmdUI& ui) {
    CheckLayout(ui, SettingBit(&ProgramSettings::TimeWindowFlags, kTimeWindowShown));
}

void ToggleObjectGridCommand(DocumentCommandContext&) {
    ToggleSetting(&ProgramSettings::GridFlags, kGridFlagNoObjectSnap);
}

void UpdateObjectGrid(DocumentCommandContext&, CCmdUI& ui) {
    ui.Enable(TRUE);
    // The bit has a negative sense, hence the negation: GridFlags 0x4 shows the entry unchecked,
    // and with that bit clear it is checked.
    CheckLayout(ui, !SettingBit(&ProgramSettings::GridFlags, kGridFlagNoObjectSnap));
}

void TogglePlaybackOptionCommand(DocumentCommandContext&) {
    // The Flags word also holds the movie overview bit that MovieOverviewOn reads, so only this
    // one bit may be changed.
    ToggleSetting(&ProgramSettings::Flags, kProgramFlagPlaybackOption);
}

void UpdatePlaybackOption(DocumentCommandContext&, CCmdUI& ui) {
    CheckLayout(ui, SettingBit(&ProgramSettings::Flags, kProgramFlagPlaybackOption));
}

void ToggleSimpleInterfaceCommand(DocumentCommandContext&) {
    // Needs a main frame. The exclusive-or switches the slots option alone, and the whole option
    // word goes back through SetDrawModeOptions.
    if (GetMainFrame() != nullptr) SetDrawModeOptions(GetDrawModeOptions() ^ kDrawModeOptionSlots);
}

void NextSoundPoolVariantCommand(DocumentCommandContext& context) { StepVariant(context, +1); }
void PreviousSoundPoolVariantCommand(DocumentCommandContext& context) { StepVariant(context, -1); }

void UpdateSoundPoolVariant(DocumentCommandContext& context, CCmdUI& ui) {
    // The project is tested before the service is asked, so a document without one simply gets a
    // disabled entry.
    ui.Enable(context.project != nullptr && ArrangerDisplayServices().IsSoundPoolItemObject(context.project) ? TRUE
                                                                                                            : FALSE);
}
