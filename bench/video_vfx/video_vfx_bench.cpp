// The plug-in scan, the effect preset menus and the image stabiliser's hot
// paths, each against a peer in the same run:
// - an extension-only plug-in scan of 10,000 files in 200 folders against
//   std::filesystem::recursive_directory_iterator picking the same files;
// - preset menus of 100, 1,000 and 10,000 presets (time per preset stays flat);
// - stabiliser keys for 1,000, 10,000 and 100,000 frames (time per frame stays flat);
// - the frame callback's copy into the library's buffer against a memcpy of
//   the same bytes, for rows without and with padding.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "engine/video/effects/effect_presets.h"
#include "engine/video/vfx_stabiliser/stabiliser_driver.h"
#include "engine/video/vfx_stabiliser/stabiliser_keys.h"
#include "engine/video/vfx_ui/plugin_scan.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {

namespace fs = std::filesystem;

// One temporary tree for the whole run, removed at exit.
struct BenchTree {
    BenchTree() {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vidcraft-vfx-bench-XXXXXX";
        root = mkdtemp(pattern);
        // The last argument of 1 replaces values that are already set. The variables are changed
        // before GetContentPath is called below, so that paths derived from them fall inside the
        // temporary tree.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("VIDCRAFT_DATA_DIR", (root + "/program").c_str(), 1);
        fs::create_directories(root + "/program");
        // The program receives a pointer to a member of this object, so the destructor takes it
        // back before the member is destroyed.
        SetConfigManFactory(&factory);
        // 200 folders of 50 files: 40 plug-ins and 10 others each.
        for (int f = 0; f < 200; ++f) {
            const std::string folder = root + "/plugins/f" + std::to_string(f);
            fs::create_directories(folder);
            for (int i = 0; i < 50; ++i) {
                // Multiples of 5 become .txt, the other even numbers .vdf and the other odd ones
                // .VSX. A folder thus has 10, 20 and 20 of them, and the whole tree 8,000 plug-ins
                // among 10,000 files. The capitals make a case-blind comparison necessary.
                const char* ext = i % 5 == 0 ? ".txt" : (i % 2 == 0 ? ".vdf" : ".VSX");
                std::ofstream(folder + "/p" + std::to_string(i) + ext);
            }
        }
        content = GetContentPath("", 0);
        // Presets appends "fx-preset/" directly to this path, so it must end in a slash.
        if (!content.empty() && content.back() != '/') content += '/';
    }
    ~BenchTree() {
        SetConfigManFactory(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A preset folder of n presets (made once).
    std::string Presets(int n) {
        // Returns only the folder's own name, such as "bench100", because the preset walk takes a
        // subfolder and not a full path.
        const std::string sub = "bench" + std::to_string(n);
        const std::string folder = content + "fx-preset/" + sub;
        if (!fs::exists(folder)) {
            fs::create_directories(folder);
            std::ofstream ini(folder + "/translation.ini");
            for (int i = 0; i < n; ++i) {
                std::ofstream(folder + "/preset" + std::to_string(i) + ".fxp");
                // One preset in ten gets a translated name: with n = 100 these are preset0,
                // preset10 and so on up to preset90.
                if (i % 10 == 0) ini << "[preset" << i << "]\nname=Preset number " << i << "\n";
            }
        }
        return sub;
    }

    // Hands out the same manager on each call. The manager lives inside the factory, so both exist
    // exactly as long as the tree.
    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    std::string root;
    std::string content;
};

// The tree is built by the first benchmark that asks for it. The benchmarks here call this ahead
// of their timed loop, so making the files is not measured.
BenchTree& Tree() {
    static BenchTree tree;
    return tree;
}

void BM_PluginScanExtensionOnly(benchmark::State& state) {
    const std::string top = Tree().root + "/plugins";
    size_t files = 0;
    for (auto _ : state) {
        // Results start empty on each pass, so the count afterwards is that of a single scan and
        // not a running total.
        std::vector<vidcraft::video::vfx::FoundVideoPluginRecord> found;
        std::vector<std::string> folders{top};
        vidcraft::video::vfx::VideoPluginScanProgressDlg scan(found, folders, true, true,
                                                              vidcraft::video::vfx::DefaultPluginExtensions(), nullptr);
        scan.RunScan();
        files = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["files"] = static_cast<double>(files);
    // Items are the files looked at, not the ones kept, and the recursive walk below uses the same
    // figure. The "files" counter shows how many were kept, so a difference between the two scans
    // becomes visible.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PluginScanExtensionOnly)->Unit(benchmark::kMillisecond);

// The peer: the standard recursive walk keeping the same files.
void BM_RecursiveDirectoryIterator(benchmark::State& state) {
    const std::string top = Tree().root + "/plugins";
    size_t files = 0;
    for (auto _ : state) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            std::string ext = entry.path().extension().string();
            // Turns .VSX into .vsx for the comparison. The cast to unsigned char is needed because
            // tolower is undefined for negative values, which a plain char may hold.
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The extension is tested first, so the file type is only asked for names that match;
            // 8,000 of the 10,000 files get that far.
            if ((ext == ".vdf" || ext == ".vsx") && entry.is_regular_file()) found.push_back(entry.path().string());
        }
        files = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["files"] = static_cast<double>(files);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);

void BM_PresetMenu(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The preset files are written here, before the loop, and only on the first call for a given
    // n.
    const std::string sub = Tree().Presets(n);
    const vidcraft::video::effects::PresetWalk walk{"fxp", 0, sub, false};
    for (auto _ : state) {
        MenuModelItem menu;
        // "preset7" exists at every size tested, as the smallest folder has 100 presets. Seven is
        // not a multiple of ten, so it has no entry in translation.ini.
        benchmark::DoNotOptimize(vidcraft::video::effects::BuildPresetMenu(menu, walk, "preset7"));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PresetMenu)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StabiliserKeys(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    // The sides differ by 720 and 576, the frame size passed to WriteStabiliserKeys, so the
    // rectangle is the whole frame moved by 10 and 20 without a change of size.
    const vidcraft::video::stabiliser::StabiliserRect rect{10, 20, 730, 596};
    for (auto _ : state) {
        PlayListEntry ple{};
        // Each frame is 1920 samples long. The largest run gives 100,000 x 1920 = 192,000,000,
        // which still fits a 32-bit integer.
        ple.ple_EndSample = frames * 1920;
        // The entry is a bare local and not one made by CreatePlayListEntry, so its curve list has
        // to be set up before any keys are written.
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        vidcraft::video::stabiliser::ReserveStabiliserKeys(&ple, static_cast<size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i)
            vidcraft::video::stabiliser::WriteStabiliserKeys(&ple, i * 1920, 720, 576, rect, true);
        // Belongs after the last frame's keys and before the curves are freed; its cost is part of
        // the time per frame.
        vidcraft::video::stabiliser::FinishStabiliserKeys(&ple);
        // The curves hang on a local entry, so they are released in each pass before it goes out
        // of scope.
        ORFXFreeAllCurves(&ple);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_StabiliserKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

struct FramePair {
    explicit FramePair(int32_t width, int32_t height) : header{} {
        header.biSize = 40;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        // Rounds a row up to a multiple of 4 bytes. Width 720 gives 2160 and no padding; width 718
        // gives 2154 bytes of pixels and a row of 2156, so 2 bytes of padding.
        row = (width * 3 + 3) & ~3;
        bits.assign(static_cast<size_t>(row) * static_cast<size_t>(height), 0x5A);
        // Leaves room for one more pixel per row and 40 bytes besides. At width 718 that is 2157
        // bytes a row, enough even for the padded 2156.
        buffer.assign(static_cast<size_t>(width + 1) * static_cast<size_t>(height) * 3 + 40, 0);
    }
    BitmapInfoHeader header;
    int32_t row;
    std::vector<uint8_t> bits;
    std::vector<uint8_t> buffer;
};

void BM_FrameCopy(benchmark::State& state) {
    FramePair f(static_cast<int32_t>(state.range(0)), 576);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vidcraft::video::stabiliser::CopyFrameForStabiliser(
            f.header, f.bits.data(), f.row, f.header.biWidth, 576, f.buffer.data()));
        // Makes the compiler treat the written buffer as read elsewhere, so the copy cannot be
        // dropped or moved out of the loop.
        benchmark::ClobberMemory();
    }
    // Counts pixel bytes without row padding: 718 x 3 x 576 = 1,240,704 for the narrower frame.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.header.biWidth) * 3 * 576);
}
BENCHMARK(BM_FrameCopy)->Arg(720)->Arg(718);

// The peer: one memcpy of the same image bytes.
void BM_FrameMemcpy(benchmark::State& state) {
    FramePair f(static_cast<int32_t>(state.range(0)), 576);
    const size_t bytes = static_cast<size_t>(f.header.biWidth) * 3 * 576 + 40;
    for (auto _ : state) {
        std::memcpy(f.buffer.data(), f.bits.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
// The same two widths as BM_FrameCopy, so each of its results has a counterpart here.
BENCHMARK(BM_FrameMemcpy)->Arg(720)->Arg(718);

}  // namespace
