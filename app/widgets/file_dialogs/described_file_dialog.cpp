#include "app/widgets/file_dialogs/described_file_dialog.h"

#include <algorithm>
#include <cstring>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/text/text_helpers.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"

namespace {

// The title ids that show an open dialog with a description row.
constexpr long kOpenTitlesEx[] = {0, 145, 278, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703};

constexpr long kStringDescription = 2691;
constexpr long kStringAskNoDescription = 155;
constexpr FOURCC kDescriptionChunk = mmioFOURCC('I', 'S', 'B', 'J');

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool FileDialogExOpensFor(long titleId)
{
    return std::find(std::begin(kOpenTitlesEx), std::end(kOpenTitlesEx), titleId) != std::end(kOpenTitlesEx);
}

std::string CWemFileDialogEx::EditText() const { return Trimmed(WindowTextOf(::GetDlgItem(m_hWnd, IDC_DESCRIPTION))); }

void CWemFileDialogEx::OnAddRows()
{
    if (!HasDescriptionRow()) return;
    const HWND dialog = m_hWnd;
    auto item = [dialog](int id) { return ::GetDlgItem(dialog, id); };
    // One row is the distance between the name row and the type row.
    const RECT nameLabel = ControlRectInDialog(dialog, item(IDC_NAMELABEL));
    const RECT typeLabel = ControlRectInDialog(dialog, item(IDC_TYPELABEL));
    const RECT nameEdit = ControlRectInDialog(dialog, item(IDC_FILENAME));
    const int row = static_cast<int>(typeLabel.top - nameLabel.top);

    const HWND typeLabelWindow = item(IDC_TYPELABEL);
    const HWND label = ::CreateWindowEx(
        0, "STATIC", labelText.c_str(), static_cast<DWORD>(::GetWindowLongPtr(typeLabelWindow, GWL_STYLE)),
        typeLabel.left, typeLabel.top + row, typeLabel.right - typeLabel.left, typeLabel.bottom - typeLabel.top,
        dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_DESCRIPTIONLABEL)), nullptr, nullptr);
    ::SendMessage(label, WM_SETFONT, static_cast<WPARAM>(::SendMessage(typeLabelWindow, WM_GETFONT, 0, 0)), 0);

    const HWND nameWindow = item(IDC_FILENAME);
    const std::string shown = open_ ? std::string() : description;
    const HWND edit = ::CreateWindowEx(
        WS_EX_CLIENTEDGE, "EDIT", shown.c_str(), static_cast<DWORD>(::GetWindowLongPtr(nameWindow, GWL_STYLE)),
        nameEdit.left, nameEdit.top + 2 * row, nameEdit.right - nameEdit.left, nameEdit.bottom - nameEdit.top,
        dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_DESCRIPTION)), nullptr, nullptr);
    ::SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(::SendMessage(nameWindow, WM_GETFONT, 0, 0)), 0);
    initialDescription_ = shown;
    // Tab reaches the description after the type list.
    ::SetWindowPos(edit, item(IDC_TYPES), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A shown read-only box moves below the row.
    const HWND readOnly = item(IDC_READONLY);
    if (::IsWindowVisible(readOnly)) {
        const RECT box = ControlRectInDialog(dialog, readOnly);
        ::SetWindowPos(readOnly, nullptr, box.left, box.top + row, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GrowToHold(readOnly);
    }
    GrowToHold(edit);
}

void CWemFileDialogEx::OnHelperDestroy()
{
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_DESCRIPTION);
    if (const HWND label = ::GetDlgItem(m_hWnd, IDC_DESCRIPTIONLABEL)) ::DestroyWindow(label);
    if (edit == nullptr) return;
    description = EditText();
    ::DestroyWindow(edit);
}

void CWemFileDialogEx::OnHelperSize()
{
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_DESCRIPTION);
    if (edit == nullptr) return;
    const RECT own = ControlRectInDialog(m_hWnd, edit);
    const RECT name = ControlRectInDialog(m_hWnd, ::GetDlgItem(m_hWnd, IDC_FILENAME));
    ::SetWindowPos(edit, nullptr, own.left, own.top, std::max<int>(0, static_cast<int>(name.right - own.left)),
                   own.bottom - own.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWemFileDialogEx::OnFileNameEdited()
{
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_DESCRIPTION);
    if (edit == nullptr) return;
    std::string path = GetPathName().str();
    if (path.empty()) return;
    const std::string name = GetFileNameOfPath(path.c_str());
    if (name.find('.') == std::string::npos) path += GetFilterExtension();
    const std::string stored = ReadKtrvTextChunk(path.c_str(), kDescriptionChunk);
    if (stored.empty()) return;
    ::SetWindowText(edit, stored.c_str());
    ::SendMessage(edit, EM_SETSEL, 0, 0);
    description = stored;
    initialDescription_ = stored;
}

