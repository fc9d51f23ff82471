#include "app/widgets/file_dialogs/folder_chooser.h"

#include <strings.h>

#include <algorithm>

#include "app/widgets/file_dialogs/folder_functions.h"
#include "core/files/file_system_limits.h"
#include "core/text/text_helpers.h"

namespace {

constexpr long kStringSelectFolder = 6212;
constexpr long kStringFoldersFilter = 5460;
constexpr size_t kMaxTypedPath = 259;
// Posted once the rows exist: the focus goes where the options say when the dialog shows.
constexpr UINT kFocusRows = WM_USER + 0x180;

void Place(HWND control, int x, int y, int width, int height)
{
    ::SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string FilterOrDefault(const char* filter)
{
    if (filter != nullptr) return filter;
    return LoadStringTempOr(kStringFoldersFilter, "Only show folders|.|All files (*.*)|*.*||");
}

}  // namespace

CDirDialog::CDirDialog(const std::string& startFolder, const char* filter, unsigned options, CWnd* parent)
    : CQzFileDialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    FilterOrDefault(filter).c_str(), parent),
      title(LoadStringTempOr(kStringSelectFolder, "Select Folder")),
      folder_(startFolder)
{
    SetOptions(options);
}

void CDirDialog::SetOptions(unsigned options)
{
    if (options & kFreeSpaceInMegabytes) options |= kFreeSpaceInKilobytes;
    if (options & kFreeSpaceInKilobytes) options |= kShowFreeSpace;
    if (options & (kShowFreeSpace | kInfoRow2)) options |= kInfoRow1;
    options_ = options & (0xFFu | kMultipleSelection | kCreateStartFolder);
}

INT_PTR CDirDialog::DoModal()
{
    if (options_ & kCreateStartFolder) CreateFolderTree(folder_);
    // The start folder is cut back to the nearest folder that exists.
    while (!folder_.empty() && !FolderExists(folder_)) {
        std::string cut = folder_;
        while (!cut.empty() && cut.back() == '/') cut.pop_back();
        const size_t at = cut.find_last_of('/');
        folder_ = at == std::string::npos ? std::string() : cut.substr(0, at == 0 ? 1 : at);
    }
    if (!folder_.empty()) folder_ = WithSeparator(folder_);
    if ((options_ & kExtraRow) && extraLabel.empty()) extraLabel = "EXTRA:";
    m_ofn.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
    m_ofn.lpstrTitle = title.c_str();
    m_ofn.Flags |= OFN_EXPLORER;
    if (options_ & kMultipleSelection) m_ofn.Flags |= OFN_ALLOWMULTISELECT;
    rows_ = (options_ & kKeepTypeRow) ? 1 : 0;
    for (unsigned bit : {kShowPathEdit, kExtraRow, kInfoRow1, kInfoRow2})
        if (options_ & bit) ++rows_;
    selected_.clear();
    chosen_ = false;
    const INT_PTR result = CQzFileDialog::DoModal();
    m_ofn.lpstrInitialDir = nullptr;
    m_ofn.lpstrTitle = nullptr;
    return result;
}

std::string CDirDialog::GetFolder() const
{
    return selected_.empty() ? folder_ : folder_ + selected_.front();
}

