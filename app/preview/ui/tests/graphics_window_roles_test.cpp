// The preview graphics windows' roles under the real layout manager, with
// projects the test names as loaded: one window shows arrangements and
// media alike; the layout's "Source" window splits the roles and takes the
// media project the single window showed, while the program window takes
// the source window's own project; closing it joins the roles again.
#include "app/preview/ui/graphics_window_ex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "app/preview/graphics_window_roles.h"
#include "app/preview/tests/preview_test_support.h"
#include "app/preview/ui/tests/graphics_layout_test_support.h"
#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "engine/video/modes/video_mode_owner.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace graphics_window_roles_test {

using namespace layout_test;
using namespace layout;

constexpr _tLayoutWndID kMain = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kProgram = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kSource = LAYOUT_WINDOW_VISIBLE_VIDEO2;

// Each role number goes into the word of the same index, so Key({1, 3}) has 1 in words[1] and 3 in
// words[3]. The other words stay as a new key has them, and the tests below read 0 there for a
// role a window does not play.
GraphicsWindowKey Key(std::initializer_list<int32_t> roles) {
    GraphicsWindowKey key;
    for (int32_t r : roles) key.words[r] = r;
    return key;
}

// Projects are loaded when the test says so.
class NamedKinds : public IGraphicsProjectKinds {
public:
    // Projects are told apart by address alone. Null is not put into the set, so "no project"
    // counts as not loaded.
    bool IsLoaded(const ProjektInfo* pi) override { return loaded.count(pi) != 0; }
    std::set<const ProjektInfo*> loaded;
};

// The main frame's record gets 0 where the other windows' records get the main frame's id.
_tLayoutWindowInfo Record(_tLayoutWndID id, int left, int top, int right, int bottom) {
    return graphics_layout_test::Record(id, id == kMain ? 0 : kMain, left, top, right, bottom);
}

// Installs the project kinds and the playback as program-wide services that point into this
// fixture, so they must be taken out again before its members die.
class GraphicsWindowRoles : public LayoutScreenTest {
protected:
    GraphicsWindowRoles() {
        plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984})});
        ground = std::make_unique<graphics_layout_test::LayoutGround>(std::initializer_list<_tLayoutWindowInfo>{
            Record(kProgram, -10, -10, 650, 500), Record(kSource, -660, -10, 1250, 500)});
        // Borrowed from ground: the pointer dangles once ground is reset.
        manager = ground->manager.get();
        SetGraphicsProjectKinds(&kinds);
        SetPlaybackServices(&playback);
        // The project "unloaded" is left out, so the kinds service answers false for it.
        for (ProjektInfo* pi : {&arrangement, &other, &media, &multicam, &disc}) kinds.loaded.insert(pi);
        // Only the address of view counts. These three projects have a view and media has none,
        // which is the difference between an arrangement and media in the tests below.
        arrangement.pi_View = other.pi_View = multicam.pi_View = &view;
        multicam.pi_Flags2 = PI_FLAG2_MULTICAM;
        // This project has no view either, but the flag makes it a project for the program role,
        // not for the source role.
        disc.pi_VideoFlags = PI_VIDEO_DISC_MAKER;
    }
    // The windows go first, while the services they may ask are still installed. A test may have
    // reset ground already; a second reset does nothing.
    ~GraphicsWindowRoles() override {
        ground.reset();
        SetPlaybackServices(nullptr);
        SetGraphicsProjectKinds(nullptr);
    }
    // This toggles, so call it once for a window that is not yet shown. The result is null if no
    // window is registered under the id or if it is not a CGraphicsEx, hence the assertions after
    // the calls.
    CGraphicsEx* Show(_tLayoutWndID id) {
        manager->ToggleWindow(id);
        return dynamic_cast<CGraphicsEx*>(manager->FindRegisteredWindow(id));
    }
    // Destroys the window itself instead of toggling it through the manager. Without a registered
    // window it does nothing.
    void Close(_tLayoutWndID id) {
        if (CLayoutWnd* w = manager->FindRegisteredWindow(id)) ::DestroyWindow(w->GetLayoutHwnd());
    }

    // Declared first, so it would be destroyed last, after the projects and services its windows
    // refer to. That is why the destructor resets it by hand.
    std::unique_ptr<graphics_layout_test::LayoutGround> ground;
    CLayoutWndManager* manager = nullptr;
    NamedKinds kinds;
    preview_test::NamedPlayback playback;
    int view = 0;
    // All are zeroed, so a field the constructor or a test does not set is 0 or null.
    ProjektInfo arrangement{}, other{}, media{}, multicam{}, disc{}, unloaded{};
};

