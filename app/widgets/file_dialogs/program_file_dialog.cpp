/*
 * Runs the program's open and save dialogs on top of the framework's CFileDialog. The single-file
 * functions lead into one another: ids become texts, the title or the caller decides between open
 * and save, and ShowFileDialogTitled fills the dialog's structure, runs it modally and writes
 * results back after OK. While a dialog is set up it gets a button for each place, whose clicks
 * come back through OnCommand. The remembered filter index carries over from one single-file
 * dialog to the next. The classes near the end offer the same dialogs through interfaces, after
 * checking that a dialog can be shown.
 */
#include "app/widgets/file_dialogs/program_file_dialog.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "core/config/program_folders.h"
#include "core/files/file_access_info.h"
#include "core/files/path_helpers.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/x11/screen.h"

namespace {

// The title ids that show an open dialog.
constexpr long kOpenTitlesById[] = {0, 145, 277, 278, 325, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703, 2715, 3646};

struct FilterIndex {
    int value = 0;
    std::thread::id owner;  // the thread that first used it
};

FilterIndex& Remembered()
{
    static FilterIndex index;
    // A default-constructed thread id stands for no thread, so it marks an index not used yet; the
    // first caller becomes the owner. There is no lock, and the assert below is gone in builds
    // with NDEBUG.
    if (index.owner == std::thread::id()) index.owner = std::this_thread::get_id();
    assert(index.owner == std::this_thread::get_id() && "the filter index belongs to the user-interface thread");
    return index;
}

HWND OwnerOf(CWnd* parent) { return parent != nullptr ? parent->m_hWnd : CWnd::GetSafeOwner(nullptr); }

// A place's button shows the folder's own name ("/" for the root).
std::string PlaceName(const std::string& folder)
{
    // "/media/clips/" gives "clips". For "/" nothing follows the slash, so the bare folder is
    // returned instead of an empty label.
    const std::string bare = FolderWithoutSeparator(folder);
    const size_t slash = bare.find_last_of('/');
    const std::string name = slash == std::string::npos ? bare : bare.substr(slash + 1);
    return name.empty() ? bare : name;
}

}  // namespace

