// The view's project operations on real project records: tempo adoption
// from a medium's tempo record or its length, the active track, the movie
// check with its message, objects at a track position, the CD import's
// track and a CD's label read from a folder that stands for an optical
// volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/views/view_project_ops.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/fs/volume_marks.h"

namespace view_project_ops_test {

namespace fs = std::filesystem;

class ProjectOps : public projekt_test::ProjektFixture {
protected:
    ProjektInfo* movie = nullptr;
    ProjektInfo* medium = nullptr;
    std::string folder;  // the medium's parameters point into it
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Holiday.ZUZ");
        p.pp_TrackCount = 3;
        movie = CreateProjekt(&p, 0);
        ASSERT_NE(movie, nullptr);
        folder = TempFolder();
        ProjektParams w = WaveParams("song.wav", folder.c_str(), SI_FLAG_RAM, 1, 88200);
        medium = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(medium, nullptr);
        medium->pi_Periods = 44100;
    }
    // The medium's tempo record: its base value and its kind-1 value.
    void MediumTempo(double base, double kind1) {
        medium->tuvo_BPM_Integer = static_cast<int32_t>(base);
        medium->tuvo_BPM_Fraction = static_cast<int32_t>((base - static_cast<int32_t>(base)) * 1e8);
        medium->tuvo_BPM_Int_Patch_Tvk = static_cast<int32_t>(kind1);
        medium->tuvo_BPM_Frc_Patch_Tvk = 0;
    }
    void ProjectTempo(double bpm, double step, int32_t division) {
        movie->pi_BPM = movie->pi_BPMInitial = bpm;
        movie->pi_SamplesPerUnit = step;
        movie->pi_GridDivision = division;
    }
};

TEST(SnapTempo, TheFirstStandardTempoWithinOnePercent) {
    const std::pair<double, double> cases[] = {
        {125.0, -1.0}, {119.5, 120.0}, {200.0, -1.0}, {80.0, 80.0},  {180.0, 180.0},
        {90.9, 90.0},  {89.2, 90.0},   {75.0, -1.0},  {0.0, -1.0},   {181.5, 180.0},
    };
    for (const auto& [tempo, snapped] : cases) EXPECT_EQ(SnapTempoToStandard(tempo), snapped) << tempo;
}

