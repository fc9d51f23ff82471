// New movies: creation through File New and the steps that follow it.

#include "app/movies/new_project.h"

#include <algorithm>
#include <cstring>

#include "app/documents/project_document.h"
#include "app/frame/current_project.h"
#include "app/frame/new_project_track_counts.h"
#include "export/export_project_path.h"
#include "app/movies/movie_names.h"
#include "app/movies/movie_services.h"
#include "app/paths/working_folders.h"
#include "app/views/project_view.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers_names.h"
#include "disc/disc_movie_services.h"
#include "layout/services/layout_service_functions.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/clips/clip_projects.h"
#include "model/records/loading_hint.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "model/placement/target_track.h"
#include "model/records/project_options.h"
#include "model/records/project_services.h"
#include "model/timecode/time_units.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "platform/desktop/menus.h"

namespace {

// Makes a movie by putting parameters in GlobalNewProjekt, running the application's File New and
// collecting the project from GlobalNewProjektPI. CreateNewProject derives the parameters when
// none are given, then sets view mode, panes, raster and track marks before ShowNewProject adds
// markers, joins the disc project and takes the undo snapshot. Derived names live in two
// program-wide buffers, so they last only until the next derivation. The remaining functions
// translate program settings or another project into parameters and project fields.
constexpr int kNewProjectFolderKind = 1;
constexpr size_t kNewNameSize = 256;
// The source position the start-up hints name.
constexpr const char* kHintSource = "OBJECTS";
constexpr int kHintFlags = 33;
// The program option that opens new movies with a second pane.
constexpr uint32_t kOptionSplitView = 1u << 27;
// Marker flag: the marker follows the project's end by itself.
constexpr uint32_t kMarkerAutomatic = 0x200;
// The raster of a new movie: frames, a sixteenth of the movie per unit.
constexpr int32_t kFrameRaster = 2;
// The disc project's state bits a new movie of it takes over.
constexpr uint32_t kDiscStateBits = 0x17000;
// The track styles whose new movies mark every track.
constexpr uint32_t kAllTracksMarked[] = {1, 2, 3, 8, 12, 13};
// The draw-mode table's bit of the mode an arranger view prefers.
constexpr int32_t kDrawModeArrangerChoice = 0x10000;

// The program-wide buffers the derived parameters point into.
char g_newName[kNewNameSize];
char g_newFolder[kWorkingFolderSize];

// The range test guards the table lookup: modes outside 0 to 3 have no entry and count as showing
// no slots.
bool ShowsSlots(int mode) {
    if (mode < 0 || mode > 3) return false;
    return (ProgramSettingsSnapshot().DrawModeTable[mode] & kDrawModeShowsSlots) != 0;
}

// On: at least two panes; off: one.
void SetProjectSplitView(ProjektInfo* pi, bool on) {
    // Switching on keeps a count of 3 and raises 1 to 2; switching off takes either down to 1.
    pi->pi_ViewCount = on ? std::max(pi->pi_ViewCount, 2) : 1;
}

void RemoveMenuBar() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->m_hWnd == nullptr) return;
    ::SetMenu(app->m_pMainWnd->m_hWnd, nullptr);
    ::DrawMenuBar(app->m_pMainWnd->m_hWnd);
}

// One byte is kept for the terminator: a field of 8 takes at most 7 characters. Longer text leaves
// the field's old content in place.
void CopyText(char* field, size_t size, const std::string& text) {
    if (text.size() >= size) return;  // a folder that does not fit is not taken in part
    std::memcpy(field, text.c_str(), text.size() + 1);
}

}  // namespace

uint32_t DefaultTrackStyle() {
    const SampleBase* root = GetSampleBase();
    // The root's mode value 2 and 3 (programs of another kind) keep eight tracks.
    if (root != nullptr && (root->sb_EngineValue == 2 || root->sb_EngineValue == 3)) return 3;
    // Indexed by the stored TrackNumber, so the order matters although it is not numeric: setting
    // 0 gives style 2, 4 gives 14 and 5 gives 13. A setting outside 0 to 6 gives style 3.
    static constexpr uint32_t kStyles[] = {2, 3, 8, 12, 14, 13, 15};
    const int32_t setting = ProgramSettingsSnapshot().TrackNumber;
    return setting >= 0 && setting <= 6 ? kStyles[setting] : 3;
}

