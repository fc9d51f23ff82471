#pragma once
// The document's marker, range and ad-break commands: chapter markers set
// by hand, generated or deleted, the current marker's delete and rename,
// the marker lock, the jump markers 1 to 10 and their jumps, numbered
// ranges from the selection, the stretches without pictures or film, and
// the ad breaks found by the commercial detection. User-interface thread only.

#include "app/commands/document_commands.h"

// Chapter markers.
void SetChapterMarkerAtPlayCursor(DocumentCommandContext& context);
void GenerateChapterMarkers(DocumentCommandContext& context);
void DeleteChapterMarkerAtPlayCursor(DocumentCommandContext& context);
void DeleteAllChapterMarkers(DocumentCommandContext& context);
void DeleteCurrentMarker(DocumentCommandContext& context);
void RenameCurrentMarker(DocumentCommandContext& context);
void ToggleMarkerLock(DocumentCommandContext& context);
void UpdateMarkerLock(DocumentCommandContext& context, CCmdUI& ui);

// Jump markers: set 1..10 (33011-33020), the named one (33010), go to
// 1..10 (33021-33030) and the four of the multicam keys (36820-36823).
void SetJumpMarker(DocumentCommandContext& context, UINT id);
void SetNamedJumpMarker(DocumentCommandContext& context);
void GoToJumpMarker(DocumentCommandContext& context, UINT id);
void GoToJumpMarkerOrMulticamSource(DocumentCommandContext& context, UINT id);
// Disabled for the first marker commands while a storyboard shows the project.
void UpdateMarkerOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui);

// Ranges.
void ResetRangeToContent(DocumentCommandContext& context);
void UpdateResetRangeToContent(DocumentCommandContext& context, CCmdUI& ui);
void AddNumberedRange(DocumentCommandContext& context, UINT id);
void AddDefaultRange(DocumentCommandContext& context);
void GoToNextGapWithoutPictures(DocumentCommandContext& context);
void GoToPreviousGapWithoutPictures(DocumentCommandContext& context);

// Ad breaks.
void FindAndCutCommercials(DocumentCommandContext& context);
void DeleteAdBreakRange(DocumentCommandContext& context);
void DeleteAdBreakMarkers(DocumentCommandContext& context);
void GoToNextAdMarker(DocumentCommandContext& context);
void GoToPreviousAdMarker(DocumentCommandContext& context);
