// The small user-interface helpers: dialog band collapsing, text shortening,
// explorer help pictures, drive roots, tool window order, GUID text and the
// command update of skinned controls.

#include "model/views/ui_utilities.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/dialogs/requester_layout.h"
#include "model/records/mmio_error_text.h"
#include "model/views/ui_utilities_cmd_ui.h"
#include "model/views/ui_utilities_services.h"

namespace {

// --- Collapsing a band --------------------------------------------------------

class FakeDialog : public ICollapsibleDialog {
public:
    // These three fields form the test's whole view of the dialog. The moves are keyed by handle,
    // so a second move of one child would overwrite the first and not add an entry.
    std::vector<Child> children;
    std::vector<uintptr_t> destroyed;
    std::map<uintptr_t, std::pair<DrawingRect, bool>> moved;
    std::vector<Child> Children() override { return children; }
    void DestroyChild(uintptr_t h) override { destroyed.push_back(h); }
    void MoveChild(uintptr_t h, const DrawingRect& r, bool repaint) override {
        moved[h] = {r, repaint};
    }
};

// Takes the edges as plain numbers in the order left, top, right, bottom, the same order as in the
// child lists.
bool SameRect(const DrawingRect& a, LONG l, LONG t, LONG r, LONG b) {
    return a.left == l && a.top == t && a.right == r && a.bottom == b;
}

// The band is 100 high, so edges beyond 200 move up by 100, edges between 100 and 200 land on 100,
// and edges up to 100 stay. Child 4 shows two of these rules: its top goes from 150 to 100 and its
// bottom from 260 to 160.
TEST(CollapseDialogBand, DestroysInsideMovesBelowAndCutsOverlaps) {
    FakeDialog d;
    d.children = {
        {1, {10, 100, 200, 150}},     // wholly inside the band 100..200
        {2, {10, 250, 200, 280}},     // below: up by 100
        {3, {10, 20, 200, 60}},       // above: untouched
        {4, {10, 150, 200, 260}},     // starts inside: top to 100, loses 150..200
        {5, {10, 80, 200, 120}},      // ends inside: loses 100..120
        {6, {10, 50, 200, 300}},      // spans the band: shorter by 100
        {7, {1200, 110, 1300, 190}},  // inside vertically but right of x = 1000: kept, squeezed
    };
    CollapseDialogBand(&d, 100, 200, true);
    EXPECT_EQ(d.destroyed, std::vector<uintptr_t>{1});
    // Seven children less the destroyed one and the untouched one leave five. The size has to be
    // checked first, because operator[] below would add an empty entry for a missing handle.
    ASSERT_EQ(d.moved.size(), 5u);
    EXPECT_TRUE(SameRect(d.moved[2].first, 10, 150, 200, 180));
    EXPECT_TRUE(d.moved[2].second);
    EXPECT_TRUE(SameRect(d.moved[4].first, 10, 100, 200, 160));
    EXPECT_TRUE(SameRect(d.moved[5].first, 10, 80, 200, 100));
    EXPECT_TRUE(SameRect(d.moved[6].first, 10, 50, 200, 200));
    // Both x values exceed 1000, so the child is not destroyed, yet its edges 110 and 190 both
    // collapse to 100 and leave it with no height.
    EXPECT_TRUE(SameRect(d.moved[7].first, 1200, 100, 1300, 100));
    // count looks the handle up without inserting it, which operator[] would do.
    EXPECT_EQ(d.moved.count(3), 0u);

    // The last argument does not decide whether children move; it is only handed on as the repaint
    // flag of MoveChild.
    FakeDialog quiet;
    quiet.children = {{2, {10, 250, 200, 280}}};
    CollapseDialogBand(&quiet, 100, 200, false);
    EXPECT_FALSE(quiet.moved[2].second);

    FakeDialog empty;
    empty.children = {{2, {10, 250, 200, 280}}};
    // Both calls return before Children() is asked, the first because bottom lies above top, the
    // second because there is no dialog to ask.
    CollapseDialogBand(&empty, 200, 100, true);  // no band
    CollapseDialogBand(nullptr, 100, 200, true);
    EXPECT_TRUE(empty.moved.empty());
    EXPECT_TRUE(empty.destroyed.empty());
}

// --- Shortening a text ----------------------------------------------------------

// Every character is 10 units wide, a dot 4.
class FixedMetrics : public ITextMetrics {
public:
    // Widths simply add up, so expected results can be worked out by hand: "abcd..." is 4 * 10 + 3
    // * 4 = 52.
    bool MeasureLine(std::string_view line, bool, int& width, int& height) const override {
        width = 0;
        for (unsigned char c : line) {
            // Skipping these bytes makes a two-byte letter such as ä (C3 A4) count 10 units and
            // not 20.
            if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character
            width += c == '.' ? 4 : 10;
        }
        height = 12;
        return true;
    }
};

// For "abcdefgh" at width 60 the full text measures 80. Its last three characters become dots,
// giving "abcde..." at 62, still too wide, so the e is given up and "abcd..." at 52 remains. With
// atStart the same steps run mirrored.
TEST(ShortenTextToWidth, CutsAtTheEndOrTheStartUntilItFits) {
    FixedMetrics m;
    struct Case {
        std::string text;
        int width;
        bool atStart;
        std::string expected;
    } cases[] = {
        {"abcdef", 60, false, "abcdef"},     // fits
        {"abcdefgh", 60, false, "abcd..."},  // 40 + 12
        {"abcdefgh", 45, false, "abc..."},
        {"abcdefgh", 35, false, "ab..."},
        {"abcdefgh", 60, true, "...efgh"},
        {"abcdefgh", 25, true, "...h"},
        {"abcdefgh", 7, false, "."},  // below two dots: one dot
        {"abcdefgh", 7, true, "."},
        {"ab", 5, false, "."},
        {"x", 1, false, "."},  // even one character gives way to a dot
        {"", 1, false, ""},
        {"äöüßäöü", 45, false, "äöü..."},  // characters, not bytes
    };
    // At width 7 the letters go first, then "..." at 12 and ".." at 8 are still too wide, and "."
    // at 4 fits. For "x" at width 1 the dot stays although it is too wide, since one character is
    // the least that is kept.
    for (const Case& c : cases) {
        // The text is edited in place, so each case works on a copy and c.text stays whole for the
        // failure message.
        std::string text = c.text;
        ShortenTextToWidth(&m, text, c.width, c.atStart);
        EXPECT_EQ(text, c.expected) << c.text << " width " << c.width << " start " << c.atStart;
    }
    // Width 1 would force a cut if there were metrics, so the unchanged text shows that null
    // metrics end the call first.
    std::string text = "abcdef";
    ShortenTextToWidth(nullptr, text, 1, false);
    EXPECT_EQ(text, "abcdef");
}

// --- Services fake --------------------------------------------------------------

class FakeUi : public IUiUtilityServices {
public:
    int screenClass = 0;
    // Skin reads, raised windows and frame requests share one list, so a test can check their
    // order as well as their number.
    std::vector<std::string> calls;
    int skinReads = 0;
    bool frameHandles = false;
    bool lastDisable = false;
    // Ignores the default and answers a point that differs from the 20, 173 passed by
    // ShowExplorerHelpImage, so a skin value can be told from the default.
    POINT GetSkinRectPair(const std::string& section, const std::string& key, POINT) override {
        ++skinReads;
        calls.push_back(section + "/" + key);
        return POINT{31, 47};
    }
    int ScreenClass() override { return screenClass; }
    void BringMixerWindowsToTop() override { calls.push_back("mixer"); }
    void BringRecordingWindowToTop() override { calls.push_back("recording"); }
    void BringDynamicEffectsDialogToTop() override { calls.push_back("dynamic"); }
    void BringRackWindowsToTop() override { calls.push_back("rack"); }
    bool RouteCommandUIThroughFrame(CWem4CmdUI&, bool disable) override {
        calls.push_back("frame");
        lastDisable = disable;
        return frameHandles;
    }
};

class UiUtilitiesTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a FakeUi with empty records. TearDown takes the
    // registration back because ui_ is destroyed with the fixture.
    void SetUp() override { SetUiUtilityServices(&ui_); }
    void TearDown() override { SetUiUtilityServices(nullptr); }
    FakeUi ui_;
};

