// The title commands on a real movie through the document's dispatch: which
// title the title editor opens (at the play cursor, selected, the movie's
// own), the title rule's message, template files written and read through
// the program's file dialogs with the overwrite and retry questions, the
// slideshow subtitle's refusal, the 3D conversion and the update states.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/tests/media_command_test_support.h"
#include "app/commands/title_commands.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_ui.h"
#include "core/text/text_helpers.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/titles/title_data.h"
#include "platform/afx/app.h"

namespace title_commands_test {

using media_command_test::RecordingCmdUI;

// The title editor dialog: confirms at once, and says which object it got.
class Editor : public TitleEditor {
public:
    bool Available() const override { return true; }
    bool Run(PlayListEntry*& ple, ProjektInfo*) override {
        opened.push_back(ple);
        return true;
    }
    std::vector<PlayListEntry*> opened;
};

using Script = std::function<void(CQzFileDialog&)>;

class TitleCommands : public media_command_test::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        RegisterTitleDataHooks();  // the objects' title data is freed with them
        AddRangeMarkers();
        SetTitleEditor(&editor);
        requesters_.Reset();
        CQzFileDialog::OnShown() = [this](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            dialogTitles.push_back(title.str());
            ASSERT_FALSE(answers.empty()) << "an unexpected file dialog";
            Script next = answers.front();
            answers.erase(answers.begin());
            next(d);
        };
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        SetTitleEditor(nullptr);
        CommandFixture::TearDown();
    }
    static Script Choose(std::string path) {
        return [path](CQzFileDialog& d) {
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, path.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);  // refused: never wait
        };
    }
    static Script Cancel() {
        return [](CQzFileDialog& d) { d.EndDialog(IDCANCEL); };
    }

    Editor editor;
    std::vector<Script> answers;
    std::vector<std::string> dialogTitles;
};

TEST_F(TitleCommands, TheTitleEditorOpensTheTitleThePlayCursorOrTheSelectionNames) {
    PlayListEntry* atCursor = Add(1, 0, 4000, SI_FLAG_TITLE);
    PlayListEntry* elsewhere = Add(2, 5000, 8000, SI_FLAG_TITLE);
    for (PlayListEntry* title : {atCursor, elsewhere}) ASSERT_TRUE(CreateTitleData(title));
    PlayListEntry* video = Add(3, 0, 4000, SI_FLAG_VIDEO);
    PlayListEntry* videoAlone = Add(4, 9000, 9500, SI_FLAG_VIDEO);
    struct Case {
        const char* what;
        int32_t cursor;
        std::vector<PlayListEntry*> selected;
        PlayListEntry* chosen;
    };
    const Case cases[] = {
        {"an unselected title at the cursor, another selected", 1000, {elsewhere}, elsewhere},
        {"the title at the cursor selected too", 1000, {elsewhere, atCursor}, atCursor},
        {"the title at the cursor, nothing selected", 1000, {}, atCursor},
        {"no title at the cursor, one selected", 4500, {elsewhere}, elsewhere},
        {"no title anywhere near, a video selected", 4500, {video}, video},
        {"nothing at all", 4500, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (PlayListEntry* ple : {atCursor, elsewhere, video, videoAlone}) ple->ple_Flags &= ~PLE_SELECTED;
        for (PlayListEntry* ple : c.selected) Select(ple);
        PlayCursorAt(c.cursor);
        EXPECT_EQ(ChooseTitleForEditor(movie_), c.chosen);
    }
    // Through the command: a title goes to the editor; another object hands
    // over the first title of its track, and one without a title on its track opens nothing.
    for (PlayListEntry* ple : {atCursor, elsewhere, video, videoAlone}) ple->ple_Flags &= ~PLE_SELECTED;
    PlayCursorAt(1000);
    EXPECT_TRUE(Run(33289));
    Select(videoAlone);
    PlayCursorAt(9200);
    EXPECT_TRUE(Run(33289));
    EXPECT_EQ(editor.opened, std::vector<PlayListEntry*>{atCursor});
    EXPECT_EQ(Update(33289).enabled, -1);  // always enabled: the framework's state
}

TEST_F(TitleCommands, TheMoviesTitleIsOverTheFirstObjectOrTheEarliest) {
    // The first object starts later than 0: the earliest title, the upper track on a tie.
    Add(0, 500, 3000, SI_FLAG_VIDEO);
    PlayListEntry* later = Add(3, 800, 1000, SI_FLAG_TITLE);
    PlayListEntry* upper = Add(2, 600, 1000, SI_FLAG_TITLE);
    Add(4, 600, 1000, SI_FLAG_TITLE);
    ASSERT_TRUE(CreateTitleData(upper));
    EXPECT_EQ(FindMovieTitleObject(movie_), upper);
    (void)later;
    EXPECT_TRUE(Run(34742));
    EXPECT_EQ(editor.opened, std::vector<PlayListEntry*>{upper});
}

TEST_F(TitleCommands, AMovieStartingAtZeroTakesTheTitleOverItsFirstObject) {
    Add(0, 0, 3000, SI_FLAG_VIDEO);
    Add(3, 0, 100, SI_FLAG_TITLE);  // over the video, on a track below it
    PlayListEntry* over = FindMovieTitleObject(movie_);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->ple_StartZeit, 0);
    // A first object with nothing over it: no title (a new one would be made).
    ProjektInfo* other = CreateMovie("Other");
    Add(0, 0, 3000, SI_FLAG_VIDEO, 0, other);
    Add(1, 3000, 4000, SI_FLAG_TITLE, 0, other);
    EXPECT_EQ(FindMovieTitleObject(other), nullptr);
    EXPECT_EQ(FindMovieTitleObject(CreateMovie("Empty", 0)), nullptr);
}

