#include "engine/video/bitmaps/qz_dib.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/bitmaps/tests/dib_files.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "platform/afx/gdi_objects.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit image whose pixel at (x, y) from the top is RGB(x * 10, y * 10, 7).
CQZ_DIB Pattern(int w, int h, int bits = 24) {
    CQZ_DIB image;
    EXPECT_TRUE(image.CreateFromParams(w, h, bits, 0));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = GetRowPointer(image.GetHeader(), image.GetBits(), y, h);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
            p[0] = 7, p[1] = static_cast<uint8_t>(y * 10), p[2] = static_cast<uint8_t>(x * 10);
            if (bits == 32) p[3] = 255;
        }
    }
    return image;
}

COLORREF At(int x, int y) { return RGB(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 7); }

struct Surface {
    LayerSurface layer;
    CDC dc;
    Surface(int w, int h, COLORREF fill) : layer(w, h, fill) { dc.AttachTemporary(layer.dc); }
    ~Surface() { dc.AttachTemporary(nullptr); }
    COLORREF Pixel(int x, int y) const { return GetPixel(layer.dc, x, y); }
};

TEST(QzDib, LoadsByExtensionAndKeepsTheOldPictureOnFailure) {
    std::string pattern = (fs::temp_directory_path() / "vidcraft-qzdib-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    int64_t size = 0;
    void* dib = CreateFilledPackedDIB(9, 5, 24, kThumbnailMemType, 0x00332211, &size);
    const auto* h = static_cast<const BitmapInfoHeader*>(dib);
    ASSERT_EQ(vidcraft::video::SaveDIBAsBMPFile((dir / "a.BMP").string(), h, DibPixels(dib)), 0);
    ASSERT_TRUE(vidcraft::video::SaveDIBAsJPEGFile((dir / "a.jpeg").string(), h, DibPixels(dib), 95));
    fs::copy_file(dir / "a.BMP", dir / "a.gif");
    fs::copy_file(dir / "a.BMP", dir / "wrong.jpg");

    CQZ_DIB picture;
    ASSERT_TRUE(picture.LoadFile((dir / "a.BMP").string()));
    EXPECT_EQ(picture.GetWidth(), 9);
    EXPECT_EQ(picture.GetHeight(), 5);
    EXPECT_EQ(picture.GetBits()[0], 0x33);  // blue first; the fill was a COLORREF
    EXPECT_EQ(picture.GetBits()[2], 0x11);
    ASSERT_TRUE(picture.LoadFile((dir / "a.jpeg").string()));
    EXPECT_NEAR(picture.GetBits()[0], 0x33, 4);
    // A width of 9 pads each row by one byte, which the JPEG path clears.
    EXPECT_EQ(picture.GetBits()[27], 0);
    EXPECT_EQ(picture.GetBits()[28 + 27], 0);
    // A bitmap made black, filled and stretched into.
    CQZ_DIB made;
    ASSERT_TRUE(made.CreateFromParams(3, 2, 24, 0));
    EXPECT_EQ(made.GetBits()[3 * 3 + 4], 0);
    made.Fill(0x0000FF);
    EXPECT_EQ(made.GetBits()[2], 0xFF);
    EXPECT_EQ(made.GetBits()[0], 0x00);
    ASSERT_TRUE(made.StretchInto(picture, {0, 0, 9, 5}, {0, 0, 3, 2}, 1, 1));
    EXPECT_NEAR(made.GetBits()[0], 0x33, 6);
    EXPECT_FALSE(made.StretchInto(picture, {0, 0, 10, 5}, {0, 0, 3, 2}, 1, 1));
    // An unknown extension answers 0 but records the path and the image's rectangle.
    for (const char* name : {"a.gif", "wrong.jpg", "missing.png", "noextension"}) {
        EXPECT_FALSE(picture.LoadFile((dir / name).string())) << name;
        EXPECT_EQ(picture.GetFileName(), (dir / name).string());
    }
    EXPECT_EQ(picture.GetWidth(), 9);  // the JPEG stays
    EXPECT_EQ(picture.GetImageRect().right, 9);
    EXPECT_EQ(picture.GetImageRect().bottom, 5);
    CQZ_DIB empty;
    EXPECT_FALSE(empty.LoadFile((dir / "a.gif").string()));
    EXPECT_EQ(empty.GetImageRect().right, -1);  // (0, 0, −1, 1) from the absent header
    EXPECT_EQ(empty.GetImageRect().bottom, 1);
    EXPECT_FALSE(empty.LoadFile(""));
    FreePackedDIB(dib, size);
    fs::remove_all(dir);
}

TEST(QzDib, OwnershipAndCopies) {
    CQZ_DIB source = Pattern(6, 4);
    EXPECT_EQ(source.GetRuntimeClass(), RUNTIME_CLASS(CQZ_DIBBase));
    CQZ_DIB copy(source);
    EXPECT_NE(copy.GetBits(), source.GetBits());
    EXPECT_EQ(copy.GetPixel({5, 3}), At(5, 3));
    EXPECT_EQ(copy.GetImageRect().right, 6);

    // Attached without ownership: the pixels stay the caller's.
    CQZ_DIB borrowed;
    EXPECT_FALSE(borrowed.AttachUnowned(source.GetHeader(), nullptr));
    ASSERT_TRUE(borrowed.AttachUnowned(source.GetHeader(), source.GetBits()));
    EXPECT_EQ(borrowed.GetFlags(), 0u);
    EXPECT_FALSE(borrowed.ConvertBitCount(8));  // only owned images convert
    borrowed.Free();
    EXPECT_EQ(source.GetPixel({1, 1}), At(1, 1));

    // Region copies: right = width fits, one more does not; a null rect fails.
    CQZ_DIB region;
    const RECT inside{2, 1, 6, 4}, outside{2, 1, 7, 4};
    ASSERT_TRUE(region.CopyFrom(source, &inside));
    EXPECT_EQ(region.GetWidth(), 4);
    EXPECT_EQ(region.GetHeight(), 3);
    EXPECT_EQ(region.GetPixel({0, 0}), At(2, 1));
    EXPECT_EQ(region.GetPixel({3, 2}), At(5, 3));
    EXPECT_EQ(region.GetImageRect().left, 2);
    EXPECT_FALSE(region.CopyFrom(source, &outside));
    EXPECT_FALSE(region.CopyFrom(source, nullptr));
    EXPECT_EQ(region.GetWidth(), 4);
    // The scaled form of the region's own size is the plain copy, flags ignored.
    ASSERT_TRUE(region.CopyFromRegion(source, &inside, 3, 4, 2 | 4, 1));
    EXPECT_EQ(region.GetPixel({0, 0}), At(2, 1));
    // Tiled: the region repeats.
    const RECT two{0, 0, 2, 2};
    ASSERT_TRUE(region.CopyFromRegion(source, &two, 5, 3, 2 | 4, 1));
    EXPECT_EQ(region.GetPixel({4, 2}), At(0, 0));
    EXPECT_EQ(region.GetPixel({3, 1}), At(1, 1));

    // A header and rows of someone else's are copied whole, not taken over.
    CQZ_DIB fromInfo;
    ASSERT_TRUE(fromInfo.CopyFromBitmapInfo(source.GetHeader(), source.GetBits()));
    EXPECT_NE(fromInfo.GetBits(), source.GetBits());
    EXPECT_EQ(fromInfo.GetFlags(), QZDIB_FLAG_OWNED);
    EXPECT_EQ(fromInfo.GetPixel({4, 2}), At(4, 2));
    EXPECT_FALSE(fromInfo.CopyFromBitmapInfo(nullptr, source.GetBits()));
    RECT clamped{-3, 2, 9, -1};
    source.ClampRect(clamped);
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.top, 2);
    EXPECT_EQ(clamped.right, 6);
    EXPECT_EQ(clamped.bottom, 0);

    // CopyInto wraps its position by the target's size.
    CQZ_DIB target = Pattern(4, 4);
    target.Fill(0);
    CQZ_DIB dot = Pattern(1, 1);
    dot.Fill(RGB(1, 2, 3));
    ASSERT_TRUE(dot.CopyInto(target, 4, 5));
    EXPECT_EQ(target.GetPixel({0, 1}), RGB(1, 2, 3));
    EXPECT_EQ(target.GetPixel({1, 1}), 0u);
}

