/*
 * Runs the file dialog on a real folder tree below the temporary folder and checks what it lists,
 * accepts, refuses and returns. A scripted subclass stores the first listing and the title, then
 * runs a test's lambda inside OnInitDialog; keys and mouse input that were queued are taken after
 * that. The fixture builds the tree anew for each test, with links and an unreadable folder in it.
 * The later tests add extra rows and a hook function, where the hook and the overridables write
 * into one shared log, g_hook, reset before each test.
 */
#include "platform/afx/common_dialogs/file_dialog.h"

#include "platform/afx/common_dialogs/tests/common_dialog_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/resources/resources.h"
#include "platform_afx_test_resources_resource_ids.h"

namespace {

// A file dialog the test drives from OnInitDialog: the script sets texts and
// presses buttons synchronously; keys queued before DoModal come after it.
class CScriptedFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    // Runs as the last step of OnInitDialog, so nothing it does changes firstListing or title. It
    // may end the dialog itself; otherwise the queued input goes on from the state it leaves.
    std::function<void(CScriptedFileDialog&)> script;
    std::vector<std::string> firstListing;
    std::string title;
    // Folder changes include the one for the start folder, which comes before the script runs.
    int folderChanges = 0, nameChanges = 0;
    void OnFolderChange() override { ++folderChanges; }
    void OnFileNameChange() override { ++nameChanges; }
    BOOL OnInitDialog() override {
        const BOOL result = CFileDialog::OnInitDialog();
        firstListing = ListedNames();
        CString text;
        GetWindowText(text);
        title = text.str();
        if (script) script(*this);
        return result;
    }
    void Name(const char* text) { SetDlgItemText(IDC_FILENAME, text); }
    // SendMessage returns after the dialog has handled OK, so the next line of a script can
    // already look at the new listing, the recorded boxes or the chosen path.
    void Ok() { SendMessage(WM_COMMAND, IDOK, 0); }
    // Ends the dialog unless OK was accepted.
    void Cancel() {
        // An accepted choice shows as a start position that is not null. Without this check a
        // second EndDialog would put IDCANCEL in place of the IDOK result.
        if (!GetStartPosition()) EndDialog(IDCANCEL);
    }
    void SelectType(int row) {
        ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // CB_SETCURSEL does not notify the parent, so the selection change a user would cause is
        // sent by hand.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TYPES, CBN_SELCHANGE), 0);
    }
    int RowOf(const char* text) const {
        // Searches from the first row and ignores case, so "X.ZUZ" finds x.zuz. A text that is not
        // in the list gives LB_ERR, which is -1.
        return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, IDC_FILES), LB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    }
    std::string NameText() const {
        char text[512] = {};
        ::GetWindowText(::GetDlgItem(m_hWnd, IDC_FILENAME), text, sizeof text);
        return text;
    }
};

// Pairs of a description and its patterns, split by '|' and ended by "||"; patterns are split by
// ';'. The blank before the second pattern of the first pair must not keep it from matching B.MVP.
constexpr const char* kFilter = "Clips (*.zuz;*.mvp)|*.zuz; *.mvp|Text|*.txt|All files (*.*)|*.*||";

class AfxFileDialogTest : public CommonDialogTest {
protected:
    void SetUp() override {
        CommonDialogTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's
        // folders. What an earlier run with the same id left behind is deleted first.
        root_ = plat::TempFolder() + "/vidcraft-filedlg-" + std::to_string(::getpid());
        plat::DeleteFolderTree(root_);
        ASSERT_TRUE(plat::CreateFolders(root_ + "/clips"));
        // Loses its permission bits at the end of SetUp, so that entering it fails for an ordinary
        // user. That is done after the other entries are made.
        ASSERT_TRUE(plat::CreateFolders(root_ + "/locked"));
        // The names cover the listing rules: an extension in capitals, a name without one, and a
        // dot file that no expected listing contains.
        for (const char* name : {"a.zuz", "B.MVP", "c.txt", "noext", ".hidden.zuz", "clips/x.zuz", "clips/y.txt"})
            std::ofstream(root_ + "/" + name) << name;
        // The targets are relative to root_: "linked" leads to the folder clips, "dangling.zuz" to
        // nothing and "loop" to itself, so following the last one fails.
        ASSERT_EQ(::symlink("clips", (root_ + "/linked").c_str()), 0);
        ASSERT_EQ(::symlink("missing", (root_ + "/dangling.zuz").c_str()), 0);
        ASSERT_EQ(::symlink("loop", (root_ + "/loop").c_str()), 0);
        ::chmod((root_ + "/locked").c_str(), 0);
    }
    // The permissions of "locked" come back first, since the tree cannot be walked and deleted
    // while that folder is unreadable. The base class cleans up its input and windows last.
    void TearDown() override {
        ::chmod((root_ + "/locked").c_str(), 0755);
        plat::DeleteFolderTree(root_);
        CommonDialogTest::TearDown();
    }
    std::string root_;
};

}  // namespace

