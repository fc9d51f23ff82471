// A video made into an object gets its soundtrack: a generated WAV file
// loaded through the soundtrack seam becomes the grouped audio object below
// the video, trimmed to it, and the first channel pair of a 6-channel
// soundtrack can then be shown as surround channels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/path_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/import/import_project_object.h"
#include "model/import/video_soundtrack_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/records/program_settings.h"
#include "model/soundtracks/sample_surround_marks.h"
#include "model/soundtracks/soundtrack_attach.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Makes video objects from a loaded project and checks which soundtrack lands below them, on which
// tracks and with which range, group and flags. FakeVideoReader stands where the video reader
// would be: it reports a stream choice, opens the WAV file a test names and records the load
// requests. MakeVideo starts the path under test, which asks the reader for a stream, loads the
// sound and may fall back on an extracted or recorded file. Later tests add surround recorders and
// a format service. The fixture saves the program flags and restores them, because tests change
// them globally.
class FakeVideoReader : public IVideoSoundtrackServices {
public:
    bool CanReadVideo() override { return true; }
    int ChooseAudioStream(ProjektInfo*, uint32_t, bool* chosen) override {
        *chosen = userChose;
        return stream;
    }
    ProjektInfo* LoadSoundtrackProject(const std::string& path, uint32_t flags,
                                       double tempo) override {
        // Recorded before anything can fail, so a test can also count requests that gave no
        // soundtrack.
        loads.push_back({path, flags, tempo});
        if (whileLoading) whileLoading();
        if (soundtrackFile.empty()) return nullptr;
        // A file loaded before is the project loaded then, as with the real loader.
        if (soundtrackFile == loadedFile) return loaded;
        std::string file = soundtrackFile;
        loaded = OpenMediaFileAsWaveProject(file, 0, nullptr, false, 0, 0);
        loadedFile = soundtrackFile;
        return loaded;
    }
    std::vector<ProjektInfo*> LoadSurroundStreams(ProjektInfo*) override { return streams; }
    // Gives back no project, only a note of the path. A video that reaches this point gets no
    // soundtrack, which shows that the other sources were tried without success.
    ProjektInfo* ExtractSoundtrackProject(ProjektInfo*, const std::string& hdpPath) override {
        extracted.push_back(hdpPath);
        return nullptr;
    }
    std::vector<std::string> extracted;
    std::vector<ProjektInfo*> streams;
    struct Load {
        std::string path;
        uint32_t flags;
        double tempo;
    };
    int stream = 0;
    bool userChose = false;
    std::string soundtrackFile;
    std::function<void()> whileLoading;
    std::vector<Load> loads;
    ProjektInfo* loaded = nullptr;
    std::string loadedFile;
};

using load_test::AudioTempFolder;

class VideoSoundtrackTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        lookups_.folder = TempFolder() + "/";
        SetProjectLookupServices(&lookups_);
        SetVideoSoundtrackServices(&reader_);
        // 5000 frames against the video's 3000, so a soundtrack that isn't trimmed shows up in the
        // sample range.
        reader_.soundtrackFile = Wav("clip_sound.wav", WavSpec{.channels = 2, .frames = 5000});
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams("clip.avi", folder.c_str(), SI_FLAG_VIDEO, 1, 3000);
        video_ = CreateProjekt(&p, 0);
        ASSERT_NE(video_, nullptr);
        // At the movie's own rate the video's 3000 samples need no conversion, which keeps the
        // expected ranges simple.
        video_->pi_Periods = movie_->pi_Periods;
        flags_ = ProgramSettingsSnapshot().Flags;
    }
    void TearDown() override {
        // The settings outlive the test, so a flag left over from one test would change the next.
        ProgramSettingsAccess()->Flags = flags_;
        SetVideoSoundtrackServices(nullptr);
        SetProjectLookupServices(nullptr);
        LoadFileFixture::TearDown();
    }
    PlayListEntry* MakeVideo(int32_t track, int32_t x, uint32_t options = 0) {
        // The two keep options pin the object to the given track and position; without them a test
        // couldn't know where to look for the soundtrack.
        return CreateObjectFromLoadedProject(
            video_, track, x, movie_, 0, 0,
            kCreateObjectKeepTrack | kCreateObjectKeepPosition | options);
    }

    // Empties the movie (the first video then is the first again).
    bool DeleteAllObjects() {
        for (int32_t t = 0; t < movie_->pi_SampleInfoCount; ++t)
            for (PlayListEntry* o : Objects(movie_, t)) DeleteTrackObject(Track(movie_, t), o);
        // The result lets the caller assert that the movie really is empty before it relies on the
        // next video being the first.
        return ObjectCount(movie_) == 0;
    }

    AudioTempFolder lookups_;
    FakeVideoReader reader_;
    ProjektInfo* video_ = nullptr;
    int32_t flags_ = 0;
};

