#include "app/commands/document_commands.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/commands/audio_object_commands.h"
#include "app/commands/capture_import_commands.h"
#include "app/commands/display_format_commands.h"
#include "app/commands/document_command_handlers.h"
#include "app/commands/editing_commands.h"
#include "app/commands/insert_mode_commands.h"
#include "app/commands/marker_commands.h"
#include "app/commands/movie_commands.h"
#include "app/commands/navigation_commands.h"
#include "app/commands/object_tool_commands.h"
#include "app/commands/save_backup_commands.h"
#include "app/commands/scene_commands.h"
#include "app/commands/screen_layout_commands.h"
#include "app/commands/title_commands.h"
#include "app/commands/tools_transport_commands.h"
#include "app/commands/video_object_commands.h"
#include "app/commands/web_album_mail_commands.h"
#include "core/log/logger.h"
#include "platform/afx/frame.h"

namespace {

using enum CommandFamily;
using enum CommandNotification;

constexpr size_t FamilyIndex(CommandFamily family) { return static_cast<size_t>(family); }

// Each family's stand-ins, one instance per family, so a row names its family's handler.
struct StandIns {
    PlainCommandFn plain;
    RangeCommandFn range;
    ExtendedCommandFn extended;
    UpdateCommandFn update;
};
template <CommandFamily F>
constexpr StandIns StandInsOf() {
    return {&NotBuiltCommand<F>, &NotBuiltRangeCommand<F>, &NotBuiltExtendedCommand<F>, &NotBuiltUpdate<F>};
}
template <size_t... F>
constexpr std::array<StandIns, sizeof...(F)> MakeStandIns(std::index_sequence<F...>) {
    return {StandInsOf<static_cast<CommandFamily>(F)>()...};
}
constexpr auto kStandIns = MakeStandIns(std::make_index_sequence<kCommandFamilyCount>{});

// Rows: the accepted-and-ignored family has its empty bodies, every other
// family its stand-ins unless a handler is named.
constexpr DocumentCommandRow Plain(UINT id, CommandFamily family, PlainCommandFn fn) {
    return {kCommand, id, id, CommandHandlerKind::kPlain, family, fn};
}
constexpr DocumentCommandRow Plain(UINT id, CommandFamily family) {
    return Plain(id, family, family == kEmpty ? &AcceptAndIgnore : kStandIns[FamilyIndex(family)].plain);
}
constexpr DocumentCommandRow Range(UINT first, UINT last, CommandFamily family, RangeCommandFn fn) {
    return {kCommand, first, last, CommandHandlerKind::kRange, family, fn};
}
constexpr DocumentCommandRow Range(UINT first, UINT last, CommandFamily family) {
    const RangeCommandFn fn = family == kEmpty ? &AcceptAndIgnoreRange : kStandIns[FamilyIndex(family)].range;
    return {kCommand, first, last, CommandHandlerKind::kRange, family, fn};
}
constexpr DocumentCommandRow Extended(UINT id, CommandFamily family, ExtendedCommandFn fn) {
    return {kCommand, id, id, CommandHandlerKind::kExtended, family, fn};
}
constexpr DocumentCommandRow Extended(UINT id, CommandFamily family) {
    return {kCommand, id, id, CommandHandlerKind::kExtended, family, kStandIns[FamilyIndex(family)].extended};
}
constexpr DocumentCommandRow Update(UINT first, UINT last, CommandFamily family, UpdateCommandFn fn) {
    return {kUpdate, first, last, CommandHandlerKind::kUpdate, family, fn};
}
constexpr DocumentCommandRow Update(UINT first, UINT last, CommandFamily family) {
    const UpdateCommandFn fn = family == kEmpty ? &LeaveAsFrameworkSet : kStandIns[FamilyIndex(family)].update;
    return Update(first, last, family, fn);
}
constexpr DocumentCommandRow Update(UINT id, CommandFamily family) { return Update(id, id, family); }

// The table, in search order, grouped by family; the comments are the
// commands' menu or status-bar labels.
constexpr DocumentCommandRow kRows[] = {
    Plain(32978, kEditing, &DeleteRangeCommand),                     // Delete range
    Update(32978, 32978, kEditing, &UpdateEditRange),
    Plain(32979, kEditing, &ExtractRangeCommand),                     // Extract range
    Update(32979, 32979, kEditing, &UpdateEditRange),
    Plain(32981, kEditing, &CopyObjectsCommand),                     // Copy (Ctrl+C)
    Update(32981, 32981, kEditing, &UpdateByObjectRule<1>),
    Plain(32982, kEditing, &CutObjectsCommand),                     // Cut (Ctrl+X)
    Update(32982, 32982, kEditing, &UpdateByObjectRule<1>),
    Plain(32983, kEditing, &GroupCommand),                     // Group (Ctrl+L)
    Update(32983, 32983, kEditing, &UpdateByObjectRule<1>),
    Plain(32984, kEditing, &UngroupCommand),                     // Ungroup (Ctrl+M)
    Update(32984, 32984, kEditing, &UpdateByObjectRule<1>),
    Plain(32985, kEditing, &InsertObjectsCommand),                     // Insert (Ctrl+V)
    Update(32985, 32985, kEditing, &UpdateInsertObjects),
    Plain(32986, kEditing, &LockSelectedCommand),
    Update(32986, 32986, kEditing, &UpdateMovieOnly),
    Plain(32987, kEditing, &UnlockSelectedCommand),
    Update(32987, 32987, kEditing, &UpdateMovieOnly),
    Plain(32989, kEditing, &DeleteObjectsCommand),
    Update(32989, 32989, kEditing, &UpdateByObjectRule<1>),
    Plain(33031, kEditing, &DeleteUnselectedCommand),
    Update(33031, 33031, kEditing, &UpdateMovieOnly),
    Plain(33035, kEditing, &ReverseRangeCommand),
    Update(33035, 33035, kEditing, &UpdateReverseRange),
    Plain(33057, kEditing, &DuplicateInPlaceCommand),
    Update(33057, 33057, kEditing, &UpdateMovieOutsideStoryboard),
    Plain(33058, kEditing, &SelectAllObjectsCommand),                     // Select all objects (Ctrl+A)
    Update(33058, 33058, kEditing, &UpdateByObjectRule<17>),
    Plain(33059, kEditing, &ToggleSelectionCommand),
    Update(33059, 33059, kEditing, &UpdateMovieOnly),
    Plain(33060, kEditing, &SplitObjectsCommand),                     // Split objects (T)
    Update(33060, 33060, kEditing, &UpdateSplitObjects),
    Plain(33070, kEditing, &UndoCommand),                     // Undo (Ctrl+Z)
    Update(33070, 33070, kEditing, &UpdateByObjectRule<11>),
    Plain(33071, kEditing, &RedoCommand),                     // Redo (Ctrl+Y)
    Update(33071, 33071, kEditing, &UpdateByObjectRule<10>),
    Plain(33080, kEditing, &DeleteCurvePointsCommand),
    Update(33080, 33080, kEditing, &UpdateMovieOnly),
    Plain(33111, kEditing, &RangeToMarkersCommand),
    Update(33111, 33111, kEditing, &UpdateRangeToMarkers),
    Plain(33120, kEditing, &DeleteObjectsCommand),                     // Delete (Del)
    Update(33120, 33120, kEditing, &UpdateByObjectRule<1>),
    Plain(33121, kEditing, &DuplicateObjectsCommand),                     // Duplicate (Ctrl+D)
    Update(33121, 33121, kEditing, &UpdateByObjectRule<1>),
    Plain(33259, kEditing, &SplitAtRangeStartCommand),
    Update(33259, 33259, kEditing, &UpdateSplitAtRangeStart),
    Plain(33260, kEditing, &SplitAtRangeEndCommand),
    Update(33260, 33260, kEditing, &UpdateSplitAtRangeEnd),
    Plain(33485, kEditing, &CutObjectsCommand),                     // Cuts selected objects (Strg+X)
    Update(33485, 33485, kEditing, &UpdateByObjectRule<1>),
    Plain(33486, kEditing, &CopyObjectsCommand),                     // Copies selected objects (Strg+C)
    Update(33486, 33486, kEditing, &UpdateByObjectRule<1>),
    Plain(33487, kEditing, &InsertObjectsCommand),                     // Insert clipboard
    Update(33487, 33487, kEditing, &UpdateInsertObjects),
    Plain(34719, kEditing, &FitLoopCommand),
    Update(34719, 34719, kEditing, &UpdateByObjectRule<1>),
    Plain(34720, kEditing, &ResetLoopCommand),
    Update(34720, 34720, kEditing, &UpdateByObjectRule<1>),
    Plain(34722, kEditing, &InsertRangeCommand),
    Update(34722, 34722, kEditing, &UpdateInsertRange),
    Plain(57634, kEditing, &CopyRangeCommand),                     // Copy range (Ctrl+Alt+C)
    Update(57634, 57634, kEditing, &UpdateCopyRange),
    Plain(57635, kEditing, &CutRangeCommand),                     // Cut range (Ctrl+Alt+X)
    Update(57635, 57635, kEditing, &UpdateEditRange),
    Plain(57637, kEditing, &InsertRangeCommand),                     // Insert range (Ctrl+Alt+V)
    Update(57637, 57637, kEditing, &UpdateInsertRange),
    Plain(32959, kNavigation, &ScrollToProjectStartCommand),
    Plain(32960, kNavigation, &ScrollPageLeftCommand),
    Plain(32961, kNavigation, &ScrollHalfPageLeftCommand),
    Plain(32962, kNavigation, &ZoomOneSamplePerPixelCommand),
    Plain(32963, kNavigation, &ZoomInCommand),                  // Zoom in
    Plain(32964, kNavigation, &ZoomToRangeCommand),
    Plain(32965, kNavigation, &ZoomOutCommand),                  // Zoom out
    Plain(32966, kNavigation, &ZoomToProjectCommand),
    Plain(32967, kNavigation, &ScrollHalfPageRightCommand),
    Plain(32968, kNavigation, &ScrollPageRightCommand),
    Plain(32969, kNavigation, &ScrollToProjectEndCommand),
    Plain(32970, kNavigation, &RangeMoveCommand),
    Plain(32971, kNavigation, &RangeMoveCommand),
    Plain(32972, kNavigation, &RangeMoveCommand),
    Plain(32973, kNavigation, &RangeMoveCommand),
    Plain(32974, kNavigation, &RangeMoveCommand),
    Plain(32975, kNavigation, &RangeMoveCommand),
    Plain(32976, kNavigation, &RangeMoveCommand),
    Plain(33074, kNavigation, &StepCommand),                  // Go to previous object edge (Ctrl+9)
    Plain(33075, kNavigation, &StepCommand),                  // Go to next object edge (Ctrl+9)
    Plain(33076, kNavigation, &StepCommand),                  // Move the view to the previous marker (Ctrl+Home)
    Update(33076, 33076, kNavigation, &UpdatePreviousMarker),
    Plain(33077, kNavigation, &StepCommand),                  // Move the view to the next marker (Ctrl+End)
    Update(33077, 33077, kNavigation, &UpdateNextMarker),
    Plain(33090, kNavigation, &RangeMoveCommand),
    Plain(33091, kNavigation, &RangeMoveCommand),
    DocumentCommandRow{kCommand, 33092, 33101, CommandHandlerKind::kRange, kNavigation, &SetJumpMarkerCommand},
    Plain(33102, kNavigation, &PlayingProjectChangedCommand),
    Plain(33112, kNavigation, &RangeMoveCommand),
    Plain(33113, kNavigation, &RangeMoveCommand),
    Plain(33251, kNavigation, &ZoomTenSecondsCommand),                  // Zoom ten sec (Ctrl+4)
    Plain(33252, kNavigation, &ZoomOneMinuteCommand),                  // Zoom one minute (Ctrl+5)
    Plain(33253, kNavigation, &ZoomTenMinutesCommand),                  // Zoom ten minute (Ctrl+6)
    Plain(33255, kNavigation, &ZoomToRangeCommand),                  // Zoom to the selected range
    Plain(33257, kNavigation, &PreviewToContentEndCommand),                  // End of movie (End)
    Plain(33366, kNavigation, &ZoomFiveFramesCommand),                  // Zoom 5 frames (Ctrl+2)
    Update(33366, 33366, kNavigation, &UpdateZoomFiveFrames),
    Plain(33367, kNavigation, &ZoomOneSecondCommand),                  // Zoom 1 sec (Ctrl+3)
    Plain(33372, kNavigation, &ScrollToRangeStartCommand),                  // Move view to start of range
    Plain(33373, kNavigation, &ScrollToRangeEndCommand),                  // Move view to end of range
    Plain(33383, kNavigation, &ZoomToContentCommand),                  // Zooms to entire movie (Ctrl+8)
    Plain(33384, kNavigation, &ZoomOneFrameCommand),                  // Zoom 1 frame (Ctrl+1)
    Plain(33385, kNavigation, &ZoomToFirstVisualObjectCommand),
    DocumentCommandRow{kCommand, 34596, 34599, CommandHandlerKind::kRange, kNavigation, &ZoomStepCommand},  // Zoom In
    Plain(34649, kNavigation, &StepCommand),                  // Move view one page to the right (Page down)
    Plain(34650, kNavigation, &StepCommand),                  // Move view one page to the left (Page up)
    Plain(34651, kNavigation, &StepCommand),                  // Snap unit to right (Ctrl+Page down)
    Plain(34652, kNavigation, &StepCommand),                  // Snap unit to left (Ctrl+Page up)
    Plain(34653, kNavigation, &StepCommand),                  // Move view to next chapter marker (Alt+Page down)
    Update(34653, 34653, kNavigation, &UpdateMarkerStep),
    Plain(34654, kNavigation, &StepCommand),                  // Switch to previous chapter marker (Alt+PgUp)
    Update(34654, 34654, kNavigation, &UpdateMarkerStep),
    Plain(34655, kNavigation, &StepCommand),                  // Move the view to the next marker (Ctrl+End)
    Update(34655, 34655, kNavigation, &UpdateMarkerStep),
    Plain(34656, kNavigation, &StepCommand),                  // Move the view to the previous marker
    Update(34656, 34656, kNavigation, &UpdateMarkerStep),
    Plain(34657, kNavigation, &StepCommand),                  // Switch to the next ad marker (Ctrl+Shift+W)
    Update(34657, 34657, kNavigation, &UpdateMarkerStep),
    Plain(34658, kNavigation, &StepCommand),                  // Switch to the previous ad marker (Ctrl+Shift+W)
    Update(34658, 34658, kNavigation, &UpdateMarkerStep),
    Plain(34659, kNavigation, &StepCommand),                  // Switch to next scene marker (Ctrl+Shift+PgDn)
    Update(34659, 34659, kNavigation, &UpdateMarkerStep),
    Plain(34660, kNavigation, &StepCommand),                  // Switch to the previous jump marker (Ctrl+Shift+PgUp)
    Update(34660, 34660, kNavigation, &UpdateMarkerStep),
    DocumentCommandRow{kCommand, 34732, 34733, CommandHandlerKind::kRange, kNavigation, &ScrollTracksCommand},
    Plain(52370, kNavigation, &TransportToStartCommand),                  // Playback marker at beginning
    Plain(52371, kNavigation, &FastForwardCommand),                  // Fast forward (Ctrl+Arrow right)
    Plain(52372, kNavigation, &RewindCommand),                  // Rewind (Ctrl+Arrow left)
    Plain(52400, kNavigation, &PlayCursorToContentEndCommand),
    Plain(33041, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33041, 33041, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33042, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33042, 33042, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33043, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33043, 33043, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33044, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33044, 33044, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33045, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33045, 33045, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33046, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33046, 33046, kDisplayFormat, &UpdateDisplayFormat),
    Plain(33061, kDisplayFormat, &GridOffCommand),
    Update(33061, 33061, kDisplayFormat, &UpdateGridOff),
    Plain(33089, kDisplayFormat, &ToggleDisplayOptionCommand),
    Plain(33104, kDisplayFormat, &ArrangerMouseOperationCommand),
    Update(33104, 33104, kDisplayFormat, &UpdateArrangerMouseOperation),
    Plain(33106, kDisplayFormat, &GridOnCommand),
    Update(33106, 33106, kDisplayFormat, &UpdateGridOn),
    Plain(33107, kDisplayFormat, &ToggleGridCommand),
    Update(33107, 33107, kDisplayFormat, &UpdateGridOn),
    Plain(33181, kDisplayFormat, &GridOffCommand),
    Update(33181, 33181, kDisplayFormat, &LeaveAsFrameworkSet),
    Plain(33183, kDisplayFormat, &TempoUpCommand),
    Plain(33184, kDisplayFormat, &TempoDownCommand),
    Plain(33185, kDisplayFormat, &FinerGridCommand),
    Plain(33186, kDisplayFormat, &CoarserGridCommand),
    Plain(33266, kDisplayFormat, &SwitchAudioOutputCommand),
    Update(33266, 33266, kDisplayFormat, &UpdateSwitchAudioOutput),
    Plain(33466, kDisplayFormat, &ToggleViewModeCommand),  // Toggles between simple and extended object representation
    Update(33466, 33466, kDisplayFormat, &UpdateToggleViewMode),
    Plain(33595, kDisplayFormat, &SelectDisplayFormatCommand),
    Update(33595, 33595, kDisplayFormat, &LeaveAsFrameworkSet),
    Plain(35146, kDisplayFormat, &TogglePlayRangeOnceCommand),
    Range(35157, 35172, kDisplayFormat, &TempoRasterCommand),  // Tempo raster (1 beat ...)
    Update(35157, 35172, kDisplayFormat, &UpdateTempoRaster),
    Range(32807, 32816, kObjectTools, &object_tool_commands::VolumeStep),  // Sets the volume (+20 dB ...)
    Update(32807, 32816, kObjectTools, UpdateByObjectRule<4>),
    Plain(32817, kObjectTools, &object_tool_commands::BlockOperation),
    Update(32817, 32817, kObjectTools, UpdateByObjectRule<5>),
    Plain(32818, kObjectTools, &object_tool_commands::OfflinePluginEdit),
    Update(32818, 32818, kObjectTools, UpdateByObjectRule<5>),
    Plain(32988, kObjectTools, &object_tool_commands::SetGridPoint),  // Set grid point (Alt+Shift+P)
    Update(32988, 32988, kObjectTools, object_tool_commands::UpdateSetGridPoint),
    Plain(33051, kObjectTools, &object_tool_commands::NewObjectColour),  // New object color
    Update(33051, 33051, kObjectTools, object_tool_commands::UpdateMovieOption),
    Plain(33055, kObjectTools, &object_tool_commands::NewSecondObjectColour),
    Update(33055, 33055, kObjectTools, object_tool_commands::UpdateMovieOption),
    Plain(33072, kObjectTools, &object_tool_commands::ObjectProperties),  // Object properties (Ctrl+E)
    Update(33072, 33072, kObjectTools, object_tool_commands::UpdateLoadedMovie),
    Plain(33132, kObjectTools, &object_tool_commands::BlockOperation),
    Update(33132, 33132, kObjectTools, UpdateByObjectRule<5>),
    Plain(33147, kObjectTools, &object_tool_commands::Gater),  // Gater
    Update(33147, 33147, kObjectTools, UpdateByObjectRule<5>),
    Plain(33148, kObjectTools, &object_tool_commands::Normalize),  // Normalize (Shift+N)
    Update(33148, 33148, kObjectTools, UpdateByObjectRule<5>),
    Plain(33149, kObjectTools, &object_tool_commands::ShowObjectInformation),  // Display information about the selected object
    Plain(33150, kObjectTools, &object_tool_commands::Resample),  // Resample
    Update(33150, 33150, kObjectTools, UpdateByObjectRule<5>),
    Plain(33152, kObjectTools, &object_tool_commands::PitchShift),  // Pitchshift
    Update(33152, 33152, kObjectTools, UpdateByObjectRule<5>),
    Plain(33153, kObjectTools, &object_tool_commands::MidiTranspose),  // MIDI transpose
    Update(33153, 33153, kObjectTools, UpdateByObjectRule<7>),
    Plain(33154, kObjectTools, &object_tool_commands::BlockOperation),  // Surround
    Update(33154, 33154, kObjectTools, UpdateByObjectRule<5>),
    Plain(33155, kObjectTools, &object_tool_commands::BlockOperation),  // Change MIDI tempo
    Update(33155, 33155, kObjectTools, UpdateByObjectRule<7>),
    Plain(33169, kObjectTools, &object_tool_commands::MixerOnOff),  // Mixer on/off (M)
    Update(33169, 33169, kObjectTools, object_tool_commands::UpdateMixer),
    Plain(33187, kObjectTools, &object_tool_commands::GenerateCurveFromWave),  // Generate a curve from the wave object
    Plain(33188, kObjectTools, &object_tool_commands::InvertEffectCurve),  // Invert effect curve
    Plain(33189, kObjectTools, &object_tool_commands::EraseCurvePoints),  // Erase all points on curve
    Plain(33267, kObjectTools, &object_tool_commands::ApplyGeometry),
    Update(33267, 33267, kObjectTools, object_tool_commands::UpdateApplyGeometry),
    Plain(33268, kObjectTools, &object_tool_commands::FreehandFilter),  // Freehand filter
    Update(33268, 33268, kObjectTools, UpdateByObjectRule<5>),
    Plain(33270, kObjectTools, &object_tool_commands::RhythmicEnvelope),  // Generates a rhythmic envelope
    Plain(33402, kObjectTools, &object_tool_commands::CutTrimmer),  // Cut trimmer (N)
    Update(33402, 33402, kObjectTools, object_tool_commands::UpdateCutTrimmer),
    Plain(33403, kObjectTools, &object_tool_commands::EffectSettings),  // Effect settings
    Plain(33507, kObjectTools, &object_tool_commands::CopyTransitionToAll),  // Copies this transition to all others
    Plain(33508, kObjectTools, &object_tool_commands::RandomTransitions),  // Random transitions
    Plain(33509, kObjectTools, &object_tool_commands::SetObjectLength),  // Set object length
    Update(33509, 33509, kObjectTools, UpdateByObjectRule<9>),
    Plain(33510, kObjectTools, &object_tool_commands::SetTransitionLength),  // Set transition length
    Update(33510, 33510, kObjectTools, object_tool_commands::UpdateTransitionLength),
    Plain(33516, kObjectTools, &object_tool_commands::ObjectTrimmer),  // Object trimmer (Q)
    Plain(34183, kObjectTools, &object_tool_commands::ResetLinkedGroup),
    Update(34183, 34183, kObjectTools, object_tool_commands::UpdateResetLinkedGroup),
    Range(34189, 34198, kObjectTools, &object_tool_commands::PoolVariant),
    Plain(34201, kObjectTools, &object_tool_commands::BlockOperation),
    Update(34201, 34201, kObjectTools, UpdateByObjectRule<5>),
    Plain(34213, kObjectTools, &object_tool_commands::SaveTransitionTemplate),
    Plain(34307, kObjectTools, &object_tool_commands::MusicalCutAdjustment),  // Musical cut adjustment
    Update(34307, 34307, kObjectTools, object_tool_commands::UpdateMovieOption),
    Plain(34505, kObjectTools, &object_tool_commands::SavePhotosWithEffects),  // Save photos with effects
    Update(34505, 34505, kObjectTools, object_tool_commands::UpdateSavePhotos),
    Plain(34641, kObjectTools, &object_tool_commands::DeleteAllSnapPoints),  // Delete all snap points
    Plain(34642, kObjectTools, &object_tool_commands::SetSnapPoint),  // Set snap point
    Update(34642, 34642, kObjectTools, UpdateByObjectRule<14>),
    Plain(34643, kObjectTools, &object_tool_commands::DeleteSnapPoint),  // Delete snap point
    Update(34643, 34643, kObjectTools, UpdateByObjectRule<15>),
    Plain(34648, kObjectTools, &object_tool_commands::DeleteSelectedSnapPoints),  // Delete snap points
    Update(34648, 34648, kObjectTools, object_tool_commands::UpdateSelectedObjectExists),
    Plain(34679, kObjectTools, &object_tool_commands::CopyTransitionToAll),  // Copies this crossfading to all other objects in the track
    Plain(34680, kObjectTools, &object_tool_commands::RandomTransitions),  // Random transitions in the track
    Plain(34681, kObjectTools, &object_tool_commands::AddDateAsTitle),  // Add date as title
    Plain(34965, kObjectTools, &object_tool_commands::SelectDvdAudioTrack),  // Select DVD audio track
    Plain(35238, kObjectTools, &object_tool_commands::CopyTransitionToFollowing),  // Copies this transition to all subsequent objects
    Plain(35239, kObjectTools, &object_tool_commands::CopyTransitionToFollowing),  // Copies this transition to all subsequent objects in the track
    Plain(36824, kObjectTools, &object_tool_commands::MulticamMasterAudioTrack),  // Multicam master audio track
    Update(36824, 36824, kObjectTools, object_tool_commands::UpdateMulticamMasterAudio),
    Plain(36830, kObjectTools, &object_tool_commands::RenameDvdAudioTrack),  // Rename DVD audio track
    Plain(36832, kObjectTools, &object_tool_commands::MulticamMode),  // Multicam mode
    Update(36832, 36832, kObjectTools, object_tool_commands::UpdateMulticamMode),
    Plain(36833, kObjectTools, &object_tool_commands::MulticamSourceTrack),  // Multicam source track
    Update(36833, 36833, kObjectTools, object_tool_commands::UpdateMulticamSource),
    Range(50000, 51999, kObjectTools, &object_tool_commands::TransitionMenu),  // Transitions (Cut (no fade) ...)
    Range(52040, 52239, kObjectTools, &object_tool_commands::ToggleTrackCurve),
    Update(52040, 52239, kObjectTools, object_tool_commands::UpdateToggleTrackCurve),
    Range(52451, 52459, kObjectTools, &object_tool_commands::AssignDvdAudioTrack),  // DVD audio track 1 to 9
    Range(52460, 52468, kObjectTools, &object_tool_commands::PlayDvdAudioTrack),  // DVD audio track 1 to 9
    Update(52460, 52468, kObjectTools, object_tool_commands::UpdatePlayDvdAudioTrack),
    Range(52590, 52597, kObjectTools, &object_tool_commands::SelectAudioStream),
    Plain(32826, kCaptureImport, &capture_import_commands::SwitchToCdDrive),               // Switches to the CD/DVD drive
    Plain(32827, kCaptureImport, &capture_import_commands::SoundtrackAssistant),               // Opens the Scorebuilder (W)
    Update(32827, 32827, kCaptureImport, &EnableAlways),
    Plain(32828, kCaptureImport, &capture_import_commands::ExplorerFolder),               // Video transition effects folder
    Plain(32829, kCaptureImport, &capture_import_commands::ExplorerFolder),               // 'Tracks' folder
    Plain(33048, kCaptureImport, &capture_import_commands::RecordCurrentProject),               // A/V recording (G)
    Plain(33049, kCaptureImport, &capture_import_commands::CopyVideoDisc),               // Copy video disc (Alt+Shift+D)
    Plain(33085, kCaptureImport, &capture_import_commands::TogglePlayback),
    Plain(33087, kCaptureImport, &capture_import_commands::MovieInformation),               // Movie information
    Plain(33160, kCaptureImport, &capture_import_commands::DrawingProgramPath),               // Path of the drawing program
    Plain(33161, kCaptureImport, &capture_import_commands::WaveEditorPath),               // Path of the external wave editor
    Plain(33192, kCaptureImport, &capture_import_commands::OpenRecordingDialog),               // Recording selection (G)
    Update(33192, 33192, kCaptureImport, &EnableAlways),
    Plain(33211, kCaptureImport, &capture_import_commands::PhotoScan),               // Tovek Vantor Photo Designer photo scan
    Plain(33212, kCaptureImport, &capture_import_commands::EditWave),               // Edit wave externally (Alt+Z)
    Update(33212, 33212, kCaptureImport, &UpdateByObjectRule<5>),
    Plain(33213, kCaptureImport, &capture_import_commands::EditPicture),               // Edit image object (Alt+P)
    Update(33213, 33213, kCaptureImport, &UpdateByObjectRule<9>),
    Plain(33263, kCaptureImport, &capture_import_commands::ImportAudioCd),               // Audio CD import (C)
    Plain(33275, kCaptureImport, &capture_import_commands::AudioVideoOptions),               // Audio/Video options
    Plain(33303, kCaptureImport, &capture_import_commands::PerformanceWindow),
    Plain(33311, kCaptureImport, &capture_import_commands::DvCapture),               // DV capture
    Plain(33343, kCaptureImport, &capture_import_commands::TransmitToCamcorder),               // Render and transmit to a digital camcorder
    Update(33343, 33343, kCaptureImport, &LeaveAsFrameworkSet),
    Plain(33388, kCaptureImport, &capture_import_commands::ExplorerFolder),               // 'Video effects' folder
    Plain(33389, kCaptureImport, &capture_import_commands::ExplorerLocation),               // 'Audio effects' folder
    Plain(33390, kCaptureImport, &capture_import_commands::OpenBurning),               // Burning dialog (Alt+Shift+R)
    Update(33390, 33390, kCaptureImport, &capture_import_commands::UpdateOpenBurning),
    Plain(33404, kCaptureImport, &capture_import_commands::BurnBackup),               // Burn a complete backup of the movie
    Update(33404, 33404, kCaptureImport, &UpdateByObjectRule<18>),
    Extended(33405, kCaptureImport, &capture_import_commands::AudioVideoCapture),            // Audio/Video capture
    Plain(33406, kCaptureImport, &capture_import_commands::PlayOutToDevice),               // Play video/audio (H)
    Plain(33419, kCaptureImport, &capture_import_commands::CaptureOfKind),
    Plain(33434, kCaptureImport, &capture_import_commands::ExplorerLocation),
    Plain(33435, kCaptureImport, &capture_import_commands::ExplorerLocation),               // Visual effects folder
    Plain(33551, kCaptureImport, &capture_import_commands::BurnBackup),
    Update(33551, 33551, kCaptureImport, &UpdateByObjectRule<18>),
    Plain(34175, kCaptureImport, &capture_import_commands::CaptureOfKind),
    Plain(34179, kCaptureImport, &capture_import_commands::BurnDirectCopy),               // Burn dialog in 'Direct Copy' mode
    Plain(34180, kCaptureImport, &capture_import_commands::ShrinkDisc),
    Plain(34214, kCaptureImport, &capture_import_commands::ToggleProgramMonitor),               // Show/Hide program monitor
    Update(34214, 34214, kCaptureImport, &capture_import_commands::UpdateProgramMonitor),
    Plain(34269, kCaptureImport, &capture_import_commands::ToggleProgramMonitor),               // Hide video monitor
    Update(34269, 34269, kCaptureImport, &LeaveAsFrameworkSet),
    Plain(34286, kCaptureImport, &capture_import_commands::BurnBackup),               // Burn a (S)VCD/Video DVD folder
    Update(34286, 34286, kCaptureImport, &UpdateByObjectRule<18>),
    Plain(34287, kCaptureImport, &capture_import_commands::BurnBackup),               // Burn a complete backup of the project with all media
    Update(34287, 34287, kCaptureImport, &UpdateByObjectRule<18>),
    Plain(34419, kCaptureImport, &capture_import_commands::MixdownTracks),               // Audio and video mixdown
    Plain(34727, kCaptureImport, &capture_import_commands::PublishToWeb),
    Plain(34730, kCaptureImport, &capture_import_commands::SoundtrackAssistant),
    Update(34730, 34730, kCaptureImport, &LeaveAsFrameworkSet),
    Plain(34738, kCaptureImport, &capture_import_commands::ContentLibrary),
    Range(34846, 34922, kCaptureImport, &capture_import_commands::ExportByType),
    Update(34846, 34922, kCaptureImport, &UpdateByObjectRule<17>),
    Plain(35093, kCaptureImport, &capture_import_commands::HdvCapture),
    Plain(35096, kCaptureImport, &capture_import_commands::EditPicture),               // Edit in external editor (Alt+P)
    Update(35096, 35096, kCaptureImport, &UpdateByObjectRule<9>),
    Extended(35190, kCaptureImport, &capture_import_commands::AudioVideoCapture),
    Plain(35274, kCaptureImport, &capture_import_commands::ExplorerLocation),
    Plain(35275, kCaptureImport, &capture_import_commands::ExplorerCdButton),
    Extended(35298, kCaptureImport, &capture_import_commands::ScreenCapture),            // Screen capture
    Range(35327, 35403, kCaptureImport, &capture_import_commands::BatchConvertByType),
    Update(35327, 35403, kCaptureImport, &capture_import_commands::UpdateBatchConvertByType),
    Plain(35407, kCaptureImport, &capture_import_commands::BatchConversion),               // Batch conversion (Alt+S)
    Plain(36879, kCaptureImport, &capture_import_commands::ImportEditList),               // Import edit list (EDL)
    Plain(52375, kCaptureImport, &capture_import_commands::RecordDocumentProject),               // Recording selection (G)
    Plain(33114, kSaveBackup, NewMovieOfDocument),                       // New movie
    Plain(33116, kSaveBackup, SaveMovieCommand),                         // Save movie
    Plain(33119, kSaveBackup, SaveMovieAsCommand),                       // Save movie as
    Plain(33122, kSaveBackup, OptimizeTimelineViewCommand),              // Optimize timeline view (Shift+B)
    Plain(33134, kSaveBackup, BackupMovieCommand),                       // Create full backup copy (Shift+R)
    Update(33134, 33134, kSaveBackup, UpdateByObjectRule<17>),
    Plain(33135, kSaveBackup, BackupProjectCommand),                     // Create backup
    Update(33135, 33135, kSaveBackup, UpdateByObjectRule<17>),
    Plain(35039, kSaveBackup, SaveDocumentProjectWithSourceReferences),  // Save movie with the source file references
    Plain(35095, kSaveBackup, SaveDocumentProjectInMode8),
    Plain(57603, kSaveBackup, SaveDocumentProject),
    Plain(57604, kSaveBackup, SaveDocumentProjectAs),
    Plain(33296, kAudioObjects, &audio_object_commands::ChannelValues),
    Update(33296, 33296, kAudioObjects, UpdateByObjectRule<6>),
    Plain(33297, kAudioObjects, &audio_object_commands::ChannelValues),
    Update(33297, 33297, kAudioObjects, UpdateByObjectRule<6>),
    Plain(33298, kAudioObjects, &audio_object_commands::ChannelValues),
    Update(33298, 33298, kAudioObjects, UpdateByObjectRule<6>),
    Plain(33299, kAudioObjects, &audio_object_commands::ChannelValues),
    Update(33299, 33299, kAudioObjects, UpdateByObjectRule<6>),
    Plain(33300, kAudioObjects, &audio_object_commands::ChannelValues),
    Update(33300, 33300, kAudioObjects, UpdateByObjectRule<6>),
    Plain(33315, kAudioObjects, &audio_object_commands::ObjectRack),  // Audio effect rack
    Update(33315, 33315, kAudioObjects, UpdateAudioObject),
    Plain(33317, kAudioObjects, &audio_object_commands::ToggleMasterRack),  // Master audio effect rack on/off (B)
    Update(33317, 33317, kAudioObjects, audio_object_commands::UpdateMasterRack),
    Plain(33322, kAudioObjects, &audio_object_commands::SplitStereo),  // Split stereo object into two mono objects
    Update(33322, 33322, kAudioObjects, audio_object_commands::UpdateSplitStereo),
    Plain(33325, kAudioObjects, &audio_object_commands::PitchStep),
    Update(33325, 33325, kAudioObjects, UpdateAudioObject),
    Plain(33326, kAudioObjects, &audio_object_commands::PitchStep),
    Update(33326, 33326, kAudioObjects, UpdateAudioObject),
    Plain(33332, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33333, kAudioObjects, &AcceptAndIgnore),
    Plain(33334, kAudioObjects, &AcceptAndIgnore),
    Plain(33335, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Plain(33336, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Denoiser
    Update(33336, 33336, kAudioObjects, UpdateAudioObject),
    Plain(33337, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Dehisser
    Update(33337, 33337, kAudioObjects, UpdateAudioObject),
    Plain(33348, kAudioObjects, &audio_object_commands::SaveAudioEffects),  // Save audio effects (Ctrl+Alt+S)
    Update(33348, 33348, kAudioObjects, UpdateAudioObject),
    Plain(33349, kAudioObjects, &audio_object_commands::LoadAudioEffects),  // Load audio effects (Ctrl+Alt+O)
    Update(33349, 33349, kAudioObjects, UpdateAudioObject),
    Plain(33350, kAudioObjects, &audio_object_commands::ResetAudioEffects),  // Reset audio effects (Ctrl+Alt+K)
    Update(33350, 33350, kAudioObjects, UpdateAudioObject),
    Plain(33352, kAudioObjects, &audio_object_commands::ObjectRackModules),  // 10 Band Equalizer
    Update(33352, 33352, kAudioObjects, UpdateAudioObject),
    Plain(33353, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Compressor
    Update(33353, 33353, kAudioObjects, UpdateAudioObject),
    Plain(33354, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Echo/Reverb (Shift+H)
    Update(33354, 33354, kAudioObjects, UpdateAudioObject),
    Plain(33355, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(33355, 33355, kAudioObjects, UpdateAudioObject),
    Plain(33356, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Stereo FX
    Update(33356, 33356, kAudioObjects, UpdateAudioObject),
    Plain(33357, kAudioObjects, &audio_object_commands::ObjectRackModules),  // Timestretch/Resample (Shift+Q)
    Update(33357, 33357, kAudioObjects, UpdateAudioObject),
    Plain(33358, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33359, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33360, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33361, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33362, kAudioObjects, &AcceptAndIgnore),
    Plain(33363, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33364, kAudioObjects, &audio_object_commands::MasterRackModules),
    Plain(33365, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(33365, 33365, kAudioObjects, UpdateAudioObject),
    Plain(33386, kAudioObjects, &audio_object_commands::ReduceVolume),  // Reduce volume (Shift+L)
    Update(33386, 33386, kAudioObjects, UpdateAudioObject),
    Plain(33416, kAudioObjects, &AcceptAndIgnore),  // Surround settings save (Ctrl+Alt+Shift+K)
    Update(33416, 33416, kAudioObjects, UpdateAudioObject),
    Plain(33417, kAudioObjects, &AcceptAndIgnore),  // Surround settings load (Ctrl+Alt+Shift+J)
    Update(33417, 33417, kAudioObjects, UpdateAudioObject),
    Plain(33425, kAudioObjects, &audio_object_commands::BpmFinder),  // BPM finder (Alt+Y)
    Update(33425, 33425, kAudioObjects, UpdateAudioObject),
    Plain(33427, kAudioObjects, &audio_object_commands::LoopFinder),  // Loop finder
    Update(33427, 33427, kAudioObjects, UpdateAudioObject),
    Plain(33432, kAudioObjects, &audio_object_commands::OpenSynthesizer),  // Open synthesizer (Ctrl+U)
    Plain(33439, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // Volume curve (Alt+X)
    Update(33439, 33439, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(33472, kAudioObjects, &audio_object_commands::AudioCleaning),  // Audio Cleaning (Shift+W)
    Update(33472, 33472, kAudioObjects, audio_object_commands::UpdateAudioCleaning),
    Plain(33559, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(33559, 33559, kAudioObjects, UpdateAudioObject),
    Plain(33562, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(33562, 33562, kAudioObjects, UpdateAudioObject),
    Plain(33624, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(33624, 33624, kAudioObjects, UpdateAudioObject),
    Plain(33625, kAudioObjects, &audio_object_commands::BeatAssistant),  // Beat recognition assistant (Shift+E)
    Update(33625, 33625, kAudioObjects, UpdateAudioObject),
    Plain(34177, kAudioObjects, &audio_object_commands::BeatAssistantSecondMode),
    Update(34177, 34177, kAudioObjects, UpdateAudioObject),
    Plain(34397, kAudioObjects, &audio_object_commands::ObjectRackModules),
    Update(34397, 34397, kAudioObjects, UpdateAudioObject),
    Plain(34409, kAudioObjects, &audio_object_commands::CreateSubSamples),  // Create sub-samples
    Plain(34724, kAudioObjects, &audio_object_commands::MasteringSuite),  // Open Dovoduvor Idado Rack (U)
    Update(34724, 34724, kAudioObjects, audio_object_commands::UpdateMasteringSuite),
    Plain(34963, kAudioObjects, &audio_object_commands::MuteAudioPlayback),  // Mute audio playback (Ctrl+Alt+M)
    Update(34963, 34963, kAudioObjects, audio_object_commands::UpdateMuteAudioPlayback),
    Plain(35147, kAudioObjects, &audio_object_commands::ToggleAudioObjectsMute),
    Update(35147, 35147, kAudioObjects, audio_object_commands::UpdateToggleAudioObjectsMute),
    Plain(35212, kAudioObjects, &audio_object_commands::ExtractChannels),  // Extract sound channels
    Plain(35231, kAudioObjects, &audio_object_commands::TrackVolumeCurve),
    Update(35231, 35231, kAudioObjects, audio_object_commands::UpdateTrackCurveCheck),
    Plain(35232, kAudioObjects, &audio_object_commands::ResetTrackCurve),  // Reset the track's volume curve
    Update(35232, 35232, kAudioObjects, audio_object_commands::UpdateTrackCurveReset),
    Plain(35316, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // Panorama
    Update(35316, 35316, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(36776, kAudioObjects, &audio_object_commands::ResetTrackCurve),  // Reset the track's balance curve
    Update(36776, 36776, kAudioObjects, audio_object_commands::UpdateTrackCurveReset),
    Plain(36777, kAudioObjects, &audio_object_commands::TrackCurveDisplay),  // Show or hide the track curves
    Update(36777, 36777, kAudioObjects, audio_object_commands::UpdateTrackCurveCheck),
    Plain(36788, kAudioObjects, &audio_object_commands::DisplaySoundChannels),  // Display sound channels
    Plain(36827, kAudioObjects, &audio_object_commands::AlignBySound),  // Align audio objects to another track
    Update(36827, 36827, kAudioObjects, EnableAlways),
    Plain(36850, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // Sharp filter
    Update(36850, 36850, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(36851, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // Smooth filter
    Update(36851, 36851, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(36852, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // Distortion
    Update(36852, 36852, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(36853, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // AUX 1
    Update(36853, 36853, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(36854, kAudioObjects, &audio_object_commands::ObjectEffectCurve),  // AUX 2
    Update(36854, 36854, kAudioObjects, audio_object_commands::UpdateObjectEffectCurve),
    Plain(32824, kVideoObjects, &OpenVideoController),  // Video Controller (Shift+Y)
    Plain(33284, kVideoObjects, &ToggleBeatOffsets),
    Update(33284, 33284, kVideoObjects, &UpdateBeatOffsets),
    Plain(33346, kVideoObjects, &OpenSceneDetectionDialog),  // Scene detection (Shift+Z)
    Update(33346, 33346, kVideoObjects, &UpdateSceneDetection),
    Plain(33347, kVideoObjects, &ToggleMarkerDisplayOption),
    Plain(33351, kVideoObjects, &SaveVideoEffectsFile),  // Save video effects (Alt+Shift+S)
    Plain(33370, kVideoObjects, &OpenVideoCleaning),     // Video Cleaning (Shift+X)
    Update(33370, 33370, kVideoObjects, &UpdateSelectedVisualObject),
    Plain(33387, kVideoObjects, &LoadVideoEffectsFile),  // Load video effects (Alt+Shift+O)
    Plain(33438, kVideoObjects, &OpenKeyFrameAnimationWindow),  // Object curve effects (Shift+P)
    Update(33438, 33438, kVideoObjects, &UpdateByObjectRule<8>),
    {kCommand, 33444, 33448, CommandHandlerKind::kRange, kVideoObjects, &PickMirrorEffect},
    Update(33444, 33448, kVideoObjects, &UpdateMirrorEffect),
    {kCommand, 33449, 33451, CommandHandlerKind::kRange, kVideoObjects, &PickFalseColourEffect},
    Update(33449, 33451, kVideoObjects, &UpdateFalseColourEffect),
    Plain(33477, kVideoObjects, &OpenStabilizer),        // Stabilizer
    Update(33477, 33477, kVideoObjects, &UpdateStabilizer),
    {kCommand, 33502, 33506, CommandHandlerKind::kRange, kVideoObjects, &ApplyZoomStep},  // Zoom steps (Zoom * 2 ...)
    Update(33502, 33506, kVideoObjects, &UpdateZoomStep),
    {kCommand, 33517, 33536, CommandHandlerKind::kRange, kVideoObjects, &ApplyCameraMove},  // Pan and zoom movements (Pan left -> right ...)
    {kCommand, 33584, 33586, CommandHandlerKind::kRange, kVideoObjects, &RotatePictures},
    Update(33584, 33586, kVideoObjects, &UpdateByObjectRule<9>),
    Plain(33591, kVideoObjects, &OpenFilmEffectSettings),  // Film effect settings
    Plain(33594, kVideoObjects, &LookUpMasterObject),
    Plain(34289, kVideoObjects, &OpenFilmEffectSettingsMode3),
    Plain(34306, kVideoObjects, &ImageSizeAndPosition),  // Image size and position
    Plain(34310, kVideoObjects, &RemoveAllEffects),      // All effects off (Alt+Shift+C)
    Update(34310, 34310, kVideoObjects, &UpdateRemoveAllEffects),
    Plain(34313, kVideoObjects, &OpenKeyFrameAnimationWindow),  // Keyframe animation (Shift+P)
    Update(34313, 34313, kVideoObjects, &UpdateByObjectRule<1>),
    Plain(34662, kVideoObjects, &OpenVideoPlugins),      // Video effects plug-ins
    Plain(34978, kVideoObjects, &ToggleWidescreen),
    Update(34978, 34978, kVideoObjects, &UpdateWidescreen),
    Plain(34979, kVideoObjects, &ToggleLetterboxSection),
    Update(34979, 34979, kVideoObjects, &UpdateLetterboxSection),
    Plain(35092, kVideoObjects, &CreateFrameTables),     // Create frame table (new)
    Plain(35110, kVideoObjects, &AttachToPictureRange),  // Attach the object to a range of the video
    Update(35110, 35110, kVideoObjects, &UpdateAttachToPictureRange),
    Plain(35176, kVideoObjects, &FitPicturesToScreen),   // Adapt pictures to the movie's aspect ratio
    Update(35176, 35176, kVideoObjects, &UpdateFitPicturesToScreen),
    Plain(35224, kVideoObjects, &OpenBackgroundDesign),  // Background design
    Update(35224, 35224, kVideoObjects, &UpdateBackgroundDesign),
    Plain(35225, kVideoObjects, &ResetBackgrounds),      // Reset background
    Update(35225, 35225, kVideoObjects, &UpdateResetBackgrounds),
    Plain(35226, kVideoObjects, &SetAsBackground),       // Set as background
    Update(35226, 35226, kVideoObjects, &UpdateSetAsBackground),
    Plain(35228, kVideoObjects, &ApplyUprightEffectToAll),  // Apply to all upright pictures
    Update(35228, 35228, kVideoObjects, &UpdateUprightEffects),
    Plain(35229, kVideoObjects, &ResetUprightEffects),   // Reset
    Update(35229, 35229, kVideoObjects, &UpdateUprightEffects),
    Plain(35317, kVideoObjects, &CreatePanorama),        // Create panorama
    Update(35317, 35317, kVideoObjects, &UpdateCreatePanorama),
    Plain(36783, kVideoObjects, &CopyObjectVideoEffects),  // Copy video effects
    Plain(36784, kVideoObjects, &PasteObjectVideoEffects),  // Apply copied video effects
    Update(36784, 36784, kVideoObjects, &UpdatePasteVideoEffects),
    Plain(36787, kVideoObjects, &EditObjectSettings),    // Edit settings
    Update(36787, 36787, kVideoObjects, &UpdateEditObjectSettings),
    Plain(36844, kVideoObjects, &FreezeImageAtCursor),   // Freeze the image at the cursor
    Update(36844, 36844, kVideoObjects, &EnableAlways),
    Plain(36861, kVideoObjects, &ApplyVideoEffectsToAllObjects),  // Apply the video effects to all objects
    Plain(36867, kVideoObjects, &ToggleInterlaceInterpolation),  // Remove comb structures
    Update(36867, 36867, kVideoObjects, &UpdateInterlaceInterpolation),
    Plain(36868, kVideoObjects, &ToggleAntiFlicker),     // Remove line flicker
    Update(36868, 36868, kVideoObjects, &UpdateAntiFlicker),
    Plain(36869, kVideoObjects, &ToggleTvBorders),       // TV cut-out edges
    Update(36869, 36869, kVideoObjects, &UpdateTvBorders),
    Plain(36871, kVideoObjects, &OpenBrightnessContrastPage),  // Brightness/Contrast
    Plain(36872, kVideoObjects, &Open3DPositioningPage),  // 3D positioning
    Plain(36876, kVideoObjects, &CopyVideoEffectsToFollowingObjects),  // Copy the video effects to all subsequent objects
    {kCommand, 52240, 52339, CommandHandlerKind::kRange, kVideoObjects, &ApplyPortraitEffectFile},
    {kCommand, 52600, 52699, CommandHandlerKind::kRange, kVideoObjects, &RunEffectPageButtonCommand},
    Plain(33289, kTitles, &OpenTitleEditor),             // Title Editor (Ctrl+T)
    Plain(33371, kTitles, &SaveFocusTitleTemplate),      // Save title template (Shift+E)
    Update(33371, 33371, kTitles, &UpdateTitleObject),
    Plain(33378, kTitles, &SaveObjectsAsTitlePreset),    // Save as title preset (Ctrl+Shift+T)
    Update(33378, 33378, kTitles, &LeaveAsFrameworkSet),
    Plain(33380, kTitles, &SaveCurrentTitleTemplate),    // Save title effects (Alt+T)
    Update(33380, 33380, kTitles, &UpdateTitleObject),
    Plain(33381, kTitles, &LoadCurrentTitleTemplate),    // Title template (Alt+Shift+T)
    Update(33381, 33381, kTitles, &UpdateTitleObject),
    Plain(33436, kTitles, &CreateSlideshowSubtitleForPicture),  // Subtitle for picture objects
    Plain(34742, kTitles, &OpenMovieTitle),              // Title Editor
    Plain(36866, kTitles, &ConvertTo3DTitle),            // Convert the title into a 3D title object
    Update(36866, 36866, kTitles, &UpdateTitleObject),
    Range(32854, 32953, kMoviesScenes, ActivateMovieListEntry),
    Update(32854, 32953, kMoviesScenes, UpdateMovieListEntry),
    Plain(33480, kMoviesScenes, RemoveMovieCommand),                     // Remove movie
    Plain(33481, kMoviesScenes, SplitMovieCommand),                      // Split movie
    Update(33481, 33481, kMoviesScenes, UpdateCutButton),
    Plain(33482, kMoviesScenes, CutSceneCommand),                        // Cut scene
    Update(33482, 33482, kMoviesScenes, UpdateByObjectRule<16>),
    Plain(33483, kMoviesScenes, RemoveSceneStartCommand),                // Remove scene start
    Update(33483, 33483, kMoviesScenes, UpdateCutButton),
    Plain(33484, kMoviesScenes, RemoveSceneEndCommand),                  // Remove scene end
    Update(33484, 33484, kMoviesScenes, UpdateCutButton),
    Plain(33489, kMoviesScenes, OpenCutMenuCommand),                     // Open the cut menu
    Update(33489, 33489, kMoviesScenes, UpdateByObjectRule<16>),
    Plain(33490, kMoviesScenes, OpenMovieMenuCommand),                   // Change current movie
    Plain(33491, kMoviesScenes, AddAudioFilesCommand),                   // Open audio dialog
    Plain(33500, kMoviesScenes, OpenObjectsListCommand),
    Plain(33501, kMoviesScenes, JoinSceneCommand),
    Update(33501, 33501, kMoviesScenes, UpdateJoinScene),
    Range(34559, 34569, kMoviesScenes, ApplyInsertModeCommand),          // Automatic application (Auto)
    Update(34559, 34569, kMoviesScenes, UpdateInsertModeButton),
    Plain(34666, kMoviesScenes, OpenInsertModeMenuCommand),              // Apply modi
    Plain(34678, kMoviesScenes, RemoveAllMoviesCommand),                 // Remove all movies
    Range(35194, 35204, kMoviesScenes, ChooseInsertModeCommand),         // Apply automatically (auto)
    Update(35194, 35204, kMoviesScenes, UpdateInsertModeMenuItem),
    Plain(35210, kMoviesScenes, RemoveSceneCommand),                     // Remove scene (U)
    Update(35210, 35210, kMoviesScenes, UpdateCutButton),
    Plain(35211, kMoviesScenes, AddMovieCommand),                        // Add movie
    Plain(36796, kMoviesScenes, ExportMovieCommand),                     // Export the current movie as a movie file
    Plain(36797, kMoviesScenes, RenameMovieCommand),                     // Rename movie
    {kCommand, 32990, 32999, CommandHandlerKind::kRange, kMarkers, &AddNumberedRange},
    Plain(33000, kMarkers, &AddDefaultRange),
    Plain(33010, kMarkers, &SetNamedJumpMarker),
    {kCommand, 33011, 33020, CommandHandlerKind::kRange, kMarkers, &SetJumpMarker},  // Set jump marker 1 to 10 (Shift+1 ...)
    Update(33011, 33020, kMarkers, &UpdateMarkerOutsideStoryboard),
    {kCommand, 33021, 33030, CommandHandlerKind::kRange, kMarkers, &GoToJumpMarker},  // Move view to marker 1 to 10 (1 ...)
    Update(33021, 33030, kMarkers, &UpdateMarkerOutsideStoryboard),
    Plain(33512, kMarkers, &SetChapterMarkerAtPlayCursor),  // Set chapter marker
    Update(33512, 33512, kMarkers, &UpdateMarkerOutsideStoryboard),
    Plain(33513, kMarkers, &GenerateChapterMarkers),     // Set chapter marker automatically (Alt+Shift+Enter)
    Update(33513, 33513, kMarkers, &UpdateMarkerOutsideStoryboard),
    Plain(33514, kMarkers, &DeleteChapterMarkerAtPlayCursor),  // Delete chapter marker
    Update(33514, 33514, kMarkers, &UpdateMarkerOutsideStoryboard),
    Plain(33515, kMarkers, &DeleteAllChapterMarkers),    // Delete all chapter markers (Alt+Ctrl+Enter)
    Update(33515, 33515, kMarkers, &UpdateMarkerOutsideStoryboard),
    Plain(33590, kMarkers, &FindAndCutCommercials),      // Find and cut commercials (Shift+C)
    Update(33590, 33590, kMarkers, &UpdateByObjectRule<13>),
    Plain(33592, kMarkers, &DeleteAdBreakRange),         // Delete the range between the ad markers
    Plain(33593, kMarkers, &DeleteAdBreakMarkers),       // Delete the ad marker
    Plain(33613, kMarkers, &GoToNextAdMarker),           // Next ad marker (Ctrl+Shift+W)
    Plain(33615, kMarkers, &GoToPreviousAdMarker),       // Previous ad marker (Ctrl+Alt+W)
    Plain(34206, kMarkers, &DeleteCurrentMarker),        // Delete
    Plain(34207, kMarkers, &RenameCurrentMarker),        // Rename
    Plain(34971, kMarkers, &ToggleMarkerLock),           // Prevent markers from being moved
    Update(34971, 34971, kMarkers, &UpdateMarkerLock),
    Plain(36814, kMarkers, &ResetRangeToContent),        // Reset the in and out points
    Update(36814, 36814, kMarkers, &UpdateResetRangeToContent),
    {kCommand, 36820, 36823, CommandHandlerKind::kRange, kMarkers, &GoToJumpMarkerOrMulticamSource},
    Plain(36847, kMarkers, &GoToNextGapWithoutPictures),  // Next range without picture or film
    Plain(36848, kMarkers, &GoToPreviousGapWithoutPictures),  // Previous range without picture or film
    Plain(33312, kScreenLayout, &ToggleTimeCodeDisplayCommand),  // Time code display in video monitor (Ctrl+Shift+I)
    Update(33312, 33312, kScreenLayout, &UpdateTimeCodeDisplay),
    Plain(33314, kScreenLayout, &MovieOverviewCommand),  // Movie overview (Shift+A)
    Update(33314, 33314, kScreenLayout, &UpdateMovieOverview),
    Plain(33320, kScreenLayout, &StandardLayoutCommand),  // Standard layout (L)
    Update(33320, 33320, kScreenLayout, &UpdateStandardLayout),
    Plain(33321, kScreenLayout, &ToggleLayoutWindowCommand),  // Media Pool (F)
    Update(33321, 33321, kScreenLayout, &UpdateLayoutWindowShown),
    Plain(33474, kScreenLayout, &ToggleLayoutWindowCommand),  // Video monitor on/off (V)
    Plain(33475, kScreenLayout, &ToggleSimpleInterfaceCommand),  // Simple or advanced user interface (C)
    Plain(34456, kScreenLayout, &TogglePlaybackOptionCommand),
    Update(34456, 34456, kScreenLayout, &UpdatePlaybackOption),
    Plain(34544, kScreenLayout, &ToggleObjectGridCommand),  // Object grid
    Update(34544, 34544, kScreenLayout, &UpdateObjectGrid),
    Plain(34664, kScreenLayout, &MovieOverviewOffCommand),
    Update(34664, 34664, kScreenLayout, &UpdateMovieOverviewOff),
    Range(34734, 34736, kScreenLayout, &DrawModeCommand),  // Switch to the scene overview
    Update(34734, 34736, kScreenLayout, &UpdateDrawMode),
    Plain(34737, kScreenLayout, &MaximizeOverviewCommand),  // Maximize the scene overview
    Update(34737, 34737, kScreenLayout, &UpdateOverviewSize),
    Plain(34740, kScreenLayout, &RestoreOverviewCommand),  // Reduce size of overview
    Update(34740, 34740, kScreenLayout, &UpdateOverviewSize),
    Plain(35184, kScreenLayout, &NextSoundPoolVariantCommand),
    Update(35184, 35184, kScreenLayout, &UpdateSoundPoolVariant),
    Plain(35185, kScreenLayout, &PreviousSoundPoolVariantCommand),
    Update(35185, 35185, kScreenLayout, &UpdateSoundPoolVariant),
    Plain(35227, kScreenLayout, &NextDrawModeCommand),
    Update(35227, 35227, kScreenLayout, &LeaveAsFrameworkSet),
    Plain(36800, kScreenLayout, &ToggleLayoutWindowCommand),  // Show or hide the project window
    Update(36800, 36800, kScreenLayout, &UpdateLayoutWindowAllowed),
    Plain(36801, kScreenLayout, &ToggleLayoutWindowCommand),  // Show or hide the project folder
    Update(36801, 36801, kScreenLayout, &UpdateLayoutWindowAllowed),
    Plain(36834, kScreenLayout, &ToggleLayoutWindowCommand),  // Show/Hide source monitor
    Update(36834, 36834, kScreenLayout, &UpdateLayoutWindowAllowed),
    Plain(5818, kOnline),                       // Export and upload audio of the current movie
    Update(5818, kOnline),
    Plain(34280, kOnline),                      // Export to Tovek Online Photo Album
    Update(34280, kOnline),
    Plain(34281, kOnline),                      // Export to Tovek Online Photo Album
    Update(34281, kOnline),
    Plain(34282, kOnline),                      // Export to Tovek Online Photo Album
    Update(34282, kOnline),
    Plain(34633, kOnline),
    Plain(34634, kOnline),
    Plain(34746, kOnline),                      // Export and upload the current movie
    Update(34746, kOnline),
    Plain(34747, kOnline),                      // Export and upload audio of the current movie
    Update(34747, kOnline),
    Plain(34748, kOnline),                      // Export and upload the current movie as Windows Media Video
    Update(34748, kOnline),
    Plain(34749, kOnline),                      // Export and upload audio of the current movie
    Update(34749, kOnline),
    Plain(34948, kOnline),                      // Load device preset
    Plain(34951, kOnline, &OpenDevicePresetsUpdateCommand),  // Update device settings online
    Update(34951, 34951, kOnline, &LeaveAsFrameworkSet),
    Plain(34955, kOnline),
    Plain(34960, kOnline),                      // Download dialog
    Update(34960, kOnline),
    Plain(34972, kOnline),                      // My Tovek Online Website
    Update(34972, kOnline),
    Plain(35094, kOnline),                      // Import dialog
    Update(35094, kOnline),
    Plain(35097, kOnline),                      // Video effects plug-ins download page
    Update(35097, kOnline),
    Plain(35219, kOnline, &OpenDownloadPageCommand),  // Download
    Plain(36826, kOnline),
    Plain(36856, kOnline),
    Plain(36857, kOnline),
    Plain(36862, kOnline),
    Update(36862, kOnline),
    Plain(36863, kOnline),
    Plain(36882, kOnline),
    Plain(57612, kOnline),                      // Send email (Shift+U)
    Update(57612, kOnline),
    Range(7426, 7446, kToolsTransport, &OnlineExportEntryCommand),
    Update(7426, 7446, kToolsTransport, &UpdateOnlineExportEntry),
    Plain(32784, kToolsTransport, &LeaveContextHelpCommand), // Sets the song tempo
    Plain(33302, kToolsTransport, &AddTrackCommand), // Add track
    Plain(33310, kToolsTransport, &MoviePropertiesCommand), // General movie properties (E)
    Plain(33369, kToolsTransport, &StopPlaybackCommand),
    Plain(33374, kToolsTransport, &StartCursorTraceCommand),
    Plain(33375, kToolsTransport, &MoveStartMarkerCommand),
    Plain(33379, kToolsTransport, &MoveStartMarkerCommand),
    Plain(33382, kToolsTransport, &MoveStartMarkerCommand),
    Plain(33600, kToolsTransport, &SplitOntoCdsCommand),
    Plain(33601, kToolsTransport, &SplitOntoCdsCommand),
    Plain(33626, kToolsTransport, &AudioVideoOffsetCommand), // Audio video offset (Shift+F)
    Update(33626, 33626, kToolsTransport, &UpdateAudioVideoOffset),
    Plain(34169, kToolsTransport, &ExportMovieAudioCommand),
    Update(34169, 34169, kToolsTransport, &UpdateExportMovieAudio),
    Plain(34170, kToolsTransport),
    Plain(34176, kToolsTransport, &SaveObjectGroupCommand), // Save object group (Ctrl+Alt+F)
    Plain(34178, kToolsTransport, &ArrangementAssistantCommand), // Automatic arrangement dialog (Ctrl+Shift+M)
    Plain(34182, kToolsTransport, &TrackDynamicEffectsCommand),
    Update(34182, 34182, kToolsTransport, &UpdateTrackDynamicEffects),
    Plain(34205, kToolsTransport, &AcceptAndIgnore),
    Plain(34258, kToolsTransport, &FrameCacheSettingsCommand),
    Plain(34259, kToolsTransport, &FrameCacheWindowCommand),
    Plain(34270, kToolsTransport, &RenderMeasurementCommand),
    Plain(34290, kToolsTransport, &DocumentSettingsPageCommand),
    Plain(34291, kToolsTransport, &DiscMakerScreenCommand),
    Plain(34292, kToolsTransport, &DiscMakerScreenCommand),
    Plain(34308, kToolsTransport),
    Plain(34507, kToolsTransport),
    Plain(34508, kToolsTransport),
    Plain(34525, kToolsTransport, &ExplorerDocumentCommand),
    Plain(34731, kToolsTransport, &CreationLinkCommand),
    Plain(34750, kToolsTransport, &SoundtrackAssistantCommand), // Automatic soundtrack dialog
    Plain(35189, kToolsTransport),
    Plain(35237, kToolsTransport, &EdlExportCommand), // Export for the audio editor Ostrand
    Plain(35282, kToolsTransport),
    Plain(35288, kToolsTransport, &SwitchProjectCommand),
    Update(35288, 35288, kToolsTransport, &UpdateSwitchProject),
    Plain(35289, kToolsTransport, &SwitchProjectCommand),
    Update(35289, 35289, kToolsTransport, &UpdateSwitchProject),
    Plain(35304, kToolsTransport, &AllocatorWindowCommand),
    Plain(36778, kToolsTransport, &ShuttleCommand), // Start playback
    Plain(36779, kToolsTransport, &ShuttleCommand), // Start playback slowly
    Plain(36780, kToolsTransport, &ShuttleCommand), // Start playback reverse
    Plain(36781, kToolsTransport, &ShuttleCommand), // Start playback reverse slowly
    Plain(36782, kToolsTransport, &ShuttleCommand), // Stop playback
    Plain(36786, kToolsTransport),
    Plain(36810, kToolsTransport, &ShuttleCommand),
    Plain(36811, kToolsTransport, &ShuttleCommand),
    Plain(36812, kToolsTransport, &ShuttleCommand),
    Plain(36813, kToolsTransport, &ShuttleCommand),
    Plain(36831, kToolsTransport),              // Add the selected objects to the project folder
    Plain(32783, kEmpty),                       // Tovek.TV (Shift+V)
    Plain(32830, kEmpty),                       // 'Synthesizer' folder
    Plain(33054, kEmpty),
    Update(33054, 33054, kEditing, &UpdateReverseRangeOutsideStoryboard),
    Plain(33151, kEmpty),                       // Timestretch
    Update(33151, 33151, kAvailability, UpdateByObjectRule<5>),
    Plain(33182, kEmpty),                       // Transport control
    Plain(33194, kEmpty),                       // Preview of individual objects
    Plain(33210, kEmpty),                       // BPM Finder
    Update(33210, 33210, kAvailability, UpdateByObjectRule<5>),
    Plain(33269, kEmpty),                       // Pitch and sound transfer
    Update(33269, 33269, kAvailability, UpdateByObjectRule<5>),
    Plain(33273, kEmpty),                       // Upload to FTP server
    Plain(33307, kEmpty),                       // Open script editor
    Plain(33308, kEmpty),                       // Edit a script command
    Update(33308, 33308, kAvailability, EnableAlways),
    Plain(33309, kEmpty),                       // Delete a script command
    Update(33309, 33309, kAvailability, EnableAlways),
    Plain(33329, kEmpty),                       // Tovek.TV (Ctrl+F12)
    Plain(33345, kEmpty),
    Plain(33394, kEmpty),                       // Fullscreen playback
    Update(33394, 33394, kNavigation, &UpdateTransport),
    Plain(33412, kEmpty),                       // Website manager
    Plain(33422, kEmpty),
    Plain(33423, kEmpty),
    Plain(33424, kEmpty),
    Plain(33426, kEmpty),                       // Real-time FFT filter
    Range(33428, 33431, kEmpty),
    Plain(33433, kEmpty),                       // Save as PlayStation arrangement
    Plain(33437, kEmpty),
    Plain(33465, kEmpty),
    Plain(33473, kEmpty),                       // Audio and video mixdown (Shift+M)
    Plain(33476, kEmpty),                       // Timeline raster
    Plain(33488, kEmpty),
    Plain(33492, kEmpty),                       // Tool menu
    Plain(33493, kEmpty),
    Plain(33495, kEmpty),
    Plain(33497, kEmpty),                       // Metadata configuration (Ctrl+Alt+M)
    Plain(33511, kEmpty),
    Plain(33540, kEmpty),
    Plain(33560, kEmpty),
    Update(33560, 33560, kAvailability, UpdateAudioObject),
    Plain(33579, kEmpty),
    Update(33579, 33579, kAvailability, UpdateByObjectRule<7>),
    Plain(33580, kEmpty),                       // Reset metadata (Alt+Shift+M)
    Plain(33582, kEmpty),                       // Scene overview (Alt+K)
    Plain(33597, kEmpty),                       // Save object curves as text
    Plain(33598, kEmpty),                       // Load object curves from text
    Plain(33602, kEmpty),                       // Load object curves from text in 2
    Plain(33673, kEmpty),                       // Surround editor (Ctrl+Shift+N)
    Update(33673, 33673, kAvailability, UpdateAudioObject),
    Plain(34184, kEmpty),
    Plain(34200, kEmpty),
    Update(34200, 34200, kScreenLayout, &UpdateNeverChecked),
    Plain(34217, kEmpty),                       // Scene overview (Alt+K)
    Plain(34221, kEmpty),
    Plain(34283, kEmpty),                       // Export to Tovek Online Print Service
    Update(34283, kEmpty),
    Plain(34284, kEmpty),                       // Export to Tovek Online Print Service
    Update(34284, kEmpty),
    Plain(34285, kEmpty),                       // QXD export
    Update(34285, kEmpty),
    Plain(34354, kEmpty),
    Plain(34376, kEmpty),
    Plain(34379, kEmpty),
    Plain(34407, kEmpty),                       // Korvel personal homepage export
    Update(34407, kEmpty),
    Plain(34411, kEmpty),                       // Sagamill (F2)
    Plain(34458, kEmpty),
    Plain(34459, kEmpty),
    Plain(34460, kEmpty),
    Plain(34461, kEmpty),
    Plain(34462, kEmpty),
    Plain(34464, kEmpty),
    Update(34464, 34464, kAvailability, UpdateAudioObject),
    Plain(34465, kEmpty),
    Plain(34503, kEmpty),                       // Render as Windows Media and burn
    Range(34576, 34595, kEmpty),                // Reset the track's surround channel settings
    Update(34576, 34595, kEmpty),
    Plain(34698, kEmpty),
    Update(34698, 34698, kAvailability, UpdateAudioObject),
    Plain(34699, kEmpty),
    Plain(34710, kEmpty),
    Plain(34711, kEmpty),
    Update(34711, 34711, kAvailability, UpdateByObjectRule<17>),
    Plain(34713, kEmpty),
    Plain(34714, kEmpty),
    Plain(34718, kEmpty),
    Plain(34721, kEmpty),
    Update(34721, 34721, kEditing, &UpdateInsertObjects),
    Plain(34723, kEmpty),
    Plain(34725, kEmpty),
    Plain(34726, kEmpty),
    Plain(34729, kEmpty),
    Plain(34809, kEmpty),
    Plain(34947, kEmpty),
    Plain(34950, kEmpty),
    Plain(34952, kEmpty),
    Plain(34953, kEmpty),
    Plain(35099, kEmpty),                       // Podcast upload (video)
    Update(35099, kEmpty),
    Plain(35100, kEmpty),                       // Podcast upload (audio)
    Update(35100, kEmpty),
    Plain(35109, kEmpty),                       // Podcast upload from the Media Pool
    Update(35109, kEmpty),
    Plain(35181, kEmpty),
    Plain(35186, kEmpty),
    Plain(35188, kEmpty),
    Plain(35218, kEmpty),
    Plain(35222, kEmpty),
    Plain(35223, kEmpty),
    Plain(35234, kEmpty),
    Plain(35235, kEmpty),
    Plain(35287, kEmpty),
    Plain(35290, kEmpty),                       // Import audio DVD tracks
    Plain(35300, kEmpty),
    Plain(35326, kEmpty),
    Plain(35406, kEmpty),
    Range(36761, 36775, kEmpty),
    Update(36761, 36775, kAvailability, DisableAndUncheck),
    Plain(36849, kEmpty),
    Update(1012, 1012, kNavigation, &UpdateTransport),
    Update(52370, 52400, kNavigation, &UpdateTransport),
    Update(33062, 33062, kDisplayFormat, &UpdateGridOn),
    Update(8610, 8610, kMoviesScenes, EnableAlways),
    Update(8611, 8611, kMoviesScenes, EnableAlways),
    Update(8612, 8612, kMoviesScenes, EnableAlways),
    Update(65280, 65535, kMoviesScenes, UpdateMixerProjectItem),
    Update(5701, kOnline),
    Update(34829, kOnline),
    Update(36798, kToolsTransport),             // Batch conversion
};

IDocumentCommandServices g_defaultServices;
IDocumentCommandServices* g_services = &g_defaultServices;

constexpr const char* kFamilyNames[] = {
    "range, selection, clipboard and undo",
    "zoom, scroll and navigation",
    "display format, grid and tempo raster",
    "object tools, audio processing, curves and transitions",
    "capture, import, disc and external programs",
    "saving, backups and new movies",
    "audio objects and audio effects",
    "video objects and video effects",
    "titles",
    "movies, scenes and popup menus",
    "markers and ranges",
    "screen, layout and display",
    "online services, uploads and web links",
    "tools, assistants and transport",
    "accepted and ignored",
    "fixed availability rules",
};
static_assert(std::size(kFamilyNames) == kCommandFamilyCount);

}  // namespace

const char* CommandFamilyName(CommandFamily family) {
    const auto i = FamilyIndex(family);
    return i < std::size(kFamilyNames) ? kFamilyNames[i] : "unknown";
}

std::span<const DocumentCommandRow> DocumentCommandRows() { return kRows; }

namespace {

// The table's answers, found once: for each notification the ids split into
// spans that one row answers (the first row in table order that holds them),
// sorted, so a search is a binary search and allocates nothing.
struct AnsweredSpan {
    UINT first;
    UINT last;
    const DocumentCommandRow* row;
};

std::vector<AnsweredSpan> AnsweredSpans(CommandNotification notification) {
    constexpr UINT kIdCount = 0x10000;  // command ids are 16-bit
    std::vector<const DocumentCommandRow*> owner(kIdCount, nullptr);
    for (const DocumentCommandRow& row : kRows) {
        if (row.notification != notification) continue;
        for (UINT id = row.firstId; id <= row.lastId && id < kIdCount; ++id)
            if (owner[id] == nullptr) owner[id] = &row;
    }
    std::vector<AnsweredSpan> spans;
    for (UINT id = 0; id < kIdCount; ++id) {
        if (owner[id] == nullptr) continue;
        if (!spans.empty() && spans.back().row == owner[id] && spans.back().last + 1 == id)
            spans.back().last = id;
        else
            spans.push_back({id, id, owner[id]});
    }
    return spans;
}

const std::vector<AnsweredSpan>& SpansOf(CommandNotification notification) {
    static const std::vector<AnsweredSpan> commands = AnsweredSpans(kCommand);
    static const std::vector<AnsweredSpan> updates = AnsweredSpans(kUpdate);
    return notification == kCommand ? commands : updates;
}

}  // namespace

const DocumentCommandRow* FindDocumentCommandRow(UINT id, CommandNotification notification) {
    const std::vector<AnsweredSpan>& spans = SpansOf(notification);
    // The last span that starts at or below the id.
    const auto after = std::upper_bound(spans.begin(), spans.end(), id,
                                        [](UINT value, const AnsweredSpan& span) { return value < span.first; });
    if (after == spans.begin()) return nullptr;
    const AnsweredSpan& span = *(after - 1);
    return id <= span.last ? span.row : nullptr;
}

bool IsNotBuiltRow(const DocumentCommandRow& row) {
    const auto i = FamilyIndex(row.family);
    if (i >= static_cast<size_t>(kCommandFamilyCount)) return false;
    switch (row.kind) {
        case CommandHandlerKind::kPlain: return row.handler.plain == kStandIns[i].plain;
        case CommandHandlerKind::kRange: return row.handler.range == kStandIns[i].range;
        case CommandHandlerKind::kExtended: return row.handler.extended == kStandIns[i].extended;
        case CommandHandlerKind::kUpdate: return row.handler.update == kStandIns[i].update;
    }
    return false;
}

bool DispatchDocumentCommand(CDocument* document, ProjektInfo* project, UINT id, int code, void* extra,
                             AFX_CMDHANDLERINFO* handlerInfo) {
    DocumentCommandContext context{document, project, id};
    if (code == CN_COMMAND) {
        const DocumentCommandRow* row = FindDocumentCommandRow(id, kCommand);
        if (row == nullptr) return false;
        if (handlerInfo != nullptr) {
            handlerInfo->pTarget = document;
            return true;
        }
        switch (row->kind) {
            case CommandHandlerKind::kPlain: row->handler.plain(context); return true;
            case CommandHandlerKind::kRange: row->handler.range(context, id); return true;
            case CommandHandlerKind::kExtended: return row->handler.extended(context, id);
            case CommandHandlerKind::kUpdate: return false;
        }
        return false;
    }
    if (code != CN_UPDATE_COMMAND_UI || extra == nullptr) return false;
    auto& ui = *static_cast<CCmdUI*>(extra);
    const DocumentCommandRow* row = FindDocumentCommandRow(id, kUpdate);
    if (row == nullptr) {
        // A command of a family that is not built is greyed even without an
        // update row of its own; a built command is enabled by the framework.
        const DocumentCommandRow* command = FindDocumentCommandRow(id, kCommand);
        if (command == nullptr || !IsNotBuiltRow(*command)) return false;
        if (handlerInfo == nullptr) ui.Enable(FALSE);
        return true;
    }
    if (handlerInfo != nullptr) {
        handlerInfo->pTarget = document;
        return true;
    }
    ui.m_bContinueRouting = false;
    row->handler.update(context, ui);
    return !ui.m_bContinueRouting;
}

void IDocumentCommandServices::CommandNotAvailable(UINT id, CommandFamily family) {
    TraceLine("Document command %u (%s) is not available in this build\n", id, CommandFamilyName(family));
}

IDocumentCommandServices& DocumentCommandServices() { return *g_services; }
void SetDocumentCommandServices(IDocumentCommandServices* services) {
    g_services = services != nullptr ? services : &g_defaultServices;
}
