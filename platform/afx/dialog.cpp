#include "platform/afx/dialog.h"

#include <utility>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resources.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// In-memory templates come without a size: reads stop this far in.
constexpr size_t kUnsizedTemplate = 1 << 16;

struct ModalDialogs {
    std::vector<CDialog*> stack;  // innermost last
    HHOOK hook = nullptr;
};
thread_local ModalDialogs t_modal;

// The modal loop's message filter: the innermost dialog's objects see each
// message before the dialog manager does.
LRESULT ModalFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && !t_modal.stack.empty()) {
        CDialog* dialog = t_modal.stack.back();
        if (dialog->m_hWnd && CWnd::WalkPreTranslateTree(dialog->m_hWnd, reinterpret_cast<MSG*>(lParam))) return TRUE;
    }
    return CallNextHookEx(t_modal.hook, code, wParam, lParam);
}

// Idle work of the modal loop: the dialog gets WM_KICKIDLE with a growing
// count while the queue stays empty and its answer is not 0; the thread's
// object decides which messages start a new idle period.
class KickIdle final : public plat::desktop::ModalIdle {
public:
    explicit KickIdle(CDialog* dialog) : dialog_(dialog) {}
    BOOL OnIdle(LONG count) override {
        return dialog_->m_hWnd && ::SendMessage(dialog_->m_hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, count) != 0;
    }
    BOOL IsIdleMessage(const MSG& message) override {
        MSG copy = message;
        CWinThread* thread = AfxGetThread();
        return thread ? thread->IsIdleMessage(&copy) : message.message != WM_PAINT;
    }

private:
    CDialog* dialog_;
};

void Complain(CDataExchange* dx, const char* text) {
    AfxMessageBox(text, 0x30 /* exclamation */);
    dx->Fail();
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_pParentWnd(parent), m_nIDHelp(templateId) {}

CDialog::CDialog(const char* templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

bool CDialog::Source(plat::desktop::DialogSource& source) const {
    const HINSTANCE module = AfxGetResourceHandle();
    if (m_lpszTemplateName) {
        HRSRC found = FindResource(module, m_lpszTemplateName, RT_DIALOG);
        if (!found) return false;
        source.dialog = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
        source.size = SizeofResource(module, found);
        if (HRSRC init = FindResource(module, m_lpszTemplateName, RT_DLGINIT)) {
            source.init = LockResource(LoadResource(module, init));
            source.initSize = SizeofResource(module, init);
        }
        return source.dialog != nullptr;
    }
    source.dialog = m_hDialogTemplate ? static_cast<const DLGTEMPLATE*>(LockResource(m_hDialogTemplate))
                                      : m_lpDialogTemplate;
    source.size = kUnsizedTemplate;
    source.init = m_lpDialogInit;
    source.initSize = m_lpDialogInit ? m_nDialogInitSize : 0;
    return source.dialog != nullptr;
}

INT_PTR CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Until WM_INITDIALOG the dialog manager handles everything; from then on
    // the window's messages go through the object.
    if (message != WM_INITDIALOG || FromHandlePermanent(hwnd)) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog || !dialog->SubclassWindow(hwnd)) return FALSE;
    return CallWndProc(dialog, hwnd, message, wParam, lParam);
}

INT_PTR CDialog::DoModal() {
    plat::desktop::DialogSource source;
    if (m_hWnd || !Source(source)) return -1;
    const HWND owner = GetSafeOwner(m_pParentWnd);
    t_modal.stack.push_back(this);
    if (!t_modal.hook) t_modal.hook = SetWindowsHookEx(WH_MSGFILTER, ModalFilter, nullptr, 0);
    KickIdle idle(this);
    const INT_PTR result = plat::desktop::DialogBoxFrom(AfxGetResourceHandle(), source, owner, &CDialog::DialogProc,
                                                        reinterpret_cast<LPARAM>(this), &idle);
    t_modal.stack.pop_back();
    if (t_modal.stack.empty() && t_modal.hook) UnhookWindowsHookEx(std::exchange(t_modal.hook, nullptr));
    if (m_hWnd) ForgetWindow();  // normally gone with WM_NCDESTROY
    return result;
}

