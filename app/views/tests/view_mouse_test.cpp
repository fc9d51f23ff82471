// The view's mouse on the headless window tree with the virtual clock: a
// press and a move decide between click and drag by 200 ms and 30 pixels,
// the object tooltip waits 1000 ms before the first tip and 100 ms between
// tips, the wheel scrolls and zooms by its keys, the cursor follows the
// ruler drag, Ctrl+Alt and the arranger's choice, and dropped files (real
// WAV files) become objects while a path too long for its field is skipped.
#include "app/views/view_mouse.h"

#include <filesystem>

#include "app/arranger/arranger_mouse_services.h"
#include "app/views/tests/view_test_support.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/insert/add_file.h"
#include "model/insert/insert_mode.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/ui/cursors.h"

namespace view_test {
namespace {

// Records what the view asks of the arranger, as "<call> <arguments>".
class RecordingArranger : public IArrangerMouseServices {
public:
    std::vector<std::string> calls;
    // Two objects side by side: a clip with its texts for x < 200, a title's editor button beyond.
    bool tooltip = true;
    WORD cursor = 0;
    int clip = 1, title = 2;

    static std::string At(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    ArrangerHitRecord* HitTestTrack(ProjektInfo*, POINT p) override {
        calls.push_back("hit " + At(p));
        return nullptr;
    }
    void BeginViewMouseAction(ProjektInfo*, ArrangerHitRecord*, bool marked) override {
        calls.push_back(std::string("begin ") + (marked ? "marked" : "plain"));
    }
    void StopObjectFramePreview() override { calls.push_back("stop preview"); }
    void RulerButtonDown(HDC, ProjektInfo*, POINT p, UINT) override { calls.push_back("down " + At(p)); }
    void RulerMouseMove(ProjektInfo*, POINT p, bool, UINT, int firstPhase, int moved) override {
        calls.push_back("move " + At(p) + " first " + std::to_string(firstPhase) + " moved " + std::to_string(moved));
    }
    void RulerButtonUp(HDC, ProjektInfo* pi, POINT p, UINT, DWORD ms) override {
        calls.push_back("up " + At(p) + " after " + std::to_string(ms) + (pi != nullptr ? std::string(" in ") + GetProjektName(pi) : ""));
    }
    int32_t TrackIndexAtCursor(ProjektInfo*) override { return 0; }
    int32_t TrackCount(ProjektInfo*) override { return 2; }
    ArrangerObjectAtPoint ObjectAtPoint(ProjektInfo*, int32_t track, POINT p) override {
        ArrangerObjectAtPoint hit;
        if (track != 1 || p.y > 100) return hit;  // both on the second track
        if (p.x < 200) {
            hit.object = &clip;
            hit.title = "Beach";
            hit.fileName = "beach.avi";
            hit.description = "DV";
            hit.length = 44100;
            hit.rect = RECT{0, 0, 199, 100};
        } else {
            hit.object = &title;
            hit.hotSpot = 4;
        }
        return hit;
    }
    bool HasObjectTooltip(ProjektInfo*) override { return tooltip; }
    void CancelObjectTips(ProjektInfo*) override { ++cancels; }
    void ShowObjectTooltip(ProjektInfo*, const std::string& text, const RECT& tool, UINT ms) override {
        tips.push_back(text + " @" + std::to_string(tool.left) + "," + std::to_string(tool.top) + " for " +
                       std::to_string(ms) + " at " + std::to_string(plat::clock::TickCount() - start));
    }
    std::string FormatTimecode(ProjektInfo*, int32_t samples) override {
        return "00:00:0" + std::to_string(samples / 44100) + ":00";
    }
    void ZoomTracksIn(ProjektInfo*) override { calls.push_back("zoom tracks in"); }
    void ZoomTracksOut(ProjektInfo*) override { calls.push_back("zoom tracks out"); }
    void ScrollTracksUp(ProjektInfo*, int a, int b) override {
        calls.push_back("tracks up " + std::to_string(a) + " " + std::to_string(b));
    }
    void ScrollTracksDown(ProjektInfo*, int a, int b) override {
        calls.push_back("tracks down " + std::to_string(a) + " " + std::to_string(b));
    }
    void ZoomInView(ProjektInfo*, int redraw) override { calls.push_back("zoom in " + std::to_string(redraw)); }
    void ZoomOutView(ProjektInfo*, int redraw) override { calls.push_back("zoom out " + std::to_string(redraw)); }
    void ScrollViewByPercent(ProjektInfo*, int percent, bool forwards) override {
        calls.push_back("scroll " + std::to_string(percent) + (forwards ? " forwards" : " backwards"));
    }
    WORD ArrangementCursor(ProjektInfo*, POINT, UINT) override { return cursor; }
    void DropFilesOnArrangement(const std::vector<std::string>& files, ProjektInfo*, int32_t, int32_t,
                                uint32_t) override {
        calls.push_back("arranger drop " + std::to_string(files.size()));
    }
    bool InsertCTFFile(ProjektInfo*, const std::string& file, int32_t, int32_t) override {
        calls.push_back("ctf " + std::filesystem::path(file).filename().string());
        return true;
    }
    void ArrangerDoubleClick(ProjektInfo*, POINT p) override { calls.push_back("double click " + At(p)); }
    void ResetTrackHeadHighlight(ProjektInfo* pi) override {
        calls.push_back(std::string("heads of ") + GetProjektName(pi));
    }

    std::vector<std::string> tips;
    int cancels = 0;
    DWORD start = 0;
};

class ViewMouse : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        SetArrangerMouseServices(&arranger);
        ArrangerMouse() = ArrangerMouseState{};
        view = ShowMovie("Holiday", 2);
        Pump();
        arranger.start = plat::clock::TickCount();
    }
    void TearDown() override {
        ::ReleaseCapture();
        ReleaseCurrentInsertMode();
        ResetInsertModeForTests();
        SetArrangerMouseServices(nullptr);
        ArrangerMouse() = ArrangerMouseState{};
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        ViewFixture::TearDown();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    static void Run(int ms) {
        for (int t = 0; t < ms; ++t) {
            plat::clock::Advance(1);
            Pump();
        }
    }
    void Send(UINT message, WPARAM wParam, int x, int y) { ::SendMessage(view->m_hWnd, message, wParam, MAKELPARAM(x, y)); }

    RecordingArranger arranger;
    CWem4View* view = nullptr;
};

TEST_F(ViewMouse, APressHandsTheRulerThePointAfterTheHitTestsAndCapturesTheMouse) {
    arranger.tooltip = false;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{"hit 40,50", "begin plain", "stop preview", "down 40,50"}));
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    EXPECT_TRUE(ArrangerMouse().mouseAction);
    EXPECT_TRUE(ArrangerMouse().rulerDrag);
    arranger.calls.clear();
    Run(120);
    Send(WM_LBUTTONUP, 0, 45, 50);
    EXPECT_EQ(arranger.calls, std::vector<std::string>{"up 45,50 after 120 in Holiday"});
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(ArrangerMouse().mouseAction);
    EXPECT_FALSE(ArrangerMouse().rulerDrag);
}

