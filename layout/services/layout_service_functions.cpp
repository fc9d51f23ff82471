/*
 * Looks up the application's layout manager afresh on each call and passes the request on, so that
 * a manager installed later is used from the next call. No manager pointer is kept here. Queries
 * about the current layout go through CurrentLayout, and switches of windows or options end in
 * ApplyLayoutWindows, which packs them into one request. The monitor helpers at the end work on
 * their arguments and the system's monitors alone.
 */
#include "layout/services/layout_service_functions.h"

#include <cmath>
#include <cstdlib>

#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "platform/ui/registered_messages.h"

namespace layout {
namespace {

// XOR with this mask flips both bits at once: embedded alone becomes free alone, and the reverse.
constexpr int32_t kKindBits = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE;

// Every source of the layout engine knows the message by its number.
const UINT g_displayChangeNoTopmost = RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");

// Null stands both for no manager and for a manager without a current layout, so callers need a
// single check.
CLayout* CurrentLayout() {
    CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr ? manager->GetCurrentLayout() : nullptr;
}

}  // namespace

// A dynamic_cast of null gives null, so an absent manager needs no check of its own.
CLayoutWndManager* GetAppLayoutManager() { return dynamic_cast<CLayoutWndManager*>(GetLayoutManager()); }

_tLayoutWndID GetLayoutVisibleWindows() {
    const CLayout* layout = CurrentLayout();
    return layout != nullptr ? layout->GetVisibleWindows() : 0;
}

int32_t GetLayoutOptions() {
    const CLayout* layout = CurrentLayout();
    return layout != nullptr ? layout->GetOptions() : 0;
}

void ActivateLayout(_tLayoutNumber number) {
    if (CLayoutWndManager* manager = GetAppLayoutManager()) manager->ActivateLayout(number);
}

bool SelectLayoutByName(const char* name) {
    CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr && manager->ActivateLayoutByName(name);
}

// The result tells whether there was a current layout to reset, not what the selection by name
// answered.
bool ResetCurrentLayoutToPreset() {
    const CLayout* layout = CurrentLayout();
    if (layout == nullptr) return false;
    // A copy, because the selection can change the layout's original preset while the name is
    // still in use.
    const std::string preset = layout->GetOriginalPreset().empty() ? "_default" : layout->GetOriginalPreset();
    SelectLayoutByName(preset.c_str());
    return true;
}

// The fallback is not 0, because 0 is a real layout number, LAYOUT_NUM_EDIT.
_tLayoutNumber GetCurrentLayoutNumber() {
    const CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr ? manager->GetCurrentNumber() : LAYOUT_NUM_DEFAULT;
}

_tLayoutNumber GetReturnLayoutNumber() {
    const CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr ? manager->GetReturnNumber() : LAYOUT_NUM_DEFAULT;
}

void SetReturnLayoutNumber(_tLayoutNumber number) {
    if (CLayoutWndManager* manager = GetAppLayoutManager()) manager->SetReturnNumber(number);
}

bool HasOtherKindOfCurrentLayout() {
    CLayoutWndManager* manager = GetAppLayoutManager();
    // A non-null `current` implies a non-null `manager`, which the loop below relies on.
    const CLayout* current = manager != nullptr ? manager->GetCurrentLayout() : nullptr;
    if (current == nullptr) return false;
    const int32_t kind = current->GetOptions();
    for (const CLayout* other : manager->GetLayouts()) {
        if (other == current || other->GetNumber() != current->GetNumber()) continue;
        // The XOR leaves a bit set where the two layouts differ. Against an embedded layout a free
        // one counts, but one with both bits or neither differs in a single bit and does not.
        const int32_t differ = (other->GetOptions() ^ kind);
        if ((differ & LAYOUT_OPT_EMBEDDED) && (differ & LAYOUT_OPT_FREE)) return true;
    }
    return false;
}

// The check demands that both bits differ, which is exactly the kind the XOR then asks for.
void ToggleLayoutKind() {
    if (!HasOtherKindOfCurrentLayout()) return;
    ApplyLayoutWindows(GetLayoutVisibleWindows(), GetLayoutOptions() ^ kKindBits, kSwitchKind, 0, 0);
}

void ReapplyCurrentLayout() { ApplyLayoutWindows(GetLayoutVisibleWindows(), GetLayoutOptions(), kSwitchForce, 0, 0); }

void ApplyLayoutWindows(_tLayoutWndID visibleWindows, int32_t options, int32_t flags, _tLayoutWndID maximize,
                        _tLayoutWndID restore) {
    // The request is filled by position. The window sets are easily swapped, so keep this order in
    // step with the fields of LayoutSwitchRequest.
    if (CLayoutWndManager* manager = GetAppLayoutManager())
        manager->SwitchLayout(LayoutSwitchRequest{visibleWindows, options, flags, maximize, restore});
}

int32_t SetLayoutTracking(int32_t on) {
    CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr ? manager->SetWindowsTracking(on) : 0;
}

int32_t SetLayoutWindowsEditFlag(int32_t on) {
    CLayoutWndManager* manager = GetAppLayoutManager();
    return manager != nullptr ? manager->SetWindowsEditFlag(on) : 0;
}

void ReportLayoutWindowRect(_tLayoutWndID id, const RECT* rect, int flags) {
    if (CLayoutWndManager* manager = GetAppLayoutManager()) manager->ReportWindowRect(id, rect, flags);
}

// Bits outside the mask are ignored: 3 and 0x803 are the same kind, 1 and 3 are not.
bool IsSameLayoutKind(int32_t a, int32_t b) { return ((a ^ b) & kKindBits) == 0; }

bool GetMonitorInfoOf(HMONITOR monitor, MONITORINFO* info) {
    if (monitor == nullptr || info == nullptr) return false;
    // The system reads the size to tell which structure it was given, and the call fails without
    // it.
    info->cbSize = sizeof(MONITORINFO);
    return ::GetMonitorInfo(monitor, info) != FALSE;
}

bool MapRectToMonitor(const RECT* reference, RECT* rect) {
    if (reference == nullptr || rect == nullptr) return false;
    // With MONITOR_DEFAULTTONULL a rectangle off every screen gives null instead of the nearest
    // monitor.
    HMONITOR target = MonitorFromRect(reference, MONITOR_DEFAULTTONULL);
    if (target == nullptr) return false;
    HMONITOR own = MonitorFromRect(rect, MONITOR_DEFAULTTONULL);
    if (own == target) return false;
    // With both work areas the same the scale is 1 and the offset cancels out, so the corner stays
    // put and the result is still true.
    if (own == nullptr) own = target;
    MONITORINFO a{}, b{};
    if (!GetMonitorInfoOf(target, &a) || !GetMonitorInfoOf(own, &b)) return false;
    const RECT& to = a.rcWork;
    const RECT& from = b.rcWork;
    // Doubles keep the division below from truncating, and the check keeps it from dividing by
    // zero.
    const double fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
    if (fromWidth <= 0 || fromHeight <= 0) return false;
    // Taken before the corner is overwritten, since the far edges are rebuilt from it.
    const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
    // For example, left 250 in a work area from 0 to 1000, carried to one from 1000 to 3000,
    // becomes 1000 + 250 * 2000 / 1000 = 1500.
    rect->left = to.left + static_cast<LONG>(std::lround((rect->left - from.left) * (to.right - to.left) / fromWidth));
    rect->top = to.top + static_cast<LONG>(std::lround((rect->top - from.top) * (to.bottom - to.top) / fromHeight));
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return true;
}

// Callers share one vector that lives as long as the program. It is emptied on each call, so
// entries added through an earlier reference are gone after the next one.
std::vector<_tLayoutDescription>& GetBuiltInLayoutBlock() {
    static std::vector<_tLayoutDescription> block;
    (void)g_displayChangeNoTopmost;
    block.clear();
    return block;
}

}  // namespace layout
