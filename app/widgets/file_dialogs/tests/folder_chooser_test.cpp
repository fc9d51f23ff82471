// The folder chooser run headless over real folders: where it opens, the own
// OK button's refusals (the dialog stays open and still chooses afterwards),
// a missing folder created only after the user agrees, Enter in the path
// edit, the selected sub-folders, and the extra and free-space rows.
#include "app/widgets/file_dialogs/folder_chooser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/widgets/file_dialogs/folder_functions.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/file_system_limits.h"
#include "core/files/tests/file_access_test_support.h"
#include "core/messages/message_box_ui.h"
#include "platform/afx/app.h"

namespace folder_chooser_test {

// Runs CDirDialog modally with a script that plays the user, then compares what the dialog showed,
// returned and left on disk. Run installs the script in the static OnShown hook, so it executes
// inside DoModal while the window exists. The script drives the controls through Type, Choose or
// window messages and copies what it reads into locals of the test body. Message boxes and
// requesters go to fakes that record them, and an expected question needs its answer scripted
// beforehand. These hooks are process-wide, so SetUp and TearDown must stay a matching pair.
class FolderChooser : public testing::Test {
protected:
    void SetUp() override {
        HeadlessRequesters().Reset();
        SetMessageBoxUi(&boxes);
        // Framework boxes are answered with IDCANCEL straight away, so such a box cannot block the
        // run. The handler captures this and must therefore be removed before the fixture is
        // destroyed.
        AfxSetMessageBoxHandler([this](const char* text, UINT, UINT) {
            framework.emplace_back(text);
            return IDCANCEL;
        });
    }
    // Both the message box UI and the framework handler refer to this fixture object, so they are
    // cleared here while its members still exist. The requesters are reset so that no scripted
    // answer or recorded question reaches the next test.
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        AfxSetMessageBoxHandler(nullptr);
        SetMessageBoxUi(nullptr);
        HeadlessRequesters().Reset();
    }
    // Runs the dialog with the script; a script that leaves it open cancels it.
    INT_PTR Run(CDirDialog& dialog, std::function<void(CDirDialog&)> script) {
        // The script is captured by value, because the hook stays installed after Run returns,
        // until the next Run or TearDown. The test locals that a script captures by reference are
        // touched only while its own dialog is running.
        CQzFileDialog::OnShown() = [script](CQzFileDialog& shown) {
            // The hook receives the base class, but Run takes a CDirDialog and is the one place
            // here that installs a hook, which is what makes the downcast valid.
            auto& d = static_cast<CDirDialog&>(shown);
            script(d);
            // A failed ASSERT inside a script returns from the script alone, so control still
            // arrives here and the dialog is ended. After a successful choice the call is skipped,
            // which keeps the IDOK result.
            if (!d.FolderChosen()) d.EndDialog(IDCANCEL);  // never wait for a user
        };
        return dialog.DoModal();
    }
    // Replaces the whole text in one step. The completion test sends single WM_CHAR messages
    // instead, because it depends on what happens after each key.
    static void Type(CDirDialog& d, const std::string& text) {
        d.SetDlgItemText(CDirDialog::IDC_PATHEDIT, text.c_str());
    }
    // Calls the choosing step directly, without a button message. It returns true once the folder
    // is accepted, and false when the user declines to create a missing one.
    static bool Choose(CDirDialog& d) { return d.ChooseTypedFolder(); }
    static std::string Text(CDirDialog& d, int id) {
        char text[1024] = {};
        ::GetWindowText(::GetDlgItem(d.m_hWnd, id), text, sizeof text);
        return text;
    }
    // Reads the control's own WS_VISIBLE bit. IsWindowVisible would also take the parent windows
    // into account, and the question here is whether the dialog hid this one control.
    static bool Shown(CDirDialog& d, int id) {
        return (::GetWindowLongPtr(::GetDlgItem(d.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Keeps the texts in the order they were shown, so comparing with a one-element vector checks
    // the number of boxes as well as the wording.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown) texts.push_back(shown.text);
        return texts;
    }
    // Counts the requesters recorded since the last Reset, answered either way. A test that wants
    // a count for one step has to reset first.
    static size_t Questions() { return HeadlessRequesters().Shown().size(); }

    FakeMessageBoxes boxes;
    std::vector<std::string> framework;
    file_access_test::TempTree dir;
};

TEST_F(FolderChooser, OpensInTheNearestExistingFolderOrCreatesTheStartFolder) {
    // None of the three levels exists, so the nearest existing folder is the root of the temporary
    // tree.
    const std::string start = dir.Path("one/two/three");
    std::string shownIn, caption;
    CDirDialog plain(start, nullptr, CDirDialog::kShowPathEdit);
    EXPECT_EQ(Run(plain, [&](CDirDialog& d) {
                  shownIn = d.CurrentFolder();
                  CString title;
                  d.GetWindowText(title);
                  caption = title.str();
              }),
              IDCANCEL);
    EXPECT_EQ(shownIn, dir.Root());
    EXPECT_EQ(caption, "Select folder");
    // Checking the topmost missing level is enough: without it, neither of the levels below can
    // exist.
    EXPECT_FALSE(FolderExists(dir.Path("one")));

    // The same start folder with kCreateStartFolder added. The script chooses nothing, so the
    // folder must come into being while the dialog opens and not through a choice.
    CDirDialog creating(start, nullptr, CDirDialog::kShowPathEdit | CDirDialog::kCreateStartFolder);
    std::string pathEdit;
    Run(creating, [&](CDirDialog& d) {
        shownIn = d.CurrentFolder();
        pathEdit = Text(d, CDirDialog::IDC_PATHEDIT);
        // The own OK button and the path edit stand in for OK and the name edit.
        EXPECT_FALSE(Shown(d, IDOK));
        EXPECT_FALSE(Shown(d, CFileDialog::IDC_FILENAME));
        EXPECT_TRUE(Shown(d, CDirDialog::IDC_CHOOSE));
        EXPECT_TRUE(Shown(d, CDirDialog::IDC_PATHEDIT));
        // Only folders are listed.
        for (const std::string& name : d.ListedNames())
            EXPECT_TRUE(name == ".." || name.back() == '/') << name;
    });
    EXPECT_EQ(shownIn, start);
    // The path edit ends with a separator while CurrentFolder has none. The comparisons in the
    // other tests depend on this difference.
    EXPECT_EQ(pathEdit, start + "/");
}

TEST_F(FolderChooser, RefusalsKeepTheDialogOpenWithTheirMessage) {
    const std::string file = dir.Write("clip.wav", "x");
    const std::string target = dir.Folder("target");
    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit);
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        struct Case {
            std::string typed, message;
            int press;  // the answer to the creation question, 0: none asked
        };
        // The first two paths are refused without a question. The third lies below a regular file:
        // it does not exist, so the user is asked, agrees with button 1, and the creation then
        // fails because its parent is no folder.
        const Case cases[] = {
            {file, file + "\n\nThis is a file - not a directory.", 0},
            {"\\\\server\\share", "\\\\server\\share\nThis is not a valid folder.", 0},
            {file + "/below", file + "/below\nThe folder cannot be created here.", 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Both records are emptied for each case, so the counts below belong to this path
            // alone. The answer is scripted after the Reset, and just for the case that asks.
            boxes.shown.clear();
            HeadlessRequesters().Reset();
            if (c.press != 0) HeadlessRequesters().Script(RequesterAction::Press(c.press));
            Type(d, c.typed);
            ::SetFocus(::GetDlgItem(d.m_hWnd, CDirDialog::IDC_CHOOSE));
            // Sends the notification of a real click, so the route from the button to the choosing
            // step is covered too, which Choose would bypass.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CDirDialog::IDC_CHOOSE, BN_CLICKED), 0);
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(Questions(), c.press != 0 ? 1u : 0u);
            EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), c.typed);  // what was typed stays
        }
        // Still open and usable.
        boxes.shown.clear();
        // A valid folder after three refusals shows that none of them left the dialog in a state
        // that blocks a later choice. The boxes were emptied just before, so the check after Run
        // covers this last choice.
        Type(d, target);
        EXPECT_TRUE(Choose(d));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dialog.GetFolder(), target + "/");
}

