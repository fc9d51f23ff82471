// The append movie dialog as a real modal window in the shipped skin over
// real in-memory movies, driven as the user drives it: the choices it offers
// for the open movies and the recent files, OK appending the chosen movie as
// one undo step, Cancel appending nothing, and a movie of another sample
// rate refused with its message while the dialog stays open.
#include "app/dialogs/movie/movie_append_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/movie/movie_append.h"
#include "app/dialogs/objects/tests/object_dialog_fixture.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "app_dialogs_resource_ids.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/undo/undo_history.h"
#include "platform/desktop/controls.h"

namespace movie_append_dialog_test {

namespace ids = app_dialogs_ids;
using modal_script::Later;
using modal_script::Press;
using modal_script::Script;

// The main frame's part: its recent files, and the movie files it was asked
// to open (it opens none).
struct RecordingHost : IMovieAppendServices {
    ProjektInfo* OpenMovieFile(const std::string& path) override {
        opened.push_back(path);
        return opens;
    }
    std::vector<std::string> RecentFiles() override { return recent; }
    std::vector<std::string> recent;
    std::vector<std::string> opened;
    ProjektInfo* opens = nullptr;  // the movie OpenMovieFile answers
};

// What the dialog shows once its loop runs.
struct Shown {
    bool checked[3] = {};
    bool enabled[5] = {};  // opened list, recent list, file name, browse, opened radio
    int openedRows = 0;
    int recentRows = 0;
    std::string openedRow;  // the selected rows' texts
    std::string recentRow;
    std::string fileName;
};

std::string ComboText(HWND combo) {
    const auto row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (row < 0) return {};
    char text[512] = {};
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

Shown Read(HWND dialog) {
    Shown s;
    const int radios[] = {ids::IDC_APPEND_OPENED, ids::IDC_APPEND_RECENT, ids::IDC_APPEND_FILE};
    for (int i = 0; i < 3; ++i) s.checked[i] = ::IsDlgButtonChecked(dialog, radios[i]) == BST_CHECKED;
    const int items[] = {ids::IDC_APPEND_OPENED_LIST, ids::IDC_APPEND_RECENT_LIST, ids::IDC_APPEND_FILE_NAME,
                         ids::IDC_APPEND_BROWSE, ids::IDC_APPEND_OPENED};
    for (int i = 0; i < 5; ++i) s.enabled[i] = ::IsWindowEnabled(::GetDlgItem(dialog, items[i])) != FALSE;
    HWND opened = ::GetDlgItem(dialog, ids::IDC_APPEND_OPENED_LIST);
    s.openedRows = static_cast<int>(::SendMessage(opened, CB_GETCOUNT, 0, 0));
    s.recentRows = static_cast<int>(::SendMessage(::GetDlgItem(dialog, ids::IDC_APPEND_RECENT_LIST), CB_GETCOUNT, 0, 0));
    s.openedRow = ComboText(opened);
    s.recentRow = ComboText(::GetDlgItem(dialog, ids::IDC_APPEND_RECENT_LIST));
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, ids::IDC_APPEND_FILE_NAME), text, sizeof text);
    s.fileName = text;
    return s;
}

class AppendMovieWindow : public object_dialog_test::ObjectDialogFixture {
protected:
    void SetUp() override {
        ObjectDialogFixture::SetUp();
        SetMovieAppendServices(&host_);
        movie_->pi_View = &view_;
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        Add(0, 0, 50000);
        source_ = CreateMovie("Second.ZUZ", 2);
        ASSERT_NE(source_, nullptr);
        source_->pi_Periods = 48000;
        source_->pi_FrameRate = 25.0;
        Add(0, 0, 1000, SI_FLAG_RAM, 0, source_);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);  // the state the movie was loaded in
    }
    void TearDown() override {
        SetMovieAppendServices(nullptr);
        ObjectDialogFixture::TearDown();
    }
    // Opens the dialog on the movie; once it shows, notes what it shows and
    // then presses the buttons in turn. The answer is the dialog's result.
    INT_PTR Run(std::vector<int> buttons) {
        Later later;
        Script script({[this, buttons](HWND dialog) {
            Later::Post([this, dialog, buttons] {
                shown_ = Read(dialog);
                for (int id : buttons) Press(dialog, id);
            });
        }});
        return AppendMovieDialog(movie_);
    }
    int ObjectsOnTrack(ProjektInfo* pi, int32_t track) {
        int n = 0;
        SampleInfo* si = GetTrack(pi, track);
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) ++n;
        return n;
    }
    RecordingHost host_;
    int view_ = 0;
    ProjektInfo* source_ = nullptr;
    Shown shown_;
};

