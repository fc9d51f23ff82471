// The source preview over real files made by ffmpeg: a media file opens as
// the source monitor's project (a file that is not media leaves it as it
// was), the project is forgotten once it is no longer loaded, and the next
// frame position stops at the end; importing 1920 x 1080 material into a
// standard movie asks once for a half-resolution preview and a later
// standard import returns to full resolution.

#include "app/preview/source_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "app/preview/tests/source_media_fixture.h"
#include "model/projects/movie_format.h"
#include "model/projects/project_close.h"
#include "model/projects/tests/app_main_frame_test_support.h"

namespace {

class SourcePreviewTest : public preview_test::SourceMediaFixture {
protected:
    void SetUp() override {
        SourceMediaFixture::SetUp();
        SetAppServices(&app_);
        SetPreviewQualityFlags(kPreviewResolutionFull);
    }
    void TearDown() override {
        SetPreviewQualityFlags(kPreviewResolutionFull);
        SetAppServices(nullptr);
        SourceMediaFixture::TearDown();
    }
    std::string Video(const std::string& name, const char* size) { return Movie(name, size, "25"); }
    size_t Questions() const { return requesters_.Shown().size(); }

    app_test::AppWithMainFrame app_;
};

TEST_F(SourcePreviewTest, AMediaFileOpensAsTheSourceProjectAndIsForgottenWhenClosed) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = Video("clip.mp4", "160x120");
    ASSERT_FALSE(path.empty());
    ProjektInfo* media = OpenPreviewSourceProject(path);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(GetPreviewSourceProject(), media);
    EXPECT_EQ(media->pi_Res[0], 160);
    // The same file again is the project already open.
    EXPECT_EQ(OpenPreviewSourceProject(path), media);

    // One millisecond and a sample on; at the end the position stays.
    const int32_t step = static_cast<int32_t>(media->pi_Periods / 1000.0 + 1.0);
    EXPECT_EQ(NextPreviewPosition(media, 100), 100 + step);
    EXPECT_EQ(NextPreviewPosition(media, media->pi_Size - 1), media->pi_Size - 1);
    EXPECT_EQ(NextPreviewPosition(nullptr, 100), 100);

    // A file that is not media, and one that is missing, open nothing and
    // leave the source preview as it was.
    const std::string text = TempPath("notes.mp4");
    std::ofstream(text) << "not a movie";
    EXPECT_EQ(OpenPreviewSourceProject(text), nullptr);
    EXPECT_EQ(OpenPreviewSourceProject(TempPath("missing.mp4")), nullptr);
    EXPECT_EQ(OpenPreviewSourceProject(""), nullptr);
    EXPECT_EQ(GetPreviewSourceProject(), media);

    // Closed, the project is no longer the source preview's, and the file
    // opened again starts without the old project's points.
    StorePreviewInPoint(media, 500);
    StorePreviewOutPoint(media, 900);
    DeleteProjekt(media);
    EXPECT_EQ(GetPreviewSourceProject(), nullptr);
    EXPECT_FALSE(SetPreviewSourceProject(media, 0));
    ProjektInfo* again = OpenPreviewSourceProject(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetPreviewInPoint(again), 0);
    EXPECT_EQ(GetPreviewOutPoint(again), 0);
    EXPECT_FALSE(SetPreviewSourceProject(nullptr, 0));
    EXPECT_EQ(GetPreviewSourceProject(), nullptr);
}

TEST_F(SourcePreviewTest,
       AHighDefinitionImportAsksOnceForHalfResolutionAndStandardMaterialReturnsToFull) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string hd = Video("hd.mp4", "1920x1080"), hd2 = Video("hd2.mp4", "1920x1080");
    const std::string sd = Video("sd.mp4", "720x576");
    ASSERT_FALSE(hd.empty() || hd2.empty() || sd.empty());

    ProjektParams v = VirtualParams("Movie.VIP");
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    int view = 0;
    movie->pi_View = &view;  // shown
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    movie->pi_FrameRate = 25.0;

    // "Adjust" the movie to the video, then "Half Resolution" with the tick
    // that the question not come again.
    requesters_.Script(RequesterAction::Press(1));
    requesters_.Script(RequesterAction::Press(1, true));
    ProjektInfo* first = Open(hd);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AdaptMovieToVideoFormat(movie, first, true, false, true), 1);
    EXPECT_EQ(movie->pi_Res[0], 1920);
    EXPECT_EQ(movie->pi_Res[1], 1080);
    ASSERT_EQ(Questions(), 2u);
    EXPECT_EQ(GetPreviewQualityFlags() & kPreviewResolutionMask, kPreviewResolutionHalf);

    // Standard material adapted into the movie brings full resolution back.
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* standard = Open(sd);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(AdaptMovieToVideoFormat(movie, standard, true, false, true), 1);
    EXPECT_EQ(movie->pi_Res[1], 576);
    EXPECT_EQ(Questions(), 3u);
    EXPECT_EQ(GetPreviewQualityFlags() & kPreviewResolutionMask, kPreviewResolutionFull);

    // High definition again: the movie question comes, the resolution one is remembered.
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* second = Open(hd2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AdaptMovieToVideoFormat(movie, second, true, false, true), 1);
    EXPECT_EQ(Questions(), 4u);
    EXPECT_EQ(GetPreviewQualityFlags() & kPreviewResolutionMask, kPreviewResolutionHalf);
    movie->pi_View = nullptr;
}

}  // namespace
