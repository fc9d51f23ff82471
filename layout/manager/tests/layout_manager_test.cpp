/*
 * Drives a real layout manager against headless windows and layout files written to temporary
 * preset and user folders, and checks which layout, rectangles and visibility come out. A test
 * first writes its files and fills the creation table, then calls Start, which builds the list,
 * then Add, which registers windows, and then switches or toggles. The hook windows append each
 * hide and show to a log shared with the fixture, so the order of the two passes can be compared
 * as text. The counters of the test windows and the creation table are static, so they outlive a
 * single test and are reset by hand.
 */
#include "layout/manager/layout_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/program_folders.h"
#include "core/messages/message_box_ui.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace layout_manager_test {

namespace fs = std::filesystem;
using namespace layout_test;

// Each window is one bit, so a set of windows is an OR of these values and a missing window is a
// cleared bit.
constexpr _tLayoutWndID kMain = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kVideo = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kExplorer = LAYOUT_WINDOW_VISIBLE_EXPLORER;
constexpr _tLayoutWndID kBin = LAYOUT_WINDOW_VISIBLE_BIN;
constexpr _tLayoutWndID kPool = LAYOUT_WINDOW_VISIBLE_SOUNDPOOL;

// An anchor of all four sides to the reference's, with offsets.
_tLayoutAlignInfo Fill(_tLayoutWndID reference, int left = 0, int top = 0, int right = 0, int bottom = 0) {
    // Each side is tied to the same side of the reference, and the offset is subtracted from it:
    // beside a main frame starting at 0, a left offset of -10 puts the window's left edge at 10. A
    // reference of 0 stands for no other window, as the main frame's own record uses it.
    _tLayoutAlignInfo a;
    a.refWindow = reference;
    a.left = QZGUI_LEFT, a.top = QZGUI_TOP, a.right = QZGUI_RIGHT, a.bottom = QZGUI_BOTTOM;
    a.options = QZGUI_SIZEX | QZGUI_SIZEY;
    a.offset[0] = left, a.offset[1] = top, a.offset[2] = right, a.offset[3] = bottom;
    return a;
}

// Builds one window's record for a layout. At most four anchors are taken and further ones are
// dropped; the count is clamped with the same limit, so it matches the entries filled in. Each
// anchor's number is its index, whatever the caller left in it.
_tLayoutWindowInfo Record(_tLayoutWndID id, int32_t flags = 0, std::vector<_tLayoutAlignInfo> anchors = {},
                          LayoutSize minSize = {}) {
    _tLayoutWindowInfo w;
    w.id = id;
    w.flags = flags;
    w.minSize = minSize;
    for (size_t i = 0; i < anchors.size() && i < 4; ++i) {
        w.align[i] = anchors[i];
        w.align[i].number = static_cast<int32_t>(i);
    }
    w.alignCount = static_cast<int32_t>(std::min<size_t>(anchors.size(), 4));
    return w;
}

// Builds a layout description without a file. All sixteen low window bits are allowed, so a test
// that wants a window refused must narrow allowedWindows afterwards. The records are written by
// index and nothing grows the array, so the caller's list has to fit it.
_tLayoutDescription Describe(const char* name, _tLayoutNumber number, int32_t options, _tLayoutWndID visible,
                             const std::vector<_tLayoutWindowInfo>& windows = {}) {
    _tLayoutDescription d;
    d.name = name;
    d.number = number;
    d.options = options;
    d.visibleWindows = visible;
    d.allowedWindows = 0xFFFF;
    d.windowCount = static_cast<int32_t>(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) d.windows[i] = windows[i];
    return d;
}

// A layout window over a headless pop-up that logs the hooks of a switch.
class CHookWnd : public CWnd, public CLayoutWndChangeStyle {
public:
    // The window is created before it registers, because a registration without a window handle
    // keeps only the manager and the show flag. The ID's name serves as both window title and
    // layout name, and it is also the text the log shows.
    CHookWnd(CLayoutWndManager* manager, _tLayoutWndID id, RECT r, std::vector<std::string>* log)
        : manager_(manager), log_(log) {
        name_ = WindowIdName(id);
        CreateEx(0, nullptr, name_.c_str(), WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 nullptr, nullptr);
        RegisterWithLayout(name_.c_str(), id, manager, true);
    }
    // The entry is logged before the callback runs, so the log holds this window's turn even when
    // the callback deletes or creates other windows in the middle of the pass.
    void OnHiddenByLayout(int32_t flags, int32_t maximized) override {
        Note("hide", flags, maximized);
        if (onHide) onHide();
    }
    void OnShownByLayout(int32_t flags, int32_t maximized) override { Note("show", flags, maximized); }
    // Counts the calls and ignores the rectangle, so a test can tell how many calculations reached
    // the window.
    void ApplyCalculatedRect(const RECT&) override { ++passes; }
    // The default of 0 adds no style bits; a test sets a bit here to see in the window's style
    // that the floating style was applied.
    DWORD GetFloatingStyle() override { return floating; }

    // Shared by all hook windows, since nested switches may reach different ones. It keeps only
    // the highest depth seen, so a test must set it back to 0 before the step it wants to measure.
    static int maxDepth;
    std::function<void()> onHide;
    int passes = 0;
    DWORD floating = 0;
    int32_t lastFlags = 0;

private:
    // Without a log only the text is left out; the flags and the depth are still recorded. An
    // entry reads, for example, "show LAYOUT_WINDOW_VISIBLE_VIDEO max", where the last word
    // appears only for a maximised window.
    void Note(const char* what, int32_t flags, int32_t maximized) {
        if (log_ != nullptr) log_->push_back(std::string(what) + " " + name_ + (maximized ? " max" : ""));
        lastFlags = flags;
        maxDepth = std::max(maxDepth, manager_->GetSwitchDepth());
    }
    CLayoutWndManager* manager_;
    std::vector<std::string>* log_;
    std::string name_;
};
int CHookWnd::maxDepth = 0;

