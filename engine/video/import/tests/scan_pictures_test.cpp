// Scanned pictures: JPEG sides made multiples of 4 (cut or widened in white),
// numbered names that never overwrite, and the scan settings' quality edit
// and slider.
#include "engine/video/import/scan_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/picture_file.h"

namespace scan_pictures_test {

namespace fs = std::filesystem;

class ScanPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "scan-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string folder_;
};

// A red bitmap (bottom-up, rows padded to 4 bytes) whose top row is blue.
std::vector<uint8_t> Pixels(int32_t w, int32_t h) {
    const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> p(row * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = &p[static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3];
            if (y == h - 1) px[0] = 255; else px[2] = 255;
        }
    return p;
}

TEST_F(ScanPictures, JpegSidesBecomeMultiplesOfFour) {
    struct Case {
        int32_t w, h;
        bool crop;
        int32_t outW, outH;
    };
    const Case cases[] = {
        {641, 481, true, 640, 480},  // top row and right column dropped
        {3, 10, true, 4, 12},        // too narrow to cut: widened in white
        {3, 10, false, 4, 12},
        {5, 5, false, 8, 8},
        {640, 480, true, 640, 480},
        {8, 4, false, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        BitmapInfoHeader header{};
        header.biSize = sizeof header;
        header.biWidth = c.w;
        header.biHeight = c.h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        const std::vector<uint8_t> pixels = Pixels(c.w, c.h);
        const std::string path = folder_ + "/scan.jpg";
        ASSERT_TRUE(SaveScanAsJpeg(&header, pixels.data(), path, c.crop));
        vidcraft::image::Picture back;
        ASSERT_EQ(vidcraft::image::LoadPictureFile(path, {}, back), vidcraft::image::Status::Ok);
        EXPECT_EQ(back.width, c.outW);
        EXPECT_EQ(back.height, c.outH);
        // Bottom-up: row outH - 1 is the top. The bottom-left pixel is the picture's.
        const uint8_t* bottomLeft = back.pixels.data();
        EXPECT_GT(bottomLeft[2], 200) << "red kept";
        if (c.outW > c.w) {  // white columns at the right of the top row
            const uint8_t* right = back.pixels.data() + (back.height - 1) * back.stride + (back.width - 1) * 3;
            EXPECT_GT(right[0] + right[1] + right[2], 3 * 200);
        }
        if (c.outH > c.h) {  // white rows at the bottom: the picture moved up
            EXPECT_GT(bottomLeft[1], 200);
        }
        if (c.crop && c.outH < c.h) {  // the blue top row is gone
            const uint8_t* top = back.pixels.data() + (back.height - 1) * back.stride;
            EXPECT_GT(top[2], 200);
        }
    }
    BitmapInfoHeader grey{};
    grey.biWidth = 4;
    grey.biHeight = 4;
    grey.biBitCount = 8;
    const std::vector<uint8_t> bytes(16);
    EXPECT_FALSE(SaveScanAsJpeg(&grey, bytes.data(), folder_ + "/grey.jpg", false));
    EXPECT_FALSE(SaveScanAsJpeg(nullptr, bytes.data(), folder_ + "/none.jpg", false));
}

TEST_F(ScanPictures, NumberedNamesNeverOverwrite) {
    EXPECT_EQ(MakeScanPicturePath(folder_, "Photo", kScanFormatBmp, false), folder_ + "/Photo.bmp");
    EXPECT_EQ(MakeScanPicturePath(folder_, "Photo", kScanFormatJpeg, true), folder_ + "/Photo000.jpg");
    std::ofstream(folder_ + "/Photo000.jpg") << "x";
    std::ofstream(folder_ + "/Photo001.jpg") << "x";
    EXPECT_EQ(MakeScanPicturePath(folder_, "Photo", kScanFormatJpeg, true), folder_ + "/Photo002.jpg");
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Photo%03d.jpg", n);
        std::ofstream(folder_ + name) << "x";
    }
    EXPECT_EQ(MakeScanPicturePath(folder_, "Photo", kScanFormatJpeg, true), "");
    EXPECT_EQ(MakeScanPicturePath(folder_, "Photo", kScanFormatBmp, true), folder_ + "/Photo000.bmp");
    EXPECT_EQ(MakeScanPicturePath("", "Photo", kScanFormatBmp, true), "");
}

TEST(ScanSettings, QualityFromTheEditAndTheSlider) {
    ScanSettingsState s(kScanFormatBmp, true, 75);
    struct Slide {
        int position, quality;
    };
    for (const Slide& c : {Slide{0, 10}, Slide{100, 100}, Slide{50, 55}, Slide{-5, 10}}) {
        s.OnSliderMoved(c.position);
        EXPECT_EQ(s.Quality(), c.quality) << c.position;
    }
    EXPECT_EQ(s.Format(), kScanFormatJpeg);  // moving the slider asks for JPEG

    ScanSettingsState e(kScanFormatBmp, false, 75);
    struct Edit {
        const char* typed;
        const char* shown;
        int quality;
    };
    const Edit edits[] = {{"5", "75", 75}, {"101", "75", 75}, {"abc", "75", 75}, {"", "75", 75},
                          {"90", "90", 90}, {"10", "10", 10}, {"100", "100", 100}};
    for (const Edit& c : edits) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(e.OnQualityEdited(c.typed), c.shown);
        EXPECT_EQ(e.Quality(), c.quality);
    }
    EXPECT_EQ(e.SliderPosition(), 100);
    EXPECT_EQ(e.Format(), kScanFormatBmp);  // typing keeps the format
}

}  // namespace scan_pictures_test
