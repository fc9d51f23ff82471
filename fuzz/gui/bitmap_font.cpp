// Bitmap fonts: the input is a 16-bit little-endian length, that many bytes
// of description, and the rest as the font's bitmap (a fixed 8 x 4 glyph
// strip when there is no rest). The pair is loaded (twice, the second time
// from what the first parsed) and, when it loads, drawn at several heights
// over a colour and over a captured picture.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/video/bitmaps/dib_loaders.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "fuzz/fuzz_target.h"
#include "gui/text/bitmap_font.h"
#include "platform/afx/gdi_objects.h"
#include "platform/base/byte_order.h"

namespace fuzz_bitmap_font {

namespace {

// Four glyphs side by side: black, mid-grey and white columns.
std::string GlyphStrip() {
    CQZ_DIB dib;
    if (!dib.CreateFromParams(8, 4, 24, 0)) return {};
    const uint8_t columns[8] = {0, 0, 0, 128, 255, 0, 0, 0};
    for (int y = 0; y < 4; ++y) {
        uint8_t* row = GetRowPointer(dib.GetHeader(), dib.GetBits(), y, dib.GetHeight());
        for (int x = 0; x < 8; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = columns[x];
    }
    const std::string path = fuzz::TempFolder() + "/strip.bmp";
    if (!dib.WriteBMP(path)) return {};
    return fuzz::ReadWholeFile(path);
}

const std::string& DefaultStrip() {
    static const std::string strip = GlyphStrip();
    return strip;
}

std::string Input(const std::string& description, const std::string& bitmap) {
    std::string input(2, '\0');
    plat::StoreLe16(reinterpret_cast<uint8_t*>(input.data()), static_cast<uint16_t>(description.size()));
    return input + description + bitmap;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t length = std::min<size_t>(plat::LoadLe16(data), size - 2);
    const std::string description(reinterpret_cast<const char*>(data) + 2, length);
    std::string bitmap(reinterpret_cast<const char*>(data) + 2 + length, size - 2 - length);
    if (bitmap.empty()) bitmap = DefaultStrip();
    fuzz::WriteTempFile("font.bmp.description.txt", description);
    const std::string path = fuzz::WriteTempFile("font.bmp", bitmap);
    CQZTexFontMapper font;
    if (!font.Load(path.substr(0, path.size() - 4).c_str())) return 0;
    // A second first load takes what the first parsed: the same font.
    CQZTexFontMapper again;
    if (!again.Load(path.substr(0, path.size() - 4).c_str()) || again.GetFirstChar() != font.GetFirstChar() ||
        again.GetLastChar() != font.GetLastChar() || again.GetGlyphHeight() != font.GetGlyphHeight())
        __builtin_trap();
    for (int c = 0; c < 256; ++c)
        if (again.GetCharWidth(c) != font.GetCharWidth(c)) __builtin_trap();

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 64, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, surface);
    std::string all;
    for (int c = 1; c < 256; c += 7) all += static_cast<char>(c);
    font.SetTextColor(RGB(200, 10, 10));
    for (int height : {1, 4, 17}) font.DrawText(dc, 3, 2, all.data(), static_cast<unsigned>(all.size()), height);
    CDC cdc;
    cdc.AttachTemporary(dc);
    font.SetBackground(&cdc, RECT{0, 0, 64, 40});
    font.SetFlags(1);
    font.DrawText(dc, -5, 30, all.data(), static_cast<unsigned>(all.size()), 17);
    font.DrawUtf8Text(dc, 0, 0, "A\xC3\xA9\xCE\xA9", 5);
    cdc.AttachTemporary(static_cast<HDC>(nullptr));
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string description =
        "Caption\n1\n0x10\n010\n4\nQ. 63: 2\nA. 65: 3\nC. 67: 2\nE. 233: 1\nX. 300: 4\nY. -5: 4\n";
    return {Input(description, ""), Input(description, DefaultStrip()),
            Input("T\n1\n2\n3\n4\nA. 65: 8\n", DefaultStrip()), Input("T\n1\n2\n3\n4\n", "")};
}

}  // namespace fuzz_bitmap_font

VIDCRAFT_FUZZ_TARGET(bitmap_font)
