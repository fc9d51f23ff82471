// The program-wide map of draw-mode windows with windows of the tests' own:
// one window per key shared by the views, one reference per view, moved into
// the active view, destroyed with the last view; lookups that refuse.
#include "app/views/tests/view_test_support.h"

#include "app/preview/transport_services.h"
#include "app/views/view_refresh.h"
#include "platform/gdi/gdi.h"

namespace view_test {
namespace {

using DrawModeWindowMap = ViewFixture;

// The reference count follows the views: 1 after the first CreateDrawModeWindows, 2 after the
// second, with the same object behind both. The window stays a child of the view that made it, so
// the second call changes the count and not the parent or owner.
TEST_F(DrawModeWindowMap, TheFirstViewMakesTheArrangerOnceAndLaterViewsOnlyTakeAReference) {
    CWem4View* first = ShowMovie("Holiday");
    CreateDrawModeWindows(first);
    // The storyboard's class cannot be made: its key stays out of the map.
    ASSERT_EQ(DrawModeWindowCount(), 1);
    // Fetched once and kept across the second view's call, so the later count of 2 is read from
    // the very object the first view made.
    FakeDrawModeWindow* arranger = Arranger();
    ASSERT_NE(arranger, nullptr);
    EXPECT_EQ(arranger->Refs(), 1u);
    EXPECT_EQ(::GetParent(arranger->GetHwnd()), first->m_hWnd);
    EXPECT_EQ(arranger->owner, first->m_hWnd);

    CWem4View* second = ShowMovie("Trip");
    CreateDrawModeWindows(second);
    // Still one window made and one create entry in the log: the second call found the key already
    // in the map.
    EXPECT_EQ(Choice().made, 1);
    EXPECT_EQ(arranger->Refs(), 2u);
    EXPECT_EQ(Log(), std::vector<std::string>{"arranger create 0"});

    // Draw modes 0 and 2 show the same window; mode 1 has none.
    IDrawModeWindow* zero = nullptr;
    IDrawModeWindow* two = nullptr;
    IDrawModeWindow* one = nullptr;
    EXPECT_EQ(FindDrawModeWindow(first, 0, &zero), S_OK);
    EXPECT_EQ(FindDrawModeWindow(first, 2, &two), S_OK);
    EXPECT_EQ(zero, two);
    EXPECT_EQ(FindDrawModeWindow(first, 1, &one), E_FAIL);
    EXPECT_EQ(one, nullptr);
    // A successful lookup hands its caller a reference. Here modes 0 and 2 gave two on the same
    // object, so both must be released before the count is back at the 2 held by the views.
    zero->Release();
    two->Release();
    EXPECT_EQ(arranger->Refs(), 2u);
}

// The creation failure is forced through the fixture's choice. The half-made object must also be
// gone: Alive() at 0 shows that no reference to it was left behind, not merely that the map has no
// entry.
TEST_F(DrawModeWindowMap, AWindowThatCannotBeMadeLeavesItsKeyOut) {
    Choice().failArrangerCreate = true;
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    EXPECT_EQ(DrawModeWindowCount(), 0);
    EXPECT_EQ(FakeDrawModeWindow::Alive(), 0);
    IDrawModeWindow* found = nullptr;
    EXPECT_EQ(FindDrawModeWindow(view, 0, &found), E_FAIL);
    SwitchDrawModeWindow(view, 0, true);  // nothing to show, nothing fails
}

// Both windows are created while Holiday is the first view, so they are its children and Trip
// holds nothing but references. Closing Holiday must therefore move them out before its window is
// destroyed, since Windows destroys child windows together with their parent.
TEST_F(DrawModeWindowMap, ClosingOneOfTwoProjectsDetachesTheWindowsAndTheLastDestroysThem) {
    Choice().storyboard = true;
    // Row 1 gives draw mode 1 the storyboard window, while row 0 has 0 as its second word and
    // shows the arranger. With storyboard creation switched on above, the map holds two keys
    // instead of one.
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x2, kDrawModeStoryboardWindow}, {0, 0}, {0, 0}}});
    CWem4View* holiday = ShowMovie("Holiday");
    CWem4View* trip = ShowMovie("Trip");
    CreateDrawModeWindows(holiday);
    CreateDrawModeWindows(trip);
    ASSERT_EQ(DrawModeWindowCount(), 2);
    auto* storyboard = static_cast<FakeDrawModeWindow*>(PeekDrawModeWindow(1));
    ASSERT_NE(storyboard, nullptr);
    FakeDrawModeWindow* arranger = Arranger();
    Log().clear();

    // Holiday closes while the windows live in its view.
    CloseView(holiday);
    // Each count falls from 2 to 1, which is Trip's share. A window without a parent must not keep
    // WS_CHILD, so the style is checked along with the parent, and the owner must no longer name
    // the closed view.
    for (FakeDrawModeWindow* w : {arranger, storyboard}) {
        EXPECT_EQ(w->Refs(), 1u);
        EXPECT_EQ(::GetParent(w->GetHwnd()), nullptr);
        EXPECT_FALSE(w->IsVisible());
        EXPECT_EQ(::GetWindowLongPtr(w->GetHwnd(), GWL_STYLE) & WS_CHILD, 0);
        EXPECT_EQ(w->owner, nullptr);
    }
    const std::vector<std::string> closing = {
        "arranger revoke drop", "arranger forget parent", "storyboard revoke drop", "storyboard forget parent",
        "arranger register drop", "storyboard register drop"};
    // The comparison fixes the order: both windows revoke their drop registration and forget the
    // parent before either one registers again.
    EXPECT_EQ(Log(), closing);

    // Trip's view takes them when it becomes active.
    Log().clear();
    // With false the windows stay detached, although Trip holds references to them. The call with
    // true is what reparents them, restores WS_CHILD and sets the new owner.
    AttachDrawModeWindows(trip, false);
    EXPECT_EQ(::GetParent(arranger->GetHwnd()), nullptr);
    AttachDrawModeWindows(trip, true);
    for (FakeDrawModeWindow* w : {arranger, storyboard}) {
        EXPECT_EQ(::GetParent(w->GetHwnd()), trip->m_hWnd);
        EXPECT_NE(::GetWindowLongPtr(w->GetHwnd(), GWL_STYLE) & WS_CHILD, 0);
        EXPECT_EQ(w->owner, trip->m_hWnd);
    }
    // Trip shows draw mode 0: the arranger, not the storyboard.
    EXPECT_TRUE(arranger->IsVisible());
    EXPECT_FALSE(storyboard->IsVisible());
    EXPECT_EQ(Log(), (std::vector<std::string>{"arranger parent changed", "storyboard parent changed"}));

    // The last view destroys both and empties the map; the next project makes them again.
    CloseView(trip);
    EXPECT_EQ(DrawModeWindowCount(), 0);
    EXPECT_EQ(FakeDrawModeWindow::Alive(), 0);
    CWem4View* next = ShowMovie("Next");
    CreateDrawModeWindows(next);
    EXPECT_EQ(DrawModeWindowCount(), 2);
    // Two windows for Holiday and Trip together, then two more for Next: the emptied map has
    // nothing to reuse.
    EXPECT_EQ(Choice().made, 4);
}