// The project bin as the manager makes it on demand: a pop-up with its
// caption, deleted with its window once the manager owns it.
class CBinTestWnd : public CWnd, public CLayoutWnd {
    // Lets the manager build the object from its class record alone, which is why the constructor
    // takes no arguments and the window itself is made later in CreateLayoutWindow.
    DECLARE_DYNCREATE(CBinTestWnd)
public:
    // Counting constructions against destructions shows an object left behind as a difference
    // between the two numbers.
    CBinTestWnd() { ++made; }
    ~CBinTestWnd() override { ++gone; }
    int CreateLayoutWindow(CWnd* parent, _tLayoutWndID id, const char* caption) override {
        lastCaption = caption != nullptr ? caption : "<none>";
        lastParent = parent;
        if (!CreateEx(0, nullptr, caption != nullptr ? caption : "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr)) return 0;
        RegisterWithLayout("ProjectBIN", id, nullptr, true);
        return refuse ? 0 : 1;
    }
    // This is the last call a window object gets after its handle is gone, so the object may
    // delete itself here. It does so only with the auto-delete flag; otherwise whoever created it
    // remains the owner.
    void PostNcDestroy() override {
        if (GetAutoDelete()) delete this;
    }
    static int made, gone;
    static bool refuse;
    static std::string lastCaption;
    static CWnd* lastParent;
};
IMPLEMENT_DYNCREATE(CBinTestWnd, CWnd)
int CBinTestWnd::made = 0;
int CBinTestWnd::gone = 0;
bool CBinTestWnd::refuse = false;
std::string CBinTestWnd::lastCaption;
CWnd* CBinTestWnd::lastParent = nullptr;

// A class the creation table may name that is no layout window.
class CPlainTestWnd : public CWnd {
    // Has a class record and can be created dynamically, but does not derive from CLayoutWnd.
    // Naming it in the creation table therefore exercises the branch where the manager made an
    // object it cannot use and has to delete it.
    DECLARE_DYNCREATE(CPlainTestWnd)
public:
    CPlainTestWnd() { ++made; }
    ~CPlainTestWnd() override { ++gone; }
    static int made, gone;
};
IMPLEMENT_DYNCREATE(CPlainTestWnd, CWnd)
int CPlainTestWnd::made = 0;
int CPlainTestWnd::gone = 0;

// Takes the place of real message boxes, which would wait for a click. Plain and skinned boxes go
// into one list, so a test can count the messages without caring which kind was asked for.
struct Boxes : IMessageBoxUi {
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    std::vector<std::string> texts;
};

// Answers with no project until a test sets the pointer.
struct CurrentProject : IProjectServices {
    ProjektInfo* GetCurrentPI() override { return pi; }
    ProjektInfo* pi = nullptr;
};

class ManagerTest : public LayoutScreenTest {
protected:
    ManagerTest() {
        CHookWnd::maxDepth = 0;
        SetMessageBoxUi(&boxes);
    }
    ~ManagerTest() override {
        // The windows go first because they hold a plain pointer to the manager they registered
        // with. The message box object is still installed while the manager is destroyed and is
        // detached before the fixture's members go. The creation table is program-wide, so leaving
        // its slots filled would hand them to the next test's manager.
        windows.clear();
        manager.reset();
        SetMessageBoxUi(nullptr);
        CLayoutWndManager::ClearCreationSlots();
    }
    CLayoutWndManager& Start(const std::vector<_tLayoutDescription>& builtIn, _tLayoutNumber start = LAYOUT_NUM_EDIT) {
        // The new manager is constructed before the assignment destroys the previous one, and that
        // destructor saves its list. Init runs only after this, so a second Start in a test reads
        // what the first manager saved. The constructor copies the creation table, so slots must
        // be set before this call.
        manager = std::make_unique<CLayoutWndManager>();
        manager->Init(builtIn, start);
        return *manager;
    }
    CHookWnd* Add(_tLayoutWndID id, RECT r = RECT{0, 0, 100, 100}) {
        // Registration happens inside the window's constructor, so the order of the Add calls is
        // the order in which the passes know the windows. The vector holds pointers to the
        // objects, so a returned pointer stays valid when more are added, until the vector is
        // cleared.
        windows.push_back(std::make_unique<CHookWnd>(manager.get(), id, r, &log));
        return windows.back().get();
    }
    // Compares the stored name exactly, with case, although the manager itself matches names in
    // any case. That is how a test can see which spelling survived a merge. Returns null when
    // there is no such layout.
    CLayout* Named(const std::string& name) const {
        for (CLayout* l = manager->GetFirstLayout(); l != nullptr; l = manager->GetNextLayout(l))
            if (l->GetName() == name) return l;
        return nullptr;
    }
    int CountNamed(const std::string& name) const {
        // Each comparison adds 0 or 1, so the result shows a duplicate that Named would hide by
        // stopping at the first match.
        int n = 0;
        for (CLayout* l = manager->GetFirstLayout(); l != nullptr; l = manager->GetNextLayout(l)) n += l->GetName() == name;
        return n;
    }
    void Switch(int32_t flags, _tLayoutWndID maximize = 0, _tLayoutWndID restore = 0) {
        // Repeats the current visible windows and options, so only the flags and the maximise and
        // restore sets can cause a change.
        manager->SwitchLayout(LayoutSwitchRequest{manager->GetVisibleWindows(), manager->GetOptions(), flags, maximize, restore});
    }

    std::unique_ptr<CLayoutWndManager> manager;
    std::vector<std::unique_ptr<CHookWnd>> windows;
    // The hook windows keep a pointer to this list. It is declared after them and so would be
    // destroyed before them; the destructor clears the windows first for that reason too.
    std::vector<std::string> log;
    Boxes boxes;
};

// A main frame over the whole screen and a video 320 x 240 at its corner.
const std::vector<_tLayoutWindowInfo> kTwoWindows = {
    Record(kMain, 0, {Fill(0)}),
    Record(kVideo, 0, {Fill(kMain, -10, -10, 950, 774)}),
};

// Covers a full round trip: the list is built from files, changed, saved by the manager's
// destructor and built again by a new manager. The files come before Start because the folders are
// scanned there.
TEST_F(ManagerTest, TheListComesFromPresetAndUserFoldersWithOneWorkingCopyPerPreset) {
    PresetFile("Edit.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    PresetFile("Burn.pmly", LayoutHead("LAYOUT_NUM_BURN", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    PresetFile("translation.ini", "[Edit]\nname=Editing\n");
    PresetFile("Broken.pmly", LayoutHead("LAYOUT_NUM_NONE_SUCH", "0", "LAYOUT_OPT_EMBEDDED"));  // no layout number
    // The contents are valid, so only the file's extension can keep it out; the later lookup of
    // LAYOUT_NUM_IMPORT proves that it did.
    PresetFile("notes.txt", LayoutHead("LAYOUT_NUM_IMPORT", "0", "LAYOUT_OPT_EMBEDDED"));
    // A directory whose name matches the pattern for layout files: the scan must go by more than
    // the name.
    fs::create_directories(GetLayoutFilePath(LayoutLocationPreset, "folder.pmly"));
    Start({Describe("Loose", LAYOUT_NUM_VCR, LAYOUT_OPT_FREE, kMain)});

    EXPECT_EQ(Named("Broken"), nullptr);
    EXPECT_EQ(Named("notes"), nullptr);
    EXPECT_EQ(Named("folder"), nullptr);
    ASSERT_NE(Named("Burn"), nullptr);
    ASSERT_NE(Named("Edit"), nullptr);
    EXPECT_EQ(Named("Edit")->GetName(true), "Editing");
    // One working copy per preset number; the user works on it, never on a preset.
    EXPECT_EQ(CountNamed("0_0"), 1);
    EXPECT_EQ(CountNamed("1_0"), 1);
    for (CLayout* l = manager->GetFirstLayout(); l != nullptr; l = manager->GetNextLayout(l))
        if (l->IsPreset()) {
            // The mark of the actual layout belongs on the working copy, so no preset may carry
            // it.
            EXPECT_FALSE(l->GetOptions() & LAYOUT_OPT_ACTUAL_SET) << l->GetName();
        }
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_EDIT), Named("0_0"));
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_BURN), Named("1_0"));
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_IMPORT), nullptr);
    const size_t count = manager->GetLayouts().size();
    // Two presets, their two working copies and the built-in "Loose" make five. "Loose" is no
    // preset, so it gets no working copy.
    EXPECT_EQ(count, 5u);

    // The list saved at the end and read by a new manager: the working copy
    // comes back from its user file with the user's changes, and no second
    // copy is made.
    EXPECT_TRUE(manager->SetVisibleWindows(kMain | kVideo));
    manager.reset();
    EXPECT_TRUE(fs::exists(GetLayoutFilePath(LayoutLocationUser, "0_0.umly")));
    // Five layouts less the two presets leaves three, stored under the keys 0 to 2, which is why
    // key 3 must be absent.
    EXPECT_EQ(ReadInstallSetting(LayoutLocationUser, "LAYOUT", "count", ""), "3");
    EXPECT_EQ(ReadInstallSetting(LayoutLocationUser, "LAYOUT", "0", ""), "Loose");  // the one without a file
    EXPECT_EQ(ReadInstallSetting(LayoutLocationUser, "LAYOUT", "3", "<none>"), "<none>");
    Start({Describe("Loose", LAYOUT_NUM_VCR, LAYOUT_OPT_FREE, kMain)});
    EXPECT_EQ(CountNamed("0_0"), 1);
    // The built-in description and the saved entry are both named "Loose", and the two are merged
    // by name instead of adding a sixth layout.
    EXPECT_EQ(manager->GetLayouts().size(), count);
    EXPECT_FALSE(Named("0_0")->IsPreset());
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_EDIT), Named("0_0"));
    EXPECT_EQ(manager->GetCurrentLayout(), Named("0_0"));
    EXPECT_EQ(manager->GetVisibleWindows(), kMain | kVideo);
    // The change of visible windows went into the working copy alone; the preset still shows what
    // its file says.
    EXPECT_EQ(Named("Edit")->GetVisibleWindows(), kMain);
}