TEST_F(FolderChooser, AMissingFolderIsCreatedOnlyAfterOk) {
    const std::string missing = dir.Path("new/inner");
    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit);
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        Type(d, missing);
        // Button 2 is Cancel and button 1 is OK in the creation question. The answer has to be
        // queued before Choose, since the question is asked and answered inside that call.
        HeadlessRequesters().Script(RequesterAction::Press(2));
        EXPECT_FALSE(Choose(d));
        // An ASSERT, because the next statement reads element 0 of the recorded questions.
        ASSERT_EQ(Questions(), 1u);
        EXPECT_EQ(HeadlessRequesters().Shown()[0].text,
                  missing + "\nThis folder does not exist.\n\nDo you want to create it?");
        // The outer level is checked, not just the inner one, so a partly created tree would be
        // noticed as well.
        EXPECT_FALSE(FolderExists(dir.Path("new")));
        EXPECT_EQ(d.CurrentFolder(), dir.Root());
        // The path edit still holds the missing path, so a second attempt needs a new answer but
        // no new typing.
        HeadlessRequesters().Script(RequesterAction::Press(1));
        EXPECT_TRUE(Choose(d));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(FolderExists(missing));
    EXPECT_EQ(dialog.GetFolder(), missing + "/");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FolderChooser, EnterGoesToTheTypedFolderAndEnterAgainChoosesIt) {
    dir.Folder("media");
    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit);
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        const HWND edit = ::GetDlgItem(d.m_hWnd, CDirDialog::IDC_PATHEDIT);
        ::SetFocus(edit);
        Type(d, "media");  // relative to the folder shown
        // Enter arrives as the IDOK command, not as a click on IDC_CHOOSE. With the focus in the
        // path edit it first moves to the typed folder, and the dialog stays open.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(d.CurrentFolder(), dir.Path("media"));
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), dir.Path("media") + "/");
        ASSERT_TRUE(::IsWindow(d.m_hWnd));
        // A missing name: asked; Cancel leaves everything as it was.
        HeadlessRequesters().Script(RequesterAction::Press(2));
        // The name is resolved against the folder now shown, so the folder in question is
        // media/later and not one directly below the root.
        Type(d, "later");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Questions(), 1u);
        EXPECT_FALSE(FolderExists(dir.Path("media/later")));
        EXPECT_EQ(d.CurrentFolder(), dir.Path("media"));
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), "later");
        // Enter on the folder already shown chooses it.
        Type(d, dir.Path("media") + "/");
        // The typed path equals the current folder, so there is nowhere left to go and the same
        // command now ends the dialog with IDOK.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetFolder(), dir.Path("media") + "/");
}

