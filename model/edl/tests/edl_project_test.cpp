// Edit decision lists and arrangements: an arrangement written and imported
// again into an empty project, the import into a project that holds objects
// (track offset, removals, the question), the final track count, surround
// track names, markers, missing sources and damaged files.

#include "model/edl/edl_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/edl/edl_commands.h"
#include "model/import/media_project_insert.h"
#include "model/import/multitrack_import_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/loading/load_file_missing_dialog.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_finder.h"
#include "model/loading/project_loader_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"
#include "model/media/wave_file_open.h"
#include "model/projects/track_chunks.h"
#include "model/records/marker_list_entry.h"
#include "model/records/rubber_list_entry.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"

namespace edl_project_test {

using load_test::LoadFileFixture;
using load_test::WavSpec;
using load_test::WriteBytes;

// New projects for the import: a shown movie made by the fixture.
class NewProjectServices : public IMultiTrackImportServices {
public:
    // Logs the request and leaves the creation to make. The mode is recorded even when params is
    // null, the name only when it is there. Without a make function the answer is null, as if
    // creation had failed.
    ProjektInfo* CreateNewProject(ProjektInfo*, int mode, const void* params) override {
        modes.push_back(mode);
        const auto* p = static_cast<const ProjektParams*>(params);
        if (p != nullptr) names.push_back(p->pp_FileName);
        return make ? make(p) : nullptr;
    }
    // With mayClose set to false this plays a project window that refuses to close, which the
    // import command has to respect before it creates a new project.
    bool CanCloseFrame(ProjektInfo*) override { return mayClose; }
    std::function<ProjektInfo*(const ProjektParams*)> make;
    std::vector<int> modes;
    std::vector<std::string> names;
    bool mayClose = true;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Volumes are compared in decibels, the unit in which the list carries them. Raw values may differ
// slightly after the way through rounded decimal text.
double Db(int32_t objectVolume) { return EdlDbFromObjectVolume(objectVolume); }

// Returns position and value of the points of one curve in list order. The id is the index into
// si_TrackCurves; the tests use 0 for volume and 30 for pan.
std::vector<std::pair<int32_t, int32_t>> CurveOf(SampleInfo* track, int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> points;
    for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr; p = ListNextAs(p))
        points.emplace_back(p->rle_StartZeit, p->rle_Upper);
    return points;
}

class EdlProjectTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        SetMultiTrackImportServices(&newProjects_);
        // A new project gets the track count and rate the import asks for, or four tracks when
        // there are no parameters. It also becomes the current project, so later calls in the same
        // import find it there.
        newProjects_.make = [this](const ProjektParams* p) {
            ProjektInfo* pi = MakeMovie("Imported.ZUZ", p != nullptr ? p->pp_TrackCount : 4);
            if (pi != nullptr && p != nullptr) pi->pi_Periods = p->pp_Rate;
            host_.current = pi;
            return pi;
        };
    }
    void TearDown() override {
        // The lambda in newProjects_ uses this fixture, so the service is unhooked before the base
        // fixture is taken down.
        SetMultiTrackImportServices(nullptr);
        LoadFileFixture::TearDown();
    }

    // An object of a wave file of `frames` frames on the track at x.
    PlayListEntry* Place(ProjektInfo* pi, const std::string& name, int32_t track, int32_t x, int32_t frames = 44100) {
        std::string path = TempPath(name);
        // The file is written only when it does not exist yet. A second call with the same name
        // and another frame count therefore reuses the first file; tests that need another length
        // use another name.
        if (!std::ifstream(path).good()) WriteBytes(path, load_test::WavBytes(WavSpec{.frames = frames}));
        ProjektInfo* wave = OpenMediaFileAsWaveProject(path, 0, pi, false, 0, 0);
        if (wave == nullptr) return nullptr;
        // The insert call below has no parameter for the wave. It is handed over as the current
        // wave project, with the range set to the whole file, so this must happen before the
        // insertion.
        GetSampleBase()->sb_CurrentWaveProjekt = wave;
        wave->pi_RangeInfo.ri_Left = 0;
        wave->pi_RangeInfo.ri_Right = frames;
        return InsertVideoSoundtrack(pi, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground, 0, 0,
                                     nullptr, nullptr, 0);
    }

    // Writes the project through an open file handle and returns the path. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value; on a failed open the path is
    // returned without content having been written.
    std::string Write(ProjektInfo* pi, const std::string& name = "out.edl") {
        const std::string path = TempPath(name);
        HMMIO file = FileOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE, 0);
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return path;
        EXPECT_EQ(WriteEdlText(pi, file, path.c_str(), false, nullptr), 1);
        FileClose(file);
        return path;
    }

    ProjektInfo* Import(const std::string& path, bool removeVideo = false, bool removeAudio = false) {
        HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return nullptr;
        // The name and the path are separate arguments. "cut.EDL" is what a new project's name is
        // made from, whatever the file on disk is called.
        ProjektInfo* pi = ImportEdlText(file, "cut.EDL", path.c_str(), removeVideo, removeAudio);
        FileClose(file);
        return pi;
    }

    // An EDL text of the given sources and body behind the header.
    std::string Edl(const std::string& sources, const std::string& body, const char* version = "1.7") {
        // The header states the number of source rows, counted here by line feeds. Each row in
        // sources must therefore end with one: a single Source() result gives 1, an empty string
        // 0.
        int rows = 0;
        for (char c : sources) rows += c == '\n';
        return std::string("Ostrand EDL File Format Version ") + version + " \r\nTitle: \"t\" \r\nSample Rate: 44100 \r\n" +
               "Output Channels: 2 \r\n\r\nSource Table Entries: " + std::to_string(rows) + " \r\n" + sources + body;
    }
    // Gives a source table row with the full path in quotes and creates the file on first use. As
    // in Place, an existing file keeps its length.
    std::string Source(int number, const std::string& name, int frames = 44100) {
        const std::string path = TempPath(name);
        if (!std::ifstream(path).good()) WriteBytes(path, load_test::WavBytes(WavSpec{.frames = frames}));
        return "   " + std::to_string(number) + " \"" + path + "\" AUDIO\r\n";
    }
    // Despite their names, in and out are the position in the project, while recIn and recOut are
    // the range within the source. Entry(1, 1, 500, 1500, 0, 1000) places the first 1000 frames of
    // source 1 at 500. The tail takes the optional columns that follow.
    static std::string Entry(int source, int track, int in, int out, int recIn, int recOut, const char* tail = "") {
        char line[400];
        std::snprintf(line, sizeof line, "%7d%6d%12d%12d%12d%12d%s\r\n", source, track, in, out, recIn, recOut, tail);
        return line;
    }
    // The text goes through a real file, so that the import reads it through the same file handle
    // as any other list.
    ProjektInfo* ImportText(const std::string& text, const std::string& name = "in.edl") {
        WriteBytes(TempPath(name), text);
        return Import(TempPath(name));
    }
    // Returns pointers into the project's own list in list order; they are valid only as long as
    // the markers exist.
    std::vector<MarkerListEntry*> Markers(ProjektInfo* pi) {
        std::vector<MarkerListEntry*> list;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            list.push_back(m);
        return list;
    }

    NewProjectServices newProjects_;
};

