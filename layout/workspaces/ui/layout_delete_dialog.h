// The "Delete workspace" dialog: a drop-down list of the edit screen's
// workspaces (oldest first), the first one selected; OK hands the chosen one
// back, and DeleteLayoutWithDialog has the manager delete it (the manager
// refuses the current layout).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"

namespace layout {

class CLayout;

inline constexpr UINT kLayoutDeleteTemplate = 8974;
inline constexpr int kLayoutDeleteListId = 8975;

// Template 8974 in memory: the list, Delete (the default) and Cancel.
std::vector<uint16_t> LayoutDeleteDialogTemplate();

class CLayoutDeleteDlg : public CQZTuvo_BeautyDialog {
public:
    static constexpr const char* kLayoutFile = "CLayoutDeleteDlg.ini";

    explicit CLayoutDeleteDlg(CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The chosen workspace; null until OK with an entry selected.
    CLayout* m_layout = nullptr;

    // Called once the window is up (for scripted input), on every dialog.
    static std::function<void(CLayoutDeleteDlg&)>& OnShown();

private:
    std::vector<uint16_t> template_;
};

// Shows the dialog without a parent and deletes the chosen workspace on OK.
// True when a workspace was deleted.
bool DeleteLayoutWithDialog();

}  // namespace layout
