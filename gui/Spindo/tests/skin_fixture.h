#pragma once
// A program data folder of its own for the player kit's tests: the skin INI
// file "bitmaps/default/surface.ini" written by the test and a skin bitmap
// folder, with $VIDCRAFT_DATA_DIR pointing at it for the fixture's life.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

namespace spindo_test {

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-spindo-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Spelled as a user's unpacked copy might be: found without case.
        skinFolder_ = root_ + "/bitmaps/default";
        std::filesystem::create_directories(skinFolder_);
        setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(root_);
    }

    void WriteSkin(const std::string& text) {
        std::ofstream(skinFolder_ + "/surface.ini", std::ios::binary | std::ios::trunc) << text;
    }
    std::string MakeFolder(const std::string& name) {
        const std::string path = root_ + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    // A 24-bit picture whose pixel (x, y) is (x * 10, y * 10, 200) in BGR.
    static vidcraft::image::Picture Pattern(int width, int height) {
        using namespace vidcraft::image;
        Picture picture;
        EXPECT_EQ(AllocatePicture(picture, width, height, Layout::Bgr24, 1u << 20), Status::Ok);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = picture.Row(y);
            for (int x = 0; x < width; ++x) {
                row[x * 3 + 0] = static_cast<uint8_t>(x * 10);
                row[x * 3 + 1] = static_cast<uint8_t>(y * 10);
                row[x * 3 + 2] = 200;
            }
        }
        return picture;
    }
    static void WriteBmp(const std::string& path, int width, int height) {
        ASSERT_EQ(vidcraft::image::SaveBmpFile(path, Pattern(width, height)), vidcraft::image::Status::Ok);
    }
    static void WriteJpeg(const std::string& path, int width, int height) {
        ASSERT_EQ(vidcraft::image::SaveJpegFile(path, Pattern(width, height), {}), vidcraft::image::Status::Ok);
    }

    std::string root_;
    std::string skinFolder_;
};

}  // namespace spindo_test
