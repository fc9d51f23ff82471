#pragma once
// Small user-interface helpers that live beside the model: collapsing a band
// of a dialog, shortening a text to a width, the help pictures of the
// explorer pages, the processor clock, the drive roots, the z-order of the
// tool windows and the text form of a GUID. Windows are reached through
// small interfaces so that the helpers run without a display.

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialogs/drawing_helpers.h"
#include "platform/base/guid.h"
#include "platform/ui/ui_types.h"

class ITextMetrics;

// --- Collapsing a dialog band -------------------------------------------

// The child windows of a dialog, in client coordinates of the dialog.
class ICollapsibleDialog {
public:
    virtual ~ICollapsibleDialog() = default;
    struct Child {
        uintptr_t handle;
        DrawingRect rect;
    };
    virtual std::vector<Child> Children() = 0;
    virtual void DestroyChild(uintptr_t handle) = 0;
    // Gives the child its new rectangle, repainting when asked.
    virtual void MoveChild(uintptr_t handle, const DrawingRect& rect, bool repaint) = 0;
};

// Removes the horizontal band top..bottom (x from -10000 to 1000) from the
// dialog: children lying wholly in it are destroyed; the others move up by
// the band's height (no further than to the band's top) and lose the part
// that overlapped the band. Children that keep their rectangle are not
// touched. With apply the new rectangles are repainted. Nothing for a null
// dialog or an empty band.
void CollapseDialogBand(ICollapsibleDialog* dialog, int top, int bottom, bool apply);
// The rectangle a child gets (exposed for the layout code that plans ahead).
DrawingRect CollapsedChildRect(const DrawingRect& child, int top, int bottom);

// --- Processor clock ----------------------------------------------------

// The processor's clock in kHz, measured over ms milliseconds of sleep with
// the time-stamp counter against the tick count and the high-resolution
// counter; the larger estimate. 0 when the counter is not available.
uint32_t MeasureProcessorClock(uint32_t ms);

// --- Shortening a text ----------------------------------------------------

// Shortens text (UTF-8, counted in characters) until it fits width in the
// metrics' font: three dots replace its end (its start with atStart) and
// characters are dropped next to them until it fits or one character is
// left. Nothing for an empty text, a text that fits or null metrics.
void ShortenTextToWidth(const ITextMetrics* metrics, std::string& text, int width, bool atStart);

// --- Explorer help pictures -----------------------------------------------

inline constexpr int kExplorerPageRecordings = 1;
inline constexpr int kExplorerPageProjects = 2;
inline constexpr int kExplorerPageAudio = 5;
inline constexpr int kExplorerPagePhotos = 6;
inline constexpr int kExplorerPageStyles = 12;
inline constexpr int kExplorerPageMoviesPortal = 6018;
inline constexpr int kExplorerPageOnlineMedia = 6019;

struct ExplorerHelpImage {
    std::string picture;  // skin picture name
    long textId = 0;
    std::string text;  // empty when the string table has none
    POINT textOffset{0, 0};
};

// The help picture, text and text position of an explorer page; 1 for a
// known page (out filled when given), else 0. The help display takes them
// and shows nothing further.
int ShowExplorerHelpImage(int page, ExplorerHelpImage* out = nullptr);
// The point of skin key "TextOffset" in section "HELP_IMAGE" (def when the
// skin has none), read at the first call and kept for the process.
POINT GetHelpImageTextOffset(POINT* out, POINT def);

// --- Drive roots, tool windows, GUID text ---------------------------------

// Appends the root of every mounted storage volume ("/" first, each ending
// with '/'): the "drives" a user can browse.
void ListLogicalDrives(std::vector<std::string>& roots);
// The same from a mountinfo text (kept apart for tests).
void ListLogicalDrivesFrom(const std::string& mountInfo, std::vector<std::string>& roots);

// Brings the mixer, recording, dynamic effects and effects rack windows back
// to the top of the z-order, in this order.
void KeepToolWindowsOnTop();

// "%08X-%04x-%04X-" and the eight bytes as "%02X", without braces and with
// no dash among the bytes; the second group in
// lower case. Returns out.
const std::string& GuidToText(std::string& out, const GUID& guid);
