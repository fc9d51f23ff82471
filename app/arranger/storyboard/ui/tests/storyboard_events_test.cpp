// The storyboard window and the program's events, on the real window in a
// real project view: the published play position of the movie moves the
// play mark of the shown storyboard (only while it is the movie's draw-mode
// window), playback starting forgets the mark, an added or removed object
// brings the slots up to date. Repaints and slot drags allocate nothing once
// the first has run, and leaving the storyboard selects the selected slots'
// groups whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "app/preview/transport_commands.h"
#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "platform/base/tests/allocation_counter.h"

namespace storyboard_events_test {

using storyboard_window_support::kSlot;
using storyboard_window_support::kSlotsMode;

class StoryboardEvents : public storyboard_window_support::StoryboardWindowFixture {
protected:
    // The pixel at the play position's share of slot i's picture area, after the pending paint.
    COLORREF MarkPixel(int i, int32_t position) {
        const RECT cell = window_->SlotRect(i);
        const StoryboardSlotRects r =
            StoryboardSlotRectsFor(cell, window_->Style().thumbBorders, window_->Style().textBorders, 0.0);
        const int32_t start = i * kSlot;
        const int x = r.pictureArea.left + (position - start) * (r.pictureArea.right - r.pictureArea.left) / kSlot;
        ::UpdateWindow(window_->m_hWnd);
        HDC dc = ::GetDC(window_->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, r.pictureArea.top + 10);
        ::ReleaseDC(window_->m_hWnd, dc);
        return c;
    }
    bool UpdatePending() {
        RECT r{};
        return ::GetUpdateRect(window_->m_hWnd, &r, FALSE) != 0;
    }
};

TEST_F(StoryboardEvents, ThePublishedPlayPositionMovesTheMarkOfTheShownStoryboard) {
    MakeRow(4);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const COLORREF cursor = static_cast<COLORREF>(GetCursorColor());
    const int32_t inSecond = kSlot + kSlot / 2;
    ASSERT_NE(MarkPixel(1, inSecond), cursor);

    // The transport publishes the movie's position: the mark stands in the second slot.
    NotifyPlayPositionChanged(movie_, inSecond, false);
    EXPECT_EQ(window.PlayMark(), inSecond);
    EXPECT_EQ(MarkPixel(1, inSecond), cursor);
    // On into the third slot: the second is drawn again without it, the others are left alone.
    const int64_t passes = window.PaintPasses();
    const int32_t inThird = 2 * kSlot + kSlot / 4;
    NotifyPlayPositionChanged(movie_, inThird, false);
    RECT pending{};
    ASSERT_TRUE(::GetUpdateRect(window.m_hWnd, &pending, FALSE));
    const RECT second = window.SlotRect(1), third = window.SlotRect(2), first = window.SlotRect(0);
    EXPECT_LE(pending.left, std::min(second.left, third.left));
    EXPECT_GE(pending.right, std::max(second.right, third.right));
    EXPECT_TRUE(first.right <= pending.left || first.bottom <= pending.top) << "the first slot is not drawn again";
    EXPECT_EQ(MarkPixel(2, inThird), cursor);
    EXPECT_NE(MarkPixel(1, inSecond), cursor);
    EXPECT_EQ(window.PaintPasses(), passes + 1);

    // Another movie's position is not this storyboard's.
    ProjektParams other = VirtualParams("Other");
    ProjektInfo* second_movie = CreateProjekt(&other, 0);
    NotifyPlayPositionChanged(second_movie, kSlot / 2, false);
    EXPECT_EQ(window.PlayMark(), inThird);
    DeleteProjekt(second_movie);

    // Playback starting forgets the mark; the next position sets it again.
    BroadcastPlayState(movie_, kPlayStateStarting);
    EXPECT_EQ(window.PlayMark(), -1);
    NotifyPlayPositionChanged(movie_, kSlot / 2, false);
    EXPECT_EQ(window.PlayMark(), kSlot / 2);

    // In the arranger's draw mode the storyboard is not the movie's window: the mark stays.
    movie_->pi_DrawMode = 0;
    NotifyPlayPositionChanged(movie_, inSecond, false);
    EXPECT_EQ(window.PlayMark(), kSlot / 2);
    movie_->pi_DrawMode = kSlotsMode;
}

TEST_F(StoryboardEvents, AnAddedOrRemovedObjectBringsTheSlotsUpToDate) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    ::UpdateWindow(window.m_hWnd);
    ASSERT_FALSE(UpdatePending());
    auto slotPixel = [&](int i) {
        const RECT r = window.SlotRect(i);
        ::UpdateWindow(window.m_hWnd);
        HDC dc = ::GetDC(window.m_hWnd);
        const COLORREF c = ::GetPixel(dc, r.left + 3, r.top + 3);
        ::ReleaseDC(window.m_hWnd, dc);
        return c;
    };
    const COLORREF empty = slotPixel(3);
    ASSERT_EQ(empty, window.Style().background);

    // An object loaded behind the last slot: its event brings the new slot in.
    PlayListEntry* added = Name(Add(0, 3 * kSlot, 4 * kSlot, SI_FLAG_VIDEO), "V3");
    BroadcastObjectEvent(movie_, added, 42);
    EXPECT_TRUE(UpdatePending());
    EXPECT_EQ(slotPixel(3), window.Style().item);