TEST_F(FolderChooser, TypingCompletesAFolderNameAndGoesToAWholeFolder) {
    dir.Folder("Projects");
    dir.Folder("projects-old");
    dir.Write("programs.txt", "x");
    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit);
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        const HWND edit = ::GetDlgItem(d.m_hWnd, CDirDialog::IDC_PATHEDIT);
        // Without DLGC_WANTALLKEYS the dialog's keyboard handling would take keys such as Enter,
        // Escape and Tab before the edit control sees them.
        EXPECT_NE(::SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
        auto type = [edit](const std::string& keys) {
            // The cast through unsigned char keeps a byte above 127 from being sign-extended into
            // a huge WPARAM.
            for (char c : keys) ::SendMessage(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
        };
        auto selection = [edit] {
            DWORD start = 0, end = 0;
            ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            return std::pair<DWORD, DWORD>{start, end};
        };
        const std::string root = dir.Root() + "/";
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), root);
        type("proj");
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), root + "projects");  // "Projects" sorts first
        // The four typed letters stay as typed and the completed "ects" is selected, from offset 4
        // to 8 behind the root. That is why the result reads "projects" although the folder is
        // "Projects".
        EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(root.size() + 4, root.size() + 8)));
        type("e");  // replaces the completed letters, and completes again
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), root + "projects");
        // The "e" overwrites the selected "ects", giving "proje", and the completion adds "cts".
        // The selection therefore begins one character later and ends at the same place.
        EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(root.size() + 5, root.size() + 8)));
        type("\b");  // Backspace never completes
        // Backspace removes just the selected "cts". Completing again at this point would put the
        // letters straight back, and the user could not shorten the name.
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), root + "proje");
        // Completing a name changes the text but not the folder shown; the move comes with the
        // separator typed below.
        EXPECT_EQ(d.CurrentFolder(), dir.Root());
        // A whole folder with its separator is gone to.
        d.SetDlgItemText(CDirDialog::IDC_PATHEDIT, "");
        type(root + "projects-old/");
        EXPECT_EQ(d.CurrentFolder(), dir.Path("projects-old"));
        EXPECT_EQ(Text(d, CDirDialog::IDC_PATHEDIT), dir.Path("projects-old") + "/");
        type("\x1b");  // Escape cancels
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FolderChooser, TheFirstOfTheSelectedSubFoldersIsChosen) {
    dir.Folder("beta");
    dir.Folder("Alpha");
    dir.Folder("gamma");
    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit | CDirDialog::kMultipleSelection);
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        const auto count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
        // The rows are searched by name because their positions depend on the sort order and on
        // entries such as "..". Folder rows carry a trailing slash, hence "gamma/" and "beta/".
        for (LRESULT row = 0; row < count; ++row) {
            char name[256] = {};
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
            if (std::string(name) == "gamma/" || std::string(name) == "beta/")
                ::SendMessage(list, LB_SETSEL, TRUE, row);
        }
        EXPECT_TRUE(Choose(d));
    });
    EXPECT_EQ(result, IDOK);
    // The names come back in list order without the slash. "Alpha" is listed but not selected,
    // which separates the first selected folder from the first listed one.
    EXPECT_EQ(dialog.SelectedSubFolders(), (std::vector<std::string>{"beta", "gamma"}));
    // With a selected sub-folder the result is the shown folder plus its name, without the
    // trailing separator that a typed folder gets.
    EXPECT_EQ(dialog.GetFolder(), dir.Root() + "/beta");
}

