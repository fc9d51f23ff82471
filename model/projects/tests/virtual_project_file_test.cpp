// Virtual project files: the header, settings and master chunks written in
// their fixed order and read back into a fresh project, hostile sizes and
// truncated files refused without touching the project.

#include "model/projects/virtual_project_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length.h"
#include "model/records/file_fields.h"
#include "model/records/project_clock.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/tests/file_bytes.h"

namespace vpf_test {

// 2026-12-17 09:00:00 UTC: the same stamp for every save of a test.
int64_t FixedClock() { return 1797498000; }

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// The ids of the form's children in file order (list types for lists).
// Where two files first differ (npos when equal), so a failure names a place.
size_t FirstDifference(const std::string& a, const std::string& b) {
    // Equal strings must be sorted out first, because the loop alone cannot tell them from a file
    // that is a mere prefix of the other.
    if (a == b) return std::string::npos;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    // No byte differs within the common length, so the shorter string ends here: "abc" against
    // "abcd" gives 3, the place of the first extra byte.
    return n;
}

// Walks the top level of the form without descending into lists, so a list counts as one entry
// such as "LIST:phys". Tests compare the result with an expected order or look at its first few
// entries.
std::vector<std::string> ChildIds(const std::string& bytes) {
    std::vector<std::string> ids;
    // The children start behind the 12 bytes of "RIFF", the form size and the form type.
    size_t pos = 12;
    // A chunk header takes 8 bytes; with fewer left there is no further child to name, and reading
    // the size would run past the end.
    while (pos + 8 <= bytes.size()) {
        std::string id = bytes.substr(pos, 4);
        const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + pos + 4));
        if (id == "LIST") id += ":" + bytes.substr(pos + 8, 4);
        ids.push_back(id);
        // Chunk data is padded to an even length and the pad byte is not counted in the size: a
        // chunk of 45 bytes moves the position by 8 + 45 + 1 = 54.
        pos += 8 + size + (size & 1);
    }
    return ids;
}

// Builds a chunk the way the settings hold it, with the list type apart from the data. The data is
// copied by length, so zero bytes inside it survive.
OpaqueChunk Opaque(const char* id, std::string data, const char* listType = nullptr) {
    OpaqueChunk c;
    c.id = mmioFOURCC(id[0], id[1], id[2], id[3]);
    if (listType != nullptr) c.listType = mmioFOURCC(listType[0], listType[1], listType[2], listType[3]);
    c.data.assign(data.begin(), data.end());
    return c;
}

