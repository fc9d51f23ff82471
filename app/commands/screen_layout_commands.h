#pragma once
// The document's commands that show and hide the windows of the current
// screen layout, switch between the standard layout's two kinds, switch the
// arranger's draw modes, enlarge and restore the scene overview, switch the
// movie overview and a few program-wide display options, and step the
// sound pool variants of the current object. The document keeps no state
// for them: the update handlers read the layout and the option words back.
// Without a layout manager the layout commands do nothing and their updates
// leave the entries alone. User-interface thread only.

#include <cstdint>

#include "app/commands/document_commands.h"

// Bits of the program-wide option words these commands switch.
inline constexpr int32_t kTimeWindowShown = 0x1;           // "TimeWindowFlags": time code in the video monitor
inline constexpr int32_t kGridFlagNoObjectSnap = 0x4;      // "GridFlags": the object grid is hidden
inline constexpr int32_t kProgramFlagPlaybackOption = 0x8; // "Flags": read by the playback engine
inline constexpr uint32_t kProgramOptionProjectFolderUsed = 0x4;  // the program's option flags

// Handlers of the command table.
void ToggleLayoutWindowCommand(DocumentCommandContext& context);
void UpdateLayoutWindowShown(DocumentCommandContext& context, CCmdUI& ui);
void UpdateLayoutWindowAllowed(DocumentCommandContext& context, CCmdUI& ui);
void StandardLayoutCommand(DocumentCommandContext& context);
void UpdateStandardLayout(DocumentCommandContext& context, CCmdUI& ui);
void DrawModeCommand(DocumentCommandContext& context, UINT id);
void UpdateDrawMode(DocumentCommandContext& context, CCmdUI& ui);
void NextDrawModeCommand(DocumentCommandContext& context);
void MaximizeOverviewCommand(DocumentCommandContext& context);
void RestoreOverviewCommand(DocumentCommandContext& context);
void UpdateOverviewSize(DocumentCommandContext& context, CCmdUI& ui);
void MovieOverviewCommand(DocumentCommandContext& context);
void UpdateMovieOverview(DocumentCommandContext& context, CCmdUI& ui);
void MovieOverviewOffCommand(DocumentCommandContext& context);
void UpdateMovieOverviewOff(DocumentCommandContext& context, CCmdUI& ui);
void UpdateNeverChecked(DocumentCommandContext& context, CCmdUI& ui);
void ToggleTimeCodeDisplayCommand(DocumentCommandContext& context);
void UpdateTimeCodeDisplay(DocumentCommandContext& context, CCmdUI& ui);
void ToggleObjectGridCommand(DocumentCommandContext& context);
void UpdateObjectGrid(DocumentCommandContext& context, CCmdUI& ui);
void TogglePlaybackOptionCommand(DocumentCommandContext& context);
void UpdatePlaybackOption(DocumentCommandContext& context, CCmdUI& ui);
void ToggleSimpleInterfaceCommand(DocumentCommandContext& context);
void NextSoundPoolVariantCommand(DocumentCommandContext& context);
void PreviousSoundPoolVariantCommand(DocumentCommandContext& context);
void UpdateSoundPoolVariant(DocumentCommandContext& context, CCmdUI& ui);
