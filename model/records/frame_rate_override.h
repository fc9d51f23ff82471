#pragma once
// The frame rate of the project being loaded: the project loader sets it
// from the loaded project's settings while it loads, and -1 otherwise, so
// readers opened during the load take the project's rate for clips that
// show one picture per frame.

void SetLoadingProjectFrameRate(double rate);
// -1 when no load sets one.
double GetLoadingProjectFrameRate();
