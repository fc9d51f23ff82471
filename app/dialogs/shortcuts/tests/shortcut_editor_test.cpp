// The shortcut editor's working copy without windows: the commands list of
// the named menus, assigning with the question about a shortcut in use,
// deleting one of several, the built-in table, files without a count, the
// messages that keep the editor open, Close against Escape, and the list text
// of a table far beyond the old fixed buffer.
#include "app/dialogs/shortcuts/shortcut_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/tests/shortcut_fixture.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace shortcut_editor_test {

using shortcut_test::SameEntries;
using shortcut_test::TableOnlyFrame;
using shortcut_test::TempFolder;
using shortcut_test::WriteWhole;

// SetUp gives Undo and Cut one shortcut each and leaves Redo without any, so Redo serves as the
// free target for assignments. Print is used for its place two popups deep in the commands list.
constexpr WORD kUndo = 33070, kRedo = 33071, kCut = 33485, kPrint = 34663;
// The two flags make 3, and modifiers are added on top: with FCONTROL (8) an entry holds 0x0B. An
// assignment that yields other base flags would fail the exact comparisons below.
constexpr BYTE kPlain = FVIRTKEY | FNOINVERT;

// Keeps the order in which the boxes were shown, so a single comparison with a list checks the
// number of messages as well as their wording.
std::vector<std::string> Texts(const FakeMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const FakeMessageBoxes::Box& box : boxes.shown) texts.push_back(box.text);
    return texts;
}

// The editor member exists before SetUp fills the frame's table, and Open takes the working copy
// from that table. A test that needs other entries therefore changes frame_.table first and calls
// Open afterwards.
class ShortcutEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildShortcutMenuTable();
        // Commit writes to settings that outlive the fixture, so the stored table is dropped here
        // and again in TearDown. Without this, the check that Escape stores nothing could find the
        // table of an earlier test.
        shortcut_test::ForgetStoredShortcuts();
        SetMessageBoxUi(&boxes_);
        HeadlessRequesters().Reset();
        // The positions matter: Undo is entry 0 and Cut entry 1, so the first appended shortcut is
        // expected at index 2.
        frame_.table = {{kPlain | FCONTROL, 'Z', kUndo}, {kPlain | FCONTROL, 'X', kCut}};
    }
    void TearDown() override {
        HeadlessRequesters().Reset();
        // The message box hook holds a pointer to the member boxes_, so it has to be cleared
        // before the fixture is destroyed.
        SetMessageBoxUi(nullptr);
        shortcut_test::ForgetStoredShortcuts();
    }
    // The popup test must come first, because a popup row keeps its row count where an item row
    // keeps its command: the File row would answer 9. The result is -1 when no item row carries
    // the command.
    int RowOf(uint32_t cmd) const {
        const auto& rows = editor_.Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!IsPopupRow(rows[i].data) && RowCommand(rows[i].data) == cmd) return static_cast<int>(i);
        return -1;
    }
    // The assertion leaves only this helper, not the calling test. A command without a row is
    // reported as a failure, and the test then continues with the selection it had before.
    void Select(uint32_t cmd) {
        const int row = RowOf(cmd);
        ASSERT_GE(row, 0) << cmd;
        editor_.SetSelection({row});
        editor_.ShowSelectedCommand();
    }
    // Declared ahead of the editor, so it is built first and destroyed last, and the editor never
    // outlives the frame whose table it copies and commits to.
    TableOnlyFrame frame_;
    FakeMessageBoxes boxes_;
    ShortcutEditor editor_;
};

