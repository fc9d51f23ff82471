// The DV smart copier over DV files the test writes: unchanged frames come
// out byte for byte and go into the DV exporter's file as they are, sources
// of another kind are rendered, and in reference mode the pieces are listed
// as the play-out reads them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/dv_export.h"
#include "export/dv_smart_copier.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "export/tests/dv_test_frames.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/media/coded_frames.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace dv_smart_copier_test {
namespace {

namespace fs = std::filesystem;
using namespace plat::media;
using dvtest::CodedFramesOf;
using dvtest::DecodedNumbers;

// 25 frames a second give 48000 / 25 = 1920 samples for one frame, which lasts 40 ms. Positions in
// these tests are multiples of 1920, so each step moves Locate's answer by exactly one source
// frame.
constexpr int kCopierRate = 48000;
constexpr int kCopierFrameSamples = kCopierRate / 25;

// Where the test's objects lie: the media file, the object's first
// arrangement position and the media time there.
struct Placement {
    std::string path;
    // Counted in samples at kCopierRate, while mediaMs is in milliseconds; Locate converts between
    // the two.
    int32_t start = 0;
    double mediaMs = 0;
};
// Keyed by the address of the fixture's objects, so an entry means nothing once its object is
// gone. TearDown empties the map, otherwise a later test's object at a reused address would find
// an old placement.
std::map<const PlayListEntry*, Placement> g_copierPlacements;

// The lookup handed to each copier in place of the project's own. With a placement of start 0 and
// mediaMs 80, position 3840 gives 80 + 3840 * 1000 / 48000 = 160 ms. An object without a placement
// answers false and leaves path and ms untouched.
bool Locate(const ProjektInfo*, const PlayListEntry* object, int32_t position, std::string* path, double* ms) {
    const auto it = g_copierPlacements.find(object);
    if (it == g_copierPlacements.end()) return false;
    *path = it->second.path;
    *ms = it->second.mediaMs + double(position - it->second.start) * 1000.0 / kCopierRate;
    return true;
}

// Writes a clip whose pictures show first, first + 1 and so on, so a decoded frame tells which
// source frame it was. NumberedRows draws eight bits, so the numbers must stay below 256. A failed
// ASSERT leaves only this helper: the calling test is marked failed but runs on.
void WriteSource(const std::string& path, const VideoWriteOptions& o, int first, int frames) {
    VideoWriter w;
    ASSERT_FALSE(w.Open(path, o));
    for (int n = 0; n < frames; ++n) {
        const auto px = dvtest::NumberedRows(o.height, first + n);
        ASSERT_FALSE(w.WritePicture({{px.data()}, {o.input == PixelLayout::Bgr24 ? 720 * 3 : 720 * 4}}));
    }
    ASSERT_FALSE(w.Finish());
}

class DvSmartCopierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the territory to Germany, a PAL country, so that the result does not depend on the
        // machine's locale; TearDown takes the override back.
        SetLocaleTerritoryOverride("DE");
        project = std::make_unique<ProjektInfo>();
        project->pi_Periods = kCopierRate;
        a = std::make_unique<PlayListEntry>();
        b = std::make_unique<PlayListEntry>();
        pal = dir.Path() + "/pal.avi";
        // Eight PAL frames showing 100 to 107, or 320 ms of media.
        WriteSource(pal, MakeDvWriteOptions(DvStandard::Pal, false, false), 100, 8);
    }
    void TearDown() override {
        g_copierPlacements.clear();
        // Gives back the reference from Create. A test that releases the exporter itself must also
        // set the pointer to null, or it would be released twice.
        if (exporter) exporter->Release();
        SetLocaleTerritoryOverride(std::nullopt);
    }
    // Each call overwrites the member without releasing the previous exporter, so a test needing a
    // second one releases the first before calling again.
    C1394Export* Exporter() {
        exporter = C1394Export::Create();
        exporter->SetSource(nullptr, 0, 1, 0x01, nullptr);
        return exporter;
    }

    TestFolder dir;
    std::unique_ptr<ProjektInfo> project;
    std::unique_ptr<PlayListEntry> a, b;
    std::string pal;
    C1394Export* exporter = nullptr;
};