TEST(QzDib, NinePartCopyKeepsCornersAndScalesEdges) {
    CQZ_DIB source = Pattern(12, 12);
    CQZ_DIB nine;
    const RECT all{0, 0, 12, 12}, borders{4, 4, 4, 4};
    ASSERT_TRUE(nine.CopyFromScaled(source, &all, &borders, 40, 20, 1, nullptr, 0));
    EXPECT_EQ(nine.GetWidth(), 40);
    EXPECT_EQ(nine.GetHeight(), 20);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(nine.GetPixel({x, y}), At(x, y));
            EXPECT_EQ(nine.GetPixel({36 + x, y}), At(8 + x, y));
            EXPECT_EQ(nine.GetPixel({36 + x, 16 + y}), At(8 + x, 8 + y));
            EXPECT_EQ(nine.GetPixel({x, 16 + y}), At(x, 8 + y));
        }
    // The left edge: 4 × 12 stretched from the 4 × 4 strip (nearest pixel).
    EXPECT_EQ(nine.GetPixel({1, 4}), At(1, 4));
    EXPECT_EQ(nine.GetPixel({1, 15}), At(1, 7));
    // Without a region or borders the nine-part form falls back as the scaled one.
    const RECT none{0, 0, 0, 0};
    EXPECT_TRUE(nine.CopyFromScaled(source, &all, &none, 6, 6, 1, nullptr, 0));
    EXPECT_EQ(nine.GetWidth(), 6);
}

