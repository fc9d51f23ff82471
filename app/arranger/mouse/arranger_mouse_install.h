#pragma once
// The arranger's own answers to what a project's view asks of it for the
// mouse: the hit tests of tracks and objects, the press, moves and release
// of the left button over the object area (each gesture run by a mouse
// handler made at the press and released at its end), the double click,
// the right button's pick of an object, the focus object and the scrub
// preview. The ruler's, the range's and the scroll bars' own actions are
// not part of it (ruler_mouse_install.h): they take the view's presses first
// and hand on those that are not theirs to the gesture functions below,
// through the object area's entries this install sets. A lost capture ends
// the running gesture as a cancel.

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

void InstallArrangerMouse();
void UninstallArrangerMouse();

// The gesture's handler is alive (between the press and its end).
bool HasObjectMouseHandler();

// The object area's gesture, for the view's press, moves and release (and
// for the ruler's actions, which hand on the presses that are not theirs):
// the press makes the handler (false: the press was not taken and no
// handler lives), the release ends and releases it, the cancel ends it
// without effect. Points are client coordinates of the arranger window.
bool ObjectAreaGestureDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys);
void ObjectAreaGestureMove(ProjektInfo* pi, POINT point, UINT keys);
void ObjectAreaGestureUp(ProjektInfo* pi, POINT point, UINT keys);
void CancelObjectAreaGesture();
