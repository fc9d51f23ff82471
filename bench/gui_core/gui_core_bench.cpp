// The GUI library's core against plain work doing the same job:
// - lookups in one section of a skin file (2,000 keys in 200 sections) through
//   the skin reader against the private-profile function on the same file
//   (which parses its cached copy per call); the reader's section searches
//   are counted: one for a whole run in one section;
// - loading that file against a plain read of its bytes;
// - growth: the same lookups and loads at 200 and 20,000 keys;
// - an option word of ten names through the symbolic name table;
// - one notification to 40 listeners with masks against a plain loop of 40
//   virtual calls.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "gui/observers/listener_list.h"
#include "gui/symbols/style_names.h"
#include "platform/config/profile.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

class Folder {
public:
    Folder()
    {
        std::string pattern = plat::TempFolder() + "/vidcraft-gui-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~Folder() { plat::DeleteFolderTree(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Sections of ten keys each, "keys" keys in all.
std::string MakeSkin(const std::string& folder, int keys)
{
    const std::string file = folder + "/skin" + std::to_string(keys) + ".ini";
    std::ofstream out(file, std::ios::binary);
    for (int s = 0; s < keys / 10; ++s) {
        out << "[Template" << s << "]\r\n";
        for (int k = 0; k < 10; ++k) {
            out << "key" << k << "=QZB_OPT_INIT | QZB_OPT_SETFONT " << s << "\r\n";
        }
    }
    return file;
}

void BM_SkinReaderLookups(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), static_cast<int>(state.range(0)));
    CQZIniFileReader reader;
    reader.Load(file.c_str());
    const std::string section = "Template" + std::to_string(state.range(0) / 20);
    char value[128];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const char key[] = {'k', 'e', 'y', static_cast<char>('0' + i % 10), '\0'};
            reader.GetString(section.c_str(), key, "", value, sizeof value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["section searches"] = static_cast<double>(reader.SectionSearches());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SkinReaderLookups)->Arg(200)->Arg(2000)->Arg(20000);

void BM_ProfileFunctionLookups(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), static_cast<int>(state.range(0)));
    const std::string section = "Template" + std::to_string(state.range(0) / 20);
    char value[128];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const char key[] = {'k', 'e', 'y', static_cast<char>('0' + i % 10), '\0'};
            GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, file.c_str());
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfileFunctionLookups)->Arg(2000);

void BM_SkinReaderLoad(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CQZIniFileReader reader;
        benchmark::DoNotOptimize(reader.Load(file.c_str()));
    }
    state.SetLabel(std::to_string(state.range(0)) + " keys");
}
BENCHMARK(BM_SkinReaderLoad)->Arg(200)->Arg(2000)->Arg(20000);

void BM_PlainReadOfTheSameBytes(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), static_cast<int>(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::ReadFileWhole(file, size_t{1} << 30, bytes));
    }
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Arg(200)->Arg(2000)->Arg(20000);

void BM_ParseTenNameOptionWord(benchmark::State& state)
{
    CQZStringAndIntTable table;
    const char* word =
        "WS_CHILD | WS_VISIBLE | WS_TABSTOP | QZB_OPT_INIT | QZB_OPT_SETFONT | QZB_OPT_TEXTCOLOR | "
        "QZB_OPT_MOUSEOVERSTATE | QZB_OPT_SETDISABLED | QZB_OPT_TEXTFORMAT | QZB_OPT_HANDLEKEYS";
    for (auto _ : state) {
        int32_t value = 0;
        table.ParseFlagList(word, &value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseTenNameOptionWord);

class Counter : public CQZPropertyChangedListener {
public:
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override { sum += sender->id + event; }
    int64_t sum = 0;
};

void BM_NotifyFortyListeners(benchmark::State& state)
{
    CQZPropertyChangedListenerAccu list;
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < 40; ++i) {
        listeners.push_back(std::make_unique<Counter>());
        list.AddListenerForEvents(listeners.back().get(), i % 2 == 0 ? 0u : CQZPropertyChangedListenerAccu::kPropertyChanged);
    }
    CQZ_Sender sender(&list, 3);
    for (auto _ : state) {
        list.NotifyPropertyChanged(&sender, 6);
    }
    benchmark::DoNotOptimize(listeners.front()->sum);
}
BENCHMARK(BM_NotifyFortyListeners);

void BM_PlainLoopOfFortyVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Counter>> listeners;
    std::vector<CQZPropertyChangedListener*> plain;
    for (int i = 0; i < 40; ++i) {
        listeners.push_back(std::make_unique<Counter>());
        plain.push_back(listeners.back().get());
    }
    CQZ_Sender sender(nullptr, 3);
    for (auto _ : state) {
        for (CQZPropertyChangedListener* l : plain) {
            l->OnPropertyChanged(&sender, 6);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front()->sum);
}
BENCHMARK(BM_PlainLoopOfFortyVirtualCalls);

}  // namespace
