// The program's file dialogs over real folders: open or save by title id and
// flags, the remembered filter index across dialogs, Cancel leaving every
// buffer as it was, a folder buffer naming a file, several files joined to
// their folder, and paths far longer than a fixed field, uncut.
#include "app/widgets/file_dialogs/program_file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/file_dialogs/described_file_dialog.h"
#include "core/config/tests/ini_file_test_support.h"
#include "core/files/tests/file_access_test_support.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/afx/app.h"

namespace program_file_dialog_test {

using Script = std::function<void(CQzFileDialog&)>;

// Drives the program's file dialogs through their public entry points and checks return values,
// buffers and the state each dialog started with. Answer installs a hook that runs when a dialog
// appears: it first records title, filter index, folder and name, then hands over to a script made
// by Choose, Cancel or the test itself. The hook stays in place for later dialogs until another
// Answer replaces it. The recorded vectors grow by one entry per dialog, so their size also tells
// whether a window was opened at all. The hooks and the remembered filter index are global and are
// put back after each test.
class ProgramFileDialog : public testing::Test {
protected:
    void SetUp() override {
        // Records framework boxes such as the overwrite question and answers them at once. It
        // captures this, so TearDown has to remove it before the fixture goes away.
        AfxSetMessageBoxHandler([this](const char* text, UINT, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        // The tree offers one file that matches the wave filter, one that does not, and an empty
        // sub-folder. Tests that need more add it themselves.
        dir.Write("a.wav", "a");
        dir.Write("b.txt", "b");
        dir.Folder("sub");
        // The index outlives a dialog by design, so without this a test would start with the
        // filter chosen by the one before it.
        SetRememberedFilterIndex(0);
    }
    // Clears the dialog host and the show-windows hook as well, although just some tests set them,
    // so a test that stops early leaves nothing behind.
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        SetFileDialogHost(nullptr);
        AfxSetMessageBoxHandler(nullptr);
        SetRememberedFilterIndex(0);
    }
    // Each dialog: what it was shown as, then the script's answer.
    void Answer(Script script) {
        // The values are recorded before the script runs, because the script overwrites the name,
        // the type and possibly the folder.
        CQzFileDialog::OnShown() = [this, script](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            startIndex.push_back(static_cast<int>(d.GetOFN().nFilterIndex));
            startFolders.push_back(d.CurrentFolder());
            char name[1024] = {};
            ::GetWindowText(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILENAME), name, sizeof name);
            startNames.push_back(name);
            script(d);
        };
    }
    // The type counts from 1, as nFilterIndex does, and 0 leaves the preset type alone. The combo
    // box counts from 0, so type 2 selects row 1.
    static Script Choose(std::string name, int type = 0) {
        return [name, type](CQzFileDialog& d) {
            if (type != 0) {
                ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_TYPES), CB_SETCURSEL,
                              static_cast<WPARAM>(type - 1), 0);
                // CB_SETCURSEL sends no notification to the parent, so the CBN_SELCHANGE that a
                // user's selection would cause is sent by hand.
                d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_TYPES, CBN_SELCHANGE), 0);
            }
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, name.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // A null start position means that IDOK was refused and no file was taken. The dialog
            // is still open then, and DoModal would not return without this cancel.
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);  // refused: never wait
        };
    }
    static Script Cancel() {
        return [](CQzFileDialog& d) { d.EndDialog(IDCANCEL); };
    }

    file_access_test::TempTree dir;
    // Entry n of titles, startFolders, startNames and startIndex belongs to the same dialog. The
    // boxes are independent of that and may be none or several for one dialog.
    std::vector<std::string> boxes, titles, startFolders, startNames;
    std::vector<int> startIndex;
};

