/*
 * Guards common window and dialog-item calls with a test that the window exists. Item functions
 * test the dialog first and then the item, either by passing the item to the matching window
 * function or by looking up its raw handle. For most setters, true says that the call was made,
 * not that it had an effect. The list functions apply the single-item form to each id until a
 * zero.
 */
#include "gui/windows/safe_windows.h"

#include <vector>

#include "platform/desktop/controls.h"

// The handle test also refuses an object whose window was never created or is already destroyed.
bool IsWindowSafe(const CWnd* window) { return window != nullptr && ::IsWindow(window->m_hWnd); }

bool EnableWindowSafe(CWnd* window, bool enable) {
    if (!IsWindowSafe(window)) return false;
    ::EnableWindow(window->m_hWnd, enable);
    // EnableWindow reports the earlier state and not success, so its answer is not passed on.
    return true;
}

bool EnableDlgItemSafe(CWnd* dialog, int id, bool enable) {
    if (!IsWindowSafe(dialog)) return false;
    // A missing item comes back as null and is refused by the check in EnableWindowSafe.
    return EnableWindowSafe(dialog->GetDlgItem(id), enable);
}

bool EnableDlgItems(CWnd* dialog, bool enable, const int* ids) {
    if (!IsWindowSafe(dialog)) return false;
    bool result = true;
    // A missing item does not stop the walk, and each result replaces the one before: for {5, 6,
    // 0} with 5 missing, 6 is still handled and decides the answer.
    for (; ids != nullptr && *ids != 0; ++ids) result = EnableDlgItemSafe(dialog, *ids, enable);
    return result;
}

bool IsWindowEnabledSafe(const CWnd* window) { return IsWindowSafe(window) && ::IsWindowEnabled(window->m_hWnd); }

bool ShowWindowSafe(CWnd* window, int command) {
    if (!IsWindowSafe(window)) return false;
    // A sideways cast: it succeeds only when the object's real class also implements the
    // interface, so the caller has to pass the control's own object and not a generic wrapper.
    if (auto* combo = dynamic_cast<IQZSkinnedComboBoxShow*>(window)) {
        combo->Show(command);
    } else {
        ::ShowWindow(window->m_hWnd, command);
    }
    return true;
}

bool ShowDlgItemSafe(CWnd* dialog, int id, int command) {
    if (!IsWindowSafe(dialog)) return false;
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    if (item == nullptr) return false;
    // The item's own object (a skinned control) when it has one.
    CWnd* object = CWnd::FromHandlePermanent(item);
    // FromHandle's wrapper is a plain CWnd and so takes the ordinary ShowWindow path.
    return ShowWindowSafe(object != nullptr ? object : CWnd::FromHandle(item), command);
}

bool ShowDlgItems(CWnd* dialog, int command, const int* ids) {
    if (!IsWindowSafe(dialog)) return false;
    bool result = true;
    for (; ids != nullptr && *ids != 0; ++ids) result = ShowDlgItemSafe(dialog, *ids, command);
    return result;
}

bool IsWindowVisibleSafe(const CWnd* window) { return IsWindowSafe(window) && ::IsWindowVisible(window->m_hWnd); }

bool FocusWindowSafe(CWnd* window, bool focus) {
    if (!IsWindowSafe(window) || !focus) return false;
    ::SetFocus(window->m_hWnd);
    return true;
}

bool FocusDlgItemSafe(CWnd* dialog, int id, bool focus) {
    if (!IsWindowSafe(dialog)) return false;
    return FocusWindowSafe(dialog->GetDlgItem(id), focus);
}

bool GetDlgItemRectSafe(CWnd* dialog, int id, RECT* rect) {
    if (!IsWindowSafe(dialog) || rect == nullptr) return false;
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    if (item == nullptr) return false;
    RECT r;
    ::GetWindowRect(item, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(dialog->m_hWnd, &corners[0]);
    ::ScreenToClient(dialog->m_hWnd, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

// The rectangle is in the dialog's client coordinates. A null insertAfter means HWND_TOP to
// SetWindowPos, so pass SWP_NOZORDER to keep the item's place in the order.
bool SetDlgItemRectSafe(CWnd* dialog, int id, const CWnd* insertAfter, const RECT& rect, UINT flags) {
    if (!IsWindowSafe(dialog)) return false;
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    if (item == nullptr) return false;
    ::SetWindowPos(item, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, rect.left, rect.top,
                   rect.right - rect.left, rect.bottom - rect.top, flags);
    return true;
}

bool SetDlgItemTextSafe(CWnd* dialog, int id, const char* text) {
    if (!IsWindowSafe(dialog)) return false;
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    if (item == nullptr) return false;
    ::SetWindowText(item, text != nullptr ? text : "");
    return true;
}

int GetWindowTextSafe(const CWnd* window, CString* text) {
    if (!IsWindowSafe(window) || text == nullptr) return -1;
    const int length = ::GetWindowTextLength(window->m_hWnd);
    // One extra byte for the terminator, so an empty text still gets a valid one-byte buffer.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const int read = ::GetWindowText(window->m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    *text = CString(buffer.data());
    return read;
}

bool SetWindowTextSafe(CWnd* window, const char* text) {
    if (!IsWindowSafe(window)) return false;
    ::SetWindowText(window->m_hWnd, text != nullptr ? text : "");
    return true;
}

bool ScreenToParentClientSafe(const CWnd* window, RECT* rect) {
    if (!IsWindowSafe(window) || rect == nullptr) return false;
    // For an owned popup GetParent returns the owner, whose client area is not what the popup is
    // positioned in, so only child windows go on.
    if ((::GetWindowLongPtr(window->m_hWnd, GWL_STYLE) & WS_CHILD) == 0) return false;
    HWND parent = ::GetParent(window->m_hWnd);
    if (parent == nullptr) return false;
    // The rectangle is both input and output; it is written only after every check has passed.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

bool GetWindowRectSafe(const CWnd* window, RECT* rect) {
    if (!IsWindowSafe(window) || rect == nullptr) return false;
    return ::GetWindowRect(window->m_hWnd, rect) != FALSE;
}

bool AdjustRectToWindowStyle(const CWnd* window, RECT* rect) {
    if (!IsWindowSafe(window) || rect == nullptr) return false;
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(window->m_hWnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(window->m_hWnd, GWL_EXSTYLE));
    // Child windows have no menu bar, so no menu height is added for them.
    const bool menu = (style & WS_CHILD) == 0 && plat::ui::GetWindowMenuBar(window->m_hWnd) != nullptr;
    return ::AdjustWindowRectEx(rect, style, menu, exStyle) != FALSE;
}

bool CheckDlgButtonSafe(CWnd* dialog, int id, UINT check) {
    if (!IsWindowSafe(dialog)) return false;
    ::CheckDlgButton(dialog->m_hWnd, id, check);
    return true;
}

UINT IsDlgButtonCheckedSafe(CWnd* dialog, int id) {
    // 0 is also BST_UNCHECKED, so a missing dialog looks the same as an unchecked button.
    if (!IsWindowSafe(dialog)) return 0;
    return ::IsDlgButtonChecked(dialog->m_hWnd, id);
}

bool SetButtonCheckSafe(CWnd* button, int check) {
    if (!IsWindowSafe(button)) return false;
    ::SendMessage(button->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    return true;
}

int GetButtonCheckSafe(CWnd* button) {
    if (!IsWindowSafe(button)) return 0;
    return static_cast<int>(::SendMessage(button->m_hWnd, BM_GETCHECK, 0, 0));
}
