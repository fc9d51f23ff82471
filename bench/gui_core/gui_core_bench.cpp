// The GUI library's core against plain work doing the same job:
// - lookups in one section of a skin file (2,000 keys in 200 sections) through
//   the skin reader against the private-profile function on the same file
//   (which parses its cached copy per call); the reader's section searches
//   are counted: one for a whole run in one section;
// - loading that file against a plain read of its bytes;
// - growth: the same lookups and loads at 200 and 20,000 keys;
// - an option word of ten names through the symbolic name table;
// - one notification to 40 listeners with masks against a plain loop of 40
//   virtual calls;
// - the colour-key region of a skin (256 × 192, 512 × 384, 1,024 × 768)
//   against the bare platform/gdi union of the same runs one by one; the
//   time per run stays flat when the region is linear in its runs;
// - composing 50 drawers (10 with alpha) into an 800 × 600 context against
//   one 800 × 600 BitBlt;
// - a reader cache hit against a fresh Load of a 2,000-key file.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_drawing_manager.h"
#include "gui/rendering/memory_render_context.h"
#include "gui/windows/skin_regions.h"
#include "gui/symbols/style_names.h"
#include "platform/config/profile.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

// Owns a temporary folder for one benchmark. Each benchmark that needs a file declares it first,
// so it is destroyed last, after the readers that used the files in it. If mkdtemp fails, path_
// stays empty.
class Folder {
public:
    Folder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and it is kept as the path only once the folder exists.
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
    // Binary mode keeps the "\r\n" written below as exactly two bytes on any platform.
    std::ofstream out(file, std::ios::binary);
    // Integer division: 2,000 keys give Template0 to Template199, and a count that is not a
    // multiple of ten loses its remainder.
    for (int s = 0; s < keys / 10; ++s) {
        out << "[Template" << s << "]\r\n";
        for (int k = 0; k < 10; ++k) {
            // The ten keys of a section share one value that ends in the section number, so key3
            // of Template7 holds "QZB_OPT_INIT | QZB_OPT_SETFONT 7".
            out << "key" << k << "=QZB_OPT_INIT | QZB_OPT_SETFONT " << s << "\r\n";
        }
    }
    // The stream is closed as the function returns, so the caller finds the whole file on disk.
    return file;
}

