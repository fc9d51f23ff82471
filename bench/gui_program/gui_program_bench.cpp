// One tick of the animation manager stepping 100 fader animations, against
// its peer: the 100 property sets such a tick makes, done bare.
//
// Opening the proof dialog (the number entry) headless from the shipped skin
// with its first paint: the first open of a run (layout, templates, caption
// font and bitmaps read and parsed) and every later one (everything from the
// caches), against creating and painting the same dialog template's plain
// windows alone.
//
// Explorer files put on a data source and extracted again by a drop target
// (100 to 10,000 files, linear), against its peer: the same wide DROPFILES
// block built by hand with memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "gui/animation/animation_manager.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/program/explorer_file_entry.h"
#include "gui/program/number_dialog_window.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"
#include "platform/afx/dialog.h"
#include "platform/text/utf16.h"

namespace {

struct Fader {
    Fader* self = this;
    int32_t value = 0;
    int32_t GetValue() const { return value; }
    void SetValue(int32_t v) { value = v; }
    conceptual::Property<Fader, int32_t, conceptual::kReadWrite> Position{&self, &Fader::GetValue, &Fader::SetValue};
};

constexpr int kAnimations = 100;

void StepHundredAnimations(benchmark::State& state) {
    std::vector<std::unique_ptr<Fader>> faders;
    qzlibs::animation::AnimationManager manager;
    for (int i = 0; i < kAnimations; ++i) {
        faders.push_back(std::make_unique<Fader>());
        auto* a = new qzlibs::animation::AnimationBase<int32_t, Fader>(&faders.back()->Position);
        a->From.Set(0);
        a->To.Set(1000);
        a->Duration.Set(450);
        a->CyclingBehavior.Set(qzlibs::animation::CyclingPingPong);  // runs for ever
        manager.Add(SmartPointer<qzlibs::animation::IAnimation>(a), false);
    }
    TimerEvent event{30, 0, 30};
    for (auto _ : state) {
        manager.Step(&event);
        event.previousTick += 30;
    }
    benchmark::DoNotOptimize(faders.front()->value);
}
BENCHMARK(StepHundredAnimations);

void HundredBarePropertySets(benchmark::State& state) {
    std::vector<std::unique_ptr<Fader>> faders;
    for (int i = 0; i < kAnimations; ++i) faders.push_back(std::make_unique<Fader>());
    int32_t step = 0;
    for (auto _ : state) {
        ++step;
        for (auto& fader : faders) fader->Position.Set(fader->Position.Get() + step);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(faders.front()->value);
}
BENCHMARK(HundredBarePropertySets);

// The program data folder the build leaves beside the program.
void UseShippedSkin() {
    std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
    data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
}

// Paints the dialog once as it comes up, then cancels it.
void PaintAndCancel(CWnd& window) {
    window.ShowWindow(SW_SHOW);
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int OpenNumberDialog() {
    CNumber logic;
    logic.m_text = "Enter a number";
    CNumberDialogWindow window(logic);
    window.onShown = [](CNumberDialogWindow& w) { PaintAndCancel(w); };
    return static_cast<int>(window.DoModal());
}

void StartLibrary() {
    InitGuiLibraryObject();
}

void StopLibrary() {
    ReleaseAllControlTemplateFiles();
    ShutdownGuiLibraryObject();
    ResetGuiLibrarySettings();
}

void OpenProofDialogFirstTime(benchmark::State& state) {
    UseShippedSkin();
    for (auto _ : state) {
        state.PauseTiming();
        StopLibrary();  // nothing cached: the run's first open
        StartLibrary();
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenNumberDialog());
    }
    StopLibrary();
}
BENCHMARK(OpenProofDialogFirstTime)->Unit(benchmark::kMicrosecond);

void OpenProofDialogAgain(benchmark::State& state) {
    UseShippedSkin();
    StartLibrary();
    OpenNumberDialog();
    const uint64_t iniLoads = GetIniReaderCacheLoads();
    const uint64_t fontReads = GetBitmapFontFileReads();
    for (auto _ : state) benchmark::DoNotOptimize(OpenNumberDialog());
    // Every later open took its files from the caches.
    if (GetIniReaderCacheLoads() != iniLoads || GetBitmapFontFileReads() != fontReads)
        state.SkipWithError("a later open parsed a file again");
    StopLibrary();
}
BENCHMARK(OpenProofDialogAgain)->Unit(benchmark::kMicrosecond);

// The peer: the same template's windows, created, shown and painted plainly.
class PlainNumberDialog : public CDialog {
public:
    PlainNumberDialog() : CDialog(kNumberTemplate, nullptr) {}
    INT_PTR DoModal() override {
        template_ = NumberDialogTemplate();
        InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), nullptr);
        return CDialog::DoModal();
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(kNumberTextId, "Enter a number");
        PaintAndCancel(*this);
        return TRUE;
    }

private:
    std::vector<uint16_t> template_;
};

