// The small BMP and JPEG readers on files the tests write: every BMP depth,
// the dispatcher's choice and fall-back, short targets and damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/import/image_import.h"
#include "platform/base/byte_order.h"
#include "platform/image/jpeg.h"

namespace {

std::string ImportTempPath(const std::string& name) {
    return ::testing::TempDir() + "/image_import_" + std::to_string(::getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A BMP file: headers, `colours` palette entries (entry i = (i, 2i, 3i)), then `rows` as given.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, int bits, uint32_t colours, const std::vector<uint8_t>& rows,
                             uint32_t compression = 0) {
    std::vector<uint8_t> f(54 + colours * 4, 0);
    f[0] = 'B';
    f[1] = 'M';
    plat::StoreLe32(f, 10, uint32_t(54 + colours * 4));
    plat::StoreLe32(f, 14, 40);
    plat::StoreLe32(f, 18, uint32_t(w));
    plat::StoreLe32(f, 22, uint32_t(h));
    f[26] = 1;
    f[28] = uint8_t(bits);
    plat::StoreLe32(f, 30, compression);
    plat::StoreLe32(f, 46, colours);
    for (uint32_t i = 0; i < colours; ++i) {
        f[54 + i * 4] = uint8_t(i);
        f[55 + i * 4] = uint8_t(2 * i);
        f[56 + i * 4] = uint8_t(3 * i);
    }
    f.insert(f.end(), rows.begin(), rows.end());
    plat::StoreLe32(f, 2, uint32_t(f.size()));
    return f;
}

// Reads a file through the dispatcher into a packed 24-bit bitmap.
struct Imported {
    int32_t code = -1;
    ImageImportInfo info{};
    std::vector<uint8_t> block;
    const uint8_t* Pixel(int32_t x, int32_t rowFromBottom) const {
        const int32_t stride = (info.width * 3 + 3) & ~3;
        return block.data() + 40 + rowFromBottom * stride + x * 3;
    }
};

Imported ImportFile(const std::string& path) {
    Imported out;
    CImageImport import;
    if ((out.code = import.Open(path)) != 0) return out;
    if ((out.code = import.GetInfo(&out.info, 1)) != 0) return out;
    out.block.assign(40 + size_t(out.info.byteSize), 0);
    auto* header = reinterpret_cast<BitmapInfoHeader*>(out.block.data());
    header->biWidth = out.info.width;
    header->biHeight = out.info.height;
    out.code = import.ReadIntoDIB(out.block.data(), int64_t(out.block.size()), nullptr);
    return out;
}

TEST(ImageImport, EveryBmpDepthBecomes24Bits) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t x, row;            // a pixel, row counted from the bottom
        std::vector<uint8_t> bgr;  // what it must hold
    };
    // 1 bit, width 33: 8-byte stored rows, bits past the width ignored.
    std::vector<uint8_t> oneBit(16, 0);
    oneBit[0] = 0x80;      // first pixel of the bottom row set
    oneBit[4] = 0xFF;      // pixel 32 ... bit 7 of byte 4
    oneBit[8 + 4] = 0x7F;  // upper row: pixel 32 clear, the rest of the byte beyond the width
    // 4 bits, width 9: 8-byte stored rows; first byte 0x12.
    std::vector<uint8_t> fourBit = {0x12, 0x34, 0x56, 0x78, 0xF0, 0, 0, 0};
    // 8 bits with 4 palette entries; index 200 lies past them.
    std::vector<uint8_t> eightBit = {3, 200, 0, 0};
    std::vector<uint8_t> sixteen = {0xFF, 0x7F, 0x1F, 0x00};
    std::vector<uint8_t> thirtyTwo = {10, 20, 30, 40, 50, 60, 70, 80};
    std::vector<uint8_t> topDown = {1, 2, 3, 0, 4, 5, 6, 0};  // 1 x 2, top row first
    const Case cases[] = {
        {"1-bit first", MakeBmp(33, 2, 1, 2, oneBit), 0, 0, {255, 255, 255}},
        {"1-bit second", MakeBmp(33, 2, 1, 2, oneBit), 1, 0, {0, 0, 0}},
        {"1-bit last", MakeBmp(33, 2, 1, 2, oneBit), 32, 0, {255, 255, 255}},
        {"1-bit last upper", MakeBmp(33, 2, 1, 2, oneBit), 32, 1, {0, 0, 0}},
        {"4-bit high nibble", MakeBmp(9, 1, 4, 16, fourBit), 0, 0, {1, 2, 3}},
        {"4-bit low nibble", MakeBmp(9, 1, 4, 16, fourBit), 1, 0, {2, 4, 6}},
        {"4-bit ninth", MakeBmp(9, 1, 4, 16, fourBit), 8, 0, {15, 30, 45}},
        {"4-bit default palette", MakeBmp(9, 1, 4, 0, std::vector<uint8_t>(64 + 8, 0)), 0, 0, {0, 0, 0}},
        {"8-bit", MakeBmp(2, 1, 8, 4, eightBit), 0, 0, {3, 6, 9}},
        {"8-bit past the palette", MakeBmp(2, 1, 8, 4, eightBit), 1, 0, {0, 0, 0}},
        {"16-bit white", MakeBmp(2, 1, 16, 0, sixteen), 0, 0, {248, 248, 248}},
        {"16-bit blue", MakeBmp(2, 1, 16, 0, sixteen), 1, 0, {248, 0, 0}},
        {"32-bit", MakeBmp(2, 1, 32, 0, thirtyTwo), 1, 0, {50, 60, 70}},
        {"24-bit top-down bottom", MakeBmp(1, -2, 24, 0, topDown), 0, 0, {4, 5, 6}},
        {"24-bit top-down top", MakeBmp(1, -2, 24, 0, topDown), 0, 1, {1, 2, 3}},
        {"8-bit top-down", MakeBmp(2, -2, 8, 4, {1, 1, 0, 0, 2, 2, 0, 0}), 0, 0, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ImportTempPath("depth.BMP");
        WriteBytes(path, c.file);
        const Imported got = ImportFile(path);
        ASSERT_EQ(got.code, 0);
        const auto* header = reinterpret_cast<const BitmapInfoHeader*>(got.block.data());
        EXPECT_EQ(header->biBitCount, 24);
        EXPECT_GT(header->biHeight, 0);
        EXPECT_EQ(got.info.options, 0);
        const uint8_t* p = got.Pixel(c.x, c.row);
        EXPECT_EQ((std::vector<uint8_t>(p, p + 3)), c.bgr);
        std::remove(path.c_str());
    }
}

TEST(ImageImport, JpegReadsWholeAndRefusesShortTargets) {
    vidcraft::image::Picture picture;
    ASSERT_EQ(vidcraft::image::AllocatePicture(picture, 33, 17, vidcraft::image::Layout::Bgr24, 1 << 20),
              vidcraft::image::Status::Ok);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            uint8_t* p = picture.Row(y) + x * 3;
            p[0] = 40;
            p[1] = uint8_t(y < 8 ? 200 : 60);
            p[2] = 120;
        }
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(vidcraft::image::EncodeJpeg(picture, {95, vidcraft::image::ChromaSampling::S444, true}, jpeg),
              vidcraft::image::Status::Ok);
    const std::string path = ImportTempPath("photo.JPG");
    WriteBytes(path, jpeg);

