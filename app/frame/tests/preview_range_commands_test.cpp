// The main frame's In/Out commands on a real movie made by ffmpeg: without a
// preview they set the movie's START and END markers at its play cursor and
// take the play cursor to them; while the source monitor shows the media
// they set the media's own points, snapped to its frames, and go to them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/frame/main_frame_tools.h"
#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "app/preview/source_preview.h"
#include "app/preview/tests/source_media_fixture.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace {

// The program's services, with the main preview window showing the movie.
class PreviewOfMovie : public IMainFrameToolServices {
public:
    ProjektInfo* PreviewProject() override { return movie; }
    ProjektInfo* movie = nullptr;
};

class PreviewRangeCommandsTest : public preview_test::SourceMediaFixture {
protected:
    static int32_t Frame(ProjektInfo* media, int k) {
        return static_cast<int32_t>(std::llround(k * media->pi_Periods / 25.0));
    }
    PreviewOfMovie services_;
    MainFrameTools tools_{&services_};
};

TEST_F(PreviewRangeCommandsTest, TheInOutCommandsActOnTheMovieOrOnTheShownMedia) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = Movie("clip.mp4", "160x120", "25");
    ASSERT_FALSE(path.empty());
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);

    ProjektParams v = VirtualParams("Movie.VIP");
    v.pp_Rate = media->pi_Periods;
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_Size = 4 * media->pi_Size;
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_START, 0, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_END, 0, 0), nullptr);
    SetSeparatePlayCursorMode(movie, true);
    services_.movie = movie;

    // Set Out (33397), set In (52378), to Out (33399), to In (52380).
    SetPlayCursorPosition(movie, 30000, 0, 0);
    ASSERT_TRUE(tools_.OnCommand(33397, nullptr));
    SetPlayCursorPosition(movie, 12000, 0, 0);
    ASSERT_TRUE(tools_.OnCommand(52378, nullptr));
    EXPECT_EQ(GetStartCursorPos(movie), 12000);
    EXPECT_EQ(GetEndCursorPos(movie), 30000);
    ASSERT_TRUE(tools_.OnCommand(33399, nullptr));
    EXPECT_EQ(GetPlayCursorPos(movie), 30000);
    ASSERT_TRUE(tools_.OnCommand(52380, nullptr));
    EXPECT_EQ(GetPlayCursorPos(movie), 12000);

    // The source monitor shows the media: its points, on its frames.
    ASSERT_TRUE(SetPreviewSourceProject(media, 0));
    SetMainWindowSourceVideo(true);
    ASSERT_TRUE(IsPreviewActive());
    SetPreviewPosition(media, Frame(media, 10) + 5);
    ASSERT_TRUE(tools_.OnCommand(52379, nullptr));
    SetPreviewPosition(media, Frame(media, 3) + 5);
    ASSERT_TRUE(tools_.OnCommand(33396, nullptr));
    EXPECT_EQ(GetPreviewInPoint(media), Frame(media, 3));
    EXPECT_EQ(GetPreviewOutPoint(media), Frame(media, 11));
    ASSERT_TRUE(tools_.OnCommand(52381, nullptr));
    EXPECT_EQ(GetPreviewPosition(media), Frame(media, 11));
    ASSERT_TRUE(tools_.OnCommand(33398, nullptr));
    EXPECT_EQ(GetPreviewPosition(media), Frame(media, 3));
    // The movie kept its markers and its play cursor.
    EXPECT_EQ(GetStartCursorPos(movie), 12000);
    EXPECT_EQ(GetEndCursorPos(movie), 30000);
    EXPECT_EQ(GetPlayCursorPos(movie), 12000);
    SetSeparatePlayCursorMode(movie, false);
}

}  // namespace
