// A picture object edited in the outside photo editor, in the program itself:
// "Edit image object" hands the selected picture's file to the editor the
// settings name, and when the main window is activated again after the
// editor wrote the file, the changed picture is loaded anew and plays in the
// object in place of the old media.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/edited_media/external_editing.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "core/files/path_helpers.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/import/scanner.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/image/picture_file.h"
#include "platform/ui/message_queue.h"

namespace program_picture_edit_test {

namespace fs = std::filesystem;

constexpr UINT kEditImageObject = 33213;

void SavePicture(const std::string& path, int width, int height, uint8_t shade) {
    vidcraft::image::Picture p;
    p.width = width;
    p.height = height;
    p.layout = vidcraft::image::Layout::Bgr24;
    p.stride = static_cast<size_t>((width * 3 + 3) & ~3);
    p.pixels.assign(p.stride * static_cast<size_t>(height), shade);
    ASSERT_EQ(vidcraft::image::SaveBmpFile(path, p), vidcraft::image::Status::Ok);
}

bool WaitFor(const std::string& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

// What the editor leaves in the picture's file: a picture of another size,
// or bytes that are no picture at all (the old picture stays then).
struct EditorResult {
    const char* what;
    bool picture;
};

TEST(ProgramPictureEdit, APictureChangedInThePhotoEditorPlaysInItsObjectAfterTheWindowIsActivatedAgain) {
    for (const EditorResult c : {EditorResult{"a picture", true}, EditorResult{"no picture", false}}) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::temp_directory_path() / ("picture-edit-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::string picture = (folder / "holiday.bmp").string();
        const std::string edited = (folder / "edited.bmp").string();
        const std::string done = (folder / "editor.done").string();
        SavePicture(picture, 16, 8, 0x20);
        if (c.picture)
            SavePicture(edited, 40, 30, 0xC0);
        else
            std::ofstream(edited) << "not a picture";
        // The editor writes its result a moment after it started, as a person would.
        const std::string editor = (folder / "photo-editor.sh").string();
        std::ofstream(editor) << "#!/bin/sh\nsleep 0.3\ncp '" << edited << "' \"$1\"\ntouch '" << done << "'\n";
        fs::permissions(editor, fs::perms::owner_all);
        program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n[Paths]\nExternalProgramName1=" + editor +
                                               "\n");
        {
            program_test::ProgramRun program;
            ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
            const HWND frame = GetMainFrameHwnd();
            ASSERT_NE(frame, nullptr);
            // The picture on the first track of the movie the program opened, selected.
            PlayListEntry* object = InsertScannedPicture(GetCurrentPI(), picture, false);
            ASSERT_NE(object, nullptr);
            object->ple_Flags |= PLE_SELECTED;
            ProjektInfo* before = object->ple_Projekt;
            SampleInfo* beforeSample = object->ple_SampleInfo;
            ASSERT_NE(before, nullptr);
            const int32_t usersBefore = beforeSample->si_Users;
            message_box_test::RecordingMessageBoxUi boxes;
            SetMessageBoxUi(&boxes);

            ::SendMessage(frame, WM_COMMAND, kEditImageObject, 0);
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
            EXPECT_NE(before->pi_Flags2 & edited_media::kMediaEditedExternally, 0u);
            const int64_t marked = edited_media::EditFileTimeOf(object);
            EXPECT_NE(marked, 0);
            // Activated before the editor wrote anything: nothing changes.
            ::SendMessage(frame, WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_EQ(object->ple_Projekt, before);
            ASSERT_TRUE(WaitFor(done));

            ::SendMessage(frame, WM_ACTIVATE, WA_CLICKACTIVE, 0);
            ProjektInfo* after = object->ple_Projekt;
            if (c.picture) {
                ASSERT_NE(after, before);
                EXPECT_EQ(MakePathStr(after->pi_DirName, after->pi_FileName), picture);
                EXPECT_EQ(after->pi_Flags2 & edited_media::kMediaEditedExternally, 0u);
                EXPECT_NE(object->ple_SampleInfo, beforeSample);
                EXPECT_EQ(beforeSample->si_Users, usersBefore - 1);
                EXPECT_EQ(after->pi_Res[0], 40) << after->pi_Res[0] << "x" << after->pi_Res[1];
                EXPECT_EQ(after->pi_Res[1], 30);
            } else {
                // The old media stays; the change is noted, so it is not tried again.
                EXPECT_EQ(after, before);
                EXPECT_EQ(object->ple_SampleInfo, beforeSample);
                EXPECT_GT(edited_media::EditFileTimeOf(object), marked);
            }
            // The change was taken once: activating again keeps what is there.
            ::SendMessage(frame, WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_EQ(object->ple_Projekt, after);

            SetMessageBoxUi(nullptr);
            program.app.ExitInstance();
        }
        // The marks went with the main window.
        EXPECT_FALSE(edited_media::HasEditFileTimes());
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

}  // namespace program_picture_edit_test
