/*
 * Saves a small patterned bitmap as BMP, JPEG and PNG in a temporary directory, then checks what
 * the format detector and the picture readers make of those files. The fixture owns the directory
 * and the source bitmap, and the tests derive their inputs from it: exact copies, renamed copies,
 * truncated copies and copies with altered bytes. PNG input takes a detour, because the PNG writer
 * needs a picture object: the bitmap is saved as BMP, loaded back and then written as PNG. The
 * JPEG quality setting lives outside the fixture, so teardown resets it before another test runs.
 */
#include "engine/video/picture_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/video/qz_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"
#include "platform/image/png.h"

namespace {

namespace fs = std::filesystem;
using namespace vidcraft::video;
namespace img = vidcraft::image;

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vidcraft-pictures-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so the directory name is
        // valid for dir_ only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // At 24 bits a width of 37 needs 111 bytes, which row alignment to four bytes makes 112,
        // so row padding is exercised too.
        dib_ = CreateFilledPackedDIB(37, 21, 24, kThumbnailMemType, 0, &size_);
        uint8_t* p = DibPixels(dib_);
        // The pattern repeats every 251 bytes, which doesn't divide evenly into rows of 112: row 0
        // starts with 0, row 1 with 112 * 7 % 251 = 31. Shifted or swapped rows therefore show up
        // in a comparison.
        for (int64_t i = 0; i < Header()->biSizeImage; ++i) p[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    void TearDown() override {
        FreePackedDIB(dib_, size_);
        SetScannerJpegQuality(0);
        fs::remove_all(dir_);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // A packed DIB begins with its header, so the block's address is also the header's.
    BitmapInfoHeader* Header() const { return static_cast<BitmapInfoHeader*>(dib_); }
    // A file that can't be opened yields an empty vector, not an error.
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a caller reads them. Opening also truncates, so a reused path keeps nothing of
        // its earlier content.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
    void* dib_ = nullptr;
    // Filled in at creation and needed again by FreePackedDIB.
    int64_t size_ = 0;
};

TEST_F(PictureFilesTest, BmpRoundTripsThroughThePictureReader) {
    const std::string path = PathOf("a.bmp");
    ASSERT_EQ(SaveDIBAsBMPFile(path, Header(), DibPixels(dib_)), 0);
    // 54 is the 14-byte file header plus the 40-byte info header; the pixel block follows, row
    // padding included.
    EXPECT_EQ(Bytes(path).size(), 54u + Header()->biSizeImage);
    EXPECT_EQ(DetectPictureFormat(path), PictureFormat::Bmp);
    img::Picture back;
    ASSERT_EQ(img::LoadPictureFile(path, {}, back), img::Status::Ok);
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 21);
    const size_t row = static_cast<size_t>(DibRowBytes(37, 24));
    for (size_t y = 0; y < 21; ++y)  // the pixels of each row; the padding is the reader's
        EXPECT_EQ(0, std::memcmp(back.pixels.data() + y * back.stride, DibPixels(dib_) + y * row, 37 * 3)) << y;

    EXPECT_EQ(SaveDIBAsBMPFile(path, nullptr, DibPixels(dib_)), static_cast<int32_t>(0x80004005));
    // The subdirectory is never created, so the file can't be opened for writing.
    EXPECT_EQ(SaveDIBAsBMPFile(PathOf("missing/a.bmp"), Header(), DibPixels(dib_)),
              static_cast<int32_t>(0x80004005));
}

TEST_F(PictureFilesTest, JpegQualityComesFromTheCallTheSettingOr75) {
    auto saved = [&](const char* name, int quality) {
        EXPECT_TRUE(SaveDIBAsJPEGFile(PathOf(name), Header(), DibPixels(dib_), quality));
        return Bytes(PathOf(name));
    };
    const auto q75 = saved("q75.jpg", 75), q90 = saved("q90.jpg", 90);
    // Were the two qualities to give equal bytes, the comparisons below couldn't tell which one
    // had been used.
    ASSERT_NE(q75, q90);
    EXPECT_EQ(saved("default.jpg", 0), q75);
    SetScannerJpegQuality(90);
    // With the setting at 90, a quality of -1 falls back to it, while the explicit 75 in the next
    // call overrides it.
    EXPECT_EQ(saved("setting.jpg", -1), q90);
    EXPECT_EQ(saved("given.jpg", 75), q75);
    EXPECT_EQ(DetectPictureFormat(PathOf("q75.jpg")), PictureFormat::Jpeg);

    int64_t greySize = 0;
    void* grey = CreatePackedDIB(8, 8, 8, kThumbnailMemType, &greySize);
    // An 8-bit bitmap is refused by the JPEG writer, which reports false.
    EXPECT_FALSE(SaveDIBAsJPEGFile(PathOf("grey.jpg"), static_cast<BitmapInfoHeader*>(grey), DibPixels(grey), 0));
    FreePackedDIB(grey, greySize);
}

TEST_F(PictureFilesTest, DetectionByContentAndExtension) {
    ASSERT_TRUE(SaveDIBAsJPEGFile(PathOf("p.jpg"), Header(), DibPixels(dib_), 80));
    const auto jpeg = Bytes(PathOf("p.jpg"));
    ASSERT_EQ(SaveDIBAsBMPFile(PathOf("p.bmp"), Header(), DibPixels(dib_)), 0);
    auto bmp = Bytes(PathOf("p.bmp"));
    img::Picture picture;
    ASSERT_EQ(img::LoadPictureFile(PathOf("p.bmp"), {}, picture), img::Status::Ok);
    ASSERT_EQ(img::SavePngFile(PathOf("p.png"), picture), img::Status::Ok);

    auto core = bmp;  // a 12-byte core header is a bitmap too
    // Byte 14 is the low byte of the little-endian header size, just after the file header.
    // Changing 40 to 12 here leaves the rest of the file as it was.
    core[14] = 12;
    auto strange = bmp;  // a 64-byte header is not
    strange[14] = 64;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureFormat format;
    };
    // The same JPEG bytes appear under several names, so a differing answer can come from the
    // extension alone, whatever its letter case. The noise and truncated rows show the reverse: a
    // picture extension doesn't make up for unusable content.
    const Case cases[] = {
        {"same.jpg", jpeg, PictureFormat::Jpeg},
        {"same.JPEG", jpeg, PictureFormat::Jpeg},
        {"cache.qzc", jpeg, PictureFormat::None},
        {"cache.QZC2", jpeg, PictureFormat::None},
        {"layers.psd", jpeg, PictureFormat::None},
        {"scan.tif", jpeg, PictureFormat::None},
        {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), PictureFormat::None},
        {"core.bmp", core, PictureFormat::Bmp},
        {"strange.bmp", strange, PictureFormat::None},
        {"short.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20), PictureFormat::None},
        {"p2.png", Bytes(PathOf("p.png")), PictureFormat::Library},
        {"noise.jpg", std::vector<uint8_t>(300, 0x5A), PictureFormat::None},
        {"empty.png", {}, PictureFormat::None},
    };
    for (const Case& c : cases) {
        Write(PathOf(c.name), c.bytes);
        EXPECT_EQ(DetectPictureFormat(PathOf(c.name)), c.format) << c.name;
        EXPECT_EQ(IsPictureFile(PathOf(c.name)), c.format != PictureFormat::None) << c.name;
    }
    EXPECT_FALSE(IsPictureFile(PathOf("absent.jpg")));
    EXPECT_FALSE(IsPictureFile(""));
}

