/*
 * Changes how a project's time axis is displayed and snapped, and computes the check marks of the
 * matching menu entries. Commands write the format, grid division, raster switch and unit length
 * into the project, then redraw the grid where it is affected; the update handlers read those
 * fields back, so no menu state is kept here. SetGridUnit and TempoRasterCommand are the two main
 * paths, and both store the division before asking for the beat length. Tempo text and running
 * playback options go through a replaceable services object. The audio output switch works on the
 * program settings instead of a project.
 */
#include "app/commands/display_format_commands.h"

#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "app/arranger/arranger_display_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/display_command_services.h"
#include "app/frame/main_frame_access.h"
#include "app/views/view_modes.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/play/ring_output.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_displays.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/project_tempo.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/time_units.h"
#include "platform/afx/frame.h"

namespace {

// Grid modes: the frame raster, and the raster of objects and time codes.
constexpr int32_t kGridModeObjects = 1;
constexpr int32_t kGridModeFrames = 2;
constexpr int32_t kUnitTimeCode = 7;
constexpr int32_t kUnitOff = 8;
// Not a unit but a request to flip the raster; SetGridUnit handles it before its range test, which
// would otherwise treat it as off.
constexpr int32_t kUnitToggle = 9;
constexpr double kTempoStep = 10.0;
constexpr double kTempoCeiling = 200.0;
constexpr double kTempoFloor = 60.0;
// The master tempo and pitch effect after a tempo change: factor 1, no pitch.
constexpr uint32_t kMasterTempoPitchFlags = 5;

// The raster ids are consecutive, and the id minus this value is the raster index: 35157 is 0,
// 35164 is 7 and 35168 is 11. RasterName and UpdateTempoRaster rely on the same numbering.
constexpr UINT kFirstRasterCommand = 35157;
constexpr UINT kRasterToggleCommand = 35166;

// Indexed by grid unit 0 to 6, in the order of the names in GridUnitName: index 3, the quarter
// triplet, gives 6.
constexpr int32_t kBeatDivisions[] = {1, 2, 4, 6, 8, 12, 16};

// The time display format of the ruler and the grid's format move together.
void StoreFormat(ProjektInfo* pi, int32_t format) {
    SetTimeDisplayFormat(pi, format);
    pi->pi_GridMode = format;
}

void GiveViewFocus(ProjektInfo* pi) {
    auto* view = static_cast<CWnd*>(static_cast<CView*>(pi->pi_View));
    // SetFocus needs an existing window, so a project without a view, or with a view that has no
    // window, is passed over.
    if (view != nullptr && view->m_hWnd != nullptr) view->SetFocus();
}

// One frame for the time code grid, else the beat length of the grid.
void StoreGridUnitLength(ProjektInfo* pi, int32_t unitIndex) {
    // With pi_Periods at 48000 and a frame rate of 25, the time code unit is 1920. Every other
    // index, including off, stores the beat length.
    pi->pi_SamplesPerUnit =
        unitIndex == kUnitTimeCode ? pi->pi_Periods / TimeFrameRate(pi) : GetBeatLengthSamples(pi, -1);
}

void RedrawGrid(ProjektInfo* pi) { ProjectServices().RedrawArrangement(pi, 0); }

// One menu entry of the time display formats. The select command uses the format, while the update
// handler compares either the format or, for a positive checkedRate, the project's frame rate.
struct FormatRow {
    UINT id;
    int32_t format;
    double checkedRate;  // > 0: checked for the time code that follows the project at this rate
};
constexpr FormatRow kFormats[] = {
    {33041, TDF_SAMPLES, 0},    {33042, TDF_MILLISECONDS, 0}, {33046, TDF_BARS_BEATS, 0},
    {33043, TDF_SMPTE_24, 24.0}, {33044, TDF_SMPTE_25, 25.0},  {33045, TDF_SMPTE_30, 30.0},
    {33595, TDF_VIDEO_FRAMES, 0},
};
// Null for an id outside the table; both callers test for it.
const FormatRow* FindFormat(UINT id) {
    for (const FormatRow& row : kFormats)
        if (row.id == id) return &row;
    return nullptr;
}

// The tempo raster menu: division (0 unchanged), format, grid mode.
struct RasterRow {
    int32_t division;
    int32_t format;
    int32_t gridMode;
};
// Expects an id from 35157 up, since the subtraction is unsigned. The first seven ids take their
// division from kBeatDivisions, so 35159 gives 4; the finer divisions 32 and 64 have ids of their
// own after the toggle entry.
RasterRow RasterOf(UINT id) {
    const UINT n = id - kFirstRasterCommand;
    if (n < std::size(kBeatDivisions)) return {kBeatDivisions[n], TDF_BARS_BEATS, kGridModeFrames};
    switch (id) {
        case 35164: return {0, TDF_SMPTE_25, kGridModeFrames};
        case 35167: return {32, TDF_BARS_BEATS, kGridModeFrames};
        case 35168: return {64, TDF_BARS_BEATS, kGridModeFrames};
        default: return {0, TDF_SMPTE_25, kGridModeObjects};  // 35165 and 35169-35172
    }
}

void CheckDisplay(CCmdUI& ui, bool on) { ui.SetCheck(on ? 1 : 0); }

void StepTempo(ProjektInfo* pi, double step) {
    // The bound is tested before the step, not after it: 195 goes up to 205, and only the next
    // step up is refused.
    const bool changes = step > 0 ? pi->pi_BPM < kTempoCeiling : pi->pi_BPM > kTempoFloor;
    if (changes) {
        pi->pi_BPM += step;
        pi->pi_GridShown = 1;
        pi->pi_RasterOn = 1;
        // Asked for after pi_BPM has changed and stored before the redraw, so that the grid is
        // drawn with the new unit length.
        pi->pi_SamplesPerUnit = GetBeatLengthSamples(pi, -1);
        RedrawGrid(pi);
        RefreshGridUnit(pi);
        GiveViewFocus(pi);
        SetVIPTSPSResParams(pi, 1.0, 0.0, kMasterTempoPitchFlags);
    }
    // Runs even when the bound refused the step, so the tempo text is shown again either way.
    DisplayCommandServices().FormatProjektTempo(pi);
}

// Works on the project being played, not on the command's own project, and does nothing when none
// is playing.
void StepGridUnit(int32_t step) {
    ProjektInfo* pi = GetPlayingProject();
    if (pi == nullptr) return;
    const int32_t index = GetGridUnitIndex(pi);
    // Stops at both ends: a finer step from 7 reaches 8 (off) and goes no further, and a coarser
    // step from 0 is refused. Stepping up from 8 would give 9, which SetGridUnit takes as a
    // toggle.
    if (step > 0 ? index >= kUnitOff : index <= 0) return;
    SetGridUnit(pi, index + step);
    ShowGridUnit(pi);
}

IDisplayCommandServices g_defaultDisplayServices;
IDisplayCommandServices* g_displayServices = &g_defaultDisplayServices;

void DisplayNotJoined(const char* what) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> told;
    std::lock_guard guard(lock);
    // Each text is logged once per program run. The set's transparent comparison lets a repeated
    // call look the text up without building a string; the mutex guards the set.
    if (told.find(std::string_view(what)) == told.end() && told.emplace(what).second) TraceLine("Display commands: %s is not available in this build yet\n", what);
}

}  // namespace

