// "Create EDL" as a window on the headless screen in the shipped skin: the
// check boxes enable their radio pairs, the file choice fills the edit, OK
// writes the EDL and stores the options, a folder that cannot be made keeps
// the dialog open with its message, and Cancel exports nothing.

#include "app/dialogs/edl/edl_export_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app_dialogs_resource_ids.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/projects/project_save_services.h"

namespace edl_export_dialog_test {

namespace ids = app_dialogs_ids;
using modal_script::Click;
using modal_script::Press;

// Answers the file dialog from a preset path. An empty choice acts as a cancelled dialog: it
// returns 0 and leaves path untouched. asked counts cancelled calls too.
class ChosenFile : public IProjektSaveServices {
public:
    int ShowFileDialogById(std::string& path, long, const std::string&, const std::string&, long, int) override {
        ++asked;
        if (choice.empty()) return 0;
        path = choice;
        return 1;
    }
    std::string choice;
    int asked = 0;
};

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::string Text(HWND dialog, int id) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// Gives each test a movie with one sound object, the skin and controls, and an owner window. The
// services and message boxes are registered as pointers to members, so TearDown takes them out
// before the fixture goes, undoing SetUp in reverse order.
class EdlExportDialog : public load_test::AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        // Clears stored settings, so that a later read with default -1 shows whether this test's
        // dialog wrote any.
        InMemoryAppServices().Reset();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        SetProjektSaveServices(&files_);
        SetMessageBoxUi(&boxes_);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
        movie_->pi_Size = 44100;
        // This object's file name is what the first test looks for in the written EDL.
        ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
        std::filesystem::create_directories(TempPath("out"));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        SetMessageBoxUi(nullptr);
        SetProjektSaveServices(nullptr);
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        InMemoryAppServices().Reset();
        AddFileFixture::TearDown();
    }
    // Runs the dialog with one scripted step, user, which receives the dialog's window. Both
    // helpers stay alive until the modal call has returned, and the caller's locals do too, so the
    // steps may capture them by reference.
    INT_PTR Run(std::function<void(HWND)> user) {
        modal_script::Later later;
        modal_script::Script script({std::move(user)});
        return RunEdlExportDialog(movie_, &owner_);
    }

    CWnd owner_;
    ChosenFile files_;
    message_box_test::RecordingMessageBoxUi boxes_;
};

TEST_F(EdlExportDialog, TheCheckBoxesEnableTheirChoicesAndOkWritesTheEdlWithTheOptionsKept) {
    const std::string edl = TempPath("out") + "/cut.edl";
    std::vector<bool> seen;
    const INT_PTR result = Run([&](HWND d) {
        // The defaults: both kinds exported, the video rendered, the sound objects handed over.
        seen = {Checked(d, ids::IDC_EDL_EXPORT_VIDEO), Checked(d, ids::IDC_EDL_RENDER_VIDEO),
                Checked(d, ids::IDC_EDL_EXPORT_AUDIO), Checked(d, ids::IDC_EDL_KEEP_AUDIO),
                Enabled(d, ids::IDC_EDL_RENDER_VIDEO), Enabled(d, ids::IDC_EDL_MIX_AUDIO)};
        // The skinned buttons lie inside the dialog, below its last option.
        RECT client{}, ok{}, cancel{}, handOver{};
        ::GetClientRect(d, &client);
        ::GetWindowRect(::GetDlgItem(d, IDOK), &ok);
        ::GetWindowRect(::GetDlgItem(d, IDCANCEL), &cancel);
        ::GetWindowRect(::GetDlgItem(d, ids::IDC_EDL_HAND_OVER), &handOver);
        // GetWindowRect gives screen coordinates, so the client corner is converted before the
        // buttons are compared with it.
        POINT corner{client.right, client.bottom};
        ::ClientToScreen(d, &corner);
        // Seventh entry: OK starts no higher than the hand-over box ends, Cancel lies to the right
        // of OK, and Cancel's right and bottom edges stay within the client area.
        seen.push_back(ok.top >= handOver.bottom && cancel.left >= ok.right && cancel.right <= corner.x &&
                       cancel.bottom <= corner.y);
        ::SetWindowText(::GetDlgItem(d, ids::IDC_EDL_FILE), edl.c_str());
        // The box starts checked, so this click turns video export off. The path is already in the
        // edit, so the handler reads it into the options and writes it back.
        Click(d, ids::IDC_EDL_EXPORT_VIDEO);
        // Queued behind the click, so the radios are looked at after the handler has run; OK is
        // pressed only once they have been recorded.
        modal_script::Later::Post([d, &seen] {
            seen.push_back(Enabled(d, ids::IDC_EDL_RENDER_VIDEO));
            seen.push_back(Enabled(d, ids::IDC_EDL_KEEP_VIDEO));
            seen.push_back(Enabled(d, ids::IDC_EDL_KEEP_AUDIO));
            Press(d, IDOK);
        });
    });
    EXPECT_EQ(result, IDOK);
    // Six starting states, the layout check, then the three states after the click: both video
    // radios off, the audio radio still on.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true, true, true, false, false, true}));
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].text;
    std::ifstream in(edl);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing quote before AUDIO ties the match to the end of the file name in an audio entry.
    EXPECT_NE(text.find("voice.wav\" AUDIO"), std::string::npos) << text;
    // Audio exported, its objects handed over, the video left out (its radio stays "render").
    EXPECT_EQ(AppServices().GetIniInt("system", "EDLExportDialogFlags", -1), int(kEdlExportAudio | kEdlRenderVideo));
}