// The last argument of SwitchDrawModeWindow decides whether the windows are told; showing and
// hiding happen either way. What counts as a switch is a change of window, not of mode number.
TEST_F(DrawModeWindowMap, SwitchingNotifiesOnlyARealSwitch) {
    Choice().storyboard = true;
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x2, kDrawModeStoryboardWindow}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    auto* storyboard = static_cast<FakeDrawModeWindow*>(PeekDrawModeWindow(1));
    FakeDrawModeWindow* arranger = Arranger();
    // Brings the arranger up as the starting point. Whatever this first switch logs is cleared, so
    // the checks below see their own entries alone.
    SwitchDrawModeWindow(view, 0, true);
    EXPECT_TRUE(arranger->IsVisible());
    Log().clear();

    // The mode already shown: nobody hears of it.
    SwitchDrawModeWindow(view, 2, true);
    // Mode 2 resolves to the arranger just as mode 0 does, so going from 0 to 2 changes the number
    // but not the window.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(arranger->IsVisible());

    // The storyboard's mode: shown, the arranger hidden, the storyboard told, then the arranger it replaced.
    SwitchDrawModeWindow(view, 1, true);
    EXPECT_TRUE(storyboard->IsVisible());
    EXPECT_FALSE(arranger->IsVisible());
    // Both windows get the same pair, new window then old one, and the newly shown window hears it
    // first.
    EXPECT_EQ(Log(), (std::vector<std::string>{"storyboard told storyboard after arranger",
                                               "arranger told storyboard after arranger"}));

    // Back without notification.
    Log().clear();
    SwitchDrawModeWindow(view, 0, false);
    EXPECT_TRUE(arranger->IsVisible());
    EXPECT_TRUE(Log().empty());

    // With it, the storyboard left behind hears of it too.
    SwitchDrawModeWindow(view, 1, false);
    // The silent switch still made the storyboard the current window, which is why the next
    // message names it as the one replaced.
    Log().clear();
    SwitchDrawModeWindow(view, 0, true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"arranger told arranger after storyboard",
                                               "storyboard told arranger after storyboard"}));
    CloseView(view);
}