// Activating by name does not switch to the preset. It copies the preset's contents into the
// current working layout, so the object stays the same and a pointer to it stays valid while its
// windows and its original preset change.
TEST_F(ManagerTest, TheWorkingCopyIsResetFromAPresetByName) {
    PresetFile("Edit.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    PresetFile("_default.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO",
                                           "LAYOUT_OPT_EMBEDDED"));
    Start({});
    CLayout* working = manager->GetCurrentLayout();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->GetName(), "0_0");
    Add(kMain, {0, 0, 800, 600});
    // Written in capitals on purpose: the lookup ignores case, while the original preset recorded
    // below keeps the spelling of the file name.
    EXPECT_TRUE(manager->ActivateLayoutByName("_DEFAULT"));
    EXPECT_EQ(manager->GetCurrentLayout(), working);
    EXPECT_EQ(working->GetVisibleWindows(), kMain | kVideo);
    EXPECT_EQ(working->GetOriginalPreset(), "_default");
    EXPECT_FALSE(manager->ActivateLayoutByName("0_0"));  // itself is no other layout
}

// Hidden presets (chosen by name only) sort before and after the shown one:
// whatever order the folder lists them in, the start copies the shown
// preset, and a copy of a hidden one is shown (a workspace saved from it
// appears in the menu).
TEST_F(ManagerTest, HiddenPresetsNeverBecomeTheStartAndTheirCopyIsShown) {
    const std::string hidden = "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_INVISBLE";
    PresetFile("Aa_hidden.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", hidden.c_str()));
    PresetFile("Edit.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    PresetFile("zz_hidden.pmly", LayoutHead("LAYOUT_NUM_EDIT",
                                            "LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO", hidden.c_str()));
    Start({});
    CLayout* working = manager->GetCurrentLayout();
    ASSERT_NE(working, nullptr);
    // All three presets share one number, so this name tells which of them the working copy was
    // made from.
    EXPECT_EQ(working->GetOriginalPreset(), "Edit");
    EXPECT_EQ(working->GetOptions() & LAYOUT_OPT_INVISBLE, 0);
    Add(kMain, {0, 0, 800, 600});
    ASSERT_TRUE(manager->ActivateLayoutByName("zz_hidden"));
    EXPECT_EQ(working->GetVisibleWindows(), kMain | kVideo);
    // The hidden preset's windows arrive in the working copy, but its invisible bit does not.
    EXPECT_EQ(working->GetOptions() & LAYOUT_OPT_INVISBLE, 0);

    // Only hidden presets of a number: one of them still starts it.
    windows.clear();
    manager.reset();
    // Destroying the manager has just saved the working copy. Without removing that file, the next
    // start would read it back and never have to choose among the presets.
    fs::remove(GetLayoutFilePath(LayoutLocationUser, "0_0.umly"));
    fs::remove(GetLayoutFilePath(LayoutLocationPreset, "Edit.pmly"));
    Start({});
    ASSERT_NE(manager->GetCurrentLayout(), nullptr);
    EXPECT_EQ(manager->GetCurrentLayout()->GetOptions() & LAYOUT_OPT_INVISBLE, 0);
}

// Covers a name that the folder lists but that cannot be opened. The layout is still created, with
// its values taken from the user's settings instead of the file.
TEST_F(ManagerTest, AFileThatCannotBeOpenedIsReadThroughTheLocationsSettings) {
    // The user's profile says which layout number: the file itself adds nothing.
    ASSERT_TRUE(WriteInstallSetting(LayoutLocationUser, "LAYOUT", "number", "LAYOUT_NUM_IMPORT"));
    // The name "x" is never created; it only serves to get the path of the folder, which has to
    // exist before the link is placed in it.
    fs::create_directories(fs::path(GetLayoutFilePath(LayoutLocationUser, "x")).parent_path());
    fs::create_symlink("/nonexistent/target.umly", GetLayoutFilePath(LayoutLocationUser, "Dangling.umly"));
    Start({});
    ASSERT_NE(Named("Dangling"), nullptr);
    // The path stays empty because no file was read.
    EXPECT_TRUE(Named("Dangling")->GetPath().empty());
    EXPECT_FALSE(Named("Dangling")->IsPreset());
    EXPECT_EQ(Named("Dangling")->GetNumber(), LAYOUT_NUM_IMPORT);
}

// The user's "BURN" and the preset's "Burn" differ only in case, so they are one layout. The user
// file replaces the visible windows while the name keeps the preset's spelling.
TEST_F(ManagerTest, AUserFileNamedLikeAPresetChangesThePreset) {
    PresetFile("Burn.pmly", LayoutHead("LAYOUT_NUM_BURN", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    UserFile("BURN.umly", LayoutHead("LAYOUT_NUM_BURN", "LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_BURN",
                                     "LAYOUT_OPT_EMBEDDED"));
    Start({}, LAYOUT_NUM_BURN);
    EXPECT_EQ(Named("BURN"), nullptr);
    EXPECT_EQ(CountNamed("Burn"), 1);
    EXPECT_EQ(Named("Burn")->GetVisibleWindows(), kMain | LAYOUT_WINDOW_VISIBLE_BURN);
    // The merged layout is itself the current one; no numbered working copy takes its place here.
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Burn"));
}

// Follows the mark of the actual layout: FindLayout sets it on the first layout of a number,
// SetActualLayout moves it, and ActivateLayout goes to whichever layout carries it.
TEST_F(ManagerTest, ActualLayoutsAreFoundSetAndActivated) {
    Start({Describe("First", LAYOUT_NUM_IMPORT, LAYOUT_OPT_EMBEDDED, kMain),
           Describe("Second", LAYOUT_NUM_IMPORT, LAYOUT_OPT_EMBEDDED, kMain),
           Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, kTwoWindows)});
    // Without an actual layout the first of the number becomes it.
    EXPECT_EQ(manager->GetActualLayout(LAYOUT_NUM_IMPORT), nullptr);
    // This lookup changes state: before it the number has no actual layout, afterwards "First" is
    // marked as such.
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_IMPORT), Named("First"));
    EXPECT_TRUE(Named("First")->GetOptions() & LAYOUT_OPT_ACTUAL_SET);
    manager->SetActualLayout(Named("Second"), LAYOUT_NUM_IMPORT);
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_IMPORT), Named("Second"));
    EXPECT_FALSE(Named("First")->GetOptions() & LAYOUT_OPT_ACTUAL_SET);
    // Masking both bits shows that marking the layout added one option and left the kind in place.
    EXPECT_EQ(Named("Second")->GetOptions() & (LAYOUT_OPT_ACTUAL_SET | LAYOUT_OPT_EMBEDDED),
              LAYOUT_OPT_ACTUAL_SET | LAYOUT_OPT_EMBEDDED);
    // A null layout must not clear the entry, so "Second" is still found.
    manager->SetActualLayout(nullptr, LAYOUT_NUM_IMPORT);
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_IMPORT), Named("Second"));

    Add(kMain, {0, 0, 800, 600});
    Add(kVideo);
    // The current number again: nothing at all, whatever the windows.
    EXPECT_FALSE(manager->ActivateLayout(LAYOUT_NUM_EDIT));
    EXPECT_FALSE(manager->ActivateLayout(LAYOUT_NUM_MAX_ARRANGER));  // no layout of it
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager->ActivateLayout(LAYOUT_NUM_IMPORT));
    EXPECT_EQ(manager->GetCurrentNumber(), LAYOUT_NUM_IMPORT);
    EXPECT_EQ(manager->GetPreviousNumber(), LAYOUT_NUM_EDIT);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Second"));
    // 0x603 is force, hide first, layouts changed and lock main frame together, the combination
    // kSwitchActivate. The running flags can still be read after the switch has ended.
    EXPECT_EQ(manager->GetRunningFlags() & 0x603, 0x603);
    // The video is not in the import layout: hidden.
    EXPECT_FALSE(IsWindowVisible(windows[1]->m_hWnd));
    EXPECT_TRUE(IsWindowVisible(windows[0]->m_hWnd));

    EXPECT_FALSE(manager->ActivateLayoutByName(nullptr));
    EXPECT_FALSE(manager->ActivateLayoutByName("no such"));
}

