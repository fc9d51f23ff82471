// The chunks a project keeps in wave and project files, through real files:
// what the writer puts where, what the reader restores, and damaged files
// (cut, flipped, with lying counts and sizes) that give what is whole in
// them and nothing more.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/utf8.h"

namespace wave_extra_chunks_test {
namespace {

using riff_fixture::Chunk;
using riff_fixture::Form;
using riff_fixture::List;

// Four bytes with the low byte first, as RIFF stores its numbers, so that expected chunk contents
// can be put together as strings.
std::string U32(uint32_t v) {
    std::string out;
    plat::AppendLe32(out, v);
    return out;
}
// The braces make a string of exactly two characters, so zero bytes stay in it.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The chunks of a RIFF file by id ("LIST/INFO" for lists), read by a parser
// of its own; sub-chunks of lists as "LIST/INFO/INAM".
std::multimap<std::string, std::string> ParseChunks(const std::string& file) {
    std::multimap<std::string, std::string> out;
    // The lambda receives itself as a parameter because it cannot call itself by name. All offsets
    // count from the start of the file, in nested lists as well.
    auto walk = [&](auto&& self, const std::string& prefix, size_t at, size_t end) -> void {
        while (at + 8 <= end) {
            const std::string id = file.substr(at, 4);
            const size_t size = plat::LoadLe32(file, at + 4);
            // A chunk that claims more than its parent holds ends the walk, so the map contains
            // whole chunks only.
            if (at + 8 + size > end) break;
            if (id == "LIST") {
                const std::string name = prefix + "LIST/" + file.substr(at + 8, 4);
                // The list type is part of the list's size but already stands in the name, so the
                // stored body begins 4 bytes later and is 4 bytes shorter.
                out.emplace(name, file.substr(at + 12, size - 4));
                self(self, name + "/", at + 12, at + 8 + size);
            } else {
                out.emplace(prefix + id, file.substr(at + 8, size));
            }
            // Chunks start at even offsets: a body of 3 bytes moves on by 8 + 3 + 1 = 12.
            at += 8 + size + (size & 1);
        }
    };
    // Skips "RIFF", the size and the form type, 4 bytes each.
    walk(walk, "", 12, file.size());
    return out;
}

// Gives each test a fresh source project to write from, and helpers that carry chunks through real
// files into further new projects. The marker lists are returned as plain vectors, so one
// comparison checks count, order and content.
class WaveExtraChunksTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("chunks");
        source_ = CreateProjekt(&p, 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests use source_
        // without checking it again.
        ASSERT_NE(source_, nullptr);
    }

    ProjektInfo* NewProject(const char* name) {
        ProjektParams p = VirtualParams(name);
        return CreateProjekt(&p, 0);
    }

    // Returns void because ASSERT_NE leaves the function without a value. Start and end are the
    // same position, so the marker has no length.
    static void AddMarker(ProjektInfo* pi, int32_t position, const char* name) {
        const CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        ASSERT_NE(NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr), nullptr);
    }

    static void AddDspMarker(ProjektInfo* pi, uint32_t position, uint32_t kind) {
        DspMarkerEntry* d = CreateDspMarkerEntry(__FILE__, __LINE__);
        ASSERT_NE(d, nullptr);
        // Filled in before it is linked, so that the sorted insertion sees the final position.
        d->dme_Position = position;
        d->dme_KindBits = kind;
        InsertDspMarkerSorted(pi, d);
    }

    // The project of the reference case: a loop, two markers, a name, a
    // tempo and a DSP marker.
    void FillSource() {
        // The project is made long enough to hold the range and all marker positions set below.
        source_->pi_Size = 10000;
        source_->pi_RangeInfo.ri_Left = 1000;
        source_->pi_RangeInfo.ri_Right = 5000;
        source_->pi_BarMeasures[0] = 3;
        source_->pi_BarMeasures[1] = 4;
        AddMarker(source_, 100, "A");
        AddMarker(source_, 200, "B");
        SetProjectInfoText(source_, INFO_NAME, "x");
        SetTempoInfoBPM(source_, 120.5, false);
        AddDspMarker(source_, 300, DSP_MARKER_BEAT);
    }