TEST_F(AfxFileDialogTest, TheListShowsFoldersThenTheFilesOfTheSelectedTypeInAnyCase) {
    // Folders come first and are not filtered by the type. Files follow in an order that ignores
    // case, so B.MVP stands between a.zuz and c.txt. Links that lead nowhere count as files:
    // dangling.zuz matches *.zuz, while loop, like noext, appears only under *.*, which also
    // matches names without a dot.
    struct Case {
        DWORD index;
        std::vector<std::string> listed;
    } const cases[] = {
        {1, {"..", "clips/", "linked/", "locked/", "a.zuz", "B.MVP", "dangling.zuz"}},
        {2, {"..", "clips/", "linked/", "locked/", "c.txt"}},
        {3, {"..", "clips/", "linked/", "locked/", "a.zuz", "B.MVP", "c.txt", "dangling.zuz", "loop", "noext"}},
        {0, {"..", "clips/", "linked/", "locked/", "a.zuz", "B.MVP", "dangling.zuz"}},  // 0: the first type
    };
    for (const Case& c : cases) {
        CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        dlg.m_ofn.nFilterIndex = c.index;
        dlg.m_ofn.lpstrTitle = "Load a clip";
        dlg.script = [](CScriptedFileDialog& d) { d.Cancel(); };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.firstListing, c.listed) << c.index;
        EXPECT_EQ(dlg.title, "Load a clip");
        EXPECT_EQ(dlg.GetPathName(), "");  // nothing chosen
    }
    // The caller's own filter in the structure's form.
    CScriptedFileDialog own(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, &owner_);
    own.m_ofn.lpstrInitialDir = root_.c_str();
    // Here the parts are split by null characters and an empty string ends the list. The
    // constructor got a null filter, so this field alone decides. The pattern in capitals still
    // finds c.txt.
    own.m_ofn.lpstrFilter = "Texts\0*.TXT\0\0";
    own.script = [](CScriptedFileDialog& d) { d.Cancel(); };
    EXPECT_EQ(own.DoModal(), IDCANCEL);
    EXPECT_EQ(own.firstListing, (std::vector<std::string>{"..", "clips/", "linked/", "locked/", "c.txt"}));

    // Choosing another type lists again; a typed wildcard filters in its place.
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    std::vector<std::string> afterType, afterWildcard;
    dlg.script = [&](CScriptedFileDialog& d) {
        d.SelectType(1);
        afterType = d.ListedNames();
        // OK on a name with a wildcard lists again and leaves the dialog open. "*EXT" takes the
        // place of the *.txt just selected and matches noext in any case; the folders stay listed.
        d.Name("*EXT");
        d.Ok();
        afterWildcard = d.ListedNames();
        d.Cancel();
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(afterType, (std::vector<std::string>{"..", "clips/", "linked/", "locked/", "c.txt"}));
    EXPECT_EQ(afterWildcard, (std::vector<std::string>{"..", "clips/", "linked/", "locked/", "noext"}));
}

TEST_F(AfxFileDialogTest, TypingAFolderEntersItAndEnterOpensTheFile) {
    CScriptedFileDialog dlg(TRUE, nullptr, (root_ + "/c.txt").c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            kFilter, &owner_);
    std::string startName;
    std::vector<std::string> inLinked;
    std::string parent;
    dlg.script = [&](CScriptedFileDialog& d) {
        // The dialog was given a full path and no start folder: the path's folder becomes the
        // current one, and the edit shows only the file name.
        startName = d.NameText();
        d.Name("linked");  // a link to a folder is entered like one
        d.Ok();
        inLinked = d.ListedNames();
        // ".." by a double click leads back up, then down into clips.
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no notification, so the double click is sent as the command the list
        // would send. It acts on the selected row, here row 0, "..".
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_DBLCLK), 0);
        parent = d.CurrentFolder();
        d.Name("clips");
        d.Ok();
        // Rows count from 0 and nFilterIndex from 1, so row 2 is reported as type 3 below.
        d.SelectType(2);
        // Selecting a file in the list puts its name into the edit.
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, d.RowOf("X.ZUZ"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
    };
    // The script leaves the dialog open with x.zuz in the name edit; the queued Enter is what
    // accepts it.
    PressEnter();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(startName, "c.txt");
    EXPECT_EQ(inLinked, (std::vector<std::string>{"..", "x.zuz"}));
    EXPECT_EQ(parent, root_);
    EXPECT_EQ(dlg.GetPathName(), root_ + "/clips/x.zuz");
    EXPECT_EQ(dlg.GetFileName(), "x.zuz");
    EXPECT_EQ(dlg.GetFileExt(), "zuz");
    EXPECT_EQ(dlg.GetFileTitle(), "x");
    EXPECT_EQ(dlg.GetFolderPath(), root_ + "/clips");
    EXPECT_EQ(dlg.GetFileTypeIndex(), 3);
    EXPECT_EQ(dlg.folderChanges, 4);  // the start, linked, .., clips
    // Only the selection in the file list counts. Texts set in the name edit, the change of type
    // and the double click add nothing.
    EXPECT_EQ(dlg.nameChanges, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(owner_.IsWindowEnabled());
}