TEST_F(ProgramFileDialog, TheTitleDecidesOpenOrSaveUnlessAFlagDoes) {
    struct Case {
        long title;
        DWORD flags;
        bool open;
    };
    // Title 1526 opens until opening is forbidden, and 2704 saves until opening is forced. With
    // both flags set on 1573 the forcing flag decides.
    const Case cases[] = {
        {1526, 0, true},                       // "Load project..."
        {1526, kFileDialogForbidOpen, false},  // forbidden
        {2704, kFileDialogForceOpen, true},    // "Save project..." forced open
        {2704, 0, false},
        {1538, 0, false},  // "Save movie as..."
        {0, 0, true},      // ids without text are in the open set
        {3646, 0, true},
        {1573, kFileDialogForbidOpen | kFileDialogForceOpen, true},  // forcing wins
    };
    for (const Case& c : cases) EXPECT_EQ(FileDialogOpensFor(c.title, c.flags), c.open) << c.title << " " << c.flags;

    // Only a save dialog asks before it overwrites an existing file.
    std::string folder = dir.Root(), output;
    Answer(Choose("a.wav"));
    // The overwrite flag is passed although the title opens, and choosing the existing a.wav
    // raises no box.
    EXPECT_EQ(ShowFileDialogById(output, 1526, &folder, nullptr, 1518, OFN_OVERWRITEPROMPT), 1);
    EXPECT_EQ(output, dir.Path("a.wav"));
    EXPECT_TRUE(boxes.empty());
    // The same title and file with opening forbidden: the dialog now saves, and the existing a.wav
    // leads to one question. The hook from the Answer above serves this dialog too.
    ShowFileDialogById(output, 1526, &folder, nullptr, 1518, OFN_OVERWRITEPROMPT | kFileDialogForbidOpen);
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Load project...");
}

// Every title the program passes: the dialog shows its text and opens or saves as its id says.
TEST_F(ProgramFileDialog, EveryTitleShowsItsTextAndOpensOrSaves) {
    struct Case {
        long id;
        const char* text;
        bool open;
    };
    // The id decides, not the wording: 5154 and 9276 begin with "Load" and 6360 with "Import", yet
    // they are in the save set. Deriving the mode from the text would break these rows.
    const Case cases[] = {
        {145, "Load title presets...", true},
        {277, "Open picture file", true},
        {278, "Open a track file:", true},
        {325, "Open", true},
        {383, "File name for wave file", true},
        {1525, "Load movie...", true},
        {1526, "Load project...", true},
        {1527, "Delete project...", true},
        {1528, "Import project", true},
        {2699, "Load media files...", true},
        {2701, "Load audio effects...", true},
        {2703, "Load video effects...", true},
        {2715, "Select video file...", true},
        {1573, "", true},  // no text: an empty title
        {144, "Save title presets...", false},
        {172, "Save objects...", false},
        {255, "Select path for external program", false},
        {284, "Name for effect setup file...", false},
        {402, "Export movie...", false},
        {1524, "Set name for MIX file...", false},
        {1538, "Save movie as...", false},
        {1702, "File name of the HD project...", false},
        {1944, "Save left project as... ", false},
        {1945, "Save right project as...", false},
        {2524, "Name for recording wave file... ", false},
        {2535, "Save CD as...", false},
        {2700, "Save audio effects...", false},
        {2702, "Save video effects...", false},
        {2704, "Save project...", false},
        {2708, "Save take...", false},
        {3334, "Save as template...", false},
        {3607, "Saving object curves...", false},
        {3903, "Save object curve template...", false},
        {3906, "Loading object curve template...", false},
        {3920, "Save original soundtrack", false},
        {3934, "Save video copy to hard disc", false},
        {4352, "Name for Shortcut  file...", false},
        {4987, "Save File as...", false},
        {5154, "Load file associated with movie...", false},
        {6360, "Import media backup", false},
        {8105, "Save panorama as...", false},
        {8378, "Export movie file...", false},
        {8466, "Import batch processing configuration", false},
        {8469, "Export batch processing configuration", false},
        {9276, "Load EDL file", false},
        {9283, "Save EDL file", false},
    };
    Answer(Cancel());
    for (const Case& c : cases) {
        EXPECT_EQ(FileDialogOpensFor(c.id, 0), c.open) << c.id;
        std::string folder = dir.Root(), output;
        EXPECT_EQ(ShowFileDialogById(output, c.id, &folder, nullptr, 1540, 0), 0);
        // Guards the call to back(), which is undefined on an empty vector.
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.back(), c.text) << c.id;
    }
    // One entry per case shows that every id opened exactly one dialog, including 1573 with its
    // empty title.
    EXPECT_EQ(titles.size(), std::size(cases));
}

