/*
 * Runs a modeless progress window from inside a long operation. SetPos and CheckCancel first drain
 * the thread's message queue through PumpMessages, which is when repaints, Cancel presses and a
 * posted close take effect; only then do they move the bar or read the flag. Begin makes the
 * window if there is none and fixes the divisor by which SetProgress scales later positions. End
 * merely posts WM_CLOSE, and WindowProc destroys the window when that message is dispatched.
 */
#include "app/widgets/progress/progress_dialog.h"

#include <cstdio>
#include <cstring>

#include "app_widgets_resource_ids.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "platform/afx/app.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

namespace ids = app_widgets_ids;

// Decides what PumpMessages may drop. WM_PAINT and WM_TIMER lie outside the three ranges and so
// still reach other windows.
bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= 0x00AD);  // the non-client mouse messages
}

// The top-level window above `hwnd`.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd != nullptr && (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0) hwnd = ::GetParent(hwnd);
    return hwnd;
}

std::string TextOf(HWND hwnd) {
    char text[512] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

}  // namespace

CProgressDlg1::CProgressDlg1(uint32_t titleId) : CQZTuvo_BeautyDialog(kTemplate, nullptr, 0), titleId_(titleId) {}

CProgressDlg1::~CProgressDlg1() {
    // Destroying here still reaches this class's DestroyWindow, which enables the owner again; in
    // a base destructor the override would no longer be called.
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CProgressDlg1::Create(CWnd* parent) {
    parent_ = parent != nullptr ? parent->m_hWnd : nullptr;
    owner_ = TopLevelOf(CWnd::GetSafeOwner(parent));
    // Read before the base class's Create, so that it records the state as found: an owner that
    // was already disabled is not enabled later.
    reenableOwner_ = owner_ != nullptr && ::IsWindowEnabled(owner_);
    if (CQZTuvo_BeautyDialog::Create(kTemplate, parent)) return true;
    if (reenableOwner_) ::EnableWindow(owner_, TRUE);
    return false;
}

BOOL CProgressDlg1::DestroyWindow() {
    // The owner is enabled before the dialog goes, because Windows does not activate a disabled
    // window and could bring another program forward. Clearing the flag afterwards keeps a second
    // call from enabling it again.
    if (reenableOwner_ && owner_ != nullptr && ::IsWindow(owner_)) ::EnableWindow(owner_, TRUE);
    reenableOwner_ = false;
    return CQZTuvo_BeautyDialog::DestroyWindow();
}

BOOL CProgressDlg1::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    Designer().RegisterControlName("CG_IDC_PROGDLG_PROGRESS", ids::IDC_PROGDLG_PROGRESS, GetDlgItem(1014), nullptr);
    if (!LoadDialogLayout(kLayoutFile, false)) return TRUE;  // the bar keeps its defaults, the caption stays
    LoadCaptionBitmapFont("IDC_TITLE_CAPTION", "qzgui4_0_caption", false);
    ::SendMessage(Bar(), PBM_SETRANGE32, static_cast<WPARAM>(low_), high_);
    ::SendMessage(Bar(), PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
    ::SendMessage(Bar(), PBM_SETPOS, static_cast<WPARAM>(low_), 0);
    CString title;
    // The string resource wins, then the caption format at 0 percent, then a fixed text. The
    // format therefore shapes the first caption only when it is set before the window is made.
    if (titleId_ != 0 && title.LoadString(titleId_)) {
        SetWindowText(title);
    } else if (!captionFormat_.empty()) {
        char caption[256];
        // The format consumes an int and then a char: "%d%c done" gives "0% done".
        std::snprintf(caption, sizeof caption, captionFormat_.c_str(), 0, '%');
        SetWindowText(caption);
    } else {
        SetWindowText("Progress dialog");
    }
    ::ShowWindow(::GetDlgItem(m_hWnd, ids::IDC_PROGDLG_DETAIL), SW_HIDE);
    return TRUE;
}

// Does not call the base class, so the window stays open until the operation notices the flag and
// calls End.
void CProgressDlg1::OnCancel() { m_bCancel = true; }

void CProgressDlg1::SetRange(int32_t low, int32_t high) {
    low_ = low;
    high_ = high;
    // Without a window the limits are just kept; OnInitDialog sends them to the bar once the
    // layout has loaded.
    if (m_hWnd != nullptr) ::SendMessage(Bar(), PBM_SETRANGE32, static_cast<WPARAM>(low), high);
}

int CProgressDlg1::SetPos(int32_t position) {
    PumpMessages();
    // Tested after the pump, which may just have dispatched the close that End posted.
    if (m_hWnd == nullptr) return 0;
    const int old = static_cast<int>(::SendMessage(Bar(), PBM_SETPOS, static_cast<WPARAM>(position), 0));
    UpdateTexts(position);
    return old;
}

void CProgressDlg1::UpdateTexts(int32_t position) {
    // Position and limits are both in divided units, so the ratio holds: 5,000,000 of 10,000,000
    // arrives as 500 of 1000, which is 50 percent.
    const std::optional<std::string> text = estimate_.Update(position, low_, high_);
    if (!text) return;
    const HWND percent = ::GetDlgItem(m_hWnd, ids::IDC_PROGDLG_PERCENT);
    if (TextOf(percent) != *text) ::SetWindowText(percent, text->c_str());
    if (!captionFormat_.empty()) {
        char caption[256];
        std::snprintf(caption, sizeof caption, captionFormat_.c_str(), estimate_.LastPercentage(), '%');
        SetWindowText(caption);
    }
}

// Every window of the thread gets its paint, timer and sent messages; input
// reaches only this dialog.
void CProgressDlg1::PumpMessages() {
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has taken WM_QUIT off the queue, so it is posted again for the outer loop.
        // The return is essential: another round would fetch the same message again, without end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop ends on it
            return;
        }
        if (msg.message == WM_LBUTTONUP) TraceLine("We have an LBUTTONUP message\n");
        if (msg.message == WM_MOUSEMOVE) TraceLine("We have an MOUSEMOVE message\n");
        if (parent_ != nullptr && msg.hwnd == parent_) TraceLine("We have a message for the Parent Window\n");
        // IsDialogMessage turns Escape into a Cancel command and dispatches what belongs to the
        // dialog. The handle is tested in each round because a dispatched message may destroy the
        // window.
        if (m_hWnd != nullptr && ::IsDialogMessage(m_hWnd, &msg)) continue;
        if (msg.message == WM_TIMER)
            TraceLine("We Have a message (ID = WM_TIMER) not handled by the dialog\n");
        else
            TraceLine("We Have a message (ID = %x) not handled by the dialog\n", msg.message);
        if (msg.message == WM_LBUTTONUP) TraceLine("We have an LBUTTONUP message not handled by the dialog\n");
        const bool ours = m_hWnd != nullptr && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd));
        if (IsInputMessage(msg.message) && !ours) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

