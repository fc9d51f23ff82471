// (Named to compile last in its batch: Xlib's macros come in with it.)
// A file dragged from another program onto the storyboard window, as a
// file manager drags it: a second X client offers a text/uri-list over XDND
// on a private Xvfb server; each position shows the insert mark at the slot
// boundary under the pointer and is answered as accepted, and the drop
// loads the real WAV file there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/import/tests/load_file_test_support.h"
#include "platform/desktop/input.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros would reach them.
// clang-format off
#include "platform/x11/tests/xdnd_test_source.h"
// clang-format on

namespace storyboard_drop_x11_test {

class StoryboardDropX11 : public storyboard_window_support::StoryboardWindowFixture {
protected:
    void SetUp() override {
        if (server_.display().empty())
            GTEST_SKIP() << "no X server for this test: " << server_.error();
        plat::desktop::ResetInput();
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str())) << plat::x11::LastMessage();
        other_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(other_, nullptr);
        StoryboardWindowFixture::SetUp();
    }
    void TearDown() override {
        if (server_.display().empty()) return;
        StoryboardWindowFixture::TearDown();
        plat::x11::Disconnect();
        if (other_ != nullptr) XCloseDisplay(other_);
        plat::desktop::ResetInput();
        std::filesystem::remove_all(folder_);
    }
    plat::x11::testing::XvfbServer server_;
    Display* other_ = nullptr;
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                    ("storyboard_drop_x11_" + std::to_string(::getpid()));
};

TEST_F(StoryboardDropX11, AFileFromAnotherClientShowsWhereItLandsAndTheDropLoadsItThere) {
    load_test::WavSpec spec;
    spec.frames = 44100;
    std::filesystem::create_directories(folder_);
    const std::string wav = (folder_ / "take 1.wav").string();
    load_test::WriteBytes(wav, load_test::WavBytes(spec));
    MakeRow(4);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    // The view over the frame's other children, so that the pointer finds the storyboard.
    ::SetWindowPos(view_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    plat::x11::testing::XdndTestSource source(other_, {wav});
    ASSERT_TRUE(source.RunUntil([&] { return plat::x11::XWindowOf(frame_.m_hWnd) != 0; }));
    const ::Window ours = plat::x11::XWindowOf(frame_.m_hWnd);
    auto& statuses = source.statuses;

    source.Enter(ours);
    // Over the second line's slot 3, near its right edge: the row's end.
    source.Position(ours, ToScreen(POINT{window.SlotRect(3).right - 4, SlotCentre(3).y}));
    ASSERT_TRUE(source.RunUntil([&] { return !statuses.empty() && statuses.back().accepted; }));
    EXPECT_EQ(window.FeedbackBoundary(), 4);
    EXPECT_EQ(statuses.back().action, source.CopyAction());
    // Back over the left edge of slot 2.
    const size_t before = statuses.size();
    source.Position(ours, ToScreen(POINT{window.SlotRect(2).left + 4, SlotCentre(2).y}));
    ASSERT_TRUE(source.RunUntil(
        [&] { return statuses.size() > before && window.FeedbackBoundary() == 2; }));
    EXPECT_TRUE(statuses.back().accepted);

    source.Drop(ours);
    ASSERT_TRUE(source.RunUntil([&] { return source.finished; }));
    EXPECT_EQ(window.FeedbackBoundary(), -1);
    const std::vector<PlayListEntry*> row = On(0);
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(std::string(row[2]->ple_SourceFileName), wav);
    EXPECT_EQ(row[2]->ple_StartZeit, 2 * storyboard_window_support::kSlot);
    EXPECT_STREQ(row[3]->ple_Name, "V2");
    EXPECT_EQ(row[3]->ple_StartZeit, row[2]->ple_EndZeit);
}

}  // namespace storyboard_drop_x11_test
