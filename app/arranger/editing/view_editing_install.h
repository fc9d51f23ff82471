#pragma once
// The view editing's answers to the seams that ask for zoom, scroll,
// stepping and view fitting: the document's navigation commands, the
// model's placement of inserted objects, the project length's view update,
// the project views' storyboard refit and the focused object. Each answer
// set goes in front of what was installed before and hands that every
// other question. Installed by the arranger's editing; user-interface
// thread.

void InstallViewEditing();
void UninstallViewEditing();

// The wheel's answers again in front of the arranger's mouse services, for a
// start-up that installs those after the editing (the object mouse answers
// every other question of that seam).
void InstallViewWheel();
void UninstallViewWheel();
