// "Extract sound channels" over a real 5.1 AAC made by the ffmpeg program: a
// video object with its soundtrack below becomes the video with three stereo
// objects on the tracks below, placed in the surround panner; media without
// six channels change nothing.
#include "engine/video/import/sound_channel_extraction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/project_lookup_services.h"
#include "model/import/media_project_insert.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_file_open.h"

namespace sound_channel_extraction_test {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Stands in for the real panner: it moves nothing and keeps the object and code of each placement
// in call order, so a test can compare the whole sequence and count the mixer rebuilds.
class RecordingPanner : public ISurroundServices {
public:
    void SetObjectSurroundPlacement(ProjektInfo*, PlayListEntry* ple, int32_t code) override {
        placements.emplace_back(ple, code);
    }
    void UpdateMixerFromProject(ProjektInfo*) override { ++mixerRebuilds; }
    std::vector<std::pair<PlayListEntry*, int32_t>> placements;
    int mixerRebuilds = 0;
};

// The extraction under test is registered as the process-wide surround service and is itself given
// the recording panner, so a call through SurroundServices() ends up in panner_. Both service
// pointers refer to members of the fixture, which is why TearDown clears them before the fixture
// goes away.
class SoundChannelExtractionTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        // Skipping leaves SetUp here, before any service is registered. TearDown still runs and
        // then merely sets pointers to null that were not set.
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is needed";
        lookups_.folder = TempFolder() + "/";
        SetProjectLookupServices(&lookups_);
        SetSurroundServices(&extraction_);
    }
    void TearDown() override {
        SetSurroundServices(nullptr);
        SetProjectLookupServices(nullptr);
        LoadFileFixture::TearDown();
    }
    std::string Media(const std::string& name, const char* layout) {
        // The sine source is mono and aformat spreads it over the wanted layout, so just the
        // channel count matters, not what each channel holds. A failed run gives an empty string,
        // which callers must check. The path stands in single quotes for the shell and so must not
        // contain one.
        const std::string path = TempPath(name);
        const std::string cmd = std::string("ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=300:duration=0.5' "
                                            "-af 'aformat=channel_layouts=") + layout + "' -c:a aac '" + path + "'";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }
    // A video of the media on track 0 with its soundtrack on track 1, grouped.
    std::pair<PlayListEntry*, PlayListEntry*> Clip(const std::string& media) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams("clip.mp4", folder.c_str(), SI_FLAG_VIDEO, 1, 3000);
        ProjektInfo* video = CreateProjekt(&p, 0);
        std::string wav = Wav("track.wav", WavSpec{.channels = 2, .frames = 3000});
        ProjektInfo* sound = OpenMediaFileAsWaveProject(wav, 0, movie_, false, 0, 0);
        if (video == nullptr || sound == nullptr) return {nullptr, nullptr};
        // Both projects get the media file as their source, although the sound itself comes from
        // the small generated WAV. The two tests differ in this file alone, so its channels decide
        // whether the extraction goes ahead.
        std::snprintf(video->pi_SourceFileName, sizeof video->pi_SourceFileName, "%s", media.c_str());
        std::snprintf(sound->pi_SourceFileName, sizeof sound->pi_SourceFileName, "%s", media.c_str());
        PlayListEntry* v = Place(video, 0);
        PlayListEntry* a = Place(sound, 1);
        // ASSERT macros need a function returning void, so failure is reported as a pair of nulls.
        // Either both pointers are set or neither is, and callers need to test just one.
        if (v == nullptr || a == nullptr) return {nullptr, nullptr};
        v->ple_GroupNumber = a->ple_GroupNumber = GetFreeGroupNumber();
        return {v, a};
    }
    PlayListEntry* Place(ProjektInfo* media, int32_t track) {
        // The insertion takes no media argument; it works on the current wave project, which
        // therefore has to be set first.
        GetSampleBase()->sb_CurrentWaveProjekt = media;
        return InsertVideoSoundtrack(movie_, 0, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground, 0, 0,
                                     nullptr, nullptr, 0);
    }
    load_test::AudioTempFolder lookups_;
    RecordingPanner panner_;
    SoundChannelExtraction extraction_{&panner_};
};

TEST_F(SoundChannelExtractionTest, FiveOneSoundBecomesThreeStereoObjectsInThePanner) {
    const std::string media = Media("surround.m4a", "5.1");
    ASSERT_FALSE(media.empty());
    auto [video, soundtrack] = Clip(media);
    ASSERT_NE(soundtrack, nullptr);
    ASSERT_FALSE(IsSurroundActive(movie_));
    ASSERT_TRUE(SurroundServices().ExtractStereoTracks(movie_, video, nullptr));

    EXPECT_TRUE(IsSurroundActive(movie_));
    // Each mask has two bits and shares none with the others: 6 = 2 + 4, 72 = 8 + 64, 48 = 16 +
    // 32. Masks and codes are listed in track order, from track 1 to track 3.
    const uint32_t masks[3] = {6, 72, 48};
    const int32_t codes[3] = {4, 2, 8};
    ASSERT_EQ(panner_.placements.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<PlayListEntry*> objects = Objects(movie_, k + 1);
        ASSERT_EQ(objects.size(), 1u);  // the soundtrack object is gone from track 1
        PlayListEntry* made = objects[0];
        EXPECT_EQ(std::string(made->ple_Name), "PU RAM: surround_0" + std::to_string(k + 1));
        EXPECT_EQ(made->ple_GroupNumber, video->ple_GroupNumber);
        EXPECT_EQ(made->ple_StartZeit, video->ple_StartZeit);
        EXPECT_EQ(made->ple_EndZeit, video->ple_EndZeit);
        EXPECT_EQ(GetTrackSpeakerMask(Track(movie_, k + 1)), masks[k]);
        // The panner must be told in track order, with the very object found on the track.
        EXPECT_EQ(panner_.placements[static_cast<size_t>(k)], std::make_pair(made, codes[k]));
        EXPECT_STREQ(made->ple_Projekt->pi_SourceFileName, media.c_str());
    }
    // One rebuild covers all three placements.
    EXPECT_EQ(panner_.mixerRebuilds, 1);
}

TEST_F(SoundChannelExtractionTest, MediaWithoutSixChannelsChangeNothing) {
    const std::string media = Media("stereo.m4a", "stereo");
    ASSERT_FALSE(media.empty());
    auto [video, soundtrack] = Clip(media);
    ASSERT_NE(soundtrack, nullptr);
    EXPECT_FALSE(SurroundServices().ExtractStereoTracks(movie_, video, nullptr));
    EXPECT_FALSE(IsSurroundActive(movie_));
    // A refusal must come before anything is changed: the soundtrack is still alone on track 1 and
    // track 2 has received nothing.
    EXPECT_EQ(Objects(movie_, 1).size(), 1u);
    EXPECT_TRUE(Objects(movie_, 2).empty());
    EXPECT_TRUE(panner_.placements.empty());
    // A video without its soundtrack partner, or nothing at all.
    EXPECT_FALSE(SurroundServices().ExtractStereoTracks(movie_, nullptr, nullptr));
    EXPECT_FALSE(ExtractSoundChannels(movie_, video, nullptr));
}

}  // namespace sound_channel_extraction_test
