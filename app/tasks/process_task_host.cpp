// The task host of the running program: programs are started through the
// process launcher (by argument vector, never a shell), questions go to the
// program's requester, files are imported by their type and projects opened
// as the current movie, and the folder settings the program keeps are read
// and changed in its settings record. Menu commands need the main window,
// which lies above this library: they keep the interface's answer (false,
// logged).

#include <string>

#include "app/shell/open_movie.h"
#include "core/config/program_folders.h"
#include "core/log/logger_registry.h"
#include "platform/fs/special_folders.h"
#include "app/tasks/task_script.h"
#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "model/insert/open_file_by_type.h"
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
    bool Ask(const std::string& question, const std::string& okText, const std::string& cancelText,
             bool twoButtons) override {
        // Two buttons: the first is the default and closing answers the second.
        const uint32_t style =
            twoButtons ? (kReqDefaultButton1 | (kReqCancelAnswersButton1 << 1)) : kReqCancelAnswersButton1;
        const int result = twoButtons ? RunRequester(style, question.c_str(), okText.c_str(), cancelText.c_str(),
                                                     nullptr, nullptr, kIconQuestion, nullptr)
                                      : RunRequester(style, question.c_str(), cancelText.c_str(), nullptr, nullptr,
                                                     nullptr, kIconQuestion, nullptr);
        return twoButtons && result > 0 && (result & kReqResultButtonMask) == 1;
    }
    // Imported at the end of the current track of the movie, as a download is.
    bool ImportFile(const std::string& path) override {
        if (path.size() > 259) return false;
        OpenFileByType(path.c_str(), -1, 8);
        return true;
    }
    bool OpenProject(const std::string& path) override { return OpenMovie(path, nullptr, 0); }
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

TaskPlaces ProgramTaskPlaces() {
    TaskPlaces places;
    places.contentFolder = GetContentPath("", 0);
    places.userDataFolder = GetUserDataPath("", 0);
    const ProgramSettings settings = ProgramSettingsSnapshot();
    for (const std::string* folder :
         {&settings.ssb_PlayListDirectory, &settings.ssb_CaptureDirectory, &settings.ssb_TakeDirectory,
          &settings.ssb_ExportDirectory, &settings.ssb_ImportDirectory0, &settings.ssb_CustomImportDirectory0,
          &settings.ssb_CustomImportDirectory1, &settings.ssb_CustomImportDirectory2}) {
        if (!folder->empty()) places.mediaFolders.push_back(*folder);
    }
    places.tempFolder = plat::TempFolder();
    places.documentsFolder = plat::UserDir(plat::UserDirKind::Documents);
    places.picturesFolder = plat::UserDir(plat::UserDirKind::Pictures);
    places.musicFolder = plat::UserDir(plat::UserDirKind::Music);
    places.videosFolder = plat::UserDir(plat::UserDirKind::Videos);
    // The program's key is the one its log categories live below.
    std::string key = GetLoggerCategoriesKey();
    const size_t last = key.rfind('\\');
    places.registryKey = last == std::string::npos ? std::string() : key.substr(0, last);
    return places;
}

ITaskHost& ProcessTaskHost() {
    static ProcessHost host;
    return host;
}
