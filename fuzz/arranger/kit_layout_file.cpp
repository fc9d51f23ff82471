// The mixer kit's layout files as the trim window reads them: the bytes
// parsed (only files of 1 to 65534 bytes, never a read past them), then
// applied to a panel holding every control of the trim window's table, so
// unknown names are skipped and whatever is placed keeps a consistent
// rectangle within the kit's range.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/arranger/trim/ui/kit_layout_file.h"
#include "app/arranger/trim/ui/trim_window.h"
#include "fuzz/fuzz_target.h"
#include "gui/NewStyleMixer/sctrl_records.h"

namespace fuzz_kit_layout_file {

namespace {

std::vector<KitControlName> Names() {
    size_t rows = 0;
    const TrimControlRow* table = TrimControlTable(&rows);
    std::vector<KitControlName> names;
    for (size_t i = 0; i < rows; ++i) names.push_back(table[i].name);
    return names;
}

void Check(const SctrlControl* c) {
    if (c->right - c->left != c->width || c->bottom - c->top != c->height) std::abort();
    if (c->width < 0 || c->height < 0 || c->width > 30000 || c->height > 30000) std::abort();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    // The bytes in a buffer of their own size, so a read past them is the sanitizer's.
    std::vector<char> bytes(data, data + size);
    KitLayout layout;
    if (!ParseKitLayout(bytes.data(), bytes.size(), &layout)) {
        if (size > 0 && size < kKitLayoutMaxBytes) std::abort();
        return 0;
    }
    if (size == 0 || size >= kKitLayoutMaxBytes) std::abort();
    const std::vector<KitControlName> names = Names();
    auto* root = static_cast<SctrlPanel*>(SctrlAlloc(SCTRL_PANEL));
    SctrlInit(root, SCTRL_PANEL, 0, 0, 10, 10);
    root->panel = root;
    std::vector<SctrlControl*> controls;
    for (const KitControlName& n : names)
        for (int32_t sub = 0; sub < n.count; ++sub) {
            SctrlControl* c = SctrlCreate(root, SCTRL_SWITCH, 160, 31, 49, 29);
            SctrlSetId(c, n.id, n.count > 1 ? sub : 0xFFFF, 0);
            controls.push_back(c);
        }
    const int placed = ApplyKitLayout(root, layout, names.data(), names.size());
    if (placed < 0 || static_cast<size_t>(placed) > controls.size()) std::abort();
    Check(root);
    for (const SctrlControl* c : controls) Check(c);
    SctrlDestroy(root);
    return 0;
}

// Layouts of every control of both trimmers, one with junk among its lines,
// and one just under the size limit.
static std::vector<std::string> FuzzSeeds() {
    std::string all = "[Window]\nWidth=662\nHeight=408\nCaption=1\n[Controls]\n";
    int y = 0;
    for (const KitControlName& n : Names()) {
        all += std::string(n.name) + "=8," + std::to_string(y) + ",40,16";
        if (n.count > 1) all += ",50," + std::to_string(y) + ",40,16";
        all += "\n" + std::string(n.name) + ".Label=" + n.name + "\n";
        y = (y + 18) % 390;
    }
    const std::string junk = "[Window]\nWidth=-4\nHeight=99999\n[Controls]\nOK_BUTTON=1,2\nOK_BUTTON=a,b,c,d\n"
                             "UNKNOWN=1,2,3,4\n=1,2,3,4\nOK_BUTTON.Label\nCLOSE_BUTTON=1,1,-1,1\n[Controls\nPAIR=1,2,3,4,5";
    std::string big = "[Controls]\nOK_BUTTON=1,2,3,4\n";
    big.resize(kKitLayoutMaxBytes - 1, ';');
    return {all, junk, big};
}

}  // namespace fuzz_kit_layout_file

VIDCRAFT_FUZZ_TARGET(kit_layout_file)