// Sets only some fields, so the caller runs Init() first. The name and folder pointers lead into
// g_newName and g_newFolder: a second call changes the text seen through parameters still held
// from the first, and copying the structure does not copy the text.
bool DeriveNewProjectParams(ProjektParams* params, const ProjektInfo* base) {
    if (params == nullptr) return false;
    const ProgramSettings settings = ProgramSettingsSnapshot();
    // A failed lookup does not stop the creation; it goes on with an empty folder.
    if (GetFolderByType(kNewProjectFolderKind, base, g_newFolder, sizeof g_newFolder, 1) != S_OK) g_newFolder[0] = '\0';
    params->pp_DirName = g_newFolder;
    DefaultNewProjectName(params, g_newName, sizeof g_newName);
    // A name with ".ZUZ" that no longer fits keeps the name without it.
    SetExtensionZUZ(g_newName, sizeof g_newName, true);
    // Two new movies never share a name: the second is numbered past the first.
    NumberAgainstLoadedProjects(g_newName, sizeof g_newName, g_newFolder, nullptr);
    params->pp_FileName = g_newName;
    params->pp_StyleIndex = DefaultTrackStyle();
    params->pp_TrackCount = TrackCountForStyle(params->pp_StyleIndex);
    params->sp_Bits = 16;
    params->sp_Flags = PI_CREATE_VIRTUAL;
    const int32_t rate = settings.SampleRate > 0 ? settings.SampleRate : GetDefaultSampleRate();
    params->pp_Rate = rate;
    // Eight seconds at the chosen rate: 44100 gives 352800.
    params->sp_Size = rate * 8;
    return true;
}

// The file and directory names are borrowed from the project, so it must outlive the parameters.
// pp_ListFlags is only added to, which means bits already set by the caller survive.
bool ProjektParamsFromProject(ProjektParams* params, const ProjektInfo* pi) {
    if (params == nullptr || pi == nullptr) return false;
    SampleInfo* first = GetTrack(const_cast<ProjektInfo*>(pi), 0);
    params->sp_Size = pi->pi_Size;
    params->sp_Bits = first != nullptr ? first->si_Bits : 16;
    params->sp_Flags = PI_CREATE_VIRTUAL;
    params->sp_Name[0] = '\0';
    params->pp_TrackCount = pi->pi_SampleInfoCount;
    params->pp_FileName = pi->pi_FileName;
    params->pp_DirName = pi->pi_DirName;
    params->pp_Type = pi->pi_Type;
    params->pp_Rate = pi->pi_Periods;
    params->pp_StyleIndex = static_cast<uint32_t>(pi->pi_StyleIndex);
    params->pp_Tempo = pi->pi_BPM;
    if (pi->pi_Type == PI_TYPE_WAVE && first != nullptr) {
        // A wave project is described by its first track instead of the project fields. The
        // track's 64-bit size is capped to fit the 32-bit field: 3000000000 becomes 2147483647.
        params->sp_Size = static_cast<int32_t>(std::min<int64_t>(first->si_Size, INT32_MAX));
        params->sp_Flags = first->si_Flags & ~0x20000000u;
        if (first->si_TrackFlags & 0x8) params->pp_ListFlags |= PP_LIST_NOT_IN_PROJEKTLIST;
    }
    return true;
}

void CopyProjectSettings(ProjektInfo* target, const ProjektInfo* source) {
    if (target == nullptr || source == nullptr) return;
    target->pi_Res[0] = source->pi_Res[0];
    target->pi_Res[1] = source->pi_Res[1];
    target->pi_AspectRatio = source->pi_AspectRatio;
    target->pi_FrameRate = source->pi_FrameRate;
    // Bits under the mask are replaced, not merged, so one that is off in the source goes off in
    // the target: 0x100 in the target and 0x80000 in the source leave 0x80000. Bits outside the
    // mask stay the target's own. The flags below work the same way.
    constexpr uint32_t kCopiedStates = 0x380000 | 0x100;
    target->pi_State = (target->pi_State & ~kCopiedStates) | (source->pi_State & kCopiedStates);
    constexpr uint32_t kCopiedFlags = 0x1C000000;
    target->pi_Flags = (target->pi_Flags & ~kCopiedFlags) | (source->pi_Flags & kCopiedFlags);
}