// Values are chosen to differ from the defaults and between the two objects, so a field that is
// lost, swapped or applied to every object is noticed. Track 1 stays empty between the used tracks
// 0 and 2 to show that track numbers are kept.
TEST_F(EdlProjectTest, AnArrangementWrittenAndImportedIntoAnEmptyProjectComesBackWhole) {
    ProjektInfo* pi = movie_;
    pi->pi_Periods = 44100;
    PlayListEntry* a = Place(pi, "a.wav", 0, 1000);
    PlayListEntry* b = Place(pi, "b.wav", 2, 50000, 22050);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->ple_Volume = 32768;  // about -6.02 dB
    a->ple_Flags |= 0x4;
    a->ple_StartOffset = 4410;
    a->ple_EndOffset = 2205;
    a->ple_ByteValues[0] = -40;
    a->ple_ByteValues[1] = 75;
    a->ple_MixFlags |= PLE_MIX_COSINE_START_FADE;  // the fade-in curve "*default2"
    std::snprintf(a->ple_Name, sizeof a->ple_Name, "Intro with blanks");
    b->ple_Volume = 131070;  // +6.02 dB
    SampleInfo* t0 = GetTrack(pi, 0);
    SampleInfo* t2 = GetTrack(pi, 2);
    GetTrackFileSettings(pi, t0).name = "Voice over";
    t2->si_TrackFlags |= 0x1 | 0x4;  // muted and solo
    // A volume curve with a point at level 0 (half amplitude) and a pan curve.
    t0->si_Mix.tms_Volume = 32767;
    t0->si_TrackFlags |= kTrackEffectsOn;
    // The effect ids 0 and 30 are the same numbers that index si_TrackCurves below. Each is turned
    // into a flag number before it is included in the track's effect flags.
    t0->si_EffectFlags.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(0)));
    t0->si_EffectFlags.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(30)));
    for (auto [pos, value] : {std::pair{20000, 0}, std::pair{30000, 16000}})
        ListAddTail(&t0->si_TrackCurves[0].tec_Points,
                    &NewRubberListEntry(__FILE__, __LINE__, pos, value, 0, 0.0, 0, nullptr, -1.0)->rle_Node,
                    &t0->si_TrackCurves[0].tec_PointCount, kListLockGlobal);
    ListAddTail(&t0->si_TrackCurves[30].tec_Points,
                &NewRubberListEntry(__FILE__, __LINE__, 0, -16384, 0, 0.0, 0, nullptr, -1.0)->rle_Node,
                &t0->si_TrackCurves[30].tec_PointCount, kListLockGlobal);
    ListAddTail(&t0->si_TrackCurves[30].tec_Points,
                &NewRubberListEntry(__FILE__, __LINE__, 40000, 16384, 0, 0.0, 0, nullptr, -1.0)->rle_Node,
                &t0->si_TrackCurves[30].tec_PointCount, kListLockGlobal);
    CursorDescription chapter{60000, 60000, 0x7FFF, -0x8000, "Chapter two"};
    NewCursorEntry(pi, MARKER_CHAPTER, &chapter, nullptr);
    // The objects end at 45100 at most on track 0 and at 50000 + 22050 = 72050 on track 2. A
    // length of 100000 lies beyond both, so it cannot be recovered from the objects alone.
    pi->pi_Size = 100000;
    SetCursorEntry(pi, "S", MARKER_START, 0, 0);
    SetCursorEntry(pi, "E", MARKER_END, 100000, 0);

    const std::string path = Write(pi);
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("\"*default2\""), std::string::npos);
    // The list counts tracks from 1, so index 0 is written as track 1 and index 2 as track 3.
    // Track 3 was given no name here and is written with "Track:" in its place.
    EXPECT_NE(text.find("Track 1: \"Voice over\" Solo: 0 Mute: 0 \r\n"), std::string::npos);
    EXPECT_NE(text.find("Track 3: \"Track:\" Solo: 1 Mute: 1 \r\n"), std::string::npos);

    host_.current = nullptr;  // into a new, empty project
    ProjektInfo* back = Import(path);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, pi);
    // Comparing the whole vector also shows that exactly one new project was requested.
    EXPECT_EQ(newProjects_.modes, std::vector<int>{4});
    // The ".EDL" of the name passed by Import is exchanged for ".ZUZ".
    EXPECT_EQ(newProjects_.names, std::vector<std::string>{"cut.ZUZ"});
    EXPECT_EQ(back->pi_SampleInfoCount, 4);  // three used tracks: rounded up to four

    ASSERT_EQ(Objects(back, 0).size(), 1u);
    ASSERT_EQ(Objects(back, 2).size(), 1u);
    EXPECT_TRUE(Objects(back, 1).empty());
    const PlayListEntry* a2 = Objects(back, 0)[0];
    const PlayListEntry* b2 = Objects(back, 2)[0];
    // Start and end are compared with the original objects and not with literals, so the check
    // also covers how Place rounded or positioned them.
    EXPECT_EQ(std::make_pair(a2->ple_StartZeit, a2->ple_EndZeit), std::make_pair(a->ple_StartZeit, a->ple_EndZeit));
    EXPECT_EQ(std::make_pair(b2->ple_StartZeit, b2->ple_EndZeit), std::make_pair(b->ple_StartZeit, b->ple_EndZeit));
    // The range within the source file is separate from the position in the project; an import
    // could get one right and the other wrong.
    EXPECT_EQ(a2->ple_OrigStartSample, a->ple_OrigStartSample);
    EXPECT_EQ(a2->ple_OrigEndSample, a->ple_OrigEndSample);
    EXPECT_NEAR(Db(a2->ple_Volume), Db(a->ple_Volume), 0.01);
    EXPECT_NEAR(Db(b2->ple_Volume), Db(b->ple_Volume), 0.01);
    // The flag was set on the first object only. Checking both shows that it is carried for each
    // object and not given to all of them.
    EXPECT_NE(a2->ple_Flags & 0x4, 0u);
    EXPECT_EQ(b2->ple_Flags & 0x4, 0u);
    EXPECT_EQ(a2->ple_StartOffset, 4410);
    EXPECT_EQ(a2->ple_EndOffset, 2205);
    EXPECT_EQ(a2->ple_ByteValues[0], -40);
    EXPECT_EQ(a2->ple_ByteValues[1], 75);
    // Only the fade-in was given the other curve, so the fade-out must come back without it. This
    // catches the two curve columns being mixed up.
    EXPECT_NE(a2->ple_MixFlags & PLE_MIX_COSINE_START_FADE, 0u);
    EXPECT_EQ(a2->ple_MixFlags & PLE_MIX_COSINE_END_FADE, 0u);
    EXPECT_EQ(a2->ple_Flags & PLE_DISABLED, 0u);  // never taken for the object's disabled bit
    EXPECT_STREQ(a2->ple_Name, "Intro with blanks");

    SampleInfo* u0 = GetTrack(back, 0);
    SampleInfo* u2 = GetTrack(back, 2);
    EXPECT_EQ(GetTrackFileSettings(back, u0).name, "Voice over");
    // 0x5 is 0x1 and 0x4 together: muted and solo, both set on track 2 and neither on track 0.
    EXPECT_EQ(u2->si_TrackFlags & 0x5, 0x5u);
    EXPECT_EQ(u0->si_TrackFlags & 0x5, 0u);
    // Volume: static point, the two nodes, the end point. The level-0 node
    // stays near half amplitude instead of coming back as full volume.
    const auto volume = CurveOf(u0, 0);
    // Two points were put in and four come back: the static volume 32767 in front, the nodes at
    // 20000 and 30000, and an end point. The tolerance of 4 allows for the rounding of the decimal
    // text.
    ASSERT_EQ(volume.size(), 4u);
    EXPECT_EQ(volume[1].first, 20000);
    EXPECT_NEAR(volume[1].second, 0, 4);
    EXPECT_NEAR(volume[2].second, 16000, 4);
    EXPECT_NEAR(volume[0].second, 32767, 4);
    const auto pan = CurveOf(u0, 30);
    ASSERT_EQ(pan.size(), 3u);  // a node at 0 takes the place of the static point
    EXPECT_EQ(pan[0], std::make_pair(0, -16384));
    EXPECT_EQ(pan[1].first, 40000);
    EXPECT_NEAR(pan[1].second, 16384, 1);  // five decimals of the 0..2 scale
    // A track without curve nodes keeps one static point: no curve.
    EXPECT_TRUE(CurveOf(u2, 0).empty());

    // Kind and name are compared as a pair, so a chapter that comes back as another kind of marker
    // does not pass. The blank in "Chapter two" must survive as well.
    std::vector<std::pair<int32_t, std::string>> markers;
    for (MarkerListEntry* m : Markers(back)) markers.emplace_back(m->mle_Kind, m->mle_Name);
    EXPECT_NE(std::find(markers.begin(), markers.end(), std::make_pair(int32_t(MARKER_CHAPTER), std::string("Chapter two"))),
              markers.end());
    // The range comes back from the start and end markers at 0 and 100000, and the project length
    // with it, although the last object ends at 72050.
    EXPECT_EQ(back->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(back->pi_RangeInfo.ri_Right, 100000);
    EXPECT_EQ(back->pi_Size, 100000);
}