// Starts with a request that changes nothing, then forces the same one, and finally maximises and
// restores the video. Only the record in "Edit" has the link flag, so the state spreads from the
// current layout's record and not from those of its targets.
TEST_F(ManagerTest, AnEqualSwitchWithoutForceCallsNoHookAndTheTwoPassesMoveTheWindows) {
    std::vector<_tLayoutWindowInfo> linked = kTwoWindows;
    linked[1].flags = LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE;
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, linked),
           Describe("Burn", LAYOUT_NUM_BURN, LAYOUT_OPT_EMBEDDED, kMain | kVideo, kTwoWindows),
           Describe("Import", LAYOUT_NUM_IMPORT, LAYOUT_OPT_FREE, kMain | kVideo, kTwoWindows)});
    // The copy has the embedded kind of "Burn" but is a preset. When the maximised state spreads
    // below, being a preset is what must keep it out.
    CLayout* workspace = manager->CreateLayoutCopy(Named("Burn"), "Workspace", nullptr);
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    CHookWnd* video = Add(kVideo);
    // Visible windows and options equal the current ones and no flag is set, so neither pass may
    // call a hook or place a window.
    manager->SwitchLayout(LayoutSwitchRequest{kMain | kVideo, manager->GetOptions(), 0, 0, 0});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(main->passes + video->passes, 0);

    Switch(kSwitchForce | kSwitchHideFirst);
    // Hidden from the last registered to the first, shown from the main frame on.
    EXPECT_EQ(log, (std::vector<std::string>{"hide LAYOUT_WINDOW_VISIBLE_VIDEO", "hide LAYOUT_WINDOW_VISIBLE_MAINFRAME",
                                             "show LAYOUT_WINDOW_VISIBLE_MAINFRAME", "show LAYOUT_WINDOW_VISIBLE_VIDEO"}));
    // The hooks receive the flags of the request: 0x1 for force and 0x2 for hide first.
    EXPECT_EQ(main->lastFlags & 0x3, 0x3);
    RECT r{};
    GetWindowRect(main->m_hWnd, &r);
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 1280, 1024})) << RectText(r);
    GetWindowRect(video->m_hWnd, &r);
    // The left and top sides are 0 + 10, the right is 1280 - 950 = 330 and the bottom 1024 - 774 =
    // 250, which makes the video 320 x 240.
    EXPECT_TRUE(SameRect(r, RECT{10, 10, 330, 250})) << RectText(r);
    EXPECT_TRUE(IsWindowVisible(video->m_hWnd));
    EXPECT_FALSE(main->IsHiddenByLayout());
    // The places are the layout's now.
    ASSERT_TRUE(manager->GetWindowPosition(kVideo, &r, 0));
    EXPECT_TRUE(SameRect(r, RECT{10, 10, 330, 250})) << RectText(r);

    // Recalculating outside a switch: exactly one calculation (one pass).
    video->passes = 0;
    manager->RecalcWindowPositions(false);
    // The counter was set to 0 just before, since the forced switch had already added to it.
    EXPECT_EQ(video->passes, 1);
    // A maximised window in a switch: its layout's maximised set, shown maximised.
    log.clear();
    Switch(kSwitchForce, kVideo);
    EXPECT_EQ(manager->GetMaximizedWindows(), kVideo);
    EXPECT_TRUE(video->IsMaximized());
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_VIDEO max"), log.end());
    // Linked: the other layouts of the kind take the state, a preset and another kind do not.
    EXPECT_EQ(Named("Burn")->GetMaximizedWindows(), kVideo);
    EXPECT_EQ(Named("Import")->GetMaximizedWindows(), 0);
    EXPECT_EQ(workspace->GetMaximizedWindows(), 0);
    log.clear();
    Switch(kSwitchForce, 0, kVideo);
    EXPECT_EQ(manager->GetMaximizedWindows(), 0);
    EXPECT_FALSE(video->IsMaximized());
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_VIDEO"), log.end());
}

// Runs one layout through a table of flags. The explorer belongs to the layout but has no window
// yet, which matters only in the start-up case: there, everything stays hidden until it is
// registered.
TEST_F(ManagerTest, SwitchFlagsDecideWhatTheSecondPassShows) {
    // The layout shows the main frame, the video and the explorer; the
    // explorer is not registered until the case says so.
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo | kExplorer, kTwoWindows)});
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    CHookWnd* video = Add(kVideo);
    // The main frame is visible before every case; videoHiddenBefore sets the video's state, so a
    // result that equals the starting state can be told from one the switch produced.
    struct Case {
        const char* what;
        int32_t flags;
        bool startup;
        bool videoHiddenBefore;
        bool mainShown, videoShown;
    };
    const Case cases[] = {
        {"force shows what the layout shows", kSwitchForce, false, true, true, true},
        {"keep hidden hides all but the main frame", kSwitchForce | kSwitchKeepHidden, false, false, true, false},
        {"with 0x8 the main frame too", kSwitchForce | kSwitchKeepHidden | kSwitchAlsoMainFrame, false, false, false, false},
        {"0x80 leaves visibility alone", kSwitchForce | kSwitchLeaveVisibility, false, true, true, false},
        {"starting up, nothing shows until every window is there", kSwitchForce, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager and one pair of windows, so each puts both into a known
        // state instead of inheriting what the last case left.
        ShowWindow(main->m_hWnd, SW_SHOWNA);
        ShowWindow(video->m_hWnd, c.videoHiddenBefore ? SW_HIDE : SW_SHOWNA);
        manager->SetStartupMode(c.startup);
        Switch(c.flags);
        EXPECT_EQ(IsWindowVisible(main->m_hWnd) != 0, c.mainShown);
        EXPECT_EQ(IsWindowVisible(video->m_hWnd) != 0, c.videoShown);
    }
    // Once the last window is registered, starting up shows them.
    CHookWnd* explorer = Add(kExplorer);
    // Start-up mode is still on, because the last case of the table set it. The next switch
    // therefore shows the windows only because the missing explorer has now been registered.
    EXPECT_TRUE(manager->AreAllWindowsRegistered());
    Switch(kSwitchForce);
    EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
    EXPECT_TRUE(IsWindowVisible(explorer->m_hWnd));
    // A window registered without "show with layout" is kept hidden.
    explorer->RegisterWithLayout("Explorer", kExplorer, manager.get(), false);
    Switch(kSwitchForce);
    EXPECT_FALSE(IsWindowVisible(explorer->m_hWnd));
}

