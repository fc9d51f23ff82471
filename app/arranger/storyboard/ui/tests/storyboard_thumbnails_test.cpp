// The storyboard's video slots show their pictures from the real frame
// cache, read by a gated pattern reader: painting only asks for the frames,
// each arriving frame draws its own slot's picture without a repaint of the
// storyboard, and a frame arriving after the window has gone touches nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "platform/ui/message_queue.h"

namespace storyboard_thumbnails_test {

using storyboard_window_support::StoryboardWindowFixture;

// The frame cache tests' message pumps: until a condition, or for a while.
struct StoryboardPumps : worker_test::WorkerFixture {
    using WorkerFixture::PumpFor;
    using WorkerFixture::PumpUntil;
};

class StoryboardThumbnails : public StoryboardWindowFixture {
protected:
    void SetUp() override {
        StoryboardWindowFixture::SetUp();
        MSG msg;
        ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before workers post
        ShutdownFrameWorkers();
        threadingBefore_ = LoadThreadingSettings();
        ThreadingSettings s = threadingBefore_;
        s.flags = kThreadingDefaultFlags;
        SaveThreadingSettings(s);
        video_ = Media(SI_FLAG_VIDEO);
        ASSERT_NE(video_, nullptr);
        video_->pi_Periods = 1000;  // a sample is a millisecond
        reader_ = new worker_test::PatternReader(64, 36);
        reader_->gated = true;
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        record->reader = static_cast<IQZVideoStream*>(reader_);  // the record's reference
        video_->pi_MediaInfo = record;
    }
    void TearDown() override {
        if (reader_ != nullptr) reader_->gate.Set();
        if (window_ != nullptr) ReleaseDrawModeWindows(&view_);
        window_ = nullptr;
        Pump();
        ShutdownFrameWorkers();
        RemovePictures(nullptr, kPictureThumbnail);
        if (video_ != nullptr) {
            ReleaseProjectPictures(video_);
            auto* record = static_cast<MediaInfoRecord*>(video_->pi_MediaInfo);
            if (record != nullptr) DeleteMediaInfoRecord(&record);
            video_->pi_MediaInfo = nullptr;
        }
        SaveThreadingSettings(threadingBefore_);
        StoryboardWindowFixture::TearDown();
    }
    // Three video slots whose media start 1 s apart, so each shows its own frame.
    std::vector<PlayListEntry*> ThreeVideoSlots() {
        MakeRow(3);
        std::vector<PlayListEntry*> videos = On(0);
        for (size_t i = 0; i < videos.size(); ++i) {
            PlayListEntry* o = videos[i];
            o->ple_StartSample = static_cast<int32_t>(i) * 1000;
            o->ple_EndSample = o->ple_OrigEndSample = o->ple_StartSample + (o->ple_EndZeit - o->ple_StartZeit);
        }
        return videos;
    }
    COLORREF PictureCentre(int slot, PlayListEntry* object) {
        const RECT p = window_->SlotPictureRect(object, window_->SlotRect(slot));
        HDC dc = ::GetDC(window_->m_hWnd);
        const COLORREF c = ::GetPixel(dc, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
        ::ReleaseDC(window_->m_hWnd, dc);
        return c;
    }
    // The pattern reader's frame at a time: blue = milliseconds / 40.
    static COLORREF PatternAt(int64_t ms) { return RGB(0x80, 0x40, int(ms / 40)); }

    ProjektInfo* video_ = nullptr;
    worker_test::PatternReader* reader_ = nullptr;
    ThreadingSettings threadingBefore_{};
};

TEST_F(StoryboardThumbnails, ALateFrameDrawsOnlyItsSlotWithoutUserAction) {
    const std::vector<PlayListEntry*> videos = ThreeVideoSlots();
    CMultiLineSBDrawModeWindow& window = Storyboard();
    ::UpdateWindow(window.m_hWnd);
    EXPECT_EQ(window.Thumbnails().drawn, 0) << "nothing is decoded while a slot paints";
    EXPECT_EQ(window.Thumbnails().queued, 3);
    EXPECT_EQ(PictureCentre(1, videos[1]), RGB(0, 0, 0)) << "black until the frame comes";
    ::InvalidateRect(window.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(window.m_hWnd);
    EXPECT_EQ(window.Thumbnails().queued, 3) << "a frame asked for is not asked for again";
    const int64_t passes = window.PaintPasses();

    reader_->gate.Set();
    ASSERT_TRUE(StoryboardPumps::PumpUntil([&] { return window.Thumbnails().redrawn >= 3; }));
    StoryboardPumps::PumpFor(50);
    EXPECT_EQ(window.Thumbnails().arrived, 3);
    EXPECT_EQ(window.Thumbnails().redrawn, 3) << "each arrival drew its own slot";
    EXPECT_EQ(window.PaintPasses(), passes) << "the storyboard was not painted again";
    EXPECT_FALSE(::GetUpdateRect(window.m_hWnd, nullptr, FALSE)) << "nothing was invalidated";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PictureCentre(i, videos[size_t(i)]), PatternAt(PhotoOverviewThumbnailMs(videos[size_t(i)])))
            << "slot " << i;
    EXPECT_NE(PatternAt(PhotoOverviewThumbnailMs(videos[1])), PatternAt(PhotoOverviewThumbnailMs(videos[2])));

    // Painted again, the slots come from the cache at once.
    ::InvalidateRect(window.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(window.m_hWnd);
    EXPECT_EQ(window.Thumbnails().queued, 3);
    EXPECT_GE(window.Thumbnails().drawn, 6);
    EXPECT_EQ(PictureCentre(2, videos[2]), PatternAt(PhotoOverviewThumbnailMs(videos[2])));
}

TEST_F(StoryboardThumbnails, AFrameArrivingAfterTheWindowWentTouchesNothing) {
    ThreeVideoSlots();
    CMultiLineSBDrawModeWindow& window = Storyboard();
    ::UpdateWindow(window.m_hWnd);
    ASSERT_EQ(window.Thumbnails().queued, 3);
    ReleaseDrawModeWindows(&view_);  // the window and its thumbnails are freed
    window_ = nullptr;
    Pump();
    reader_->gate.Set();
    StoryboardPumps::PumpFor(200);  // the arrivals find no live storyboard (ASan would see a freed one)
    SUCCEED();
}

// A frame that arrives for the slot the play mark stands in is drawn under
// the mark: the mark stays where it was.
TEST_F(StoryboardThumbnails, AFrameArrivingInTheMarkedSlotKeepsThePlayMark) {
    const std::vector<PlayListEntry*> videos = ThreeVideoSlots();
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const int32_t at = videos[1]->ple_StartZeit + (videos[1]->ple_EndZeit - videos[1]->ple_StartZeit) / 2;
    window.OnPlayPosition(at, 0);
    ::UpdateWindow(window.m_hWnd);
    const StoryboardSlotRects r = StoryboardSlotRectsFor(window.SlotRect(1), window.Style().thumbBorders,
                                                         window.Style().textBorders, 0.0);
    const int x = r.pictureArea.left + (r.pictureArea.right - r.pictureArea.left) / 2;
    const RECT picture = window.SlotPictureRect(videos[1], window.SlotRect(1));
    const int y = (picture.top + picture.bottom) / 2;
    auto pixel = [&](int px) {
        HDC dc = ::GetDC(window.m_hWnd);
        const COLORREF c = ::GetPixel(dc, px, y);
        ::ReleaseDC(window.m_hWnd, dc);
        return c;
    };
    const COLORREF cursor = static_cast<COLORREF>(GetCursorColor());
    ASSERT_EQ(pixel(x), cursor);

    reader_->gate.Set();
    ASSERT_TRUE(StoryboardPumps::PumpUntil([&] { return window.Thumbnails().redrawn >= 3; }));
    EXPECT_EQ(pixel(x + 4), PatternAt(PhotoOverviewThumbnailMs(videos[1]))) << "the picture came";
    EXPECT_EQ(pixel(x), cursor) << "the mark is drawn over it";
    EXPECT_FALSE(::GetUpdateRect(window.m_hWnd, nullptr, FALSE)) << "without a repaint";
}

// A frame that arrives while a slot is dragged over its slot leaves the drag
// frame standing: the pointer need not move for it to come back.
TEST_F(StoryboardThumbnails, AFrameArrivingUnderTheDragFrameKeepsTheFrame) {
    const std::vector<PlayListEntry*> videos = ThreeVideoSlots();
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    ::UpdateWindow(hwnd);
    const RECT first = window.SlotRect(0), second = window.SlotRect(1);
    const RECT picture = window.SlotPictureRect(videos[1], second);
    // Slot 0 dragged right until its frame's left edge runs through slot 1's picture.
    const POINT from = SlotCentre(0);
    const int dx = (second.left - first.left) + (picture.left - second.left) + (picture.right - picture.left) / 4;
    auto send = [&](UINT message, WPARAM keys, POINT p) { ::SendMessage(hwnd, message, keys, MAKELPARAM(p.x, p.y)); };
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 10, from.y});
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + dx, from.y});
    ::UpdateWindow(hwnd);
    ASSERT_TRUE(window.SlotDrag().Dragging());
    const RECT frame = window.DragFrame();
    ASSERT_GT(frame.left, picture.left);
    ASSERT_LT(frame.left, picture.right);
    const int y = (picture.top + picture.bottom) / 2;
    auto pixel = [&](int x) {
        HDC dc = ::GetDC(hwnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(hwnd, dc);
        return c;
    };
    ASSERT_EQ(pixel(frame.left), window.Style().frameSelected);

    reader_->gate.Set();
    ASSERT_TRUE(StoryboardPumps::PumpUntil([&] {
        ::UpdateWindow(hwnd);
        return window.Thumbnails().arrived >= 3 &&
               pixel(frame.left + 4) == PatternAt(PhotoOverviewThumbnailMs(videos[1]));
    }));
    EXPECT_EQ(pixel(frame.left), window.Style().frameSelected) << "the drag frame still stands";
    send(WM_LBUTTONUP, 0, from);
}

}  // namespace storyboard_thumbnails_test
