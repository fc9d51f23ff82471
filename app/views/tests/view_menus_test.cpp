// The view's context menus: a right click opens the zoom menu over the
// START marker (none in storyboard modes), the chapter or ad-break menu over
// those markers, the focused object's menu by its media kind completed with
// its audio streams (at most eight) or without the analysis tools of
// analysed video, else the track menu. Menus show at the virtual screen's
// edge at the latest; a menu that does not load shows nothing.
#include "app/views/tests/view_test_support.h"

#include "app/arranger/arranger_key_services.h"
#include "app/arranger/arranger_mouse_services.h"
#include "app/views/view_menus.h"
#include "platform/desktop/controls.h"
#include "core/text/string_table.h"
#include "gui/Spindo/tq_menu.h"
#include "app/views/view_mouse.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/menus.h"
#include "platform/ui/input_state.h"

namespace view_menus_test {
namespace {

using view_test::ViewFixture;

// One shown menu: its resource, screen point and items ("id text", a "*"
// for a checked item, sub-menus as "[title: ...]").
struct Shown {
    uint32_t resource = 0;
    POINT at{};
    std::vector<std::string> items;
};

// Walks the menu by handle, but takes titles and texts from the TQ_Menu objects under top, so the
// recursion passes the same top down with the sub-menu's handle. A sub-menu becomes one string,
// for example "[Marker: 33076 Previous marker: 33077 Next marker]", and counts as one item of its
// parent.
std::vector<std::string> ItemsOf(TQ_Menu& top, HMENU menu) {
    std::vector<std::string> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Sub-menus are taken out first: for such an entry GetMenuItemID gives -1 and GetMenuState
        // packs the item count into its high byte, so neither result could be used as below.
        if (HMENU sub = GetSubMenu(menu, i)) {
            std::string line = "[";
            for (const auto& m : top.SubMenus())
                if (m->m_hMenu == sub) line += m->GetTitle();
            for (const std::string& s : ItemsOf(top, sub)) line += ": " + s;
            items.push_back(line + "]");
            continue;
        }
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // A separator is kept as "-", so the compared lists also show where separators stand and
        // whether two follow each other.
        if ((state & MF_SEPARATOR) != 0) {
            items.push_back("-");
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        char text[128] = {};
        // The command may sit in a sub-menu, so its holder is looked up from top. Without a holder
        // the text stays empty and the item reads as its id and a blank.
        TQ_Menu* holder = FindMenuOfCommand(&top, id, nullptr);
        if (holder != nullptr) holder->GetItemText(id, text, sizeof text, MF_BYCOMMAND);
        std::string label = text;
        // A label without a tab makes find return npos, and substr then keeps the whole label.
        label = label.substr(0, label.find('\t'));  // without the shortcut keys
        items.push_back(std::to_string(id) + " " + label + ((state & MF_CHECKED) != 0 ? "*" : ""));
    }
    return items;
}

// Takes the place of the real menu display: nothing appears and nothing waits for the user. The
// items are turned into text during the call, so a test can compare them later without the menu
// still existing.
class RecordingTracker : public IContextMenuTracker {
public:
    std::vector<Shown> shown;
    BOOL Track(TQ_Menu& menu, UINT, POINT screen, HWND) override {
        shown.push_back(Shown{menu.GetResourceId(), screen, ItemsOf(menu, menu.m_hMenu)});
        return TRUE;
    }
};

// Answers the view's questions from plain fields, which a test changes between two clicks. With
// the defaults a click meets no track head and no focused object, so it ends at the track menu.
class RecordingArranger : public IArrangerKeyServices {
public:
    RulerHit ruler;
    bool zoomButtons = false;
    // Must not be 0 for a menu to open, since the view leaves the press to the arranger in mode 0.
    int mouseMode = 1;
    PlayListEntry* focus = nullptr;
    int streams = 0;
    bool analysed = false;
    // -1 stands for no track head under the point; 0 is already the first track's head.
    int32_t trackHead = -1;
    bool hasDvd = false;
    DvdAudioTracks dvd;
    int32_t TrackHeadAtPoint(ProjektInfo*, POINT) override { return trackHead; }
    // Fills out even when it returns false, so the return value alone tells the view whether there
    // are DVD tracks.
    bool GetDvdAudioTracks(ProjektInfo*, int32_t, DvdAudioTracks* out) override {
        *out = dvd;
        return hasDvd;
    }
    RulerHit HitTestRuler(ProjektInfo*, POINT, UINT) override { return ruler; }
    bool IsOnZoomButtons(ProjektInfo*, POINT) override { return zoomButtons; }
    int MouseMode() override { return mouseMode; }
    // Reports track 2 while TrackIndexAtPoint reports 1. The number that reaches
    // SetActiveTrackNumber therefore shows which of the two paths the view took.
    PlayListEntry* GetFocusObject(ProjektInfo*, int32_t* track) override {
        *track = 2;
        return focus;
    }
    int32_t TrackIndexAtPoint(ProjektInfo*, POINT) override { return 1; }
    void MarkMenuObject(ProjektInfo*, PlayListEntry*) override {}
    int CountAudioStreams(PlayListEntry*) override { return streams; }
    bool IsAnalysedVideo(PlayListEntry*) override { return analysed; }
};

// The ruler's side of the press: a click of the ruler that may take the press.
class RecordingRuler : public IArrangerMouseServices {
public:
    // One log for the calls in their order, so a test can compare the whole sequence of a press.
    std::vector<std::string> calls;
    bool clearsPending = false;
    void CancelObjectTips(ProjektInfo*) override { calls.push_back("cancel tips"); }
    void StopObjectFramePreview() override { calls.push_back("stop frame preview"); }
    void RulerButtonDown(HDC, ProjektInfo*, POINT, UINT) override {
        calls.push_back("ruler down");
        // Plays a ruler that uses up the press: with the pending mark gone, the view must open no
        // menu once this call returns.
        if (clearsPending) SetContextMenuPending(false);
    }
    void RulerButtonUp(HDC, ProjektInfo*, POINT, UINT, DWORD) override { calls.push_back("ruler up"); }
    bool HitTestMarkerStrip(ProjektInfo*, POINT) override { return false; }
};

// Keeps each track number the view activates, in order, instead of only the last one.
class ActiveTrack : public IProjectViewServices {
public:
    std::vector<int32_t> tracks;
    void SetActiveTrackNumber(ProjektInfo*, int32_t track) override { tracks.push_back(track); }
};

// Puts a shown movie between recording services, so a test sets the fields of arranger and ruler,
// clicks, and reads tracker, ruler.calls and active.
class ViewMenus : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Gives the edge tests a fixed screen: x runs to 1279, whatever display the tests run on.
        plat::ui::SetVirtualScreen(1280, 1024);
        SetContextMenuTracker(&tracker);
        SetArrangerKeyServices(&arranger);
        SetArrangerMouseServices(&ruler);
        SetProjectViewServices(&active);
        view = ShowMovie("Menus", 3);
        pi = view->GetProject();
        // Zero media flags lead to the audio object's menu; a test that wants another kind sets
        // the flags before it clicks.
        sample.si_Flags = 0;
        // The object points into the fixture, so sample has to live as long as object is in use;
        // both are members for that reason.
        object.ple_SampleInfo = &sample;
        object.ple_Flags = 1;  // selected
        object.ple_AudioStream = -1;
    }
    // The services are pointers to members of this fixture. They are taken back before the fixture
    // goes, or the program-wide hooks would point at destroyed objects in the next test.
    void TearDown() override {
        SetProjectViewServices(nullptr);
        SetArrangerMouseServices(nullptr);
        SetArrangerKeyServices(nullptr);
        SetContextMenuTracker(nullptr);
        ViewFixture::TearDown();
    }
    // Calls the handler directly with the press alone. The release is up to the test, and matters
    // where the mouse capture is checked.
    void RightClick(POINT at, UINT keys = MK_RBUTTON) { ViewRightButtonDown(view, keys, at); }
    // The tracker records screen coordinates while the clicks are in client coordinates, so
    // expected points go through here first.
    POINT Screen(POINT client) {
        ClientToScreen(view->m_hWnd, &client);
        return client;
    }

