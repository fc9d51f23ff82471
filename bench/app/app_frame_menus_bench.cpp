// The File menu of the main window's menu button: made from its resource into
// a skinned menu, adjusted (recent files, identities, the online entries) and
// tracked on the head-less screen until Escape closes it, against the plain
// menu of the same resource tracked the same way in the same run.
#include <benchmark/benchmark.h>

#include "app/frame/main_frame_menus.h"
#include "gui/Spindo/main_menu_bar.h"
#include "platform/afx/frame.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/afx/app.h"

namespace {

class BarHost final : public IMainMenuBarHost {
public:
    explicit BarHost(CWnd& frame) : frame_(frame) {}
    HWND MainFrameWindow() override { return frame_.m_hWnd; }
    void OpenMenuOfButton(uint32_t) override {}

private:
    CWnd& frame_;
};

// The key that closes the menu as soon as its loop looks at the input.
void QueueEscape() {
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
}

struct Frame {
    Frame() { frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr); }
    ~Frame() { frame.DestroyWindow(); }
    CFrameWnd frame;
};

void BM_FileMenuBuiltAndShown(benchmark::State& state) {
    Frame main;
    BarHost host(main.frame);
    CMainMenuBar bar(&host);
    SetMainFrameIdentities({{"tovek", "Tovek"}, {"anna", "Anna"}});
    for (auto _ : state) {
        QueueEscape();
        if (!ShowMainFramePopupMenu(bar, &main.frame, kFileMenu, RECT{10, 10, 60, 30}, false)) {
            state.SkipWithError("no File menu");
            break;
        }
    }
    SetMainFrameIdentities({});
}

void BM_PlainMenuTracked(benchmark::State& state) {
    Frame main;
    const HMENU bar = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(kFileMenu));
    const HMENU popup = bar != nullptr ? ::GetSubMenu(bar, 0) : nullptr;
    if (popup == nullptr) {
        state.SkipWithError("no File menu");
        return;
    }
    for (auto _ : state) {
        QueueEscape();
        benchmark::DoNotOptimize(::TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_LEFTALIGN, 10, 30, 0, main.frame.m_hWnd,
                                                  nullptr));
    }
    ::DestroyMenu(bar);
}

}  // namespace

BENCHMARK(BM_FileMenuBuiltAndShown);
BENCHMARK(BM_PlainMenuTracked);