TEST_F(EdlExportDialog, AFolderThatCannotBeMadeKeepsTheDialogOpenAndCancelExportsNothing) {
    // A plain file takes the place of a parent folder, so the folder "inside" cannot be created
    // beneath it. The temporary stream closes at the end of the statement, leaving the file on
    // disk before the dialog runs.
    std::ofstream(TempPath("out/plain-file")) << "x";
    const std::string impossible = TempPath("out/plain-file/inside/cut.edl");
    const INT_PTR result = Run([&](HWND d) {
        ::SetWindowText(::GetDlgItem(d, ids::IDC_EDL_FILE), impossible.c_str());
        Press(d, IDOK);
        // Still open after the refused OK: the user gives up.
        modal_script::Later::Post([d] { Press(d, IDCANCEL); });
    });
    EXPECT_EQ(result, IDCANCEL);
    // Exactly one message: the refused OK reports once and Cancel adds none.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("Cannot create directory"), std::string::npos) << boxes_.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(TempPath("out/cut.edl")));
    // The default -1 comes back, so neither the refused OK nor Cancel stored the option flags.
    EXPECT_EQ(AppServices().GetIniInt("system", "EDLExportDialogFlags", -1), -1);
}

TEST_F(EdlExportDialog, TheChoiceButtonsFillTheirEditsAndTheEditorPathIsKeptAtOnce) {
    std::string file, editor;
    const INT_PTR result = Run([&](HWND d) {
        files_.choice = TempPath("out") + "/chosen.edl";
        Click(d, ids::IDC_EDL_CHOOSE_FILE);
        // One fake answers both buttons, so its choice may change only after the first click has
        // been handled. Hence the nesting: each level reads the edit filled by the click before
        // it, then sets up the next.
        modal_script::Later::Post([&, d] {
            file = Text(d, ids::IDC_EDL_FILE);
            files_.choice = "/opt/halvory/halvory";
            Click(d, ids::IDC_EDL_CHOOSE_EDITOR);
            modal_script::Later::Post([&, d] {
                editor = Text(d, ids::IDC_EDL_EDITOR);
                Press(d, IDCANCEL);
            });
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    // One question for each button; reading and showing the controls asks for nothing.
    EXPECT_EQ(files_.asked, 2);
    EXPECT_EQ(file, TempPath("out") + "/chosen.edl");
    EXPECT_EQ(editor, "/opt/halvory/halvory");
    // Stored although the dialog ended with Cancel, so the choice itself saves the editor path,
    // without waiting for OK.
    EXPECT_EQ(AppServices().GetIniText("Paths", "FileNameForHalvory", ""), "/opt/halvory/halvory");
    // Choosing a name creates no file; the EDL would be written only by OK.
    EXPECT_FALSE(std::filesystem::exists(TempPath("out/chosen.edl")));
}

// Needs no fixture: the null movie is turned away before a dialog is built, so neither skin nor
// owner window is used.
TEST(EdlExportDialogCommand, WithoutAMovieNothingOpens) { EXPECT_EQ(RunEdlExportDialog(nullptr, nullptr), 0); }

}  // namespace edl_export_dialog_test
