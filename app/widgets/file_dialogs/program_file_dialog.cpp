#include "app/widgets/file_dialogs/program_file_dialog.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "core/files/file_access_info.h"
#include "core/files/path_helpers.h"
#include "core/text/text_helpers.h"
#include "platform/afx/app.h"
#include "platform/x11/screen.h"

namespace {

// The title ids that show an open dialog.
constexpr long kOpenTitles[] = {0, 145, 277, 278, 325, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703, 2715, 3646};

struct FilterIndex {
    int value = 0;
    std::thread::id owner;  // the thread that first used it
};

FilterIndex& Remembered()
{
    static FilterIndex index;
    if (index.owner == std::thread::id()) index.owner = std::this_thread::get_id();
    assert(index.owner == std::this_thread::get_id() && "the filter index belongs to the user-interface thread");
    return index;
}

std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

HWND OwnerOf(CWnd* parent) { return parent != nullptr ? parent->m_hWnd : CWnd::GetSafeOwner(nullptr); }

}  // namespace

void CQzFileDialog::AddDirectory(const std::string& folder, int)
{
    if (!folder.empty() && std::find(places_.begin(), places_.end(), folder) == places_.end()) places_.push_back(folder);
}

std::function<void(CQzFileDialog&)>& CQzFileDialog::OnShown()
{
    static std::function<void(CQzFileDialog&)> hook;
    return hook;
}

BOOL CQzFileDialog::OnInitDialog()
{
    const BOOL result = CFileDialog::OnInitDialog();
    SetDlgItemText(IDOK, "OK");
    if (OnShown()) OnShown()(*this);
    return result;
}

int RememberedFilterIndex() { return Remembered().value; }
void SetRememberedFilterIndex(int index) { Remembered().value = index; }

bool FileDialogOpensFor(long titleId, DWORD flags)
{
    if ((flags & kFileDialogForceOpen) != 0) return true;
    if ((flags & kFileDialogForbidOpen) != 0) return false;
    return std::find(std::begin(kOpenTitles), std::end(kOpenTitles), titleId) != std::end(kOpenTitles);
}

int ShowFileDialogById(std::string& output, long titleId, std::string* folder, std::string* fileName,
                       long filterId, DWORD flags)
{
    output.clear();
    const std::string filter = LoadStringTemp(filterId);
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
    const std::string initialFolder = WithoutTrailingSeparator(startFolder);
    if (OPENFILENAME* ofn = dialog.GetOpenFileNameA()) {
        ofn->hwndOwner = OwnerOf(parent);
        ofn->lpstrInitialDir = initialFolder.c_str();
        ofn->lpstrTitle = title.c_str();
        ofn->nFilterIndex = static_cast<DWORD>(RememberedFilterIndex());
        ofn->Flags |= flags;
    }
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
    const std::string initialFolder = WithoutTrailingSeparator(folder);
    OPENFILENAME* ofn = dialog.GetOpenFileNameA();
    ofn->hwndOwner = OwnerOf(nullptr);
    ofn->lpstrInitialDir = initialFolder.c_str();
    ofn->lpstrTitle = title.c_str();
    ofn->Flags |= flags | OFN_ALLOWMULTISELECT;
    if (dialog.DoModal() != IDOK) return 0;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) paths.push_back(dialog.GetNextPathName(pos).str());
    return 1;
}

namespace {

std::function<bool()>& ShowsWindows()
{
    static std::function<bool()> shows = [] { return plat::x11::Connected(); };
    return shows;
}

}  // namespace

bool FileDialogsCanShow() { return ShowsWindows() && ShowsWindows()(); }

void SetFileDialogsShowWindows(std::function<bool()> shows)
{
    ShowsWindows() = shows ? std::move(shows) : [] { return plat::x11::Connected(); };
}

int ProgramFileDialogHost::ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                                          const std::string& filter, int32_t mode, int32_t, int32_t)
{
    if (!FileDialogsCanShow()) return 0;
    std::string start = folder;
    std::string chosen;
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
    if (ShowFileDialogTitled(path, title, &folder, nullptr, filter.c_str(), true, 0) == 0) return false;
    chosen = path;
    return true;
}

ProgramTitleFileDialog& ProgramTitleFiles()
{
    static ProgramTitleFileDialog dialog;
    return dialog;
}
