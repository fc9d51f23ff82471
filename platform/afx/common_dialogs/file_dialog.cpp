/*
 * Runs the modal open and save dialog and reports through an OPENFILENAME. DoModal builds the
 * template and reads the filter, OnInitDialog finds a start folder, and EnterFolder and FillList
 * then keep m_folder, the folder edit and the list in step. The list and the name edit hold
 * displayable names, which RealName turns back into the bytes on disk before a path is built. OnOK
 * decides what the input means and hands file names to Accept, which checks them and fills m_paths
 * and the caller's structure. A hook window, if there is one, is told through Notify.
 */
#include "platform/afx/common_dialogs/file_dialog.h"

#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstring>
#include <filesystem>

#include "platform/afx/app.h"
#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/resources/resources.h"
#include "platform/text/utf8.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Message box type and answer of the replace question (yes/no, warning icon).
constexpr UINT kAskYesNo = 0x4 | 0x30;
constexpr int kAnswerYes = 6;
// Posted by OnInitDialog and handled in WindowProc once the dialog can take the focus.
constexpr UINT kFocusName = WM_USER + 0x100;

// Strips spaces and tabs at both ends; a text of nothing else becomes empty.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Tidies the path as text, without asking the file system, so ".." after a symbolic link drops the
// link's name. "/a/./b/../c/" becomes "/a/c". The root keeps its slash, and an empty path becomes
// the root.
std::string Normal(const std::string& path) {
    std::string out = std::filesystem::path(path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? "/" : out;
}

// An absolute name replaces the folder; a relative one is resolved against it, so "../x" in "/a/b"
// gives "/a/x".
std::string Join(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return Normal(name);
    return Normal(folder + "/" + name);
}

// "/a/b" gives "/a"; "/a" and a text without a slash both give "/", so climbing by repeated calls
// ends at the root.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a b" "c" -> {a b, c}; an unquoted text is one name.
std::vector<std::string> SplitNames(const std::string& text, bool several) {
    std::vector<std::string> names;
    const std::string t = Trim(text);
    // Quotes separate names only with multiple selection and only when the text starts with one.
    // Otherwise the trimmed text is a single name, spaces and quotes included.
    if (!several || t.empty() || t[0] != '"') {
        if (!t.empty()) names.push_back(t);
        return names;
    }
    for (size_t i = 0; i < t.size();) {
        const size_t open = t.find('"', i);
        if (open == std::string::npos) break;
        const size_t close = t.find('"', open + 1);
        // A missing closing quote takes the rest of the text, so the input \"a b\" \"c still gives
        // a b and c. An empty pair of quotes adds no name, which means the result can be empty for
        // a text that is not.
        const std::string name = t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        if (!name.empty()) names.push_back(name);
        if (close == std::string::npos) break;
        i = close + 1;
    }
    return names;
}

CString ListText(HWND list, int row) {
    const auto len = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    // A negative length is the list's error answer, for instance for a row that does not exist.
    if (len < 0) return {};
    std::string text(static_cast<size_t>(len) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    // The buffer had one byte more for the NUL; this cuts the string to the text itself.
    text.resize(std::strlen(text.c_str()));
    return CString(std::move(text));
}

std::string WindowText(HWND hwnd) {
    const int len = ::GetWindowTextLength(hwnd);
    // At least one byte, so there is room for the NUL even when the window has no text.
    std::string text(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
    ::GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// A name as the list shows it: invalid UTF-8 sequences become U+FFFD.
std::string ShownName(const std::string& name) {
    // A valid name comes back unchanged; FillList relies on that to tell which names need an entry
    // in m_realNames.
    if (plat::IsValidUtf8(name)) return name;
    std::string shown;
    for (size_t pos = 0; pos < name.size();) {
        char32_t c = 0;
        pos += plat::DecodeUtf8Char(name, pos, c);
        plat::AppendUtf8(shown, c);
    }
    return shown;
}

// Answers the bytes `text` needs with its NUL; copies it only when it fits.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
    // "/tmp" needs 5 bytes: a buffer of 4 is left untouched and the answer is still 5, so a caller
    // can ask for the size with a null buffer first.
    const size_t needed = text.size() + 1;
    if (buffer && size >= needed) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), needed);
    return static_cast<LRESULT>(needed);
}

// The procedure of the extra rows: the caller's hook, which gets the
// OPENFILENAME with WM_INITDIALOG (and finds it later in DWLP_USER).
INT_PTR ExtraRowsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) ::SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    // Until WM_INITDIALOG has stored the pointer this is null, and messages that arrive earlier
    // are answered with FALSE without reaching the hook.
    const auto* ofn = reinterpret_cast<const OPENFILENAME*>(::GetWindowLongPtr(hwnd, DWLP_USER));
    if (!ofn || !(ofn->Flags & OFN_ENABLEHOOK) || !ofn->lpfnHook) return FALSE;
    return static_cast<INT_PTR>(ofn->lpfnHook(hwnd, message, wParam, lParam));
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_startName(fileName ? fileName : "") {
    m_pParentWnd = parent;
    m_ofn.Flags = flags;
    // Points into the member copy and not at the argument, so the caller's string may go away
    // after construction. It stays null when no extension was given, which Accept takes as nothing
    // to append.
    m_ofn.lpstrDefExt = defaultExt ? m_defaultExt.c_str() : nullptr;
    // The '|' form becomes the structure's NUL-separated one, which DoModal reads.
    for (const char* p = filter ? filter : ""; *p; ++p) m_filterText.push_back(*p == '|' ? '\0' : *p);
    // Ends the list with an empty description even when the given filter lacks its closing bars:
    // "Text|*.txt" becomes Text, NUL, *.txt and two NULs.
    m_filterText.append(2, '\0');
    // Points into m_filterText, so that string has to stay unchanged while the structure is in
    // use.
    m_ofn.lpstrFilter = filter ? m_filterText.data() : nullptr;
}

