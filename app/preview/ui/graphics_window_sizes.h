#pragma once
// The main preview window's sizes: its video area, the largest video area
// its monitor's work area allows, and setting the video area to a size
// (through the layout engine when the program has one, else on the window).

#include <cstdint>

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
// Every registered window places its monitor again (a project's format changed).
void RelayoutGraphicsWindows(ProjektInfo* pi, SIZE size, double aspect, double frameRate);

// The string and the remembered question of the oversize warning.
inline constexpr long kStringVideoSizeAboveWorkArea = 9007;
inline constexpr long kStringIgnore = 1089;
inline constexpr long kStringCancelSize = 1583;
inline constexpr long kVideoSizeQuestionNumber = 663;
inline constexpr const char* kVideoSizeQuestionPrefix = "Graphics";
