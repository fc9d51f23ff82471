// The photo overview as a real window on the headless window layer, over
// the program's tree-list control bound through the module "QZTLC", a real
// model movie and the real frame cache with readers that make frames here:
// the control and its module held while the window lives, the window
// without the module, cells that follow the movie at each paint, the zoom
// steps on a 1000-pixel content, selection and deletion through the
// control, and thumbnails that are asked for while painting and drawn into
// their own cells when they arrive, without a repaint of the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/photo_overview_services.h"
#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/storyboard/ui/photo_overview.h"
#include "app/preview/transport_commands.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "platform/desktop/controls.h"
#include "platform/module/built_in_modules.h"
#include "platform/ui/message_queue.h"

namespace photo_overview_test {

using projekt_test::ListItems;
using projekt_test::PlaceObject;

constexpr int32_t kRate = 48000;
constexpr int kContentWidth = 1000;

// The pattern reader's frames: blue = milliseconds / 40, green 0x40, red 0x80.
COLORREF OverviewPatternAt(int64_t ms) { return RGB(0x80, 0x40, int(ms / 40)); }

class PhotoOverviewWindow : public worker_test::WorkerFixture {
protected:
    void SetUp() override {
        WorkerFixture::SetUp();
        plat::desktop::RegisterStandardControls();
        SetThreading(kThreadingDefaultFlags);
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 2;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kRate;
        tracks_ = ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        clip_ = Video("clip", 64, 36, &reader_);
        ASSERT_NE(clip_, nullptr);
        clip_->pi_Periods = kRate;
    }
    void TearDown() override {
        if (window_ != nullptr && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
        window_ = nullptr;
        Drain();
        plat::SetBuiltInAbsent("QZTLC", "", false);
        plat::SetBuiltInAbsent("QZTLC", "CreateQZTreeListCtrl", false);
        plat::SetBuiltInAbsent("QZTLC", "DestroyQZTreeListCtrl", false);
        WorkerFixture::TearDown();
    }
    static void Drain() {
        MSG msg;
        for (int n = 0; n < 5000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&msg);
    }
    PlayListEntry* Add(int32_t start, int32_t length, const char* name, int track = 0, ProjektInfo* media = nullptr) {
        PlayListEntry* o = PlaceObject(media != nullptr ? media : clip_, tracks_[size_t(track)], start, length, start);
        snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
        return o;
    }
    void Remove(PlayListEntry* o) {
        ListRemove(&o->ple_Node, &tracks_[0]->si_PlayListEntryCount, kListLockGlobal);
        DeletePlayListEntry(o);
    }
    // Opens the overview with a content placeholder of 1000 x 400 pixels.
    void Open() {
        window_ = OpenPhotoOverview(movie_, nullptr);
        ASSERT_NE(window_, nullptr);
        HWND content = ::GetDlgItem(window_->m_hWnd, kPhotoOverviewContentId);
        ASSERT_NE(content, nullptr);
        ::SetWindowPos(window_->m_hWnd, nullptr, 0, 0, kContentWidth + 16 + 40, 520, SWP_NOZORDER | SWP_NOMOVE);
        ::SetWindowPos(content, nullptr, 0, 40, kContentWidth + 16, 400, SWP_NOZORDER);
        window_->LayoutContent();
    }
    CQZTreeListCtrl* Tree() const { return window_ != nullptr ? dynamic_cast<CQZTreeListCtrl*>(window_->Control()) : nullptr; }
    std::vector<std::string> CellNames() {
        std::vector<std::string> names;
        CQZTreeListBase* c = window_->Control();
        for (HTREEITEM i = c->GetRootItem(); i != nullptr; i = c->GetNextSiblingItem(i))
            names.push_back(c->GetItemText(i));
        return names;
    }
    HTREEITEM Cell(int n) {
        CQZTreeListBase* c = window_->Control();
        HTREEITEM i = c->GetRootItem();
        while (i != nullptr && n-- > 0) i = c->GetNextSiblingItem(i);
        return i;
    }
    // A click at the middle of the cell's rectangle.
    void Click(HTREEITEM cell) {
        RECT r{};
        ASSERT_TRUE(window_->Control()->GetItemRect(cell, &r, FALSE));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessage(window_->Control()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(window_->Control()->m_hWnd, WM_LBUTTONUP, 0, at);
    }
    void Paint() {
        ::InvalidateRect(window_->Control()->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(window_->Control()->m_hWnd);
    }

    ProjektInfo* movie_ = nullptr;
    ProjektInfo* clip_ = nullptr;
    worker_test::PatternReader* reader_ = nullptr;
    std::vector<SampleInfo*> tracks_;
    CPhotoOverviewWindow* window_ = nullptr;
};

TEST_F(PhotoOverviewWindow, TheControlComesFromTheModuleTableAndGoesWithTheWindow) {
    Add(0, kRate, "one");
    const int loadsBefore = plat::BuiltInModuleLoads("QZTLC");
    Open();
    ASSERT_NE(Tree(), nullptr) << "the program's own tree-list control";
    EXPECT_EQ(plat::BuiltInModuleLoads("QZTLC"), loadsBefore + 1);
    EXPECT_EQ(plat::BuiltInModuleReferences("QZTLC"), 1) << "held while the control exists";
    EXPECT_EQ(Tree()->GetStyle(), kPhotoOverviewStyle);
    EXPECT_EQ(Tree()->GetViewMode(), 1);
    EXPECT_EQ(CellNames(), std::vector<std::string>{"one"});
    EXPECT_EQ(OpenPhotoOverview(movie_, nullptr), window_) << "one overview per movie";

    window_->DestroyWindow();
    window_ = nullptr;
    EXPECT_EQ(FindPhotoOverview(movie_), nullptr);
    EXPECT_EQ(plat::BuiltInModuleReferences("QZTLC"), 0) << "the module is given back";
    EXPECT_EQ(OpenPhotoOverview(nullptr, nullptr), nullptr);
}

TEST_F(PhotoOverviewWindow, TheProgramOpensItThroughItsSeamAndItClosesWithItsMovie) {
    Add(0, kRate, "one");
    // Before the start-up installs the window: nothing is shown, and the caller hears so.
    EXPECT_FALSE(PhotoOverviewServices().OpenPhotoOverview(movie_));
    EXPECT_EQ(FindPhotoOverview(movie_), nullptr);

    InstallPhotoOverview();
    ASSERT_TRUE(PhotoOverviewServices().OpenPhotoOverview(movie_));
    EXPECT_TRUE(PhotoOverviewServices().IsPhotoOverviewOpen(movie_));
    CPhotoOverviewWindow* open = FindPhotoOverview(movie_);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(::IsWindowVisible(open->m_hWnd));
    EXPECT_EQ(open->Control()->GetCount(), 1u);
    EXPECT_FALSE(PhotoOverviewServices().OpenPhotoOverview(nullptr));
    UninstallPhotoOverview();
    EXPECT_EQ(FindPhotoOverview(movie_), nullptr) << "the program's exit closes it";
    EXPECT_FALSE(PhotoOverviewServices().IsPhotoOverviewOpen(movie_));

    // A movie that goes takes its overview with it: nothing reads the freed movie.
    Open();
    const ProjektInfo* gone = movie_;
    DeleteProjekt(movie_);
    movie_ = nullptr;
    window_ = nullptr;
    EXPECT_EQ(FindPhotoOverview(gone), nullptr);
    EXPECT_EQ(FindPhotoOverview(nullptr), nullptr) << "closed, not left open without a movie";
    Drain();
}

TEST_F(PhotoOverviewWindow, WithoutTheModuleTheWindowStaysEmpty) {
    Add(0, kRate, "one");
    // No module, no creator, or no way to destroy a control again (none is made then).
    for (const char* absent : {"", "CreateQZTreeListCtrl", "DestroyQZTreeListCtrl"}) {
        plat::SetBuiltInAbsent("QZTLC", absent, true);
        Open();
        EXPECT_EQ(window_->Control(), nullptr) << absent;
        EXPECT_EQ(plat::BuiltInModuleReferences("QZTLC"), 0) << absent;
        // Everything that needs the control returns at once.
        window_->SetZoomStep(1, true);
        EXPECT_FALSE(window_->SyncItems().Changed());
        window_->RedrawObjectCell(ListFirstAs<PlayListEntry>(&tracks_[0]->si_PlayListEntryList));
        EXPECT_EQ(window_->ObjectAtPoint(POINT{10, 10}), nullptr);
        window_->DestroyWindow();
        window_ = nullptr;
        plat::SetBuiltInAbsent("QZTLC", absent, false);
    }
}

TEST_F(PhotoOverviewWindow, CellsFollowTheMovieBeforeEachPaint) {
    PlayListEntry* a = Add(0, kRate, "a");
    PlayListEntry* b = Add(kRate, kRate, "b");
    PlayListEntry* c = Add(2 * kRate, kRate, "c");
    Add(0, 3 * kRate, "sound", 1);  // not the first track
    Open();
    ASSERT_EQ(CellNames(), (std::vector<std::string>{"a", "b", "c"}));
    // Records: never from data 0 or -1, else the object's.
    EXPECT_EQ(window_->ObjectOfItem(Cell(1)), b);
    EXPECT_EQ(window_->ObjectOfItem(nullptr), nullptr);

    // Two deletions leave two surplus cells until the next paint removes them.
    Remove(c);
    Remove(b);
    EXPECT_EQ(CellNames().size(), 3u);
    Paint();
    EXPECT_EQ(CellNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(window_->ObjectOfItem(Cell(0)), a);

    // A paint with nothing changed changes nothing.
    EXPECT_FALSE(window_->SyncItems().Changed());
    snprintf(a->ple_Name, sizeof a->ple_Name, "renamed");
    PlayListEntry* d = Add(3 * kRate, kRate, "d");
    d->ple_Flags |= PLE_SELECTED;
    Paint();
    EXPECT_EQ(CellNames(), (std::vector<std::string>{"renamed", "d"}));
    EXPECT_NE(window_->Control()->GetItemState(Cell(1)) & TVIS_SELECTED, 0u) << "selection follows the object";
}

TEST_F(PhotoOverviewWindow, ZoomStepsOnAThousandPixelContent) {
    Add(0, kRate, "one");
    Open();
    ASSERT_EQ(window_->ContentRect().right - window_->ContentRect().left, kContentWidth);
    struct Case {
        int comboEntry;  // the zoom combo box: entry 2 is the default step 3
        int step;
        SIZE cell;       // the control's cell: the fitted width and the height, one more each
    };
    // Step 1: 80 px high, round(999 / 81) = 12 cells of floor(986 / 12) = 82.
    // Step 3: 100 px, 10 cells of 98. Step 12 (200 %): 5 cells of floor(993 / 5) = 198.
    const Case cases[] = {{0, 1, {83, 81}}, {2, 3, {99, 101}}};
    for (const Case& c : cases) {
        HWND combo = ::GetDlgItem(window_->m_hWnd, kPhotoOverviewZoomComboId);
        ASSERT_NE(combo, nullptr);
        ::SendMessage(combo, CB_SETCURSEL, c.comboEntry, 0);
        ::SendMessage(window_->m_hWnd, WM_COMMAND, MAKEWPARAM(kPhotoOverviewZoomComboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(window_->Zoom().step, c.step);
        const CSize cell = window_->Control()->GetCellSize();
        EXPECT_EQ(cell.cx, c.cell.cx) << c.step;
        EXPECT_EQ(cell.cy, c.cell.cy) << c.step;
        EXPECT_EQ(CellNames().size(), 1u) << "cells rebuilt at the new size";
    }
    window_->SetZoomStep(12, true);
    EXPECT_EQ(window_->Control()->GetCellSize().cx, 199);
    EXPECT_EQ(window_->Control()->GetCellSize().cy, 201);
    window_->SetZoomStep(13, true);  // beyond the maximum: nothing
    window_->SetZoomStep(0, true);
    EXPECT_EQ(window_->Zoom().step, 12);
}

TEST_F(PhotoOverviewWindow, SelectionAndDeletionGoThroughTheObjects) {
    PlayListEntry* a = Add(0, kRate, "a");
    PlayListEntry* b = Add(kRate, kRate, "b");
    Add(2 * kRate, kRate, "c");
    Open();
    ASSERT_EQ(CellNames().size(), 3u);
    Click(Cell(1));
    EXPECT_NE(b->ple_Flags & PLE_SELECTED, 0u) << "a click's selection goes to the objects";
    EXPECT_EQ(a->ple_Flags & PLE_SELECTED, 0u);

    window_->DeselectAll();
    EXPECT_EQ(b->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(window_->Control()->GetSelectedCount(), 0u);

    // The delete key: the control asks, the selected object goes from the track and its cell with it.
    window_->Control()->SelectItem(Cell(1));
    ::SendMessage(window_->Control()->m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(CellNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ListItems<PlayListEntry>(&tracks_[0]->si_PlayListEntryList).size(), 2u);
}

TEST_F(PhotoOverviewWindow, ACellWhoseObjectWentBeforeTheNextPaintIsNeverReadThrough) {
    // The movie loses an object while the overview shows it; before any
    // paint refreshes the cells, the user clicks that cell, the play
    // position passes it and the cell is double-clicked.
    Add(0, kRate, "a");
    PlayListEntry* b = Add(kRate, kRate, "b");
    PlayListEntry* c = Add(2 * kRate, kRate, "c");
    Open();
    Paint();
    ASSERT_EQ(CellNames().size(), 3u);
    Remove(b);
    Click(Cell(1));
    EXPECT_EQ(c->ple_Flags & PLE_SELECTED, 0u);
    NotifyPlayPositionChanged(movie_, kRate + kRate / 2, false);
    EXPECT_FALSE(window_->HasPlayMark()) << "nothing on the track is at that position";
    RECT r{};
    ASSERT_TRUE(window_->Control()->GetItemRect(Cell(1), &r, FALSE));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessage(window_->Control()->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    // The next paint brings the cells back to the movie.
    Paint();
    EXPECT_EQ(CellNames(), (std::vector<std::string>{"a", "c"}));
    NotifyPlayPositionChanged(movie_, 2 * kRate + 10, false);
    EXPECT_EQ(window_->MarkedObjectId(), c->ple_ID);
}

TEST_F(PhotoOverviewWindow, ThePlayPositionMarksTheCellOfItsObject) {
    PlayListEntry* a = Add(0, kRate, "a");
    PlayListEntry* b = Add(kRate, kRate, "b");
    Add(2 * kRate, kRate, "c");
    Open();
    Paint();
    auto framePixel = [&](int cell) {
        PhotoOverviewCellRects rects;
        EXPECT_TRUE(window_->GetItemRects(Cell(cell), &rects));
        const RECT& r = rects.frame;
        HDC dc = ::GetDC(window_->Control()->m_hWnd);
        const COLORREF c = ::GetPixel(dc, r.left, (r.top + r.bottom) / 2);
        ::ReleaseDC(window_->Control()->m_hWnd, dc);
        return c;
    };
    const COLORREF cursor = GetCursorColor() & 0xFFFFFF;
    const COLORREF unmarked = framePixel(1);
    ASSERT_NE(unmarked, cursor);

    // The published position of the movie: half-way through the second object.
    NotifyPlayPositionChanged(movie_, kRate + kRate / 2, false);
    EXPECT_TRUE(window_->HasPlayMark());
    EXPECT_EQ(window_->MarkedObjectId(), b->ple_ID);
    ::UpdateWindow(window_->Control()->m_hWnd);
    EXPECT_EQ(framePixel(1), cursor);
    EXPECT_EQ(framePixel(0), unmarked);

    // Inside the same object nothing is drawn again; at an object's end the next one is marked.
    const int64_t passes = Tree()->PaintPassCount();
    window_->MarkPlayPosition(kRate + 10);
    ::UpdateWindow(window_->Control()->m_hWnd);
    EXPECT_EQ(Tree()->PaintPassCount(), passes);
    window_->MarkPlayPosition(0);
    ::UpdateWindow(window_->Control()->m_hWnd);
    EXPECT_EQ(window_->MarkedObjectId(), a->ple_ID);
    EXPECT_EQ(framePixel(0), cursor);
    EXPECT_EQ(framePixel(1), unmarked);
    // Behind the last object: no mark; another movie's position is not its.
    window_->MarkPlayPosition(10 * kRate);
    EXPECT_FALSE(window_->HasPlayMark());
    ProjektParams other = VirtualParams("Other");
    NotifyPlayPositionChanged(CreateProjekt(&other, 0), kRate, false);
    EXPECT_FALSE(window_->HasPlayMark());
}

// The media explorer's commands as the double click sends them.
class ExplorerCommands final : public IArrangerViewServices {
public:
    void ExplorerRunCommand(int operation) override { commands.push_back(operation); }
    std::vector<int> commands;
};

TEST_F(PhotoOverviewWindow, ADoubleClickOnTheSelectedCellAsksTheExplorerAndTheVisibleRangeReachesTheViews) {
    Add(0, kRate, "a");
    Add(kRate, kRate, "b");
    Open();
    Paint();
    ExplorerCommands explorer;
    SetArrangerViewServices(&explorer);
    PhotoOverviewCellRects rects;
    ASSERT_TRUE(window_->GetItemRects(Cell(1), &rects));
    const LPARAM inside = MAKELPARAM(rects.frame.left + 5, rects.frame.top + 5);
    Click(Cell(1));
    ::SendMessage(window_->Control()->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
    EXPECT_EQ(explorer.commands, std::vector<int>{1394});
    // Beside every cell: nothing.
    ::SendMessage(window_->Control()->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(900, 380));
    EXPECT_EQ(explorer.commands.size(), 1u);
    SetArrangerViewServices(nullptr);

    // Both cells are visible: the views show 0 .. the second one's end on every track.
    movie_->pi_ViewCount = 2;
    movie_->pi_Flags2 |= PI_FLAG2_OVERVIEW_VIEW;  // view 1 is the timeline overview: left alone
    tracks_[0]->si_ViewRecords[1].svr_Rect.EndSample = 777;
    int32_t start = -1, end = -1;
    ASSERT_TRUE(window_->VisibleRange(&start, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2 * kRate);
    window_->UpdateVisibleRange();
    for (SampleInfo* t : tracks_) {
        EXPECT_EQ(t->si_ViewRecords[0].svr_Rect.StartSample, 0);
        EXPECT_EQ(t->si_ViewRecords[0].svr_Rect.EndSample, 2 * kRate);
    }
    EXPECT_EQ(tracks_[0]->si_ViewRecords[1].svr_Rect.EndSample, 777);
}

TEST_F(PhotoOverviewWindow, ALateFrameRedrawsOnlyItsCellWithoutUserAction) {
    // Two videos showing different frames (their media starts differ).
    Add(0, kRate, "first");
    Add(kRate, kRate, "second");
    reader_->gated = true;
    Open();
    ASSERT_NE(Tree(), nullptr);
    Paint();
    EXPECT_EQ(window_->Thumbnails().drawn, 0) << "nothing is decoded while a cell paints";
    EXPECT_EQ(window_->Thumbnails().queued, 2);
    Paint();
    EXPECT_EQ(window_->Thumbnails().queued, 2) << "a frame asked for is not asked for again";
    const int64_t passes = Tree()->PaintPassCount();

    reader_->gate.Set();
    ASSERT_TRUE(PumpUntil([this] { return window_->Thumbnails().redrawn >= 2; }));
    PumpFor(50);
    EXPECT_EQ(window_->Thumbnails().arrived, 2);
    EXPECT_EQ(window_->Thumbnails().redrawn, 2) << "each arrival drew its own cell";
    EXPECT_EQ(Tree()->PaintPassCount(), passes) << "the grid was not painted again";

    // The cell shows its frame: blue is the frame time / 40 ms (frame 25 at 1 s).
    PhotoOverviewCellRects rects;
    ASSERT_TRUE(window_->GetItemRects(Cell(1), &rects));
    auto centre = [&] {
        HDC dc = ::GetDC(window_->Control()->m_hWnd);
        const COLORREF c = ::GetPixel(dc, (rects.picture.left + rects.picture.right) / 2,
                                      (rects.picture.top + rects.picture.bottom) / 2);
        ::ReleaseDC(window_->Control()->m_hWnd, dc);
        return c;
    };
    EXPECT_EQ(centre(), OverviewPatternAt(1000)) << std::hex << centre();

    // Painted again, the cells come from the cache at once, at the same place.
    Paint();
    EXPECT_EQ(window_->Thumbnails().queued, 2);
    EXPECT_GE(window_->Thumbnails().drawn, 4);
    EXPECT_EQ(centre(), OverviewPatternAt(1000)) << std::hex << centre();
}

// Many cells wait for their frames at once: each arrival draws exactly the
// cells of the objects that asked for it (two objects showing one frame
// share one request), and an object deleted while its frame was on the way
// is not read when the frame comes.
TEST_F(PhotoOverviewWindow, ManyArrivalsDrawTheirOwnCellsAndAGoneObjectIsNotRead) {
    constexpr int kObjects = 24;
    std::vector<PlayListEntry*> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(Add(i * kRate, kRate, "v"));
    // Two more showing the first object's frame (the same place of the same media).
    PlayListEntry* twinA = PlaceObject(clip_, tracks_[0], kObjects * kRate, kRate, 0);
    PlayListEntry* twinB = PlaceObject(clip_, tracks_[0], (kObjects + 1) * kRate, kRate, 0);
    ASSERT_EQ(PhotoOverviewThumbnailMs(twinA), PhotoOverviewThumbnailMs(objects[0]));
    reader_->gated = true;
    Open();
    Paint();
    ASSERT_EQ(CellNames().size(), size_t(kObjects + 2));
    EXPECT_EQ(window_->Thumbnails().queued, kObjects) << "one request per frame";
    // The fifth object goes before its frame comes.
    Remove(objects[5]);

    reader_->gate.Set();
    ASSERT_TRUE(PumpUntil([this] { return window_->Thumbnails().redrawn >= kObjects + 1; }));
    PumpFor(50);
    EXPECT_EQ(window_->Thumbnails().arrived, kObjects + 1) << "every live object that asked, the twins too";
    EXPECT_EQ(window_->Thumbnails().redrawn, kObjects + 1);
    auto centre = [&](int cell) {
        PhotoOverviewCellRects rects;
        EXPECT_TRUE(window_->GetItemRects(Cell(cell), &rects));
        HDC dc = ::GetDC(window_->Control()->m_hWnd);
        const COLORREF c = ::GetPixel(dc, (rects.picture.left + rects.picture.right) / 2,
                                      (rects.picture.top + rects.picture.bottom) / 2);
        ::ReleaseDC(window_->Control()->m_hWnd, dc);
        return c;
    };
    // Frame n of 40 ms is blue n: the cell of object 3 shows 3 s, the twins the first frame.
    EXPECT_EQ(centre(3), OverviewPatternAt(3000));
    EXPECT_EQ(centre(kObjects), OverviewPatternAt(0));
    EXPECT_EQ(centre(kObjects + 1), OverviewPatternAt(0));
}

// A frame another job is reading is looked at again on the window's timer.
// When its object and media go meanwhile, the timer finds nothing to read:
// the waiting frame is found again through its object, never through the
// media it was asked for.
TEST_F(PhotoOverviewWindow, AMediaFreedWhileItsFrameIsWaitedForIsNotReadWhenTheTimerFires) {
    worker_test::PatternReader* otherReader = nullptr;
    ProjektInfo* other = Video("other", 64, 36, &otherReader);
    ASSERT_NE(other, nullptr);
    other->pi_Periods = kRate;
    PlayListEntry* late = Add(0, kRate, "late", 0, other);
    // The thumbnail worker is held in a read of the first clip; the other
    // clip's frame waits behind it, asked for by someone else.
    reader_->gated = true;
    ASSERT_TRUE(SUCCEEDED(Request(clip_, 2000, kPictureThumbnail)));
    ASSERT_TRUE(PumpUntil([this] { return reader_->entered.Wait(0); }));
    int someoneElse = 0;
    ASSERT_TRUE(SUCCEEDED(Request(other, PhotoOverviewThumbnailMs(late), kPictureThumbnail, kRequestQueue,
                                  nullptr, &someoneElse)));
    Open();
    Paint();
    EXPECT_EQ(window_->Thumbnails().queued, 0) << "the frame is another job's: it is waited for";
    EXPECT_EQ(window_->Thumbnails().drawn, 0);

    // The other job is given up, the object and its media go.
    CancelFrameJobs(&someoneElse, 0);
    Remove(late);
    ReleaseProjectPictures(other);
    auto* record = static_cast<MediaInfoRecord*>(other->pi_MediaInfo);
    DeleteMediaInfoRecord(&record);
    other->pi_MediaInfo = nullptr;
    media_.erase(std::find(media_.begin(), media_.end(), other));
    DeleteProjekt(other);

    // The look-again finds nothing to read (ASan sees any read of the freed media) and stops.
    ::SendMessage(window_->m_hWnd, WM_TIMER, ObjectThumbnails::kWaitTimerId, 0);
    ::SendMessage(window_->m_hWnd, WM_TIMER, ObjectThumbnails::kWaitTimerId, 0);
    EXPECT_EQ(window_->Thumbnails().drawn, 0);
    EXPECT_EQ(window_->Thumbnails().redrawn, 0);
    reader_->gate.Set();
    PumpFor(50);
}

}  // namespace photo_overview_test