TEST_F(ShortcutEditorTest, TheCommandsListHoldsTheNamedMenusWithDepthsAndPopupCounts) {
    editor_.Open();
    const auto& rows = editor_.Rows();
    ASSERT_FALSE(rows.empty());
    // The File menu: its popup row counts every row below it, Export and Disc included.
    EXPECT_EQ(rows[0].text, "&File");
    EXPECT_TRUE(IsPopupRow(rows[0].data));
    EXPECT_EQ(RowDepth(rows[0].data), 0);
    EXPECT_EQ(RowCommand(rows[0].data), 9u);  // four items, Export with its three rows, Exit
    // Print must be beyond row 0, because the row before it is read below as its popup.
    const int print = RowOf(kPrint);
    ASSERT_GT(print, 0);
    // The indent is four blanks per depth, so depth 2 gives eight, and the ampersand of the menu
    // text stays in the row.
    EXPECT_EQ(rows[static_cast<size_t>(print)].text, "        &Print...");
    EXPECT_EQ(RowDepth(rows[static_cast<size_t>(print)].data), 2);
    EXPECT_TRUE(IsPopupRow(rows[static_cast<size_t>(print - 1)].data));  // Export
    EXPECT_EQ(RowCommand(rows[static_cast<size_t>(print - 1)].data), 3u);
    // The program's name in place of "%s"; a command the menus hide has no row.
    const int about = RowOf(kCommandAboutProgram);
    ASSERT_GE(about, 0);
    EXPECT_EQ(rows[static_cast<size_t>(about)].text.find("%s"), std::string::npos);
    EXPECT_NE(rows[static_cast<size_t>(about)].text.find(AppServices().GetProgramTextShort()), std::string::npos);
    EXPECT_EQ(RowOf(33325), -1);
}

TEST_F(ShortcutEditorTest, SelectionShowsDescriptionAndKeysOrPopupOrNothingForTwoRows) {
    // The second Undo shortcut lands at index 2, behind the one for Cut. The key list therefore
    // has to gather entries that are not neighbours in the table.
    frame_.table.push_back({kPlain | FALT, VK_BACK, kUndo});
    editor_.Open();
    Select(kUndo);
    EXPECT_TRUE(editor_.View().buttonsEnabled);
    EXPECT_EQ(editor_.View().description, "Takes back the last change");
    EXPECT_EQ(editor_.View().keys, (std::vector<std::string>{"Ctrl+Z", GetShortcutName(frame_.table[2])}));
    EXPECT_EQ(editor_.View().selectedKey, 0);
    editor_.SetSelection({0});
    EXPECT_EQ(editor_.ShowSelectedCommand().description, "Popup");
    EXPECT_TRUE(editor_.View().keys.empty());
    editor_.SetSelection({RowOf(kUndo), RowOf(kCut)});
    const ShortcutSelectionView& two = editor_.ShowSelectedCommand();
    EXPECT_FALSE(two.buttonsEnabled);
    EXPECT_TRUE(two.description.empty());
    EXPECT_TRUE(two.keys.empty());
}