void CDirDialog::OnInitDone()
{
    const HWND dialog = m_hWnd;
    auto item = [dialog](int id) { return ::GetDlgItem(dialog, id); };
    const HINSTANCE instance = nullptr;
    const auto font = ::SendMessage(item(IDC_FILENAME), WM_GETFONT, 0, 0);

    // The look-in label, narrowed to its text, with the folder field after it.
    if (!lookInLabel.empty()) {
        const HWND label = item(IDC_FOLDERLABEL);
        ::SetWindowText(label, lookInLabel.c_str());
        RECT l = ControlRectInDialog(dialog, label), f = ControlRectInDialog(dialog, item(IDC_FOLDER));
        const int width = static_cast<int>(lookInLabel.size()) * 6 + 4;
        Place(label, l.left, l.top, width, l.bottom - l.top);
        Place(item(IDC_FOLDER), l.left + width + 2, f.top, f.right - (l.left + width + 2), f.bottom - f.top);
    }

    // The own OK button takes the place and the default of OK.
    const RECT ok = ControlRectInDialog(dialog, item(IDOK));
    const HWND choose = ::CreateWindowEx(0, "BUTTON", ownOkText.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                         ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top, dialog,
                                         reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_CHOOSE)), instance, nullptr);
    ::SendMessage(choose, WM_SETFONT, static_cast<WPARAM>(::SendMessage(item(IDOK), WM_GETFONT, 0, 0)), 0);
    ::SendMessage(item(IDOK), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ::SendMessage(dialog, DM_SETDEFID, IDC_CHOOSE, 0);
    ::ShowWindow(item(IDOK), SW_HIDE);
    ::ShowWindow(item(IDC_FILENAME), SW_HIDE);

    // The rows below the folder list: the path edit in the name's row, then
    // the type list, the extra row and the info rows, one after the other.
    const RECT nameLabel = ControlRectInDialog(dialog, item(IDC_NAMELABEL));
    const RECT name = ControlRectInDialog(dialog, item(IDC_FILENAME));
    const RECT typeRow = ControlRectInDialog(dialog, item(IDC_TYPES));
    const int rowHeight = std::max<int>(typeRow.top - name.top, name.bottom - name.top + 4);
    const int left = nameLabel.left;
    const int right = name.right;
    int y = name.top;
    const HWND path =
        ::CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", folder_.c_str(),
                         WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ((options_ & kShowPathEdit) ? WS_VISIBLE : 0),
                         name.left, name.top, name.right - name.left, name.bottom - name.top, dialog,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_PATHEDIT)), instance, nullptr);
    ::SendMessage(path, WM_SETFONT, static_cast<WPARAM>(font), 0);
    pathEdit_.SubclassWindow(path);
    if (!(options_ & kShowPathEdit)) ::ShowWindow(item(IDC_NAMELABEL), SW_HIDE);
    if (options_ & kShowPathEdit) y += rowHeight;

    const HWND types = item(IDC_TYPES);
    if (options_ & kKeepTypeRow) {
        Place(types, name.left, y, right - name.left, typeRow.bottom - typeRow.top);
        y += rowHeight;
    } else {
        ::ShowWindow(types, SW_HIDE);
    }

    HWND last = (options_ & kShowPathEdit) ? path : types;
    if (options_ & kExtraRow) {
        const int labelWidth = static_cast<int>(extraLabel.size()) * 6 + 8;
        const HWND label = ::CreateWindowEx(0, "STATIC", extraLabel.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN,
                                            left, y, labelWidth, name.bottom - name.top, dialog,
                                            reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_EXTRALABEL)), instance, nullptr);
        ::SendMessage(label, WM_SETFONT, ::SendMessage(item(IDC_TYPELABEL), WM_GETFONT, 0, 0), 0);
        const HWND edit = ::CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", extraText.c_str(),
                                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, left + labelWidth + 4, y,
                                           right - (left + labelWidth + 4), name.bottom - name.top, dialog,
                                           reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_EXTRAEDIT)), instance, nullptr);
        ::SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(font), 0);
        last = edit;
        y += rowHeight;
    }

    // The info rows are the two labels of the name and type rows.
    const HWND info1 = item(IDC_TYPELABEL), info2 = item(IDC_NAMELABEL);
    if (options_ & kInfoRow1) {
        Place(info1, left, y, right - left, nameLabel.bottom - nameLabel.top);
        ::ShowWindow(info1, SW_SHOWNA);
        y += rowHeight;
    } else {
        ::ShowWindow(info1, SW_HIDE);
    }
    if (options_ & kInfoRow2) {
        Place(info2, left, y, right - left, nameLabel.bottom - nameLabel.top);
        ::ShowWindow(info2, SW_SHOWNA);
        y += rowHeight;
    } else if (options_ & kShowPathEdit) {
        ::ShowWindow(info2, SW_HIDE);
    }
    if (options_ & (kInfoRow1 | kInfoRow2)) ShowFreeSpace();

    // The frame fits the rows; the buttons stand at the right of the list.
    const int rowsEnd = std::max<int>(y, ControlRectInDialog(dialog, item(IDCANCEL)).bottom + 4);
    RECT client{}, frame{};
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(dialog, &frame);
    const int grow = rowsEnd + 8 - static_cast<int>(client.bottom);
    ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Tab order: the last added control, the own OK button, Cancel.
    ::SetWindowPos(choose, last, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(item(IDCANCEL), choose, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetFocus((options_ & kShowPathEdit) ? path : choose);
    PostMessage(kFocusRows);
}

void CDirDialog::ShowFreeSpace()
{
    auto fill = [this](int id, const std::string& format) {
        std::string text = format;
        if (options_ & kShowFreeSpace) {
            int64_t space = GetFreeDiskSpaceOfPath(folder_.c_str());
            if (options_ & kFreeSpaceInKilobytes) space /= 1024;
            if (options_ & kFreeSpaceInMegabytes) space /= 1024;
            text = FormatWithThousands(format, space);
        }
        SetDlgItemText(id, text.c_str());
    };
    if (options_ & kInfoRow1) fill(IDC_TYPELABEL, infoFormat1);
    if (options_ & kInfoRow2) fill(IDC_NAMELABEL, infoFormat2);
}

void CDirDialog::OnFolderChange()
{
    folder_ = WithSeparator(CurrentFolder());
    const HWND path = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
    if (path == nullptr) return;  // before the rows exist
    ::SetWindowText(path, folder_.c_str());
    ::SendMessage(path, EM_SETSEL, folder_.size(), folder_.size());
    if (options_ & kShowFreeSpace) ShowFreeSpace();
    if (options_ & kShowPathEdit) ::SetFocus(path);
}

std::string CDirDialog::PathEditText() const
{
    std::string text = WindowTextOf(::GetDlgItem(m_hWnd, IDC_PATHEDIT));
    if (text.size() > kMaxTypedPath) text.resize(kMaxTypedPath);
    return text;
}

// A relative name is taken in the folder shown.
std::string CDirDialog::Absolute(const std::string& typed) const
{
    if (typed.empty() || typed[0] == '/' || typed[0] == '\\') return typed;
    return folder_ + typed;
}

void CDirDialog::GoToFolder(const std::string& path, bool keepTyped)
{
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
    const std::string noted = WindowTextOf(edit);
    DWORD selStart = 0, selEnd = 0;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // The framework's dialog enters a folder named in its (hidden) name edit on OK.
    SetDlgItemText(IDC_FILENAME, path.c_str());
    const HWND focus = ::GetFocus();
    ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));  // neither the folder field nor the list
    CQzFileDialog::OnOK();
    SetDlgItemText(IDC_FILENAME, "");
    if (focus != nullptr && ::IsWindow(focus)) ::SetFocus(focus);
    if (!keepTyped) return;
    const std::string now = WindowTextOf(edit);
    if (noted.empty() || noted[0] == '.' || ::strcasecmp(noted.c_str(), now.c_str()) == 0 ||
        ::strcasecmp((noted + "/").c_str(), now.c_str()) == 0) {
        ::SendMessage(edit, EM_SETSEL, now.size(), now.size());
    } else {
        ::SetWindowText(edit, noted.c_str());
        ::SendMessage(edit, EM_SETSEL, selStart, selEnd);
    }
}