TEST_F(VideoSoundtrackTest, SoundtrackIsGroupedBelowTheVideoAndTrimmedToIt) {
    PlayListEntry* video = MakeVideo(0, 2000);
    ASSERT_NE(video, nullptr);

    ASSERT_EQ(reader_.loads.size(), 1u);
    EXPECT_EQ(reader_.loads[0].path, TempFolder() + "/clip.avi");
    // 64 is the value without extra options. A stream out of several adds 0x10000, and the loader
    // options tested below give 576 with 0x80000.
    EXPECT_EQ(reader_.loads[0].flags, 64u);
    EXPECT_DOUBLE_EQ(reader_.loads[0].tempo, 120.0);
    ASSERT_EQ(Objects(movie_, 1).size(), 1u);
    PlayListEntry* audio = Objects(movie_, 1)[0];
    EXPECT_EQ(audio->ple_StartZeit, video->ple_StartZeit);
    EXPECT_EQ(audio->ple_EndZeit, video->ple_EndZeit);
    // The sound has 5000 samples but the object uses only 3000, the length of the video.
    EXPECT_EQ(audio->ple_EndSample - audio->ple_StartSample, 3000);
    EXPECT_NE(video->ple_GroupNumber, 0);
    EXPECT_EQ(audio->ple_GroupNumber, video->ple_GroupNumber);
    // The sound object carries the video's file name, not that of the WAV file it was loaded from.
    EXPECT_STREQ(audio->ple_SourceFileName, video->ple_SourceFileName);
    EXPECT_EQ(audio->ple_Flags2 & kSurroundCollapsed, 0u);
    // Making the video has a side effect: the soundtrack's project becomes the current wave
    // project, replacing whatever was current before.
    EXPECT_EQ(GetSampleBase()->sb_CurrentWaveProjekt, audio->ple_Projekt);
    // One of the two bits 0x1000 and 0x4000 is enough here; the test for recorded sound asks for
    // both.
    EXPECT_NE(audio->ple_Projekt->pi_Flags & 0x5000u, 0u);
    // The video project's second position is moved to the end of the trimmed sound, so the two
    // agree.
    EXPECT_EQ(video_->pi_Positions[1], audio->ple_EndSample);
    EXPECT_EQ(video->ple_KeyingFlags & (1u << 10), 1u << 10);
}

// A soundtrack at the movie's own rate gets its overview data for drawing;
// one at another rate does not.
TEST_F(VideoSoundtrackTest, OverviewDataOnlyForASoundtrackAtTheMoviesRate) {
    // Picks a rate that surely differs: 48000 for a movie at 44100, and 44100 for a movie at
    // another rate.
    const int other = movie_->pi_Periods == 44100 ? 48000 : 44100;
    reader_.soundtrackFile = Wav("other_rate.wav", WavSpec{.rate = other, .frames = 5000});
    ASSERT_NE(MakeVideo(0, 0), nullptr);
    EXPECT_TRUE(waveImport_.overviews.empty());

    reader_.soundtrackFile =
        Wav("same_rate.wav", WavSpec{.rate = movie_->pi_Periods, .frames = 5000});
    // Track 2 and a far position keep this clip clear of the first one, so its sound is the only
    // object on track 3.
    ASSERT_NE(MakeVideo(2, 100000), nullptr);
    ASSERT_EQ(Objects(movie_, 3).size(), 1u);
    // The list holds just the second sound, so the first one got no overview data later on either.
    EXPECT_EQ(waveImport_.overviews, std::vector<ProjektInfo*>{Objects(movie_, 3)[0]->ple_Projekt});
}