    // Writes the project's chunks into a file of the given form; the file's bytes.
    std::string WriteFile(ProjektInfo* pi, const char* form, const std::string& name, bool* result = nullptr) {
        const std::string path = TempPath(name);
        const bool written = WriteExtraChunksFile(pi, path.c_str(), mmioFOURCC(form[0], form[1], form[2], form[3]));
        if (result != nullptr) *result = written;
        // The bytes are returned after a failed write too; a test that cares about success passes
        // `result`.
        return riff_fixture::ReadBytes(path);
    }

    // Reads a file of these bytes into a new project.
    ProjektInfo* ReadBytes(const std::string& bytes, const std::string& name = "read.wav", int* result = nullptr) {
        const std::string path = TempPath(name);
        riff_fixture::WriteBytes(path, bytes);
        ProjektInfo* pi = NewProject("read");
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(file);
        const int read = ReadWaveExtraChunks(pi, file.get(), path.c_str());
        if (result != nullptr) *result = read;
        return pi;
    }

    // The cursor list can hold entries of other kinds, so only the general markers are taken, in
    // list order.
    static std::vector<std::pair<int32_t, std::string>> Markers(ProjektInfo* pi) {
        std::vector<std::pair<int32_t, std::string>> out;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == MARKER_GENERAL) out.emplace_back(m->mle_StartSample, m->mle_Name);
        return out;
    }

    static std::vector<std::pair<uint32_t, uint32_t>> DspMarkers(ProjektInfo* pi) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (auto* d = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); d != nullptr; d = ListNextAs(d))
            out.emplace_back(d->dme_Position, d->dme_KindBits);
        return out;
    }

    // A file of the given chunks inside a "WAVE" form.
    static std::string Wave(const std::string& chunks) { return Form("WAVE", chunks); }

    ProjektInfo* source_ = nullptr;
};

// Checks the bytes with the parser above and not with the program's reader, as a mistake made
// alike in writer and reader would cancel out in a round trip.
TEST_F(WaveExtraChunksTest, WrittenChunksHoldLoopCuePointsLabelsTextsTempoAndDspMarkers) {
    FillSource();
    const std::string file = WriteFile(source_, "WAVE", "ref.wav");
    const auto chunks = ParseChunks(file);

    const std::string smpl = chunks.find("smpl")->second;
    // A header of 36 bytes and one loop of 24.
    ASSERT_EQ(smpl.size(), 36u + 24u);
    EXPECT_EQ(plat::LoadLe32(smpl, 28), 1u);  // one loop
    const uint32_t loop[6] = {plat::LoadLe32(smpl, 36), plat::LoadLe32(smpl, 40), plat::LoadLe32(smpl, 44),
                              plat::LoadLe32(smpl, 48), plat::LoadLe32(smpl, 52), plat::LoadLe32(smpl, 56)};
    // The third and fourth fields of the loop carry the left and right ends of the project's
    // range.
    EXPECT_EQ(std::vector<uint32_t>(loop, loop + 6), (std::vector<uint32_t>{0, 0, 1000, 5000, 0, 0}));

    const std::string cue = chunks.find("cue ")->second;
    ASSERT_EQ(cue.size(), 4u + 2 * 24u);
    EXPECT_EQ(plat::LoadLe32(cue, 0), 2u);
    EXPECT_EQ(plat::LoadLe32(cue, 4), 0u);
    // A point takes 24 bytes and follows the 4-byte count. The position stands in it twice: here
    // the last field of the first point is checked, below the second field of the second point,
    // which starts at 4 + 24 = 28.
    EXPECT_EQ(plat::LoadLe32(cue, 4 + 20), 100u);
    EXPECT_EQ(plat::LoadLe32(cue, 28), 1u);
    EXPECT_EQ(plat::LoadLe32(cue, 28 + 4), 200u);

    std::vector<std::string> labels;
    // A multimap keeps equal keys in the order of insertion, so the labels come out in file order.
    for (auto [it, end] = chunks.equal_range("LIST/adtl/labl"); it != end; ++it) labels.push_back(it->second);
    // Each label begins with the id of its cue point. The explicit length 2 keeps the closing zero
    // in the expected text.
    EXPECT_EQ(labels, (std::vector<std::string>{U32(0) + std::string("A\0", 2), U32(1) + std::string("B\0", 2)}));

    EXPECT_EQ(chunks.find("LIST/INFO/INAM")->second, std::string("x\0", 2));
    EXPECT_EQ(chunks.count("LIST/INFO/ICMT"), 0u);  // empty texts write no chunk

    const std::string tuvo = chunks.find("tuvo")->second;
    ASSERT_EQ(tuvo.size(), kTempoInfoBytes);
    EXPECT_EQ(plat::LoadLe32(tuvo, 16), 120u);
    // The tempo is stored in two numbers, the whole part and the fraction in units of 1/100000000:
    // 120.5 becomes 120 and 50000000.
    EXPECT_EQ(plat::LoadLe32(tuvo, 20), 50000000u);
    EXPECT_EQ(plat::LoadLe32(tuvo, 24), 3u);  // the project's metre
    EXPECT_EQ(plat::LoadLe32(tuvo, 28), 4u);

    const std::string dspm = chunks.find("dspm")->second;
    ASSERT_EQ(dspm.size(), 8u + 8u);
    EXPECT_EQ(plat::LoadLe16(dspm, 0), 1);
    // The header gives the size of one entry, 8 bytes for position and kind, then the number of
    // entries. A reader must step by this size.
    EXPECT_EQ(plat::LoadLe16(dspm, 2), 8);
    EXPECT_EQ(plat::LoadLe32(dspm, 4), 1u);
    EXPECT_EQ(plat::LoadLe32(dspm, 8), 300u);
    EXPECT_EQ(plat::LoadLe32(dspm, 12), DSP_MARKER_BEAT);
}

