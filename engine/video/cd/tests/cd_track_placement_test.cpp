/*
 * Checks that saving tracks from a CD image also lays the saved audio into the current arrangement
 * as play list entries and sets named markers in the wave projects. A fixture builds the image,
 * the track list dialog, the arrangement and the service objects, which reach the tested code
 * through global setters. The tests select rows, send the save command and compare the outcome
 * with sector counts turned into sample frames; one instead calls the placement functions
 * directly. The fixture's destructor clears the setters again, since they point at its members.
 */
#include "engine/video/cd/cd_track_placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/cd/cd_track_save.h"
#include "engine/video/cd/tests/cd_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"

namespace cd_track_placement_test {

// A CD plays 75 sectors per second, so 44100 / 75 gives 588 sample frames.
constexpr long kFrames = 588;  // per sector

class SaveAnswers final : public ICdImportSaveDialog {
public:
    // Confirms with OK on every call, so a save is not cancelled here; a test that saves
    // repeatedly changes the path itself.
    int Run(CdImportSaveChoice& choice) override {
        choice.fileName = path;
        choice.format = 0;
        choice.eachTrackOwnFile = eachTrack;
        return IDOK;
    }
    void AddRecentFolder(const std::string&) override {}
    std::string path;
    bool eachTrack = true;
};

class Host final : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override { return current; }
    int32_t GetTargetTrack(ProjektInfo*) override { return target; }
    ProjektInfo* current = nullptr;
    int32_t target = 1;
};

class TempFolderLookup final : public IProjectLookupServices {
public:
    // Only kind 6 yields the output folder; any other kind gets an empty string.
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    std::string folder;
};