// Runs each test with a fixed project clock, so two saves of equal projects can be compared byte
// for byte. The helpers make projects, save them, and build files by hand for the cases the writer
// would not produce.
class VirtualProjectFileTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjectClock(&FixedClock);
    }
    void TearDown() override {
        // The clock is set globally, so it has to be taken out again here or the fixed time would
        // reach tests that run later.
        SetProjectClock(nullptr);
        ProjektFixture::TearDown();
    }

    // Makes a virtual project with three tracks unless told otherwise; several expectations below,
    // such as a view ending at track 3, rest on that default.
    ProjektInfo* Movie(const char* name, int32_t tracks = 3) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        return CreateProjekt(&p, 0);
    }

    // A project with every field these chunks carry set to its own value.
    ProjektInfo* KitchenSink() {
        // Values are chosen to differ from what a new project has and, where possible, from each
        // other, so that a field which is dropped or swapped with its neighbour shows up in the
        // comparison. A new chunk field should get its own value here too.
        ProjektInfo* pi = Movie("Sink");
        pi->pi_Size = 1234567;
        pi->pi_Periods = 48000;
        // This fraction has no exact binary form, so the later comparison as a double would notice
        // if it had passed through a float on the way.
        pi->pi_FrameRate = 30000.0 / 1001.0;
        pi->pi_BPM = 133.5;
        pi->pi_BPMInitial = 97.25;
        pi->pi_Res[0] = 1920;
        pi->pi_Res[1] = 1080;
        pi->pi_AspectRatio = 16.0 / 9.0;
        pi->pi_DrawMode = 2;
        pi->pi_RasterOn = 1;
        pi->pi_Flags = 0x4401;
        pi->pi_BPMRaster = 16.0f;
        // 3/8 rather than the 4/4 a short settings record falls back to, so a lost bar measure
        // cannot look like a correct one.
        pi->pi_BarMeasures[0] = 3;
        pi->pi_BarMeasures[1] = 8;
        pi->pi_ViewFirstTrack[0] = 1;
        pi->pi_ViewEndTrack[0] = 3;
        for (int k = 0; k < 4; ++k) pi->pi_AntiCrop[k] = 5 + k;
        pi->pi_AntiCropOn = 1;
        ProjectFileSettings& s = GetProjectFileSettings(pi);
        s.header.fph_PresetNumber = 4;
        s.header.fph_ProjectOption = 0x31;
        s.header.fph_ProjectFlags2 = 0x200;
        s.header.fph_TemplateChoice1 = 2;
        s.header.fph_TemplateName = "Hochzeit ä";
        s.info.fpi_ViewWord1 = 11;
        s.info.fpi_Word480 = 480;
        s.info.fpi_Text556 = "Notiz";
        s.info.fpi_MidiSync.fill(0x5A);
        s.info.fpi_MidiSyncWord = 828;
        s.info.fpi_ScaleX = 1.5f;
        CarriedRecord carried{};
        carried.fill(0xC3);
        // Slots 1 and 4 are filled and the ones between stay empty. The file then holds just two
        // "mpri" chunks, and the reader has to place them by the slot number inside the record,
        // not by their order.
        s.carried[1] = carried;
        s.carried[4] = carried;
        // The word the writer puts the slot number into.
        file_fields::PutI32(s.carried[1]->data() + 4, 1);
        file_fields::PutI32(s.carried[4]->data() + 4, 4);
        s.backupState = 7;
        // Each band gets its own fill byte, 0x10 upwards for one equaliser and 0x20 upwards for
        // the other, so an exchange of bands or of the two kinds makes the comparison fail.
        for (size_t i = 0; i < kMasterEqualiserCount; ++i) {
            s.simpleEq[i].fill(static_cast<uint8_t>(0x10 + i));
            s.parametricEq[i].fill(static_cast<uint8_t>(0x20 + i));
        }
        s.compressor.fill(0x33);
        s.pluginChain = Opaque("mdrx", "plug-in chain bytes");
        s.surround = SurroundRecord{};
        for (size_t i = 0; i < kSurroundObjects; ++i) {
            // The two pan tables have opposite signs, so writing one in place of the other is
            // noticed at each index except 0.
            s.surround->panA[i] = static_cast<int32_t>(i);
            s.surround->panB[i] = -static_cast<int32_t>(i);
        }
        // The data is 4 + 9 = 13 bytes, an odd number, so the list also needs its padding right
        // for the thumbnail chunks behind it to be found.
        s.masterEffects.push_back(Opaque("LIST", std::string("AFXE") + std::string(9, '\x07'), "AUFX"));
        s.thumbnail = {Opaque("tmpd", std::string(280, '\x01')), Opaque("tmbi", std::string(40, '\x02')),
                       Opaque("tmbd", std::string(45, '\x03'))};
        // The letters outside ASCII check that the text comes back unchanged; the whole-settings
        // comparison in the round-trip test covers this field.
        s.description = "Sommer 2026 – Ostsee";
        // The first and the last of the eight slots are used. Slot 0 has a name and 3 bytes of
        // data, slot 7 a name alone, which gives one chunk longer than the 48-byte header and one
        // exactly that long.
        s.audioSlots[0].name = "Deutsch";
        s.audioSlots[0].data = {1, 2, 3};
        s.audioSlots[7].name = "English";
        return pi;
    }

    std::string Save(ProjektInfo* pi, const std::string& name) {
        const std::string path = TempPath(name);
        std::string error;
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value. After a failed save the path is still returned, and the caller's own
        // checks then fail as well.
        EXPECT_TRUE(SaveVirtualProjectRiff(pi, path, 0, &error)) << error;
        return path;
    }

    // A form of a header chunk followed by the given chunks.
    std::string FileWith(const std::string& chunks, const std::string& name = "f.vpj") {
        // The header comes from a short-lived project, so it is a valid one and the chunks passed
        // in are what decides whether the load succeeds.
        ProjektInfo* source = Movie("Header");
        std::array<uint8_t, kFileProjectHeaderSize> header{};
        EXPECT_TRUE(EncodeFileProjectHeader(BuildFileProjectHeader(source), header));
        DeleteProjekt(source);
        const std::string path = TempPath(name);
        riff_fixture::WriteBytes(
            path, riff_fixture::Form("KTRV", riff_fixture::Chunk("SVIP", std::string(header.begin(), header.end())) +
                                                 chunks));
        return path;
    }
};