TEST_F(EdlProjectTest, ImportIntoAProjectWithObjectsGoesBelowThemAndTrimsTheTracks) {
    // Tracks 1 to 3 hold objects: EDL track 1 lands on track 4.
    for (int32_t t = 0; t < 3; ++t)
        ASSERT_NE(Place(movie_, "own" + std::to_string(t) + ".wav", t, t == 0 ? 50000 : 0, 1000), nullptr);
    const std::string text =
        Edl(Source(1, "s.wav"), "Track 1: \"x\" Solo: 0 Mute: 0 \r\n" + Entry(1, 1, 500, 1500, 0, 1000));
    ProjektInfo* pi = ImportText(text);
    ASSERT_EQ(pi, movie_);
    // Objects lie on the indices 0 to 2, so the import shifts its first track to index 3. The
    // position is not shifted: the object still starts at 500.
    ASSERT_EQ(Objects(pi, 3).size(), 1u);
    EXPECT_EQ(Objects(pi, 3)[0]->ple_StartZeit, 500);
    EXPECT_EQ(pi->pi_SampleInfoCount, 4);  // four tracks before, four used
    // The object on track 0 ends at 50000 + 1000 = 51000, while the imported one ends at 1500. The
    // larger end decides the length.
    EXPECT_EQ(pi->pi_Size, 51000);          // never shorter than the objects it held before

    struct Case {
        // Starting from two tracks, 5 used tracks lead to 8 and 9 to 16, the next power of two; 4
        // is one already and stays. With 1 used track the two existing ones remain.
        int usedTracks;
        int32_t expected;
    } cases[] = {{5, 8}, {4, 4}, {1, 2}, {9, 16}};  // a larger count before the import is kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedTracks);
        // Each case starts from a fresh project with two tracks. Otherwise the larger count left
        // by the previous case would be kept and hide the result.
        host_.current = MakeMovie("Small.VIP", 2);
        // Every track gets its header line, but only the last one an entry. The highest track
        // therefore decides the count, not the number of objects.
        std::string body;
        for (int t = 1; t <= c.usedTracks; ++t)
            body += "Track " + std::to_string(t) + ": \"\" Solo: 0 Mute: 0 \r\n" +
                    (t == c.usedTracks ? Entry(1, t, 0, 100, 0, 100) : std::string());
        ProjektInfo* small = ImportText(Edl(Source(1, "s.wav"), body));
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(small->pi_SampleInfoCount, c.expected);
        // The project was empty, so there is no offset and EDL track n is index n - 1.
        EXPECT_EQ(Objects(small, c.usedTracks - 1).size(), 1u);
    }
}

