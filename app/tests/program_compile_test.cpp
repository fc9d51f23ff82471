// "Compile audio and video" in the program itself: a movie made of a real
// two-second clip (video and sound), a marked second in its middle; the
// command, run as the main window's command, renders that second into the
// QZV file the save dialog was given, cuts it out of the clip's tracks and
// puts the compiled clip there on the first two empty tracks, its picture
// above its sound (written beside it, never over a file of the user's). One
// Undo gives the movie back as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/program_start.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/undo/undo_history.h"
#include "platform/fs/tests/command_output.h"

namespace program_compile_test {

namespace fs = std::filesystem;

constexpr UINT kCompileAudioAndVideo = 34419;

struct Piece {
    int32_t track, start, end;
    std::string file;
    bool operator==(const Piece&) const = default;
};
std::vector<Piece> Pieces(ProjektInfo* movie) {
    std::vector<Piece> pieces;
    for (int32_t t = 0; t < movie->pi_SampleInfoCount; ++t)
        for (auto* ple = ListFirstAs<PlayListEntry>(&GetTrack(movie, t)->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs<PlayListEntry>(ple))
            pieces.push_back({t, ple->ple_StartZeit, ple->ple_EndZeit,
                              ple->ple_Projekt != nullptr ? fs::path(ple->ple_Projekt->pi_FileName).extension().string()
                                                          : std::string()});
    return pieces;
}
std::string Describe(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& p : pieces)
        text += std::to_string(p.track) + ":" + std::to_string(p.start) + "-" + std::to_string(p.end) + p.file + " ";
    return text;
}

TEST(ProgramCompile, AMarkedRangeBecomesOneClipOnTheFirstEmptyTracksAndOneUndoTakesItBack) {
    if (!command_output::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed to make the test's clip";
    const fs::path folder = fs::temp_directory_path() / ("program-compile-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string clip = (folder / "clip.mp4").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi "
                           "-i sine=frequency=440:sample_rate=48000:duration=2 -c:v libx264 -preset ultrafast "
                           "-pix_fmt yuv420p -c:a aac -shortest '" + clip + "'").c_str()),
              0);
    const std::string out = (folder / "compiled.qzv").string();
    // A file of the user's where the clip's sound would go: it stays as it is.
    const std::string usersWav = (folder / "compiled.wav").string();
    std::ofstream(usersWav) << "the user's own";
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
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
        ASSERT_NE(LoadFileAsObject(clip.c_str(), clip.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);
        CreateUndoSnapshot(movie);
        SetChangeCount(movie, 0);
        const std::vector<Piece> before = Pieces(movie);
        ASSERT_FALSE(before.empty());
        const int32_t second = movie->pi_Periods;
        movie->pi_RangeInfo.ri_Left = second / 2;
        movie->pi_RangeInfo.ri_Right = second / 2 + second;
        // Every track the clip used keeps its pieces before and after the range.
        int32_t lastUsed = 0;
        for (const Piece& p : before) lastUsed = std::max(lastUsed, p.track);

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
        ::SendMessage(frame, WM_COMMAND, kCompileAudioAndVideo, 0);
        CQzFileDialog::OnShown() = nullptr;
        SetFileDialogsShowWindows(nullptr);
        EXPECT_EQ(titles.size(), 1u);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_TRUE(fs::exists(out));
        std::ifstream usersFile(usersWav);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(usersFile)), std::istreambuf_iterator<char>()), "the user's own");

        const std::vector<Piece> after = Pieces(movie);
        std::vector<Piece> compiled, kept;
        for (const Piece& p : after) (p.file == ".qzv" || p.file == ".wav" ? compiled : kept).push_back(p);
        // The picture on the first empty track, its sound on the next, both over the range.
        const int32_t start = second / 2, end = second / 2 + second;
        EXPECT_EQ(compiled, (std::vector<Piece>{{lastUsed + 1, start, end, ".qzv"}, {lastUsed + 2, start, end, ".wav"}}))
            << Describe(after);
        // The clip's own tracks keep what lies outside the range.
        for (const Piece& p : kept) EXPECT_TRUE(p.end <= start || p.start >= end) << Describe(after);
        EXPECT_EQ(kept.size(), 2 * before.size()) << Describe(after);

        UndoProjekt(movie);
        EXPECT_EQ(Pieces(movie), before) << Describe(Pieces(movie));
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    fs::remove_all(folder);
}

}  // namespace program_compile_test
