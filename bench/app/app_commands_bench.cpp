#include <benchmark/benchmark.h>

#include <vector>

#include "app/commands/document_commands.h"
#include "bench/allocation_counter.h"
#include "platform/afx/menu.h"
#include "platform/desktop/menus.h"

// The document's command table: a command found in the table's last command
// row, dispatched through the table against calling that row's handler
// directly; and the framework's update pass over a 300-item menu through the
// table against the same pass with each item's rows found beforehand.
namespace {

// The document as the framework sees it: the table answers, or nobody.
class TableTarget : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        return DispatchDocumentCommand(nullptr, nullptr, id, code, extra, info);
    }
};

const DocumentCommandRow& LastCommandRow() {
    const DocumentCommandRow* last = nullptr;
    for (const DocumentCommandRow& row : DocumentCommandRows())
        if (row.notification == CommandNotification::kCommand) last = &row;
    return *last;
}

void CountAllocations(benchmark::State& state, size_t before) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

void BM_DispatchLastRowCommand(benchmark::State& state) {
    const DocumentCommandRow& row = LastCommandRow();
    if (row.kind != CommandHandlerKind::kPlain) state.SkipWithError("the last command row is not a plain one");
    TableTarget target;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) benchmark::DoNotOptimize(target.OnCmdMsg(row.firstId, CN_COMMAND, nullptr, nullptr));
    CountAllocations(state, before);
}

void BM_CallLastRowHandlerDirectly(benchmark::State& state) {
    const DocumentCommandRow& row = LastCommandRow();
    DocumentCommandContext context{nullptr, nullptr, row.firstId};
    PlainCommandFn volatile handler = row.handler.plain;  // called as the table would, not inlined away
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        handler(context);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}

// 300 items of the table's command ids, spread over all of its rows.
std::vector<UINT> MenuIds() {
    std::vector<UINT> commands;
    for (const DocumentCommandRow& row : DocumentCommandRows())
        if (row.notification == CommandNotification::kCommand) commands.push_back(row.firstId);
    std::vector<UINT> ids;
    for (size_t i = 0; i < 300; ++i) ids.push_back(commands[i * commands.size() / 300]);
    return ids;
}

class Menu {
public:
    Menu() : menu_(::CreatePopupMenu()), ids_(MenuIds()) {
        for (UINT id : ids_) ::AppendMenu(menu_, MF_STRING, id, "item");
    }
    ~Menu() { ::DestroyMenu(menu_); }
    HMENU Handle() const { return menu_; }
    const std::vector<UINT>& Ids() const { return ids_; }

private:
    HMENU menu_;
    std::vector<UINT> ids_;
};

void BM_MenuUpdateThroughTable(benchmark::State& state) {
    Menu menu;
    TableTarget target;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) AfxUpdateMenuItems(menu.Handle(), &target, true);
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(menu.Ids().size()));
}

// The same items' states set from rows found beforehand: what the pass costs
// without the table's search and the framework's routing.
void BM_MenuUpdateRowsFoundBeforehand(benchmark::State& state) {
    Menu menu;
    std::vector<const DocumentCommandRow*> rows;
    std::vector<BOOL> enableWithoutRow;
    for (UINT id : menu.Ids()) {
        rows.push_back(FindDocumentCommandRow(id, CommandNotification::kUpdate));
        enableWithoutRow.push_back(!IsNotBuiltRow(*FindDocumentCommandRow(id, CommandNotification::kCommand)));
    }
    CCmdUI ui;
    ui.m_hMenu = menu.Handle();
    DocumentCommandContext context;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        for (size_t i = 0; i < rows.size(); ++i) {
            ui.m_nIndex = static_cast<UINT>(i);
            ui.m_nID = context.id = menu.Ids()[i];
            if (rows[i] != nullptr)
                rows[i]->handler.update(context, ui);
            else
                ui.Enable(enableWithoutRow[i]);
        }
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(menu.Ids().size()));
}

}  // namespace

BENCHMARK(BM_DispatchLastRowCommand);
BENCHMARK(BM_CallLastRowHandlerDirectly);
BENCHMARK(BM_MenuUpdateThroughTable);
BENCHMARK(BM_MenuUpdateRowsFoundBeforehand);
