// An audio object attached to the video objects it accompanies: trimming,
// grouping, splitting per video and the recorded range of each video's media.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/import/media_project_insert.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/soundtracks/soundtrack_attach.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Stands in for the lookup service and keeps each project it is asked to save, in call order, so a
// test can check both which media were written and how often. The pointers are borrowed and
// nothing is written to disk.
class RecordingDescriptions : public IProjectLookupServices {
public:
    void SaveVideoDescriptionFile(ProjektInfo* pi) override { written.push_back(pi); }
    std::vector<ProjektInfo*> written;
};

// Each test starts with one 5000-frame sound already opened in movie_. Videos go on track 0 and
// sound objects on track 1, so Objects(movie_, 0) and Objects(movie_, 1) can be checked
// separately. A failed assertion in SetUp makes gtest skip the test body, so the tests can use
// sound_ without checking it.
class SoundtrackAttachTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        SetProjectLookupServices(&descriptions_);
        std::string path = Wav("take.wav", WavSpec{.frames = 5000});
        sound_ = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
        ASSERT_NE(sound_, nullptr);
    }
    void TearDown() override {
        // The registered service points at a member of this fixture, so it must be unregistered
        // before the fixture is destroyed.
        SetProjectLookupServices(nullptr);
        LoadFileFixture::TearDown();
    }
    // A video object of `frames` samples at x on track 0, each with media of its own.
    PlayListEntry* Video(const char* name, int32_t x, int32_t frames) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_VIDEO, 1, frames);
        ProjektInfo* media = CreateProjekt(&p, 0);
        if (media == nullptr) return nullptr;
        // Video media takes the sound's pi_Periods, so both sides of an attachment agree on that
        // value and the tests can use the same numbers for samples and timeline positions.
        media->pi_Periods = sound_->pi_Periods;
        return Place(media, 0, x);
    }
    PlayListEntry* Place(ProjektInfo* media, int32_t track, int32_t x) {
        // InsertVideoSoundtrack has no parameter for the media, so it is handed over through the
        // shared sample base. This must be set before every insert, or the previously placed
        // project would still be the current one.
        GetSampleBase()->sb_CurrentWaveProjekt = media;
        return InsertVideoSoundtrack(movie_, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground,
                                     0, 0, nullptr, nullptr, 0);
    }
    PlayListEntry* Audio(int32_t x) { return Place(sound_, 1, x); }

    RecordingDescriptions descriptions_;
    ProjektInfo* sound_ = nullptr;
};

TEST_F(SoundtrackAttachTest, OneVideoTrimsTheLongerSoundAndGroupsThePair) {
    PlayListEntry* video = Video("one.avi", 0, 2000);
    PlayListEntry* audio = Audio(0);
    ASSERT_NE(audio, nullptr);
    std::strcpy(sound_->pi_OriginalFileNameForHDP, "/media/take.wav");
    // Starts at a value no successful call would leave, so the later check for 2000 proves that
    // the call wrote it.
    int32_t end = -1;

    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, &video, 1, audio, &end, true), 1);

    EXPECT_EQ(audio->ple_EndZeit, 2000);
    EXPECT_EQ(audio->ple_EndSample, 2000);
    EXPECT_EQ(audio->ple_OrigEndSample, 2000);
    EXPECT_NE(audio->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(video->ple_EndZeit, 2000);
    EXPECT_NE(audio->ple_GroupNumber, 0);
    EXPECT_EQ(audio->ple_GroupNumber, video->ple_GroupNumber);
    EXPECT_EQ(end, 2000);
    ProjektInfo* media = video->ple_Projekt;
    EXPECT_EQ(media->pi_Positions[0], 0);
    EXPECT_EQ(media->pi_Positions[1], 2000);
    EXPECT_NE(media->pi_Flags & kProjektFlagRecordedAudio, 0u);
    EXPECT_NE(std::string(media->pi_RecordedAudioFilePath).find("take.wav"), std::string::npos);
    // Comparing the whole vector shows there was exactly one save, for the video's media and not
    // for the sound.
    EXPECT_EQ(descriptions_.written, std::vector<ProjektInfo*>{media});
}

