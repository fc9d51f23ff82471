#include "platform/afx/common_dialogs/file_dialog.h"

#include "platform/afx/common_dialogs/tests/common_dialog_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

// A file dialog the test drives from OnInitDialog: the script sets texts and
// presses buttons synchronously; keys queued before DoModal come after it.
class CScriptedFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::function<void(CScriptedFileDialog&)> script;
    std::vector<std::string> firstListing;
    std::string title;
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
    void Ok() { SendMessage(WM_COMMAND, IDOK, 0); }
    // Ends the dialog unless OK was accepted.
    void Cancel() {
        if (!GetStartPosition()) EndDialog(IDCANCEL);
    }
    void SelectType(int row) {
        ::SendMessage(::GetDlgItem(m_hWnd, IDC_TYPES), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TYPES, CBN_SELCHANGE), 0);
    }
    int RowOf(const char* text) const {
        return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, IDC_FILES), LB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    }
    std::string NameText() const {
        char text[512] = {};
        ::GetWindowText(::GetDlgItem(m_hWnd, IDC_FILENAME), text, sizeof text);
        return text;
    }
};

constexpr const char* kFilter = "Clips (*.zuz;*.mvp)|*.zuz; *.mvp|Text|*.txt|All files (*.*)|*.*||";

class AfxFileDialogTest : public CommonDialogTest {
protected:
    void SetUp() override {
        CommonDialogTest::SetUp();
        root_ = plat::TempFolder() + "/vidcraft-filedlg-" + std::to_string(::getpid());
        plat::DeleteFolderTree(root_);
        ASSERT_TRUE(plat::CreateFolders(root_ + "/clips"));
        ASSERT_TRUE(plat::CreateFolders(root_ + "/locked"));
        for (const char* name : {"a.zuz", "B.MVP", "c.txt", "noext", ".hidden.zuz", "clips/x.zuz", "clips/y.txt"})
            std::ofstream(root_ + "/" + name) << name;
        ASSERT_EQ(::symlink("clips", (root_ + "/linked").c_str()), 0);
        ASSERT_EQ(::symlink("missing", (root_ + "/dangling.zuz").c_str()), 0);
        ASSERT_EQ(::symlink("loop", (root_ + "/loop").c_str()), 0);
        ::chmod((root_ + "/locked").c_str(), 0);
    }
    void TearDown() override {
        ::chmod((root_ + "/locked").c_str(), 0755);
        plat::DeleteFolderTree(root_);
        CommonDialogTest::TearDown();
    }
    std::string root_;
};

}  // namespace

TEST_F(AfxFileDialogTest, TheListShowsFoldersThenTheFilesOfTheSelectedTypeInAnyCase) {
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
        startName = d.NameText();
        d.Name("linked");  // a link to a folder is entered like one
        d.Ok();
        inLinked = d.ListedNames();
        // ".." by a double click leads back up, then down into clips.
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, 0, 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_DBLCLK), 0);
        parent = d.CurrentFolder();
        d.Name("clips");
        d.Ok();
        d.SelectType(2);
        // Selecting a file in the list puts its name into the edit.
        ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES), LB_SETCURSEL, d.RowOf("X.ZUZ"), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
    };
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
    EXPECT_EQ(dlg.nameChanges, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(owner_.IsWindowEnabled());
}

TEST_F(AfxFileDialogTest, TheFlagsDecideWhatOkAccepts) {
    struct Case {
        const char* what;
        BOOL open;
        DWORD flags;
        const char* defaultExt;
        const char* name;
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
        boxes.clear();
        boxAnswer = c.answer;
        CScriptedFileDialog dlg(c.open, c.defaultExt, nullptr, OFN_HIDEREADONLY | c.flags, kFilter, &owner_);
        dlg.m_ofn.lpstrInitialDir = root_.c_str();
        const std::string name = c.name[0] == '/' ? root_ + c.name : c.name;
        dlg.script = [&](CScriptedFileDialog& d) {
            d.Name(name.c_str());
            d.Ok();
            d.Cancel();  // still open: refused
        };
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        EXPECT_EQ(dlg.GetPathName(), c.path ? root_ + "/" + c.path : "") << c.what;
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].rfind(std::string(c.box[0] == '/' ? root_ + c.box : c.box), 0), 0u)
                << c.what << ": " << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0]);
        }
    }
}

TEST_F(AfxFileDialogTest, AnotherExtensionThanTheDefaultIsReported) {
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
    dlg.m_ofn.lpstrFile = buffer;
    dlg.m_ofn.nMaxFile = sizeof buffer;
    std::string typed;
    dlg.script = [&](CScriptedFileDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("B.MVP"));
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("a.zuz"));
        ::SendMessage(list, LB_SETSEL, TRUE, d.RowOf("clips/"));  // folders stay out of the names
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_FILES, LBN_SELCHANGE), 0);
        typed = d.NameText();
        d.Ok();
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(typed, "\"a.zuz\" \"B.MVP\"");
    std::vector<std::string> walked;
    for (POSITION pos = dlg.GetStartPosition(); pos;) walked.push_back(dlg.GetNextPathName(pos).str());
    EXPECT_EQ(walked, (std::vector<std::string>{root_ + "/a.zuz", root_ + "/B.MVP"}));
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
    EXPECT_EQ(typedDlg.GetStartPosition(), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AfxFileDialogTest, UnreadableAndMissingFoldersLeaveTheDialogWorking) {
    // A start folder that does not exist shows an empty list; the folder edit leads out.
    CScriptedFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kFilter, &owner_);
    const std::string gone = root_ + "/gone";
    dlg.m_ofn.lpstrInitialDir = gone.c_str();
    std::vector<std::string> afterLocked;
    std::string folderAfterLocked;
    bool readOnlyShown = false;
    dlg.script = [&](CScriptedFileDialog& d) {
        readOnlyShown = ::GetWindowLongPtr(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_READONLY), GWL_STYLE) & WS_VISIBLE;
        const HWND folder = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FOLDER);
        ::SetFocus(folder);
        ::SetWindowText(folder, root_.c_str());
        d.Ok();
        d.Name("locked");
        d.Ok();
        folderAfterLocked = d.CurrentFolder();
        afterLocked = d.ListedNames();
        ::CheckDlgButton(d.m_hWnd, CFileDialog::IDC_READONLY, BST_CHECKED);
        d.Name((root_ + "/a.zuz").c_str());
    };
    PressEnter();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.firstListing, (std::vector<std::string>{".."}));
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
    dlg.m_ofn.nFilterIndex = 2;
    plat::desktop::Key(VK_SHIFT, true);
    Press(VK_TAB);  // from the name edit back to the list
    plat::desktop::Key(VK_SHIFT, false);
    Press(VK_HOME);    // ".."
    Press(VK_RETURN);  // goes up, though the name edit still holds y.txt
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
        for (int i = 0; i < 2; ++i) {
            plat::desktop::MouseButton(VK_LBUTTON, true);
            plat::desktop::MouseButton(VK_LBUTTON, false);
        }
    };
    dlg.script = [&](CScriptedFileDialog& d) {
        const HWND list = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILES);
        doubleClick(list, d.RowOf("clips/"));
        doubleClick(list, 1);
        Press(VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), root_ + "/clips/x.zuz");
}