bool CProgressDlg1::CheckCancel() {
    PumpMessages();
    if (m_bCancel) TraceLine("m_bCancel is true\n");
    // Copied before clearing, so several presses between two calls count as one request.
    const bool cancel = m_bCancel;
    m_bCancel = false;
    return cancel;
}

bool CProgressDlg1::SetDetailText(const char* text) {
    const HWND detail = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, ids::IDC_PROGDLG_DETAIL) : nullptr;
    if (detail == nullptr) return false;
    // The control's visibility is the only record of whether the window has grown, so the height
    // changes just on a switch between hidden and shown, not on a new text.
    const bool shown = ::IsWindowVisible(detail) != FALSE;
    const bool empty = text == nullptr || text[0] == '\0';
    RECT control{}, window{};
    ::GetWindowRect(detail, &control);
    ::GetWindowRect(m_hWnd, &window);
    const int height = control.bottom - control.top;
    auto resize = [&](int by) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + by,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (!shown && !empty) {
        resize(height);
        ::ShowWindow(detail, SW_SHOW);
        ::SetWindowText(detail, text);
    } else if (shown && empty) {
        resize(-height);
        ::ShowWindow(detail, SW_HIDE);
    } else if (shown) {
        ::SetWindowText(detail, text);
    }
    return true;
}

HRESULT CProgressDlg1::SetText(const char* text) {
    if (m_hWnd != nullptr && text != nullptr) SetWindowText(text);
    return S_OK;
}

HRESULT CProgressDlg1::Begin(const char* text, int32_t low, int32_t high) {
    if (m_hWnd == nullptr) Create(nullptr);
    HRESULT result = E_FAIL;
    if (m_hWnd != nullptr) {
        if (text != nullptr) SetWindowText(text);
        // The divisor must be set before the range and position that use it: 0 to 10,000,000 gives
        // 10,000 and a bar from 0 to 1000.
        divisor_ = ProgressPositionDivisor(low, high);
        SetRange(low / divisor_, high / divisor_);
        SetPos(low / divisor_);
        result = S_OK;
    }
    // Restart keeps the seconds already counted and skips only the time since the last Update, so
    // a second Begin on the same dialog continues from the earlier total.
    estimate_.Timer().Restart();
    return result;
}

HRESULT CProgressDlg1::SetProgress(int32_t position) {
    if (m_hWnd != nullptr) SetPos(position / divisor_);
    return S_OK;
}

HRESULT CProgressDlg1::End() {
    if (m_hWnd == nullptr) return S_OK;
    // Marks the coming WM_CLOSE as End's own; without the flag WindowProc would take it for a
    // Cancel.
    closing_ = true;
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    return S_OK;
}

LRESULT CProgressDlg1::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (closing_) {
            // Cleared first, so that a window made by a later Begin treats WM_CLOSE as a Cancel
            // again.
            closing_ = false;
            DestroyWindow();
        } else {
            OnCancel();
        }
        return 0;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

HRESULT CProgressDlg1::ShowMessageBox(const char* text) {
    if (text == nullptr) return S_OK;
    std::string shown(text);
    if (shown.size() > 1023) {
        // Byte 1023 is the first one dropped. If it continues a UTF-8 character, the cut moves
        // back to that character's first byte: a two-byte character at 1022 and 1023 leaves 1022
        // bytes.
        size_t cut = 1023;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // a character boundary
        shown.resize(cut);
    }
    ShowMessage(shown.c_str());
    return S_OK;
}

// The caller owns the dialog, which has no window until Begin.
std::unique_ptr<CUserInterfaceCallback> ProgramProgressUi::CreateProgress(uint32_t titleId) {
    return std::make_unique<CProgressDlg1>(titleId);
}
