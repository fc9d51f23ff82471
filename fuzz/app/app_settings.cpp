// The program settings table over a settings file of any bytes: loaded with
// every value kept inside its rules (the forced bits set, the cleared bits
// clear, no text over its limit), saved with one change, and loaded again to
// the same values, lists and moved settings included. The recent-file list
// read from the same file takes only existing movie projects, each once and
// whole, and what it writes back reads back the same.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/recent_movies.h"
#include "app/shell/program_settings_file.h"
#include "core/config/config_manager.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_app_settings {

namespace {

// Points an environment variable elsewhere for the lifetime of the object.
class EnvFor {
public:
    EnvFor(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvFor() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct OwnManager : CConfigManFactory {
    CConfigurationManager* GetConfigManager() override { return &manager; }
    CConfigurationManager manager;
};

bool Within(const ProgramSettings& s) {
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        if (const int32_t* v = k.Int(s)) {
            const uint32_t bits = static_cast<uint32_t>(*v);
            if ((bits & k.forcedBits) != k.forcedBits || (bits & k.clearedBits) != 0) return false;
        }
        if (k.textField != nullptr && (s.*k.textField).size() > k.textLimit) return false;
    }
    return true;
}

// The names the list holds, in order.
std::vector<std::string> Names(const CQZCRecentFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list[i].IsEmpty()) names.emplace_back(list[i].GetString());
    return names;
}

void CheckRecentFiles(CProgramIniAppServices& file, CConfigurationManager& manager) {
    CQZCRecentFileList list(16, &file);
    list.ReadList();
    const std::vector<std::string> names = Names(list);
    for (size_t i = 0; i < names.size(); ++i) {
        if (!CQZCRecentFileList::IsAcceptableEntry(names[i])) std::abort();
        for (size_t k = 0; k < i; ++k)
            if (names[k] == names[i]) std::abort();
    }
    list.WriteList();
    file.SaveIni();
    manager.Reset();
    CQZCRecentFileList again(16, &file);
    again.ReadList();
    if (Names(again) != names) std::abort();
}

bool SameValues(const ProgramSettings& a, const ProgramSettings& b) {
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        if (k.IsInt() && *k.Int(a) != *k.Int(b)) return false;
        if (k.textField != nullptr && a.*k.textField != b.*k.textField) return false;
    }
    return a.RecentFileDialogFolders == b.RecentFileDialogFolders && a.NewsFeedItems == b.NewsFeedItems;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string home = fuzz::TempFolder() + "/settings-home";
    EnvFor homeEnv("HOME", home);
    EnvFor config("XDG_CONFIG_HOME", home + "/.config");
    EnvFor share("XDG_DATA_HOME", home + "/.local/share");
    static OwnManager* own = new OwnManager;  // the paths it finds stay for the process
    SetConfigManFactory(own);

    const std::string path = own->manager.GetUserIniPath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    own->manager.Reset();

    CProgramIniAppServices file;
    ProgramSettings settings{};
    SetProgramSettingsDefaults(settings, false);
    const ProgramSettings defaults = settings;
    LoadProgramSettingsTable(file, settings);
    if (!Within(settings)) std::abort();
    // Movie projects the seeds name, so that entries can be taken.
    std::filesystem::create_directories(home + "/m", ec);
    for (const char* name : {"/m/A.MVP", "/m/b.mvp", "/m/C.ZUZ"}) std::ofstream(home + name) << "movie";
    CheckRecentFiles(file, own->manager);

    const ProgramSettings snapshot = settings;
    settings.TrackNumber ^= 1;
    SaveProgramSettingsTable(file, settings, snapshot, kApplicationStateRunning);
    file.SaveIni();
    own->manager.Reset();

    ProgramSettings again = defaults;
    LoadProgramSettingsTable(file, again);
    if (!Within(again) || !SameValues(settings, again)) std::abort();

    own->manager.Reset();
    SetConfigManFactory(nullptr);
    return 0;
}

// The keys of the table as the program writes them, then hostile values.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    seeds.push_back("\n");
    seeds.push_back("[Factors]\r\nFlags3=-1\r\nStudioBuffer=16384\r\n[Project]\r\nTrackNumber=5\r\nFrameRate=25.0000000000000000\r\n"
                    "Path=/home/u/Filme/\r\n[Video]\r\nUseDynamicFrameCache=1\r\n");
    seeds.push_back("[Project]\nTrackNumber=abc\nResX=99999999999\nFrameRate=nan\nAspectRatio=-1e400\nPath=" +
                    std::string(400, 'p') + "\n[project]\ntracknumber=9\n[Factors\nFlags3\n=7\n");
    seeds.push_back(std::string("\xEF\xBB\xBF[Special]\nRecordDevice=  -2147483649\n\0[Video]\nInFrameBlockSize=0x10\n", 70));
    seeds.push_back("[Paths]\nFormatFileDialog_RecentDir0=/a\tb/\nFormatFileDialog_RecentDir2=/c/\n[NewsFeedControl]\n"
                    "ItemCount=3\nItem_0=1,2\nItem_1=x\nItem_2=99999999999,1\n[Mixer]\nLeftPos=400\n[VideoCapture]\n"
                    "Width=320\n[system]\nmaxMRU=40\n[Video Settings]\nRealtime Precision=-1\nAntiCroppingPercentLeft=0\n");
    // The recent-file list (its movie projects lie in the fuzz home's folder "m").
    const std::string m = fuzz::TempFolder() + "/settings-home/m";
    seeds.push_back("[Recent File List]\nFile1=" + m + "/A.MVP\nFile2=" + m + "\nFile3=" + m + "/A.MVP\nFile4=" + m +
                    "/C.ZUZ\nFile5=" + m + "/b.mvp\nFile6=" + m + "/gone.MVP\nFile17=" + m + "/b.mvp\n");
    seeds.push_back("[Recent File List]\nFile0=" + m + "/A.MVP\nFile2=" + m + "/" + std::string(300, 'x') +
                    ".MVP\nFile3=" + m + "/b.mvp\x01\nfile4=" + m + "/b.mvp\n");
    return seeds;
}

}  // namespace fuzz_app_settings

VIDCRAFT_FUZZ_TARGET(app_settings)
