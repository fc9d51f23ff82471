#include "engine/video/bitmaps/cdib.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/reader_services.h"
#include "model/thumbnails/thumbnails_services.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"

namespace {


// A 24-bit picture whose pixel (x, y from the top) is blue x, green y, red 7.
void CdibPattern(CDIB& dib, int w, int h) {
    ASSERT_TRUE(dib.Create(w, h, 24, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = dib.GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7;
        }
}

TEST(CDIB, SizesRowsAndPixelAddresses) {
    CDIB dib;
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);
    ASSERT_TRUE(dib.Create(33, 2, 1, 2));
    EXPECT_EQ(dib.GetRowLength(), 8);
    EXPECT_EQ(dib.GetTotalSize(), 40 + 8 + 16);
    ASSERT_TRUE(dib.Create(5, 3, 8, 256));
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);
    ASSERT_TRUE(dib.Create(5, 3, 24, 0));
    EXPECT_EQ(dib.GetRowLength(), 16);
    EXPECT_EQ(dib.GetPixelAddress(0, 0), dib.Pixels() + 2 * 16);  // the last memory row
    // Refused sizes keep the picture.
    EXPECT_FALSE(dib.Create(0, 3, 24, 0));
    EXPECT_FALSE(dib.Create(70000, 70000, 24, 0));
    EXPECT_EQ(dib.GetWidth(), 5);
    // The copy holds its own block.
    CDIB copy(dib);
    EXPECT_EQ(copy.GetTotalSize(), dib.GetTotalSize());
    EXPECT_NE(copy.Pixels(), dib.Pixels());
    BitmapInfoHeader* block = copy.Detach();
    EXPECT_EQ(copy.GetWidth(), 0);
    dib.Attach(block);
    EXPECT_EQ(dib.Pixels(), reinterpret_cast<uint8_t*>(block) + 40);
}

TEST(CDIB, TintConvertAndAppend) {
    CDIB source, tinted;
    CdibPattern(source, 4, 3);
    source.GetPixelAddress(1, 1)[0] = 0x30, source.GetPixelAddress(1, 1)[1] = 0x20,
    source.GetPixelAddress(1, 1)[2] = 0x10;
    const uint32_t key = 0x102030;  // red 0x10, green 0x20, blue 0x30 as 0x00RRGGBB
    const COLORREF colour = RGB(200, 100, 50);
    ASSERT_TRUE(tinted.CreateTinted(&source, key, colour, 1.0));
    EXPECT_EQ(tinted.GetPixelAddress(2, 0)[0], 2);
    EXPECT_EQ(tinted.GetPixelAddress(1, 1)[0], 50);  // the key pixel becomes the colour
    EXPECT_EQ(tinted.GetPixelAddress(1, 1)[2], 200);
    ASSERT_TRUE(tinted.CreateTinted(&source, key, colour, -3.0));  // clamped to 0: all colour
    EXPECT_EQ(tinted.GetPixelAddress(3, 2)[0], 50);
    EXPECT_EQ(tinted.GetPixelAddress(3, 2)[1], 100);
    CDIB grey8;
    ASSERT_TRUE(grey8.Create(4, 3, 8, 256));
    EXPECT_FALSE(tinted.CreateTinted(&grey8, key, colour, 0.5));
    EXPECT_FALSE(tinted.CreateTinted(nullptr, key, colour, 0.5));

    uint8_t* p = source.GetPixelAddress(0, 0);
    p[0] = 255, p[1] = 128, p[2] = 1;
    source.ConvertColors(2);
    EXPECT_EQ(p[0], 127);
    EXPECT_EQ(p[1], 64);
    EXPECT_EQ(p[2], 0);
    source.ConvertColors(1);
    EXPECT_EQ(p[0], (127 + 64) / 3);
    EXPECT_EQ(p[2], p[0]);

    CDIB top, bottom, narrow;
    CdibPattern(top, 10, 3);
    CdibPattern(bottom, 10, 2);
    bottom.GetPixelAddress(0, 0)[2] = 99;
    ASSERT_TRUE(top.AppendDIB(&bottom));
    EXPECT_EQ(top.GetHeight(), 5);
    EXPECT_EQ(top.GetPixelAddress(0, 3)[2], 99);  // the appended picture is the lower part
    EXPECT_EQ(top.GetPixelAddress(4, 2)[1], 2);
    CdibPattern(narrow, 9, 2);
    EXPECT_FALSE(top.AppendDIB(&narrow));
    EXPECT_EQ(top.GetHeight(), 5);
    EXPECT_TRUE(top.AppendPicture(nullptr, nullptr));
    CDIB empty;
    ASSERT_TRUE(empty.AppendDIB(&narrow));
    EXPECT_EQ(empty.GetWidth(), 9);
}

