// The lower layers' folder and file choices once the program has started:
// each shows the program's folder chooser or file dialog (run headless with
// scripted input), and the caller's path goes on with what was chosen.
// Without a display nothing is chosen and no window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_folder_choices.h"
#include "app/tests/program_fixture.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "core/dialogs/requester_ui.h"
#include "core/text/text_helpers.h"
#include "export/audio_export_dialog.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "model/backup/backup_into_folder.h"
#include "model/backup/backup_services.h"
#include "model/import/copy_in/media_copy_in.h"
#include "model/import/load_file_as_object.h"
#include "model/insert/slideshow_from_folder.h"
#include "model/projects/project_save.h"
#include "platform/afx/app.h"

namespace folder_choice_test {

namespace fs = std::filesystem;

// What the chooser showed, and the folder the script typed and confirmed
// (empty: Cancel).
struct ChooserScript {
    ChooserScript() = default;
    explicit ChooserScript(std::string typed) : type(std::move(typed)) {}
    std::string type;
    std::vector<std::string> titles, labels, starts;
};

class FolderChoice : public program_test::ProgramFixture {
protected:
    void SetUp() override {
        StartProgramWithMovie("choices", "Trip.ZUZ", 1);
        ASSERT_NE(movie_, nullptr);
        root = std::filesystem::canonical(root_).string();
        HeadlessRequesters().Reset();
        SetFileDialogsShowWindows([] { return true; });
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        HeadlessRequesters().Reset();
        ProgramFixture::TearDown();
    }
    // Every folder chooser from now on: noted, then the script's folder typed
    // and confirmed with the own OK button, or cancelled.
    void Chooser(ChooserScript& script) {
        CQzFileDialog::OnShown() = [&script](CQzFileDialog& shown) {
            auto* d = dynamic_cast<CDirDialog*>(&shown);
            ASSERT_NE(d, nullptr) << "a file dialog where a folder chooser was expected";
            CString title;
            d->GetWindowText(title);
            script.titles.push_back(title.str());
            char text[1024] = {};
            ::GetWindowText(::GetDlgItem(d->m_hWnd, CFileDialog::IDC_FOLDERLABEL), text, sizeof text);
            script.labels.emplace_back(text);
            script.starts.push_back(d->CurrentFolder());
            if (!script.type.empty()) {
                d->SetDlgItemText(CDirDialog::IDC_PATHEDIT, script.type.c_str());
                d->ChooseTypedFolder();
            }
            if (!d->FolderChosen()) d->EndDialog(IDCANCEL);
        };
    }
    // The movie gets a short tone (made by sox) as its object and is saved.
    bool SaveMovieWithTone() {
        const std::string wave = root + "/tone.wav";
        if (std::system(("sox -n -r 8000 -c 1 -b 16 '" + wave + "' synth 0.1 sine 440").c_str()) != 0) return false;
        return LoadFileAsObject(wave.c_str(), wave.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1) != nullptr &&
               SaveProjekt(movie_);
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
};

// A film backed up into a folder: the chooser asks for it (title 2706) and the
// film is saved there with its media; Cancel, or no display, writes nothing.
TEST_F(FolderChoice, ABackupGoesIntoTheFolderTheUserChose) {
    EXPECT_EQ(&BackupServices(), static_cast<IBackupServices*>(&vidcraft::ProgramBackups()));
    ASSERT_TRUE(SaveMovieWithTone());
    const std::string target = root + "/backup";
    fs::create_directories(target);

    ChooserScript cancel;
    Chooser(cancel);
    EXPECT_EQ(BackupFilmIntoFolderCommand(movie_), E_FAIL);
    EXPECT_EQ(cancel.titles.size(), 1u);
    EXPECT_TRUE(Names(target).empty());

    SetFileDialogsShowWindows([] { return false; });
    EXPECT_EQ(BackupFilmIntoFolderCommand(movie_), E_FAIL);
    EXPECT_EQ(cancel.titles.size(), 1u);  // no window without a display
    SetFileDialogsShowWindows([] { return true; });

    ChooserScript choose{target};
    Chooser(choose);
    EXPECT_EQ(BackupFilmIntoFolderCommand(movie_), S_OK);
    ASSERT_EQ(choose.titles.size(), 1u);
    EXPECT_EQ(choose.titles[0], LoadStringTemp(kStringCreateBackupIn));
    EXPECT_FALSE(choose.titles[0].empty());
    const std::vector<std::string> written = Names(target);
    EXPECT_NE(std::find(written.begin(), written.end(), "tone.wav"), written.end()) << written.size();
    EXPECT_GE(written.size(), 2u);  // the film's file beside its media
}

// A slideshow asks for its folder with its title and the "Path:" label; the
// new movie it needs is the main frame's, which this build lacks: nothing is placed.
TEST_F(FolderChoice, ASlideshowAsksForItsFolderWithTitleAndLabel) {
    EXPECT_EQ(&SlideshowServices(), static_cast<ISlideshowServices*>(&vidcraft::ProgramSlideshows()));
    fs::create_directories(root + "/pictures");
    ChooserScript script{root + "/pictures"};
    Chooser(script);
    EXPECT_EQ(SlideshowFromFolder(), 0);
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.titles[0], "Select directory...");
    EXPECT_EQ(script.labels[0], "Path:");
}

// Media copied from a disc or drive: the chooser opens on the suggested
// folder with title 133 and hands back the folder confirmed.
TEST_F(FolderChoice, CopiedMediaGoToTheFolderTheUserChose) {
    EXPECT_EQ(&CopyInServices(), static_cast<ICopyInServices*>(&vidcraft::ProgramCopyIn()));
    fs::create_directories(root + "/export");
    ChooserScript script{root + "/copies"};  // missing: created once the user agrees
    HeadlessRequesters().Script(RequesterAction::Press(1));
    Chooser(script);
    std::string chosen = "kept";
    EXPECT_TRUE(CopyInServices().ChooseFolder(root + "/export", chosen));
    EXPECT_EQ(chosen, root + "/copies/");
    EXPECT_TRUE(fs::is_directory(root + "/copies"));
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.titles[0], "Select the folder for the copied media...");
    EXPECT_EQ(fs::path(script.starts[0]), fs::path(root + "/export"));