// Holiday's call comes first and makes the arranger its child; Trip merely adds a reference.
// Lookups go by the container the window sits in, so holding a reference is not enough for Trip to
// find it.
TEST_F(DrawModeWindowMap, AWindowOfAnotherContainerIsNotFound) {
    CWem4View* holiday = ShowMovie("Holiday");
    CWem4View* trip = ShowMovie("Trip");
    CreateDrawModeWindows(holiday);
    CreateDrawModeWindows(trip);
    IDrawModeWindow* found = nullptr;
    EXPECT_EQ(FindDrawModeWindow(trip, 0, &found), E_FAIL);  // it lives in Holiday's view
    EXPECT_FALSE(IsInViewContainer(trip, Arranger()));
    EXPECT_TRUE(IsInViewContainer(holiday, Arranger()));
    EXPECT_EQ(GetDrawModeWnd(trip, 0), nullptr);
    EXPECT_EQ(GetDrawModeDC(trip, 0), nullptr);
    PlaceDrawModeWindows(trip);
    // Placing from Trip must not move a window that sits in Holiday. The empty list also shows
    // that CreateDrawModeWindows by itself recorded no move.
    EXPECT_TRUE(Arranger()->moves.empty());
}

TEST_F(DrawModeWindowMap, LookupsRefuseNullOutputsAndProjectsWithoutAView) {
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    ProjektInfo* pi = view->GetProject();
    ProjektParams p = VirtualParams("Unshown");
    // Created directly instead of through ShowMovie, so the project exists but has no view to
    // search.
    ProjektInfo* unshown = CreateProjekt(&p, 0);
    IDrawModeWindow* window = nullptr;
    IDrawModeWindowHandler* handler = nullptr;
    IDrawModeWindowNotification* notification = nullptr;
    IDrawModeWindowMouseHandler* mouse = nullptr;
    // The calls run while the array is being filled, in the order of the rows, and the loop merely
    // compares the stored results. That is why handler and mouse can be checked for null after it:
    // they show that the refused lookups wrote nothing into their outputs.
    struct Case {
        const char* what;
        HRESULT got;
        HRESULT expected;
    } cases[] = {
        {"find, null out", FindDrawModeWindow(view, 0, nullptr), E_POINTER},
        {"handler, null out", GetDrawModeWindowHandler(view, 0, nullptr), E_POINTER},
        {"notification, null out", GetDrawModeWindowNotification(view, 0, nullptr), E_POINTER},
        {"mouse handler, null out", GetDrawModeWindowMouseHandler(view, 0, nullptr), E_POINTER},
        {"the arranger has no pane handler", GetDrawModeWindowHandler(view, 0, &handler), E_NOINTERFACE},
        {"nor a mouse handler here", GetDrawModeWindowMouseHandler(view, 0, &mouse), E_NOINTERFACE},
        {"project, null project", FindProjectDrawModeWindow(nullptr, &window), E_POINTER},
        {"project, null out", GetProjectDrawModeNotification(pi, nullptr), E_POINTER},
        {"project without a view", GetProjectDrawModeWindow(unshown, &handler), E_FAIL},
        {"project mouse handler without a view", GetProjectDrawModeMouseHandler(unshown, &mouse), E_FAIL},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(mouse, nullptr);
    ASSERT_EQ(GetProjectDrawModeNotification(pi, &notification), S_OK);
    notification->Release();
    ASSERT_EQ(FindProjectDrawModeWindow(pi, &window), S_OK);
    EXPECT_EQ(window, Arranger());
    window->Release();
    // The count is back at the view's single reference, so neither the refusals nor the two
    // released successes left one behind.
    EXPECT_EQ(Arranger()->Refs(), 1u);
}

TEST_F(DrawModeWindowMap, WindowsArePlacedOnTheContainersPlaceHolderElseItsClientArea) {
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    PlaceDrawModeWindows(view);
    // Must stop the test on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(Arranger()->moves.empty());
    RECT client{};
    ::GetClientRect(view->m_hWnd, &client);
    EXPECT_EQ(Arranger()->moves.back().right, client.right);
    EXPECT_EQ(Arranger()->moves.back().bottom, client.bottom);

    CWnd place;
    // For a child window the menu parameter carries the control id, hence the cast. This id is
    // what makes the child the placeholder.
    ASSERT_TRUE(place.CreateEx(0, nullptr, "place", WS_CHILD, 20, 30, 200, 100, view->m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_PLACEHOLDER))));
    // The child's position and size come back as edges in the view's client coordinates: 20 + 200
    // = 220 on the right, 30 + 100 = 130 at the bottom.
    const RECT r = GetDrawModeWindowRect(view);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 220);
    EXPECT_EQ(r.bottom, 130);
    PlaceDrawModeWindows(view);
    EXPECT_EQ(Arranger()->moves.back().left, 20);
    // A change of the screen's layout reaches the view as the registered message: placed again.
    const size_t moves = Arranger()->moves.size();
    // The message is answered with 0 and leads to exactly one more placement of the arranger.
    EXPECT_EQ(view->SendMessage(DisplayChangeNoTopmostMessage(), 0, 0), 0);
    EXPECT_EQ(Arranger()->moves.size(), moves + 1);
    place.DestroyWindow();
}