// The same content must come back from both forms, "WAVE" for wave files and "KTRV" for project
// files.
TEST_F(WaveExtraChunksTest, WaveAndProjectFilesRestoreWhatWasWritten) {
    FillSource();
    SetProjectInfoText(source_, INFO_COPYRIGHT, "(c) tovek ag 2026");
    std::strcpy(source_->tuvo_KeyText, "B");
    for (const char* form : {"WAVE", "KTRV"}) {
        int result = 0;
        ProjektInfo* pi = ReadBytes(WriteFile(source_, form, "round.wav"), "round.wav", &result);
        EXPECT_EQ(result, 1) << form;
        EXPECT_EQ(Markers(pi), (std::vector<std::pair<int32_t, std::string>>{{100, "A"}, {200, "B"}})) << form;
        EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 1000) << form;
        EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 5000) << form;
        EXPECT_STREQ(GetProjectInfoText(pi, INFO_NAME), "x") << form;
        EXPECT_DOUBLE_EQ(GetEffectiveBPM(pi, 0.0), 120.5) << form;
        // The number is derived from the key text while reading: "B" gives 1, and the "E" of the
        // short tempo record further down gives 4.
        EXPECT_EQ(pi->pi_KeyNumber, 1) << form;
        EXPECT_EQ(pi->pi_KeyTransposition, 0) << form;
        EXPECT_EQ(DspMarkers(pi), (std::vector<std::pair<uint32_t, uint32_t>>{{300, DSP_MARKER_BEAT}})) << form;
        // A tempo record and the maker's copyright mark the project.
        EXPECT_NE(pi->pi_Flags & PI_FLAG_MAKER_TEMPO, 0u) << form;
        // ReadBytes has stored the same bytes under the same name, so this reads the file of the
        // current form.
        EXPECT_DOUBLE_EQ(ReadTempoInfoFromFile(TempPath("round.wav").c_str()), 120.5) << form;
        DeleteProjekt(pi);
    }
    EXPECT_EQ(ReadTempoInfoFromFile(TempPath("missing.wav").c_str()), -1.0);
    // Starts at a value the reader is not expected to return, so that the 0 below must come from
    // the call.
    int result = -5;
    // The form type alone decides: the tempo chunk inside has its full length, yet the file is
    // refused.
    ProjektInfo* other = ReadBytes(Form("AVI ", Chunk("tuvo", std::string(176, '\0'))), "other.avi", &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Markers(other).empty());
}

