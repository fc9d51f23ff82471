// The file size estimate of wave projects and the room check on the target's
// file system: the estimate's parts (and sizes beyond 32 bits that must not
// wrap), the exact margin of 1000 bytes with the question and its answers,
// a folder that can never be made, and a real small tmpfs where this run may
// mount one.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/arranger/media/wave_project_size.h"
#include "core/dialogs/requester_ui.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/fs/volume.h"

namespace wave_project_size_test {
namespace {

using projekt_test::FakeFreeSpace;

class WaveProjectSizeTest : public projekt_test::ProjektFixture {};

TEST(WaveProjectSizeEstimate, PartsAddUpAndLargeProjectsDoNotWrap) {
    struct Case {
        int32_t bits, channels;
        int64_t frames;
        uint32_t flags;
        bool existing;
        int64_t bytes;
    };
    constexpr uint32_t kDisk = SI_FLAG_DISK, kHeaders = SI_FLAG_WAVFILE, kDouble = SI_FLAG_STEREO;
    const Case cases[] = {
        // 176,400 data bytes + 1,378 disk index + 36 header; 2 x 40 per-channel headers.
        {16, 2, 44100, kDisk, true, 177814},
        {16, 2, 44100, kDisk | kHeaders, true, 177894},
        {16, 2, 44100, kDisk, false, 177778},
        {16, 2, 44100, kHeaders, true, 176436},  // per-channel headers only on disk projects
        {8, 1, 1000, 0, false, 1000},
        {24, 1, 1000, 0, false, 4000},           // 24 bits are held in 4 bytes
        {16, 1, 1000, kDouble, true, 4036},
        {16, 1, 1024, SI_FLAG_EXTERNAL_READER, true, 2048 / 128 + 2048 / 8},
        // An hour and a bit of 8-channel 32-bit audio: about 6.4 GB, above 2 GiB.
        {32, 8, 200000000, kDisk, true, 6400000000 + 50000000 + 36},
        {32, 8, INT32_MAX, kDisk | kHeaders | kDouble, true,
         int64_t{64} * INT32_MAX + int64_t{64} * INT32_MAX / 128 + 36 + 8 * 40},
        {0, 2, 100, 0, true, 0},
        {16, 0, 100, 0, true, 0},
        {16, 2, 0, 0, true, 0},
        {33, 2, 100, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits x " << c.channels << " x " << c.frames << " flags "
                                        << c.flags);
        EXPECT_EQ(WaveFileSizeEstimate(c.bits, c.channels, c.frames, c.flags, c.existing), c.bytes);
    }
}

TEST_F(WaveProjectSizeTest, AProjectIsEstimatedFromItsChannelsAndLength) {
    ProjektParams p = WaveParams("Take.wav", "", SI_FLAG_RAM, 2, 44100);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(EstimateWaveProjectFileSize(pi), 176436);
    // The same project as a hard-disk project with one header per channel.
    pi->pi_CreateFlags = SI_FLAG_DISK | SI_FLAG_WAVFILE;
    EXPECT_EQ(EstimateWaveProjectFileSize(pi), 177894);
    pi->pi_CreateFlags = SI_FLAG_DISK;
    EXPECT_EQ(EstimateWaveProjectFileSize(pi), 177814);
    EXPECT_EQ(EstimateWaveProjectFileSize(nullptr), 0);

    // A new project has no header yet.
    const std::string folder = TempFolder();
    ProjektParams disk = WaveParams("New.wav", folder.c_str(), SI_FLAG_DISK, 2, 44100);
    EXPECT_EQ(EstimateNewWaveProjectFileSize(disk), 177778);
}

TEST_F(WaveProjectSizeTest, TheEstimatePlusAThousandBytesPassesAndOneByteLessAsks) {
    const std::string folder = TempFolder();
    FakeFreeSpace disk(177814 + 1000);
    EXPECT_TRUE(CheckRoomForBytes(folder, 177814));
    EXPECT_TRUE(requesters_.Shown().empty());
    ASSERT_EQ(disk.asked.size(), 1u);
    EXPECT_EQ(disk.asked[0], folder);

    plat::VolumeInfo volume;
    ASSERT_TRUE(plat::GetVolumeInfo(folder, volume));
    disk.free = 177814 + 999;
    // Without a user the question is answered "Cancel"; then each button.
    for (const int button : {0, 2, 1}) {
        requesters_.Reset();
        if (button != 0) requesters_.Script(RequesterAction::Press(button));
        EXPECT_EQ(CheckRoomForBytes(folder, 177814), button == 1) << button;
        const std::vector<ShownRequester> shown = requesters_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Warning!\nThe free disk space on drive '" + volume.mountPoint +
                                     "' is\n178.813 bytes, but this project requires\n177.814 bytes!");
        EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(WaveProjectSizeTest, SixGigabytesAreComparedWithoutWrapping) {
    // A 6.4 GB estimate read as 32 bits would be about 2.1 GB, which 3 GB free would pass.
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Long.wav", folder.c_str(), SI_FLAG_DISK, 8, 200000000);
    p.sp_Bits = 32;
    FakeFreeSpace disk(int64_t{3} << 30);
    EXPECT_FALSE(CheckDiskSpaceForProject(nullptr, &p));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("requires\n6.450.000.000 bytes!"), std::string::npos)
        << requesters_.Shown()[0].text;
    disk.free = int64_t{7} << 30;
    requesters_.Reset();
    EXPECT_TRUE(CheckDiskSpaceForProject(nullptr, &p));
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(WaveProjectSizeTest, AFolderWithoutAnExistingAncestorFolderIsNotFound) {
    // Folders that do not exist yet are asked about by the one they would be made in.
    const std::string deep = TempPath("not/yet/there");
    EXPECT_EQ(NearestExistingFolder(deep), TempFolder());
    EXPECT_EQ(NearestExistingFolder(TempFolder()), TempFolder());
    EXPECT_EQ(NearestExistingFolder(""), std::filesystem::current_path().string());

    // A file where a folder would have to be: the folder can never be made.
    std::ofstream(TempPath("plain.txt")) << "x";
    const std::string blocked = TempPath("plain.txt/sub");
    EXPECT_EQ(NearestExistingFolder(blocked), "");
    FakeFreeSpace disk(int64_t{1} << 40);
    EXPECT_FALSE(CheckRoomForBytes(blocked, 10));
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{blocked + ": Path not found !"});
    EXPECT_TRUE(disk.asked.empty());

    // A file system that cannot be asked is the same.
    boxes_.texts.clear();
    disk.answers = false;
    EXPECT_FALSE(CheckRoomForBytes(deep, 10));
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{deep + ": Path not found !"});
    EXPECT_TRUE(requesters_.Shown().empty());
}

// A real, small file system: its own free space decides, and the question
// names its mount point. Only where this run may mount one.
TEST_F(WaveProjectSizeTest, ASmallTmpfsDecidesByItsOwnFreeSpace) {
    const std::string mountPoint = TempPath("small");
    std::filesystem::create_directory(mountPoint);
    if (geteuid() != 0 || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the fake free space covers the margins";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    plat::FreeSpace space;
    ASSERT_TRUE(plat::GetFreeSpace(mountPoint, space));
    const int64_t free = static_cast<int64_t>(space.availableToUser);
    ASSERT_GT(free, 1000);
    const std::string folder = mountPoint + "/projects/new";  // not made yet
    EXPECT_TRUE(CheckRoomForBytes(folder, free - 1000));
    EXPECT_TRUE(requesters_.Shown().empty());
    EXPECT_FALSE(CheckRoomForBytes(folder, free - 999));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("drive '" + mountPoint + "'"), std::string::npos)
        << requesters_.Shown()[0].text;
}

}  // namespace
}  // namespace wave_project_size_test