// Hiding the video is what demands the free kind here. The test then checks three toggles: one
// that brings the video back, one the layout does not allow and one that multicam mode refuses.
TEST_F(ManagerTest, TogglingShowsHidesAndSwitchesToTheFreeKindWhenTheWindowDemandsIt) {
    std::vector<_tLayoutWindowInfo> records = kTwoWindows;
    // The flag sits in the records of both layouts, so only the first toggle, made in the embedded
    // kind, has a kind to change.
    records[1].flags = LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT;
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, records),
           Describe("EditFree", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, kMain | kVideo | kExplorer, records)});
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    CHookWnd* video = Add(kVideo);
    // The hook window returns no floating style by default; the caption bit makes the change of
    // style visible in the window's style below.
    video->floating = WS_CAPTION;
    ASSERT_EQ(manager->GetCurrentLayout(), Named("Edit"));
    manager->ToggleWindow(kVideo);
    // One step: the free layout of the number, its other windows kept.
    EXPECT_EQ(manager->GetCurrentLayout(), Named("EditFree"));
    // The free layout's own set is main frame, video and explorer. Taking away the toggled video
    // leaves these two, so the explorer comes from the new layout and not from the old one.
    EXPECT_EQ(manager->GetVisibleWindows(), kMain | kExplorer);
    EXPECT_EQ(main->lastFlags & 0x3, 0x3);
    EXPECT_FALSE(IsWindowVisible(video->m_hWnd));
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongPtr(video->m_hWnd, GWL_STYLE)) & WS_CAPTION);  // the floating style
    manager->ToggleWindow(kVideo);
    EXPECT_EQ(manager->GetVisibleWindows(), kMain | kExplorer | kVideo);
    EXPECT_TRUE(IsWindowVisible(video->m_hWnd));
    // Showing the video again does not lead back to the embedded layout.
    EXPECT_EQ(manager->GetCurrentLayout(), Named("EditFree"));

    // A window the layout does not allow is not shown.
    manager->GetCurrentLayout();
    Named("EditFree")->SetVisibleWindows(kMain);
    // Applied under the same name to the layout in use, this narrows the allowed windows to main
    // frame and video, so the bin's bit must not get into the visible set.
    _tLayoutDescription narrow = Describe("EditFree", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, kMain);
    narrow.allowedWindows = kMain | kVideo;
    Named("EditFree")->ApplyDescription(narrow, nullptr);
    manager->ToggleWindow(kBin);
    EXPECT_EQ(manager->GetVisibleWindows(), kMain);

    // Multicam mode keeps the monitors as they are, with message 8994.
    CurrentProject project;
    ProjektInfo pi{};
    pi.pi_Flags2 = PI_FLAG2_MULTICAM;
    project.pi = &pi;
    // The project is a local object, so the services are installed for the one toggle only and
    // detached before it goes out of scope.
    SetProjectServices(&project);
    // The video is in the allowed set, so only multicam mode can be what stops this toggle.
    manager->ToggleWindow(kVideo);
    SetProjectServices(nullptr);
    EXPECT_EQ(manager->GetVisibleWindows(), kMain);
    // Exactly one message: the bin, refused earlier because the layout does not allow it, was
    // turned down without a box.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Multicam mode must be deactivated"), std::string::npos);
}

// Follows the windows from the creation table through their whole life: made when shown, destroyed
// or kept when hidden, cleaned up when creation fails, and destroyed with the manager.
TEST_F(ManagerTest, WindowsOfTheCreationTableAreMadeWhenShownAndDroppedWhenHidden) {
    // The counters are static and may hold numbers from earlier, so they are reset before the
    // absolute values below are checked.
    CBinTestWnd::made = CBinTestWnd::gone = 0;
    // Both slots are filled before Start, because the manager copies the table in its constructor
    // and would not see a later entry.
    CLayoutWndManager::SetCreationSlot({RUNTIME_CLASS(CBinTestWnd), kBin, 0, 8601});
    CLayoutWndManager::SetCreationSlot({RUNTIME_CLASS(CPlainTestWnd), kPool, 0, 0});
    std::vector<_tLayoutWindowInfo> records = kTwoWindows;
    records.push_back(Record(kBin, LAYOUT_WND_FLAG_DESTROY_INVISIBLE));
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain, records)});
    // The windows made on demand register with the application's manager.
    struct Services : ILayoutServices {
        ILayoutWndManager* GetLayoutManager() override { return manager; }
        ILayoutWndManager* manager = nullptr;
    } services;
    services.manager = manager.get();
    // CBinTestWnd registers with a null manager, so without these services the window made on
    // demand would never reach the list.
    InstallLayoutServices(&services);
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    // The number of layout windows before the first creation. Comparing with it later shows that
    // no object stayed behind.
    const int live = CLayoutWnd::LayoutWndCount();

    manager->ToggleWindow(kBin);
    CLayoutWnd* bin = manager->FindRegisteredWindow(kBin);
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(CBinTestWnd::lastCaption, "Program");
    // The parent handed to the new window is the registered main frame.
    EXPECT_EQ(CBinTestWnd::lastParent, main);
    EXPECT_TRUE(bin->GetAutoDelete());
    EXPECT_EQ(bin->GetLayoutName(), "ProjectBIN");
    EXPECT_TRUE(IsWindowVisible(bin->GetLayoutHwnd()));
    // Hidden again: made by the manager and flagged, so it goes.
    manager->ToggleWindow(kBin);
    EXPECT_EQ(manager->FindRegisteredWindow(kBin), nullptr);
    EXPECT_EQ(CBinTestWnd::gone, 1);
    EXPECT_EQ(CLayoutWnd::LayoutWndCount(), live);

    // Without the flag it stays, hidden.
    _tLayoutWindowInfo info;
    ASSERT_TRUE(manager->GetCurrentLayout()->GetWindowInfo(kBin, &info));
    // Clears the flag that ties the window's life to its visibility. The two toggles after it show
    // and hide the bin, and it must still be registered with the count of destroyed windows
    // unchanged.
    manager->GetCurrentLayout()->SetWindowFlags(kBin, 0);
    manager->ToggleWindow(kBin);
    manager->ToggleWindow(kBin);
    ASSERT_NE(manager->FindRegisteredWindow(kBin), nullptr);
    EXPECT_FALSE(IsWindowVisible(manager->FindRegisteredWindow(kBin)->GetLayoutHwnd()));
    EXPECT_EQ(CBinTestWnd::gone, 1);
    manager->GetCurrentLayout()->SetWindowFlags(kBin, LAYOUT_WND_FLAG_DESTROY_INVISIBLE);
    // The bin is hidden already, so this switch shows that the destroy flag also takes effect on a
    // window that was not visible before.
    manager->SwitchLayout(LayoutSwitchRequest{kMain, manager->GetOptions(), kSwitchForce, 0, 0});
    EXPECT_EQ(CBinTestWnd::gone, 2);

    // A window that cannot be made, and a class that is no layout window:
    // the objects go and the switch goes on.
    CBinTestWnd::refuse = true;
    CPlainTestWnd::made = CPlainTestWnd::gone = 0;
    log.clear();
    // The bin fails after it has registered, and the sound pool's class is no layout window, so
    // both ways of failing are met in one switch. The main frame's entry in the log proves that
    // the switch went on to its second pass.
    manager->SwitchLayout(LayoutSwitchRequest{kMain | kBin | kPool, manager->GetOptions(), kSwitchForce, 0, 0});
    CBinTestWnd::refuse = false;
    EXPECT_EQ(manager->FindRegisteredWindow(kBin), nullptr);
    // Equal totals mean that the refused object was deleted as well.
    EXPECT_EQ(CBinTestWnd::made, CBinTestWnd::gone);
    EXPECT_EQ(CPlainTestWnd::made, 1);
    EXPECT_EQ(CPlainTestWnd::gone, 1);
    EXPECT_EQ(CLayoutWnd::LayoutWndCount(), live);
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_MAINFRAME"), log.end());

    // The manager takes what it made with it.
    manager->ToggleWindow(kBin);
    CBinTestWnd::refuse = false;
    // Names the bin in the visible set outright, so the window exists afterwards whichever way the
    // toggle before it went.
    manager->SwitchLayout(LayoutSwitchRequest{kMain | kBin, manager->GetOptions(), kSwitchForce, 0, 0});
    ASSERT_NE(manager->FindRegisteredWindow(kBin), nullptr);
    const int goneBefore = CBinTestWnd::gone;
    // Removes the fixture's own windows first, so that the rise of one in the count can come only
    // from the bin the manager made.
    windows.clear();
    manager.reset();
    EXPECT_EQ(CBinTestWnd::gone, goneBefore + 1);
    // The services are a local object holding a plain pointer to the manager just destroyed, so
    // they must not stay installed beyond this test.
    InstallLayoutServices(nullptr);
}