TEST_F(DvSmartCopierTest, AMovieOfUnchangedDvIsCopiedAndAChangedFrameRendered) {
    const auto source = CodedFramesOf(pal);
    // Must stop the test on failure, since the loop below indexes the source up to frame 2 + 4 =
    // 6.
    ASSERT_EQ(source.size(), 8u);
    // Object a shows the clip from its third frame on, at arrangement position 0.
    g_copierPlacements[a.get()] = {pal, 0, 80};
    CSmartCopier copier(Exporter(), true, &Locate);
    // 40 is the length of one frame in milliseconds. Configure answers 1 for success and 0 for
    // refusal, not an HRESULT.
    ASSERT_EQ(copier.Configure(kSmartCopyMode, 40, (dir.Path() + "/out.avi").c_str(), (dir.Path() + "/out.WAV").c_str()), 1);
    const CodedStreamInfo* info = nullptr;
    ASSERT_EQ(copier.GetStreamInfo(&info), 1);
    // The fixed size of a PAL DV frame at 25 Mbit/s: 12 sequences of 150 blocks of 80 bytes.
    EXPECT_EQ(info->bufferSize, 144000);
    ASSERT_EQ(exporter->EnableCompressedInput(kCompressedTypeDv, info, 4), S_OK);

    // The engine's loop: frames 0-4 of the movie, frame 2 changed (an effect on it).
    const std::string out = dir.Path() + "/out.avi";
    // Header and pixels lie in one block, as WriteVideoFrame is given them. A row is 720 * 3 =
    // 2160 bytes, already a multiple of four, so the rows need no padding.
    std::vector<uint8_t> bitmap(sizeof(BITMAPINFOHEADER) + size_t(720) * 3 * 576);
    // The positive height marks the rows as bottom-up, the order in which NumberedRows lays them
    // out.
    BITMAPINFOHEADER h{sizeof h, 720, 576, 1, 24, 0, uint32_t(720 * 3 * 576), 0, 0, 0, 0};
    std::memcpy(bitmap.data(), &h, sizeof h);
    ASSERT_EQ(exporter->InitWriter(out.c_str(), &h, 5, nullptr, 0), S_OK);
    int rendered = 0;
    for (int n = 0; n < 5; ++n) {
        const int32_t position = n * kCopierFrameSamples;
        CodedFrame* frame = nullptr;
        const bool changed = n == 2;
        const HRESULT hr = copier.ProcessFrame(project.get(), a.get(), position, 5 * kCopierFrameSamples, &frame,
                                               changed ? kSmartFrameRendered : kSmartFrameCopied);
        // S_FALSE is a success code too, so the result is compared with S_OK itself; SUCCEEDED
        // would also take the branch for copied frames when the frame has to be rendered.
        if (hr == S_OK) {
            ASSERT_NE(frame, nullptr);
            // Position n * 1920 lies at 80 + n * 40 ms in the clip, which is source frame 2 + n;
            // frame 4 of the movie, for example, comes from 240 ms, source frame 6.
            EXPECT_TRUE(frame->size == source[2 + n].size() &&
                        std::memcmp(frame->data, source[2 + n].data(), frame->size) == 0)
                << "frame " << n << " is the source's frame " << 2 + n;
            CompressedFrameRequest r = MakeDvFrameRequest(n, frame);
            ASSERT_EQ(exporter->WriteCompressedFrame(&r, nullptr), S_OK);
        } else {
            ASSERT_EQ(hr, S_FALSE);
            EXPECT_TRUE(changed);
            ++rendered;
            // 7 lies outside the source's 100 to 107, so the rendered picture cannot be mistaken
            // for a copied one when the file is decoded.
            const auto px = dvtest::NumberedRows(576, 7);
            std::memcpy(bitmap.data() + sizeof h, px.data(), px.size());
            ASSERT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, n, bitmap.data(), nullptr, 0), S_OK);
        }
    }
    ASSERT_EQ(exporter->CloseWriter(), S_OK);
    EXPECT_EQ(rendered, 1);
    // Copy mode lists no pieces, only its (unused) sound file.
    uint32_t count = 9;
    ASSERT_EQ(copier.GetCount(1, &count), S_OK);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(copier.GetCount(0, &count), S_OK);
    EXPECT_EQ(count, 1u);

    const auto written = CodedFramesOf(out);
    ASSERT_EQ(written.size(), 5u);
    for (int n : {0, 1, 3, 4}) EXPECT_EQ(written[n], source[2 + n]) << "copied frame " << n;
    EXPECT_NE(written[2], source[4]);
    // The source's 104 is missing: its place is taken by the rendered 7, while the copied
    // neighbours keep 102, 103, 105 and 106.
    EXPECT_EQ(DecodedNumbers(out), (std::vector<int>{102, 103, 7, 105, 106}));
}