TEST_F(VirtualProjectFileTest, ChunksComeInTheFixedOrder) {
    const std::string bytes = ReadAll(Save(KitchenSink(), "order.vpj"));
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    ASSERT_EQ(bytes.substr(8, 4), "KTRV");
    const std::vector<std::string> expected = {
        "SVIP", "LIST:phys", "LIST:trks", "LIST:brcs", "LIST:crss", "PROI", "mpri", "mpri", "atcr", "baup", "teq1", "teq2", "teq3", "teq4", "teq5", "tpq1",
        "tpq2", "tpq3", "tpq4", "tpq5", "comp", "mdrx", "surr", "LIST:AUFX", "tmpd", "tmbi", "tmbd", "dcrt",
        "maud", "maud", "maud", "maud", "maud", "maud", "maud", "maud", "tuvo", "dspm"};
    // The two "mpri" entries stand for the filled slots 1 and 4, whereas "maud" appears eight
    // times because empty audio slots are written too.
    EXPECT_EQ(ChildIds(bytes), expected);
    // The odd thumbnail chunk has its pad byte 0; the pointer word of "maud" is 0.
    const size_t tmbd = bytes.find("tmbd");
    // The pad byte follows the 8 header bytes and the 45 data bytes; it lies outside the size the
    // chunk states.
    EXPECT_EQ(bytes[tmbd + 8 + 45], '\0');
    const size_t maud = bytes.find("maud", bytes.find("PROI"));  // past the tracks' own "maud"
    EXPECT_EQ(bytes.substr(maud + 8 + 44, 4), std::string(4, '\0'));
    // Eight slots, the empty ones with a 48-byte header only.
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + maud + 4)), 51u);
    // The last "maud" is slot 7, which has a name but no data: 48 bytes, against 48 + 3 = 51 for
    // slot 0 above.
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + bytes.rfind("maud") + 4)), 48u);
}

TEST_F(VirtualProjectFileTest, ReadIntoAFreshProjectGivesEqualFieldsAndIdenticalBytes) {
    ProjektInfo* sink = KitchenSink();
    const std::string first = Save(sink, "first.vpj");
    // Made under the same name as the source, so that the name cannot cause a difference between
    // the two files compared at the end.
    ProjektInfo* fresh = Movie("Sink");
    std::string error;
    ASSERT_TRUE(ReadVirtualProjectFile(fresh, first, 0, &error)) << error;

    EXPECT_EQ(fresh->pi_Size, sink->pi_Size);
    EXPECT_EQ(fresh->pi_Periods, sink->pi_Periods);
    EXPECT_DOUBLE_EQ(fresh->pi_FrameRate, sink->pi_FrameRate);
    EXPECT_DOUBLE_EQ(fresh->pi_BPM, sink->pi_BPM);
    EXPECT_DOUBLE_EQ(fresh->pi_BPMInitial, sink->pi_BPMInitial);
    EXPECT_EQ(fresh->pi_Res[0], 1920);
    EXPECT_EQ(fresh->pi_Res[1], 1080);
    EXPECT_DOUBLE_EQ(fresh->pi_AspectRatio, sink->pi_AspectRatio);
    EXPECT_EQ(fresh->pi_DrawMode, 2);
    EXPECT_EQ(fresh->pi_Flags, sink->pi_Flags);
    EXPECT_EQ(fresh->pi_BarMeasures[0], 3);
    EXPECT_EQ(fresh->pi_BarMeasures[1], 8);
    EXPECT_EQ(fresh->pi_ViewFirstTrack[0], 1);
    EXPECT_EQ(fresh->pi_ViewEndTrack[0], 3);
    EXPECT_EQ(std::memcmp(fresh->pi_AntiCrop, sink->pi_AntiCrop, sizeof sink->pi_AntiCrop), 0);
    EXPECT_EQ(fresh->pi_AntiCropOn, 1);

    // A copy, not a reference: the header and info parts are replaced below and the settings of
    // the source project must not change with them.
    ProjectFileSettings expected = GetProjectFileSettings(sink);
    // What the file stamps and what the project record holds is compared above.
    expected.header = BuildFileProjectHeader(sink);
    expected.info = BuildFileProjectInfo(sink);
    const ProjectFileSettings& read = GetProjectFileSettings(fresh);
    // The parts are compared one by one first so that a failure tells which one is wrong. The
    // comparison of the whole then catches what has no line of its own, such as the equalisers,
    // the compressor and the description.
    EXPECT_TRUE(read.header == expected.header);
    EXPECT_TRUE(read.info == expected.info);
    EXPECT_TRUE(read.carried == expected.carried);
    EXPECT_TRUE(read.surround == expected.surround);
    EXPECT_TRUE(read.masterEffects == expected.masterEffects && read.thumbnail == expected.thumbnail &&
                read.pluginChain == expected.pluginChain);
    EXPECT_TRUE(read.audioSlots == expected.audioSlots);
    EXPECT_TRUE(read == expected);

    // Saving what was read must give the first file again. This also finds bytes that the writer
    // puts out but the field comparisons above do not look at.
    EXPECT_EQ(FirstDifference(ReadAll(Save(fresh, "second.vpj")), ReadAll(first)), std::string::npos);
}

