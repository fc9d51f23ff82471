// "Single frame as JPEG..." and "Single frame as BMP..." in the program
// itself: a two-second movie made by the test (red for its first second,
// blue for its second) is exported through the commands with the play
// cursor in either second; the save dialog is given the file, and the
// written picture decodes to the movie's size in that second's colour.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/export/module_pool.h"
#include "export/export_movie.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "platform/fs/tests/command_output.h"
#include "platform/ui/window.h"

namespace program_frame_export_test {

namespace fs = std::filesystem;

// One program run serves both commands. Each case moves the play cursor, hooks the file dialog,
// sends the command and decodes the written picture to check its size and centre pixel. The hook
// runs inside SendMessage, so it is installed before the call and removed after it.
TEST(ProgramFrameExport, TheSingleFrameCommandsWriteThePictureAtThePlayCursor) {
    if (!command_output::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed to make the movie";
    const fs::path folder = fs::temp_directory_path() / ("program-frame-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "red-blue.mp4").string();
    // At 25 frames a second, frame 24 (0.96 s) is still red and frame 25 (1.0 s) is the first blue
    // one.
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i \"color=s=320x240:r=25:d=2,format=rgb24,"
                             "geq=r='255*lt(T\\,1)':g=0:b='255*gte(T\\,1)'\" -c:v libx264 -preset ultrafast "
                             "-crf 10 -pix_fmt yuv420p '" + source + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    struct Case {
        UINT command;
        int32_t cursor;  // samples at 48 kHz
        const char* name;
        bool red;        // the colour of the cursor's second
    };
    // 72000 / 48000 is 1.5 s, in the blue second; 24000 / 48000 is 0.5 s, in the red one. Both lie
    // half a second from the colour change, so an error of a frame or two does not alter the
    // result.
    const Case cases[] = {
        {kExportFrameAsJpegCommand, 72000, "second.jpg", false},
        {kExportFrameAsBitmapCommand, 24000, "first.bmp", true},
    };
    program_test::ProgramRun program;
    RestartModulePool();
    ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
    const HWND frame = GetMainFrameHwnd();
    ProjektInfo* movie = GetCurrentPI();
    ASSERT_NE(movie, nullptr);
    // The movie takes the clip's own rate, size and shape, so the 320 x 240 checked below is the
    // size of both.
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 320;
    movie->pi_Res[1] = 240;
    movie->pi_AspectRatio = 4.0 / 3.0;
    ASSERT_NE(LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);
    message_box_test::RecordingMessageBoxUi boxes;
    SetMessageBoxUi(&boxes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (folder / c.name).string();
        SetPlayCursorKeepingRange(movie, c.cursor);
        std::vector<std::string> titles;
        SetFileDialogsShowWindows([] { return true; });
        // The hook holds references to out and titles, which live for one pass of the loop only;
        // it must be cleared before the pass ends.
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, out.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // Without a chosen file after OK the dialog is cancelled, so SendMessage can return
            // and the checks below fail instead of the test waiting forever.
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
        ::SendMessage(frame, WM_COMMAND, c.command, 0);
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        // Comparing the whole list also proves that the command showed exactly one file dialog.
        EXPECT_EQ(titles, std::vector<std::string>{"Export movie..."});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        ASSERT_TRUE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out + ".part"));
        uint32_t flags = 0;
        IQZVideoFrame* picture = vidcraft::video::LoadPictureAsVideoFrame(out, &flags);
        ASSERT_NE(picture, nullptr) << "the picture does not decode";
        const BitmapInfoHeader* h = picture->GetBitmapInfoHeader();
        EXPECT_EQ(h->biWidth, 320);
        // The sign of a bitmap's height gives only its row order, positive for bottom-up, so the
        // size is compared without it.
        EXPECT_EQ(std::abs(h->biHeight), 240);
        const int bytes = h->biBitCount / 8;
        // Bitmap rows are padded to a multiple of four bytes: at 24 bits, 320 * 3 = 960 needs no
        // padding.
        const size_t stride = (static_cast<size_t>(h->biWidth) * bytes + 3) / 4 * 4;
        // Row 120, column 160 is the middle in either row order; at 24 bits its offset is 120 *
        // 960 + 480 = 115680.
        const uint8_t* centre = picture->GetBits() + 120 * stride + 160 * static_cast<size_t>(bytes);
        // Blue, green, red.
        EXPECT_GT(c.red ? centre[2] : centre[0], 200) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        // The limits of 200 and 60 leave room for the colour shifts of lossy coding, in the H.264
        // source and in the JPEG.
        EXPECT_LT(c.red ? centre[0] : centre[2], 60) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        EXPECT_LT(centre[1], 60);
        picture->Release();
    }
    // The movie is as it was.
    EXPECT_EQ(movie->pi_FrameRate, 25.0);
    SetMessageBoxUi(nullptr);
    program.app.ExitInstance();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace program_frame_export_test