    CImageImport import;
    ASSERT_EQ(import.Open(path), 0);
    EXPECT_EQ(import.CurrentReader(), 0);
    ImageImportInfo info{};
    ASSERT_EQ(import.GetInfo(&info, 1), 0);
    EXPECT_EQ(info.width, 33);
    EXPECT_EQ(info.height, 17);
    EXPECT_EQ(info.byteSize, 100 * 17);
    EXPECT_EQ(info.options, 0x17);

    BitmapInfoHeader header{};
    std::vector<uint8_t> pixels(size_t(info.byteSize) - 1, 0xAB);
    EXPECT_EQ(import.ReadImage(&header, pixels.data(), int64_t(pixels.size()), nullptr), 3);
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xAB));  // nothing decoded
    EXPECT_EQ(import.CurrentReader(), -1);  // no later reader takes a .JPG name
    CJpgImport direct;
    direct.Open(path);
    EXPECT_EQ(direct.ReadImage(nullptr, pixels.data(), int64_t(pixels.size()), nullptr), 7);
    ASSERT_EQ(import.Open(path), 0);

    pixels.assign(size_t(info.byteSize), 0xAB);
    ASSERT_EQ(import.ReadImage(&header, pixels.data(), int64_t(pixels.size()), nullptr), 0);
    EXPECT_EQ(header.biWidth, 33);
    EXPECT_EQ(header.biHeight, 17);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biSizeImage, uint32_t(info.byteSize));
    // Bottom-up: the first stored row is the picture's bottom (green 60), the last its top (green 200).
    EXPECT_NEAR(pixels[1], 60, 6);
    EXPECT_NEAR(pixels[16 * 100 + 1], 200, 6);
    EXPECT_NEAR(pixels[2], 120, 6);
    EXPECT_EQ(pixels[99], 0);  // row padding
    std::remove(path.c_str());
}

