// The main window as the program makes it: the main frame with its layout
// side, on the headless screen over the generated skin and a real layout
// manager with one layout. The sizing limits, the maximised size, the
// caption buttons and their updates, the help commands, the close passed on
// to the frame's own, the title controls and the frame services.
#include "app/frame/main_frame_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_close.h"
#include "app/frame/main_frame_services.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/paths/project_caption.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "layout/layouts/layout.h"
#include "layout/manager/layout_manager.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace main_frame_layout_test {

using namespace layout;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// The window's own visible style, whether or not its parent is shown.
bool Shown(const CWnd& w) { return (::GetWindowLongPtr(w.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// ---- the sizing step ---------------------------------------------------------------

TEST(MainFrameSizingLimit, AShrinkStopsAtTheMinimumAndGrowthIsNeverLimited) {
    // The limiter compares each proposed size with the one after the step before and holds back
    // only a direction that shrinks below this minimum. The dragged edge is the one moved back: in
    // the "left edge" case the proposed width is 300, the right side stays at 600 and the left
    // becomes 600 - 500 = 100.
    const SIZE minimum{500, 400};
    const struct {
        const char* name;
        SIZE last;     // the size after the step before
        UINT edge;
        RECT proposed;
        RECT expected;
    } cases[] = {
        // The first step knows no last size: never limited.
        {"first step", {0, 0}, WMSZ_LEFT, {100, 100, 300, 300}, {100, 100, 300, 300}},
        {"growth both ways", {600, 500}, WMSZ_BOTTOMRIGHT, {0, 0, 700, 600}, {0, 0, 700, 600}},
        {"left edge", {600, 500}, WMSZ_LEFT, {300, 0, 600, 500}, {100, 0, 600, 500}},
        {"right edge", {600, 500}, WMSZ_RIGHT, {0, 0, 300, 500}, {0, 0, 500, 500}},
        {"top edge", {600, 500}, WMSZ_TOP, {0, 200, 600, 500}, {0, 100, 600, 500}},
        {"bottom edge", {600, 500}, WMSZ_BOTTOM, {0, 0, 600, 300}, {0, 0, 600, 400}},
        {"top left corner", {600, 500}, WMSZ_TOPLEFT, {300, 200, 600, 500}, {100, 100, 600, 500}},
        {"bottom right corner", {600, 500}, WMSZ_BOTTOMRIGHT, {0, 0, 300, 300}, {0, 0, 500, 400}},
        // Narrower but taller: the shrinking direction is still limited.
        {"narrower and taller", {600, 500}, WMSZ_BOTTOMRIGHT, {0, 0, 300, 700}, {0, 0, 500, 700}},
        // A top or bottom edge never moves the sides.
        {"too narrow, bottom edge", {600, 500}, WMSZ_BOTTOM, {0, 0, 300, 450}, {0, 0, 300, 450}},
        {"above the minimum", {600, 500}, WMSZ_RIGHT, {0, 0, 550, 500}, {0, 0, 550, 500}},
    };
    for (const auto& c : cases) {
        FrameSizingLimit limit;
        // A case with a last size first runs one step with a zero minimum, which stores that size
        // without limiting it. The "first step" case skips this, so its limiter still knows no
        // size.
        if (c.last.cx > 0) {
            RECT first{0, 0, c.last.cx, c.last.cy};
            limit.Apply(WMSZ_RIGHT, first, SIZE{0, 0});
        }
        // Apply changes the rectangle in place, so it gets a copy of the table's constant one.
        RECT r = c.proposed;
        limit.Apply(c.edge, r, minimum);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
        // The stored size is taken after limiting. For the "right edge" case it is 500 wide, not
        // the proposed 300.
        EXPECT_EQ(limit.Last().cx, Width(r)) << c.name;
        EXPECT_EQ(limit.Last().cy, Height(r)) << c.name;
    }
}

TEST(MainFrameSizingLimit, ALimitedStepIsTheMeasureOfTheNext) {
    // The size stored is the one the window took, so a drag that goes on
    // below the minimum stays limited.
    FrameSizingLimit limit;
    // 800 by 600 is the starting size, wide enough that the first step of the loop counts as a
    // shrink.
    RECT r{0, 0, 800, 600};
    limit.Apply(WMSZ_RIGHT, r, SIZE{500, 400});
    // Had the proposed 400 been stored, the next step to 410 would look like growth and pass
    // unlimited. Measured against the stored 500, 410 and 420 are still shrinks and are held at
    // 500.
    for (int right : {400, 410, 420}) {
        // The whole rectangle is set again, because the step before overwrote its right side with
        // 500.
        r = RECT{0, 0, right, 600};
        EXPECT_TRUE(limit.Apply(WMSZ_RIGHT, r, SIZE{500, 400})) << right;
        EXPECT_EQ(r.right, 500) << right;
    }
}

TEST(MainFrameSizingLimit, TheClientLimitGrowsByTheFramesBorders) {
    // The frame is 4 wider than its client on the left (104 - 100) and on the right (900 - 896),
    // and 70 higher at the top (120 - 50) and 20 at the bottom (650 - 630). A client minimum of
    // 400 by 300 thus becomes a frame minimum of 408 by 390.
    const RECT frame{100, 50, 900, 650}, client{104, 120, 896, 630};
    const SIZE s = MinimumFrameSize(SIZE{400, 300}, frame, client);
    EXPECT_EQ(s.cx, 400 + 4 + 4);
    EXPECT_EQ(s.cy, 300 + 70 + 20);
    // A zero in one direction means no minimum at all: the height of 300 is dropped too, and no
    // borders are added.
    const SIZE none = MinimumFrameSize(SIZE{0, 300}, frame, client);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
}

TEST(MainFrameClientArea, TheClientTakesTheLargestSideBesideEachDockedWindow) {
    // For the preview at the right, the strip to its left measures 744 by 640, or 476160, while
    // the one below it measures 1000 by 380, or 380000. The left strip is larger, so the client
    // ends at 744 and keeps its full height.
    const RECT client{0, 60, 1000, 700};
    const struct {
        const char* what;
        // The fits of several windows combine: in the two-window row the preview cuts the right
        // side to 744, and the strip cuts the bottom to 650.
        std::vector<RECT> docked;
        RECT fit;
    } cases[] = {
        {"nothing docked", {}, client},
        {"a preview at the right", {{744, 120, 984, 320}}, {0, 60, 744, 700}},
        {"a panel at the left", {{0, 60, 200, 700}}, {200, 60, 1000, 700}},
        {"a wide strip at the bottom", {{0, 600, 1000, 700}}, {0, 60, 1000, 600}},
        {"a window outside the client", {{0, 0, 1000, 60}}, client},
        {"an empty rectangle", {{500, 300, 500, 400}}, client},
        {"a preview at the right, then a strip below what is left",
         {{744, 120, 984, 320}, {0, 650, 744, 700}},
         {0, 60, 744, 650}},
        // Covered whole, no side is left: the client stays as it was.
        {"a window over the whole client", {{-10, 0, 1010, 710}}, client},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT fit = ClientBesideDockedWindows(client, c.docked);
        EXPECT_EQ(fit.left, c.fit.left);
        EXPECT_EQ(fit.top, c.fit.top);
        EXPECT_EQ(fit.right, c.fit.right);
        EXPECT_EQ(fit.bottom, c.fit.bottom);
    }
}

TEST(MainFrameCaptionLine, TheLabelAndABlankStandBeforeTheCaption) {
    EXPECT_EQ(MakeCaptionLine("Project:", "Holiday*"), "Project: Holiday*");
    // Without the label's string the line is the caption alone.
    EXPECT_EQ(MakeCaptionLine("", "Holiday*"), "Holiday*");
}

// ---- the open-project list -------------------------------------------------------

struct RecordingIni {
    // The callbacks capture this recorder by address, so it must live as long as the writer made
    // here is in use.
    OpenProjectListWriter Writer() {
        OpenProjectListWriter w;
        w.deleteSection = [this](const std::string& s) { log.push_back("delete " + s); };
        // The attempt is logged before the answer is given, so a refused write still shows in the
        // log.
        w.writeText = [this](const std::string& s, const std::string& k, const std::string& v) {
            log.push_back(s + "/" + k + "=" + v);
            return v != refuse;
        };
        w.writeInt = [this](const std::string& s, const std::string& k, int v) {
            log.push_back(s + "/" + k + "=" + std::to_string(v));
            return true;
        };
        return w;
    }
    // All three callbacks add to this one list, so the order between the delete, the file entries
    // and the count can be checked as well.
    std::vector<std::string> log;
    std::string refuse;
};

TEST(MainFrameOpenProjects, EachNamedDocumentIsWrittenWithARunningNumber) {
    RecordingIni ini;
    // With no documents the section is still deleted and a count of 0 written, so entries from an
    // earlier list do not stay behind.
    EXPECT_TRUE(StoreOpenProjectList("LastOpenProjects", {}, ini.Writer()));
    EXPECT_EQ(ini.log, (std::vector<std::string>{"delete LastOpenProjects", "LastOpenProjects/count=0"}));

    // An unnamed document is skipped; a refused write does not count.
    RecordingIni refusing;
    // The number moves on only after an accepted write. b.mvp is refused as file1, so c.mvp is
    // written under file1 again and the count is 2. The call as a whole still answers true.
    refusing.refuse = "/movies/b.mvp";
    EXPECT_TRUE(StoreOpenProjectList(
        "S", {{"/movies/a.mvp", nullptr}, {"", nullptr}, {"/movies/b.mvp", nullptr}, {"/movies/c.mvp", nullptr}},
        refusing.Writer()));
    EXPECT_EQ(refusing.log, (std::vector<std::string>{"delete S", "S/file0=/movies/a.mvp", "S/file1=/movies/b.mvp",
                                                      "S/file1=/movies/c.mvp", "S/count=2"}));
}

TEST(MainFrameOpenProjects, AProjectWrittenToAFileIsStoredByItsFolderAndName) {
    ASSERT_TRUE(CreateSampleBase());
    ProjektInfo* pi = CreateProjektLike("trip.mvp", nullptr);
    ASSERT_NE(pi, nullptr);
    std::snprintf(pi->pi_DirName, sizeof pi->pi_DirName, "%s", "/home/u/movies");
    // Until the saved flag is set, the path given with the document is used, even though the
    // project already has a folder. Once it is set, the name is put together from the project's
    // folder, a slash and the project's name.
    EXPECT_EQ(OpenProjectFileName({"/old/place.mvp", pi}), "/old/place.mvp");
    SetProjectSavedFlag(pi, 1);
    EXPECT_EQ(OpenProjectFileName({"/old/place.mvp", pi}), std::string("/home/u/movies/") + GetProjektName(pi));
    // The project is deleted while the sample base it was created under still exists.
    DeleteProjekt(pi);
    ReleaseSampleBase();
}

// ---- the window --------------------------------------------------------------------

// The application's services with a layout manager.
class ManagerServices : public MainFrameLayoutServices {
public:
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    // A plain pointer that owns nothing. It is null until StartLayout points it at the fixture's
    // manager.
    ILayoutWndManager* manager = nullptr;
};

// The close services that refuse the close at once, so that the test sees
// whether the frame's close ran.
class RefusingClose : public IMainFrameCloseServices {
public:
    // Answering true makes the frame refuse the close, and the count rises on either answer, so a
    // test can tell a refused close from one that never reached the frame.
    bool IsDiscModuleBusy() override {
        ++asked;
        return refuse;
    }
    int asked = 0;
    bool refuse = true;
};

// Opens the layout frame on the headless screen, with or without a layout manager behind it. A
// test that wants a layout calls StartLayout before Open, because Open joins the frame to the
// layout. TearDown takes things down in the opposite order: the frame, then the manager, then the
// handlers and the monitor list that tests may have replaced.
class MainFrameLayoutWindow : public MainFrameWindowFixture<CMainFrameLayoutWnd> {
protected:
    void SetUp() override {
        MainFrameWindowFixture::SetUp();
        // Several tests install their own monitors, so the list found here is kept and put back in
        // TearDown.
        monitors_ = plat::ui::GetMonitors();
        GenerateSkin();
        // The statistics outlive a test, and the help test expects an exact count of uses.
        vidcraft::ResetFeatureUseStatistics();
    }
    void TearDown() override {
        // The frame's window is registered with the manager, so the frame has to go while the
        // manager still exists.
        frame.reset();
        if (manager) {
            // The fixture's services hold a plain pointer to the manager. The program's own
            // services are installed again before the manager is destroyed, so nothing asks for it
            // afterwards.
            layout::InstallLayoutServices(&MainFrameLayout());
            manager.reset();
        }
        // The help handler and the close services belong to the body of the test that set them and
        // are gone by now, so both hooks are cleared.
        AfxSetHelpHandler(nullptr);
        SetMainFrameCloseServices(nullptr);
        MainFrameWindowFixture::TearDown();
        plat::ui::SetMonitors(monitors_);
    }
    // A layout manager whose current layout keeps `clientMinimum` for the
    // main frame; the explorer is in it too and may have the focus.
    void StartLayout(LayoutSize clientMinimum, int32_t options = LAYOUT_OPT_EMBEDDED, int32_t frameFlags = 0,
                     _tLayoutWndID focus = 0) {
        // Describes a layout of two windows, of which only the main frame gets a minimum size and
        // flags from the caller. The window count must agree with the entries filled in below.
        _tLayoutDescription d;
        d.name = "edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = options;
        d.visibleWindows =
            LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_MDICLIENT | LAYOUT_WINDOW_VISIBLE_EXPLORER;
        d.allowedWindows = 0xFFFF;
        d.defaultFocus = focus;
        d.windowCount = 2;
        d.windows[0].id = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
        // This is a minimum for the client area, not for the window; the frame adds its own
        // borders before it limits a drag.
        d.windows[0].minSize = clientMinimum;
        d.windows[0].flags = frameFlags;
        d.windows[1].id = LAYOUT_WINDOW_VISIBLE_EXPLORER;
        manager = std::make_unique<CLayoutWndManager>();
        manager->Init({d}, LAYOUT_NUM_EDIT);
        ASSERT_NE(manager->GetCurrentLayout(), nullptr);
        // Ownership stays with the fixture's manager member; the services only borrow it.
        services.manager = manager.get();
        layout::InstallLayoutServices(&services);
    }
    // The frame as start-up makes it: joined to the layout.
    bool Open() {
        // The fixture's own Open is called by its qualified name because this one hides it. If it
        // fails, the frame is not joined to the layout.
        if (!MainFrameWindowFixture::Open()) return false;
        frame->JoinLayout();
        return true;
    }
    RECT WindowRect() const {
        RECT r{};
        ::GetWindowRect(frame->m_hWnd, &r);
        return r;
    }
    // One step of a drag of the sizing border: the rectangle the frame answers.
    RECT Sizing(UINT edge, RECT proposed) {
        // WM_SIZING passes a pointer to the rectangle, and the frame writes its limits straight
        // into it. The parameter is a copy, so the caller's rectangle is untouched and the changed
        // one is returned.
        EXPECT_EQ(frame->SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed)), TRUE);
        return proposed;
    }

    ManagerServices services;
    std::unique_ptr<CLayoutWndManager> manager;
    std::vector<plat::ui::Monitor> monitors_;
};

TEST_F(MainFrameLayoutWindow, OpensAtTheOriginWithinTheWorkAreaAndJoinsTheLayout) {
    // With a work area of 1280 by 1024 the frame takes 1024 by 768. One of 800 by 570 is smaller
    // in both directions, so the frame shrinks to exactly that.
    const struct {
        RECT work;
        RECT expected;
    } cases[] = {
        {{0, 0, 1280, 1024}, {0, 0, 1024, 768}},
        {{0, 0, 800, 570}, {0, 0, 800, 570}},
    };
    for (const auto& c : cases) {
        plat::ui::Monitor m;
        m.area = RECT{0, 0, 1280, 1024};
        m.work = c.work;
        m.primary = true;
        plat::ui::SetMonitors({m});
        // StartLayout has not run yet, so these openings also show that joining the layout works
        // when the test has supplied no manager.
        ASSERT_TRUE(Open());
        const RECT r = WindowRect();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // The size is chosen when the window is made, so each monitor set needs a new frame.
        frame.reset();
    }
    StartLayout(LayoutSize{400, 300});
    ASSERT_TRUE(Open());
    EXPECT_EQ(manager->FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME), frame.get());
    EXPECT_EQ(frame->GetLayoutName(), "MainFrame");
    frame.reset();
    // The window gone: the manager no longer knows it.
    EXPECT_EQ(manager->FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME), nullptr);
}