TEST_F(GraphicsWindowRoles, WhichRolesAcceptWhichProjects) {
    // With a view it differs from the plain arrangement only by not being loaded, so the refusal
    // in its row comes from that alone.
    unloaded.pi_View = &view;
    struct Case {
        const char* name;
        const ProjektInfo* pi;
        bool program, source, single, sourceWindow;  // keys {1}, {3}, {1,3}, {2,3}
    } cases[] = {
        {"arrangement", &arrangement, true, false, true, false},
        {"media", &media, false, true, true, true},
        {"multicam arrangement", &multicam, true, true, true, true},
        {"disc project without a view", &disc, true, false, true, false},
        {"not loaded", &unloaded, false, false, false, false},
        {"none", nullptr, false, false, false, false},
    };
    // No window is needed here: the answer comes from the project and the key. One fitting role is
    // enough, so {1, 3} takes whatever {1} or {3} takes, and role 2 beside role 3 changes nothing:
    // the {2, 3} column equals the {3} column.
    for (const Case& c : cases) {
        EXPECT_EQ(GraphicsWindowAcceptsProject(c.pi, Key({1})), c.program) << c.name;
        EXPECT_EQ(GraphicsWindowAcceptsProject(c.pi, Key({3})), c.source) << c.name;
        EXPECT_EQ(GraphicsWindowAcceptsProject(c.pi, Key({1, 3})), c.single) << c.name;
        EXPECT_EQ(GraphicsWindowAcceptsProject(c.pi, Key({2, 3})), c.sourceWindow) << c.name;
    }
}

TEST_F(GraphicsWindowRoles, OneWindowPlaysBothRolesAndShowsArrangementsAndMedia) {
    CGraphicsEx* g = Show(kProgram);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Key(), Key({1, 3, 4}));  // program, source and main
    for (int32_t role : {1, 3, 4}) EXPECT_EQ(FindGraphicsWindow(role), g) << role;
    // Role 2 belongs to the separate source window, so the single window does not stand in for it,
    // though it does for role 3.
    EXPECT_EQ(FindGraphicsWindow(2), nullptr);
    EXPECT_EQ(GetMainGraphicsWindow(), g->m_hWnd);

    ShowProjectInGraphicsWindows(&arrangement, false, false);
    EXPECT_EQ(g->AcceptedProject(), &arrangement);
    // A window holds one project at a time, so the media replaces the arrangement even though it
    // is taken for another role.
    ShowProjectInGraphicsWindows(&media, false, false);
    EXPECT_EQ(g->AcceptedProject(), &media);
    // The key asked for need not equal the window's key: {3} finds the window that holds {1, 3,
    // 4}.
    EXPECT_EQ(GetGraphicsWindowProject(Key({3})), &media);
    EXPECT_EQ(FindGraphicsWindowShowing(&media), g);
    // A project no window takes leaves the shown one.
    ShowProjectInGraphicsWindows(&unloaded, false, false);
    EXPECT_EQ(g->AcceptedProject(), &media);
    // The shown project is the main window's while its monitor is the active
    // video mode owner, else the project being played.
    playback.playing = &other;
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);  // the monitor makes its mode
    ASSERT_NE(g->GetMonitor()->Mode(), nullptr);
    ASSERT_TRUE(IsVideoModeOwnerActive(g->GetMonitor()));
    EXPECT_EQ(GetShownGraphicsProject(), &media);
    // The key picks the window, not the kind of project: the media was taken for role 3, yet
    // clearing by role 1 removes it, since one window plays both roles.
    ClearGraphicsWindowProject(Key({1}));
    EXPECT_EQ(g->AcceptedProject(), nullptr);
    EXPECT_EQ(GetShownGraphicsProject(), &other);
}

