// The mixer kit's bitmaps: a .bmp file (either header form, every depth,
// RLE4 and RLE8, top-down rows) loaded through the kit's file helpers into a
// record, its palette and device bitmap made, and drawn by every path:
// opaque, keyed, grey, AND-stretched, scaled, in parts and tiled.

#include <vector>

#include "fuzz/fuzz_target.h"
#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/nsm_bitmap.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"

namespace fuzz_mixer_bitmap {

namespace {

// Warnings of refused files are expected: counted, not shown.
struct QuietWarnings final : IMixerKitServices {
    void ShowWarning(const std::string&) override {}
};

void DrawEveryWay(NsmBitmap* b, HDC dc) {
    // The part is 4 x 3 pixels and may reach outside a small picture: its bottom edge of 4 lies
    // beyond the 9 x 3 seeds.
    const RECT part{1, 1, 5, 4};
    NsmDraw(b, dc, 0, 0, nullptr, kNsmUnscaled);
    NsmDraw(b, dc, 2, 1, nullptr, kNsmKeyed);
    NsmDraw(b, dc, 0, 0, nullptr, kNsmGrey | kNsmUnscaled);
    NsmDrawPart(b, dc, 3, 2, &part, kNsmUnscaled);
    NsmTile(b, dc, 0, 40, 1, nullptr);
    NsmStretchColumns(b, dc, 0, 0, 0, 9, 0, 2);
    // The zoom factors are globals. The draws that follow leave out kNsmUnscaled so that the
    // factors can count.
    NsmZoomX = 0.5, NsmZoomY = 1.5;
    NsmDraw(b, dc, 1, 1, nullptr, 0);
    NsmDrawPart(b, dc, 3, 2, &part, 0);
    // Only a plain DIB is switched to the AND form; other kinds stay as they are. This comes last
    // because the record is not switched back.
    b->kind = b->kind == NSM_DIB ? NSM_DIB_AND : b->kind;
    NsmDraw(b, dc, 1, 1, nullptr, 0);
    // Without the reset, the next input's keyed draw, which also lacks kNsmUnscaled, would start
    // with these factors.
    NsmZoomX = NsmZoomY = 1.0;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    QuietWarnings quiet;
    SetMixerKitServices(&quiet);
    const std::string path = fuzz::WriteTempFile("mixer.bmp", data, size);
    NsmBitmap* b = NsmBitmapNew();
    // The result is not checked, so after a refused file the drawing calls run on whatever the
    // record then holds.
    NsmBitmapLoadFile(b, path.c_str());
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The surface is made from the screen's context because a fresh memory context holds a
    // monochrome bitmap, and one compatible with that would be monochrome too.
    HBITMAP surface = CreateCompatibleBitmap(screen, 48, 32);
    HGDIOBJ old = SelectObject(dc, surface);
    if (HBITMAP device = DibToDeviceBitmap(b->dib, b->palette)) DeleteObject(device);
    DrawEveryWay(b, dc);
    // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    NsmBitmapClear(b);
    delete b;
    // The services object is a local, so its pointer must be withdrawn before returning.
    SetMixerKitServices(nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<BmpSpec> specs = {Gradient24(6, 4), Gradient24(3, 5, 12), Gradient24(5, 3, 40, true)};
    for (uint16_t bits : {1, 4, 8}) {
        for (uint32_t header : {12u, 40u}) {
            BmpSpec s;
            s.headerSize = header;
            s.width = 9;
            s.height = 3;
            s.bits = bits;
            for (int c = 0; c < (1 << bits); ++c) s.table.push_back(static_cast<uint32_t>(c * 0x010203));
            // Rows are padded to four bytes: nine pixels take 4, 8 or 12 bytes at 1, 4 or 8 bits,
            // times three rows.
            s.pixels.assign(((9u * bits + 31) / 32) * 4 * 3, 0x5A);
            specs.push_back(s);
        }
    }
    // The last spec pushed is the 8-bit one with the 40-byte header, so its 9 x 3 size and 256
    // colours carry over.
    BmpSpec rle8 = specs.back();
    rle8.headerSize = 40;
    rle8.compression = 1;
    rle8.bits = 8;
    rle8.table.resize(256);
    rle8.pixels = {4, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 2, 1, 1, 3, 9, 0, 1};
    specs.push_back(rle8);
    BmpSpec rle4 = rle8;
    rle4.compression = 2;
    rle4.bits = 4;
    rle4.table.resize(16);
    rle4.pixels = {4, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1};
    specs.push_back(rle4);
    std::vector<std::string> seeds;
    for (const BmpSpec& s : specs) {
        const std::vector<uint8_t> bytes = MakeBmp(s);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

}  // namespace fuzz_mixer_bitmap

VIDCRAFT_FUZZ_TARGET(mixer_bitmap)
