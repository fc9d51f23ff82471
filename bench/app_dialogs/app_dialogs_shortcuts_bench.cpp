// The keyboard shortcuts' costs against peers doing the same work in the same run:
// - decorating the 300 items of a menu with their shortcut names from a
//   1,000-entry table, against building the same 300 strings from names
//   looked up beforehand;
// - rebuilding the shortcut lookup from 1,000 entries, against filling a
//   plain std::unordered_map with the same pairs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_names.h"

namespace {

// BenchTable has exactly 8 modifier sets times 125 keys = 1,000 combinations. A larger count would
// start to repeat shortcuts.
constexpr int kEntries = 1000;
constexpr int kMenuItems = 300;

// 1,000 distinct shortcuts over 700 commands: some commands have two.
ShortcutTable BenchTable() {
    ShortcutTable table;
    static const BYTE kModifiers[] = {0, FCONTROL, FALT, FSHIFT, FCONTROL | FSHIFT, FCONTROL | FALT, FALT | FSHIFT,
                                      FCONTROL | FALT | FSHIFT};
    static const WORD kKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F',
                                 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
                                 'W', 'X', 'Y', 'Z', 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79,
                                 0x7A, 0x7B, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D, 0x2E, 0x08,
                                 0x09, 0x0D, 0x20, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                 0x6A, 0x6B, 0x6D, 0x6E, 0x6F, 0xBF, 0xDC, 0xDE, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE,
                                 0xC0, 0xDB, 0xDD, 0x13, 0x14, 0x1B, 0x2C, 0x90, 0x91, 0x0C, 0x29, 0x2A, 0x2B,
                                 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0xE2,
                                 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD};
    // The modifier changes with every entry and the key with every eighth, so no pair comes twice.
    // Commands wrap after 700, which gives 40000 to 40299 a second shortcut. Entry 5 is Ctrl+Alt
    // with '0' and entry 705 is Ctrl with key 0x13, and both belong to command 40005.
    for (int i = 0; i < kEntries; ++i)
        table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FNOINVERT | kModifiers[i % 8]),
                              kKeys[(i / 8) % (sizeof kKeys / sizeof kKeys[0])], static_cast<WORD>(40000 + i % 700)});
    return table;
}

// Two parallel lists: the text and the command of an item share one index.
struct BenchMenu {
    std::vector<std::string> texts;
    std::vector<uint32_t> commands;
};

// Each text already carries a shortcut after its tab, so decorating has an old one to deal with.
// Steps of 7 modulo 700 give 100 different commands, each used by three items: items 12, 112 and
// 212 all have command 40084. All of them occur in BenchTable.
BenchMenu MenuOf300() {
    BenchMenu menu;
    for (int i = 0; i < kMenuItems; ++i) {
        menu.texts.push_back("Menu item number " + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10));
        menu.commands.push_back(static_cast<uint32_t>(40000 + (i * 7) % 700));
    }
    return menu;
}

void DecorateMenuOf300(benchmark::State& state) {
    const ShortcutTable table = BenchTable();
    // Fills the shared lookup before the loop, so its cost is not part of the decorating time.
    // ClearShortcutLookup at the end keeps the entries from reaching the benchmarks that run
    // later.
    RebuildShortcutLookup(table.size(), table.data());
    const BenchMenu menu = MenuOf300();
    for (auto _ : state) {
        size_t bytes = 0;
        for (int i = 0; i < kMenuItems; ++i) {
            // DecorateMenuText works on the string it is given, so each pass starts from a fresh
            // copy and menu keeps its original texts. The copy is part of the measured time.
            std::string text = menu.texts[static_cast<size_t>(i)];
            DecorateMenuText(text, menu.commands[static_cast<size_t>(i)]);
            bytes += text.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kMenuItems);
    ClearShortcutLookup();
}

// The peer: the same 300 strings, their names found before the loop.
void BuildMenuOf300WithoutLookup(benchmark::State& state) {
    const ShortcutTable table = BenchTable();
    const BenchMenu menu = MenuOf300();
    std::unordered_map<uint32_t, std::string> names;
    for (const ACCEL& e : table) {
        // The first entry of a command creates an empty string, and later ones are joined with ",
        // " in table order. Command 40084 gets the names of entries 84 and 784 this way.
        std::string& text = names[e.cmd];
        if (!text.empty()) text += ", ";
        text += GetShortcutName(e);
    }
    for (auto _ : state) {
        size_t bytes = 0;
        for (int i = 0; i < kMenuItems; ++i) {
            const std::string& source = menu.texts[static_cast<size_t>(i)];
            // Keeps the text before the tab, so the old shortcut is dropped before the prepared
            // names are added. A text without a tab would be kept whole.
            std::string text = source.substr(0, source.find('\t'));
            const auto found = names.find(menu.commands[static_cast<size_t>(i)]);
            if (found != names.end()) text += "\t" + found->second;
            bytes += text.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kMenuItems);
}

void RebuildLookupOf1000(benchmark::State& state) {
    const ShortcutTable table = BenchTable();
    for (auto _ : state) {
        // Runs on the same table each time, so from the second iteration on it replaces a lookup
        // that is already filled.
        RebuildShortcutLookup(table.size(), table.data());
        benchmark::DoNotOptimize(ShortcutLookup().size());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    ClearShortcutLookup();
}

// The peer: a plain map of the same pairs.
void FillPlainMapOf1000(benchmark::State& state) {
    const ShortcutTable table = BenchTable();
    // Declared outside the loop, so the map object is reused and each iteration pays for emptying
    // it as well as for filling it.
    std::unordered_map<uint32_t, uint16_t> map;
    for (auto _ : state) {
        map.clear();
        // Makes room for 1,000 + 1,000 / 5 = 1,200 keys, so no insertion below triggers a rehash.
        map.reserve(table.size() + table.size() / 5);
        for (const ACCEL& e : table) map[ShortcutKeyOf(e)] = e.cmd;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

// Each benchmark is registered just before its peer, and both report items per second over the
// same item count: 300 for the menu pair, 1,000 for the lookup pair.
BENCHMARK(DecorateMenuOf300);
BENCHMARK(BuildMenuOf300WithoutLookup);
BENCHMARK(RebuildLookupOf1000);
BENCHMARK(FillPlainMapOf1000);