// Without a soundtrack from the reader, the audio project extracted from
// this video before is taken; one of another video of the same name is not.
TEST_F(VideoSoundtrackTest, SoundExtractedFromThisVideoBeforeIsTaken) {
    // An empty name makes the reader return no soundtrack, which forces the search for an
    // extracted project.
    reader_.soundtrackFile.clear();
    ProjektParams p = WaveParams("clip.HDP", lookups_.folder.c_str(), SI_FLAG_RAM, 1, 3000);
    ProjektInfo* hdp = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(hdp, nullptr);
    const std::string videoPath = MakePathStr(video_->pi_DirName, video_->pi_FileName);
    // The file name matches but the folder doesn't. Accepting it would put the sound of a
    // different video under this one.
    std::snprintf(hdp->pi_OriginalFileNameForHDP, sizeof hdp->pi_OriginalFileNameForHDP, "%s",
                  "/elsewhere/clip.avi");

    ASSERT_NE(MakeVideo(0, 0), nullptr);
    EXPECT_TRUE(Objects(movie_, 1).empty());
    // With the open project rejected, extraction is requested next. The target is the lookup
    // folder with the video's name and the ending ".HDP".
    EXPECT_EQ(reader_.extracted, std::vector<std::string>{lookups_.folder + "clip.HDP"});

    // Now the recorded origin is the full path of this video, the only thing changed between the
    // two attempts.
    std::snprintf(hdp->pi_OriginalFileNameForHDP, sizeof hdp->pi_OriginalFileNameForHDP, "%s",
                  videoPath.c_str());
    PlayListEntry* video = MakeVideo(2, 100000);
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(Objects(movie_, 3).size(), 1u);
    PlayListEntry* audio = Objects(movie_, 3)[0];
    EXPECT_EQ(audio->ple_Projekt, hdp);
    EXPECT_EQ(audio->ple_GroupNumber, video->ple_GroupNumber);
    // Comparing against the same mask requires both bits, 14 and 25; a simple test for non-zero
    // would accept one.
    EXPECT_EQ(hdp->pi_Flags & ((1u << 25) | (1u << 14)), (1u << 25) | (1u << 14));
    // Still the single request from the first attempt, so a matching project makes a new
    // extraction unnecessary.
    EXPECT_EQ(reader_.extracted.size(), 1u);
}

TEST_F(VideoSoundtrackTest, OneOfSeveralStreamsCanBeShownAsSurroundChannels) {
    // This answer makes the load flags gain 0x10000 and the sound object start with the collapsed
    // flag, which DisplaySoundChannels needs in order to expand it.
    reader_.stream = kStreamOneOfSeveral;
    reader_.soundtrackFile = Wav("clip_51.wav", WavSpec{.channels = 6, .frames = 5000});
    PlayListEntry* video = MakeVideo(0, 0);
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(reader_.loads.size(), 1u);
    EXPECT_EQ(reader_.loads[0].flags, 64u | 0x10000u);
    ASSERT_EQ(Objects(movie_, 1).size(), 1u);
    PlayListEntry* audio = Objects(movie_, 1)[0];
    EXPECT_NE(audio->ple_Flags2 & kSurroundCollapsed, 0u);

    EXPECT_TRUE(DisplaySoundChannels(movie_));

    PlayListEntry* first = audio;
    PlayListEntry* second = nullptr;
    PlayListEntry* third = nullptr;
    ASSERT_TRUE(FindSurroundTriple(movie_, &first, &second, &third));
    // The video is on track 0 and the parts follow on 1, 2 and 3, so the third part is alone on
    // track 3.
    EXPECT_EQ(Objects(movie_, 3), std::vector<PlayListEntry*>{third});
    EXPECT_TRUE(IsSurroundActive(movie_));
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(movie_), 0);
}

TEST_F(VideoSoundtrackTest, TakenPlaceBelowTheVideoGetsNewTracks) {
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    const int32_t tracks = movie_->pi_SampleInfoCount;
    // With this option the reader isn't even asked to load, so track 1 stays free for the object
    // placed there next.
    PlayListEntry* first = MakeVideo(0, 0, kCreateObjectNoSoundtrack);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(reader_.loads.empty());
    // Something else on the track below, where the soundtrack would go.
    PlayListEntry* other = CreateObjectFromLoadedProject(
        video_, 1, 100000, movie_, 0, 0,
        kCreateObjectKeepTrack | kCreateObjectKeepPosition | kCreateObjectNoSoundtrack);
    ASSERT_NE(other, nullptr);

    // The sound would need track 1 at 100000, where the other object lies. A new track is put in
    // below the video instead, and the other object moves from track 1 to track 2.
    PlayListEntry* video = MakeVideo(0, 100000);
    ASSERT_NE(video, nullptr);
    PlayListEntry* late = MakeVideo(0, 200000);  // nothing below this one any more
    ASSERT_NE(late, nullptr);

    // Only one track was added for two videos. The late one finds track 1 empty at 200000, so its
    // sound joins the first sound there.
    EXPECT_EQ(movie_->pi_SampleInfoCount, tracks + 1);
    EXPECT_EQ(Objects(movie_, 2), std::vector<PlayListEntry*>{other});
    EXPECT_EQ(Objects(movie_, 1).size(), 2u);
}