TEST_F(GraphicsWindowRoles, ASourceWindowMadeWhileTheSingleWindowShowsMediaSplitsTheRolesAndSwapsProjects) {
    CGraphicsEx* program = Show(kProgram);
    ASSERT_NE(program, nullptr);
    ShowProjectInGraphicsWindows(&media, false, false);
    ASSERT_EQ(program->AcceptedProject(), &media);
    // The source window starts with the project being played.
    playback.playing = &arrangement;
    // The split leaves both windows with a project they cannot keep: the program window loses role
    // 3 and with it the media, and the source window starts with an arrangement that {2, 3}
    // refuses. Exchanging the two gives each one it accepts.
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source, program);

    EXPECT_EQ(program->Key().words[1], 1);
    EXPECT_EQ(program->Key().words[2], 0);
    EXPECT_EQ(program->Key().words[3], 0);
    EXPECT_EQ(source->Key().words[1], 0);
    EXPECT_EQ(source->Key().words[2], 2);
    EXPECT_EQ(source->Key().words[3], 3);
    // The media moved into the source window, the arrangement into the program window.
    EXPECT_EQ(source->AcceptedProject(), &media);
    EXPECT_EQ(program->AcceptedProject(), &arrangement);
    EXPECT_EQ(FindGraphicsWindow(1), program);
    EXPECT_EQ(FindGraphicsWindow(3), source);
    EXPECT_EQ(FindGraphicsWindow(2), source);

    // From now on each project goes to its own window; multicam goes to both.
    ShowProjectInGraphicsWindows(&other, false, false);
    EXPECT_EQ(program->AcceptedProject(), &other);
    EXPECT_EQ(source->AcceptedProject(), &media);
    // The disc project has no view, as media has none, but it still goes to the program window.
    ShowProjectInGraphicsWindows(&disc, false, false);
    EXPECT_EQ(program->AcceptedProject(), &disc);
    ShowProjectInGraphicsWindows(&multicam, false, false);
    EXPECT_EQ(program->AcceptedProject(), &multicam);
    EXPECT_EQ(source->AcceptedProject(), &multicam);
    // Two windows show the project now, so both lookups have to settle on the same one.
    EXPECT_EQ(FindGraphicsWindowShowing(&multicam), FindGraphicsWindowOfProject(&multicam));
}

TEST_F(GraphicsWindowRoles, ASourceWindowMadeWhileTheSingleWindowShowsAnArrangementKeepsTheProjects) {
    CGraphicsEx* program = Show(kProgram);
    ShowProjectInGraphicsWindows(&arrangement, false, false);
    playback.playing = &other;
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    // The arrangement still fits role 1 after the split, so nothing is exchanged, and the project
    // being played does not replace it.
    EXPECT_EQ(program->AcceptedProject(), &arrangement);
    EXPECT_EQ(source->AcceptedProject(), nullptr);  // an arrangement is not the source's to show
}

TEST_F(GraphicsWindowRoles, TheMainWindowFollowsFocusAndClosingTheSourceJoinsTheRoles) {
    CGraphicsEx* program = Show(kProgram);
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(source, nullptr);
    // Sets a known start, whichever window was left as the main one when the source window opened.
    MakeProgramMonitorMain();
    EXPECT_EQ(GetMainGraphicsWindow(), program->m_hWnd);
    SetMainGraphicsWindow(source, false);  // without activation: no change
    EXPECT_EQ(FindGraphicsWindow(4), program);
    ::SetFocus(program->m_hWnd);
    ::SetFocus(source->m_hWnd);
    // The focus went to the program window first, so the second call is a real change of focus
    // even if the source window had it before; setting the focus where it already is sends no
    // message.
    EXPECT_EQ(FindGraphicsWindow(4), source);
    EXPECT_EQ(source->Key().words[4], 4);
    EXPECT_EQ(program->Key().words[4], 0);

    // The main window goes while the other has the focus: the other is main
    // and plays both roles again.
    ::SetFocus(source->m_hWnd);
    // Role 4 goes back to the program window, so that the next line closes the main window and not
    // just a second one.
    SetMainGraphicsWindow(program, true);
    Close(kProgram);
    ASSERT_EQ(RegisteredGraphicsWindows().size(), 1u);
    EXPECT_EQ(FindGraphicsWindow(4), source);
    // The window left over was opened as the source window but gives up role 2 and takes 1, 3 and
    // 4, the same key a lone program window has. That is why it accepts the arrangement below,
    // which {2, 3} would refuse.
    EXPECT_EQ(source->Key(), Key({1, 3, 4}));
    ShowProjectInGraphicsWindows(&arrangement, false, false);
    EXPECT_EQ(source->AcceptedProject(), &arrangement);
}

