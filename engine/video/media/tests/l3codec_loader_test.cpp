// The Layer-3 codec loader: absent by default, found only in the module
// folders it is given, a stand-in codec module copied into a temporary
// module folder, the driver table's answers and the texts logged for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/log/tests/logger_test_support.h"
#include "engine/video/media/l3codec_loader.h"

namespace l3codec_loader_test {
namespace {

namespace fs = std::filesystem;

class L3CodecLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetL3CodecTraceSink([this](const std::string& line) { lines.push_back(line); });
        SetCodecModuleFolders({folder.Path(), other.Path()});
        driversBefore = AcmDriverCount();
    }
    void TearDown() override {
        SetCodecModuleFolders({});
        SetL3CodecTraceSink(nullptr);
        EXPECT_EQ(AcmDriverCount(), driversBefore);
    }
    // Copies a built module into a module folder under the codec's file name.
    static void Install(const std::string& built, const logger_test::TempFolder& into) {
        fs::path from = built;
        if (from.is_relative()) from = fs::read_symlink("/proc/self/exe").parent_path() / from;
        fs::copy_file(from, fs::path(into.Path()) / "l3codecp.so", fs::copy_options::overwrite_existing);
    }

    logger_test::TempFolder folder, other;
    std::vector<std::string> lines;
    int driversBefore = 0;
};

TEST_F(L3CodecLoaderTest, WithoutTheCodecFileTheLoaderStaysEmpty) {
    CL3CodecPLoader loader;
    EXPECT_EQ(loader.IsLoaded(), 0);
    EXPECT_EQ(loader.DriverId(), nullptr);
    EXPECT_EQ(loader.Unload(), 0);
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(AcmDriverCount(), driversBefore);
    // A codec file in a folder that is not a module folder is never found.
    Install(TEST_L3CODEC_MODULE, folder);
    SetCodecModuleFolders({other.Path()});
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(loader.IsLoaded(), 0);
}

TEST_F(L3CodecLoaderTest, TheCodecInAModuleFolderIsAddedAndASecondLoadReplacesIt) {
    Install(TEST_L3CODEC_MODULE, other);  // the second folder is searched too
    {
        CL3CodecPLoader loader;
        ASSERT_EQ(loader.IsLoaded(), 1);
        HACMDRIVERID first = loader.DriverId();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(AcmDriverCount(), driversBefore + 1);

        EXPECT_TRUE(loader.Load());
        EXPECT_EQ(AcmDriverCount(), driversBefore + 1);  // the earlier driver went first
        EXPECT_EQ(acmDriverRemove(first, 0), MMSYSERR_INVALHANDLE);
        EXPECT_NE(loader.DriverId(), nullptr);
        EXPECT_TRUE(lines.empty());
    }
    // Destruction removed the driver (checked in TearDown).
}

TEST_F(L3CodecLoaderTest, ARefusedDriverIsLoggedAndLeavesTheLoaderEmpty) {
    Install(TEST_L3CODEC_REFUSING_MODULE, folder);
    CL3CodecPLoader loader;
    EXPECT_EQ(loader.IsLoaded(), 0);
    EXPECT_EQ(lines, std::vector<std::string>{"The driver is not enabled.\n"});

    // A module without the driver entry point.
    lines.clear();
    Install(TEST_PLUGIN_MODULE, folder);
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(lines, std::vector<std::string>{"At least one parameter is invalid.\n"});
    EXPECT_EQ(loader.IsLoaded(), 0);
}

TEST(L3CodecLoaderTexts, EachLoggedResultHasItsText) {
    const struct {
        MMRESULT result;
        const char* text;
    } texts[] = {{3, "The driver is not enabled.\n"},
                 {5, "The specified handle is invalid.\n"},
                 {7, "The system is unable to allocate resources.\n"},
                 {10, "At least one flag is invalid.\n"},
                 {11, "At least one parameter is invalid.\n"},
                 {0, nullptr},
                 {1, nullptr},
                 {8, nullptr}};
    for (const auto& t : texts) {
        const char* got = AcmDriverAddResultText(t.result);
        if (t.text == nullptr) {
            EXPECT_EQ(got, nullptr) << t.result;
        } else {
            EXPECT_STREQ(got, t.text) << t.result;
        }
    }
}

}  // namespace
}  // namespace l3codec_loader_test
