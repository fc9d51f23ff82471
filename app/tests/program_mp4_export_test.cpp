// "Export movie..." in the program itself: a ten-second movie made by the test
// (colour bars with the frame number as eight white or black blocks along the
// top, a 1 kHz tone with a click at the start of every second) is exported
// through the File menu's command into an MP4 the save dialog was given.
// ffprobe and ffmpeg read it back: H.264 High in yuv420p and AAC-LC at
// 48 kHz stereo, the index before the media data, every frame of the range, frames 0, 1 and the last showing
// their numbers, the clicks on their seconds' frames, sound and pictures of
// the same length. The movie's two chapter markers begin the file's chapters.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/usage/feature_use.h"
#include "platform/base/tests/file_bytes.h"
#include "platform/fs/tests/command_output.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"

namespace program_mp4_export_test {

namespace fs = std::filesystem;

constexpr UINT kExportMovie = 34846;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 250;

using command_output::Output;
bool Have(const char* program) { return command_output::HaveProgram(program); }

// The number the frame's top blocks show: block b (of eight, left to right) white for bit b.
int FrameNumberOf(const std::string& path, int frame) {
    const std::string rgb = Output("ffmpeg -v error -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(frame) +
                                   ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
    if (rgb.size() != static_cast<size_t>(kWidth * kHeight * 3)) return -1;
    int number = 0;
    for (int b = 0; b < 8; ++b) {
        const int x = (2 * b + 1) * kWidth / 16;
        const auto green = static_cast<unsigned char>(rgb[static_cast<size_t>((12 * kWidth + x) * 3 + 1)]);
        if (green > 128) number |= 1 << b;
    }
    return number;
}

double Number(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + "=");
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size() + 1);
}

