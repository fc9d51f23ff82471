// The pool of skin images over real BMP and PNG files written by the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/dib_list.h"
#include "platform/image/picture_file.h"

namespace dib_list_test {

namespace fs = std::filesystem;

// The pool is tested on real files: the writers put a BMP, a PNG or raw bytes into a temporary
// folder and return the path, which the tests hand to AcquireImage. The folder name joins the
// process id and the test name, so runs side by side do not share files, and it goes with its
// contents in TearDown. Both tests follow the entries, use counts and byte total as images are
// acquired, released and refused.
class DIBList : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vidcraft_dib_list_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string WriteBmp(const std::string& name, int width, int height, int bits) {
        CQZ_DIB image;
        EXPECT_TRUE(image.CreateFromParams(width, height, bits, 0));
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(image.WriteBMP(path));
        return path;
    }
    std::string WritePng(const std::string& name) {
        vidcraft::image::Picture picture;
        picture.width = 3;
        picture.height = 2;
        picture.layout = vidcraft::image::Layout::Bgra32;
        // Three pixels of four bytes give rows of 12 bytes, and two such rows give the 24 bytes
        // assigned below.
        picture.stride = 12;
        picture.pixels.assign(24, 0x80);
        picture.has_alpha = true;
        const std::string path = (folder_ / name).string();
        EXPECT_EQ(vidcraft::image::SavePngFile(path, picture), vidcraft::image::Status::Ok);
        return path;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        // The stream is a temporary that ends with this statement, so the bytes are flushed and
        // the file closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path folder_;
};

TEST_F(DIBList, OneImagePerFileWithUseCountsAndKeep) {
    CQZ_DIBList pool;
    const std::string bmp = WriteBmp("skin.bmp", 4, 2, 24);
    CQZ_DIB* first = pool.AcquireImage(bmp, false);
    ASSERT_NE(first, nullptr);
    // Another spelling of the same file finds the same entry.
    CQZ_DIB* second = pool.AcquireImage((folder_ / "." / "skin.bmp").string(), false);
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool.Loads(), 1u);
    EXPECT_EQ(pool.UseCount(first), 2);
    // Four pixels of 24 bits make 12 bytes a row with no padding; two rows are 24 bytes, and with
    // the 40 on top the image counts 64. The second holder adds nothing.
    EXPECT_EQ(pool.TotalBytes(), 2u * 24 * 4 / 8 + 40);
    EXPECT_TRUE(pool.ReleaseImage(&second));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(pool.Size(), 1u);
    EXPECT_TRUE(pool.ReleaseImage(&first));
    EXPECT_EQ(pool.Size(), 0u);  // the last holder let go
    EXPECT_EQ(pool.TotalBytes(), 0u);

    CQZ_DIB* kept = pool.AcquireImage(bmp, true);
    ASSERT_NE(kept, nullptr);
    // ReleaseImage clears the pointer it is given, so a copy is released and the address in kept
    // stays for the comparison below.
    CQZ_DIB* holder = kept;
    EXPECT_TRUE(pool.ReleaseImage(&holder));
    EXPECT_EQ(pool.Size(), 1u);  // kept at use count 0
    EXPECT_EQ(pool.AcquireImage(bmp, false), kept);
    // The first load was dropped with its last holder, so the kept acquire had to load again;
    // acquiring the kept entry loads nothing.
    EXPECT_EQ(pool.Loads(), 2u);

    // Names are exact: another case is another file (missing here).
    std::string upper = bmp;
    // The last eight characters are "skin.bmp", so this changes only the four before the dot and
    // leaves the folder as it is.
    upper.replace(upper.size() - 8, 4, "SKIN");
    EXPECT_EQ(pool.AcquireImage(upper, false), nullptr);

    CQZ_DIB* png = pool.AcquireImage(WritePng("face.png"), false);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetWidth(), 3);
    int index = -1;
    EXPECT_EQ(pool.FindImageEntry(png, &index)->image.get(), png);
    EXPECT_EQ(index, 1);  // insertion order
    ASSERT_NE(pool.FindImageByName(bmp, &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pool.FindImageByName("nothing.bmp", &index), nullptr);
    EXPECT_EQ(index, -1);
    const uint64_t both = pool.TotalBytes();
    // The BMP still has one use from the last acquire, so removal by index does not wait for the
    // count to reach zero.
    pool.RemoveImageAt(0);
    EXPECT_EQ(pool.TotalBytes(), both - (2u * 24 * 4 / 8 + 40));
    pool.RemoveImageAt(5);  // outside: nothing
    EXPECT_EQ(pool.Size(), 1u);
    pool.ClearImages();
    EXPECT_EQ(pool.Size(), 0u);
    EXPECT_EQ(pool.TotalBytes(), 0u);
}

TEST_F(DIBList, BadNamesAndStrangeImagesLeaveThePoolUnchanged) {
    CQZ_DIBList pool;
    CQZ_DIB* held = pool.AcquireImage(WriteBmp("a.bmp", 2, 2, 32), false);
    ASSERT_NE(held, nullptr);
    // The file name alone has 260 characters, so the path is over the limit whatever the temporary
    // folder is called.
    const std::string longName = (folder_ / std::string(260, 'x')).string();
    // The cut BMP gives its length of 6 explicitly, because the zero bytes in the literal would
    // otherwise end the string early.
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"empty", ""},
        {"missing", (folder_ / "missing.png").string()},
        {"not a picture", Write("broken.bmp", "BM but not really")},
        {"cut BMP", Write("cut.bmp", std::string("BM\x46\0\0\0", 6))},
        {"folder", folder_.string()},
        {"over 259 bytes", longName},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pool.AcquireImage(c.name, false), nullptr) << c.what;
        EXPECT_EQ(pool.Size(), 1u) << c.what;
        EXPECT_EQ(pool.UseCount(held), 1) << c.what;
    }
    // An image the pool did not hand out is refused, and its holder keeps its pointer instead of
    // being cleared.
    CQZ_DIB stranger;
    CQZ_DIB* strangerHolder = &stranger;
    EXPECT_FALSE(pool.ReleaseImage(&strangerHolder));
    EXPECT_EQ(strangerHolder, &stranger);
    CQZ_DIB* none = nullptr;
    EXPECT_FALSE(pool.ReleaseImage(&none));
    EXPECT_FALSE(pool.ReleaseImage(nullptr));
    EXPECT_EQ(pool.Size(), 1u);
}

}  // namespace dib_list_test
