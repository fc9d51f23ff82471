#pragma once
// The views of a project shown as a storyboard show all of it: each view's
// first track rectangle is refitted so that the storyboard's content ends at
// its right edge at the latest, and the project grows to what it shows.
// User-interface thread only.

struct ProjektInfo;

// Nothing for a project whose draw mode is not a storyboard or whose first
// track has no objects; with redraw every view is drawn again.
void FitViewsToProjectLength(ProjektInfo* pi, bool redraw);