TEST_F(AppendMovieWindow, OkAppendsTheChosenOpenMovieAsOneUndoStep) {
    source_->pi_View = &view_;
    const std::string sourcePath = source_->pi_FileName;
    EXPECT_EQ(Run({IDOK}), IDOK);

    // The other movie is offered and chosen; nothing recent, no file.
    EXPECT_TRUE(shown_.checked[0]);
    EXPECT_EQ(shown_.openedRows, 1);
    EXPECT_EQ(shown_.openedRow, sourcePath);
    EXPECT_EQ(shown_.recentRows, 0);
    EXPECT_TRUE(shown_.enabled[0]);
    EXPECT_FALSE(shown_.enabled[1]);
    EXPECT_FALSE(shown_.enabled[3]);

    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 2);
    EXPECT_EQ(FindOpenMovieByPath(sourcePath), nullptr);  // closed after the append
    // One step back is the movie as it was loaded.
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    UndoProjekt(movie_);
    EXPECT_EQ(movie_->pi_UndoPos, 1);
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
}

TEST_F(AppendMovieWindow, CancelAppendsNothing) {
    source_->pi_View = &view_;
    EXPECT_EQ(Run({IDCANCEL}), IDCANCEL);
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
    EXPECT_EQ(FindOpenMovieByPath(source_->pi_FileName), source_);
    EXPECT_EQ(GetChangeCount(movie_), 0);
}

TEST_F(AppendMovieWindow, AnotherSampleRateIsRefusedAndTheDialogStays) {
    source_->pi_View = &view_;
    source_->pi_Periods = 44100;
    // OK is refused with the message; the dialog is still there for Cancel.
    EXPECT_EQ(Run({IDOK, IDCANCEL}), IDCANCEL);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0],
              "The films have different sample rates. To attach a film to another one, both have to have the same "
              "sample rate.");
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
    EXPECT_EQ(FindOpenMovieByPath(source_->pi_FileName), source_);
}

TEST_F(AppendMovieWindow, RecentMovieFilesAreOfferedWhenNoOtherMovieIsOpen) {
    // The source is loaded but not shown: not offered as open, and as a
    // recent entry it is open already.
    const std::string closed = TempPath("Earlier.zuz");
    host_.recent = {TempPath("clip.avi"), source_->pi_FileName, closed, TempPath("Older.ZUZ")};
    EXPECT_EQ(Run({IDOK}), IDOK);
    EXPECT_TRUE(shown_.checked[1]);
    EXPECT_EQ(shown_.openedRows, 0);
    EXPECT_FALSE(shown_.enabled[4]);
    EXPECT_EQ(shown_.recentRows, 2);
    EXPECT_TRUE(shown_.enabled[1]);
    EXPECT_EQ(shown_.fileName, closed);
    // OK asks the main frame to open the first of them; it opens none, so nothing is appended.
    EXPECT_EQ(host_.opened, (std::vector<std::string>{closed}));
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
}

TEST_F(AppendMovieWindow, WithNothingToOfferOnlyLoadingAFileIsEnabled) {
    host_.recent = {TempPath("clip.avi")};
    EXPECT_EQ(Run({IDOK}), IDOK);
    EXPECT_TRUE(shown_.checked[2]);
    EXPECT_FALSE(shown_.enabled[0]);
    EXPECT_FALSE(shown_.enabled[1]);
    EXPECT_FALSE(shown_.enabled[4]);
    EXPECT_TRUE(shown_.enabled[2]);
    EXPECT_TRUE(shown_.enabled[3]);
    EXPECT_EQ(shown_.fileName, "");
    // No file chosen: OK closes without opening or appending anything.
    EXPECT_TRUE(host_.opened.empty());
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
}

TEST_F(AppendMovieWindow, TheRadioButtonsEnableTheirOwnControls) {
    source_->pi_View = &view_;
    host_.recent = {TempPath("Earlier.zuz")};
    std::vector<Shown> states;
    {
        Later later;
        Script script({[&states](HWND dialog) {
            Later::Post([&states, dialog] {
                states.push_back(Read(dialog));
                for (int radio : {ids::IDC_APPEND_FILE, ids::IDC_APPEND_RECENT}) {
                    modal_script::Click(dialog, radio);
                    Later::Post([&states, dialog] { states.push_back(Read(dialog)); });
                }
                Later::Post([dialog] { Press(dialog, IDCANCEL); });
            });
        }});
        EXPECT_EQ(AppendMovieDialog(movie_), IDCANCEL);
    }
    ASSERT_EQ(states.size(), 3u);
    struct Expected {
        int checked;
        bool opened, recent, file;
    };
    const Expected expected[] = {{0, true, false, false}, {2, false, false, true}, {1, false, true, false}};
    for (size_t i = 0; i < 3; ++i) {
        const Shown& s = states[i];
        EXPECT_TRUE(s.checked[expected[i].checked]) << i;
        EXPECT_EQ(s.enabled[0], expected[i].opened) << i;
        EXPECT_EQ(s.enabled[1], expected[i].recent) << i;
        EXPECT_EQ(s.enabled[2], expected[i].file) << i;
        EXPECT_EQ(s.enabled[3], expected[i].file) << i;
    }
}

