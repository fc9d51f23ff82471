// The object volume popup over a real project in the shipped skin: the dB
// to fader mapping, the level the fader stores on one object or on every
// sound object, the mute box, where the popup opens, and that it closes
// itself when another window takes the activation.
#include "app/dialogs/objects/object_volume_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/objects/object_volume_levels.h"
#include "app/dialogs/objects/tests/object_dialog_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "model/editing/object_volume.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace object_volume_dialog_test {

namespace ids = app_dialogs_ids;

TEST(ObjectVolumeLevels, MapsDecibelsToTheFaderAndBack) {
    struct Case {
        double db;
        long position;
    };
    for (const Case& c : {Case{0.0, 400}, Case{-40.0, 0}, Case{20.0, 600}, Case{-55.0, 0}, Case{31.0, 600},
                          Case{-0.04, 400}, Case{-0.05, 400}, Case{-0.06, 399}, Case{6.02, 460}}) {
        EXPECT_EQ(DbToFaderPos(c.db), c.position) << c.db;
    }
    EXPECT_DOUBLE_EQ(FaderPosToDb(0), -40.0);
    EXPECT_DOUBLE_EQ(FaderPosToDb(400), 0.0);
    EXPECT_DOUBLE_EQ(FaderPosToDb(600), 20.0);
    // A silent object (its decibels a tiny positive number) opens at the bottom.
    PlayListEntry silent{};
    silent.ple_Volume = 0;
    EXPECT_EQ(ObjectFaderPos(&silent), 0);
    silent.ple_Volume = 0xFFFF;
    EXPECT_EQ(ObjectFaderPos(&silent), 400);
}

class ObjectVolumePopup : public object_dialog_test::ObjectDialogFixture {
protected:
    void SetUp() override {
        ObjectDialogFixture::SetUp();
        frame_ = ::CreateWindowEx(0, "Static", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
        frameWnd_.Attach(frame_);
    }
    void TearDown() override {
        if (HWND popup = Popup()) ::DestroyWindow(popup);
        frameWnd_.Detach();
        ::DestroyWindow(frame_);
        ObjectDialogFixture::TearDown();
    }
    // The popup is the frame's only owned pop-up.
    HWND Popup() const {
        for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
            if (w != frame_ && ::GetWindow(w, GW_OWNER) == frame_) return w;
        }
        return nullptr;
    }
    CObjectVolumeDlg* PopupObject() const {
        return dynamic_cast<CObjectVolumeDlg*>(CWnd::FromHandlePermanent(Popup()));
    }
    // The user drags the fader to a position: the fader reports to the popup.
    void MoveFader(long position) {
        CObjectVolumeDlg* popup = PopupObject();
        ASSERT_NE(popup, nullptr);
        popup->Fader().SetPos(position, false, true);
    }
    HWND frame_ = nullptr;
    CWnd frameWnd_;
};

TEST_F(ObjectVolumePopup, OpensAtTheObjectsLevelAndStoresTheFadersLevel) {
    PlayListEntry* a = Add(0, 0, 1000);
    struct Case {
        int32_t volume;
        long position;
    };
    // 0 dB, -40 dB and below (silence too), +20 dB (the word for 10x).
    for (const Case& c : {Case{65535, 400}, Case{655, 0}, Case{0, 0}, Case{655350, 600}}) {
        a->ple_Volume = c.volume;
        ASSERT_EQ(OpenObjectVolumePopup(movie_, a, &frameWnd_, 10, 10, true), 1);
        ASSERT_NE(PopupObject(), nullptr);
        EXPECT_EQ(PopupObject()->Fader().GetPos(), c.position) << c.volume;
        EXPECT_FALSE(PopupObject()->AllObjects());
        ::DestroyWindow(Popup());
        EXPECT_EQ(Popup(), nullptr);
    }
    EXPECT_TRUE(boxes_.texts.empty());  // the layout loaded (the fixture records the boxes)

    a->ple_Volume = 65535;
    ASSERT_EQ(OpenObjectVolumePopup(movie_, a, &frameWnd_, 10, 10, true), 1);
    MoveFader(0);
    EXPECT_EQ(a->ple_Volume, 655);  // -40 dB is 1% of the word, never 0
    MoveFader(600);
    EXPECT_EQ(a->ple_Volume, 655350);
    MoveFader(400);
    EXPECT_EQ(a->ple_Volume, 65535);
}

