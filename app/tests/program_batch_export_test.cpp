// "Batch conversion..." in the program itself: a movie of two clips made by
// the test; the command asks whether the objects or the movie are exported,
// "Objects in the movie" queues one entry per object, "Start processing" in
// the configuration dialog runs them, and the run writes one
// MP4 per object through the export engine, listed afterwards one row each
// in the result list window. Cancelled in the configuration dialog, the
// batch answers that nothing ran.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/commands/batch_conversion.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/usage/feature_use.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/import/load_file_as_object.h"
#include "platform/fs/tests/command_output.h"
#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace program_batch_export_test {

namespace fs = std::filesystem;

constexpr UINT kBatchConversion = 35407;

// Runs a step when a window of its title is first activated (the main window
// comes back in between, so steps go by title, not by order).
class TitledSteps {
public:
    TitledSteps() { hook_ = ::SetWindowsHookEx(WH_CBT, &TitledSteps::Hook, nullptr, 0); }
    ~TitledSteps() {
        ::UnhookWindowsHookEx(hook_);
        steps.clear();
    }
    static inline std::map<std::string, std::function<void(HWND)>> steps;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            const HWND hwnd = reinterpret_cast<HWND>(wParam);
            char title[128] = {};
            ::GetWindowText(hwnd, title, sizeof title);
            const auto found = steps.find(title);
            if (found != steps.end()) {
                auto step = std::move(found->second);
                steps.erase(found);
                step(hwnd);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
};

TEST(ProgramBatchExport, TheObjectsOfTheMovieBecomeOneFileEach) {
    if (!command_output::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed to make the test's clips";
    const fs::path folder = fs::temp_directory_path() / ("program-batch-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string clip = (folder / "clip.mp4").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi "
                           "-i sine=frequency=440:sample_rate=48000:duration=1 -c:v libx264 -preset ultrafast "
                           "-pix_fmt yuv420p -c:a aac -shortest '" + clip + "'").c_str()),
              0);
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    std::vector<std::string> written;
    {
        program_test::ProgramRun program;
        RestartModulePool();
        ASSERT_TRUE(program.app.InitInstance()) << program.err.str();
        const HWND frame = GetMainFrameHwnd();
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        movie->pi_FrameRate = 25.0;
        movie->pi_Res[0] = 160;
        movie->pi_Res[1] = 120;
        movie->pi_AspectRatio = 4.0 / 3.0;
        PlayListEntry* first = LoadFileAsObject(clip.c_str(), clip.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(LoadFileAsObject(clip.c_str(), clip.c_str(), 0, first->ple_EndZeit, movie, 2, 1, 0, 0, -1), nullptr);
        std::string outFolder = ProjectLookupServices().GetFolderByType(7, movie);
        if (outFolder.empty()) outFolder = movie->pi_DirName;
        vidcraft::ResetFeatureUseStatistics();
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        HeadlessRequesterUi requester;
        SetRequesterUi(&requester);
        requester.Script(RequesterAction::Press(2));
        // The result list window: its rows, then OK.
        std::vector<std::string> rows;
        modal_script::Later later;
        bool configured = false;
        TitledSteps::steps["Batch conversion"] = [&configured](HWND d) {
            // The configuration dialog with the two tasks: "Start processing".
            configured = ::SendMessage(::GetDlgItem(d, 196), LB_GETCOUNT, 0, 0) == 2;
            modal_script::Later::Post([d] { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
        };
        TitledSteps::steps["Results of batch processing"] = [&rows](HWND d) {
            const HWND list = ::GetDlgItem(d, 8385);
            const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char row[1024] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                rows.emplace_back(row);
            }
            modal_script::Later::Post([d] { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
        };
        TitledSteps hook;
        ::SendMessage(frame, WM_COMMAND, kBatchConversion, 0);
        EXPECT_TRUE(configured);
        ASSERT_EQ(requester.Shown().size(), 1u);
        EXPECT_EQ(requester.Shown()[0].buttons, (std::vector<std::string>{"Multiple movies", "Objects in the movie"}));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        // One row per object, each a success.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].rfind("1. Export successful.: object 1 of ", 0), 0u) << rows[0];
        EXPECT_EQ(rows[1].rfind("2. Export successful.: object 2 of ", 0), 0u) << rows[1];
        EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofItemsSuccessfulExported"), 1);
        EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsModeOpenVipObjects"), 1);
        for (const auto& item : fs::directory_iterator(outFolder))
            if (item.path().extension() == ".mp4" && item.path() != fs::path(clip) &&
                item.path().filename().string().rfind("clip", 0) == 0)
                written.push_back(item.path().string());
        // The batch answers its result: Cancel in the configuration dialog runs nothing.
        requester.Script(RequesterAction::Press(2));
        TitledSteps::steps["Batch conversion"] = [](HWND d) {
            modal_script::Later::Post([d] { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
        };
        EXPECT_EQ(RunBatchConversion(true, movie), static_cast<HRESULT>(0x80040001));
        EXPECT_EQ(RunBatchConversion(true, nullptr), E_INVALIDARG);
        SetRequesterUi(nullptr);
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    ASSERT_EQ(written.size(), 2u);
    if (command_output::HaveProgram("ffprobe")) {
        for (const std::string& path : written) {
            const std::string frames = command_output::Output(
                "ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=codec_name,width,nb_read_frames "
                "-of csv=p=0 '" + path + "'");
            EXPECT_EQ(frames, "h264,160,25\n") << path;
        }
    } else {
        std::printf("ffprobe is not installed: the two files are not read back\n");
    }
    for (const std::string& path : written) fs::remove(path);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace program_batch_export_test