TEST(ImageImport, NamesChooseTheReaderAndAFailedReaderHandsOver) {
    CImageImport none;
    ImageImportInfo info{};
    EXPECT_EQ(none.GetInfo(&info, 1), 5);
    EXPECT_EQ(none.Open(ImportTempPath("x.jpeg")), 3);
    EXPECT_EQ(none.CurrentReader(), -1);
    EXPECT_EQ(none.Open(ImportTempPath("x.png")), 3);
    CJpgImport jpg;
    CBmpImport bmp;
    EXPECT_EQ(jpg.Open("x.jpeg"), 4);
    EXPECT_EQ(bmp.Open("x.jpeg"), 4);
    EXPECT_EQ(bmp.GetInfo(&info, 1), 4);  // a name, but no such file
    EXPECT_EQ(CBmpImport().GetInfo(&info, 1), 5);

    // A BMP named .jpg: the JPEG reader fails, and the BMP reader refuses the name too.
    const std::string disguised = ImportTempPath("disguised.jpg");
    WriteBytes(disguised, MakeBmp(2, 1, 8, 4, {3, 1, 0, 0}));
    CImageImport import(disguised);
    EXPECT_EQ(import.GetInfo(&info, 1), 1);
    EXPECT_EQ(import.CurrentReader(), -1);

    // A missing file and a compressed BMP fail with their codes.
    EXPECT_EQ(ImportFile(ImportTempPath("missing.bmp")).code, 4);
    const std::string rle = ImportTempPath("rle.bmp");
    WriteBytes(rle, MakeBmp(4, 1, 8, 4, {4, 1, 0, 1}, 1));
    EXPECT_EQ(ImportFile(rle).code, 4);
    CBmpImport rleReader;
    rleReader.Open(rle);
    BitmapInfoHeader header{};
    std::vector<uint8_t> pixels(64);
    EXPECT_EQ(rleReader.ReadImage(&header, pixels.data(), 64, nullptr), 4);
    for (const std::string& p : {disguised, rle}) std::remove(p.c_str());
}

TEST(ImageImport, DamagedAndHostileBmpFilesFailCleanly) {
    const std::string path = ImportTempPath("damaged.bmp");
    auto readCode = [&](const std::vector<uint8_t>& file, int64_t targetBytes = 4096) {
        WriteBytes(path, file);
        CBmpImport reader;
        reader.Open(path);
        BitmapInfoHeader header{};
        std::vector<uint8_t> pixels(size_t(targetBytes), 0);
        return reader.ReadImage(&header, pixels.data(), targetBytes, nullptr);
    };
    // Every cut of valid files of each depth fails (the rows are needed to the last byte).
    const std::vector<uint8_t> files[] = {
        MakeBmp(5, 3, 8, 4, std::vector<uint8_t>(24, 1)),
        MakeBmp(9, 2, 4, 16, std::vector<uint8_t>(16, 0x21)),
        MakeBmp(3, 2, 24, 0, std::vector<uint8_t>(24, 7)),
        MakeBmp(3, 2, 32, 0, std::vector<uint8_t>(24, 7)),
    };
    for (const auto& file : files) {
        ASSERT_EQ(readCode(file), 0);
        for (size_t cut = 0; cut < file.size(); ++cut)
            EXPECT_NE(readCode(std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(cut))), 0) << cut;
    }
    // Absurd fields: each refused before memory is taken for it.
    struct Hostile {
        const char* name;
        int32_t w, h;
        int bits;
        uint32_t colours;
    } hostile[] = {
        {"zero width", 0, 3, 8, 4},          {"negative width", -5, 3, 8, 4},
        {"zero height", 5, 0, 8, 4},         {"lowest height", 5, INT32_MIN, 8, 4},
        {"7 bits", 5, 3, 7, 0},              {"too many colours", 5, 3, 8, 257},
        {"4-bit 17 colours", 5, 3, 4, 17},   {"huge", 0x7FFFFFFF, 0x7FFFFFFF, 8, 0},
        {"over 100 MiB", 10000, 10000, 8, 0}, {"32-bit wide", 0x40000000, 1, 32, 0},
    };
    for (const Hostile& h : hostile) {
        const int32_t code = readCode(MakeBmp(h.w, h.h, h.bits, h.colours, std::vector<uint8_t>(64, 1)));
        EXPECT_TRUE(code == 3 || code == 4) << h.name << " " << code;
    }
    // A target smaller than the picture, and a caller's header wanting another size.
    EXPECT_EQ(readCode(MakeBmp(5, 3, 8, 4, std::vector<uint8_t>(24, 1)), 16 * 3 - 1), 7);
    WriteBytes(path, MakeBmp(5, 3, 8, 4, std::vector<uint8_t>(24, 1)));
    CBmpImport reader;
    reader.Open(path);
    BitmapInfoHeader header{40, 6, 3, 1, 24, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> pixels(4096);
    EXPECT_EQ(reader.ReadImage(&header, pixels.data(), 4096, nullptr), 3);
    std::remove(path.c_str());
}

}  // namespace