// The base tempo is taken unless it is exactly 120 or outside 2..480, and
// never from a wave medium that keeps the project's tempo.
TEST_F(ProjectOps, AnInsertedObjectGivesItsTempoOnlyWhenItIsAReadTempo) {
    const struct {
        double tempo;
        bool adopted;
    } cases[] = {{96.5, true}, {120.0, false}, {1.5, false}, {2.0, true}, {480.0, true}, {481.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        ProjectTempo(100.0, 1000.0, 4);
        medium->pi_BPM = 0.0;
        MediumTempo(c.tempo, 0.0);
        AdoptTempoFromObject(movie, medium);
        const double expected = c.adopted ? GetTempoInfoBPM(medium, 0) : 100.0;
        EXPECT_DOUBLE_EQ(movie->pi_BPM, expected);
        EXPECT_DOUBLE_EQ(movie->pi_BPMInitial, expected);
        EXPECT_DOUBLE_EQ(medium->pi_BPM, c.adopted ? expected : 0.0);
        EXPECT_DOUBLE_EQ(movie->pi_SamplesPerUnit, 1000.0) << "the grid is not the object's concern";
    }
    ProjectTempo(100.0, 1000.0, 4);
    MediumTempo(96.0, 0.0);
    medium->pi_CreateFlags |= 0x8;
    AdoptTempoFromObject(movie, medium);
    EXPECT_DOUBLE_EQ(movie->pi_BPM, 100.0);
    AdoptTempoFromObject(nullptr, medium);
    AdoptTempoFromObject(movie, nullptr);
}

// A medium's own tempo is taken with the grid step of a beat; without one
// (0, or a base of 120 that its kind-1 value does not confirm) its length
// suggests one, and a length outside the table keeps the project's values
// as whole numbers.
TEST_F(ProjectOps, MediaWithoutATempoGetOneGuessedFromTheirLength) {
    const struct {
        const char* what;
        double base, kind1;
        int32_t size;
        double tempo, step;
        int32_t division;
    } cases[] = {
        {"2 s, no tempo: f 30", 0.0, 0.0, 88200, 120.0, 22050.0, 4},
        {"a base of 120 without its kind-1 value", 120.0, 0.0, 88200, 120.0, 22050.0, 4},
        {"f 62.5: twice it, 125, is no standard tempo", 0.0, 0.0, 42336, 123.0, 777.0, 3},
        {"0.25 s: f 240, half of it 120, eighths", 0.0, 0.0, 11025, 120.0, 11025.0, 8},
        {"20 s: f 3 keeps whole numbers", 0.0, 0.0, 882000, 123.0, 777.0, 3},
        {"no length keeps whole numbers", 0.0, 0.0, 0, 123.0, 777.0, 3},
        {"f 12.5, times 8 is 100", 0.0, 0.0, 211680, 100.0, 26460.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectTempo(123.5, 777.9, 3);
        MediumTempo(c.base, c.kind1);
        medium->pi_Size = c.size;
        AdoptTempoFromMedia(movie, medium);
        EXPECT_DOUBLE_EQ(movie->pi_BPM, c.tempo);
        EXPECT_DOUBLE_EQ(movie->pi_BPMInitial, c.tempo);
        EXPECT_DOUBLE_EQ(movie->pi_SamplesPerUnit, c.step);
        EXPECT_EQ(movie->pi_GridDivision, c.division);
    }
    // A read tempo (also 120 confirmed by its kind-1 value) and the beat of the medium.
    for (double tempo : {96.0, 120.0}) {
        SCOPED_TRACE(tempo);
        ProjectTempo(123.5, 777.9, 3);
        MediumTempo(tempo, 120.0);
        medium->pi_BPM = 0.0;
        AdoptTempoFromMedia(movie, medium);
        EXPECT_DOUBLE_EQ(movie->pi_BPM, tempo);
        EXPECT_DOUBLE_EQ(medium->pi_BPM, tempo);
        // A beat of the medium at the adopted tempo, not at the 0 it held.
        EXPECT_GT(movie->pi_SamplesPerUnit, 0.0);
        EXPECT_DOUBLE_EQ(movie->pi_SamplesPerUnit, GetBeatLengthSamples(medium, -1));
    }
    // A base of 1 changes nothing.
    ProjectTempo(123.5, 777.9, 3);
    MediumTempo(1.0, 0.0);
    AdoptTempoFromMedia(movie, medium);
    EXPECT_DOUBLE_EQ(movie->pi_BPM, 123.5);
    EXPECT_DOUBLE_EQ(movie->pi_SamplesPerUnit, 777.9);
}

TEST_F(ProjectOps, ObjectsAtATrackPositionAndTheCdImportsTrack) {
    SampleInfo* second = GetTrack(movie, 1);
    PlayListEntry* a = projekt_test::PlaceObject(medium, GetTrack(movie, 0), 1000, 500, 0);
    PlayListEntry* b = projekt_test::PlaceObject(medium, second, 100, 200, 0);
    const struct {
        int32_t track, position;
        PlayListEntry* found;
    } cases[] = {
        {0, 1000, a},   {0, 1499, a},    {0, 1500, nullptr}, {0, 999, nullptr},
        {-1, 1200, a},  {-7, 1200, a},   {1, 100, b},        {1, 300, nullptr},
        {2, 150, nullptr}, {3, 1200, nullptr}, {99, 1200, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindObjectAtPosition(movie, c.track, c.position), c.found) << c.track << " " << c.position;
    EXPECT_EQ(FindObjectAtPosition(nullptr, 0, 1200), nullptr);

    // An empty range selection: the first track the current pane shows.
    movie->pi_ViewFirstTrack[0] = 2;
    movie->pi_ViewFirstTrack[1] = 1;
    movie->pi_CurrentView = 1;
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 500;
    movie->pi_FirstMarkedTrack = 2;
    EXPECT_EQ(GetInsertTrack(movie), 1);
    movie->pi_CurrentView = -1;  // counts as the first pane
    EXPECT_EQ(GetInsertTrack(movie), 2);
    // A range: its first track, never below 0.
    movie->pi_RangeInfo.ri_Right = 900;
    EXPECT_EQ(GetInsertTrack(movie), 2);
    movie->pi_FirstMarkedTrack = -1;
    EXPECT_EQ(GetInsertTrack(movie), 0);
    EXPECT_EQ(GetInsertTrack(nullptr), 0);
}

TEST_F(ProjectOps, TheViewsTransitionBoundsOfATrackAreTheModelsOwn) {
    // Two objects of one track that overlap by 100: the first's working end
    // stops where the second starts, as the engine takes it.
    SampleInfo* track = GetTrack(movie, 0);
    PlayListEntry* a = projekt_test::PlaceObject(medium, track, 1000, 500, 0);
    PlayListEntry* b = projekt_test::PlaceObject(medium, track, 1400, 300, 0);
    b->ple_StartOffset = 100;
    a->ple_TempEndZeit = b->ple_TempEndZeit = 0;
    IProjectViewServices defaults;
    defaults.UpdateObjectTransitionBounds(movie, 0);
    EXPECT_EQ(a->ple_TempEndZeit, 1400);
    EXPECT_EQ(b->ple_TempEndZeit, 1700);
    // No such track, no movie: nothing to do.
    defaults.UpdateObjectTransitionBounds(movie, 99);
    defaults.UpdateObjectTransitionBounds(nullptr, 0);
}

TEST_F(ProjectOps, TheActiveTrackAndTheMovieCheck) {
    EXPECT_EQ(GetActiveTrackNumber(movie), 0);
    SetActiveTrackNumber(movie, 2);
    EXPECT_EQ(GetActiveTrackNumber(movie), 2);
    SetActiveTrackNumber(nullptr, 1);
    EXPECT_EQ(GetActiveTrackNumber(nullptr), 0);

    EXPECT_TRUE(CheckMovieProject(movie));
    EXPECT_TRUE(boxes_.texts.empty());
    for (const ProjektInfo* other : {static_cast<const ProjektInfo*>(nullptr), static_cast<const ProjektInfo*>(medium)}) {
        boxes_.texts.clear();
        EXPECT_FALSE(CheckMovieProject(other));
        EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Operation only possible for movies!"});
    }
}

// A folder marked as an optical volume stands for the CD; the link naming
// its label lies in a link folder of the test's own, as udev's do.
class CdVolumeName : public ProjectOps {
protected:
    fs::path disc, links;
    void SetUp() override {
        ProjectOps::SetUp();
        disc = fs::path(TempFolder()) / "disc";
        links = fs::path(TempFolder()) / "disk";
        fs::create_directories(disc / "AUDIO");
        fs::create_directories(links / "by-label");
        fs::create_symlink(disc, links / "by-label" / "HOLIDAY\\x20CD");
        ASSERT_TRUE(plat::MarkFolderAsVolume(disc.string(), plat::VolumeKind::Optical, "iso9660"));
    }
    void TearDown() override {
        plat::UnmarkFolderAsVolume(disc.string());
        ProjectOps::TearDown();
    }
    void Place(const fs::path& dir, const char* source, bool onDisk) {
        std::snprintf(medium->pi_DirName, sizeof medium->pi_DirName, "%s", dir.c_str());
        std::snprintf(medium->pi_SourceFileName, sizeof medium->pi_SourceFileName, "%s", source);
        auto* first = ListFirstAs<SampleInfo>(&medium->pi_SampleInfoList);
        if (onDisk) first->si_Flags |= SI_FLAG_DISK;
        else first->si_Flags &= ~SI_FLAG_DISK;
        std::snprintf(medium->pi_VolumeName, sizeof medium->pi_VolumeName, "%s", "before");
    }
};

TEST_F(CdVolumeName, TheLabelOfTheDiscTheMediumOrItsSourceLiesOn) {
    const std::string onDisc = (disc / "AUDIO" / "track01.wav").string();
    const struct {
        const char* what;
        fs::path dir;
        std::string source;
        bool onDisk;
        const char* name;
    } cases[] = {
        {"its folder on the disc", disc / "AUDIO", "", false, "HOLIDAY CD"},
        {"a disk-backed copy of a file on the disc", TempFolder(), onDisc, true, "HOLIDAY CD"},
        {"a copy kept in memory", TempFolder(), onDisc, false, "before"},
        {"a source off the disc", TempFolder(), TempPath("x.wav"), true, "before"},
        {"no source", TempFolder(), "", true, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.dir, c.source.c_str(), c.onDisk);
        ReadCDVolumeName(medium, links.string());
        EXPECT_STREQ(medium->pi_VolumeName, c.name);
    }
    // A disc without a label leaves the name.
    Place(disc, "", false);
    ReadCDVolumeName(medium, (fs::path(TempFolder()) / "nolinks").string());
    EXPECT_STREQ(medium->pi_VolumeName, "before");
    ReadCDVolumeName(nullptr, links.string());
}

}  // namespace view_project_ops_test
