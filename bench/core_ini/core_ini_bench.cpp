// Key reads of an INI file object once its copy is loaded: one key of a
// 2,000-key file. The file is deleted after the first load, so a read that
// went to the disk could not find its value; every read still does
// ("wrong value" would end the run). For comparison the private-profile
// function, which checks the file's identity with one stat() per read.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/config/ini_file.h"
#include "platform/config/profile.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

class Folder {
public:
    Folder()
    {
        std::string pattern = plat::TempFolder() + "/vidcraft-ini-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~Folder() { plat::DeleteFolderTree(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// 20 sections of 100 keys each.
std::string MakeIni(const std::string& folder)
{
    const std::string file = folder + "/big.ini";
    std::ofstream out(file);
    for (int s = 0; s < 20; ++s) {
        out << "[Section" << s << "]\n";
        for (int k = 0; k < 100; ++k) {
            out << "Key" << k << "=value of " << s << "/" << k << "\n";
        }
    }
    return file;
}

void BM_IniFileReadAfterFirstLoad(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeIni(dir.Path());
    CQZIniFile ini;
    if (!ini.Open(file.c_str()) || !ini.IsLoaded()) {
        state.SkipWithError("not loaded");
        return;
    }
    ::unlink(file.c_str());  // from here on only the copy in memory can answer
    char buf[256] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.GetString("section12", "KEY57", "", buf, sizeof buf));
    }
    if (std::string(buf) != "value of 12/57") {
        state.SkipWithError("wrong value");
    }
}
BENCHMARK(BM_IniFileReadAfterFirstLoad);

void BM_IniFileIntReadAfterFirstLoad(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeIni(dir.Path());
    std::ofstream(file, std::ios::app) << "[Numbers]\nbig=9007199254740993\n";
    CQZIniFile ini;
    if (!ini.Open(file.c_str())) {
        state.SkipWithError("not loaded");
        return;
    }
    ::unlink(file.c_str());
    int64_t value = 0;
    for (auto _ : state) {
        value = ini.GetInt64("Numbers", "big", 0);
        benchmark::DoNotOptimize(value);
    }
    if (value != 9007199254740993LL) {
        state.SkipWithError("wrong value");
    }
}
BENCHMARK(BM_IniFileIntReadAfterFirstLoad);

void BM_IniFileWriteInMemory(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeIni(dir.Path());
    CQZIniFile ini;
    if (!ini.Open(file.c_str())) {
        state.SkipWithError("not loaded");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.WriteInt("Section3", "Counter", ++i));
    }
}
BENCHMARK(BM_IniFileWriteInMemory);

void BM_ProfileReadForComparison(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeIni(dir.Path());
    char buf[256] = {};
    GetPrivateProfileStringA("Section12", "Key57", "", buf, sizeof buf, file.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetPrivateProfileStringA("section12", "KEY57", "", buf, sizeof buf, file.c_str()));
    }
}
BENCHMARK(BM_ProfileReadForComparison);

// Writing back one changed key of the 2,000-key file (re-read, merge, atomic replace).
void BM_IniFileSaveOneChange(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeIni(dir.Path());
    CQZIniFile ini;
    if (!ini.Open(file.c_str())) {
        state.SkipWithError("not loaded");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        ini.WriteInt("Section3", "Counter", ++i);
        benchmark::DoNotOptimize(ini.Save());
    }
}
BENCHMARK(BM_IniFileSaveOneChange);

}  // namespace
