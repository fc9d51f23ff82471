// CDialog: a dialog window from a template (a resource by name or id, or a
// template in memory), modal (DoModal runs the dialog manager's modal loop,
// the owner disabled meanwhile) or modeless (Create, CreateIndirect). The
// dialog window is tied to the object before WM_INITDIALOG, so OnInitDialog
// and the message map see every message from then on; messages of the modal
// loop pass PreTranslateMessage first.
//
// Data exchange: UpdateData runs DoDataExchange; a DDX_/DDV_ function that
// cannot read or accept a control's value tells the user (AfxMessageBox), puts
// the focus on that control and stops the exchange: UpdateData answers FALSE
// and OnOK keeps the dialog open.
#pragma once

#include <exception>

#include "platform/afx/wnd.h"
#include "platform/resources/resources.h"

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "data exchange stopped"; }
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
    // The control `id` of the dialog; a missing control fails the exchange.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last control (selecting an edit's text) and stops the exchange.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the group starting at `id` (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Ties control `id` to `control` (subclassing it) the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max);
// Limits the edit on loading; refuses a longer text on saving.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(const char* templateName, CWnd* parent = nullptr);

    // Where the template comes from, first match: the resource name (with its
    // dialog-init data, if any), the template handle, the template pointer
    // (with m_lpDialogInit).
    const char* m_lpszTemplateName = nullptr;
    HGLOBAL m_hDialogTemplate = nullptr;
    const DLGTEMPLATE* m_lpDialogTemplate = nullptr;
    const void* m_lpDialogInit = nullptr;
    size_t m_nDialogInitSize = 0;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

    // IDOK, IDCANCEL or EndDialog's value; -1 when the dialog cannot be made.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const char* templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DLGTEMPLATE* dialog, CWnd* parent = nullptr, const void* dialogInit = nullptr,
                        size_t dialogInitSize = 0);
    BOOL InitModalIndirect(const DLGTEMPLATE* dialog, CWnd* parent = nullptr, const void* dialogInit = nullptr,
                           size_t dialogInitSize = 0);

    // Loads the controls (UpdateData(FALSE)); TRUE: the first control gets the focus.
    virtual BOOL OnInitDialog();
    // Saves the controls; ends with IDOK only when that succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL PreTranslateMessage(MSG* msg) override;
    // Commands the dialog does not handle go on to the thread's object.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void GotoDlgCtrl(CWnd* control);

protected:
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    LRESULT OnCommandHelp(WPARAM, LPARAM);

private:
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool Source(plat::desktop::DialogSource& source) const;
};
