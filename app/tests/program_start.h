#pragma once
// A test of the whole program: the settings file it starts with, and the
// application object as the user starts it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/startup_parts.h"
#include "core/config/config_manager.h"

namespace program_test {

// Whatever read the settings file before in this process lets go of it;
// then `text` is the whole file.
inline void WriteProgramSettingsFile(const std::string& text) {
    vidcraft::ReleaseProgramSettingsFile();
    const std::filesystem::path ini = GetConfigurationManager()->GetUserIniPath();
    std::filesystem::create_directories(ini.parent_path());
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
}

// The application object with the program's own start-up steps; call
// app.InitInstance() to start it and app.ExitInstance() to end it.
struct ProgramRun {
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps{out, err};
    CWem4App app{steps, {}, true};
};

}  // namespace program_test
