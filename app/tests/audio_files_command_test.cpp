// "Open audio dialog" in the program: the files chosen in the program's file
// dialog are decoded and put one after the other on the fifth track until
// one reaches the end of the first track, and the fifth track's last object
// is fitted to that end: repeated when it ends earlier, cut when later.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/startup.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/placement/file_to_add.h"
#include "platform/afx/common_dialogs/file_dialog.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "platform/base/byte_order.h"

namespace audio_files_command_test {

namespace fs = std::filesystem;

// `seconds` of a quiet 16-bit mono square wave at 44100 Hz.
std::string ToneWave(uint32_t seconds) {
    sample_test::WavFixture wav;
    for (uint32_t i = 0; i < 44100 * seconds; ++i) plat::AppendLe16(wav.data, (i / 50) % 2 == 0 ? 2000 : 0xF830);
    const std::vector<uint8_t> bytes = wav.Build();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<PlayListEntry*> TrackObjects(ProjektInfo* pi, int index) {
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    std::vector<PlayListEntry*> objects;
    if (si == nullptr) return objects;
    for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        objects.push_back(o);
    return objects;
}

TEST(MovieCommandsInProgram, ChosenAudioFilesFillTheFifthTrackUpToTheFirstTracksEnd) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    const std::string root =
        std::string(std::getenv("XDG_CONFIG_HOME")) + "/../audiofiles" + std::to_string(::getpid());
    fs::create_directories(root);
    for (const auto& [name, seconds] : {std::pair{"one.wav", 1u}, {"two.wav", 1u}, {"three.wav", 3u}})
        std::ofstream(root + "/" + name, std::ios::binary) << ToneWave(seconds);
    std::string typed;
    std::vector<std::string> titles;
    CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
        CString title;
        d.GetWindowText(title);
        titles.push_back(title.str());
        d.SetDlgItemText(CFileDialog::IDC_FILENAME, typed.c_str());
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
    };
    auto movie = [&](const char* name, const char* first) {
        ProjektParams p;
        p.Init();
        p.pp_FileName = name;
        p.pp_DirName = root.c_str();
        p.pp_TrackCount = 6;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        const std::string path = root + "/" + first;
        if (pi != nullptr) LoadFileAsObject(path.c_str(), path.c_str(), 0, 0, pi, 2, 1, 0, 0, -1);
        return pi;
    };

    // Two short files do not reach the first track's three seconds: the second repeats up to there.
    ProjektInfo* longer = movie("Longer.ZUZ", "three.wav");
    ASSERT_NE(longer, nullptr);
    const int32_t end = TrackContentEnd(longer, 0);
    ASSERT_GT(end, 0);
    typed = "\"" + root + "/one.wav\" \"" + root + "/two.wav\"";
    const int32_t undoSteps = longer->pi_UndoCount;
    DispatchDocumentCommand(nullptr, longer, 33491, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{"Select audio files..."}));
    std::vector<PlayListEntry*> fifth = TrackObjects(longer, 4);
    ASSERT_EQ(fifth.size(), 2u);
    EXPECT_EQ(fifth[1]->ple_StartZeit, fifth[0]->ple_EndZeit);
    EXPECT_EQ(fifth[1]->ple_EndZeit, end);
    EXPECT_NE(fifth[1]->ple_Flags & PLE_LOOP_ON, 0u);
    EXPECT_EQ(longer->pi_UndoCount - undoSteps, 1);

    // A long file passes the first track's one second: it is the only one put in, cut there.
    ProjektInfo* shorter = movie("Shorter.ZUZ", "one.wav");
    ASSERT_NE(shorter, nullptr);
    typed = "\"" + root + "/three.wav\" \"" + root + "/two.wav\"";
    DispatchDocumentCommand(nullptr, shorter, 33491, CN_COMMAND, nullptr, nullptr);
    fifth = TrackObjects(shorter, 4);
    ASSERT_EQ(fifth.size(), 1u);
    EXPECT_EQ(fifth[0]->ple_EndZeit, TrackContentEnd(shorter, 0));
    EXPECT_EQ(fifth[0]->ple_Flags & PLE_LOOP_ON, 0u);

    // Cancel puts nothing in.
    typed.clear();
    const int32_t steps = shorter->pi_UndoCount;
    DispatchDocumentCommand(nullptr, shorter, 33491, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(TrackObjects(shorter, 4).size(), 1u);
    EXPECT_EQ(shorter->pi_UndoCount, steps);

    CQzFileDialog::OnShown() = nullptr;
    SampleBase* base = GetSampleBase();
    while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) DeleteProjekt(pi);
    vidcraft::ShutDownProgram();
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace audio_files_command_test