TEST_F(UiUtilitiesTest, ExplorerHelpPicturesByPageAndScreenLayout) {
    ExplorerHelpImage image;
    // A return of 1 means that image was filled. ASSERT stops the test otherwise, since the checks
    // below would read an untouched structure.
    ASSERT_EQ(ShowExplorerHelpImage(kExplorerPageProjects, &image), 1);
    EXPECT_EQ(image.picture, "help_myav");
    EXPECT_EQ(image.textId, 2048);
    EXPECT_EQ(image.text,
              "You can find your project files here. You can drag or double click them into the "
              "storyboard.");
    // The skin's text position is read once for the process.
    EXPECT_EQ(image.textOffset.x, 31);
    EXPECT_EQ(image.textOffset.y, 47);
    // This is 1 when the test makes the first call of the process and 0 when an earlier call
    // already fetched the offset, as in a repeated run. Comparing with it at the end shows that
    // later pages add no read.
    const int reads = ui_.skinReads;
    EXPECT_LE(reads, 1);

    // Class 2 selects the large picture where the page has one; class 0 above gave the same page
    // its normal picture.
    ui_.screenClass = 2;
    ASSERT_EQ(ShowExplorerHelpImage(kExplorerPageProjects, &image), 1);
    EXPECT_EQ(image.picture, "help_myav_1280");
    ASSERT_EQ(ShowExplorerHelpImage(kExplorerPageRecordings, &image), 1);
    EXPECT_EQ(image.picture, "help_myrecord");  // no large variant
    ASSERT_EQ(ShowExplorerHelpImage(kExplorerPagePhotos, &image), 1);
    EXPECT_EQ(image.picture, "help_foto_1280");
    EXPECT_EQ(image.text, "");  // text id without a text
    ASSERT_EQ(ShowExplorerHelpImage(kExplorerPageOnlineMedia, &image), 1);
    EXPECT_EQ(image.picture, "Help_KVB");
    EXPECT_EQ(image.text,
              "Here you have access to online media in Fendrel, the Online Media Library.");
    EXPECT_EQ(ui_.skinReads, reads);

    // Neither number has a row in the page table. The omitted second argument is null, which is
    // allowed for known pages too.
    EXPECT_EQ(ShowExplorerHelpImage(3), 0);
    EXPECT_EQ(ShowExplorerHelpImage(0), 0);
}