TEST(CDIB, DrawsOpaqueAndTransparentIntoContexts) {
    CDIB dib;
    CdibPattern(dib, 6, 4);
    LayerSurface surface(10, 10, RGB(1, 1, 1));
    EXPECT_EQ(dib.Draw(surface.dc, 2, 3), 4);
    EXPECT_EQ(GetPixel(surface.dc, 2 + 5, 3 + 1), RGB(7, 1, 5));
    EXPECT_EQ(GetPixel(surface.dc, 1, 3), RGB(1, 1, 1));

    // Every pixel has the key colour: nothing is drawn.
    CDIB flat;
    ASSERT_TRUE(flat.Create(3, 3, 24, 0));
    std::fill(flat.Pixels(), flat.Pixels() + flat.GetImageSize(), uint8_t{9});
    LayerSurface other(5, 5, RGB(1, 1, 1));
    EXPECT_EQ(flat.DrawTransparent(other.dc, 0, 0, 0, 0, -1, -1, RGB(9, 9, 9)), 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(other.dc, x, y), RGB(1, 1, 1));
    // The key pixel is left out, the others drawn the right way up.
    dib.GetPixelAddress(1, 0)[0] = 40, dib.GetPixelAddress(1, 0)[1] = 41, dib.GetPixelAddress(1, 0)[2] = 42;
    EXPECT_EQ(dib.DrawTransparent(other.dc, 0, 0, 0, 0, 3, 4, RGB(42, 41, 40)), 1);
    EXPECT_EQ(GetPixel(other.dc, 1, 0), RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(other.dc, 2, 0), RGB(7, 0, 2));
    EXPECT_EQ(GetPixel(other.dc, 2, 3), RGB(7, 3, 2));
    EXPECT_EQ(dib.DrawTransparent(other.dc, 0, 0, 4, 0, 3, 4, 0), 0);  // past the picture
}

TEST(CDIB, DrawIntoNewBitmapFillsThenDrawsThePart) {
    LayerSurface screen(4, 4, 0);
    HBITMAP filled = DrawDIBIntoNewBitmap(screen.dc, 6, 5, nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, RGB(9, 8, 7));
    ASSERT_NE(filled, nullptr);
    CDIB dib;
    CdibPattern(dib, 8, 6);
    // The drawer keeps its memory context and the drawing's own objects, made
    // by its first drawing; after that each call adds only the bitmap it returns.
    DeleteObject(DrawDIBIntoNewBitmap(screen.dc, 6, 5, dib.Header(), {0, 0, 1, 1}, {0, 0, 1, 1}, RGB(9, 8, 7)));
    const size_t live = plat::gdi::LiveObjectCount();
    HBITMAP drawn = DrawDIBIntoNewBitmap(screen.dc, 6, 5, dib.Header(), {2, 1, 5, 4}, {1, 1, 4, 4}, RGB(9, 8, 7));
    ASSERT_NE(drawn, nullptr);
    HDC reader = CreateCompatibleDC(screen.dc);
    SelectObject(reader, filled);  // only possible when the drawer let it go
    EXPECT_EQ(GetPixel(reader, 5, 4), RGB(9, 8, 7));
    SelectObject(reader, drawn);
    EXPECT_EQ(GetPixel(reader, 0, 0), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(reader, 1, 1), RGB(7, 1, 2));  // the source's (2, 1) from the top, 1:1
    EXPECT_EQ(GetPixel(reader, 3, 3), RGB(7, 3, 4));
    DeleteDC(reader);
    DeleteObject(drawn);
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);
    DeleteObject(filled);
}

