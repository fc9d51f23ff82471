#pragma once
// The program's own start-up and exit steps: each step of the application's
// lists does its work here, through the wiring of the libraries and the
// seams of the subsystems not built yet (which answer that they are absent).

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/paths/program_folders.h"
#include "app/program_wiring.h"
#include "app/shell/settings_load_save.h"
#include "app/shell/startup_steps.h"
#include "app/shell_services/startup_monitor.h"
#include "model/records/program_settings.h"
#include "platform/gdi/gdi.h"

class CWnd;

namespace layout {
class CLayoutWndManager;
}

namespace vidcraft {

class ProgramStartSteps final : public StartupSlots {
public:
    // `out` and `err` take the program's own report lines (a model that
    // cannot be made, the file of a head-less run).
    ProgramStartSteps(std::ostream& out, std::ostream& err);
    ~ProgramStartSteps() override;

    void Construct(CWem4App& app) override;
#define VIDCRAFT_PROGRAM_START_SLOT(name) bool name(CWem4App& app) override;
    VIDCRAFT_STARTUP_STEPS(VIDCRAFT_PROGRAM_START_SLOT)
#undef VIDCRAFT_PROGRAM_START_SLOT
#define VIDCRAFT_PROGRAM_EXIT_SLOT(name) void name(CWem4App& app) override;
    VIDCRAFT_SHUTDOWN_STEPS(VIDCRAFT_PROGRAM_EXIT_SLOT)
#undef VIDCRAFT_PROGRAM_EXIT_SLOT
    void ShortExit(CWem4App& app) override;
    void Destroy(CWem4App& app) override;

    // A head-less run's file: loaded with the report of its kind; false when
    // it was named and could not be loaded.
    void SetHeadlessFile(const std::string& path) { headlessFile_ = path; }
    bool HeadlessFileLoaded() const { return headlessFileLoaded_; }
    // The depth of a display the window layer refused (fewer than 16 bits per
    // pixel; 0 when none was refused): the screen check ends start-up for it.
    void SetRefusedScreenDepth(int bits) { refusedScreenDepth_ = bits; }
    // The version number formats of the string table (four of them).
    const std::vector<std::string>& VersionFormats() const { return versionFormats_; }

private:
    void ShellIntegration(CWem4App& app, bool registerIt);
    void LoadFolders();
    void SaveFolders();
    void DeleteProgramRegistrySettings();
    void ReleaseEverythingMade();
    // The main screen's preview window, owned by the main window.
    void OpenPreviewWindow(CWnd* frame);
    // The preview window made by the layout's first switch; false (nothing
    // installed) when the layout made none.
    bool TakeLayoutPreviewWindow();
    // The preview window's services for the other parts, until the main window goes.
    void InstallPreviewWindowServices();
    // The layout manager leaves the layout services and goes (its list saved first).
    void DropLayoutManager(bool save);

    std::ostream& out_;
    std::ostream& err_;
    // What each part made, undone at its own exit step.
    ProgramWiring core_;        // the application's services: until the object goes
    ProgramWiring engines_;     // seams, engines and the root: with the frame cache
    ProgramWiring effects3d_;   // the 3D effect manager: with the mixer and modules
    ProgramWiring debugWindows_;
    ProgramWiring mainWindow_;  // what stands in for the main frame: with the framework's exit
    CStartupMonitor monitor_;
    // The program's layout manager: null until made, and when no layout of
    // the editing screen could be read.
    std::unique_ptr<layout::CLayoutWndManager> layouts_;
    ProgramSettings loaded_{};  // the settings as loaded: the save writes what differs
    bool settingsLoaded_ = false;
    ProgramFontRecord font_{};         // the program's user-interface font
    ProgramFontRecord fontAtStart_{};  // as loaded: the save writes what differs
    ProgramFolders folders_;           // the program's folders of the settings file
    ProgramFolders foldersAtLoad_;
    CompanionPrograms companions_;
    IProgramFolderServices folderServices_;  // the other parts' answers: none of them built yet
    HDC screenDc_ = nullptr;
    int updateCheck_[5] = {};
    bool lowLatencyAudio_ = false;
    std::vector<std::string> versionFormats_;
    std::string chosenProject_;
    std::string headlessFile_;
    bool headlessFileLoaded_ = true;
    int refusedScreenDepth_ = 0;
};

}  // namespace vidcraft
