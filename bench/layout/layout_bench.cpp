// The layout engine against plain work doing the same job:
// - reading a preset of 16 windows with four anchors each into its records
//   (the reader, the global keys, every window's section) against reading
//   every key of the same file through the private-profile function;
// - writing those records into a user file against writing the same keys,
//   values and sections with the private-profile write function;
// - the whole path of a layout: made from the file, forked into its working
//   copy and saved;
// - RestoreZOrder of 16, 64 and 256 registered child windows (one to sixteen
//   per window ID, each ID lying behind the one before) against the same
//   windows put into the same order by SetWindowPos directly.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "layout/layouts/layout.h"
#include "layout/layouts/tests/layout_fixture.h"
#include "layout/records/layout_files.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/config/profile.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

using namespace layout;

class Folder {
public:
    Folder() {
        std::string pattern = plat::TempFolder() + "/vidcraft-layout-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Folder() { plat::DeleteFolderTree(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct Preset {
    Folder folder;
    std::string path;
    std::vector<std::tuple<std::string, std::string, std::string>> keys;  // section, key, value
    Preset() {
        path = folder.Path() + "/Sixteen.pmly";
        const std::string text = layout_test::SixteenWindowPreset();
        std::ofstream(path, std::ios::binary) << text;
        CQZIniFileReader reader;
        reader.Load(path.c_str());
        reader.VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
            keys.emplace_back(section, key, value);
        });
    }
};

Preset& ThePreset() {
    static Preset preset;
    return preset;
}

// The preset's records as a layout reads them.
void ReadRecords(const std::string& path, _tLayoutDescription& d, LayoutWindowMap& map) {
    CQZIniFileReader reader;
    reader.Load(path.c_str());
    d.name = "Sixteen";
    ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0);
    const SymbolTable& ids = WindowIdSymbols();
    for (size_t i = 0; i < ids.count; ++i) ReadWindowSection(LayoutLocationPreset, "Sixteen", ids.symbols[i].value, map, &reader, 1);
}

void BM_ReadLayoutFile(benchmark::State& state) {
    const Preset& preset = ThePreset();
    for (auto _ : state) {
        _tLayoutDescription d;
        LayoutWindowMap map;
        ReadRecords(preset.path, d, map);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_ReadLayoutFile)->Unit(benchmark::kMicrosecond);

void BM_ReadSameKeysThroughProfile(benchmark::State& state) {
    const Preset& preset = ThePreset();
    char buffer[1024];
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& [section, key, value] : preset.keys)
            total += GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, preset.path.c_str());
        benchmark::DoNotOptimize(total);
    }
    state.counters["keys"] = static_cast<double>(preset.keys.size());
}
BENCHMARK(BM_ReadSameKeysThroughProfile)->Unit(benchmark::kMicrosecond);

void BM_WriteLayoutFile(benchmark::State& state) {
    const Preset& preset = ThePreset();
    _tLayoutDescription d;
    LayoutWindowMap map;
    ReadRecords(preset.path, d, map);
    const std::string target = preset.folder.Path() + "/user/0_0.umly";
    for (auto _ : state) {
        CLayoutInitFileReader file;
        file.Load(target.c_str());
        WriteLayoutGlobals(LayoutLocationUser, d, &file, 0);
        for (const auto& [id, record] : map) WriteWindowSection(LayoutLocationUser, "Sixteen", id, map, map, &file, 0);
        benchmark::DoNotOptimize(file.Save());
    }
}
BENCHMARK(BM_WriteLayoutFile)->Unit(benchmark::kMicrosecond);

void BM_WriteSameKeysThroughProfile(benchmark::State& state) {
    const Preset& preset = ThePreset();
    const std::string target = preset.folder.Path() + "/profile.ini";
    for (auto _ : state) {
        BOOL ok = TRUE;
        for (const auto& [section, key, value] : preset.keys)
            ok &= WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), target.c_str());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_WriteSameKeysThroughProfile)->Unit(benchmark::kMicrosecond);

void BM_LayoutFromFileForkedAndSaved(benchmark::State& state) {
    const Preset& preset = ThePreset();
    const std::string target = preset.folder.Path() + "/user/0_0.umly";
    for (auto _ : state) {
        layout_test::FakeLayoutManager manager;
        CQZIniFileReader reader;
        reader.Load(preset.path.c_str());
        _tLayoutDescription d;
        d.name = "Sixteen";
        d.path = preset.path;
        ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0);
        CLayout loaded(&manager), working(&manager);
        manager.layouts = {&loaded, &working};
        loaded.ApplyDescription(d, &reader);
        working.ForkFromPreset(loaded);
        benchmark::DoNotOptimize(working.Save(target.c_str()));
    }
}
BENCHMARK(BM_LayoutFromFileForkedAndSaved)->Unit(benchmark::kMicrosecond);

// `count` child windows owned by a frame, spread over the 16 IDs; ID n lies
// behind ID n-1 in the working copy.
struct ZOrderScene {
    layout_test::FakeLayoutManager manager;
    std::unique_ptr<layout_test::CTestLayoutWnd> frame;
    std::vector<std::unique_ptr<layout_test::CTestChildLayoutWnd>> windows;
    std::unique_ptr<CLayout> source;
    explicit ZOrderScene(int count) {
        frame = std::make_unique<layout_test::CTestLayoutWnd>(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
        for (int i = 0; i < count; ++i)
            windows.push_back(std::make_unique<layout_test::CTestChildLayoutWnd>(
                &manager, 1 << (i % 16), RECT{0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, *frame));
        source = std::make_unique<CLayout>(&manager);
        _tLayoutDescription d;
        d.name = "Z";
        d.allowedWindows = d.visibleWindows = 0xFFFF;
        source->ApplyDescription(d, nullptr);
        for (int i = 1; i < 16; ++i) {
            _tLayoutWindowInfo w;
            source->GetWindowInfo(1 << i, &w);
            w.insertAfter = 1 << (i - 1);
            source->SetWindowInfo(1 << i, w);
        }
        manager.layouts = {source.get()};
    }
    // Every window on top in reverse order, the disorder each run starts from.
    void Shuffle() {
        for (auto& w : windows) w->BringToFront();
    }
};

void BM_RestoreZOrder(benchmark::State& state) {
    ZOrderScene scene(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Shuffle();
        CLayout copy(&scene.manager);
        copy.CopyFrom(*scene.source, "copy" + std::to_string(n++));
        state.ResumeTiming();
        copy.RestoreZOrder();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RestoreZOrder)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_SameOrderBySetWindowPos(benchmark::State& state) {
    ZOrderScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Shuffle();
        state.ResumeTiming();
        // Each ID's windows behind the previous ID's, as the restore leaves them.
        HWND above = nullptr;
        for (int id = 0; id < 16; ++id)
            for (size_t i = id; i < scene.windows.size(); i += 16) {
                const HWND hwnd = scene.windows[i]->m_hWnd;
                if (above != nullptr) SetWindowPos(hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                above = hwnd;
            }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SameOrderBySetWindowPos)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
