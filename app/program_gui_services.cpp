/*
 * Connects the interfaces of the dialog base, the model and the project savers to the program's
 * own functions. Many methods only pass the call on, with a leading :: where the global function
 * has the member's name; others adapt arguments or results, and the movie names are numbered here.
 * Each class has one shared object, made at the first call of its access function.
 */
#include "app/program_gui_services.h"

#include "app/arranger/object_command_services.h"
#include "app/commands/display_format_commands.h"
#include "app/dialogs/curves/dynamic_fx_dialog.h"
#include "app/prelisten/prelisten.h"
#include "app/documents/project_titles.h"
#include "app/documents/recent_movies.h"
#include "app/frame/screen_modes.h"
#include "app/movies/movie_names.h"
#include "app/movies/project_file_renames.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "app/views/view_refresh.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "layout/windows/layout_wnd.h"
#include "core/log/logger.h"
#include "model/editing/project_length_view_records.h"
#include "model/projects/project_save.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace vidcraft {

// Classes derived from CLayoutWnd count too, and a null window answers false, as dynamic_cast of
// null gives null.
bool ProgramLayoutWindows::IsLayoutWindow(const CWnd* window) const {
    return dynamic_cast<const layout::CLayoutWnd*>(window) != nullptr;
}

ProgramLayoutWindows& ProgramLayoutWindowTest() {
    static ProgramLayoutWindows windows;
    return windows;
}

// The global function answers with a number; everything but 0 counts as success.
bool ProgramGuiAppServices::PlayWave(const std::string& file) { return ::PlayWave(file) != 0; }

std::string ProgramGuiAppServices::GetDefaultFontName() const {
    // The static keeps the first answer, so a default face that changes later in the run is not
    // seen here.
    static const std::string face = ::GetDefaultFontName(0);
    return face;
}

int ProgramGuiAppServices::GetFontQuality() const { return ::GetFontQuality(); }

std::string ProgramGuiAppServices::SelectSkinFile(const std::string& path) const { return ::SelectSkinFile(path); }

int ProgramGuiAppServices::CurrentSkinNumber() const { return GetSkinNumber(); }

// The single object matters here: it holds the option flags, and a second one would start again
// with only the tooltips on.
ProgramGuiAppServices& ProgramGuiApp() {
    static ProgramGuiAppServices app;
    return app;
}

ProgramSmallDialogsUi& ProgramSmallDialogs() {
    static ProgramSmallDialogsUi dialogs;
    return dialogs;
}

ProgramProgressUi& ProgramProgress() {
    static ProgramProgressUi progress;
    return progress;
}

void ProgramProjectServices::AddToRecentFileList(const std::string& path) { ::AddToRecentFileList(path); }

// The option is dropped: the refresh gets 0 whatever the caller asked for.
void ProgramProjectServices::RedrawArrangement(ProjektInfo* pi, int) { RefreshProjectViews(pi, 0); }

void ProgramProjectServices::ZoomViewToProject(ProjektInfo* pi, bool redraw) { ::ZoomViewToProject(pi, redraw); }

void ProgramProjectServices::RefreshGridDisplays(ProjektInfo* pi) { ShowGridUnit(pi); }
bool ProgramProjectServices::SaveProjekt(ProjektInfo* pi) { return ::SaveProjekt(pi); }

void ProgramProjectServices::CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* ple) {
    ::CloseDynamicFxDialogFor(pi, ple);
}

void ProgramProjectServices::SetProjektWindowTitles(ProjektInfo* pi, const std::string& title) {
    ::SetProjectWindowTitles(pi, title);
}

void ProgramProjectServices::ResetProjectViews(ProjektInfo* pi) { ShowWholeProjectInViews(pi); }

void ProgramProjectServices::LeaveMulticamMode(ProjektInfo* pi) { ObjectCommandServices().LeaveMulticamMode(pi); }

