#pragma once
// The document's commands on the range selection, the selected objects of
// a movie, the clipboard of objects and the undo history, with their update
// rules. The editing itself is the arrangement's (through its editing
// services); these handlers choose the operation, test the guards first
// (storyboard modes, protected projects, movies only) and run the follow-up.

#include "app/commands/document_commands.h"

// Project flag: the project is protected against range edits.
inline constexpr uint32_t kProjectProtectedFlag = 0x10;

// Range commands.
void CopyRangeCommand(DocumentCommandContext& context);
void CutRangeCommand(DocumentCommandContext& context);
void DeleteRangeCommand(DocumentCommandContext& context);
void ExtractRangeCommand(DocumentCommandContext& context);
void InsertRangeCommand(DocumentCommandContext& context);
void ReverseRangeCommand(DocumentCommandContext& context);
void RangeToMarkersCommand(DocumentCommandContext& context);
void SplitAtRangeStartCommand(DocumentCommandContext& context);
void SplitAtRangeEndCommand(DocumentCommandContext& context);
void UpdateCopyRange(DocumentCommandContext& context, CCmdUI& ui);
void UpdateEditRange(DocumentCommandContext& context, CCmdUI& ui);
void UpdateInsertRange(DocumentCommandContext& context, CCmdUI& ui);
void UpdateReverseRange(DocumentCommandContext& context, CCmdUI& ui);
void UpdateReverseRangeOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui);
void UpdateRangeToMarkers(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSplitAtRangeStart(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSplitAtRangeEnd(DocumentCommandContext& context, CCmdUI& ui);

// Selection and object commands.
void SelectAllObjectsCommand(DocumentCommandContext& context);
void ToggleSelectionCommand(DocumentCommandContext& context);
void LockSelectedCommand(DocumentCommandContext& context);
void UnlockSelectedCommand(DocumentCommandContext& context);
void DeleteUnselectedCommand(DocumentCommandContext& context);
void DuplicateInPlaceCommand(DocumentCommandContext& context);
void GroupCommand(DocumentCommandContext& context);
void UngroupCommand(DocumentCommandContext& context);
void FitLoopCommand(DocumentCommandContext& context);
void ResetLoopCommand(DocumentCommandContext& context);
void DeleteCurvePointsCommand(DocumentCommandContext& context);
void UpdateMovieOnly(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMovieOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui);

// The object clipboard.
void DeleteObjectsCommand(DocumentCommandContext& context);
void CutObjectsCommand(DocumentCommandContext& context);
void CopyObjectsCommand(DocumentCommandContext& context);
void InsertObjectsCommand(DocumentCommandContext& context);
void DuplicateObjectsCommand(DocumentCommandContext& context);
void UpdateInsertObjects(DocumentCommandContext& context, CCmdUI& ui);

// Split and undo.
void SplitObjectsCommand(DocumentCommandContext& context);
void UpdateSplitObjects(DocumentCommandContext& context, CCmdUI& ui);
void UndoCommand(DocumentCommandContext& context);
void RedoCommand(DocumentCommandContext& context);
