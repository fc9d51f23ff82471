#pragma once
// CDirDialog: the folder chooser, made from the program's file dialog. The
// name edit and OK are hidden; the dialog lists only folders, and a path
// edit (1281) and an own OK button (1282) take their place. Optional rows:
// the type list, an extra labelled edit (1283, 1284) and two info rows that
// may show the free space of the folder's volume. The own OK button checks
// the typed folder: a file, a network name or a folder that cannot be
// created is refused with a message and the dialog stays open; a missing
// folder is created once the user agrees.

#include <string>
#include <vector>

#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "platform/afx/controls.h"

class CDirDialog;

// The path edit: Enter goes to the typed folder, Escape cancels, Tab moves
// on; typing completes a folder name from the sub-folders on disk.
class CDirEdit : public CEdit {
public:
    explicit CDirEdit(CDirDialog& dialog) : dialog_(dialog) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDirDialog& dialog_;
};

class CDirDialog : public CQzFileDialog {
public:
    // Option bits.
    enum : unsigned {
        kShowPathEdit = 0x1,
        kKeepTypeRow = 0x2,
        kExtraRow = 0x4,
        kInfoRow1 = 0x8,
        kInfoRow2 = 0x10,
        kShowFreeSpace = 0x20,
        kFreeSpaceInKilobytes = 0x40,
        kFreeSpaceInMegabytes = 0x80,
        kMultipleSelection = 0x4000,
        kCreateStartFolder = 0x8000,
    };
    enum : WORD {
        IDC_PATHEDIT = 1281,
        IDC_CHOOSE = 1282,
        IDC_EXTRALABEL = 1283,
        IDC_EXTRAEDIT = 1284,
    };

    // `filter`: a filter text with '|' separators, null for the folders-only one.
    CDirDialog(const std::string& startFolder, const char* filter = nullptr, unsigned options = 0,
               CWnd* parent = nullptr);

    // Closes the bits upward (megabytes imply kilobytes, which imply the free
    // space, which implies info row 1); only the low byte and 0x4000/0x8000 stay.
    void SetOptions(unsigned options);
    unsigned Options() const { return options_; }

    INT_PTR DoModal() override;

    // The chosen folder: the folder plus the first selected sub-folder when
    // any were selected, else the folder alone (with its trailing '/').
    std::string GetFolder() const;
    const std::vector<std::string>& SelectedSubFolders() const { return selected_; }
    int RowCount() const { return rows_; }

    // Set before DoModal; the extra text is read back after it.
    std::string ownOkText = "OK";
    std::string title;
    std::string lookInLabel;
    std::string infoFormat1, infoFormat2;
    std::string extraLabel, extraText;

    // The own OK button's check of the path edit: true when it chose the
    // folder and ended the dialog.
    bool ChooseTypedFolder();
    // Whether the running dialog has chosen its folder (and is ending with IDOK).
    bool FolderChosen() const { return chosen_; }

protected:
    void OnInitDone() override;
    void OnFolderChange() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CDirEdit;
    std::string PathEditText() const;
    // After the path edit's text changed by a key: goes to a folder it names
    // whole, else completes the name when `complete`.
    void AfterPathEdit(bool complete);
    std::string Absolute(const std::string& typed) const;
    // `keepTyped`: what the user typed stays unless the dialog showed it.
    void GoToFolder(const std::string& path, bool keepTyped = false);
    void ShowFreeSpace();
    void EnterInPathEdit();

    unsigned options_ = 0;
    int rows_ = 0;
    std::string filter_;
    std::string folder_;
    std::vector<std::string> selected_;
    bool chosen_ = false;
    CDirEdit pathEdit_{*this};
};

// The folder chooser as the program's callers show it: the path edit shown,
// starting in `start`, with the title and (when not empty) the label of the
// folder field. True with the chosen folder (ending with '/'); false when
// cancelled or when no dialog can be shown (without a display), `chosen`
// then as it was.
bool ChooseFolderInDialog(const std::string& title, const std::string& start, std::string& chosen,
                          const std::string& lookInLabel = {});
