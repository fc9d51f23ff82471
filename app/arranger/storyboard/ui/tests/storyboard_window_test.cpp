// The multi-line storyboard's draw-mode window as a real skinned child
// window of a movie's view on the headless back-end, made by the program's
// factory and map and laid out by the shipped layout: its interfaces and
// count, its drop target's life, its displays, the view's layout request
// and hit tests, select all and zoom through the document's commands, the
// slot drag with the mouse, drops of slots, of our object list from another
// process and of files, the END marker across draw-mode switches and the
// zoom kept per project view.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "app/views/draw_mode_displays.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "gui/valuecontrols/fader.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/dragdrop.h"
#include "platform/desktop/input.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursors.h"

namespace storyboard_window_test {

using storyboard_window_support::kSlot;
using storyboard_window_support::kSlotsMode;

class StoryboardWindow : public storyboard_window_support::StoryboardWindowFixture {};

TEST_F(StoryboardWindow, TheFactoryMakesItOnlyOnceItsFolderIsInstalled) {
    IDrawModeWindow* made = nullptr;
    UninstallStoryboardWindows();
    EXPECT_EQ(CreateDrawModeWindowObject(CLSID_MultiLineStoryboardDrawModeWindow, &made),
              E_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    InstallStoryboardWindows();
    ASSERT_EQ(CreateDrawModeWindowObject(CLSID_MultiLineStoryboardDrawModeWindow, &made), S_OK);
    ASSERT_NE(made, nullptr);

    // Its five interfaces, each with a reference on the one count; IUnknown is none of them.
    const IID* answered[] = {&IID_IDrawModeWindow, &IID_IDrawModeWindowHandler,
                             &IID_IDrawModeWindowNotification, &IID_IDrawModeWindowMouseHandler,
                             &IID_IDrawModeWindowStatic};
    std::vector<IUnknown*> held;
    for (const IID* iid : answered) {
        void* out = nullptr;
        ASSERT_EQ(made->QueryInterface(*iid, &out), S_OK);
        held.push_back(static_cast<IUnknown*>(out));
    }
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(made->QueryInterface(IID_IUnknown, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(made->QueryInterface(IID_IDrawModeWindow, nullptr), E_POINTER);
    EXPECT_EQ(made->AddRef(), 7u);
    EXPECT_EQ(made->Release(), 6u);
    for (IUnknown* u : held) u->Release();
    EXPECT_EQ(made->Release(), 0u);  // the last one deletes it (ASan sees a second delete)
}

// The start-up's draw-mode table has no mode the storyboard's window shows:
// the view then makes the arranger's window alone.
TEST_F(StoryboardWindow, WithoutAStoryboardModeInTheTableTheViewMakesNoStoryboardWindow) {
    DrawModeTableWords table = GetDrawModeTable();
    table[kSlotsMode] = {0, 0};
    SetDrawModeTable(table);
    CreateDrawModeWindows(&view_);
    EXPECT_EQ(DrawModeWindowCount(), 1);
    EXPECT_NE(PeekDrawModeWindow(0), nullptr);
    ReleaseDrawModeWindows(&view_);
    EXPECT_EQ(DrawModeWindowCount(), 0);
}

TEST_F(StoryboardWindow, ItsDropTargetIsRegisteredWithItsWindowAndGoneAfterWmDestroy) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    CQZTuvo_DragDrop* target = window.DropTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetRegisteredWindow(), hwnd);
    EXPECT_EQ(window.RegisterDragDrop(), DRAGDROP_E_ALREADYREGISTERED);
    // The window and the drag layer hold it.
    EXPECT_EQ(target->AddRef(), 3u);
    target->Release();

    ASSERT_EQ(window.Destroy(), S_OK);
    EXPECT_EQ(target->GetRegisteredWindow(), nullptr);
    EXPECT_EQ(::RevokeDragDrop(hwnd), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(target->AddRef(), 2u);  // the window's alone
    target->Release();
    // It left the displays with its window.
    EXPECT_FALSE(IsCPUDisplayRegistered(&window));
    EXPECT_FALSE(IsZoomDisplayRegistered(&window));
    EXPECT_FALSE(IsRangePositionDisplayRegistered(&window));
}

TEST_F(StoryboardWindow, IsAChildOfTheViewWithTheDisplaysOfTheMainScreen) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
    EXPECT_EQ(style & WS_POPUP, 0u);
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(::GetParent(hwnd), view_.m_hWnd);
    EXPECT_EQ(window.GetMode(), kSlotsMode);
    EXPECT_EQ(window.GetProject(), movie_);
    EXPECT_EQ(window.Create(movie_, view_.m_hWnd, kSlotsMode), E_FAIL);  // made once
    EXPECT_TRUE(IsCPUDisplayRegistered(&window));
    EXPECT_TRUE(IsZoomDisplayRegistered(&window));
    EXPECT_TRUE(IsRangePositionDisplayRegistered(&window));

    // The zoom and range texts of its own view's movie reach their controls; a null text leaves its
    // control.
    window.SetZoomText(movie_, "3 s");
    window.SetRangeTexts(movie_, "0:01", nullptr, "0:02", "0:05");
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(hwnd, IDC_VIP_ZOOM_DISPLAY), text, sizeof text);
    EXPECT_STREQ(text, "3 s");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_START), text, sizeof text);
    EXPECT_STREQ(text, "0:01");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_END), text, sizeof text);
    EXPECT_STREQ(text, "");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_VIP_LENGTH), text, sizeof text);
    EXPECT_STREQ(text, "0:05");
    // The slots' placeholder gives the content area and is hidden.
    const HWND placeholder = ::GetDlgItem(hwnd, IDC_FOV_CONTENT);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(::IsWindowVisible(placeholder));
    const RECT content = window.ContentRect();
    EXPECT_EQ(content.left, 8);
    EXPECT_EQ(content.top, 26);
    EXPECT_EQ(content.right, 632);
    EXPECT_EQ(content.bottom, 266);
}

