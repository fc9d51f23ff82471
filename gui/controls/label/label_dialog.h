#pragma once
// The in-place text editor: a small borderless window laid over a control
// (a tool bar button, a tree-list item) holding one edit field with the
// current label, fully selected. Return or a loss of focus accepts the text,
// Escape cancels; either way the window destroys itself, tells its listeners
// and deletes itself. Listeners read the text, whether it was cancelled and
// whose label it was inside OnLabelDlgClosed; the object is gone afterwards.
//
// Always made with new. Once Create succeeded the creator never deletes it;
// when Create fails there is no window and the creator still owns it.

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CQZ_LabelDlgListener : public virtual CQZ_Listener {
public:
    ~CQZ_LabelDlgListener() override = default;
    virtual void OnLabelDlgClosed(CQZ_Sender* /*sender*/) {}
};

class CQZ_LabelDlgListenerAccu : public CQZ_TypedListenerAccu<CQZ_LabelDlgListener> {
public:
    static constexpr uint32_t kClosed = 0x1;

protected:
    void NotifyClosed(CQZ_Sender* sender);

private:
    bool notifying_ = false;
};

// The window class of the editor and its edit field's id.
inline constexpr const char* kLabelDialogClassName = "QZLabelDlg";
inline constexpr int kLabelDialogEditId = 101;
// State bits.
inline constexpr uint32_t kLabelDialogDestroyed = 0x1;
inline constexpr uint32_t kLabelDialogCancelled = 0x2;

class CQZ_LabelDlg : public CDialog, public CQZ_LabelDlgListenerAccu {
public:
    CQZ_LabelDlg() = default;

    // Registers the class once (a second registration finds it there) and
    // creates the window with id 0xFFFF; false when the window cannot be made.
    bool Create(CWnd* owner, const char* text, const RECT& rect, CWnd* parent, DWORD style, DWORD styleEx);
    // Copies the edited text and destroys the window; the first close wins.
    void Close(bool cancel);
    void OnOK() override { Close(false); }
    void OnCancel() override { Close(true); }

    CWnd* GetOwner() const { return owner_; }
    // The edit field's text while it exists (kept), else the kept text.
    CString GetText();
    uint32_t GetState() const { return state_; }
    void SetState(uint32_t set, uint32_t clear) { state_ = (state_ | set) & ~clear; }
    CEdit& GetEdit() { return edit_; }

    BOOL PreTranslateMessage(MSG* msg) override;

    ~CQZ_LabelDlg() override = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void OnCreated();

    CWnd* owner_ = nullptr;
    CString text_;
    uint32_t state_ = 0;
    CEdit edit_;
};