TEST(CDIB, LayeredPicturesDrawFromTheirLayer) {
    CLayerDIB dib;
    CdibPattern(dib, 4, 100);
    LayerSurface target(4, 10, 0);
    // Memory rows 0 to 9 are the picture's rows 90 to 99 from the top.
    EXPECT_NE(dib.StretchDraw(target.dc, 0, 0, 4, 10, 0, 0, 4, 10), 0);
    EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(7, 90, 1));
    EXPECT_EQ(GetPixel(target.dc, 1, 9), RGB(7, 99, 1));
    // New pixels of the same size keep the old copy; a new size rebuilds it.
    EXPECT_FALSE(dib.EnsureLayer());
    dib.GetPixelAddress(0, 0)[2] = 50;
    EXPECT_NE(dib.StretchDraw(target.dc, 0, 0, 1, 1, 0, 99, 1, 1), 0);
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(7, 0, 0));
    CdibPattern(dib, 5, 3);
    EXPECT_TRUE(dib.EnsureLayer());
    // Transparent drawing, also through the fallback blit without the system's function.
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        LayerSurface other(5, 3, RGB(1, 1, 1));
        EXPECT_NE(dib.DrawTransparent(other.dc, 0, 0, 0, 0, -1, -1, RGB(7, 0, 2)), 0);
        EXPECT_EQ(GetPixel(other.dc, 2, 0), RGB(1, 1, 1)) << bound;  // the key colour left out
        EXPECT_EQ(GetPixel(other.dc, 3, 0), RGB(7, 0, 3)) << bound;
        EXPECT_EQ(GetPixel(other.dc, 3, 2), RGB(7, 2, 3)) << bound;
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(CDIB, ThumbnailServicesDrawPackedBitmapsIntoDeviceBitmaps) {
    int64_t size = 0;
    void* dib = CreateFilledPackedDIB(4, 2, 24, kThumbnailMemType, RGB(10, 20, 30), &size);
    ASSERT_NE(dib, nullptr);
    const auto bitmap = ReaderThumbnailServices().CreateBitmapFromDIB(0, dib, size, 8, 6, RGB(1, 2, 3), {2, 2, 6, 4});
    ASSERT_NE(bitmap, 0u);
    LayerSurface screen(1, 1, 0);
    HDC reader = CreateCompatibleDC(screen.dc);
    SelectObject(reader, reinterpret_cast<HBITMAP>(bitmap));
    EXPECT_EQ(GetPixel(reader, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(reader, 3, 3), RGB(10, 20, 30));
    DeleteDC(reader);
    DeleteObject(reinterpret_cast<HBITMAP>(bitmap));
    EXPECT_EQ(ReaderThumbnailServices().CreateBitmapFromDIB(0, dib, size - 1, 8, 6, 0, {0, 0, 4, 2}), 0u);
    FreePackedDIB(dib, size);
}

TEST(CDIB, CapabilitiesAreSharedAndLookedUpAgainAfterTheLast) {
    {
        CDIB a, b;
        EXPECT_EQ(a.Capabilities(), b.Capabilities());
        EXPECT_TRUE(a.Capabilities()->HasTransparentBlt());
        EXPECT_TRUE(a.Capabilities()->HasAlphaBlend());
    }
    plat::gdi::SetBlendFunctionsBound(false);
    {
        CDIB c;
        EXPECT_FALSE(c.Capabilities()->HasTransparentBlt());
        EXPECT_FALSE(c.Capabilities()->HasAlphaBlend());
    }
    plat::gdi::SetBlendFunctionsBound(true);
    CDIB d;
    EXPECT_TRUE(d.Capabilities()->HasTransparentBlt());
}

TEST(CDIB, JpegFilesLoadAndOthersLeaveItEmpty) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-cdib-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    CDIB dib;
    CdibPattern(dib, 9, 5);
    const std::string jpeg = (dir / "a.jpg").string(), bmp = (dir / "a.bmp").string();
    ASSERT_TRUE(vidcraft::video::SaveDIBAsJPEGFile(jpeg, dib.Header(), dib.Pixels(), 90));
    ASSERT_EQ(vidcraft::video::SaveDIBAsBMPFile(bmp, dib.Header(), dib.Pixels()), 0);
    CDIB loaded;
    ASSERT_TRUE(loaded.LoadFromJpegFile(jpeg.c_str()));
    EXPECT_EQ(loaded.GetWidth(), 9);
    EXPECT_EQ(loaded.GetHeight(), 5);
    EXPECT_EQ(loaded.GetBitCount(), 24);
    EXPECT_FALSE(loaded.LoadFromJpegFile((dir / "missing.jpg").string().c_str()));
    EXPECT_EQ(loaded.GetWidth(), 0);
    std::filesystem::remove_all(dir);
}

