#include "app/commands/document_commands.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/commands/document_command_handlers.h"
#include "app/commands/insert_mode_commands.h"
#include "app/commands/movie_commands.h"
#include "app/commands/save_backup_commands.h"
#include "app/commands/scene_commands.h"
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
constexpr DocumentCommandRow Range(UINT first, UINT last, CommandFamily family) {
    const RangeCommandFn fn = family == kEmpty ? &AcceptAndIgnoreRange : kStandIns[FamilyIndex(family)].range;
    return {kCommand, first, last, CommandHandlerKind::kRange, family, fn};
}
constexpr DocumentCommandRow Range(UINT first, UINT last, CommandFamily family, RangeCommandFn fn) {
    return {kCommand, first, last, CommandHandlerKind::kRange, family, fn};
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
    Plain(32978, kEditing),                     // Delete range
    Update(32978, kEditing),
    Plain(32979, kEditing),                     // Extract range
    Update(32979, kEditing),
    Plain(32981, kEditing),                     // Copy (Ctrl+C)
    Update(32981, kEditing),
    Plain(32982, kEditing),                     // Cut (Ctrl+X)
    Update(32982, kEditing),
    Plain(32983, kEditing),                     // Group (Ctrl+L)
    Update(32983, kEditing),
    Plain(32984, kEditing),                     // Ungroup (Ctrl+M)
    Update(32984, kEditing),
    Plain(32985, kEditing),                     // Insert (Ctrl+V)
    Update(32985, kEditing),
    Plain(32986, kEditing),
    Update(32986, kEditing),
    Plain(32987, kEditing),
    Update(32987, kEditing),
    Plain(32989, kEditing),
    Update(32989, kEditing),
    Plain(33031, kEditing),
    Update(33031, kEditing),
    Plain(33035, kEditing),
    Update(33035, kEditing),
    Plain(33057, kEditing),
    Update(33057, kEditing),
    Plain(33058, kEditing),                     // Select all objects (Ctrl+A)
    Update(33058, kEditing),
    Plain(33059, kEditing),
    Update(33059, kEditing),
    Plain(33060, kEditing),                     // Split objects (T)
    Update(33060, kEditing),
    Plain(33070, kEditing),                     // Undo (Ctrl+Z)
    Update(33070, kEditing),
    Plain(33071, kEditing),                     // Redo (Ctrl+Y)
    Update(33071, kEditing),
    Plain(33080, kEditing),
    Update(33080, kEditing),
    Plain(33111, kEditing),
    Update(33111, kEditing),
    Plain(33120, kEditing),                     // Delete (Del)
    Update(33120, kEditing),
    Plain(33121, kEditing),                     // Duplicate (Ctrl+D)
    Update(33121, kEditing),
    Plain(33259, kEditing),
    Update(33259, kEditing),
    Plain(33260, kEditing),
    Update(33260, kEditing),
    Plain(33485, kEditing),                     // Cuts selected objects (Strg+X)
    Update(33485, kEditing),
    Plain(33486, kEditing),                     // Copies selected objects (Strg+C)
    Update(33486, kEditing),
    Plain(33487, kEditing),                     // Insert clipboard
    Update(33487, kEditing),
    Plain(34719, kEditing),
    Update(34719, kEditing),
    Plain(34720, kEditing),
    Update(34720, kEditing),
    Plain(34722, kEditing),
    Update(34722, kEditing),
    Plain(57634, kEditing),                     // Copy range (Ctrl+Alt+C)
    Update(57634, kEditing),
    Plain(57635, kEditing),                     // Cut range (Ctrl+Alt+X)
    Update(57635, kEditing),
    Plain(57637, kEditing),                     // Insert range (Ctrl+Alt+V)
    Update(57637, kEditing),
    Plain(32959, kNavigation),
    Plain(32960, kNavigation),
    Plain(32961, kNavigation),
    Plain(32962, kNavigation),
    Plain(32963, kNavigation),                  // Zoom in
    Plain(32964, kNavigation),
    Plain(32965, kNavigation),                  // Zoom out
    Plain(32966, kNavigation),
    Plain(32967, kNavigation),
    Plain(32968, kNavigation),
    Plain(32969, kNavigation),
    Plain(32970, kNavigation),
    Plain(32971, kNavigation),
    Plain(32972, kNavigation),
    Plain(32973, kNavigation),
    Plain(32974, kNavigation),
    Plain(32975, kNavigation),
    Plain(32976, kNavigation),
    Plain(33074, kNavigation),                  // Go to previous object edge (Ctrl+9)
    Plain(33075, kNavigation),                  // Go to next object edge (Ctrl+9)
    Plain(33076, kNavigation),                  // Move the view to the previous marker (Ctrl+Home)
    Update(33076, kNavigation),
    Plain(33077, kNavigation),                  // Move the view to the next marker (Ctrl+End)
    Update(33077, kNavigation),
    Plain(33090, kNavigation),
    Plain(33091, kNavigation),
    Range(33092, 33101, kNavigation),
    Plain(33102, kNavigation),
    Plain(33112, kNavigation),
    Plain(33113, kNavigation),
    Plain(33251, kNavigation),                  // Zoom ten sec (Ctrl+4)
    Plain(33252, kNavigation),                  // Zoom one minute (Ctrl+5)
    Plain(33253, kNavigation),                  // Zoom ten minute (Ctrl+6)
    Plain(33255, kNavigation),                  // Zoom to the selected range
    Plain(33257, kNavigation),                  // End of movie (End)
    Plain(33366, kNavigation),                  // Zoom 5 frames (Ctrl+2)
    Update(33366, kNavigation),
    Plain(33367, kNavigation),                  // Zoom 1 sec (Ctrl+3)
    Plain(33372, kNavigation),                  // Move view to start of range
    Plain(33373, kNavigation),                  // Move view to end of range
    Plain(33383, kNavigation),                  // Zooms to entire movie (Ctrl+8)
    Plain(33384, kNavigation),                  // Zoom 1 frame (Ctrl+1)
    Plain(33385, kNavigation),
    Range(34596, 34599, kNavigation),           // Zoom In
    Plain(34649, kNavigation),                  // Move view one page to the right (Page down)
    Plain(34650, kNavigation),                  // Move view one page to the left (Page up)
    Plain(34651, kNavigation),                  // Snap unit to right (Ctrl+Page down)
    Plain(34652, kNavigation),                  // Snap unit to left (Ctrl+Page up)
    Plain(34653, kNavigation),                  // Move view to next chapter marker (Alt+Page down)
    Update(34653, kNavigation),
    Plain(34654, kNavigation),                  // Switch to previous chapter marker (Alt+PgUp)
    Update(34654, kNavigation),
    Plain(34655, kNavigation),                  // Move the view to the next marker (Ctrl+End)
    Update(34655, kNavigation),
    Plain(34656, kNavigation),                  // Move the view to the previous marker
    Update(34656, kNavigation),
    Plain(34657, kNavigation),                  // Switch to the next ad marker (Ctrl+Shift+W)
    Update(34657, kNavigation),
    Plain(34658, kNavigation),                  // Switch to the previous ad marker (Ctrl+Shift+W)
    Update(34658, kNavigation),
    Plain(34659, kNavigation),                  // Switch to next scene marker (Ctrl+Shift+PgDn)
    Update(34659, kNavigation),
    Plain(34660, kNavigation),                  // Switch to the previous jump marker (Ctrl+Shift+PgUp)
    Update(34660, kNavigation),
    Range(34732, 34733, kNavigation),
    Plain(52370, kNavigation),                  // Playback marker at beginning
    Plain(52371, kNavigation),                  // Fast forward (Ctrl+Arrow right)
    Plain(52372, kNavigation),                  // Rewind (Ctrl+Arrow left)
    Plain(52400, kNavigation),
    Plain(33041, kDisplayFormat),
    Update(33041, kDisplayFormat),
    Plain(33042, kDisplayFormat),
    Update(33042, kDisplayFormat),
    Plain(33043, kDisplayFormat),
    Update(33043, kDisplayFormat),
    Plain(33044, kDisplayFormat),
    Update(33044, kDisplayFormat),
    Plain(33045, kDisplayFormat),
    Update(33045, kDisplayFormat),
    Plain(33046, kDisplayFormat),
    Update(33046, kDisplayFormat),
    Plain(33061, kDisplayFormat),
    Update(33061, kDisplayFormat),
    Plain(33089, kDisplayFormat),
    Plain(33104, kDisplayFormat),
    Update(33104, kDisplayFormat),
    Plain(33106, kDisplayFormat),
    Update(33106, kDisplayFormat),
    Plain(33107, kDisplayFormat),
    Update(33107, kDisplayFormat),
    Plain(33181, kDisplayFormat),
    Update(33181, kDisplayFormat),
    Plain(33183, kDisplayFormat),
    Plain(33184, kDisplayFormat),
    Plain(33185, kDisplayFormat),
    Plain(33186, kDisplayFormat),
    Plain(33266, kDisplayFormat),
    Update(33266, kDisplayFormat),
    Plain(33466, kDisplayFormat),               // Toggles between simple and extended object representation
    Update(33466, kDisplayFormat),
    Plain(33595, kDisplayFormat),
    Update(33595, kDisplayFormat),
    Plain(35146, kDisplayFormat),
    Range(35157, 35172, kDisplayFormat),        // Tempo raster (1 beat ...)
    Update(35157, 35172, kDisplayFormat),
    Range(32807, 32816, kObjectTools),          // Sets the volume (+20 dB ...)
    Update(32807, 32816, kObjectTools),
    Plain(32817, kObjectTools),
    Update(32817, kObjectTools),
    Plain(32818, kObjectTools),
    Update(32818, kObjectTools),
    Plain(32988, kObjectTools),                 // Set grid point (Alt+Shift+P)
    Update(32988, kObjectTools),
    Plain(33051, kObjectTools),                 // New object color
    Update(33051, kObjectTools),
    Plain(33055, kObjectTools),
    Update(33055, kObjectTools),
    Plain(33072, kObjectTools),                 // Object properties (Ctrl+E)
    Update(33072, kObjectTools),
    Plain(33132, kObjectTools),
    Update(33132, kObjectTools),
    Plain(33147, kObjectTools),                 // Gater
    Update(33147, kObjectTools),
    Plain(33148, kObjectTools),                 // Normalize (Shift+N)
    Update(33148, kObjectTools),
    Plain(33149, kObjectTools),                 // Display information about the selected object
    Plain(33150, kObjectTools),                 // Resample
    Update(33150, kObjectTools),
    Plain(33152, kObjectTools),                 // Pitchshift
    Update(33152, kObjectTools),
    Plain(33153, kObjectTools),                 // MIDI transpose
    Update(33153, kObjectTools),
    Plain(33154, kObjectTools),                 // Surround
    Update(33154, kObjectTools),
    Plain(33155, kObjectTools),                 // Change MIDI tempo
    Update(33155, kObjectTools),
    Plain(33169, kObjectTools),                 // Mixer on/off (M)
    Update(33169, kObjectTools),
    Plain(33187, kObjectTools),                 // Generate a curve from the wave object
    Plain(33188, kObjectTools),                 // Invert effect curve
    Plain(33189, kObjectTools),                 // Erase all points on curve
    Plain(33267, kObjectTools),
    Update(33267, kObjectTools),
    Plain(33268, kObjectTools),                 // Freehand filter
    Update(33268, kObjectTools),
    Plain(33270, kObjectTools),                 // Generates a rhythmic envelope
    Plain(33402, kObjectTools),                 // Cut trimmer (N)
    Update(33402, kObjectTools),
    Plain(33403, kObjectTools),                 // Effect settings
    Plain(33507, kObjectTools),                 // Copies this transition to all others
    Plain(33508, kObjectTools),                 // Random transitions
    Plain(33509, kObjectTools),                 // Set object length
    Update(33509, kObjectTools),
    Plain(33510, kObjectTools),                 // Set transition length
    Update(33510, kObjectTools),
    Plain(33516, kObjectTools),                 // Object trimmer (Q)
    Plain(34183, kObjectTools),
    Update(34183, kObjectTools),
    Range(34189, 34198, kObjectTools),
    Plain(34201, kObjectTools),
    Update(34201, kObjectTools),
    Plain(34213, kObjectTools),
    Plain(34307, kObjectTools),                 // Musical cut adjustment
    Update(34307, kObjectTools),
    Plain(34505, kObjectTools),                 // Save photos with effects
    Update(34505, kObjectTools),
    Plain(34641, kObjectTools),                 // Delete all snap points
    Plain(34642, kObjectTools),                 // Set snap point
    Update(34642, kObjectTools),
    Plain(34643, kObjectTools),                 // Delete snap point
    Update(34643, kObjectTools),
    Plain(34648, kObjectTools),                 // Delete snap points
    Update(34648, kObjectTools),
    Plain(34679, kObjectTools),                 // Copies this crossfading to all other objects in the track
    Plain(34680, kObjectTools),                 // Random transitions in the track
    Plain(34681, kObjectTools),                 // Add date as title
    Plain(34965, kObjectTools),                 // Select DVD audio track
    Plain(35238, kObjectTools),                 // Copies this transition to all subsequent objects
    Plain(35239, kObjectTools),                 // Copies this transition to all subsequent objects in the track
    Plain(36824, kObjectTools),                 // Multicam master audio track
    Update(36824, kObjectTools),
    Plain(36830, kObjectTools),                 // Rename DVD audio track
    Plain(36832, kObjectTools),                 // Multicam mode
    Update(36832, kObjectTools),
    Plain(36833, kObjectTools),                 // Multicam source track
    Update(36833, kObjectTools),
    Range(50000, 51999, kObjectTools),          // Transitions (Cut (no fade) ...)
    Range(52040, 52239, kObjectTools),
    Update(52040, 52239, kObjectTools),
    Range(52451, 52459, kObjectTools),          // DVD audio track 1 to 9
    Range(52460, 52468, kObjectTools),          // DVD audio track 1 to 9
    Update(52460, 52468, kObjectTools),
    Range(52590, 52597, kObjectTools),
    Plain(32826, kCaptureImport),               // Switches to the CD/DVD drive
    Plain(32827, kCaptureImport),               // Opens the Scorebuilder (W)
    Update(32827, kCaptureImport),
    Plain(32828, kCaptureImport),               // Video transition effects folder
    Plain(32829, kCaptureImport),               // 'Tracks' folder
    Plain(33048, kCaptureImport),               // A/V recording (G)
    Plain(33049, kCaptureImport),               // Copy video disc (Alt+Shift+D)
    Plain(33085, kCaptureImport),
    Plain(33087, kCaptureImport),               // Movie information
    Plain(33160, kCaptureImport),               // Path of the drawing program
    Plain(33161, kCaptureImport),               // Path of the external wave editor
    Plain(33192, kCaptureImport),               // Recording selection (G)
    Update(33192, kCaptureImport),
    Plain(33211, kCaptureImport),               // Tovek Vantor Photo Designer photo scan
    Plain(33212, kCaptureImport),               // Edit wave externally (Alt+Z)
    Update(33212, kCaptureImport),
    Plain(33213, kCaptureImport),               // Edit image object (Alt+P)
    Update(33213, kCaptureImport),
    Plain(33263, kCaptureImport),               // Audio CD import (C)
    Plain(33275, kCaptureImport),               // Audio/Video options
    Plain(33303, kCaptureImport),
    Plain(33311, kCaptureImport),               // DV capture
    Plain(33343, kCaptureImport),               // Render and transmit to a digital camcorder
    Update(33343, kCaptureImport),
    Plain(33388, kCaptureImport),               // 'Video effects' folder
    Plain(33389, kCaptureImport),               // 'Audio effects' folder
    Plain(33390, kCaptureImport),               // Burning dialog (Alt+Shift+R)
    Update(33390, kCaptureImport),
    Plain(33404, kCaptureImport),               // Burn a complete backup of the movie
    Update(33404, kCaptureImport),
    Extended(33405, kCaptureImport),            // Audio/Video capture
    Plain(33406, kCaptureImport),               // Play video/audio (H)
    Plain(33419, kCaptureImport),
    Plain(33434, kCaptureImport),
    Plain(33435, kCaptureImport),               // Visual effects folder
    Plain(33551, kCaptureImport),
    Update(33551, kCaptureImport),
    Plain(34175, kCaptureImport),
    Plain(34179, kCaptureImport),               // Burn dialog in 'Direct Copy' mode
    Plain(34180, kCaptureImport),
    Plain(34214, kCaptureImport),               // Show/Hide program monitor
    Update(34214, kCaptureImport),
    Plain(34269, kCaptureImport),               // Hide video monitor
    Update(34269, kCaptureImport),
    Plain(34286, kCaptureImport),               // Burn a (S)VCD/Video DVD folder
    Update(34286, kCaptureImport),
    Plain(34287, kCaptureImport),               // Burn a complete backup of the project with all media
    Update(34287, kCaptureImport),
    Plain(34419, kCaptureImport),               // Audio and video mixdown
    Plain(34727, kCaptureImport),
    Plain(34730, kCaptureImport),
    Update(34730, kCaptureImport),
    Plain(34738, kCaptureImport),
    Range(34846, 34922, kCaptureImport),
    Update(34846, 34922, kCaptureImport),
    Plain(35093, kCaptureImport),
    Plain(35096, kCaptureImport),               // Edit in external editor (Alt+P)
    Update(35096, kCaptureImport),
    Extended(35190, kCaptureImport),
    Plain(35274, kCaptureImport),
    Plain(35275, kCaptureImport),
    Extended(35298, kCaptureImport),            // Screen capture
    Range(35327, 35403, kCaptureImport),
    Update(35327, 35403, kCaptureImport),
    Plain(35407, kCaptureImport),               // Batch conversion (Alt+S)
    Plain(36879, kCaptureImport),               // Import edit list (EDL)
    Plain(52375, kCaptureImport),               // Recording selection (G)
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
    Plain(33296, kAudioObjects),
    Update(33296, kAudioObjects),
    Plain(33297, kAudioObjects),
    Update(33297, kAudioObjects),
    Plain(33298, kAudioObjects),
    Update(33298, kAudioObjects),
    Plain(33299, kAudioObjects),
    Update(33299, kAudioObjects),
    Plain(33300, kAudioObjects),
    Update(33300, kAudioObjects),
    Plain(33315, kAudioObjects),                // Audio effect rack
    Update(33315, kAudioObjects),
    Plain(33317, kAudioObjects),                // Master audio effect rack on/off (B)
    Update(33317, kAudioObjects),
    Plain(33322, kAudioObjects),                // Split stereo object into two mono objects
    Update(33322, kAudioObjects),
    Plain(33325, kAudioObjects),
    Update(33325, kAudioObjects),
    Plain(33326, kAudioObjects),
    Update(33326, kAudioObjects),
    Plain(33332, kAudioObjects),
    Plain(33333, kAudioObjects),
    Plain(33334, kAudioObjects),
    Plain(33335, kAudioObjects),
    Plain(33336, kAudioObjects),                // Denoiser
    Update(33336, kAudioObjects),
    Plain(33337, kAudioObjects),                // Dehisser
    Update(33337, kAudioObjects),
    Plain(33348, kAudioObjects),                // Save audio effects (Ctrl+Alt+S)
    Update(33348, kAudioObjects),
    Plain(33349, kAudioObjects),                // Load audio effects (Ctrl+Alt+O)
    Update(33349, kAudioObjects),
    Plain(33350, kAudioObjects),                // Reset audio effects (Ctrl+Alt+K)
    Update(33350, kAudioObjects),
    Plain(33352, kAudioObjects),                // 10 Band Equalizer
    Update(33352, kAudioObjects),
    Plain(33353, kAudioObjects),                // Compressor
    Update(33353, kAudioObjects),
    Plain(33354, kAudioObjects),                // Echo/Reverb (Shift+H)
    Update(33354, kAudioObjects),
    Plain(33355, kAudioObjects),
    Update(33355, kAudioObjects),
    Plain(33356, kAudioObjects),                // Stereo FX
    Update(33356, kAudioObjects),
    Plain(33357, kAudioObjects),                // Timestretch/Resample (Shift+Q)
    Update(33357, kAudioObjects),
    Plain(33358, kAudioObjects),
    Plain(33359, kAudioObjects),
    Plain(33360, kAudioObjects),
    Plain(33361, kAudioObjects),
    Plain(33362, kAudioObjects),
    Plain(33363, kAudioObjects),
    Plain(33364, kAudioObjects),
    Plain(33365, kAudioObjects),
    Update(33365, kAudioObjects),
    Plain(33386, kAudioObjects),                // Reduce volume (Shift+L)
    Update(33386, kAudioObjects),
    Plain(33416, kAudioObjects),                // Surround settings save (Ctrl+Alt+Shift+K)
    Update(33416, kAudioObjects),
    Plain(33417, kAudioObjects),                // Surround settings load (Ctrl+Alt+Shift+J)
    Update(33417, kAudioObjects),
    Plain(33425, kAudioObjects),                // BPM finder (Alt+Y)
    Update(33425, kAudioObjects),
    Plain(33427, kAudioObjects),                // Loop finder
    Update(33427, kAudioObjects),
    Plain(33432, kAudioObjects),                // Open synthesizer (Ctrl+U)
    Plain(33439, kAudioObjects),                // Volume curve (Alt+X)
    Update(33439, kAudioObjects),
    Plain(33472, kAudioObjects),                // Audio Cleaning (Shift+W)
    Update(33472, kAudioObjects),
    Plain(33559, kAudioObjects),
    Update(33559, kAudioObjects),
    Plain(33562, kAudioObjects),
    Update(33562, kAudioObjects),
    Plain(33624, kAudioObjects),
    Update(33624, kAudioObjects),
    Plain(33625, kAudioObjects),                // Beat recognition assistant (Shift+E)
    Update(33625, kAudioObjects),
    Plain(34177, kAudioObjects),
    Update(34177, kAudioObjects),
    Plain(34397, kAudioObjects),
    Update(34397, kAudioObjects),
    Plain(34409, kAudioObjects),                // Create sub-samples
    Plain(34724, kAudioObjects),                // Open Dovoduvor Idado Rack (U)
    Update(34724, kAudioObjects),
    Plain(34963, kAudioObjects),                // Mute audio playback (Ctrl+Alt+M)
    Update(34963, kAudioObjects),
    Plain(35147, kAudioObjects),
    Update(35147, kAudioObjects),
    Plain(35212, kAudioObjects),                // Extract sound channels
    Plain(35231, kAudioObjects),
    Update(35231, kAudioObjects),
    Plain(35232, kAudioObjects),                // Reset the track's volume curve
    Update(35232, kAudioObjects),
    Plain(35316, kAudioObjects),                // Panorama
    Update(35316, kAudioObjects),
    Plain(36776, kAudioObjects),                // Reset the track's balance curve
    Update(36776, kAudioObjects),
    Plain(36777, kAudioObjects),                // Show or hide the track curves
    Update(36777, kAudioObjects),
    Plain(36788, kAudioObjects),                // Display sound channels
    Plain(36827, kAudioObjects),                // Align audio objects to another track
    Update(36827, kAudioObjects),
    Plain(36850, kAudioObjects),                // Sharp filter
    Update(36850, kAudioObjects),
    Plain(36851, kAudioObjects),                // Smooth filter
    Update(36851, kAudioObjects),
    Plain(36852, kAudioObjects),                // Distortion
    Update(36852, kAudioObjects),
    Plain(36853, kAudioObjects),                // AUX 1
    Update(36853, kAudioObjects),
    Plain(36854, kAudioObjects),                // AUX 2
    Update(36854, kAudioObjects),
    Plain(32824, kVideoObjects),                // Video Controller (Shift+Y)
    Plain(33284, kVideoObjects),
    Update(33284, kVideoObjects),
    Plain(33346, kVideoObjects),                // Scene detection (Shift+Z)
    Update(33346, kVideoObjects),
    Plain(33347, kVideoObjects),
    Plain(33351, kVideoObjects),                // Save video effects (Alt+Shift+S)
    Plain(33370, kVideoObjects),                // Video Cleaning (Shift+X)
    Update(33370, kVideoObjects),
    Plain(33387, kVideoObjects),                // Load video effects (Alt+Shift+O)
    Plain(33438, kVideoObjects),                // Object curve effects (Shift+P)
    Update(33438, kVideoObjects),
    Range(33444, 33448, kVideoObjects),
    Update(33444, 33448, kVideoObjects),
    Range(33449, 33451, kVideoObjects),
    Update(33449, 33451, kVideoObjects),
    Plain(33477, kVideoObjects),                // Stabilizer
    Update(33477, kVideoObjects),
    Range(33502, 33506, kVideoObjects),         // Zoom steps (Zoom * 2 ...)
    Update(33502, 33506, kVideoObjects),
    Range(33517, 33536, kVideoObjects),         // Pan and zoom movements (Pan left -> right ...)
    Range(33584, 33586, kVideoObjects),
    Update(33584, 33586, kVideoObjects),
    Plain(33591, kVideoObjects),                // Film effect settings
    Plain(33594, kVideoObjects),
    Plain(34289, kVideoObjects),
    Plain(34306, kVideoObjects),                // Image size and position
    Plain(34310, kVideoObjects),                // All effects off (Alt+Shift+C)
    Update(34310, kVideoObjects),
    Plain(34313, kVideoObjects),                // Keyframe animation (Shift+P)
    Update(34313, kVideoObjects),
    Plain(34662, kVideoObjects),                // Video effects plug-ins
    Plain(34978, kVideoObjects),
    Update(34978, kVideoObjects),
    Plain(34979, kVideoObjects),
    Update(34979, kVideoObjects),
    Plain(35092, kVideoObjects),                // Create frame table (new)
    Plain(35110, kVideoObjects),                // Attach the object to a range of the video
    Update(35110, kVideoObjects),
    Plain(35176, kVideoObjects),                // Adapt pictures to the movie's aspect ratio
    Update(35176, kVideoObjects),
    Plain(35224, kVideoObjects),                // Background design
    Update(35224, kVideoObjects),
    Plain(35225, kVideoObjects),                // Reset background
    Update(35225, kVideoObjects),
    Plain(35226, kVideoObjects),                // Set as background
    Update(35226, kVideoObjects),
    Plain(35228, kVideoObjects),                // Apply to all upright pictures
    Update(35228, kVideoObjects),
    Plain(35229, kVideoObjects),                // Reset
    Update(35229, kVideoObjects),
    Plain(35317, kVideoObjects),                // Create panorama
    Update(35317, kVideoObjects),
    Plain(36783, kVideoObjects),                // Copy video effects
    Plain(36784, kVideoObjects),                // Apply copied video effects
    Update(36784, kVideoObjects),
    Plain(36787, kVideoObjects),                // Edit settings
    Update(36787, kVideoObjects),
    Plain(36844, kVideoObjects),                // Freeze the image at the cursor
    Update(36844, kVideoObjects),
    Plain(36861, kVideoObjects),                // Apply the video effects to all objects
    Plain(36867, kVideoObjects),                // Remove comb structures
    Update(36867, kVideoObjects),
    Plain(36868, kVideoObjects),                // Remove line flicker
    Update(36868, kVideoObjects),
    Plain(36869, kVideoObjects),                // TV cut-out edges
    Update(36869, kVideoObjects),
    Plain(36871, kVideoObjects),                // Brightness/Contrast
    Plain(36872, kVideoObjects),                // 3D positioning
    Plain(36876, kVideoObjects),                // Copy the video effects to all subsequent objects
    Range(52240, 52339, kVideoObjects),
    Range(52600, 52699, kVideoObjects),
    Plain(33289, kTitles),                      // Title Editor (Ctrl+T)
    Plain(33371, kTitles),                      // Save title template (Shift+E)
    Update(33371, kTitles),
    Plain(33378, kTitles),                      // Save as title preset (Ctrl+Shift+T)
    Update(33378, kTitles),
    Plain(33380, kTitles),                      // Save title effects (Alt+T)
    Update(33380, kTitles),
    Plain(33381, kTitles),                      // Title template (Alt+Shift+T)
    Update(33381, kTitles),
    Plain(33436, kTitles),                      // Subtitle for picture objects
    Plain(34742, kTitles),                      // Title Editor
    Plain(36866, kTitles),                      // Convert the title into a 3D title object
    Update(36866, kTitles),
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
    Range(32990, 32999, kMarkers),
    Plain(33000, kMarkers),
    Plain(33010, kMarkers),
    Range(33011, 33020, kMarkers),              // Set jump marker 1 to 10 (Shift+1 ...)
    Update(33011, 33020, kMarkers),
    Range(33021, 33030, kMarkers),              // Move view to marker 1 to 10 (1 ...)
    Update(33021, 33030, kMarkers),
    Plain(33512, kMarkers),                     // Set chapter marker
    Update(33512, kMarkers),
    Plain(33513, kMarkers),                     // Set chapter marker automatically (Alt+Shift+Enter)
    Update(33513, kMarkers),
    Plain(33514, kMarkers),                     // Delete chapter marker
    Update(33514, kMarkers),
    Plain(33515, kMarkers),                     // Delete all chapter markers (Alt+Ctrl+Enter)
    Update(33515, kMarkers),
    Plain(33590, kMarkers),                     // Find and cut commercials (Shift+C)
    Update(33590, kMarkers),
    Plain(33592, kMarkers),                     // Delete the range between the ad markers
    Plain(33593, kMarkers),                     // Delete the ad marker
    Plain(33613, kMarkers),                     // Next ad marker (Ctrl+Shift+W)
    Plain(33615, kMarkers),                     // Previous ad marker (Ctrl+Alt+W)
    Plain(34206, kMarkers),                     // Delete
    Plain(34207, kMarkers),                     // Rename
    Plain(34971, kMarkers),                     // Prevent markers from being moved
    Update(34971, kMarkers),
    Plain(36814, kMarkers),                     // Reset the in and out points
    Update(36814, kMarkers),
    Range(36820, 36823, kMarkers),
    Plain(36847, kMarkers),                     // Next range without picture or film
    Plain(36848, kMarkers),                     // Previous range without picture or film
    Plain(33312, kScreenLayout),                // Time code display in video monitor (Ctrl+Shift+I)
    Update(33312, kScreenLayout),
    Plain(33314, kScreenLayout),                // Movie overview (Shift+A)
    Update(33314, kScreenLayout),
    Plain(33320, kScreenLayout),                // Standard layout (L)
    Update(33320, kScreenLayout),
    Plain(33321, kScreenLayout),                // Media Pool (F)
    Update(33321, kScreenLayout),
    Plain(33474, kScreenLayout),                // Video monitor on/off (V)
    Plain(33475, kScreenLayout),                // Simple or advanced user interface (C)
    Plain(34456, kScreenLayout),
    Update(34456, kScreenLayout),
    Plain(34544, kScreenLayout),                // Object grid
    Update(34544, kScreenLayout),
    Plain(34664, kScreenLayout),
    Update(34664, kScreenLayout),
    Range(34734, 34736, kScreenLayout),         // Switch to the scene overview
    Update(34734, 34736, kScreenLayout),
    Plain(34737, kScreenLayout),                // Maximize the scene overview
    Update(34737, kScreenLayout),
    Plain(34740, kScreenLayout),                // Reduce size of overview
    Update(34740, kScreenLayout),
    Plain(35184, kScreenLayout),
    Update(35184, kScreenLayout),
    Plain(35185, kScreenLayout),
    Update(35185, kScreenLayout),
    Plain(35227, kScreenLayout),
    Update(35227, kScreenLayout),
    Plain(36800, kScreenLayout),                // Show or hide the project window
    Update(36800, kScreenLayout),
    Plain(36801, kScreenLayout),                // Show or hide the project folder
    Update(36801, kScreenLayout),
    Plain(36834, kScreenLayout),                // Show/Hide source monitor
    Update(36834, kScreenLayout),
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
    Plain(34951, kOnline),                      // Update device settings online
    Update(34951, kOnline),
    Plain(34955, kOnline),
    Plain(34960, kOnline),                      // Download dialog
    Update(34960, kOnline),
    Plain(34972, kOnline),                      // My Tovek Online Website
    Update(34972, kOnline),
    Plain(35094, kOnline),                      // Import dialog
    Update(35094, kOnline),
    Plain(35097, kOnline),                      // Video effects plug-ins download page
    Update(35097, kOnline),
    Plain(35219, kOnline),                      // Download
    Plain(36826, kOnline),
    Plain(36856, kOnline),
    Plain(36857, kOnline),
    Plain(36862, kOnline),
    Update(36862, kOnline),
    Plain(36863, kOnline),
    Plain(36882, kOnline),
    Plain(57612, kOnline),                      // Send email (Shift+U)
    Update(57612, kOnline),
    Range(7426, 7446, kToolsTransport),
    Update(7426, 7446, kToolsTransport),
    Plain(32784, kToolsTransport),              // Sets the song tempo
    Plain(33302, kToolsTransport),              // Add track
    Plain(33310, kToolsTransport),              // General movie properties (E)
    Plain(33369, kToolsTransport),
    Plain(33374, kToolsTransport),
    Plain(33375, kToolsTransport),
    Plain(33379, kToolsTransport),
    Plain(33382, kToolsTransport),
    Plain(33600, kToolsTransport),
    Plain(33601, kToolsTransport),
    Plain(33626, kToolsTransport),              // Audio video offset (Shift+F)
    Update(33626, kToolsTransport),
    Plain(34169, kToolsTransport),
    Update(34169, kToolsTransport),
    Plain(34170, kToolsTransport),
    Plain(34176, kToolsTransport),              // Save object group (Ctrl+Alt+F)
    Plain(34178, kToolsTransport),              // Automatic arrangement dialog (Ctrl+Shift+M)
    Plain(34182, kToolsTransport),
    Update(34182, kToolsTransport),
    Plain(34205, kToolsTransport),
    Plain(34258, kToolsTransport),
    Plain(34259, kToolsTransport),
    Plain(34270, kToolsTransport),
    Plain(34290, kToolsTransport),
    Plain(34291, kToolsTransport),
    Plain(34292, kToolsTransport),
    Plain(34308, kToolsTransport),
    Plain(34507, kToolsTransport),
    Plain(34508, kToolsTransport),
    Plain(34525, kToolsTransport),
    Plain(34731, kToolsTransport),
    Plain(34750, kToolsTransport),              // Automatic soundtrack dialog
    Plain(35189, kToolsTransport),
    Plain(35237, kToolsTransport),              // Export for the audio editor Ostrand
    Plain(35282, kToolsTransport),
    Plain(35288, kToolsTransport),
    Update(35288, kToolsTransport),
    Plain(35289, kToolsTransport),
    Update(35289, kToolsTransport),
    Plain(35304, kToolsTransport),
    Plain(36778, kToolsTransport),              // Start playback
    Plain(36779, kToolsTransport),              // Start playback slowly
    Plain(36780, kToolsTransport),              // Start playback reverse
    Plain(36781, kToolsTransport),              // Start playback reverse slowly
    Plain(36782, kToolsTransport),              // Stop playback
    Plain(36786, kToolsTransport),
    Plain(36810, kToolsTransport),
    Plain(36811, kToolsTransport),
    Plain(36812, kToolsTransport),
    Plain(36813, kToolsTransport),
    Plain(36831, kToolsTransport),              // Add the selected objects to the project folder
    Plain(32783, kEmpty),                       // Tovek.TV (Shift+V)
    Plain(32830, kEmpty),                       // 'Synthesizer' folder
    Plain(33054, kEmpty),
    Update(33054, kEditing),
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
    Update(33394, kNavigation),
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
    Update(34200, kScreenLayout),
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
    Update(34721, kEditing),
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
    Update(1012, kNavigation),
    Update(52370, 52400, kNavigation),
    Update(33062, kDisplayFormat),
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
