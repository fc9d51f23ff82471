// New tracks for inserted media, inserting media at a track after making
// room, and the tempo fitting of inserted media: audio of another sample
// rate and video cut to the tempo its folder names.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/arrangement/object_effects.h"
#include "model/editing/track_invalidation.h"
#include "model/import/media_project_insert.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/track_insert.h"
#include "model/records/program_settings.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Checks how inserted media finds or gets its track and how its tempo is fitted to the project. A
// test first makes a media project current in the sample base with OpenWave or OpenVideo, then
// Insert or AtTrack turns that project into an object, so opening has to come before inserting.
// Tests of track counts and order work on the small movie three_, the tempo tests on the inherited
// movie_. Program settings are shared by the whole process, so the fixture saves them before each
// test and puts the changed flag words back afterwards. A derived fixture adds counters for the
// redraw and effect steps that end an insert.
class MediaAtTrackTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        three_ = MakeMovie("Three.VIP", 3);
        ASSERT_NE(three_, nullptr);
        saved_ = ProgramSettingsSnapshot();
    }
    void TearDown() override {
        {
            // The inner block ends the life of the settings access before the base fixture starts
            // its own tear-down.
            ProgramSettingsAccess settings;
            // Only Flags and Flags3 are put back, because these are the two words the tests here
            // change. A test that changes another setting has to restore it here too, or the
            // change leaks into later tests.
            settings->Flags = saved_.Flags;
            settings->Flags3 = saved_.Flags3;
        }
        LoadFileFixture::TearDown();
    }
    // Writes the file, opens it and makes the result the current wave project, which is where the
    // insert calls take their media from. When opening fails the current project stays as it was
    // and the caller gets null, so callers assert on the result before they insert.
    ProjektInfo* OpenWave(const std::string& name, const WavSpec& spec) {
        std::string path = Wav(name, spec);
        ProjektInfo* wave = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
        if (wave != nullptr) GetSampleBase()->sb_CurrentWaveProjekt = wave;
        return wave;
    }
    // Video media in the given folder, as a video reader would leave it.
    ProjektInfo* OpenVideo(const std::string& folder, int32_t frames) {
        // No video file is written. The project is built from parameters alone: one track with the
        // given number of frames and the video flag.
        ProjektParams p = WaveParams("clip.avi", folder.c_str(), SI_FLAG_VIDEO, 1, frames);
        ProjektInfo* media = CreateProjekt(&p, 0);
        if (media != nullptr) GetSampleBase()->sb_CurrentWaveProjekt = media;
        return media;
    }
    // No media is passed to the insert; it uses whatever project was opened last.
    PlayListEntry* Insert(ProjektInfo* pi, int32_t x, int32_t track) {
        return InsertVideoSoundtrack(pi, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground, 0,
                                     0, nullptr, nullptr, 0);
    }
    // Works on three_ only. useRange decides how much of the track has to be free: the span of the
    // media, or the length of the whole project.
    PlayListEntry* AtTrack(int32_t x, int32_t track, bool useRange) {
        return InsertMediaAtTrack(three_, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground, 0,
                                  nullptr, useRange);
    }
    static int32_t Length(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }
    // A factor below 1 makes the object longer: 0.5 turns 2000 samples into 4000. The pitch is
    // fetched only because the call fills both values.
    static double TempoFactor(const PlayListEntry* ple) {
        double factor = 0.0;
        double pitch = 0.0;
        GetPlayListEntryTSPSResParams(ple, &factor, &pitch);
        return factor;
    }
    // The number stored in a track has to equal its place in the list, so each insertion in the
    // middle must renumber the tracks behind it.
    void CheckNumbering(ProjektInfo* pi) {
        for (int32_t i = 0; i < pi->pi_SampleInfoCount; ++i) EXPECT_EQ(Track(pi, i)->si_TrackNumber, i);
    }

    ProjektInfo* three_ = nullptr;
    ProgramSettings saved_;
};

