// The file dialog with a description row, run headless over real files: the
// row below the type list, a preset's stored description shown when its name
// is typed (with or without the extension), the question before a save
// without a description ("No" keeps the dialog open), Cancel leaving every
// buffer as it was, and the type's extension.
#include "app/widgets/file_dialogs/described_file_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/tests/file_access_test_support.h"
#include "platform/afx/app.h"

namespace described_file_dialog_test {

// Filter indexes count from 1 here: 1 is the preset type, 2 is all files.
constexpr const char* kPresets = "Title presets (*.tfx)|*.tfx|All files (*.*)|*.*|";

// A preset file as the program writes one: RIFF "KTRV" with a header and the
// description in "ISBJ".
std::string PresetBytes(const std::string& description)
{
    // Lowest byte first, as RIFF lengths are stored: 4 becomes 04 00 00 00.
    auto le32 = [](size_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The terminating null belongs to the stored text and counts in its length, so even an empty
    // description takes one byte.
    std::string text = description + '\0';
    std::string body = "KTRV" + std::string("STFX") + le32(4) + std::string(4, '\0') + "ISBJ" + le32(text.size()) + text;
    // RIFF chunks start at even offsets. "Opening titles in gold" has 22 characters, 23 with its
    // null, so one byte is added. The chunk's own length stays 23, while the RIFF length counts
    // the extra byte and comes to 48.
    if (text.size() % 2 != 0) body.push_back('\0');
    return "RIFF" + le32(body.size()) + body;
}

std::string TextOf(HWND window)
{
    char text[1024] = {};
    ::GetWindowText(window, text, sizeof text);
    return text;
}

RECT ClientRectOf(HWND dialog, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The dialogs run modally, so a test cannot act on one from outside. It hands over a script first,
// which the OnShown hook runs while the dialog is being set up, and checks the results after the
// call returns.
class DescribedFileDialog : public testing::Test {
protected:
    void SetUp() override {
        HeadlessRequesters().Reset();
        // Message boxes are answered with OK at once, as nobody is there to close them.
        AfxSetMessageBoxHandler([](const char*, UINT, UINT) { return IDOK; });
        dir.Write("intro.tfx", PresetBytes("Opening titles in gold"));
        dir.Write("plain.tfx", PresetBytes(""));
        // The filter index is shared by the whole process, so it is reset before and after each
        // test to keep the tests independent of their order.
        SetRememberedFilterIndex(0);
    }
    void TearDown() override {
        // The scripts capture locals of the test by reference, so the hook must not outlive it.
        CQzFileDialog::OnShown() = nullptr;
        AfxSetMessageBoxHandler(nullptr);
        HeadlessRequesters().Reset();
        SetRememberedFilterIndex(0);
    }
    // Runs the script on the shown dialog; a dialog it leaves open is cancelled.
    void Answer(std::function<void(CWemFileDialogEx&)> script) {
        // The script is captured by value because Answer returns before the dialog runs.
        CQzFileDialog::OnShown() = [script](CQzFileDialog& shown) {
            // The cast holds only while every dialog run under this hook is a CWemFileDialogEx.
            auto& d = static_cast<CWemFileDialogEx&>(shown);
            script(d);
            // No start position means that no file was confirmed. Without this Cancel, DoModal
            // would wait for input that never comes. A script that has already cancelled just gets
            // the same result again.
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
    }
    static void TypeName(CWemFileDialogEx& d, const std::string& name) {
        // The tests read the description right after this call, so they rely on the row being
        // updated before it returns.
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, name.c_str());
    }
    static std::string Description(CWemFileDialogEx& d) {
        return TextOf(::GetDlgItem(d.m_hWnd, CWemFileDialogEx::IDC_DESCRIPTION));
    }

    file_access_test::TempTree dir;
};

TEST_F(DescribedFileDialog, OpensForItsOwnTitleSet) {
    struct Case {
        long title;
        bool open;
    };
    // 2715 is also an open title for FileDialogOpensFor and yet false here, so the two title sets
    // must not be merged. 144 and 172 are in neither set.
    const Case cases[] = {{145, true},  {1526, true}, {1528, true},  {2703, true},
                          {277, false},  // an open title of the plain dialog only
                          {2715, false}, {144, false}, {172, false}};
    for (const Case& c : cases) EXPECT_EQ(FileDialogExOpensFor(c.title), c.open) << c.title;
}

TEST_F(DescribedFileDialog, TypingAPresetsNameShowsItsStoredDescription) {
    // The description starts with a text of its own, so that the check for an empty row proves an
    // open dialog does not show what it was given.
    std::string folder = dir.Root(), name, output, description = "untouched";
    std::string label, beforeTyping, afterTyping, withoutExtension, onPlain;
    bool belowTypes = false, insideDialog = false;
    Answer([&](CWemFileDialogEx& d) {
        label = TextOf(::GetDlgItem(d.m_hWnd, CWemFileDialogEx::IDC_DESCRIPTIONLABEL));
        const RECT types = ClientRectOf(d.m_hWnd, CFileDialog::IDC_TYPES);
        const RECT edit = ClientRectOf(d.m_hWnd, CWemFileDialogEx::IDC_DESCRIPTION);
        const RECT name = ClientRectOf(d.m_hWnd, CFileDialog::IDC_FILENAME);
        RECT client{};
        ::GetClientRect(d.m_hWnd, &client);
        // The row has to line up with the name field on both sides, not just stand below the
        // types.
        belowTypes = edit.top >= types.bottom && edit.left == name.left && edit.right == name.right;
        insideDialog = edit.bottom <= client.bottom;
        beforeTyping = Description(d);
        TypeName(d, "intro");  // the type's extension is added to look the file up
        withoutExtension = Description(d);
        // Typed between the two "intro" names on purpose: the row already holds a text here, so an
        // empty stored description that cleared it would show.
        TypeName(d, "plain.tfx");  // no stored text: the row keeps what it shows
        onPlain = Description(d);
        TypeName(d, "intro.tfx");
        afterTyping = Description(d);
        // The same message that a press of OK sends. The name typed last, "intro.tfx", is the one
        // it confirms.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowFileDialogByIdEx(output, 145, &folder, &name, 146, 0, &description), 1);
    EXPECT_EQ(label, "Description");
    EXPECT_TRUE(belowTypes);
    EXPECT_TRUE(insideDialog);
    EXPECT_EQ(beforeTyping, "");  // an open dialog starts empty whatever it was given
    EXPECT_EQ(withoutExtension, "Opening titles in gold");
    EXPECT_EQ(onPlain, "Opening titles in gold");
    EXPECT_EQ(afterTyping, "Opening titles in gold");
    EXPECT_EQ(output, dir.Path("intro.tfx"));
    EXPECT_EQ(name, "intro.tfx");
    // The folder went in without a trailing separator and comes back with one.
    EXPECT_EQ(folder, dir.Root() + "/");
    EXPECT_EQ(description, "Opening titles in gold");
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());  // an open dialog never asks
}

TEST_F(DescribedFileDialog, SavingWithoutADescriptionAsksAndNoKeepsTheDialogOpen) {
    std::string folder = dir.Root(), name, output, description;
    bool stayedOpen = false;
    // The answer is queued before the dialog runs, because the question comes up in the middle of
    // the first OK.
    HeadlessRequesters().Script(RequesterAction::Press(2));  // "No"
    Answer([&](CWemFileDialogEx& d) {
        TypeName(d, "new.tfx");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // Still no start position after OK means that the save was not accepted and the dialog
        // stayed open.
        stayedOpen = d.GetStartPosition() == nullptr;
        // The spaces at both ends are there to be trimmed: the description comes back without
        // them.
        d.SetDlgItemText(CWemFileDialogEx::IDC_DESCRIPTION, "  Credits, white on black  ");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowFileDialogByIdEx(output, 144, &folder, &name, 146, 0, &description), 1);
    EXPECT_TRUE(stayedOpen);
    // ASSERT rather than EXPECT, since the next line reads the first entry and must not run on an
    // empty list. A count of one also shows that the second OK, with a description, asked nothing.
    ASSERT_EQ(HeadlessRequesters().Shown().size(), 1u);
    const ShownRequester asked = HeadlessRequesters().Shown()[0];
    EXPECT_EQ(asked.text, "Are you sure that you do not want to save any description for the file?");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(output, dir.Path("new.tfx"));
    EXPECT_EQ(description, "Credits, white on black");

    // "Yes" saves without one.
    HeadlessRequesters().Reset();
    // The reset before this line drops the first question, so the count at the end covers the
    // second save alone.
    HeadlessRequesters().Script(RequesterAction::Press(1));
    description = "";
    Answer([&](CWemFileDialogEx& d) {
        TypeName(d, "bare.tfx");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Folder and name still hold the results of the first save; the script's typed name replaces
    // the old one.
    EXPECT_EQ(ShowFileDialogByIdEx(output, 144, &folder, &name, 146, 0, &description), 1);
    EXPECT_EQ(output, dir.Path("bare.tfx"));
    EXPECT_EQ(description, "");
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 1u);
}

TEST_F(DescribedFileDialog, ASaveStartsWithTheGivenDescriptionAndCancelKeepsEverything) {
    // A value other than the 0 from SetUp, so that an index reset or stored on Cancel would be
    // noticed.
    SetRememberedFilterIndex(2);
    std::string folder = dir.Root() + "/", name = "start.tfx", output = "old", description = "Given text";
    std::string shown, startName;
    Answer([&](CWemFileDialogEx& d) {
        shown = Description(d);
        startName = TextOf(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILENAME));
        // An edit that must not come back, because the dialog is cancelled next.
        d.SetDlgItemText(CWemFileDialogEx::IDC_DESCRIPTION, "changed");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(ShowFileDialogByIdEx(output, 144, &folder, &name, 146, 0, &description), 0);
    EXPECT_EQ(shown, "Given text");
    EXPECT_EQ(startName, "start.tfx");
    EXPECT_EQ(output, "");
    EXPECT_EQ(folder, dir.Root() + "/");
    EXPECT_EQ(name, "start.tfx");
    EXPECT_EQ(description, "Given text");
    EXPECT_EQ(RememberedFilterIndex(), 2);

    // A save without a description string has no row and never asks.
    bool row = true;
    Answer([&](CWemFileDialogEx& d) {
        row = ::GetDlgItem(d.m_hWnd, CWemFileDialogEx::IDC_DESCRIPTION) != nullptr;
        TypeName(d, "norow.tfx");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowFileDialogByIdEx(output, 144, &folder, &name, 146, 0, nullptr), 1);
    EXPECT_FALSE(row);
    EXPECT_EQ(output, dir.Path("norow.tfx"));
    // Nothing was reset since SetUp, so this covers the cancelled dialog as well.
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
}

TEST_F(DescribedFileDialog, TheTypesExtensionComesFromItsFirstPattern) {
    struct Case {
        const char* filter;
        int index;
        const char* defaultExt;
        const char* ext;
    };
    // In the "Projects" case, index 1 selects "*.dip;*.mvp", and its first pattern gives ".dip".
    // "*.*" names no extension, so the default "tpt" is used and gets its dot.
    const Case cases[] = {
        {kPresets, 1, nullptr, ".tfx"},
        {kPresets, 2, nullptr, ""},  // all files, no default extension
        {kPresets, 2, "tpt", ".tpt"},
        {"Projects|*.dip;*.mvp|All files (*.*)|*.*||", 1, nullptr, ".dip"},
        {kPresets, 0, nullptr, ".tfx"},  // no index yet: the first type
        {"", 1, nullptr, ""},
    };
    for (const Case& c : cases) {
        CWemFileDialogEx dialog(TRUE, c.defaultExt, nullptr, OFN_HIDEREADONLY, c.filter);
        // These dialogs are never run, so the index a user would choose is written straight into
        // the structure.
        dialog.GetOFN().nFilterIndex = static_cast<DWORD>(c.index);
        EXPECT_EQ(dialog.GetFilterExtension(), c.ext) << c.filter << " " << c.index;
    }
}

}  // namespace described_file_dialog_test