// A CD image drive with its track list, a shown arrangement of four tracks
// at 44100 Hz, and the save dialog answering with a path in the image folder.
struct Fixture {
    // Members are built in the order of their declaration, so the environment and the image exist
    // before the map, and the dialog gets pointers to a record and a map that are already
    // complete.
    Fixture() : map(1), record(*map.GetInfo(0)), dialog(&record, &map, nullptr) {
        dialog.OnInitDialog();
        out = image.Folder() + "/out";
        std::filesystem::create_directories(out);
        save.path = out + "/disc.wav";
        lookup.folder = out + "/";
        SetCdImportSaveDialog(&save);
        SetProjectLookupServices(&lookup);
        EXPECT_TRUE(CreateSampleBase());
        SetProjectServices(&host);
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Arrangement.VIP";
        p.pp_TrackCount = 4;
        arrangement = CreateProjekt(&p, 0);
        EXPECT_NE(arrangement, nullptr);
        arrangement->pi_Periods = 44100;
        arrangement->pi_Size = kLength;
        SetCursorEntry(arrangement, nullptr, MARKER_START, 0, 0);
        SetCursorEntry(arrangement, nullptr, MARKER_END, kLength, 0);
        host.current = arrangement;
    }
    ~Fixture() {
        // Both loops rely on DeleteProjekt taking the project out of its list, as they ask for the
        // first entry until none is left. The projects go before the sample base whose lists hold
        // them.
        if (SampleBase* root = GetSampleBase()) {
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        ReleaseSampleBase();
        SetProjectServices(nullptr);
        SetProjectLookupServices(nullptr);
        SetCdImportSaveDialog(nullptr);
    }
    static constexpr int32_t kLength = 10000000;
    // The range runs from the insertion point to the end of the arrangement, so its start is where
    // a save should place the first object.
    void SetInsertion(int32_t position) { SetRangeCursors(arrangement, position, kLength); }
    int32_t PlayCursor() { return GetPlayCursorPosition(arrangement); }
    std::vector<std::pair<int32_t, int32_t>> Spans(int32_t track) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        SampleInfo* t = GetTrack(arrangement, track);
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }
    // The general markers of the wave project of a file: position and name.
    static std::vector<std::pair<int32_t, std::string>> Markers(const std::string& file) {
        std::vector<std::pair<int32_t, std::string>> markers;
        ProjektInfo* wave = FindLoadedWaveFileProject(file.c_str());
        // A file that is not loaded gives the same empty list as one without markers, so a test
        // that expects no markers has to check for the project first.
        if (wave == nullptr) return markers;
        for (auto* m = ListFirstAs<MarkerListEntry>(&wave->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == MARKER_GENERAL) markers.emplace_back(m->mle_StartSample, m->mle_Name);
        return markers;
    }
    int32_t ObjectCount() {
        int32_t n = 0;
        // Counts over all tracks, so an object on a wrong track shows up even where a test reads
        // the spans of one track.
        for (int32_t t = 0; t < arrangement->pi_SampleInfoCount; ++t) n += static_cast<int32_t>(Spans(t).size());
        return n;
    }

    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CMapDrive map;
    TDriveInfo record;
    TrackListDlg dialog;
    SaveAnswers save;
    Host host;
    TempFolderLookup lookup;
    ProjektInfo* arrangement = nullptr;
    std::string out;
};

// A 16-bit stereo wave file of `frames` silent frames at 44100 Hz.
void WriteWave(const std::string& path, uint32_t frames) {
    // Writes the low byte first, as RIFF wants it: 44100 is 0xAC44 and becomes 44 AC 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string b = "RIFF";
    // The size covers what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 4 bytes for each 16-bit stereo frame.
    le(b, 36 + frames * 4, 4);
    b += "WAVEfmt ";
    le(b, 16, 4);
    le(b, 1, 2);
    le(b, 2, 2);
    le(b, 44100, 4);
    le(b, 176400, 4);
    le(b, 4, 2);
    le(b, 16, 2);
    b += "data";
    le(b, frames * 4, 4);
    b.append(static_cast<size_t>(frames) * 4, '\0');
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the caller loads it.
    std::ofstream(path, std::ios::binary) << b;
}

TEST(CdTrackPlacement, EachTrackBecomesAnObjectWithItsMarker) {
    Fixture f;
    f.SetInsertion(1000);
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnRowSelected(2, true);
    const int32_t undoBefore = f.arrangement->pi_UndoCount;
    f.dialog.OnCommand(cdlist::kSave);
    const CdSaveResult& r = LastCdSaveResult();
    ASSERT_EQ(r.files.size(), 2u);
    // 375 sectors are 220500 frames and 150 are 88200, so the objects should run from 1000 to
    // 221500 and on to 309700 without a gap, although the row between them was not selected.
    const int32_t a = 375 * kFrames;
    const int32_t b = 150 * kFrames;
    EXPECT_EQ(f.Spans(1), (std::vector<std::pair<int32_t, int32_t>>{{1000, 1000 + a}, {1000 + a, 1000 + a + b}}));
    EXPECT_EQ(f.ObjectCount(), 2);
    EXPECT_EQ(f.Markers(r.files[0]), (std::vector<std::pair<int32_t, std::string>>{{0, "Tone 440"}}));
    EXPECT_EQ(f.Markers(r.files[1]), (std::vector<std::pair<int32_t, std::string>>{{0, "Tone 2000"}}));
    // The play cursor is expected at the start of the first new object, not behind the last one.
    EXPECT_EQ(f.PlayCursor(), 1000);
    EXPECT_GT(f.arrangement->pi_UndoCount, undoBefore);
}

TEST(CdTrackPlacement, OneFileGivesOneObjectPerTrackOverItsRange) {
    Fixture f;
    f.save.eachTrack = false;
    // A target other than the fixture's default of 1 shows that the track is taken from the
    // services.
    f.host.target = 2;
    f.SetInsertion(500);
    f.dialog.OnRowSelected(1, true);
    f.dialog.OnRowSelected(2, true);
    f.dialog.OnCommand(cdlist::kSave);
    const CdSaveResult& r = LastCdSaveResult();
    ASSERT_EQ(r.files.size(), 1u);
    // Row 1 fills 132300 frames, so the second object starts at 500 + 132300 = 132800 in the
    // arrangement, while its marker stands at 132300 in the shared file.
    const int32_t a = 225 * kFrames;
    const int32_t b = 150 * kFrames;
    EXPECT_EQ(f.Spans(2), (std::vector<std::pair<int32_t, int32_t>>{{500, 500 + a}, {500 + a, 500 + a + b}}));
    EXPECT_EQ(f.Markers(r.files[0]),
              (std::vector<std::pair<int32_t, std::string>>{{0, "Tone 1000"}, {a, "Tone 2000"}}));
    EXPECT_EQ(f.PlayCursor(), 500);
}

TEST(CdTrackPlacement, AnOccupiedInsertionMovesToTheEndOfTheContent) {
    Fixture f;
    f.dialog.OnRowSelected(2, true);
    f.SetInsertion(50000);
    f.dialog.OnCommand(cdlist::kSave);
    // The first object covers 50000 to 138200. Another 88200 frames placed at 10000 would reach
    // 98200 and overlap it, so they go to 138200 instead; 60000 lies inside the first object, so
    // the third one follows at 226400.
    const int32_t end = 50000 + 150 * kFrames;
    ASSERT_EQ(f.Spans(1), (std::vector<std::pair<int32_t, int32_t>>{{50000, end}}));

    // Free at the cursor, but taken one second later; then taken at the cursor.
    for (const int32_t cursor : {10000, 60000}) {
        f.save.path = f.out + "/again" + std::to_string(cursor) + ".wav";
        f.SetInsertion(cursor);
        // Read before the save, because the old end of the content is where the new object should
        // begin.
        const int32_t before = f.Spans(1).back().second;
        f.dialog.OnCommand(cdlist::kSave);
        EXPECT_EQ(f.Spans(1).back(), (std::pair<int32_t, int32_t>{before, before + 150 * kFrames})) << cursor;
        EXPECT_EQ(f.PlayCursor(), before) << cursor;
    }
}

TEST(CdTrackPlacement, TheObjectHasTheLengthReallyWritten) {
    Fixture f;
    f.SetInsertion(0);
    const std::string file = f.out + "/short.wav";
    const long nominal = 100 * kFrames;
    // A shortfall of 2001 frames is just too large to count as a full track, so the object gets
    // 56799 frames and not 58800.
    const long written = nominal - 2001;
    WriteWave(file, static_cast<uint32_t>(written));
    CdPlacement placement = BeginCdPlacement();
    PlaceCdTrackFile(placement, file, CdPlacedItem{"short", CopiedTrackFrames(100, written)});
    EXPECT_EQ(f.Spans(1), (std::vector<std::pair<int32_t, int32_t>>{{0, static_cast<int32_t>(written)}}));
    // The placement advances by the placed length, which puts the next file directly behind.
    EXPECT_EQ(placement.position, written);

    // A file longer than the copy is cut to the copied length.
    const std::string longer = f.out + "/long.wav";
    WriteWave(longer, 5000);
    // The file has 5000 frames but the item says 3000, so the object runs from 56799 to 59799.
    PlaceCdTrackFile(placement, longer, CdPlacedItem{"long", 3000});
    EXPECT_EQ(f.Spans(1).back(), (std::pair<int32_t, int32_t>{static_cast<int32_t>(written),
                                                               static_cast<int32_t>(written) + 3000}));
}

TEST(CdTrackPlacement, WithoutAnArrangementOnlyMarkersAreAdded) {
    for (const bool noMarkers : {false, true}) {
        Fixture f;
        // The arrangement still exists but is no longer the current one, so ObjectCount can show
        // that nothing was placed in it.
        f.host.current = nullptr;
        // With bit 0x20 set the save is expected to load the file but leave the marker out.
        ProgramOptionFlags = noMarkers ? 0x20 : 0;
        f.dialog.OnRowSelected(0, true);
        f.dialog.OnCommand(cdlist::kSave);
        const CdSaveResult& r = LastCdSaveResult();
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(f.ObjectCount(), 0);
        ASSERT_NE(FindLoadedWaveFileProject(r.files[0].c_str()), nullptr);
        if (noMarkers) {
            EXPECT_TRUE(f.Markers(r.files[0]).empty());
        } else {
            EXPECT_EQ(f.Markers(r.files[0]), (std::vector<std::pair<int32_t, std::string>>{{0, "Tone 440"}}));
        }
    }
}

}  // namespace cd_track_placement_test