TEST_F(ShortcutEditorTest, AShortcutInUseIsMovedOnlyOnReplaceAndInItsPlace) {
    editor_.Open();
    Select(kRedo);
    // Cancel: nothing changes; the question names the current command's menu path.
    HeadlessRequesters().Script(RequesterAction::Press(2));
    // True means that the request was dealt with, even when the user cancels the question. False
    // is kept for the cases that show a message, as the test of the messages checks.
    EXPECT_TRUE(editor_.AssignShortcut('Z', HOTKEYF_CONTROL));
    ASSERT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_NE(HeadlessRequesters().Shown()[0].text.find("'Edit -> Undo'"), std::string::npos);
    EXPECT_TRUE(SameEntries(editor_.WorkingCopy(), frame_.table));
    // Replace: the entry keeps its place and now runs Redo.
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_TRUE(editor_.AssignShortcut('Z', HOTKEYF_CONTROL));
    ASSERT_EQ(editor_.WorkingCopy().size(), 2u);
    EXPECT_EQ(editor_.WorkingCopy()[0].cmd, kRedo);
    EXPECT_EQ(editor_.View().keys, std::vector<std::string>{"Ctrl+Z"});
    Select(kUndo);
    EXPECT_TRUE(editor_.View().keys.empty());
    // The command's own shortcut asks too, and Replace leaves the table as it was.
    Select(kCut);
    // A copy, not a reference: the working copy itself may change in the assignment and could not
    // serve as its own comparison.
    const ShortcutTable before = editor_.WorkingCopy();
    HeadlessRequesters().Script(RequesterAction::Press(1));
    editor_.AssignShortcut('X', HOTKEYF_CONTROL);
    // The count runs over the whole test: the cancelled question, the replaced one and this one
    // for the command's own shortcut.
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 3u);
    EXPECT_TRUE(SameEntries(editor_.WorkingCopy(), before));
    // A new shortcut is appended with its flags; an empty control gives key 0 and flags 3.
    editor_.AssignShortcut('Q', HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_SHIFT);
    editor_.AssignShortcut(0, 0);
    ASSERT_EQ(editor_.WorkingCopy().size(), 4u);
    // The control's modifier bits are translated to the table's: 3 for the base flags, 8 for Ctrl,
    // 16 for Alt and 4 for Shift make 0x1F.
    EXPECT_EQ(editor_.WorkingCopy()[2].fVirt, kPlain | FCONTROL | FALT | FSHIFT);
    EXPECT_EQ(editor_.WorkingCopy()[3].fVirt, 3);
    EXPECT_EQ(editor_.WorkingCopy()[3].key, 0);
    EXPECT_EQ(editor_.WorkingCopy()[3].cmd, kCut);
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(ShortcutEditorTest, DeleteRemovesExactlyTheSelectedOfThreeShortcuts) {
    frame_.table = {{kPlain, 'A', kUndo}, {kPlain, 'B', kCut}, {kPlain, 'C', kUndo}, {kPlain, 'D', kUndo}};
    editor_.Open();
    Select(kUndo);
    // The index counts the shortcuts of the selected command, not the table entries. Undo owns
    // entries 0, 2 and 3, so key 1 means table entry 2, the 'C', and not the 'B' of Cut at entry
    // 1.
    editor_.SetSelectedKey(1);
    EXPECT_TRUE(editor_.DeleteShortcut());
    ASSERT_EQ(editor_.WorkingCopy().size(), 3u);
    EXPECT_EQ(editor_.WorkingCopy()[1].key, 'B');
    EXPECT_EQ(editor_.WorkingCopy()[2].key, 'D');
    EXPECT_EQ(editor_.View().keys, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(frame_.table.size(), 4u);
}

TEST_F(ShortcutEditorTest, MessagesForNoRowOrAPopupRowChangeNothing) {
    editor_.Open();
    const ShortcutTable before = editor_.WorkingCopy();
    struct Case {
        const char* what;
        int row;
        int key;
        bool assign;
        const char* message;
    };
    // Built after Open, because RowOf searches the rows that Open creates; earlier it would give
    // -1 for Redo.
    const Case cases[] = {
        {"assign to a popup", 0, 0, true, "The selected row is a popup menu and can not be assigned a shortcut!"},
        {"delete on a popup", 0, 0, false, "The selected row is a popup menu and can not be assigned a shortcut!"},
        {"assign past the rows", 100000, 0, true, "There is no menu item for the selected shortcut!"},
        {"delete without a key", RowOf(kRedo), -1, false, "There is no menu item for the selected shortcut!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the comparison below proves exactly one message per attempt.
        boxes_.shown.clear();
        editor_.SetSelection({c.row});
        editor_.SetSelectedKey(c.key);
        EXPECT_FALSE(c.assign ? editor_.AssignShortcut('K', 0) : editor_.DeleteShortcut());
        EXPECT_EQ(Texts(boxes_), std::vector<std::string>{c.message});
        EXPECT_TRUE(SameEntries(editor_.WorkingCopy(), before));
    }
}

TEST_F(ShortcutEditorTest, EscapeLeavesFrameAndSettingsWhileCloseWritesBoth) {
    const ShortcutTable original = frame_.table;
    {
        // A separate editor in its own scope, so that its destructor has run before the frame and
        // the settings are checked. Anything written on destruction would show up there.
        ShortcutEditor discarded;
        discarded.Open();
        ASSERT_TRUE(discarded.Reset());
        // Makes sure that Reset really replaced the two entries of the working copy; otherwise an
        // unchanged frame would prove nothing.
        EXPECT_GT(discarded.WorkingCopy().size(), 100u);
        // Escape: the editor goes without Commit.
    }
    EXPECT_TRUE(SameEntries(frame_.table, original));
    ShortcutTable stored;
    EXPECT_FALSE(LoadShortcutTable(&stored, nullptr));

    editor_.Open();
    Select(kRedo);
    editor_.AssignShortcut('R', HOTKEYF_CONTROL);
    EXPECT_TRUE(SameEntries(frame_.table, original));
    editor_.Commit();
    EXPECT_TRUE(SameEntries(frame_.table, editor_.WorkingCopy()));
    ASSERT_TRUE(LoadShortcutTable(&stored, nullptr));
    EXPECT_TRUE(SameEntries(stored, editor_.WorkingCopy()));
}

TEST_F(ShortcutEditorTest, FilesLoadIntoTheWorkingCopyAndBadOnesChangeNothingSilently) {
    TempFolder folder;
    editor_.Open();
    const std::string saved = folder.File("mine.ssc");
    editor_.SaveFile(saved);
    const std::string countless = folder.File("countless.ssc");
    // The entry line is well formed and only the count is missing, so the failed load comes from
    // the count alone.
    WriteWhole(countless, "[Accelerators]\nAcc000=b 5a 8123\n");
    const ShortcutTable before = editor_.WorkingCopy();
    EXPECT_FALSE(editor_.LoadFile(countless));
    EXPECT_FALSE(editor_.LoadFile(folder.File("missing.ssc")));
    EXPECT_TRUE(SameEntries(editor_.WorkingCopy(), before));
    // A file in a folder that does not exist is not written, and nobody is told.
    editor_.SaveFile(folder.File("no/such/folder/x.ssc"));
    EXPECT_TRUE(boxes_.shown.empty());
    // Moves the working copy away from the saved state, so the equality after loading can only
    // come from the file.
    editor_.Reset();
    ASSERT_TRUE(editor_.LoadFile(saved));
    EXPECT_TRUE(SameEntries(editor_.WorkingCopy(), before));
    EXPECT_TRUE(SameEntries(frame_.table, before));
}

// A fixed measure in place of a real font: 40 for a tab and 4 for any other byte. 100 blanks are
// therefore 400 wide, and the padding can be worked out by hand.
int BlankWidths(const std::string& text) {
    int width = 0;
    for (char c : text) width += c == '\t' ? 40 : 4;
    return width;
}

TEST_F(ShortcutEditorTest, TheListPadsTheItemTextAndPutsEachFurtherShortcutAfter100Blanks) {
    const ShortcutTable table = {{kPlain | FCONTROL, 'Z', kUndo}, {kPlain | FALT | FSHIFT, 'U', kUndo}};
    const std::string text = BuildShortcutListText(table, BlankWidths);
    // The item text grows while it and a tab stay below 0.995 of 100 blanks (400).
    std::string item = "\tUndo";
    while (BlankWidths(item) + 40 < 398) item += ' ';
    // "\tUndo" is 40 + 16 = 56 wide. Blanks are added while the width plus a tab is below 398,
    // which takes 76 of them: 56 + 304 = 360, and the tab brings it to 400. The second shortcut of
    // the command gets a line without item text.
    const std::string expected = item + "\tCtrl+Z\r\n" + std::string(100, ' ') + "\tAlt+Shift+U\r\n";
    EXPECT_NE(text.find("\r\n" + expected), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.rfind("File\r\n", 0), 0u);
    // An item without a shortcut is written without padding, directly followed by the line end.
    EXPECT_NE(text.find("\r\n\tRedo\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\t\tPrint...\r\n"), std::string::npos);
    // With an empty table no menu text contributes a plus sign, which is also what lets the next
    // test count shortcuts by their plus signs.
    EXPECT_EQ(BuildShortcutListText({}, BlankWidths).find('+'), std::string::npos);
    // A character entry (no virtual key) names its Latin-1 character in UTF-8.
    const std::string character = BuildShortcutListText({{FCONTROL, 0xE4, kRedo}}, BlankWidths);
    EXPECT_NE(character.find("\tCtrl+\xC3\xA4\r\n"), std::string::npos);
}

TEST_F(ShortcutEditorTest, AListOf3000ShortcutsGrowsPastTheOldBuffer) {
    ShortcutTable table;
    // Odd numbers go to Undo and even ones to Redo, 1,500 each. Only 26 different entries exist
    // among them, so the list must repeat duplicates and not merge them.
    for (int i = 0; i < 3000; ++i)
        table.push_back({static_cast<BYTE>(kPlain | FCONTROL), static_cast<WORD>('A' + i % 26), i % 2 ? kUndo : kRedo});
    const std::string text = BuildShortcutListText(table, BlankWidths);
    // All but the first shortcut of each command take a line of their own: 2,998 lines of 100
    // blanks, a tab, six characters and the line end are 326,782 bytes, above the 300,000 asked
    // for here.
    EXPECT_GT(text.size(), 3000u * 100u);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '+')), 3000u);
}

}  // namespace shortcut_editor_test
