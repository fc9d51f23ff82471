// The range clipboard in the program itself on a private X server, by the
// real pointer and keyboard of another client (XTest): a movie of three
// tracks with a tone on each; a click in the ruler puts START at the range's
// start, END's label is dragged to its end; Ctrl+Alt+C copies the range of
// the three tracks, a click in the ruler moves the play cursor behind every
// object, Ctrl+Alt+V pastes the range there and Ctrl+Z takes the paste back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/arranger/mouse/ruler_strip.h"
#include "app/frame/current_project.h"
#include "app/shell/wem4_app.h"
#include "app/tests/program_on_screen.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/x11_other_client.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/object_records.h"
#include "model/import/load_file_as_object.h"
#include "model/insert/insert_mode.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/clips/clip_projects.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/undo_history.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace range_clipboard_on_screen_test {

namespace fs = std::filesystem;

// X key symbols of the keys pressed.
constexpr unsigned long kControlKey = 0xFFE3, kAltKey = 0xFFE9;
constexpr unsigned long kKeyC = 'c', kKeyV = 'v', kKeyZ = 'z';

using object_records_test::Record;
using object_records_test::Records;

int32_t MarkerAt(ProjektInfo* pi, int32_t kind) {
    const MarkerListEntry* m = FindCursorEntry(pi, kind, nullptr);
    return m != nullptr ? m->mle_StartSample : -1;
}

class RangeClipboardOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        hand_ = std::make_unique<app_test::OtherClient>(server_.display());
        if (!hand_->Usable()) GTEST_SKIP() << "no XTest on the X server";
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "range clipboard on screen";
        fs::create_directories(folder_);
        tone_ = (folder_ / "tone.wav").string();
        app_test::WriteQuietTone(tone_);
    }
    void TearDown() override {
        hand_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // The program's own loop (its accelerators turn keys into commands) for a while.
    void Run(CWem4App& app, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            if (plat::x11::Connected()) plat::x11::Pump();
            MSG m;
            for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++n) app.PumpMessage();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The pointer to a point of the window's client area.
    void PointerTo(CWem4App& app, HWND window, POINT p) {
        ::ClientToScreen(window, &p);
        hand_->PointerTo(p.x, p.y);
        Run(app, std::chrono::milliseconds(60));
    }
    // A press at `from`, moves to `to` in four steps, the release there.
    void Drag(CWem4App& app, HWND window, POINT from, POINT to) {
        PointerTo(app, window, from);
        hand_->LeftButton(true);
        Run(app, std::chrono::milliseconds(80));
        for (int step = 1; step <= 4; ++step)
            PointerTo(app, window, POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        hand_->LeftButton(false);
        Run(app, std::chrono::milliseconds(100));
        // Away and later, so that the next press is no double click.
        PointerTo(app, window, POINT{to.x, to.y + 200});
        Run(app, std::chrono::milliseconds(600));
    }
    // Ctrl (and Alt) with a key, on the real keyboard.
    void Keys(CWem4App& app, bool alt, unsigned long key) {
        hand_->Key(kControlKey, true);
        if (alt) hand_->Key(kAltKey, true);
        hand_->Key(key, true);
        hand_->Key(key, false);
        if (alt) hand_->Key(kAltKey, false);
        hand_->Key(kControlKey, false);
        Run(app, std::chrono::milliseconds(300));
    }

    plat::x11::testing::XvfbServer server_{1280, 800, false, 24};
    std::unique_ptr<app_test::OtherClient> hand_;
    fs::path folder_;
    std::string tone_;
};

TEST_F(RangeClipboardOnScreen, ARangeSetInTheRulerIsCopiedAndPastedByTheKeysAndCtrlZTakesThePasteBack) {
    app_test::RunProgramOnScreen(server_.display(), [&](CWem4App& app, ProjektInfo* pi) {
        ASSERT_GE(pi->pi_SampleInfoCount, 3);
        // The tone on three tracks, a quarter of a second further on each.
        for (int32_t track = 0; track < 3; ++track)
            ASSERT_NE(LoadFileAsObject(tone_.c_str(), tone_.c_str(), track, track * 12000, pi, 2, 1, 0, 0, -1),
                      nullptr);
        ASSERT_NE(CreateUndoSnapshot(pi), nullptr);
        pi->pi_RasterOn = 0;  // no snapping: the pointer's place is the marker's
        HWND arranger = GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode);
        ASSERT_NE(arranger, nullptr);
        Run(app, std::chrono::milliseconds(800));

        RECT strip{};
        ASSERT_TRUE(RulerStripOf(pi, 0, &strip));
        ViewRect area{};
        ASSERT_TRUE(RulerViewArea(pi, 0, &area));
        ASSERT_GT(area.Width, 0);
        const int32_t y = (strip.top + strip.bottom) / 2;
        auto x = [&](int32_t sample) { return SampleToPixel(&area, sample); };
        const std::vector<Record> before = Records(pi);
        ASSERT_EQ(before.size(), 3u);
        const int32_t toneEnd = std::get<2>(before[0]);
        ASSERT_GT(toneEnd, 60000);
        ASSERT_GE(area.EndSample, 3 * toneEnd) << "the view shows the tones and room behind them";

        // The range: START by a click, END's label dragged.
        Drag(app, arranger, POINT{x(36000), y}, POINT{x(36000), y});
        const int32_t endBefore = MarkerAt(pi, MARKER_END);
        ASSERT_GE(endBefore, area.StartSample) << "END is in the view";
        Drag(app, arranger, POINT{x(endBefore), y}, POINT{x(60000), y});
        const int32_t from = MarkerAt(pi, MARKER_START), to = MarkerAt(pi, MARKER_END);
        EXPECT_NEAR(from, 36000, 2 * (area.EndSample - area.StartSample) / area.Width);
        EXPECT_NEAR(to, 60000, 2 * (area.EndSample - area.StartSample) / area.Width);
        ASSERT_LT(24000, from);
        ASSERT_LT(from, to);
        ASSERT_LT(to, toneEnd);

        Keys(app, true, kKeyC);
        ProjektInfo* clip = FindClipProjekt(kClipVirtual);
        ASSERT_NE(clip, nullptr) << "Ctrl+Alt+C made the clip";
        const int32_t length = to - from;
        EXPECT_EQ(Records(clip), (std::vector<Record>{{0, 0, length}, {1, 0, length}, {2, 0, length}}));
        EXPECT_EQ(Records(pi), before);

        // The play cursor behind every object, by a click in the ruler.
        Drag(app, arranger, POINT{x(5 * toneEnd / 2), y}, POINT{x(5 * toneEnd / 2), y});
        const int32_t at = MarkerAt(pi, MARKER_START);
        ASSERT_GT(at, toneEnd + 24000);
        const int32_t size = pi->pi_Size;
        Keys(app, true, kKeyV);
        std::vector<Record> pasted = before;
        for (int32_t t = 0; t < 3; ++t) pasted.insert(pasted.begin() + 2 * t + 1, Record{t, at, at + length});
        EXPECT_EQ(Records(pi), pasted) << "Ctrl+Alt+V pasted the range at the play cursor";
        EXPECT_GE(pi->pi_Size, at + length);

        Keys(app, false, kKeyZ);
        EXPECT_EQ(Records(pi), before) << "Ctrl+Z took the paste back";
        EXPECT_EQ(pi->pi_Size, size);
    });
}

}  // namespace range_clipboard_on_screen_test
