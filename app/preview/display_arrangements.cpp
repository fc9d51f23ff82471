/*
 * Maps numbered output arrangements to layout presets, applies them and recognises which one is in
 * force. Detection first gathers a snapshot of the windows and displays and then decides from that
 * snapshot alone. A user's choice is stored as the pending number, taken out again, applied
 * through the layout engine and written to the settings only on success. Applying selects the
 * preset first and only then tries the overlay mode, so a missing preset leaves the video mode
 * alone.
 */
#include "app/preview/display_arrangements.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "app/preview/graphics_window_access.h"
#include "app/preview/graphics_window_key.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "engine/video/modes/video_mode_factory.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_table.h"
#include "layout/records/layout_symbols.h"
#include "layout/services/layout_service_functions.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"

namespace {

struct Arrangement {
    const char* preset;
    bool overlay;
};
// Indexed by arrangement number. The same numbers are stored in the settings and returned by the
// detection, so the order of the rows must stay.
constexpr Arrangement kArrangements[kDisplayArrangementCount] = {
    {"_default", false},
    {"single_tv_out", true},
    {"multi_max_arr_with_vm", false},
    {"multi_max_video_on_secondary", true},
    {"multi_max_arr_without_vm", true},
};

// The choice waiting to be applied; -1 means none.
std::atomic<int> g_pending{-1};

constexpr const char* kArrangementSection = "Display";
constexpr const char* kArrangementKey = "OutputArrangement";

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Inverted rectangles count as empty too, such as left 100 with right 50.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Embedded(const DisplayArrangementFacts& f) { return (f.layoutOptions & layout::LAYOUT_OPT_EMBEDDED) != 0; }
bool VideoWindowShown(const DisplayArrangementFacts& f) {
    return (f.visibleWindows & layout::LAYOUT_WINDOW_VISIBLE_VIDEO) != 0;
}

// The main frame covers the work area of the display that holds it.
bool CoversItsWorkArea(const DisplayArrangementFacts& f) {
    // The index is negative when the frame lies on no display, so it is tested before it is used
    // to look up a work area.
    const int32_t i = DisplayIndexFromRect(f.displays, f.mainFrame);
    return i >= 0 && Same(f.mainFrame, GetDisplayWorkArea(f.displays, i));
}

// The main frame equals the work areas of its display and its neighbours in
// a row (same top edge), or failing that in a column (same left edge).
bool SpansDisplays(const DisplayArrangementFacts& f) {
    const DisplayList& list = f.displays;
    const int32_t home = DisplayIndexFromRect(list, f.mainFrame);
    if (home < 0) return false;
    const RECT start = GetDisplayWorkArea(list, home);
    // The row is tried first. The first direction with at least one neighbour decides, even when
    // its span does not match; the column is tried only when the row has no neighbour.
    for (bool horizontal : {true, false}) {
        RECT span = start;
        bool extended = false;
        for (int32_t i = 0; i < list.count; ++i) {
            if (i == home) continue;
            const RECT w = GetDisplayWorkArea(list, i);
            // Alignment is judged by the monitor rectangles, while the span is built from work
            // areas, which a task bar may shift.
            if (horizontal ? list.monitor[i].top != list.monitor[home].top
                           : list.monitor[i].left != list.monitor[home].left)
                continue;
            // Grows the span to enclose the neighbour: work areas 0..1920 and 1920..3840 side by
            // side give 0..3840.
            span.left = std::min(span.left, w.left);
            span.top = std::min(span.top, w.top);
            span.right = std::max(span.right, w.right);
            span.bottom = std::max(span.bottom, w.bottom);
            extended = true;
        }
        if (extended) return Same(f.mainFrame, span);
    }
    return false;
}

bool OverlayIsDefault(const DisplayArrangementFacts& f) { return f.defaultKind == kVideoModeOverlay; }

// The main frame fills one display while the preview is full screen on another. Embedded layouts
// and single displays are ruled out first.
bool VideoOnSecondary(const DisplayArrangementFacts& f) {
    if (f.displays.count <= 1 || Embedded(f) || !VideoWindowShown(f) || !CoversItsWorkArea(f)) return false;
    const int32_t main = DisplayIndexFromRect(f.displays, f.mainFrame);
    const int32_t video = DisplayIndexFromRect(f.displays, f.previewRect);
    if (video < 0 || video == main || !f.previewFullScreen) return false;
    // The overlay kind is required only when a main preview window exists.
    return !f.hasMainPreview || OverlayIsDefault(f);
}

HWND MainFrameWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

}  // namespace

// The null for a number outside the table also serves the functions below as their range check.
const char* DisplayArrangementPreset(int number) {
    return number >= 0 && number < kDisplayArrangementCount ? kArrangements[number].preset : nullptr;
}

bool DisplayArrangementWantsOverlay(int number) {
    return number >= 0 && number < kDisplayArrangementCount && kArrangements[number].overlay;
}

DisplayArrangementFacts CurrentDisplayArrangementFacts() {
    DisplayArrangementFacts f;
    EnumerateDisplays(&f.displays);
    f.layoutOptions = layout::GetLayoutOptions();
    f.visibleWindows = static_cast<uint32_t>(layout::GetLayoutVisibleWindows());
    // Without a main window the rectangle keeps its zeros.
    if (HWND main = MainFrameWindow()) GetWindowRect(main, &f.mainFrame);
    IGraphicsWindowAccess& access = GraphicsWindowAccess();
    if (HWND preview = access.WindowOfRole(kGraphicsRoleMainWindow)) {
        f.hasMainPreview = true;
        GetWindowRect(preview, &f.previewRect);
    }
    f.previewFullScreen = access.IsMainFullScreen();
    f.defaultKind = GetDefaultVideoModeKind();
    return f;
}