TEST_F(MainFrameLayoutWindow, AShrinkBelowTheLayoutsMinimumKeepsTheEdgeThatIsNotDragged) {
    StartLayout(LayoutSize{600, 450});
    ASSERT_TRUE(Open());
    RECT frameRect = WindowRect(), client{};
    ::GetWindowRect(frame->m_hWndMDIClient, &client);
    // The expected minimum is worked out from the real window and its MDI client, so the test does
    // not depend on how thick the borders and bars are.
    const SIZE minimum = MinimumFrameSize(SIZE{600, 450}, frameRect, client);
    // The borders must add something in both directions. Otherwise a frame that took the client
    // minimum for its own would pass unnoticed.
    ASSERT_GT(minimum.cx, 600);
    ASSERT_GT(minimum.cy, 450);

    // Growth first (the last size is then known), never limited.
    RECT grown = Sizing(WMSZ_BOTTOMRIGHT, RECT{0, 0, 1000, 740});
    EXPECT_EQ(grown.right, 1000);
    EXPECT_EQ(grown.bottom, 740);
    // Shrinking by the left edge: the right edge stays, the left comes back.
    RECT left = Sizing(WMSZ_LEFT, RECT{700, 0, 1000, 740});
    EXPECT_EQ(left.right, 1000);
    // The proposed width was only 300, so the left side is moved back until the frame is exactly
    // the minimum wide.
    EXPECT_EQ(left.left, 1000 - minimum.cx);
    // By the top edge: the bottom stays.
    RECT top = Sizing(WMSZ_TOP, RECT{0, 500, 1000, 740});
    EXPECT_EQ(top.bottom, 740);
    // The height was still 740 after the step before, so the proposed 240 is a shrink and is
    // limited. The width returning to 1000 is growth and passes.
    EXPECT_EQ(top.top, 740 - minimum.cy);
}

