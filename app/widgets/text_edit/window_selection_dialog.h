#pragma once
// "Select window": the shown arrangements by name (at most 99), the current
// one selected; OK or a double click activates the chosen one through the
// main frame's window command 32854 + its row.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/dialog.h"

struct ProjektInfo;

inline constexpr UINT kMoreWindowsTemplate = 5126;
inline constexpr int kMoreWindowsListId = 5127;
inline constexpr int kMoreWindowsFrameId = 1226;
// The main frame's command that activates the window of project number 0; 1.. follow.
inline constexpr UINT kCommandActivateWindowFirst = 32854;
inline constexpr size_t kMaxSelectableWindows = 99;

struct WindowSelectionRow {
    std::string name;  // the file name without extension and invalid characters
    ProjektInfo* project = nullptr;
};

// The rows the list shows: the shown arrangements sorted by file name, at most 99.
std::vector<WindowSelectionRow> CollectWindowSelectionRows();

std::vector<uint16_t> MoreWindowsTemplate();

class CMoreWindowsDlg : public CDialog {
public:
    // The command goes to the parent, or without one to the main window.
    explicit CMoreWindowsDlg(CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static std::function<void(CMoreWindowsDlg&)>& OnShown();

private:
    std::vector<uint16_t> template_;
};

// The main frame's window list: the dialog without a parent, modal.
void ShowWindowSelection();
