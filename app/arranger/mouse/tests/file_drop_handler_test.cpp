// Files dragged over the timeline, headless: a real WAV file over the shared
// mouse layout (four tracks of 60 pixels from y 40, 100 samples a pixel from
// x 110, frames of 1000 samples), the big cursor's frame and the landing
// place the drop is given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/mouse/file_drop_handler.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/views/view_hit_tests.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/placement/insert_position_services.h"
#include "model/views/mouse_mode.h"

namespace file_drop_handler_test {

using namespace mouse_test;

class FileDrops : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        LayOut(movie_);
        std::filesystem::create_directories(folder_);
        load_test::WavSpec spec;
        spec.rate = kRate;
        spec.frames = kRate;  // one second: 25000 samples of the movie
        wav_ = (folder_ / "one second.wav").string();
        load_test::WriteBytes(wav_, load_test::WavBytes(spec));
        InstallFileDrops();
    }
    void TearDown() override {
        UninstallFileDrops();
        std::filesystem::remove_all(folder_);
        EditingFixture::TearDown();
    }
    static int32_t TrackY(int32_t track) { return kTop + track * kTrackHeight + kTrackHeight / 2; }

    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("file_drop_handler_" + std::to_string(::getpid()));
    std::string wav_;
};

TEST_F(FileDrops, TheFileLandsOnTheTrackUnderThePointerCentredAndSnapped) {
    ASSERT_EQ(DroppedFileLength(movie_, wav_), 25000);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    IArrangerDropHandler* handler = mouse.CreateDropMouseHandler(wav_);
    ASSERT_NE(handler, nullptr);
    auto* file = static_cast<CFileDropHandler*>(handler);
    handler->ButtonDown(movie_);
    struct Case {
        POINT at;
        int32_t track, position;
    };
    const Case cases[] = {
        // 10000 less a twentieth of the 40000 shown (less than half the file).
        {{X(10000), TrackY(0)}, 0, 8000},
        // 20300 - 2000, snapped to the frame.
        {{X(20000) + 3, TrackY(1)}, 1, 18000},
        // Near the start the centred place lies before 0: it lands at 0.
        {{X(500), TrackY(2)}, 2, 0},
    };
    for (const Case& c : cases) {
        handler->MouseMove(movie_, 0, c.at);
        EXPECT_EQ(handler->DestinationTrack(), c.track) << c.at.x;
        EXPECT_EQ(file->DropPosition(), c.position) << c.at.x;
        // The drop asks the same place of the track record under the point.
        auto* record = reinterpret_cast<ArrangerHitRecord*>(::HitTestTrack(movie_, c.at.x, c.at.y));
        EXPECT_EQ(handler->InsertPosition(record, c.at), c.position);
        EXPECT_EQ(mouse.DropPositionFromPoint(movie_, record, wav_, c.at), c.position);
        // The frame covers the file's length on that track.
        const RECT area = file->DropArea();
        EXPECT_EQ(area.left, X(c.position));
        EXPECT_EQ(area.right, X(c.position + 25000) + 1);
        EXPECT_EQ(area.top, kTop + c.track * kTrackHeight);
        EXPECT_EQ(area.bottom - area.top, kTrackHeight);
    }
    // Off the tracks nothing would land.
    handler->MouseMove(movie_, 0, POINT{X(1000), 10});
    EXPECT_EQ(handler->DestinationTrack(), -1);
    EXPECT_EQ(file->DropArea().left, -1);
    POINT drop{X(10000), TrackY(3)};
    handler->ButtonUp(movie_, &drop);
    EXPECT_EQ(handler->DestinationTrack(), 3);
    mouse.ReleaseDropMouseHandler(handler);
}

