/*
 * Checks how picture files are saved, recognised and loaded, using small BMP, JPEG and PNG files
 * written to a temporary folder. The fixture supplies that folder and a patterned 37 x 21 DIB from
 * which many of the files are made; JPEGs with an Exif thumbnail are assembled byte by byte.
 * LoadPictureAsDIB rewrites the caller's pointers, sizes and flags, so the tests preset these and
 * compare them after the call. Damaged files must give either nothing or a DIB that CheckPackedDib
 * accepts, and a recorder collects the error boxes where their text or absence matters.
 */
#include "engine/video/bitmaps/picture_files.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"
#include "platform/image/png.h"
#include "platform/base/tests/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace vidcraft::video;
namespace img = vidcraft::image;

// A JPEG of one shade.
std::vector<uint8_t> PictLoadJpeg(int width, int height, uint8_t shade) {
    img::Picture p;
    EXPECT_EQ(img::AllocatePicture(p, width, height, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
    // Equal blue, green and red give a grey, which JPEG keeps to within a few levels; tests that
    // read it back allow 4.
    std::fill(p.pixels.begin(), p.pixels.end(), shade);
    std::vector<uint8_t> out;
    EXPECT_EQ(img::EncodeJpeg(p, {90, img::ChromaSampling::S420, true}, out), img::Status::Ok);
    return out;
}

// Low byte first, as the "II" mark at the start of the TIFF data promises: 44 becomes 44, 0, 0, 0.
void PictLoadPut32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A camera-style JPEG: an APP1 Exif block whose second directory names the
// thumbnail (tags 513/514), after the JFIF APP0 or straight after the SOI.
// thumbOffset 0 places the thumbnail right after the directory.
std::vector<uint8_t> PictLoadCameraJpeg(const std::vector<uint8_t>& main, const std::vector<uint8_t>& thumb,
                                        bool afterApp0, uint32_t thumbOffset = 0) {
    // Offsets inside the block count from this first byte. The 8 that follows is the first
    // directory's position, right behind the 8-byte header.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
    PictLoadPut32(tiff, 8);
    tiff.insert(tiff.end(), {0, 0});  // first directory: no entries
    // The empty directory takes 2 bytes for its count and 4 for this link, so the next one starts
    // at 8 + 2 + 4 = 14.
    PictLoadPut32(tiff, 14);          // next: the thumbnail's directory
    tiff.insert(tiff.end(), {2, 0});
    for (uint16_t tag : {513, 514}) {
        // An entry is 12 bytes: the tag with its low byte first (513 is 1, 2), type 4 for a 32-bit
        // value, a count of 1 and the value.
        tiff.insert(tiff.end(), {static_cast<uint8_t>(tag & 0xFF), static_cast<uint8_t>(tag >> 8), 4, 0});
        PictLoadPut32(tiff, 1);
        // Tag 513 holds the thumbnail's offset and 514 its length. The directory ends at 14 + 2 +
        // 2 * 12 + 4 = 44, which is where the thumbnail is appended; another offset makes the
        // entry point elsewhere while the bytes stay there.
        PictLoadPut32(tiff, tag == 513 ? (thumbOffset != 0 ? thumbOffset : 44u) : static_cast<uint32_t>(thumb.size()));
    }
    // A zero link ends the chain of directories.
    PictLoadPut32(tiff, 0);
    tiff.insert(tiff.end(), thumb.begin(), thumb.end());
    // The segment length counts its own 2 bytes, the 6 of the Exif mark and the TIFF data, but not
    // the marker. It is stored high byte first in 16 bits, so a thumbnail may have at most 65535 -
    // 52 = 65483 bytes.
    const size_t length = 2 + 6 + tiff.size();
    std::vector<uint8_t> app1 = {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF),
                                 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    size_t at = 2;
    if (afterApp0) {
        EXPECT_EQ(main[3], 0xE0);
        // The APP0 length counts from byte 4, so the segment ends at 4 + length: with the usual
        // 16, the Exif block goes in at byte 20.
        at = 4 + (size_t{main[4]} << 8 | main[5]);
    }
    std::vector<uint8_t> out(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), main.begin() + static_cast<std::ptrdiff_t>(at), main.end());
    return out;
}


class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // the pattern is the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "vidcraft-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        dib_ = CreateFilledPackedDIB(37, 21, 24, kThumbnailMemType, 0, &size_);
        uint8_t* p = DibPixels(dib_);
        // The pattern repeats after 251 bytes while a row takes 112, so neighbouring rows differ
        // and a shifted or swapped row is noticed. The padding byte of each row is filled too,
        // which is why comparisons stop at 37 * 3 bytes.
        for (int64_t i = 0; i < Header()->biSizeImage; ++i) p[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    void TearDown() override {
        FreePackedDIB(dib_, size_);
        // The setting outlives the test object; putting it back to 0 keeps a quality chosen in one
        // test out of the next.
        SetScannerJpegQuality(0);
        fs::remove_all(dir_);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    BitmapInfoHeader* Header() const { return static_cast<BitmapInfoHeader*>(dib_); }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is closed at the end of the statement and can be
        // read at once.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
    void* dib_ = nullptr;
    int64_t size_ = 0;
};

TEST_F(PictureFilesTest, BmpRoundTripsThroughThePictureReader) {
    const std::string path = PathOf("a.bmp");
    ASSERT_EQ(SaveDIBAsBMPFile(path, Header(), DibPixels(dib_)), 0);
    // 54 is the 14-byte file header plus the 40-byte info header; the image is 112 * 21 = 2352
    // bytes.
    EXPECT_EQ(Bytes(path).size(), 54u + Header()->biSizeImage);
    EXPECT_EQ(DetectPictureFormat(path), PictureFormat::Bmp);
    img::Picture back;
    ASSERT_EQ(img::LoadPictureFile(path, {}, back), img::Status::Ok);
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 21);
    // A source row is 111 bytes padded to 112, while the picture read back is walked by its own
    // stride.
    const size_t row = static_cast<size_t>(DibRowBytes(37, 24));
    for (size_t y = 0; y < 21; ++y)  // the pixels of each row; the padding is the reader's
        EXPECT_EQ(0, std::memcmp(back.pixels.data() + y * back.stride, DibPixels(dib_) + y * row, 37 * 3)) << y;

    // A missing header and a folder that does not exist give the same code, E_FAIL, which is
    // negative as a signed 32-bit number.
    EXPECT_EQ(SaveDIBAsBMPFile(path, nullptr, DibPixels(dib_)), static_cast<int32_t>(0x80004005));
    EXPECT_EQ(SaveDIBAsBMPFile(PathOf("missing/a.bmp"), Header(), DibPixels(dib_)),
              static_cast<int32_t>(0x80004005));
}

TEST_F(PictureFilesTest, JpegQualityComesFromTheCallTheSettingOr75) {
    auto saved = [&](const char* name, int quality) {
        EXPECT_TRUE(SaveDIBAsJPEGFile(PathOf(name), Header(), DibPixels(dib_), quality));
        return Bytes(PathOf(name));
    };
    const auto q75 = saved("q75.jpg", 75), q90 = saved("q90.jpg", 90);
    // If both qualities gave the same bytes, the comparisons below could not tell which one was
    // used.
    ASSERT_NE(q75, q90);
    // Neither the call nor the setting names a quality, so 75 applies. Once the setting is 90, a
    // call with -1 takes it, while a positive quality in the call still wins.
    EXPECT_EQ(saved("default.jpg", 0), q75);
    SetScannerJpegQuality(90);
    EXPECT_EQ(saved("setting.jpg", -1), q90);
    EXPECT_EQ(saved("given.jpg", 75), q75);
    EXPECT_EQ(DetectPictureFormat(PathOf("q75.jpg")), PictureFormat::Jpeg);

    int64_t greySize = 0;
    void* grey = CreatePackedDIB(8, 8, 8, kThumbnailMemType, &greySize);
    // Only the bit depth differs from the DIB that was saved above: an 8-bit one is refused.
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
    // Byte 14 follows the file header and is the low byte of the info header's size, 40 in the
    // saved file. Its upper bytes are zero, so changing this one sets the whole size.
    core[14] = 12;
    auto strange = bmp;  // a header of a size no version has is not
    strange[14] = 100;
    auto later = bmp;  // the later headers (52 to 124 bytes) are the picture library's
    later[14] = 64;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureFormat format;
    };
    // The same JPEG bytes count as a picture under .jpg and .JPEG but not under .qzc, .QZC2, .psd
    // or .tif, so the extension can veto the content. The opposite holds as well: a .jpg name does
    // not help a file that is cut or holds no JPEG.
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
        {"later.bmp", later, PictureFormat::Library},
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
    // A fixed seed produces the same damage on each run, so a failure can be repeated from the
    // name and index in its message.
    std::mt19937 rng(35);
    for (const char* name : {"s.jpg", "s.bmp", "s.png"}) {
        const auto whole = Bytes(PathOf(name));
        std::vector<std::vector<uint8_t>> damaged;
        // The cuts leave one byte, one byte less than a BMP file header, a part of the BMP info
        // header, half the file, and all but the last byte.
        for (size_t cut : {size_t{1}, size_t{13}, size_t{30}, whole.size() / 2, whole.size() - 1})
            damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        for (int i = 0; i < 12; ++i) {
            // The position is limited to the first 120 bytes or the file's length, if shorter.
            // Each XOR value is 1 to 255 and so changes its byte, though two hits on one byte can
            // cancel out.
            auto flipped = whole;
            // Flips in the headers, where the sizes and markers live.
            for (int k = 0; k < 4; ++k)
                flipped[rng() % std::min<size_t>(flipped.size(), 120)] ^= static_cast<uint8_t>(1 + rng() % 255);
            damaged.push_back(flipped);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            // name + 1 drops the "s" and keeps the extension, giving "damaged.jpg" and the like;
            // detection depends on the extension. The file is overwritten for each variant.
            const std::string path = PathOf(std::string("damaged") + (name + 1));
            Write(path, damaged[i]);
            (void)DetectPictureFormat(path);
            int64_t size = 0;
            void* dib = nullptr;
            void* alpha = nullptr;
            int64_t alphaSize = 0;
            // Set again for each file because the call changes the flags.
            uint32_t flags = LOADPIC_QUIET_OPEN;
            if (LoadPictureAsDIB(&dib, &size, &alpha, &alphaSize, path.c_str(), &flags)) {
                FreePackedDIB(alpha, alphaSize);
                EXPECT_NE(CheckPackedDib(dib, size), nullptr) << name << " " << i;
                FreePackedDIB(dib, size);
            }
            // The same damaged file is also loaded through the DIB class, which must have a real
            // width if it reports success.
            CQZ_DIB object;
            if (object.LoadFile(path)) {
                EXPECT_GT(object.GetWidth(), 0) << name << " " << i;
            }
        }
    }
}

