/*
 * Runs CSCSICD against a disc image from the fixture and compares tracks, texts and audio bytes
 * with what the image holds. Each test creates the image before asking for the drive, since
 * ImageDrive finds it by scanning. The other checks cover failures: a track that does not exist,
 * bad read arguments, a removed disc, an unknown target and drive functions that an image lacks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/cd/drive_map.h"
#include "platform/cd/scsi_cd.h"
#include "platform/cd/tests/cd_image_fixture.h"

namespace scsi_cd_test {

TDriveInfo ImageDrive() {
    CMapDrive map(1);
    // Returns a copy, as the record belongs to the local map. With no drive found the caller gets
    // a default record instead of a null dereference.
    return map.GetMaxDrives() > 0 ? *map.GetInfo(0) : TDriveInfo{};
}

TEST(CdDrive, ReadsTheTableOfContentsAndCdText) {
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    ASSERT_EQ(cd.ReadMaxTracks(), 4);
    EXPECT_EQ(cd.GetCDName(), "Test Disc");
    EXPECT_EQ(cd.GetCDArtist(), "Test Artist");
    for (int n = 1; n <= 4; ++n) {
        const cd_fixture::TrackLayout& layout = image.Tracks()[static_cast<size_t>(n - 1)];
        TTrackList t;
        t.number = static_cast<uint8_t>(n);
        ASSERT_EQ(cd.ReadTrackInfo(t), 1) << n;
        EXPECT_EQ(t.number, n);
        EXPECT_EQ(t.start, layout.start) << n;
        EXPECT_EQ(t.length, layout.length) << n;
        EXPECT_EQ(t.data != 0, layout.data) << n;
        EXPECT_EQ(std::string(t.title), layout.title) << n;
    }
    TTrackList second;
    second.number = 2;
    cd.ReadTrackInfo(second);
    EXPECT_EQ(second.copyProtected, 0);  // its copy permission flag is set
    EXPECT_STREQ(second.artist, "Artist 2");
    TTrackList none;
    none.number = 9;
    EXPECT_EQ(cd.ReadTrackInfo(none), 0);
    EXPECT_NE(cd.Lasterror(), 0);
}

TEST(CdDrive, AudioSectorsAreTheImageBytes) {
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    std::vector<uint8_t> buffer(10 * kCdSectorBytes);
    ASSERT_EQ(cd.ReadAudioSectors(370, 10, buffer.data()), 1);
    const std::string expected = image.BinBytes(370, 10);
    // Equal sizes are asserted first, so the comparison below cannot run past the shorter buffer.
    ASSERT_EQ(expected.size(), buffer.size());
    EXPECT_EQ(std::memcmp(buffer.data(), expected.data(), buffer.size()), 0);
    EXPECT_EQ(cd.ReadAudioSectors(-1, 1, buffer.data()), 0);
    EXPECT_EQ(cd.ReadAudioSectors(0, 1, nullptr), 0);
}

TEST(CdDrive, MediumChangesAreSeenOnce) {
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    EXPECT_EQ(cd.GetDriveState().mediumPresent, 1);
    EXPECT_EQ(cd.HasMediumChanged(), 0);
    image.Remove();
    EXPECT_EQ(cd.GetDriveState().mediumPresent, 0);
    // Asking reports the change and uses it up, so the next call gives 0; the GetDriveState call
    // just before must not use it up.
    EXPECT_EQ(cd.HasMediumChanged(), 1);
    EXPECT_EQ(cd.HasMediumChanged(), 0);
    EXPECT_EQ(cd.ReadMaxTracks(), 0);
    EXPECT_EQ(cd.Lasterror(), kCdErrNoCd);
    image.Insert();
    EXPECT_EQ(cd.HasMediumChanged(), 1);
    EXPECT_EQ(cd.ReReadToc(), 1);
    EXPECT_EQ(cd.ReadMaxTracks(), 4);
}

TEST(CdDrive, ADriveMissingFromTheDeviceListIsNotFound) {
    cd_fixture::CdImage image;
    TDriveInfo info = ImageDrive();
    info.target = 3;
    CSCSICD cd(info);
    EXPECT_EQ(cd.ReadMaxTracks(), 0);
    EXPECT_EQ(cd.Lasterror(), kCdErrDriveNotFound);
    EXPECT_EQ(cd.CdioHandle(), nullptr);
}

TEST(CdDrive, ImagesHaveNoDriveAudioOrTray) {
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    EXPECT_EQ(cd.GetSpeedCount(), 0);
    EXPECT_EQ(cd.PlayAudio(0, 75), 0);
    EXPECT_EQ(cd.EjectDisc(), 0);
    // Left uninitialised: the call has to write element 1 even though it returns 0, or the last
    // check reads an undefined value.
    int32_t status[7];
    EXPECT_EQ(cd.GetAudioStatus(status), 0);
    EXPECT_EQ(status[1], 0);
}

}  // namespace scsi_cd_test
