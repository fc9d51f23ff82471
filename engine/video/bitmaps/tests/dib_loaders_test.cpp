/*
 * Writes small picture files to a temporary folder, loads them through CQZ_DIB and compares
 * headers, stored bytes and pixels with what went in. Sound files come first, in their different
 * depths and header forms; then come damaged, cut and randomly changed ones. The rule behind the
 * failure tests is that a refused load leaves the image with the picture it held, which they check
 * by comparing the address of its pixels before and after. Pixel checks depend on row order: a
 * positive height stores the bottom row first, a negative one the top row.
 */
#include "engine/video/bitmaps/dib_loaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/bitmaps/tests/dib_files.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "platform/image/jpeg.h"
#include "platform/image/png.h"

namespace {

using dib_files::BmpSpec;
using dib_files::MakeBmp;

// The stored pixel bytes of an image.
std::vector<uint8_t> StoredBytes(const CQZ_DIBBase& image) {
    // The height is negative for top-down images, so its absolute value counts the rows. The bytes
    // include the padding at the end of each row.
    const int64_t size = image.GetStride() * std::abs(image.GetHeight());
    return {image.GetBits(), image.GetBits() + size};
}

TEST(DibLoaders, RowsAndTablesFollowTheHeader) {
    CQZ_DIB one;
    ASSERT_TRUE(one.CreateFromParams(1, 1, 24, 0));
    // One 24-bit pixel takes 3 bytes, and rows are padded to a multiple of 4.
    EXPECT_EQ(one.GetStride(), 4);
    EXPECT_EQ(GetRowPointer(one.GetHeader(), one.GetBits(), 0, 1), one.GetBits());
    // Row numbers run from 0 to height - 1; one step outside at either end gives null instead of
    // an address outside the pixels.
    EXPECT_EQ(GetRowPointer(one.GetHeader(), one.GetBits(), 1, 1), nullptr);
    EXPECT_EQ(GetRowPointer(one.GetHeader(), one.GetBits(), -1, 1), nullptr);

    CQZ_DIB made;
    ASSERT_TRUE(made.CreateFromParams(3, 2, 24, 0));
    EXPECT_EQ(StoredBytes(made), std::vector<uint8_t>(24, 0));  // two rows of 9 bytes and 3 of padding
    // A 24-bit image does not use the table, but it is filled all the same: entry i is the grey of
    // value i.
    EXPECT_EQ(made.GetHeader()->bmiColors[200].rgbGreen, 200);  // the grey table
    EXPECT_EQ(made.GetFlags(), QZDIB_FLAG_OWNED);
    // Bottom-up: row 0 from the top is the last stored row.
    EXPECT_EQ(GetRowPointer(made.GetHeader(), made.GetBits(), 0, 2), made.GetBits() + 12);
    CQZ_DIB topDown;
    ASSERT_TRUE(topDown.CreateFromParams(3, -2, 24, 0));
    // A negative height stores the top row first, so row 0 is at the start of the pixels.
    EXPECT_EQ(GetRowPointer(topDown.GetHeader(), topDown.GetBits(), 0, -2), topDown.GetBits());

    // Sizes of zero or less, an unknown depth and colour counts outside 0 to 256 are refused. The
    // last case needs 180,000 bytes a row, 10.8 billion in total, which does not fit in 32 bits.
    // The calls use an image that already holds a picture, so the check after the loop can see
    // that it survived.
    for (auto [w, h, bits, used] : {std::tuple{0, 2, 24, 0}, {-5, 2, 24, 0}, {3, 0, 24, 0}, {3, 2, 7, 0},
                                   {3, 2, 8, 300}, {3, 2, 8, -1}, {60000, 60000, 24, 0}})
        EXPECT_FALSE(made.CreateFromParams(w, h, bits, used)) << w << "x" << h << " " << bits << " " << used;
    EXPECT_EQ(made.GetWidth(), 3);  // unchanged by the refusals

    // The size field tells the two header forms apart. The 12-byte form has no colour count, so 8
    // bits mean 256 entries. In the 40-byte form biClrUsed wins when it is set: 4 bits give 16
    // entries, or 5 when the field says 5. At 24 bits with no count there is no table.
    BITMAPINFOHEADER core{};
    core.biSize = 12;
    core.biBitCount = 8;
    EXPECT_EQ(PaletteSize(&core), 256);
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biBitCount = 4;
    EXPECT_EQ(PaletteSize(&info), 16);
    info.biClrUsed = 5;
    EXPECT_EQ(PaletteSize(&info), 5);
    info.biBitCount = 24;
    info.biClrUsed = 0;
    EXPECT_EQ(PaletteSize(&info), 0);
}

// Every depth in both header forms loads with its table and rows as stored,
// converts to 24 bits through its table or masks, and writes back as a BMP
// that reads the same bytes again.
TEST(DibLoaders, BmpOfEveryDepthAndHeaderLoadsConvertsAndWritesBack) {
    dib_files::TempFolder folder;
    struct Case {
        const char* name;
        BmpSpec spec;
        // Table entries expected after loading. It is 0 for the bit field cases, whose table space
        // holds the three masks instead.
        int entries;
    };
    const Case cases[] = {
        {"1-bit", {.width = 9, .height = 3, .bits = 1, .table = dib_files::GreyTable(2)}, 2},
        {"4-bit", {.width = 5, .height = -2, .bits = 4, .table = dib_files::GreyTable(16)}, 16},
        {"8-bit", {.width = 3, .height = 2, .bits = 8, .table = dib_files::GreyTable(256)}, 256},
        {"8-bit few", {.width = 3, .height = 2, .bits = 8, .clrUsed = 4, .table = dib_files::GreyTable(4)}, 4},
        {"16-bit", {.width = 3, .height = 2, .bits = 16}, 0},
        {"16-bit 565",
         {.width = 3, .height = 2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
         0},
        {"24-bit", {.width = 5, .height = 3, .bits = 24}, 0},
        {"32-bit", {.width = 2, .height = 2, .bits = 32}, 0},
        {"32-bit fields",
         {.width = 2, .height = 2, .bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}},
         0},
        {"core 1-bit", {.width = 9, .height = 3, .bits = 1, .core = true, .table = dib_files::GreyTable(2)}, 2},
        {"core 4-bit", {.width = 5, .height = 2, .bits = 4, .core = true, .table = dib_files::GreyTable(16)}, 16},
        {"core 8-bit", {.width = 3, .height = 2, .bits = 8, .core = true, .table = dib_files::GreyTable(256)}, 256},
        {"core 24-bit", {.width = 5, .height = 3, .bits = 24, .core = true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeBmp(c.spec);
        const std::string path = folder.Write(std::string(c.name) + ".bmp", file);
        CQZ_DIB image;
        ASSERT_TRUE(image.LoadFile(path));
        EXPECT_EQ(image.GetFileName(), path);
        EXPECT_EQ(image.GetWidth(), c.spec.width);
        EXPECT_EQ(image.GetHeight(), c.spec.height);
        EXPECT_EQ(image.GetBitCount(), c.spec.bits);
        EXPECT_EQ(image.GetImageRect().bottom, std::abs(c.spec.height));
        // The 12-byte header is widened to the 40-byte form on loading, so later code deals with
        // one header layout.
        EXPECT_EQ(image.GetHeader()->bmiHeader.biSize, 40u);
        EXPECT_EQ(image.GetFlags(), QZDIB_FLAG_OWNED);
        // The loader writes the real count into the header: an 8-bit file that stores 0 comes back
        // with 256.
        if (c.spec.compression == 0) {
            EXPECT_EQ(image.GetHeader()->bmiHeader.biClrUsed, static_cast<DWORD>(c.entries));
        }
        for (int i = 0; i < c.entries; ++i)
            ASSERT_EQ(image.GetHeader()->bmiColors[i].rgbRed, static_cast<uint8_t>(c.spec.table[i] >> 16)) << i;
        // MakeBmp puts the pixels last, so the tail of the file, as long as the stored rows, is
        // exactly what the image must hold.
        const std::vector<uint8_t> rows(file.end() - static_cast<std::ptrdiff_t>(StoredBytes(image).size()), file.end());
        EXPECT_EQ(StoredBytes(image), rows);

        // Writing no bytes creates an empty file and returns its path; WriteBMP then has to
        // replace that file.
        const std::string again = folder.Write(std::string(c.name) + "-again.bmp", {});
        ASSERT_TRUE(image.WriteBMP(again));
        CQZ_DIB reread;
        ASSERT_TRUE(reread.LoadBMP(again));
        EXPECT_EQ(StoredBytes(reread), StoredBytes(image));
        // Three masks of 4 bytes make 12 bytes for bit fields; otherwise it is 4 bytes for each
        // entry, and 0 for true colour, where the comparison passes trivially.
        const size_t tableBytes = 4 * static_cast<size_t>(c.spec.compression == 3 ? 3 : c.entries);
        EXPECT_EQ(std::memcmp(reread.GetHeader()->bmiColors, image.GetHeader()->bmiColors, tableBytes), 0);
        EXPECT_EQ(reread.GetHeader()->bmiHeader.biCompression, image.GetHeader()->bmiHeader.biCompression);
        const std::string third = folder.Write(std::string(c.name) + "-third.bmp", {});
        ASSERT_TRUE(reread.WriteBMP(third));
        // A file written from a reread image must equal the file it was read from, so repeated
        // saving does not drift.
        EXPECT_EQ(dib_files::ReadAll(third), dib_files::ReadAll(again));  // byte for byte
        if (!c.spec.core && c.spec.compression == 0 && c.spec.clrUsed == 0 && c.spec.bits > 8) {
            // A plain true-colour file is written back as it was, but for the image size field.
            std::vector<uint8_t> expected = file;
            // The image size field sits at 14 + 20 = 34. MakeBmp leaves it 0, while the writer
            // fills in the byte count of the rows. Files with a table are left out of this
            // comparison because their colour count is filled in as well.
            plat::StoreLe32(&expected[34], static_cast<uint32_t>(StoredBytes(image).size()));
            EXPECT_EQ(dib_files::ReadAll(again), expected);
        }
        // Done last, because converting replaces the pixels that the checks above compare. The
        // height keeps its sign, so the top-down case stays top-down.
        if (c.spec.bits != 24) {
            ASSERT_TRUE(image.ConvertBitCount(24));
            EXPECT_EQ(image.GetBitCount(), 24);
            EXPECT_EQ(image.GetHeight(), c.spec.height);
        }
    }
}

TEST(DibLoaders, ConvertersReadTablesAndMasks) {
    dib_files::TempFolder folder;
    // A 16-bit pixel 0x7C00 without bit fields is pure 5-5-5 red: 248.
    BmpSpec red{.width = 1, .height = 1, .bits = 16};
    std::vector<uint8_t> file = MakeBmp(red);
    // The pixels start at 14 + 40 = 54. The value sets the five red bits, 31, and shifting them up
    // by 3 gives 248.
    plat::StoreLe16(&file[54], 0x7C00);
    CQZ_DIB image;
    ASSERT_TRUE(image.LoadBMP(folder.Write("red.bmp", file)));
    ASSERT_TRUE(image.ConvertBitCount(24));
    EXPECT_EQ(image.GetPixel({0, 0}), 0x0000F8u);  // COLORREF: red in the low byte
    // 5-6-5 green through its mask.
    BmpSpec green{.width = 1, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}};
    file = MakeBmp(green);
    // The three masks take 12 more bytes, so the pixel is at 66. Its six green bits are 63, and
    // shifted up by 2 they give 252, or 0xFC.
    plat::StoreLe16(&file[66], 0x07E0);
    ASSERT_TRUE(image.LoadBMP(folder.Write("green.bmp", file)));
    ASSERT_TRUE(image.ConvertBitCount(24));
    EXPECT_EQ(image.GetPixel({0, 0}), 0x00FC00u);
    // A 1-bit file whose table is white then red: the table decides, not the bit.
    BmpSpec mono{.width = 2, .height = 1, .bits = 1, .table = {0xFFFFFF, 0xFF0000}};
    file = MakeBmp(mono);
    // Two table entries of 4 bytes move the pixels to 62. The highest bit is the leftmost pixel,
    // so 0x40, binary 01000000, gives index 0 and then index 1.
    file[62] = 0x40;  // pixels 0, 1
    ASSERT_TRUE(image.LoadBMP(folder.Write("mono.bmp", file)));
    ASSERT_TRUE(image.ConvertBitCount(24));
    EXPECT_EQ(image.GetPixel({0, 0}), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel({1, 0}), RGB(255, 0, 0));
    // 8 bits: equal-weight grey with the grey table.
    ASSERT_TRUE(image.ConvertBitCount(8));
    EXPECT_EQ(image.GetBitCount(), 8);
    // The second pixel is pure red, and (255 + 0 + 0) / 3 is 85. That index picks grey 85 from the
    // new table.
    EXPECT_EQ(image.GetBits()[1], 85);
    EXPECT_EQ(image.GetHeader()->bmiColors[85].rgbBlue, 85);
}

// Hostile headers fail before anything is allocated or read past, and the
// image keeps the picture it had.
TEST(DibLoaders, HostileBmpsFailAndLeaveTheImageAlone) {
    dib_files::TempFolder folder;
    CQZ_DIB image;
    ASSERT_TRUE(image.LoadBMP(folder.Write("good.bmp", MakeBmp({.width = 4, .height = 4}))));
    // The address must be the same after each refusal, which shows that the old buffer was neither
    // freed nor replaced.
    const uint8_t* before = image.GetBits();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Fields that a case does not name keep BmpSpec's defaults, a 3 × 2 picture of 24 bits, so
    // each entry differs from a loadable file in the property its name gives.
    std::vector<Case> cases = {
        {"biClrUsed 1000", MakeBmp({.bits = 8, .clrUsed = 1000, .table = dib_files::GreyTable(256)})},
        {"24-bit biClrUsed 300", MakeBmp({.bits = 24, .clrUsed = 300})},
        {"height 0", MakeBmp({.height = 0})},
        {"width -5", MakeBmp({.width = -5})},
        {"60000 x 60000", MakeBmp({.width = 60000, .height = 60000})},
        {"zero mask", MakeBmp({.bits = 16, .compression = 3, .masks = {0xF800, 0, 0x1F}})},
        {"fields on 24 bits", MakeBmp({.bits = 24, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}})},
        {"run-length", MakeBmp({.bits = 8, .compression = 1, .table = dib_files::GreyTable(256)})},
        {"bit count 7", MakeBmp({.bits = 7})},
        {"108-byte header", MakeBmp({.headerSize = 108})},
        {"not BM", MakeBmp({})},
    };
    // The last entry is otherwise a good file; changing its first byte breaks the signature and
    // nothing else.
    cases.back().bytes[0] = 'X';
    std::vector<uint8_t> shortTable = MakeBmp({.bits = 8, .table = dib_files::GreyTable(256)});
    // Leaves 100 bytes of table, 25 entries of the 256 that 8 bits call for.
    shortTable.resize(14 + 40 + 100);
    cases.push_back({"short colour table", shortTable});
    std::vector<uint8_t> shortCore = MakeBmp({.bits = 8, .core = true, .table = dib_files::GreyTable(256)});
    // Entries are 3 bytes in the core form, so a full table is 768 bytes and this one ends a
    // single byte early.
    shortCore.resize(14 + 12 + 767);
    cases.push_back({"short core table", shortCore});
    std::vector<uint8_t> shortPixels = MakeBmp({.width = 5, .height = 3});
    // The byte removed is the padding of the last stored row. No colour is lost, but the load must
    // still fail because the rows need 48 bytes and 47 are there.
    shortPixels.pop_back();
    cases.push_back({"short pixel data", shortPixels});
    // The size field agrees with the cut, so it gives no hint. The rows would need 54 + 48 = 102
    // bytes, which only the real length of the file disproves.
    std::vector<uint8_t> cut60 = MakeBmp({.width = 5, .height = 3, .fileSizeField = 60});
    cut60.resize(60);
    cases.push_back({"bfSize 60, cut there", cut60});
    std::vector<uint8_t> farOffset = MakeBmp({});
    // The offset to the pixels is at byte 10. Adding the 24 bytes of rows to this value in 32 bits
    // would wrap round to 8 and look as if it were inside the file.
    plat::StoreLe32(&farOffset[10], 0xFFFFFFF0u);
    cases.push_back({"pixel offset past the end", farOffset});
    for (const Case& c : cases) {
        EXPECT_FALSE(image.LoadBMP(folder.Write("bad.bmp", c.bytes))) << c.name;
        EXPECT_EQ(image.GetBits(), before) << c.name;
        EXPECT_EQ(image.GetWidth(), 4) << c.name;
    }
    // A size field that is too small changes nothing: the rows are read whole.
    ASSERT_TRUE(image.LoadBMP(folder.Write("small-size.bmp", MakeBmp({.width = 5, .height = 3, .fileSizeField = 60}))));
    // Three rows of 15 bytes with 1 of padding. The file really has 102 bytes, although its size
    // field says 60.
    EXPECT_EQ(StoredBytes(image).size(), 48u);
    EXPECT_FALSE(image.LoadBMP(""));
    EXPECT_FALSE(image.LoadBMP((folder.dir / "missing.bmp").string()));
}

// JPEG rows come bottom-up with the DIB padding; writing and reading again
// stays within the codec's loss.
TEST(DibLoaders, JpegDecodesBottomUpAndRoundTripsWithinTolerance) {
    namespace img = vidcraft::image;
    dib_files::TempFolder folder;
    img::Picture picture = dib_files::Gradient(5, 4, img::Layout::Bgr24);
    const std::string path = (folder.dir / "five.jpg").string();
    img::JpegSaveOptions options;
    // Full quality and unreduced chroma keep the loss small enough for the tolerance of 6 below.
    options.quality = 100;
    options.sampling = img::ChromaSampling::S444;
    ASSERT_EQ(img::SaveJpegFile(path, picture, options), img::Status::Ok);
    CQZ_DIB image;
    ASSERT_TRUE(image.LoadFile(path));
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_EQ(image.GetHeight(), 4);  // positive: bottom-up
    EXPECT_EQ(image.GetStride(), 16);  // 3 × 5 + 1
    EXPECT_EQ(image.GetHeader()->bmiHeader.biCompression, BI_RGB);
    for (int y = 0; y < 4; ++y) {
        // The picture stores its top row first and the image its bottom row, so picture row y is
        // stored row 3 - y: row 0 begins at byte 48.
        const uint8_t* stored = image.GetBits() + (3 - y) * 16;
        EXPECT_EQ(stored[15], 0) << y;  // padding cleared
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(stored[3 * x + c], picture.Row(y)[3 * x + c], 6) << x << "," << y << " " << c;
    }
    // A smooth 16 × 16 picture written at quality 0.9 with 2 × 2 chroma and read again.
    CQZ_DIB smooth;
    // The colours change by 4 per pixel at most, so sharing chroma between 2 × 2 pixels costs
    // little and a bound of 8 is enough.
    ASSERT_TRUE(smooth.CreateFromParams(16, 16, 24, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // GetRowPointer counts from the top, so y means the same here as in the GetPixel
            // comparison after the reload.
            uint8_t* p = GetRowPointer(smooth.GetHeader(), smooth.GetBits(), y, 16) + 3 * x;
            p[0] = 100, p[1] = static_cast<uint8_t>(4 * y), p[2] = static_cast<uint8_t>(4 * x);
        }
    const std::string again = (folder.dir / "again.jpg").string();
    ASSERT_TRUE(smooth.WriteJPG(again, 0.9f));
    img::JpegInfo info;
    ASSERT_EQ(img::ReadJpegInfo(dib_files::ReadAll(again), info), img::Status::Ok);
    EXPECT_TRUE(info.ycbcr);
    EXPECT_EQ(info.luma_h, 2);
    EXPECT_EQ(info.luma_v, 2);
    CQZ_DIB reread;
    ASSERT_TRUE(reread.LoadJPG(again));
    // Within 8 per channel.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF a = smooth.GetPixel({x, y}), b = reread.GetPixel({x, y});
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(static_cast<int>((a >> shift) & 0xFF), static_cast<int>((b >> shift) & 0xFF), 8)
                    << x << "," << y;
        }
    // A frame header claiming 60000 × 60000 is refused before any pixel memory is taken.
    std::vector<uint8_t> huge = dib_files::ReadAll(again);
    // Looks for the first baseline or progressive frame header. After the marker come two bytes of
    // length and one of precision, so the height is at i + 5 and the width at i + 7, each with the
    // high byte first; 0xEA60 is 60000. The loop bound keeps the four writes inside the file.
    for (size_t i = 0; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
            break;
        }
    EXPECT_FALSE(reread.LoadFile(folder.Write("huge.jpg", huge)));
    // The refused file leaves the 16 × 16 picture from the earlier load in place.
    EXPECT_EQ(reread.GetWidth(), 16);
    EXPECT_FALSE(CQZ_DIB().WriteJPG(again, 0.5f));  // nothing to write
    CQZ_DIB eight;
    ASSERT_TRUE(eight.CreateFromParams(4, 4, 8, 0));
    EXPECT_FALSE(eight.WriteJPG(again, 0.5f));  // only 24-bit images
}

TEST(DibLoaders, PngTypesLoadAsTheirPixelFormats) {
    namespace img = vidcraft::image;
    dib_files::TempFolder folder;
    const std::pair<const char*, img::Layout> files[] = {
        {"grey.png", img::Layout::Grey8}, {"rgb.png", img::Layout::Bgr24}, {"rgba.png", img::Layout::Bgra32}};
    for (const auto& [name, layout] : files) {
        SCOPED_TRACE(name);
        const img::Picture picture = dib_files::Gradient(3, 2, layout);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(img::EncodePng(picture, bytes), img::Status::Ok);
        const std::string path = folder.Write(name, bytes);
        // The reference has four bytes per pixel with unmultiplied colours, so one comparison
        // serves the three layouts.
        const img::Picture straight = img::ConvertLayout(picture, img::Layout::Bgra32);

        CQZ_DIB premultiplied;
        ASSERT_TRUE(premultiplied.LoadFile(path));
        EXPECT_EQ(premultiplied.GetBitCount(), 32);
        // LoadFile marks the result as having alpha even for the grey and the plain colour file.
        EXPECT_EQ(premultiplied.GetFlags(), QZDIB_FLAG_OWNED | QZDIB_FLAG_ALPHA);
        EXPECT_EQ(premultiplied.GetHeight(), 2);
        CQZ_DIB opaque, plain;
        // The same file through two other loader types: 2 must give 32 bits with each alpha byte
        // at 255, and 0 must give 24 bits.
        qzlibs::graphics::CQZ_DIBLoaderFromGDIPlus type2(path, 2), type0(path, 0);
        ASSERT_TRUE(opaque.LoadWith(type2));
        ASSERT_TRUE(plain.LoadWith(type0));
        EXPECT_EQ(opaque.GetBitCount(), 32);
        EXPECT_FALSE(opaque.HasAlpha());
        EXPECT_EQ(plain.GetBitCount(), 24);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint8_t* s = straight.Row(y) + 4 * x;
                const uint8_t* p = GetRowPointer(premultiplied.GetHeader(), premultiplied.GetBits(), y, 2) + 4 * x;
                const uint8_t* o = GetRowPointer(opaque.GetHeader(), opaque.GetBits(), y, 2) + 4 * x;
                EXPECT_EQ(p[3], s[3]);
                // Colours are stored multiplied by alpha: blue 80 at alpha 168 is 52.7. The
                // expression here cuts that to 52 and a loader may round to 53, hence the
                // tolerance of 1.
                EXPECT_NEAR(p[0], s[0] * s[3] / 255, 1);
                EXPECT_EQ(o[3], 255);
                // The 24-bit form keeps the unmultiplied colour, even in the first column, where
                // the gradient's alpha is 0.
                EXPECT_EQ(plain.GetPixel({x, y}), RGB(s[2], s[1], s[0]));
            }
    }
}

