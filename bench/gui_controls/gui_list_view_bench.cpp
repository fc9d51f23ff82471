// Scrolling a skinned list view by one page against the plain work it stands
// for, in one run:
// - a 5-column report of n rows (n = 1,000 and 100,000) over a background,
//   scrolled by its skinned bar's thumb one page down and back: each step
//   moves the rows and draws every visible cell (background part and text)
//   into the list's layer; the growth from 1,000 to 100,000 rows should be
//   flat, as only visible rows are drawn;
// - the peer: one BitBlt of the list's client area plus DrawText of the
//   page's cells (the same texts, in the same font) through platform/gdi.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui/controls/listview/list_ctrl.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace {

constexpr int kColumns = 5;
constexpr int kColumnWidth = 80;
constexpr int kWidth = kColumns * kColumnWidth, kHeight = 300;

std::string CellText(int row, int column) { return "row " + std::to_string(row) + " col " + std::to_string(column); }

// A parent window with a skinned list of `rows` rows at its top-left corner.
struct Fixture {
    CWnd parent;
    CQZ_ListCtrl list;
    CQZ_DIB picture;

    explicit Fixture(int rows) {
        plat::desktop::RegisterStandardControls();
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 40, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, kWidth, kHeight}, &parent, 5);
        for (int k = 0; k < kColumns; ++k) list.InsertColumn(k, ("C" + std::to_string(k)).c_str(), LVCFMT_LEFT, kColumnWidth);
        list.Setup(QZLC_OPT_SKINNED);
        // Rows before the background: nothing is drawn while they come.
        for (int i = 0; i < rows; ++i) {
            const int at = list.InsertItem(i, CellText(i, 0).c_str());
            for (int k = 1; k < kColumns; ++k) list.SetItemText(at, k, CellText(i, k).c_str());
        }
        picture.CreateFromParams(64, 64, 24, 0);
        picture.Fill(RGB(40, 50, 60));
        const RECT whole{0, 0, 64, 64};
        QZBitmapPlacement stretch;
        stretch.centerMode = QZDIB_IMG_STRETCH;
        list.SetBackground(0, &picture, &whole, &stretch);
        list.SetBackground(1, &picture, &whole, &stretch);
    }
    ~Fixture() {
        list.DestroyWindow();
        parent.DestroyWindow();
    }
};

void BM_ListViewPageScroll(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const int page = f.list.GetCountPerPage();
    int position = 0;
    for (auto _ : state) {
        position = position == 0 ? page : 0;
        f.list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    }
    state.counters["rows_per_page"] = page;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewPageScroll)->Arg(1000)->Arg(100000);

void BM_PeerBlitAndDrawText(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));  // for its page, row height and font
    const int page = f.list.GetCountPerPage();
    RECT first{};
    f.list.GetItemRect(0, &first, LVIR_BOUNDS);
    const int rowHeight = first.bottom - first.top;
    const int headerTop = first.top;
    HFONT font = reinterpret_cast<HFONT>(f.list.SendMessage(WM_GETFONT));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    plat::gdi::testing::Surface source(kWidth, kHeight), target(kWidth, kHeight);
    source.Fill(0xFF28323C);
    HGDIOBJ old = SelectObject(target.dc(), font);
    SetBkMode(target.dc(), TRANSPARENT);
    SetTextColor(target.dc(), 0x8B7D71);
    int top = 0;
    for (auto _ : state) {
        top = top == 0 ? page : 0;
        BitBlt(target.dc(), 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY);
        for (int r = 0; r < page; ++r) {
            for (int k = 0; k < kColumns; ++k) {
                const std::string text = CellText(top + r, k);
                RECT cell{k * kColumnWidth, headerTop + r * rowHeight, (k + 1) * kColumnWidth,
                          headerTop + (r + 1) * rowHeight};
                DrawText(target.dc(), text.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
    }
    SelectObject(target.dc(), old);
    state.counters["rows_per_page"] = page;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerBlitAndDrawText)->Arg(1000)->Arg(100000);

}  // namespace
