/*
 * Builds the dialog's template in memory, fills its drop-down list with workspace pointers and
 * passes the chosen one to the manager for deletion. DoModal makes the template, OnInitDialog
 * stores each CLayout* as item data beside its text, and OnOK reads the selected one back into
 * m_layout before the base class closes the window. DeleteLayoutWithDialog runs that sequence and
 * looks the pointer up in the manager's list before using it.
 */
#include "layout/workspaces/ui/layout_delete_dialog.h"

#include <algorithm>

#include "gui/program/dialog_template_writer.h"
#include "layout/manager/layout_manager.h"
#include "layout/services/layout_service_functions.h"
#include "layout/workspaces/workspace_commands.h"
#include "platform/desktop/controls.h"

namespace layout {

namespace {
constexpr uint16_t kComboBoxClass = 0x85;
}

std::vector<uint16_t> LayoutDeleteDialogTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 186, 94, "Delete workspace");
    t.Item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 12, 24, 162, 80, kLayoutDeleteListId, kComboBoxClass, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 30, 68, 56, 14, IDOK, W::kButton, "Delete");
    t.Item(WS_TABSTOP, 100, 68, 56, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CLayoutDeleteDlg::CLayoutDeleteDlg(CWnd* parent) : CQZTuvo_BeautyDialog(kLayoutDeleteTemplate, parent, 0) {}

std::function<void(CLayoutDeleteDlg&)>& CLayoutDeleteDlg::OnShown() {
    static std::function<void(CLayoutDeleteDlg&)> hook;
    return hook;
}

INT_PTR CLayoutDeleteDlg::DoModal() {
    // InitModalIndirect takes only a pointer, so the words sit in a member that lives through the
    // base DoModal.
    template_ = LayoutDeleteDialogTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CLayoutDeleteDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (HWND list = ::GetDlgItem(m_hWnd, kLayoutDeleteListId)) {
        std::vector<CLayout*> workspaces;
        CollectLayouts(&workspaces, LAYOUT_NUM_EDIT, kCollectWorkspaces | kCollectByFileTime, GetAppLayoutManager());
        for (CLayout* workspace : workspaces) {
            const auto text = reinterpret_cast<LPARAM>(workspace->GetName(true).c_str());
            const LRESULT index = ::SendMessage(list, CB_ADDSTRING, 0, text);
            // A negative result (CB_ERR or CB_ERRSPACE) means that no entry was added, so there is
            // no index to attach the pointer to.
            if (index >= 0)
                ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(workspace));
        }
        ::SendMessage(list, CB_SETCURSEL, 0, 0);
    }
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    // Calling an empty std::function throws, so the hook is tested first.
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

void CLayoutDeleteDlg::OnOK() {
    // Cleared first, so that with nothing selected, where CB_GETCURSEL gives CB_ERR (-1), the
    // result is null and not an earlier choice.
    m_layout = nullptr;
    if (HWND list = ::GetDlgItem(m_hWnd, kLayoutDeleteListId)) {
        const LRESULT selected = ::SendMessage(list, CB_GETCURSEL, 0, 0);
        if (selected >= 0)
            m_layout = reinterpret_cast<CLayout*>(::SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    }
    CQZTuvo_BeautyDialog::OnOK();
}

bool DeleteLayoutWithDialog() {
    CLayoutDeleteDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK) return false;
    CLayoutWndManager* manager = GetAppLayoutManager();
    // IDOK alone does not mean a choice: OK on an empty list also ends the dialog with IDOK, but
    // leaves m_layout null.
    if (manager == nullptr || dialog.m_layout == nullptr) return false;
    // Only a layout the manager still holds is handed back to it.
    const std::vector<CLayout*> layouts = manager->GetLayouts();
    if (std::find(layouts.begin(), layouts.end(), dialog.m_layout) == layouts.end()) return false;
    return manager->DeleteLayout(dialog.m_layout);
}

}  // namespace layout
