#pragma once
// How the project windows follow the main window. The window layout engine
// that would place the project's child frame into its part of the main
// window is not built, so the MDI client keeps the children in step itself:
// a maximised child covers the client (the framework's MDI client refits
// it), and a child of its own size keeps the distance of its right and
// bottom edges to the client's right and bottom edges when the client is
// resized, its top left corner staying where it is. A child is never made
// smaller than the smallest size a user can drag it to (or than it is
// already, when it is smaller than that). Minimised children stay.

#include "platform/ui/ui_types.h"

// The child's new window rectangle (in the client's coordinates) when the
// client's area goes from `before` to `after`; `minimum` the child's
// smallest tracking size.
RECT FollowClientResize(const RECT& child, SIZE before, SIZE after, SIZE minimum);

// Applies the rule to every shown, neither minimised nor maximised child of
// the MDI client whose area went from `before` to its present size.
void FitProjectWindowsToClient(HWND client, SIZE before);
