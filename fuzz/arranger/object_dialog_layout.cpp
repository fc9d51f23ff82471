// The object dialogs' layout files from any bytes: every place read names a
// control (never the dialog section) and is a rectangle with its left
// before its right and its top before its bottom.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/arranger/dialogs/ui/object_dialog_layout.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_object_dialog_layout {

static int FuzzOne(const uint8_t* data, size_t size) {
    for (const LayoutPlace& place : ReadLayoutPlacesFromText(reinterpret_cast<const char*>(data), size)) {
        if (place.name.empty() || place.name == "dialog") std::abort();
        if (place.position.left >= place.position.right || place.position.top >= place.position.bottom) std::abort();
    }
    return 0;
}

// A layout as the program ships it, then damaged ones.
static std::vector<std::string> FuzzSeeds() {
    return {
        "[dialog]\nname=ObjectedDlg\ntemplate=BeautyDialog\n\n[IDOK]\nposition=423,364,498,387\n",
        "[IDC_OBJECT_TABS]\nposition=6,6,588,354\n[IDC_SKINNED]\ntype=CQZ_UniButton\nposition=1,1,2,2\n",
        "[A]\nposition=1,2,3\n[B]\nposition=9,9,1,1\n[C]\nposition=-1,-1,0,0,\n",
        "[D]\nposition=0,0,999999999999999999999,1\n[E]\nposition= 1 , 2 , 3 , 4 \n",
        std::string("[\0]\nposition=1,2,3,4\n", 20),
        "[" + std::string(300, 'x') + "]\nposition=" + std::string(200, '9') + "\n",
    };
}

}  // namespace fuzz_object_dialog_layout

VIDCRAFT_FUZZ_TARGET(object_dialog_layout)