TEST_F(UiUtilitiesTest, ToolWindowsComeToTopInOrder) {
    // The whole list is compared, so a missing, extra or swapped call fails the test.
    KeepToolWindowsOnTop();
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"mixer", "recording", "dynamic", "rack"}));
}

// --- Drive roots, GUID text, processor clock, MMIO texts ------------------------

TEST(ListLogicalDrives, StorageMountsAfterTheRoot) {
    // The root and sdb1 pass by their /dev/ source, the share by its file system type cifs. proc
    // and udev meet neither rule, loop0 is excluded, and /boot/efi counts as storage but is
    // dropped for its path. The escape \040 is how mountinfo writes a space.
    const std::string info =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:21 / /proc rw - proc proc rw\n"
        "24 22 0:5 / /dev rw - devtmpfs udev rw\n"
        "25 22 8:17 / /media/user/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
        "26 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
        "27 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
        "28 22 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n";
    // Starting with an entry shows that roots are appended behind what the caller already has.
    std::vector<std::string> roots{"keep"};
    ListLogicalDrivesFrom(info, roots);
    EXPECT_EQ(roots,
              (std::vector<std::string>{"keep", "/", "/media/user/USB STICK/", "/mnt/share/"}));

    // The mounts of the machine are not known here, so only the first entry can be fixed: "/" is
    // put in before the mount table is looked at.
    std::vector<std::string> live;
    ListLogicalDrives(live);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.front(), "/");
}

TEST(GuidToText, SecondGroupLowerCaseNoBraces) {
    // Each group holds letters so that its case shows: 0xABCD prints as abcd but 0xef01 as EF01.
    // The bytes 0x07 and 0x08 show that leading zeros are kept.
    const GUID g = {0x1a2b3c4d, 0xABCD, 0xef01, {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x08}};
    std::string text;
    // Compares addresses: the result must be the caller's own string and not a copy.
    EXPECT_EQ(&GuidToText(text, g), &text);
    EXPECT_EQ(text, "1A2B3C4D-abcd-EF01-A1B2C3D4E5F60708");
}

TEST(MeasureProcessorClock, GivesAPositiveEstimate) { EXPECT_GT(MeasureProcessorClock(5), 0u); }

TEST(MmioErrorText, UnknownCodesAnswerZero) {
    EXPECT_EQ(MmioErrorText(256), 0);
    EXPECT_EQ(MmioErrorText(259), 0);
}

// --- Command update ------------------------------------------------------------