TEST_F(MainFrameLayoutWindow, WithoutALayoutManagerTheSizesAndButtonsAreLeftAlone) {
    ASSERT_TRUE(Open());
    // A first step is never limited, so this one only gives the frame a last size. Without it the
    // narrow step that follows would prove nothing.
    Sizing(WMSZ_BOTTOMRIGHT, RECT{0, 0, 1000, 740});
    const RECT small = Sizing(WMSZ_RIGHT, RECT{0, 0, 120, 740});
    EXPECT_EQ(small.right, 120);

    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd, nullptr));
    CCmdUI ui;
    ui.m_nID = ID_MAIN_RESTORE;
    ui.m_pOther = &button;
    // The frame is not maximised, so with a layout its update would hide the restore button.
    // Without a manager the update is still taken, but the button stays as it was.
    EXPECT_TRUE(ui.DoUpdate(frame.get(), false));
    EXPECT_TRUE(Shown(button));
}

TEST_F(MainFrameLayoutWindow, AMaximisedFrameCoversTheWorkAreaOfItsMonitor) {
    plat::ui::Monitor primary, second;
    primary.area = RECT{0, 0, 1280, 1024};
    primary.work = RECT{0, 0, 1280, 994};  // a panel at the bottom
    primary.primary = true;
    second.area = RECT{1280, 0, 2560, 1024};
    second.work = RECT{1280, 30, 2560, 1024};  // a panel at the top
    plat::ui::SetMonitors({primary, second});
    ASSERT_TRUE(Open());
    const struct {
        POINT at;
        RECT work;
    } cases[] = {{{0, 0}, primary.work}, {{1400, 100}, second.work}};
    // The frame is restored first because the second round starts from one that is still
    // maximised. It is then moved before maximising: x = 1400 lies past 1280, on the second
    // monitor, so that monitor's work area with its top at 30 is expected.
    for (const auto& c : cases) {
        ::ShowWindow(frame->m_hWnd, SW_RESTORE);
        ::SetWindowPos(frame->m_hWnd, nullptr, c.at.x, c.at.y, 800, 600, SWP_NOZORDER);
        ::ShowWindow(frame->m_hWnd, SW_MAXIMIZE);
        const RECT r = WindowRect();
        EXPECT_EQ(r.left, c.work.left) << c.at.x;
        EXPECT_EQ(r.top, c.work.top) << c.at.x;
        EXPECT_EQ(r.right, c.work.right) << c.at.x;
        EXPECT_EQ(r.bottom, c.work.bottom) << c.at.x;
    }
}

