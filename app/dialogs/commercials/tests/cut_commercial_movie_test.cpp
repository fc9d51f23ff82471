// Ad detection on a real recording made by ffmpeg and decoded through the
// media project's own reader: a letterboxed film with a full-frame ad block
// is seen to have black bars, and the block is marked at its edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/dialogs/commercials/analysis_frame_source.h"
#include "app/dialogs/commercials/cut_commercial.h"
#include "app/dialogs/commercials/tests/commercial_test_support.h"
#include "engine/video/projects/tests/media_reader_test_support.h"

namespace commercial_test {
namespace {

using media_reader_test::HaveFfmpeg;

class CutCommercialMovieTest : public media_reader_test::MediaReaderFixture {
protected:
    // 45 s letterboxed film, a 25 s full-frame ad, 40 s film again, 25 frames a second.
    std::string Recording() {
        const std::string path = TempPath("recording.mp4");
        const std::string bars = "drawbox=x=0:y=0:w=160:h=16:color=black:t=fill,"
                                 "drawbox=x=0:y=104:w=160:h=16:color=black:t=fill";
        const std::string make =
            "ffmpeg -v error -nostdin -y -f lavfi -i color=c=gray:s=160x120:r=25:d=45 "
            "-f lavfi -i color=c=0x80A0C0:s=160x120:r=25:d=25 -f lavfi -i color=c=gray:s=160x120:r=25:d=40 "
            "-filter_complex '[0]" + bars + "[a];[2]" + bars + "[c];[a][1][c]concat=n=3:v=1:a=0' "
            "-pix_fmt yuv420p -c:v mpeg4 -q:v 2 -g 25 '" + path + "'";
        return std::system(make.c_str()) == 0 ? path : std::string();
    }
};

TEST_F(CutCommercialMovieTest, AnAdBlockInALetterboxedRecordingIsMarkedFromDecodedFrames) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = Recording();
    ASSERT_FALSE(path.empty());
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(AnalysisFrameSource().HasVideoReader(media));
    double fps = 0;
    ASSERT_TRUE(AnalysisFrameSource().GetFrameRate(media, &fps));
    EXPECT_DOUBLE_EQ(fps, 25.0);

    ProjektParams v = VirtualParams("Movie.VIP");
    v.pp_Rate = media->pi_Periods;
    ProjektInfo* arrangement = CreateProjekt(&v, 0);
    ASSERT_NE(arrangement, nullptr);
    arrangement->pi_Periods = media->pi_Periods;
    arrangement->pi_FrameRate = 25.0;
    SampleInfo* track = ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList);
    const int32_t second = media->pi_Periods;
    PlayListEntry* ple = projekt_test::PlaceObject(media, nullptr, 0, 110 * second, 0);
    ple->ple_TempEndZeit = ple->ple_EndZeit;
    InsertObjectSorted(ple, track, true);

    CCutCommercial cut;
    ASSERT_TRUE(cut.InitSearch(arrangement, track, true, false, 35.0f));
    // 17 of the 21 samples have bars: the vote says black bars.
    cut.DetectBlackBars();
    EXPECT_TRUE(cut.BlackBarMode());
    EXPECT_EQ(cut.Run(), 1);
    const MarkerList found = MarkersOf(media);
    ASSERT_EQ(found.size(), 2u);
    const int32_t frame = second / 25;
    EXPECT_EQ(found[0].first, S);
    EXPECT_NEAR(found[0].second, 45 * second, 2 * frame);
    EXPECT_EQ(found[1].first, E);
    EXPECT_NEAR(found[1].second, 70 * second, 2 * frame);
}

}  // namespace
}  // namespace commercial_test
