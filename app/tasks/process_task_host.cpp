// The task host of the running program: programs are started through the
// process launcher (by argument vector, never a shell) and the folder
// settings the program keeps are read and changed in its settings record.
// The other questions keep the interface's answers until the program's
// windows take them over.

#include <string>

#include "app/tasks/task_script.h"
#include "model/records/program_settings.h"
#include "platform/fs/process.h"

namespace {

std::string ProgramSettings::*SettingField(const std::string& name) {
    struct Row {
        const char* name;
        std::string ProgramSettings::*field;
    };
    static const Row kRows[] = {
        {"ssb_PlayListDirectory", &ProgramSettings::ssb_PlayListDirectory},
        {"ssb_HDDirectory", &ProgramSettings::ssb_HDDirectory},
        {"ssb_ExportDirectory", &ProgramSettings::ssb_ExportDirectory},
        {"ssb_TakeDirectory", &ProgramSettings::ssb_TakeDirectory},
        {"ssb_CaptureDirectory", &ProgramSettings::ssb_CaptureDirectory},
        {"ssb_ImportDirectory0", &ProgramSettings::ssb_ImportDirectory0},
        {"ssb_CustomImportDirectory0", &ProgramSettings::ssb_CustomImportDirectory0},
        {"ssb_CustomImportDirectory1", &ProgramSettings::ssb_CustomImportDirectory1},
        {"ssb_CustomImportDirectory2", &ProgramSettings::ssb_CustomImportDirectory2},
        {"ssb_ExternAVIEncoderPath", &ProgramSettings::ExternAVIEncoderPath},
        {"ssb_DVDRestoreDirectory", &ProgramSettings::RestoreDirectory},
        {"ssb_FileNameForScanFile", &ProgramSettings::TwainFileName},
        {"ssb_ProjektName", &ProgramSettings::ProjectName},
    };
    for (const Row& row : kRows)
        if (name == row.name) return row.field;
    return nullptr;
}

class ProcessHost : public ITaskHost {
public:
    bool StartProgram(const std::vector<std::string>& argv, int show, bool wait, bool pump) override {
        const plat::SpawnWait how =
            !wait ? plat::SpawnWait::None : (pump ? plat::SpawnWait::PumpMessages : plat::SpawnWait::Block);
        return plat::SpawnProcess(argv, show == 0 ? plat::kSpawnHidden : plat::kSpawnShown, how).started;
    }
    bool GetSetting(const std::string& name, std::string& value) override {
        auto field = SettingField(name);
        if (!field) return false;
        value = ProgramSettingsSnapshot().*field;
        return true;
    }
    bool SetSetting(const std::string& name, const std::string& value) override {
        auto field = SettingField(name);
        if (!field) return ITaskHost::SetSetting(name, value);
        ProgramSettingsAccess settings;
        (*settings).*field = value;
        return true;
    }
};

}  // namespace

ITaskHost& ProcessTaskHost() {
    static ProcessHost host;
    return host;
}
