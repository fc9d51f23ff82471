// Measuring and drawing a skinned menu against the plain work it stands for,
// in one run:
// - a menu of n text items filled (each item measured on the display's
//   information context), every item measured for the menu loop and drawn
//   whole into a 32-bit surface, for n = 50, 200 and 500 to show linear
//   growth; once with one information context per item (each AddItem alone)
//   and once with one for the whole batch;
// - the peer: DrawText of the same n texts (with the menu's five leading
//   blanks, in the same font) into the same surface through platform/gdi.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/controls/skinned_menu.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace {

constexpr int kWidth = 240, kHeight = 16;

// The 32-bit surface both sides draw into.
struct Surface : plat::gdi::testing::Surface {
    Surface() : plat::gdi::testing::Surface(kWidth, kHeight) {}
};

std::vector<std::string> Texts(int64_t n) {
    std::vector<std::string> texts;
    for (int64_t i = 0; i < n; ++i) texts.push_back("Menu entry number " + std::to_string(i));
    return texts;
}

void MeasureAndDraw(benchmark::State& state, bool oneBatch) {
    const std::vector<std::string> texts = Texts(state.range(0));
    Surface surface;
    CQZ_Menu menu;
    menu.SetTextColors(RGB(230, 230, 230), RGB(255, 255, 255));
    menu.SetBkColors(RGB(40, 40, 40), RGB(80, 80, 120));
    for (auto _ : state) {
        menu.ClearItems();
        {
            std::optional<CQZ_Menu::MeasuringBatch> batch;
            if (oneBatch) batch.emplace();
            for (size_t i = 0; i < texts.size(); ++i) menu.AddItem(MF_STRING, static_cast<UINT>(i + 1), texts[i].c_str());
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            MEASUREITEMSTRUCT m{ODT_MENU, 0, static_cast<UINT>(i + 1), 0, 0,
                                reinterpret_cast<uintptr_t>(menu.GetItem(i))};
            menu.MeasureItem(&m);
            DRAWITEMSTRUCT d{ODT_MENU, 0, m.itemID, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.m_hMenu),
                             surface.dc(), RECT{0, 0, kWidth, kHeight}, m.itemData};
            menu.DrawItem(&d);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DestroyMenu(menu.m_hMenu);
}

void BM_SkinnedMenuOneContextPerItem(benchmark::State& state) { MeasureAndDraw(state, false); }
BENCHMARK(BM_SkinnedMenuOneContextPerItem)->Arg(50)->Arg(200)->Arg(500);

void BM_SkinnedMenuOneContextPerBatch(benchmark::State& state) { MeasureAndDraw(state, true); }
BENCHMARK(BM_SkinnedMenuOneContextPerBatch)->Arg(50)->Arg(200)->Arg(500);

void BM_PeerDrawText(benchmark::State& state) {
    const std::vector<std::string> texts = Texts(state.range(0));
    Surface surface;
    CQZ_Menu menu;  // for its font only
    HFONT font = CreateFontIndirect(&menu.GetProperties().font);
    HGDIOBJ old = SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    SetTextColor(surface.dc(), RGB(230, 230, 230));
    for (auto _ : state) {
        for (const std::string& text : texts) {
            const std::string shown = "     " + text;
            RECT r{0, 0, kWidth, kHeight};
            DrawText(surface.dc(), shown.c_str(), -1, &r, DT_VCENTER);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SelectObject(surface.dc(), old);
    DeleteObject(font);
    DestroyMenu(menu.m_hMenu);
}
BENCHMARK(BM_PeerDrawText)->Arg(50)->Arg(200)->Arg(500);

}  // namespace
