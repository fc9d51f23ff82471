/*
 * Lets the user pick one of the scanner's sources from a list and makes it the current one.
 * ChooseScanSource binds the scanner, fetches the names, runs the dialog and hands the chosen name
 * back to the scanner. The dialog works on its own copies and never touches the scanner, so
 * leaving it without OK changes nothing. Row numbers in the list window equal indexes into
 * sources_, and OnOK depends on that.
 */
#include "engine/video/import/scan_source_dialog.h"

#include "core/messages/message_box.h"
#include "engine/video/import/scanner.h"
#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

CTwainSourceDlg::CTwainSourceDlg(CWnd* parent, std::vector<std::string> sources, std::string current)
    : sources_(std::move(sources)), current_(std::move(current)) {
    m_pParentWnd = parent;
}

std::function<void(CTwainSourceDlg&)>& CTwainSourceDlg::OnShown() {
    static std::function<void(CTwainSourceDlg&)>* shown = new std::function<void(CTwainSourceDlg&)>;
    return *shown;
}

INT_PTR CTwainSourceDlg::DoModal() {
    using afx_dialogs::kButtonClass;
    using afx_dialogs::kListBoxClass;
    using afx_dialogs::kStaticClass;
    afx_dialogs::TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 140, "Select Source");
    t.Item(kStaticClass, 0, 8, 6, 184, 10, 0xFFFF, "Sources:");
    t.Item(kListBoxClass, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 8, 18, 184, 92,
           kScanSourceListId, "");
    t.Item(kButtonClass, WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 118, 50, 14, IDOK, "Select");
    t.Item(kButtonClass, WS_TABSTOP, 110, 118, 50, 14, IDCANCEL, "Cancel");
    InitModalIndirect(t.Get(), m_pParentWnd);
    // Drops the choice of an earlier run, so that showing the same dialog again and cancelling
    // does not report the old source.
    chosen_.clear();
    return CDialog::DoModal();
}

BOOL CTwainSourceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, kScanSourceListId);
    // Row 0 stays selected when the current source is empty or no longer listed. With the sources
    // A, B, C and B current, the loop sets 1.
    WPARAM selected = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        // LB_INSERTSTRING at an explicit index keeps the order of sources_, so row i is
        // sources_[i].
        const auto index = static_cast<WPARAM>(i);
        ::SendMessage(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(sources_[i].c_str()));
        if (sources_[i] == current_) selected = index;
    }
    if (!sources_.empty()) ::SendMessage(list, LB_SETCURSEL, selected, 0);
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

std::vector<std::string> CTwainSourceDlg::ListedRows() const {
    std::vector<std::string> rows;
    // Without a window there is no list to ask, and the answer is empty.
    HWND list = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, kScanSourceListId) : nullptr;
    if (list == nullptr) return rows;
    const auto count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        // LB_GETTEXTLEN leaves out the terminator but LB_GETTEXT writes it, hence one extra
        // character that the resize removes again. An error answer (-1) counts as length 0.
        std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length > 0 ? length : 0));
        rows.push_back(std::move(text));
    }
    return rows;
}

void CTwainSourceDlg::OnOK() {
    HWND list = ::GetDlgItem(m_hWnd, kScanSourceListId);
    const auto row = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (row < 0 || static_cast<size_t>(row) >= sources_.size()) return;  // nothing selected: the dialog stays
    chosen_ = sources_[static_cast<size_t>(row)];
    CDialog::OnOK();
}

BOOL CTwainSourceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A double click takes the same path as the Select button. The list box sends this
    // notification only because it was created with LBS_NOTIFY.
    if (LOWORD(wParam) == kScanSourceListId && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool ChooseScanSource(CTwain& twain, HWND owner) {
    if (!BindScannerOrSay(twain, owner)) return false;
    std::vector<std::string> sources = twain.Sources();
    if (sources.empty()) {
        ShowMessageBox(kNoScanSourceText, MB_OK, 0);
        return false;
    }
    CTwainSourceDlg dialog(CWnd::FromHandle(owner), std::move(sources), twain.Source());
    // An empty name counts as no choice, as an empty source means "none known" to the scanner.
    if (dialog.DoModal() != IDOK || dialog.Chosen().empty()) return false;
    // SelectSource asks for the list again, so this is false when the source has vanished while
    // the dialog was open.
    return twain.SelectSource(dialog.Chosen());
}