// The view's layout request makes the first track's record the content
// area; hit tests take both of its far edges as inside.
TEST_F(StoryboardWindow, TrackFromPointTakesTheRightAndBottomEdgesOfTheFirstTrackAsInside) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    RECT panes[3];
    ASSERT_EQ(window.GetPaneRects(nullptr, panes, 3), S_OK);
    const ViewRect& r = Track(0)->si_ViewRecords[0].svr_Rect;
    EXPECT_EQ(
        (std::vector<int32_t>{r.Left, r.Top, r.Width, r.Height, r.HeaderWidth, r.Depth, r.Origin}),
        (std::vector<int32_t>{8, 26, 624, 240, 0, 1, 1}));
    const HWND hwnd = window.m_hWnd;
    struct Case {
        POINT at;
        UINT flags;
        HRESULT result;
        int32_t track;
    };
    const Case cases[] = {
        {{8, 26}, 0, S_OK, 0},        // the top left corner
        {{632, 100}, 0, S_OK, 0},     // the right edge
        {{100, 266}, 0, S_OK, 0},     // the bottom edge
        {{632, 266}, 0, S_OK, 0},     // both
        {{633, 100}, 0, E_FAIL, -1},  // one beyond
        {{100, 267}, 0, E_FAIL, -1},
        {{7, 100}, 0, E_FAIL, -1},
        {ToScreen({632, 266}), 1, S_OK, 0},  // a screen point
    };
    for (const Case& c : cases) {
        int32_t track = 7;
        EXPECT_EQ(window.TrackFromPoint(c.at.x, c.at.y, hwnd, c.flags, &track), c.result)
            << c.at.x << "," << c.at.y;
        EXPECT_EQ(track, c.track) << c.at.x << "," << c.at.y;
    }
    // A window outside the storyboard's has no track of it.
    int32_t track = 7;
    EXPECT_EQ(window.TrackFromPoint(10, 10, view_.m_hWnd, 0, &track), E_FAIL);
    EXPECT_EQ(track, -1);
    // The slot under a screen point counts in the first track's list; empty space is past the last.
    int64_t index = -1;
    const POINT second = ToScreen(SlotCentre(1));
    EXPECT_EQ(window.ObjectIndexFromPoint(Track(0), second.x, second.y, hwnd, 0, &index), S_OK);
    EXPECT_EQ(index, 1);
    const POINT empty = ToScreen({600, 250});
    EXPECT_EQ(window.ObjectIndexFromPoint(Track(0), empty.x, empty.y, hwnd, 0, &index), S_OK);
    EXPECT_EQ(index, 3);
    // Three views are no layout the storyboard knows.
    movie_->pi_ViewCount = 3;
    EXPECT_EQ(window.GetPaneRects(nullptr, panes, 3), E_FAIL);
}

