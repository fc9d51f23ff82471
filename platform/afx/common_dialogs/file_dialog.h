// CFileDialog: the open and save dialogs. A dialog made from an in-memory
// template: the folder (an edit: typing a folder and Enter goes there), the
// folders and the files of the selected type (patterns like "*.zuz;*.mvp",
// any case), the file name, the type list, OK and Cancel. Typing a folder
// name (or double-clicking one, "..", or an absolute path) enters it. With
// OFN_ALLOWMULTISELECT several files may be selected, or typed in quotes
// ("a.zuz" "b.zuz"); the walk GetStartPosition/GetNextPathName hands them
// out in the list's order. The flags checked on OK: OFN_PATHMUSTEXIST,
// OFN_FILEMUSTEXIST, in an open dialog OFN_CREATEPROMPT and in a save dialog
// OFN_OVERWRITEPROMPT (both asked through AfxMessageBox); without OFN_HIDEREADONLY an "Open as read-only"
// box shows. A folder that cannot be read is named in a message and left
// unentered; a link to a folder is entered like one.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/collections.h"
#include "platform/afx/dialog.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// What the caller may set before DoModal (owner, start folder, title, type
// index, flags); the dialog fills in the rest on IDOK. lpstrFile, when given,
// receives the chosen path (with several files: the folder, a NUL, each name
// and a NUL, then a second NUL), cut to nMaxFile.
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;  // description NUL patterns NUL ... NUL NUL
    DWORD nFilterIndex = 0;             // 1-based; 0 takes the first
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
};

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // Control ids of the dialog.
    enum : WORD {
        IDC_FOLDER = 1152,
        IDC_FILES = 1120,
        IDC_FILENAME = 1148,
        IDC_TYPES = 1136,
        IDC_READONLY = 1040,
    };

    // `filter`: pairs of a description and its patterns, all separated by
    // '|' and ended by "||" ("Clips (*.zuz)|*.zuz;*.mvp|All files|*.*||");
    // m_ofn.lpstrFilter points at it, NUL-separated, and may be set in its place.
    // `fileName`: a name or a path the dialog starts with.
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parent = nullptr);

    OPENFILENAME m_ofn;
    OPENFILENAME& GetOFN() { return m_ofn; }

    INT_PTR DoModal() override;

    // The chosen file (the first of several); "" before IDOK.
    CString GetPathName() const;
    CString GetFileName() const;   // without the folder
    CString GetFileExt() const;    // without the dot
    CString GetFileTitle() const;  // without folder and extension
    CString GetFolderPath() const;
    int GetFileTypeIndex() const { return static_cast<int>(m_ofn.nFilterIndex); }
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // The folder now shown and its listing (folders end in '/').
    const std::string& CurrentFolder() const { return m_folder; }
    std::vector<std::string> ListedNames() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Called after the dialog entered another folder, and when the selection
    // of the file list changed.
    virtual void OnFolderChange() {}
    virtual void OnFileNameChange() {}
    // TRUE refuses the chosen files (the dialog stays).
    virtual BOOL OnFileNameOK() { return FALSE; }

private:
    struct FilterEntry {
        std::string description;
        std::vector<std::string> patterns;
    };
    bool EnterFolder(const std::string& folder, bool quiet);
    void ReadFilter();
    void FillList();
    bool Matches(const std::string& name) const;
    void SelectionToName();
    bool Accept(const std::vector<std::string>& names);

    BOOL m_bOpenFileDialog;
    std::string m_defaultExt;
    std::string m_startName;
    std::string m_filterText;
    std::vector<FilterEntry> m_filters;
    std::string m_typedPattern;  // a wildcard typed as the file name
    std::string m_folder;
    std::vector<std::string> m_paths;
};