TEST_F(MainFrameLayoutWindow, TheCaptionButtonsShowWhatTheirCommandWouldDo) {
    StartLayout(LayoutSize{400, 300});
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    CWnd maximize, restore;
    ASSERT_TRUE(maximize.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd, nullptr));
    ASSERT_TRUE(restore.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd, nullptr));
    // Sends both command updates through the frame, with each button as the control to update, and
    // answers whether maximise and restore are shown, in that order.
    auto update = [&] {
        for (auto [id, button] : {std::pair{ID_MAIN_MAXIMIZE, &maximize}, std::pair{ID_MAIN_RESTORE, &restore}}) {
            CCmdUI ui;
            ui.m_nID = static_cast<UINT>(id);
            ui.m_pOther = button;
            EXPECT_TRUE(ui.DoUpdate(frame.get(), false)) << id;
        }
        return std::pair{Shown(maximize), Shown(restore)};
    };
    EXPECT_EQ(update(), (std::pair{true, false}));
    // The maximise command maximises the frame; then only restore is offered.
    frame->SendMessage(WM_COMMAND, ID_MAIN_MAXIMIZE, 0);
    EXPECT_TRUE(::IsZoomed(frame->m_hWnd));
    EXPECT_EQ(update(), (std::pair{false, true}));
    frame->SendMessage(WM_COMMAND, ID_MAIN_RESTORE, 0);
    EXPECT_FALSE(::IsZoomed(frame->m_hWnd));
    EXPECT_EQ(update(), (std::pair{true, false}));

    // The minimise button's update is taken and changes nothing.
    CCmdUI minimise;
    minimise.m_nID = CMainFrame::kMinimiseCommand;
    // The maximise button is visible at this point, so an update that hid the control it was given
    // would be noticed.
    minimise.m_pOther = &maximize;
    // The true asks for the control to be disabled when no handler is found; the true answer shows
    // that the frame has one.
    EXPECT_TRUE(minimise.DoUpdate(frame.get(), true));
    EXPECT_TRUE(Shown(maximize));
}