int DetectDisplayArrangement(const DisplayArrangementFacts& f) {
    // An embedded layout can only be arrangement 0 or none, whatever the other facts say.
    if (Embedded(f)) return CoversItsWorkArea(f) ? 0 : -1;
    // A spanning frame is settled inside this block and never reaches the tests for 3 and 1. That
    // matters because 4 and 1 ask the same of the preview and differ only in the span.
    if (f.displays.count > 1 && SpansDisplays(f)) {
        if (f.hasMainPreview && OverlayIsDefault(f) && !VideoWindowShown(f)) return 4;
        if (VideoWindowShown(f) && !f.previewFullScreen) return 2;
        return -1;
    }
    if (VideoOnSecondary(f)) return 3;
    if (f.hasMainPreview && OverlayIsDefault(f) && !VideoWindowShown(f)) return 1;
    return -1;
}

int DetectDisplayArrangement() { return DetectDisplayArrangement(CurrentDisplayArrangementFacts()); }

HRESULT ApplyDisplayArrangement(int number) {
    const char* preset = DisplayArrangementPreset(number);
    if (preset == nullptr) return E_INVALIDARG;
    if (!layout::SelectLayoutByName(preset)) {
        TraceLevel(1, "ApplyDisplayArrangement: the layout has no preset \"%s\" for arrangement %d", preset, number);
        return E_FAIL;
    }
    // The switch's answer is not used: once the preset is selected the result is S_OK, even if the
    // preview keeps its mode.
    if (DisplayArrangementWantsOverlay(number)) SwitchToOverlayMode();
    return S_OK;
}

int SwitchToOverlayMode() {
    if (GetDefaultVideoModeKind() == kVideoModeOverlay) return 0;
    if (!IsVideoModeAvailable(kVideoModeOverlay)) {
        static std::atomic<bool> logged{false};
        // exchange returns the old value, so only the first caller logs.
        if (!logged.exchange(true))
            TraceLevel(1, "SwitchToOverlayMode: the overlay mode is not available here; the preview keeps its mode");
        return 0;
    }
    // Without a main preview window the default kind is left untouched as well.
    if (GraphicsWindowAccess().WindowOfRole(kGraphicsRoleMainWindow) == nullptr) return 0;
    // The default kind changes first, because the last step asks for kVideoModeDefault and not for
    // the overlay by name.
    SetDefaultVideoModeKind(kVideoModeOverlay);
    ReleaseCurrentVideoMode();
    SetCurrentVideoModeKind(kVideoModeDefault);
    return 1;
}

void SetPendingArrangement(int number) { g_pending.store(number); }
int GetPendingArrangement() { return g_pending.load(); }

HRESULT ApplyPendingArrangement() {
    // Taking the number and resetting it is one step. A choice that fails is therefore not
    // retried, and a second call finds -1 and answers S_OK.
    const int number = g_pending.exchange(-1);
    return number == -1 ? S_OK : ApplyDisplayArrangement(number);
}

int FitMainFrameToDisplay(const DisplayList* given, RECT* out) {
    DisplayList own;
    if (given == nullptr) EnumerateDisplays(&own);
    const DisplayList& list = given != nullptr ? *given : own;
    // Set before any return, so the caller sees the -1 rectangle when no display is found.
    if (out != nullptr) *out = RECT{-1, -1, -1, -1};
    HWND main = MainFrameWindow();
    RECT frame{};
    if (main == nullptr || !GetWindowRect(main, &frame)) return -1;
    const int32_t i = DisplayIndexFromRect(list, frame);
    if (i < 0) return i;
    const RECT work = GetDisplayWorkArea(list, i);
    if (out != nullptr) *out = work;
    // Compared before any move, so 1 is answered with or without `out`.
    if (Same(work, frame)) return 1;
    // An empty work area moves nothing, yet the answer is still 0.
    if (out == nullptr && !Empty(work))
        SetWindowPos(main, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

bool CanChooseDisplayArrangement(int number, int32_t displayCount, bool overlayAvailable, std::string* why) {
    const auto refuse = [why](const char* text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if (DisplayArrangementPreset(number) == nullptr) return refuse("no such output arrangement");
    // Without the overlay mode these layouts would leave the video nowhere.
    if ((number == 1 || number == 4) && !overlayAvailable)
        return refuse(
            "The TV output and a video output of its own need the overlay mode, which this system does not have.");
    if (number >= 2 && displayCount < 2) return refuse("Arrangements over several monitors need a second monitor.");
    if (why != nullptr) why->clear();
    return true;
}

bool CanChooseDisplayArrangement(int number, std::string* why) {
    return CanChooseDisplayArrangement(number, GetDisplayCount(), IsVideoModeAvailable(kVideoModeOverlay), why);
}

int RememberedDisplayArrangement() {
    const int number = AppServices().GetIniInt(kArrangementSection, kArrangementKey, -1);
    // A stored number outside the table, such as 7, reads as no choice.
    return DisplayArrangementPreset(number) != nullptr ? number : -1;
}

HRESULT ChooseDisplayArrangement(int number) {
    if (DisplayArrangementPreset(number) == nullptr) return E_INVALIDARG;
    // Replaces any choice still pending. The range check above comes first, so a bad number leaves
    // an earlier one in place.
    SetPendingArrangement(number);
    const HRESULT result = ApplyPendingArrangement();
    if (result == S_OK) AppServices().WriteIniInt(kArrangementSection, kArrangementKey, number, nullptr);
    return result;
}
