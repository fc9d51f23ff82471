/*
 * Checks the 1804-byte project header in memory and as a chunk in a real RIFF file. One fully
 * filled sample is encoded, compared at fixed offsets and decoded over a set of defaults, so that
 * fields beyond a short chunk show up as defaults. Further tests cover text that does not fit its
 * field, the accepted program kinds and the track limits. The file tests write a form, descend to
 * its first chunk and separate an honestly short chunk, which loads, from one that claims more
 * than the file holds, which fails.
 */
#include "model/records/file_project_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"

namespace file_project_header_test {

// Nearly every field gets a value of its own that differs from the defaults, so a swapped or
// forgotten field breaks the comparison. The name with a two-byte character exercises the text
// encoding as well.
FileProjectHeader Sample() {
    FileProjectHeader h = DefaultFileProjectHeader(false);
    h.fph_Size = int64_t{1} << 40;
    h.fph_Tracks = 12;
    h.fph_PresetNumber = 3;
    h.fph_Periods = 48000;
    h.fph_ProgramKind = kOwnProgramKind;
    h.fph_FrameRate = 30000.0 / 1001.0;
    h.fph_BPM = 128.5f;
    h.fph_ProjectOption = 7;
    h.fph_ProgramVersion = OwnProgramVersionBlock();
    h.fph_SaveDate = 20261217;
    h.fph_Width = 1920;
    h.fph_Height = 1080;
    h.fph_AspectRatio = 16.0 / 9.0;
    h.fph_UsedTracks = 10;
    h.fph_ProjectFlags2 = 0x40;
    h.fph_TemplateChoice1 = 2;
    h.fph_TemplateChoice2 = 5;
    h.fph_TemplateName = "Hochzeit \xC3\xA4";
    h.fph_TemplateValue = 77;
    h.fph_FileName = "Urlaub.vpj";
    h.fph_DirName = "/home/u/Filme";
    return h;
}

std::string Bytes(const FileProjectHeader& h) {
    std::array<uint8_t, kFileProjectHeaderSize> b{};
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // with a result. The string is built with its length, so zero bytes inside the record survive.
    EXPECT_TRUE(EncodeFileProjectHeader(h, b));
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(FileProjectHeader, LayoutIsFixedLittleEndianAndRoundTrips) {
    const FileProjectHeader h = Sample();
    const std::string b = Bytes(h);
    ASSERT_EQ(b.size(), 1804u);
    EXPECT_EQ(plat::LoadLe32(b, 0), 0u);  // low word of 2^40
    // 2^40 divided by 2^32 is 256, hence 0x100 in the high word; a size kept in 32 bits would lose
    // it.
    EXPECT_EQ(plat::LoadLe32(b, 4), 0x100u);
    EXPECT_EQ(plat::LoadLe32(b, 8), 12u);
    EXPECT_EQ(plat::LoadLe32(b, 20), 16u);
    EXPECT_EQ(plat::LoadLe32(b, 40), 0xFEEF04BDu);
    // A version word holds the major number in its upper 16 bits and the minor in the lower, so
    // 4.5 is 0x00040005. The comparison is "at least" so that a newer program version still
    // passes.
    EXPECT_GE(plat::LoadLe32(b, 48), (4u << 16) | 5u);  // file version at least 4.5
    EXPECT_GE(plat::LoadLe32(b, 56), (4u << 16) | 5u);  // product version
    EXPECT_EQ(plat::LoadLe32(b, 92), 20261217u);
    EXPECT_EQ(plat::LoadLe32(b, 112), 10u);
    // Nine ASCII bytes, two for the umlaut and the terminator make 12. The explicit length is
    // needed to keep that final zero in the expected string. A name that fits is stored as UTF-8.
    EXPECT_EQ(b.substr(128, 12), std::string("Hochzeit \xC3\xA4\0", 12));
    EXPECT_EQ(b.substr(1292, 11), std::string("Urlaub.vpj\0", 11));
    EXPECT_EQ(b.substr(264, 1024), std::string(1024, '\0'));  // reserved stays zero

    // Decoding starts from the other set of defaults than Sample() does, which makes a field the
    // decoder leaves out easier to notice.
    FileProjectHeader back = DefaultFileProjectHeader(true);
    DecodeFileProjectHeader(reinterpret_cast<const uint8_t*>(b.data()), b.size(), back);
    EXPECT_EQ(back, h);
    EXPECT_EQ(Bytes(back), b);  // rewritten: identical bytes
}

// Chunks of every interesting size over the defaults.
TEST(FileProjectHeader, ShortAndLongChunksKeepLaterDefaults) {
    const std::string full = Bytes(Sample());
    const FileProjectHeader defaults = DefaultFileProjectHeader(true);
    struct Case {
        uint64_t size;
        bool programKindRead, usedTracksRead, dirNameRead;
    };
    // The sizes sit on field borders: 116 ends right after the used-track word at 112, and 1548
    // ends after the file name (1292 + 256), just before the folder name that fills the last 256
    // bytes. With 1811 nothing may change compared with 1804.
    const Case cases[] = {
        {0, false, false, false},     {1, false, false, false},  {20, false, false, false},
        {116, true, true, false},     {1548, true, true, false}, {1804, true, true, true},
        {1804 + 7, true, true, true},
    };
    std::string longer = full + std::string(7, '\x55');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FileProjectHeader h = defaults;
        // The buffer holds all 1811 bytes in every case; only the size passed in tells the decoder
        // where to stop.
        DecodeFileProjectHeader(reinterpret_cast<const uint8_t*>(longer.data()), c.size, h);
        EXPECT_EQ(h.fph_ProgramKind, c.programKindRead ? 16 : 0);
        EXPECT_EQ(h.fph_UsedTracks, c.usedTracksRead ? 10 : -1);
        EXPECT_EQ(h.fph_DirName, c.dirNameRead ? "/home/u/Filme" : "");
        if (!c.programKindRead) {
            EXPECT_DOUBLE_EQ(h.fph_FrameRate, 30000.0 / 1001.0);
            EXPECT_EQ(h.fph_BPM, -1.0f);
            EXPECT_EQ(h.fph_TemplateChoice1, -1);
            EXPECT_EQ(h.fph_TemplateChoice2, -1);
        }
    }
    // The argument picks the default frame rate: 25 for false, 30000/1001 for true.
    EXPECT_DOUBLE_EQ(DefaultFileProjectHeader(false).fph_FrameRate, 25.0);
}

// Each name field has 128 bytes including its terminator. 126 letters plus a two-byte character
// would need 129, so the encoder tries the one-byte CP1252 form and drops the character if there
// is none.
TEST(FileProjectHeader, TextsAreCutBetweenCharactersAndOldBytesReadAsCp1252) {
    FileProjectHeader h = Sample();
    h.fph_TemplateName = std::string(126, 'a') + "\xC5\x82";  // the 2-byte character does not fit
    std::string b = Bytes(h);
    EXPECT_EQ(b.substr(128, 128), std::string(126, 'a') + std::string(2, '\0'));
    // One that CP1252 holds goes as its byte, and reads back the same.
    h.fph_TemplateName = std::string(126, 'a') + "\xC3\xA4";
    b = Bytes(h);
    EXPECT_EQ(b.substr(128, 128), std::string(126, 'a') + "\xE4" + std::string(1, '\0'));

    h.fph_FileName = std::string(256, 'x');  // a cut path would name another file
    std::array<uint8_t, kFileProjectHeaderSize> out{};
    // Paths follow a stricter rule than the template name: 256 bytes plus a terminator exceed the
    // 256-byte field, and the whole encoding is refused.
    EXPECT_FALSE(EncodeFileProjectHeader(h, out));

    b = Bytes(Sample());
    b.replace(128, 4, "Caf\xE9", 4);  // CP1252 e-acute, no terminator inside the field
    // 4 + 124 bytes fill the field to its end, so the decoder has to stop at the border without
    // finding a zero. 0xE9 followed by "z" is not valid UTF-8, which is why the text is taken as
    // CP1252 and grows by one byte.
    b.replace(132, 124, std::string(124, 'z'));
    FileProjectHeader back = DefaultFileProjectHeader(false);
    DecodeFileProjectHeader(reinterpret_cast<const uint8_t*>(b.data()), b.size(), back);
    EXPECT_EQ(back.fph_TemplateName, "Caf\xC3\xA9" + std::string(124, 'z'));
}

TEST(FileProjectHeader, ProgramKindsAndTrackLimits) {
    for (int32_t kind = -1; kind <= 17; ++kind) {
        // Starts as true so that the check also has to clear it for kinds that need no consent.
        // The loop runs one step past 16 and below 0 to cover both borders.
        bool consent = true;
        const bool accepted = CheckProgramKind(kind, consent);
        EXPECT_EQ(accepted, kind == 1 || kind == 3 || (kind >= 9 && kind <= 16)) << kind;
        EXPECT_EQ(consent, kind == 12 || kind == 14 || kind == 15) << kind;
    }
    FileProjectHeader h = DefaultFileProjectHeader(false);
    h.fph_UsedTracks = 99;
    EXPECT_TRUE(CheckUsedTrackLimit(h, 0));
    h.fph_UsedTracks = 100;
    EXPECT_FALSE(CheckUsedTrackLimit(h, 0));
    EXPECT_TRUE(CheckUsedTrackLimit(h, kLoadSkipTrackLimit));
    // With -1 there is no used count and fph_Tracks decides instead. Its border lies three higher:
    // 102 passes and 103 is refused.
    h.fph_UsedTracks = -1;
    h.fph_Tracks = 102;
    EXPECT_TRUE(CheckUsedTrackLimit(h, 0));
    h.fph_Tracks = 103;
    EXPECT_FALSE(CheckUsedTrackLimit(h, 0));
    // Whatever the flags, a hostile track count never makes more than 99 tracks.
    for (int32_t tracks : {INT32_MIN, -1, 100, INT32_MAX}) {
        h.fph_Tracks = tracks;
        // Negative counts become the maximum too, not 0.
        EXPECT_EQ(CappedTrackCount(h), kMaxUsedTracks) << tracks;
    }
    h.fph_Tracks = 5;
    EXPECT_EQ(CappedTrackCount(h), 5);
    EXPECT_NE(TooManyTracksMessage().find("99"), std::string::npos);
}

class FileProjectHeaderFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array. Each
        // test gets a fresh folder.
        char pattern[] = "/tmp/vidcraft-fph-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/p.vpj";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Descends into the form and its first child and reads the header from it.
    bool Load(FileProjectHeader& h) {
        auto file = plat::MmioFile::Open(path_, MMIO_READ);
        if (!file) return false;
        MMCKINFO form{}, child{};
        if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return false;
        if (file->Descend(&child, &form, 0) != MMSYSERR_NOERROR) return false;
        return ReadFileProjectHeaderChunk(*file, child, h);
    }
    std::string dir_, path_;
};