void CDirDialog::AfterPathEdit(bool complete)
{
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
    const std::string text = WindowTextOf(edit);
    if (text == "\\\\") return;  // the start of a network name
    if (text == "/" || (text.size() > 1 && text.back() == '/' && FolderExists(text))) {
        GoToFolder(text, true);
        return;
    }
    DWORD selStart = 0, selEnd = 0;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    if (!complete || selEnd != text.size()) return;
    const std::string completed = CompleteFolderName(Absolute(text));
    const std::string absolute = Absolute(text);
    if (completed.size() <= absolute.size()) return;
    // The rest of the name is appended and selected, so that typing on replaces it.
    const std::string shown = text + completed.substr(absolute.size());
    ::SetWindowText(edit, shown.c_str());
    ::SendMessage(edit, EM_SETSEL, text.size(), shown.size());
}

LRESULT CDirEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_CHAR:
            switch (wParam) {
                case '\t': {
                    const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
                    HWND next = m_hWnd;
                    do {
                        next = back ? ::GetWindow(next, GW_HWNDPREV) : ::GetWindow(next, GW_HWNDNEXT);
                        if (next == nullptr) next = ::GetWindow(m_hWnd, back ? GW_HWNDLAST : GW_HWNDFIRST);
                    } while (next != m_hWnd && (::GetWindowLongPtr(next, GWL_STYLE) & WS_VISIBLE) == 0);
                    ::SetFocus(next);
                    return 0;
                }
                case 0x1b: dialog_.EndDialog(IDCANCEL); return 0;
                case '\r': dialog_.EnterInPathEdit(); return 0;
                case 0x03: return CEdit::WindowProc(message, wParam, lParam);  // Ctrl+C copies
                default: {
                    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
                    dialog_.AfterPathEdit(wParam != '\b');
                    return result;
                }
            }
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
                dialog_.AfterPathEdit(false);
                return result;
            }
            break;
        default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