// The first track's scale values of each view and the second flag word go
// into the file and come back: the view words into every track, the flags
// without multicam mode, the overview view switched on again.
TEST_F(VirtualProjectFileTest, TrackViewsAndSecondFlagsComeBack) {
    ProjektInfo* saved = Movie("Views");
    auto* first = ListFirstAs<SampleInfo>(&saved->pi_SampleInfoList);
    for (int32_t v = 0; v < kSampleViewCount; ++v) {
        ViewRect& r = first->si_ViewRecords[v].svr_Rect;
        // The values start at the ends of the signed 16-bit range and move inwards by one per
        // view, so a clipped value or a mixed-up view is seen: view 1 has 32766 and -32767.
        r.TopValue = 32767 - v;
        r.BottomValue = -32768 + v;
        r.StartSample = 1000 * (v + 1);
        r.EndSample = 96000 + v;
    }
    ListNextAs(first)->si_ViewRecords[0].svr_Rect.StartSample = 5;  // only the first track is written
    saved->pi_Flags2 = PI_FLAG2_NO_DVD_AUDIO | PI_FLAG2_MULTICAM;
    const std::string path = Save(saved, "views.vpj");

    ProjektInfo* fresh = Movie("Views");
    std::string error;
    ASSERT_TRUE(ReadVirtualProjectFile(fresh, path, 0, &error)) << error;
    // Both flags were set before the save; the multicam one must be gone while its neighbour
    // stays.
    EXPECT_EQ(fresh->pi_Flags2, PI_FLAG2_NO_DVD_AUDIO);
    int32_t tracks = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&fresh->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++tracks) {
        for (int32_t v = 0; v < kSampleViewCount; ++v) {
            SCOPED_TRACE(testing::Message() << "track " << tracks << " view " << v);
            const ViewRect& r = si->si_ViewRecords[v].svr_Rect;
            EXPECT_EQ(r.TopValue, 32767 - v);
            EXPECT_EQ(r.BottomValue, -32768 + v);
            EXPECT_EQ(r.StartSample, 1000 * (v + 1));
            EXPECT_EQ(r.EndSample, 96000 + v);
        }
    }
    // The count guards the loop above, which would pass without checking anything if the track
    // list were empty.
    EXPECT_EQ(tracks, 3);
    EXPECT_FALSE(IsProjektOverviewLayerOn(fresh));

    // The second pass saves the same project with the overview flag alone and a view count of 1.
    // The load must switch the layer on and raise the count to at least 2.
    saved->pi_Flags2 = PI_FLAG2_OVERVIEW_VIEW;
    saved->pi_ViewCount = 1;
    ProjektInfo* overview = Movie("Overview");
    ASSERT_TRUE(ReadVirtualProjectFile(overview, Save(saved, "overview.vpj"), 0, &error)) << error;
    EXPECT_TRUE(IsProjektOverviewLayerOn(overview));
    EXPECT_GE(overview->pi_ViewCount, 2);
}

// Records of every size from nothing to longer than the record: the load
// succeeds, missing fields keep their defaults and the chunk behind is still
// found (the tail was skipped, not read as chunks).
TEST_F(VirtualProjectFileTest, ShortAndLongRecordsKeepDefaultsAndSkipTheirTails) {
    // Takes real records from a full save and cuts or extends each one, so the bytes that are
    // present are meaningful values and the missing ones must come from defaults.
    ProjektInfo* sink = KitchenSink();
    const std::string full = ReadAll(Save(sink, "full.vpj"));
    // Looks for the id as plain text and takes the first match, then reads the size 4 bytes and
    // the data 8 bytes behind it. For "mpri" this is the record of slot 1, the first one written.
    auto dataOf = [&](const char* id) {
        const size_t at = full.find(id);
        const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(full.data() + at + 4));
        return full.substr(at + 8, size);
    };
    const char* const ids[] = {"SVIP", "PROI", "atcr", "surr", "mpri", "teq3", "tpq2", "comp"};
    for (const char* id : ids) {
        const std::string data = dataOf(id);
        const size_t record = data.size();
        // Covers an empty record, a single byte, a cut in the middle, one byte short, the exact
        // length and 7 bytes too many. The field checks further down apply to the 20-byte cut.
        for (size_t n : {size_t{0}, size_t{1}, size_t{20}, record - 1, record, record + 7}) {
            std::string bytes = data.substr(0, n);
            // For a length beyond the record, substr returns the whole record and this fills the
            // rest with 0x7F, a tail that would not pass for chunks if the reader ran into it.
            bytes.resize(n, '\x7F');
            const std::string chunk = riff_fixture::Chunk(id, bytes);
            // A marker chunk holding 42 as a little-endian word. The explicit length of 4 is
            // needed because the literal contains zero bytes, at which the string would otherwise
            // end.
            const std::string marker = riff_fixture::Chunk("baup", std::string("\x2A\0\0\0", 4));
            const std::string path =
                std::string(id) == "SVIP"
                    ? TempPath("svip.vpj")
                    : FileWith(chunk + marker, std::string(id) + ".vpj");
            // FileWith would put a complete header in front of the shortened one, so for "SVIP"
            // the file is built with the tested header as its first chunk.
            if (std::string(id) == "SVIP")
                riff_fixture::WriteBytes(path, riff_fixture::Form("KTRV", chunk + marker));
            ProjektInfo* fresh = Movie("Fresh");
            std::string error;
            ASSERT_TRUE(ReadVirtualProjectFile(fresh, path, 0, &error)) << id << " " << n << ": " << error;
            // Reading 42 proves that the reader stepped over the odd-sized record before it,
            // including its pad byte, and went on at the right place.
            EXPECT_EQ(GetProjectFileSettings(fresh).backupState, 42) << id << " " << n;
            if (std::string(id) == "SVIP" && n == 20) {
                EXPECT_EQ(fresh->pi_Periods, sink->pi_Periods);  // bytes 16..19 are there
                EXPECT_DOUBLE_EQ(fresh->pi_FrameRate, 25.0);     // the TV system's default
                EXPECT_DOUBLE_EQ(fresh->pi_BPM, 120.0);  // the header's -1 is no tempo: the project keeps its own
                EXPECT_EQ(GetProjectFileSettings(fresh).header.fph_TemplateChoice1, -1);
            }
            // 20 bytes end before the bar measures, the tempo and the view, so these come from
            // defaults; the view spans the three tracks that Movie creates.
            if (std::string(id) == "PROI" && n == 20) {
                EXPECT_EQ(fresh->pi_BarMeasures[0], 4);
                EXPECT_EQ(fresh->pi_BarMeasures[1], 4);
                EXPECT_DOUBLE_EQ(fresh->pi_BPM, 120.0);  // a tempo of 0 becomes 120
                EXPECT_EQ(fresh->pi_ViewFirstTrack[0], 0);
                EXPECT_EQ(fresh->pi_ViewEndTrack[0], 3);
            }
            DeleteProjekt(fresh);
        }
    }
}