void CreatePlainWindowsAlone(benchmark::State& state) {
    for (auto _ : state) {
        PlainNumberDialog dialog;
        benchmark::DoNotOptimize(dialog.DoModal());
    }
}
BENCHMARK(CreatePlainWindowsAlone)->Unit(benchmark::kMicrosecond);

class ExplorerFile final : public CQZExplorerObject {
public:
    explicit ExplorerFile(std::string path) : path_(std::move(path)) {}
    bool IsFile() const override { return true; }
    bool IsFolder() const override { return false; }
    std::string GetPath() const override { return path_; }

private:
    std::string path_;
};

class ExplorerEntry final : public CQZExplorerQztlcFileEntry {
public:
    explicit ExplorerEntry(const ExplorerFile* file) : file_(file) {}
    const CQZExplorerObject* GetExplorerObject() const override { return file_; }
    ExplorerEntry* next = nullptr;

private:
    const ExplorerFile* file_;
};

// The dragged entries of an explorer view, linked as the view keeps its items.
class DraggedFiles final : public CQZ_QZTLCDropContainer {
public:
    explicit DraggedFiles(int64_t count) {
        char path[128];
        for (int64_t i = 0; i < count; ++i) {
            std::snprintf(path, sizeof path, "/home/jürgen/Videos/Urlaub 2026/clip_%06lld.mp4",
                          static_cast<long long>(i));
            files_.push_back(std::make_unique<ExplorerFile>(path));
        }
        for (const auto& file : files_) entries_.push_back(std::make_unique<ExplorerEntry>(file.get()));
        for (size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i]->next = entries_[i + 1].get();
    }
    CQZ_QZTLCViewItem* GetFirstItem() override { return entries_.empty() ? nullptr : entries_.front().get(); }
    CQZ_QZTLCViewItem* GetNextItem(CQZ_QZTLCViewItem* item) override { return static_cast<ExplorerEntry*>(item)->next; }
    POINT GetDragPoint() const override { return POINT{10, 20}; }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& file : files_) paths.push_back(file->GetPath());
        return paths;
    }

private:
    std::vector<std::unique_ptr<ExplorerFile>> files_;
    std::vector<std::unique_ptr<ExplorerEntry>> entries_;
};

class Target final : public CQZTuvo_DragDrop {
public:
    bool OnDrop(IDropData*, POINTL) override { return true; }
};

void PutAndExtractExplorerFiles(benchmark::State& state) {
    DraggedFiles dragged(state.range(0));
    auto* target = new Target;
    size_t extracted = 0;
    for (auto _ : state) {
        COleDataSource source;
        if (!PutExplorerFilesOnDataSource(&dragged, &source)) state.SkipWithError("not put");
        IDropData* data = nullptr;
        if (!target->ExtractDropData(source.GetDataObject(), &data)) state.SkipWithError("not extracted");
        extracted = static_cast<CDroppedFiles*>(data)->GetFiles().size();
        data->Release();
    }
    benchmark::DoNotOptimize(extracted);
    target->Release();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PutAndExtractExplorerFiles)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// The peer: the wide DROPFILES block of the same paths, built by hand.
void HandBuiltDropFilesBlock(benchmark::State& state) {
    const std::vector<std::string> paths = DraggedFiles(state.range(0)).Paths();
    for (auto _ : state) {
        std::vector<std::u16string> wide;
        wide.reserve(paths.size());
        size_t units = 1;
        for (const std::string& p : paths) {
            wide.push_back(plat::Utf8ToUtf16(p));
            units += wide.back().size() + 1;
        }
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(DROPFILES) + units * 2);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        const DROPFILES header{sizeof(DROPFILES), POINT{10, 20}, FALSE, TRUE};
        std::memcpy(bytes, &header, sizeof header);
        size_t at = sizeof header;
        for (const std::u16string& w : wide) {
            std::memcpy(bytes + at, w.c_str(), (w.size() + 1) * 2);
            at += (w.size() + 1) * 2;
        }
        GlobalUnlock(block);
        benchmark::DoNotOptimize(block);
        GlobalFree(block);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(HandBuiltDropFilesBlock)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