    ChooserScript cancel;
    Chooser(cancel);
    chosen = "kept";
    EXPECT_FALSE(CopyInServices().ChooseFolder(root + "/export", chosen));
    EXPECT_EQ(chosen, "kept");
}

// The plug-in manager's folder browser and preset save dialog are the
// program's. The ways a user reaches them wait for owners this build lacks:
// the search requester goes through the main window, "Add search path" sits
// in the set-up dialog and "Save preset" in the manager dialog, whose window
// layers are not built; so both are asked directly here.
TEST_F(FolderChoice, ThePluginManagersChoosersAreTheProgramsDialogs) {
    using namespace vidcraft::video::vfx;
    EXPECT_EQ(&VideoPluginManagerDialogUi(), static_cast<IVideoPluginManagerDialogUi*>(
                                                 &vidcraft::ProgramVideoPluginManagerChoices()));
    fs::create_directories(root + "/plugins");
    ChooserScript script{root + "/plugins"};
    Chooser(script);
    std::string folder;
    EXPECT_TRUE(VideoPluginManagerDialogUi().BrowseForFolder("Set path for plug-ins search...", folder));
    EXPECT_EQ(folder, root + "/plugins/");
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.titles[0], "Set path for plug-ins search...");

    // A preset is saved through the save dialog, which asks before it overwrites.
    std::vector<std::string> asked;
    AfxSetMessageBoxHandler([&asked](const char* text, UINT, UINT) {
        asked.emplace_back(text);
        return IDNO;
    });
    std::ofstream(root + "/plugins/old.vdp") << "x";
    std::string title;
    CQzFileDialog::OnShown() = [&title](CQzFileDialog& d) {
        CString text;
        d.GetWindowText(text);
        title = text.str();
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, "old.vdp");
        d.SendMessage(WM_COMMAND, IDOK, 0);  // refused: the file exists
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, "new.vdp");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
    };
    std::string path;
    EXPECT_TRUE(VideoPluginManagerDialogUi().ChooseSaveFile(root + "/plugins", "(.vdp)|*.vdp||", path));
    AfxSetMessageBoxHandler(nullptr);
    EXPECT_EQ(path, root + "/plugins/new.vdp");
    EXPECT_EQ(title, "Save File as...");
    EXPECT_EQ(asked.size(), 1u);
}

// "DIR..." of the audio export: the save dialog opens on the path's folder
// with its name and the type's filter; a name typed without an extension gets
// the type's.
TEST_F(FolderChoice, TheAudioExportsFileIsChosenInTheSaveDialog) {
    EXPECT_EQ(&AudioExportServices(), static_cast<IAudioExportServices*>(&vidcraft::ProgramAudioExports()));
    int32_t kind = 0;
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, &kind);
    dialog.OnInitDialog();
    fs::create_directories(root + "/film");
    dialog.SetPath(root + "/film/Trip");
    std::string title, startFolder, startName;
    CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
        CString text;
        d.GetWindowText(text);
        title = text.str();
        startFolder = d.CurrentFolder();
        char name[256] = {};
        ::GetWindowText(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILENAME), name, sizeof name);
        startName = name;
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, "mix");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
    };
    dialog.OnDir();
    EXPECT_EQ(title, "Save File as...");
    EXPECT_EQ(fs::path(startFolder), fs::path(root + "/film"));
    EXPECT_EQ(startName, "Trip");
    EXPECT_EQ(dialog.Path(), root + "/film/mix.wav");

    CQzFileDialog::OnShown() = [](CQzFileDialog& d) { d.EndDialog(IDCANCEL); };
    dialog.OnDir();
    EXPECT_EQ(dialog.Path(), root + "/film/mix.wav");
}

}  // namespace folder_choice_test