// Per-channel blending through a mask, plain and additive, and the bounds.
TEST(CDIB, BlendsRectanglesThroughAMask) {
    CDIB target, source, mask;
    ASSERT_TRUE(target.Create(4, 3, 24, 0));
    std::fill(target.Pixels(), target.Pixels() + target.GetImageSize(), uint8_t{100});
    CdibPattern(source, 3, 3);
    ASSERT_TRUE(mask.Create(2, 2, 24, 0));
    std::fill(mask.Pixels(), mask.Pixels() + mask.GetImageSize(), uint8_t{0});
    mask.GetPixelAddress(0, 0)[2] = 255;  // red fully from the source
    mask.GetPixelAddress(1, 0)[0] = 128;  // blue half and half
    mask.GetPixelAddress(1, 1)[1] = 255;
    source.GetPixelAddress(2, 1)[0] = 200;
    ASSERT_TRUE(target.BlendRectThroughMask(source.Header(), RECT{1, 1, 3, 3}, mask.Header(), POINT{0, 0},
                                            POINT{2, 1}, false));
    EXPECT_EQ(target.GetPixelAddress(2, 1)[2], 7);    // red from the source
    EXPECT_EQ(target.GetPixelAddress(2, 1)[0], 100);  // blue untouched (mask 0)
    EXPECT_EQ(target.GetPixelAddress(3, 1)[0], (127 * 100 + 128 * 200 + 127) / 255);
    EXPECT_EQ(target.GetPixelAddress(3, 2)[1], 2);  // green y of source row 2
    EXPECT_EQ(target.GetPixelAddress(1, 1)[0], 100);
    // Additive: the source is added in full, capped at 255.
    ASSERT_TRUE(target.BlendRectThroughMask(source.Header(), RECT{1, 1, 3, 3}, mask.Header(), POINT{0, 0},
                                            POINT{0, 0}, true));
    EXPECT_EQ(target.GetPixelAddress(1, 0)[0], std::min((127 * 100 + 255 * 200 + 127), 65025) / 255);
    EXPECT_EQ(target.GetPixelAddress(0, 0)[0], 101);  // mask 0 and source blue 1: 100 + 1
    // Out of bounds or of another depth: refused, nothing changed.
    const std::vector<uint8_t> before(target.Pixels(), target.Pixels() + target.GetImageSize());
    EXPECT_FALSE(target.BlendRectThroughMask(source.Header(), RECT{2, 2, 4, 4}, mask.Header(), {0, 0}, {0, 0}, false));
    EXPECT_FALSE(target.BlendRectThroughMask(source.Header(), RECT{0, 0, 2, 2}, mask.Header(), {1, 0}, {0, 0}, false));
    EXPECT_FALSE(target.BlendRectThroughMask(source.Header(), RECT{0, 0, 2, 2}, mask.Header(), {0, 0}, {3, 0}, false));
    EXPECT_FALSE(target.BlendRectThroughMask(source.Header(), RECT{0, 0, 2, 2}, nullptr, {0, 0}, {0, 0}, false));
    CDIB plane;
    ASSERT_TRUE(plane.Create(2, 2, 8, 256));
    EXPECT_FALSE(target.BlendRectThroughMask(source.Header(), RECT{0, 0, 2, 2}, plane.Header(), {0, 0}, {0, 0}, false));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), target.Pixels()));
}

