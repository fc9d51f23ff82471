// The arranger's fixture movie is what its tests rely on: four tracks at
// 48 kHz and 25 fps, one object of each material, and real media files
// behind the audio and video objects.

#include "model/media/tests/arrangement_fixture.h"

#include "model/objects/object_queries.h"
#include "platform/media/media_probe.h"

namespace {

class ArrangementFixtureTest : public arrangement_test::ArrangementFixture {};

TEST_F(ArrangementFixtureTest, FourTracksOneObjectOfEachMaterialAndRealMedia) {
    using namespace arrangement_test;
    EXPECT_EQ(movie_->pi_Type, PI_TYPE_VIRTUAL);
    EXPECT_EQ(movie_->pi_SampleInfoCount, kTrackCount);
    EXPECT_EQ(movie_->pi_Periods, kRate);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 25.0);
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 2);
    EXPECT_EQ(Track(3)->si_PlayListEntryCount, 0);
    EXPECT_NE(ObjectMaterial(audio_) & kMaterialAudio, 0u);
    EXPECT_EQ(ObjectMaterial(video_), kMaterialVideoFile);
    EXPECT_EQ(ObjectMaterial(picture_), kMaterialPicture);
    EXPECT_EQ(ObjectMaterial(title_), kMaterialTitle);
    EXPECT_EQ(audioMedia_->pi_Size, kWavFrames);

    plat::media::MediaInfo info;
    ASSERT_FALSE(plat::media::Probe(videoPath_, info));
    ASSERT_GE(info.bestVideo, 0);
    EXPECT_EQ(info.streams[static_cast<size_t>(info.bestVideo)].width, kVideoWidth);
    EXPECT_EQ(info.streams[static_cast<size_t>(info.bestVideo)].frameCount, kVideoFrames);
    EXPECT_EQ(videoMedia_->pi_Size, kRate);
}

}  // namespace