// A preview project whose first track holds one object of the name.
struct PreviewProject {
    // The lists link nodes that are members of this same object, so it must not be copied or
    // moved, and it has to outlive its use by a window or a test. A null name leaves the track in
    // place with an empty object list.
    explicit PreviewProject(const char* objectName) {
        pi.pi_Type = PI_TYPE_VIRTUAL;
        std::snprintf(pi.pi_FileName, sizeof pi.pi_FileName, "%s", "/tmp/files.PRV");
        // Both lists have to be initialised before a node is added to either.
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&track.si_PlayListEntryList, &track.si_PlayListEntryCount);
        ListAddTail(&pi.pi_SampleInfoList, &track.si_Node, &pi.pi_SampleInfoCount, kListCallerLocked);
        if (objectName != nullptr) {
            std::snprintf(object.ple_Name, sizeof object.ple_Name, "%s", objectName);
            ListAddTail(&track.si_PlayListEntryList, &object.ple_Node, &track.si_PlayListEntryCount, kListCallerLocked);
        }
    }
    ProjektInfo pi{};
    SampleInfo track{};
    PlayListEntry object{};
};

TEST_F(GraphicsWindowRoles, TheWindowTextNamesTheProjectShown) {
    PreviewProject clip("Beach walk"), empty(nullptr);
    // The folder, the extension and the bar all drop out of the title: "Summer|cut.mvm" becomes
    // "Summercut".
    std::snprintf(arrangement.pi_FileName, sizeof arrangement.pi_FileName, "%s", "/home/me/Movies/Summer|cut.mvm");
    std::snprintf(media.pi_FileName, sizeof media.pi_FileName, "%s", "/home/me/clips/beach.mp4");
    struct Case {
        const char* what;
        const ProjektInfo* pi;
        int32_t changes;
        const char* name;
    } cases[] = {
        {"none", nullptr, 0, "EMPTY"},
        {"preview project: its first object", &clip.pi, 0, "Beach walk"},
        {"preview project without objects", &empty.pi, 0, "EMPTY"},
        {"arrangement: cleaned title", &arrangement, 0, "Summercut"},
        {"arrangement with changes", &arrangement, 3, "Summercut *"},
        {"media: the file name as it is", &media, 0, "/home/me/clips/beach.mp4"},
    };
    // The order of the rows matters: the last arrangement row leaves the change count at 3, and
    // the media row after it does not reset it. The window text below therefore still ends in "
    // *".
    for (const Case& c : cases) {
        if (c.pi == &arrangement) SetChangeCount(&arrangement, c.changes);
        EXPECT_EQ(GraphicsWindowProjectName(c.pi), c.name) << c.what;
    }
    // Without a window name the separator goes too, so the caption does not start with ": ".
    EXPECT_EQ(GraphicsWindowCaption("", "clip"), "clip");
    EXPECT_EQ(GraphicsWindowCaption("Source", "clip"), "Source: clip");

    // The window's text follows what it shows; a refused project leaves it EMPTY.
    CGraphicsEx* g = Show(kProgram);
    ASSERT_NE(g, nullptr);
    // The buffer is zeroed, so a failed read gives an empty string; text beyond 255 characters
    // would be cut.
    auto text = [&] {
        char t[256] = {};
        ::GetWindowText(g->m_hWnd, t, sizeof t);
        return std::string(t);
    };
    EXPECT_EQ(text(), "Preview: EMPTY");
    ShowProjectInGraphicsWindows(&arrangement, false, false);
    EXPECT_EQ(text(), "Preview: Summercut *");
    // Sets the project on this window directly. A refused project then empties the window, whereas
    // ShowProjectInGraphicsWindows passes over a window that refuses it and leaves its project
    // alone.
    g->SetGraphicsWindowProject(&media, false, false);
    EXPECT_EQ(text(), "Preview: /home/me/clips/beach.mp4");
    g->SetGraphicsWindowProject(&unloaded, false, false);
    EXPECT_EQ(text(), "Preview: EMPTY");
    // Resizing keeps the name.
    ::SetWindowPos(g->m_hWnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(text(), "Preview: EMPTY");
}

TEST_F(GraphicsWindowRoles, TheRecordControlAndTheMonitorsSharedModeFollowTheRoles) {
    CGraphicsEx* program = Show(kProgram);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->GetMonitor(), nullptr);
    // 6 is 4 + 2; the source window's monitor below has only the 2.
    EXPECT_EQ(program->GetMonitor()->OwnerFlags(), 6u);  // the program monitor: shared master
    // The button is created visible, so a hidden one later on is the work of the role change. Its
    // id is passed as the menu argument, as Windows expects for a child window.
    auto addRecord = [](CGraphicsEx* w) {
        const auto id = reinterpret_cast<HMENU>(static_cast<intptr_t>(kGraphicsRecordControlId));
        return ::CreateWindowEx(0, "BUTTON", "O", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w->m_hWnd, id, nullptr, nullptr);
    };
    const HWND programRecord = addRecord(program);
    // The button was added after the window had its roles, so they have to be applied to it by
    // hand.
    program->ApplyRoleToControls();
    EXPECT_TRUE(::IsWindowVisible(programRecord));  // one window: also the source monitor

    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetMonitor()->OwnerFlags(), 2u);
    // Nothing was applied by hand this time: opening the source window took role 3 from the
    // program window and hid its button.
    EXPECT_FALSE(::IsWindowVisible(programRecord));
    const HWND sourceRecord = addRecord(source);
    source->ApplyRoleToControls();
    EXPECT_TRUE(::IsWindowVisible(sourceRecord));
    // The source goes: the program window is the source monitor again.
    Close(kSource);
    EXPECT_TRUE(::IsWindowVisible(programRecord));
}