TEST_F(TitleCommands, CommandsOfTheTitleRuleNameTheMissingTitle) {
    Current(Add(1, 0, 1000, SI_FLAG_VIDEO));
    for (UINT id : {33380u, 33381u, 36866u}) {
        SCOPED_TRACE(id);
        boxes_.texts.clear();
        EXPECT_TRUE(Run(id));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(LoadStringTemp(5644)), std::string::npos) << Messages()[0];
        EXPECT_EQ(Update(id).enabled, 1);  // the rule keeps the entry enabled
    }
    // The template of the focus object: nothing for an object that is not a title.
    boxes_.texts.clear();
    EXPECT_TRUE(Run(33371));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_EQ(Update(33378).enabled, -1);  // no rule of its own
    EXPECT_EQ(Update(33380, nullptr).enabled, 0);
}

TEST_F(TitleCommands, SavingATemplateOverAFileAsksAndCancelAsksForAnotherName) {
    PlayListEntry* title = Current(Add(1, 0, 1000, SI_FLAG_TITLE));
    ASSERT_TRUE(CreateTitleData(title));
    const std::string existing = TempPath("old.tfx");
    std::ofstream(existing) << "old";
    // Over the file: Cancel, then a new name (without extension).
    answers = {Choose(existing), Choose(TempPath("new"))};
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_TRUE(Run(33380));
    EXPECT_EQ(dialogTitles.size(), 2u);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find(existing), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(TempPath("new.tfx")));
    // Over the file again: Overwrite writes it.
    answers = {Choose(existing)};
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_TRUE(Run(33380));
    EXPECT_GT(std::filesystem::file_size(existing), 3u);
    // A cancelled dialog writes nothing.
    answers = {Cancel()};
    EXPECT_TRUE(Run(33380));
    EXPECT_EQ(requesters_.Shown().size(), 2u);
}

TEST_F(TitleCommands, LoadingAMissingTemplateAsksToTryAgain) {
    PlayListEntry* title = Current(Add(1, 0, 1000, SI_FLAG_TITLE));
    ASSERT_TRUE(CreateTitleData(title));
    answers = {Choose(TempPath("new")), Cancel()};
    // First save one to load.
    EXPECT_TRUE(Run(33380));
    ASSERT_TRUE(std::filesystem::exists(TempPath("new.tfx")));
    dialogTitles.clear();

    // A name that is not there: Retry opens the dialog again, which is cancelled.
    answers = {Choose(TempPath("missing.tfx")), Cancel()};
    requesters_.Script(RequesterAction::Press(1));
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_TRUE(Run(33381));
    EXPECT_EQ(dialogTitles.size(), 2u);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{LoadStringTemp(1581), LoadStringTemp(1583)}));
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    // The name without its extension finds the file: loaded with an undo step.
    answers = {Choose(TempPath("new"))};
    EXPECT_TRUE(Run(33381));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(TitleCommands, ASlideshowSubtitleIsOnlyForAPicture) {
    int view = 1;
    movie_->pi_View = &view;
    Current(Add(1, 0, 1000, SI_FLAG_VIDEO));
    EXPECT_TRUE(Run(33436));
    EXPECT_EQ(Messages(), std::vector<std::string>{Message(138)});
    movie_->pi_View = nullptr;
}

TEST_F(TitleCommands, ConvertingTo3DAsksTheEditStepToReplaceTheTitle) {
    PlayListEntry* title = Current(Add(1, 0, 1000, SI_FLAG_TITLE));
    ASSERT_TRUE(CreateTitleData(title));
    GetTitleData(title)->td_Flags = 0x100;
    EXPECT_TRUE(Run(36866));
    // The title asked to become a 3D title is gone from its track.
    for (auto* ple = ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
        EXPECT_NE(ple, title);
}

}  // namespace title_commands_test