// The same command on the main frame alone: its own row lays the frame over
// the whole monitor, unmaximised (the layout window's row comes first).
TEST_F(MainFrameLayoutWindow, ThePlainFramesFullScreenRowCoversItsMonitor) {
    auto plain = std::make_unique<CMainFrame>();
    ASSERT_TRUE(plain->LoadFrame());
    // Posted rather than sent, so the command runs from the message queue when Pump empties it.
    ASSERT_TRUE(::PostMessage(plain->m_hWnd, WM_COMMAND, CMainFrame::kFullScreenCommand, 0));
    Pump();
    RECT r{};
    ::GetWindowRect(plain->m_hWnd, &r);
    // The whole monitor area is the measure here, not the work area that a maximised frame takes.
    const RECT area = plat::ui::GetMonitors().front().area;
    EXPECT_FALSE(::IsZoomed(plain->m_hWnd));
    EXPECT_EQ(Width(r), Width(area));
    EXPECT_EQ(Height(r), Height(area));
}

TEST_F(MainFrameLayoutWindow, AnAlwaysMaximisedFrameHidesBothCaptionButtons) {
    StartLayout(LayoutSize{400, 300}, LAYOUT_OPT_EMBEDDED, LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED);
    ASSERT_TRUE(Open());
    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd, nullptr));
    // The button is shown again in every round. Left hidden by the first command, it would let the
    // second pass without doing anything.
    for (int id : {ID_MAIN_MAXIMIZE, ID_MAIN_RESTORE}) {
        ::ShowWindow(button.m_hWnd, SW_SHOW);
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(id);
        ui.m_pOther = &button;
        ui.DoUpdate(frame.get(), false);
        EXPECT_FALSE(Shown(button)) << id;
    }
}

