// A tool bar inside a skinned holder dialog, loaded from a layout file the
// test writes: three skinned buttons of one template, a static the bar
// refuses, and the standard template for buttons added at run time. Presses
// are scripted mouse messages to the buttons' windows, the removal timer runs
// on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/toolbar/tool_bar.h"
#include "gui/dialogs/layout_manager.h"
#include "gui/library/library_settings.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace tool_bar_test {

namespace fs = std::filesystem;

// Builds a DLGTEMPLATE in memory from 16-bit words. The structure fixes the order: style, extended
// style, an item count of 0, position and size, then three zero words for no menu, the default
// class and an empty title.
std::vector<uint16_t> DialogTemplate(uint32_t style, short cx, short cy) {
    std::vector<uint16_t> words;
    // A 32-bit value goes in low word first, as it lies in memory on a little-endian machine.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), cx, cy}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// The bar's parent dialog, 400 x 300 and without items. words_ is a member, so the template
// outlives the CreateIndirect call.
class Holder : public CQZ_BeautyDialog {
public:
    bool Open() {
        words_ = DialogTemplate(WS_POPUP | WS_VISIBLE, 400, 300);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), nullptr) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

// Counts or lists what the bar reports, so a test can check how often and in which order.
// fullWidth is different: it is the answer the recorder gives.
struct Recorder : CQZ_ToolBarListener {
    std::vector<std::string> downs, ups, tips;
    std::vector<std::string> rights;
    int removed = 0, moves = 0, infos = 0, steps = 0, fullWidthAsked = 0, edited = 0;
    CQZ_UniButton* editedButton = nullptr;
    std::string editedText;
    bool fullWidth = false;
    void OnToolBarRightButtonDown(CQZ_Sender*, const std::string& name, UINT, POINT*) override {
        rights.push_back(name);
    }
    void OnToolBarMouseMove(CQZ_Sender*, int, POINT) override { ++moves; }
    void OnToolBarScrollInfoChanged(CQZ_Sender*, const SCROLLINFO&) override { ++infos; }
    void OnToolBarScrollStep(CQZ_Sender*, bool) override { ++steps; }
    void OnToolBarLabelEdited(CQZ_Sender*, CQZ_LabelDlg* dialog, CQZ_UniButton* button) override {
        ++edited;
        editedButton = button;
        // Copied now, because the dialog deletes itself on closing and the test reads the text
        // after that.
        editedText = dialog->GetText().GetString();
    }
    void OnToolBarButtonDown(CQZ_Sender*, const std::string& name, UINT, POINT*) override { downs.push_back(name); }
    void OnToolBarButtonUp(CQZ_Sender*, const std::string& name, UINT, POINT*) override { ups.push_back(name); }
    void OnToolBarButtonRemoved(CQZ_Sender*) override { ++removed; }
    bool OnToolBarQueryFullWidth(CQZ_Sender*, const RECT&) override {
        ++fullWidthAsked;
        return fullWidth;
    }
    void OnToolBarToolTipRequest(CQZ_Sender*, int id, const std::string& name) override {
        tips.push_back(std::to_string(id) + ":" + name);
    }
};

// Gives a window's rectangle in the client coordinates of its parent. GetWindowRect answers in
// screen coordinates; mapping the RECT as two points converts both corners at once.
RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

class ToolBar : public ::testing::Test {
protected:
    // The library object and the controls are set up before the holder, a skinned dialog, is
    // opened, and the template and layout files are written before a bar reads them.
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        // The process id keeps test processes that run at the same time out of each other's files.
        root_ = (fs::temp_directory_path() / ("vidcraft_tool_bar_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        Write("templates/controls.ini", "[Tab]\ncontrolClass=CQZ_UniButton\n[Label]\ncontrolClass=CQZ_Static\n");
        WriteLayout("");
        ASSERT_TRUE(holder_.Open());
    }
    // Undoes SetUp from its end. The bar goes first, because it lives inside the holder and uses
    // the library that is shut down afterwards.
    void TearDown() override {
        bar_.reset();
        // googletest calls TearDown even after a failed assertion in SetUp, so the holder may have
        // no window.
        if (holder_.m_hWnd != nullptr) holder_.DestroyWindow();
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    // Writes bar.ini with three 60 x 20 buttons in a row, at x 0, 60 and 120, and one static.
    // Extra sections have to be written before Make, which reads the file.
    void WriteLayout(const std::string& extra) {
        std::string layout =
            "[DIALOG]\nname=Bar\nposition=0, 0, 300, 40\ncontrolTemplateFile=templates/controls.ini\n"
            "buttonStandardTemplate=Tab\n";
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i)
            layout += std::string("[") + names[i] + "]\ntype=CQZ_UniButton\ntemplate=Tab\ncreate=create\n"
                      "style=WS_VISIBLE\ntext=" + names[i] + "\nposition=" + std::to_string(i * 60) + ", 0, " +
                      std::to_string(i * 60 + 60) + ", 20\n";
        layout += "[Caption]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n";
        Write("bar.ini", layout + extra);
    }
    // A bar in sheet mode, 200 x 40, with the recorder as listener.
    void Make(bool sheet = true) {
        bar_ = std::make_unique<CQZ_ToolBar>();
        ASSERT_TRUE(bar_->Create(root_.c_str(), "bar.ini", &holder_));
        if (sheet) bar_->SetOptions(kToolBarSheetMode);
        bar_->ToolBarListeners().AddListenerForEvents(&recorder_, 0);
        ::MoveWindow(bar_->m_hWnd, 0, 0, 200, 40, TRUE);
    }
    // Null both for an unknown name and for a control that is not a skinned button.
    CQZ_UniButton* Button(const char* name) { return dynamic_cast<CQZ_UniButton*>(bar_->FindControlByName(name)); }
    void Press(const char* name) {
        CQZ_UniButton* b = Button(name);
        ASSERT_NE(b, nullptr) << name;
        ::SendMessage(b->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::SendMessage(b->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    // The cap of 1000 messages ends the loop even if a handler keeps posting new ones.
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    // Advancing the virtual clock is followed by a Pump, so that messages which fell due are
    // dispatched before the caller checks anything.
    void Wait(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
    }

    std::string root_;
    Holder holder_;
    Recorder recorder_;
    std::unique_ptr<CQZ_ToolBar> bar_;
};

// Covers three failures: no parent, no layout file, and a layout whose template file is absent.
TEST_F(ToolBar, CreateNeedsAParentAndALayoutThatLoads) {
    CQZ_ToolBar orphan;
    EXPECT_FALSE(orphan.Create(root_.c_str(), "bar.ini", nullptr));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
    CQZ_ToolBar missing;
    EXPECT_FALSE(missing.Create(root_.c_str(), "missing.ini", &holder_));
    Write("broken.ini", "[DIALOG]\nname=Bar\ncontrolTemplateFile=templates/absent.ini\n");
    CQZ_ToolBar broken;
    EXPECT_FALSE(broken.Create(root_.c_str(), "broken.ini", &holder_));

    Make();
    char title[64] = {};
    ::GetWindowText(bar_->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "QZ ToolBarControl");
    ::GetWindowText(bar_->GetButtonSheet().m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "QZ ToolBar Button Sheet Window");
    // The windows nest as bar, button window and sheet: the button window is the visible part, and
    // the sheet moves inside it when scrolled.
    EXPECT_EQ(::GetParent(bar_->GetButtonSheet().m_hWnd), bar_->GetButtonWindow().m_hWnd);
    EXPECT_EQ(::GetParent(bar_->GetButtonWindow().m_hWnd), bar_->m_hWnd);
    EXPECT_EQ(bar_->FindControlByName("Caption"), nullptr) << "a tool bar makes buttons and scroll bars only";
    EXPECT_EQ(bar_->FindControlByName("one"), nullptr) << "names are matched exactly";
}

// The buttons move onto the sheet, which is at least the bar's client size
// and holds their bounding box; the button window is the client rectangle
// less the margins.
TEST_F(ToolBar, SheetHoldsTheButtonsInsideTheMargins) {
    Make();
    for (const char* name : {"One", "Two", "Three"})
        EXPECT_EQ(::GetParent(Button(name)->m_hWnd), bar_->GetButtonSheet().m_hWnd) << name;
    const RECT sheet = InParent(bar_->GetButtonSheet().m_hWnd);
    EXPECT_EQ(Width(sheet), 200) << "the client width exceeds the buttons' 180 + 1";
    EXPECT_EQ(Height(sheet), 40);

    bar_->SetMargins(RECT{5, 3, 7, 2});
    RECT view = InParent(bar_->GetButtonWindow().m_hWnd);
    // The left and right margins take 5 + 7 = 12, the top and bottom ones 3 + 2 = 5.
    EXPECT_EQ(Width(view), 200 - 12);
    EXPECT_EQ(Height(view), 40 - 5);
    // With the full width granted, the button window fills the space between the margins exactly:
    // its right edge is 200 - 7 = 193 and its bottom 40 - 2 = 38.
    recorder_.fullWidth = true;
    bar_->RecalcLayout();
    view = InParent(bar_->GetButtonWindow().m_hWnd);
    EXPECT_EQ(view.left, 5);
    EXPECT_EQ(view.top, 3);
    EXPECT_EQ(view.right, 193);
    EXPECT_EQ(view.bottom, 38);

    // Narrower than the buttons: the sheet takes the box.
    ::MoveWindow(bar_->m_hWnd, 0, 0, 100, 40, TRUE);
    EXPECT_EQ(Width(InParent(bar_->GetButtonSheet().m_hWnd)), 181);
}

// Without a sheet the buttons keep the bar as their parent, and the calls that need one return
// null, false or 0 and change nothing.
TEST_F(ToolBar, WithoutSheetModeButtonsStayOnTheBarAndSheetCallsAnswerNothing) {
    Make(false);
    EXPECT_EQ(::GetParent(Button("One")->m_hWnd), bar_->m_hWnd);
    EXPECT_EQ(bar_->AddButton("New", "New", nullptr), nullptr);
    EXPECT_EQ(bar_->FindControlByName("New"), nullptr);
    EXPECT_EQ(bar_->ScrollBy(-10, 0), 0);
    EXPECT_FALSE(bar_->SelectButton(Button("One")));
    EXPECT_EQ(bar_->GetFirstVisibleButton(true), nullptr);
    Press("Two");
    ASSERT_EQ(recorder_.downs.size(), 1u);
    EXPECT_EQ(recorder_.downs[0], kToolBarNoButtonName) << "names are told in sheet mode only";
    // In this mode the press arrives under a placeholder name and the release is not told at all.
    EXPECT_TRUE(recorder_.ups.empty());
}

// The sheet answers a tool tip's text request with the tool's control id;
// the bar tells its listeners that id with the layout name.
TEST_F(ToolBar, SheetToolTipRequestsReachTheListenersByName) {
    Make();
    CQZ_UniButton* two = Button("Two");
    NMTTDISPINFO info{};
    info.hdr.code = TTN_NEEDTEXT;
    // With TTF_IDISHWND idFrom holds a window handle, from which the control id has to be found;
    // without the flag, as further down, it is the id itself.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(two->m_hWnd);
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(::SendMessage(bar_->GetButtonSheet().m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 1);
    const int id = ::GetDlgCtrlID(two->m_hWnd);
    ASSERT_EQ(recorder_.tips.size(), 1u);
    EXPECT_EQ(recorder_.tips[0], std::to_string(id) + ":Two");
    info.uFlags = 0;
    info.hdr.idFrom = 9999;
    // The request still counts as handled, so the answer is 1 although no listener is told.
    EXPECT_EQ(::SendMessage(bar_->GetButtonSheet().m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(recorder_.tips.size(), 1u) << "an id without a name is not told";
}

TEST_F(ToolBar, PressedButtonsFormARadioGroup) {
    Make();
    // Selecting in code changes the check but is no press: downs ends up with the two presses of
    // Three and nothing for One.
    bar_->SelectButton(Button("One"));
    EXPECT_EQ(Button("One")->GetCheck(), 1);
    EXPECT_EQ(Button("Two")->GetCheck(), 0);
    Press("Three");
    EXPECT_EQ(Button("One")->GetCheck(), 0);
    EXPECT_EQ(Button("Two")->GetCheck(), 0);
    const int three = bar_->FindControlEntry("Three");
    EXPECT_EQ(bar_->GetSelectedIndex(), three);
    Press("Three");
    EXPECT_EQ(Button("Three")->GetCheck(), 1) << "the selected button stays checked";
    EXPECT_EQ(recorder_.downs, (std::vector<std::string>{"Three", "Three"}));
    EXPECT_EQ(recorder_.ups, (std::vector<std::string>{"Three", "Three"}));
}

TEST_F(ToolBar, ScrollingKeepsTheSheetWithinItsRange) {
    Make();
    ::MoveWindow(bar_->m_hWnd, 0, 0, 100, 40, TRUE);
    // The range is what the sheet has beyond the window: 181 - 100 = 81, so the offset runs from
    // -81 to 0.
    const int spare = Width(InParent(bar_->GetButtonSheet().m_hWnd)) - Width(InParent(bar_->GetButtonWindow().m_hWnd));
    ASSERT_EQ(spare, 81);
    struct Step {
        int dx, expected;
    };
    // Each dx is added to the current offset and the sum is clamped: -70 - 40 = -110 becomes -81,
    // and -61 + 200 = 139 becomes 0. ScrollBy answers 1 even when the clamp leaves nothing to
    // move.
    const Step steps[] = {{-30, -30}, {-40, -70}, {-40, -81}, {-500, -81}, {20, -61}, {200, 0}, {5, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(bar_->ScrollBy(s.dx, 0), 1);
        EXPECT_EQ(bar_->GetScrollOffset(true), s.expected) << s.dx;
        EXPECT_EQ(InParent(bar_->GetButtonSheet().m_hWnd).left, s.expected);
    }
    EXPECT_EQ(bar_->ScrollBy(0, -10), 1);
    EXPECT_EQ(bar_->GetScrollOffset(false), 0) << "no taller than the window: no vertical range";
    bar_->ScrollBy(-70, 0);
    EXPECT_EQ(bar_->GetFirstVisibleButton(true), Button("Two")) << "x 70 of the sheet lies in Two";
}

// An added button has to behave like one from the layout: found by name, placed on the sheet,
// counted in its size and heard by the bar.
TEST_F(ToolBar, AddedButtonsComeFromTheStandardTemplateOntoTheSheet) {
    Make();
    const RECT at{190, 0, 250, 20};
    CQZ_UniButton* added = bar_->AddButton("Four", "Four", &at);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(bar_->FindControlByName("Four"), added);
    EXPECT_EQ(::GetParent(added->m_hWnd), bar_->GetButtonSheet().m_hWnd);
    char text[16] = {};
    ::GetWindowText(added->m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "Four");
    EXPECT_EQ(Width(InParent(bar_->GetButtonSheet().m_hWnd)), 251) << "box 0..250 + 1 over client 200";
    Press("Four");
    EXPECT_EQ(recorder_.downs.back(), "Four") << "the bar listens to added buttons";

    // Without the standard template nothing is added.
    Write("gone.ini", "[DIALOG]\nname=Bar\ncontrolTemplateFile=templates/controls.ini\nbuttonStandardTemplate=Gone\n");
    CQZ_ToolBar other;
    ASSERT_TRUE(other.Create(root_.c_str(), "gone.ini", &holder_));
    other.SetOptions(kToolBarSheetMode);
    // Create succeeds although the standard template is absent; the lack shows here, and the
    // failed call leaves no entry behind.
    EXPECT_EQ(other.AddButton("X", "X", nullptr), nullptr);
    EXPECT_EQ(other.GetControlEntryCount(), 0);
}

// The second argument of RemoveButton chooses the moment: false removes the button before the call
// returns, true leaves it to the timer.
TEST_F(ToolBar, RemovalAtOnceTakesTheButtonAndItsName) {
    Make();
    const int before = bar_->GetControlEntryCount();
    EXPECT_FALSE(bar_->RemoveButton("Nobody", false));
    EXPECT_TRUE(bar_->RemoveButton("Two", false));
    EXPECT_EQ(bar_->FindControlByName("Two"), nullptr);
    EXPECT_EQ(bar_->GetControlEntryCount(), before - 1);
    EXPECT_NE(Button("Three"), nullptr);
    EXPECT_EQ(recorder_.removed, 0) << "only the deferred removal is told";
}

// Two deferred removals within 50 ms: each removes its own button, once the
// timer has run, and the listeners hear of it once.
TEST_F(ToolBar, DeferredRemovalsEachRemoveTheirOwnButton) {
    Make();
    // Window handles are kept, because the buttons can no longer be found by name once they are
    // removed.
    HWND two = Button("Two")->m_hWnd;
    HWND one = Button("One")->m_hWnd;
    ASSERT_TRUE(bar_->RemoveButton("Two", true));
    Wait(20);
    EXPECT_TRUE(::IsWindow(two)) << "kept until the timer fires";
    ASSERT_TRUE(bar_->RemoveButton("One", true));
    const RECT at{0, 0, 10, 10};
    ASSERT_NE(bar_->AddButton("Four", "Four", &at), nullptr) << "an entry added meanwhile";
    // This makes 40 ms since the first request and 20 since the second, so One is still there. The
    // next wait brings them to 80 and 60, past 50 for both.
    Wait(20);
    EXPECT_TRUE(::IsWindow(one));
    Wait(40);
    EXPECT_FALSE(::IsWindow(two));
    EXPECT_FALSE(::IsWindow(one));
    EXPECT_EQ(bar_->FindControlByName("One"), nullptr);
    EXPECT_EQ(bar_->FindControlByName("Two"), nullptr);
    EXPECT_NE(Button("Three"), nullptr);
    EXPECT_NE(Button("Four"), nullptr);
    EXPECT_EQ(recorder_.removed, 1);
    Wait(100);
    EXPECT_EQ(recorder_.removed, 1) << "the timer is killed";

    // A pending removal whose entry went meanwhile is skipped.
    ASSERT_TRUE(bar_->RemoveButton("Three", true));
    ASSERT_TRUE(bar_->RemoveButton("Three", false));
    Wait(60);
    EXPECT_NE(Button("Four"), nullptr);
    // The timer still reports to the listeners, so the count goes from 1 to 2 even though Three
    // was already gone.
    EXPECT_EQ(recorder_.removed, 2);
}

// A tree of the layout stacks the buttons; pressing a group's button opens
// it and a second press closes it again.
TEST_F(ToolBar, TreeGroupsOpenAndCloseByTheirButtons) {
    // The numbers in a key give the place in the tree: 01.01 and 01.02 belong to the first group,
    // 02.01 to the second. One is the button that opens the group holding Two.
    WriteLayout("[TREE_ELEMENTS]\nA.01.01=One\nA.01.02=Two\nA.02.01=Three\n");
    Make();
    ASSERT_TRUE(bar_->HasAlignmentTree());
    ::MoveWindow(bar_->m_hWnd, 0, 0, 200, 100, TRUE);
    const auto top = [&](const char* name) { return InParent(Button(name)->m_hWnd).top; };
    EXPECT_EQ(top("One"), 0);
    // A button of a closed group is parked above the visible area, with its bottom at 0 or less.
    EXPECT_LE(InParent(Button("Two")->m_hWnd).bottom, 0) << "inside the closed group";
    EXPECT_EQ(top("Three"), 20);
    Press("One");
    EXPECT_EQ(top("Two"), 20);
    // The child of an open group is indented by 10, and Three moves down by one button height,
    // from 20 to 40.
    EXPECT_EQ(InParent(Button("Two")->m_hWnd).left, 10);
    EXPECT_EQ(top("Three"), 40);
    Press("One");
    EXPECT_LE(InParent(Button("Two")->m_hWnd).bottom, 0);
    EXPECT_EQ(top("Three"), 20);

    // A group's element shares its name with its first child; the last match is taken.
    EXPECT_EQ(bar_->GetTreeNeighbourName("Two", false), "One");
    EXPECT_EQ(bar_->GetTreeNeighbourName("Two", true), "");
    EXPECT_EQ(bar_->GetTreeNeighbourName("Nobody", true), "");
    bar_->MoveTreeElement("Two", false);
    // Moving Two with false puts it before One, so One now follows it.
    EXPECT_EQ(bar_->GetTreeNeighbourName("Two", true), "One");

    // A removed button leaves the tree at once, also when deferred.
    ASSERT_TRUE(bar_->RemoveButton("One", true));
    EXPECT_EQ(bar_->GetTreeNeighbourName("Two", true), "");
    EXPECT_NE(Button("One"), nullptr);
}

// A button added to a bar with a tree joins its end with the size of the
// button before it.
TEST_F(ToolBar, AddedButtonsJoinTheTreeBelowTheLast) {
    WriteLayout("[TREE_ELEMENTS]\nA.01.01=One\nA.01.02=Two\nA.02.01=Three\n");
    Make();
    ::MoveWindow(bar_->m_hWnd, 0, 0, 200, 100, TRUE);
    const RECT at{0, 0, 10, 10};
    CQZ_UniButton* four = bar_->AddButton("Four", "Four", &at);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(bar_->GetTreeNeighbourName("Four", false), "Three");
    const RECT r = InParent(four->m_hWnd);
    EXPECT_EQ(Width(r), 60) << "the size of Three";
    EXPECT_EQ(Height(r), 20);
    bar_->GetLayoutManager()->ApplyLayout(200, 100);
    // Two is inside the closed group and takes no room: One is at 0, Three at 20 and Four at 40.
    EXPECT_EQ(InParent(four->m_hWnd).top, 40) << "below One and Three";
}

// A bar growing downwards while its sheet is scrolled to the end moves the
// sheet down with it, so that no gap opens below the buttons.
TEST_F(ToolBar, GrowingBarKeepsAScrolledSheetAtItsBottom) {
    WriteLayout("[Low]\ntype=CQZ_UniButton\ntemplate=Tab\ncreate=create\nstyle=WS_VISIBLE\nposition=0, 100, 60, 120\n");
    Make();
    ASSERT_EQ(Height(InParent(bar_->GetButtonSheet().m_hWnd)), 130) << "box 0..120 + 10";
    bar_->ScrollBy(0, -500);
    // The sheet's 130 less the window's 40 leaves 90 to scroll, so -500 is clamped to -90.
    ASSERT_EQ(bar_->GetScrollOffset(false), -90);
    ::MoveWindow(bar_->m_hWnd, 0, 0, 200, 60, TRUE);
    // At a height of 60 the range is 130 - 60 = 70. An offset of -90 would leave 20 empty below
    // the sheet, so it moves to -70.
    EXPECT_EQ(bar_->GetScrollOffset(false), -70);
    const RECT sheet = InParent(bar_->GetButtonSheet().m_hWnd);
    EXPECT_EQ(sheet.bottom, Height(InParent(bar_->GetButtonWindow().m_hWnd)));
}

// The layout's scroll bar stays on the bar, its width is kept free right of
// the button window, and a scroll info reported twice is told once.
TEST_F(ToolBar, ScrollBarsAndNamedControlsStayFixed) {
    // The templates are replaced before Make, because the bar reads them while it is created.
    Write("templates/controls.ini",
          "[Tab]\ncontrolClass=CQZ_UniButton\n[HBar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT\n"
          "flags=QZSB_FLAG_HORIZONTAL\n");
    WriteLayout("[Across]\ntype=CQZ_ScrollBar\ntemplate=HBar\ncreate=create\nstyle=WS_CHILD|WS_VISIBLE\n"
                "position=0, 25, 30, 40\n");
    Make();
    auto* across = dynamic_cast<CQZ_ScrollBar*>(bar_->FindControlByName("Across"));
    ASSERT_NE(across, nullptr);
    EXPECT_TRUE(bar_->IsFixedControl(across));
    EXPECT_EQ(bar_->GetScrollBar(), across);
    // The answer is false because Nobody is unknown, yet Three is still made a fixed control.
    EXPECT_FALSE(bar_->SetFixedControls({"Three", "Nobody"}));
    EXPECT_EQ(::GetParent(Button("Three")->m_hWnd), bar_->m_hWnd) << "a named fixed button stays on the bar";
    EXPECT_EQ(::GetParent(Button("Two")->m_hWnd), bar_->GetButtonSheet().m_hWnd);
    RECT barClient{};
    ::GetClientRect(across->m_hWnd, &barClient);
    ASSERT_EQ(Width(barClient), 30);
    EXPECT_EQ(Width(InParent(bar_->GetButtonWindow().m_hWnd)), 200 - Width(barClient));

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = 5;
    CQZ_Sender from(across, 0);
    // The bar's handlers are called directly, in place of real scrolling. Both compare with the
    // last info told, so the arrow step is reported once nPos has changed from 5 to 6.
    bar_->OnScrollBarPosition(&from, &info);
    bar_->OnScrollBarPosition(&from, &info);
    EXPECT_EQ(recorder_.infos, 1);
    bar_->OnScrollBarArrowButton(&from, &info, true);
    EXPECT_EQ(recorder_.steps, 0) << "the same info once more";
    info.nPos = 6;
    bar_->OnScrollBarArrowButton(&from, &info, true);
    EXPECT_EQ(recorder_.steps, 1);
}

TEST_F(ToolBar, ListenersHearOnlyTheEventsOfTheirMasks) {
    Make();
    Recorder widthOnly, stepsOnly;
    // Added after Make, so the layout passes made there are not counted and RecalcLayout accounts
    // for the single question.
    bar_->ToolBarListeners().AddListenerForEvents(&widthOnly, CQZ_ToolBarListenerAccu::kQueryFullWidth);
    bar_->ToolBarListeners().AddListenerForEvents(&stepsOnly, CQZ_ToolBarListenerAccu::kScrollStep);
    bar_->RecalcLayout();
    EXPECT_EQ(widthOnly.fullWidthAsked, 1);
    EXPECT_EQ(stepsOnly.fullWidthAsked, 0);

    ::SendMessage(bar_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(190, 30));
    ::SendMessage(bar_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(191, 30));
    EXPECT_EQ(recorder_.moves, 2) << "every move over the bar is told";
    EXPECT_EQ(widthOnly.moves, 0);
    ::SendMessage(bar_->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(190, 30));
    ::SendMessage(Button("Two")->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    // A press on the bar itself belongs to no button, hence the empty name.
    EXPECT_EQ(recorder_.rights, (std::vector<std::string>{"", "Two"}));
}

TEST_F(ToolBar, LabelEditsOverAButtonAreToldWithTheButton) {
    Make();
    EXPECT_EQ(bar_->BeginLabelEdit("Nobody"), nullptr);
    CQZ_LabelDlg* dialog = bar_->BeginLabelEdit("Two");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(::GetParent(dialog->m_hWnd), Button("Two")->m_hWnd);
    ::SetWindowText(dialog->GetEdit().m_hWnd, "Renamed");
    dialog->Close(false);  // deletes itself
    // Closing with false still reports the edit. The dialog pointer must not be used from here on,
    // since the object is gone.
    EXPECT_EQ(recorder_.edited, 1);
    EXPECT_EQ(recorder_.editedButton, Button("Two"));
    EXPECT_EQ(recorder_.editedText, "Renamed");
}

}  // namespace tool_bar_test