TEST_F(StoryboardWindow, SelectAllIsLeftToTheModelSoTheCommandSelectsEveryObject) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    EXPECT_EQ(window.SelectAll(), E_FAIL);
    IDrawModeWindowHandler* handler = nullptr;
    ASSERT_EQ(GetProjectDrawModeWindow(movie_, &handler), S_OK);  // the command asks this window
    handler->Release();
    EXPECT_TRUE(Command(33058, movie_));
    for (int32_t t : {0, 1})
        for (PlayListEntry* o : On(t)) EXPECT_TRUE(IsSelectedObject(o)) << o->ple_Name;
}

TEST_F(StoryboardWindow, TheZoomStepsThroughTheWindowAndItsFaderFollows) {
    MakeRow(7);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    auto* fader = dynamic_cast<CQZ_Fader*>(
        CWnd::FromHandlePermanent(::GetDlgItem(window.m_hWnd, IDC_ZOOM_ARRANGEMENT)));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetPos(), kStoryboardZoomDefaultStep);
    // The default step: two lines of 118 pixels in the 240 of the content, three slots a line.
    EXPECT_EQ(window.CellSize().height, 118);
    EXPECT_EQ(window.Lines().perLine, 3);
    EXPECT_EQ(window.Lines().lines, 3);
    EXPECT_EQ(window.ZoomIn(), S_OK);
    EXPECT_EQ(window.ZoomStep(), 4);
    EXPECT_EQ(fader->GetPos(), 4);
    for (int i = 0; i < 6; ++i) window.ZoomOut();
    EXPECT_EQ(window.ZoomStep(), 1);
    EXPECT_EQ(window.CellSize().height, 94);  // 80 per cent of 118
    // The fader's own move sets the step without moving the fader again.
    fader->SetPos(12, false, true);
    Pump();
    EXPECT_EQ(window.ZoomStep(), 12);
    EXPECT_EQ(window.CellSize().height, 236);
}

// A slot dragged with the mouse lands at the boundary under the pointer
// with its partner below; a release at its own place moves nothing, and
// the cursor says so while the drag is there.
TEST_F(StoryboardWindow, DraggingSlotTwoBehindSlotFourMovesItWithItsPartner) {
    MakeRow(5);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    auto send = [&](UINT message, WPARAM keys, POINT p) {
        ::SendMessage(hwnd, message, keys, MAKELPARAM(p.x, p.y));
    };
    const POINT from = SlotCentre(1);
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    EXPECT_TRUE(IsSelectedObject(On(0)[1]));
    // Over its own place: no move, the refusing cursor.
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 10, from.y});
    EXPECT_TRUE(window.SlotDrag().Dragging());
    EXPECT_FALSE(window.DragWouldMove());
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_NO));
    // Over the left edge of slot 4 (the second line's second slot): boundary 4.
    const RECT fifth = window.SlotRect(4);
    const POINT to{fifth.left + 5, (fifth.top + fifth.bottom) / 2};
    send(WM_MOUSEMOVE, MK_LBUTTON, to);
    EXPECT_EQ(window.DragBoundary(), 4);
    EXPECT_TRUE(window.DragWouldMove());
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    // The frame follows the pointer and the insert mark stands at the boundary.
    const RECT frame = window.DragFrame();
    EXPECT_EQ(frame.top - window.SlotRect(1).top, to.y - from.y);
    ::UpdateWindow(hwnd);
    HDC dc = ::GetDC(hwnd);
    const COLORREF mark = ::GetPixel(dc, fifth.left, (fifth.top + fifth.bottom) / 2 + 20);
    ::ReleaseDC(hwnd, dc);
    EXPECT_EQ(mark, window.Style().frameSelected);
    const int32_t steps = movie_->pi_UndoCount;
    send(WM_LBUTTONUP, 0, to);
    EXPECT_FALSE(window.SlotDrag().Dragging());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Row(0), "V0@0 V2@1000 V3@2000 V1@3000 V4@4000");
    EXPECT_EQ(Row(1), "A0@0 A2@1000 A3@2000 A1@3000 A4@4000");
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    // Released at its own place: nothing moves, no undo step.
    const POINT own = SlotCentre(3);
    send(WM_LBUTTONDOWN, MK_LBUTTON, own);
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{own.x + 8, own.y});
    send(WM_LBUTTONUP, 0, POINT{own.x + 8, own.y});
    EXPECT_EQ(Row(0), "V0@0 V2@1000 V3@2000 V1@3000 V4@4000");
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
}

