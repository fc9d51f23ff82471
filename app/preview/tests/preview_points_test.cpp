// The preview's In and Out points over a real movie made by ffmpeg: a media
// project's points snap to its video's frames (the file preview keeps them
// as given), an arrangement's points are its START and END markers and snap
// to its first video's frames, the In/Out commands act on the source
// preview while it is shown and on the arrangement otherwise, and the take
// of a source preview names the media and the part between the points.

#include "app/preview/preview_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "app/preview/source_preview.h"
#include "app/preview/tests/source_media_fixture.h"
#include "app/preview/transport_commands.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace {

class PreviewPointsTest : public preview_test::SourceMediaFixture {
protected:
    // A second of NTSC-rate video (30000/1001 frames a second), decoded by
    // the program's readers: its frames are not a whole number of samples.
    ProjektInfo* NtscMovie() {
        const std::string path = Movie("ntsc.mp4", "160x120", "30000/1001");
        return path.empty() ? nullptr : Open(path);
    }
    ProjektInfo* Arrangement(ProjektInfo* media) {
        ProjektParams v = VirtualParams("Movie.VIP");
        v.pp_Rate = media->pi_Periods;
        v.pp_TrackCount = 2;
        ProjektInfo* movie = CreateProjekt(&v, 0);
        if (movie == nullptr) return nullptr;
        movie->pi_Periods = media->pi_Periods;
        movie->pi_Size = 4 * media->pi_Size;  // room for the markers
        EXPECT_NE(SetCursorEntry(movie, nullptr, MARKER_START, 0, 0), nullptr);
        EXPECT_NE(SetCursorEntry(movie, nullptr, MARKER_END, 0, 0), nullptr);
        return movie;
    }
    // Samples of frame k of the media, rounded as the snapping rounds them.
    static int32_t FrameStart(ProjektInfo* media, int k) {
        return static_cast<int32_t>(std::llround(k * media->pi_Periods * 1001.0 / 30000.0));
    }
};

TEST_F(PreviewPointsTest, MediaPointsSnapToTheVideosFramesAndTheFilePreviewKeepsThemAsGiven) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    ProjektInfo* media = NtscMovie();
    ASSERT_NE(media, nullptr);
    double rate = 0.0;
    ASSERT_TRUE(GetPreviewFrameRate(media, &rate));
    EXPECT_NEAR(rate, 30000.0 / 1001.0, 1e-3);

    const int32_t f3 = FrameStart(media, 3), f4 = FrameStart(media, 4);
    const struct {
        int32_t position;
        int32_t down;
        int32_t up;
    } cases[] = {
        {0, 0, 0},         // the first boundary
        {f3, f3, f3},      // a (rounded) boundary stays both ways
        {f3 + 1, f3, f4},  // just after a boundary
        {f4 - 1, f3, f4},  // just before the next
        {(f3 + f4) / 2, f3, f4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnapToMediaFrames(media, c.position, kSnapDown), c.down) << c.position;
        EXPECT_EQ(SnapToMediaFrames(media, c.position, kSnapUp), c.up) << c.position;
    }

    // The setters snap In down and Out up and answer the previous points.
    EXPECT_EQ(SetPreviewInPoint(media, f3 + 7), 0);
    EXPECT_EQ(SetPreviewOutPoint(media, f3 + 7), 0);
    EXPECT_EQ(GetPreviewInPoint(media), f3);
    EXPECT_EQ(GetPreviewOutPoint(media), f4);
    EXPECT_EQ(SetPreviewInPoint(media, 0), f3);
    // The file preview's remembered points are stored as they are.
    EXPECT_EQ(StorePreviewInPoint(media, f3 + 7), 0);
    EXPECT_EQ(GetPreviewInPoint(media), f3 + 7);
    EXPECT_EQ(SetPreviewPosition(media, 99), 0);
    EXPECT_EQ(SetPreviewPosition(media, 5), 99);
}

// Points belong to the file they were set for: a project of another file
// made later at the same address (here: the same record given another
// file's name) starts without them.
TEST_F(PreviewPointsTest, AnotherFilesProjectAtTheSameAddressHasNoPoints) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    ProjektInfo* media = NtscMovie();
    ASSERT_NE(media, nullptr);
    StorePreviewInPoint(media, 1000);
    StorePreviewOutPoint(media, 9000);
    SetPreviewPosition(media, 77);
    ASSERT_EQ(GetPreviewInPoint(media), 1000);
    const std::string name = media->pi_FileName;
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", "other.mp4");
    EXPECT_EQ(GetPreviewInPoint(media), 0);
    EXPECT_EQ(GetPreviewOutPoint(media), 0);
    EXPECT_EQ(GetPreviewPosition(media), 0);
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", name.c_str());
    EXPECT_EQ(GetPreviewInPoint(media), 0) << "the old points are gone for good";
}

