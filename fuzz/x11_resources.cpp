// The resource manager text another client stores on the X root window
// (as xrdb does): the font resolution read from it is 0 or a rounded number
// in the range screens have, and the same text always gives the same answer.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/x11/resource_dpi.h"

namespace fuzz_x11_resources {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // Xlib reads up to the first NUL
    const int dpi = plat::x11::DpiFromResources(text.c_str());
    if (dpi != 0 && (dpi < plat::x11::kLowestDpi || dpi > plat::x11::kHighestDpi)) std::abort();
    if (plat::x11::DpiFromResources(text.c_str()) != dpi) std::abort();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", "Xft.dpi: 144.5\n", "*dpi:\t96\n",
            "Xft.dpi: \\\n 120\n", "#include \"x\"\nXft.dpi: 1e3\n", "Xft.dpi:\t\\x\\n\\0\n",
            "Xft*dpi: 100\nXft.dpi: 144\n*dpi: 72\n"};
}

}  // namespace fuzz_x11_resources

VIDCRAFT_FUZZ_TARGET(x11_resources)