TEST_F(AfxFileDialogTest, TheFlagsDecideWhatOkAccepts) {
    struct Case {
        const char* what;
        // TRUE opens and FALSE saves. The same OFN_OVERWRITEPROMPT that asks before saving over
        // a.zuz has no effect when opening it.
        BOOL open;
        DWORD flags;
        // Added to a name without an extension before the file is looked for: "a" with "zuz" asks
        // about a.zuz, and "new" comes back as new.zuz.
        const char* defaultExt;
        const char* name;
        // What the recorded message box returns: 6 is IDYES, 7 is IDNO, and 0 stands where no
        // question is asked.
        int answer;
        INT_PTR result;
        const char* path;  // relative to the root
        const char* box;   // the start of the one message, or null
    } const cases[] = {
        {"missing file", TRUE, OFN_FILEMUSTEXIST, nullptr, "nothere.zuz", 0, IDCANCEL, nullptr,
         "nothere.zuz\nFile not found."},
        {"broken link", TRUE, OFN_FILEMUSTEXIST, nullptr, "dangling.zuz", 0, IDCANCEL, nullptr,
         "dangling.zuz\nFile not found."},
        {"link loop", TRUE, OFN_FILEMUSTEXIST, nullptr, "loop", 0, IDCANCEL, nullptr, "loop\nFile not found."},
        {"missing file allowed", TRUE, 0, nullptr, "nothere.zuz", 0, IDOK, "nothere.zuz", nullptr},
        {"missing folder", FALSE, OFN_PATHMUSTEXIST, nullptr, "nofolder/z.zuz", 0, IDCANCEL, nullptr,
         "/nofolder\nThe folder does not exist."},
        {"replace refused", FALSE, OFN_OVERWRITEPROMPT, nullptr, "a.zuz", 7, IDCANCEL, nullptr,
         "a.zuz already exists.\nDo you want to replace it?"},
        {"replace agreed", FALSE, OFN_OVERWRITEPROMPT, nullptr, "a.zuz", 6, IDOK, "a.zuz",
         "a.zuz already exists.\nDo you want to replace it?"},
        {"replace unasked", FALSE, 0, nullptr, "a.zuz", 0, IDOK, "a.zuz", nullptr},
        {"open never asks", TRUE, OFN_OVERWRITEPROMPT, nullptr, "a.zuz", 0, IDOK, "a.zuz", nullptr},
        {"default extension", FALSE, OFN_OVERWRITEPROMPT, "zuz", "new", 0, IDOK, "new.zuz", nullptr},
        {"default extension meets a file", FALSE, OFN_OVERWRITEPROMPT, "zuz", "a", 7, IDCANCEL, nullptr,
         "a.zuz already exists."},
        {"create refused", TRUE, OFN_CREATEPROMPT | OFN_FILEMUSTEXIST, nullptr, "new.zuz", 7, IDCANCEL, nullptr,
         "new.zuz does not exist.\nDo you want to create it?"},
        {"create agreed", TRUE, OFN_CREATEPROMPT, nullptr, "new.zuz", 6, IDOK, "new.zuz",
         "new.zuz does not exist.\nDo you want to create it?"},
        {"create unasked for a file there", TRUE, OFN_CREATEPROMPT, nullptr, "c.txt", 0, IDOK, "c.txt", nullptr},
        {"absolute path", TRUE, OFN_FILEMUSTEXIST, nullptr, "/clips/../c.txt", 0, IDOK, "c.txt", nullptr},
    };
    for (const Case& c : cases) {
        // The boxes are collected in the fixture, which lives through the whole table, so each
        // case starts with none.
        boxes.clear();
        boxAnswer = c.answer;
        CScriptedFileDialog dlg(c.open, c.defaultExt, nullptr, OFN_HIDEREADONLY | c.flags, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        // A leading slash marks a name to be made absolute below root_. "/clips/../c.txt" becomes
        // a path through clips and back, and the dialog must return it folded to root_ + "/c.txt".
        const std::string name = c.name[0] == '/' ? root_ + c.name : c.name;
        dlg.script = [&](CScriptedFileDialog& d) {
            d.Name(name.c_str());
            d.Ok();
            d.Cancel();  // still open: refused
        };
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        EXPECT_EQ(dlg.GetPathName(), c.path ? root_ + "/" + c.path : "") << c.what;
        if (c.box) {
            // Exactly one box is allowed. The refused create case sets both OFN_CREATEPROMPT and
            // OFN_FILEMUSTEXIST, so the question must not be followed by a "File not found"
            // message.
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            // rfind with position 0 can match only at the very start, so this is a prefix test and
            // the table may leave out the end of a message.
            EXPECT_EQ(boxes[0].rfind(std::string(c.box[0] == '/' ? root_ + c.box : c.box), 0), 0u)
                << c.what << ": " << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0]);
        }
    }
}

