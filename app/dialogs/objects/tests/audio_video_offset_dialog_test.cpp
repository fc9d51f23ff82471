// The audio-video offset dialog as a real modal window over a real project
// in the shipped skin, driven by clicks as the user makes them: steps of one
// and five frames, the offset shown, Reset, OK leaving one undo step and
// Cancel restoring the arrangement; the objects it works on; and the
// in-place edit over a screen rectangle.
#include "app/dialogs/objects/audio_video_offset_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/objects/audio_video_offset.h"
#include "app/dialogs/objects/edit_in_place_dialog.h"
#include "app/dialogs/objects/tests/object_dialog_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "model/undo/undo_history.h"
#include "platform/desktop/controls.h"
#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace audio_video_offset_dialog_test {

namespace ids = app_dialogs_ids;

// Runs `user` on the first window that is activated while it lives: the
// user's clicks are posted, and the dialog's own loop carries them out.
// `closing` sees that window as it is destroyed.
class WhenOpened {
public:
    explicit WhenOpened(std::function<void(HWND)> user, std::function<void(HWND)> closing = nullptr) {
        user_ = std::move(user);
        closing_ = std::move(closing);
        hook_ = ::SetWindowsHookEx(WH_CBT, &WhenOpened::Hook, nullptr, 0);
    }
    ~WhenOpened() {
        ::UnhookWindowsHookEx(hook_);
        user_ = nullptr;
        closing_ = nullptr;
        opened_ = nullptr;
    }
    WhenOpened(const WhenOpened&) = delete;
    WhenOpened& operator=(const WhenOpened&) = delete;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto hwnd = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && user_) {
            opened_ = hwnd;
            std::exchange(user_, nullptr)(hwnd);
        }
        if (code == HCBT_DESTROYWND && hwnd == opened_ && closing_) std::exchange(closing_, nullptr)(hwnd);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::function<void(HWND)> user_;
    static inline std::function<void(HWND)> closing_;
    static inline HWND opened_ = nullptr;
    HHOOK hook_ = nullptr;
};

void Click(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class AudioVideoOffset : public object_dialog_test::ObjectDialogFixture {
protected:
    void SetUp() override {
        ObjectDialogFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Size = 400000;
        video_ = Add(0, 96000, 196000, SI_FLAG_VIDEO, 1);
        audio_ = Add(1, 96000, 196000, SI_FLAG_RAM, 1);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);  // the state the project was loaded in
    }
    // Opens the dialog on the focused picture, clicks the buttons in turn and
    // notes the offset shown when it closes.
    INT_PTR Run(std::vector<int> buttons) {
        services_.focus = video_;
        shown_.clear();
        WhenOpened user(
            [buttons](HWND dialog) {
                for (int id : buttons) Click(dialog, id);
            },
            [this](HWND dialog) {
                char text[32] = {};
                ::GetWindowText(::GetDlgItem(dialog, ids::IDC_AVOFS_FRAMES), text, sizeof text);
                shown_ = text;
            });
        return ShowAudioVideoOffsetDialog(movie_);
    }
    PlayListEntry* video_ = nullptr;
    PlayListEntry* audio_ = nullptr;
    std::string shown_;
};

TEST_F(AudioVideoOffset, StepSamplesHaveTheSameMagnitudeBothWays) {
    struct Case {
        int32_t rate;
        double fps;
        int frames;
        int32_t samples;
    };
    for (const Case& c : {Case{48000, 25.0, 1, 1920}, Case{48000, 25.0, -5, -9600}, Case{44100, 29.97, 1, 1471},
                          Case{44100, 29.97, -1, -1471}, Case{44100, 29.97, 5, 7357}, Case{44100, 29.97, -5, -7357}}) {
        movie_->pi_Periods = c.rate;
        movie_->pi_FrameRate = c.fps;
        EXPECT_EQ(AudioVideoStepSamples(movie_, c.frames), c.samples) << c.rate << " " << c.fps << " " << c.frames;
    }
}

TEST_F(AudioVideoOffset, ShiftsTheAudioPartnerOfTheCurrentObject) {
    EXPECT_EQ(GetOffsetAudioObject(nullptr), nullptr);
    EXPECT_EQ(GetOffsetAudioObject(movie_), nullptr);  // nothing current
    services_.focus = video_;
    EXPECT_EQ(GetOffsetAudioObject(movie_), audio_);
    services_.focus = audio_;
    EXPECT_EQ(GetOffsetAudioObject(movie_), audio_);

    // Three steps right, shown as 3 frames; the picture stays.
    for (int i = 0; i < 3; ++i) ShiftAudioVideoOffset(movie_, audio_, 1, false);
    EXPECT_EQ(audio_->ple_AVOffset, 3 * 1920);
    EXPECT_EQ(audio_->ple_StartZeit, 96000 - 3 * 1920);
    EXPECT_EQ(video_->ple_StartZeit, 96000);
    EXPECT_EQ(AudioVideoOffsetFrames(movie_, audio_), 3);
    ShiftAudioVideoOffset(movie_, audio_, 0, true);
    EXPECT_EQ(audio_->ple_AVOffset, 0);
    EXPECT_EQ(audio_->ple_StartZeit, 96000);
}

TEST_F(AudioVideoOffset, AStepThatIsCarriedOutInPartStillCountsWhole) {
    PlayListEntry* early = Add(2, 1000, 50000, SI_FLAG_RAM);
    ShiftAudioVideoOffset(movie_, early, 5, false);  // 9600 samples earlier, but it starts at 1000
    EXPECT_EQ(early->ple_AVOffset, 9600);
    EXPECT_GE(early->ple_StartZeit, 0);
    EXPECT_GT(early->ple_StartZeit, 1000 - 9600);
}

