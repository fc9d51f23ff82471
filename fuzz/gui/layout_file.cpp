// Window layout files (".pmly", ".umly"): the bytes as a layout file, its
// global section and every window's section read in the layout engine's
// modes, then written back into a fresh file and read again; and the same
// bytes as a preset made into a layout, asked for its places, forked into a
// working copy, calculated and saved.

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "layout/layouts/layout.h"
#include "layout/layouts/tests/layout_fixture.h"
#include "layout/records/layout_files.h"

namespace fuzz_layout_file {

namespace {

// The layouts of one input; no windows are registered.
class FuzzLayoutManager : public layout::ILayoutWndManager {
public:
    std::vector<layout::CLayout*> GetLayouts() const override { return layouts; }
    // No layout counts as the current one, so callers have to cope with null here.
    layout::CLayout* GetActualLayout(layout::_tLayoutNumber) const override { return nullptr; }
    std::vector<layout::CLayoutWnd*> GetLayoutWindows() const override { return {}; }
    void UnregisterLayoutWindow(layout::CLayoutWnd*) override {}
    // The pointers are not owned: they refer to two locals of FuzzLayout. The manager is declared
    // before those, so it is destroyed after them and is still there while their destructors run.
    std::vector<layout::CLayout*> layouts;
};

// Works on a copy of the description, so setting the path does not alter the one FuzzOne writes
// back later. A description the preset refuses ends the run here, since there is nothing to fork.
void FuzzLayout(const std::string& path, CQZIniFileReader& reader, const layout::_tLayoutDescription& read) {
    layout::_tLayoutDescription d = read;
    d.path = path;
    FuzzLayoutManager manager;
    layout::CLayout preset(&manager);
    layout::CLayout working(&manager);
    manager.layouts = {&preset, &working};
    if (!preset.ApplyDescription(d, &reader)) return;
    working.ForkFromPreset(preset);
    const layout::SymbolTable& ids = layout::WindowIdSymbols();
    // Asks for every id in the symbol table, not just those in the file, so windows without a
    // section are queried as well.
    for (size_t i = 0; i < ids.count; ++i) {
        // The rectangle is set afresh for each window, so one window's answer does not become the
        // next one's starting shape.
        RECT r{0, 0, 16, 9};
        working.GetWindowPosition(ids.symbols[i].value, &r, layout::kLayoutPosKeepAspect | layout::kLayoutPosWorkArea);
        layout::LayoutSize size;
        working.GetMinSize(ids.symbols[i].value, &size, 0);
        working.GetMaxSize(ids.symbols[i].value, &size, 0);
    }
    // The order handed in is that of the symbol table, each entry once, whatever the file says.
    std::vector<layout::_tLayoutWndID> order;
    for (size_t i = 0; i < ids.count; ++i) order.push_back(ids.symbols[i].value);
    working.SortByInsertAfter(order);
    layout::LayoutResults results;
    working.Calculate(&results, 0xE, &preset, 0);
    working.GetLayoutBounds();
    // The file is written empty first, so the save does not start from what an earlier input left
    // under the same name. The temporary path lives until the whole statement ends, long enough
    // for Save.
    working.Save(fuzz::WriteTempFile("fuzz_0_0.umly", std::string_view()).c_str());
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("fuzz.pmly", data, size);
    layout::CLayoutInitFileReader reader;
    if (!reader.Load(path.c_str())) return 0;
    layout::_tLayoutDescription d;
    d.name = "fuzz";
    // The globals come first because everything below needs the description they fill. A file
    // whose globals are refused is not taken further.
    if (!layout::ReadLayoutGlobals(layout::LayoutLocationPreset, d, &reader, 0)) return 0;
    FuzzLayout(path, reader, d);
    layout::LayoutWindowMap defaults;
    const layout::SymbolTable& ids = layout::WindowIdSymbols();
    // Both passes share one map, so the pass in mode 1 meets the records that the pass in mode 2
    // has left.
    for (int mode : {2, 1}) {
        for (size_t i = 0; i < ids.count; ++i)
            layout::ReadWindowSection(layout::LayoutLocationPreset, "fuzz", ids.symbols[i].value, defaults, &reader, mode);
    }
    // The target starts empty, so what is read back at the end comes from the writes below.
    const std::string target = fuzz::WriteTempFile("fuzz.umly", std::string_view());
    layout::CLayoutInitFileReader out;
    if (!out.Load(target.c_str())) return 0;
    layout::WriteLayoutGlobals(layout::LayoutLocationUser, d, &out, 0);
    // Only windows that ended up with a record are written.
    for (const auto& [id, record] : defaults)
        layout::WriteWindowSection(layout::LayoutLocationUser, "fuzz", id, defaults, defaults, &out, 0);
    // The next reader loads the file from disk, so the save has to come before it.
    out.Save();
    layout::CLayoutInitFileReader again;
    if (again.Load(target.c_str())) {
        layout::_tLayoutDescription back;
        back.name = "fuzz";
        // The result goes into a description of its own and is not compared with the first: this
        // step exercises the reading, not equality.
        layout::ReadLayoutGlobals(layout::LayoutLocationUser, back, &again, 0);
    }
    return 0;
}

// A layout written by the layout writer, and damaged forms of it.
static std::vector<std::string> FuzzSeeds() {
    layout::_tLayoutDescription d;
    d.name = "seed";
    d.number = layout::LAYOUT_NUM_EDIT;
    d.visibleWindows = layout::LAYOUT_WINDOW_VISIBLE_MAINFRAME | layout::LAYOUT_WINDOW_VISIBLE_VIDEO;
    d.options = layout::LAYOUT_OPT_EMBEDDED;
    layout::LayoutWindowMap map;
    layout::_tLayoutWindowInfo& w = map[layout::LAYOUT_WINDOW_VISIBLE_VIDEO];
    // The rectangle is 630 x 360, a ratio of 1.75. It therefore does not quite match the 16:9
    // (about 1.78) set below, which leaves a difference for aspect handling to deal with.
    w.position = RECT{10, 20, 640, 380};
    w.minSize = layout::LayoutSize{100, 50};
    w.aspectRatio = 16.0 / 9.0;
    // The count has to agree with the entries filled in below, indexes 0 and 1.
    w.alignCount = 2;
    w.align[0] = layout::_tLayoutAlignInfo{layout::LAYOUT_WINDOW_VISIBLE_MAINFRAME, layout::QZGUI_LEFT, layout::QZGUI_TOP,
                                           layout::QZGUI_SIZEX, layout::QZGUI_SIZEY, layout::LAYOUT_OBSERVE_WORKAREA,
                                           {4, 5, 0, 0}, 0, 0, 0};
    // The second alignment repeats the first and differs only in its number.
    w.align[1] = w.align[0];
    w.align[1].number = 1;
    const std::string path = fuzz::WriteTempFile("seed.umly", std::string_view());
    layout::CLayoutInitFileReader out;
    out.Load(path.c_str());
    layout::WriteLayoutGlobals(layout::LayoutLocationUser, d, &out, 0);
    layout::WriteWindowSection(layout::LayoutLocationUser, "seed", layout::LAYOUT_WINDOW_VISIBLE_VIDEO, map, {}, &out, 0);
    // The text is read back through stdio, so it must be on disk by now. If the file cannot be
    // opened, text stays empty and so do the first two seeds.
    out.Save();
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    // The second seed stops at half the length, wherever that falls, possibly in the middle of a
    // line. The last has an alignment of nothing but commas, a position of two numbers and a size
    // too large for 32 bits.
    return {text, text.substr(0, text.size() / 2), layout_test::SixteenWindowPreset(), "[LAYOUT]\nnumber=LAYOUT_NUM_NOTHING\n",
            "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\nalign000=,,,,,,,,,,,\nposition=1,2\nminSize=99999999999999, -1\n"};
}

}  // namespace fuzz_layout_file

VIDCRAFT_FUZZ_TARGET(layout_file)