TEST_F(VirtualProjectFileTest, BadChunksFailTheLoadAndLeaveTheProjectAlone) {
    using riff_fixture::Chunk;
    // A bare audio slot record of 48 zero bytes with the slot number in its first bytes. Slots
    // count from 0, so 7 is the last valid one and 8 the first to be refused.
    std::string slot8(48, '\0');
    slot8[0] = 8;
    std::string slot7 = slot8;
    slot7[0] = 7;
    struct Case {
        const char* what;
        std::string chunks;
        bool loads;
    };
    // The cases come in pairs around a limit: slot 7 and 8, text of 2000 and 2001 bytes. A third
    // argument to Chunk is the size the header claims, so 100 bytes can pose as 848.
    const Case cases[] = {
        {"maud slot 7", Chunk("maud", slot7), true},
        {"maud slot 8", Chunk("maud", slot8), false},
        {"maud under 48 bytes", Chunk("maud", slot7.substr(0, 47)), false},
        {"dcrt of 2000 bytes", Chunk("dcrt", std::string(2000, 'a')), true},
        {"dcrt of 2001 bytes", Chunk("dcrt", std::string(2001, 'a')), false},
        {"PROI longer than the file", Chunk("PROI", std::string(100, '\0'), 848), false},
        {"opaque chunk longer than the file", Chunk("tmbd", std::string(10, '\0'), 0x7FFFFFFF), false},
        {"mpri slot 9 is ignored", Chunk("mpri", std::string("\0\0\0\0\x09\0\0\0", 8)), true},
    };
    for (const Case& c : cases) {
        ProjektInfo* pi = Movie("Target");
        // The tempo and the backup state are set to values the file does not contain. The file
        // ends with a backup state of 42, so a bad chunk that was merely skipped would turn the 5
        // into 42.
        pi->pi_BPM = 99.0;
        GetProjectFileSettings(pi).backupState = 5;
        const std::string path =
            FileWith(c.chunks + Chunk("baup", std::string("\x2A\0\0\0", 4)), "bad.vpj");
        std::string error;
        EXPECT_EQ(ReadVirtualProjectFile(pi, path, 0, &error), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_FALSE(error.empty()) << c.what;
            EXPECT_DOUBLE_EQ(pi->pi_BPM, 99.0) << c.what;
            EXPECT_EQ(GetProjectFileSettings(pi).backupState, 5) << c.what;
        }
        DeleteProjekt(pi);
    }
    // A settings chunk before the header, and a file of another form.
    const std::string early = TempPath("early.vpj");
    // An empty settings chunk is harmless elsewhere, as the short-record test shows; here it is
    // refused because it stands before the header.
    riff_fixture::WriteBytes(early, riff_fixture::Form("KTRV", Chunk("PROI", "") + Chunk("SVIP", "")));
    ProjektInfo* pi = Movie("Early");
    EXPECT_FALSE(ReadVirtualProjectFile(pi, early, 0));
    const std::string wave = TempPath("w.wav");
    riff_fixture::WriteBytes(wave, riff_fixture::Form("WAVE", Chunk("data", "")));
    EXPECT_FALSE(ReadVirtualProjectFile(pi, wave, 0));
}