TEST(QzDib, ScaledCopiesTakeTheAskedWidthAndHeight) {
    // An 8 x 4 region: the same pixel count turned on its side is scaled
    // (stretched, tiled or copied into the corner), and only its own size
    // is a plain copy whatever the flags say.
    const CQZ_DIB source = Pattern(10, 6);
    const RECT region{1, 1, 9, 5};
    struct Case {
        int w, h;
        uint32_t flags;
        COLORREF first;  // the nearest pixel of the first one's centre
    };
    for (const Case& c : {Case{4, 8, 1, At(2, 1)}, Case{4, 8, 0, At(1, 1)}, Case{16, 2, 1, At(1, 2)},
                          Case{8, 4, 1 | 2 | 4, At(1, 1)}, Case{2, 16, 4, At(1, 1)}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " flags " + std::to_string(c.flags));
        CQZ_DIB out;
        ASSERT_TRUE(out.CopyFromRegion(source, &region, c.w, c.h, c.flags, 0));
        EXPECT_EQ(out.GetWidth(), c.w);
        EXPECT_EQ(std::abs(out.GetHeight()), c.h);
        EXPECT_EQ(out.GetPixel({0, 0}), c.first);
        if (c.w == 4 && c.flags == 1) {
            EXPECT_EQ(out.GetPixel({3, 7}), At(8, 4));  // stretched to the far corner
        }
        if (c.w == 4 && c.flags == 0) {
            EXPECT_EQ(out.GetPixel({3, 3}), At(4, 4));  // copied, not scaled
            EXPECT_EQ(out.GetPixel({0, 5}), 0u);        // below the region's rows
        }
        if (c.w == 8) {
            EXPECT_EQ(out.GetPixel({7, 3}), At(8, 4));
        }
        if (c.w == 2) {
            EXPECT_EQ(out.GetPixel({1, 5}), At(2, 2));  // tiled down: row 5 is row 1 again
        }
    }
}