void IDisplayCommandServices::FormatProjektTempo(ProjektInfo*) { DisplayNotJoined("the tempo display"); }
bool IDisplayCommandServices::ToggleRunningPlaybackOption(ProjektInfo*, uint32_t) {
    DisplayNotJoined("changing the options of the running playback");
    return false;
}
IDisplayCommandServices& DisplayCommandServices() { return *g_displayServices; }
void SetDisplayCommandServices(IDisplayCommandServices* services) {
    // The pointer stays non-null this way. Ownership is not taken, so the installed object must
    // outlive its use here.
    g_displayServices = services != nullptr ? services : &g_defaultDisplayServices;
}

std::string GridUnitName(int32_t unitIndex) {
    static const char* const kNames[] = {" 1  Bar", "1/2 Bar",  "1/4 Bar",  "1/4 Triplet", "1/8 Bar",
                                         "1/8 Triplet", "1/16 Bar", "Timecode", "Off"};
    // Negative and too large indexes read as off instead of reaching past the array.
    return unitIndex >= 0 && unitIndex < static_cast<int32_t>(std::size(kNames)) ? kNames[unitIndex] : "Off";
}

// Raster indexes 7 to 9 mean something else than the same grid units: 8 is the object raster here
// but off in GridUnitName. Only 0 to 6 share their names.
std::string RasterName(int32_t rasterIndex) {
    switch (rasterIndex) {
        case 7: return "Frames";
        case 8: return "Objects";
        case 9: return "Off";
        case 10: return "1/32 Bar";
        case 11: return "1/64 Bar";
        default: return GridUnitName(rasterIndex);
    }
}