class FakeControl : public ICmdUIControl {
public:
    // The parent is not owned and must outlive this control; null ends the chain.
    explicit FakeControl(CmdUIControlKind kind, ICmdUIControl* parent = nullptr)
        : kind_(kind), parent_(parent) {}
    CmdUIControlKind Kind() const override { return kind_; }
    int ControlId() const override { return 1234; }
    bool IsEnabled() const override { return enabled; }
    // Storing the state lets IsEnabled report it afterwards, so a repeated request can be
    // recognised as no change.
    void FrameworkEnable(bool on) override {
        log.push_back(on ? "fw-enable" : "fw-disable");
        enabled = on;
    }
    void FrameworkSetCheck(int s) override { log.push_back("fw-check" + std::to_string(s)); }
    void FaderEnable(bool on) override {
        log.push_back(on ? "fader-on" : "fader-off");
        enabled = on;
    }
    void SetButtonChecked(bool on) override { log.push_back(on ? "btn-set" : "btn-clear"); }
    void RedrawButton(bool ind) override { log.push_back(ind ? "btn-redraw-ind" : "btn-redraw"); }
    bool OwnerDrawnChecked() const override { return checked; }
    // The log entry does not tell setting from clearing; the stored value has to be checked for
    // that.
    void SetOwnerDrawnChecked(bool on) override {
        checked = on;
        log.push_back("od-set");
    }
    void RedrawNow() override { log.push_back("od-redraw"); }
    void SetUniButtonCheck(int s) override { log.push_back("uni" + std::to_string(s)); }
    ICmdUIControl* Parent() const override { return parent_; }

    bool enabled = true;
    bool checked = false;
    std::vector<std::string> log;

private:
    CmdUIControlKind kind_;
    ICmdUIControl* parent_;
};

TEST(CWem4CmdUI, EnableTouchesOnlyChangedStates) {
    FakeControl plain(CmdUIControlKind::Plain);
    CWem4CmdUI ui(&plain, 1);
    ui.Enable(true);  // already enabled: only the mark
    EXPECT_TRUE(plain.log.empty());
    EXPECT_TRUE(ui.m_bEnableChanged);
    ui.Enable(false);
    EXPECT_EQ(plain.log, std::vector<std::string>{"fw-disable"});

    // A framework call made beside FaderEnable would show up as a second entry.
    FakeControl fader(CmdUIControlKind::SkinnedFader);
    CWem4CmdUI fui(&fader, 1);
    fui.Enable(false);
    EXPECT_EQ(fader.log, std::vector<std::string>{"fader-off"});

    CWem4CmdUI none(nullptr, 1);
    none.Enable(true);
    EXPECT_TRUE(none.m_bEnableChanged);
}

TEST(CWem4CmdUI, CheckStatesPerControlKind) {
    // One log runs through the three calls, so the list also fixes the order across them: clearing
    // and the plain redraw come before setting and the redraw with the flag.
    FakeControl rv(CmdUIControlKind::SkinnedUniButton);
    CWem4CmdUI a(&rv, 1);
    a.SetCheck(0);
    a.SetCheck(1);
    a.SetCheck(2);
    EXPECT_EQ(rv.log,
              (std::vector<std::string>{"btn-clear", "btn-redraw", "btn-set", "btn-redraw-ind"}));

    FakeControl od(CmdUIControlKind::OwnerDrawnButton);
    CWem4CmdUI b(&od, 1);
    // States 2 and 1 both count as checked for this kind, so the four entries belong to the calls
    // with 2 and 0, two each.
    b.SetCheck(2);  // becomes checked: redrawn at once
    b.SetCheck(1);  // unchanged: no redraw
    b.SetCheck(0);
    EXPECT_EQ(od.log, (std::vector<std::string>{"od-set", "od-redraw", "od-set", "od-redraw"}));
    EXPECT_FALSE(od.checked);

    // This kind receives the number itself: 2 arrives as 2 and is not reduced to checked or
    // unchecked.
    FakeControl uni(CmdUIControlKind::UniButton);
    CWem4CmdUI c(&uni, 1);
    c.SetCheck(2);
    FakeControl plain(CmdUIControlKind::Plain);
    CWem4CmdUI d(&plain, 1);
    d.SetCheck(1);
    EXPECT_EQ(uni.log, std::vector<std::string>{"uni2"});
    EXPECT_EQ(plain.log, std::vector<std::string>{"fw-check1"});
}