TEST_F(VirtualProjectFileTest, UsedTrackLimitRefusesUnlessSkipped) {
    ProjektInfo* source = Movie("Many");
    FileProjectHeader h = BuildFileProjectHeader(source);
    h.fph_UsedTracks = 100;
    // Stored as 0x80000000, which is negative when read as signed. A limit check done on the
    // signed value would let it through.
    h.fph_Tracks = INT32_MIN;  // 2^31 as the file holds it
    std::array<uint8_t, kFileProjectHeaderSize> bytes{};
    ASSERT_TRUE(EncodeFileProjectHeader(h, bytes));
    const std::string path = TempPath("many.vpj");
    riff_fixture::WriteBytes(path, riff_fixture::Form("KTRV", riff_fixture::Chunk("SVIP", std::string(bytes.begin(), bytes.end()))));
    std::string error;
    EXPECT_FALSE(ReadVirtualProjectFile(source, path, 0, &error));
    EXPECT_EQ(error, TooManyTracksMessage());
    // The same file loads once the flag is given, so the used-track count was the one reason for
    // the refusal above.
    EXPECT_TRUE(ReadVirtualProjectFile(source, path, kLoadSkipTrackLimit, &error));
    // 2^31 tracks: capped, even with the check skipped.
    EXPECT_EQ(CappedTrackCount(GetProjectFileSettings(source).header), kMaxUsedTracks);
}

// Every cut of a whole file: a failure (the project untouched) or a load,
// never a read past the bytes there are.
TEST_F(VirtualProjectFileTest, TruncatedFilesNeverHalfLoad) {
    ProjektInfo* sink = KitchenSink();
    const std::string full = ReadAll(Save(sink, "whole.vpj"));
    ProjektInfo* target = Movie("Target");
    // A value the saved file does not hold (it has 7), so a refused load that had already written
    // the settings would be noticed.
    GetProjectFileSettings(target).backupState = -3;
    const std::string path = TempPath("cut.vpj");
    int loaded = 0;
    // Cuts at each byte up to 2100 and then at every seventh, which keeps the number of loads
    // bearable while still covering the front of the file closely.
    for (size_t n = 0; n < full.size(); n += (n < 2100 ? 1 : 7)) {
        riff_fixture::WriteBytes(path, full.substr(0, n));
        if (ReadVirtualProjectFile(target, path, 0)) {
            ++loaded;
            // A load that succeeded may have put the file's own value in. Without setting the
            // marker again, the next refused cut would be blamed for it.
            GetProjectFileSettings(target).backupState = -3;
        } else {
            EXPECT_EQ(GetProjectFileSettings(target).backupState, -3) << n;
        }
    }
    // A cut between whole chunks reads as a shorter file.
    EXPECT_GT(loaded, 0);
}

TEST_F(VirtualProjectFileTest, SizeMutationsEndInAFailureOrDefaults) {
    ProjektInfo* sink = KitchenSink();
    const std::string full = ReadAll(Save(sink, "whole.vpj"));
    const std::string path = TempPath("mutated.vpj");
    ProjektInfo* target = Movie("Target");
    // 47 and 49 lie on either side of the 48-byte audio slot header, and the largest values would
    // wrap in 32-bit sums: 0xFFFFFFFF plus the 8 header bytes is 7.
    const uint32_t sizes[] = {0, 1, 47, 49, 847, 849, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0};
    for (const char* id : {"SVIP", "PROI", "atcr", "surr", "mpri", "mdrx", "LIST", "dcrt", "maud", "RIFF"}) {
        const size_t at = full.find(id);
        ASSERT_NE(at, std::string::npos) << id;
        for (uint32_t size : sizes) {
            std::string bytes = full;
            // Overwrites the size word lowest byte first, as the file stores it, and leaves the
            // data alone, so the size and the content no longer agree.
            for (int i = 0; i < 4; ++i) bytes[at + 4 + i] = static_cast<char>(size >> (8 * i));
            riff_fixture::WriteBytes(path, bytes);
            std::string error;
            // Some of these sizes may load and others not, so neither result is demanded; what is
            // required is that a refusal comes with a message.
            if (!ReadVirtualProjectFile(target, path, 0, &error)) {
                EXPECT_FALSE(error.empty()) << id << " " << size;
            }
        }
    }
}

TEST_F(VirtualProjectFileTest, WaveProjectsCarryTheirOriginalFileName) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("take", folder.c_str(), SI_FLAG_RAM, 1, 1000);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    std::strcpy(wave->pi_OrigFileName, "/media/in/Aufnahme 1.wav");
    wave->pi_DrawMode = 3;  // written as 0: not a virtual project
    const std::string bytes = ReadAll(Save(wave, "wave.vpj"));
    const std::vector<std::string> ids = ChildIds(bytes);
    // Must be fatal, since the next check indexes the third entry.
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[2], "ofnm");
    ProjektInfo* fresh = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_TRUE(ReadVirtualProjectFile(fresh, TempPath("wave.vpj"), 0));
    EXPECT_STREQ(fresh->pi_OrigFileName, "/media/in/Aufnahme 1.wav");
    EXPECT_EQ(fresh->pi_DrawMode, 0);
}