void SetGridUnit(ProjektInfo* pi, int32_t unitIndex) {
    if (pi == nullptr) return;
    // Leaves early: a toggle changes neither format nor unit length, and neither redraws nor moves
    // the focus.
    if (unitIndex == kUnitToggle) {
        pi->pi_RasterOn = pi->pi_RasterOn != 0 ? 0 : 1;
        return;
    }
    if (unitIndex >= 0 && unitIndex < static_cast<int32_t>(std::size(kBeatDivisions))) {
        pi->pi_GridDivision = kBeatDivisions[unitIndex];
        StoreFormat(pi, TDF_BARS_BEATS);
        pi->pi_RasterOn = 1;
    } else {
        StoreFormat(pi, TDF_SMPTE);
        // Time code and off share the same format and differ in this switch, apart from the unit
        // length stored below.
        pi->pi_RasterOn = unitIndex == kUnitTimeCode ? 1 : 0;
    }
    pi->pi_GridShown = 1;
    StoreGridUnitLength(pi, unitIndex);
    RedrawGrid(pi);
    GiveViewFocus(pi);
}

void ShowGridUnit(ProjektInfo* pi) {
    if (pi == nullptr) return;
    SetMainFrameHintText(RasterName(GetGridUnitCode(pi)).c_str());
}

void SelectDisplayFormatCommand(DocumentCommandContext& context) {
    const FormatRow* row = FindFormat(context.id);
    if (context.project == nullptr || row == nullptr) return;
    SelectTimeDisplayFormat(context.project, row->format);
    // Copies the format the project holds after the call, not the row's value, so ruler and grid
    // agree on what was actually stored.
    context.project->pi_GridMode = context.project->pi_TimeDisplayFormat;
}

void UpdateDisplayFormat(DocumentCommandContext& context, CCmdUI& ui) {
    const FormatRow* row = FindFormat(context.id);
    const ProjektInfo* pi = context.project;
    if (pi == nullptr || row == nullptr) {
        CheckDisplay(ui, false);
        return;
    }
    const int32_t format = GetTimeDisplayFormat(pi);
    // The three time code entries share one stored format and are told apart by an exact match of
    // the frame rate: at 25 only 33044 is checked, and at 29.97 none of them is.
    CheckDisplay(ui, row->checkedRate > 0 ? format == TDF_SMPTE && pi->pi_FrameRate == row->checkedRate
                                      : format == row->format);
}

void GridOffCommand(DocumentCommandContext& context) {
    if (ProjektInfo* pi = context.project) {
        pi->pi_GridShown = 1;
        pi->pi_RasterOn = 0;
        RedrawGrid(pi);
    }
}

void GridOnCommand(DocumentCommandContext& context) {
    if (ProjektInfo* pi = context.project) {
        pi->pi_GridShown = 1;
        pi->pi_RasterOn = 1;
        RedrawGrid(pi);
    }
}

void ToggleGridCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    // The switch flips even while the grid is hidden; only the redraw is left out then.
    pi->pi_RasterOn = pi->pi_RasterOn != 0 ? 0 : 1;
    if (pi->pi_GridShown != 0) RedrawGrid(pi);
}

void UpdateGridOff(DocumentCommandContext& context, CCmdUI& ui) {
    CheckDisplay(ui, context.project != nullptr && context.project->pi_RasterOn == 0);
}
void UpdateGridOn(DocumentCommandContext& context, CCmdUI& ui) {
    CheckDisplay(ui, context.project != nullptr && context.project->pi_RasterOn != 0);
}

