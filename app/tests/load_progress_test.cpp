// A movie whose media take long to open shows the program's progress
// dialog; pressing its Cancel stops the opening: the movie loads without the
// rest of its media.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/program_gui_services.h"
#include "app/tests/program_fixture.h"
#include "core/dialogs/progress_ui.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_file_load.h"
#include "app/widgets/progress/progress_dialog.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/projects/project_file.h"
#include "model/projects/project_close.h"
#include "platform/ui/hooks.h"

namespace load_progress_test {

// Presses Cancel in the progress dialog as soon as it has opened.
class CancelWhenShown {
public:
    // The hook lives exactly as long as this object, so the scope around it decides which load
    // gets cancelled.
    CancelWhenShown() { hook_ = ::SetWindowsHookEx(WH_CBT, &CancelWhenShown::Hook, nullptr, 0); }
    ~CancelWhenShown() { ::UnhookWindowsHookEx(hook_); }
    // Static because the hook procedure is called without an object; the count therefore outlives
    // each instance and is reset before use.
    static int shown;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        // Holds a window handle only for codes such as HCBT_ACTIVATE, so it is not used until the
        // code has been checked.
        const HWND hwnd = reinterpret_cast<HWND>(wParam);
        // Windows without a permanent CWnd give null here, and the cast keeps null as null, so
        // other windows' activations pass through untouched.
        if (code == HCBT_ACTIVATE && dynamic_cast<CProgressDlg1*>(CWnd::FromHandlePermanent(hwnd)) != nullptr) {
            // Cancel is posted, not sent: it waits in the queue until messages are next pumped,
            // after this activation has returned.
            ++shown;
            ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        // A nonzero result would forbid the activation, so the decision is left to the next hook.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
};
int CancelWhenShown::shown = 0;

class LoadProgress : public program_test::ProgramFixture {};

TEST_F(LoadProgress, CancelInTheProgressDialogStopsOpeningTheMedia) {
    StartProgramWithMovie("load-progress", "Seven.ZUZ", 1);
    ASSERT_NE(movie_, nullptr);
    // Seven short wave files made by sox, one object each.
    SampleInfo* track = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
    // Objects start 1000 apart and last 500, so they never overlap: clip 2 runs from 2000 to 2500.
    // Each file holds 0.1 s at 8000 Hz, 800 samples, enough for the range 0 to 500.
    for (int i = 0; i < 7; ++i) {
        const std::string wave = root_ + "/clip" + std::to_string(i) + ".wav";
        const std::string command = "sox -n -r 8000 -c 1 -b 16 '" + wave + "' synth 0.1 sine 440";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ProjektInfo* source = LoadProject(wave.c_str(), kLoadModeNamed, movie_, 0, 0, -1, 120.0f, nullptr);
        ASSERT_NE(source, nullptr);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&source->pi_SampleInfoList));
        ple->ple_Projekt = source;
        ple->ple_StartZeit = i * 1000;
        ple->ple_EndZeit = i * 1000 + 500;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = 500;
        InsertObjectSorted(ple, track, true);
    }
    const std::string path = root_ + "/Seven.ZUZ";
    ASSERT_TRUE(SaveProjectFile(movie_, path));
    // The movie goes first, so that its wave projects are no longer in use and can be closed; the
    // loads below must then open the files again.
    DeleteProjekt(movie_);
    movie_ = nullptr;
    CloseUnusedWaveProjekte();
    // Baseline for both loads, taken after the clean-up.
    const int32_t waves = GetSampleBase()->sb_ProjektCount;
    // The dialog can only appear if the program's own services are installed.
    ASSERT_EQ(&ProgressUi(), &vidcraft::ProgramProgress());
    ASSERT_EQ(&ProjectFileLoadServices(), &ProgramFileLoadServices());

    {
        CancelWhenShown cancel;
        CancelWhenShown::shown = 0;
        ProjektInfo* stopped =
            LoadProject(path.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
        ASSERT_NE(stopped, nullptr);
        EXPECT_EQ(CancelWhenShown::shown, 1);
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, waves);  // cancelled before the first file
        // Brings the count back to the baseline before the second load.
        DeleteProjekt(stopped);
        CloseUnusedWaveProjekte();
    }
    // Left alone, the dialog shows the whole load.
    ProjektInfo* whole = LoadProject(path.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(whole, nullptr);
    // One more project for each of the seven distinct clips.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, waves + 7);
}

}  // namespace load_progress_test