TEST(CDIB, ResizesAndDrawsGreyOrMasked) {
    CDIB dib;
    CdibPattern(dib, 4, 2);
    ASSERT_TRUE(dib.Resize(2, 1));  // bilinear at whole steps: columns 0 and 2 of the bottom row
    EXPECT_EQ(dib.GetWidth(), 2);
    EXPECT_EQ(dib.GetHeight(), 1);
    EXPECT_EQ(dib.GetPixelAddress(1, 0)[0], 2);
    EXPECT_EQ(dib.GetPixelAddress(1, 0)[1], 1);
    EXPECT_EQ(dib.GetPixelAddress(1, 0)[2], 7);
    EXPECT_FALSE(dib.Resize(0, 5));
    EXPECT_EQ(dib.GetWidth(), 2);  // the old picture kept
    ASSERT_TRUE(dib.Resize(4, 1));  // between columns: the mean of blue 0 and 2
    EXPECT_EQ(dib.GetPixelAddress(1, 0)[0], 1);
    // 8-bit pictures still resize (the bilinear one writes only 24 bits): the 2 x 2 means.
    CDIB indexes;
    ASSERT_TRUE(indexes.Create(4, 2, 8, 256));
    std::memcpy(indexes.Pixels(), "\x00\x10\x20\x30\x02\x12\x22\x32", 8);
    ASSERT_TRUE(indexes.Resize(2, 1));
    EXPECT_EQ(indexes.Pixels()[0], 0x09);
    EXPECT_EQ(indexes.Pixels()[1], 0x29);
    CDIB fourBit;
    ASSERT_TRUE(fourBit.Create(4, 2, 4, 16));
    EXPECT_FALSE(fourBit.Resize(2, 1));
    EXPECT_EQ(fourBit.GetWidth(), 4);

    // 8-bit bytes drawn as their grey level, whatever the table holds.
    CDIB plane;
    ASSERT_TRUE(plane.Create(2, 1, 8, 256));
    auto* table = reinterpret_cast<uint8_t*>(const_cast<BitmapInfoHeader*>(plane.Header())) + 40;
    std::fill(table, table + 1024, uint8_t{0});
    plane.Pixels()[0] = 60, plane.Pixels()[1] = 200;
    LayerSurface surface(4, 2, RGB(1, 1, 1));
    plane.DrawGrey(surface.dc, 0, 0);
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), RGB(60, 60, 60));
    EXPECT_EQ(GetPixel(surface.dc, 1, 0), RGB(200, 200, 200));
    CDIB colour;
    ASSERT_TRUE(colour.Create(1, 1, 24, 0));
    colour.Pixels()[0] = 30, colour.Pixels()[1] = 60, colour.Pixels()[2] = 90;
    colour.DrawGrey(surface.dc, 2, 1);
    EXPECT_EQ(GetPixel(surface.dc, 2, 1), RGB(60, 60, 60));
    EXPECT_EQ(colour.Pixels()[0], 30);  // the picture itself stays in colour

    // Masked: key-coloured pixels leave the background.
    CDIB keyed;
    CdibPattern(keyed, 2, 2);
    keyed.GetPixelAddress(0, 0)[0] = 9, keyed.GetPixelAddress(0, 0)[1] = 9, keyed.GetPixelAddress(0, 0)[2] = 9;
    LayerSurface masked(3, 3, RGB(1, 1, 1));
    keyed.DrawTransparentMasked(masked.dc, 1, 1, RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(masked.dc, 1, 1), RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(masked.dc, 2, 1), RGB(7, 0, 1));
    EXPECT_EQ(GetPixel(masked.dc, 2, 2), RGB(7, 1, 1));

    // On the display, an 8-bit picture shows its bytes as grey levels.
    plane.DrawOnScreen(0, 0);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 1, 0), RGB(200, 200, 200));
    ReleaseDC(nullptr, screen);
}

