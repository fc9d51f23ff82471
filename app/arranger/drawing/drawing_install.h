#pragma once
// The arranger's drawing joined to the program: the arranger window's
// scroll bars and buttons drawn with the main frame's skin (the arranger's
// drawing seam) and the freeing of a view's track bitmaps the project
// length asks for (the model's project length seam). Uninstall restores
// both defaults. User-interface thread.

void InstallArrangerDrawing();
void UninstallArrangerDrawing();
