#pragma once
// The document's commands that set how a project's time axis is shown and
// snapped: the time display format, the grid and its unit, the tempo raster
// menu, finer and coarser grid of the project being played, the grid tempo
// and a few display and output switches. Every command does nothing without
// a project; update handlers read the project's fields back each time.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "app/commands/document_commands.h"

// Fields of the project these commands set.
inline constexpr uint32_t kDisplayOptionPlayRangeOnce = 0x8;  // the project's option word
inline constexpr uint32_t kDisplayOptionBit10 = 0x10;
// The program's audio output flag ("Flags2"): the low-latency ring instead of wave out.
inline constexpr int32_t kAudioFlagRingOutput = 0x20;

// The name of a grid unit (0..6 beat divisions, 7 the time code grid, 8
// off) and of a raster entry (0..11 as the tempo raster menu checks them).
std::string GridUnitName(int32_t unitIndex);
std::string RasterName(int32_t rasterIndex);

// Sets the project's grid unit: 0..6 a beat division in bars and beats, 7
// the time code grid, 9 only toggles the grid, any other index switches it
// off. Redraws the arrangement and gives the project's view the focus.
void SetGridUnit(ProjektInfo* pi, int32_t unitIndex);

// The grid unit's name shown in the main frame's hint line (what the
// program's grid displays show after every change of the grid unit).
void ShowGridUnit(ProjektInfo* pi);

// Handlers of the command table.
void SelectDisplayFormatCommand(DocumentCommandContext& context);
void UpdateDisplayFormat(DocumentCommandContext& context, CCmdUI& ui);
void GridOffCommand(DocumentCommandContext& context);
void GridOnCommand(DocumentCommandContext& context);
void ToggleGridCommand(DocumentCommandContext& context);
void UpdateGridOff(DocumentCommandContext& context, CCmdUI& ui);
void UpdateGridOn(DocumentCommandContext& context, CCmdUI& ui);
void TempoRasterCommand(DocumentCommandContext& context, UINT id);
void UpdateTempoRaster(DocumentCommandContext& context, CCmdUI& ui);
void FinerGridCommand(DocumentCommandContext& context);
void CoarserGridCommand(DocumentCommandContext& context);
void TempoUpCommand(DocumentCommandContext& context);
void TempoDownCommand(DocumentCommandContext& context);
void ToggleDisplayOptionCommand(DocumentCommandContext& context);
void TogglePlayRangeOnceCommand(DocumentCommandContext& context);
void ArrangerMouseOperationCommand(DocumentCommandContext& context);
void UpdateArrangerMouseOperation(DocumentCommandContext& context, CCmdUI& ui);
void ToggleViewModeCommand(DocumentCommandContext& context);
void UpdateToggleViewMode(DocumentCommandContext& context, CCmdUI& ui);
void SwitchAudioOutputCommand(DocumentCommandContext& context);
void UpdateSwitchAudioOutput(DocumentCommandContext& context, CCmdUI& ui);
