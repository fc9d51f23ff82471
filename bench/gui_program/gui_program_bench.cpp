// One tick of the animation manager stepping 100 fader animations, against
// its peer: the 100 property sets such a tick makes, done bare.
//
// Opening the proof dialog (the number entry) headless from the shipped skin
// with its first paint: the first open of a run (layout, templates, caption
// font and bitmaps read and parsed) and every later one (everything from the
// caches), against creating and painting the same dialog template's plain
// windows alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "gui/animation/animation_manager.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/program/number_dialog_window.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"
#include "platform/afx/dialog.h"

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
        a->CyclingBehavior.Set(qzlibs::animation::kBackAndForth);  // runs for ever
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

}  // namespace