// Slots of this storyboard dropped through the program's drag and drop
// land at the boundary under the pointer; the storyboard clipboard keeps
// what the user copied. The same object list from another process
// (another cookie) is refused before any pointer is read.
TEST_F(StoryboardWindow, DroppedSlotsLandAtTheBoundaryAndOurListFromAnotherProcessIsRefused) {
    MakeRow(4);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    Select(On(0)[0]);
    ASSERT_TRUE(CopySelectedToClipboard(movie_));
    On(0)[0]->ple_Flags &= ~PLE_SELECTED;
    Select(On(0)[3]);
    const std::vector<PlayListEntry*> dragged = {On(0)[3]};
    IDropTarget* target = window.DropTarget();
    const POINT at = ToScreen(POINT{window.SlotRect(1).left + 3, SlotCentre(1).y});

    COleDataSource foreign;
    {
        const void* pointers[1] = {dragged[0]};
        HGLOBAL good = MakeTuvoDragRecordBlock(pointers, 1, kTuvoDragFromStoryboardObjects);
        std::string record(static_cast<const char*>(GlobalLock(good)), GlobalSize(good));
        GlobalUnlock(good);
        GlobalFree(good);
        const uint64_t other = TuvoDragCookie() ^ 0x5A5A5A5A5A5A5A5Aull;
        for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<char>((other >> (8 * i)) & 0xFF);
        HGLOBAL block = GlobalAlloc(GHND, record.size());
        std::memcpy(GlobalLock(block), record.data(), record.size());
        GlobalUnlock(block);
        const FORMATETC f{TuvoObjectsClipboardFormat(), nullptr, 0, -1, TYMED_HGLOBAL};
        ASSERT_TRUE(foreign.CacheGlobalData(TuvoObjectsClipboardFormat(), block, &f));
    }
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(foreign.GetDataObject(), 0, POINTL{at.x, at.y}, &effect), E_FAIL);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    target->Drop(foreign.GetDataObject(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(Row(0), "V0@0 V1@1000 V2@2000 V3@3000");

    COleDataSource ours;
    ASSERT_TRUE(PutObjectsOnDataSource(&dragged, &ours, kTuvoDragFromStoryboardObjects));
    effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(ours.GetDataObject(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    ASSERT_EQ(target->DragOver(0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(window.FeedbackBoundary(), 1);  // the insert mark shows where it lands
    target->Drop(ours.GetDataObject(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(window.FeedbackBoundary(), -1);
    EXPECT_EQ(Row(0), "V0@0 V3@1000 V1@2000 V2@3000");
    EXPECT_EQ(Row(1), "A0@0 A3@1000 A1@2000 A2@3000");
    EXPECT_TRUE(HasClipboardObjects());
}

// Files from the desktop load at the slot boundary under the pointer, one
// behind the other.
TEST_F(StoryboardWindow, DroppedFilesLoadAtTheBoundaryOneBehindTheOther) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const std::filesystem::path folder = TempFolder();
    load_test::WavSpec spec;
    spec.frames = 44100;
    std::vector<std::string> files;
    for (const char* name : {"first.wav", "second.wav"}) {
        files.push_back((folder / name).string());
        load_test::WriteBytes(files.back(), load_test::WavBytes(spec));
    }
    COleDataSource source;
    ASSERT_TRUE(source.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles(files, POINT{0, 0})));
    IDropTarget* target = window.DropTarget();
    const POINT at = ToScreen(POINT{window.SlotRect(1).left + 3, SlotCentre(1).y});
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(source.GetDataObject(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    target->DragOver(0, POINTL{at.x, at.y}, &effect);
    const int32_t steps = movie_->pi_UndoCount;
    target->Drop(source.GetDataObject(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);  // the whole drop is one step
    const std::vector<PlayListEntry*> row = On(0);
    ASSERT_EQ(row.size(), 5u);
    EXPECT_STREQ(row[0]->ple_Name, "V0");
    EXPECT_EQ(std::filesystem::path(row[1]->ple_SourceFileName).filename(), "first.wav");
    EXPECT_EQ(std::filesystem::path(row[2]->ple_SourceFileName).filename(), "second.wav");
    EXPECT_STREQ(row[3]->ple_Name, "V1");
    EXPECT_STREQ(row[4]->ple_Name, "V2");
    EXPECT_EQ(row[1]->ple_StartZeit, kSlot);
    EXPECT_EQ(row[2]->ple_StartZeit, row[1]->ple_EndZeit);
    EXPECT_EQ(row[3]->ple_StartZeit, row[2]->ple_EndZeit);  // the slots behind made room
    EXPECT_TRUE(IsSelectedObject(row[1]) && IsSelectedObject(row[2]) && !IsSelectedObject(row[0]));

    // Text is nothing the storyboard places: no effect is offered.
    COleDataSource text;
    const char words[] = "a caption";
    HGLOBAL block = GlobalAlloc(GHND, sizeof words);
    std::memcpy(GlobalLock(block), words, sizeof words);
    GlobalUnlock(block);
    ASSERT_TRUE(text.CacheGlobalData(CF_TEXT, block));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(text.GetDataObject(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    target->DragLeave();
}

// Entering the storyboard puts the END marker at the end of the last
// object; leaving it puts it back, or at the new end when it had stood
// exactly there.
TEST_F(StoryboardWindow, TheEndMarkerFollowsTheRowWhileTheStoryboardShows) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    auto* self = static_cast<IDrawModeWindow*>(&window);
    auto end = [&] { return GetEndCursorPos(movie_); };
    MarkerListEntry* marker = FindCursorEntry(movie_, MARKER_END, nullptr);
    ASSERT_NE(marker, nullptr);
    MoveCursorEntry(movie_, marker, 5000, -1, 25, nullptr);
    window.OnActiveWindowChanged(self, nullptr);
    EXPECT_EQ(end(), 3 * kSlot);
    window.OnActiveWindowChanged(nullptr, self);
    EXPECT_EQ(end(), 5000);

    MoveCursorEntry(movie_, marker, 3 * kSlot, -1, 25, nullptr);
    window.OnActiveWindowChanged(self, nullptr);
    Select(On(0)[2]);
    ASSERT_TRUE(CutSelectedToClipboard(movie_, false, false));  // the row is shorter now
    window.OnActiveWindowChanged(nullptr, self);
    EXPECT_EQ(end(), 2 * kSlot);
}

// Each project view keeps its own zoom; a view seen for the first time keeps the current one.
TEST_F(StoryboardWindow, EachHostKeepsItsOwnZoomStep) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND first = view_.m_hWnd;
    const HWND second = frame_.m_hWnd;
    window.SetZoomStep(5, true);
    EXPECT_EQ(window.OnParentChanged(first, second), S_OK);
    EXPECT_EQ(window.ZoomStep(), 5);  // never seen: the current step stays
    window.SetZoomStep(9, true);
    window.OnParentChanged(second, first);
    EXPECT_EQ(window.ZoomStep(), 5);
    window.OnParentChanged(first, second);
    EXPECT_EQ(window.ZoomStep(), 9);
    EXPECT_EQ(window.HostSettingsCount(), 2u);
    window.ForgetParent(first);
    EXPECT_EQ(window.HostSettingsCount(), 1u);
}

// Through the view's own switch: showing the storyboard moves the END
// marker to the row's end, going back to the timeline puts it back.
TEST_F(StoryboardWindow, TheViewsSwitchMovesTheEndMarkerAndTheWayBackRestoresIt) {
    MakeRow(3);
    MarkerListEntry* marker = FindCursorEntry(movie_, MARKER_END, nullptr);
    ASSERT_NE(marker, nullptr);
    MoveCursorEntry(movie_, marker, 7000, -1, 25, nullptr);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    window.Show(SW_HIDE);
    movie_->pi_DrawMode = 0;
    SwitchDrawModeWindow(&view_, 0, true);
    movie_->pi_DrawMode = kSlotsMode;
    SwitchDrawModeWindow(&view_, kSlotsMode, true);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(GetEndCursorPos(movie_), 3 * kSlot);
    movie_->pi_DrawMode = 0;
    SwitchDrawModeWindow(&view_, 0, true);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(GetEndCursorPos(movie_), 7000);
}

// A slot pulled out of the window leaves as an OLE drag of the selected
// slots in our object-list format; the window's own press ends there.
TEST_F(StoryboardWindow, ASlotPulledOutOfTheWindowStartsAnOleDragOfTheSelectedSlots) {
    MakeRow(3);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    class Receiver : public CQZTuvo_DragDrop {
    public:
        HRESULT OnDragEnterEffect(DWORD, IDropData*, DWORD* effect) override {
            *effect = DROPEFFECT_COPY;
            return S_OK;
        }
        bool OnDrop(IDropData* data, POINTL) override {
            if (data->GetKind() == kDropDataObjects) {
                auto* objects = static_cast<CDroppedPLE*>(data);
                got = objects->GetObjects();
                code = objects->GetSourceCode();
            }
            return true;
        }
        std::vector<PlayListEntry*> got;
        int32_t code = 0;
    };
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 800, 600, 150, 100, nullptr,
                               nullptr));
    auto* receiver = new Receiver;
    ASSERT_EQ(::RegisterDragDrop(other.m_hWnd, receiver), S_OK);
    // The view over the frame's other children, so that the pointer finds the storyboard.
    ::SetWindowPos(view_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Select(On(0)[0]);
    Select(On(0)[2]);
    const POINT from = ToScreen(SlotCentre(0));
    plat::desktop::ResetInput();
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();  // the press on a selected slot keeps the selection
    ASSERT_EQ(window.SlotDrag().PressedSlot(), 0)
        << ::WindowFromPoint(from) << " " << window.m_hWnd;
    plat::desktop::MouseMove(from.x + 20, from.y);
    plat::desktop::MouseMove(700, from.y);  // out of the window: the drag leaves it
    plat::desktop::MouseMove(850, 650);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(receiver->got, (std::vector<PlayListEntry*>{On(0)[0], On(0)[2]}));
    EXPECT_EQ(receiver->code, kTuvoDragFromStoryboardObjects);
    EXPECT_FALSE(window.SlotDrag().Dragging());
    EXPECT_EQ(Row(0), "V0@0 V1@1000 V2@2000");  // nothing moved in the storyboard
    ::RevokeDragDrop(other.m_hWnd);
    receiver->Release();
    other.DestroyWindow();
    plat::desktop::ResetInput();
}

// The arranger's questions that bring a place into view and mark the play
// position reach the slots: the line of the slot covering a position is
// scrolled into view, and the play mark stands in that slot's picture at the
// position's share of it until the project's event 5 forgets it.
TEST_F(StoryboardWindow, APositionScrollsItsSlotsLineIntoViewAndThePlayMarkStandsInIt) {
    MakeRow(10);  // four lines of three, two shown
    CMultiLineSBDrawModeWindow& window = Storyboard();
    EXPECT_EQ(window.ScrollToPosition(nullptr, 9500, FALSE), E_POINTER);
    EXPECT_EQ(window.ScrollToPosition(movie_, 9500, FALSE), S_OK);
    EXPECT_EQ(window.ScrollLine(), 2);  // slot 9 on the fourth line, shown as the second
    EXPECT_EQ(window.SlotRect(9).top, 26 + window.Lines().cellHeight);
    EXPECT_EQ(window.ScrollToPosition(movie_, 500, FALSE), S_OK);
    EXPECT_EQ(window.ScrollLine(), 0);

    ASSERT_EQ(window.OnPlayPosition(kSlot + kSlot / 2, 0), S_OK);
    const StoryboardSlotRects r = StoryboardSlotRectsFor(
        window.SlotRect(1), window.Style().thumbBorders, window.Style().textBorders, 0.0);
    const int x = r.pictureArea.left + (r.pictureArea.right - r.pictureArea.left) / 2;
    ::UpdateWindow(window.m_hWnd);
    HDC dc = ::GetDC(window.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, x, r.pictureArea.top + 10), static_cast<COLORREF>(GetCursorColor()));
    EXPECT_EQ(::GetPixel(dc, x + 2, r.pictureArea.top + 10), RGB(0, 0, 0));
    ::ReleaseDC(window.m_hWnd, dc);
    window.OnProjectEvent(5, 0);
    EXPECT_EQ(window.PlayMark(), -1);
}

}  // namespace storyboard_window_test