RECT ControlRectInDialog(HWND dialog, HWND control)
{
    // GetWindowRect answers in screen coordinates. The null source window below stands for the
    // screen, and the RECT is converted as its two corner points.
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string WindowTextOf(HWND window)
{
    if (window == nullptr) return {};
    const int length = std::max(::GetWindowTextLength(window), 0);
    // One character more than the length, for the terminating null that GetWindowText writes; the
    // resize below cuts it off again. A negative length is raised to 0 first, as the cast would
    // turn it into a huge size.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string FolderWithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

void CQzFileDialog::AddDirectory(const std::string& folder, int)
{
    // Places are compared as plain text, so "/a" and "/a/" would be two places; AddProgramPlaces
    // strips the separator for this reason. Add places before the dialog runs, because the buttons
    // are made once, during its set-up.
    if (!folder.empty() && std::find(places_.begin(), places_.end(), folder) == places_.end()) places_.push_back(folder);
}

std::function<void(CQzFileDialog&)>& CQzFileDialog::OnShown()
{
    // The hook stays set for all later dialogs. Whoever sets it must clear it before anything it
    // captured by reference goes away.
    static std::function<void(CQzFileDialog&)> hook;
    return hook;
}

BOOL CQzFileDialog::OnInitDialog()
{
    // The order matters: the place buttons are measured from OK and Cancel, added rows may rely on
    // the places, and the hook runs last so that it sees the complete dialog.
    const BOOL result = CFileDialog::OnInitDialog();
    SetDlgItemText(IDOK, "OK");
    AddPlaceButtons();
    OnAddRows();
    if (OnShown()) OnShown()(*this);
    return result;
}

void CQzFileDialog::GrowToHold(HWND control)
{
    if (control == nullptr) return;
    RECT client{}, frame{};
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(m_hWnd, &frame);
    const RECT held = ControlRectInDialog(m_hWnd, control);
    const RECT cancel = ControlRectInDialog(m_hWnd, ::GetDlgItem(m_hWnd, IDCANCEL));
    // The margin is half the space below Cancel, but at least 4. With a client height of 300 and
    // Cancel ending at 280 it is 10, so a control ending at 310 makes the dialog grow by 20.
    const int margin = std::max<int>(4, static_cast<int>(client.bottom - cancel.bottom) / 2);
    const int grow = static_cast<int>(held.bottom) + margin - static_cast<int>(client.bottom);
    // The dialog never shrinks: a control that already fits changes nothing. The growth is added
    // to the outer height, which includes caption and borders, because SetWindowPos takes the
    // outer size.
    if (grow > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The places stand in the buttons' column below Cancel, one per row.
void CQzFileDialog::AddPlaceButtons()
{
    if (places_.empty()) return;
    const HWND ok = ::GetDlgItem(m_hWnd, IDOK), cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    const RECT okRect = ControlRectInDialog(m_hWnd, ok), cancelRect = ControlRectInDialog(m_hWnd, cancel);
    // The row height is the distance from OK to Cancel, which relies on OK standing above Cancel.
    const int step = static_cast<int>(cancelRect.top - okRect.top);
    // A new control does not take over the dialog's font by itself, so Cancel's font is handed on
    // to each button.
    const auto font = ::SendMessage(cancel, WM_GETFONT, 0, 0);
    // Each button is put behind the one before it in the window order, which is also the tab
    // order: Tab goes from Cancel to the first place and on down.
    HWND after = cancel;
    for (size_t i = 0; i < places_.size(); ++i) {
        // Row 0 is Cancel itself, hence i + 1: with OK at 10 and Cancel at 40, the places start at
        // 70 and 100.
        const int top = static_cast<int>(cancelRect.top) + step * static_cast<int>(i + 1);
        const HWND button = ::CreateWindowEx(
            0, "BUTTON", PlaceName(places_[i]).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            cancelRect.left, top, cancelRect.right - cancelRect.left, cancelRect.bottom - cancelRect.top, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_PLACE_FIRST + i)), nullptr, nullptr);
        ::SendMessage(button, WM_SETFONT, static_cast<WPARAM>(font), 0);
        ::SetWindowPos(button, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = button;
        GrowToHold(button);
    }
}

// Goes to the place as a folder typed as the name would; the name typed before stays.
void CQzFileDialog::GoToPlace(size_t place)
{
    // A place gone since the dialog opened is named, never taken as a file name.
    const std::string folder = FolderWithoutSeparator(places_[place]);
    if (!IsFolder(folder.c_str())) {
        AfxMessageBox((folder + "\nThe folder cannot be opened.").c_str(), 0x30);
        return;
    }
    const HWND name = ::GetDlgItem(m_hWnd, IDC_FILENAME);
    // Read before the name field is overwritten with the folder, so that it can be put back at the
    // end.
    const std::string typed = WindowTextOf(name);
    ::SetFocus(name);
    ::SetWindowText(name, folder.c_str());
    // The base class is named explicitly, so an OnOK of a derived dialog does not run for a mere
    // change of folder.
    CFileDialog::OnOK();
    ::SetWindowText(name, typed.c_str());
}

BOOL CQzFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // With two places the ids 1296 and 1297 are handled here and 1298 goes to the framework. The
    // upper bound keeps the index valid for GoToPlace, which does not check it.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_PLACE_FIRST &&
        static_cast<size_t>(id - IDC_PLACE_FIRST) < places_.size()) {
        GoToPlace(static_cast<size_t>(id - IDC_PLACE_FIRST));
        return TRUE;
    }
    return CFileDialog::OnCommand(wParam, lParam);
}

void AddProgramPlaces(CQzFileDialog& dialog)
{
    std::string project = ProjectLookupServices().GetFolderByType(1, ProjectServices().GetCurrentPI());
    // The fallback applies only when the lookup gives no folder. A project folder that is named
    // but no longer exists is dropped below without a substitute.
    if (project.empty()) project = ProgramSettingsSnapshot().ssb_PlayListDirectory;
    for (const std::string& place : {project, GetShellFolderPath(ShellFolder::Videos)})
        if (!place.empty() && IsFolder(place.c_str())) dialog.AddDirectory(FolderWithoutSeparator(place));
}

int RememberedFilterIndex() { return Remembered().value; }
void SetRememberedFilterIndex(int index) { Remembered().value = index; }

bool FileDialogOpensFor(long titleId, DWORD flags)
{
    // The force flag wins when both flags are set; the title list counts only when neither is.
    if ((flags & kFileDialogForceOpen) != 0) return true;
    if ((flags & kFileDialogForbidOpen) != 0) return false;
    return std::find(std::begin(kOpenTitlesById), std::end(kOpenTitlesById), titleId) != std::end(kOpenTitlesById);
}

int ShowFileDialogById(std::string& output, long titleId, std::string* folder, std::string* fileName,
                       long filterId, DWORD flags)
{
    output.clear();
    // Held in a local string because the call below receives only a pointer to its text.
    const std::string filter = LoadStringTemp(filterId);
    // The two program flags have done their work once open or save is decided, and are removed so
    // that they do not reach the dialog's own style flags.
    return ShowFileDialog(output, titleId, folder, fileName, filter.c_str(), FileDialogOpensFor(titleId, flags),
                          flags & ~(kFileDialogForceOpen | kFileDialogForbidOpen));
}

int ShowFileDialog(std::string& output, long titleId, std::string* folder, std::string* fileName,
                   const char* filter, bool open, DWORD flags, CWnd* parent)
{
    return ShowFileDialogTitled(output, LoadStringTemp(titleId), folder, fileName, filter, open, flags, parent);
}

int ShowFileDialogTitled(std::string& output, const std::string& title, std::string* folder, std::string* fileName,
                         const char* filter, bool open, DWORD flags, CWnd* parent)
{
    if (folder == nullptr) return 0;
    output.clear();
    std::string startName = fileName != nullptr ? *fileName : std::string();
    std::string startFolder = *folder;
    // A folder buffer that names a file opens in that file's folder with its name.
    if (fileName == nullptr && !startFolder.empty() && !IsFolder(startFolder.c_str())) {
        startName = GetFileNameOfPath(startFolder.c_str());
        startFolder = GetFolderOfPath(startFolder.c_str());
    }
    CQzFileDialog dialog(open, nullptr, startName.c_str(), OFN_HIDEREADONLY, filter != nullptr ? filter : "", parent);
    AddProgramPlaces(dialog);
    // The structure keeps only pointers, so this string and the title must live until DoModal
    // returns.
    const std::string initialFolder = FolderWithoutSeparator(startFolder);
    if (OPENFILENAME* ofn = dialog.GetOpenFileNameA()) {
        ofn->hwndOwner = OwnerOf(parent);
        ofn->lpstrInitialDir = initialFolder.c_str();
        ofn->lpstrTitle = title.c_str();
        ofn->nFilterIndex = static_cast<DWORD>(RememberedFilterIndex());
        // Added to the flags the constructor has set, not put in their place.
        ofn->Flags |= flags;
    }
    // Leaving here, before anything is stored, is what keeps the caller's folder, name and filter
    // index unchanged after Cancel.
    if (dialog.DoModal() != IDOK) return 0;
    SetRememberedFilterIndex(dialog.GetFileTypeIndex());
    const std::string path = dialog.GetPathName().str();
    if (fileName != nullptr) *fileName = GetFileNameOfPath(path.c_str());
    *folder = GetFolderOfPath(path.c_str());
    output = path;
    return 1;
}

int ShowMultiFileDialog(std::vector<std::string>& paths, const std::string& title, const std::string& folder,
                        const std::string& fileName, const char* filter, DWORD flags)
{
    CQzFileDialog dialog(TRUE, nullptr, fileName.c_str(), OFN_HIDEREADONLY, filter != nullptr ? filter : "", nullptr);
    AddProgramPlaces(dialog);
    const std::string initialFolder = FolderWithoutSeparator(folder);
    OPENFILENAME* ofn = dialog.GetOpenFileNameA();
    ofn->hwndOwner = OwnerOf(nullptr);
    ofn->lpstrInitialDir = initialFolder.c_str();
    ofn->lpstrTitle = title.c_str();
    // Multiple selection is switched on whatever flags the caller passes.
    ofn->Flags |= flags | OFN_ALLOWMULTISELECT;
    if (dialog.DoModal() != IDOK) return 0;
    // GetNextPathName moves the position on and makes it null after the last file. Paths already
    // in the vector stay in front.
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) paths.push_back(dialog.GetNextPathName(pos).str());
    return 1;
}

