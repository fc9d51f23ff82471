// The menu loop's cost: a popup menu of 200 owner-drawn items tracked
// headless to a scripted choice (every item measured once and drawn once,
// the highlight moved once), against the owner's own drawing alone: 200
// DrawText calls into a window surface of the same size.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/ui/message_queue.h"

namespace {

// Runs a whole menu choice per iteration from two key presses queued beforehand, and compares it
// with drawing the same labels directly. OwnerProc answers the menu's measure and draw messages
// and counts them, and the benchmark checks the counts after each choice. Both sides draw through
// DrawLabel, so the difference is the menu's own work. Owner holds the window class, window and
// menu that both benchmarks rely on.
constexpr int kItems = 200;
constexpr int kPerColumn = 25;
constexpr int kItemWidth = 90, kItemHeight = 16;

// Global because the window procedure has no access to the benchmark's locals; reset before each
// tracking.
int g_measured = 0;
int g_drawn = 0;

void DrawLabel(HDC dc, RECT r, UINT id) {
    const std::string text = "Take " + std::to_string(id);
    DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// TRUE tells the sender that the message was handled; everything else gets the default treatment.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            mi->itemWidth = kItemWidth;
            mi->itemHeight = kItemHeight;
            ++g_measured;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            DrawLabel(d->hDC, d->rcItem, d->itemID);
            ++g_drawn;
            return TRUE;
        }
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

struct Owner {
    HWND hwnd = nullptr;
    HMENU menu = nullptr;
    Owner() {
        plat::ui::RegisterWindowClass("MenuBenchOwner", 0, OwnerProc);
        hwnd = CreateWindowEx(0, "MenuBenchOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
        menu = CreatePopupMenu();
        // Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen. A break at i =
        // 25, 50 and so on up to 175 makes 8 columns; i = 0 is left out, as it starts the first
        // column anyway.
        for (UINT i = 0; i < kItems; ++i)
            AppendMenu(menu, MF_OWNERDRAW | (i && i % kPerColumn == 0 ? MF_MENUBREAK : 0), i + 1, nullptr);
    }
    ~Owner() {
        DestroyMenu(menu);
        DestroyWindow(hwnd);
        plat::ui::UnregisterWindowClass("MenuBenchOwner");
    }
};

void Press(int key) {
    plat::desktop::Key(key, true);
    plat::desktop::Key(key, false);
}

void BM_OwnerDrawnMenuTrackedToAChoice(benchmark::State& state) {
    Owner owner;
    for (auto _ : state) {
        g_measured = g_drawn = 0;
        // The keys must be queued before the call, which runs its own loop and returns after the
        // menu has closed. End moves the highlight to the last item and Return chooses it.
        Press(VK_END);
        Press(VK_RETURN);
        const BOOL chosen = TrackPopupMenu(owner.menu, TPM_RETURNCMD, 0, 0, 0, owner.hwnd, nullptr);
        // The last item's id equals kItems. It is drawn once with the others and once more when
        // highlighted, hence 201 draws.
        if (chosen != kItems || g_measured != kItems || g_drawn != kItems + 1)
            state.SkipWithError("the menu did not measure, draw and choose as scripted");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_OwnerDrawnMenuTrackedToAChoice)->Unit(benchmark::kMicrosecond);

// The peer: the same labels drawn into a window's surface of the menu's size.
void BM_TwoHundredDrawTextCalls(benchmark::State& state) {
    // Needed for its window class, which the surface uses too; the surface is therefore destroyed
    // before the owner goes.
    Owner owner;
    const int columns = kItems / kPerColumn;
    const HWND surface = CreateWindowEx(0, "MenuBenchOwner", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                        columns * kItemWidth + 6, kPerColumn * kItemHeight + 6, nullptr, nullptr,
                                        nullptr, nullptr);
    for (auto _ : state) {
        HDC dc = GetDC(surface);
        SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < kItems; ++i) {
            // Fills column by column as the menu does: i = 199 gives x = 2 + 7 * 90 = 632 and y =
            // 2 + 24 * 16 = 386, inside the 726 x 406 surface.
            const LONG x = 2 + (i / kPerColumn) * kItemWidth, y = 2 + (i % kPerColumn) * kItemHeight;
            DrawLabel(dc, RECT{x, y, x + kItemWidth, y + kItemHeight}, static_cast<UINT>(i + 1));
        }
        ReleaseDC(surface, dc);
    }
    DestroyWindow(surface);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TwoHundredDrawTextCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