TEST_F(AfxFileDialogTest, AnotherExtensionThanTheDefaultIsReported) {
    // Each name runs with two default extensions. "other.MVP" agrees with "mvp" when case is
    // ignored but differs from "zuz"; "new" has no extension of its own and takes the default, so
    // it never differs.
    for (const char* name : {"other.MVP", "new"}) {
        CScriptedFileDialog dlg(FALSE, "mvp", nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        dlg.script = [name](CScriptedFileDialog& d) {
            d.Name(name);
            d.Ok();
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << name;
        EXPECT_FALSE(dlg.m_ofn.Flags & OFN_EXTENSIONDIFFERENT) << name;
        CScriptedFileDialog other(FALSE, "zuz", nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
        other.m_ofn.lpstrInitialDir = root_.c_str();
        other.script = dlg.script;
        ASSERT_EQ(other.DoModal(), IDOK) << name;
        EXPECT_EQ((other.m_ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, std::string(name) == "other.MVP") << name;
    }
}

TEST_F(AfxFileDialogTest, SeveralFilesWalkInListOrderAndFillTheCallersBuffer) {
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                            kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    char buffer[512];
    // The dialog writes into this buffer on OK, so it has to outlive DoModal, and nMaxFile tells
    // its size.
    dlg.m_ofn.lpstrFile = buffer;
    dlg.m_ofn.nMaxFile = sizeof buffer;
    std::string typed;
    dlg.script = [&](CScriptedFileDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("B.MVP"));
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("a.zuz"));
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("clips/"));  // folders stay out of the names
        // LB_SETSEL does not notify the parent either. This one command makes the dialog rebuild
        // the name edit from all selected rows, in list order although B.MVP was selected first.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
        typed = d.NameText();
        d.Ok();
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(typed, "\"a.zuz\" \"B.MVP\"");
    std::vector<std::string> walked;
    // GetNextPathName moves pos on and leaves it null after the last name, which ends the loop.
    for (POSITION pos = dlg.GetStartPosition(); pos;) walked.push_back(dlg.GetNextPathName(pos).str());
    EXPECT_EQ(walked, (std::vector<std::string>{root_ + "/a.zuz", root_ + "/B.MVP"}));
    // The buffer holds the folder, a null, each name with its null, and one more null as the end:
    // 1 + 6 + 6 + 1 = 14 characters after root_. The explicit length is needed because the text
    // contains nulls.
    EXPECT_EQ(std::string(buffer, root_.size() + 14), root_ + std::string("\0a.zuz\0B.MVP\0\0", 14) + "");

    // A typed list with one missing name is refused as a whole.
    CScriptedFileDialog typedDlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                                 kFilter, &owner_);
    typedDlg.m_ofn.lpstrInitialDir = root_.c_str();
    typedDlg.script = [](CScriptedFileDialog& d) {
        d.Name("\"a.zuz\" \"gone.zuz\"");
        d.Ok();
        d.Cancel();
    };
    EXPECT_EQ(typedDlg.DoModal(), IDCANCEL);
    // The name that does exist, a.zuz, is not kept either, and the missing one is reported in a
    // single box.
    EXPECT_EQ(typedDlg.GetStartPosition(), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AfxFileDialogTest, UnreadableAndMissingFoldersLeaveTheDialogWorking) {
    // A start folder that does not exist (three levels of it) opens its nearest
    // existing parent; the folder edit leads on.
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kFilter, &owner_);
    // Kept in a named string because lpstrInitialDir only points at the characters and DoModal
    // reads them later. Of this path only root_ + "/clips" exists, so the first listing is "..",
    // x.zuz.
    const std::string gone = root_ + "/clips/gone/deeper/still";
    dlg.m_ofn.lpstrInitialDir = gone.c_str();
    std::vector<std::string> afterLocked;
    std::string folderAfterLocked;
    bool readOnlyShown = false;
    dlg.script = [&](CScriptedFileDialog& d) {
        // The box is shown because the flags leave out OFN_HIDEREADONLY.
        readOnlyShown = ::GetWindowLongPtr(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_READONLY), GWL_STYLE) & WS_VISIBLE;
        // With the focus in the folder edit, OK goes to the folder typed there and does not take
        // the name edit as a file.
        const HWND folder = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FOLDER);
        ::SetFocus(folder);
        ::SetWindowText(folder, root_.c_str());
        d.Ok();
        d.Name("locked");
        d.Ok();
        // Read right after the refused OK: the dialog must stay in root_ when a folder cannot be
        // opened.
        folderAfterLocked = d.CurrentFolder();
        afterLocked = d.ListedNames();
        ::CheckDlgButton(d.m_hWnd, CFileDialog::IDC_READONLY, BST_CHECKED);
        // A full path as the name is accepted whatever folder is current. The script does not
        // press OK; the queued Enter does.
        d.Name((root_ + "/a.zuz").c_str());
    };
    PressEnter();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.firstListing, (std::vector<std::string>{"..", "x.zuz"}));
    EXPECT_TRUE(readOnlyShown);
    EXPECT_TRUE(dlg.GetReadOnlyPref());
    EXPECT_EQ(dlg.GetPathName(), root_ + "/a.zuz");
    if (::geteuid() != 0) {  // the superuser reads any folder
        EXPECT_EQ(folderAfterLocked, root_);
        EXPECT_EQ(afterLocked.size(), 8u);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], root_ + "/locked\nThe folder cannot be opened.");
    }
}

TEST_F(AfxFileDialogTest, EscapeCancelsAndKeepsNothing) {
    CScriptedFileDialog dlg(FALSE, nullptr, "clip.zuz", OFN_HIDEREADONLY, kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    // Queued before DoModal, so it arrives when the dialog is ready. The name "clip.zuz" passed in
    // must not come back as a chosen path.
    Press(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPathName(), "");
    EXPECT_EQ(dlg.title, "Save As");
    EXPECT_FALSE(dlg.GetReadOnlyPref());
}

TEST_F(AfxFileDialogTest, KeysWalkTheListIntoFoldersAndPickAFile) {
    CScriptedFileDialog dlg(TRUE, nullptr, "y.txt", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, &owner_);
    const std::string clips = root_ + "/clips";
    dlg.m_ofn.lpstrInitialDir = clips.c_str();
    // Type 2 is *.txt, so the list in clips holds "..", y.txt, and the one in root_ ends with
    // c.txt.
    dlg.m_ofn.nFilterIndex = 2;
    // Shift is held around the Tab, which makes the focus move backwards.
    plat::desktop::Key(VK_SHIFT, true);
    Press(VK_TAB);  // from the name edit back to the list
    plat::desktop::Key(VK_SHIFT, false);
    Press(VK_HOME);    // ".."
    Press(VK_RETURN);  // goes up, though the name edit still holds y.txt
    // Depends on the focus staying in the list after the folder changed. Files follow the folders,
    // so the last row is c.txt, and Enter then opens it.
    Press(VK_END);     // the last file there
    PressEnter();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), root_ + "/c.txt");
    EXPECT_EQ(dlg.GetFileTypeIndex(), 2);
}

TEST_F(AfxFileDialogTest, ADoubleClickOnAFolderEntersItAndOneOnAFileOpensIt) {
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    // Queued while the dialog is made; they land once it shows. After the
    // folder is entered, "x.zuz" takes the row below "..".
    const auto doubleClick = [](HWND list, int row) {
        RECT r{};
        ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(list, &p);
        plat::desktop::MouseMove(p.x, p.y);
        // Two presses at one spot make the double click; the mouse does not move between them.
        for (int i = 0; i < 2; ++i) {
            plat::desktop::MouseButton(VK_LBUTTON, true);
            plat::desktop::MouseButton(VK_LBUTTON, false);
        }
    };
    dlg.script = [&](CScriptedFileDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        doubleClick(list, d.RowOf("clips/"));
        // The point is computed now, while root_ is still listed and row 1 is clips/. Both double
        // clicks therefore hit the same spot, and the second finds x.zuz there only if the first
        // has entered the folder and the list was filled again.
        doubleClick(list, 1);
        Press(VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), root_ + "/clips/x.zuz");
}

// ---- Extra rows, the hook and the notifications ----