namespace {

std::function<bool()>& ShowsWindows()
{
    // A static inside the function exists from its first use, so the setter can be called at any
    // time, even during start-up.
    static std::function<bool()> shows = [] { return plat::x11::Connected(); };
    return shows;
}

}  // namespace

// The first half asks whether a function is held, the second calls it; calling an empty
// std::function would throw.
bool FileDialogsCanShow() { return ShowsWindows() && ShowsWindows()(); }

void SetFileDialogsShowWindows(std::function<bool()> shows)
{
    // Passing null brings back the check for a connected display.
    ShowsWindows() = shows ? std::move(shows) : [] { return plat::x11::Connected(); };
}

int ProgramFileDialogHost::ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                                          const std::string& filter, int32_t mode, int32_t, int32_t)
{
    if (!FileDialogsCanShow()) return 0;
    std::string start = folder;
    std::string chosen;
    // Without a name buffer, `start` may also name a file, which is then split into folder and
    // name. The folder the user ends in is written to this copy and dropped.
    if (ShowFileDialogTitled(chosen, title, &start, nullptr, filter.c_str(), mode == 1, 0) == 0) return 0;
    fileName = chosen;
    return 1;
}

ProgramFileDialogHost& ProgramFileDialogs()
{
    static ProgramFileDialogHost host;
    return host;
}

