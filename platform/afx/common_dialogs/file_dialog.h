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
// unentered; a link to a folder is entered like one. A start folder that is
// missing opens its nearest existing parent. Names that are not valid UTF-8
// are listed with replacement characters and handed back as their bytes.
//
// Extra rows: with OFN_ENABLETEMPLATE (lpTemplateName in hInstance's
// resources) or OFN_ENABLETEMPLATEHANDLE (hInstance is the template) a child
// dialog of id 0 is made from the caller's template and placed below the
// standard controls (the dialog grows to hold it); with OFN_ENABLEHOOK that
// child's procedure is lpfnHook (an empty child when there is no template).
// The hook gets WM_INITDIALOG with the OPENFILENAME as lParam and every
// message of its child; the dialog itself is its parent, to which it sends
// the CDM_ messages. Notifications, each first to the overridable and then
// as WM_NOTIFY (OFNOTIFY) to the hook: CDN_INITDONE once the dialog is set
// up, then CDN_FOLDERCHANGE for the start folder and for each folder
// entered, CDN_SELCHANGE when the list's selection went into the name,
// CDN_TYPECHANGE (nFilterIndex already the new type), and CDN_FILEOK before
// the chosen files are kept (a non-zero answer refuses them and the dialog
// stays).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/afx/collections.h"
#include "platform/afx/dialog.h"
#include "platform/desktop/controls.h"
#include "platform/fs/folders.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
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

// Notifications to the hook (NMHDR codes) and the messages it sends the dialog.
inline constexpr UINT CDN_INITDONE = 0u - 601u;
inline constexpr UINT CDN_SELCHANGE = 0u - 602u;
inline constexpr UINT CDN_FOLDERCHANGE = 0u - 603u;
inline constexpr UINT CDN_FILEOK = 0u - 606u;
inline constexpr UINT CDN_TYPECHANGE = 0u - 607u;
// CDM_GETSPEC (the name edit's names), CDM_GETFILEPATH (folder and name) and
// CDM_GETFOLDERPATH copy into lParam's buffer of wParam bytes and answer the
// bytes the text needs with its NUL; a buffer too small gets nothing.
inline constexpr UINT CDM_GETSPEC = WM_USER + 100;
inline constexpr UINT CDM_GETFILEPATH = WM_USER + 101;
inline constexpr UINT CDM_GETFOLDERPATH = WM_USER + 102;
inline constexpr UINT CDM_SETCONTROLTEXT = WM_USER + 104;  // wParam: control id, lParam: text
inline constexpr UINT CDM_HIDECONTROL = WM_USER + 105;     // wParam: control id
inline constexpr UINT CDM_SETDEFEXT = WM_USER + 106;       // lParam: extension without the dot

struct OPENFILENAME;
using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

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
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

struct OFNOTIFY {
    NMHDR hdr;  // hwndFrom: the dialog; idFrom 0
    OPENFILENAME* lpOFN;
    char* pszFile;  // CDN_FILEOK: the first chosen path
};

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // Control ids of the dialog.
    enum : WORD {
        IDC_FOLDER = 1137,
        IDC_FILES = 1120,
        IDC_FILENAME = 1152,
        IDC_TYPES = 1136,
        IDC_TYPELABEL = 1089,
        IDC_NAMELABEL = 1090,
        IDC_FOLDERLABEL = 1091,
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

    // The chosen file (the first of several); while the dialog is open the
    // file its name edit names; "" when nothing was chosen.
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
    // While the dialog is open (through the CDM_ messages).
    void SetControlText(int id, const char* text);
    void HideControl(int id);
    void SetDefExt(const char* ext);
    // The child of the extra rows and the hook (null without them).
    HWND ExtraRows() const { return m_extra; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Once the dialog is set up; after it showed the start folder or entered
    // another; when the selection of the file list changed; when another
    // type was chosen.
    virtual void OnInitDone() {}
    virtual void OnFolderChange() {}
    virtual void OnFileNameChange() {}
    virtual void OnTypeChange() {}
    // TRUE refuses the chosen files (the dialog stays).
    virtual BOOL OnFileNameOK() { return FALSE; }

private:
    struct FilterEntry {
        std::string description;
        std::vector<std::string> patterns;
    };
    bool EnterFolder(const std::string& folder, bool quiet, bool notify = true);
    LRESULT Notify(UINT code, char* file = nullptr);
    void MakeExtraRows();
    std::string RealName(const std::string& shown) const;
    std::string Spec() const;
    void ReadFilter();
    void FillList();
    void FillList(std::vector<plat::FolderEntry> entries);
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
    std::map<std::string, std::string> m_realNames;  // listed names not valid UTF-8: shown -> bytes
    HWND m_extra = nullptr;
};