TEST(QzDib, ConversionsAndAlpha) {
    CQZ_DIB wide = Pattern(3, 2, 32);
    wide.GetBits()[3] = 128;  // first stored pixel half covered
    ASSERT_TRUE(wide.PremultiplyAlpha());
    const uint8_t once = wide.GetBits()[2];
    EXPECT_EQ(once, static_cast<uint8_t>(0 * 128 / 255));
    EXPECT_EQ(wide.GetBits()[1], static_cast<uint8_t>(10 * 128 / 255));
    EXPECT_FALSE(wide.PremultiplyAlpha());  // twice multiplies once
    EXPECT_EQ(wide.GetBits()[1], static_cast<uint8_t>(10 * 128 / 255));
    EXPECT_FALSE(Pattern(2, 2).PremultiplyAlpha());

    // A 32-bit alpha image copied into a 24-bit target: no alpha flag, and
    // drawing it reads only its own rows.
    CQZ_DIB narrow = Pattern(3, 2);
    ASSERT_TRUE(wide.CopyInto(narrow, 0, 0));
    EXPECT_FALSE(narrow.HasAlpha());
    EXPECT_EQ(narrow.GetPixel({2, 0}), At(2, 0));
    Surface surface(8, 8, 0);
    narrow.Draw(&surface.dc, 0, 0);
    EXPECT_EQ(surface.Pixel(2, 0), At(2, 0));
    EXPECT_FALSE(narrow.DrawAlphaBlended(&surface.dc, 0, 0, 3, 2, 0, 0, 3, 2, 255));  // not 32-bit
    CQZ_DIB alphaTarget = Pattern(3, 2, 32);
    ASSERT_TRUE(wide.CopyInto(alphaTarget, 0, 0));
    EXPECT_TRUE(alphaTarget.HasAlpha());

    // 32 bits to 8 goes through 24; equal-weight grey.
    CQZ_DIB grey = Pattern(3, 2, 32);
    ASSERT_TRUE(grey.ConvertBitCount(8));
    EXPECT_EQ(grey.GetBitCount(), 8);
    EXPECT_EQ(GetRowPointer(grey.GetHeader(), grey.GetBits(), 1, 2)[2], (7 + 10 + 20) / 3);
    EXPECT_FALSE(grey.ConvertBitCount(16));
    EXPECT_FALSE(Pattern(2, 2).ConvertBitCount(24));  // already 24

    // Alpha from a key and from brightness.
    CQZ_DIB keyed = Pattern(2, 1, 32);
    CQZ_DIBBase::SetAlphaFromKey(keyed.GetHeader(), keyed.GetBits(), 0, At(1, 0), 200);
    EXPECT_EQ(keyed.GetBits()[3], 200);
    EXPECT_EQ(keyed.GetBits()[7], 0);
    const uint16_t red[3] = {0x1FF, 0, 0};
    CQZ_DIBBase::AlphaFromBrightness(keyed.GetHeader(), keyed.GetBits(), red);
    EXPECT_EQ(keyed.GetBits()[7], (7 + 0 + 10) / 3);
    EXPECT_EQ(keyed.GetBits()[6], 0xFF);
    EXPECT_EQ(keyed.GetBits()[4], 0);
}