// One list combines five entries, of which three are unusable, with three marker rows of different
// form. The unusable ones must be left out without stopping the import.
TEST_F(EdlProjectTest, SurroundNamesMarkersAndOddEntriesAreTakenAsTheFormatSays) {
    const std::string markers =
        "Markerlist:\r\n"
        "         700     116                      \"play\"\r\n"
        "         900     106                      \"Chapter\"\r\n"
        "        1000       1  0  0 \"DEABC1234567\" \"Track one\"\r\n";
    const std::string body = "Track 1: \"FL###FL\" Solo: 0 Mute: 0 \r\n" + Entry(1, 1, 0, 1000, 0, 1000) +
                             // beyond the source's end, before its start, and a source without a row
                             Entry(1, 1, 2000, 3000, 44000, 45000) + Entry(1, 1, 4000, 5000, -5, 995) +
                             Entry(7, 1, 6000, 7000, 0, 1000) +
                             // a track beyond the last one goes to the last track
                             Entry(1, 9, 8000, 9000, 0, 1000) + markers;
    host_.current = MakeMovie("Empty.VIP", 4);
    ProjektInfo* pi = ImportText(Edl(Source(1, "s.wav"), body));
    ASSERT_NE(pi, nullptr);
    // The track name in the file is "FL###FL". Only "FL" stays as the name; the surround channel
    // is stored separately on the track, here as 256, and the project is switched to surround.
    EXPECT_EQ(GetTrackFileSettings(pi, GetTrack(pi, 0)).name, "FL");
    EXPECT_TRUE(IsSurroundActive(pi));
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 0)), 256u);
    // Dropped are the range 44000 to 45000, which passes the end of the 44100 frames, the one
    // starting at -5, and the entry of source 7, which has no row. The entry for track 9 lands at
    // index 0: the last track is the last one the list declares, not the last of the project's
    // four.
    EXPECT_EQ(Spans(pi, 0), (std::vector<std::pair<int32_t, int32_t>>{{0, 1000}, {8000, 9000}}));

    std::vector<std::pair<int32_t, std::string>> kinds;
    for (MarkerListEntry* m : Markers(pi)) kinds.emplace_back(m->mle_Kind, m->mle_Name);
    auto has = [&](int32_t kind, const char* name) {
        return std::find(kinds.begin(), kinds.end(), std::make_pair(kind, std::string(name))) != kinds.end();
    };
    // The row of kind 116 is not taken over, while the one of kind 106 becomes a chapter. The
    // longer row with the additional columns also ends up as a chapter, under its last quoted
    // text.
    EXPECT_FALSE(has(MARKER_PLAY, "play"));
    EXPECT_TRUE(has(MARKER_CHAPTER, "Chapter"));
    EXPECT_TRUE(has(MARKER_CHAPTER, "Track one"));
    // The list has no start or end marker of its own; the import supplies both, and the range then
    // reaches to the end of the project.
    EXPECT_TRUE(has(MARKER_START, "S"));
    EXPECT_TRUE(has(MARKER_END, "E"));
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, pi->pi_Size);
}