TEST_F(ViewMouse, AMoveWithin200MsAnd30PixelsOfThePressIsAClickAndBeyondEitherADrag) {
    arranger.tooltip = false;
    struct Case {
        int ms, dx, dy;
        int marker, moved;
    };
    const Case cases[] = {
        {150, 20, 30, 1, 0},   // a click
        {199, 30, 0, 1, 0},    // the limits themselves still count as a click
        {200, 0, 0, 0, 0},     // too late: a drag that has not moved far
        {100, 31, 0, 1, 1},    // too far in x
        {100, 0, -31, 1, 1},   // too far in y
        {250, 40, 40, 0, 1},   // both
    };
    for (const Case& c : cases) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
        arranger.calls.clear();
        Run(c.ms);
        Send(WM_MOUSEMOVE, MK_LBUTTON, 100 + c.dx, 100 + c.dy);
        const std::string at = std::to_string(100 + c.dx) + "," + std::to_string(100 + c.dy);
        EXPECT_EQ(arranger.calls, std::vector<std::string>{"move " + at + " first 0 moved " + std::to_string(c.moved)})
            << c.ms << " ms " << c.dx << "," << c.dy;
        EXPECT_EQ(view->Mouse().buttonDownMarker, c.marker) << c.ms << " ms";
        // Once the marker fell to 0 the next move is no click either.
        Send(WM_LBUTTONUP, 0, 100, 100);
    }
    // Without a press both phase flags stay 1.
    arranger.calls.clear();
    view->Mouse().buttonDownMarker = 0;
    Send(WM_MOUSEMOVE, 0, 10, 10);
    EXPECT_EQ(arranger.calls.back(), "move 10,10 first 1 moved 1");
}

