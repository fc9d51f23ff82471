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
    // Records with every field given: shortFolder, shortName, shortVolume, mediaKind,
    // sourceFolder, sourceName, loaded, frameRate, bpmAdaptRealtime, pitch, bpmMultipleToVip,
    // bpmInitial, bpm, flags, parentVideo, folder, fileName, volume.
    const FilePhysical whole{"MEDIA", "ONE.WAV", "VOL", 2, "/source/folder", "one-source.wav", 0, 25.0, 0.0, 0.0, 0.0,
                             0.0, 120.0, 1, "/videos/parent.mp4", "/media/long folder", "one.wav", "Volume label"};
    // Its given fields lie within the first 300 bytes.
    const FilePhysical shortOne{"S", "SHORT.WAV", "SV", 3, "/src", "", 0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, "", "", "", ""};
    std::vector<uint8_t> cut = EncodeFilePhysical(shortOne);
    cut.resize(300);

    // What the cut record holds: its first fields, zeros for the rest, the long names
    // taken from the short ones.
    const FilePhysical expected{"S", "SHORT.WAV", "SV", 3, "/src", "", 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, "", "S", "SHORT.WAV", "SV"};

    const std::vector<FilePhysical> alone = ReadBack(PhysicalListFile({cut}));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(alone[0] == expected);

    const std::vector<FilePhysical> both = ReadBack(PhysicalListFile({EncodeFilePhysical(whole), cut}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[0] == whole);
    EXPECT_TRUE(both[1] == expected) << "the short record took " << both[1].folder << " / " << both[1].fileName;
}

}  // namespace physical_list_test
