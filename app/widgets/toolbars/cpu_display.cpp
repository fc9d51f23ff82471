/*
 * Keeps a registry of windows that show the CPU load and writes each broadcast value into their
 * controls. RegisterCPUDisplay must run once the window's child controls exist, since it searches
 * for them. Both broadcasts walk a copy of the registry, while an owner's destructor takes it out
 * of the registry itself. Texts come from string resources with built-in fallbacks.
 */
#include "app/widgets/toolbars/cpu_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/text/text_helpers.h"

namespace {

// User-interface thread only, like the windows it holds.
std::vector<CCPUDisplayOwnerBase*>& Registry() {
    static std::vector<CCPUDisplayOwnerBase*> owners;
    return owners;
}

HWND OwnerWindow(const CCPUDisplayOwnerBase* owner) {
    // A cross cast from the mix-in to the window class of the same object; an owner that is no
    // CWnd gives null, and the search then finds nothing.
    const auto* window = dynamic_cast<const CWnd*>(owner);
    return window != nullptr ? window->m_hWnd : nullptr;
}

}  // namespace

HWND FindDescendantControl(HWND window, int id) {
    if (window == nullptr) return nullptr;
    // A direct child first, then the children's children depth first.
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == id) return child;
    // Reached only when no direct child matches. Below that level the order is by branch: a deep
    // match under the first child wins over a shallower one under the second.
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND found = FindDescendantControl(child, id)) return found;
    return nullptr;
}

HWND CCPUDisplayOwnerBase::CPULoadControl() const { return FindDescendantControl(OwnerWindow(this), IDC_EDIT_CPU_LOAD); }

void CCPUDisplayOwnerBase::ShowCPULoad(double percent) {
    const HWND control = CPULoadControl();
    if (control == nullptr) return;
    // 49.4 becomes floor(49.9) = 49 and 49.5 becomes 50. NaN and infinity show as 0, as they have
    // no integer value.
    const long rounded = std::isfinite(percent) ? std::lround(std::floor(percent + 0.5)) : 0;
    // The resource text is used as the format, so it must keep exactly one %ld to match the long
    // argument.
    const std::string format = LoadStringTempOr(IDS_CPU_LOAD_VALUE, "%ld%%");
    char text[64] = {};
    std::snprintf(text, sizeof text, format.c_str(), rounded);
    ::SetWindowText(control, text);
}

void CCPUDisplayOwnerBase::ClearCPULoad() {
    if (const HWND control = CPULoadControl())
        ::SetWindowText(control, LoadStringTempOr(IDS_CPU_LOAD_NONE, "---").c_str());
}

CCPUDisplayOwnerBase::~CCPUDisplayOwnerBase() { UnregisterCPUDisplayOwner(this); }

bool RegisterCPUDisplay(CCPUDisplayOwnerBase* owner) {
    if (owner == nullptr) return false;
    const HWND window = OwnerWindow(owner);
    // The label is set before the display is looked for, so a window with only the label still
    // gets its text although the result is false.
    if (const HWND label = FindDescendantControl(window, IDC_EDIT_CPU_LOAD_TEXT))
        ::SetWindowText(label, LoadStringTempOr(IDS_CPU_LOAD_LABEL, "CPU:").c_str());
    if (owner->CPULoadControl() == nullptr) return false;
    // Registering twice keeps one entry, but the WM_USER below is posted each time.
    if (!IsCPUDisplayRegistered(owner)) Registry().push_back(owner);
    ::PostMessage(window, WM_USER, 0, 0);
    return true;
}

void UnregisterCPUDisplayOwner(CCPUDisplayOwnerBase* owner) { std::erase(Registry(), owner); }

bool IsCPUDisplayRegistered(const CCPUDisplayOwnerBase* owner) {
    return std::find(Registry().begin(), Registry().end(), owner) != Registry().end();
}

void BroadcastCPULoad(double percent) {
    const std::vector<CCPUDisplayOwnerBase*> owners = Registry();  // an owner may leave meanwhile
    for (CCPUDisplayOwnerBase* owner : owners) owner->ShowCPULoad(percent);
}

void BroadcastCPULoadCleared() {
    const std::vector<CCPUDisplayOwnerBase*> owners = Registry();
    for (CCPUDisplayOwnerBase* owner : owners) owner->ClearCPULoad();
}
