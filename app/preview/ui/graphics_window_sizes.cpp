/*
 * Sizes the main preview window so that its video area, not the window as a whole, gets the wanted
 * pixels. FitMainPreviewToProject computes a size from the project and the current video area,
 * then applies it directly or after a question to the user. Applying goes through the layout
 * manager where there is one, since the layout keeps its own rectangle for the window, and
 * otherwise straight to the window. The main window is looked up again in each public call, and
 * the setters and the fit return false without one.
 */
#include "app/preview/ui/graphics_window_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/preview/monitor_resolutions.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "core/events/program_events.h"
#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "layout/layout_services.h"
#include "layout/layouts/layout.h"
#include "layout/manager/layout_manager.h"
#include "model/arrangement/project_info.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"

namespace {

constexpr int32_t kExclamationIcon = 0x30;

CGraphics* Main() { return FindGraphicsWindow(kGraphicsRoleMainWindow); }

SIZE VideoSizeOf(CGraphics* w) {
    const RECT v = w->GetVideoRect();
    return SIZE{v.right - v.left, v.bottom - v.top};
}

// The client size that gives a video area of width x height.
SIZE ClientFor(const CGraphics* w, int32_t width, int32_t height) {
    // A video area of 640x360 with margins of 8 left, top and right and 60 at the bottom needs a
    // client area of 656x428.
    const GraphicsMargins& m = w->Margins();
    return SIZE{width + m.left + m.right, height + m.top + m.bottom};
}

// On failure the rectangle is left untouched and each caller decides: the fit test lets the size
// pass, the size check asks nothing, and the largest size falls back to the screen.
bool WorkAreaOf(CGraphics* w, RECT* work) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(w->m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || !GetMonitorInfo(monitor, &info)) return false;
    *work = info.rcWork;
    return true;
}

