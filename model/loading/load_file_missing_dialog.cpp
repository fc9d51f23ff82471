// The missing-file question.

#include "model/loading/load_file_missing_dialog.h"

#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/loading/import_path_memory.h"
#include "model/loading/project_finder.h"
#include "model/loading/project_file_load.h"

namespace {

constexpr long kStringMissingOfMovie = 5153;
constexpr long kStringMissingOfEffect = 5448;
constexpr long kStringMissingOfProjectFolder = 8939;
constexpr long kStringChooseMissingFile = 5154;
// Counts the terminator too: View cuts a longer text to 779 characters.
constexpr size_t kMessageLimit = 780;

HeadlessLoadFileMissingUi g_headless;
ILoadFileMissingUi* g_ui = nullptr;

// An id without a string gives a text that names it, such as "RC String 5153 not found.", so the
// dialog and the chooser still have something to show.
std::string ProgramText(long id) {
    const char* text = FindProgramString(id);
    return text != nullptr ? text : FormatText("RC String %i not found.", static_cast<int>(id));
}

}  // namespace

// The view is recorded before the script is looked at, so Shown also lists dialogs that got the
// default answer.
ILoadFileMissingUi::Button HeadlessLoadFileMissingUi::Show(const LoadFileMissingView& view) {
    const std::lock_guard lock(m_lock);
    m_shown.push_back(view);
    if (m_buttons.empty()) return Button::Skip;
    const Button b = m_buttons.front();
    m_buttons.pop_front();
    return b;
}

// With no choice left *path stays as it was; a scripted empty choice clears it. Both count as
// cancelled.
bool HeadlessLoadFileMissingUi::ChooseFile(const LoadFileMissingChoice& choice, std::string* path) {
    const std::lock_guard lock(m_lock);
    m_asked.push_back(choice);
    if (m_choices.empty()) return false;
    *path = m_choices.front();
    m_choices.pop_front();
    return !path->empty();
}

void HeadlessLoadFileMissingUi::ScriptButton(Button button) {
    const std::lock_guard lock(m_lock);
    m_buttons.push_back(button);
}

void HeadlessLoadFileMissingUi::ScriptChoice(std::string path) {
    const std::lock_guard lock(m_lock);
    m_choices.push_back(std::move(path));
}

// Returns a copy made under the lock, so later dialogs do not change the list a caller is reading.
std::vector<LoadFileMissingView> HeadlessLoadFileMissingUi::Shown() const {
    const std::lock_guard lock(m_lock);
    return m_shown;
}

std::vector<LoadFileMissingChoice> HeadlessLoadFileMissingUi::Choices() const {
    const std::lock_guard lock(m_lock);
    return m_asked;
}

// Drops the unused answers along with the records, so nothing scripted earlier can answer a later
// dialog.
void HeadlessLoadFileMissingUi::Reset() {
    const std::lock_guard lock(m_lock);
    m_buttons.clear();
    m_choices.clear();
    m_shown.clear();
    m_asked.clear();
}

ILoadFileMissingUi& LoadFileMissingUi() { return g_ui != nullptr ? *g_ui : g_headless; }
HeadlessLoadFileMissingUi& HeadlessLoadFileMissingDialog() { return g_headless; }
void SetLoadFileMissingUi(ILoadFileMissingUi* ui) { g_ui = ui; }

CLoadFileMissingDlg::CLoadFileMissingDlg(std::string* chosenPath, std::string missingPath, int32_t loadedCount,
                                         int32_t totalCount, const ProjektInfo* ownerProject, uint32_t options)
    : chosenPath_(chosenPath),
      missingPath_(std::move(missingPath)),
      loadedCount_(loadedCount),
      totalCount_(totalCount),
      ownerProject_(ownerProject),
      options_(options) {}

LoadFileMissingView CLoadFileMissingDlg::View() const {
    LoadFileMissingView view;
    view.caption = "FILE NOT FOUND";
    // The movie bit wins over the project folder bit: options 0x3 give the movie text, 0x2 the
    // project folder text, and 0 or 0x4 alone the effect text.
    const long id = (options_ & kMissingOfMovie) != 0            ? kStringMissingOfMovie
                    : (options_ & kMissingOfProjectFolder) != 0 ? kStringMissingOfProjectFolder
                                                                : kStringMissingOfEffect;
    // The path is an argument, never part of the format.
    view.text = FormatRuntimeArgs(ProgramText(id).c_str(), missingPath_, loadedCount_, totalCount_);
    if (view.text.size() >= kMessageLimit) view.text.resize(kMessageLimit - 1);
    view.buttons = {"Retry", "Skip", "Skip all", "Directory"};
    if ((options_ & kMissingSmallForm) == 0) view.buttons.emplace_back("Cancel");
    return view;
}

std::string CLoadFileMissingDlg::StartFolder() const {
    std::string folder;
    if (SUCCEEDED(GetRememberedFolderOfOtherProject(&folder, ownerProject_))) return folder;
    // Index 0 starts the search at the head of the list, so the newest folder of this project is
    // found.
    int index = 0;
    if (SUCCEEDED(GetRememberedFolder(&folder, &index, ownerProject_))) return folder;
    return ParseStoredMediaPath(missingPath_).LocalFolder();
}

// Shows the same view again until a button settles the question or the chooser delivers a usable
// path. Each exit sets *result first, so result must not be null. With the headless UI, a scripted
// Directory without a scripted choice comes back to Show, which answers Skip once its buttons are
// used up.
int CLoadFileMissingDlg::DoModalWithResult(HRESULT* result) {
    ILoadFileMissingUi& ui = LoadFileMissingUi();
    const LoadFileMissingView view = View();
    for (;;) {
        ILoadFileMissingUi::Button b = ui.Show(view);
        // The small form has no "Cancel": a window closed by other means skips.
        if (b == ILoadFileMissingUi::Button::Cancel && (options_ & kMissingSmallForm) != 0)
            b = ILoadFileMissingUi::Button::Skip;
        switch (b) {
        case ILoadFileMissingUi::Button::Retry: *result = kLoadRetry; return 1;
        case ILoadFileMissingUi::Button::Skip: *result = kLoadSkip; return 1;
        case ILoadFileMissingUi::Button::SkipAll: *result = kLoadSkipAll; return 1;
        case ILoadFileMissingUi::Button::Cancel: *result = kLoadCancel; return 1;
        // Leaves only the switch, not the loop, and so goes on to the file chooser below.
        case ILoadFileMissingUi::Button::Directory: break;
        }
        // Built anew on each pass, so the start folder follows the list of remembered folders as
        // it stands at that moment.
        LoadFileMissingChoice choice{ProgramText(kStringChooseMissingFile), StartFolder(),
                                     ParseStoredMediaPath(missingPath_).name};
        // Declared inside the loop, so a path refused in one pass cannot linger into the next.
        std::string path;
        // A cancelled chooser, or a path that would not fit a project's
        // field, leaves the dialog open.
        if (!ui.ChooseFile(choice, &path) || path.empty() || path.size() >= static_cast<size_t>(kProjektPathSize))
            continue;
        // Without a target the choice is still reported as kLoadFileChosen, but the path itself is
        // dropped.
        if (chosenPath_ != nullptr) *chosenPath_ = path;
        *result = kLoadFileChosen;
        return 1;
    }
}