TEST_F(EdlProjectTest, VersionOneTwoNamesStopAtTheFirstBlankAndCurveTypesNeedOneThree) {
    // The tail holds the columns after the positions. The two curve names belong to the fade-in
    // and the fade-out, and the quoted text at the end is the object's name.
    auto entry = Entry(1, 1, 0, 1000, 0, 1000,
                       "     0.00  0  0            0     0 \"*default2\"                                    0     0 "
                       "\"*default\"                          \"two words\"");
    // Both passes import the same text, so a difference in the result can come only from the
    // version number in the header.
    for (const char* version : {"1.2", "1.3"}) {
        SCOPED_TRACE(version);
        host_.current = MakeMovie("Empty.VIP", 4);
        ProjektInfo* pi = ImportText(Edl(Source(1, "s.wav"), "Track 1: \"\" Solo: 0 Mute: 0 \r\n" + entry, version));
        ASSERT_NE(pi, nullptr);
        ASSERT_EQ(Objects(pi, 0).size(), 1u);
        const PlayListEntry* o = Objects(pi, 0)[0];
        const bool new13 = std::string(version) == "1.3";
        // In version 1.2 the name is read up to the first blank and the quote is part of it, so
        // "two words" in quotes becomes the quote followed by two. From 1.3 on the quotes enclose
        // the name and are removed.
        EXPECT_STREQ(o->ple_Name, new13 ? "two words" : "\"two");
        EXPECT_EQ((o->ple_MixFlags & PLE_MIX_COSINE_START_FADE) != 0, new13);
    }
}