// The load flags: header only and thumbnail, what each format makes of them
// and which bits come back set.
TEST_F(PictureFilesTest, LoadFlagsGiveHeadersThumbnailsOrWholePictures) {
    // Picture and thumbnail differ in size and shade, so the result shows which of the two was
    // decoded.
    const auto main = PictLoadJpeg(64, 48, 200), thumb = PictLoadJpeg(16, 8, 40);
    Write(PathOf("plain.jpg"), main);
    Write(PathOf("camera.jpg"), PictLoadCameraJpeg(main, thumb, true));
    Write(PathOf("exif-first.jpg"), PictLoadCameraJpeg(main, thumb, false));
    // The thumbnail's offset points far beyond the file; the loader must then ignore it and give
    // the whole picture.
    Write(PathOf("thumb-past-end.jpg"), PictLoadCameraJpeg(main, thumb, true, 0x7FFFFF00u));
    ASSERT_EQ(SaveDIBAsBMPFile(PathOf("a.bmp"), Header(), DibPixels(dib_)), 0);
    img::Picture picture;
    ASSERT_EQ(img::LoadPictureFile(PathOf("a.bmp"), {}, picture), img::Status::Ok);
    ASSERT_EQ(img::SavePngFile(PathOf("a.png"), picture), img::Status::Ok);
    constexpr uint32_t kOther = 0x40000;  // a bit of the caller's, passed through
    // A request bit that comes back set means that form was delivered. Header only works for the
    // JPEG; BMP and PNG fail and clear the bit, unless the thumbnail bit is set too, as in the
    // third case, which gives the whole picture. Without a usable thumbnail the thumbnail bit is
    // cleared and the full size arrives.
    struct Case {
        const char* file;
        uint32_t flags;
        bool ok;
        uint32_t flagsAfter;
        int32_t width, height;
        bool headerOnly;
    } cases[] = {
        {"plain.jpg", LOADPIC_HEADER_ONLY | kOther, true, LOADPIC_HEADER_ONLY | kOther, 64, 48, true},
        {"a.bmp", LOADPIC_HEADER_ONLY, false, 0, 0, 0, false},
        {"a.bmp", LOADPIC_HEADER_ONLY | LOADPIC_THUMBNAIL, true, 0, 37, 21, false},
        {"a.png", LOADPIC_HEADER_ONLY, false, 0, 0, 0, false},
        {"a.png", LOADPIC_THUMBNAIL | kOther, true, kOther, 37, 21, false},
        {"camera.jpg", LOADPIC_THUMBNAIL, true, LOADPIC_THUMBNAIL, 16, 8, false},
        {"exif-first.jpg", LOADPIC_THUMBNAIL, true, LOADPIC_THUMBNAIL, 16, 8, false},
        {"camera.jpg", 0, true, 0, 64, 48, false},
        {"plain.jpg", LOADPIC_THUMBNAIL, true, 0, 64, 48, false},
        {"thumb-past-end.jpg", LOADPIC_THUMBNAIL, true, 0, 64, 48, false},
    };
    for (const Case& c : cases) {
        uint32_t flags = c.flags;
        // Preset to values no success or failure should leave behind, so a refused load has to
        // reset both itself.
        void* colour = reinterpret_cast<void*>(1);
        int64_t size = -1;
        EXPECT_EQ(LoadPictureAsDIB(&colour, &size, nullptr, nullptr, PathOf(c.file).c_str(), &flags), c.ok)
            << c.file << " " << c.flags;
        EXPECT_EQ(flags, c.flagsAfter) << c.file << " " << c.flags;
        if (!c.ok) {
            EXPECT_EQ(colour, nullptr);
            EXPECT_EQ(size, 0);
            continue;
        }
        ASSERT_NE(colour, nullptr);
        const auto* h = static_cast<const BitmapInfoHeader*>(colour);
        EXPECT_EQ(h->biWidth, c.width) << c.file;
        EXPECT_EQ(h->biHeight, c.height) << c.file;
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biSizeImage, DibImageBytes(c.width, c.height, 24)) << c.file;
        // A header alone is 40 bytes although its biSizeImage describes the full image, 192 * 48 =
        // 9216 bytes for plain.jpg, so the packed check applies only to blocks that hold pixels.
        if (c.headerOnly)
            EXPECT_EQ(size, 40);
        else
            EXPECT_NE(CheckPackedDib(colour, size), nullptr) << c.file;
        FreePackedDIB(colour, size);
    }
    // The thumbnail holds the thumbnail's pixels, not the picture's.
    uint32_t flags = LOADPIC_THUMBNAIL;
    void* colour = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(LoadPictureAsDIB(&colour, &size, nullptr, nullptr, PathOf("camera.jpg").c_str(), &flags));
    // The thumbnail's shade is 40 and the picture's 200, so a tolerance of 4 covers the JPEG loss
    // without confusing them.
    EXPECT_NEAR(DibPixels(colour)[0], 40, 4);
    FreePackedDIB(colour, size);
}