// The cue and DSP marker chunks are written even when they count nothing, while a list without
// entries is left out altogether.
TEST_F(WaveExtraChunksTest, ProjectWithoutMarkersOrTextsWritesEmptyCueAndNoLists) {
    const auto chunks = ParseChunks(WriteFile(source_, "WAVE", "empty.wav"));
    EXPECT_EQ(chunks.find("cue ")->second, U32(0));
    EXPECT_EQ(chunks.count("LIST/adtl"), 0u);
    EXPECT_EQ(chunks.count("LIST/INFO"), 0u);
    EXPECT_EQ(chunks.find("dspm")->second, U16(1) + U16(8) + U32(0));
    EXPECT_EQ(WriteWaveExtraChunks(nullptr, nullptr, true), -1);
    // An empty text has to return before the file is used, as the file is null here.
    EXPECT_EQ(WriteRiffTextChunk("", mmioFOURCC('I', 'N', 'A', 'M'), nullptr), 0);
}

TEST_F(WaveExtraChunksTest, FailingWriteGivesZeroAndNoFileReportedAsWritten) {
    FillSource();
    // Starts as true, so the false checked below must come from the writer.
    bool result = true;
    {
        // Room for the form header and a little more: "smpl" fits, "cue " does not.
        sample_test::FileSizeLimit limit(12 + 68 + 20);
        WriteFile(source_, "WAVE", "full.wav", &result);
    }
    EXPECT_FALSE(result);
    // Straight into the writer: its own answer is 0 before the caller could ascend.
    {
        auto file = plat::MmioFile::Open(TempPath("direct.wav"), MMIO_CREATE | MMIO_WRITE);
        ASSERT_TRUE(file);
        MMCKINFO riff{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        // The writer adds its chunks to a form that is already open, so the form is created first,
        // before the limit applies.
        ASSERT_EQ(file->CreateChunk(&riff, MMIO_CREATERIFF), 0u);
        // The limit is 100 bytes. "smpl" takes 8 + 60 = 68 after the 12 of the form header and
        // ends at 80; "cue " needs 8 + 52 = 60 more and would end at 140.
        sample_test::FileSizeLimit limit(12 + 68 + 20);
        EXPECT_EQ(WriteWaveExtraChunks(source_, file.get(), true), 0);
        file->Close();
    }
}

// Cue points and DSP entries whose counts claim more than the chunk holds,
// entry sizes of 0 and 12, labels and texts without their zero or over 400
// bytes, and short tempo records.
TEST_F(WaveExtraChunksTest, DamagedChunksGiveWhatIsWholeInThem) {
    // Builds a 24-byte cue point with its position in the second and the last field, as the writer
    // does.
    auto point = [](uint32_t id, uint32_t position) {
        return U32(id) + U32(position) + U32(0) + U32(0) + U32(0) + U32(position);
    };
    {
        SCOPED_TRACE("cue count beyond the chunk, a label for no cue point, a long label without its zero");
        // The count says 1000, but only two points are whole; the 7 bytes of "partial" are less
        // than the 24 of a third.
        const std::string cue = Chunk("cue ", U32(1000) + point(7, 10) + point(9, 20) + "partial");
        const std::string adtl =
            List("adtl", Chunk("labl", U32(9) + std::string(60, 'n')) + Chunk("labl", U32(5) + "none") +
                             Chunk("labl", "ab") + Chunk("ltxt", std::string(20, 'x')));
        // The labels stand before the cue points here, so the reader must match them by id and
        // cannot rely on the order of the chunks.
        ProjektInfo* pi = ReadBytes(Wave(adtl + cue));
        // Point 7 has no label and takes its id as its name. Point 9 gets the first 29 of 60
        // characters. The label for id 5 has no point, and "ab" is too short to hold an id;
        // neither makes a marker.
        EXPECT_EQ(Markers(pi),
                  (std::vector<std::pair<int32_t, std::string>>{{10, "7"}, {20, std::string(29, 'n')}}));
    }
    {
        SCOPED_TRACE("dspm entries of 12 bytes are read at their own offsets");
        // Position, kind and 4 further bytes. A reader with a fixed step of 8 would take the first
        // "pad!" as the second position.
        const std::string entries = U32(10) + U32(1) + "pad!" + U32(20) + U32(2) + "pad!" + U32(30) + U32(3) + "pad!";
        ProjektInfo* pi = ReadBytes(Wave(Chunk("dspm", U16(1) + U16(12) + U32(3) + entries)));
        EXPECT_EQ(DspMarkers(pi), (std::vector<std::pair<uint32_t, uint32_t>>{{10, 1}, {20, 2}, {30, 3}}));
    }
    {
        SCOPED_TRACE("dspm entries of 4 bytes hold positions only; the count is bounded by the chunk");
        // The count says 50, but 8 bytes of entries at 4 bytes each are 2. Without a stored kind,
        // it stays 0.
        ProjektInfo* pi = ReadBytes(Wave(Chunk("dspm", U16(1) + U16(4) + U32(50) + U32(10) + U32(20))));
        EXPECT_EQ(DspMarkers(pi), (std::vector<std::pair<uint32_t, uint32_t>>{{10, 0}, {20, 0}}));
    }
    // The -1 becomes the largest 32-bit count and must be treated like no count at all.
    for (const std::string& header : {U16(1) + U16(0) + U32(3), U16(1) + U16(8) + U32(0), U16(1) + U16(8) + U32(-1)}) {
        SCOPED_TRACE("dspm with entry size 0 or no count leaves the list alone");
        ProjektInfo* pi = NewProject("keep");
        // This marker must survive: the old list may be dropped only once the header has proved
        // usable.
        AddDspMarker(pi, 5, 1);
        const std::string path = TempPath("dspm0.wav");
        riff_fixture::WriteBytes(path, Wave(Chunk("dspm", header + U32(10) + U32(1))));
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        // Such a chunk is passed over and the file still counts as read. The path may be null.
        EXPECT_EQ(ReadWaveExtraChunks(pi, file.get(), nullptr), 1);
        EXPECT_EQ(DspMarkers(pi), (std::vector<std::pair<uint32_t, uint32_t>>{{5, 1}}));
    }
    {
        SCOPED_TRACE("INFO over 400 bytes is cut at a character boundary; a text cut mid-character loses it");
        std::string euros;
        // Each of these characters takes 3 bytes, 600 in all; 133 whole ones make the 399 bytes
        // expected below, and a 134th would need 402.
        for (int i = 0; i < 200; ++i) euros += "\xE2\x82\xAC";
        // The comment ends after two of the three bytes of a character, so only "ab" may remain.
        const std::string info = List("INFO", Chunk("INAM", euros) + Chunk("ICMT", "ab\xE2\x82") + Chunk("IART", ""));
        ProjektInfo* pi = ReadBytes(Wave(info));
        const std::string name = GetProjectInfoText(pi, INFO_NAME);
        EXPECT_EQ(name.size(), 399u);
        EXPECT_EQ(name, euros.substr(0, 399));
        EXPECT_STREQ(GetProjectInfoText(pi, INFO_COMMENT), "ab");
        EXPECT_STREQ(GetProjectInfoText(pi, INFO_ARTIST), "");
    }
    {
        SCOPED_TRACE("a 100-byte tempo record fills its first 100 bytes, the rest is a fresh record's");
        ProjektInfo* full = NewProject("full");
        SetTempoInfoBPM(full, 99.0, false);
        std::strcpy(full->tuvo_KeyText, "E");
        std::strcpy(full->tuvo_ThirdText, "third text is long");
        full->tuvo_TsAlgoInfo = 7;
        full->tuvo_BPM_Int_Patch_Auto = 140;
        uint8_t bytes[kTempoInfoBytes];
        StoreTempoInfo(full, bytes);
        ProjektInfo* pi = NewProject("short");
        // Set to a value other than 0, so that the 0 expected below shows the record was reset and
        // not just partly overwritten.
        pi->tuvo_TsAlgoInfo = 3;
        const std::string path = TempPath("short.wav");
        // The 7 stored for this field in the full record lies behind byte 100, so it must not
        // appear in the result either.
        riff_fixture::WriteBytes(path, Wave(Chunk("tuvo", std::string(reinterpret_cast<char*>(bytes), 100))));
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        ASSERT_EQ(ReadWaveExtraChunks(pi, file.get(), path.c_str()), 1);
        EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi, 0), 99.0);
        EXPECT_STREQ(pi->tuvo_KeyText, "E");
        EXPECT_STREQ(pi->tuvo_ThirdText, "third ");  // bytes 94..99
        EXPECT_EQ(pi->tuvo_TsAlgoInfo, 0);
        EXPECT_EQ(GetTempoInfoBPM(pi, 1), 99.0);  // the base, promoted; kind 2 was never read
        EXPECT_EQ(GetTempoInfoBPM(pi, 2), 0.0);
        EXPECT_EQ(pi->pi_KeyNumber, 4);
    }
    {
        SCOPED_TRACE("smpl loops are bounded by the chunk; the last whole one wins");
        const std::string loop1 = U32(0) + U32(0) + U32(10) + U32(20) + U32(0) + U32(0);
        const std::string loop2 = U32(0) + U32(0) + U32(30) + U32(40) + U32(0) + U32(0);
        std::string header(36, '\0');
        header.replace(28, 4, U32(99));
        // The header claims 99 loops, but only two of 24 bytes are whole, followed by 11 bytes of
        // a third. Each loop replaces the range of the one before: 10 to 20, then 30 to 40.
        ProjektInfo* pi = ReadBytes(Wave(Chunk("smpl", header + loop1 + loop2 + "half a loop")));
        EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 30);
        EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 40);
    }
}