TEST_F(AppendMovieWindow, BrowseOpensTheChosenMovieFileAndOkAppendsIt) {
    const std::string file = TempPath("Third.zuz");
    std::ofstream(file) << "movie";
    ProjektInfo* third = CreateMovie("Third.zuz", 2);
    ASSERT_NE(third, nullptr);
    third->pi_Periods = 48000;
    third->pi_FrameRate = 25.0;
    Add(0, 0, 1000, SI_FLAG_RAM, 0, third);
    host_.opens = third;
    const std::string thirdName = third->pi_FileName;
    std::string title;
    CQzFileDialog::OnShown() = [&title, file](CQzFileDialog& d) {
        CString text;
        d.GetWindowText(text);
        title = text.str();
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, file.c_str());
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    {
        Later later;
        Script script({[this](HWND dialog) {
            Later::Post([this, dialog] {
                Press(dialog, ids::IDC_APPEND_BROWSE);
                Later::Post([this, dialog] {
                    shown_ = Read(dialog);
                    Press(dialog, IDOK);
                });
            });
        }});
        EXPECT_EQ(AppendMovieDialog(movie_), IDOK);
    }
    CQzFileDialog::OnShown() = nullptr;
    EXPECT_EQ(title, "Load movie...");
    ASSERT_EQ(host_.opened.size(), 1u);
    EXPECT_EQ(host_.opened[0], file);
    EXPECT_TRUE(shown_.checked[2]);  // nothing else to offer
    EXPECT_EQ(shown_.fileName, thirdName);
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 2);
    EXPECT_EQ(FindOpenMovieByPath(thirdName), nullptr);  // closed after the append
}

TEST_F(AppendMovieWindow, LongPathsAreShortenedAndTheShownFileIsTheOneLoaded) {
    std::string deep = TempPath("");
    for (int i = 0; i < 12; ++i) deep += "/a rather long folder name " + std::to_string(i);
    const std::string path = deep + "/Recent.zuz";
    host_.recent = {path};
    std::vector<Shown> states;
    {
        Later later;
        Script script({[&states](HWND dialog) {
            Later::Post([&states, dialog] {
                states.push_back(Read(dialog));
                modal_script::Click(dialog, ids::IDC_APPEND_FILE);
                Later::Post([dialog] { Press(dialog, IDOK); });
            });
        }});
        EXPECT_EQ(AppendMovieDialog(movie_), IDOK);
    }
    ASSERT_EQ(states.size(), 1u);
    const Shown& s = states[0];
    // The rows and the label keep the file's name and lose middle folders.
    for (const std::string& text : {s.recentRow, s.fileName}) {
        EXPECT_LT(text.size(), path.size()) << text;
        EXPECT_NE(text.find("..."), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 11), "/Recent.zuz") << text;
    }
    // Loading "the file" asks for the full path of the one the label shows.
    EXPECT_EQ(host_.opened, (std::vector<std::string>{path}));
}

TEST_F(AppendMovieWindow, WithoutItsLayoutTheDialogClosesAndAppendsNothing) {
    source_->pi_View = &view_;
    const std::string empty = TempPath("no skin");
    std::filesystem::create_directories(empty);
    ::setenv("VIDCRAFT_DATA_DIR", empty.c_str(), 1);
    EXPECT_EQ(AppendMovieDialog(movie_), IDCANCEL);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("CFilmAppend.ini"), std::string::npos) << boxes_.texts[0];
    EXPECT_EQ(ObjectsOnTrack(movie_, 0), 1);
    EXPECT_EQ(FindOpenMovieByPath(source_->pi_FileName), source_);
}

TEST_F(AppendMovieWindow, OpensOnlyForAShownMovie) {
    movie_->pi_View = nullptr;
    EXPECT_EQ(AppendMovieDialog(movie_), 0);
    EXPECT_EQ(AppendMovieDialog(nullptr), 0);
}

}  // namespace movie_append_dialog_test