// Every filter the program passes lists its types in the dialog, in order.
TEST_F(ProgramFileDialog, EveryFilterIdListsItsTypes) {
    struct Case {
        long id;
        std::vector<std::string> types;
    };
    const std::string all = "All files (*.*)";
    // Each string is the display half of a filter pair as the combo box lists it; the pattern half
    // is not listed separately. Most lists end with a catch-all entry, but 283 and 3935 do not,
    // and 2710 has no entries.
    const Case cases[] = {
        {146, {"Title presets (*.tfx)", all}},
        {256, {"Programs  (*.exe)", all}},
        {258, {"Takes  (*.tak)", all}},
        {259, {"Movie files (*.avi)", all}},
        {267, {"JPEG Files (*.jpg)", "All Files (*.*)"}},
        {283, {"Track files (*.tfx)", "RTF files (*.rtf)"}},
        {302, {"CD configuration (*.cfg)", "All Files (*.*)"}},
        {1515, {"HD projects (*.hdp)", all}},
        {1516, {"RAM-Projects (*.rap)", all}},
        {1517, {"Movies (*.zuz)", all}},
        {1518, {"Wave files (*.wav)", all}},
        {1537, {"Video effects (*.ifx)", all}},
        {1540, {all}},
        {1635, {"MPEG files  (*.mpg)", all}},
        {2695, {"Audio effects (*.afx)", all}},
        {2697, {"Projects (*.dip)", all}},
        {2698, {"Project back-ups (*.mv_)", all}},
        {3335, {"Cut template (*.trp)", all}},
        {3781, {"Movies (*.zuz)", "Pixdrome Album (*.alb)", "Orlisk Playlist (*.plr)", all}},
        {3904, {"Template files (*.moc)", all}},
        {3935, {"VOB-files (*.vob)"}},
        {4353, {"Shortcut files (*.ssc)", all}},
        {6359, {"Media backup (*.mtp)", all}},
        {7530, {"EDL-files (*.edl)", "All Files (*.*)"}},
        {8373, {"Projects (*.mvp)", all}},
        {8376, {"Projects", all}},
        {8470, {"Batch processing configuration (*.bcf)", all}},
        {2710, {}},  // no text: an empty list
    };
    std::vector<std::string> listed;
    Answer([&listed](CQzFileDialog& d) {
        // The script runs once per filter and writes to the same vector, so the types of the
        // previous dialog are removed first.
        listed.clear();
        const HWND types = ::GetDlgItem(d.m_hWnd, CFileDialog::IDC_TYPES);
        const auto count = ::SendMessage(types, CB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
            char text[256] = {};
            ::SendMessage(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        // A hand-written script has to end its dialog itself, since Answer adds no cancel of its
        // own.
        d.EndDialog(IDCANCEL);
    });
    for (const Case& c : cases) {
        std::string folder = dir.Root(), output;
        // The title stays the same so that the filter id is the one thing that varies. The result
        // is ignored because each dialog is cancelled.
        ShowFileDialogById(output, 1526, &folder, nullptr, c.id, 0);
        EXPECT_EQ(listed, c.types) << c.id;
    }
}

TEST_F(ProgramFileDialog, OkFillsTheBuffersAndRemembersTheFilterAcrossDialogs) {
    // The output begins with old content, which shows that OK replaces it instead of appending to
    // it.
    std::string folder = dir.Root() + "/", name = "start.wav", output = "old";
    Answer(Choose("b.txt", 2));  // "All files", the second of the wave filter
    EXPECT_EQ(ShowFileDialogById(output, 1526, &folder, &name, 1518, 0), 1);
    EXPECT_EQ(output, dir.Path("b.txt"));
    EXPECT_EQ(name, "b.txt");
    // The folder buffer comes back with a trailing separator, while the dialog itself reports its
    // start folder without one.
    EXPECT_EQ(folder, dir.Root() + "/");
    EXPECT_EQ(RememberedFilterIndex(), 2);
    EXPECT_EQ(startNames[0], "start.wav");
    EXPECT_EQ(startFolders[0], dir.Root());

    // The next dialog starts with index 2, whatever its list.
    Answer(Choose("a.wav"));
    EXPECT_EQ(ShowFileDialogById(output, 1526, &folder, &name, 1540, 0), 1);
    // The index is handed on unchecked: filter 1540 lists a single type, and the dialog is still
    // started with 2.
    EXPECT_EQ(startIndex[1], 2);
}

TEST_F(ProgramFileDialog, CancelLeavesBuffersAndIndexAsTheyWere) {
    // A value that no other step here would produce, so finding 3 afterwards means that the
    // cancelled dialog did not store its own index.
    SetRememberedFilterIndex(3);
    std::string folder = dir.Root(), name = "keep.wav", output = "old";
    Answer(Cancel());
    EXPECT_EQ(ShowFileDialogById(output, 1526, &folder, &name, 1518, 0), 0);
    // The output is the exception to the untouched buffers: it is emptied on Cancel, so a caller
    // cannot mistake an old path for a new choice. Folder and name keep their content.
    EXPECT_EQ(output, "");
    EXPECT_EQ(folder, dir.Root());
    EXPECT_EQ(name, "keep.wav");
    EXPECT_EQ(RememberedFilterIndex(), 3);
    // No folder buffer: nothing shown.
    EXPECT_EQ(ShowFileDialogById(output, 1526, nullptr, &name, 1518, 0), 0);
    // Still one title, so a null folder buffer returns 0 before a window is created.
    EXPECT_EQ(titles.size(), 1u);
    // A filter id without text: an empty filter, the dialog still runs.
    EXPECT_EQ(ShowFileDialogById(output, 1573, &folder, &name, 2710, 0), 0);
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], "");
}

