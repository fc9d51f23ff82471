/*
 * Carries press and hover events from an opener control to its registered listeners, and reaches
 * the window of the object that the opener is a base of.
 */
#include "gui/controls/drop_down_opener.h"

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

void CQZ_DropDownContainerOpenerListenerAccu::NotifyOpenerPressed(CQZ_Sender* sender, int32_t value) {
    NotifyEach(kOpenerPressed, [&](IQZ_DropDownContainerOpenerListener& l) { l.OnOpenerPressed(sender, value); });
}

void CQZ_DropDownContainerOpenerListenerAccu::NotifyOpenerHover(CQZ_Sender* sender, int32_t value) {
    NotifyEach(kOpenerHover, [&](IQZ_DropDownContainerOpenerListener& l) { l.OnOpenerHover(sender, value); });
}

CQZ_DropDownContainerOpener::~CQZ_DropDownContainerOpener() {
    // A listener may remove itself while it hears of this; the walk skips the removed.
    Walk([this](const Node& node) {
        // The list stores plain listener nodes; the cast finds the opener interface, and a node
        // without it is passed over.
        auto* listener = dynamic_cast<IQZ_DropDownContainerOpenerListener*>(node.listener);
        if (listener != nullptr) listener->OnOpenerDestroyed(this);
        return true;
    });
    RemoveAll();
}

HWND CQZ_DropDownContainerOpener::OpenerWindow() {
    // A cross-cast: the opener does not derive from CWnd, but the complete object may do so beside
    // it.
    auto* window = dynamic_cast<CWnd*>(this);
    return window != nullptr ? window->m_hWnd : nullptr;
}

bool CQZ_DropDownContainerOpener::GetOpenerRect(RECT* rect) {
    HWND window = OpenerWindow();
    if (rect == nullptr || window == nullptr) return false;
    return ::GetWindowRect(window, rect) != FALSE;
}

LRESULT CQZ_DropDownContainerOpener::SendToOpener(UINT message, WPARAM wParam) {
    HWND window = OpenerWindow();
    return window != nullptr ? ::SendMessage(window, message, wParam, 0) : 0;
}

void CQZ_DropDownContainerOpener::SendOpenerPressed(int32_t value) {
    // The sender lives on the stack for the length of the call, so a listener must not keep the
    // pointer.
    CQZ_Sender sender(this, value);
    NotifyOpenerPressed(&sender, value);
}

void CQZ_DropDownContainerOpener::SendOpenerHover(int32_t value) {
    CQZ_Sender sender(this, value);
    NotifyOpenerHover(&sender, value);
}
