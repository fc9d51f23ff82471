// The tree-list control against plain work doing the same job:
// - inserting 100,000 items under 100 parents against a std::vector push of
//   100,000 records of the element's size;
// - SortChildren of 10,000 children against std::sort of the same handles
//   with the same comparison (texts without regard to case);
// - laying out rows in mode 0 after one invalidation, at 1,000, 10,000 and
//   100,000 rows (it stays linear), against a plain loop giving as many
//   records of the element's size their rectangles.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/desktop/controls.h"

namespace {

CQZTreeListCtrl* NewControl() {
    return new CQZTreeListCtrl(nullptr, nullptr, nullptr, kTLFactoryStyle, 0, 0xFFFFFF, 0, 0, 0);
}

void BM_InsertItems(benchmark::State& state) {
    for (auto _ : state) {
        CQZTreeListCtrl* tree = NewControl();
        std::vector<HTREEITEM> parents;
        for (int p = 0; p < 100; ++p) parents.push_back(tree->InsertItem("parent", p + 1, nullptr, nullptr));
        for (int i = 0; i < 100000; ++i) tree->InsertItem("item text", i + 1, parents[static_cast<size_t>(i % 100)], nullptr);
        benchmark::DoNotOptimize(tree->GetCount());
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InsertItems)->Unit(benchmark::kMillisecond);

void BM_VectorPushRecords(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<TreeElement> records;
        TreeElement record;
        StoreTreeElementText(&record, "item text");
        for (int i = 0; i < 100000; ++i) {
            record.data = i + 1;
            records.push_back(record);
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_VectorPushRecords)->Unit(benchmark::kMillisecond);

std::vector<std::string> ShuffledTexts(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back((i % 2 != 0 ? "Item " : "item ") + std::to_string(i * 7919 % n));
    std::mt19937 random(7);
    std::shuffle(texts.begin(), texts.end(), random);
    return texts;
}

void BM_SortChildren(benchmark::State& state) {
    CQZTreeListCtrl* tree = NewControl();
    const auto texts = ShuffledTexts(10000);
    std::vector<HTREEITEM> order;
    for (const auto& t : texts) order.push_back(tree->InsertItem(t.c_str(), 1, nullptr, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        for (HTREEITEM item : order) tree->DetachItemQuiet(item);
        for (HTREEITEM item : order) tree->InsertExistingItem(item, nullptr, nullptr);
        state.ResumeTiming();
        tree->SortChildren(TVI_ROOT, 1, FALSE);
        benchmark::DoNotOptimize(tree->GetRootItem());
    }
    delete tree;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortChildren)->Unit(benchmark::kMicrosecond);

void BM_StdSortHandles(benchmark::State& state) {
    CQZTreeListCtrl* tree = NewControl();
    const auto texts = ShuffledTexts(10000);
    std::vector<TreeElement*> order;
    for (const auto& t : texts) order.push_back(TreeElementFromHandle(tree->InsertItem(t.c_str(), 1, nullptr, nullptr)));
    std::vector<TreeElement*> handles;
    for (auto _ : state) {
        state.PauseTiming();
        handles = order;
        state.ResumeTiming();
        std::sort(handles.begin(), handles.end(),
                  [](const TreeElement* a, const TreeElement* b) { return strcasecmp(a->text, b->text) < 0; });
        benchmark::DoNotOptimize(handles.data());
    }
    delete tree;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StdSortHandles)->Unit(benchmark::kMicrosecond);

void BM_LayoutRows(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    const RECT r{0, 0, 400, 300};
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(&parent, &r));
    tree->SetAreaRect(kTLAreaItems, &r);
    const auto rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows / 10; ++i) {
        HTREEITEM group = tree->InsertItem("group", i + 1, nullptr, nullptr);
        for (int c = 0; c < 9; ++c) tree->InsertItem("row", c + 1, group, nullptr);
        tree->Expand(group, TVE_EXPAND);
    }
    for (auto _ : state) {
        tree->SetIndent(10);  // one invalidation
        benchmark::DoNotOptimize(tree->GetScrollRange());
    }
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
    DestroyQZTreeListCtrl(tree);
    parent.DestroyWindow();
}
BENCHMARK(BM_LayoutRows)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void BM_PlainRectLoop(benchmark::State& state) {
    std::vector<TreeElement> records(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        int y = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const int depth = i % 10 == 0 ? 0 : 1;
            records[i].rect = RECT{10 * depth, y, 400, y + 15};
            y += 15;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainRectLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