    RecordingTracker tracker;
    RecordingArranger arranger;
    RecordingRuler ruler;
    ActiveTrack active;
    CWem4View* view = nullptr;
    ProjektInfo* pi = nullptr;
    SampleInfo sample{};
    PlayListEntry object{};
};

TEST(ObjectMenus, TheMediumsFlagsChooseTheMenu) {
    struct Case {
        // The mixed rows fix the precedence: 0x4000 and 0x8000 each win over 0x10, and 0x10
        // changes the result of 0x2000 from 5125 to 439. The bit 0x20 alone gives the same menu as
        // no flags.
        uint32_t flags, menu;
    } cases[] = {{0x4000 | 0x10, 920}, {0x8000 | 0x10, 958}, {0x10 | 0x2000, 439}, {0x2000, 5125},
                 {0x10000, 861},       {0, 438},            {0x20, 438}};
    for (const Case& c : cases) EXPECT_EQ(ObjectMenuIdOfMediaFlags(c.flags), c.menu) << std::hex << c.flags;
}

TEST_F(ViewMenus, MarkersOpenTheZoomOrTheirOwnMenuAndStoryboardsNone) {
    const POINT click{100, 40};
    arranger.ruler = {RulerMarker::Start, false};
    RightClick(click);
    ASSERT_EQ(tracker.shown.size(), 1u);
    EXPECT_EQ(tracker.shown[0].resource, IDR_MENU_ZOOM);
    const POINT screen = Screen(click);
    // The zoom menu stands 10 pixels to the right of the click, the chapter menu further down 10
    // pixels below it.
    EXPECT_EQ(tracker.shown[0].at.x, screen.x + 10);
    EXPECT_EQ(tracker.shown[0].at.y, screen.y);
    EXPECT_EQ(tracker.shown[0].items.back(), "[Marker: 33076 Previous marker: 33077 Next marker]");

    arranger.ruler = {RulerMarker::End, false};
    RightClick(click);
    EXPECT_EQ(tracker.shown.size(), 1u) << "the END marker opens the zoom menu only on its symbol";

    arranger.ruler = {RulerMarker::ChapterLike, false};
    RightClick(click);
    arranger.ruler = {RulerMarker::AdBreak, false};
    RightClick(click);
    // The END marker added nothing, so the chapter menu is entry 1 and the ad-break menu entry 2.
    ASSERT_EQ(tracker.shown.size(), 3u);
    EXPECT_EQ(tracker.shown[1].items, (std::vector<std::string>{"34207 Rename", "34206 Delete"}));
    EXPECT_EQ(tracker.shown[1].at.y, screen.y + 10);
    EXPECT_EQ(tracker.shown[2].items, (std::vector<std::string>{"33592 Delete ad break", "33593 Delete ad markers"}));
    EXPECT_EQ(std::count(ruler.calls.begin(), ruler.calls.end(), "ruler down"), 0) << "a hit in the rulers ends the press";

    DrawModeTableWords table = GetDrawModeTable();
    // Turns mode 2 into a storyboard mode. The same START hit that opened the zoom menu at the top
    // of this test now leaves the count at 3.
    table[2].first |= kDrawModeStoryboard;
    SetDrawModeTable(table);
    pi->pi_DrawMode = 2;
    arranger.ruler = {RulerMarker::Start, false};
    RightClick(click);
    EXPECT_EQ(tracker.shown.size(), 3u);
}