TEST_F(EdlProjectTest, MissingSourcesGoThroughTheLoadersFileSearch) {
    // The program's loader services, searching two "drives" in the temporary folder.
    const std::vector<std::string> drives = {TempPath("d1"), TempPath("d2")};
    // Both folders exist, but moved.wav is written below d2 only, while the list names it below
    // d1.
    for (const std::string& d : drives) std::filesystem::create_directories(d + "/media");
    SetFinderDrives(&drives);
    SetProjectLoaderServices(&ProgramLoaderServices());
    WriteBytes(TempPath("d2/media/moved.wav"), load_test::WavBytes(WavSpec{.frames = 44100}));
    // Three kinds of sources: one found where the list says, one that has moved to the other
    // drive, and one that exists on neither. Each is used by one entry, so the surviving spans
    // tell which were resolved.
    const std::string rows = Source(1, "s.wav") + "   2 \"" + TempPath("d1/media/moved.wav") + "\" AUDIO\r\n" +
                             "   3 \"" + TempPath("d1/media/nowhere.wav") + "\" AUDIO\r\n";
    const std::string body = "Track 1: \"\" Solo: 0 Mute: 0 \r\n" + Entry(1, 1, 0, 1000, 0, 1000) +
                             Entry(2, 1, 2000, 3000, 0, 1000) + Entry(3, 1, 4000, 5000, 0, 1000);
    host_.current = MakeMovie("Empty.VIP", 4);
    ProjektInfo* pi = ImportText(Edl(rows, body));
    // Both settings are taken back before the first ASSERT, which would leave the test at once.
    // The finder was given a pointer to the local drives vector, which must not outlive this
    // function.
    SetProjectLoaderServices(nullptr);
    SetFinderDrives(nullptr);
    ASSERT_NE(pi, nullptr);
    // The moved file was found on the other drive; the entry of the file
    // found nowhere is dropped, the others stay.
    ASSERT_EQ(Spans(pi, 0), (std::vector<std::pair<int32_t, int32_t>>{{0, 1000}, {2000, 3000}}));
    // The span alone would not show which file is behind the object, so the full path of its
    // source project is checked for the second drive.
    char full[300] = {};
    ASSERT_TRUE(GetProjektFullPath(Objects(pi, 0)[1]->ple_Projekt, full, sizeof full));
    EXPECT_NE(std::string(full).find("/d2/media/moved.wav"), std::string::npos) << full;
}

