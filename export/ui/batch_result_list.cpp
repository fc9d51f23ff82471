/*
 * Collects text lines before the window exists, puts them into a list box when it opens, and can
 * close itself after a countdown. AddLine and SetTimeout have to run before DoModal, since
 * OnInitDialog fills the list and decides there whether to start the timer. From then on OnTimer
 * drives the OK label and the closing.
 */
#include "export/ui/batch_result_list.h"

#include <algorithm>

#include "export_ui_resource_ids.h"

namespace ids = export_ui_ids;

BEGIN_MESSAGE_MAP(CListRequesterWithTimeoutDlg, CQZTuvo_BeautyDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CListRequesterWithTimeoutDlg::CListRequesterWithTimeoutDlg(CWnd* parent) : CQZTuvo_BeautyDialog(kTemplate, parent, 0) {}

int CListRequesterWithTimeoutDlg::SetTimeout(int seconds) {
    const int previous = timeout_;
    timeout_ = std::max(0, seconds);
    return previous;
}

BOOL CListRequesterWithTimeoutDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    const HWND list = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_RESULT_LIST);
    int widest = 0;
    HDC dc = ::GetDC(list);
    for (const std::string& line : lines_) {
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SIZE size{};
        if (dc != nullptr && ::GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx));
    }
    if (dc != nullptr) ::ReleaseDC(list, dc);
    ::SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    if (timeout_ > 0 && systemTimer_) SetTimer(kTimer, 1000);
    return TRUE;
}

// With timeout_ 3 the ticks write 3, 2, 1 and 0 into the button, and the tick that writes 0 closes
// the list; before the first tick the button keeps its own label.
void CListRequesterWithTimeoutDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer || timeout_ <= 0) return;
    const std::string text = "OK (" + std::to_string(timeout_ - ticks_) + ")";
    SetDlgItemText(IDOK, text.c_str());
    if (ticks_ == timeout_) {
        KillTimer(kTimer);
        EndDialog(IDOK);
    }
    ++ticks_;
}

void CListRequesterWithTimeoutDlg::OnDestroy() {
    // Covers a list closed by hand while the countdown still runs.
    KillTimer(kTimer);
    CQZTuvo_BeautyDialog::OnDestroy();
}

INT_PTR ShowBatchResultList(const std::vector<std::string>& lines, int timeoutSeconds, CWnd* parent) {
    CListRequesterWithTimeoutDlg dialog(parent);
    for (const std::string& line : lines) dialog.AddLine(line);
    dialog.SetTimeout(timeoutSeconds);
    return dialog.DoModal();
}