TEST_F(FileDrops, LengthsLongPathsAndFilesThatAreNotMedia) {
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    // A drag of files passes no length of its own (0): the file's stays; a
    // shorter one is taken, a longer one refused.
    CFileDropHandler handler(wav_, 25000);
    EXPECT_FALSE(handler.SetDragLength(movie_, 0));
    EXPECT_EQ(handler.Length(), 25000);
    EXPECT_FALSE(handler.SetDragLength(movie_, 25001));
    mouse.SetBigCursorDragLength(&handler, movie_, 12000);
    EXPECT_EQ(handler.Length(), 12000);

    // A file longer than twice the view: the frame is twice the record's width and one pixel.
    CFileDropHandler longFile(wav_, 10'000'000);
    longFile.ButtonDown(movie_);
    longFile.MouseMove(movie_, 0, POINT{X(10000), TrackY(0)});
    const ViewRect& r = Track(0)->si_ViewRecords[0].svr_Rect;
    EXPECT_EQ(longFile.DropArea().right, longFile.DropArea().left + 2 * r.Width + 1);
    EXPECT_EQ(longFile.DropPosition(), 8000);  // a twentieth of the view, not half the file

    // A path of 300 characters is carried whole and its file read by it.
    std::filesystem::path deep = folder_;
    while (deep.string().size() < 250) deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    const std::string longPath = (deep / (std::string(300 - deep.string().size() - 5, 'l') + ".wav")).string();
    ASSERT_EQ(longPath.size(), 300u);
    std::filesystem::copy_file(wav_, longPath);
    IArrangerDropHandler* carried = mouse.CreateDropMouseHandler(longPath);
    ASSERT_NE(carried, nullptr);
    carried->ButtonDown(movie_);
    EXPECT_EQ(static_cast<CFileDropHandler*>(carried)->Path(), longPath);
    EXPECT_EQ(static_cast<CFileDropHandler*>(carried)->Length(), 25000);
    mouse.ReleaseDropMouseHandler(carried);

    // Bytes that are no media: no handler, so the drag shows no effect.
    const std::string text = (folder_ / "notes.wav").string();
    load_test::WriteBytes(text, "just some words, no RIFF");
    EXPECT_EQ(mouse.CreateDropMouseHandler(text), nullptr);
    EXPECT_EQ(mouse.CreateDropMouseHandler((folder_ / "missing.wav").string()), nullptr);
}

TEST_F(FileDrops, BetweenTwoObjectsOnlyWhenTheyAreNeighbours) {
    Add(0, 0, 8000);
    Add(0, 33000, 40000);
    const POINT over{X(10000), TrackY(0)};  // lands at 8000 .. 33000
    EXPECT_TRUE(WouldDropBetweenObjects(movie_, over, 25000, false));
    // Within five pixels (500 samples) it still counts.
    EXPECT_TRUE(WouldDropBetweenObjects(movie_, over, 25400, false));
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, over, 26000, false));
    // An object between them: only the intelligent mouse mode takes the pair.
    Add(0, 20000, 21000);
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, over, 25000, false));
    EXPECT_TRUE(WouldDropBetweenObjects(movie_, over, 25000, true));
    // The program's mouse mode decides, as the placement of inserted objects asks it.
    const uint32_t saved = GetMouseMode();
    SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
    EXPECT_TRUE(WouldDropBetweenObjects(movie_, over, 25000));
    EXPECT_TRUE(InsertPositionServices().IsMouseModeCommandChecked(kMouseCommandIntelligent));
    SetIntelligentEditing(movie_, false);  // the movie's own switch turns it off
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, over, 25000));
    SetIntelligentEditing(movie_, true);
    SetMouseMode(MouseModeFromCommand(483));  // the object mode
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, over, 25000));
    EXPECT_FALSE(InsertPositionServices().IsMouseModeCommandChecked(kMouseCommandIntelligent));
    SetMouseMode(saved);
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, POINT{X(10000), TrackY(1)}, 25000, false));  // an empty track
    EXPECT_FALSE(WouldDropBetweenObjects(movie_, POINT{X(10000), 5}, 25000, true));            // no track
}

}  // namespace file_drop_handler_test