TEST_F(ViewMouse, ATipShowsAfterTheMouseRestsASecondAndSwitchesObjectsAfter100Ms) {
    Send(WM_MOUSEMOVE, 0, 50, 50);
    Run(999);
    EXPECT_TRUE(arranger.tips.empty());
    Run(1);
    ASSERT_EQ(arranger.tips.size(), 1u);
    // The clip's texts; the tip follows the object's rectangle.
    const std::string labels[] = {LoadStringTempOr(3619, "File"), LoadStringTempOr(3620, "Description")};
    EXPECT_EQ(arranger.tips[0], "Beach (00:00:01:00)\n \n" + labels[0] + ": beach.avi\n" + labels[1] +
                                    ": DV @0,0 for 2000 at 1000");
    EXPECT_EQ(view->Mouse().tipState, 1);
    Run(500);  // the tip's timer is one-shot
    EXPECT_EQ(arranger.tips.size(), 1u);

    // Onto the title while the tip shows: its own tip 100 ms later, at the mouse.
    arranger.start = plat::clock::TickCount();
    const int cancelsBefore = arranger.cancels;
    Send(WM_MOUSEMOVE, 0, 250, 60);
    EXPECT_GT(arranger.cancels, cancelsBefore);
    Run(99);
    EXPECT_EQ(arranger.tips.size(), 1u);
    Run(1);
    ASSERT_EQ(arranger.tips.size(), 2u);
    EXPECT_EQ(arranger.tips[1], "Opens the title editor @248,42 for 2000 at 100");

    // Off every object: no further tip, and the next rest waits the whole second again.
    Send(WM_MOUSEMOVE, 0, 250, 300);
    EXPECT_EQ(view->Mouse().tipState, 0);
    Run(1500);
    EXPECT_EQ(arranger.tips.size(), 2u);
    arranger.start = plat::clock::TickCount();
    Send(WM_MOUSEMOVE, 0, 60, 60);
    Run(1000);
    ASSERT_EQ(arranger.tips.size(), 3u);
    EXPECT_NE(arranger.tips[2].find(" at 1000"), std::string::npos) << arranger.tips[2];

    // A button held cancels the tip and arms nothing.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 70, 60);
    Run(1500);
    EXPECT_EQ(arranger.tips.size(), 3u);
}

TEST_F(ViewMouse, TheWheelScrollsOrZoomsByItsKeys) {
    struct Case {
        WPARAM keys;
        bool alt;
        short delta;
        const char* call;
    };
    const Case cases[] = {
        {MK_SHIFT, false, 120, "zoom tracks in"},
        {MK_SHIFT, false, -120, "zoom tracks out"},
        {MK_SHIFT, true, -120, "zoom tracks out"},  // Shift goes before Alt
        {0, true, 120, "tracks up 1 2"},
        {MK_CONTROL, true, -120, "tracks down 1 2"},  // Alt goes before Ctrl
        {MK_CONTROL, false, 120, "zoom in 1"},
        {MK_CONTROL, false, -240, "zoom out 1"},
        {0, false, 120, "scroll -50 backwards"},
        {0, false, -120, "scroll 50 forwards"},
    };
    for (const Case& c : cases) {
        arranger.calls.clear();
        if (c.alt) plat::desktop::Key(VK_MENU, true);
        Pump();
        const LRESULT answer = ::SendMessage(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, c.delta), 0);
        if (c.alt) plat::desktop::Key(VK_MENU, false);
        Pump();
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(arranger.calls, std::vector<std::string>{c.call}) << c.call;
    }
    arranger.calls.clear();
    ::SendMessage(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 0), 0);
    EXPECT_TRUE(arranger.calls.empty());
}