// Every cut of a good file and many flipped bytes: the reader never reads
// outside what it was given (ASan), never makes more markers than the file
// names, and takes every chunk that lies whole before the cut.
TEST_F(WaveExtraChunksTest, CutAndFlippedFilesReadWithoutHarm) {
    FillSource();
    const std::string good = WriteFile(source_, "WAVE", "good.wav");
    const size_t cueEnd = good.find("LIST");  // the labels follow the cue points
    ASSERT_NE(cueEnd, std::string::npos);
    // Begins with the empty file, so cuts inside the 12-byte form header are covered too.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        ProjektInfo* pi = ReadBytes(good.substr(0, cut), "cut.wav");
        const auto markers = Markers(pi);
        EXPECT_LE(markers.size(), 2u) << cut;
        // From here on the cue chunk is complete, so both markers must appear even though the size
        // in the form header promises more than the file has.
        if (cut >= cueEnd) {
            EXPECT_EQ(markers.size(), 2u) << cut;
        }
        DeleteProjekt(pi);
    }
    // A fixed seed gives the same flips in every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    for (int round = 0; round < 600; ++round) {
        std::string bad = good;
        for (int flips = 0; flips < 4; ++flips) {
            seed = seed * 1664525u + 1013904223u;
            // The first 12 bytes stay as they are; a damaged form header would have the file
            // refused before its chunks are read. The position comes from the upper bits of the
            // seed, the bit to flip from the lowest three.
            const size_t at = 12 + (seed >> 8) % (bad.size() - 12);
            bad[at] = static_cast<char>(bad[at] ^ (1u << (seed & 7)));
        }
        ProjektInfo* pi = ReadBytes(bad, "flipped.wav");
        // Holds when the cut point for 100 bytes is the end of the name, so a name must be short
        // enough and must not stop inside a character.
        for (const auto& [position, name] : Markers(pi)) EXPECT_TRUE(plat::Utf8CutPoint(name, 100) == name.size());
        // Strictly less, as the closing zero needs a place in the text's buffer too.
        EXPECT_LT(std::strlen(GetProjectInfoText(pi, INFO_NAME)), static_cast<size_t>(kProjectInfoTextSize));
        DeleteProjekt(pi);
    }
}