TEST_F(ManagerTest, AHookThatDropsAndAddsWindowsLeavesThePassesSound) {
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo | kExplorer | kPool, kTwoWindows)});
    // Registered first, so the first pass (last to first) reaches it last.
    auto* victim = new CHookWnd(manager.get(), kVideo, RECT{0, 0, 50, 50}, &log);
    // With the victim first, the main frame second and the explorer last, the hide pass runs
    // explorer, main frame, victim. The explorer's callback thus removes a window whose turn is
    // still to come.
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    CHookWnd* killer = Add(kExplorer);
    std::unique_ptr<CHookWnd> late;
    // Runs in the middle of the hide pass, so the manager's list both shrinks and grows while it
    // is being walked. The callback may run more than once: deleting a null pointer does nothing,
    // and the check on the new window prevents a second one.
    killer->onHide = [&] {
        delete victim;
        victim = nullptr;
        if (!late) late = std::make_unique<CHookWnd>(manager.get(), kPool, RECT{0, 0, 40, 40}, &log);
    };
    Switch(kSwitchForce);
    EXPECT_EQ(victim, nullptr);
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("VIDEO"), std::string::npos) << entry;     // dropped before its turn
        EXPECT_EQ(entry.find("SOUNDPOOL"), std::string::npos) << entry;  // waits for the next switch
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_MAINFRAME"), log.end());
    // The callback has done its work; the next switch is to show only that the window added during
    // the pass now gets its turn.
    killer->onHide = nullptr;
    log.clear();
    Switch(kSwitchForce);
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_SOUNDPOOL"), log.end());
    EXPECT_TRUE(manager->IsWindowRegistered(main));
}

// Checks that a deleted layout also disappears from the lookup by number, and that deleting a user
// layout removes its file and its translation entry but nobody else's.
TEST_F(ManagerTest, DeletingRefusesTheCurrentLayoutAndLeavesNoMapEntryBehind) {
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain),
           Describe("Burn", LAYOUT_NUM_BURN, LAYOUT_OPT_EMBEDDED, kMain),
           Describe("Burn2", LAYOUT_NUM_BURN, LAYOUT_OPT_EMBEDDED, kMain)});
    EXPECT_FALSE(manager->DeleteLayout(nullptr));
    EXPECT_FALSE(manager->DeleteLayout(manager->FindLayout(LAYOUT_NUM_EDIT)));
    // FindLayout marks "Burn" as the actual layout of its number, so deleting it would leave a
    // dangling entry if the map were not cleaned.
    CLayout* burn = manager->FindLayout(LAYOUT_NUM_BURN);
    ASSERT_EQ(burn, Named("Burn"));
    EXPECT_TRUE(manager->DeleteLayout(burn));
    EXPECT_EQ(Named("Burn"), nullptr);
    // The number finds its other layout, not the deleted one.
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_BURN), Named("Burn2"));
    EXPECT_TRUE(manager->DeleteLayout(Named("Burn2")));
    EXPECT_EQ(manager->FindLayout(LAYOUT_NUM_BURN), nullptr);

    // A user layout goes with its file and its name in the translation file.
    const std::string path = UserFile("Mine.umly", LayoutHead("LAYOUT_NUM_IMPORT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    UserFile("translation.ini", "[Mine]\nname=My own\n[Other]\nname=Other one\n");
    // The file was written after Start, so the folder has to be scanned again for the manager to
    // know the layout.
    manager->ScanLayoutFolder(LayoutLocationUser);
    ASSERT_NE(Named("Mine"), nullptr);
    EXPECT_EQ(Named("Mine")->GetName(true), "My own");
    EXPECT_TRUE(manager->DeleteLayout(Named("Mine")));
    EXPECT_FALSE(fs::exists(path));
    CQZIniFileReader names;
    ASSERT_TRUE(names.Load((fs::path(path).parent_path() / "translation.ini").string().c_str()));
    EXPECT_FALSE(names.HasSection("Mine"));
    // Only the deleted layout's section is taken out; the rest of the file is kept.
    EXPECT_TRUE(names.HasSection("Other"));
}

// Neither kind can satisfy the sizes, so changing kind after each failed calculation would go back
// and forth without end. One outermost operation allows a single change, and the depths measured
// here show that it stops there.
TEST_F(ManagerTest, LayoutsThatFitInNeitherKindChangeKindOnce) {
    // The video needs more than any screen gives, in both kinds.
    std::vector<_tLayoutWindowInfo> records = kTwoWindows;
    records[1].minSize = LayoutSize{4000, 4000};
    // Both options are on both layouts, so the free kind fails the same size check and would ask
    // for another change if the limit did not hold.
    const int32_t strict = LAYOUT_OPT_CHECK_WINDOW_SIZES | LAYOUT_OPT_FORCE_FREE;
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED | strict, kMain | kVideo, records),
           Describe("EditFree", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE | strict, kMain | kVideo, records)});
    Add(kMain, {0, 0, 800, 600});
    Add(kVideo);
    // Sets a lasting switch flag on the manager, not on one request, so it also holds for the
    // recalculation further down until it is cleared again.
    manager->ModifySwitchFlags(kSwitchMayBecomeFree, 0);
    Switch(kSwitchForce);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("EditFree"));
    // The forced switch has depth 1 and the switch to the other kind inside it depth 2; a second
    // change would have reached 3.
    EXPECT_EQ(CHookWnd::maxDepth, 2);  // the one nested switch of the kind change
    EXPECT_EQ(manager->GetSwitchDepth(), 0);

    // Recalculating from the free kind: back once, and no further.
    CHookWnd::maxDepth = 0;
    manager->RecalcWindowPositions(false);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Edit"));
    // A recalculation does not count as a switch, so the change of kind inside it reaches depth 1
    // at most.
    EXPECT_LE(CHookWnd::maxDepth, 1);

    // A switch without the permission bit keeps the kind, and so do the
    // recalculations after it.
    manager->ModifySwitchFlags(0, kSwitchMayBecomeFree);
    Switch(kSwitchForce);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Edit"));
    manager->RecalcWindowPositions(false);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Edit"));
    // Another kind asked for where the number has none: the switch goes on.
    Start({Describe("Solo", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain, records)});
    windows.clear();
    Add(kMain, {0, 0, 800, 600});
    // The only layout of the number is embedded, so there is no free one to change to. Asking
    // directly gives null, and the switch with the same request goes on with "Solo".
    LayoutSwitchRequest free{kMain, LAYOUT_OPT_FREE, kSwitchForce, 0, 0};
    EXPECT_EQ(manager->ChangeLayoutKind(free), nullptr);
    log.clear();
    manager->SwitchLayout(free);
    EXPECT_EQ(manager->GetCurrentLayout(), Named("Solo"));
    EXPECT_NE(std::find(log.begin(), log.end(), "show LAYOUT_WINDOW_VISIBLE_MAINFRAME"), log.end());
}

