/*
 * Writes small RIFF images, well formed, cut short or with false sizes, to a temporary folder and
 * checks what the project and wave readers make of them. One group looks up the first header chunk
 * by path; another opens the file and asks for its kind, which comes from the chunks and form
 * first and from the file name after that. The wave cases check that the descent stops at the
 * first sample byte. A last test needs no file and pins the largest data size allowed. Damaged
 * input has to end in an ordinary answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/riff/mmio_file.h"

namespace project_file_chunk_test {

using riff_fixture::Chunk;
using riff_fixture::Form;

TEST(ProjectFileChunk, FirstHeaderChunkOfValidAndHostileFiles) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vidcraft-pfc-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/f.vpj";
    const std::string header(1804, '\0');
    struct Case {
        std::string bytes;
        const char* want;  // nullptr: 0
    };
    // Unknown chunks are skipped, but one claiming 0x7FFFFFF0 bytes puts the SVIP behind it out of
    // reach. A false size on the form itself does no harm. The last row ends after 10 bytes, in
    // the middle of the form type, which fills bytes 8 to 11.
    const Case cases[] = {
        {Form("KTRV", Chunk("xxxx", "abc") + Chunk("SVIP", header)), "SVIP"},
        {Form("KTRV", Chunk("SCFX", header)), "SCFX"},
        {Form("KTRV", Chunk("STFX", header)), "STFX"},
        {Form("KTRV", Chunk("MVPH", "12")), nullptr},  // movie projects have no such header
        {Form("AUFX", Chunk("SAFX", header)), nullptr},
        {"not a riff file at all", nullptr},
        {"", nullptr},
        // Lying sizes: a form claiming 4 GiB, a child claiming more than the file.
        {Form("KTRV", Chunk("SOBJ", "12"), 0xFFFFFFF0), "SOBJ"},
        {Form("KTRV", Chunk("junk", "12", 0x7FFFFFF0) + Chunk("SVIP", "")), nullptr},
        {Form("KTRV", "").substr(0, 10), nullptr},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the row's index, which names the failing
        // case.
        SCOPED_TRACE(&c - cases);
        ASSERT_TRUE(riff_fixture::WriteBytes(path, c.bytes));
        const uint32_t want = c.want ? mmioFOURCC(c.want[0], c.want[1], c.want[2], c.want[3]) : 0;
        EXPECT_EQ(GetProjectFileChunk(path), want);
    }
    // A file that can't be opened gives the same 0 as one without a header chunk, so callers can't
    // tell the two apart.
    EXPECT_EQ(GetProjectFileChunk(std::string(pattern) + "/missing.vpj"), 0u);
    std::filesystem::remove_all(pattern);
}

class ProjectFileKind : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-pfk-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Stores the bytes under the given name, since the extension can decide the kind, then
    // classifies the open file. A failed open returns -100 to keep it apart from 0, the answer for
    // an unknown kind. The position, if asked for, is read before the file closes on return.
    int32_t KindOf(const std::string& bytes, const std::string& name, int64_t* position = nullptr) {
        const std::string path = folder_ + "/" + name;
        EXPECT_TRUE(riff_fixture::WriteBytes(path, bytes));
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
        if (!file) return -100;
        const int32_t kind = GetProjectFileKind(*file, path);
        if (position != nullptr) *position = file->Tell();
        return kind;
    }

    std::string folder_;
};

TEST_F(ProjectFileKind, FirstKnownChunkThenFormThenName) {
    struct Case {
        std::string bytes;
        const char* name;
        int32_t kind;
    };
    // In the second row MVPH comes before SVIP and decides, so order in the file matters. The
    // names "x.DIP" and "x.edl" settle a kind when the content doesn't, whereas "x.vpj" gives 0
    // without a known chunk.
    const Case cases[] = {
        {Form("KTRV", Chunk("junk", "xyz") + Chunk("SVIP", "a")), "a.vpj", kFileKindVirtualProject},
        {Form("KTRV", Chunk("MVPH", "12345678") + Chunk("SVIP", "")), "a.mvp", kFileKindMovieProject},
        {Form("KTRV", Chunk("SHDP", "")), "a.hdp", kFileKindAudioProject},
        {Form("KTRV", Chunk("SRAP", "")), "a.rap", kFileKindRapProject},
        {Form("KTRV", Chunk("SOBJ", "")), "a", kFileKindObjectFile},
        {Form("KTRV", Chunk("MAFX", "")), "a", kFileKindAudioEffect},
        {Form("KTRV", Chunk("SIFX", "")), "a", kFileKindImageEffect},
        {Form("KTRV", Chunk("S3FX", "")), "a", kFileKind3DEffect},
        {Form("KTRV", Chunk("trns", "")), "a", kFileKindTransition},
        {Form("AUFX", Chunk("AFXE", "")), "a.afx", kFileKindAudioEffect},
        {"not a riff file at all", "PROJECT.edl", kFileKindEdl},
        {"not a riff file at all", "x.DIP", kFileKindDiscProject},
        {"not a riff file at all", "x.txt", 0},
        {Form("KTRV", Chunk("junk", "")), "x.vpj", 0},
        {Form("KTRV", Chunk("junk", "12", 0x7FFFFFF0) + Chunk("SVIP", "")), "x.edl", kFileKindEdl},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOf(c.bytes, c.name), c.kind) << c.name << " " << &c - cases;
    // The file is left inside the header chunk.
    int64_t position = 0;
    EXPECT_EQ(KindOf(Form("KTRV", Chunk("junk", "xyz") + Chunk("SVIP", "a")), "b.vpj", &position),
              kFileKindVirtualProject);
    // 12 bytes of RIFF header, 12 for junk (8 of header, 3 of data, 1 of padding) and 8 of SVIP
    // header: offset 32, the first data byte of SVIP.
    EXPECT_EQ(position, 12 + 12 + 8);
}

// Every cut and every lying size of a project file gives its kind or 0.
TEST_F(ProjectFileKind, TruncatedAndResizedFiles) {
    const std::string full = Form("KTRV", Chunk("xtra", std::string(5, 'x')) + Chunk("SVIP", std::string(1804, '\1')) +
                                              Chunk("PROI", std::string(848, '\2')) + Chunk("maud", std::string(51, '\3')));
    // The .vpj name yields no kind by itself, so a cut file is recognised by its chunks or not at
    // all. The -100 of a failed open would fail here too.
    for (size_t n = 0; n < full.size(); n += 3) {
        const int32_t kind = KindOf(full.substr(0, n), "cut.vpj");
        EXPECT_TRUE(kind == 0 || kind == kFileKindVirtualProject) << n;
    }
    // These are the offsets of three size fields: the form's at 4, xtra's at 16 and SVIP's at 30,
    // as xtra takes 8 + 5 + 1 bytes from offset 12 and the SVIP id fills 26 to 29.
    for (size_t at : {size_t{4}, size_t{16}, size_t{30}}) {
        // 1803 and 1805 lie on either side of SVIP's true 1804; the two largest values are the
        // highest signed 32-bit number and the one that reads as -1 when signed.
        for (uint32_t size : {0u, 1u, 4u, 5u, 1803u, 1805u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::string bytes = full;
            // RIFF sizes are stored low byte first: 1803 is 0x70B and becomes 0B 07 00 00.
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(size >> (8 * i));
            const int32_t kind = KindOf(bytes, "sized.vpj");
            EXPECT_TRUE(kind == 0 || kind == kFileKindVirtualProject) << at << " " << size;
        }
    }
}

TEST_F(ProjectFileKind, DescendToWaveDataFindsTheSamples) {
    const std::string fmt = Chunk("fmt ", std::string(16, '\0'));
    struct Case {
        std::string bytes;
        bool found;
    };
    // The LIST between format and data must be stepped over, and a data chunk counts only inside a
    // WAVE form, so the KTRV row fails.
    const Case cases[] = {
        {Form("WAVE", fmt + Chunk("LIST", "INFOxxxx") + Chunk("data", "abcd")), true},
        {Form("WAVE", fmt), false},
        {Form("KTRV", Chunk("data", "abcd")), false},
        {"RIFF", false},
        {Form("WAVE", fmt + Chunk("data", "ab", 0x7FFFFFFF)), true},  // a cut data chunk is still there
    };
    for (const Case& c : cases) {
        const std::string path = folder_ + "/w.wav";
        ASSERT_TRUE(riff_fixture::WriteBytes(path, c.bytes));
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
        ASSERT_NE(file, nullptr);
        MMCKINFO data{};
        const HRESULT hr = DescendToWaveData(*file, &data);
        EXPECT_EQ(hr == S_OK, c.found) << &c - cases;
        if (c.found) {
            char first[2] = {};
            // Reading without a seek shows that the descent left the file at the first sample. Two
            // bytes suffice, as both "abcd" and the cut "ab" begin with them.
            EXPECT_EQ(file->Read(first, 2), 2);
            EXPECT_EQ(std::string(first, 2), "ab");
        } else {
            EXPECT_EQ(hr, E_FAIL);
        }
    }
}

// 0xFFFFFFF8 is 2^32 - 8, the last size accepted. 2^33 has 32 zero low bits, so a check that
// narrowed its argument to 32 bits would see 0 and wrongly allow it.
TEST(RiffDataSize, AboveFourGibMinusEightIsRefused) {
    EXPECT_TRUE(RiffDataSizeAllowed(0));
    EXPECT_TRUE(RiffDataSizeAllowed(0xFFFFFFF8ull));
    EXPECT_FALSE(RiffDataSizeAllowed(0xFFFFFFF9ull));
    EXPECT_FALSE(RiffDataSizeAllowed(1ull << 33));
}

}  // namespace project_file_chunk_test
