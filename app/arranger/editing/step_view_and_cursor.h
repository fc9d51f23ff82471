#pragma once
// One step of the active view of a project, and usually of the play cursor
// with it: a page, a snap unit of the time ruler, to the next or previous
// object border, or to the next or previous marker of a kind. The
// navigation commands, the view buttons and the presses beside a scroll
// bar's thumb step through here. User-interface thread only.

#include <cstdint>

#include "app/arranger/arranger_view_services.h"

struct ProjektInfo;
struct ViewRect;

struct StepRequest {
    ProjektInfo* pi = nullptr;
    ViewRect* rect = nullptr;  // the active view's first track rectangle
    int kind = kStepPage;      // kStepPage, kStepSnapUnit, kStepObjectEdge, kStepMarker
    int direction = kStepRight;
    int32_t filter1 = 0;  // marker kinds (kMarkerKindAnyButGeneral: every kind above 0)
    int32_t filter2 = -1;
};

struct StepResult {
    int32_t viewPosition = 0;
    int32_t cursor = 0;
    bool changed = false;
    bool moveCursor = false;
    int anchor = kScrollAnchorLeft;
};

// Computes the step without applying it.
StepResult ComputeStep(const StepRequest& request);
// The storyboard slots the rectangle shows whole (0 without a slot layout).
int32_t GetVisibleSlotCount(const ViewRect* rect);
// The new view start and cursor of kinds 1 and 2 (on a storyboard: whole
// slots, a page the slots the view shows, a snap unit one).
void StepPage(const StepRequest& request, int32_t* start, int32_t* cursor);
void StepSnapUnit(const StepRequest& request, int32_t* start, int32_t* cursor);
// Kinds 3 and 4: the target position from r, held inside the project.
int32_t StepToObjectBorder(const StepRequest& request, int32_t r);
int32_t StepToMarker(const StepRequest& request, int32_t r);
// Applies the step: the play cursor first (without its own scrolling),
// then the view. False when the view did not move.
bool StepView(const StepRequest& request);
bool StepViewAndCursor(ProjektInfo* pi, int kind, int direction, int32_t filter1, int32_t filter2);