TEST_F(PreviewPointsTest, WithoutVideoOrProjectThePointsStayUnsnapped) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("tone", folder.c_str(), SI_FLAG_RAM, 1, 48000);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    double rate = -1.0;
    EXPECT_FALSE(GetPreviewFrameRate(wave, &rate));
    EXPECT_EQ(rate, -1.0);
    EXPECT_FALSE(GetPreviewFrameRate(wave, nullptr));
    SetPreviewInPoint(wave, 1235);
    SetPreviewOutPoint(wave, 4321);
    EXPECT_EQ(GetPreviewInPoint(wave), 1235);
    EXPECT_EQ(GetPreviewOutPoint(wave), 4321);
    EXPECT_EQ(SnapToMediaFrames(nullptr, 77, kSnapUp), 77);
    // A null project gives 0 and changes nothing.
    EXPECT_EQ(SetPreviewInPoint(nullptr, 5), 0);
    EXPECT_EQ(GetPreviewInPoint(nullptr), 0);
}

TEST_F(PreviewPointsTest, AnArrangementsPointsAreItsMarkersSnappedToItsFirstVideo) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    ProjektInfo* media = NtscMovie();
    ASSERT_NE(media, nullptr);
    ProjektInfo* movie = Arrangement(media);
    ASSERT_NE(movie, nullptr);
    // Without a video object nothing snaps: the END marker moves first (START drags it).
    EXPECT_EQ(SetPreviewOutPoint(movie, 20001), 0);
    EXPECT_EQ(SetPreviewInPoint(movie, 10001), 0);
    EXPECT_EQ(GetPreviewInPoint(movie), 10001);
    EXPECT_EQ(GetPreviewOutPoint(movie), 20001);

    // The video placed at 0 with its first frame: positions snap to its frames.
    ASSERT_NE(projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 0, media->pi_Size),
              nullptr);
    const int32_t f3 = FrameStart(media, 3), f4 = FrameStart(media, 4), f9 = FrameStart(media, 9);
    EXPECT_EQ(SetPreviewOutPoint(movie, f9 - 3), 20001);
    EXPECT_EQ(SetPreviewInPoint(movie, f3 + 3), 10001);
    EXPECT_EQ(FindCursorEntry(movie, MARKER_START, nullptr)->mle_StartSample, f3);
    EXPECT_EQ(FindCursorEntry(movie, MARKER_END, nullptr)->mle_StartSample, f9);
    EXPECT_NE(f4, f3);
}

TEST_F(PreviewPointsTest,
       TheCommandsActOnTheArrangementWithoutAPreviewAndOnTheSourcePreviewWithOne) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    ProjektInfo* media = NtscMovie();
    ASSERT_NE(media, nullptr);
    ProjektInfo* movie = Arrangement(media);
    ASSERT_NE(movie, nullptr);
    // The play cursor apart from the range.
    SetSeparatePlayCursorMode(movie, true);

    // No preview: the play cursor sets and finds the markers.
    ASSERT_FALSE(IsPreviewActive());
    SetPlayCursorPosition(movie, 30000, 0, 0);
    SetOutPointAtCursor(movie);
    SetPlayCursorPosition(movie, 12000, 0, 0);
    SetInPointAtCursor(movie);
    EXPECT_EQ(GetPreviewInPoint(movie), 12000);
    EXPECT_EQ(GetPreviewOutPoint(movie), 30000);
    GoToOutPoint(movie);
    EXPECT_EQ(GetPlayCursorPos(movie), 30000);
    GoToInPoint(movie);
    EXPECT_EQ(GetPlayCursorPos(movie), 12000);

    // The source monitor shows the media: the commands set its own points,
    // snapped, at its preview position, and leave the arrangement alone.
    SetPreviewSourceProject(media, 0);
    SetMainWindowSourceVideo(true);
    SetCurrentPreviewFile("/media/ntsc.mp4", true);
    ASSERT_TRUE(IsPreviewActive());
    const int32_t f2 = FrameStart(media, 2), f5 = FrameStart(media, 5), f6 = FrameStart(media, 6);
    SetPreviewPosition(media, f5 + 10);
    SetOutPointAtCursor(movie);
    SetPreviewPosition(media, f2 + 10);
    SetInPointAtCursor(movie);
    EXPECT_EQ(GetPreviewInPoint(media), f2);
    EXPECT_EQ(GetPreviewOutPoint(media), f6);
    EXPECT_EQ(GetPreviewInPoint(movie), 12000);
    EXPECT_EQ(GetPreviewOutPoint(movie), 30000);
    // An In after the Out puts them in order.
    SetPreviewPosition(media, f6 + 10);
    SetInPointAtCursor(movie);
    EXPECT_EQ(GetPreviewInPoint(media), f6);
    EXPECT_EQ(GetPreviewOutPoint(media), f6);
    SetPreviewPosition(media, f2 + 10);
    SetInPointAtCursor(movie);
    // The preview file's cached points follow.
    int32_t in = -1, out = -1;
    ASSERT_TRUE(FindInOutCacheEntry("/media/ntsc.mp4", &in, &out, nullptr));
    EXPECT_EQ(in, f2);
    EXPECT_EQ(out, f6);
    GoToOutPoint(movie);
    EXPECT_EQ(GetPreviewPosition(media), f6);
    GoToInPoint(movie);
    EXPECT_EQ(GetPreviewPosition(media), f2);
    EXPECT_EQ(GetPlayCursorPos(movie), 12000);
    SetSeparatePlayCursorMode(movie, false);
}