// The layout keeps the window's client rectangle on the screen: it gets the
// new size at its top-left corner, and the layout places the windows again.
bool SetThroughLayout(CGraphicsLayoutWnd* w, layout::ILayoutWndManager* manager, int32_t width, int32_t height) {
    const layout::_tLayoutWndID id = w->GetLayoutID();
    RECT r{};
    // Without a kept position the current client area serves. Its rectangle starts at 0,0, so it
    // is mapped to the screen coordinates the layout keeps.
    if (!manager->GetWindowPosition(id, &r, layout::kLayoutPosNoConversion)) {
        ::GetClientRect(w->m_hWnd, &r);
        MapWindowPoints(w->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    const SIZE client = ClientFor(w, width, height);
    r.right = r.left + client.cx;
    r.bottom = r.top + client.cy;
    // Also before the layout's first calculation of the window: a window the
    // layout shows at its stored place has never been calculated.
    manager->SetWindowPosition(id, r,
                               layout::kLayoutPosNoConversion | layout::kLayoutPosStoreAllLast |
                                   layout::kLayoutPosBeforeCalculated);
    // The windows and options passed are the current ones; kSwitchForce asks for a new placing
    // although neither has changed.
    manager->ApplyLayoutWindows(manager->GetCurrentVisibleWindows(), manager->GetCurrentOptions(),
                                layout::kSwitchForce, 0, 0);
    // A layout that leaves its windows where they are (a free one): the
    // window goes to the rectangle the layout now keeps for it.
    RECT placed{};
    if (w->GetLayoutRect(&placed, 0)) w->MoveToRect(&placed);
    return true;
}

void SetOnWindow(CGraphics* w, int32_t width, int32_t height) {
    RECT window{}, client{};
    ::GetWindowRect(w->m_hWnd, &window);
    ::GetClientRect(w->m_hWnd, &client);
    const SIZE wanted = ClientFor(w, width, height);
    // The frame is measured, not derived from window styles. A window of 816x639 with a client
    // area of 800x600 has a frame of 16x39, so a wanted client area of 656x428 gives a window of
    // 672x467.
    const int frameX = (window.right - window.left) - (client.right - client.left);
    const int frameY = (window.bottom - window.top) - (client.bottom - client.top);
    ::SetWindowPos(w->m_hWnd, nullptr, 0, 0, wanted.cx + frameX, wanted.cy + frameY,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

constexpr int32_t kSmallestPreviewWidth = 160;
// No screen is larger: a project's size from a file never makes a larger area (or an overflow).
constexpr int32_t kLargestPreviewSide = 32768;
constexpr int32_t kSmallestPreviewHeight = 120;
// The standard sizes are few: a search visits each at most once in either direction.
constexpr int kMostFitSteps = 2 * kMonitorResolutionCount + 2;

// Clamps before rounding, so the conversion cannot overflow: 40000.0 gives 32768, and 213.33 gives
// 213.
int32_t Rounded(double v) {
    return static_cast<int32_t>(std::lround(std::clamp(v, 0.0, static_cast<double>(kLargestPreviewSide))));
}

// The height halved as often as brings it nearest `wanted`, down to 120 lines
// (the first of equal distances).
int32_t NearestHalvedHeight(int32_t height, int32_t wanted) {
    // For 1080 lines and 300 wanted, the candidates 1080, 540, 270, 135 and 67 are 780, 240, 30,
    // 165 and 233 away, so 270 wins. The limit is tested before halving, which is how 67 still
    // becomes a candidate; ComputePreviewSizeFor raises a result that is too small.
    int32_t best = height;
    int64_t bestDistance = std::llabs(int64_t{height} - wanted);
    for (int32_t h = height; h > kSmallestPreviewHeight && h > 1;) {
        h /= 2;
        const int64_t distance = std::llabs(int64_t{h} - wanted);
        if (distance < bestDistance) {
            best = h;
            bestDistance = distance;
        }
    }
    return best;
}

// Whether the window holding a video area of `video` fits its monitor's work area.
bool WindowFitsWorkArea(CGraphics* w, SIZE video) {
    RECT work{};
    // If the work area is unknown the size counts as fitting, so it is not changed for lack of
    // information.
    if (!WorkAreaOf(w, &work)) return true;
    RECT window{}, client{};
    ::GetWindowRect(w->m_hWnd, &window);
    ::GetClientRect(w->m_hWnd, &client);
    const SIZE wanted = ClientFor(w, video.cx, video.cy);
    const int64_t width = int64_t{wanted.cx} + (window.right - window.left) - (client.right - client.left);
    const int64_t height = int64_t{wanted.cy} + (window.bottom - window.top) - (client.bottom - client.top);
    return width <= work.right - work.left && height <= work.bottom - work.top;
}

}  // namespace

SIZE ComputePreviewSizeFor(SIZE current, int32_t projectHeight, double aspect, bool snap,
                           const std::function<bool(SIZE)>& fits) {
    // Written as a negated range so that a NaN, which fails both comparisons, also falls back to
    // 4:3.
    if (!(aspect >= 0.1 && aspect <= 10.0)) aspect = 4.0 / 3.0;
    if (projectHeight < 1) projectHeight = kSmallestPreviewHeight;
    projectHeight = std::min(projectHeight, kLargestPreviewSide);
    SIZE size{};
    // With snap a standard size near the current area is tried first, then the project height
    // halved towards the current height. Without snap the project's own height is used: 1080 lines
    // at 16:9 give 1920x1080.
    if (!snap || !FindMonitorResolution(current, &size, aspect, kResolutionNearest)) {
        const int32_t height = snap ? NearestHalvedHeight(projectHeight, current.cy) : projectHeight;
        size = SIZE{Rounded(height * aspect), height};
    }
    // A size that fits is kept as it is. Otherwise the search steps down through the standard
    // sizes and, when no smaller one is left, turns and climbs from there. The step limit ends it
    // in any case.
    if (fits) {
        SIZE candidate = size;
        int mode = kResolutionSmaller;
        bool found = false;
        for (int step = 0; step < kMostFitSteps; ++step) {
            if (fits(candidate)) {
                found = true;
                break;
            }
            SIZE next{};
            if (FindMonitorResolution(candidate, &next, aspect, mode)) {
                candidate = next;
            } else if (mode == kResolutionSmaller) {
                mode = kResolutionLarger;
            } else {
                break;
            }
        }
        // If nothing fitted, the size chosen before the search stays.
        if (found) size = candidate;
    }
    // The minimum comes last and so overrides the fit. Its aspect ratio is kept: 16:9 gives
    // 213x120, while a ratio of 0.5 first gives 60x120, which is too narrow, and then 160x320.
    if (size.cx < kSmallestPreviewWidth || size.cy < kSmallestPreviewHeight) {
        size = SIZE{Rounded(kSmallestPreviewHeight * aspect), kSmallestPreviewHeight};
        if (size.cx < kSmallestPreviewWidth)
            size = SIZE{kSmallestPreviewWidth, Rounded(kSmallestPreviewWidth / aspect)};
    }
    return size;
}

bool ComputePreviewSize(SIZE* out, ProjektInfo* pi, bool snap, bool fit) {
    if (out == nullptr) return false;
    *out = SIZE{0, 0};
    CGraphics* w = Main();
    if (w == nullptr || pi == nullptr) return false;
    double aspect = pi->pi_AspectRatio;
    // An unusable ratio is replaced by that of the resolution, so 1280x720 gives about 1.78. If
    // the resolution is unusable too, ComputePreviewSizeFor falls back to 4:3.
    if (!(aspect >= 0.1 && aspect <= 10.0) && pi->pi_Res[0] > 0 && pi->pi_Res[1] > 0)
        aspect = static_cast<double>(pi->pi_Res[0]) / pi->pi_Res[1];
    std::function<bool(SIZE)> fits;
    // Without fit the function stays empty, which skips the search. The captured window pointer is
    // used only during this call.
    if (fit) fits = [w](SIZE video) { return WindowFitsWorkArea(w, video); };
    *out = ComputePreviewSizeFor(VideoSizeOf(w), pi->pi_Res[1], aspect, snap, fits);
    return true;
}

bool FitMainPreviewToProject(ProjektInfo* pi, uint32_t options) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
    CGraphics* w = Main();
    SIZE size{};
    if (w == nullptr || !ComputePreviewSize(&size, pi, (options & kFitPreviewSnap) != 0,
                                            (options & kFitPreviewIntoScreen) != 0))
        return false;
    if (w->IsFullScreen()) {
        // The full-screen window keeps the screen; its monitor follows the project's picture.
        w->UpdateMonitorPlacement();
    } else if ((options & kFitPreviewWithoutAsking) != 0) {
        SetPreviewVideoSize(size.cx, size.cy, 1, false);
    } else {
        SetPreviewVideoSizeChecked(pi, size.cx, size.cy);
    }
    // The outcome of the size calls is not looked at: the event is sent and true returned even if
    // the user cancelled the question.
    BroadcastProjectEvent(pi, nullptr, kProjectEventVideoFormat, 0);
    return true;
}

int32_t GetPreviewVideoWidth() {
    CGraphics* w = Main();
    return w != nullptr ? VideoSizeOf(w).cx : 0;
}

int32_t GetPreviewVideoHeight() {
    CGraphics* w = Main();
    return w != nullptr ? VideoSizeOf(w).cy : 0;
}

SIZE GetMaxPreviewVideoSize() {
    CGraphics* w = Main();
    RECT work{};
    if (w == nullptr || !WorkAreaOf(w, &work))
        return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The reverse of ClientFor: the margins are taken off a client area as large as the work area.
    const RECT video = GraphicsVideoRect(RECT{0, 0, work.right - work.left, work.bottom - work.top}, w->Margins());
    return SIZE{video.right - video.left, video.bottom - video.top};
}

bool SetPreviewVideoSize(int32_t width, int32_t height, int32_t, bool) {
    CGraphics* w = Main();
    if (w == nullptr || width < 1 || height < 1) return false;
    if (layout::ILayoutWndManager* manager = layout::GetLayoutManager()) {
        auto* managed = dynamic_cast<CGraphicsLayoutWnd*>(w);
        // When a layout manager exists, only a window that this manager holds can be sized; others
        // are refused, not resized behind the layout's back.
        if (managed == nullptr || managed->layout::CLayoutWnd::GetLayoutManager() != manager) return false;
        SetThroughLayout(managed, manager, width, height);
    } else {
        SetOnWindow(w, width, height);
    }
    // Measured afresh, because the layout or the system may have limited the window. True means
    // the exact size was reached.
    const SIZE now = VideoSizeOf(w);
    return now.cx == width && now.cy == height;
}

bool SetPreviewVideoSizeChecked(ProjektInfo*, int32_t width, int32_t height) {
    CGraphics* w = Main();
    if (w == nullptr) return false;
    bool accepted = false;
    RECT work{};
    // Compares the video area alone with the work area: 2560x1440 on a work area of 1920x1040
    // brings up the question.
    if (WorkAreaOf(w, &work) && (work.right - work.left < width || work.bottom - work.top < height)) {
        char text[1024];
        // The message text is the format string, so each translation must take four long values in
        // this order: wanted width and height, then work area width and height.
        std::snprintf(text, sizeof text, LoadMessageText(kStringVideoSizeAboveWorkArea).c_str(),
                      static_cast<long>(width), static_cast<long>(height), static_cast<long>(work.right - work.left),
                      static_cast<long>(work.bottom - work.top));
        // Any answer other than the first button leaves the window as it is.
        if (AskTwoButtonsRememberedByKey(text, kStringIgnore, kStringCancelSize, kVideoSizeQuestionPrefix,
                                         kVideoSizeQuestionNumber, w->m_hWnd, kExclamationIcon) != 1)
            return false;
        accepted = true;
    }
    return SetPreviewVideoSize(width, height, 1, accepted);
}

void RelayoutGraphicsWindows(ProjektInfo*, SIZE, double, double) {
    // The arguments are not used: all registered windows are refreshed, whichever project they
    // show.
    for (CGraphicsEx* w : RegisteredGraphicsWindows()) {
        w->UpdateMonitorPlacement();
        w->UpdateTitle();
    }
}