void TempoRasterCommand(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || id < kFirstRasterCommand || id > 35172) return;
    int32_t unitIndex = static_cast<int32_t>(id - kFirstRasterCommand);
    if (id == kRasterToggleCommand) {
        pi->pi_RasterOn = pi->pi_RasterOn != 0 ? 0 : 1;
        // Switching on takes the unit from the project, because the toggle's own index, 9, names
        // no unit. Switching off keeps 9, which stores the beat length.
        if (pi->pi_RasterOn != 0) unitIndex = GetGridUnitCode(pi);
    } else {
        const RasterRow row = RasterOf(id);
        pi->pi_GridShown = 1;
        pi->pi_RasterOn = 1;
        pi->pi_RasterUnit = row.gridMode;
        // Entries with division 0, the frame and object rasters, keep the last beat division.
        if (row.division != 0) pi->pi_GridDivision = row.division;
        StoreFormat(pi, row.format);
    }
    StoreGridUnitLength(pi, unitIndex);
    RedrawGrid(pi);
    GiveViewFocus(pi);
    // The name of the raster now in force (the menu's check marks follow
    // from the update entries at the next idle update).
    ShowGridUnit(pi);
    ProjectViewServices().NotifyPlayPositionChanged(pi, -1, 0);
}

void UpdateTempoRaster(DocumentCommandContext& context, CCmdUI& ui) {
    const ProjektInfo* pi = context.project;
    // The inverse of the id arithmetic in TempoRasterCommand: code 10 checks 35167, and code 9,
    // named "Off", checks the toggle entry 35166.
    CheckDisplay(ui, pi != nullptr && context.id == kFirstRasterCommand + static_cast<UINT>(GetGridUnitCode(pi)));
}

void FinerGridCommand(DocumentCommandContext&) { StepGridUnit(+1); }
void CoarserGridCommand(DocumentCommandContext&) { StepGridUnit(-1); }

void TempoUpCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) StepTempo(context.project, kTempoStep);
}
void TempoDownCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) StepTempo(context.project, -kTempoStep);
}

void ToggleDisplayOptionCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) context.project->pi_DisplayFlags ^= kDisplayOptionBit10;
}

void TogglePlayRangeOnceCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    pi->pi_DisplayFlags ^= kDisplayOptionPlayRangeOnce;
    // The project's bit is flipped first and stays flipped even if the running playback does not
    // take the change, as the answer is not used.
    if (IsPlaying(nullptr, 0)) DisplayCommandServices().ToggleRunningPlaybackOption(pi, kDisplayOptionPlayRangeOnce);
}

void ArrangerMouseOperationCommand(DocumentCommandContext& context) {
    if (context.project != nullptr && IsVirtualProjekt(context.project))
        ArrangerDisplayServices().SetMouseOperationState(1);
}

void UpdateArrangerMouseOperation(DocumentCommandContext& context, CCmdUI& ui) {
    const bool movie = context.project != nullptr && IsVirtualProjekt(context.project);
    // The entry is offered only while the state is 0, so it greys out once the command has set it
    // to 1. The state is not asked without a loaded movie.
    EnableIfComputedStates(ui, movie && ArrangerDisplayServices().MouseOperationState() == 0);
}

void ToggleViewModeCommand(DocumentCommandContext& context) { SetProjectViewMode(context.project, -1, true); }

void UpdateToggleViewMode(DocumentCommandContext& context, CCmdUI& ui) {
    CheckDisplay(ui, context.project != nullptr && context.project->pi_DrawMode == 0);
}

void SwitchAudioOutputCommand(DocumentCommandContext&) {
    // The output of a running playback stays (the entry is greyed meanwhile).
    if (IsPlaying(nullptr, 0)) return;
    bool ring = false;
    {
        // The settings access ends with this block, before an output is switched; the flag is
        // written later through a fresh one.
        ProgramSettingsAccess settings;
        ring = (settings->Flags2 & kAudioFlagRingOutput) != 0;
    }
    // Each output answers false while something plays, or when it cannot
    // open: the flag then keeps naming the output in use.
    if (ring) {
        // The flag changes only after the output has accepted the switch.
        if (!UseWaveOutOutput()) return;
        ProgramSettingsAccess()->Flags2 &= ~kAudioFlagRingOutput;
    } else {
        if (!UseDirectSoundOutput()) {
            TraceLine("Display commands: the low-latency audio output could not be selected; wave out stays\n");
            return;
        }
        ProgramSettingsAccess()->Flags2 |= kAudioFlagRingOutput;
    }
}

void UpdateSwitchAudioOutput(DocumentCommandContext&, CCmdUI& ui) {
    bool ring = false;
    {
        ProgramSettingsAccess settings;
        ring = (settings->Flags2 & kAudioFlagRingOutput) != 0;
    }
    CheckDisplay(ui, ring);
    ui.Enable(IsPlaying(nullptr, 0) ? FALSE : TRUE);
}
