#pragma once
// Safe forms of common window and dialog-item calls: each first checks that
// the window (or the dialog holding the item) exists, and answers a fixed
// "no window" result otherwise, so callers need no checks of their own.

#include "platform/afx/wnd.h"

// What a skinned combo box offers ShowWindowSafe: it shows itself (or its
// replacement drop-down window) its own way. The skinned combo box control
// implements it.
class IQZSkinnedComboBoxShow {
public:
    virtual ~IQZSkinnedComboBoxShow() = default;
    // A show command as for ShowWindow; the answer of the call it makes.
    virtual BOOL Show(int command) = 0;
};

// The window object stands for a window that exists.
bool IsWindowSafe(const CWnd* window);

bool EnableWindowSafe(CWnd* window, bool enable);
bool EnableDlgItemSafe(CWnd* dialog, int id, bool enable);
// Ids end with 0; the result of the last, true for an empty list.
bool EnableDlgItems(CWnd* dialog, bool enable, const int* ids);
bool IsWindowEnabledSafe(const CWnd* window);
bool ShowWindowSafe(CWnd* window, int command);
bool ShowDlgItemSafe(CWnd* dialog, int id, int command);
bool ShowDlgItems(CWnd* dialog, int command, const int* ids);
bool IsWindowVisibleSafe(const CWnd* window);
// False also when focus is not wanted.
bool FocusWindowSafe(CWnd* window, bool focus);
bool FocusDlgItemSafe(CWnd* dialog, int id, bool focus);
// The item's window rectangle in the dialog's client coordinates.
bool GetDlgItemRectSafe(CWnd* dialog, int id, RECT* rect);
bool SetDlgItemRectSafe(CWnd* dialog, int id, const CWnd* insertAfter, const RECT& rect, UINT flags);
bool SetDlgItemTextSafe(CWnd* dialog, int id, const char* text);
// The text's length; -1 without a window or a string.
int GetWindowTextSafe(const CWnd* window, CString* text);
bool SetWindowTextSafe(CWnd* window, const char* text);
// Screen to the parent's client coordinates, for child windows only.
bool ScreenToParentClientSafe(const CWnd* window, RECT* rect);
bool GetWindowRectSafe(const CWnd* window, RECT* rect);
// A client rectangle grown to the window rectangle of the window's styles and menu.
bool AdjustRectToWindowStyle(const CWnd* window, RECT* rect);
bool CheckDlgButtonSafe(CWnd* dialog, int id, UINT check);
UINT IsDlgButtonCheckedSafe(CWnd* dialog, int id);
bool SetButtonCheckSafe(CWnd* button, int check);
int GetButtonCheckSafe(CWnd* button);