// A layout window inside the frame that notes the system commands it gets,
// with a control inside it that can hold the focus.
class ExplorerStandIn : public CWnd, public CLayoutWnd {
public:
    // Registers with the layout only after both windows exist, so a failed creation leaves nothing
    // registered.
    bool Make(CWnd& parent, ILayoutWndManager* manager) {
        if (!CreateEx(0, nullptr, "explorer", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent.m_hWnd, nullptr) ||
            !control.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, m_hWnd, nullptr))
            return false;
        RegisterWithLayout("Explorer", LAYOUT_WINDOW_VISIBLE_EXPLORER, manager, true);
        return true;
    }
    ~ExplorerStandIn() override {
        control.DestroyWindow();
        DestroyWindow();
        Unregister();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SYSCOMMAND) {
            commands.push_back(static_cast<UINT>(wParam & 0xFFF0));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CWnd control;
    std::vector<UINT> commands;
};

TEST_F(MainFrameLayoutWindow, TheCaptionCommandGoesToTheFocusedLayoutWindowWhenTheLayoutSaysSo) {
    for (const bool toFocus : {false, true}) {
        StartLayout(LayoutSize{400, 300},
                    LAYOUT_OPT_EMBEDDED | (toFocus ? CMainFrameLayoutWnd::kOptionCaptionToFocusWindow : 0));
        ASSERT_TRUE(Open());
        frame->ShowWindow(SW_SHOW);
        {
            // The inner block ends the explorer's life, and so its place in the layout, before its
            // parent frame and the manager are taken down.
            ExplorerStandIn explorer;
            ASSERT_TRUE(explorer.Make(*frame, manager.get()));
            ::SetFocus(explorer.control.m_hWnd);
            // The focus is on a control inside the explorer, so the frame has to find the layout
            // window around it, not just compare the focused window.
            frame->SendMessage(WM_COMMAND, ID_MAIN_MAXIMIZE, 0);
            // The explorer is maximised in the layout, or else the frame.
            EXPECT_EQ(explorer.commands, toFocus ? std::vector<UINT>{SC_MAXIMIZE} : std::vector<UINT>{}) << toFocus;
            EXPECT_EQ(::IsZoomed(frame->m_hWnd) != FALSE, !toFocus) << toFocus;
        }
        // The next round builds another layout, so the frame goes first, then the services' link
        // to the manager, then the manager itself, as in TearDown.
        frame.reset();
        layout::InstallLayoutServices(&MainFrameLayout());
        manager.reset();
    }
}