    // Taken out again: the removal's event leaves the place empty.
    ListRemove(&added->ple_Node, &Track(0)->si_PlayListEntryCount, kListLockGlobal);
    BroadcastObjectEvent(movie_, added, 1);
    DeletePlayListEntry(added);
    EXPECT_TRUE(UpdatePending());
    EXPECT_EQ(slotPixel(3), empty);

    // Hidden (another draw mode shows), the storyboard is not told.
    window.Show(SW_HIDE);
    PlayListEntry* later = Name(Add(0, 3 * kSlot, 4 * kSlot, SI_FLAG_VIDEO), "V3");
    movie_->pi_DrawMode = 0;
    BroadcastObjectEvent(movie_, later, 42);
    EXPECT_FALSE(UpdatePending());
    movie_->pi_DrawMode = kSlotsMode;
}

// After the first paint and the first motions of a drag, paints, drag
// motions over the same places and play positions allocate nothing: the
// slot list keeps its room and the brushes are kept by colour.
TEST_F(StoryboardEvents, RepaintsDragMotionsAndPlayMarksAllocateNothingAfterTheFirst) {
    MakeRow(12);  // more lines than fit: the scroll bar shows
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    auto send = [&](UINT message, WPARAM keys, POINT p) { ::SendMessage(hwnd, message, keys, MAKELPARAM(p.x, p.y)); };
    std::vector<POINT> path;
    for (int i : {0, 1, 2, 4, 5, 3}) path.push_back(POINT{window.SlotRect(i).left + 5, SlotCentre(i).y});
    const POINT from = SlotCentre(1);
    auto motions = [&] {
        for (const POINT& p : path) {
            send(WM_MOUSEMOVE, MK_LBUTTON, p);
            ::UpdateWindow(hwnd);
        }
        for (int k = 0; k < 3; ++k) {
            ::InvalidateRect(hwnd, nullptr, FALSE);
            ::UpdateWindow(hwnd);
        }
        for (int32_t at : {kSlot / 2, kSlot + 10, 4 * kSlot + 100}) {
            window.OnPlayPosition(at, 0);
            ::UpdateWindow(hwnd);
        }
    };
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 10, from.y});
    ASSERT_TRUE(window.SlotDrag().Dragging());
    motions();  // the first: brushes, the slot list's room

    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    motions();
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_TRUE(window.SlotDrag().Dragging());
    send(WM_LBUTTONUP, 0, from);
}

// Leaving the storyboard selects the group of every selected slot whole,
// however many slots share a group, and leaves other groups alone.
TEST_F(StoryboardEvents, LeavingSelectsTheGroupsOfAllSelectedSlotsWhole) {
    constexpr int kSlots = 60;
    MakeRow(kSlots);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const std::vector<PlayListEntry*> video = On(0), audio = On(1);
    // Groups of three slots with their sounds: 1 = slots 0..2, 2 = 3..5, ...; slot 59 in none.
    for (int i = 0; i + 1 < kSlots; ++i) {
        video[size_t(i)]->ple_GroupNumber = i / 3 + 1;
        audio[size_t(i)]->ple_GroupNumber = i / 3 + 1;
    }
    // Every slot of groups 1 and 3 selected, one slot of group 5, and the ungrouped last one.
    for (int i : {0, 1, 2, 6, 7, 8, 13, 59}) video[size_t(i)]->ple_Flags |= PLE_SELECTED;
    window.OnActiveWindowChanged(&window, nullptr);
    window.OnActiveWindowChanged(nullptr, &window);
    for (int i = 0; i < kSlots; ++i) {
        const int group = i + 1 < kSlots ? i / 3 + 1 : 0;
        const bool whole = group == 1 || group == 3 || group == 5;
        EXPECT_EQ(IsSelectedObject(video[size_t(i)]), whole || i == 59) << "slot " << i;
        EXPECT_EQ(IsSelectedObject(audio[size_t(i)]), whole) << "sound " << i;
    }
}

// The published play position, as playback sends it every frame, moves the
// mark through the whole broadcast without allocating once the first has run.
TEST_F(StoryboardEvents, PublishedPlayPositionsAllocateNothingAfterTheFirst) {
    MakeRow(6);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    auto play = [&] {
        for (int32_t at : {kSlot / 2, kSlot / 2 + 7, kSlot + 10, 3 * kSlot + 100}) {
            NotifyPlayPositionChanged(movie_, at, false);
            ::UpdateWindow(window.m_hWnd);
        }
    };
    play();
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    play();
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_EQ(window.PlayMark(), 3 * kSlot + 100);
}

// Events sent from another thread are not the window's: the views and the
// slots belong to its own thread, so they neither move the mark nor paint.
TEST_F(StoryboardEvents, EventsFromAnotherThreadLeaveTheStoryboardAlone) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    NotifyPlayPositionChanged(movie_, kSlot / 2, false);
    ::UpdateWindow(window.m_hWnd);
    ASSERT_FALSE(UpdatePending());
    PlayListEntry* first = On(0).front();
    std::atomic<bool> done{false};
    std::thread other([&] {
        BroadcastProjectEvent(movie_, nullptr, 43, kSlot + kSlot / 2);
        BroadcastPlayState(movie_, kPlayStateStarting);
        BroadcastObjectEvent(movie_, first, 54);
        done = true;
    });
    // What the other thread sends to this thread's windows is handled meanwhile.
    MSG m{};
    while (!done)
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    other.join();
    EXPECT_EQ(window.PlayMark(), kSlot / 2);
    EXPECT_FALSE(UpdatePending());
}

}  // namespace storyboard_events_test