namespace {

// What the hook saw and does; the hook is a plain function, as callers write it.
struct HookSeen {
    // The hook and CLoggingFileDialog both append here, so one sequence shows the order between
    // them. The hook's entries start with "hook".
    std::vector<std::string> log;
    HWND child = nullptr;
    const OPENFILENAME* initParam = nullptr;
    bool hideNameAndOk = false;
    int refuseFileOk = 0;         // CDN_FILEOK refusals left
    INT_PTR endOnInitDone = 0;    // non-zero: ends the dialog with it
    std::string folderInEdit;
};
// A plain function cannot capture a test's locals, so the test sets its wishes here before DoModal
// and reads the results afterwards.
HookSeen g_hook;

// The dialog itself answers this message, not the hook's child window. The size goes in wParam and
// the buffer in lParam.
std::string FolderOf(HWND dialog) {
    char folder[1024] = {};
    ::SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

// Runs for the child window that holds the extra rows, so hwnd is that child and the file dialog
// is its parent. CDM messages and EndDialog have to go to the parent, while 1281 and 1282 are
// looked up in the child.
UINT_PTR RecordingHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND dialog = ::GetParent(hwnd);
    if (message == WM_INITDIALOG) {
        g_hook.child = hwnd;
        // With WM_INITDIALOG lParam carries the dialog's OPENFILENAME; the test compares it with
        // the address of m_ofn.
        g_hook.initParam = reinterpret_cast<const OPENFILENAME*>(lParam);
        g_hook.log.push_back("hook init dialog");
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 1282) {
        // The folder chooser's own OK: the folder shown is the answer.
        char typed[1024] = {};
        ::GetWindowText(::GetDlgItem(hwnd, 1281), typed, sizeof typed);
        g_hook.folderInEdit = typed;
        ::EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message != WM_NOTIFY) return FALSE;
    const auto* note = reinterpret_cast<const OFNOTIFY*>(lParam);
    switch (note->hdr.code) {
        case CDN_INITDONE:
            g_hook.log.push_back("hook init done");
            // Hiding is done at CDN_INITDONE, when the standard controls exist, so a script that
            // runs later sees them already hidden.
            if (g_hook.hideNameAndOk) {
                ::SendMessage(dialog, CDM_HIDECONTROL, IDOK, 0);
                ::SendMessage(dialog, CDM_HIDECONTROL, CFileDialog::IDC_FILENAME, 0);
                ::SendMessage(dialog, CDM_HIDECONTROL, CFileDialog::IDC_NAMELABEL, 0);
                ::SendMessage(dialog, CDM_SETCONTROLTEXT, CFileDialog::IDC_FOLDERLABEL,
                              reinterpret_cast<LPARAM>("Path:"));
            }
            if (g_hook.endOnInitDone) ::EndDialog(dialog, g_hook.endOnInitDone);
            break;
        case CDN_FOLDERCHANGE:
            // Logs only the last part of the path, which keeps the expected logs free of the
            // temporary folder's location.
            g_hook.log.push_back("hook folder " + FolderOf(dialog).substr(FolderOf(dialog).rfind('/') + 1));
            ::SetWindowText(::GetDlgItem(hwnd, 1281), FolderOf(dialog).c_str());
            break;
        case CDN_TYPECHANGE:
            g_hook.log.push_back("hook type " + std::to_string(note->lpOFN->nFilterIndex));
            break;
        case CDN_SELCHANGE: g_hook.log.push_back("hook selection"); break;
        case CDN_FILEOK:
            g_hook.log.push_back(std::string("hook file ok ") + (note->pszFile ? note->pszFile : "?"));
            if (g_hook.refuseFileOk > 0) {
                --g_hook.refuseFileOk;
                ::SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 1);
                return TRUE;
            }
            break;
        default: break;
    }
    return FALSE;
}

// Logs the overridables; refuses the first `refuse` file choices.
class CLoggingFileDialog : public CScriptedFileDialog {
public:
    using CScriptedFileDialog::CScriptedFileDialog;
    int refuse = 0;
    bool endOnInitDone = false;
    void OnInitDone() override {
        g_hook.log.push_back("init done");
        if (endOnInitDone) EndDialog(IDCANCEL);
    }
    void OnFolderChange() override {
        g_hook.log.push_back("folder " + CurrentFolder().substr(CurrentFolder().rfind('/') + 1));
    }
    void OnFileNameChange() override { g_hook.log.push_back("selection"); }
    void OnTypeChange() override { g_hook.log.push_back("type " + std::to_string(GetOFN().nFilterIndex)); }
    // TRUE keeps the dialog open and FALSE lets the choice through. After a TRUE here the hook is
    // not asked at all.
    BOOL OnFileNameOK() override {
        g_hook.log.push_back("file ok");
        if (refuse > 0) {
            --refuse;
            return TRUE;
        }
        return FALSE;
    }
};

class AfxFileDialogHookTest : public AfxFileDialogTest {
protected:
    void SetUp() override {
        AfxFileDialogTest::SetUp();
        // Runs before each test, so neither the log nor a refusal count carries over from the one
        // before.
        g_hook = HookSeen{};
    }
};

}  // namespace