TEST_F(MainFrameLayoutWindow, ActivationGivesTheFocusToTheLayoutsFocusWindow) {
    // The explorer is named as the layout's default focus; it is the window that activation is
    // expected to focus.
    StartLayout(LayoutSize{400, 300}, LAYOUT_OPT_EMBEDDED, 0, LAYOUT_WINDOW_VISIBLE_EXPLORER);
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    ExplorerStandIn explorer;
    ASSERT_TRUE(explorer.Make(*frame, manager.get()));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const struct {
        UINT state;
        HWND otherWindow;
        bool focused;
    } cases[] = {
        {WA_ACTIVE, nullptr, true},
        {WA_CLICKACTIVE, other.m_hWnd, true},
        // Losing the activation to another window leaves the focus alone.
        {WA_INACTIVE, other.m_hWnd, false},
    };
    // Each round first puts the focus on the explorer's inner control. A change is then visible as
    // the focus moving to the explorer itself, and no change as it staying on the control.
    for (const auto& c : cases) {
        ::SetFocus(explorer.control.m_hWnd);
        frame->SendMessage(WM_ACTIVATE, c.state, reinterpret_cast<LPARAM>(c.otherWindow));
        EXPECT_EQ(::GetFocus() == explorer.m_hWnd, c.focused) << c.state;
    }
    // A minimised frame keeps the focus where it is.
    ::ShowWindow(frame->m_hWnd, SW_SHOWMINIMIZED);
    ::SetFocus(explorer.control.m_hWnd);
    // The high word of WM_ACTIVATE's wParam tells that the window is minimised, so the 1 makes
    // this an activation of a minimised frame.
    frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    EXPECT_NE(::GetFocus(), explorer.m_hWnd);
}

// Notes which of its windows heard the display change without top-most windows.
class DisplayListener : public CWnd {
public:
    DisplayListener(std::vector<std::string>& heard, std::string name) : heard_(heard), name_(std::move(name)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Registering the same string gives the same message number throughout the session, so the
        // listener and the sender agree without sharing a constant.
        static const UINT noTopMost = ::RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
        if (message == noTopMost) heard_.push_back(name_);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // Both listeners write to the test's one list, which is what makes their order visible. The
    // list must outlive them.
    std::vector<std::string>& heard_;
    std::string name_;
};

TEST_F(MainFrameLayoutWindow, ADisplayChangeReachesTheChildWindowsInnermostFirst) {
    ASSERT_TRUE(Open());
    std::vector<std::string> heard;
    DisplayListener outer(heard, "outer"), inner(heard, "inner");
    ASSERT_TRUE(outer.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 50, 50, frame->m_hWnd, nullptr));
    ASSERT_TRUE(inner.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, outer.m_hWnd, nullptr));
    frame->SendMessage(WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    // An exact match also shows that each window hears the message once, although one is nested in
    // the other.
    EXPECT_EQ(heard, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(MainFrameLayoutWindow, TheHelpCommandsCountOneUseAndAskTheApplication) {
    // Stands for the application, whose help requests end up in the handler installed below
    // instead of opening a help viewer.
    CWinApp app;
    std::vector<std::pair<DWORD_PTR, UINT>> asked;
    AfxSetHelpHandler([&](DWORD_PTR data, UINT command) { asked.emplace_back(data, command); });
    ASSERT_TRUE(Open());
    // Each command is pumped before the next is posted, so the requests are recorded in this order
    // and can be checked by index.
    for (UINT id : {kHelpFirstPageCommand, kHelpShowCommand, kHelpIndexCommand, kHelpTopicCommand}) {
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, id, 0));
        Pump();
    }
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].first, 0u);  // the start page
    EXPECT_EQ(asked[1], (std::pair<DWORD_PTR, UINT>{HID_BASE_RESOURCE + CMainFrame::kResourceId, HELP_CONTEXT}));
    EXPECT_EQ(asked[2].first, 0u);
    EXPECT_EQ(asked[3], (std::pair<DWORD_PTR, UINT>{kHelpTopicOfCommand, HELP_CONTEXT}));
    // All four commands count under the same entry, and SetUp cleared the statistics, so the total
    // is exactly 4.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "RunWindowsHelp_BUTTON"), 4);
    // The frame is destroyed here while the application object and the list are still alive;
    // TearDown would run only after both are gone.
    frame.reset();
}