TEST_F(ViewMouse, TheCursorFollowsTheRulerDragCtrlAltAndTheArrangement) {
    auto shape = [&] {
        EXPECT_EQ(::SendMessage(view->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(view->m_hWnd), HTCLIENT), TRUE);
        return plat::ui::CursorShapeOf(::GetCursor());
    };
    EXPECT_EQ(shape(), 32512);  // nothing decides: the arrow
    arranger.cursor = 32515;    // the arrangement's choice (a curve point: the cross)
    EXPECT_EQ(shape(), 32515);
    plat::desktop::Key(VK_CONTROL, true);
    plat::desktop::Key(VK_MENU, true);
    Pump();
    EXPECT_EQ(shape(), 32646);  // Ctrl+Alt: the move cross
    ArrangerMouse().rulerDrag = true;
    EXPECT_EQ(shape(), 32644);  // the ruler drag: west-east
    ArrangerMouse().linkedCursorDrag = true;
    EXPECT_EQ(shape(), 32646);
    plat::desktop::Key(VK_MENU, false);
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
}

TEST_F(ViewMouse, APathTooLongForItsFieldIsSkippedAndNeverCut) {
    const std::string shortPath = "/clips/a.wav";
    const std::string longPath = "/clips/" + std::string(300, 'x') + ".wav";
    const std::string limit = "/" + std::string(kDroppedPathMax - 1, 'y');
    HDROP drop = plat::ui::MakeDropFiles({shortPath, longPath, limit}, POINT{5, 6});
    size_t skipped = 0;
    EXPECT_EQ(ReadDroppedPaths(drop, &skipped), (std::vector<std::string>{shortPath, limit}));
    EXPECT_EQ(skipped, 1u);
    DragFinish(drop);
}

TEST_F(ViewMouse, DroppedWaveFilesBecomeObjectsOneBehindTheOther) {
    load_test::WavSpec spec;
    spec.frames = 44100;  // a second each
    const auto folder = std::filesystem::temp_directory_path() / ("view_mouse_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> files = {(folder / "one.wav").string(), (folder / "two.wav").string()};
    for (const std::string& file : files) load_test::WriteBytes(file, load_test::WavBytes(spec));
    ProjektInfo* pi = view->GetProject();
    EXPECT_EQ(ImportDroppedFiles(view, files, POINT{20, 20}), 2);
    auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->si_PlayListEntryCount, 2);
    auto* first = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    auto* second = ListNextAs(first);
    EXPECT_EQ(second->ple_StartZeit, first->ple_EndZeit);
    // The view loaded them itself: the arranger's own drop target got nothing.
    EXPECT_EQ(std::find(arranger.calls.begin(), arranger.calls.end(), "arranger drop 2"), arranger.calls.end());

    // Escape pressed while the first file loads: the import stops before the
    // next one, and the object loaded stays.
    struct EscapeAfterFirst : ILoadFileServices {
        void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event) override {
            plat::desktop::Key(VK_ESCAPE, true);
            Pump();
            ILoadFileServices::BroadcastObjectEvent(pi, ple, event);
        }
    } escape;
    SetLoadFileServices(&escape);
    EXPECT_EQ(ImportDroppedFiles(view, files, POINT{20, 20}), 1);
    SetLoadFileServices(nullptr);
    auto allObjects = [&] {
        int count = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            count += si->si_PlayListEntryCount;
        return count;
    };
    EXPECT_EQ(allObjects(), 3);
    // Held from the start: nothing more.
    EXPECT_EQ(ImportDroppedFiles(view, files, POINT{20, 20}), 0);
    EXPECT_EQ(allObjects(), 3);
    plat::desktop::Key(VK_ESCAPE, false);
    Pump();
    std::filesystem::remove_all(folder);
}