// The program's listener set and its idea of which projects exist.
class ListeningModel : public IProgramEventModel {
public:
    // The listener set stays owned by the model, so the model must outlive each window registered
    // in it.
    CGeneralProgramListenerAccu* ListenerAccu() override { return &accu; }
    // There is no check for null: kinds must be set before the model is installed.
    bool IsVirtualProjekt(const ProjektInfo* pi) override { return kinds->IsLoaded(pi); }
    CGeneralProgramListenerAccu accu;
    NamedKinds* kinds = nullptr;
};

TEST_F(GraphicsWindowRoles, AProjectThatGoesLeavesEveryWindowThatHeldIt) {
    ListeningModel model;
    model.kinds = &kinds;
    // Installed before the first window opens, so that the windows register with this model's
    // listener set as they are made.
    SetProgramEventModel(&model);
    CGraphicsEx* program = Show(kProgram);
    ShowProjectInGraphicsWindows(&media, false, false);
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    ShowProjectInGraphicsWindows(&arrangement, false, false);
    ASSERT_EQ(source->AcceptedProject(), &media);
    ASSERT_EQ(program->AcceptedProject(), &arrangement);

    BroadcastProjectEvent(&media, nullptr, 1, 0);
    // The media is still in the loaded set, so the window lets go of it because of the event and
    // not because the kinds service refuses it.
    EXPECT_EQ(source->SetProject(), nullptr);
    EXPECT_EQ(program->AcceptedProject(), &arrangement);  // another project: kept
    BroadcastProjectEvent(&arrangement, nullptr, 1, 0);
    EXPECT_EQ(program->SetProject(), nullptr);

    // A closed window no longer listens.
    ShowProjectInGraphicsWindows(&other, false, false);
    Close(kSource);
    // Each open graphics window counts as one listener, so only the program window's entry is
    // left.
    EXPECT_EQ(model.accu.ProjectListeners().size(), 1u);
    // The model is a local and dies before the fixture's destructor runs. The remaining window has
    // to go here, while its listener set still exists, and the model is uninstalled after that.
    ground.reset();
    EXPECT_TRUE(model.accu.ProjectListeners().empty());
    SetProgramEventModel(nullptr);
}

}  // namespace graphics_window_roles_test