void CdibPut(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

void CdibWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// .bmp files with info and core headers; damaged or missing files leave the
// object empty, a missing one is reported with its path.
TEST(CDIB, BmpFilesLoadThroughTheStreamLoader) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-cdibbmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    CDIB dib;
    CdibPattern(dib, 5, 3);
    const std::string bmp = (dir / "a.bmp").string();
    ASSERT_EQ(vidcraft::video::SaveDIBAsBMPFile(bmp, dib.Header(), dib.Pixels()), 0);
    CDIB* loaded = nullptr;
    ASSERT_TRUE(LoadDIBFromFile(bmp.c_str(), &loaded, false, true));
    ASSERT_NE(dynamic_cast<CLayerDIB*>(loaded), nullptr);
    EXPECT_EQ(loaded->GetWidth(), 5);
    EXPECT_EQ(loaded->GetHeight(), 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(loaded->GetPixelAddress(0, y), dib.GetPixelAddress(0, y), 15), 0);
    delete loaded;

    // An 8-bit file with a 12-byte core header: 256 three-byte colour entries.
    std::vector<uint8_t> core = {'B', 'M'};
    const uint32_t offset = 14 + 12 + 256 * 3;
    CdibPut(core, offset + 8, 4);
    CdibPut(core, 0, 4);
    CdibPut(core, offset, 4);
    for (uint32_t v : {12u, 2u, 2u, 1u, 8u}) CdibPut(core, v, v == 12 ? 4 : 2);
    for (int i = 0; i < 256; ++i) core.insert(core.end(), {static_cast<uint8_t>(i), 1, 2});
    core.insert(core.end(), {5, 6, 0, 0, 7, 8, 0, 0});
    const std::string corePath = (dir / "core.bmp").string();
    CdibWrite(corePath, core);
    CDIB fromCore;
    std::FILE* file = std::fopen(corePath.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(fromCore.LoadFromBmpStream(file));
    std::fclose(file);
    EXPECT_EQ(fromCore.GetColorCount(), 256);
    const auto* table = reinterpret_cast<const uint8_t*>(fromCore.Header()) + 40;
    EXPECT_EQ(table[4 * 200], 200);
    EXPECT_EQ(table[4 * 200 + 2], 2);
    EXPECT_EQ(table[4 * 200 + 3], 0);
    EXPECT_EQ(fromCore.Pixels()[4], 7);

    // Not "BM", or cut short: empty.
    struct Damaged {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {{"not BM", {'X', 'M', 0, 0}}, {"pixels cut", {core.begin(), core.end() - 3}},
                   {"table cut", {core.begin(), core.begin() + 100}}};
    for (const Damaged& d : damaged) {
        CdibWrite(corePath, d.bytes);
        file = std::fopen(corePath.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(fromCore.LoadFromBmpStream(file)) << d.what;
        std::fclose(file);
        EXPECT_EQ(fromCore.Header(), nullptr) << d.what;
    }

    message_box_test::ScopedMessageBoxRecorder recorder;
    const std::string missing = (dir / "missing.bmp").string();
    EXPECT_FALSE(LoadDIBFromFile(missing.c_str(), &loaded, false, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Header(), nullptr);
    delete loaded;
    ASSERT_EQ(recorder.ui.shown.size(), 1u);
    EXPECT_NE(recorder.ui.shown[0].text.find("\"" + missing + "\" could not be loaded"), std::string::npos);

    // Skin pictures go into the GUI library's bitmap object; a failed load keeps its picture.
    CQZ_DIB skin;
    EXPECT_TRUE(LoadSkinDIBFromFile(bmp.c_str(), &skin, false));
    EXPECT_EQ(skin.GetWidth(), 5);
    EXPECT_FALSE(LoadSkinDIBFromFile(missing.c_str(), &skin, false));
    EXPECT_FALSE(LoadSkinDIBFromFile("", &skin, false));
    EXPECT_FALSE(LoadSkinDIBFromFile(bmp.c_str(), nullptr, false));
    EXPECT_EQ(skin.GetWidth(), 5);
    EXPECT_EQ(recorder.ui.shown.size(), 1u);  // skins fail quietly
    std::filesystem::remove_all(dir);
}

TEST(CDIB, DrawDibDrawsScaledSizedAndIntoRectangles) {
    {
        // The shared DrawDib keeps a context and a picture from its first draw on: counted before.
        CDIB warm;
        CdibPattern(warm, 2, 2);
        LayerSurface first(2, 2, RGB(0, 0, 0));
        ASSERT_TRUE(warm.DrawDibDrawScaled(first.dc, 0, 0, 2, 2, 0, 0, 2, 2));
    }
    const size_t live = plat::gdi::LiveObjectCount();
    CDIB dib;
    CdibPattern(dib, 4, 2);
    LayerSurface surface(8, 8, RGB(1, 1, 1));
    // Same size: the source rectangle from the top left as it is.
    ASSERT_TRUE(dib.DrawDibDrawScaled(surface.dc, 3, 3, 2, 2, 1, 0, 2, 2));
    EXPECT_EQ(GetPixel(surface.dc, 3, 3), RGB(7, 0, 1));
    EXPECT_EQ(GetPixel(surface.dc, 4, 4), RGB(7, 1, 2));
    EXPECT_EQ(GetPixel(surface.dc, 5, 3), RGB(1, 1, 1));

    // Two pixels to three: the bilinear copy, ends exact and the middle mixed.
    CDIB pair;
    ASSERT_TRUE(pair.Create(2, 1, 24, 0));
    std::memcpy(pair.Pixels(), "\x00\x00\x00\xC8\x64\x0A", 6);
    ASSERT_TRUE(pair.DrawDibDrawScaled(surface.dc, 0, 0, 3, 1, 0, 0, 2, 1));
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(surface.dc, 1, 0), RGB(5, 50, 100));
    EXPECT_EQ(GetPixel(surface.dc, 2, 0), RGB(10, 100, 200));

    // Sized and into a rectangle: the whole picture over the area, nothing beside it.
    CDIB flat;
    ASSERT_TRUE(flat.Create(6, 4, 24, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) std::memcpy(flat.GetPixelAddress(x, y), "\x09\x08\x07", 3);
    LayerSurface other(8, 8, RGB(1, 1, 1));
    ASSERT_TRUE(flat.DrawDibDrawSized(other.dc, 1, 1, 3, 2));
    ASSERT_TRUE(flat.DrawDibDrawToRect(other.dc, RECT{5, 4, 8, 6}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = (x >= 1 && x < 4 && y >= 1 && y < 3) || (x >= 5 && y >= 4 && y < 6);
            EXPECT_EQ(GetPixel(other.dc, x, y), inside ? RGB(7, 8, 9) : RGB(1, 1, 1)) << x << "," << y;
        }

    // Nothing to draw or no size: false, the context untouched.
    CDIB empty, grey;
    ASSERT_TRUE(grey.Create(2, 2, 8, 256));
    EXPECT_FALSE(empty.DrawDibDrawSized(other.dc, 0, 0, 2, 2));
    EXPECT_FALSE(dib.DrawDibDrawScaled(other.dc, 0, 0, 0, 2, 0, 0, 2, 2));
    EXPECT_FALSE(dib.DrawDibDrawToRect(other.dc, RECT{2, 2, 2, 6}));
    EXPECT_FALSE(grey.DrawDibDrawScaled(other.dc, 0, 0, 4, 4, 0, 0, 2, 2));  // the bilinear copy takes 24 bits
    EXPECT_EQ(GetPixel(other.dc, 0, 0), RGB(1, 1, 1));
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live + 4);  // the two surfaces' contexts and bitmaps
}

TEST(CDIB, ResourcesLoadThroughTheInstalledFinderOnly) {
    CDIB picture;
    CdibPattern(picture, 5, 3);
    std::vector<uint8_t> packed(reinterpret_cast<const uint8_t*>(picture.Header()),
                                reinterpret_cast<const uint8_t*>(picture.Header()) + picture.GetTotalSize());
    // A stored header with its own resolution and no image size: the loaded header is the made one.
    BitmapInfoHeader stored = *picture.Header();
    stored.biSizeImage = 0;
    stored.biXPelsPerMeter = 2953;
    std::memcpy(packed.data(), &stored, sizeof stored);
    // Two colours of 8 bits: the table holds two entries.
    CDIB indexed;
    ASSERT_TRUE(indexed.Create(3, 2, 8, 2));
    std::memcpy(reinterpret_cast<uint8_t*>(const_cast<BitmapInfoHeader*>(indexed.Header())) + 40, "\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    std::fill(indexed.Pixels(), indexed.Pixels() + indexed.GetImageSize(), uint8_t{1});
    const std::vector<uint8_t> palette(reinterpret_cast<const uint8_t*>(indexed.Header()),
                                       reinterpret_cast<const uint8_t*>(indexed.Header()) + indexed.GetTotalSize());

    CDIB dib;
    EXPECT_FALSE(dib.LoadFromResource("SKIN"));  // no finder installed: honestly nothing
    plat::gdi::SetBitmapResourceFinder([&](HINSTANCE, const char* name, std::vector<uint8_t>& out) {
        const std::string wanted = name;
        if (wanted == "SKIN") out = packed;
        else if (wanted == "INDEXED") out = palette;
        else if (wanted == "SHORT") out.assign(packed.begin(), packed.end() - 1);
        else if (wanted == "CORE") out.assign(12, 0);
        else return false;
        return true;
    });
    ASSERT_TRUE(dib.LoadFromResource("SKIN"));
    EXPECT_EQ(dib.GetWidth(), 5);
    EXPECT_EQ(dib.Header()->biSizeImage, 48u);
    EXPECT_EQ(dib.Header()->biXPelsPerMeter, 0);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(dib.GetPixelAddress(0, y), picture.GetPixelAddress(0, y), 15), 0);

    ASSERT_TRUE(dib.LoadFromResource("INDEXED"));
    EXPECT_EQ(dib.GetColorCount(), 2);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(dib.Header())[40 + 4], 4);
    EXPECT_EQ(dib.Pixels()[0], 1);

    for (const char* bad : {"SHORT", "CORE", "MISSING"}) {
        ASSERT_TRUE(dib.LoadFromResource("SKIN"));
        EXPECT_FALSE(dib.LoadFromResource(bad)) << bad;
        EXPECT_EQ(dib.Header(), nullptr) << bad;
    }
    plat::gdi::SetBitmapResourceFinder(nullptr);
}

}  // namespace