// The arranger is both a child of the view and a draw-mode window, so a search through both could
// report its text twice. The expected list has it once, and the order of the list is checked too.
TEST_F(DrawModeWindowMap, ControlsAreFoundInTheViewsChildrenAndTheWindowsOnce) {
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    // One text inside the arranger (a child of the view), one in another child of the view.
    CWnd inArranger, holder, inHolder;
    const HMENU id = reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_STATIC_VIP_TEXT));
    ASSERT_TRUE(inArranger.CreateEx(0, nullptr, "a", WS_CHILD, 0, 0, 10, 10, Arranger()->GetHwnd(), id));
    // Created without an id, so the holder itself is no match; it puts the second text one level
    // deeper than the view's direct children.
    ASSERT_TRUE(holder.CreateEx(0, nullptr, "h", WS_CHILD, 0, 0, 10, 10, view->m_hWnd, nullptr));
    ASSERT_TRUE(inHolder.CreateEx(0, nullptr, "b", WS_CHILD, 0, 0, 10, 10, holder.m_hWnd, id));
    std::vector<HWND> found;
    FindControlsInViewWindows(view, IDC_STATIC_VIP_TEXT, found);
    EXPECT_EQ(found, (std::vector<HWND>{inArranger.m_hWnd, inHolder.m_hWnd}));
    // Destroys inHolder's window as well, since it is a child of this one.
    holder.DestroyWindow();
}

// The two functions treat a mode without a window differently: GetViewDC falls back to the window
// of mode 0, while GetViewClientRect falls back to the view itself.
TEST_F(DrawModeWindowMap, TheViewDrawsIntoItsModesWindowAndAStoryboardModeIntoModeZeros) {
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x2, kDrawModeStoryboardWindow}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    ProjektInfo* pi = view->GetProject();
    pi->pi_DrawMode = 1;  // the storyboard's mode, whose window could not be made
    HDC dc = GetViewDC(pi, 0);
    ASSERT_NE(dc, nullptr);
    // A device context is given back with the same project and view index it was asked for.
    ReleaseViewDC(pi, 0, dc);
    EXPECT_EQ(GetViewDC(nullptr, 0), nullptr);
    // The layout's client area: the mode's window when found, else the view's.
    RECT client{};
    GetViewClientRect(view, &client);
    // Mode 1 has no window here, so the width is the view's 640. In mode 0 the arranger is found
    // and its own width of 100 is returned.
    EXPECT_EQ(client.right, 640);
    pi->pi_DrawMode = 0;
    GetViewClientRect(view, &client);
    EXPECT_EQ(client.right, 100);
}

// A preview whose graphics window of slot 1 is the given window.
class SlotOnePreview final : public ITransportServices {
public:
    // Keeps the handle without owning it; the test destroys the window itself.
    explicit SlotOnePreview(HWND window) : window_(window) {}
    bool HandleTransportKeys(MSG*) override { return false; }
    HWND FindGraphicsWindowOfSlot(int slot) override { return slot == 1 ? window_ : nullptr; }

private:
    HWND window_;
};

TEST_F(DrawModeWindowMap, TheSecondViewOfAMovieDrawsIntoThePreviewsSlotOneWindow) {
    CWem4View* view = ShowMovie("Holiday");
    CreateDrawModeWindows(view);
    ProjektInfo* pi = view->GetProject();
    // The count is raised by hand, with no second view window behind it. Valid indexes are then 0
    // and 1, so -1, 2 and 3 must yield no device context.
    pi->pi_ViewCount = 2;
    for (int32_t outside : {-1, 2, 3}) EXPECT_EQ(GetViewDC(pi, outside), nullptr) << outside;
    // No preview window yet: the second view has nothing to draw into.
    EXPECT_EQ(GetViewDC(pi, 1), nullptr);
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, "preview", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr));
    SlotOnePreview answers(preview.m_hWnd);
    // The registered object lives on this test's stack, so the registration has to be taken back
    // before the test returns. The checks in between are EXPECT for that reason: a failing ASSERT
    // would leave early and skip the reset.
    SetTransportServices(&answers);
    HDC dc = GetViewDC(pi, 1);
    EXPECT_NE(dc, nullptr);
    ReleaseViewDC(pi, 1, dc);
    HDC first = GetViewDC(pi, 0);
    EXPECT_NE(first, nullptr) << "view 0 keeps the arranger's window";
    ReleaseViewDC(pi, 0, first);
    SetTransportServices(nullptr);
    preview.DestroyWindow();
}

}  // namespace
}  // namespace view_test