BOOL CWemFileDialogEx::OnFileNameOK()
{
    if (open_ || !HasDescriptionRow()) return FALSE;
    description = EditText();
    if (!description.empty()) return FALSE;
    // "No" keeps the dialog open for a description.
    return AskTwoButtonsByIDs(kStringAskNoDescription, kStringYes, kStringNo) == 1 ? FALSE : TRUE;
}

std::string CWemFileDialogEx::GetFilterExtension() const
{
    // The type the list shows now (1-based).
    long index = static_cast<long>(m_ofn.nFilterIndex);
    if (m_hWnd != nullptr) {
        const LRESULT shown = ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_GETCURSEL, 0, 0);
        if (shown >= 0) index = static_cast<long>(shown) + 1;
    }
    if (index <= 0) index = 1;
    const char* p = m_ofn.lpstrFilter;
    for (long pair = 1; p != nullptr && *p != '\0'; ++pair) {
        const char* pattern = p + std::strlen(p) + 1;  // after the description
        if (*pattern == '\0') break;
        if (pair == index) {
            std::string ext = pattern;
            ext = ext.substr(0, ext.find(';'));
            if (!ext.empty() && ext[0] == '*') ext.erase(0, 1);
            if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
            if (ext.empty() || ext == "*") {
                const char* def = m_ofn.lpstrDefExt;
                return def != nullptr && *def != '\0' ? std::string(".") + def : std::string();
            }
            return "." + ext;
        }
        p = pattern + std::strlen(pattern) + 1;
    }
    return {};
}

BOOL CWemFileDialogEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CQzFileDialog::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_FILENAME && HIWORD(wParam) == EN_CHANGE) OnFileNameEdited();
    return handled;
}

LRESULT CWemFileDialogEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CQzFileDialog::WindowProc(message, wParam, lParam);
    if (message == WM_DESTROY) OnHelperDestroy();
    if (message == WM_SIZE) OnHelperSize();
    return result;
}

int ShowFileDialogByIdEx(std::string& output, long titleId, std::string* folder, std::string* fileName,
                         long filterId, DWORD flags, std::string* description, CWnd* parent)
{
    output.clear();
    const std::string filter = LoadStringTemp(filterId);
    return ShowFileDialogEx(output, titleId, folder, fileName, filter.c_str(), FileDialogExOpensFor(titleId), flags,
                            description, parent);
}

int ShowFileDialogEx(std::string& output, long titleId, std::string* folder, std::string* fileName,
                     const char* filter, bool open, DWORD flags, std::string* description, CWnd* parent)
{
    output.clear();
    const std::string title = LoadStringTemp(titleId);
    CWemFileDialogEx dialog(open, nullptr, fileName != nullptr ? fileName->c_str() : nullptr, OFN_HIDEREADONLY,
                            filter != nullptr ? filter : "", parent);
    AddProgramPlaces(dialog);
    const std::string initialFolder = folder != nullptr ? FolderWithoutSeparator(*folder) : std::string();
    OPENFILENAME& ofn = dialog.GetOFN();
    ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : CWnd::GetSafeOwner(nullptr);
    ofn.lpstrTitle = title.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(RememberedFilterIndex());
    ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    ofn.Flags |= flags;
    if (open || description != nullptr) {
        ofn.Flags |= kFileDialogDescriptionRow;
        dialog.labelText = LoadStringTempOr(kStringDescription, "Description");
        if (description != nullptr) dialog.description = *description;
    }
    if (dialog.DoModal() != IDOK) return 0;
    SetRememberedFilterIndex(dialog.GetFileTypeIndex());
    const std::string path = dialog.GetPathName().str();
    output = path;
    if (fileName != nullptr) *fileName = GetFileNameOfPath(path.c_str());
    if (folder != nullptr) *folder = GetFolderOfPath(path.c_str());
    if (description != nullptr) *description = dialog.description;
    return 1;
}