// The inner block closes the file before it is opened again for reading. The final Ascend
// completes the form's size, without which a reader could not tell where the form ends.
TEST_F(FileProjectHeaderFile, WrittenChunkReadsBackEqual) {
    {
        auto file = plat::MmioFile::Open(path_, MMIO_CREATE | MMIO_WRITE);
        ASSERT_TRUE(file);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_TRUE(WriteFileProjectHeaderChunk(*file, mmioFOURCC('S', 'V', 'I', 'P'), Sample()));
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
    }
    FileProjectHeader h = DefaultFileProjectHeader(false);
    ASSERT_TRUE(Load(h));
    EXPECT_EQ(h, Sample());
}

// A chunk claiming more bytes than the file holds is a short read: the load fails.
TEST_F(FileProjectHeaderFile, TruncatedAndLyingChunksFailCleanly) {
    const std::string body = Bytes(Sample());
    struct Case {
        size_t keep;
        int64_t claimed;
        bool loads;
    };
    // keep is what really follows the chunk header, claimed the size written in it, with -1 for
    // the true one. 20 honest bytes load as a short chunk, whereas 1000 bytes claiming 1804 do
    // not. The last claim is close to 4 GiB and needs the 64-bit type.
    const Case cases[] = {
        {1804, -1, true}, {20, -1, true},           {1000, 1804, false},
        {0, 1804, false}, {100, 0xFFFFFFF0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        const std::string chunk = riff_fixture::Chunk("SVIP", body.substr(0, c.keep), c.claimed);
        ASSERT_TRUE(riff_fixture::WriteBytes(path_, riff_fixture::Form("KTRV", chunk)));
        FileProjectHeader h = DefaultFileProjectHeader(false);
        EXPECT_EQ(Load(h), c.loads);
    }
}

}  // namespace file_project_header_test