TEST(QzDib, PixelsFillsLinesAndResampling) {
    CQZ_DIB image = Pattern(4, 3);
    EXPECT_EQ(image.GetPixel({3, 2}), At(3, 2));
    for (POINT outside : {POINT{4, 0}, POINT{0, 3}, POINT{-1, 0}}) EXPECT_EQ(image.GetPixel(outside), 0xFF00FFu);
    CQZ_DIB four;
    ASSERT_TRUE(four.CreateFromParams(4, 4, 4, 0));
    EXPECT_EQ(four.GetPixel({0, 0}), 0xFF00FFu);
    EXPECT_EQ(CQZ_DIB().GetPixel({0, 0}), 0xFF00FFu);

    // Equal bytes fill the padding too; other colours only the pixels.
    CQZ_DIB odd = Pattern(3, 2);
    odd.Fill(RGB(9, 9, 9));
    EXPECT_EQ(odd.GetBits()[11], 9);
    odd.Fill(RGB(1, 2, 3));
    EXPECT_EQ(odd.GetPixel({2, 1}), RGB(1, 2, 3));
    EXPECT_EQ(odd.GetBits()[11], 9);
    four.Fill(0);  // not 24-bit: left alone

    CQZ_DIB canvas = Pattern(5, 5);
    canvas.Fill(0);
    canvas.DrawLine({0, 0, 4, 0}, RGB(0, 0, 200));  // written as the blue, green, red bytes
    EXPECT_EQ(canvas.GetBits()[12], 0);
    EXPECT_EQ(canvas.GetBits()[12 + 2], 200);  // the red slot gets the colour's third byte
    canvas.DrawLine({0, 0, 2, 2}, RGB(255, 255, 255));
    // A 4-connected path from the first stored row upward.
    EXPECT_EQ(canvas.GetBits()[canvas.GetStride() * 2 + 6], 255);

    CQZ_DIB small;
    ASSERT_TRUE(small.CreateFromParams(2, 2, 24, 0));
    for (int mode : {0, 1, 2, 3, 9}) {
        ASSERT_TRUE(Pattern(4, 4).Resize(small, mode)) << mode;
        EXPECT_NEAR(static_cast<int>(small.GetPixel({1, 1}) & 0xFF), 25, 10) << mode;
    }
    CQZ_DIB one;
    ASSERT_TRUE(one.CreateFromParams(1, 1, 24, 0));
    EXPECT_FALSE(Pattern(4, 4).Resize(one, 1));  // too small to describe

    CQZ_DIB turned;
    ASSERT_TRUE(turned.CreateFromParams(4, 4, 24, 0));
    CQZ_DIB square = Pattern(4, 4);
    ASSERT_TRUE(turned.Rotate(square, 1.5, 1.5, 360));
    EXPECT_EQ(turned.GetPixel({2, 1}), At(2, 1));
    ASSERT_TRUE(turned.Rotate(square, 1.5, 1.5, 180));
    EXPECT_EQ(turned.GetPixel({0, 0}), At(3, 3));
}

TEST(QzDib, DrawingPaths) {
    CQZ_DIB image = Pattern(3, 2);
    Surface surface(10, 10, RGB(1, 1, 1));
    EXPECT_EQ(image.Draw(&surface.dc, 1, 1), 2);
    EXPECT_EQ(surface.Pixel(3, 2), At(2, 1));
    EXPECT_EQ(image.Draw(nullptr, 0, 0), 0);
    image.DrawPart(&surface.dc, 5, 5, 1, 1, 2, 1);
    EXPECT_EQ(surface.Pixel(5, 5), At(2, 1));

    // Magenta is the skin's transparency colour.
    CQZ_DIB magenta = Pattern(2, 2);
    magenta.Fill(0xFF00FF);
    Surface direct(4, 4, RGB(5, 5, 5));
    magenta.DrawDirect(&direct.dc, 0, 0);
    EXPECT_EQ(direct.Pixel(1, 1), RGB(5, 5, 5));

    // Forced pixels with tolerance 0 leave out only the exact key.
    CQZ_DIB keyed = Pattern(3, 1);
    Surface forced(4, 4, RGB(5, 5, 5));
    keyed.DrawColorKeyed(&forced.dc, 0, 0, At(1, 0), 0, true);
    EXPECT_EQ(forced.Pixel(0, 0), At(0, 0));
    EXPECT_EQ(forced.Pixel(1, 0), RGB(5, 5, 5));
    // Through TransparentBlt near-key pixels become the key for good.
    Surface blitted(4, 4, RGB(5, 5, 5));
    keyed.DrawColorKeyed(&blitted.dc, 0, 0, At(1, 0) + 1, 5, false);
    EXPECT_EQ(keyed.GetPixel({1, 0}), At(1, 0) + 1);
    EXPECT_EQ(blitted.Pixel(1, 0), RGB(5, 5, 5));
    EXPECT_EQ(blitted.Pixel(2, 0), At(2, 0));

    // DrawKeyedAlpha sits one row lower than DrawTransparentPixels.
    CQZ_DIB two = Pattern(2, 2);
    Surface plain(4, 4, 0), lower(4, 4, 0), blended(4, 4, RGB(0, 0, 0));
    two.DrawTransparentPixels(&plain.dc, 0, 0, 0, 0, -1, -1, 0xFF00FF);
    two.DrawKeyedAlpha(lower.layer.dc, 0, 0, 0xFF00FF, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(plain.Pixel(x, y), At(x, y));
            EXPECT_EQ(lower.Pixel(x, y + 1), At(x, y));
        }
    two.DrawTransparentPixels(&plain.dc, 0, 0, 0, 0, 3, 1, 0);  // past the width: nothing
    two.DrawKeyedAlpha(blended.layer.dc, 0, 0, 0xFF00FF, 128);
    EXPECT_EQ(blended.Pixel(1, 2), RGB(10 * 128 >> 8, 10 * 128 >> 8, 7 * 128 >> 8));

    Surface grey(4, 4, 0), half(4, 4, 0);
    image.DrawDesaturated(&grey.dc, 0, 0, -1);
    const int g = (7 + 10 + 20) / 3;
    EXPECT_EQ(grey.Pixel(2, 1), RGB(g, g, g));
    image.DrawDesaturated(&half.dc, 0, 0, 1);
    EXPECT_EQ(half.Pixel(2, 1), RGB((g + 20) / 2, (g + 10) / 2, (g + 7) / 2));
}

