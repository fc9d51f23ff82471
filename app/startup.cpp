#include "app/startup.h"

#include <ostream>
#include <string_view>

#include "core/messages/app_services.h"
#include "core/config/app_services_ini.h"
#include "core/config/config_manager.h"
#include "core/log/logger.h"
#include "core/config/program_folders_settings.h"
#include "model/insert/insert_mode.h"
#include "model/undo/program_event_model.h"
#include "model/records/program_settings.h"
#include "model/arrangement/sample_base.h"

namespace vidcraft {

namespace {

constexpr std::string_view kUsage =
    "usage: vidcraft [--version] [--help] [--headless]\n"
    "  --version   print the program version and exit\n"
    "  --help      print this text and exit\n"
    "  --headless  start without a display and shut down again\n";

// The application's settings store: the program's own settings file.
CProgramIniAppServices& ProgramSettingsFile() {
    static CProgramIniAppServices services;
    return services;
}

// Writes the settings file back and lets go of it and of the folders computed
// for it, so a later start reads everything afresh.
void ReleaseSettingsFile() {
    SetAppServices(nullptr);
    if (CConfigurationManager* manager = GetConfigurationManager()) manager->Reset();
}

}  // namespace

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--version") {
            out << "vidcraft " VIDCRAFT_VERSION "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--headless") continue;
        err << "vidcraft: unknown option '" << arg << "'\n" << kUsage;
        return 2;
    }
    // The main window does not exist yet, so the program shuts down again at once.
    if (!StartProgram(err)) return 1;
    out << "vidcraft " VIDCRAFT_VERSION ": started head-less, shutting down\n";
    ShutDownProgram();
    return 0;
}

bool StartProgram(std::ostream& err) {
    SetAppServices(&ProgramSettingsFile());
    if (!CreateSampleBase()) {
        err << "vidcraft: the program's model could not be created\n";
        ReleaseSampleBase();
        ReleaseSettingsFile();
        ShutdownLogger();
        return false;
    }
    InstallProgramEventModel();  // broadcasts see the root's listeners and loaded projects
    LoadFolderSettings(ProgramSettingsSnapshot().ssb_HDDirectory);
    return true;
}

void ShutDownProgram() {
    if (!SaveFolderSettings()) TraceLevel(5, "ShutDownProgram: the folder settings could not be saved\n");
    ReleaseCurrentInsertMode();
    ReleaseSampleBase();
    ReleaseSettingsFile();
    ShutdownLogger();
}

}  // namespace vidcraft