TEST_F(ProgramFileDialog, AFolderBufferNamingAFileOpensInItsFolderWithItsName) {
    // The file does not exist, only its folder does. The buffer is split at the last separator:
    // "sub" becomes the start folder and "clip.wav" the preset name.
    std::string folder = dir.Path("sub/clip.wav"), output;
    Answer(Choose("clip.wav"));
    EXPECT_EQ(ShowFileDialogById(output, 1538, &folder, nullptr, 1518, 0), 1);
    EXPECT_EQ(startNames[0], "clip.wav");
    EXPECT_EQ(startFolders[0], dir.Path("sub"));
    EXPECT_EQ(output, dir.Path("sub/clip.wav"));
    // The buffer went in as a file path and comes back as a folder, so a caller that reuses it for
    // the next dialog passes no file name any more.
    EXPECT_EQ(folder, dir.Path("sub") + "/");
}

TEST_F(ProgramFileDialog, PathsLongerThanAFixedFieldComeBackUncut) {
    // Nested folders of 40 characters each, one level at a time.
    std::string relative = std::string(40, 'f'), deep = dir.Folder(relative);
    while (deep.size() < 300) deep = dir.Folder(relative += "/" + std::string(40, 'f'));
    // The length comes from many short components, because common file systems limit a single name
    // to 255 bytes. Every round adds 41 characters, a separator and 40 letters, until at least 300
    // are reached.
    ASSERT_GE(deep.size(), 300u);
    std::string folder = deep, name, output;
    Answer(Choose(std::string(60, 'n') + ".wav"));
    EXPECT_EQ(ShowFileDialogById(output, 1538, &folder, &name, 1518, 0), 1);
    EXPECT_EQ(output, deep + "/" + std::string(60, 'n') + ".wav");
    // At least 300 for the folder, 1 for the separator and 64 for the name make 365 or more, well
    // beyond the 260 of MAX_PATH.
    EXPECT_GT(output.size(), 360u);
    EXPECT_EQ(folder, deep + "/");
    EXPECT_EQ(name, std::string(60, 'n') + ".wav");
}

