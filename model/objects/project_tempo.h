#pragma once
// Tempo and snap grid of a project.

#include <cstdint>

struct ProjektInfo;

// Sets the tempo (beats per minute) and the grid unit that follows from it; with
// onlyWhenEmpty a project holding audible objects keeps its tempo. False for no
// project or a tempo that is not positive.
bool SetProjektTempo(ProjektInfo* pi, double tempo, bool onlyWhenEmpty, bool redraw);
int32_t GetGridUnitIndex(const ProjektInfo* pi);
int32_t GetGridUnitCode(const ProjektInfo* pi);
// Refreshes the grid displays and tells the listeners the grid changed.
void RefreshGridUnit(ProjektInfo* pi);