TEST_F(WaveExtraChunksTest, WaveInfoDescribesFormatTextsTempoAndDuration) {
    SetProjectInfoText(source_, INFO_NAME, "Gitarre");
    SetProjectInfoText(source_, INFO_COPYRIGHT, "Tovek AG");
    SetTempoInfoBPM(source_, 98.25, false);
    std::strcpy(source_->tuvo_KeyText, "A");
    // The texts and the tempo come from the real writer; only format and data are made by hand, so
    // that length and format can vary from case to case.
    const auto extras = ParseChunks(WriteFile(source_, "WAVE", "extras.wav"));
    std::string chunks;
    for (const char* id : {"tuvo", "dspm"}) chunks += Chunk(id, extras.find(id)->second);
    // The parser stored the list's body without its type, and List puts the type in front again.
    chunks += List("INFO", extras.find("LIST/INFO")->second);
    struct Case {
        uint16_t channels, bits;
        uint32_t rate, dataBytes;
        const char* format;
        const char* duration;
    };
    // The durations follow from the byte counts: 264600 bytes at 44100 * 4 = 176400 per second are
    // 1.5 seconds, 36000 bytes at 48000 * 3 = 144000 are 0.25.
    const Case cases[] = {
        {2, 16, 44100, 44100 * 4 * 3 / 2, "44100 Hz; 16 Bit; Stereo", "1.500 sec."},
        {1, 24, 48000, 48000 * 3 / 4, "48000 Hz; 24 Bit; Mono", "0.250 sec."},
    };
    for (const Case& c : cases) {
        // Bytes per second and bytes per sample frame must agree with the other fields: 16-bit
        // stereo at 44100 gives 176400 and 4.
        const std::string fmt = U16(1) + U16(c.channels) + U32(c.rate) + U32(c.rate * c.channels * c.bits / 8) +
                                U16(static_cast<uint16_t>(c.channels * c.bits / 8)) + U16(c.bits);
        const std::string path = TempPath("info.wav");
        riff_fixture::WriteBytes(path, Wave(Chunk("fmt ", fmt) + chunks + Chunk("data", std::string(c.dataBytes, '\0'))));
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        WaveInfoTexts info;
        ASSERT_TRUE(FillWaveInfo(info, file.get()));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.duration, c.duration);
        EXPECT_EQ(info.name, "Gitarre");
        EXPECT_EQ(info.copyright, "Tovek AG");
        EXPECT_EQ(info.software, "");
        EXPECT_EQ(info.key, "A");
        EXPECT_EQ(info.bpm, "98.25");
    }
    const std::string path = TempPath("avi.avi");
    // Holds the same valid chunks as before, so only the form type can be the reason for the
    // refusal.
    riff_fixture::WriteBytes(path, Form("AVI ", chunks));
    WaveInfoTexts info;
    // The temporary file object lives until the end of the full expression, so the pointer stays
    // valid during the call.
    EXPECT_FALSE(FillWaveInfo(info, plat::MmioFile::Open(path, MMIO_READ).get()));
    EXPECT_TRUE(info.format.empty() && info.name.empty());
}