// The grid bit and the two flag bits can only switch something on, while the raster is set either
// way. CreateNewProject writes the grid and raster itself, so these options hold only if applied
// after it.
void ApplyNewProjectOptions(ProjektInfo* pi) {
    if (pi == nullptr) return;
    const uint32_t bits = static_cast<uint32_t>(ProgramSettingsSnapshot().NewProjDlgFlags);
    if (bits & 0x40) pi->pi_GridShown = 1;
    if (bits & 0x200) pi->pi_Flags |= 0x40;
    if (bits & 0x400) pi->pi_Flags |= 0x80;
    if (bits & 0x100) {
        pi->pi_RasterOn = 1;
        pi->pi_RasterUnit = 1;
    } else {
        pi->pi_RasterOn = 0;
    }
    // The order is the priority, because the first matching bit ends the search: bits 0x6 select
    // format 2, not 12. With none of the bits set, format 1 stays.
    static constexpr struct {
        uint32_t bit;
        int format;
    } kFormats[] = {{0x2, 2}, {0x4, 12}, {0x8, 13}, {0x10, 16}, {0x20, 6}};
    int format = 1;
    for (const auto& f : kFormats)
        if (bits & f.bit) {
            format = f.format;
            break;
        }
    SelectTimeDisplayFormat(pi, format);
}

// Looks for a mode without slots. The first one carrying the arranger bit wins at once; failing
// that, the last one found is taken, so with modes 0 and 2 free of slots and neither preferred the
// answer is 2.
int FindArrangerViewMode() {
    const ProgramSettings settings = ProgramSettingsSnapshot();
    int last = -1;
    for (int mode = 0; mode < 4; ++mode) {
        const int32_t flags = settings.DrawModeTable[mode];
        if (flags & kDrawModeShowsSlots) continue;
        if (flags & kDrawModeArrangerChoice) return mode;
        last = mode;
    }
    // No arranger mode at all, or one whose entry is unused.
    if (last < 0 || last > 3 || settings.DrawModeTable[last] == 0) return 0;
    return last;
}

void MarkNewProjectTracks(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return;
    const uint32_t style = static_cast<uint32_t>(pi->pi_StyleIndex);
    const bool all = std::find(std::begin(kAllTracksMarked), std::end(kAllTracksMarked), style) !=
                     std::end(kAllTracksMarked);
    // Style 8 marks every track, style 14 only track 0. Numbers without a track are skipped.
    for (int32_t n = 0; n < (all ? pi->pi_SampleInfoCount : 1); ++n)
        if (SampleInfo* track = GetTrack(pi, n)) track->si_TrackFlags |= kNewMovieTrackMark;
}

// Markers, range and the event are done for every project, shown or not. The steps after the count
// run only when at least one virtual project is shown.
void ShowNewProject(ProjektInfo* pi, uint32_t options) {
    if (pi == nullptr) return;
    if ((options & kNewProjectNoMarkers) == 0) {
        SetCursorEntry(pi, nullptr, MARKER_START, 0, kMarkerAutomatic);
        SetCursorEntry(pi, nullptr, MARKER_END, pi->pi_Size, kMarkerAutomatic);
        pi->pi_RangeInfo.ri_Left = 0;
        pi->pi_RangeInfo.ri_Right = pi->pi_Size;
        if (UsesSeparatePlayCursor()) SetCursorEntry(pi, nullptr, MARKER_PLAY, 0, kMarkerAutomatic);
    }
    BroadcastProjectEvent(pi, nullptr, kProjectEventProjectShown, 0);
    // This counts all shown virtual projects, not this one in particular, which is why
    // IsShownProjekt asks about pi again before the disc project's state is taken over.
    const int32_t shown = CountShownVirtualProjekte();
    if (shown == 0) return;
    if (shown > 1)
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) frame->MDITile(MDITILE_HORIZONTAL);
    layout::ReapplyCurrentLayout();
    // pi_View is untyped, so it is first read as the CView it was stored as; the dynamic cast then
    // skips views of another class.
    if (auto* view = dynamic_cast<CWem4View*>(static_cast<CView*>(pi->pi_View))) view->SetMyViews(0);
    if (options & kNewProjectAddToDisc) DiscMovieServices().AddMovieToDiscProject(pi);
    MovieServices().RefreshMixerForProject(pi);
    if (IsShownProjekt(pi))
        if (ProjektInfo* disc = ProjectServices().GetDiscProject()) {
            // The disc project's bits are added; those the movie already has are not cleared.
            pi->pi_State |= disc->pi_State & kDiscStateBits;
            CopyText(pi->pi_DirName, sizeof pi->pi_DirName, DiscMovieServices().GetDiscProjectDirectory(disc));
        }
    // Taken once markers, disc state and folder are settled, so the snapshot includes them. The
    // placeholder comes afterwards and is not part of it.
    CreateUndoSnapshot(pi);
    MovieServices().AddNewProjectPlaceholder(pi);
}