// The physical-file and track lists of a movie with objects, pinned to the
// bytes the first writer wrote: objects made in an order other than their
// tracks' (so memory and file order differ), media shared and alternating
// along a track, several names and values per object, an empty track.
TEST_F(VirtualProjectFileTest, ObjectListsKeepTheBytesOfTheFirstWriter) {
    std::vector<ProjektInfo*> media;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        // The folder is a fixed text instead of the temporary folder, because a path that changed
        // from run to run would change the pinned bytes.
        ProjektParams w = WaveParams(name, "/pinned/media", SI_FLAG_RAM, 1, 9000);
        media.push_back(CreateProjekt(&w, CPO_NO_OVERVIEWS));
        ASSERT_NE(media.back(), nullptr);
    }
    ProjektInfo* movie = Movie("Pinned", 4);
    ASSERT_NE(movie, nullptr);
    std::vector<SampleInfo*> tracks;
    for (auto* si = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        tracks.push_back(si);
    ASSERT_EQ(tracks.size(), 4u);
    // Goes round the first three tracks, ten objects on each. For i = 4 that is track 1 with the
    // arguments 1000, 704 and 40, so no two objects carry the same set of values.
    for (int32_t i = 0; i < 30; ++i) {
        SampleInfo* track = tracks[static_cast<size_t>(i % 3)];  // the fourth stays empty
        PlayListEntry* ple = projekt_test::PlaceObject(media[static_cast<size_t>((i * 7) % 3)], track, (i / 3) * 1000,
                                                       700 + i, i * 10);
        ASSERT_NE(ple, nullptr);
        ple->ple_Volume = 100 - i;
        ple->ple_GroupNumber = i % 4;
        std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "Clip %d", i);
    }
    const std::string bytes = ReadAll(Save(movie, "pinned.vpj"));
    // The two lists as they lie in the file, header with them.
    std::string lists;
    for (const char* type : {"phys", "trks"}) {
        // The type stands 8 bytes behind the start of its list, after "LIST" and the size, so the
        // search starts there. The check on the type below confirms that the right list was found.
        const size_t at = bytes.find(std::string("LIST"), bytes.find(type) - 8);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.substr(at + 8, 4), type);
        const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4));
        // The 8 header bytes are included, so a change in a list's size word alters the hash as
        // well.
        lists += bytes.substr(at, 8 + size);
    }
    uint64_t h = 1469598103934665603ull;
    // Each step depends on the value so far, so the order of the bytes counts and two objects
    // changing places are detected. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended, which would make the result depend on the platform's char.
    for (char c : lists) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The value stands for the exact layout of both lists, so a change to how objects, tracks or
    // media are written breaks it even when the files still load. The size in the message tells a
    // changed length from changed content.
    EXPECT_EQ(h, 0x5329acb6c446e870ull) << "size " << lists.size();
}

TEST_F(VirtualProjectFileTest, AFailedSaveKeepsTheOldFile) {
    ProjektInfo* pi = KitchenSink();
    const std::string path = Save(pi, "keep.vpj");
    const std::string before = ReadAll(path);
    // A file name the header has no room for fails the save before the rename.
    std::memset(pi->pi_FileName, 'n', sizeof pi->pi_FileName - 1);
    // The name fills its array to the last place but one and is still terminated, so the save
    // meets a valid string that is too long for the header.
    pi->pi_FileName[sizeof pi->pi_FileName - 1] = '\0';
    std::string error;
    EXPECT_FALSE(SaveVirtualProjectRiff(pi, path, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), before);
    // A temporary file left behind by the failed save would appear here as a second name.
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"keep.vpj"});
}

}  // namespace vpf_test

namespace vpf_test {

// An "mprj" of a MIDI sub-project: header with number and event count, the
// stored events and an odd-sized system-exclusive entry.
std::string MidiSubProject(int32_t number, int32_t count, int32_t storedEvents) {
    using riff_fixture::Chunk;
    // The sub-project number lies at offset 0, the name at 4 and the event count at 284. The count
    // is passed apart from the number of events really stored, so that a test can make the two
    // disagree.
    std::string header(296, '\0');
    file_fields::PutI32(reinterpret_cast<uint8_t*>(&header[0]), number);
    std::memcpy(&header[4], "Drums.mid", 9);
    file_fields::PutI32(reinterpret_cast<uint8_t*>(&header[284]), count);
    std::string events;
    for (int32_t i = 0; i < storedEvents; ++i) events += Chunk("mevt", std::string(32, static_cast<char>(0x40 + i)));
    // The entry is nested three levels deep inside "sysx". Its innermost chunk has 3 bytes, so a
    // reader must allow for padding at that depth too.
    const std::string sysEx =
        Chunk("sysx", Chunk("sxfl", std::string(4, '\x01')) +
                          Chunk("sxen", Chunk("sxeh", std::string(12, '\x02')) + Chunk("sxed", "\xF0\x7E\xF7")));
    return Chunk("mprj", Chunk("mphd", header) + events + sysEx);
}

// The bytes of the first "mpli" chunk of a file, header included.
std::string MidiListBytes(const std::string& bytes) {
    // Gives an empty string when there is no such chunk, which the last check of the next test
    // relies on.
    const size_t at = bytes.find("mpli");
    if (at == std::string::npos) return {};
    const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4));
    return bytes.substr(at, 8 + size);
}