// PNG transparency becomes an 8-bit plane only when some pixel is not fully
// transparent; without a colour pointer the call only tests the file.
TEST_F(PictureFilesTest, PngAlphaPlanesAndTheReadabilityTest) {
    img::Picture rgba;
    ASSERT_EQ(img::AllocatePicture(rgba, 5, 3, img::Layout::Bgra32, img::kDefaultMaxPixels), img::Status::Ok);
    rgba.has_alpha = true;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Bytes are blue, green, red and alpha. With alpha 0 everywhere, the first file is
            // fully transparent.
            uint8_t* p = rgba.Row(y) + 4 * x;
            p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 0;
        }
    ASSERT_EQ(img::SavePngFile(PathOf("clear.png"), rgba), img::Status::Ok);
    // Byte 4 * 2 + 3 = 11 is the alpha of the third pixel; this single change is what makes the
    // second file yield a plane.
    rgba.Row(0)[4 * 2 + 3] = 128;  // top row, third pixel
    ASSERT_EQ(img::SavePngFile(PathOf("alpha.png"), rgba), img::Status::Ok);

    void* colour = nullptr;
    // Starts non-null so that the null expected below must have been written by the call.
    void* alpha = reinterpret_cast<void*>(1);
    int64_t colourSize = 0, alphaSize = 0;
    ASSERT_TRUE(LoadPictureAsDIB(&colour, &colourSize, &alpha, &alphaSize, PathOf("clear.png").c_str(), nullptr));
    EXPECT_EQ(alpha, nullptr);
    EXPECT_EQ(alphaSize, 0);
    // The red value survives although the pixel is fully transparent: the colours are kept, not
    // multiplied by alpha.
    EXPECT_EQ(DibPixels(colour)[2], 30);
    FreePackedDIB(colour, colourSize);

    ASSERT_TRUE(LoadPictureAsDIB(&colour, &colourSize, &alpha, &alphaSize, PathOf("alpha.png").c_str(), nullptr));
    ASSERT_NE(alpha, nullptr);
    const auto* h = CheckPackedDib(alpha, alphaSize);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(h->biWidth, 5);
    // Five 8-bit pixels are padded to 8 bytes, so the top row starts at 2 * 8 and the changed
    // pixel is byte 18.
    EXPECT_EQ(DibPixels(alpha)[2 * DibRowBytes(5, 8) + 2], 128);  // bottom-up: the top row is last
    EXPECT_EQ(DibPixels(alpha)[0], 0);
    FreePackedDIB(colour, colourSize);
    FreePackedDIB(alpha, alphaSize);

    // No colour pointer: a readability test that keeps nothing (LSan watches).
    EXPECT_TRUE(LoadPictureAsDIB(nullptr, nullptr, &alpha, &alphaSize, PathOf("alpha.png").c_str(), nullptr));
    // The file has a usable alpha plane, yet the pointer is set to null: without a colour pointer
    // no plane is handed out either.
    EXPECT_EQ(alpha, nullptr);
    // The same JPEG bytes are no picture under ".qzc".
    Write(PathOf("a.qzc"), PictLoadJpeg(8, 8, 1));
    Write(PathOf("a.jpg"), PictLoadJpeg(8, 8, 1));
    EXPECT_FALSE(LoadPictureAsDIB(nullptr, nullptr, nullptr, nullptr, PathOf("a.qzc").c_str(), nullptr));
    EXPECT_TRUE(LoadPictureAsDIB(nullptr, nullptr, nullptr, nullptr, PathOf("a.jpg").c_str(), nullptr));
    EXPECT_FALSE(LoadPictureAsDIB(nullptr, nullptr, nullptr, nullptr, "", nullptr));
}