TEST_F(ProgramFileDialog, SeveralFilesComeBackJoinedToTheirFolder) {
    std::vector<std::string> paths{"kept"};
    // Several names are typed as quoted strings separated by a space, the usual notation of a
    // multiple selection in a file name edit.
    Answer(Choose("\"a.wav\" \"b.txt\""));
    EXPECT_EQ(ShowMultiFileDialog(paths, "Load media files...", dir.Root(), "", "All|*.*||", 0), 1);
    // New paths are appended behind "kept", so a caller that wants a fresh list has to clear it.
    // The return value is 1 for success, not the number of files.
    EXPECT_EQ(paths, (std::vector<std::string>{"kept", dir.Path("a.wav"), dir.Path("b.txt")}));
    EXPECT_EQ(titles[0], "Load media files...");
    Answer(Cancel());
    // A cancelled dialog adds nothing and removes nothing, which leaves the three entries from
    // before.
    EXPECT_EQ(ShowMultiFileDialog(paths, "Load media files...", dir.Root(), "", "All|*.*||", 0), 0);
    EXPECT_EQ(paths.size(), 3u);
}

TEST_F(ProgramFileDialog, TheMediaCodesDialogIsTheProgramsWithItsTitleText) {
    SetFileDialogHost(&ProgramFileDialogs());
    std::string name = "old";
    // The script is installed all the same, so an empty titles vector proves that no window
    // appeared, not that the hook was missing.
    SetFileDialogsShowWindows([] { return false; });  // no display: nothing chosen, no window
    Answer(Choose("a.wav"));
    EXPECT_EQ(RunFileDialogForType(name, "Select the media", dir.Root(), kFilterAudio, 0, 0), 0);
    EXPECT_TRUE(titles.empty());
    SetFileDialogsShowWindows([] { return true; });
    Answer(Choose("a.wav"));
    EXPECT_EQ(RunFileDialogForType(name, "Select the media", dir.Root(), kFilterAudio, 0, 0), 1);
    EXPECT_EQ(name, dir.Path("a.wav"));
    EXPECT_EQ(titles[0], "Select the media");
    EXPECT_EQ(startFolders[0], dir.Root());
    Answer(Cancel());
    EXPECT_EQ(RunFileDialogForType(name, "Select the media", dir.Root(), kFilterAudio, 0, 0), 0);
    // Here Cancel empties the caller's name, unlike the grouped presets and the title files below,
    // which keep their path.
    EXPECT_EQ(name, "");
    // This host reports -1 when asked to add a filter.
    EXPECT_EQ(FileDialogHost().AddFileDialogFilter(nullptr, "Clips", 0, 0, "*.zuz", 0, 0), -1);
    SetFileDialogHost(nullptr);
    SetFileDialogsShowWindows(nullptr);
}