bool ProgramGroupedPresetUi::ShowFileDialog(std::string& path, long titleId, const std::string& folder,
                                            const std::string& name, const std::string& filter, int flags)
{
    if (!FileDialogsCanShow()) return false;
    std::string start = folder;
    std::string startName = name;
    std::string chosen;
    const DWORD styles = static_cast<DWORD>(flags);
    // The leading :: is needed: inside this class the plain name would find the member function,
    // not the free one.
    if (::ShowFileDialog(chosen, titleId, &start, &startName, filter.c_str(), FileDialogOpensFor(titleId, styles),
                         styles & ~(kFileDialogForceOpen | kFileDialogForbidOpen)) == 0)
        return false;
    path = chosen;
    return true;
}

ProgramGroupedPresetUi& ProgramGroupedPresets()
{
    static ProgramGroupedPresetUi presets;
    return presets;
}

bool ProgramTitleFileDialog::ChooseFile(const std::string& title, const std::string& filter,
                                        const std::string& startFolder, std::string& chosen)
{
    if (!FileDialogsCanShow()) return false;
    std::string folder = startFolder;
    std::string path;
    // Always an open dialog. `chosen` is assigned only after this succeeds, so it keeps its old
    // text on Cancel.
    if (ShowFileDialogTitled(path, title, &folder, nullptr, filter.c_str(), true, 0) == 0) return false;
    chosen = path;
    return true;
}

ProgramTitleFileDialog& ProgramTitleFiles()
{
    static ProgramTitleFileDialog dialog;
    return dialog;
}