// Hostile BMP files: each is refused with its "Graphic Error" number shown,
// nothing kept; an unopenable file is reported unless the caller asked quiet.
TEST_F(PictureFilesTest, BmpErrorsShowTheirGraphicErrorNumber) {
    ASSERT_EQ(SaveDIBAsBMPFile(PathOf("a.bmp"), Header(), DibPixels(dib_)), 0);
    const auto good = Bytes(PathOf("a.bmp"));
    // Overwrites four bytes in a copy of the good file: offset 14 is the info header's size and 18
    // the width. The value is stored in the machine's byte order, low byte first as BMP needs it.
    auto withField = [&](size_t at, uint32_t value) {
        auto v = good;
        std::memcpy(v.data() + at, &value, 4);
        return v;
    };
    // Problems with the header itself show a number, while sizes that do not fit the data are
    // refused without a box. A width of 65000 would need over 4 MB of pixels, and the file has
    // 2352 bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* shown;  // null: refused quietly (trace only)
    } cases[] = {
        {"header cut in the info header", {good.begin(), good.begin() + 30}, "Graphic Error # 14 !"},
        {"header size 100", withField(14, 100), "Graphic Error # 15 !"},
        {"width 0", withField(18, 0), nullptr},
        {"pixels cut short", {good.begin(), good.end() - 40}, nullptr},
        {"wider than the file holds", withField(18, 65000), nullptr},
    };
    // Must exist before the first load so that the boxes land in its list.
    message_box_test::ScopedMessageBoxRecorder recorder;
    auto& boxes = recorder.ui;
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& box : boxes.shown) out.push_back(box.text);
        return out;
    };
    for (const Case& c : cases) {
        Write(PathOf("bad.bmp"), c.bytes);
        // Emptied for each case, so the list holds only what this load showed.
        boxes.shown.clear();
        void* colour = nullptr;
        int64_t size = 7;
        EXPECT_FALSE(LoadPictureAsDIB(&colour, &size, nullptr, nullptr, PathOf("bad.bmp").c_str(), nullptr))
            << c.what;
        EXPECT_EQ(colour, nullptr);
        EXPECT_EQ(size, 0);
        if (c.shown != nullptr)
            EXPECT_EQ(texts(), std::vector<std::string>{c.shown}) << c.what;
        else
            EXPECT_TRUE(boxes.shown.empty()) << c.what;
    }
    boxes.shown.clear();
    // The flag silences the box for a file that cannot be opened, not the failure itself; the same
    // call without flags shows number 11.
    uint32_t quiet = LOADPIC_QUIET_OPEN;
    EXPECT_FALSE(LoadPictureAsDIB(nullptr, nullptr, nullptr, nullptr, PathOf("absent.bmp").c_str(), &quiet));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(LoadPictureAsDIB(nullptr, nullptr, nullptr, nullptr, PathOf("absent.bmp").c_str(), nullptr));
    EXPECT_EQ(texts(), std::vector<std::string>{"Graphic Error # 11 !"});
}

