// The shortcut list's text for a 3,000-entry table over the commands of the
// named menus (the menus walked, every item padded by measuring, each
// further shortcut after 100 blanks), against concatenating the same item
// names and shortcut names, found before the loop, in the same run. It links
// the main window's library, whose menu-bar menus the list walks as the
// program's does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_editor.h"
#include "app/dialogs/shortcuts/shortcut_names.h"

namespace {

constexpr int kEntries = 3000;

struct ListedCommand {
    uint32_t cmd = 0;
    std::string name;
};

// The commands the editor lists, with their names as the list shows them.
std::vector<ListedCommand> ListedCommands() {
    BuildShortcutMenuTable();
    ShortcutEditor editor;
    editor.Open();
    std::vector<ListedCommand> commands;
    for (const ShortcutCommandRow& row : editor.Rows()) {
        if (IsPopupRow(row.data)) continue;
        ListedCommand listed{RowCommand(row.data), {}};
        AppendMenuName(listed.name, row.text.substr(row.text.find_first_not_of(' ')));
        commands.push_back(std::move(listed));
    }
    return commands;
}

ShortcutTable TableOf3000(const std::vector<ListedCommand>& commands) {
    static const BYTE kModifiers[] = {0, FCONTROL, FALT, FSHIFT, FCONTROL | FSHIFT, FCONTROL | FALT};
    ShortcutTable table;
    for (int i = 0; i < kEntries; ++i)
        table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FNOINVERT | kModifiers[i % 6]), static_cast<WORD>('A' + i % 26),
                              static_cast<WORD>(commands[static_cast<size_t>(i) % commands.size()].cmd)});
    return table;
}

// A fixed-pitch measure, as a monospaced font of the edit would give.
int Measure(const std::string& text) {
    int width = 0;
    for (char c : text) width += c == '\t' ? 32 : 7;
    return width;
}

void BuildShortcutListOf3000(benchmark::State& state) {
    const ShortcutTable table = TableOf3000(ListedCommands());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = BuildShortcutListText(table, Measure);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The peer: the same item names and shortcut names, only appended.
void ConcatenateNamesOf3000(benchmark::State& state) {
    const std::vector<ListedCommand> commands = ListedCommands();
    const ShortcutTable table = TableOf3000(commands);
    std::vector<std::vector<std::string>> keys(commands.size());
    for (size_t i = 0; i < table.size(); ++i) keys[i % commands.size()].push_back(GetShortcutName(table[i]));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        for (size_t c = 0; c < commands.size(); ++c) {
            text += commands[c].name;
            for (const std::string& key : keys[c]) {
                text += '\t';
                text += key;
                text += "\r\n";
            }
        }
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BuildShortcutListOf3000);
BENCHMARK(ConcatenateNamesOf3000);
