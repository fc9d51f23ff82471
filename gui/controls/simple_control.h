#pragma once
// The common base of the library's simple skinned controls: a static window
// joined with the control base, keeping its own copy of the window's
// geometry and text. Position, size, text and visibility queries of the
// control base are answered from that copy, and every change of geometry,
// text or the enabled bit reaches the property-changed listeners (events 7,
// 8, 13 and 6). It never erases a background and wants every key; keys go
// to the parent first.

#include <cstdint>

#include "gui/controls/control_base.h"
#include "platform/afx/controls.h"

// Property-changed events of a simple control.
inline constexpr int32_t kSimpleControlMoved = 7;
inline constexpr int32_t kSimpleControlResized = 8;
inline constexpr int32_t kSimpleControlTextSet = 13;
// Bit 0 of the state word: the control is enabled (in every derived control).
inline constexpr uint32_t kSimpleControlEnabled = 0x1;

class CQZ_SimpleControl : public CStatic, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_SimpleControl)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_SimpleControl();
    ~CQZ_SimpleControl() override;

    // ShowWindow with the command while a window exists; 0 without one.
    virtual BOOL Show(int command);
    virtual void Reserved(int32_t) {}
    virtual CString GetControlText() const;
    // Stores the text and tells the listeners (event 13, the dialog control id as value).
    virtual void SetControlText(CString text);

    // Parent, text, position and client rectangle from the live window.
    void UpdateGeometry();
    // The WM_CREATE step; a null structure only updates the geometry.
    void InitFromCreateStruct(const CREATESTRUCT* create);
    // AlignWindowToWindow with this control's window (no extra placement flags).
    void AlignToWindow(const CWnd* reference, int32_t referenceEdges, int32_t ownEdges, bool stretch,
                       const POINT* offset);

    // Control-base answers from the kept copy.
    CQZPoint<int> GetPosition() const override;
    // Moves the window; the kept position follows with WM_MOVE.
    void SetPosition(int x, int y) override;
    CQZSize<int> GetSize() const override;
    void SetSize(int cx, int cy) override;
    EVisibility GetVisibility() const override;
    void SetVisibility(EVisibility visibility) override;
    CString GetText() const override;
    // Sets the window text (arriving through WM_SETTEXT); lost without a window.
    void SetText(CString text) override;

    // The parent window captured by UpdateGeometry (null before).
    HWND GetCapturedParent() const { return parent_; }
    const RECT& GetClientRectCopy() const { return client_; }

    conceptual::Property<CQZ_SimpleControl, CString, conceptual::kReadWrite> propControlText;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Message handlers; derived controls call those of WM_SIZE, WM_MOVE,
    // WM_ENABLE and WM_SETTEXT from their own.
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackgroundMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLengthMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUpMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysKeyUpMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam);

private:
    // The window's rectangle in its parent's client coordinates.
    RECT WindowRectInParent() const;
    void Notify(int32_t event, uint32_t value);
    // Sends the key to the captured parent, then default processing.
    LRESULT ForwardKey(UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_ = nullptr;
    RECT client_{0, 0, 0, 0};
    int32_t x_ = 0;
    int32_t y_ = 0;
    CString text_;
    CQZ_SimpleControl* simpleSelf_ = nullptr;
};

// Converts the rectangle from screen to the parent's client coordinates
// when both pointers are set and the window is a child with a parent;
// otherwise leaves it as it is.
void ScreenToParentClient(const CWnd* window, RECT* rect);