// The JPEG test by size limit and reader; the frame loader's flags and its
// quiet opening whatever the caller asked.
TEST_F(PictureFilesTest, JpegTestAndPicturesAsFrames) {
    const auto jpeg = PictLoadJpeg(32, 16, 90);
    Write(PathOf("a.jpg"), jpeg);
    Write(PathOf("a.tif"), jpeg);
    ASSERT_EQ(SaveDIBAsBMPFile(PathOf("a.bmp"), Header(), DibPixels(dib_)), 0);
    // The limit is exclusive: a limit of size + 1 accepts the file and one of exactly its size
    // does not. -1 means no limit, and 0 refuses the file.
    const auto size = static_cast<int64_t>(jpeg.size());
    // a.tif holds the same JPEG bytes as a.jpg; it passes only when libraryOnly is false, so that
    // flag decides whether the extension can rule the content out.
    struct Case {
        const char* file;
        int64_t maxSize;
        bool libraryOnly, jpeg;
    } cases[] = {
        {"a.jpg", -1, true, true},           {"a.jpg", size + 1, true, true}, {"a.jpg", size, true, false},
        {"a.jpg", 0, false, false},          {"a.tif", -1, true, false},      {"a.tif", -1, false, true},
        {"a.bmp", -1, false, false},         {"absent.jpg", -1, false, false}, {"", -1, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsJpegPictureFile(c.file[0] ? PathOf(c.file) : "", c.maxSize, c.libraryOnly), c.jpeg)
            << c.file << " " << c.maxSize << " " << c.libraryOnly;

    // An object asks about its media project's folder and file name.
    auto media = std::make_unique<ProjektInfo>();
    PlayListEntry object{};
    EXPECT_FALSE(IsObjectJpegPicture(&object, -1, true));  // no media project
    // The entry holds a plain pointer and media keeps the ownership. Project, file name and folder
    // are filled in one after the other, so each check before the last lacks exactly one more
    // piece.
    object.ple_Projekt = media.get();
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "a.jpg");
    EXPECT_FALSE(IsObjectJpegPicture(&object, -1, true));  // no folder
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s", dir_.string().c_str());
    EXPECT_TRUE(IsObjectJpegPicture(&object, -1, true));
    EXPECT_FALSE(IsObjectJpegPicture(&object, size, true));
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "a.bmp");
    EXPECT_FALSE(IsObjectJpegPicture(&object, -1, false));
    EXPECT_FALSE(IsObjectJpegPicture(nullptr, -1, false));

    // Stays in place for the rest of the test and is not emptied, so the check at the end covers
    // all the frame loads.
    message_box_test::ScopedMessageBoxRecorder recorder;
    uint32_t flags = LOADPIC_THUMBNAIL | 0x40000;
    IQZVideoFrame* frame = LoadPictureAsVideoFrame(PathOf("a.jpg"), &flags);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(flags, 0x40000u);  // no thumbnail in the file: cleared, the caller's bit kept
    int32_t wh[2] = {};
    frame->GetDimensions(wh);
    EXPECT_EQ(wh[0], 32);
    EXPECT_EQ(wh[1], 16);
    // Bits hold the file's shade of 90, within what JPEG may lose.
    EXPECT_NEAR(frame->GetBits()[0], 90, 4);
    EXPECT_EQ(frame->GetAlphaBits(), nullptr);
    // The caller holds a reference to the frame and has to give it back; both successful loads
    // here do so.
    frame->Release();

    frame = LoadPictureAsVideoFrame(PathOf("a.bmp"), nullptr);
    ASSERT_NE(frame, nullptr);
    // The frame's rows use the same 112-byte spacing and order as the DIB, so one offset serves
    // both sides.
    const size_t row = static_cast<size_t>(DibRowBytes(37, 24));
    for (size_t y = 0; y < 21; ++y)  // the padding is the reader's
        EXPECT_EQ(std::memcmp(frame->GetBits() + y * row, DibPixels(dib_) + y * row, 37 * 3), 0) << y;
    frame->Release();

    // A header alone makes no frame and leaks nothing; the flag says what came back.
    flags = LOADPIC_HEADER_ONLY;
    EXPECT_EQ(LoadPictureAsVideoFrame(PathOf("a.jpg"), &flags), nullptr);
    EXPECT_EQ(flags, LOADPIC_HEADER_ONLY);
    // Opening failures stay quiet; LOADPIC_QUIET_OPEN comes back as given.
    flags = 0;
    // The flags did not ask for a quiet opening, yet no box may appear, and the 0 passed in must
    // come back without the quiet bit.
    EXPECT_EQ(LoadPictureAsVideoFrame(PathOf("absent.bmp"), &flags), nullptr);
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(recorder.ui.shown.empty());
}

}  // namespace