BOOL CDialog::Create(const char* templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    if (parent) m_pParentWnd = parent;
    plat::desktop::DialogSource source;
    if (m_hWnd || !Source(source)) return FALSE;
    const HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    const HWND hwnd = plat::desktop::CreateDialogFrom(AfxGetResourceHandle(), source, owner, &CDialog::DialogProc,
                                                      reinterpret_cast<LPARAM>(this));
    return hwnd && hwnd == m_hWnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCE(templateId), parent); }

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* dialog, CWnd* parent, const void* dialogInit,
                                size_t dialogInitSize) {
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogTemplate = dialog;
    m_lpDialogInit = dialogInit;
    m_nDialogInitSize = dialogInitSize;
    if (parent) m_pParentWnd = parent;
    return dialog != nullptr;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialog, CWnd* parent, const void* dialogInit, size_t dialogInitSize) {
    if (!InitModalIndirect(dialog, parent, dialogInit, dialogInitSize)) return FALSE;
    return Create(static_cast<const char*>(nullptr), parent);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    // The keys of a menu loop the thread runs (one this dialog tracks) are the menu's.
    if (plat::desktop::MenuLoopOwner() != nullptr) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinThread* thread = AfxGetThread();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control) return;
    ::SetFocus(control->m_hWnd);
    char cls[8] = {};
    ::GetClassName(control->m_hWnd, cls, sizeof cls);
    if (std::string_view(cls) == "Edit") control->SendMessage(EM_SETSEL, 0, -1);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam) {
    // Without a context of its own the dialog asks for the help of its template.
    if (lParam == 0 && m_nIDHelp != 0) lParam = static_cast<LPARAM>(HID_BASE_RESOURCE + m_nIDHelp);
    if (lParam == 0) return FALSE;
    if (CWinApp* app = AfxGetApp()) {
        app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
        return TRUE;
    }
    // Without an application the help handler alone answers whether help was given.
    return AfxCallHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

// Data exchange.

HWND CDataExchange::PrepareCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = false;
    const HWND control = ::GetDlgItem(m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr, id);
    if (!control) throw CUserException();  // a template without the control: nothing to show the user
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    const HWND control = PrepareCtrl(id);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
        if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(control);
            if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
        }
    }
    throw CUserException();
}

namespace {

CString TextOf(HWND control) {
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text.Trim();
}

// The whole text as a number of type T, or false.
template <class T>
bool ParseWhole(const CString& text, T& out) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_floating_point_v<T>) {
        const double v = std::strtod(text, &end);
        if (*end || errno || !std::isfinite(v)) return false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_signed_v<T>) {
        const long long v = std::strtoll(text, &end, 10);
        if (*end || errno || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
    } else {
        if (text.Find('-') >= 0) return false;
        const unsigned long long v = std::strtoull(text, &end, 10);
        if (*end || errno || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
    }
    return true;
}

template <class T>
void ExchangeNumber(CDataExchange* dx, int id, T& value, const char* complaint) {
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        T parsed{};
        if (!ParseWhole(TextOf(control), parsed)) Complain(dx, complaint);
        value = parsed;
        return;
    }
    CString text;
    if constexpr (std::is_floating_point_v<T>)
        text.Format("%.15g", static_cast<double>(value));
    else if constexpr (std::is_signed_v<T>)
        text.Format("%lld", static_cast<long long>(value));
    else
        text.Format("%llu", static_cast<unsigned long long>(value));
    ::SetWindowText(control, text);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeNumber(dx, id, value, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ExchangeNumber(dx, id, value, "Please enter a positive integer.");
}
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeNumber(dx, id, value, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeNumber(dx, id, value, "Please enter a number."); }

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowText(control, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = -1;
    // The group runs from the first button to the next item that starts a group.
    for (int index = 0; control; ++index) {
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : 0, 0);
        }
        control = ::GetWindow(control, GW_HWNDNEXT);
        if (control && (::GetWindowLongPtr(control, GWL_STYLE) & WS_GROUP)) break;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    const HWND hwnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd)) throw CUserException();
}

namespace {

template <class T>
void CheckRange(CDataExchange* dx, T value, T min, T max, const char* format) {
    if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
    CString text;
    text.Format(format, min, max);
    Complain(dx, text);
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
    CheckRange(dx, value, min, max, "Please enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
    CheckRange(dx, value, min, max, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max) {
    CheckRange(dx, value, min, max, "Please enter a number between %g and %g.");
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    const HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl);
    if (!dx->m_bSaveAndValidate) {
        if (control) ::SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (value.GetLength() <= maxChars) return;
    CString text;
    text.Format("Enter no more than %d characters.", maxChars);
    Complain(dx, text);
}