void ProgramUndoServices::EnterMulticamMode(ProjektInfo* pi) { ObjectCommandServices().SwitchMulticamMode(pi, 0); }

ProgramUndoServices& ProgramUndo() {
    static ProgramUndoServices undo;
    return undo;
}

ProgramProjectServices& ProgramProjects() {
    static ProgramProjectServices projects;
    return projects;
}

void ProgramClipProjectServices::SetActiveViewFlags(ProjektInfo* pi) { MarkActiveViewFlags(pi); }

ProgramClipProjectServices& ProgramClipProjects() {
    static ProgramClipProjectServices clips;
    return clips;
}

void ProgramProjektSaveServices::UpdateProjectCaption(ProjektInfo* pi) { ShowProjectCaption(pi); }

// Returns 1 with the choice in path, or 0 with path left as it was, so a caller may pass in a
// value it wants to keep.
int ProgramProjektSaveServices::ShowFileDialogById(std::string& path, long titleId, const std::string& folder,
                                                   const std::string& name, long filterId, int option) {
    if (!FileDialogsCanShow()) return 0;
    // The dialog takes pointers to strings it could change, so it gets copies of the constant
    // arguments.
    std::string start = folder, startName = name, chosen;
    // Only the save option forbids opening; an unknown option therefore falls to the opening form.
    const DWORD openOrSave = option == kFileDialogSave ? kFileDialogForbidOpen : kFileDialogForceOpen;
    if (::ShowFileDialogById(chosen, titleId, &start, &startName, filterId, openOrSave) != 1) return 0;
    path = chosen;
    return 1;
}

// Unlike the single choice, this hands the caller's list straight to the dialog and returns the
// dialog's own number, so the content of paths after a failure is up to ShowMultiFileDialog.
int ProgramProjektSaveServices::ShowMultiFileDialogById(std::vector<std::string>& paths, long titleId,
                                                        const std::string& folder, long filterId) {
    if (!FileDialogsCanShow()) return 0;
    const std::string filter = LoadStringTemp(filterId);
    return ::ShowMultiFileDialog(paths, LoadStringTemp(titleId), folder, "", filter.c_str(), 0);
}

int ProgramProjektSaveServices::GetMainScreenMode() { return ::GetMainScreenMode(); }

// An empty name counts as free, without a look at the shown projects.
bool ProgramProjektSaveServices::IsMovieNameInUse(const std::string& name) {
    return !name.empty() && IsNameOfShownProject(name, true);
}

// Tries the numbers 2 to 99 and returns the first name no shown project has. With "Holiday - 02"
// shown, "Holiday" fails at 2 and comes back as "Holiday - 03". The bare name itself is not
// tested; the caller asks IsMovieNameInUse for that.
std::string ProgramProjektSaveServices::MakeAlternativeMovieName(const std::string& name) {
    constexpr long kFirstNumber = 2;
    constexpr long kLastNumber = 99;
    std::string candidate = name;
    for (long n = kFirstNumber; n <= kLastNumber; ++n) {
        // Built from the given name each time, not from the last candidate, so the numbers do not
        // pile up.
        candidate = MakeNumberedName(name, n, false);
        if (!IsMovieNameInUse(candidate)) return candidate;
    }
    // With all 98 numbers taken, the name numbered 99 is returned although it is in use; the
    // result does not show this, only the log does.
    TraceLine("Movie names: no free number for %s, %s is offered\n", name.c_str(), candidate.c_str());
    return candidate;
}

int ProgramProjektSaveServices::RenameProjectFiles(ProjektInfo* pi, const std::string& newPath) {
    return ::RenameProjectFiles(pi, newPath.c_str());
}

ProgramProjektSaveServices& ProgramProjektSavers() {
    // The wave savers are asked for once, at the first call, and kept by reference: they must live
    // as long as this object, which forwards to them.
    static ProgramProjektSaveServices savers(WaveProjectSaveServices());
    return savers;
}

}  // namespace vidcraft