TEST_F(SoundtrackAttachTest, ShorterSoundCutsTheVideoItEndsInAndDropsTheRest) {
    PlayListEntry* videos[3] = {Video("a.avi", 0, 1000), Video("b.avi", 1000, 1000), Video("c.avi", 2000, 1000)};
    for (PlayListEntry* v : videos) ASSERT_NE(v, nullptr);
    // With looping on, the cut must also move the loop end, which is checked below.
    videos[1]->ple_Flags |= PLE_LOOP_ON;
    PlayListEntry* audio = Audio(0);
    ASSERT_NE(audio, nullptr);
    // The object starts at 0, so its last sample and its timeline end are the same number. Both
    // are set to keep the shortened object consistent.
    audio->ple_EndSample = 1500;
    audio->ple_EndZeit = 1500;
    std::strcpy(sound_->pi_OriginalFileNameForHDP, "/media/take.HDP");
    int32_t end = 0;

    // The sound ends at 1500, inside the second video (1000 to 2000) and before the third (2000 to
    // 3000). The third is removed by this call, so videos[2] is not used afterwards.
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, videos, 3, audio, &end, true), 1);

    // The second video ends with the sound; the third is gone.
    ASSERT_EQ(Objects(movie_, 0).size(), 2u);
    EXPECT_EQ(videos[1]->ple_EndZeit, 1500);
    // Sample ends count from the object's own media: 1500 on the timeline minus the start at 1000
    // gives 500.
    EXPECT_EQ(videos[1]->ple_EndSample, 500);
    EXPECT_EQ(videos[1]->ple_LoopEnd, 500);
    EXPECT_EQ(videos[1]->ple_OrigLoopEnd, 500);
    EXPECT_EQ(end, 1500);
    // The sound is split at the second video's start; each pair has its own saved number.
    const std::vector<PlayListEntry*> parts = Objects(movie_, 1);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], audio);
    EXPECT_EQ(parts[0]->ple_EndZeit, 1000);
    EXPECT_EQ(parts[1]->ple_StartZeit, 1000);
    EXPECT_EQ(parts[1]->ple_EndZeit, 1500);
    EXPECT_EQ(parts[1]->ple_Flags & PLE_SPLIT_PART, 0u);
    // All four objects share one group number, while the saved number differs per video and sound
    // pair, so the pairs stay distinguishable inside the common group.
    const int32_t group = videos[0]->ple_GroupNumber;
    EXPECT_NE(group, 0);
    for (PlayListEntry* o : {videos[1], parts[0], parts[1]}) EXPECT_EQ(o->ple_GroupNumber, group);
    EXPECT_EQ(videos[0]->ple_SavedGroupNumber, parts[0]->ple_SavedGroupNumber);
    EXPECT_EQ(videos[1]->ple_SavedGroupNumber, parts[1]->ple_SavedGroupNumber);
    EXPECT_NE(parts[0]->ple_SavedGroupNumber, parts[1]->ple_SavedGroupNumber);
    EXPECT_NE(parts[0]->ple_SavedGroupNumber, group);
    // These positions are the range within the sound, 1000 to 1500, not the video's own samples,
    // which run only to 500.
    EXPECT_EQ(videos[1]->ple_Projekt->pi_Positions[0], 1000);
    EXPECT_EQ(videos[1]->ple_Projekt->pi_Positions[1], 1500);
    // The sound is no recorded wave file: no recorded file is named.
    EXPECT_EQ(videos[0]->ple_Projekt->pi_RecordedAudioFilePath[0], '\0');
    EXPECT_EQ(videos[0]->ple_Projekt->pi_Flags & kProjektFlagRecordedAudio, 0u);
}