TEST_F(MediaAtTrackTest, TracksGoToTheTopBehindTheMarkerOrToTheEnd) {
    ASSERT_NE(OpenWave("a.wav", WavSpec{.frames = 1000}), nullptr);
    PlayListEntry* ple = Insert(three_, 0, 1);
    ASSERT_NE(ple, nullptr);
    // Tracks are followed by address, which shows that the existing record moved down instead of
    // being replaced by a new one.
    SampleInfo* second = Track(three_, 1);

    // The marker is on track 0, so the new tracks become 1 and 2, the old track 1 becomes 3, and
    // the count goes from 3 to 5.
    EXPECT_EQ(InsertTracks(three_, 2, kInsertTracksBehindMarker, 0), 2);
    ASSERT_EQ(three_->pi_SampleInfoCount, 5);
    EXPECT_EQ(Track(three_, 3), second);
    EXPECT_TRUE(Objects(three_, 1).empty());
    EXPECT_TRUE(Objects(three_, 2).empty());
    EXPECT_EQ(three_->pi_ViewEndTrack[0], 5);
    CheckNumbering(three_);

    SampleInfo* first = Track(three_, 0);
    EXPECT_EQ(InsertTracks(three_, 1, kInsertTracksAtTop, -1), 1);
    EXPECT_EQ(Track(three_, 1), first);
    EXPECT_EQ(InsertTracks(three_, 1, kInsertTracksAppend, -1), 1);
    EXPECT_EQ(three_->pi_SampleInfoCount, 7);
    // The track at the top pushed this one from 3 to 4, while the appended track left it alone.
    EXPECT_EQ(Track(three_, 4), second);
    CheckNumbering(three_);

    // Refusals make nothing.
    EXPECT_EQ(InsertTracks(three_, 0, kInsertTracksAppend, -1), 0);
    EXPECT_EQ(InsertTracks(three_, 1, 33, -1), 0);
    // A wave project is refused as well, although it is a valid project and not null.
    EXPECT_EQ(InsertTracks(GetSampleBase()->sb_CurrentWaveProjekt, 1, kInsertTracksAppend, -1), 0);
    EXPECT_EQ(InsertTracks(nullptr, 1, kInsertTracksAppend, -1), 0);
    EXPECT_EQ(three_->pi_SampleInfoCount, 7);
}

TEST_F(MediaAtTrackTest, TrackBeyondTheProjectAppendsTheMissingTracks) {
    ASSERT_NE(OpenWave("a.wav", WavSpec{.frames = 1000}), nullptr);
    // Track 5 of a movie with tracks 0 to 2 needs tracks 3, 4 and 5 made first. The object then
    // goes on the last of them, not on the first new one.
    PlayListEntry* ple = AtTrack(0, 5, false);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(three_->pi_SampleInfoCount, 6);
    ASSERT_EQ(Objects(three_, 5).size(), 1u);
    EXPECT_EQ(Objects(three_, 5)[0], ple);
    CheckNumbering(three_);
}

TEST_F(MediaAtTrackTest, TakenTrackGetsANewTrackInItsPlace) {
    ASSERT_NE(OpenWave("a.wav", WavSpec{.frames = 1000}), nullptr);
    // Both objects start at 50000, far behind the 1000 samples inserted at 0. That distance is
    // what separates the two rules for a free track below.
    PlayListEntry* old1 = Insert(three_, 50000, 1);
    PlayListEntry* old0 = Insert(three_, 50000, 0);
    ASSERT_NE(old0, nullptr);

    // Without the range the whole project length counts: the track is taken.
    PlayListEntry* ple = AtTrack(0, 1, false);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(three_->pi_SampleInfoCount, 4);
    EXPECT_EQ(Objects(three_, 1), std::vector<PlayListEntry*>{ple});
    EXPECT_EQ(Objects(three_, 2), std::vector<PlayListEntry*>{old1});

    ple = AtTrack(0, 0, false);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(three_->pi_SampleInfoCount, 5);
    EXPECT_EQ(Objects(three_, 0), std::vector<PlayListEntry*>{ple});
    EXPECT_EQ(Objects(three_, 1), std::vector<PlayListEntry*>{old0});

    // With the range only the media's own span counts: the place is free.
    ple = AtTrack(0, 1, true);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(three_->pi_SampleInfoCount, 5);
    EXPECT_EQ(Objects(three_, 1).size(), 2u);
    CheckNumbering(three_);
}