TEST_F(VideoSoundtrackTest, NoStreamNoLoadOrRefusedOptionsLeaveTheVideoAlone) {
    // No stream means no load request, yet the video object itself is still made.
    reader_.stream = kStreamNone;
    PlayListEntry* video = MakeVideo(0, 0);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(reader_.loads.empty());

    reader_.stream = 0;
    reader_.userChose = true;
    reader_.soundtrackFile.clear();  // the soundtrack cannot be loaded
    // The load is tried once and fails, but a missing soundtrack doesn't take the video object
    // down with it.
    video = MakeVideo(0, 100000, kCreateObjectLoaderFlags576 | kCreateObjectLoaderChosen);
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(reader_.loads.size(), 1u);
    EXPECT_EQ(reader_.loads[0].flags, 576u | 0x80000u);
    EXPECT_FALSE(HasSurroundMark(video->ple_SampleInfo));

    // Both videos are there and no sound object was left behind by either attempt.
    EXPECT_EQ(ObjectCount(movie_), 2);
}

TEST_F(VideoSoundtrackTest, OnlyTheFlagWordBitsOfTheCallAreRestored) {
    constexpr int32_t kOtherBit = 1 << 27;
    // Bits that are set before the call and must still be set after it.
    ProgramSettingsAccess()->Flags = kOtherBit | 0x8000;
    uint32_t during = 0;
    reader_.whileLoading = [&] {
        ProgramSettingsAccess settings;
        during = static_cast<uint32_t>(settings->Flags);
        // Saving the whole flag word and writing it back would lose this bit. The final check
        // therefore expects 0x8 beside the two earlier bits.
        settings->Flags |= 0x8;  // changed by something running inside the call
    };

    ASSERT_NE(MakeVideo(0, 0), nullptr);

    // While the soundtrack is loading, the complete set of creation flags must be on; the
    // comparison with the full mask rules out a partial set.
    EXPECT_EQ(during & kCreatingObjectFlags, kCreatingObjectFlags);
    EXPECT_EQ(ProgramSettingsSnapshot().Flags, kOtherBit | 0x8000 | 0x8);
}

TEST_F(VideoSoundtrackTest, WithoutAVideoReaderVideoIsRefused) {
    SetVideoSoundtrackServices(nullptr);
    // Without a reader the whole object is refused, unlike the case of a video whose soundtrack
    // merely fails to load.
    EXPECT_EQ(MakeVideo(0, 0), nullptr);
    EXPECT_EQ(ObjectCount(movie_), 0);
    EXPECT_TRUE(reader_.loads.empty());
}

// Keeps the placements in call order, so object and code can be compared with the stream at the
// same index.
class CountingPlacements : public ISurroundServices {
public:
    void SetObjectSurroundPlacement(ProjektInfo*, PlayListEntry* ple, int32_t code) override {
        placements.emplace_back(ple, code);
    }
    void UpdateMixerFromProject(ProjektInfo*) override { ++mixerRebuilds; }
    std::vector<std::pair<PlayListEntry*, int32_t>> placements;
    int mixerRebuilds = 0;
};

TEST_F(VideoSoundtrackTest, RecordedSoundIsFoundBesideTheVideoWithItsRecordedRange) {
    reader_.soundtrackFile.clear();  // the video's own audio cannot be loaded
    Wav("take.wav", WavSpec{.frames = 6000});
    video_->pi_Flags |= kProjektFlagRecordedAudio;
    // The folder doesn't exist, so only the file name is of use: take.wav has to be found in the
    // video's own folder.
    std::strcpy(video_->pi_RecordedAudioFilePath, "/no/such/folder/take.wav");
    // The recorded range is 4000 - 1000 = 3000 samples, as long as the video. The sound must start
    // at sample 1000 of the 6000, not at 0.
    video_->pi_Positions[0] = 1000;
    video_->pi_Positions[1] = 4000;

    PlayListEntry* video = MakeVideo(0, 0);
    ASSERT_NE(video, nullptr);

    ASSERT_EQ(Objects(movie_, 1).size(), 1u);
    PlayListEntry* audio = Objects(movie_, 1)[0];
    EXPECT_EQ(audio->ple_StartSample, 1000);
    EXPECT_EQ(audio->ple_EndSample, 4000);
    EXPECT_EQ(audio->ple_GroupNumber, video->ple_GroupNumber);
    const uint32_t marks = (1u << 12) | (1u << 14) | (1u << 25);
    EXPECT_EQ(audio->ple_Projekt->pi_Flags & marks, marks);
}

