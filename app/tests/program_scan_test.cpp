// The main frame's scan commands in the program itself: over SANE's "test"
// backend, choosing the source and scanning posts the picture to the frame,
// which asks for the scan settings, saves the picture in the movie's scan
// folder and inserts it on the first track; without the scanner library the
// choice says the driver cannot be loaded. The frame's scanner goes with the
// frame at the program's exit.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_tools.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/startup_parts.h"
#include "app/tests/program_start.h"
#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/import/scan_settings_dialog.h"
#include "engine/video/import/scan_source_dialog.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/controls.h"
#include "platform/devices/sane_twain.h"
#include "platform/ui/message_queue.h"

namespace program_scan_test {

namespace fs = std::filesystem;

constexpr int kScanFolderKind = 8;

// The settings file the program starts with: a completed last run, and the
// scan folder the user chose.
void WriteSettings(const std::string& scanFolder) {
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n[Twain Settings]\nScanDirectory=" + scanFolder +
                                           "\n");
}

void PumpQueue() {
    MSG msg{};
    for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

int CountTrackObjects(ProjektInfo* pi) {
    int count = 0;
    if (SampleInfo* track = GetTrack(pi, 0))
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            ++count;
    return count;
}

// The frame's scanner knows a source only while it exists.
bool FrameScannerKnowsSource() {
    IMainFrameToolServices plain;
    return plain.ScannerKnowsSource();
}

// Chooses the test backend's second source through the frame's command and
// scans: the picture arrives at the frame, whose scan settings are confirmed
// under the given name. Gives how often the settings were asked for, and
// the name the settings showed first.
int ChooseTheSecondSourceAndScan(HWND frame, const std::string& name, std::string* shownName = nullptr) {
    int asked = 0;
    CTwainSettingsDlg::OnShown() = [&](CTwainSettingsDlg& d) {
        ++asked;
        char shown[64] = {};
        ::GetWindowText(::GetDlgItem(d.m_hWnd, kScanNameEditId), shown, sizeof shown);
        if (shownName != nullptr) *shownName = shown;
        d.SetDlgItemText(kScanNameEditId, name.c_str());
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    // The chooser lists the test backend's sources; the second one is chosen.
    std::vector<std::string> listed;
    CTwainSourceDlg::OnShown() = [&](CTwainSourceDlg& d) {
        HWND list = ::GetDlgItem(d.m_hWnd, kScanSourceListId);
        listed = d.ListedRows();
        ::SendMessage(list, LB_SETCURSEL, 1, 0);
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    ::SendMessage(frame, WM_COMMAND, kSelectScanSourceCommand, 0);
    CTwainSourceDlg::OnShown() = nullptr;
    EXPECT_EQ(listed, (std::vector<std::string>{"test:0", "test:1"}));
    EXPECT_TRUE(FrameScannerKnowsSource());
    ::SendMessage(frame, WM_COMMAND, kScanCommand, 0);
    PumpQueue();  // the posted picture reaches the frame
    CTwainSettingsDlg::OnShown() = nullptr;
    return asked;
}

// SANE's test backend alone, from a configuration folder of this process;
// false when libsane is not installed.
bool UseTheTestBackend(const std::string& config) {
    if (::dlopen("libsane.so.1", RTLD_NOW | RTLD_NOLOAD) == nullptr && ::dlopen("libsane.so.1", RTLD_NOW) == nullptr)
        return false;
    fs::create_directories(config);
    std::ofstream(config + "/dll.conf") << "test\n";
    ::setenv("SANE_CONFIG_DIR", config.c_str(), 1);
    // Kept loaded after sane_exit, so that the leak check can still name its frames.
    ::dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    return true;
}

TEST(ProgramScan, AScanOfTheTestScannerIsSavedInTheScanFolderAndInsertedOnTheFirstTrack) {
    const std::string config = (fs::temp_directory_path() / ("program-sane-" + std::to_string(::getpid()))).string();
    if (!UseTheTestBackend(config)) GTEST_SKIP() << "libsane is not installed";
    const std::string name = "scanned" + std::to_string(::getpid());
    const std::string scans = (fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() /
                               ("scans" + std::to_string(::getpid()))).string();
    fs::create_directories(scans);
    WriteSettings(scans);

    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        const HWND frame = GetMainFrameHwnd();
        ASSERT_NE(frame, nullptr);
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        // The movie keeps no folder of its own: its scan folder is the chosen one.
        ASSERT_EQ(fs::path(ProjectLookupServices().GetFolderByType(kScanFolderKind, movie)), fs::path(scans) / "");
        const int before = CountTrackObjects(movie);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        EXPECT_EQ(ChooseTheSecondSourceAndScan(frame, name), 1);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_TRUE(fs::exists(fs::path(scans) / (name + ".bmp")));
        EXPECT_EQ(CountTrackObjects(movie), before + 1);
        SetMessageBoxUi(nullptr);
        app.ExitInstance();
    }
    // The scanner went with the frame: it knows no source any more.
    EXPECT_FALSE(FrameScannerKnowsSource());
    ::unsetenv("SANE_CONFIG_DIR");
    std::error_code ec;
    fs::remove_all(config, ec);
    fs::remove_all(scans, ec);
}

// A fresh settings file names no scan folder and no scan name: the settings
// offer the name "Photo", and the scan goes to the record folder of the user
// data, the folder the capture uses too.
TEST(ProgramScan, WithAFreshSettingsFileAScanIsSavedInTheRecordFolder) {
    const std::string config = (fs::temp_directory_path() / ("program-sane-" + std::to_string(::getpid()))).string();
    if (!UseTheTestBackend(config)) GTEST_SKIP() << "libsane is not installed";
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    const std::string name = "fresh" + std::to_string(::getpid());
    fs::path saved;
    {
        program_test::ProgramRun run;
        ASSERT_TRUE(run.app.InitInstance()) << run.err.str();
        const fs::path record = fs::path(GetConfigurationManager()->GetUserDataFolder()) / "My Record" / "";
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(fs::path(ProjectLookupServices().GetFolderByType(kScanFolderKind, movie)), record);
        const int before = CountTrackObjects(movie);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        std::string shownName;
        EXPECT_EQ(ChooseTheSecondSourceAndScan(GetMainFrameHwnd(), name, &shownName), 1);
        EXPECT_EQ(shownName, "Photo") << "the default name of scanned pictures";
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        saved = record / (name + ".bmp");
        EXPECT_TRUE(fs::exists(saved));
        EXPECT_EQ(CountTrackObjects(movie), before + 1);
        SetMessageBoxUi(nullptr);
        run.app.ExitInstance();
    }
    ::unsetenv("SANE_CONFIG_DIR");
    std::error_code ec;
    fs::remove(saved, ec);
    fs::remove_all(config, ec);
}

TEST(ProgramScan, WithoutTheScannerLibraryChoosingASourceSaysTheDriverCannotBeLoaded) {
    plat::devices::SaneTwain::SetLibraryNameForTests("libsane-not-installed.so.9");
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kSelectScanSourceCommand, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Unable to load Twain Driver.");
        EXPECT_FALSE(FrameScannerKnowsSource());
        SetMessageBoxUi(nullptr);
        app.ExitInstance();
    }
    plat::devices::SaneTwain::SetLibraryNameForTests(nullptr);
}

}  // namespace program_scan_test