// Pairs of description and patterns, each NUL-ended; an empty description
// ends the list, and so does a last description without patterns (dropped).
void CFileDialog::ReadFilter() {
    m_filters.clear();
    const char* p = m_ofn.lpstrFilter;
    // Each round reads one description and one pattern string, stepping over their NULs; the empty
    // string at the end stops it.
    while (p && *p) {
        FilterEntry entry{p, {}};
        p += std::strlen(p) + 1;
        if (!*p) break;
        const std::string patterns = p;
        size_t start = 0;
        for (;;) {
            const size_t semi = patterns.find(';', start);
            // "*.txt; *.md" gives "*.txt" and "*.md": the blank after the semicolon is trimmed,
            // and the last piece runs to the end of the string.
            std::string pattern = Trim(patterns.substr(start, semi == std::string::npos ? semi : semi - start));
            if (pattern == "*.*") pattern = "*";  // names without a dot too
            if (!pattern.empty()) entry.patterns.push_back(pattern);
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        m_filters.push_back(std::move(entry));
        p += std::strlen(p) + 1;
    }
}

INT_PTR CFileDialog::DoModal() {
    using namespace afx_dialogs;
    const bool several = m_ofn.Flags & OFN_ALLOWMULTISELECT;
    const char* title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : m_bOpenFileDialog ? "Open" : "Save As";
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 280, 190, title);
    t.Item(kStaticClass, WS_VISIBLE, 7, 9, 40, 8, IDC_FOLDERLABEL, "Look &in:")
        .Item(kEditClass, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 223, 12, IDC_FOLDER, "")
        .Item(kListBoxClass,
              WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS |
                  (several ? LBS_EXTENDEDSEL : 0),
              7, 24, 266, 100, IDC_FILES, "")
        .Item(kStaticClass, WS_VISIBLE, 7, 132, 45, 8, IDC_NAMELABEL, "File &name:")
        .Item(kEditClass, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 55, 130, 160, 12, IDC_FILENAME, "")
        .Item(kStaticClass, WS_VISIBLE, 7, 150, 45, 8, IDC_TYPELABEL, "Files of &type:")
        .Item(kComboBoxClass, WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 55, 148,
              160, 80, IDC_TYPES, "")
        .Item(kButtonClass, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 223, 129, 50, 14, IDOK,
              m_bOpenFileDialog ? "&Open" : "&Save")
        .Item(kButtonClass, WS_VISIBLE | WS_TABSTOP, 223, 147, 50, 14, IDCANCEL, "Cancel")
        .Item(kButtonClass, ((m_ofn.Flags & OFN_HIDEREADONLY) ? 0 : WS_VISIBLE) | WS_TABSTOP | BS_AUTOCHECKBOX, 55,
              168, 120, 10, IDC_READONLY, "Open as &read-only");
    // Emptied first, because GetPathName prefers these paths; while the list is empty and the
    // dialog open, it answers from the name edit instead.
    m_paths.clear();
    // Read at each run, so changes the caller made to m_ofn since construction count.
    ReadFilter();
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogTemplate = t.Get();
    // The owner in the structure is used only when the constructor was given no parent.
    if (m_ofn.hwndOwner && !m_pParentWnd) m_pParentWnd = CWnd::FromHandle(m_ofn.hwndOwner);
    m_realNames.clear();
    m_extra = nullptr;
    // OnCommand writes a newly chosen type into nFilterIndex at once, so the starting value is
    // kept here for a cancel.
    const DWORD startIndex = m_ofn.nFilterIndex;
    const INT_PTR result = CDialog::DoModal();
    m_lpDialogTemplate = nullptr;
    m_extra = nullptr;
    if (result != IDOK) m_ofn.nFilterIndex = startIndex;  // a cancelled type choice is not kept
    return result;
}