TEST_F(MediaAtTrackTest, WithoutMediaNoTrackIsMade) {
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    // The missing media must be noticed before room is made, otherwise this call would leave three
    // empty tracks behind.
    EXPECT_EQ(AtTrack(0, 5, false), nullptr);
    EXPECT_EQ(AtTrack(0, 0, false), nullptr);
    EXPECT_EQ(three_->pi_SampleInfoCount, 3);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MediaAtTrackTest, AudioOfAnotherRateIsAdaptedWhenTheSettingIsOn) {
    // At half the movie's rate, each sample of the file has to last two samples of the project to
    // keep its speed.
    const int32_t rate = movie_->pi_Periods / 2;
    ASSERT_NE(OpenWave("half.wav", WavSpec{.rate = rate, .frames = 2000}), nullptr);
    PlayListEntry* plain = Insert(movie_, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Length(plain), 2000);
    EXPECT_DOUBLE_EQ(TempoFactor(plain), 1.0);

    // The temporary access ends with this statement, so the new value is in place before Insert
    // runs. The whole word is overwritten, not just one bit.
    ProgramSettingsAccess()->Flags3 = 0x800;
    PlayListEntry* adapted = Insert(movie_, 0, 1);
    ASSERT_NE(adapted, nullptr);
    // The factor is the file's rate divided by the movie's. 2000 / 0.5 gives 4000 samples, with
    // one sample allowed for rounding.
    EXPECT_DOUBLE_EQ(TempoFactor(adapted), 0.5);
    EXPECT_NEAR(Length(adapted), 4000, 1);
    EXPECT_EQ(adapted->ple_TempEndZeit, adapted->ple_EndZeit);
}

TEST_F(MediaAtTrackTest, VideoTakesTheTempoOfItsFolderName) {
    // The factor is 120 divided by the tempo from the folder: 120 / 128 = 0.9375, which stretches
    // 3000 samples to 3200.
    const struct {
        const char* folder;
        bool setting;
        double factor;
    } cases[] = {
        {"Clips128", true, 120.0 / 128.0},
        {"Cut_099_128x", true, 120.0 / 128.0},  // the last group of three digits wins
        {"Clips250", true, 1.0},                 // out of range: 120
        {"Clips", true, 1.0},                    // no group: the media's own tempo
        {"Clips128", false, 1.0},
    };
    int32_t x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.setting ? " on" : " off"));
        // The flag word is written in both cases, so that a case with the setting off does not
        // inherit the bit from the one before it.
        ProgramSettingsAccess()->Flags = c.setting ? (1 << 21) : 0;
        ProjektInfo* media = OpenVideo(TempFolder() + "/" + c.folder + "/", 3000);
        ASSERT_NE(media, nullptr);
        PlayListEntry* ple = Insert(movie_, x, 0);
        ASSERT_NE(ple, nullptr);
        EXPECT_NEAR(TempoFactor(ple), c.factor, 1e-6);
        EXPECT_NEAR(Length(ple), std::lround(3000 / c.factor), 1);
        // The next object starts 1000 samples behind this one, which keeps the objects on track 0
        // from overlapping.
        x = ple->ple_EndZeit + 1000;
    }
}

}  // namespace