// All layouts start with the video at the same place, so a side that differs afterwards was
// carried over from the current layout by a link flag.
TEST_F(ManagerTest, ARectangleIsCarriedIntoTheLinkedLayoutsButNeverIntoPresets) {
    // A rectangle of 200 x 150 at 100,100, marked as already calculated. The flags of the current
    // layout's record decide what is carried; the other layouts pass 0.
    auto video = [](int32_t flags) {
        _tLayoutWindowInfo w = Record(kVideo, flags);
        w.position = RECT{100, 100, 300, 250};
        w.isFirstCalculated = 1;
        return w;
    };
    // Size goes to layouts of the same number and position to layouts of the same kind, so each of
    // the two shows up alone in a different layout.
    const int32_t links = LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER | LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE;
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, {video(links)}),
           Describe("EditFree", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, kMain | kVideo, {video(0)}),
           Describe("Burn", LAYOUT_NUM_BURN, LAYOUT_OPT_EMBEDDED, kMain | kVideo, {video(0)}),
           Describe("Import", LAYOUT_NUM_IMPORT, LAYOUT_OPT_FREE, kMain | kVideo, {video(0)})});
    CLayout* preset = manager->CreateLayoutCopy(Named("Burn"), "Workspace", "My workspace");
    ASSERT_NE(preset, nullptr);
    EXPECT_TRUE(preset->IsPreset());
    EXPECT_TRUE(preset->GetOptions() & LAYOUT_OPT_PRESET_IN_USER_FOLDER);
    EXPECT_EQ(preset->GetName(true), "My workspace");
    EXPECT_EQ(manager->CreateLayoutCopy(Named("Burn"), "workspace", nullptr), nullptr);  // the name is taken
    EXPECT_EQ(manager->CreateLayoutCopy(nullptr, "Any", nullptr), nullptr);

    manager->SetWindowPosition(kVideo, RECT{10, 20, 50, 60}, 0);
    auto place = [](CLayout* l) {
        RECT r{};
        l->GetWindowPosition(kVideo, &r, 0);
        return RectText(r);
    };
    // The new rectangle is 40 x 40 at 10,20. "EditFree" keeps its corner and takes the size, 100 +
    // 40 = 140. "Burn" takes the corner and keeps its size, 10 + 200 = 210 and 20 + 150 = 170. The
    // workspace is of the same kind as "Burn" and stays unchanged only because it is a preset.
    EXPECT_EQ(place(Named("Edit")), "10,20,50,60");
    EXPECT_EQ(place(Named("EditFree")), "100,100,140,140");  // same number: the size
    EXPECT_EQ(place(Named("Burn")), "10,20,210,170");        // same kind: the position
    EXPECT_EQ(place(Named("Import")), "100,100,300,250");    // neither
    EXPECT_EQ(place(preset), "100,100,300,250");             // never a preset

    // The rules of the same kind that keep the position or move onto a monitor.
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1000, 1000}, true), layout_test::MonitorAt({1000, 0, 3000, 2000})});
    // "burn" is the expected place in the layout of the same kind, "editFree" in the layout of the
    // same number but the other kind.
    struct Case {
        const char* what;
        int32_t flags;
        RECT moved;
        const char* burn;
        const char* editFree;
    };
    // In the second case the window moves to a monitor starting at x = 1000 and twice as large.
    // The corner 100,100 scales to 200,200 and lands at 1200,200, while the size stays 200 x 150,
    // giving 1400,350. In the third case the new place lies on the old monitor, so the change of
    // the rectangle alone carries nothing over.
    const Case cases[] = {
        {"size of the same kind", LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE, {10, 20, 50, 60}, "100,100,140,140", "100,100,300,250"},
        {"onto the monitor of the new place, in proportion", LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE, {1500, 500, 1540, 540},
         "1200,200,1400,350", "100,100,300,250"},
        {"the same monitor moves nothing", LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE, {10, 20, 50, 60}, "100,100,300,250",
         "100,100,300,250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names of their own: the loose values the last manager saved stay out.
        const std::string n = std::to_string(&c - cases);
        Start({Describe(("Edit" + n).c_str(), LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, {video(c.flags)}),
               Describe(("EditFree" + n).c_str(), LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, kMain | kVideo, {video(0)}),
               Describe(("Burn" + n).c_str(), LAYOUT_NUM_BURN, LAYOUT_OPT_EMBEDDED, kMain | kVideo, {video(0)})});
        manager->SetWindowPosition(kVideo, c.moved, 0);
        EXPECT_EQ(place(Named("Edit" + n)), RectText(c.moved));
        EXPECT_EQ(place(Named("Burn" + n)), c.burn);
        EXPECT_EQ(place(Named("EditFree" + n)), c.editFree);
    }

    // Without a current layout nothing is kept, and nothing answers.
    manager->SetReturnNumber(LAYOUT_NUM_EDIT);
    EXPECT_FALSE(manager->ActivateLayout(LAYOUT_NUM_DEFAULT));
    // Never initialised, so it has no layouts at all; the calls below must fail or do nothing
    // rather than use a missing current layout.
    CLayoutWndManager empty;
    RECT r{};
    empty.SetWindowPosition(kVideo, RECT{1, 1, 2, 2}, 0);
    EXPECT_FALSE(empty.GetWindowPosition(kVideo, &r, 0));
    EXPECT_EQ(empty.GetVisibleWindows(), 0);
    EXPECT_EQ(empty.GetOptions(), 0);
    EXPECT_FALSE(empty.SetVisibleWindows(kMain));
    EXPECT_FALSE(empty.ActivateLayoutByName("Edit"));
    CLayout* old = nullptr;
    EXPECT_FALSE(empty.ActivateOtherKind(&old));
    empty.ToggleWindow(kVideo);
    empty.RecalcWindowPositions(true);
    empty.SwitchLayout(LayoutSwitchRequest{kMain, LAYOUT_OPT_EMBEDDED, kSwitchForce, 0, 0});
    EXPECT_EQ(empty.GetCurrentLayout(), nullptr);
}