void BM_SkinReaderLookups(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), static_cast<int>(state.range(0)));
    CQZIniFileReader reader;
    reader.Load(file.c_str());
    // Picks the section in the middle of the file: 2,000 keys make 200 sections and 2000 / 20
    // gives Template100. A search from the top would pass half of the sections, at each file size
    // alike.
    const std::string section = "Template" + std::to_string(state.range(0) / 20);
    char value[128];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // The key is put together on the stack, so no string allocation is timed with the
            // lookup; i = 37 gives "key7".
            const char key[] = {'k', 'e', 'y', static_cast<char>('0' + i % 10), '\0'};
            reader.GetString(section.c_str(), key, "", value, sizeof value);
            benchmark::DoNotOptimize(value);
        }
    }
    // Read once after the loop, so it is the total for the run and not a figure per iteration.
    state.counters["section searches"] = static_cast<double>(reader.SectionSearches());
    // One iteration is 1,000 lookups, so the reported items per second are lookups per second.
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
            // Takes the file path on every call and keeps no reader object between calls; section,
            // keys and buffer match those of the reader's benchmark.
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
        // Built inside the loop, so every pass loads into an empty reader, and its construction
        // and destruction are part of the measured time.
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
    // Built once before the loop, so setting up the names is not timed, only the parsing of the
    // word.
    CQZStringAndIntTable table;
    const char* word =
        "WS_CHILD | WS_VISIBLE | WS_TABSTOP | QZB_OPT_INIT | QZB_OPT_SETFONT | QZB_OPT_TEXTCOLOR | "
        "QZB_OPT_MOUSEOVERSTATE | QZB_OPT_SETDISABLED | QZB_OPT_TEXTFORMAT | QZB_OPT_HANDLEKEYS";
    for (auto _ : state) {
        // Reset on each pass so that no parse starts from the bits of the one before.
        int32_t value = 0;
        table.ParseFlagList(word, &value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseTenNameOptionWord);

class Counter : public CQZPropertyChangedListener {
public:
    // Adds to a member so that each call has a visible effect the compiler must keep.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override { sum += sender->id + event; }
    int64_t sum = 0;
};

void BM_NotifyFortyListeners(benchmark::State& state)
{
    CQZPropertyChangedListenerAccu list;
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < 40; ++i) {
        // The vector owns the listeners while the list is handed bare pointers. These stay valid
        // as the vector grows, because only the unique_ptrs move and not the objects.
        listeners.push_back(std::make_unique<Counter>());
        // Even indexes register with mask 0 and odd ones with kPropertyChanged, twenty of each, so
        // both kinds of mask are met in every notification.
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
    // No list is given to this sender, since the loop below calls the listeners directly.
    CQZ_Sender sender(nullptr, 3);
    for (auto _ : state) {
        for (CQZPropertyChangedListener* l : plain) {
            l->OnPropertyChanged(&sender, 6);
        }
        // Makes the compiler treat the sums as read by someone else, so it cannot fold several
        // passes into one.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front()->sum);
}
BENCHMARK(BM_PlainLoopOfFortyVirtualCalls);

// A 24-bit skin whose rows hold runs of 3 to 6 pixels between key pixels.
CQZ_DIB MakeKeyedSkin(int width, int height)
{
    CQZ_DIB skin;
    skin.CreateFromParams(width, height, 24, 0);
    // Rows are stepped by the stride and not by width * 3, because bitmap rows may be padded at
    // the end.
    const int64_t stride = skin.GetStride();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = skin.GetBits() + y * stride;
        for (int x = 0; x < width; ++x) {
            // The distance between key pixels is 4, 5 or 6 depending on y % 3, which leaves full
            // runs of 3, 4 or 5 pixels. Adding y shifts the pattern from row to row. In row 0 the
            // key pixels are at x = 0, 4, 8 and so on.
            const bool key = (x + y) % (4 + y % 3) == 0;
            // A key pixel is FF 00 FF, which reads the same in either byte order.
            row[x * 3] = key ? 0xFF : 0x40;
            row[x * 3 + 1] = key ? 0x00 : 0x80;
            row[x * 3 + 2] = key ? 0xFF : 0xC0;
        }
    }
    return skin;
}

// The runs of a region made by rows (for the peer and the counters).
std::vector<RECT> KeyedRuns(const CQZ_DIB& skin)
{
    // Each row is scanned by skipping key pixels, then skipping the others, and the second stretch
    // is one run. Rectangles exclude their right and bottom edges: row 0 of the keyed skin starts
    // with {1, 0, 4, 1}, three pixels wide.
    std::vector<RECT> runs;
    const int width = skin.GetWidth(), height = skin.GetHeight();
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && IsKeyColour(skin.GetPixel(POINT{x, y}), kSkinRegionKey, kSkinRegionTolerance)) ++x;
            const int start = x;
            while (x < width && !IsKeyColour(skin.GetPixel(POINT{x, y}), kSkinRegionKey, kSkinRegionTolerance)) ++x;
            // When a row ends in key pixels, x has reached the width and equals start, so no empty
            // rectangle is added.
            if (x > start) runs.push_back(RECT{start, y, x, y + 1});
        }
    }
    return runs;
}