namespace {

class RecordingTrackDraws : public IObjectQueryServices {
public:
    void DrawInvalidatedTracks(ProjektInfo*) override { ++draws; }
    int draws = 0;
};

// Only the redraw of the whole arrangement is replaced by a counter; everything else stays as
// GridArranger does it.
class CountingArranger : public load_test::GridArranger {
public:
    void RedrawArrangement(ProjektInfo*, int) override { ++redraws; }
    int redraws = 0;
};

class MediaInsertFinishTest : public MediaAtTrackTest {
protected:
    void SetUp() override {
        MediaAtTrackTest::SetUp();
        // Installed after the base set-up, so that making the projects there is not counted.
        SetObjectQueryServices(&draws_);
        SetArrangerServices(&arranger_);
    }
    void TearDown() override {
        // Both services are taken out before the base tear-down, because the global pointers must
        // not outlive the members they point to.
        SetArrangerServices(nullptr);
        SetObjectQueryServices(nullptr);
        MediaAtTrackTest::TearDown();
    }
    ProjektInfo* OpenPicture(const std::string& folder) {
        ProjektParams p = WaveParams("still.png", folder.c_str(), SI_FLAG_PICTURE, 1, 1000);
        ProjektInfo* media = CreateProjekt(&p, 0);
        if (media != nullptr) GetSampleBase()->sb_CurrentWaveProjekt = media;
        return media;
    }
    RecordingTrackDraws draws_;
    CountingArranger arranger_;
};

TEST_F(MediaInsertFinishTest, RedrawShowsTheUsedTracksOrTheWholeArrangement) {
    ASSERT_NE(OpenWave("a.wav", WavSpec{.frames = 1000}), nullptr);
    // The object lies inside the project, so marking its track and drawing the marked tracks is
    // enough. The arrangement as a whole is not redrawn.
    PlayListEntry* inside = InsertVideoSoundtrack(movie_, 0, 2, kInsertMediaDefaultBackground,
                                                  kInsertMediaDefaultForeground, 0, 0, nullptr, nullptr,
                                                  kInsertMediaRedraw);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(arranger_.redraws, 0);
    EXPECT_EQ(draws_.draws, 1);
    for (SampleViewRecord& r : Track(movie_, 2)->si_ViewRecords)
        EXPECT_NE(r.svr_Rect.RedrawBits & kViewRectMustRedraw, 0);
    EXPECT_NE(Track(movie_, 2)->si_RedrawFlags & SI_REDRAW_CHANGED, 0u);

    // Starting at the project's size puts the object beyond the old end. Now the whole arrangement
    // is redrawn once and the count of track draws stays at 1.
    PlayListEntry* beyond = InsertVideoSoundtrack(movie_, movie_->pi_Size, 1, kInsertMediaDefaultBackground,
                                                  kInsertMediaDefaultForeground, 0, 0, nullptr, nullptr,
                                                  kInsertMediaRedraw);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(arranger_.redraws, 1);
    EXPECT_EQ(draws_.draws, 1);

    // Without the option nothing is drawn.
    ASSERT_NE(Insert(movie_, 0, 3), nullptr);
    EXPECT_EQ(arranger_.redraws, 1);
    EXPECT_EQ(draws_.draws, 1);
}

TEST_F(MediaInsertFinishTest, PicturesStartWithTheirEffectsAndBordersGoFirst) {
    ASSERT_NE(OpenPicture(TempFolder() + "/Photos/"), nullptr);
    PlayListEntry* photo = Insert(movie_, 0, 0);
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(SFXIsActive(photo, 77));
    EXPECT_FALSE(SFXIsActive(photo, 84));

    movie_->pi_VideoFlags |= PI_VIDEO_NEW_OPTION1;
    ASSERT_NE(OpenPicture(TempFolder() + "\\Borders\\"), nullptr);
    PlayListEntry* border = Insert(movie_, 0, 0);
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(SFXIsActive(border, 84));
    // Both pictures start at 0 on the same track, yet the border stands first in the list although
    // it was inserted later.
    EXPECT_EQ(Objects(movie_, 0), (std::vector<PlayListEntry*>{border, photo}));

    // The video flag is still set here. With an ordinary folder name the picture goes to the back
    // again, so the flag alone does not move a picture to the front.
    ASSERT_NE(OpenPicture(TempFolder() + "/Photos/"), nullptr);
    PlayListEntry* later = Insert(movie_, 0, 0);
    EXPECT_EQ(Objects(movie_, 0).back(), later);
}

TEST_F(MediaInsertFinishTest, VideoIsMarkedUnlessItIsAVideoEffectClip) {
    ASSERT_NE(OpenVideo(TempFolder() + "/Clips/", 2000), nullptr);
    PlayListEntry* video = Insert(movie_, 0, 0);
    ASSERT_NE(video, nullptr);
    // A clip from an ordinary folder gets the top bit of ple_Flags4 and no effect 84.
    EXPECT_NE(video->ple_Flags4 & 0x80000000u, 0u);
    EXPECT_FALSE(SFXIsActive(video, 84));
}

}  // namespace
