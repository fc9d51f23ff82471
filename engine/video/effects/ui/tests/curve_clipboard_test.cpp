// The curve clipboard's private folder, "Copy/Insert effects curve" through
// the effect view's curve menu with real curve files, and the cleanup at exit.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/ui/curve_clipboard.h"
#include "engine/video/effects/ui/tests/effect_view_test_support.h"
#include "model/projects/project_save_services.h"

using namespace vidcraft::video::effects;
using effect_view_test_support::kLongStart;
namespace fs = std::filesystem;

namespace curve_clipboard_test {

constexpr int32_t kBrightness = RFX_BRIGHTNESS;
constexpr int32_t kBlur = RFX_BLUR;

// Keeps an environment variable's value and restores it.
class EnvSaver {
public:
    explicit EnvSaver(const char* name) : name_(name) {
        // The value is copied into a string because a later setenv on the same name can invalidate
        // the pointer getenv gave. had_ tells an unset variable from one set to an empty string,
        // so the destructor can unset the first and restore the second.
        if (const char* v = std::getenv(name)) value_ = v, had_ = true;
    }
    ~EnvSaver() {
        if (had_) {
            ::setenv(name_, value_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvSaver(const EnvSaver&) = delete;
    EnvSaver& operator=(const EnvSaver&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the saver; the fixture passes string
    // literals.
    const char* name_;
    std::string value_;
    bool had_ = false;
};

class CurveClipboard : public effect_view_test_support::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The clipboard keeps one folder until it is deleted. Dropping it here makes the next path
        // request create a new one under this test's TMPDIR rather than reuse an earlier test's
        // folder.
        DeleteCurveClipboardFiles();
        // mkdtemp writes the generated name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vidcraft-clip-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        tmp_ = pattern;
        // Set after the fixture made its own folder, which it wants in the usual place.
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        // The clipboard folder lies inside tmp_, so it goes first. The variables are restored
        // before the base fixture tears down, which then sees the environment it started with.
        DeleteCurveClipboardFiles();
        std::error_code ec;
        // tmp_ stays empty when mkdtemp failed, and then there is nothing to remove.
        if (!tmp_.empty()) fs::remove_all(tmp_, ec);
        restoreTmp_.reset();
        restoreRuntime_.reset();
        ViewFixture::TearDown();
    }
    // Opens the row's curve menu as if the user picked the command. ShowCurveMenu acts on the
    // choice before it returns, and resetting the command to 0 makes later menus choose nothing.
    void Menu(EffectListViewItem* row, int command) {
        ui_.command = command;
        List().ShowCurveMenu(row, 0, 0);
        ui_.command = 0;
    }
    std::string ClipboardPath() {
        std::string path;
        // EXPECT is needed here because ASSERT returns without a value, which does not compile in
        // a function returning a string.
        EXPECT_TRUE(GetCurveClipboardPath(path));
        return path;
    }

    // Both savers are built with the fixture, before SetUp changes the variables. They are
    // optionals so that TearDown can end them at a chosen point instead of at destruction.
    std::optional<EnvSaver> restoreTmp_{std::in_place, "TMPDIR"};
    std::optional<EnvSaver> restoreRuntime_{std::in_place, "XDG_RUNTIME_DIR"};
    std::string tmp_;
};

TEST_F(CurveClipboard, FolderIsPrivateAndGoesAtExit) {
    const std::string path = ClipboardPath();
    const std::string folder = CurveClipboardFolder();
    EXPECT_EQ(fs::path(path).filename(), "CopyCurve.moc");
    EXPECT_EQ(fs::path(path).parent_path(), folder);
    EXPECT_EQ(fs::path(folder).parent_path(), tmp_);
    struct stat st {};
    // lstat does not follow links, so a link to a directory would fail the S_ISDIR check below.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions: everything for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // The same folder for the whole run.
    EXPECT_EQ(ClipboardPath(), path);

    // $XDG_RUNTIME_DIR comes first once a new folder is made.
    DeleteCurveClipboardFiles();
    EXPECT_FALSE(fs::exists(folder));
    const std::string runtime = tmp_ + "/runtime";
    fs::create_directory(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The path is runtime, then the private folder, then the file, so two steps up must give the
    // runtime folder.
    EXPECT_EQ(fs::path(ClipboardPath()).parent_path().parent_path(), runtime);
}

// A link planted under the shared name in the temporary folder is neither
// written through, read, nor deleted.
TEST_F(CurveClipboard, PlantedLinkInTheSharedFolderIsNotFollowedNorDeleted) {
    const std::string victim = tmp_ + "/victim.txt";
    std::ofstream(victim) << "keep me";
    const std::string planted = tmp_ + "/CopyCurve.moc";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);

    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 300);
    // If the copy wrote to the shared name, it would go through the link and overwrite the
    // victim's text, which is read back below.
    Menu(Row(kBrightness), kCmdCopyEffectsCurve);
    const std::string path = ClipboardPath();
    EXPECT_NE(path, planted);
    EXPECT_TRUE(IsCurveClipboardFile(path));
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");

    DeleteCurveClipboardFiles();
    // is_symlink looks at the link itself while exists follows it, so link and target are checked
    // separately.
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_FALSE(fs::exists(path));
}

// Copy on one row, insert on another: the second effect gets the first's keys.
TEST_F(CurveClipboard, CopiedCurveIsInsertedIntoAnotherRow) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 300);
    Key(kBlur, kLongStart + 5000, 50);
    // Inserting before any copy does nothing.
    Menu(Row(kBlur), kCmdInsertEffectsCurve);
    EXPECT_EQ(Keys(kBlur).size(), 1u);