TEST_F(DvSmartCopierTest, SourcesThatCannotBeCopiedAreRendered) {
    const std::string ntsc = dir.Path() + "/ntsc.avi";
    WriteSource(ntsc, MakeDvWriteOptions(DvStandard::Ntsc, false, false), 1, 3);
    const std::string mpeg4 = dir.Path() + "/mpeg4.avi";
    VideoWriteOptions m;
    m.container = "avi";
    m.codec = "mpeg4";
    m.width = 720;
    m.height = 576;
    // Selects the 2160-byte row stride in WriteSource, matching the three-byte pixels of
    // NumberedRows.
    m.input = PixelLayout::Bgr24;
    WriteSource(mpeg4, m, 1, 3);
    const std::string wide = dir.Path() + "/wide.avi";
    WriteSource(wide, MakeDvWriteOptions(DvStandard::Pal, true, false), 1, 3);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"NTSC DV into a PAL export", ntsc},
        {"MPEG-4 in AVI", mpeg4},
        {"a file that is not there", dir.Path() + "/absent.avi"},
    };
    for (const Case& c : cases) {
        // Replaces the placement of the pass before, so object a stands for a different file in
        // each case.
        g_copierPlacements[a.get()] = {c.path, 0, 0};
        CSmartCopier copier(Exporter(), true, &Locate);
        ASSERT_EQ(copier.Configure(kSmartCopyMode, 40, "out.avi", "out.WAV"), 1);
        CodedFrame* frame = nullptr;
        // A source that cannot be copied, even an absent file, is answered with S_FALSE rather
        // than an error, so an export goes on by rendering the frame.
        EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 10 * kCopierFrameSamples, &frame, kSmartFrameCopied), S_FALSE)
            << c.what;
        EXPECT_EQ(frame, nullptr);
        exporter->Release();
        exporter = nullptr;
    }
    // A copier without a reader describes no frames and renders every one.
    g_copierPlacements[a.get()] = {pal, 0, 0};
    // Placed on the PAL clip, which can be copied, so the refusals below come from the missing
    // reader alone.
    CSmartCopier blind(nullptr, false, &Locate);
    ASSERT_EQ(blind.Configure(kSmartCopyMode, 40, "out.avi", "out.WAV"), 1);
    const CodedStreamInfo* info = nullptr;
    EXPECT_EQ(blind.GetStreamInfo(&info), 0);
    CodedFrame* frame = nullptr;
    EXPECT_EQ(blind.ProcessFrame(project.get(), a.get(), 0, 10 * kCopierFrameSamples, &frame, kSmartFrameCopied), S_FALSE);
    // A 16:9 source is still DV of the standard: the exporter refuses it when its shape differs.
    g_copierPlacements[a.get()] = {wide, 0, 0};
    CSmartCopier copier(Exporter(), true, &Locate);
    ASSERT_EQ(copier.Configure(kSmartCopyMode, 40, "out.avi", "out.WAV"), 1);
    ASSERT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 10 * kCopierFrameSamples, &frame, kSmartFrameCopied), S_OK);
    const CodedStreamInfo* stream = nullptr;
    ASSERT_EQ(copier.GetStreamInfo(&stream), 1);
    ASSERT_EQ(exporter->EnableCompressedInput(kCompressedTypeDv, stream, 4), S_OK);
    std::vector<uint8_t> rows(size_t(720) * 3 * 576);
    BITMAPINFOHEADER h{sizeof h, 720, 576, 1, 24, 0, uint32_t(rows.size()), 0, 0, 0, 0};
    ASSERT_EQ(exporter->InitWriter((dir.Path() + "/narrow.avi").c_str(), &h, 1, nullptr, 0), S_OK);
    CompressedFrameRequest r = MakeDvFrameRequest(0, frame);
    // The shape is checked here by the exporter and not by the copier, whose ProcessFrame has just
    // handed the same frame out with S_OK.
    EXPECT_EQ(exporter->WriteCompressedFrame(&r, nullptr), E_INVALIDARG);
    exporter->SetParameter(0x7002, 0, nullptr, 0, 0);
    exporter->CloseWriter();
}

