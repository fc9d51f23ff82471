/*
 * Checks the readers and writers of the small settings chunks: audio slots, description, title
 * area and backup state. The fixture writes a form around whatever chunks a test supplies, then
 * walks over its children and hands each one to a reader. Hand-built chunks with false sizes, slot
 * numbers and lengths show which damage makes a reader refuse and which only costs data. A chunk
 * cut off inside its fixed part is refused, whereas missing audio data leaves the slot empty.
 */
#include "model/records/file_settings_chunks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace file_settings_chunks_test {

class SettingsChunkFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-fsc-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/p.vpj";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Calls read on every child of the form; false at the first refused one.
    template <class Read>
    bool ReadAll(Read read) {
        auto file = plat::MmioFile::Open(path_, MMIO_READ);
        MMCKINFO form{};
        if (!file || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return false;
        MMCKINFO child{};
        // A failed Descend is the normal end of the walk and counts as success, so false comes
        // only from a file or form that cannot be opened, or from a reader.
        while (file->Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
            if (!read(*file, child)) return false;
            // Moves to the end of the chunk however much of it was read; otherwise the next
            // Descend would start in the middle of its data.
            file->Ascend(&child, 0);
        }
        return true;
    }
    template <class Write>
    void WriteForm(Write write) {
        auto file = plat::MmioFile::Open(path_, MMIO_CREATE | MMIO_WRITE);
        ASSERT_TRUE(file);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        write(*file);
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
    }
    // Builds the 48-byte audio slot header by hand: slot number at 0, an empty 36-byte name, the
    // data length at 40 and the pointer word at 44. The length is separate from the data so that a
    // test can make them disagree.
    std::string Maud(int32_t slot, uint32_t length, std::string_view data) {
        std::string h;
        plat::AppendLe32(h, static_cast<uint32_t>(slot));
        h += std::string(36, '\0');
        plat::AppendLe32(h, length);
        plat::AppendLe32(h, 0);
        return h + std::string(data);
    }
    std::string dir_, path_;
};

TEST_F(SettingsChunkFile, EightAudioSlotsRoundTripWithZeroPointerWords) {
    std::array<DvdAudioTrackSlot, kDvdAudioSlotCount> written{};
    for (int32_t i = 0; i < 8; ++i) written[i].slot = i;
    written[3].name = "Kommentar";
    written[3].data = {1, 2, 3, 4, 5};
    // Five characters more than the name field can hold, to show that the writer cuts the name and
    // does not refuse the slot.
    written[7].name = std::string(40, 'n');
    WriteForm([&](plat::MmioFile& f) {
        for (const auto& s : written) ASSERT_TRUE(WriteDvdAudioSlotChunk(f, s));
    });
    std::array<DvdAudioTrackSlot, kDvdAudioSlotCount> read{};
    ASSERT_TRUE(ReadAll(
        [&](plat::MmioFile& f, const MMCKINFO& c) { return ReadDvdAudioSlotChunk(f, c, read); }));
    written[7].name.resize(35);  // the field holds 35 bytes and the zero
    EXPECT_EQ(read, written);
    // Slot 3's pointer word (header bytes 44..47) is 0 in the file.
    std::string bytes = test_files::ReadFileBytes(path_);
    // 12 bytes of form header, three earlier slots of 8 + 48 bytes without data, and this chunk's
    // own 8-byte header give 188. The pointer word therefore lies at 232.
    const size_t slot3 = 12 + 3 * (8 + 48) + 8;
    EXPECT_EQ(bytes.substr(slot3 + 44, 4), std::string(4, '\0'));
}

TEST_F(SettingsChunkFile, HostileAudioSlots) {
    struct Case {
        std::string chunk;
        bool loads;
        size_t dataBytes;
    };
    // Slot 7 is the last valid one; 8 and -1 are refused, as is a header of 47 bytes. A length
    // beyond the data is tolerated, but then none of it is kept: the last case claims 100 bytes,
    // matching the chunk size of 148, and has only four, so the slot stays empty.
    const Case cases[] = {
        {riff_fixture::Chunk("maud", Maud(7, 2, "ab")), true, 2},
        {riff_fixture::Chunk("maud", Maud(8, 0, "")), false, 0},
        {riff_fixture::Chunk("maud", Maud(-1, 0, "")), false, 0},
        {riff_fixture::Chunk("maud", Maud(7, 0, "").substr(0, 47)), false, 0},
        {riff_fixture::Chunk("maud", Maud(7, 0xFFFFFFFF, "ab")), true, 0},  // lying length
        {riff_fixture::Chunk("maud", Maud(7, 0, "").substr(0, 40), 4000), false,
         0},  // file ends in the header
        {riff_fixture::Chunk("maud", Maud(7, 100, "abcd"), 148), true, 0},  // ... in the data
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the case number. This works because c is a
        // reference into the array and not a copy.
        SCOPED_TRACE(&c - cases);
        ASSERT_TRUE(riff_fixture::WriteBytes(path_, riff_fixture::Form("KTRV", c.chunk)));
        // Fresh for each case, so data from an earlier one cannot hide a refused chunk.
        std::array<DvdAudioTrackSlot, kDvdAudioSlotCount> slots{};
        EXPECT_EQ(ReadAll([&](plat::MmioFile& f, const MMCKINFO& ck) {
                      return ReadDvdAudioSlotChunk(f, ck, slots);
                  }),
                  c.loads);
        EXPECT_EQ(slots[7].data.size(), c.dataBytes);
    }
}