TEST_F(ViewMenus, TheFocusedObjectsMenuElseTheTrackMenu) {
    // Not focused: the track under the point becomes active, its menu opens.
    RightClick(POINT{50, 200});
    ASSERT_EQ(tracker.shown.size(), 1u);
    EXPECT_EQ(tracker.shown[0].resource, IDR_POPUPMENU_TRACK);
    EXPECT_EQ(tracker.shown[0].items[0], "36777 Display track curves");

    // A selected audio object with ten streams: eight stream items, the first
    // checked for a current stream of -1.
    arranger.focus = &object;
    arranger.streams = 10;
    RightClick(POINT{50, 200});
    ASSERT_EQ(tracker.shown.size(), 2u);
    EXPECT_EQ(tracker.shown[1].resource, IDR_MENU_AUDIO_OBJECT);
    // A reference into tracker.shown: the next click may move the vector's contents, so it must
    // not be used after that.
    const std::string& streams = tracker.shown[1].items[0];
    // rfind with position 0 tests for a prefix. The stream ids count up from 52590, so eight
    // streams end at 52597 and 52598 would be a ninth.
    EXPECT_EQ(streams.rfind("[Switch current audio track: 52590 Audio track 1*: 52591 Audio track 2:", 0), 0u) << streams;
    EXPECT_NE(streams.find("52597 Audio track 8]"), std::string::npos) << streams;
    EXPECT_EQ(streams.find("52598"), std::string::npos) << streams;
    // The first click had no focused object and activated the track under the point, 1; the second
    // took track 2 from GetFocusObject.
    EXPECT_EQ(active.tracks, (std::vector<int32_t>{1, 2}));

    // One stream: no sub-menu. The third stream current: its item checked.
    arranger.streams = 1;
    RightClick(POINT{50, 200});
    EXPECT_EQ(tracker.shown[2].items[0], "33402 Edit trimmer...");
    arranger.streams = 3;
    // The stream index counts from 0: 2 is the third stream, with the id 52590 + 2 = 52592.
    object.ple_AudioStream = 2;
    RightClick(POINT{50, 200});
    EXPECT_NE(tracker.shown[3].items[0].find("52592 Audio track 3*]"), std::string::npos);

    // An unselected focus object gives the track menu.
    object.ple_Flags = 0;
    RightClick(POINT{50, 200});
    EXPECT_EQ(tracker.shown[4].resource, IDR_POPUPMENU_TRACK);
}

