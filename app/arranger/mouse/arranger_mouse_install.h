#pragma once
// The arranger's own answers to what a project's view asks of it for the
// mouse: the hit tests of tracks and objects, the press, moves and release
// of the left button over the object area (each gesture run by a mouse
// handler made at the press and released at its end), the double click,
// the right button's pick of an object, the focus object and the scrub
// preview. The ruler's, the range's and the scroll bars' own actions are
// not part of it: until they are built every press goes to the object area.
// A lost capture ends the running gesture as a cancel.

struct ProjektInfo;

void InstallArrangerMouse();
void UninstallArrangerMouse();

// The gesture's handler is alive (between the press and its end).
bool HasObjectMouseHandler();