TEST_F(SettingsChunkFile, DescriptionSizes) {
    WriteForm([&](plat::MmioFile& f) {
        ASSERT_TRUE(WriteDescriptionChunk(f, "Sommer \xC3\xA9t\xC3\xA9"));
    });
    std::string text;
    ASSERT_TRUE(ReadAll(
        [&](plat::MmioFile& f, const MMCKINFO& c) { return ReadDescriptionChunk(f, c, text); }));
    EXPECT_EQ(text, "Sommer \xC3\xA9t\xC3\xA9");

    struct Case {
        std::string chunk;
        bool loads;
    };
    // 2000 bytes including the zero are accepted, and 2001 are refused. The text in old encoding
    // has no terminator, so the chunk's size alone ends it.
    const Case cases[] = {
        {riff_fixture::Chunk("dcrt", std::string(1999, 'a') + '\0'), true},
        {riff_fixture::Chunk("dcrt", std::string(2001, 'a')), false},
        {riff_fixture::Chunk("dcrt", "abc", 1000), false},  // the file ends early
        {riff_fixture::Chunk("dcrt", "Caf\xE9"), true},     // old CP1252 text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        ASSERT_TRUE(riff_fixture::WriteBytes(path_, riff_fixture::Form("KTRV", c.chunk)));
        text.clear();
        EXPECT_EQ(ReadAll([&](plat::MmioFile& f, const MMCKINFO& ck) {
                      return ReadDescriptionChunk(f, ck, text);
                  }),
                  c.loads);
    }
    // Looks at what the last case left in text, so the CP1252 case has to stay at the end of the
    // array.
    EXPECT_EQ(text, "Caf\xC3\xA9");
}

TEST_F(SettingsChunkFile, TitleAreaAndBackupState) {
    const TitleArea area{5, 6, 7, 8, 1};
    WriteForm([&](plat::MmioFile& f) {
        ASSERT_TRUE(WriteTitleAreaChunk(f, area));
        ASSERT_TRUE(WriteBackupStateChunk(f, -3));
    });
    TitleArea readArea;
    int32_t state = 0;
    // Both chunks lie in one form, and the chunk id decides which reader gets which.
    ASSERT_TRUE(ReadAll([&](plat::MmioFile& f, const MMCKINFO& c) {
        if (c.ckid == mmioFOURCC('a', 't', 'c', 'r')) return ReadTitleAreaChunk(f, c, readArea);
        return ReadBackupStateChunk(f, c, state);
    }));
    EXPECT_EQ(readArea, area);
    // A negative state proves that the word is read back as signed.
    EXPECT_EQ(state, -3);

    // A shorter chunk leaves the later words zero; one cut by the file's end fails.
    std::string words;
    for (uint32_t w : {1u, 2u, 3u}) plat::AppendLe32(words, w);
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path_, riff_fixture::Form("KTRV", riff_fixture::Chunk("atcr", words))));
    EXPECT_TRUE(ReadAll(
        [&](plat::MmioFile& f, const MMCKINFO& c) { return ReadTitleAreaChunk(f, c, readArea); }));
    // readArea still held 5, 6, 7, 8, 1 from the first part, so the two zeros show that the reader
    // clears words the chunk does not contain.
    EXPECT_EQ(readArea, (TitleArea{1, 2, 3, 0, 0}));
    // The same 12 bytes, now with a claim of 20: a chunk that is honestly short loads, one that
    // promises more does not.
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path_, riff_fixture::Form("KTRV", riff_fixture::Chunk("atcr", words, 20))));
    EXPECT_FALSE(ReadAll(
        [&](plat::MmioFile& f, const MMCKINFO& c) { return ReadTitleAreaChunk(f, c, readArea); }));
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path_, riff_fixture::Form("KTRV", riff_fixture::Chunk("baup", "ab", 4))));
    EXPECT_FALSE(ReadAll(
        [&](plat::MmioFile& f, const MMCKINFO& c) { return ReadBackupStateChunk(f, c, state); }));
}

}  // namespace file_settings_chunks_test
