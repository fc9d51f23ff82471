/*
 * Lets the user pick one of the shown projects in a modal list box and turns the chosen row into a
 * window command. CollectWindowSelectionRows supplies names and projects in a fixed order, and
 * OnInitDialog fills the list in that same order. OnOK sends the command to the dialog itself,
 * where OnCommand passes it to the owner window. Row position is therefore the link between list
 * and command.
 */
#include "app/widgets/text_edit/window_selection_dialog.h"

#include "core/files/path_helpers_names.h"
#include "gui/program/dialog_template_writer.h"
#include "model/arrangement/project_info.h"
#include "model/projects/project_utilities.h"
#include "model/records/project_services.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

namespace {

// The predefined class ordinal of a list box in a Windows dialog template.
constexpr uint16_t kListBoxClass = 0x83;

}  // namespace

std::vector<WindowSelectionRow> CollectWindowSelectionRows() {
    std::vector<ProjektInfo*> projects;
    CollectVirtualProjekte(&projects, 0, kCollectShownOnly);
    std::vector<WindowSelectionRow> rows;
    for (ProjektInfo* pi : projects) {
        if (rows.size() >= kMaxSelectableWindows) break;
        char name[kProjektPathSize] = {};
        StripExtensionAndClean(name, pi->pi_FileName);
        rows.push_back({name, pi});
    }
    return rows;
}

std::vector<uint16_t> MoreWindowsTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 180, 140, "Select window");
    t.Item(0, 0, 0, 180, 140, kMoreWindowsFrameId, W::kStatic, "", false);
    // LBS_NOTIFY is what makes the list send LBN_DBLCLK, which OnCommand relies on. There is no
    // LBS_SORT, as the row number must keep its meaning.
    t.Item(WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 8, 8, 164, 104,
           kMoreWindowsListId, kListBoxClass, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 30, 120, 50, 14, IDOK, W::kButton, "OK");
    t.Item(WS_TABSTOP, 100, 120, 50, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CMoreWindowsDlg::CMoreWindowsDlg(CWnd* parent) : CDialog(kMoreWindowsTemplate, parent) {}

std::function<void(CMoreWindowsDlg&)>& CMoreWindowsDlg::OnShown() {
    static std::function<void(CMoreWindowsDlg&)>* shown = new std::function<void(CMoreWindowsDlg&)>;
    return *shown;
}

INT_PTR CMoreWindowsDlg::DoModal() {
    template_ = MoreWindowsTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CMoreWindowsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, kMoreWindowsListId);
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    const std::vector<WindowSelectionRow> rows = CollectWindowSelectionRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto index = static_cast<WPARAM>(i);
        ::SendMessage(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(rows[i].name.c_str()));
        ::SendMessage(list, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(rows[i].project));
        // If the current project is not among the rows, nothing is selected and OK closes the
        // dialog without a command.
        if (rows[i].project == current) ::SendMessage(list, LB_SETCURSEL, index, 0);
    }
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

void CMoreWindowsDlg::OnOK() {
    HWND list = ::GetDlgItem(m_hWnd, kMoreWindowsListId);
    const auto row = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 without a selection; the item data is then not asked for.
    const LRESULT data = row >= 0 ? ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) : 0;
    // EndDialog only marks the modal loop to end, so the window still exists for the SendMessage
    // below. Row 2, for example, sends 32854 + 2 = 32856.
    EndDialog(IDOK);
    if (row >= 0 && data != 0 && data != LB_ERR)
        SendMessage(WM_COMMAND, kCommandActivateWindowFirst + static_cast<UINT>(row));
}

BOOL CMoreWindowsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == kMoreWindowsListId && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    // The window commands are the main frame's: on to the dialog's owner.
    if (id >= kCommandActivateWindowFirst && id < kCommandActivateWindowFirst + kMaxSelectableWindows) {
        // Accepts 32854 to 32952, one command for each of the 99 possible rows. GW_OWNER gives the
        // owner window even when the dialog was made without a parent argument.
        if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::SendMessage(owner, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void ShowWindowSelection() {
    CMoreWindowsDlg dialog;
    dialog.DoModal();
}
