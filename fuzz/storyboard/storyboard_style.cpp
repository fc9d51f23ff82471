// The multi-line storyboard's style file ("qzgui4_0_style_mlsb.ini" of a
// skin) from any bytes: read into the storyboard's colours and slot
// geometry, then the cells and slot rectangles the window would lay out
// with it at every zoom step. Insets are never negative nor beyond 4096, a
// slide is none or within 4096 on each side, and no cell is empty.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/arranger/storyboard/storyboard_lines.h"
#include "app/arranger/storyboard/ui/multi_line_storyboard.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_storyboard_style {

namespace {

bool Held(const RECT& r) {
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        if (v < 0 || v > 4096) return false;
    return true;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::TempFolder() + "/qzgui4_0_style_mlsb.ini";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const StoryboardStyle style = ReadStoryboardStyle(path);
    if (!Held(style.thumbBorders) || !Held(style.textBorders)) std::abort();
    if ((style.slideWidth == 0) != (style.slideHeight == 0) || style.slideWidth < 0 ||
        style.slideWidth > 4096 || style.slideHeight < 0 || style.slideHeight > 4096)
        std::abort();
    for (int32_t content : {1, 240, 2000}) {
        const StoryboardCellSize base =
            StoryboardBaseCellSize(style.slideWidth, style.slideHeight, content);
        for (int32_t step = 1; step <= kStoryboardZoomMaxStep; ++step) {
            const int32_t h =
                std::max(1, static_cast<int32_t>(StoryboardZoomPercent(step) * 0.01 * base.height));
            const int32_t w =
                StoryboardCellWidthFor(h, style.thumbBorders, style.slideWidth, style.slideHeight);
            const StoryboardLines lines = StoryboardLinesFor(7, StoryboardCellSize{w, h}, 624);
            if (lines.cellWidth < 1 || lines.cellHeight < 1 || lines.perLine < 1) std::abort();
            (void)StoryboardSlotRectsFor(lines.CellRect(6), style.thumbBorders, style.textBorders,
                                         4.0 / 3.0);
        }
    }
    return 0;
}

// The shipped style, then damaged ones: negative and huge insets, a slide of
// one pixel and one beyond the limit, colours out of range, no sections.
static std::vector<std::string> FuzzSeeds() {
    const std::string shipped =
        "[storyboard]\nqztlc_content_multiline_textcolor=220 224 "
        "230\nqztlc_content_multiline_bkgcolor=30 34 40\n"
        "qztlc_content_multiline_bkgcoloritem=62 66 76\nqztlc_content_multiline_vlines=1\n"
        "[initialization]\nplacementPictureSlide=0 0 160 120\nthumbBorders=4 4 4 22\ntextBorders=4 "
        "96 4 2\n";
    return {
        shipped,
        "[initialization]\nplacementPictureSlide=0 0 1 1\nthumbBorders=-2147483648 4 4 "
        "2147483647\n",
        "[initialization]\nplacementPictureSlide=-2147483648 0 2147483647 5\ntextBorders=4096 4096 "
        "4096 4096\n",
        "[initialization]\nplacementPictureSlide=0,0,4097,120\nthumbBorders=99999999999999999999 0 "
        "0 0\n",
        "[storyboard]\nqztlc_content_multiline_bkgcolor=-5 999 12\nqztlc_content_use_bkg_color=x\n",
        "placementPictureSlide=0 0 160 120\n",
    };
}

}  // namespace fuzz_storyboard_style

VIDCRAFT_FUZZ_TARGET(storyboard_style)
