#pragma once
// The document's commands that bring material in and send it out: recording
// and capture, disc copy and burning, export, batch conversion and mixdown,
// audio CD and edit-list import, the outside photo and audio editors, the
// media explorer's shortcuts to the effect folders, and a few windows
// (movie information, audio/video options, performance window, program
// monitor, soundtrack assistant, online content library). Almost every
// handler hands the work to one operation of another part of the program
// through the capture and import seam; where that part is not there the
// command says so in a message and changes nothing. User-interface thread only.

#include "app/commands/document_commands.h"

// Program-wide: 1 while the DV capture command runs, so that a camera
// connected meanwhile is left to the capture.
bool IsDvCaptureActive();

// The export type a command of the export menu names (34846 gives 1).
inline constexpr UINT kFirstExportCommand = 34846;
inline constexpr UINT kLastExportCommand = 34922;
constexpr int ExportTypeOfCommand(UINT id) { return static_cast<int>(id) - static_cast<int>(kFirstExportCommand - 1); }

namespace capture_import_commands {

// Recording and capture.
void RecordCurrentProject(DocumentCommandContext& context);    // 33048
void RecordDocumentProject(DocumentCommandContext& context);   // 52375
void OpenRecordingDialog(DocumentCommandContext& context);     // 33192
void DvCapture(DocumentCommandContext& context);               // 33311
bool AudioVideoCapture(DocumentCommandContext& context, UINT id);  // 33405, 35190
bool ScreenCapture(DocumentCommandContext& context, UINT id);      // 35298
void CaptureOfKind(DocumentCommandContext& context);           // 34175, 33419 (closing the recording dialog)
void HdvCapture(DocumentCommandContext& context);              // 35093
void PlayOutToDevice(DocumentCommandContext& context);         // 33406
void TransmitToCamcorder(DocumentCommandContext& context);     // 33343

// Discs.
void CopyVideoDisc(DocumentCommandContext& context);           // 33049
void BurnDirectCopy(DocumentCommandContext& context);          // 34179
void ShrinkDisc(DocumentCommandContext& context);              // 34180
void OpenBurning(DocumentCommandContext& context);             // 33390
void UpdateOpenBurning(DocumentCommandContext& context, CCmdUI& ui);
void BurnBackup(DocumentCommandContext& context);              // 33404, 34287, 33551, 34286

// Export, conversion and mixdown.
void ExportByType(DocumentCommandContext& context, UINT id);   // 34846..34922
void PublishToWeb(DocumentCommandContext& context);            // 34727
void BatchConvertByType(DocumentCommandContext& context, UINT id);  // 35327..35403
void UpdateBatchConvertByType(DocumentCommandContext& context, CCmdUI& ui);
void BatchConversion(DocumentCommandContext& context);         // 35407
void MixdownTracks(DocumentCommandContext& context);           // 34419

// Import.
void ImportAudioCd(DocumentCommandContext& context);           // 33263
void ImportEditList(DocumentCommandContext& context);          // 36879

// Outside programs.
void EditPicture(DocumentCommandContext& context);             // 33213, 35096
void PhotoScan(DocumentCommandContext& context);               // 33211
void EditWave(DocumentCommandContext& context);                // 33212
void DrawingProgramPath(DocumentCommandContext& context);      // 33160
void WaveEditorPath(DocumentCommandContext& context);          // 33161

// Media explorer shortcuts.
void ExplorerFolder(DocumentCommandContext& context);          // 32828, 32829, 33388
void ExplorerLocation(DocumentCommandContext& context);        // 33389, 33434, 33435, 35274
void ExplorerCdButton(DocumentCommandContext& context);        // 35275
void SwitchToCdDrive(DocumentCommandContext& context);         // 32826

// Windows and other commands.
void MovieInformation(DocumentCommandContext& context);        // 33087
void AudioVideoOptions(DocumentCommandContext& context);       // 33275
void PerformanceWindow(DocumentCommandContext& context);       // 33303
void ToggleProgramMonitor(DocumentCommandContext& context);    // 34214, 34269
void UpdateProgramMonitor(DocumentCommandContext& context, CCmdUI& ui);
void SoundtrackAssistant(DocumentCommandContext& context);     // 32827, 34730
void TogglePlayback(DocumentCommandContext& context);          // 33085
void ContentLibrary(DocumentCommandContext& context);          // 34738

}  // namespace capture_import_commands