class Handler : public ICmdUIHandler {
public:
    bool handles = false;
    int asked = 0;
    int lastId = 0;
    bool OnUpdateCommandUI(CWem4CmdUI& ui) override {
        // Counted whatever the answer is, so a test sees who was asked and not just who handled
        // the command.
        ++asked;
        lastId = ui.m_nID;
        return handles;
    }
};

// Holds plain pointers to objects local to a test, so the test that fills it also has to clear it.
std::map<ICmdUIControl*, Handler*> g_handlers;
ICmdUIHandler* HandlerOf(ICmdUIControl* w) {
    auto it = g_handlers.find(w);
    return it == g_handlers.end() ? nullptr : it->second;
}

TEST_F(UiUtilitiesTest, ParentsAreAskedInTurnThenTheFrame) {
    FakeControl top(CmdUIControlKind::Plain);
    FakeControl middle(CmdUIControlKind::Plain, &top);
    FakeControl control(CmdUIControlKind::Plain, &middle);
    Handler hm, ht;
    g_handlers = {{&middle, &hm}, {&top, &ht}};

    // The middle control is asked first and declines, then the top one accepts. That ends the
    // search, so the frame is not asked.
    ht.handles = true;
    EXPECT_TRUE(UpdateCommandUIFromParents(&control, true, true, false, HandlerOf));
    EXPECT_EQ(hm.asked, 1);
    EXPECT_EQ(ht.asked, 1);
    EXPECT_EQ(ht.lastId, 1234);
    EXPECT_TRUE(ui_.calls.empty());

    // Only the first parent without walking; nobody handles, so the frame decides.
    ui_.frameHandles = true;
    EXPECT_TRUE(UpdateCommandUIFromParents(&control, false, true, true, HandlerOf));
    // The top handler would still accept, but its count stays at 1, because only the middle
    // control was asked this time.
    EXPECT_EQ(ht.asked, 1);
    EXPECT_EQ(ui_.calls, std::vector<std::string>{"frame"});
    EXPECT_TRUE(ui_.lastDisable);
    // frameHandles is still true, so the answer false shows that the third argument kept the frame
    // out.
    EXPECT_FALSE(UpdateCommandUIFromParents(&control, false, false, true, HandlerOf));
    EXPECT_FALSE(UpdateCommandUIFromParents(nullptr, true, true, true, HandlerOf));
    g_handlers.clear();
}

// --- The stretched picture ----------------------------------------------------

class FakePainter : public IStretchPainter {
public:
    bool hasBitmap = true;
    std::vector<std::string> log;
    bool GetBitmapSize(int& w, int& h) override {
        w = 64;
        h = 48;
        return hasBitmap;
    }
    DrawingRect ClientRect() override { return {0, 0, 320, 240}; }
    // Acts like a device context that starts in mode 3 and answers a change with the former mode:
    // setting 4 returns 3. SetMapMode does the same with 8 as its starting mode.
    int SetStretchMode(int m) override {
        log.push_back("stretch" + std::to_string(m));
        return m == 4 ? 3 : 4;
    }
    int SetMapMode(int m) override {
        log.push_back("map" + std::to_string(m));
        return m == 1 ? 8 : 1;
    }
    // Right and bottom can serve as width and height because ClientRect starts at 0, 0.
    void StretchBitmap(const DrawingRect& d, int w, int h) override {
        log.push_back("blit " + std::to_string(d.right) + "x" + std::to_string(d.bottom) +
                      " from " + std::to_string(w) + "x" + std::to_string(h));
    }
};

TEST(CStretchBmpStatic, StretchesOverTheClientAreaAndRestoresModes) {
    CStretchBmpStatic control;
    FakePainter p;
    EXPECT_TRUE(control.OnPaint(p));
    // The former modes return in reverse order of setting: map8 undoes map1, then stretch3 undoes
    // stretch4. The picture is drawn in between, while the new modes are in force.
    EXPECT_EQ(p.log, (std::vector<std::string>{"stretch4", "map1", "blit 320x240 from 64x48",
                                               "map8", "stretch3"}));
    FakePainter none;
    // The fake still fills in a size, so only the false result says that there is no picture. The
    // empty log then shows that no mode was changed.
    none.hasBitmap = false;
    EXPECT_TRUE(control.OnEraseBkgnd(none));
    EXPECT_TRUE(none.log.empty());
}

}  // namespace