TEST_F(ProgramFileDialog, TheGroupedPresetsChooseThroughTheTitleAndTheirFilter) {
    SetFileDialogsShowWindows([] { return true; });
    std::string path;
    Answer(Choose("b.txt"));
    // "Load project..." opens: an existing file is taken, with the caller's filter and name.
    EXPECT_TRUE(ProgramGroupedPresets().ShowFileDialog(path, 1526, dir.Root(), "start.grp", "Presets|*.grp||", 0));
    EXPECT_EQ(path, dir.Path("b.txt"));
    EXPECT_EQ(startNames[0], "start.grp");
    Answer(Cancel());
    EXPECT_FALSE(ProgramGroupedPresets().ShowFileDialog(path, 1526, dir.Root(), "", "Presets|*.grp||", 0));
    // The path of the successful choice survives the cancelled dialog, so the return value alone
    // tells a new choice from an old one.
    EXPECT_EQ(path, dir.Path("b.txt"));
    SetFileDialogsShowWindows([] { return false; });
    EXPECT_FALSE(ProgramGroupedPresets().ShowFileDialog(path, 1526, dir.Root(), "", "Presets|*.grp||", 0));
    // Three calls but two titles: the last one returned false without opening a window.
    EXPECT_EQ(titles.size(), 2u);
    SetFileDialogsShowWindows(nullptr);
}

TEST_F(ProgramFileDialog, TitleTemplatesAreChosenInAnOpenDialog) {
    std::string chosen = "kept";
    Answer(Choose("b.txt"));
    SetFileDialogsShowWindows([] { return false; });  // no display: nothing chosen, no window
    EXPECT_FALSE(ProgramTitleFiles().ChooseFile("Open a track file:", "All|*.*||", dir.Root(), chosen));
    EXPECT_EQ(chosen, "kept");
    EXPECT_TRUE(titles.empty());
    // The script set at the top is still installed and answers this dialog, since the refused call
    // did not use it.
    SetFileDialogsShowWindows([] { return true; });
    EXPECT_TRUE(ProgramTitleFiles().ChooseFile("Open a track file:", "All|*.*||", dir.Root(), chosen));
    EXPECT_EQ(chosen, dir.Path("b.txt"));
    EXPECT_EQ(titles[0], "Open a track file:");
    Answer(Cancel());
    EXPECT_FALSE(ProgramTitleFiles().ChooseFile("Open a track file:", "All|*.*||", dir.Root(), chosen));
    // False leaves the earlier choice in place here too, both without a display and after Cancel.
    EXPECT_EQ(chosen, dir.Path("b.txt"));
}

// The project folder the places offer.
class ProjectFolderLookup final : public IProjectLookupServices {
public:
    // Kind 1 is the single kind answered from the member; other kinds fall back to the base class.
    std::string GetFolderByType(int kind, ProjektInfo* pi) override {
        return kind == 1 ? folder : IProjectLookupServices::GetFolderByType(kind, pi);
    }
    // Can be changed between dialogs. The places are worked out anew for each one, so the next
    // dialog shows the new folder.
    std::string folder;
};