TEST_F(ObjectVolumePopup, WithoutAnObjectWorksOnEverySoundObject) {
    PlayListEntry* audio = Add(0, 0, 1000);
    PlayListEntry* midi = Add(1, 0, 1000, SI_FLAG_MIDI);
    PlayListEntry* video = Add(2, 0, 1000, SI_FLAG_VIDEO);
    video->ple_Volume = 65535;
    ASSERT_EQ(OpenObjectVolumePopup(movie_, nullptr, &frameWnd_, 10, 10, true), 1);
    ASSERT_NE(PopupObject(), nullptr);
    EXPECT_EQ(PopupObject()->Object(), audio);
    EXPECT_TRUE(PopupObject()->AllObjects());
    MoveFader(200);  // -20 dB: 6553 (the single-precision 0.05 of the decibel word)
    EXPECT_EQ(audio->ple_Volume, 6553);
    EXPECT_EQ(midi->ple_Volume, 6553);
    EXPECT_EQ(video->ple_Volume, 65535);

    video->ple_Flags &= ~PLE_NEEDS_REDRAW;
    ::SendMessage(::GetDlgItem(Popup(), ids::IDC_OBJVOL_MUTE), BM_CLICK, 0, 0);
    EXPECT_NE(audio->ple_Flags & PLE_MUTED, 0u);
    EXPECT_NE(midi->ple_Flags & (PLE_MUTED | PLE_NEEDS_REDRAW), 0u);
    EXPECT_EQ(video->ple_Flags & (PLE_MUTED | PLE_NEEDS_REDRAW), 0u);
    ::SendMessage(::GetDlgItem(Popup(), ids::IDC_OBJVOL_MUTE), BM_CLICK, 0, 0);
    EXPECT_EQ(audio->ple_Flags & PLE_MUTED, 0u);
    EXPECT_EQ(midi->ple_Flags & PLE_MUTED, 0u);
}

TEST_F(ObjectVolumePopup, OpensNothingWithoutAProjectOrASoundObject) {
    EXPECT_EQ(OpenObjectVolumePopup(nullptr, nullptr, &frameWnd_, 10, 10, true), 0);
    Add(2, 0, 1000, SI_FLAG_VIDEO);
    EXPECT_EQ(OpenObjectVolumePopup(movie_, nullptr, &frameWnd_, 10, 10, true), 0);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(ObjectVolumePopup, OpensAtTheClickAndUpwardsNearTheBottom) {
    PlayListEntry* a = Add(0, 0, 1000);
    a->ple_Flags |= PLE_MUTED;
    ASSERT_EQ(OpenObjectVolumePopup(movie_, a, &frameWnd_, 100, 50, true), 1);
    RECT r{};
    ::GetWindowRect(Popup(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    const int fullHeight = r.bottom - r.top;
    EXPECT_EQ(::IsDlgButtonChecked(Popup(), ids::IDC_OBJVOL_MUTE), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(Popup(), ids::IDC_OBJVOL_MUTE)));
    ::DestroyWindow(Popup());

    // Without the box: hidden and the popup shorter by its height.
    ASSERT_EQ(OpenObjectVolumePopup(movie_, a, &frameWnd_, 100, 50, false), 1);
    RECT box{};
    ::GetClientRect(::GetDlgItem(Popup(), ids::IDC_OBJVOL_MUTE), &box);
    ::GetWindowRect(Popup(), &r);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(Popup(), ids::IDC_OBJVOL_MUTE)));
    EXPECT_EQ(r.bottom - r.top, fullHeight - box.bottom);
    ::DestroyWindow(Popup());

    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int y = work.bottom - 10;
    ASSERT_EQ(OpenObjectVolumePopup(movie_, a, nullptr, 100, y, true), 1);
    HWND popup = nullptr;
    for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
        if (dynamic_cast<CObjectVolumeDlg*>(CWnd::FromHandlePermanent(w)) != nullptr) popup = w;
    ASSERT_NE(popup, nullptr);
    ::GetWindowRect(popup, &r);
    EXPECT_EQ(r.bottom, y);  // its bottom where its top would have been
    ::DestroyWindow(popup);
}

TEST_F(ObjectVolumePopup, ClosesItselfWhenAnotherWindowIsActivated) {
    PlayListEntry* a = Add(0, 0, 1000);
    a->ple_Volume = 65535;
    ASSERT_EQ(OpenObjectVolumePopup(movie_, a, &frameWnd_, 10, 10, true), 1);
    ::SetActiveWindow(Popup());
    MoveFader(300);
    ::SetActiveWindow(frame_);
    EXPECT_EQ(Popup(), nullptr);  // gone and freed (ASan watches the rest)
    EXPECT_EQ(a->ple_Volume, 20724);  // -10 dB stays
}

}  // namespace object_volume_dialog_test