TEST_F(VirtualProjectFileTest, MidiSubProjectsAreKeptAndExcludedOnesLeftOut) {
    using riff_fixture::Chunk;
    const std::string first = MidiSubProject(1, 2, 2);
    const std::string second = MidiSubProject(2, 0, 0);
    // Other children of the list are passed over as a reader does.
    const std::string list = Chunk("mpli", first + Chunk("xxxx", "ab") + second);
    ProjektInfo* pi = Movie("Midi");
    std::string error;
    ASSERT_TRUE(ReadVirtualProjectFile(pi, FileWith(list), 0, &error)) << error;
    ASSERT_EQ(GetProjectFileSettings(pi).midiProjects.size(), 2u);

    std::string saved = ReadAll(Save(pi, "midi.vpj"));
    // The unknown "xxxx" child between the two sub-projects was dropped on reading, and both of
    // them come back byte for byte.
    EXPECT_EQ(MidiListBytes(saved), Chunk("mpli", first + second));
    const std::vector<std::string> ids = ChildIds(saved);
    // Four entries are needed before the range below may be taken from the vector.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
              (std::vector<std::string>{"SVIP", "LIST:phys", "mpli", "LIST:trks"}));

    // Read back into a fresh project: the same chunk again.
    ProjektInfo* again = Movie("Again");
    ASSERT_TRUE(ReadVirtualProjectFile(again, TempPath("midi.vpj"), 0, &error)) << error;
    EXPECT_EQ(GetProjectFileSettings(again).midiProjects, GetProjectFileSettings(pi).midiProjects);

    // Exclusion affects what is written and leaves the list in memory alone: the second
    // sub-project is still found at index 1 below.
    GetProjectFileSettings(pi).midiProjects[0].excluded = true;
    saved = ReadAll(Save(pi, "midi.vpj"));
    EXPECT_EQ(MidiListBytes(saved), Chunk("mpli", second));
    GetProjectFileSettings(pi).midiProjects[1].excluded = true;
    saved = ReadAll(Save(pi, "midi.vpj"));
    // With both sub-projects excluded the list chunk is left out altogether instead of being
    // written empty.
    EXPECT_EQ(MidiListBytes(saved), "");
}

TEST_F(VirtualProjectFileTest, DamagedMidiSubProjectsAreRefused) {
    using riff_fixture::Chunk;
    const std::string good = MidiSubProject(1, 2, 2);
    const std::string countTooLarge = MidiSubProject(1, 0x7FFFFFFF, 2);
    std::string shortEntry = good;
    // "sxed" claims more than its entry holds.
    file_fields::PutU32(reinterpret_cast<uint8_t*>(&shortEntry[shortEntry.find("sxed") + 4]), 1000);
    struct Case {
        const char* what;
        std::string list;
        bool loads;
    };
    const Case cases[] = {
        {"count the chunk holds", Chunk("mpli", good), true},
        {"count beyond the chunk", Chunk("mpli", countTooLarge), false},
        // The chunk holds about 12 stored events, not 100 (100 x 48 would still fit a 32-bit size).
        {"count of 100 in a small chunk", Chunk("mpli", MidiSubProject(1, 100, 2)), false},
        {"negative count: no events", Chunk("mpli", MidiSubProject(1, -5, 0)), true},
        {"short header: no count", Chunk("mpli", Chunk("mprj", Chunk("mphd", std::string(20, '\x7F')))), true},
        {"child past its parent", Chunk("mpli", shortEntry), false},
        {"mprj past the list", Chunk("mpli", Chunk("mprj", "", 5000)), false},
    };
    for (const Case& c : cases) {
        ProjektInfo* pi = Movie("Target");
        // A marker again: a refused list must leave both the tempo and the project's empty set of
        // sub-projects as they were.
        pi->pi_BPM = 99.0;
        std::string error;
        EXPECT_EQ(ReadVirtualProjectFile(pi, FileWith(c.list, "midi-bad.vpj"), 0, &error), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_FALSE(error.empty()) << c.what;
            EXPECT_DOUBLE_EQ(pi->pi_BPM, 99.0) << c.what;
            EXPECT_TRUE(GetProjectFileSettings(pi).midiProjects.empty()) << c.what;
        }
        DeleteProjekt(pi);
    }
}

}  // namespace vpf_test
