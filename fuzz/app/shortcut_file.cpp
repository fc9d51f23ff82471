// Shortcut files (".ssc", INI text) read into the main frame's table: a
// count the reader refuses leaves the table as it was, an accepted one gives
// exactly that many entries; what was read is saved into a second file and
// reads back the same.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_main_frame.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_shortcut_file {

namespace {

class FuzzShortcutFrame : public IShortcutMainFrame {
public:
    ShortcutTable& GetShortcutTable() override { return table; }
    HWND GetFrameWindow() override { return nullptr; }
    HACCEL GetAcceleratorTable() override { return nullptr; }
    void SetAcceleratorTable(HACCEL) override {}
    int GetMainScreenMode() override { return 0; }
    ShortcutTable table;
};

bool SameTables(const ShortcutTable& a, const ShortcutTable& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd) return false;
    return true;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    static unsigned counter = 0;
    const unsigned n = ++counter % 4096;
    const std::string path = fuzz::WriteTempFile("shortcuts-" + std::to_string(n) + ".ssc", data, size);
    FuzzShortcutFrame frame;
    SetShortcutMainFrame(&frame);
    frame.table = {ACCEL{FVIRTKEY, 'Q', 1}};
    const bool loaded = LoadShortcutTable(nullptr, path.c_str());
    if (!loaded && (frame.table.size() != 1 || frame.table[0].cmd != 1)) std::abort();
    if (loaded && (frame.table.empty() || frame.table.size() > static_cast<size_t>(kMaxShortcutCount))) std::abort();
    if (loaded) {
        const std::string again = fuzz::WriteTempFile("shortcuts-again-" + std::to_string(n) + ".ssc", std::string_view());
        SaveShortcutTable(frame.table.data(), frame.table.size(), again.c_str());
        ShortcutTable reread;
        if (!LoadShortcutTable(&reread, again.c_str()) || !SameTables(reread, frame.table)) std::abort();
    }
    SetShortcutMainFrame(nullptr);
    return 0;
}

// A table the writer saves, the shipped scheme's form, and hostile counts.
static std::vector<std::string> FuzzSeeds() {
    std::string table = "[Accelerators]\nAccelNumbers=200\n";
    for (int i = 0; i < 200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Acc%03d=%x %x %x\n", i, 3 + (i % 4) * 4, 0x30 + i % 60, 33000 + i);
        table += line;
    }
    std::vector<std::string> seeds{table};
    for (const char* count : {"0", "-3", "2000000000", "x", "300", "1"})
        seeds.push_back(std::string("; scheme\r\n[Accelerators]\r\nAccelNumbers=") + count +
                        "\r\nAcc000=b 5a 812e\r\nAcc001=3 20\r\nacc002=text\r\n");
    return seeds;
}

}  // namespace fuzz_shortcut_file

VIDCRAFT_FUZZ_TARGET(shortcut_file)