// Every prefix of every fixture fails to load and leaves the image as it was.
TEST(DibLoaders, EveryTruncationOfEveryFixtureFailsCleanly) {
    namespace img = vidcraft::image;
    dib_files::TempFolder folder;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fixtures = {
        {"bmp", MakeBmp({.width = 5, .height = 3})},
        {"bmp", MakeBmp({.width = 9, .height = 2, .bits = 1, .table = dib_files::GreyTable(2)})},
        {"bmp", MakeBmp({.width = 3, .height = 2, .bits = 8, .core = true, .table = dib_files::GreyTable(256)})},
        {"bmp", MakeBmp({.width = 3, .height = 2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F}})},
    };
    std::vector<uint8_t> bytes;
    ASSERT_EQ(img::EncodeJpeg(dib_files::Gradient(5, 4, img::Layout::Bgr24), {}, bytes), img::Status::Ok);
    fixtures.push_back({"jpg", bytes});
    for (img::Layout layout : {img::Layout::Grey8, img::Layout::Bgr24, img::Layout::Bgra32}) {
        ASSERT_EQ(img::EncodePng(dib_files::Gradient(3, 2, layout), bytes), img::Status::Ok);
        fixtures.push_back({"png", bytes});
    }
    CQZ_DIB image;
    // A picture unrelated to the fixtures; it has to survive each failed load in the loops below.
    ASSERT_TRUE(image.CreateFromParams(2, 2, 24, 0));
    const uint8_t* before = image.GetBits();
    for (const auto& [ext, whole] : fixtures) {
        const std::string full = folder.Write("whole." + ext, whole);
        // Loading the whole file first proves that the fixture is good, so a failure further down
        // is due to the cut. The result is also the reference for PNGs that still load.
        CQZ_DIB check;
        ASSERT_TRUE(check.LoadFile(full)) << ext;
        for (size_t n = 0; n < whole.size(); ++n) {
            const std::string path = folder.Write("cut." + ext, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)});
            // PNGs are tried on a separate image first, because a cut one may succeed and would
            // then replace the picture that is being watched.
            CQZ_DIB cut;
            if (ext == "png" && cut.LoadFile(path)) {
                // Only the end chunk missing: the picture is whole.
                ASSERT_GE(n, whole.size() - 12) << "png cut at " << n;
                ASSERT_EQ(std::memcmp(cut.GetBits(), check.GetBits(), static_cast<size_t>(check.GetStride() * 2)), 0);
                continue;
            }
            // A PNG that failed above is loaded once more here, to see that failure leaves an
            // existing picture alone as well.
            ASSERT_FALSE(image.LoadFile(path)) << ext << " cut at " << n << " of " << whole.size();
            ASSERT_EQ(image.GetBits(), before);
        }
    }
}

