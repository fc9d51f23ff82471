#pragma once
// The five output arrangements of the preview and the main window over the
// displays: the default layout, a TV output, the main window spanning the
// displays with the video window, the video on the secondary display, and
// the spanning main window without a video window. Each is a layout preset
// of the window layout engine; three of them would also switch the preview
// to the overlay mode, which this system does not have, so there the preset
// alone is applied and the kind stays.
//
// Detection reads the current layout (its options and visible windows), the
// main frame's rectangle, the main preview window and the display list.

#include <cstdint>
#include <string>

#include "engine/video/modes/displays.h"
#include "platform/ui/ui_types.h"

inline constexpr int kDisplayArrangementCount = 5;

// The layout preset of an arrangement, null outside 0 … 4.
const char* DisplayArrangementPreset(int number);
// Arrangements 1, 3 and 4 ask for the overlay mode.
bool DisplayArrangementWantsOverlay(int number);

// What the detection looks at, gathered at one moment.
struct DisplayArrangementFacts {
    DisplayList displays;
    int32_t layoutOptions = 0;
    uint32_t visibleWindows = 0;  // the layout's visible-window bits
    RECT mainFrame{};
    bool hasMainPreview = false;
    RECT previewRect{};
    bool previewFullScreen = false;
    int32_t defaultKind = 0;  // the default video mode kind
};

// The facts now: a fresh display list, the current layout, the main window
// (AfxGetMainWnd) and the main preview window (the graphics window access).
DisplayArrangementFacts CurrentDisplayArrangementFacts();
// The arrangement the facts correspond to, 0 … 4, or -1 for none.
int DetectDisplayArrangement(const DisplayArrangementFacts& facts);
int DetectDisplayArrangement();

// Activates the arrangement's preset through the layout engine; for 1, 3 and
// 4 then SwitchToOverlayMode. 0 when the preset was activated; E_INVALIDARG
// for a number outside the table (nothing happens); E_FAIL when the layout
// engine has no preset of that name (logged; nothing changes).
HRESULT ApplyDisplayArrangement(int number);
// The overlay mode does not exist here: answers 0 without touching the
// default kind or the current mode (logged once a run). Where the overlay
// mode is available it becomes the default kind, the current mode is
// released and the preview asked for again: 1.
int SwitchToOverlayMode();

// A choice of the settings page carried to the dialog's apply step: stored,
// then applied once (when not -1) and reset to -1.
void SetPendingArrangement(int number);
int GetPendingArrangement();
HRESULT ApplyPendingArrangement();

// The main frame's display's work area into `out` ((-1, -1, -1, -1) first).
// Without `out` the main frame is moved to cover that work area when it
// does not yet. 1 when it covered it already, 0 after a move (or with
// `out`), the negative display index when the main frame lies on none.
int FitMainFrameToDisplay(const DisplayList* list, RECT* out);

// Whether the user can choose the arrangement on this system: the spanning
// and second-monitor arrangements need more than one display, and the two
// whose layouts hide the preview window (1 and 4) need the overlay mode to
// show the video anywhere. Otherwise false with the reason in `why` (when
// given). False for numbers outside the table.
bool CanChooseDisplayArrangement(int number, int32_t displayCount, bool overlayAvailable, std::string* why);
bool CanChooseDisplayArrangement(int number, std::string* why);

// The arrangement the user chose last (the program settings' section
// "Display", key "OutputArrangement"), -1 when none or not one of the table.
int RememberedDisplayArrangement();
// The user's choice: carried as the pending arrangement and applied at once;
// remembered when applied. What ApplyPendingArrangement answers.
HRESULT ChooseDisplayArrangement(int number);
