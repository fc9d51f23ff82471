/*
 * Checks the 848-byte project info record through encoding, decoding, correction and storage as a
 * chunk. A filled record is compared at fixed offsets and must come back equal. Short input is
 * decoded over defaults made for a given track count and then corrected, in that order, because
 * the correction works on whatever the decoder left. The last test goes through a real RIFF file
 * and refuses chunks whose claimed size runs past the end of the file.
 */
#include "model/records/file_project_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "model/records/file_fields.h"
#include "model/records/tests/support/riff_fixture.h"

namespace file_project_info_test {

// The values already satisfy the corrections for 8 tracks: the range 2 to 6 lies inside 0 to 8,
// and both tempos are usable. The second track view carries a negative number and 2^35 to show
// that both need 64 bits.
FileProjectInfo Filled() {
    FileProjectInfo f = DefaultFileProjectInfo(8);
    f.fpi_ViewWord1 = 1;
    f.fpi_DrawMode = 2;
    f.fpi_Periods = 48000;
    f.fpi_Word28 = 6;
    f.fpi_BPM = 133.0f;
    f.fpi_Word36 = 480;
    f.fpi_RasterOn = -2;
    f.fpi_Word56 = 5;
    f.fpi_TrackView[1] = {3, 4, -5, int64_t{1} << 35};
    f.fpi_Flags = 0x80000010u;
    f.fpi_SaveTime = 1797465600;
    f.fpi_ScaleX = 1.5f;
    f.fpi_ScaleY = 2.5f;
    f.fpi_Text540 = "kurz";
    f.fpi_Text556 = "Beschreibung \xC3\xBC";
    f.fpi_FirstTrack = 2;
    f.fpi_EndTrack = 6;
    f.fpi_FrameRate = 50.0;
    f.fpi_BPMInitial = 90.0;
    // The bytes run from 1 to 84, so a shifted or shortened block shows at its first and last
    // byte.
    f.fpi_Flags2 = 0x800001u;
    for (size_t i = 0; i < f.fpi_MidiSync.size(); ++i)
        f.fpi_MidiSync[i] = static_cast<uint8_t>(i + 1);
    f.fpi_MidiSyncWord = 0x12345678;
    f.fpi_SurroundOn = 1;
    f.fpi_BarNumerator = 3;
    f.fpi_BarDenominator = 8;
    return f;
}

TEST(FileProjectInfo, LayoutRoundTripsWithFixedReservedValues) {
    const FileProjectInfo f = Filled();
    const auto b = EncodeFileProjectInfo(f);
    using namespace file_fields;
    // This 4, the 1.0 at 472 and the -100 at 532 are not set by Filled(); they are the fixed
    // values that every encoded record is expected to carry.
    EXPECT_EQ(GetI32(b.data() + 24), 4);
    EXPECT_EQ(GetF64(b.data() + 472), 1.0);
    EXPECT_EQ(GetF32(b.data() + 512), 90.0f);
    EXPECT_EQ(GetF32(b.data() + 532), -100.0f);
    // The track views start at 88, one entry takes 32 bytes, and the third value lies 8 bytes into
    // its entry: 88 + 32 + 8 = 128.
    EXPECT_EQ(GetI64(b.data() + 88 + 32 + 8), -5);
    EXPECT_EQ(b[744], 1);                           // the synchronisation block starts at 744 ...
    EXPECT_EQ(b[827], 84);                          // ... and fills 84 bytes
    EXPECT_EQ(GetI32(b.data() + 828), 0x12345678);  // the word after it
    EXPECT_EQ(GetI32(b.data() + 840), 8);

    // Made for 3 tracks and not 8, so an end track that was not decoded would differ from the
    // expected 6.
    FileProjectInfo back = DefaultFileProjectInfo(3);
    DecodeFileProjectInfo(b.data(), b.size(), back);
    EXPECT_EQ(back, f);
    EXPECT_EQ(EncodeFileProjectInfo(back), b);  // identical bytes when rewritten
}

TEST(FileProjectInfo, ShortChunkGetsDefaultsAndReaderCorrections) {
    const auto full = EncodeFileProjectInfo(Filled());
    std::vector<uint8_t> bytes(full.begin(), full.end());
    // Sizes 0 and 1 end before this word, while the larger ones read the 0. Both ways must end at
    // a tempo of 120.
    file_fields::PutF32(bytes.data() + 32, 0.0f);  // a tempo of 0
    // Sizes 0, 1, 40, full - 1, full, full + 7.
    bytes.resize(kFileProjectInfoSize + 7, 0x55);
    for (uint64_t size : {0ull, 1ull, 40ull, 847ull, 848ull, 855ull}) {
        SCOPED_TRACE(size);
        FileProjectInfo f = DefaultFileProjectInfo(8);
        DecodeFileProjectInfo(bytes.data(), size, f);
        CorrectFileProjectInfo(f, 8);
        EXPECT_EQ(f.fpi_BPM, 120.0f);
        // A chunk of 40 bytes ends before the track range, frame rate and bar fields, so these
        // keep their defaults; the end track is the track count given, 8.
        if (size <= 40) {
            EXPECT_EQ(f.fpi_BarNumerator, 4);
            EXPECT_EQ(f.fpi_BarDenominator, 4);
            EXPECT_EQ(f.fpi_FirstTrack, 0);
            EXPECT_EQ(f.fpi_EndTrack, 8);
            EXPECT_EQ(f.fpi_FrameRate, -1.0);
            EXPECT_EQ(f.fpi_Word536, 1);
        } else {
            EXPECT_EQ(f.fpi_FirstTrack, 2);
            EXPECT_EQ(f.fpi_EndTrack, 6);
        }
        if (size >= 848) {
            EXPECT_EQ(f.fpi_BarDenominator, 8);
        }
    }
}

TEST(FileProjectInfo, Corrections) {
    struct Case {
        int32_t word56, shift;
        float scaleX;
        int32_t first, end;
        int32_t wantWord56;
        float wantScaleX;
        int32_t wantFirst, wantEnd;
    };
    // The shift divides the scale by a power of two: 2.0 with a shift of 2 gives 0.5, and 8.0 with
    // 3 gives 1.0. The third row also fixes the order for the track range. First becomes 0 before
    // end is compared with it, so the end of 3 stays; compared with the old first of 8, it would
    // have been raised to the count.
    const Case cases[] = {
        {14, 5, 2.0f, 0, 4, 3, 2.0f, 0, 4},    // 12..16 -> 3; a shift outside 0..3 is dropped
        {11, 2, 2.0f, -1, 9, 11, 0.5f, 0, 8},  // a shift of 2 quarters; ranges clamped
        {17, 1, 2.0f, 8, 3, 17, 1.0f, 0, 3},   // first not below the count -> 0
        {12, 3, 8.0f, 5, 5, 3, 1.0f, 5, 8},    // end not above first -> the count
    };
    for (const Case& c : cases) {
        FileProjectInfo f = DefaultFileProjectInfo(8);
        f.fpi_Word56 = c.word56;
        f.fpi_ShiftBits = c.shift;
        f.fpi_ScaleX = c.scaleX;
        f.fpi_FirstTrack = c.first;
        f.fpi_EndTrack = c.end;
        f.fpi_BPM = 140.0f;
        CorrectFileProjectInfo(f, 8);
        EXPECT_EQ(f.fpi_Word56, c.wantWord56) << c.word56;
        EXPECT_EQ(f.fpi_ScaleX, c.wantScaleX) << c.shift;
        // Cleared in every case, even for the dropped shift of 5. Since the shift is now part of
        // the scale, correcting the record again cannot divide a second time.
        EXPECT_EQ(f.fpi_ShiftBits, 0);
        EXPECT_EQ(f.fpi_FirstTrack, c.wantFirst) << c.first;
        EXPECT_EQ(f.fpi_EndTrack, c.wantEnd) << c.end;
        EXPECT_EQ(f.fpi_BPMInitial, 140.0);  // below 2: takes the tempo
        // No row sets this word or the next one, so 4 and 96 are what a default record has after
        // correction.
        EXPECT_EQ(f.fpi_Word28, 4);
        EXPECT_EQ(f.fpi_Word36, 96);
    }
}

TEST(FileProjectInfo, ChunkOnAFileAndTruncatedChunks) {
    char pattern[] = "/tmp/vidcraft-fpi-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/p.vpj";
    // The && chain keeps the needed order: the file is tested before it is used, the form is
    // entered before its child, and the first failure ends the load.
    auto load = [&](FileProjectInfo& f) {
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        MMCKINFO form{}, child{};
        return file && file->Descend(&form, nullptr, 0) == MMSYSERR_NOERROR &&
               file->Descend(&child, &form, 0) == MMSYSERR_NOERROR &&
               ReadFileProjectInfoChunk(*file, child, f);
    };
    {
        auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE);
        ASSERT_TRUE(file);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_TRUE(WriteFileProjectInfoChunk(*file, Filled()));
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
    }
    FileProjectInfo f = DefaultFileProjectInfo(8);
    ASSERT_TRUE(load(f));
    // Compared without CorrectFileProjectInfo, so the chunk reader on its own has to restore the
    // record exactly.
    EXPECT_EQ(f, Filled());

    const auto b = EncodeFileProjectInfo(Filled());
    const std::string body(reinterpret_cast<const char*>(b.data()), b.size());
    // 40 bytes would be a usable short record if the chunk said so. Here the header claims 848, so
    // each of these lengths is a read that ends early, down to 846, which lacks only two bytes.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{40}, size_t{846}}) {
        SCOPED_TRACE(keep);
        // The chunk claims the full record but the file ends early (even sizes:
        // the fixture pads odd ones).
        ASSERT_TRUE(riff_fixture::WriteBytes(
            path, riff_fixture::Form("KTRV", riff_fixture::Chunk("PROI", body.substr(0, keep),
                                                                 kFileProjectInfoSize))));
        FileProjectInfo g = DefaultFileProjectInfo(8);
        EXPECT_FALSE(load(g));
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace file_project_info_test