TEST_F(ViewMenus, AnalysedVideoLosesItsToolsAndTheSeparatorsLeftCollapse) {
    arranger.focus = &object;
    sample.si_Flags = 0x10;
    // This first click gives the full menu to compare with; only the analysed flag differs for the
    // second one.
    RightClick(POINT{50, 200});
    arranger.analysed = true;
    RightClick(POINT{50, 200});
    ASSERT_EQ(tracker.shown.size(), 2u);
    EXPECT_EQ(tracker.shown[0].items,
              (std::vector<std::string>{"33346 Scene recognition...", "33477 Image stabilization...",
                                        "33590 Find and remove ads...", "-", "33402 Edit trimmer...",
                                        "33516 Object trimmer...", "-", "33626 Set audio/video offset...", "-",
                                        "36790 Properties..."}));
    // With the tools gone, the separators that stood between them would follow each other; a
    // single one is left before the properties.
    EXPECT_EQ(tracker.shown[1].items, (std::vector<std::string>{"36787 Edit settings...", "-", "36790 Properties..."}));
}

TEST_F(ViewMenus, NothingOpensWithTheLeftButtonHeldOrWhenTheRulerTookThePress) {
    arranger.focus = &object;
    RightClick(POINT{50, 200}, MK_RBUTTON | MK_LBUTTON);
    EXPECT_EQ(ruler.calls, (std::vector<std::string>{"cancel tips", "stop frame preview"}))
        << "only the press is kept";
    // The view takes the mouse capture even though no menu opens, and ViewRightButtonUp has to
    // give it back.
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    ViewRightButtonUp(view, 0, POINT{50, 200});
    EXPECT_EQ(::GetCapture(), nullptr);
    ruler.calls.clear();
    ruler.clearsPending = true;
    RightClick(POINT{50, 200});
    // The ruler gets its button up in the same press, without a release from the test, and the
    // view then stops.
    EXPECT_EQ(ruler.calls, (std::vector<std::string>{"cancel tips", "stop frame preview", "ruler down", "ruler up"}));
    EXPECT_TRUE(tracker.shown.empty());
    // With the arranger's mouse mode 0 the arranger handles the press itself.
    ruler.clearsPending = false;
    arranger.mouseMode = 0;
    RightClick(POINT{50, 200});
    EXPECT_TRUE(tracker.shown.empty());
}

TEST_F(ViewMenus, AMenuThatDoesNotLoadShowsNothingAndMenusStayOnTheScreen) {
    EXPECT_FALSE(ShowSkinnedPopupMenu(4711, 10, 10, nullptr));
    EXPECT_FALSE(ShowObjectContextMenu(nullptr, 10, 10, 0, nullptr));
    EXPECT_TRUE(tracker.shown.empty());
    EXPECT_TRUE(ShowSkinnedPopupMenu(IDR_MENU_CUT_AD, 5000, -20, nullptr));
    ASSERT_EQ(tracker.shown.size(), 1u);
    // The point is pulled inside the 1280 by 1024 screen: 5000 becomes 1280 - 1 = 1279, and -20
    // becomes 0.
    EXPECT_EQ(tracker.shown[0].at.x, 1279);
    EXPECT_EQ(tracker.shown[0].at.y, 0);
}