// Given parameters are copied with their pointers only, so the texts behind them must stay valid
// throughout the call. Returns null when File New yields no project; the menu bar is removed even
// then.
ProjektInfo* CreateNewProject(ProjektInfo* base, uint32_t options, const ProjektParams* given) {
    // Read before File New, because the view mode below has to come from the movie that was
    // current until then.
    ProjektInfo* const current = GetCurrentPI();
    ProjektParams params;
    params.Init();
    if (given != nullptr)
        params = *given;
    else
        DeriveNewProjectParams(&params, base);
    BroadcastProjectEvent(current, nullptr, kProjectEventNewProject, 0);
    SetExportProjectPath(params.pp_DirName != nullptr ? params.pp_DirName : "",
                         params.pp_FileName != nullptr ? params.pp_FileName : "");
    ShowLoadingHint("theApp.OnCreateNewProjekt", kHintSource, __LINE__, kHintFlags);

    // File New makes the document, its child frame and view for the parameters.
    GlobalNewProjekt = &params;
    // Cleared beforehand so that a File New that makes nothing, or a missing application object,
    // reads back as null and not as an earlier project.
    GlobalNewProjektPI = nullptr;
    if (CWinApp* app = AfxGetApp()) app->OnFileNew();
    ProjektInfo* const pi = GlobalNewProjektPI;
    // params lives on this call's stack, so the global pointer must not outlast it.
    GlobalNewProjekt = nullptr;
    GlobalNewProjektPI = nullptr;

    if (pi != nullptr) {
        const ProgramSettings settings = ProgramSettingsSnapshot();
        if (settings.AutoSaveActive) pi->pi_Flags |= kProjectAutoSave;
        // Tests the project's own flag, which also covers auto-save already switched on during
        // creation.
        if (pi->pi_Flags & kProjectAutoSave)
            pi->pi_Flags |= settings.AutoSaveOverwrite ? kProjectAutoSaveOverwrite : kProjectAutoSaveNumbered;

        // The new movie opens in the view mode of the movie that was current.
        int mode = settings.DrawMode;
        if (current != nullptr) mode = current->pi_DrawMode;
        if (mode < 0 || mode > 3) mode = 0;
        // settings is a copy, so the mode is written through the access pointer to reach the
        // program's real settings.
        ProgramSettingsAccess()->DrawMode = mode;
        pi->pi_DrawMode = mode;
        const uint32_t drawOptions = GetDrawModeOptions();
        SetDrawModeOptions(ShowsSlots(mode) ? drawOptions | kDrawModeOptionSlots : drawOptions & ~kDrawModeOptionSlots);

        // Resetting to one pane first makes the outcome exact: 2 with the split option, 1 without,
        // whatever File New left.
        pi->pi_ViewCount = 1;
        SetProjectSplitView(pi, (static_cast<uint32_t>(settings.Flags) & kOptionSplitView) != 0);
        pi->pi_GridShown = 1;
        pi->pi_CurrentView = 0;
        SetProjectSavedFlag(pi, 0);
        pi->pi_RasterOn = 1;
        pi->pi_RasterUnit = kFrameRaster;
        pi->pi_ShiftBits = 0;
        // A movie of 352800 samples gets 22050 per unit.
        pi->pi_SamplesPerUnit = static_cast<double>(pi->pi_Size / 16);
        MovieServices().InitProjectMidiSync(pi);
        MovieServices().ApplyProjectMidiSync(pi, true);
        ShowLoadingHint("SetViews*", kHintSource, __LINE__, kHintFlags);
        MarkNewProjectTracks(pi);
        ClipProjectServices().SetActiveViewFlags(pi);
        ProjectServices().ResetProjectViews(pi);
        // Runs after the raster, view and track settings because it takes the undo snapshot, which
        // should already contain them.
        ShowNewProject(pi, options);
        MovieServices().FormatProjektTempo(pi);
    }
    // Every menu of the program is a skinned pop-up.
    RemoveMenuBar();
    return pi;
}