// Random byte changes to BMP headers and tables: whatever loads is drawable
// and convertible without reading outside its buffers.
TEST(DibLoaders, MutatedBmpsLoadOnlyWhatTheirBuffersHold) {
    dib_files::TempFolder folder;
    const std::vector<uint8_t> seeds[] = {
        MakeBmp({.width = 5, .height = 3, .bits = 8, .table = dib_files::GreyTable(256)}),
        MakeBmp({.width = 3, .height = 2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F}}),
        MakeBmp({.width = 7, .height = 2, .bits = 4, .core = true, .table = dib_files::GreyTable(16)}),
    };
    // The fixed seed gives the same changes on each run, so a failing round can be repeated.
    std::mt19937 random(88);
    LayerSurface surface(16, 16, 0);
    CDC dc;
    dc.AttachTemporary(surface.dc);
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        // The three seeds take turns, 200 rounds each.
        std::vector<uint8_t> bytes = seeds[round % 3];
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Mostly the headers and tables, where the sizes live.
            const size_t at = random() % std::min<size_t>(bytes.size(), 80);
            bytes[at] = static_cast<uint8_t>(random());
        }
        // About one round in four also cuts the file, to a length from 0 up to one byte less than
        // it had, so that sizes and contents disagree.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        CQZ_DIB image;
        // A refusal is a fine outcome and ends the round; the steps below are for images that were
        // accepted.
        if (!image.LoadBMP(folder.Write("m.bmp", bytes))) continue;
        ++loaded;
        // Drawn first in the depth it was loaded with, which uses the changed table or masks, and
        // again after conversion. Results are not compared: the point is that sizes accepted by
        // the loader never lead these calls outside the buffers.
        image.Draw(&dc, 0, 0);
        image.ConvertBitCount(24);
        image.DrawDirect(&dc, 0, 0);
    }
    // Takes the surface's DC out of the wrapper before the two go out of scope.
    dc.AttachTemporary(nullptr);
    // Guards against a loader that refuses everything, with which the loop would pass without
    // drawing once.
    EXPECT_GT(loaded, 0);
}

}  // namespace
