// "Export movie information as EDL..." in the program itself: the command
// opens "Create EDL" over the main window, and what the user confirms there
// is written as the EDL of the movie's sound objects.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "app_dialogs_resource_ids.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/import/load_file_as_object.h"
#include "platform/ui/window_tree.h"

namespace program_edl_export_test {

namespace fs = std::filesystem;
namespace ids = app_dialogs_ids;

// One test takes the menu command through its whole path: WM_COMMAND goes to the main window, a
// modal script fills in and confirms the dialog while that SendMessage is still running, and the
// written file is then read back. The script leaves the caption and owner it saw in locals, which
// are checked once the call has returned.
constexpr UINT kExportEdl = 35237;

TEST(ProgramEdlExport, TheCommandOpensTheDialogAndOkWritesTheMoviesEdl) {
    const fs::path folder = fs::temp_directory_path() / ("program-edl-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string voice = (folder / "voice.wav").string();
    // At four bytes a stereo frame, 4410 frames of silence last 0.1 s at 44100 Hz.
    play_test::WriteWav(voice, 44100, 2, std::string(4410 * 4, '\0'));
    const std::string edl = (folder / "cut.edl").string();
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    {
        program_test::ProgramRun program;
        ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
        const HWND frame = GetMainFrameHwnd();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(LoadFileAsObject(voice.c_str(), voice.c_str(), 0, 0, GetCurrentPI(), 2, 1, 0, 0, -1), nullptr);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        char caption[64] = {};
        HWND owner = nullptr;
        {
            // The script has to exist before the command is sent, because SendMessage returns only
            // when the modal dialog has closed.
            modal_script::Later later;
            modal_script::Script script({[&](HWND d) {
                ::GetWindowText(d, caption, sizeof caption);
                owner = ::GetWindow(d, GW_OWNER);
                ::SetWindowText(::GetDlgItem(d, ids::IDC_EDL_FILE), edl.c_str());
                // The sound objects only: no video to render.
                modal_script::Click(d, ids::IDC_EDL_EXPORT_VIDEO);
                // OK is posted rather than pressed here, so this callback returns before the
                // dialog closes; d is captured by value because the posted call outlives it.
                modal_script::Later::Post([d] { modal_script::Press(d, IDOK); });
            }});
            ::SendMessage(frame, WM_COMMAND, kExportEdl, 0);
        }
        EXPECT_STREQ(caption, "Create EDL");
        EXPECT_EQ(owner, frame);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        std::ifstream in(edl);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The closing quote ties AUDIO to the end of the path, whatever folder precedes it.
        EXPECT_NE(text.find("voice.wav\" AUDIO"), std::string::npos) << text;
        // The recorder is a local of this block, so the pointer to it is cleared before the block
        // ends.
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace program_edl_export_test