TEST_F(PreviewPointsTest, AGoToWithoutTheMarkerLeavesThePlayCursor) {
    ProjektParams v = VirtualParams("Empty.VIP");
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    movie->pi_Size = 48000;
    SetSeparatePlayCursorMode(movie, true);
    SetPlayCursorPosition(movie, 4000, 0, 0);
    GoToInPoint(movie);
    GoToOutPoint(movie);
    SetInPointAtCursor(movie);
    EXPECT_EQ(GetPlayCursorPos(movie), 4000);
    EXPECT_EQ(GetPreviewInPoint(movie), -1);
    SetSeparatePlayCursorMode(movie, false);
}

TEST_F(PreviewPointsTest, TheTakeOfASourcePreviewNamesTheMediaAndTheMarkedPart) {
    if (!media_reader_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    ProjektInfo* media = NtscMovie();
    ASSERT_NE(media, nullptr);

    TakeRecord take;
    InitTakeRecord(&take, media);
    EXPECT_EQ(take.first, 0);
    EXPECT_EQ(take.length, media->pi_Size);
    EXPECT_EQ(take.in, 0);
    EXPECT_EQ(take.out, media->pi_Size);
    EXPECT_EQ(take.colours[0], kTakeFirstColour);
    EXPECT_EQ(take.colours[1], kTakeSecondColour);
    EXPECT_STREQ(take.name, "Take");
    EXPECT_EQ(take.source, nullptr);

    // A media project: its own points, and its file's project as the source.
    StorePreviewInPoint(media, 1000);
    StorePreviewOutPoint(media, 9000);
    ASSERT_TRUE(FillTakeFromSourcePreview(&take, media));
    EXPECT_EQ(take.media, media);
    EXPECT_EQ(take.in, 1000);
    EXPECT_EQ(take.out, 9000);
    EXPECT_EQ(take.length, media->pi_Size);
    EXPECT_EQ(take.source, media);

    // An arrangement: the points moved into the media of its first video,
    // here placed at 5000 from its sample 2000.
    ProjektInfo* movie = Arrangement(media);
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(FillTakeFromSourcePreview(&take, movie));  // no video object yet
    PlayListEntry* video = projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 5000, 20000);
    ASSERT_NE(video, nullptr);
    video->ple_StartSample = 2000;
    StorePreviewInPoint(movie, 6000);
    StorePreviewOutPoint(movie, 15000);
    ASSERT_TRUE(FillTakeFromSourcePreview(&take, movie));
    EXPECT_EQ(take.media, media);
    EXPECT_EQ(take.length, media->pi_Size);
    EXPECT_EQ(take.in, 6000 - 3000);
    EXPECT_EQ(take.out, 15000 - 3000);
    EXPECT_FALSE(FillTakeFromSourcePreview(&take, nullptr));
    EXPECT_FALSE(FillTakeFromSourcePreview(nullptr, media));
}

}  // namespace
