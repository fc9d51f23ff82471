// Track chunks: the track record at its offsets (created at 444 bytes, closed
// at 420), curves as one header and one point chunk per point, and the
// writer flags that leave objects or curves out.

#include "model/projects/track_chunks.h"

#include <gtest/gtest.h>

#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/envelope_points.h"
#include "model/records/file_fields.h"
#include "model/records/rubber_list_entry.h"
#include "model/records/tests/support/riff_fixture.h"

namespace track_chunks_test {

class TrackChunksTest : public ple_test::ObjectFixture {
protected:
    // Wraps the track chunks in a RIFF form, since they need a parent chunk, and returns the
    // file's bytes without the first 12: the RIFF id, the size and the form type. The first track
    // chunk therefore starts at offset 0 of the result.
    std::string Write(uint32_t flags) {
        const std::string path = TempPath("track.bin");
        auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        EXPECT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        EXPECT_EQ(WriteTrackChunks(movie_, track_, path, *file, flags, ObjectWriteIndex({media_}, movie_)), 1);
        // Ascending completes the size field of the form, so it has to come before the file is
        // closed and read back.
        EXPECT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(file->Close(), MMSYSERR_NOERROR);
        return riff_fixture::ReadBytes(path).substr(12);
    }
    // Compares raw bytes and not chunk borders, so an id that turned up inside a name or a value
    // would be counted too.
    static size_t Count(const std::string& bytes, const char* id) {
        size_t n = 0;
        for (size_t at = bytes.find(id); at != std::string::npos; at = bytes.find(id, at + 1)) ++n;
        return n;
    }
};

TEST_F(TrackChunksTest, TrackRecordAtItsOffsets) {
    TrackFileSettings& s = GetTrackFileSettings(movie_, track_);
    s.volume = -1;
    s.name = "Musik";
    s.values = {1, 2, 3, 4, 5, 6, 7};
    track_->si_TrackFlags = 0x5;
    const std::string bytes = Write(0);
    ASSERT_EQ(bytes.substr(0, 4), "trci");
    // Skips the chunk's id and size, 4 bytes each; the offsets below count from the start of the
    // record itself.
    const auto* r = reinterpret_cast<const uint8_t*>(bytes.data() + 8);
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + 4)), kTrackRecordSize);
    EXPECT_EQ(file_fields::GetF32(r + 12), 1.0f);  // (-1 + 32768) / 32767
    EXPECT_EQ(file_fields::GetF32(r + 100), -1.0f);
    EXPECT_EQ(file_fields::GetU32(r) & 0x6u, 0x6u);  // mirrors track flags 1 and 4
    EXPECT_EQ(file_fields::GetU32(r + 40), 0x5u);
    EXPECT_EQ(file_fields::GetText(r + 44, 40), "Musik");
    // The seven values do not lie side by side in the record. Each holds its own number, 1 to 7,
    // so a swapped pair shows up.
    const size_t at[] = {36, 84, 88, 132, 148, 152, 416};
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(file_fields::GetU32(r + at[i]), i + 1) << at[i];
    // The surround record and the assignment follow.
    EXPECT_NE(bytes.find("tsur"), std::string::npos);
    // 8 bytes of chunk header and 4 of data: the assignment has to be the last chunk.
    EXPECT_EQ(bytes.substr(bytes.size() - 12, 4), "maud");
}

TEST_F(TrackChunksTest, CurvesAndObjectsAsTheFlagsSay) {
    AddObject(0, 1000, 0);
    // The index of the curve is what the file stores as curve id, checked at the end of this test.
    TrackEffectCurve& curve = track_->si_TrackCurves[3];
    // Each value is the negated position, so the two cannot be mistaken for each other in the
    // record.
    for (int32_t at : {0, 10, 20})
        ListAddTail(&curve.tec_Points, &NewRubberListEntry(__FILE__, __LINE__, at, -at, 0, 0.0, 0, nullptr, -1.0)->rle_Node,
                    &curve.tec_PointCount, kListLockGlobal);
    struct Case {
        uint32_t flags;
        size_t headers, points, objects;
    };
    for (const Case c : {Case{0, 1, 3, 1}, Case{kTrackWriteNoObjects, 1, 3, 0}, Case{kTrackWriteNoCurves, 0, 0, 1}}) {
        const std::string bytes = Write(c.flags);
        EXPECT_EQ(Count(bytes, "cntr"), c.headers) << c.flags;
        EXPECT_EQ(Count(bytes, "rubb"), c.points) << c.flags;
        EXPECT_EQ(Count(bytes, "objc"), c.objects) << c.flags;
    }
    // A point record: 64-bit position, value, second value, curve id.
    const std::string bytes = Write(0);
    // The search from the end finds the last of the three points, the one at 20 with value -20.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + bytes.rfind("rubb") + 8);
    EXPECT_EQ(file_fields::GetI64(p), 20);
    EXPECT_EQ(file_fields::GetI32(p + 8), -20);
    EXPECT_EQ(file_fields::GetI32(p + 16), 3);
}

}  // namespace track_chunks_test