// Damaged files: cut short or with seeded byte flips, each reader answers
// "not a picture" or gives a sound bitmap; ASan and LSan watch for reads past
// the file and for memory left behind.
TEST_F(PictureFilesTest, DamagedFilesGiveNothingOrASoundBitmap) {
    ASSERT_TRUE(SaveDIBAsJPEGFile(PathOf("s.jpg"), Header(), DibPixels(dib_), 80));
    ASSERT_EQ(SaveDIBAsBMPFile(PathOf("s.bmp"), Header(), DibPixels(dib_)), 0);
    img::Picture picture;
    ASSERT_EQ(img::LoadPictureFile(PathOf("s.bmp"), {}, picture), img::Status::Ok);
    ASSERT_EQ(img::SavePngFile(PathOf("s.png"), picture), img::Status::Ok);
    // A fixed seed makes mt19937 produce the same sequence on every run, so a failing variant can
    // be reproduced from the name and index in the message.
    std::mt19937 rng(35);
    for (const char* name : {"s.jpg", "s.bmp", "s.png"}) {
        const auto whole = Bytes(PathOf(name));
        std::vector<std::vector<uint8_t>> damaged;
        // For the BMP, 13 bytes end one short of the file header and 30 fall inside the info
        // header. The last two cuts lose half the file and its final byte.
        for (size_t cut : {size_t{1}, size_t{13}, size_t{30}, whole.size() / 2, whole.size() - 1})
            damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        for (int i = 0; i < 12; ++i) {
            // Each variant starts from the intact file, so flips don't accumulate. The XOR value
            // lies between 1 and 255, never 0, so a single flip always changes its byte.
            auto flipped = whole;
            // Flips in the headers, where the sizes and markers live.
            for (int k = 0; k < 4; ++k)
                flipped[rng() % std::min<size_t>(flipped.size(), 120)] ^= static_cast<uint8_t>(1 + rng() % 255);
            damaged.push_back(flipped);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            // Skipping the leading "s" keeps the extension: "s.jpg" becomes "damaged.jpg".
            const std::string path = PathOf(std::string("damaged") + (name + 1));
            Write(path, damaged[i]);
            (void)DetectPictureFormat(path);
            int64_t size = 0;
            void* dib = LoadPictureAsDIB(path.c_str(), kPictureReaderFullQuality, &size);
            // Null is an accepted answer for damaged input; a returned bitmap must pass the check
            // against its reported size and is then freed here.
            if (dib != nullptr) {
                EXPECT_NE(CheckPackedDib(dib, size), nullptr) << name << " " << i;
                FreePackedDIB(dib, size);
            }
            // A new object for each variant keeps one load's state from reaching the next.
            CQZ_DIB object;
            if (object.LoadFile(path)) EXPECT_GT(object.Width(), 0) << name << " " << i;
        }
    }
}

}  // namespace
