#pragma once
// The document's commands that change what the views of a project show:
// zooming, scrolling by pages, snap units, object edges and markers, moves
// of the range selection, jump markers at the play position, the
// transport's rewind and fast forward, and the update rules of the
// transport commands the main frame handles.

#include "app/commands/document_commands.h"

void ScrollToProjectStartCommand(DocumentCommandContext& context);
void ScrollPageLeftCommand(DocumentCommandContext& context);
void ScrollHalfPageLeftCommand(DocumentCommandContext& context);
void ScrollHalfPageRightCommand(DocumentCommandContext& context);
void ScrollPageRightCommand(DocumentCommandContext& context);
void ScrollToProjectEndCommand(DocumentCommandContext& context);
void ZoomOneSamplePerPixelCommand(DocumentCommandContext& context);
void ZoomInCommand(DocumentCommandContext& context);
void ZoomOutCommand(DocumentCommandContext& context);
void ZoomToRangeCommand(DocumentCommandContext& context);
void ZoomToProjectCommand(DocumentCommandContext& context);
void ZoomToContentCommand(DocumentCommandContext& context);
void ZoomToFirstVisualObjectCommand(DocumentCommandContext& context);
// The frame zooms: 1 and 5 frames, 1 second, 10 seconds, 1 and 10 minutes per ruler label.
void ZoomOneFrameCommand(DocumentCommandContext& context);
void ZoomFiveFramesCommand(DocumentCommandContext& context);
void ZoomOneSecondCommand(DocumentCommandContext& context);
void ZoomTenSecondsCommand(DocumentCommandContext& context);
void ZoomOneMinuteCommand(DocumentCommandContext& context);
void ZoomTenMinutesCommand(DocumentCommandContext& context);
// 34596..34599: horizontal zoom through the draw-mode window, vertical zoom.
void ZoomStepCommand(DocumentCommandContext& context, UINT id);
// 34732, 34733: the tracks one step up or down.
void ScrollTracksCommand(DocumentCommandContext& context, UINT id);
// Steps: pages, snap units, object edges and markers.
void StepCommand(DocumentCommandContext& context);
void ScrollToRangeStartCommand(DocumentCommandContext& context);
void ScrollToRangeEndCommand(DocumentCommandContext& context);
void PreviewToContentEndCommand(DocumentCommandContext& context);
void PlayCursorToContentEndCommand(DocumentCommandContext& context);
void TransportToStartCommand(DocumentCommandContext& context);
void FastForwardCommand(DocumentCommandContext& context);
void RewindCommand(DocumentCommandContext& context);
// Moves and extensions of the range selection.
void RangeMoveCommand(DocumentCommandContext& context);
// 33092..33101: jump markers 1 to 10 at the play position.
void SetJumpMarkerCommand(DocumentCommandContext& context, UINT id);
void PlayingProjectChangedCommand(DocumentCommandContext& context);

void UpdatePreviousMarker(DocumentCommandContext& context, CCmdUI& ui);
void UpdateNextMarker(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMarkerStep(DocumentCommandContext& context, CCmdUI& ui);
void UpdateZoomFiveFrames(DocumentCommandContext& context, CCmdUI& ui);
void UpdateTransport(DocumentCommandContext& context, CCmdUI& ui);