bool CDirDialog::ChooseTypedFolder()
{
    const std::string typed = PathEditText();
    const std::string path = Absolute(typed);
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
    if (!AcceptChosenFolder(path)) {
        ::SetFocus(edit);  // refused or not created: the dialog stays
        return false;
    }
    // The folders selected in the list, in case-insensitive order.
    selected_.clear();
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FILES);
    const auto count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0) continue;
        const auto length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        std::string name(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name.data()));
        name.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
        if (!name.empty() && name.back() == '/') name.pop_back();
        if (name.empty() || name == ".." || !FolderExists(folder_ + name)) continue;
        selected_.push_back(name);
    }
    std::sort(selected_.begin(), selected_.end(),
              [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    if (!path.empty()) GoToFolder(path);
    if (options_ & kExtraRow) extraText = WindowTextOf(::GetDlgItem(m_hWnd, IDC_EXTRAEDIT));
    chosen_ = true;
    EndDialog(IDOK);
    return true;
}

// Enter in the path edit goes to the typed folder (offering to create a
// missing one); Enter on the folder already shown chooses it.
void CDirDialog::EnterInPathEdit()
{
    const std::string noted = PathEditText();
    std::string path = Absolute(noted);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (ChosenFolderRefusal(path) != 0) {
        ChooseTypedFolder();  // the refusal's message; the dialog stays
        return;
    }
    if (!path.empty() && !FolderExists(path) && !AskCreateFolder(path)) return;
    if (!path.empty()) GoToFolder(path);
    const HWND edit = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
    std::string now = WithSeparator(WindowTextOf(edit));
    ::SetWindowText(edit, now.c_str());
    ::SendMessage(edit, EM_SETSEL, now.size(), now.size());
    if (::strcasecmp(now.c_str(), noted.c_str()) == 0) ChooseTypedFolder();
}

void CDirDialog::OnOK()
{
    // OK itself is hidden: Enter reaches here from the path edit or the default button.
    if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_PATHEDIT)) {
        EnterInPathEdit();
        return;
    }
    ChooseTypedFolder();
}

BOOL CDirDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CHOOSE && HIWORD(wParam) == BN_CLICKED) {
        ChooseTypedFolder();
        return TRUE;
    }
    return CQzFileDialog::OnCommand(wParam, lParam);
}

LRESULT CDirDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kFocusRows) {
        const HWND path = ::GetDlgItem(m_hWnd, IDC_PATHEDIT);
        ::SetFocus((options_ & kShowPathEdit) ? path : ::GetDlgItem(m_hWnd, IDC_CHOOSE));
        return 0;
    }
    if (message == WM_DESTROY && (options_ & kExtraRow)) {
        if (const HWND edit = ::GetDlgItem(m_hWnd, IDC_EXTRAEDIT)) extraText = WindowTextOf(edit);
    }
    return CQzFileDialog::WindowProc(message, wParam, lParam);
}

bool ChooseFolderInDialog(const std::string& title, const std::string& start, std::string& chosen,
                          const std::string& lookInLabel)
{
    if (!FileDialogsCanShow()) return false;
    CDirDialog dialog(start, nullptr, CDirDialog::kShowPathEdit);
    if (!title.empty()) dialog.title = title;
    dialog.lookInLabel = lookInLabel;
    if (dialog.DoModal() != IDOK) return false;
    chosen = dialog.GetFolder();
    return true;
}
