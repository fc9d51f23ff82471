// The media list of a project file read back: whole records as written, and a record
// shorter than the layout (an older file's) with the rest of it empty, never the bytes
// of the record read before it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/projects/project_lists.h"
#include "platform/riff/mmio_file.h"

namespace physical_list_test {

constexpr FOURCC kFile = mmioFOURCC('f', 'i', 'l', 'e');

std::string PhysicalListFile(const std::vector<std::vector<uint8_t>>& records) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("physical-list-" + std::to_string(getpid()) + ".bin")).string();
    auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
    EXPECT_TRUE(file);
    MMCKINFO form{}, list{};
    form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
    list.fccType = mmioFOURCC('p', 'h', 'y', 's');
    EXPECT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(file->CreateChunk(&list, MMIO_CREATELIST), MMSYSERR_NOERROR);
    for (const auto& r : records)
        EXPECT_EQ(file->WriteChunk(kFile, r.data(), static_cast<int64_t>(r.size())), MMSYSERR_NOERROR);
    EXPECT_EQ(file->Ascend(&list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(file->Close(), MMSYSERR_NOERROR);
    return path;
}

std::vector<FilePhysical> ReadBack(const std::string& path) {
    std::vector<FilePhysical> records;
    auto file = plat::MmioFile::Open(path, MMIO_READ);
    EXPECT_TRUE(file);
    MMCKINFO form{}, list{};
    list.fccType = mmioFOURCC('p', 'h', 'y', 's');
    EXPECT_EQ(file->Descend(&form, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(file->Descend(&list, &form, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_TRUE(ReadPhysicalList(*file, list, records));
    file.reset();
    std::filesystem::remove(path);
    return records;
}

TEST(PhysicalList, WholeAndShortRecordsReadBackOnTheirOwn) {
    FilePhysical whole;
    whole.shortFolder = "MEDIA";
    whole.shortName = "ONE.WAV";
    whole.shortVolume = "VOL";
    whole.mediaKind = 2;
    whole.sourceFolder = "/source/folder";
    whole.sourceName = "one-source.wav";
    whole.frameRate = 25.0;
    whole.bpm = 120.0;
    whole.flags = 1;
    whole.parentVideo = "/videos/parent.mp4";
    whole.folder = "/media/long folder";
    whole.fileName = "one.wav";
    whole.volume = "Volume label";

    FilePhysical shortOne;
    shortOne.shortFolder = "S";
    shortOne.shortName = "SHORT.WAV";
    shortOne.shortVolume = "SV";
    shortOne.mediaKind = 3;
    shortOne.sourceFolder = "/src";  // within the first 300 bytes
    std::vector<uint8_t> cut = EncodeFilePhysical(shortOne);
    cut.resize(300);

    // What the cut record holds: its first fields, zeros for the rest, the long names
    // taken from the short ones.
    FilePhysical expected;
    expected.shortFolder = expected.folder = "S";
    expected.shortName = expected.fileName = "SHORT.WAV";
    expected.shortVolume = expected.volume = "SV";
    expected.mediaKind = 3;
    expected.sourceFolder = "/src";
    expected.frameRate = 0.0;

    const std::vector<FilePhysical> alone = ReadBack(PhysicalListFile({cut}));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(alone[0] == expected);

    const std::vector<FilePhysical> both = ReadBack(PhysicalListFile({EncodeFilePhysical(whole), cut}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[0] == whole);
    EXPECT_TRUE(both[1] == expected) << "the short record took " << both[1].folder << " / " << both[1].fileName;
}

}  // namespace physical_list_test
