// Presses on a track's head as the ruler's handling passes them on: the mute
// and solo switches act on the tracks' flags (the sound follows them), the
// lock switch locks, a press beside the switches is left to the scroll bars
// and the objects; a double click on the name edits it in place over the
// name field, Enter storing the name and Escape keeping the old one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "app/arranger/arranger_key_services.h"
#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/editing/track_header_actions.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/track_controls.h"
#include "app/commands/tests/command_family_test_support.h"
#include "app_dialogs_resource_ids.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "platform/afx/wnd.h"
#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace track_header_clicks_test {

using namespace mouse_test;

// Runs `user` on the first window activated while it lives.
class WhenHeadEditOpens {
public:
    explicit WhenHeadEditOpens(std::function<void(HWND)> user) {
        user_ = std::move(user);
        hook_ = ::SetWindowsHookEx(WH_CBT, &WhenHeadEditOpens::Hook, nullptr, 0);
    }
    ~WhenHeadEditOpens() {
        ::UnhookWindowsHookEx(hook_);
        user_ = nullptr;
    }
    WhenHeadEditOpens(const WhenHeadEditOpens&) = delete;
    WhenHeadEditOpens& operator=(const WhenHeadEditOpens&) = delete;
    static inline RECT opened{};

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && user_) {
            const auto hwnd = reinterpret_cast<HWND>(wParam);
            ::GetWindowRect(hwnd, &opened);
            std::exchange(user_, nullptr)(hwnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::function<void(HWND)> user_;
    HHOOK hook_ = nullptr;
};

class TrackHeaderClicks : public command_family_test::CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        InstallArrangerEditing();
        LayOut(movie_);
        ASSERT_TRUE(arranger_.CreateEx(0, nullptr, "arranger", WS_POPUP, 100, 50, 800, 400, nullptr, nullptr));
        SetArrangerWindowOverride(arranger_.m_hWnd);
        // Each shown track's head: solo, mute and lock in a row, the name below them.
        for (int32_t n = 0; n < kShownTracks; ++n) {
            TrackControls* tc = GetTrackControls(movie_, Track(n));
            const int32_t top = kTop + n * kTrackHeight;
            tc->shown = true;
            tc->controls[kTrackSoloControl].rect = {14, top + 2, 24, top + 12};
            tc->controls[kTrackOnOff].rect = {26, top + 2, 36, top + 12};
            tc->controls[kTrackLock].rect = {38, top + 2, 48, top + 12};
            tc->controls[kTrackHead4].rect = {14, top + 14, 104, top + 28};
        }
        ResetRulerDrag();
        CancelScrollBarPress();
    }
    void TearDown() override {
        CancelScrollBarPress();
        SetArrangerWindowOverride(nullptr);
        arranger_.DestroyWindow();
        UninstallArrangerEditing();
        CommandFamilyFixture::TearDown();
    }
    // A press and release where the user clicks.
    int Click(int32_t x, int32_t y) {
        const int taken = RulerButtonDown(nullptr, movie_, x, y, MK_LBUTTON, false);
        ScrollBarButtonUp(movie_, x, y);
        return taken;
    }
    uint32_t Flags(int32_t n, uint32_t mask) { return Track(n)->si_TrackFlags & mask; }

    CWnd arranger_;
};

TEST_F(TrackHeaderClicks, MuteSoloAndLockActOnTheTrackUnderThePress) {
    const int32_t track1 = kTop + kTrackHeight;  // the second track's top
    EXPECT_EQ(Click(30, track1 + 5), 1);
    EXPECT_EQ(Flags(1, kTrackMuted), kTrackMuted);
    EXPECT_EQ(Flags(0, kTrackMuted), 0u);
    EXPECT_EQ(Click(30, track1 + 5), 1);
    EXPECT_EQ(Flags(1, kTrackMuted), 0u) << "a second press unmutes";

    EXPECT_EQ(Click(18, kTop + 5), 1);  // solo of the first track
    EXPECT_EQ(Flags(0, kTrackSoloed), kTrackSoloed);
    for (int32_t n = 1; n < kTrackCount; ++n) EXPECT_EQ(Flags(n, kTrackSilencedBySolo), kTrackSilencedBySolo) << n;

    EXPECT_EQ(Click(42, track1 + 5), 1);
    EXPECT_EQ(Flags(1, kTrackHeadLocked), kTrackHeadLocked);
    const int32_t undoSteps = movie_->pi_UndoCount;
    // Between the switches and on the name nothing switches.
    EXPECT_EQ(Flags(2, kTrackMuted | kTrackHeadLocked), 0u);
    Click(60, kTop + 2 * kTrackHeight + 5);
    Click(60, kTop + 2 * kTrackHeight + 20);
    EXPECT_EQ(Flags(2, kTrackMuted | kTrackSoloed | kTrackHeadLocked), 0u);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
}

TEST_F(TrackHeaderClicks, ADoubleClickOnTheNameEditsItInPlace) {
    const int32_t nameY = kTop + kTrackHeight + 20;  // the second track's name field
    SetTrackName(movie_, Track(1), "Track 2");
    std::string shown;
    {
        WhenHeadEditOpens user([&shown](HWND dialog) {
            HWND box = ::GetDlgItem(dialog, app_dialogs_ids::IDC_EDIT_IN_PLACE_TEXT);
            char now[64] = {};
            ::GetWindowText(box, now, sizeof now);
            shown = now;
            ::SetWindowText(box, "A name longer than twenty-nine bytes");
            ::PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
        });
        ViewDoubleClick(movie_, 50, nameY, MK_LBUTTON);
    }
    EXPECT_EQ(shown, "Track 2");
    EXPECT_EQ(GetTrackFileSettings(movie_, Track(1)).name, "A name longer than twenty-nin");
    EXPECT_EQ(std::string(GetTrackControls(movie_, Track(1))->controls[kTrackHead5].text), "A name longer than twenty-nin");
    // Over the name field, in screen coordinates of the arranger window.
    EXPECT_EQ(WhenHeadEditOpens::opened.left, 100 + 14);
    EXPECT_EQ(WhenHeadEditOpens::opened.top, 50 + kTop + kTrackHeight + 14);
    {
        WhenHeadEditOpens user([](HWND dialog) {
            HWND box = ::GetDlgItem(dialog, app_dialogs_ids::IDC_EDIT_IN_PLACE_TEXT);
            ::SetWindowText(box, "Lost");
            ::PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        ViewDoubleClick(movie_, 50, nameY, MK_LBUTTON);
    }
    EXPECT_EQ(GetTrackFileSettings(movie_, Track(1)).name, "A name longer than twenty-nin");
}

TEST_F(TrackHeaderClicks, TheHeadMenuKnowsTheTracksOwnDvdAudioTrack) {
    InstallArrangerMouse();
    DvdAudioTracks dvd;
    EXPECT_FALSE(ArrangerKeyServices().GetDvdAudioTracks(movie_, 1, &dvd)) << "no stream: nothing to offer";
    GetProjectFileSettings(movie_).audioSlots[2].name = "German";
    GetTrackFileSettings(movie_, Track(1)).audioAssignment = 2;
    EXPECT_TRUE(ArrangerKeyServices().GetDvdAudioTracks(movie_, 1, &dvd));
    EXPECT_EQ(dvd.trackNumber, 2);
    EXPECT_EQ(dvd.names[2], "German");
    EXPECT_TRUE(ArrangerKeyServices().GetDvdAudioTracks(movie_, 0, &dvd));
    EXPECT_EQ(dvd.trackNumber, -1) << "a track of no stream plays on all";
    UninstallArrangerMouse();
}

}  // namespace track_header_clicks_test