    Menu(Row(kBrightness), kCmdCopyEffectsCurve);
    EXPECT_EQ(List().MenuRow(), nullptr);
    Menu(Row(kBlur), kCmdInsertEffectsCurve);
    const auto blur = Keys(kBlur);
    // Two keys and not three: the inserted curve replaces the row's own key at 5000 instead of
    // merging with it.
    ASSERT_EQ(blur.size(), 2u);
    EXPECT_EQ(blur[0].first, kLongStart + 1000);
    EXPECT_EQ(blur[1].first, kLongStart + 2000);
    EXPECT_EQ(Keys(kBrightness).size(), 2u);
}

// A damaged clipboard file, or a link put in its place, inserts nothing and
// the row's curve stays as it was.
TEST_F(CurveClipboard, DamagedOrLinkedClipboardFileInsertsNothing) {
    Key(kBlur, kLongStart + 5000, 50);
    Key(kBlur, kLongStart + 6000, 70);
    // Two keys with their levels are remembered, so a partly applied insert would show as well as
    // a cleared curve.
    const auto before = Keys(kBlur);
    const std::string path = ClipboardPath();
    for (const std::string& bytes : {std::string("RIFF\x10\x00\x00\x00MOC "), std::string("garbage"), std::string()}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        Menu(Row(kBlur), kCmdInsertEffectsCurve);
        // The size printed on failure tells which of the contents was being tried.
        EXPECT_EQ(Keys(kBlur), before) << bytes.size();
    }
    // A curve file reached only through a link in the folder is not read.
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 300);
    const std::string real = tmp_ + "/real.moc";
    // The link's target is a valid two-key curve, so an unchanged blur row shows that the link was
    // refused and not that the data was bad.
    ASSERT_EQ(SimpleFxItem(long_, kBrightness).SaveCurve(real), 1);
    // symlink fails when the name already exists, so the damaged file has to go first.
    fs::remove(path);
    ASSERT_EQ(::symlink(real.c_str(), path.c_str()), 0);
    EXPECT_FALSE(IsCurveClipboardFile(path));
    Menu(Row(kBlur), kCmdInsertEffectsCurve);
    EXPECT_EQ(Keys(kBlur), before);
    fs::remove(path);
}

