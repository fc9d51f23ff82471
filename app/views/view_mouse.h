#pragma once
// The mouse of a project's view: presses, moves and releases handed to the
// arranger's ruler and object handling with the choice between click and
// drag, a drag that ends over another project's window, the object tooltip
// after the mouse rests, the cursor chosen from what lies under it, the
// wheel's scrolling and zooming, and the files dropped from a file manager.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_types.h"

class CWem4View;
struct ProjektInfo;

// A press followed by a move within both limits is still a click.
inline constexpr DWORD kClickMaxMs = 200;
inline constexpr int kClickMaxPixels = 30;
// The object tooltip's delays: before the first tip, and between tips while one shows.
inline constexpr UINT kObjectTipFirstDelayMs = 1000;
inline constexpr UINT kObjectTipNextDelayMs = 100;
inline constexpr UINT kObjectTipShowMs = 2000;
// The message that cancels the mixer project's tooltips and the frame's popup.
inline constexpr UINT kMessageCancelTips = 0x4A2;
// The longest path a drop takes (the field it goes into holds 260 bytes with its end).
inline constexpr size_t kDroppedPathMax = 259;
// The key flags a drop hands on.
inline constexpr uint32_t kDropKeyShift = 1, kDropKeyCtrl = 2, kDropKeyAlt = 4;

// What the view keeps of the mouse between messages.
struct ViewMouseState {
    int32_t buttonDownMarker = 1;
    bool refused = false;
    DWORD pressTime = 0;
    POINT pressPoint{};
    // -1 before the first move, 0 waiting for a tip, 1 while one shows.
    int32_t tipState = -1;
    const void* hoveredObject = nullptr;
    const void* shownObject = nullptr;
    POINT lastPoint{};
    // Paths of the last drop skipped (each with its log line) for being too long.
    size_t droppedPathsSkipped = 0;
    int droppedObjects = 0;  // objects the last drop loaded
};

// The view's handling of a mouse message; false for messages it leaves to
// the view's own procedure. `result` gets the answer.
bool HandleViewMouseMessage(CWem4View* view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The object tooltip's timer: the tip of the object under the last mouse
// position, when it has one.
void ShowViewObjectTip(CWem4View* view);
// The tip of the first object under a client point of the project's view
// that has one, shown for 2 s; false when there is none.
bool ShowObjectTipAt(ProjektInfo* pi, POINT point);

// The paths of a WM_DROPFILES list in order. A path longer than the field
// it goes into is skipped with a log line, never cut (counted in `skipped`).
std::vector<std::string> ReadDroppedPaths(HDROP drop, size_t* skipped = nullptr);
// The key flags of a drop (Shift 1, Ctrl 2, Alt 4) as the keyboard is now.
uint32_t DropKeyFlags();
// Imports the files dropped on the view at a client point: project files
// open, the rest become objects at the place under the point. Escape held
// stops the import; the objects loaded before stay. The number of objects
// loaded by the view itself (0 when the arranger or the loader took them).
int ImportDroppedFiles(CWem4View* view, const std::vector<std::string>& paths, POINT clientPoint);

// The project whose child frame, view or draw-mode window holds the window
// under the screen point (the last match), with the point in that window's
// client coordinates; null when none.
ProjektInfo* FindProjectUnderCursor(POINT screen, POINT* clientOut);