TEST(ProgramMp4Export, TheFileMenusExportWritesAnMp4ThatPlaysEverywhere) {
    if (!Have("ffmpeg") || !Have("ffprobe")) GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    const fs::path folder = fs::temp_directory_path() / ("program-mp4-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "bars.mp4").string();
    // Bars, the frame number's bits along the top, the tone with a 2 ms click each second.
    const std::string make =
        "ffmpeg -v error -nostdin -y -f lavfi -i smptebars=size=320x240:rate=25:duration=10 "
        "-f lavfi -i \"aevalsrc='0.2*sin(2*PI*1000*t)+if(lt(mod(t\\,1)\\,0.002)\\,0.7\\,0)':s=48000:d=10:c=stereo\" "
        "-vf \"format=rgb24,geq=r='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,r(X\\,Y))':"
        "g='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,g(X\\,Y))':"
        "b='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,b(X\\,Y))'\" "
        "-c:v libx264 -preset ultrafast -crf 10 -pix_fmt yuv420p -c:a aac -b:a 256k -shortest '" + source + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const std::string out = (folder / "exported.mp4").string();
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    {
        program_test::ProgramRun program;
        // An earlier program run of this process emptied the module pool at its exit.
        RestartModulePool();
        ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
        const HWND frame = GetMainFrameHwnd();
        ASSERT_NE(frame, nullptr);
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        movie->pi_FrameRate = 25.0;
        movie->pi_Res[0] = kWidth;
        movie->pi_Res[1] = kHeight;
        movie->pi_AspectRatio = 4.0 / 3.0;
        ASSERT_NE(LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);
        // Two chapter markers: the file's chapters run from the start to the first, from each to the
        // next, and from the last to the end.
        for (int32_t at : {96000, 312000}) {
            CursorDescription chapter{at, 0, 0x7FFF, -0x8000, "Chapter"};
            ASSERT_NE(NewCursorEntry(movie, MARKER_CHAPTER, &chapter, nullptr), nullptr);
        }
        vidcraft::ResetFeatureUseStatistics();
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        std::vector<std::string> titles;
        SetFileDialogsShowWindows([] { return true; });
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, out.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
        ::SendMessage(frame, WM_COMMAND, kExportMovie, 0);
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        EXPECT_EQ(titles, std::vector<std::string>{"Export movie..."});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        // The movie is as it was; the export is counted by its kind and size.
        EXPECT_EQ(movie->pi_FrameRate, 25.0);
        EXPECT_EQ(vidcraft::FeatureUseCount("EXPORT_TYPES", "mp4@320x240"), 1);
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    ASSERT_TRUE(fs::exists(out));
    const std::string video = Output("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                     "stream=codec_name,profile,pix_fmt,width,height,nb_read_frames,duration "
                                     "-of default=nw=1 '" + out + "'");
    EXPECT_NE(video.find("codec_name=h264"), std::string::npos) << video;
    EXPECT_NE(video.find("profile=High"), std::string::npos) << video;
    EXPECT_NE(video.find("pix_fmt=yuv420p"), std::string::npos) << video;
    EXPECT_NE(video.find("width=320\nheight=240"), std::string::npos) << video;
    EXPECT_NE(video.find("nb_read_frames=" + std::to_string(kFrames)), std::string::npos) << video;
    const std::string audio = Output("ffprobe -v error -select_streams a:0 -show_entries "
                                     "stream=codec_name,profile,sample_rate,channels,duration -of default=nw=1 '" +
                                     out + "'");
    EXPECT_NE(audio.find("codec_name=aac\nprofile=LC\nsample_rate=48000\nchannels=2"), std::string::npos) << audio;
    EXPECT_LT(std::abs(Number(video, "duration") - Number(audio, "duration")), 1.0 / 25) << video << audio;
    EXPECT_EQ(Output("ffmpeg -v error -i '" + out + "' -f null - 2>&1"), "");
    EXPECT_EQ(Output("ffprobe -v error -show_entries chapter=start_time,end_time -of csv=p=0 '" + out + "'"),
              "0.000000,2.000000\n2.000000,6.500000\n6.500000,10.000000\n");
    // The index comes before the media data: a player starts at once.
    const std::string bytes = test_files::ReadFileBytes(out);
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_EQ(FrameNumberOf(out, 0), 0);
    EXPECT_EQ(FrameNumberOf(out, 1), 1);
    EXPECT_EQ(FrameNumberOf(out, kFrames - 1), kFrames - 1);
    EXPECT_EQ(FrameNumberOf(out, 137), 137);
    // Each second's click begins within that second's first frame.
    const std::string pcm = Output("ffmpeg -v error -i '" + out + "' -ac 1 -f s16le -ar 48000 - 2>/dev/null");
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.data());
    const size_t count = pcm.size() / 2;
    for (int second = 1; second < 10; ++second) {
        size_t first = 0;
        for (size_t i = static_cast<size_t>(second) * 48000 - 960; i < count && i < static_cast<size_t>(second) * 48000 + 4800; ++i)
            if (std::abs(samples[i]) > 0.5 * 32767) {
                first = i;
                break;
            }
        EXPECT_GE(first, static_cast<size_t>(second) * 48000 - 96) << "second " << second;
        EXPECT_LT(first, static_cast<size_t>(second) * 48000 + 1920) << "second " << second;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Escape held while the main window is in front asks "Really cancel that
// export?": No lets the export finish, Yes ends it with no file and no message.
TEST(ProgramMp4Export, EscapeAsksAndYesCancelsWithoutAFile) {
    if (!Have("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed for this test";
    const fs::path folder = fs::temp_directory_path() / ("program-mp4-cancel-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "bars.mp4").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i smptebars=size=320x240:rate=25:duration=4 -f lavfi "
                           "-i sine=frequency=1000:sample_rate=48000:duration=4 -c:v libx264 -preset ultrafast "
                           "-pix_fmt yuv420p -c:a aac -shortest '" + source + "'").c_str()),
              0);
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    struct Case {
        int answer;  // 1 Yes, 2 No
        bool written;
    };
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        const std::string out = (folder / ("answer" + std::to_string(c.answer) + ".mp4")).string();
        RestartModulePool();
        program_test::ProgramRun program;
        ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
        const HWND frame = GetMainFrameHwnd();
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        movie->pi_FrameRate = 25.0;
        movie->pi_Res[0] = kWidth;
        movie->pi_Res[1] = kHeight;
        ASSERT_NE(LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        HeadlessRequesterUi requester;
        SetRequesterUi(&requester);
        requester.Script(RequesterAction::Press(c.answer));
        SetFileDialogsShowWindows([] { return true; });
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, out.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
            // The export starts with Escape held over the program's own window.
            SetForegroundWindow(frame);
            plat::ui::SetKeyDown(VK_ESCAPE, true);
        };
        // After the answer the export waits for the key to be let go: it is, once the question was asked.
        std::thread release([&requester] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (requester.Shown().empty() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            plat::ui::SetKeyDown(VK_ESCAPE, false);
        });
        ::SendMessage(frame, WM_COMMAND, kExportMovie, 0);
        release.join();
        plat::ui::SetKeyDown(VK_ESCAPE, false);
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        ASSERT_EQ(requester.Shown().size(), 1u) << c.answer;
        EXPECT_EQ(requester.Shown()[0].text, "Really cancel that export?");
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_EQ(fs::exists(out), c.written) << c.answer;
        EXPECT_FALSE(fs::exists(out + ".part"));
        SetRequesterUi(nullptr);
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace program_mp4_export_test