TEST_F(ProgramFileDialog, TheProjectAndVideosFoldersArePlacesThatOpenWhenPressed) {
    dir.Folder("config");
    dir.Folder("Projects");
    dir.Folder("Clips");
    dir.Write("Clips/take.wav", "t");
    // The environment points into the temporary tree, so the places do not depend on the folders
    // of the user who runs the tests.
    ini_test::ScopedEnv home("HOME", dir.Root());
    ini_test::ScopedEnv config("XDG_CONFIG_HOME", dir.Path("config"));
    ini_test::ScopedEnv videos("XDG_VIDEOS_DIR", dir.Path("Clips"));
    ProjectFolderLookup lookup;
    lookup.folder = dir.Path("Projects") + "/";
    // The lookup is a local object registered by pointer, and TearDown does not clear it, so the
    // end of this test has to.
    SetProjectLookupServices(&lookup);

    std::vector<std::string> buttons;
    std::string entered;
    bool inside = false;
    auto pressVideos = [&](CQzFileDialog& d) {
        buttons.clear();
        // The place buttons have consecutive ids, and the first id without a control ends the
        // loop. The number of buttons need not be known beforehand.
        for (int id = CQzFileDialog::IDC_PLACE_FIRST; ::GetDlgItem(d.m_hWnd, id) != nullptr; ++id) {
            char text[64] = {};
            ::GetWindowText(::GetDlgItem(d.m_hWnd, id), text, sizeof text);
            buttons.emplace_back(text);
        }
        RECT client{}, last{};
        ::GetClientRect(d.m_hWnd, &client);
        ::GetWindowRect(::GetDlgItem(d.m_hWnd, CQzFileDialog::IDC_PLACE_FIRST + static_cast<int>(buttons.size()) - 1),
                        &last);
        ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&last), 2);
        // The button's rectangle was converted from screen to client coordinates first; only then
        // can the two bottom edges be compared. It shows that the last button is not cut off by
        // the dialog.
        inside = last.bottom <= client.bottom;
        // The videos place comes last: with two buttons it is the first id plus 1, with one button
        // the first id itself. The same helper therefore serves both dialogs below.
        const int videosButton = CQzFileDialog::IDC_PLACE_FIRST + static_cast<int>(buttons.size()) - 1;
        d.SendMessage(WM_COMMAND, MAKEWPARAM(videosButton, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, videosButton)));
        entered = d.CurrentFolder();
    };
    // The dialog starts in "sub", so finding "Clips" afterwards can only come from the button.
    std::string folder = dir.Path("sub"), output;
    Answer([&](CQzFileDialog& d) {
        pressVideos(d);
        // Choose returns a script, which is called at once on the open dialog. The bare name
        // take.wav is then resolved in the folder the button opened.
        Choose("take.wav")(d);
    });
    EXPECT_EQ(ShowFileDialogById(output, 1526, &folder, nullptr, 1518, 0), 1);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Projects", "Clips"}));
    EXPECT_TRUE(inside);
    EXPECT_EQ(entered, dir.Path("Clips"));
    EXPECT_EQ(output, dir.Path("Clips/take.wav"));

    // The described dialog offers the same; a project folder that does not exist is left out.
    lookup.folder = dir.Path("gone/");
    std::string name, description;
    Answer([&](CQzFileDialog& d) {
        pressVideos(d);
        Choose("take.wav")(d);
    });
    EXPECT_EQ(ShowFileDialogByIdEx(output, 145, &folder, &name, 1518, 0, &description), 1);
    // With the project folder missing, its button is left out and the videos button moves up to
    // the first id, leaving no gap.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Clips"}));
    EXPECT_EQ(output, dir.Path("Clips/take.wav"));

    // A place removed while the dialog is open is named; a save dialog never takes it as the file.
    lookup.folder = dir.Path("Projects/");
    bool stayedOpen = false;
    Answer([&](CQzFileDialog& d) {
        // Deleted after the dialog has built its buttons, so the button still exists while its
        // target does not. Deleting it earlier would just leave the button out.
        ASSERT_TRUE(plat::DeleteFolderTree(dir.Path("Projects")));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CQzFileDialog::IDC_PLACE_FIRST, BN_CLICKED), 0);
        // Two conditions: no file was taken, and the folder shown is still the start folder. A
        // save dialog accepts names that do not exist, so the vanished folder's path could
        // otherwise pass as a new file.
        stayedOpen = d.GetStartPosition() == nullptr && d.CurrentFolder() == dir.Path("sub");
        Choose("late.wav")(d);
    });
    boxes.clear();
    // The earlier dialogs wrote their last folder into this buffer, so it is set again to give the
    // save dialog a known start.
    folder = dir.Path("sub");
    EXPECT_EQ(ShowFileDialogById(output, 1538, &folder, nullptr, 1518, 0), 1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    // Searches for the path inside the message and leaves the surrounding wording open.
    EXPECT_NE(boxes[0].find(dir.Path("Projects")), std::string::npos);
    EXPECT_EQ(output, dir.Path("sub/late.wav"));
    // Unregisters the local lookup before it goes out of scope; otherwise later dialogs would ask
    // a destroyed object for their places.
    SetProjectLookupServices(nullptr);
}

}  // namespace program_file_dialog_test