TEST_F(FolderChooser, OptionsCloseUpwardAndTheRowsShowFreeSpaceAndTheExtraText) {
    struct Case {
        unsigned given, kept;
    };
    // An option brings in the lower ones it depends on: 0x40 alone becomes 0x40, 0x20 and 0x8,
    // while 0x10 adds just 0x8. In the last case 0x100 and 0x2000 are dropped and the other bits
    // pass unchanged.
    const Case cases[] = {
        {0x80, 0x80 | 0x40 | 0x20 | 0x8},
        {0x40, 0x40 | 0x20 | 0x8},
        {0x10, 0x10 | 0x8},
        {0x1 | 0x100 | 0x2000 | 0x4000 | 0x8000, 0x1 | 0x4000 | 0x8000},
    };
    CDirDialog options(dir.Root());
    for (const Case& c : cases) {
        options.SetOptions(c.given);
        EXPECT_EQ(options.Options(), c.kept) << std::hex << c.given;
    }

    CDirDialog dialog(dir.Root(), nullptr, CDirDialog::kShowPathEdit | CDirDialog::kExtraRow |
                                              CDirDialog::kInfoRow2 | CDirDialog::kFreeSpaceInMegabytes);
    // The texts are set before Run because the dialog fills its rows from them while opening. The
    // script finds them already in place.
    dialog.infoFormat1 = "Free: %d MB";
    dialog.infoFormat2 = "Second line";
    dialog.extraText = "start";
    dialog.lookInLabel = "Path:";
    std::string info1, info2, label, extra, lookIn;
    // Other writers on the volume move the free space: the row shows a figure
    // between the ones taken before and after the dialog worked it out.
    auto freeMegabytes = [&] { return GetFreeDiskSpaceOfPath((dir.Root() + "/").c_str()) / 1024 / 1024; };
    const auto before = freeMegabytes();
    auto after = before;
    const INT_PTR result = Run(dialog, [&](CDirDialog& d) {
        // Taken first in the script, when the row is already filled, so the displayed figure was
        // worked out between the two samples.
        after = freeMegabytes();
        info1 = Text(d, CFileDialog::IDC_TYPELABEL);
        info2 = Text(d, CFileDialog::IDC_NAMELABEL);
        label = Text(d, CDirDialog::IDC_EXTRALABEL);
        extra = Text(d, CDirDialog::IDC_EXTRAEDIT);
        lookIn = Text(d, CFileDialog::IDC_FOLDERLABEL);
        EXPECT_FALSE(Shown(d, CFileDialog::IDC_TYPES));
        d.SetDlgItemText(CDirDialog::IDC_EXTRAEDIT, "typed");
        EXPECT_TRUE(Choose(d));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.RowCount(), 4);
    std::string digits;
    // Dropping everything but digits undoes the grouping: "Free: 1.234 MB" gives 1234. This works
    // because the format has no digits of its own.
    for (char c : info1)
        if (c >= '0' && c <= '9') digits += c;
    // An ASSERT, because std::stoll throws on an empty string.
    ASSERT_FALSE(digits.empty()) << info1;
    const auto shown = std::stoll(digits);
    // Free space can rise as well as fall between the samples, so the smaller one is the lower
    // bound, whichever was taken first.
    EXPECT_GE(shown, std::min(before, after)) << info1;
    EXPECT_LE(shown, std::max(before, after)) << info1;
    EXPECT_EQ(info1, FormatWithThousands("Free: %d MB", shown));  // '.' between groups of three
    EXPECT_NE(info1.find(" MB"), std::string::npos);
    EXPECT_EQ(info2, "Second line");
    EXPECT_EQ(label, "EXTRA:");
    EXPECT_EQ(extra, "start");
    EXPECT_EQ(lookIn, "Path:");
    // The edit was changed after opening, so "typed" shows that choosing copies the control's text
    // back into the member.
    EXPECT_EQ(dialog.extraText, "typed");

    // The type row is kept only when asked for; without the path edit the own OK button is the way.
    CDirDialog typed(dir.Root(), "Clips|*.zuz||", CDirDialog::kKeepTypeRow);
    // Both flags start with the opposite of the expected value, so a script that never ran would
    // fail the checks.
    bool typesShown = false, pathShown = true;
    EXPECT_EQ(Run(typed, [&](CDirDialog& d) {
                  typesShown = Shown(d, CFileDialog::IDC_TYPES);
                  pathShown = Shown(d, CDirDialog::IDC_PATHEDIT);
                  // Nothing is typed or selected here, so pressing the button chooses the folder
                  // the dialog is showing.
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(CDirDialog::IDC_CHOOSE, BN_CLICKED), 0);
              }),
              IDOK);
    EXPECT_TRUE(typesShown);
    EXPECT_FALSE(pathShown);
    EXPECT_EQ(typed.RowCount(), 1);
    EXPECT_EQ(typed.GetFolder(), dir.Root() + "/");
}

}  // namespace folder_chooser_test
