#pragma once
// The main preview window's sizes: its video area, the largest video area
// its monitor's work area allows, and setting the video area to a size
// (through the layout engine when the program has one, else on the window).

#include <cstdint>
#include <functional>

#include "platform/gdi/gdi.h"

struct ProjektInfo;

// The main window's video area; 0 without one.
int32_t GetPreviewVideoWidth();
int32_t GetPreviewVideoHeight();
// The largest video area the work area of the main window's monitor holds;
// without a main window the screen size.
SIZE GetMaxPreviewVideoSize();
// Sets the main window's video area; true when it measures exactly width x
// height afterwards. A window under the layout engine must be one of its
// windows: the layout keeps the new rectangle and lays the windows out again.
bool SetPreviewVideoSize(int32_t width, int32_t height, int32_t reserved, bool oversizeAccepted);
// The same after asking, once the size exceeds the work area, whether to go
// ahead ("Ignore", which can be remembered) or not ("Cancel": no change).
bool SetPreviewVideoSizeChecked(ProjektInfo* pi, int32_t width, int32_t height);
// The video area for a project of `projectHeight` lines at `aspect` (outside
// [0.1, 10]: 4:3) in a window whose video area is `current` now:
// - with `snap` the standard size nearest the current one, else the project's
//   height halved as often as brings it nearest the current height (down to
//   120 lines), or without `snap` the project's own height; the width is the
//   height times the aspect, rounded;
// - with `fits`, while the size does not fit, the next smaller standard size
//   of the aspect, then (once none is left) the next larger ones; when none
//   fits the size of the first step stays;
// - never below 160 x 120: the height becomes 120 (the width follows the
//   aspect), and a width still below 160 becomes 160 (the height following);
//   no side above 32768.
SIZE ComputePreviewSizeFor(SIZE current, int32_t projectHeight, double aspect, bool snap,
                           const std::function<bool(SIZE)>& fits);
// The same for the main window and a project: the size fits when the window
// that holds it fits the work area of its monitor. False, (0, 0), without a
// main window or a project.
bool ComputePreviewSize(SIZE* out, ProjektInfo* pi, bool snap, bool fit);
// Fits the main window's video area to a virtual project (options: bit 0
// snap, bit 1 fit, bit 2 set without the work-area question); in full screen
// the window keeps its place and only its monitor follows. The views then
// hear that the project's video format changed. False when it did not run.
bool FitMainPreviewToProject(ProjektInfo* pi, uint32_t options);
inline constexpr uint32_t kFitPreviewSnap = 0x1;
inline constexpr uint32_t kFitPreviewIntoScreen = 0x2;
inline constexpr uint32_t kFitPreviewWithoutAsking = 0x4;

// Every registered window places its monitor again (a project's format changed).
void RelayoutGraphicsWindows(ProjektInfo* pi, SIZE size, double aspect, double frameRate);

// The string and the remembered question of the oversize warning.
inline constexpr long kStringVideoSizeAboveWorkArea = 9007;
inline constexpr long kStringIgnore = 1089;
inline constexpr long kStringCancelSize = 1583;
inline constexpr long kVideoSizeQuestionNumber = 663;
inline constexpr const char* kVideoSizeQuestionPrefix = "Graphics";