// Follows windows from registration to removal: too early, without a manager, and through the
// installed services. After that it checks the active window, tracking, and what MoveToRect
// accepts and reports.
TEST_F(ManagerTest, WindowsRegisterThroughTheInstalledManagerAndTrackTheActiveOne) {
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, kTwoWindows)});
    struct Services : ILayoutServices {
        ILayoutWndManager* GetLayoutManager() override { return manager; }
        ILayoutWndManager* manager = nullptr;
    } services;
    services.manager = manager.get();

    // Before its window exists only the manager and the show flag are kept.
    struct Plain : CWnd, CLayoutWnd {};
    Plain early;
    // There is no window handle yet, so the ID stays 0 and the manager's list does not grow, but
    // the manager and the show flag are remembered.
    early.RegisterWithLayout("Early", kExplorer, manager.get(), false);
    EXPECT_EQ(early.GetLayoutID(), 0);
    EXPECT_EQ(early.GetLayoutManager(), manager.get());
    EXPECT_FALSE(early.GetShowWithLayout());
    EXPECT_FALSE(manager->IsWindowRegistered(&early));

    // A window with an icon of its own shows it big and small.
    struct WithIcon : CWnd, CLayoutWnd {
        HICON GetLayoutIcon() override { return icon; }
        HICON icon = nullptr;
    } iconic;
    const uint32_t pixels[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
    const uint16_t maskRows[2] = {0, 0};
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, pixels);
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskRows);
    ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
    // The system copies both bitmaps into the icon, so the test still owns them and deletes them
    // itself below.
    iconic.icon = CreateIconIndirect(&iconInfo);
    ASSERT_NE(iconic.icon, nullptr);
    iconic.CreateEx(0, nullptr, "iconic", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    iconic.RegisterWithLayout("Iconic", kBin, manager.get(), true);
    EXPECT_EQ(iconic.SendMessage(WM_GETICON, ICON_BIG), reinterpret_cast<LRESULT>(iconic.icon));
    EXPECT_EQ(iconic.SendMessage(WM_GETICON, ICON_SMALL), reinterpret_cast<LRESULT>(iconic.icon));
    // The window leaves the manager before it is destroyed, and the icon is released only once no
    // window shows it any more.
    iconic.Unregister();
    iconic.DestroyWindow();
    DestroyIcon(iconic.icon);
    DeleteObject(colour);
    DeleteObject(mask);

    // Without services a window without a manager stays alone.
    Plain alone;
    alone.CreateEx(0, nullptr, "alone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    // With neither a manager passed nor services installed, the window has nowhere to register.
    alone.RegisterWithLayout("Alone", kPool, nullptr, true);
    EXPECT_EQ(alone.GetLayoutManager(), nullptr);
    EXPECT_EQ(layout::GetLayoutManager(), nullptr);
    InstallLayoutServices(&services);
    Plain main;
    main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    main.RegisterWithLayout("MainFrame", kMain, nullptr, true);
    // The services are needed only at the moment of registering; the window stays in the manager's
    // list after they are gone.
    InstallLayoutServices(nullptr);
    EXPECT_TRUE(manager->IsWindowRegistered(&main));
    EXPECT_EQ(main.GetLayoutName(), "MainFrame");
    EXPECT_EQ(main.GetTracking(), 1);
    // Registering leaves a lasting flag on the manager that says the layouts have changed.
    EXPECT_TRUE(manager->GetSwitchFlags() & kSwitchLayoutsChanged);

    // The focus in a child: its layout window becomes the active one.
    CWnd child;
    child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main.m_hWnd, nullptr);
    // The child is a plain window, so the manager has to go up through its parents to find the
    // layout window that holds it.
    EXPECT_TRUE(manager->SetActiveLayoutWindow(&child));
    EXPECT_EQ(manager->GetActiveLayoutWindow(), &main);
    EXPECT_FALSE(manager->SetActiveLayoutWindow(&main));
    EXPECT_EQ(manager->SetWindowsTracking(0), 1);
    EXPECT_EQ(main.GetTracking(), 0);
    // Tracking has to be on again, because the moves below reach the layout only while the window
    // is tracking.
    manager->SetWindowsTracking(1);
    // The main screen's switch tells every registered window and the list.
    EXPECT_EQ(manager->SetWindowsEditFlag(1), 0);
    EXPECT_EQ(main.GetEditScreenFlag(), 1);
    EXPECT_EQ(manager->SetWindowsEditFlag(0), 1);
    EXPECT_EQ(main.GetEditScreenFlag(), 0);

    // Moves report into the layout while tracking; a move onto no monitor
    // lands centred on the primary screen.
    _tLayoutWindowInfo info;
    ASSERT_TRUE(manager->GetCurrentWindowInfo(kMain, &info));
    // Marks the record as calculated before the moves, as the linked-rectangle test also does for
    // its windows.
    info.isFirstCalculated = 1;
    manager->GetCurrentLayout()->SetWindowInfo(kMain, info);
    const RECT there{20, 30, 420, 330};
    // MoveToRect returns 1 when it moved the window and 0 when it left it alone, as for the same
    // place, an empty rectangle or null below.
    EXPECT_EQ(main.MoveToRect(&there), 1);
    RECT r{};
    ASSERT_TRUE(manager->GetWindowPosition(kMain, &r, 0));
    EXPECT_TRUE(SameRect(r, there)) << RectText(r);
    EXPECT_EQ(main.MoveToRect(&there), 0);  // already there
    const RECT empty{5, 5, 5, 5};
    EXPECT_EQ(main.MoveToRect(&empty), 0);
    EXPECT_EQ(main.MoveToRect(nullptr), 0);
    const RECT nowhere{5000, 5000, 5400, 5300};
    EXPECT_EQ(main.MoveToRect(&nowhere), 1);
    GetWindowRect(main.m_hWnd, &r);
    // The size of 400 x 300 is kept and centred on the 1280 x 1024 screen: (1280 - 400) / 2 = 440
    // and (1024 - 300) / 2 = 362.
    EXPECT_TRUE(SameRect(r, RECT{440, 362, 840, 662})) << RectText(r);
    // A maximised window stays where it is.
    SetWindowLongPtr(main.m_hWnd, GWL_STYLE, GetWindowLongPtr(main.m_hWnd, GWL_STYLE) | WS_MAXIMIZE);
    EXPECT_TRUE(main.IsMaximized());
    EXPECT_FALSE(main.IsTrackingPosition());
    EXPECT_EQ(main.MoveToRect(&there), 0);
    // Removing the active window must also clear the manager's pointer to it, or that pointer
    // would outlive the window.
    manager->UnregisterWindow(&main);
    EXPECT_EQ(manager->GetActiveLayoutWindow(), nullptr);
    main.ForgetManager();
}

// Compares places in the z-order, where index 0 is the topmost window. A window registered under
// an ID whose record names another in insertAfter must end up directly behind that one.
TEST_F(ManagerTest, AWindowRegisteringGoesBehindTheWindowItLiesAfter) {
    constexpr _tLayoutWndID kVideo2 = LAYOUT_WINDOW_VISIBLE_VIDEO2;
    _tLayoutWindowInfo second = Record(kVideo2);
    second.insertAfter = kVideo;
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, 0xFFFF, {Record(kMain), Record(kVideo), second})});
    CHookWnd* video = Add(kVideo);
    CHookWnd* explorer = Add(kExplorer);
    CHookWnd* first = Add(kVideo2);
    std::vector<HWND> order = ZOrderOf(video->m_hWnd);
    // Captures the order by reference, so reading the list again further down is enough for the
    // same lambda to use the new one.
    auto at = [&](const CHookWnd* w) { return std::find(order.begin(), order.end(), w->m_hWnd) - order.begin(); };
    // The explorer has no insertAfter record and was created later, so it simply lies above the
    // video.
    EXPECT_LT(at(explorer), at(video));
    EXPECT_EQ(at(first), at(video) + 1);
    // Another of the same ID goes where the visible one of its ID lies.
    CHookWnd* again = Add(kVideo2);
    order = ZOrderOf(video->m_hWnd);
    EXPECT_GT(at(again), at(video));
    EXPECT_GT(at(first), at(video));
    // The two windows of the same ID fill the two places right behind the video; which of them
    // comes first is left open.
    EXPECT_LE(std::max(at(again), at(first)), at(video) + 2);
}

// Calls ChangeStyle directly, without a switch, and checks parent and style after each step:
// docked into the main frame, back on the desktop, and unchanged where the layout does not allow
// the window.
TEST_F(ManagerTest, AChangingWindowMovesBetweenTheMainFrameAndTheDesktop) {
    Start({Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain | kVideo, kTwoWindows),
           Describe("EditFree", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, kMain | kVideo, kTwoWindows)});
    CHookWnd* main = Add(kMain, {0, 0, 800, 600});
    // Gives different styles for the two kinds, so the child and caption bits tell which one was
    // applied last.
    struct Changing : CWnd, CLayoutWndChangeStyle {
        DWORD GetDockedStyle() override { return WS_CHILD; }
        DWORD GetFloatingStyle() override { return WS_POPUP | WS_CAPTION; }
    } video;
    video.CreateEx(0, nullptr, "video", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr);
    video.RegisterWithLayout("Graphics", kVideo, manager.get(), true);
    EXPECT_EQ(video.ChangeStyle(0, LAYOUT_OPT_EMBEDDED), 1);
    EXPECT_EQ(GetParent(video.m_hWnd), main->m_hWnd);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongPtr(video.m_hWnd, GWL_STYLE)) & WS_CHILD);
    EXPECT_EQ(video.ChangeStyle(0, LAYOUT_OPT_EMBEDDED), 0);  // already docked: only the frame again
    EXPECT_EQ(video.ChangeStyle(0, LAYOUT_OPT_FREE), 1);
    // A window that is its own root is top-level, so it has left the main frame.
    EXPECT_EQ(GetAncestor(video.m_hWnd, GA_ROOT), video.m_hWnd);
    EXPECT_FALSE(static_cast<DWORD>(GetWindowLongPtr(video.m_hWnd, GWL_STYLE)) & WS_CHILD);
    // Neither kind: the remembered style takes the docked pair, the window is left alone.
    EXPECT_EQ(video.ChangeStyle(0, 0), 1);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongPtr(video.m_hWnd, GWL_STYLE)) & WS_CAPTION);
    EXPECT_EQ(video.GetTracking(), 1);
    // A window the layout does not allow keeps its place.
    _tLayoutDescription narrow = Describe("Edit", LAYOUT_NUM_EDIT, LAYOUT_OPT_EMBEDDED, kMain);
    narrow.allowedWindows = kMain;
    manager->GetCurrentLayout()->ApplyDescription(narrow, nullptr);
    EXPECT_EQ(video.ChangeStyle(0, LAYOUT_OPT_EMBEDDED), 0);
    EXPECT_EQ(GetParent(video.m_hWnd), nullptr);
    // The window is a local object that goes before the fixture's manager, so it takes itself out
    // of the list first.
    video.Unregister();
}

}  // namespace layout_manager_test
