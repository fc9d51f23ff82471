// Control bars: child windows of a frame docked along its top or bottom edge
// at their own height and the frame's full width; the frame's RecalcLayout
// stacks them (top bars downwards, bottom bars upwards, in the order they
// were made) and gives the view what is left. A bar passes the commands and
// notifications of its controls on to its frame, and at idle time sets its
// controls' states along the frame's command route.
#pragma once

#include "platform/afx/frame.h"

inline constexpr DWORD CBRS_TOP = 0x1000;
inline constexpr DWORD CBRS_BOTTOM = 0x8000;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
    DECLARE_MESSAGE_MAP()
public:
    DWORD m_dwStyle = CBRS_TOP;
    CFrameWnd* GetParentFrame() const;
    // The bar's height when docked (its window's height as made).
    virtual int FixedHeight() const;
    // Sets the states of the bar's controls from `target`'s update handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM);

protected:
    int height_ = 0;
};

// A bar made from a dialog template, which must describe a child window
// (WS_CHILD): its items become the bar's controls.
class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    using CControlBar::Create;  // the base forms stay callable beside this class's own
    // False when the template is missing, not a child window, or cannot be made.
    BOOL Create(CWnd* parent, UINT templateId, DWORD barStyle, UINT id);

private:
    static INT_PTR BarProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
};