// The folder chooser's shape: rows of its own below the standard controls, the
// name and OK hidden through CDM_HIDECONTROL, its own button ending the dialog.
TEST_F(AfxFileDialogHookTest, ExtraRowsAndAHookHideTheNameAndOkAndChooseAFolder) {
    // The writer owns the template's memory and Get returns a pointer into it, so it must live
    // until DoModal has returned.
    afx_dialogs::TemplateWriter rows(WS_CHILD | WS_VISIBLE, 280, 20, "");
    rows.Item(afx_dialogs::kEditClass, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 7, 3, 200, 12, 1281, "")
        .Item(afx_dialogs::kButtonClass, WS_VISIBLE | WS_TABSTOP, 223, 2, 50, 14, 1282, "OK");
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE,
                            "Only folders|.||", &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    // With OFN_ENABLETEMPLATEHANDLE hInstance does not name a module but carries the template
    // itself, hence the casts.
    dlg.m_ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(rows.Get()));
    dlg.m_ofn.lpfnHook = RecordingHook;
    dlg.m_ofn.lCustData = 77;
    g_hook.hideNameAndOk = true;
    bool nameShown = true, okShown = true, labelShown = true, rowsBelow = false, rowsShown = false;
    std::string label, editAtStart, inClips;
    int grownBy = 0, childId = -1;
    HWND parentOfChild = nullptr, dialogWindow = nullptr;
    bool hookIsRows = false;
    dlg.script = [&](CScriptedFileDialog& d) {
        nameShown = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILENAME));
        labelShown = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_NAMELABEL));
        okShown = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDOK));
        char text[32] = {};
        ::GetWindowText(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FOLDERLABEL), text, sizeof text);
        label = text;
        const HWND child = d.ExtraRows();
        parentOfChild = ::GetParent(child);
        childId = ::GetDlgCtrlID(child);
        rowsShown = (::GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE) &&
                    (::GetWindowLongPtr(::GetDlgItem(child, 1282), GWL_STYLE) & WS_VISIBLE);
        dialogWindow = d.m_hWnd;
        // Item 0 of the dialog is the child made for the rows, and it is the same window the hook
        // was called with.
        hookIsRows = child == g_hook.child && ::GetDlgItem(d.m_hWnd, 0) == g_hook.child;
        RECT childRect{}, cancel{}, client{};
        ::GetWindowRect(child, &childRect);
        ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDCANCEL), &cancel);
        ::GetClientRect(d.m_hWnd, &client);
        // Both rectangles are in screen coordinates, so they compare directly: the rows have to
        // start at or below the lower edge of Cancel.
        rowsBelow = childRect.top >= cancel.bottom;
        grownBy = childRect.bottom - childRect.top;
        char folder[512] = {};
        ::GetWindowText(::GetDlgItem(child, 1281), folder, sizeof folder);
        editAtStart = folder;
        // Into clips by a double click; then, as the folder chooser goes to a
        // typed folder, the path into the hidden name edit and a click on the
        // hidden OK; then the rows' own OK.
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, d.RowOf("clips/"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_DBLCLK), 0);
        // folderInEdit is filled only by the rows' own OK. While it is empty the double click has
        // not ended the dialog, and the current folder is what is checked.
        inClips = g_hook.folderInEdit.empty() ? d.CurrentFolder() : "";
        const std::string linked = root_ + "/linked";
        // The hidden OK finds a folder in the name edit and enters it without ending the dialog.
        // The folder notification makes the hook copy the path into edit 1281, and the click on
        // 1282 reads it from there and ends with IDOK. That chain gives root_ + "/linked" below.
        d.SendMessage(CDM_SETCONTROLTEXT, CFileDialog::IDC_FILENAME, reinterpret_cast<LPARAM>(linked.c_str()));
        ::SendMessage(::GetDlgItem(d.m_hWnd, IDOK), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(child, 1282), BM_CLICK, 0, 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(nameShown);
    EXPECT_FALSE(labelShown);
    EXPECT_FALSE(okShown);
    EXPECT_TRUE(rowsShown);
    EXPECT_EQ(label, "Path:");
    EXPECT_EQ(g_hook.initParam, &dlg.m_ofn);
    EXPECT_EQ(g_hook.initParam->lCustData, 77);
    EXPECT_EQ(parentOfChild, dialogWindow);  // the hook's window is the dialog's child
    EXPECT_TRUE(hookIsRows);  // the hook runs the rows' child, the dialog's item 0
    EXPECT_EQ(childId, 0);
    EXPECT_TRUE(rowsBelow);
    // The template asks for 20 dialog units, and the child is measured in pixels, which come out
    // as more.
    EXPECT_GT(grownBy, 20);
    EXPECT_EQ(editAtStart, root_);
    EXPECT_EQ(inClips, root_ + "/clips");
    EXPECT_EQ(g_hook.folderInEdit, root_ + "/linked");
    EXPECT_EQ(dlg.GetPathName(), "");  // no file was chosen
    // The child goes away with the dialog, so no handle to it may be left.
    EXPECT_EQ(dlg.ExtraRows(), nullptr);
    EXPECT_TRUE(owner_.IsWindowEnabled());
}