// The caller's rows (or an empty child for the hook alone), below the standard controls.
void CFileDialog::MakeExtraRows() {
    // Three sources in order of precedence: a template in memory, a named template resource, and
    // an empty template when there is a hook alone. The structure's address travels as the
    // creation parameter, and ExtraRowsProc keeps it.
    const DWORD flags = m_ofn.Flags;
    const LPARAM param = reinterpret_cast<LPARAM>(&m_ofn);
    // With this flag hInstance is not a module but the address of the template itself.
    if (flags & OFN_ENABLETEMPLATEHANDLE) {
        if (m_ofn.hInstance)
            m_extra = ::CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(m_ofn.hInstance),
                                                  m_hWnd, ExtraRowsProc, param);
    } else if ((flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
        m_extra = ::CreateDialogParam(m_ofn.hInstance, m_ofn.lpTemplateName, m_hWnd, ExtraRowsProc, param);
    } else if (flags & OFN_ENABLEHOOK) {
        // Zero by zero, so the dialog does not grow; it exists to give the hook a window that
        // receives the notifications.
        afx_dialogs::TemplateWriter empty(WS_CHILD | WS_VISIBLE, 0, 0, "");
        m_extra = ::CreateDialogIndirectParam(nullptr, empty.Get(), m_hWnd, ExtraRowsProc, param);
    }
    if (!m_extra) return;
    // A child of the dialog whatever its template said, id 0, at the bottom.
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_extra, GWL_STYLE));
    // A template made as a popup is turned into a child, without caption or sizing frame, before
    // it gets its new parent.
    if (!(style & WS_CHILD)) {
        ::SetWindowLongPtr(m_extra, GWL_STYLE,
                           static_cast<intptr_t>((style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD));
        ::SetParent(m_extra, m_hWnd);
    }
    ::SetWindowLongPtr(m_extra, GWLP_ID, 0);
    // Tab goes on into the rows' items after the standard ones.
    ::SetWindowLongPtr(m_extra, GWL_EXSTYLE, ::GetWindowLongPtr(m_extra, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    RECT client{}, rows{}, frame{};
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(m_extra, &rows);
    ::GetWindowRect(m_hWnd, &frame);
    // The rows are at least as wide as the dialog, and the dialog grows by what is missing. With a
    // client area of 400 by 300 and rows of 450 by 60, the rows go to y 300 and the frame gains 50
    // in width and 60 in height.
    const int width = std::max<int>(client.right, rows.right - rows.left);
    const int height = rows.bottom - rows.top;
    ::SetWindowPos(m_extra, nullptr, 0, client.bottom, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left + (width - client.right),
                   frame.bottom - frame.top + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_extra, SW_SHOWNA);
}

// Tells the hook; its answer (a refusal for CDN_FILEOK).
LRESULT CFileDialog::Notify(UINT code, char* file) {
    // Without a hook window the answer is 0, which Accept reads as no objection.
    if (!m_extra || !::IsWindow(m_extra)) return 0;
    // Lives on the stack: SendMessage returns after the hook has finished, but the hook must not
    // keep the pointer.
    OFNOTIFY note{NMHDR{m_hWnd, 0, code}, &m_ofn, file};
    return ::SendMessage(m_extra, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const HWND types = ::GetDlgItem(m_hWnd, IDC_TYPES);
    for (const FilterEntry& f : m_filters)
        ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    DWORD index = m_ofn.nFilterIndex;
    // The caller's index counts from 1 while the combo box counts from 0. 0 or a number past the
    // end selects the first type.
    if (index == 0 || index > m_filters.size()) index = 1;
    ::SendMessage(types, CB_SETCURSEL, index - 1, 0);
    if (m_filters.empty()) ::EnableWindow(types, FALSE);
    ::CheckDlgButton(m_hWnd, IDC_READONLY, (m_ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);

    // The start: the caller's folder, else the folder of the given path, else the working folder.
    std::string start;
    if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) start = m_ofn.lpstrInitialDir;
    std::string name = m_startName;
    // A given path is split: "/a/b.txt" starts in "/a" with "b.txt" in the name edit. When
    // lpstrInitialDir is set the folder part is dropped and only the name is used.
    if (name.find('/') != std::string::npos) {
        if (start.empty()) start = ParentOf(Normal(name));
        name = NameOf(name);
    }
    if (start.empty()) {
        char cwd[4096];
        start = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    }
    // A missing start folder: its nearest existing parent.
    std::string folder = Normal(start);
    while (folder != "/" && !plat::IsDirectory(folder)) folder = ParentOf(folder);
    // Called quietly and without notification, since the extra rows do not exist yet; the folder
    // is announced at the end of this method.
    if (!EnterFolder(folder, true, false)) {
        m_folder = folder;  // unreadable: shown empty, the user may go elsewhere
        SetDlgItemText(IDC_FOLDER, m_folder.c_str());
        FillList();
    }
    SetDlgItemText(IDC_FILENAME, name.c_str());
    // Comes after the folder, list and name are filled, so a hook that looks at the controls
    // during its WM_INITDIALOG finds them ready.
    MakeExtraRows();
    // The dialog is not shown yet, so the name edit takes the focus once it is.
    PostMessage(kFocusName);
    // Initialisation is announced before the first folder, and each time the virtual method runs
    // before the hook's notification.
    OnInitDone();
    Notify(CDN_INITDONE);
    OnFolderChange();
    Notify(CDN_FOLDERCHANGE);
    return FALSE;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kFocusName) {
        const HWND edit = ::GetDlgItem(m_hWnd, IDC_FILENAME);
        if (!::IsWindowVisible(edit)) return 0;  // hidden by the caller, who places the focus
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    switch (message) {
        // For the three CDM_GET messages wParam is the buffer's size and lParam its address; the
        // answer is the size needed.
        case CDM_GETSPEC: return CopyOut(Spec(), wParam, lParam);
        case CDM_GETFILEPATH: {
            const std::vector<std::string> names = SplitNames(Spec(), m_ofn.Flags & OFN_ALLOWMULTISELECT);
            // A single name is resolved like any other, so an absolute one replaces the folder.
            // Several stay quoted behind the folder, as in /home/\"a\" \"b\"; the root already
            // ends in a slash and gets no second one.
            const std::string path =
                names.size() == 1 ? Join(m_folder, names[0]) : m_folder + (m_folder == "/" ? "" : "/") + Spec();
            return CopyOut(path, wParam, lParam);
        }
        case CDM_GETFOLDERPATH: return CopyOut(m_folder, wParam, lParam);
        case CDM_SETCONTROLTEXT: {
            const HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
            // Answers FALSE when there is no control with that id; a null text clears the control.
            return control && ::SetWindowText(control, lParam ? reinterpret_cast<const char*>(lParam) : "");
        }
        case CDM_HIDECONTROL: {
            const HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
            if (control) ::ShowWindow(control, SW_HIDE);
            return control != nullptr;
        }
        case CDM_SETDEFEXT:
            // The text is copied, and lpstrDefExt is set again because the assignment may have
            // moved the string's storage. A null becomes an empty extension, which Accept does not
            // append.
            m_defaultExt = lParam ? reinterpret_cast<const char*>(lParam) : "";
            m_ofn.lpstrDefExt = m_defaultExt.c_str();
            return TRUE;
        default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool CFileDialog::EnterFolder(const std::string& folder, bool quiet, bool notify) {
    std::vector<plat::FolderEntry> probe;
    // The folder is read before anything changes, so after a failure m_folder, the edit and the
    // list still belong together.
    if (!plat::IsDirectory(folder) || !plat::ListFolder(folder, probe)) {
        if (!quiet) {
            CString text;
            text.Format("%s\nThe folder cannot be opened.", folder.c_str());
            AfxMessageBox(text);
        }
        return false;
    }
    m_folder = folder;
    SetDlgItemText(IDC_FOLDER, m_folder.c_str());
    FillList(std::move(probe));  // the entries just read: the folder is read once
    if (notify) {
        OnFolderChange();
        Notify(CDN_FOLDERCHANGE);
    }
    return true;
}

bool CFileDialog::Matches(const std::string& name) const {
    // A wildcard typed into the name edit takes the place of the chosen type's patterns. Case is
    // ignored, so "*.TXT" finds "a.txt".
    if (!m_typedPattern.empty()) return ::fnmatch(m_typedPattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    const LRESULT sel = ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_GETCURSEL, 0, 0);
    // With no type selected, as when the filter is empty, each file matches.
    if (sel < 0 || static_cast<size_t>(sel) >= m_filters.size()) return true;
    for (const std::string& p : m_filters[static_cast<size_t>(sel)].patterns)
        if (::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

void CFileDialog::FillList() {
    // Reads m_folder again, for a changed pattern or type; EnterFolder uses the other overload
    // with entries it already has.
    std::vector<plat::FolderEntry> entries;
    plat::ListFolder(m_folder, entries);  // an unreadable folder lists nothing
    FillList(std::move(entries));
}

void CFileDialog::FillList(std::vector<plat::FolderEntry> entries) {
    std::vector<std::string> folders, files;
    m_realNames.clear();
    for (auto& e : entries) {
        // The leading dot also covers "." and ".."; the row for the parent is added separately
        // below.
        if (!e.name.empty() && e.name[0] == '.') continue;  // hidden
        // A link to a folder counts as one. This test needs the name's real bytes, so it comes
        // before the name is replaced by its displayable form.
        const bool folder = e.isFolder || (e.isSymlink && plat::IsDirectory(m_folder + "/" + e.name));
        if (std::string shown = ShownName(e.name); shown != e.name) {
            // Keyed by the shown text, without the slash that folder rows get, so a row's slash
            // has to be removed before RealName can find it.
            m_realNames.emplace(shown, e.name);
            e.name = std::move(shown);
        }
        // Folders are listed whatever the pattern says, so the user can still move around.
        if (folder)
            folders.push_back(e.name);
        else if (Matches(e.name))
            files.push_back(e.name);
    }
    const auto byName = [](const std::string& a, const std::string& b) {
        const int c = ::strcasecmp(a.c_str(), b.c_str());
        // Names that differ only in case are ordered by their bytes, which keeps the order fixed:
        // "README" comes before "readme".
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The row's item data is 1 for a folder and 0 for a file. Selection, double click and Enter
    // decide by this number and not by the text.
    const auto add = [list](const std::string& text, LPARAM isFolder) {
        const LRESULT row = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (row >= 0) ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), isFolder);
    };
    // The root has no parent to go to.
    if (m_folder != "/") add("..", 1);
    for (const std::string& f : folders) add(f + "/", 1);
    for (const std::string& f : files) add(f, 0);
}

// The bytes of a listed name shown with replacement characters; any other text as it is.
std::string CFileDialog::RealName(const std::string& shown) const {
    const auto it = m_realNames.find(shown);
    return it == m_realNames.end() ? shown : it->second;
}

// The name edit's names as the files are named (quoted when several).
std::string CFileDialog::Spec() const {
    const std::string typed = WindowText(::GetDlgItem(m_hWnd, IDC_FILENAME));
    const bool several = m_ofn.Flags & OFN_ALLOWMULTISELECT;
    const std::vector<std::string> names = SplitNames(typed, several);
    // One name typed without quotes is answered without them. A non-empty result means the trimmed
    // text has a first character to look at.
    if (names.size() == 1 && Trim(typed)[0] != '"') return RealName(names[0]);
    std::string spec;
    for (const std::string& n : names) spec += (spec.empty() ? "\"" : " \"") + RealName(n) + "\"";
    return spec;
}

// This and the two setters after it go through the window's messages, the same way a hook would,
// so they need an open dialog.
void CFileDialog::SetControlText(int id, const char* text) {
    SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id) { SendMessage(CDM_HIDECONTROL, static_cast<WPARAM>(id), 0); }

void CFileDialog::SetDefExt(const char* ext) { SendMessage(CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(ext)); }

std::vector<std::string> CFileDialog::ListedNames() const {
    std::vector<std::string> names;
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
    const auto count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    // Rows as displayed: "..", the slash after folders and replacement characters are included.
    for (int i = 0; i < count; ++i) names.push_back(ListText(list, i).str());
    return names;
}

// The selected files go into the name edit (quoted when several).
void CFileDialog::SelectionToName() {
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
    std::vector<int> rows;
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        const auto n = ::SendMessage(list, LB_GETSELCOUNT, 0, 0);
        if (n > 0) {
            rows.resize(static_cast<size_t>(n));
            // Shrinks the list to the number of rows that were really written.
            rows.resize(static_cast<size_t>(
                ::SendMessage(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()))));
        }
    } else {
        const auto row = ::SendMessage(list, LB_GETCURSEL, 0, 0);
        if (row >= 0) rows.push_back(static_cast<int>(row));
    }
    std::vector<std::string> names;
    // Selected folders are left out, so a mixed selection yields its files alone.
    for (int row : rows)
        if (!::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) names.push_back(ListText(list, row).str());
    // With only folders selected, the name edit keeps what the user had typed.
    if (names.empty()) return;
    std::string text = names.size() == 1 ? names[0] : std::string();
    if (names.size() > 1)
        for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
    // The text is the displayable form; Spec and OnOK translate it when they read it back.
    SetDlgItemText(IDC_FILENAME, text.c_str());
    OnFileNameChange();
    Notify(CDN_SELCHANGE);
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_TYPES && code == CBN_SELCHANGE) {
        // Choosing a type ends a typed wildcard, which would otherwise go on hiding the type's
        // patterns in Matches.
        m_typedPattern.clear();
        const LRESULT type = ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_GETCURSEL, 0, 0);
        // Stored counting from 1, before the notifications, so a handler already sees the new
        // type.
        if (type >= 0) m_ofn.nFilterIndex = static_cast<DWORD>(type) + 1;
        FillList();
        OnTypeChange();
        Notify(CDN_TYPECHANGE);
        return TRUE;
    }
    if (id == IDC_FILES && code == LBN_SELCHANGE) {
        SelectionToName();
        return TRUE;
    }
    if (id == IDC_FILES && code == LBN_DBLCLK) {
        const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
        const auto row = ::SendMessage(list, LB_GETCARETINDEX, 0, 0);
        if (row >= 0 && ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) {
            std::string name = ListText(list, static_cast<int>(row)).str();
            // The slash belongs to the display. Without it RealName finds the entry, and ".." is
            // resolved by Join: from "/a/b" it leads to "/a".
            if (!name.empty() && name.back() == '/') name.pop_back();
            EnterFolder(Join(m_folder, RealName(name)), false);
        } else {
            // A file's name reached the edit with the selection, so this works like pressing the
            // button.
            OnOK();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Enter and the default button arrive here, so the focus is looked at first: the folder edit, then
// a folder row in the list, and after those the name edit, whose text may be a wildcard, a folder
// or the files to return.
void CFileDialog::OnOK() {
    const HWND focus = ::GetFocus();
    if (focus == ::GetDlgItem(m_hWnd, IDC_FOLDER)) {
        // Enter in the folder edit goes there.
        if (EnterFolder(Join(m_folder, Trim(WindowText(focus))), false))
            ::SetFocus(::GetDlgItem(m_hWnd, IDC_FILENAME));
        else
            SetDlgItemText(IDC_FOLDER, m_folder.c_str());
        return;
    }
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
    // Enter on a folder of the list enters it, whatever the name edit holds.
    const auto row = ::SendMessage(list, LB_GETCARETINDEX, 0, 0);
    if (focus == list && row >= 0 && ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) {
        // Takes the same path as a double click, so both enter folders alike.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILES, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        return;
    }
    const std::string typed = WindowText(::GetDlgItem(m_hWnd, IDC_FILENAME));
    if (Trim(typed).empty()) return;
    std::vector<std::string> names = SplitNames(typed, m_ofn.Flags & OFN_ALLOWMULTISELECT);
    // Translated before any test on disk, since the shown form of a damaged name does not exist
    // there.
    for (std::string& n : names) n = RealName(n);
    if (names.size() == 1) {
        const std::string& name = names[0];
        if (name.find_first_of("*?") != std::string::npos) {
            // A wildcard filters the list in place of the type.
            m_typedPattern = NameOf(name);
            if (name.find('/') != std::string::npos) EnterFolder(ParentOf(Join(m_folder, name)), false);
            // Needed when no folder was entered: the pattern had no slash, or the folder could not
            // be opened.
            FillList();
            return;
        }
        const std::string path = Join(m_folder, name);
        // A folder's name opens the folder instead of being returned; the edit is then emptied,
        // ready for a file name.
        if (plat::IsDirectory(path)) {
            if (EnterFolder(path, false)) SetDlgItemText(IDC_FILENAME, "");
            return;
        }
    }
    if (Accept(names)) {
        // The check box reaches the flags after acceptance, so a refused attempt does not change
        // them.
        if (IsDlgButtonChecked(m_hWnd, IDC_READONLY))
            m_ofn.Flags |= OFN_READONLY;
        else
            m_ofn.Flags &= ~OFN_READONLY;
        EndDialog(IDOK);
    }
}

// Checks the names against the flags and keeps their paths; FALSE (with the
// user told why) keeps the dialog open.
bool CFileDialog::Accept(const std::vector<std::string>& names) {
    // Collected locally, so a failed check leaves m_paths as it was.
    std::vector<std::string> paths;
    for (std::string name : names) {
        // The default extension goes onto a name without one.
        const char* ext = m_ofn.lpstrDefExt;
        // Only the last part of the name is searched for a dot: with "txt", "notes" and
        // "a.b/notes" get ".txt", while "v1.2" stays as it is.
        if (ext && *ext && NameOf(name).find('.') == std::string::npos) name += std::string(".") + ext;
        paths.push_back(Join(m_folder, name));
    }
    const DWORD flags = m_ofn.Flags;
    for (const std::string& path : paths) {
        CString text;
        // A file that must exist implies a folder that must exist, so either flag asks for this.
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !plat::IsDirectory(ParentOf(path))) {
            text.Format("%s\nThe folder does not exist.\nCheck the path and try again.", ParentOf(path).c_str());
            AfxMessageBox(text, 0x30);
            return false;
        }
        // With OFN_CREATEPROMPT a missing file is not an error here; when opening, the question
        // below takes over.
        if ((flags & OFN_FILEMUSTEXIST) && !(flags & OFN_CREATEPROMPT) && !plat::IsRegularFile(path)) {
            text.Format("%s\nFile not found.\nCheck the file name and try again.", NameOf(path).c_str());
            AfxMessageBox(text, 0x30);
            return false;
        }
        if (m_bOpenFileDialog && (flags & OFN_CREATEPROMPT) && !plat::PathExists(path)) {
            text.Format("%s does not exist.\nDo you want to create it?", NameOf(path).c_str());
            if (AfxMessageBox(text, kAskYesNo) != kAnswerYes) return false;
        }
        // Asked for each existing path in turn; the first refusal ends the check and keeps the
        // dialog open.
        if (!m_bOpenFileDialog && (flags & OFN_OVERWRITEPROMPT) && plat::PathExists(path)) {
            text.Format("%s already exists.\nDo you want to replace it?", NameOf(path).c_str());
            if (AfxMessageBox(text, kAskYesNo) != kAnswerYes) return false;
        }
    }
    // Reached with multiple selection when the text held nothing but empty quotes.
    if (paths.empty()) return false;
    // Set before the callbacks run, so that GetPathName and its relatives answer with the new
    // choice inside them. A refusal puts the old paths and the old filter index back.
    const std::vector<std::string> kept = std::exchange(m_paths, paths);
    const LRESULT type = ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_GETCURSEL, 0, 0);
    const DWORD oldIndex = m_ofn.nFilterIndex;
    // Counts from 1; 0 means that no type is selected.
    m_ofn.nFilterIndex = type >= 0 ? static_cast<DWORD>(type) + 1 : 0;
    std::string first = m_paths[0];
    // A true answer from the virtual method refuses at once, and the hook is then not asked; its
    // own non-zero answer refuses too. The hook is given the copy, so it cannot alter m_paths
    // through the pointer.
    if (OnFileNameOK() || Notify(CDN_FILEOK, first.data()) != 0) {
        m_paths = kept;
        m_ofn.nFilterIndex = oldIndex;
        return false;
    }
    // The caller's buffer: the path, or the folder and the names, each NUL-ended, then a NUL.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
        // One file gives "/a/b.txt" and two NULs. Two files give "/a", "b.txt" and "c.txt", each
        // followed by a NUL, and one more NUL at the end.
        std::string out;
        if (m_paths.size() == 1) {
            out = m_paths[0];
            out.push_back('\0');
        } else {
            out = m_folder + '\0';
            for (const std::string& p : m_paths) out += NameOf(p) + '\0';
        }
        out.push_back('\0');
        // Longer results are cut to nMaxFile bytes, and the buffer's last byte is then set to NUL,
        // so the array must really have nMaxFile bytes.
        const size_t n = std::min<size_t>(out.size(), m_ofn.nMaxFile);
        std::memcpy(m_ofn.lpstrFile, out.data(), n);
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    }
    // For "/a/notes.txt" the length 12 less the name's 9 gives offset 3. The dot is at 5 within
    // the name, so the extension starts at 3 + 5 + 1 = 9.
    m_ofn.nFileOffset = static_cast<WORD>(first.size() - NameOf(first).size());
    const size_t dot = NameOf(first).rfind('.');
    m_ofn.nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(m_ofn.nFileOffset + dot + 1);
    // Tells the caller the user chose another extension than the default one.
    const char* ext = m_ofn.lpstrDefExt;
    const std::string chosen = dot == std::string::npos ? "" : NameOf(first).substr(dot + 1);
    // Case does not count, so "TXT" equals "txt". Without a default extension the flag is cleared.
    if (ext && *ext && ::strcasecmp(chosen.c_str(), ext) != 0)
        m_ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    else
        m_ofn.Flags &= ~OFN_EXTENSIONDIFFERENT;
    return true;
}

CString CFileDialog::GetPathName() const {
    if (!m_paths.empty()) return CString(m_paths[0]);
    if (!m_hWnd || !::IsWindow(m_hWnd)) return {};
    // While open: the file the name edit names now.
    const std::vector<std::string> names = SplitNames(Spec(), m_ofn.Flags & OFN_ALLOWMULTISELECT);
    // The first name of the edit, resolved against the folder but without the default extension,
    // which Accept adds later.
    return names.empty() ? CString() : CString(Join(m_folder, names[0]));
}

CString CFileDialog::GetFileName() const {
    const std::string path = GetPathName().str();
    return path.empty() ? CString() : CString(NameOf(path));
}

CString CFileDialog::GetFileExt() const {
    const std::string name = GetFileName().str();
    const size_t dot = name.rfind('.');
    // Takes what follows the last dot: "a.tar.gz" gives "gz".
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
    const std::string name = GetFileName().str();
    // Without a dot rfind answers npos, and substr then returns the whole name; "a.tar.gz" gives
    // "a.tar".
    return CString(name.substr(0, name.rfind('.')));
}

CString CFileDialog::GetFolderPath() const {
    // Before a choice is accepted this is the folder being shown; afterwards it is the folder of
    // the first path, which may differ when a path was typed.
    return m_paths.empty() ? CString(m_folder) : CString(ParentOf(m_paths[0]));
}

POSITION CFileDialog::GetStartPosition() const {
    // A POSITION here is an index counted from 1, so that null can mean the end.
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const auto index = reinterpret_cast<uintptr_t>(pos);
    // A null or outdated position yields an empty string and null, so a loop that tests the
    // position stops.
    if (index == 0 || index > m_paths.size()) {
        pos = nullptr;
        return {};
    }
    // With three paths the position goes 1, 2, 3 and then null, set together with the last path.
    pos = index < m_paths.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return CString(m_paths[index - 1]);
}
