// The folder functions on real folders: nested creation, the checks of a
// confirmed folder with their messages and the question before creating, the
// completion of a typed name from the sub-folders on disk, and the grouping
// of digits.
#include "app/widgets/file_dialogs/folder_functions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/messages/message_box_ui.h"
#include "core/files/tests/file_access_test_support.h"

namespace folder_functions_test {

// Messages are recorded as the user reads them; the questions answer headless.
class FolderFunctions : public testing::Test {
protected:
    void SetUp() override {
        HeadlessRequesters().Reset();
        SetMessageBoxUi(&boxes);
    }
    void TearDown() override {
        SetMessageBoxUi(nullptr);
        HeadlessRequesters().Reset();
    }
    static std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const ShownRequester& shown : HeadlessRequesters().Shown()) texts.push_back(shown.text);
        return texts;
    }
    void Reset() {
        HeadlessRequesters().Reset();
        boxes.shown.clear();
    }
    FakeMessageBoxes boxes;
    file_access_test::TempTree dir;
};

TEST_F(FolderFunctions, CreateFolderTreeMakesEveryMissingLevel) {
    const std::string deep = dir.Path("one/two/three");
    EXPECT_FALSE(FolderExists(deep));
    EXPECT_TRUE(CreateFolderTree(deep + "/"));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(FolderExists(deep + "/"));
    EXPECT_TRUE(CreateFolderTree(deep));  // already there
    EXPECT_TRUE(CreateFolderTree("/"));
    EXPECT_FALSE(CreateFolderTree(""));
    EXPECT_FALSE(FolderExists(""));
    // A file in the way, a name without a separator that cannot be made, a read-only parent.
    const std::string file = dir.Write("file", "x");
    EXPECT_FALSE(CreateFolderTree(file));
    EXPECT_FALSE(CreateFolderTree(file + "/below"));
    const std::string locked = dir.Folder("locked");
    ::chmod(locked.c_str(), 0555);
    if (::geteuid() != 0) {
        EXPECT_FALSE(CreateFolderTree(locked + "/a/b"));
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(FolderFunctions, AConfirmedFolderIsCheckedAndAMissingOneCreatedOnlyAfterOk) {
    const std::string file = dir.Write("clip.wav", "x");
    struct Case {
        std::string path;
        bool accepted;
        std::string message;  // the text shown, empty for none
    };
    const std::vector<Case> refused = {
        {file, false, file + "\n\nThis is a file - not a directory."},
        {"\\\\server\\share", false, "\\\\server\\share\nThis is not a valid folder."},
        {"\\\\", false, "\\\\\nThis is not a valid folder."},
        {dir.Root(), true, ""},
        {dir.Root() + "/", true, ""},
        {"", true, ""},
        {"/", true, ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        Reset();
        EXPECT_EQ(AcceptChosenFolder(c.path), c.accepted);
        EXPECT_TRUE(Questions().empty());
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
        }
    }

    // Missing: asked; Cancel leaves everything, OK creates it.
    const std::string missing = dir.Path("new/inner");
    Reset();
    HeadlessRequesters().Script(RequesterAction::Press(2));
    EXPECT_FALSE(AcceptChosenFolder(missing));
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], missing + "\nThis folder does not exist.\n\nDo you want to create it?");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(FolderExists(dir.Path("new")));
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_TRUE(AcceptChosenFolder(missing));
    EXPECT_TRUE(FolderExists(missing));

    // A path that cannot be created: the message, not accepted.
    Reset();
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_FALSE(AcceptChosenFolder(file + "/below"));
    EXPECT_EQ(Questions().size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, file + "/below\nThe folder cannot be created here.");

    // AskCreateFolder: an existing folder asks nothing; a failure names the path.
    Reset();
    EXPECT_TRUE(AskCreateFolder(dir.Root()));
    EXPECT_TRUE(Questions().empty());
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_FALSE(AskCreateFolder(file + "/x"));
    EXPECT_EQ(Questions().size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot create directory\n" + file + "/x!\n");
}

TEST_F(FolderFunctions, ATypedNameIsCompletedFromTheSubFolders) {
    dir.Folder("Projects");
    dir.Folder("projects-old");
    dir.Folder("Pictures");
    dir.Write("programs.txt", "x");  // a file is never a completion
    const std::string root = dir.Root() + "/";
    EXPECT_EQ(CompleteFolderName(root + "proj"), root + "projects");  // "Projects" comes first
    EXPECT_EQ(CompleteFolderName(root + "Pi"), root + "Pictures");
    EXPECT_EQ(CompleteFolderName(root + "prog"), root + "prog");
    EXPECT_EQ(CompleteFolderName(root), root);
    EXPECT_EQ(CompleteFolderName(dir.Path("missing/pr")), dir.Path("missing/pr"));
    EXPECT_EQ(CompleteFolderName("relative"), "relative");
}

TEST_F(FolderFunctions, ThousandsAreGroupedInsideTheFormat) {
    EXPECT_EQ(FormatWithThousands("%d", 1234567), "1.234.567");
    EXPECT_EQ(FormatWithThousands("Free: %d MB", 999), "Free: 999 MB");
    EXPECT_EQ(FormatWithThousands("%d", 1000), "1.000");
    EXPECT_EQ(FormatWithThousands("%d", 0), "0");
    EXPECT_EQ(FormatWithThousands("%d", -1234), "-1.234");
    EXPECT_EQ(FormatWithThousands("%d", INT64_MIN), "-9.223.372.036.854.775.808");
    EXPECT_EQ(FormatWithThousands("no number", 5), "no number");
}

}  // namespace folder_functions_test
