// The video engine's option word: what a start takes from the stored word,
// and the options dialog's checks, radio buttons, enabling and keys.

#include <gtest/gtest.h>

#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/video/options/video_engine_options.h"
#include "model/records/program_settings.h"

namespace {

class VideoEngineOptions : public ::testing::Test {
protected:
    void SetUp() override { SetVEFlags(kDefaultVEFlags); }
    void TearDown() override {
        SetVEFlags(kDefaultVEFlags);
        InMemoryAppServices().Reset();
    }
    static void Store(int word) { InMemoryAppServices().WriteIniInt("Video Settings", "VEFlags", word, nullptr); }
    static int Stored() { return InMemoryAppServices().GetIniInt("Video Settings", "VEFlags", -1); }
};

TEST_F(VideoEngineOptions, StartTakesOnlyTheHighBitsFromStorage) {
    struct Case {
        uint32_t stored;
        uint32_t expected;
    } cases[] = {
        {0x00000000, 0x00000007},   // the interlace bit comes from storage
        {0x10000030, 0x10000007},   // an implementation choice does not survive a start
        {0xF000000F, 0xF0000007},
        {0x10000007, 0x10000007},
    };
    for (const Case& c : cases) {
        Store(static_cast<int>(c.stored));
        LoadVEFlags();
        EXPECT_EQ(GetVEFlags(), c.expected) << std::hex << c.stored;
        EXPECT_EQ(static_cast<uint32_t>(ProgramSettingsSnapshot().VEFlags), c.expected);
    }
    SetVEFlags(0x10000035);
    SaveVEFlags();
    EXPECT_EQ(Stored(), 0x10000035);
}

TEST_F(VideoEngineOptions, DialogShowsTheWordAndKeepsBitsItDoesNotShow) {
    Store(0x10000030);
    LoadVEFlags();
    CVideoEngineOptionsDialog dialog(true);
    DialogControls& c = dialog.Controls();
    dialog.OnInitDialog();
    EXPECT_TRUE(c.IsChecked(IDC_VEO_SUPERSAMPLE));
    EXPECT_TRUE(c.IsChecked(IDC_VEO_SUBPIXEL_DYN_SIZE_POS));
    EXPECT_TRUE(c.IsChecked(IDC_VEO_HQ_MOVE));
    EXPECT_FALSE(c.IsChecked(IDC_VEO_HQ_DYN_SIZE_POS));
    EXPECT_TRUE(c.IsChecked(5809));  // field 0 is shown as the first
    EXPECT_FALSE(c.IsChecked(5811));

    // A click rebuilds the shown bits; the interlace conversion stays on.
    c.SetCheck(IDC_VEO_SUPERSAMPLE, false);
    dialog.OnCommand(IDC_VEO_SUPERSAMPLE);
    EXPECT_EQ(GetVEFlags(), 0x10000013u);
    c.SetCheck(5809, false);
    c.SetCheck(5812, true);
    dialog.OnCommand(5812);
    EXPECT_EQ(GetVEFlags(), 0x10000043u);
    dialog.OnCommand(IDC_VEO_DEFAULT + 1000);  // not a control of the word
    EXPECT_EQ(GetVEFlags(), 0x10000043u);

    SetVEFlags(0x00000043);
    dialog.OnCommand(IDC_VEO_HQ_MOVE);
    EXPECT_EQ(GetVEFlags() & VIDENG_FLAG_PREVIEW_INTERLACE, 0u);
    dialog.OnDefault();
    EXPECT_EQ(GetVEFlags(), kDefaultVEFlags);
    EXPECT_TRUE(c.IsChecked(IDC_VEO_SUPERSAMPLE));
    EXPECT_TRUE(c.IsChecked(5809));
    EXPECT_FALSE(c.IsChecked(5812));

    bool closed = false;
    dialog.onClosed = [&] { closed = true; };
    dialog.OnClose();
    EXPECT_TRUE(closed);
    EXPECT_EQ(Stored(), static_cast<int>(kDefaultVEFlags));
}

TEST_F(VideoEngineOptions, EnablingFollowsSubpixelAndSse2) {
    CVideoEngineOptionsDialog dialog(true);
    DialogControls& c = dialog.Controls();
    SetVEFlags(0x10000000 | VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS | 0x30);  // subpixel off
    dialog.OnInitDialog();
    for (int id : {IDC_VEO_HQ_DYN_SIZE_POS, IDC_VEO_HQ_MOVE, 5809, 5810, 5813})
        EXPECT_FALSE(c.IsEnabled(id)) << id;
    EXPECT_TRUE(c.IsChecked(5811));  // disabled controls keep their marks
    EXPECT_TRUE(c.IsChecked(IDC_VEO_HQ_DYN_SIZE_POS));
    // ... and their bits are still taken on the next click.
    c.SetCheck(IDC_VEO_SUBPIXEL_DYN_SIZE_POS, true);
    dialog.OnCommand(IDC_VEO_SUBPIXEL_DYN_SIZE_POS);
    EXPECT_EQ(GetVEFlags(), 0x10000000u | 0x1 | 0x8 | 0x30);
    for (int id : {IDC_VEO_HQ_DYN_SIZE_POS, IDC_VEO_HQ_MOVE, 5809, 5810, 5813}) EXPECT_TRUE(c.IsEnabled(id)) << id;

    // Without SSE2 opening alone forces the plain implementation; only 5809 can be chosen.
    SetVEFlags(0x10000000 | 0x1 | 0x8 | 0x40);
    CVideoEngineOptionsDialog plain(false);
    plain.OnInitDialog();
    EXPECT_EQ(GetVEFlags() & VIDENG_IMPLEMENTATION_MASK, 0x10u);
    EXPECT_TRUE(plain.Controls().IsChecked(5812));
    EXPECT_TRUE(plain.Controls().IsEnabled(5809));
    for (int id = 5810; id <= 5813; ++id) EXPECT_FALSE(plain.Controls().IsEnabled(id)) << id;
}

TEST(DialogItems, EnableReportsThePreviousStateAndSkipsMissingControls) {
    DialogControls controls;
    controls.controls[7] = {};
    EXPECT_EQ(EnableDialogItem(&controls, 7, false), 0);  // was enabled
    EXPECT_EQ(EnableDialogItem(&controls, 7, true), 1);   // was disabled
    EXPECT_EQ(EnableDialogItem(&controls, 8, true), 0);
    EXPECT_FALSE(controls.Has(8));
    EXPECT_FALSE(controls.IsChecked(8));
    EXPECT_EQ(EnableDialogItem(nullptr, 7, true), 0);

    CVideoEngineOptionsDialog dialog(true);
    std::vector<uint32_t> posted;
    dialog.postToMainFrame = [&](uint32_t key) { posted.push_back(key); };
    EXPECT_TRUE(dialog.PreTranslateKeyDown(0x20));
    EXPECT_FALSE(dialog.PreTranslateKeyDown('A'));
    EXPECT_EQ(posted, (std::vector<uint32_t>{0x20}));
}

}  // namespace