TEST_F(ViewMenus, ATrackHeadShowsItsDvdAudioTracksAndBecomesTheMenusTarget) {
    // The track numbers 0 to 2 must exist, as the flags of tracks 0 and 1 are read below without a
    // check.
    ASSERT_NE(GetTrack(pi, 2), nullptr);
    arranger.trackHead = 1;
    RightClick(POINT{5, 60});
    // A track head does not fall back to the track menu when it has nothing to show.
    EXPECT_TRUE(tracker.shown.empty()) << "without DVD audio tracks nothing opens";

    arranger.hasDvd = true;
    // Names and trackNumber count from 0, the labels from 1: index 2 is "DVD audio track 3", with
    // the id 52451 + 2 = 52453, two items after track 1.
    arranger.dvd.names[2] = "Commentary";
    arranger.dvd.trackNumber = 2;
    RightClick(POINT{5, 60});
    ASSERT_EQ(tracker.shown.size(), 1u);
    const std::vector<std::string>& items = tracker.shown[0].items;
    EXPECT_EQ(items[5], "52451 DVD audio track 1: unused");
    EXPECT_EQ(items[7], "52453 DVD audio track 3: Commentary*");
    EXPECT_EQ(items.back(), "36830 Rename DVD audio track");
    EXPECT_EQ(tracker.shown[0].at.x, Screen(POINT{5, 60}).x + 10);
    EXPECT_NE(GetTrack(pi, 1)->si_TrackFlags & kTrackFlagMenuTarget, 0u);
    EXPECT_EQ(GetTrack(pi, 0)->si_TrackFlags & kTrackFlagMenuTarget, 0u);

    // On all audio tracks: that item checked, nothing to rename.
    arranger.dvd.trackNumber = -1;
    arranger.trackHead = 0;
    RightClick(POINT{5, 60});
    ASSERT_EQ(tracker.shown.size(), 2u);
    EXPECT_EQ(tracker.shown[1].items[3], "52459 Available on all audio tracks*");
    EXPECT_EQ(tracker.shown[1].items.back(), "52458 DVD audio track 8: unused");
    // The mark moves with the click: opening the menu on track 0 takes it from track 1.
    EXPECT_EQ(GetTrack(pi, 1)->si_TrackFlags & kTrackFlagMenuTarget, 0u);
}

TEST_F(ViewMenus, TheViewsRightButtonMessageOpensTheMenu) {
    arranger.ruler = {RulerMarker::Play, false};
    ::SendMessage(view->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 20));
    ASSERT_EQ(tracker.shown.size(), 1u);
    EXPECT_EQ(tracker.shown[0].resource, IDR_MENU_ZOOM);
    // Opening the menu leaves the pending mark set; a cleared mark is how the ruler reports that
    // it took the press.
    EXPECT_TRUE(IsContextMenuPending());
}

TEST_F(ViewMenus, TheZoomMenuOpensRightAlignedUnderItsButton) {
    CWnd window, button;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "draw mode", WS_CHILD | WS_VISIBLE, 0, 0, 400, 100, parent.m_hWnd, nullptr));
    EXPECT_FALSE(ShowZoomMenuAtButton(window.m_hWnd)) << "no button";
    // For a child window the menu argument carries the control id, and by this id the button is
    // found.
    ASSERT_TRUE(button.CreateEx(0, nullptr, "Zoom", WS_CHILD | WS_VISIBLE, 300, 2, 40, 12, window.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kCommandZoomMenu))));
    EXPECT_TRUE(ShowZoomMenuAtButton(window.m_hWnd));
    RECT r{};
    ::GetWindowRect(button.m_hWnd, &r);
    ASSERT_EQ(tracker.shown.size(), 1u);
    EXPECT_EQ(tracker.shown[0].resource, IDR_MENU_ZOOM);
    EXPECT_EQ(tracker.shown[0].at.x, r.right);
    EXPECT_EQ(tracker.shown[0].at.y, r.top);
    EXPECT_FALSE(ShowZoomMenuAtButton(nullptr));
    // Destroys the button along with its parent, before the two local CWnd objects go out of
    // scope.
    window.DestroyWindow();
}

TEST(ContextMenus, DoubleSeparatorsCollapseInSubMenusToo) {
    HMENU menu = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 1, "a");
    // Three separators in a row test that a run shrinks to one, not just by one: a, separator, b
    // make the expected 3 items.
    AppendMenu(sub, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sub, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sub, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sub, MF_STRING, 2, "b");
    AppendMenu(menu, MF_STRING, 3, "c");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // From here on menu owns sub, so the DestroyMenu at the end frees both.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "sub");
    RemoveDoubleSeparators(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemCount(sub), 3);
    DestroyMenu(menu);
}

}  // namespace
}  // namespace view_menus_test
