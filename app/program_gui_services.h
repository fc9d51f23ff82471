#pragma once
// The program's answers to the dialog base's questions: the application's
// fonts, skin, help and option flags, whether a window is one of the layout
// engine's windows, and the small dialogs and progress windows in the
// program's own skin.

#include <cstdint>
#include <string>

#include "app/arranger/media/wave_project_save_as.h"
#include "app/frame/current_project.h"
#include "app/widgets/progress/progress_dialog.h"
#include "gui/program/gui_app_services.h"
#include "gui/program/layout_window_services.h"
#include "gui/program/program_small_dialogs.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save_services.h"
#include "model/records/project_services.h"
#include "model/undo/undo_services.h"

namespace vidcraft {

// A window is a layout window when it is one of the layout engine's CLayoutWnd.
class ProgramLayoutWindows final : public ILayoutWindowServices {
public:
    bool IsLayoutWindow(const CWnd* window) const override;
};

// The application keeps the program-wide option flags (tooltips on at start);
// fonts and skin variants are the main screen skin's (app/skin); there is no
// help in this build yet.
class ProgramGuiAppServices final : public IGuiAppServices {
public:
    // The default face, asked of the font library once per run.
    std::string GetDefaultFontName() const override;
    int GetFontQuality() const override;
    std::string SelectSkinFile(const std::string& path) const override;
    int CurrentSkinNumber() const override;
    bool ShowHelp(const std::string&) override { return false; }
    // Pre-listens the file (a wave file through the play unit's preview).
    bool PlayWave(const std::string& file) override;
    uint32_t ProgramOptionFlags() const override { return flags_; }
    // The main frame's switches (the tooltip command toggles kProgramOptionTooltips).
    bool SetProgramOptionFlags(uint32_t flags) override {
        flags_ = flags;
        return true;
    }

private:
    uint32_t flags_ = kProgramOptionTooltips;
};

// What the project code asks of the program's windows: the current project
// and the project style table come from the main frame's functions, a deleted
// project takes its dynamic effects dialog with it, the views refresh a
// project's windows, the document, child frame and arranger window show its
// title. The rest answers as the model's defaults do until the main frame
// installs its own.
class ProgramProjectServices final : public FrameProjectServices {
public:
    void CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* ple) override;
    // Movie projects enter the application's recent-file list.
    void AddToRecentFileList(const std::string& path) override;
    void SetProjektWindowTitles(ProjektInfo* pi, const std::string& title) override;
    // The range selection goes and every view shows the whole project.
    void ResetProjectViews(ProjektInfo* pi) override;
    // The project's windows are brought up to date by the views' refresh.
    void RedrawArrangement(ProjektInfo* pi, int option) override;
    void ZoomViewToProject(ProjektInfo* pi, bool redraw) override;
    // The grid unit's name in the main frame's hint line.
    void RefreshGridDisplays(ProjektInfo* pi) override;
    // The projects part's save under the project's own name.
    bool SaveProjekt(ProjektInfo* pi) override;
    // A movie deleted, or restored by undo to a step before the mode, in
    // multicam mode leaves the mode through the arranger's own call.
    void LeaveMulticamMode(ProjektInfo* pi) override;
};

// What undo asks of the program: a step restored into multicam mode enters
// it again, without questions. The rest answers as the model's defaults do.
class ProgramUndoServices final : public IUndoServices {
public:
    void EnterMulticamMode(ProjektInfo* pi) override;
};

// The internal projects' questions: the noise sample folder stays the
// model's; a new internal project's tracks mark the project's active view.
class ProgramClipProjectServices final : public IClipProjectServices {
public:
    void SetActiveViewFlags(ProjektInfo* pi) override;
};

// The project savers with the program's file dialog: every call goes to the
// wave project savers, but the file dialog is the program's (option 1 saves,
// any other opens; nothing is chosen without a display).
class ProgramProjektSaveServices final : public IProjektSaveServices {
public:
    explicit ProgramProjektSaveServices(IProjektSaveServices& savers) : savers_(savers) {}
    bool SaveWaveProjekt(ProjektInfo* pi) override { return savers_.SaveWaveProjekt(pi); }
    bool WriteProjectFile(ProjektInfo* pi, int32_t option) override { return savers_.WriteProjectFile(pi, option); }
    void RedrawProjektsUsingSource(ProjektInfo* pi, bool mark) override { savers_.RedrawProjektsUsingSource(pi, mark); }
    int HasHoverLinkChunk(const std::string& path, plat::File& file) override {
        return savers_.HasHoverLinkChunk(path, file);
    }
    int SaveMidiWaveProjekt(const std::string& path, ProjektInfo* pi, double tempo, int flag) override {
        return savers_.SaveMidiWaveProjekt(path, pi, tempo, flag);
    }
    // A disk wave project is copied under the new name by the arranger's save-as.
    int SaveDiskProjektAs(ProjektInfo* pi, const std::string& path, void*) override {
        return SaveWaveProjectAs(pi, path, nullptr) ? 1 : 0;
    }
    // The caption is built into the project and shown in its windows.
    void UpdateProjectCaption(ProjektInfo* pi) override;
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder, const std::string& name,
                           long filterId, int option) override;
    int ShowMultiFileDialogById(std::vector<std::string>& paths, long titleId, const std::string& folder,
                                long filterId) override;
    // The main frame's screen (a movie saved on the burning screen tells the disc maker).
    int GetMainScreenMode() override;
    void PrepareNewMovieName(ProjektInfo* pi, std::string& name, std::string& folder) override {
        savers_.PrepareNewMovieName(pi, name, folder);
    }
    void RenameDocument(ProjektInfo* pi, const std::string& name) override { savers_.RenameDocument(pi, name); }
    // The movies' names: a loaded movie's title in any case is taken; the
    // alternative is the name numbered " - 02", " - 03" ... until it is free.
    bool IsMovieNameInUse(const std::string& name) override;
    std::string MakeAlternativeMovieName(const std::string& name) override;
    bool RefuseInMulticamMode(ProjektInfo* pi) override { return savers_.RefuseInMulticamMode(pi); }
    void DiscMakerBeforeSave(ProjektInfo* pi) override { savers_.DiscMakerBeforeSave(pi); }
    void DiscMakerAfterSave(ProjektInfo* pi) override { savers_.DiscMakerAfterSave(pi); }
    void NotifyTransferOfRename(const std::string& folder, const std::string& name) override {
        savers_.NotifyTransferOfRename(folder, name);
    }
    // The movie's files are renamed by the application's renames.
    int RenameProjectFiles(ProjektInfo* pi, const std::string& newPath) override;

private:
    IProjektSaveServices& savers_;
};

ProgramLayoutWindows& ProgramLayoutWindowTest();
ProgramGuiAppServices& ProgramGuiApp();
// The number entry and the other small dialogs the core asks for.
ProgramSmallDialogsUi& ProgramSmallDialogs();
// The progress windows of the long operations the core asks for.
ProgramProgressUi& ProgramProgress();
ProgramProjectServices& ProgramProjects();
ProgramClipProjectServices& ProgramClipProjects();
ProgramUndoServices& ProgramUndo();
ProgramProjektSaveServices& ProgramProjektSavers();

}  // namespace vidcraft