TEST(QzDib, AlphaImagesBlendOnlyWithTheSystemFunction) {
    CQZ_DIB alpha = Pattern(2, 2, 32);
    for (int i = 0; i < 4; ++i) alpha.GetBits()[4 * i + 3] = 0;  // all see-through: premultiplied 0
    std::memset(alpha.GetBits(), 0, 16);
    alpha.GetBits()[3] = 255, alpha.GetBits()[2] = 200;  // the bottom-left pixel red, opaque
    ASSERT_TRUE(alpha.PremultiplyAlpha());
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        Surface surface(4, 4, RGB(0, 50, 0));
        EXPECT_EQ(alpha.DrawAlphaBlended(&surface.dc, 0, 0, 2, 2, 0, 0, 2, 2, 255), bound);
        alpha.Draw(&surface.dc, 2, 2);
        EXPECT_EQ(surface.Pixel(0, 1), bound ? RGB(200, 0, 0) : RGB(0, 50, 0)) << bound;
        EXPECT_EQ(surface.Pixel(0, 0), RGB(0, 50, 0)) << bound;
        EXPECT_EQ(surface.Pixel(2, 3), bound ? RGB(200, 0, 0) : RGB(0, 50, 0)) << bound;
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(QzDib, GdiBitmapsInAndOut) {
    // 200 × 100 into 100 × 100 keeps the aspect by height: the left half shows.
    CQZ_DIB wide;
    ASSERT_TRUE(wide.CreateFromParams(200, 100, 24, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = GetRowPointer(wide.GetHeader(), wide.GetBits(), y, 100) + 3 * x;
            p[0] = 0, p[1] = 0, p[2] = x < 100 ? 255 : 0;
        }
    CBitmap bitmap;
    ASSERT_TRUE(wide.WriteToBitmap(&bitmap, 100, 100, RGB(0, 0, 255)));
    CQZ_DIB back;
    ASSERT_TRUE(back.LoadFromBitmap(bitmap));
    EXPECT_EQ(back.GetWidth(), 100);
    EXPECT_EQ(back.GetBitCount(), 32);
    EXPECT_EQ(back.GetPixel({99, 50}) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(back.GetPixel({0, 0}) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_FALSE(CQZ_DIB().WriteToBitmap(&bitmap, 10, 10, 0));
    EXPECT_FALSE(back.LoadFromBitmap(nullptr));
    EXPECT_EQ(back.GetWidth(), 100);

    // A bitmap resource through the program's resource finder.
    plat::gdi::SetBitmapResourceFinder([](HINSTANCE, const char* name, std::vector<uint8_t>& dib) {
        if (reinterpret_cast<uintptr_t>(name) != 7) return false;
        dib = dib_files::MakeBmp({.width = 2, .height = 2});
        dib.erase(dib.begin(), dib.begin() + 14);
        return true;
    });
    CQZ_DIB resource;
    EXPECT_TRUE(resource.LoadFromResource(7));
    EXPECT_EQ(resource.GetWidth(), 2);
    EXPECT_FALSE(resource.LoadFromResource(8));
    plat::gdi::SetBitmapResourceFinder({});
}

}  // namespace