TEST_F(ViewMouse, ADragThatMayLeaveEndsInTheProjectUnderTheCursorWithItsPoint) {
    arranger.tooltip = false;
    CWem4View* trip = ShowMovie("Trip");
    ::SetWindowPos(trip->m_hWnd, nullptr, 0, 480, 640, 100, SWP_NOZORDER);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    ArrangerMouse().dragOut = true;  // the arranger allows the object to leave
    arranger.calls.clear();
    // Released over the other movie's view: its project, the point in its own coordinates.
    Send(WM_LBUTTONUP, 0, 100, 500);
    EXPECT_EQ(arranger.calls, std::vector<std::string>{"up 100,20 after 0 in Trip"});
    // Released over a window that shows no movie: nobody gets the release.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 700, 0, 50, 50, nullptr, nullptr));
    arranger.calls.clear();
    ArrangerMouse().dragOut = true;
    Send(WM_LBUTTONUP, 0, 710, 10);
    EXPECT_TRUE(arranger.calls.empty());
    other.DestroyWindow();
    // Moves while the drag may leave go to the project under the cursor too.
    arranger.calls.clear();
    Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 500);
    ASSERT_FALSE(arranger.calls.empty());
    EXPECT_EQ(arranger.calls.back().rfind("move 100,20 ", 0), 0u) << arranger.calls.back();
}

TEST_F(ViewMouse, WithoutAProjectThePressOnlyCapturesTheMouse) {
    docs[0]->project = nullptr;
    view->GetProject();
    arranger.calls.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP)}) Send(message, 0, 40, 50);
    ::SendMessage(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    // The frame preview stops on every press; nothing else is asked.
    EXPECT_EQ(arranger.calls, std::vector<std::string>{"stop preview"});
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ViewMouse, DroppedFilesGoWhereTheirKindAndTheInsertModeSay) {
    const auto folder = std::filesystem::temp_directory_path() / ("view_mouse_kinds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "clips");
    load_test::WavSpec spec;
    for (const char* name : {"clips/a.wav", "clips/b.wav", "one.wav"})
        load_test::WriteBytes((folder / name).string(), load_test::WavBytes(spec));
    load_test::WriteBytes((folder / "cut.ctf").string(), "not checked here");
    ProjektInfo* pi = view->GetProject();
    auto objects = [&] { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_PlayListEntryCount; };

    // A folder brings the files it holds.
    EXPECT_EQ(ImportDroppedFiles(view, {(folder / "clips").string()}, POINT{5, 5}), 2);
    EXPECT_EQ(objects(), 2);
    // A ".CTF" file is inserted at the drop place by the arranger, and nothing is imported.
    arranger.calls.clear();
    EXPECT_EQ(ImportDroppedFiles(view, {(folder / "cut.ctf").string()}, POINT{5, 5}), 0);
    EXPECT_EQ(arranger.calls.back(), "ctf cut.ctf");
    EXPECT_EQ(objects(), 2);
    // In an insert mode other than appending, the arranger's own drop target places the files.
    ASSERT_EQ(SetInsertMode(kInsertModeOverwrite), 0);
    EXPECT_EQ(ImportDroppedFiles(view, {(folder / "one.wav").string()}, POINT{5, 5}), 0);
    EXPECT_EQ(arranger.calls.back(), "arranger drop 1");
    EXPECT_EQ(objects(), 2);
    // Nothing usable: nothing happens.
    arranger.calls.clear();
    EXPECT_EQ(ImportDroppedFiles(view, {(folder / "missing.wav").string()}, POINT{5, 5}), 0);
    EXPECT_EQ(ImportDroppedFiles(view, {}, POINT{5, 5}), 0);
    std::filesystem::remove_all(folder);
}

TEST_F(ViewMouse, TheMiddleButtonTogglesPlaybackADoubleClickAndALeaveGoToTheArranger) {
    struct Toggles : IProjectViewServices {
        std::vector<std::string> calls;
        void ToggleProjectPlayback(ProjektInfo* pi, int flags) override {
            calls.push_back(std::string("toggle ") + GetProjektName(pi) + " " + std::to_string(flags));
        }
    } toggles;
    SetProjectViewServices(&toggles);
    Send(WM_MBUTTONDOWN, MK_MBUTTON, 5, 6);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 7, 8);
    ::SendMessage(view->m_hWnd, WM_MOUSELEAVE, 0, 0);  // the track heads lose their hover highlight
    SetProjectViewServices(nullptr);
    EXPECT_EQ(toggles.calls, std::vector<std::string>{"toggle Holiday 0"});
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{"stop preview", "double click 7,8", "heads of Holiday"}));
}

}  // namespace
}  // namespace view_test