TEST_F(SoundtrackAttachTest, WithoutTrimOnlyTheVideoPassingTheSoundIsMarked) {
    PlayListEntry* videos[2] = {Video("a.avi", 0, 1000), Video("b.avi", 1000, 1000)};
    PlayListEntry* audio = Audio(0);
    ASSERT_NE(audio, nullptr);
    audio->ple_EndSample = audio->ple_EndZeit = 1500;

    // A null end pointer is accepted. Without trimming, the second video keeps its end at 2000
    // although the sound stops at 1500.
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, videos, 2, audio, nullptr, false), 1);

    EXPECT_EQ(Objects(movie_, 0).size(), 2u);
    EXPECT_EQ(videos[1]->ple_EndZeit, 2000);
    EXPECT_NE(videos[1]->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(audio->ple_EndZeit, 1000);  // split at the second video
}

TEST_F(SoundtrackAttachTest, InvalidArgumentsAndSilentSoundChangeNothing) {
    PlayListEntry* video = Video("a.avi", 0, 1000);
    PlayListEntry* audio = Audio(0);
    ASSERT_NE(audio, nullptr);
    // A nonzero start value shows that even a rejected call resets the output to 0.
    int32_t end = 7;
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, nullptr, 1, audio, &end, true), 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, &video, 0, audio, &end, true), 0);
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, &video, 1, nullptr, &end, true), 0);
    // Equal start and end samples leave the sound with no length, which is refused like a missing
    // argument.
    audio->ple_EndSample = audio->ple_StartSample;
    EXPECT_EQ(AttachSoundtrackToVideoObjects(movie_, &video, 1, audio, &end, true), 0);
    EXPECT_EQ(video->ple_EndZeit, 1000);
    EXPECT_EQ(video->ple_GroupNumber, 0);
    EXPECT_TRUE(descriptions_.written.empty());
    // Without a project the objects are fitted but nothing is linked.
    audio->ple_EndSample = 5000;
    EXPECT_EQ(AttachSoundtrackToVideoObjects(nullptr, &video, 1, audio, &end, true), 1);
    EXPECT_EQ(audio->ple_EndZeit, 1000);
    EXPECT_EQ(video->ple_GroupNumber, 0);
}

TEST_F(SoundtrackAttachTest, RecordingPathMustFitItsField) {
    PlayListEntry* audio = Audio(0);
    ProjektInfo* media = sound_;
    std::strcpy(media->pi_RecordedAudioFilePath, "/old.wav");
    // As many characters as the field has bytes leaves no room for the terminating zero, so this
    // is the shortest path that must be refused.
    const std::string tooLong(sizeof media->pi_RecordedAudioFilePath, 'x');
    EXPECT_FALSE(LinkWaveProjectToRecording(media, audio, tooLong.c_str(), true));
    EXPECT_STREQ(media->pi_RecordedAudioFilePath, "/old.wav");
    EXPECT_TRUE(descriptions_.written.empty());
    EXPECT_FALSE(LinkWaveProjectToRecording(nullptr, audio, "/a.wav", true));
    EXPECT_FALSE(LinkWaveProjectToRecording(media, audio, nullptr, true));

    EXPECT_TRUE(LinkWaveProjectToRecording(media, audio, "/new.wav", true));
    EXPECT_STREQ(media->pi_RecordedAudioFilePath, "/new.wav");
    EXPECT_NE(media->pi_Flags & kProjektFlagRecordedAudio, 0u);
    // Passing false removes the link: the path given is ignored, the stored one is emptied and the
    // flag cleared, yet the call still succeeds and the range still follows the audio object.
    EXPECT_TRUE(LinkWaveProjectToRecording(media, audio, "/new.wav", false));
    EXPECT_STREQ(media->pi_RecordedAudioFilePath, "");
    EXPECT_EQ(media->pi_Flags & kProjektFlagRecordedAudio, 0u);
    EXPECT_EQ(media->pi_Positions[1], audio->ple_EndSample);
}

}  // namespace
