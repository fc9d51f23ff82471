#pragma once
// What the storyboard's windows put into the program at start-up: the
// project views make the multi-line storyboard's draw-mode window through
// them, and the zoom and "Select all" commands ask the project's draw-mode
// window first (the storyboard zooms its slots itself; it keeps no
// selection of its own, so "Select all" still selects in the model).
// User-interface thread.

void InstallStoryboardWindows();
void UninstallStoryboardWindows();