TEST_F(AfxFileDialogHookTest, NotificationsComeInOrderAndFileOkMayRefuse) {
    CLoggingFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLEHOOK, kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    dlg.m_ofn.lpfnHook = RecordingHook;
    // One refusal by each side means that three OKs are needed: the first stops at the
    // overridable, the second passes it and stops at the hook, and the third passes both.
    dlg.refuse = 1;
    g_hook.refuseFileOk = 1;
    dlg.script = [&](CScriptedFileDialog& d) {
        d.SelectType(1);
        d.Name("clips");
        d.Ok();
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, d.RowOf("y.txt"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
        d.Ok();  // refused by the overridable
        d.Ok();  // refused by the hook
        d.Ok();
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string root = root_.substr(root_.rfind('/') + 1);
    const std::string y = root_ + "/clips/y.txt";
    // Each overridable comes before the hook's notification of the same event. The first "file ok"
    // has no hook entry after it because the overridable refused, and row 1 of the types appears
    // as index 2.
    EXPECT_EQ(g_hook.log, (std::vector<std::string>{"hook init dialog", "init done", "hook init done",
                                                     "folder " + root, "hook folder " + root, "type 2",
                                                     "hook type 2", "folder clips", "hook folder clips",
                                                     "selection", "hook selection", "file ok", "file ok",
                                                     "hook file ok " + y, "file ok", "hook file ok " + y}));
    EXPECT_EQ(dlg.GetPathName(), y);
    EXPECT_EQ(dlg.GetFileTypeIndex(), 2);

    // A type chosen and then cancelled leaves the caller's index.
    CLoggingFileDialog cancelled(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
    cancelled.m_ofn.lpstrInitialDir = root_.c_str();
    cancelled.m_ofn.nFilterIndex = 3;
    cancelled.script = [](CScriptedFileDialog& d) {
        d.SelectType(0);
        d.Cancel();
    };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // The index in m_ofn follows the selection while the dialog is open, as the type entries in
    // the log above show, so Cancel has to put the caller's 3 back.
    EXPECT_EQ(cancelled.GetOFN().nFilterIndex, 3u);
}

// Ending the dialog from the first notification, by the overridable or by
// the hook: the dialog ends with that answer, nothing chosen.
TEST_F(AfxFileDialogHookTest, ADialogEndedFromInitDoneEndsCleanly) {
    // The structure is reset for each round, as SetUp runs only once per test. In the first round
    // the overridable ends the dialog, in the second the hook does.
    for (const bool byHook : {false, true}) {
        g_hook = HookSeen{};
        CLoggingFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLEHOOK, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        dlg.m_ofn.lpfnHook = RecordingHook;
        dlg.endOnInitDone = !byHook;
        // IDABORT is a value the dialog does not give by itself here, so getting it back shows
        // that the hook's answer went through unchanged.
        g_hook.endOnInitDone = byHook ? IDABORT : 0;
        EXPECT_EQ(dlg.DoModal(), byHook ? IDABORT : IDCANCEL) << byHook;
        EXPECT_EQ(dlg.GetPathName(), "");
        EXPECT_EQ(dlg.GetStartPosition(), nullptr);
        EXPECT_TRUE(owner_.IsWindowEnabled());
    }
}

TEST_F(AfxFileDialogTest, FilterEdgeCasesSelectTheFirstType) {
    struct Case {
        const char* filter;  // '|' separated
        DWORD index;
        // A description without patterns, or an empty description, ends the list there. An index
        // of 0 or past the end selects the first type, so 7 of 2 becomes 1. With no types left,
        // every visible file is listed and the index after OK is 0.
        std::vector<std::string> types;
        std::vector<std::string> files;  // listed files (folders left out)
        DWORD chosen;                    // nFilterIndex after OK
    } const cases[] = {
        {"Clips|*.zuz|Texts||", 2, {"Clips"}, {"a.zuz", "dangling.zuz"}, 1},  // a description without patterns
        {"Clips|*.zuz|Texts|*.txt||", 0, {"Clips", "Texts"}, {"a.zuz", "dangling.zuz"}, 1},
        {"Clips|*.zuz|Texts|*.txt||", 7, {"Clips", "Texts"}, {"a.zuz", "dangling.zuz"}, 1},
        {"Clips|*.zuz|Texts|*.TXT||", 2, {"Clips", "Texts"}, {"c.txt"}, 2},
        {"Clips||", 1, {}, {"a.zuz", "B.MVP", "c.txt", "dangling.zuz", "loop", "noext"}, 0},
        {"|*.zuz||", 1, {}, {"a.zuz", "B.MVP", "c.txt", "dangling.zuz", "loop", "noext"}, 0},
    };
    for (const Case& c : cases) {
        CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, c.filter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        dlg.m_ofn.nFilterIndex = c.index;
        std::vector<std::string> types;
        dlg.script = [&](CScriptedFileDialog& d) {
            const HWND combo = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_TYPES);
            for (int i = 0; i < ::SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
                char text[64] = {};
                ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                types.emplace_back(text);
            }
            // No such file exists, but without OFN_FILEMUSTEXIST it is accepted. The test needs an
            // IDOK to see the index the dialog writes back.
            d.Name("new.zuz");
            d.Ok();
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.filter;
        std::vector<std::string> files;
        // Leaves out ".." and the entries that end in a slash, which are the folders.
        for (const std::string& n : dlg.firstListing)
            if (n != ".." && n.back() != '/') files.push_back(n);
        EXPECT_EQ(types, c.types) << c.filter;
        EXPECT_EQ(files, c.files) << c.filter;
        EXPECT_EQ(dlg.GetFileTypeIndex(), static_cast<int>(c.chosen)) << c.filter;
    }
}

// Names that are not UTF-8 are listed readable and handed back as their bytes.
TEST_F(AfxFileDialogTest, NamesThatAreNotUtf8AreShownReplacedAndReturnedAsBytes) {
    // FF and FE never occur in UTF-8, and C3 at the end lacks its second byte. Each such byte is
    // shown as U+FFFD, the bytes EF BF BD, while the path keeps the original.
    const std::string bad = "bad\xFF\xFE.zuz", badFolder = "dir\xC3";
    std::ofstream(root_ + "/" + bad) << "x";
    ASSERT_TRUE(plat::CreateFolders(root_ + "/" + badFolder));
    std::ofstream(root_ + "/" + badFolder + "/inner.zuz") << "x";
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, &owner_);
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    std::string shownInEdit, spec, insideFolder;
    LRESULT shortAnswer = 0;
    char shortBuffer[8];
    // The filling shows whether the refused call wrote anything: the name needs 9 bytes and a
    // null, 10 in all, and the buffer has 8.
    std::memset(shortBuffer, '#', sizeof shortBuffer);
    dlg.script = [&](CScriptedFileDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        ::SendMessage(list, LB_SETCURSEL, d.RowOf("dir\xEF\xBF\xBD/"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_DBLCLK), 0);
        insideFolder = d.CurrentFolder();
        ::SendMessage(list, LB_SETCURSEL, 0, 0);  // ".." back up
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_DBLCLK), 0);
        ::SendMessage(list, LB_SETCURSEL, d.RowOf("bad\xEF\xBF\xBD\xEF\xBF\xBD.zuz"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
        shownInEdit = d.NameText();
        char buffer[256] = {};
        // The answer has the name's own bytes, not the replaced text of the edit. A file looked up
        // by the text shown would not be found.
        d.SendMessage(CDM_GETSPEC, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        spec = buffer;
        // Too small: the size it needs, and nothing written.
        shortAnswer = d.SendMessage(CDM_GETSPEC, sizeof shortBuffer, reinterpret_cast<LPARAM>(shortBuffer));
        d.Ok();
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(insideFolder, root_ + "/" + badFolder);
    EXPECT_EQ(shownInEdit, "bad\xEF\xBF\xBD\xEF\xBF\xBD.zuz");
    EXPECT_EQ(spec, bad);
    EXPECT_EQ(shortAnswer, static_cast<LRESULT>(bad.size() + 1));
    EXPECT_EQ(std::string(shortBuffer, sizeof shortBuffer), std::string(sizeof shortBuffer, '#'));
    EXPECT_EQ(dlg.GetPathName(), root_ + "/" + bad);
    EXPECT_EQ(dlg.GetFileName(), bad);
}

TEST_F(AfxFileDialogTest, ThePathMessagesAnswerWhatTheDialogShows) {
    CScriptedFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, kFilter, &owner_);
    const std::string clips = root_ + "/clips";
    dlg.m_ofn.lpstrInitialDir = clips.c_str();
    std::string folder, file, exact, whileOpen;
    LRESULT exactAnswer = 0, nullAnswer = 0;
    dlg.script = [&](CScriptedFileDialog& d) {
        d.Name("take 1");
        char buffer[512] = {};
        d.SendMessage(CDM_GETFOLDERPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        folder = buffer;
        d.SendMessage(CDM_GETFILEPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        file = buffer;
        // Exactly the path and its null, which must still count as large enough.
        std::vector<char> fits(clips.size() + 1, '#');
        exactAnswer = d.SendMessage(CDM_GETFOLDERPATH, fits.size(), reinterpret_cast<LPARAM>(fits.data()));
        exact = fits.data();
        // No buffer and size 0 still give the size needed, so a caller can ask first and allocate
        // then.
        nullAnswer = d.SendMessage(CDM_GETFOLDERPATH, 0, 0);
        // While the dialog is open GetPathName follows the name edit. The default extension is not
        // in it yet, as it is added by OK.
        whileOpen = d.GetPathName().str();
        d.SetDefExt("zuz");
        d.SetControlText(IDCANCEL, "Stop");
        d.Ok();
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(folder, clips);
    EXPECT_EQ(file, clips + "/take 1");
    EXPECT_EQ(exact, clips);
    EXPECT_EQ(exactAnswer, static_cast<LRESULT>(clips.size() + 1));
    EXPECT_EQ(nullAnswer, static_cast<LRESULT>(clips.size() + 1));
    EXPECT_EQ(whileOpen, clips + "/take 1");
    EXPECT_EQ(dlg.GetPathName(), clips + "/take 1.zuz");  // the extension set while open
}

// Rows from the program's resources; a template that is not there leaves the
// dialog as it is, working.
TEST_F(AfxFileDialogTest, ExtraRowsComeFromATemplateResource) {
    using namespace platform_afx_test_resources_ids;
    int roomWithout = -1, roomWith = -1, rowsHeight = -1;
    // 599 has no template and IDD_FILE_ROWS has one. The first round measures the dialog without
    // rows and the second with them, so the two can be compared after the loop.
    for (const int id : {599, IDD_FILE_ROWS}) {
        CScriptedFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        dlg.m_ofn.lpTemplateName = MAKEINTRESOURCE(id);
        bool noteThere = false, noteShown = false, tabIntoRows = false;
        dlg.script = [&](CScriptedFileDialog& d) {
            const HWND rows = d.ExtraRows();
            noteThere = rows && ::GetDlgItem(rows, IDC_ROWS_NOTE);
            noteShown = noteThere && (::GetWindowLongPtr(::GetDlgItem(rows, IDC_ROWS_NOTE), GWL_STYLE) & WS_VISIBLE);
            RECT client{}, cancel{}, rowsRect{};
            ::GetClientRect(d.m_hWnd, &client);
            ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDCANCEL), &cancel);
            // The client area's lower edge is turned into screen coordinates to match the
            // rectangle of Cancel.
            POINT bottom{0, client.bottom};
            ::ClientToScreen(d.m_hWnd, &bottom);
            (rows ? roomWith : roomWithout) = bottom.y - cancel.bottom;  // room under the standard controls
            if (rows && ::GetWindowRect(rows, &rowsRect)) rowsHeight = rowsRect.bottom - rowsRect.top;
            // Tab goes from Cancel into the rows and back.
            const HWND cancelButton = ::GetDlgItem(d.m_hWnd, IDCANCEL);
            const HWND next = ::GetNextDlgTabItem(d.m_hWnd, cancelButton, FALSE);
            // With rows, Tab must step from Cancel into the nested child and Shift+Tab back out of
            // it. Without rows, the next stop is simply another direct child of the dialog.
            tabIntoRows = rows ? next == ::GetDlgItem(rows, IDC_ROWS_NOTE) &&
                                     ::GetNextDlgTabItem(d.m_hWnd, next, TRUE) == cancelButton
                               : next != nullptr && ::GetParent(next) == d.m_hWnd;
            d.Name("kept.zuz");
            d.Ok();
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << id;
        EXPECT_EQ(dlg.GetPathName(), root_ + "/kept.zuz") << id;
        EXPECT_EQ(noteThere, id == IDD_FILE_ROWS);
        EXPECT_EQ(noteShown, id == IDD_FILE_ROWS);
        EXPECT_TRUE(tabIntoRows) << id;
    }
    EXPECT_GT(rowsHeight, 20);  // 20 dialog units
    // The dialog grows by exactly the height of the rows, so they neither cover the standard
    // controls nor leave a gap.
    EXPECT_EQ(roomWith - roomWithout, rowsHeight);
}