void BM_SkinRegionByColourKey(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    const CQZ_DIB skin = MakeKeyedSkin(width, height);
    // Counted before the loop, for the counters only; the timed call gets the picture and not
    // these runs.
    const size_t runs = KeyedRuns(skin).size();
    for (auto _ : state) {
        CRgn region;
        BuildRegionFromImage(&region, &skin, RECT{0, 0, width, height}, kSkinRegionKey, kSkinRegionTolerance, true);
        benchmark::DoNotOptimize(region.m_hObject);
    }
    state.counters["runs"] = static_cast<double>(runs);
    // The total of runs is divided by the elapsed time and then inverted, which gives seconds per
    // run; the console prints it with a suffix such as n.
    state.counters["ns per run"] = benchmark::Counter(static_cast<double>(runs) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkinRegionByColourKey)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// The peer: each run united into the region by CombineRgn.
void BM_SkinRegionBareUnion(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    // The runs are found before timing starts, so the loop measures region calls alone, without
    // reading pixels.
    const std::vector<RECT> runs = KeyedRuns(MakeKeyedSkin(width, height));
    for (auto _ : state) {
        // CombineRgn needs an existing destination region, so the union starts from an empty one.
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : runs) {
            HRGN one = ::CreateRectRgnIndirect(&r);
            ::CombineRgn(region, region, one, RGN_OR);
            ::DeleteObject(one);
        }
        benchmark::DoNotOptimize(region);
        ::DeleteObject(region);
    }
    state.counters["runs"] = static_cast<double>(runs.size());
    state.counters["ns per run"] = benchmark::Counter(
        static_cast<double>(runs.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkinRegionBareUnion)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// A control that paints one colour into its render context.
class SolidDrawer : public CQZ_ControlBase, public CQZMemoryRCDrawer {
public:
    // Fills the control's context once, here. As DrawToRC does nothing, the benchmark times the
    // composing and not the painting of the drawers.
    SolidDrawer(RECT rect, uint32_t argb)
    {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
        // Alpha is switched on only when the top byte is not FF: 0x80402010 turns it on,
        // 0xFF204080 leaves it off.
        context_.SetAlpha((argb >> 24) != 0xFF);
        context_.SetSize(rect.right - rect.left, rect.bottom - rect.top);
        context_.BeginDraw(nullptr);
        context_.GetDC();
        uint32_t* pixels = context_.Pixels();
        // The pointer is tested in the loop condition, so a context without pixels is left
        // unpainted.
        for (int i = 0; pixels && i < (rect.right - rect.left) * (rect.bottom - rect.top); ++i) pixels[i] = argb;
        context_.EndDraw();
    }
    void DrawToRC() override {}
    void HandleMouseEvent(DrawerMouseEvent*, bool) override {}
    bool HitTest(const POINT&) override { return false; }

private:
    // Refers to the context of the control itself. Base classes are built before members, so it
    // can be used in the constructor body.
    CQZControlRC& context_ = *GetControlRC();
};

void BM_ComposeFiftyDrawers(benchmark::State& state)
{
    CQZMemoryRCDrawingManager manager;
    std::vector<std::unique_ptr<SolidDrawer>> drawers;
    for (int i = 0; i < 50; ++i) {
        // Ten columns of 80 by five rows of 120 tile 800 × 600 without overlap; i = 37 lands at
        // (560, 360).
        const int x = (i % 10) * 80, y = (i / 10) * 120;
        drawers.push_back(std::make_unique<SolidDrawer>(RECT{x, y, x + 80, y + 120},
                                                        i % 5 == 0 ? 0x80402010u : 0xFF204080u));
        manager.RegisterDrawer(drawers.back().get());
    }
    CQZControlRC target;
    target.SetSize(800, 600);
    for (auto _ : state) {
        manager.DrawDrawers(&target, nullptr, 0);
        benchmark::DoNotOptimize(target.Pixels());
    }
}
BENCHMARK(BM_ComposeFiftyDrawers)->Unit(benchmark::kMicrosecond);

// The peer: one copy of a whole 800 × 600 picture.
void BM_OneBitBlt800x600(benchmark::State& state)
{
    CQZControlRC source, target;
    source.SetSize(800, 600);
    target.SetSize(800, 600);
    // Both contexts are fetched once outside the loop, so only the copy is timed.
    CDC* from = source.GetDC();
    CDC* to = target.GetDC();
    for (auto _ : state) {
        ::BitBlt(to->m_hDC, 0, 0, 800, 600, from->m_hDC, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(target.Pixels());
    }
}
BENCHMARK(BM_OneBitBlt800x600)->Unit(benchmark::kMicrosecond);

void BM_ReaderCacheHit(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), 2000);
    CreateIniReaderCache();
    // This first request loads the file before timing starts, so the loop measures repeated
    // requests for the same path.
    GetCachedIniFileReader(file.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetCachedIniFileReader(file.c_str()));
    }
    // Read while the cache still exists; a number growing with the iterations would mean that
    // requests were loading the file again.
    state.counters["loads"] = static_cast<double>(GetIniReaderCacheLoads());
    DestroyIniReaderCache();
}
BENCHMARK(BM_ReaderCacheHit)->Unit(benchmark::kMicrosecond);

// The peer: the file loaded afresh each time.
void BM_ReaderFreshLoad(benchmark::State& state)
{
    Folder dir;
    const std::string file = MakeSkin(dir.Path(), 2000);
    for (auto _ : state) {
        // A new reader on each pass, so nothing parsed earlier can be reused.
        CQZIniFileReader reader;
        reader.Load(file.c_str());
        benchmark::DoNotOptimize(reader.IsLoaded());
    }
}
BENCHMARK(BM_ReaderFreshLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
