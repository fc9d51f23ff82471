/*
 * Lets the user edit a text in a small window filled by one edit control, then reports the closing
 * and frees itself. Create stores the text and makes the window, whose WM_CREATE builds the edit
 * and gives it the focus. Enter, Escape and loss of focus all lead to Close, which reads the text
 * back and destroys the window; PostNcDestroy then notifies the listeners and deletes the object.
 * The object must therefore come from new, and the destroyed bit in state_ keeps Close from
 * running twice.
 */
#include "gui/controls/label/label_dialog.h"

#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/cursors.h"

namespace {

constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr int kLabelDialogId = 0xFFFF;

void RegisterLabelDialogClass() {
    // A second registration answers that the class exists, which is no failure.
    plat::ui::RegisterWindowClass(kLabelDialogClassName, CS_HREDRAW | CS_VREDRAW, &CWnd::AfxWndProc,
                                  reinterpret_cast<intptr_t>(::GetStockObject(WHITE_BRUSH)), 0,
                                  reinterpret_cast<intptr_t>(::LoadCursor(nullptr, IDC_ARROW)),
                                  reinterpret_cast<intptr_t>(::LoadIcon(nullptr, IDI_APPLICATION)));
}

}  // namespace

void CQZ_LabelDlgListenerAccu::NotifyClosed(CQZ_Sender* sender) {
    // A listener that causes another closing notice from inside its call gets no nested round; the
    // inner call is dropped.
    if (notifying_) return;
    notifying_ = true;
    NotifyEach(kClosed, [&](CQZ_LabelDlgListener& listener) { listener.OnLabelDlgClosed(sender); });
    notifying_ = false;
}

bool CQZ_LabelDlg::Create(CWnd* owner, const char* text, const RECT& rect, CWnd* parent, DWORD style,
                          DWORD styleEx) {
    if (m_hWnd != nullptr) return false;
    owner_ = owner;
    // Must be set before CreateEx, because WM_CREATE arrives during that call and OnCreated copies
    // this text into the edit.
    text_ = text != nullptr ? text : "";
    RegisterLabelDialogClass();
    return CreateEx(styleEx, kLabelDialogClassName, "", style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kLabelDialogId))) != FALSE;
}

void CQZ_LabelDlg::OnCreated() {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    if (!edit_.Create(kEditStyle, client, this, kLabelDialogEditId)) return;
    edit_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    edit_.SetWindowText(text_.GetString());
    // Selects the whole text, so that the first typed character replaces it.
    edit_.SetSel(0, -1);
    edit_.SendMessage(EM_SCROLLCARET);
    ::SetFocus(edit_.m_hWnd);
}

LRESULT CQZ_LabelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            CDialog::WindowProc(message, wParam, lParam);
            OnCreated();
            return 0;  // creation always succeeds
        }
        case WM_SIZE:
            // WM_SIZE can arrive before the edit exists. The low word of lParam is the new client
            // width, the high word its height.
            if (edit_.m_hWnd != nullptr)
                ::SetWindowPos(edit_.m_hWnd, nullptr, 0, 0, LOWORD(static_cast<DWORD>(lParam)),
                               HIWORD(static_cast<DWORD>(lParam)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case WM_DESTROY:
            // Also covers a window destroyed by other means than Close: a focus loss of the edit
            // during the destruction then finds Close returning at once.
            state_ |= kLabelDialogDestroyed;
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CQZ_LabelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(static_cast<DWORD>(wParam)) == kLabelDialogEditId &&
        HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS) {
        Close(false);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CQZ_LabelDlg::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_RETURN) {
            // Enter keeps the text and Escape marks it cancelled. Returning TRUE keeps the key
            // from the edit, which would otherwise insert a line break on Enter. Close may have
            // deleted this object, so no member is touched afterwards.
            Close(false);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            Close(true);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

CString CQZ_LabelDlg::GetText() {
    if (edit_.m_hWnd != nullptr) edit_.GetWindowText(text_);
    return text_;
}

void CQZ_LabelDlg::Close(bool cancel) {
    if ((state_ & kLabelDialogDestroyed) != 0 || m_hWnd == nullptr) return;
    // Cancelling only sets this bit; the edited text is still stored, so a reader must check the
    // bit to know that it was given up.
    if (cancel) state_ |= kLabelDialogCancelled;
    if (edit_.m_hWnd != nullptr) edit_.GetWindowText(text_);
    // On its way out from here: the focus the edit loses while the window
    // goes asks to close once more, which must find the window leaving.
    state_ |= kLabelDialogDestroyed;
    DestroyWindow();
}

void CQZ_LabelDlg::PostNcDestroy() {
    // The sender lives on the stack, so listeners may use it only during the call. They are told
    // before the delete and can still read the object.
    CQZ_Sender sender(this, 0);
    NotifyClosed(&sender);
    delete this;
}
