#pragma once
// The file dialog with a description row, for files that carry a description
// text (title presets, saved objects): a label and an edit below the type
// list. Naming an existing file shows the description stored in it; a save
// dialog asks before it saves without one. ShowFileDialogByIdEx decides open
// or save from the title id (a smaller set than ShowFileDialogById's) and
// shares the remembered filter index of the single-file dialogs.

#include <string>

#include "app/widgets/file_dialogs/program_file_dialog.h"

// The program's own style flag (not a common dialog one): show the description row.
inline constexpr DWORD kFileDialogDescriptionRow = 0x1000000;

class CWemFileDialogEx : public CQzFileDialog {
public:
    enum : WORD {
        IDC_DESCRIPTIONLABEL = 1281,
        IDC_DESCRIPTION = 1282,
    };

    CWemFileDialogEx(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                     const char* filter, CWnd* parent = nullptr)
        : CQzFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent), open_(openFileDialog != FALSE) {}

    // Set before DoModal: the label and the description the row starts with
    // (a save dialog shows it). After the dialog: the description typed, trimmed.
    std::string labelText;
    std::string description;
    // The description as the row first showed it (or as read from a named file).
    const std::string& InitialDescription() const { return initialDescription_; }
    bool HasDescriptionRow() const { return (m_ofn.Flags & kFileDialogDescriptionRow) != 0; }

    // The extension of the type chosen now (".tfx"); a type of all files
    // gives the default extension with its dot, or nothing without one.
    std::string GetFilterExtension() const;

protected:
    void OnAddRows() override;
    BOOL OnFileNameOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The dialog goes: the typed description is kept and the row destroyed.
    virtual void OnHelperDestroy();
    // The dialog changed size: the edit keeps the width of the name edit.
    virtual void OnHelperSize();
    // The name edit changed: a named file's stored description fills the row.
    virtual void OnFileNameEdited();

private:
    std::string EditText() const;
    bool open_;
    std::string initialDescription_;
};

// Whether ShowFileDialogByIdEx shows an open dialog for the title id.
bool FileDialogExOpensFor(long titleId);

// The described dialog of the title id and filter id: 1 when the user
// confirmed, with `output` the path, `folder` and `fileName` (each when
// given) its folder and name, and `description` (when given) the text typed;
// 0 after Cancel or a failure, every buffer and the remembered index then as
// they were (the output empty). Open dialogs and calls with a description
// show the row; a given description is the text it starts with.
int ShowFileDialogByIdEx(std::string& output, long titleId, std::string* folder, std::string* fileName,
                         long filterId, DWORD flags, std::string* description, CWnd* parent = nullptr);
// The same with a filter text ("a|*.a|b|*.b||") and the open flag.
int ShowFileDialogEx(std::string& output, long titleId, std::string* folder, std::string* fileName,
                     const char* filter, bool open, DWORD flags, std::string* description, CWnd* parent = nullptr);
