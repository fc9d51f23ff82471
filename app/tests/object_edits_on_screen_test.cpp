// The program itself on a private X server, with a sound chosen in the
// "Open audio dialog" command's file dialog as an object of its first movie:
// the main window's commands select every object, split the object at the
// play cursor, delete the selected right half, group the object, and take
// each step back with Undo, each through the main frame's command route as
// the menu and the keys send them. The arranger's pixels on the screen after
// each Undo equal those before the step it took back; the split and the
// deletion change them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/tests/program_on_screen.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/insert/insert_mode.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"
#include "platform/afx/common_dialogs/file_dialog.h"
#include "platform/base/byte_order.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include "app/tests/x11_main_window.h"

namespace object_edits_on_screen_test {

namespace fs = std::filesystem;

constexpr UINT kOpenAudioDialog = 33491;
constexpr UINT kSelectAllObjects = 33058;
constexpr UINT kSplitObjects = 33060;   // T
constexpr UINT kDeleteObjects = 33120;  // Del
constexpr UINT kUndo = 33070;           // Ctrl+Z
constexpr UINT kGroup = 32983;          // Ctrl+L
constexpr int32_t kRate = 44100;

// Two seconds of a loud mono 16-bit square wave.
void WriteSquareWave(const std::string& path) {
    sample_test::WavFixture wav;
    for (int32_t i = 0; i < 2 * kRate; ++i)
        plat::AppendLe16(wav.data, (i / 50) % 2 == 0 ? 20000 : 0x10000 - 20000);
    const std::vector<uint8_t> bytes = wav.Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Every object of the movie as (start, end), tracks in order.
std::vector<std::pair<int32_t, int32_t>> Spans(ProjektInfo* pi) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
    return spans;
}

PlayListEntry* FirstObject(ProjektInfo* pi) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList)) return o;
    return nullptr;
}

void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (plat::x11::Connected()) plat::x11::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class ObjectEditsOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty())
            GTEST_SKIP() << "no X server for this test: " << server_.error();
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() /
                  "object edits on screen";
        fs::create_directories(folder_);
        wav_ = (folder_ / "square.wav").string();
        WriteSquareWave(wav_);
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The sound chosen in the audio files command's dialog.
    void ChooseSound() {
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, ("\"" + wav_ + "\"").c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kOpenAudioDialog, 0);
        CQzFileDialog::OnShown() = nullptr;
    }
    // The pixels of the arranger window's tracks on the screen (from the
    // first track's top down: the ruler's markers and the title line above
    // show the range and the file name, which Undo does not take back) once
    // they stopped changing (two shots 300 ms apart alike, at most five seconds).
    std::vector<uint32_t> ArrangerShot(app_test::X11Observer& observer, HWND arranger, int top) {
        std::vector<uint32_t> last;
        for (int tries = 0; tries < 16; ++tries) {
            Pump(std::chrono::milliseconds(300));
            HWND main = GetMainFrameHwnd();
            int width = 0, height = 0;
            const std::vector<uint32_t> shot = observer.Screenshot(
                static_cast<Window>(plat::x11::XWindowOf(main)), &width, &height);
            RECT mainRect{}, client{};
            ::GetWindowRect(main, &mainRect);
            ::GetClientRect(arranger, &client);
            POINT origin{0, 0};
            ::ClientToScreen(arranger, &origin);
            std::vector<uint32_t> area;
            for (int y = top; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    const int sx = origin.x - mainRect.left + x, sy = origin.y - mainRect.top + y;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        area.push_back(shot[static_cast<size_t>(sy) * width + sx]);
                }
            if (!area.empty() && area == last) return area;
            last = area;
        }
        return last;
    }

    fs::path folder_;
    std::string wav_;
    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
};

TEST_F(ObjectEditsOnScreen, SplitAndDeleteByTheirCommandsAreEachTakenBackByOneUndo) {
    app_test::RunProgramOnScreen(server_.display(), [&](CWem4App&, ProjektInfo* pi) {
        if (GetInsertMode() == 0) {
            ASSERT_EQ(SetInsertMode(kInsertModeAppend), S_OK);
        }
        ChooseSound();
        const auto inserted = Spans(pi);
        ASSERT_EQ(inserted.size(), 1u) << "the chosen sound";
        const auto [start, end] = inserted.front();
        ASSERT_GT(end - start, kRate);
        // The play cursor (the range start, without a play cursor of its own) inside the sound.
        const int32_t cut = start + kRate / 2;
        if (MarkerListEntry* s = FindCursorEntry(pi, MARKER_START, nullptr))
            MoveCursorEntry(pi, s, cut, -1, 0, nullptr);
        ASSERT_EQ(GetPlayCursorPosition(pi), cut);
        HWND arranger = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode);
        ASSERT_NE(arranger, nullptr);
        HWND main = GetMainFrameHwnd();
        const int top =
            ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_ViewRecords[0].svr_Rect.Top;
        ASSERT_GT(top, 0);
        app_test::X11Observer observer(server_.display());
        ASSERT_TRUE(observer.Connected());

        ::SendMessage(main, WM_COMMAND, kSelectAllObjects, 0);
        const std::vector<uint32_t> selected = ArrangerShot(observer, arranger, top);
        ASSERT_FALSE(selected.empty());

        ::SendMessage(main, WM_COMMAND, kSplitObjects, 0);
        ASSERT_EQ(Spans(pi),
                  (std::vector<std::pair<int32_t, int32_t>>{{start, cut}, {cut, end}}));
        const std::vector<uint32_t> split = ArrangerShot(observer, arranger, top);
        EXPECT_NE(split, selected) << "the split is not shown";

        // The right half goes: the split left it selected.
        ::SendMessage(main, WM_COMMAND, kDeleteObjects, 0);
        ASSERT_EQ(Spans(pi), (std::vector<std::pair<int32_t, int32_t>>{{start, cut}}));
        const std::vector<uint32_t> deleted = ArrangerShot(observer, arranger, top);
        EXPECT_NE(deleted, split) << "the deletion is not shown";

        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        EXPECT_EQ(Spans(pi),
                  (std::vector<std::pair<int32_t, int32_t>>{{start, cut}, {cut, end}}));
        EXPECT_TRUE(ArrangerShot(observer, arranger, top) == split)
            << "the Undo of the deletion shows another picture";
        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        EXPECT_EQ(Spans(pi), inserted);
        EXPECT_TRUE(ArrangerShot(observer, arranger, top) == selected)
            << "the Undo of the split shows another picture";

        // Group (Ctrl+L) gives the selected object a group; Undo takes it back.
        PlayListEntry* object = FirstObject(pi);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->ple_GroupNumber, 0);
        ::SendMessage(main, WM_COMMAND, kGroup, 0);
        EXPECT_NE(FirstObject(pi)->ple_GroupNumber, 0);
        ArrangerShot(observer, arranger, top);
        ::SendMessage(main, WM_COMMAND, kUndo, 0);
        EXPECT_EQ(FirstObject(pi)->ple_GroupNumber, 0);
        EXPECT_TRUE(ArrangerShot(observer, arranger, top) == selected)
            << "the Undo of the group shows another picture";
    });
}

}  // namespace object_edits_on_screen_test