TEST_F(DvSmartCopierTest, ProcessFrameRefusesWhatItCannotTell) {
    g_copierPlacements[a.get()] = {pal, 0, 0};
    // Needs no exporter: with the reader alone the last call of this test still copies.
    CSmartCopier copier(nullptr, true, &Locate);
    CodedFrame* frame = nullptr;
    // Not configured: neither mode.
    EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 100000, &frame, kSmartFrameCopied), E_FAIL);
    // A null output name or a frame length of zero is refused; a valid call afterwards still
    // configures the same copier.
    EXPECT_EQ(copier.Configure(kSmartCopyMode, 40, nullptr, "a.WAV"), 0);
    EXPECT_EQ(copier.Configure(kSmartCopyMode, 0, "out.avi", "a.WAV"), 0);
    ASSERT_EQ(copier.Configure(kSmartCopyMode, 40, "out.avi", "a.WAV"), 1);
    EXPECT_EQ(copier.ProcessFrame(nullptr, a.get(), 0, 100000, &frame, kSmartFrameCopied), E_POINTER);
    // The other arguments are the ones that succeed at the end of the test, so the request value
    // alone causes each E_FAIL.
    for (uint32_t request : {0x02u, 0x0Eu, 0x04u, 0u})
        EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 100000, &frame, request), E_FAIL) << request;
    // In copy mode the frame pointer is required. Reference mode, which hands out no frames, is
    // called with null in the next test.
    EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 100000, nullptr, kSmartFrameCopied), E_POINTER);
    EXPECT_EQ(copier.ProcessFrame(project.get(), nullptr, 0, 100000, &frame, kSmartFrameCopied), E_POINTER);
    // A request for a rendered frame answers S_FALSE although this source could be copied.
    EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 100000, &frame, kSmartFrameRendered), S_FALSE);
    // The same arguments unchanged succeed, which shows that the refusals above came from the
    // altered argument and left the copier usable.
    EXPECT_EQ(copier.ProcessFrame(project.get(), a.get(), 0, 100000, &frame, kSmartFrameCopied), S_OK);
}