// In each case the import has to return null before it touches the open project: objects, track
// count and everything else Observe records stay the same.
TEST_F(EdlProjectTest, DamagedFilesChangeNothing) {
    const std::string row = Source(1, "s.wav");
    const std::string longRow = "   1 \"" + std::string(400, 'x') + "\" AUDIO\r\n";
    // The cases range from no text at all to a row longer than usual paths, and a rate of 7999
    // lies just below the lowest one accepted. The binary text is given its length of 10
    // explicitly, because a C string would end at its leading zero byte.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no track line", Edl(row, "")},
        {"no rate", "Ostrand EDL File Format Version 1.7 \r\nTrack 1: \"\"\r\n"},
        {"rate below 8000", "Sample Rate: 7999\r\nTrack 1: \"\"\r\n"},
        {"track 0", Edl(row, "Track 0: \"\"\r\n")},
        {"over-long source row", Edl(longRow, "Track 1: \"\"\r\n" + Entry(1, 1, 0, 10, 0, 10))},
        {"binary", std::string("\0\xff\r\n\x01Track", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* pi = MakeMovie("Kept.VIP", 4);
        host_.current = pi;
        // The state is taken after the project was made current and right before the import, so
        // the comparison afterwards covers the import alone.
        const auto before = Observe(pi);
        EXPECT_EQ(ImportText(c.text), nullptr);
        EXPECT_EQ(Observe(pi), before);
        EXPECT_EQ(pi->pi_SampleInfoCount, 4);
    }
    // A truncated entry line (positions only) still places the object.
    host_.current = MakeMovie("Partial.VIP", 4);
    ProjektInfo* pi = ImportText(Edl(row, "Track 1: \"\"\r\n      1     1         100"));
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(Objects(pi, 0).empty());
}

// The answers are scripted in advance and used in the order of the questions: first what to do
// with the open project, then what to remove from it.
TEST_F(EdlProjectTest, TheImportCommandAsksHowToTreatTheOpenProject) {
    ASSERT_NE(Place(movie_, "video.wav", 0, 0, 1000), nullptr);
    ASSERT_NE(Place(movie_, "music.wav", 1, 0, 1000), nullptr);
    GetTrack(movie_, 1)->si_TrackFlags |= 0x1;  // muted: kept whatever is removed
    const std::string path = TempPath("cmd.edl");
    WriteBytes(path, Edl(Source(1, "s.wav"), "Track 1: \"\"\r\n" + Entry(1, 1, 0, 100, 0, 100)));

    // "Add to project", then "Remove audio material in advance".
    requesters_.Script(RequesterAction::Press(2));
    requesters_.Script(RequesterAction::Press(2));  // shown as: remove video, remove audio, retain
    ProjektInfo* pi = ImportEdlFile(path);
    ASSERT_EQ(pi, movie_);
    EXPECT_TRUE(Objects(pi, 0).empty());          // audio removed on the unmuted track
    EXPECT_EQ(Objects(pi, 1).size(), 1u);         // the muted track keeps its object
    // The muted track at index 1 still holds its object after the removal and so remains the last
    // used one. The list's first track therefore goes to index 2, although index 0 has become
    // free.
    EXPECT_EQ(Objects(pi, 2).size(), 1u);         // the EDL's track 1 below the last used track
    // Exactly two questions were shown. The second one has to tell the user that muted tracks are
    // spared.
    ASSERT_EQ(requesters_.Shown().size(), 2u);
    EXPECT_NE(requesters_.Shown()[1].text.find("Muted tracks will always be retained"), std::string::npos);

    // "Create new project" while the window refuses to close: nothing happens.
    requesters_.Reset();
    newProjects_.mayClose = false;
    requesters_.Script(RequesterAction::Press(1));
    // Observed after the first import, because that one has changed the project; the refused
    // import must leave this state as it is.
    const auto before = Observe(movie_);
    EXPECT_EQ(ImportEdlFile(path), nullptr);
    EXPECT_EQ(Observe(movie_), before);
    // An unreadable file gives nothing, without a message.
    EXPECT_EQ(ImportEdlFile(TempPath("none.edl")), nullptr);
}

}  // namespace edl_project_test