TEST_F(AudioVideoOffset, OkKeepsFiveFramesAsOneUndoStep) {
    EXPECT_EQ(Run({ids::IDC_AVOFS_FORWARD5, IDOK}), IDOK);
    EXPECT_EQ(shown_, "5");
    PlayListEntry* audio = GetOffsetAudioObject(movie_);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->ple_AVOffset, 9600);
    EXPECT_EQ(audio->ple_StartZeit, 96000 - 9600);
    EXPECT_GT(movie_->pi_ChangeCount, 0);

    // One undo step takes the project back to the start.
    UndoProjekt(movie_);
    EXPECT_EQ(movie_->pi_UndoPos, 1);
    services_.focus = nullptr;
    audio = FindFirstAudioObject(movie_);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->ple_AVOffset, 0);
    EXPECT_EQ(audio->ple_StartZeit, 96000);
}

TEST_F(AudioVideoOffset, AnotherOpeningContinuesFromTheKeptOffset) {
    EXPECT_EQ(Run({ids::IDC_AVOFS_BACK1, ids::IDC_AVOFS_BACK1, IDOK}), IDOK);
    EXPECT_EQ(shown_, "-2");
    EXPECT_EQ(GetOffsetAudioObject(movie_)->ple_AVOffset, -2 * 1920);
    EXPECT_EQ(Run({ids::IDC_AVOFS_FORWARD5, IDOK}), IDOK);
    EXPECT_EQ(shown_, "3");
    PlayListEntry* audio = GetOffsetAudioObject(movie_);
    EXPECT_EQ(audio->ple_AVOffset, 3 * 1920);
    EXPECT_EQ(audio->ple_StartZeit, 96000 - 3 * 1920);
    // Reset goes back to 0 and the object's place.
    EXPECT_EQ(Run({ids::IDC_AVOFS_RESET, IDOK}), IDOK);
    EXPECT_EQ(shown_, "0");
    audio = GetOffsetAudioObject(movie_);
    EXPECT_EQ(audio->ple_AVOffset, 0);
    EXPECT_EQ(audio->ple_StartZeit, 96000);
}

TEST_F(AudioVideoOffset, CancelLeavesTheArrangementAsBefore) {
    EXPECT_EQ(Run({ids::IDC_AVOFS_FORWARD5, ids::IDC_AVOFS_FORWARD1, ids::IDC_AVOFS_BACK5, IDCANCEL}), IDCANCEL);
    services_.focus = nullptr;
    PlayListEntry* audio = FindFirstAudioObject(movie_);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->ple_AVOffset, 0);
    EXPECT_EQ(audio->ple_StartZeit, 96000);
    EXPECT_TRUE(boxes_.texts.empty());  // the skin loaded
}

TEST_F(AudioVideoOffset, OpensNothingWithoutAnObjectOrAnAudioPartner) {
    int opened = 0;
    WhenOpened user([&opened](HWND dialog) {
        ++opened;
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowAudioVideoOffsetDialog(movie_), 0);  // nothing current
    services_.focus = Add(3, 0, 1000, SI_FLAG_PICTURE);  // no sound below it
    EXPECT_EQ(ShowAudioVideoOffsetDialog(movie_), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes_.texts.empty());  // and nothing said
}

class InPlaceEdit : public testing::Test {
protected:
    void SetUp() override { plat::desktop::RegisterStandardControls(); }
};

TEST_F(InPlaceEdit, OpensOverTheRectangleAndCommitsOnEnter) {
    const RECT where{120, 40, 320, 60};
    RECT window{};
    RECT edit{};
    std::string shownText;
    std::string text = "Track 1";
    {
        WhenOpened user([&](HWND dialog) {
            HWND box = ::GetDlgItem(dialog, ids::IDC_EDIT_IN_PLACE_TEXT);
            ::GetWindowRect(dialog, &window);
            ::GetWindowRect(box, &edit);
            char now[64] = {};
            ::GetWindowText(box, now, sizeof now);
            shownText = now;
            ::SetWindowText(box, "Dialogue");
            ::PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_TRUE(EditTextInPlace(text, where, nullptr));
    }
    EXPECT_EQ(text, "Dialogue");
    EXPECT_EQ(shownText, "Track 1");
    EXPECT_EQ(window.left, 120);
    EXPECT_EQ(window.top, 40);
    EXPECT_EQ(window.right - window.left, 200);
    EXPECT_EQ(window.bottom - window.top, 20);
    EXPECT_EQ(edit.left, 120);
    EXPECT_EQ(edit.right - edit.left, 200);

    // Escape keeps the old name; Enter on an empty text gives an empty text.
    {
        WhenOpened user([](HWND dialog) {
            HWND box = ::GetDlgItem(dialog, ids::IDC_EDIT_IN_PLACE_TEXT);
            ::SetWindowText(box, "Lost");
            ::PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        EXPECT_FALSE(EditTextInPlace(text, where, nullptr));
    }
    EXPECT_EQ(text, "Dialogue");
    {
        WhenOpened user([](HWND dialog) {
            HWND box = ::GetDlgItem(dialog, ids::IDC_EDIT_IN_PLACE_TEXT);
            ::SetWindowText(box, "");
            ::PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_TRUE(EditTextInPlace(text, where, nullptr));
    }
    EXPECT_EQ(text, "");
}

}  // namespace audio_video_offset_dialog_test