TEST_F(DvSmartCopierTest, ReferenceModeListsThePiecesOfTheMovie) {
    // a and b are two objects of the same file, a from its start, b from 1 s in.
    g_copierPlacements[a.get()] = {pal, 0, 0};
    // b begins at position 9600, the sixth frame. Its media time of 1000 ms lies past the clip's
    // 320 ms, yet the pieces are expected to list it.
    g_copierPlacements[b.get()] = {pal, 5 * kCopierFrameSamples, 1000};
    const std::string audio = dir.Path() + "/movie.WAV";
    // The file has to exist beforehand, or the check at the end that it is gone would prove
    // nothing. The temporary stream closes it within this statement.
    std::ofstream(audio) << "sound";
    const std::string out = dir.Path() + "/movie.avi";
    {
        // Lives in an inner block so that its destructor has run before the test looks for the
        // sound file.
        CSmartCopier copier(nullptr, true, &Locate);
        ASSERT_EQ(copier.Configure(kSmartReferenceMode, 40, out.c_str(), audio.c_str()), 1);
        // Copied a, a, a; rendered, rendered; copied b, b (the range ends after it).
        struct Step {
            const PlayListEntry* object;
            uint32_t request;
        };
        const Step steps[] = {{a.get(), kSmartFrameCopied}, {a.get(), kSmartFrameCopied}, {a.get(), kSmartFrameCopied},
                              {nullptr, kSmartFrameRendered}, {nullptr, kSmartFrameRendered},
                              {b.get(), kSmartFrameCopied}, {b.get(), kSmartFrameCopied}};
        uint32_t count = 9;
        for (size_t n = 0; n < std::size(steps); ++n) {
            // Reference mode answers S_OK for rendered frames as well, where copy mode gives
            // S_FALSE, and a rendered step may come without an object.
            ASSERT_EQ(copier.ProcessFrame(project.get(), steps[n].object, int32_t(n) * kCopierFrameSamples,
                                          7 * kCopierFrameSamples, nullptr, steps[n].request),
                      S_OK);
            if (n == 0) {
                ASSERT_EQ(copier.GetCount(1, &count), S_OK);
                EXPECT_EQ(count, 0u);  // the first frame never makes a record
            }
        }
        // Closes the piece still open after the last frame; the fourth expected record appears
        // only through this call.
        copier.FinishSegments(project.get());
        struct Expect {
            std::string path;
            double start, end;
        };
        // a runs from 0 to position 3 * 1920 = 5760, which is 120 ms. The rendered piece counts
        // from the output file's own zero, not from 120 ms. b's frames lie at 1000 and 1040 ms,
        // and the second one reaches the range's end at 7 * 1920, which closes the piece at 1040.
        const Expect expected[] = {
            {pal, 0, 120},          // a's three frames, closed at the first rendered one
            {out, 0, 80},           // the two rendered frames, in output time
            {pal, 1000, 1040},      // b up to its last frame, where the range ends
            {pal, 1040, 1040},      // b's last frame, closed by the finish: start equals end
        };
        ASSERT_EQ(copier.GetCount(1, &count), S_OK);
        ASSERT_EQ(count, std::size(expected));
        for (uint32_t i = 0; i < count; ++i) {
            SourceVideoStream s{};
            ASSERT_EQ(copier.GetItem(1, i, &s), S_OK);
            EXPECT_EQ(s.path, expected[i].path) << i;
            EXPECT_DOUBLE_EQ(s.startMs, expected[i].start) << i;
            EXPECT_DOUBLE_EQ(s.endMs, expected[i].end) << i;
            EXPECT_EQ(s.kind, 2u);
            EXPECT_EQ(s.flags, 10u);
        }
        // Kind 0 is the sound file, always one; its record keeps what the caller had.
        ASSERT_EQ(copier.GetCount(0, &count), S_OK);
        EXPECT_EQ(count, 1u);
        SourceVideoStream s{};
        // Preset values show what GetItem touches: for the sound file it adds 0x02 to the flags,
        // giving 0x102, and leaves kind at 55.
        s.kind = 55;
        s.flags = 0x100;
        ASSERT_EQ(copier.GetItem(0, 0, &s), S_OK);
        EXPECT_EQ(s.path, audio);
        EXPECT_EQ(s.flags, 0x102u);
        EXPECT_EQ(s.kind, 55u);
        SourceVideoStream untouched{};
        untouched.kind = 3;
        // Index 4 is one past the four pieces. The answer is still S_OK with the record unchanged,
        // so a caller must take its limit from GetCount and not wait for an error.
        EXPECT_EQ(copier.GetItem(1, 4, &untouched), S_OK);
        EXPECT_EQ(untouched.kind, 3u);
        EXPECT_EQ(copier.GetItem(2, 0, &s), E_FAIL);
        EXPECT_EQ(copier.GetCount(2, &count), E_FAIL);
        EXPECT_EQ(copier.GetItem(1, 0, nullptr), E_POINTER);

        // The next file's rendered pieces start at its own zero.
        ASSERT_EQ(copier.SetOutputFile((dir.Path() + "/movie_2.avi").c_str()), 1);
        // The frame lies at position 15360, 320 ms into the arrangement, but its piece is expected
        // from 0 to 40 ms in the new file.
        ASSERT_EQ(copier.ProcessFrame(project.get(), nullptr, 8 * kCopierFrameSamples, 20 * kCopierFrameSamples, nullptr,
                                      kSmartFrameRendered),
                  S_OK);
        copier.FinishSegments(project.get());
        ASSERT_EQ(copier.GetCount(1, &count), S_OK);
        SourceVideoStream last{};
        ASSERT_EQ(copier.GetItem(1, count - 1, &last), S_OK);
        EXPECT_EQ(std::string(last.path), dir.Path() + "/movie_2.avi");
        EXPECT_DOUBLE_EQ(last.startMs, 0);
        EXPECT_DOUBLE_EQ(last.endMs, 40);
    }
    // The reference export's sound file goes with the copier.
    EXPECT_FALSE(fs::exists(audio));
}

TEST_F(DvSmartCopierTest, TheSplitQuestionIsAskedOnlyWhenReferencesMeetSplitting) {
    // The question needs neither a reader nor an earlier Configure.
    CSmartCopier copier(nullptr, false, &Locate);
    // A missing file name fails, and so does a request without the references flag on the next
    // line.
    EXPECT_EQ(copier.AskSplitWithReferences(kExportEngineReferences, 60, nullptr), E_FAIL);
    EXPECT_EQ(copier.AskSplitWithReferences(0, 60, dir.Path().c_str()), E_FAIL);
    // A minute of DV fits in one file here: nothing is asked.
    EXPECT_EQ(copier.AskSplitWithReferences(kExportEngineReferences, 60, (dir.Path() + "/m.avi").c_str()), 0);
}

}  // namespace

}  // namespace dv_smart_copier_test