TEST_F(VideoSoundtrackTest, SurroundStreamsGoOnePerTrackOnTheirSpeakers) {
    CountingPlacements placements;
    SetSurroundServices(&placements);
    reader_.stream = kStreamSurround;
    std::string scene = Wav("scene.wav", WavSpec{.channels = 6, .frames = 4000});
    ASSERT_NE(OpenMediaFileAsWaveProject(scene, 0, movie_, false, 0, 0), nullptr);
    // Opening the 6-channel file creates several projects, but the call returns one. The others
    // are picked from the project list by names beginning with "scene_0", in list order, and three
    // are expected.
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr;
         pi = ListNextAs(pi))
        if (std::string(pi->pi_FileName).rfind("scene_0", 0) == 0) reader_.streams.push_back(pi);
    ASSERT_EQ(reader_.streams.size(), 3u);

    PlayListEntry* video = MakeVideo(0, 0);
    // The recorder is a local object, so it is taken out as soon as the insert is done; its lists
    // are still read below.
    SetSurroundServices(nullptr);
    ASSERT_NE(video, nullptr);

    EXPECT_TRUE(IsSurroundActive(movie_));
    const uint32_t masks[3] = {kSpeakerMaskFront, kSpeakerMaskCenterLfe, kSpeakerMaskRear};
    const int32_t codes[3] = {4, 2, 8};
    ASSERT_EQ(placements.placements.size(), 3u);
    // Stream i goes to track i + 1 below the video: stream 0 on track 1 with the front mask and
    // code 4, stream 2 on track 3 with the rear mask and code 8.
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Objects(movie_, i + 1).size(), 1u);
        PlayListEntry* audio = Objects(movie_, i + 1)[0];
        EXPECT_EQ(audio->ple_Projekt, reader_.streams[i]);
        EXPECT_EQ(audio->ple_GroupNumber, video->ple_GroupNumber);
        EXPECT_EQ(GetTrackSpeakerMask(Track(movie_, i + 1)), masks[i]);
        EXPECT_EQ(placements.placements[i], std::make_pair(audio, codes[i]));
        // Only a value below full volume is required, not an exact one.
        EXPECT_LT(audio->ple_Volume, 0xFFFF);  // lowered by 6 dB
    }
    // The mixer is rebuilt once for the three streams together.
    EXPECT_EQ(placements.mixerRebuilds, 1);
}

class WideVideo : public IMovieFormatServices {
public:
    // Answers only for the chosen media. Other projects, the movie among them, keep the answer of
    // the base class.
    bool GetResolution(ProjektInfo* pi, int32_t& width, int32_t& height) override {
        if (pi != media) return IMovieFormatServices::GetResolution(pi, width, height);
        width = 1920;
        height = 1080;
        return true;
    }
    double GetAspectRatio(ProjektInfo* pi) override {
        return pi == media ? 16.0 / 9.0 : IMovieFormatServices::GetAspectRatio(pi);
    }
    ProjektInfo* media = nullptr;
};

TEST_F(VideoSoundtrackTest, TheFirstVideoOffersItsFormatToTheMovie) {
    app_test::AppWithMainFrame app;
    SetAppServices(&app);
    WideVideo formats;
    formats.media = video_;
    SetMovieFormatServices(&formats);
    // The movie differs from the video in size and aspect ratio, 720 x 576 at 4:3 against 1920 x
    // 1080 at 16:9, so there is a reason to ask.
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;

    // One answer is queued for two videos. The first call must not ask, so the answer is still
    // there for the second.
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_NE(MakeVideo(0, 0, kCreateObjectNoFormatQuestion), nullptr);  // not asked
    EXPECT_TRUE(requesters_.Shown().empty());
    // The question belongs to the first video in a movie, so the movie has to be emptied before
    // the second call can trigger it.
    ASSERT_TRUE(DeleteAllObjects());
    EXPECT_NE(MakeVideo(0, 0), nullptr);
    EXPECT_EQ(requesters_.Shown().size(), 1u);

    // Both services are local objects, so their global pointers are cleared before they go out of
    // scope.
    SetMovieFormatServices(nullptr);
    SetAppServices(nullptr);
}

}  // namespace
