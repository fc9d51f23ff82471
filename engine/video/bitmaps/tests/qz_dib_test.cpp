#include "engine/video/bitmaps/qz_dib.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/picture_files.h"

namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(picture.Width(), 9);
    EXPECT_EQ(picture.Height(), 5);
    EXPECT_EQ(picture.Pixels()[0], 0x33);  // blue first; the fill was a COLORREF
    EXPECT_EQ(picture.Pixels()[2], 0x11);
    ASSERT_TRUE(picture.LoadFile((dir / "a.jpeg").string()));
    EXPECT_NEAR(picture.Pixels()[0], 0x33, 4);
    // A width of 9 pads each row by one byte, which the JPEG path clears.
    EXPECT_EQ(picture.Pixels()[27], 0);
    EXPECT_EQ(picture.Pixels()[28 + 27], 0);
    // A bitmap made black, filled and stretched into.
    CQZ_DIB made;
    ASSERT_TRUE(made.Create(3, 2));
    EXPECT_EQ(made.Pixels()[3 * 3 + 4], 0);
    made.Fill(0x0000FF);
    EXPECT_EQ(made.Pixels()[2], 0xFF);
    EXPECT_EQ(made.Pixels()[0], 0x00);
    ASSERT_TRUE(made.StretchFrom(picture, {0, 0, 9, 5}, {0, 0, 3, 2}));
    EXPECT_NEAR(made.Pixels()[0], 0x33, 6);
    EXPECT_FALSE(made.StretchFrom(picture, {0, 0, 10, 5}, {0, 0, 3, 2}));
    for (const char* name : {"a.gif", "wrong.jpg", "missing.png", "noextension"})
        EXPECT_FALSE(picture.LoadFile((dir / name).string())) << name;
    EXPECT_EQ(picture.Width(), 9);  // the JPEG stays
    // JPEGs of one size in turn, and a damaged one that leaves the last.
    void* green = CreateFilledPackedDIB(9, 5, 24, kThumbnailMemType, 0x0000FF00, nullptr);
    ASSERT_TRUE(vidcraft::video::SaveDIBAsJPEGFile((dir / "b.jpg").string(), static_cast<const BitmapInfoHeader*>(green),
                                                   DibPixels(green), 95));
    FreePackedDIB(green, PackedDibSize(*static_cast<const BitmapInfoHeader*>(green)));
    {
        std::ifstream in(dir / "b.jpg", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(dir / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    ASSERT_TRUE(picture.LoadFile((dir / "b.jpg").string()));
    EXPECT_NEAR(picture.Pixels()[1], 0xFF, 4);
    ASSERT_TRUE(picture.LoadFile((dir / "a.jpeg").string()));
    ASSERT_TRUE(picture.LoadFile((dir / "b.jpg").string()));
    EXPECT_FALSE(picture.LoadFile((dir / "cut.jpg").string()));
    EXPECT_NEAR(picture.Pixels()[1], 0xFF, 4);
    EXPECT_NEAR(picture.Pixels()[0], 0x00, 4);
    FreePackedDIB(dib, size);
    fs::remove_all(dir);
}

}  // namespace