// A group copy leaves only the numbered files of the curves the group has
// now, and exit removes every clipboard file.
TEST_F(CurveClipboard, GroupCopyLeavesNoFilesOfAnEarlierCopy) {
    const std::string path = ClipboardPath();
    // Every numbered slot is filled beforehand, so a slot the group copy forgets to clear is still
    // there to be found.
    for (int i = 0; i < kCurveClipboardGroupFiles; ++i) {
        std::ofstream(SizePosFxItem::GroupFile(path, i)) << "stale";
    }
    Key(RFX_X_POSITION, kLongStart + 1000, 100);
    Key(RFX_X_POSITION, kLongStart + 2000, 300);
    // Setting the target again rebuilds the rows, which puts the position curve under a group row.
    view_->SetTarget(long_, movie_);
    EffectListViewItem* group = List().GetFirstChildItem(nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->GetItem()->IsGroup());
    Menu(group, kCmdCopyEffectsCurve);
    int files = 0;
    for (int i = 0; i < kCurveClipboardGroupFiles; ++i) {
        const bool has = fs::exists(SizePosFxItem::GroupFile(path, i));
        // Slot i belongs to the i-th id of SizePosCurveIds, and only the X position has a curve,
        // so its slot alone may exist.
        EXPECT_EQ(has, SizePosCurveIds()[i] == RFX_X_POSITION) << i;
        files += has ? 1 : 0;
    }
    EXPECT_EQ(files, 1);

    // The unnumbered file is written too, so the deletion has to cover both kinds of name.
    std::ofstream(path) << "x";
    DeleteCurveClipboardFiles();
    for (int i = 0; i < kCurveClipboardGroupFiles; ++i) EXPECT_FALSE(fs::exists(SizePosFxItem::GroupFile(path, i)));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    DeleteCurveClipboardFiles();  // twice is harmless
}

TEST_F(CurveClipboard, SaveAddsTheExtensionAndLoadReadsTheFileChosen) {
    Key(kBrightness, kLongStart + 1000, 100);
    Key(kBrightness, kLongStart + 2000, 300);
    Key(kBlur, kLongStart + 5000, 50);
    // Answers the file dialog with a preset path; an empty answer returns 0, as a cancel. The ids
    // of each call are recorded to check which dialog was opened.
    struct Dialog : IProjektSaveServices {
        int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string&, long filterId,
                               int) override {
            titles.push_back(titleId);
            filters.push_back(filterId);
            path = answer;
            return answer.empty() ? 0 : 1;
        }
        std::string answer;
        std::vector<long> titles;
        std::vector<long> filters;
    } dialog;
    // The registered pointer refers to a local object, so it must be cleared before the test
    // returns. The checks in between are EXPECTs, which do not leave the function early.
    SetProjektSaveServices(&dialog);
    dialog.answer = tmp_ + "/bright";
    Menu(Row(kBrightness), kCmdSaveEffectsCurve);
    EXPECT_TRUE(fs::exists(tmp_ + "/bright.moc"));
    // A name that already has an extension is kept, so no second one is appended.
    dialog.answer = tmp_ + "/other.tpl";
    Menu(Row(kBrightness), kCmdSaveEffectsCurve);
    EXPECT_TRUE(fs::exists(tmp_ + "/other.tpl"));
    EXPECT_FALSE(fs::exists(tmp_ + "/other.tpl.moc"));

    // Neither a missing file nor a cancelled dialog may cost the row its single key.
    dialog.answer = tmp_ + "/missing.moc";
    Menu(Row(kBlur), kCmdLoadEffectsCurve);
    EXPECT_EQ(Keys(kBlur).size(), 1u);
    dialog.answer.clear();  // cancelled
    Menu(Row(kBlur), kCmdLoadEffectsCurve);
    EXPECT_EQ(Keys(kBlur).size(), 1u);
    dialog.answer = tmp_ + "/bright.moc";
    Menu(Row(kBlur), kCmdLoadEffectsCurve);
    // The loaded curve's two keys replace the one at 5000.
    EXPECT_EQ(Keys(kBlur).size(), 2u);
    // Two saves and three loads, the cancelled one included, since it also opened the dialog.
    EXPECT_EQ(dialog.titles, (std::vector<long>{kSaveCurveTitle, kSaveCurveTitle, kLoadCurveTitle, kLoadCurveTitle,
                                                kLoadCurveTitle}));
    EXPECT_EQ(dialog.filters.back(), kCurveFileFilter);
    SetProjektSaveServices(nullptr);
}

}  // namespace curve_clipboard_test