TEST_F(WaveExtraChunksTest, AudioProjectFileGivesItsDspMarkers) {
    AddDspMarker(source_, 64, 1);
    AddDspMarker(source_, 128, DSP_MARKER_BEAT);
    const std::string hdp = TempPath("Take.HDP");
    ASSERT_TRUE(WriteExtraChunksFile(source_, hdp.c_str(), mmioFOURCC('K', 'T', 'R', 'V')));
    ProjektInfo* pi = NewProject("take");
    // Must be gone after the read, which shows that the file's markers replace the old ones and
    // are not merged with them.
    AddDspMarker(pi, 5, 1);
    ASSERT_TRUE(ReadHdpDspMarkers(pi, hdp.c_str()));
    EXPECT_EQ(DspMarkers(pi), (std::vector<std::pair<uint32_t, uint32_t>>{{64, 1}, {128, DSP_MARKER_BEAT}}));
    EXPECT_EQ(pi->pi_CursorCount, 0);  // nothing but the DSP markers is taken

    const std::string wav = TempPath("Take.wav");
    // The same bytes under another extension are refused, so the content alone is not enough.
    std::filesystem::copy_file(hdp, wav);
    EXPECT_FALSE(ReadHdpDspMarkers(pi, wav.c_str()));
    EXPECT_FALSE(ReadHdpDspMarkers(pi, TempPath("Missing.hdp").c_str()));
    const std::string none = TempPath("None.hdp");
    // The right form and extension, but no chunk of DSP markers, so there is nothing to take over.
    riff_fixture::WriteBytes(none, Form("KTRV", Chunk("tuvo", std::string(176, '\0'))));
    EXPECT_FALSE(ReadHdpDspMarkers(pi, none.c_str()));
    // The three refused calls have left the two markers read earlier in place.
    EXPECT_EQ(pi->pi_DspMarkerCount, 2);
}

}  // namespace
}  // namespace wave_extra_chunks_test