TEST_F(MainFrameLayoutWindow, TheCloseGoesOnToTheFramesOwnClose) {
    RefusingClose close;
    SetMainFrameCloseServices(&close);
    StartLayout(LayoutSize{400, 300});
    ASSERT_TRUE(Open());
    // Refused by the frame's first step: the layout side did not swallow it.
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0));
    Pump();
    EXPECT_EQ(close.asked, 1);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    // Allowed: the window goes, and with it its place in the layout.
    close.refuse = false;
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0));
    Pump();
    EXPECT_EQ(close.asked, 2);
    // The window is destroyed, but the C++ object is still held by the fixture, so its cleared
    // handle can be read.
    EXPECT_EQ(frame->m_hWnd, nullptr);
    EXPECT_EQ(manager->FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME), nullptr);
}

TEST_F(MainFrameLayoutWindow, TheTitleReachesTheTitleControlsOfEveryWindow) {
    ASSERT_TRUE(Open());
    // A preview's dialog stand-in with its title controls, one nested deeper.
    CWnd dialog, panel, line, disc, disc2, current, other;
    // A popup without a parent is not a child of the frame, so the update has to search other
    // top-level windows too, and their nested children.
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "monitor", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 300, 200, dialog.m_hWnd, nullptr));
    const struct {
        CWnd* window;
        CWnd* parent;
        int id;
    } controls[] = {{&line, &panel, kCaptionLineControl}, {&disc, &dialog, kDiscFileTitleControl},
                    {&current, &panel, kCurrentProjectTitleControl}, {&disc2, &panel, kDiscFileTitleControl2},
                    {&other, &dialog, 1215}};
    // For a child window the menu argument carries the control's id. All controls start with the
    // text "unchanged", so a title set to empty can be told from one that was never touched.
    for (const auto& c : controls)
        ASSERT_TRUE(c.window->CreateEx(0, nullptr, "unchanged", WS_CHILD, 0, 0, 10, 10, c.parent->m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id))));
    frame->UpdateTitle();
    auto text = [](CWnd& w) {
        char buffer[256] = {};
        ::GetWindowText(w.m_hWnd, buffer, sizeof buffer);
        return std::string(buffer);
    };
    const std::string label = LoadStringTemp(kStringProjectLabel);
    // Makes sure that the label was really loaded; with an empty one the line would be the caption
    // alone and the next check would prove less.
    EXPECT_EQ(label, "Project:");
    EXPECT_EQ(text(line), MakeCaptionLine(label, GetProjectCaption()));
    // No disc project and no current movie: empty titles.
    EXPECT_EQ(text(disc), "");
    EXPECT_EQ(text(disc2), "");
    EXPECT_EQ(text(current), "");
    EXPECT_EQ(text(other), "unchanged");

    // A renamed movie refreshes the titles through the model's services.
    ASSERT_TRUE(frame->BecomeMainFrame());
    ASSERT_TRUE(CreateSampleBase());
    GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
    FrameProjectServices projects;
    SetProjectServices(&projects);
    ProjektInfo* pi = CreateProjektLike("Holiday", nullptr);
    ASSERT_NE(pi, nullptr);
    pi->pi_View = reinterpret_cast<void*>(1);  // shown, so it is the current project
    SetProjektFileName(pi, "/movies/Summer: trip.mvp");
    // The title is made from the file name: the folder and the extension go, and so does the
    // colon, which leaves "Summer trip".
    EXPECT_EQ(text(current), "Summer trip");
    EXPECT_EQ(text(line), MakeCaptionLine(label, GetProjectCaption()));
    // The made-up view pointer is taken out before the project is deleted, so nothing can use it
    // as a real view.
    pi->pi_View = nullptr;
    DeleteProjekt(pi);
    // The services object is a local of this test, so the model must let go of it before the test
    // ends.
    SetProjectServices(nullptr);
    ReleaseSampleBase();
}

TEST_F(MainFrameLayoutWindow, TheFrameRectangleIsReadAndSetThroughTheMainFrame) {
    RECT r{1, 2, 3, 4};
    // No main frame has been set up yet, so both calls must fail instead of using a missing
    // window.
    EXPECT_FALSE(GetMainFrameRect(&r));
    EXPECT_FALSE(SetMainFrameRect(RECT{10, 20, 500, 400}));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(frame->BecomeMainFrame());
    EXPECT_FALSE(GetMainFrameRect(nullptr));
    EXPECT_TRUE(SetMainFrameRect(RECT{10, 20, 510, 420}));
    // The test itself never shows the frame, so setting the rectangle must be able to leave it
    // visible.
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    ASSERT_TRUE(GetMainFrameRect(&r));
    // The values are the sides of a rectangle, not a position and a size: the frame set here is
    // 500 wide and 400 high.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 510);
    EXPECT_EQ(r.bottom, 420);
}

}  // namespace main_frame_layout_test
