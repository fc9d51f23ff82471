// The "VideoOptiMode" settings: keys, defaults, loading from the program's
// INI file (a section longer than the reader's buffer included), saving
// through the application's settings store, and the mode lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/messages/app_services.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_settings.h"

namespace settings_test {

namespace fs = std::filesystem;

class VideoModeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoModeSettingsValues().clear();
        folder_ = fs::temp_directory_path() /
                  ("vidcraft_mode_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override {
        VideoModeSettingsValues().clear();
        fs::remove_all(folder_);
    }
    std::string WriteIni(const std::string& text) {
        const std::string path = (folder_ / "vidcraft.ini").string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path folder_;
};

TEST_F(VideoModeSettingsTest, KeysFollowKindUsageAndValue) {
    CQzVideoModeSettings overlay;
    overlay.Bind(kVideoModeOverlay, kUsageCapture, false);
    EXPECT_EQ(overlay.Key("DeinterlaceFlags"), "Capture_DeinterlaceFlags");
    EXPECT_EQ(overlay.Key("DeinterlaceMode"), "DShowOverlay_Capture_DeinterlaceMode");
    EXPECT_EQ(overlay.Key("ConnectionSubtype"), "DShowOverlay_ConnectionSubtype");
    EXPECT_EQ(overlay.Key("Caps"), "DShowOverlay_Caps");
    CQzVideoModeSettings hardware;
    hardware.Bind(kVideoModeHardware, kUsagePlayback, false);
    EXPECT_EQ(hardware.Key("PropertyFlags"), "D3dDraw_Playback_PropertyFlags");
    CQzVideoModeSettings odd;
    odd.Bind(9, 7, false);  // any usage but 2 reads as capture
    EXPECT_EQ(odd.Key("PropertyFlags"), "unknown_Capture_PropertyFlags");
}

TEST_F(VideoModeSettingsTest, TheSectionIsLoadedAndBadValuesReadAsDefaults) {
    const std::string ini = WriteIni(
        "[Video]\nVideoOptimizationMode=0\n"
        "[VideoOptiMode]\n"
        "Playback_DeinterlaceFlags=131\n"
        "VfW_Playback_DeinterlaceMode={7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}\n"
        "VfW_ConnectionSubtype=not a guid\n"
        "VfW_Caps=28abc\n"
        "VfW_Playback_PropertyFlags=x12\n"
        "VfW_Playback_PropertyFlags=3145735\n"
        "[Other]\nVfW_Caps=1\n");
    VideoModeSettingsMap source{{"Kept_Key", "1"}, {"VfW_Caps", "2"}};
    LoadVideoModeSettings(ini, &source);
    EXPECT_EQ(VideoModeSettingsValues().at("Kept_Key"), "1");
    CQzVideoModeSettings vfw;
    vfw.Bind(kVideoModeVfW, kUsagePlayback, false);
    EXPECT_EQ(vfw.GetDeinterlaceFlags(), 131u);
    EXPECT_EQ(plat::GuidToString(vfw.GetDeinterlaceMode()), "{7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}");
    EXPECT_EQ(vfw.GetCaps(), 28u);              // the section's value over the source map's, leading digits
    EXPECT_EQ(vfw.GetPropertyFlags(), 0x7u);    // the later key; only the low 20 bits persist
    // A subtype text that does not parse keeps the default, so the mode is asked.
    EXPECT_EQ(vfw.GetConnectionSubtype(), MEDIASUBTYPE_RGB24);

    CQzVideoModeSettings missing;
    missing.Bind(kVideoModeVMR9, kUsageCapture, false);
    EXPECT_EQ(missing.GetDeinterlaceFlags(), 129u);
    EXPECT_EQ(missing.GetDeinterlaceMode(), GUID_NULL);
}

TEST_F(VideoModeSettingsTest, ASectionLongerThanTheBufferIsReadUpToIt) {
    std::string text = "[VideoOptiMode]\nVfW_Caps=28\n";
    // 40 000 bytes of filler keys after it, then a key the buffer cannot reach.
    for (int i = 0; i < 1100; ++i) text += "Filler_" + std::to_string(10000 + i) + "=" + std::string(25, 'x') + "\n";
    text += "VMR9_Last=1\n";
    ASSERT_GT(text.size(), 40000u);  // well past the 32,766 bytes read
    LoadVideoModeSettings(WriteIni(text));
    const VideoModeSettingsMap& map = VideoModeSettingsValues();
    EXPECT_EQ(map.at("VfW_Caps"), "28");
    EXPECT_EQ(map.count("VMR9_Last"), 0u);
    EXPECT_GT(map.size(), 500u);
    for (const auto& [key, value] : map) EXPECT_FALSE(key.empty());
}

TEST_F(VideoModeSettingsTest, SavingWritesWhatTheCapabilitiesAllowAndNeverForNoKind) {
    {
        CQzVideoModeSettings vfw(kVideoModeVfW, kUsagePlayback);  // saves when it goes
        vfw.SetDeinterlaceMode(GUID{5, 0, 0, {}});
        vfw.SetPropertyFlags(0x100003);
    }
    const VideoModeSettingsMap& map = VideoModeSettingsValues();
    EXPECT_EQ(map.at("VfW_Caps"), "0");  // written though 0: nothing asked yet
    EXPECT_EQ(map.at("VfW_Playback_PropertyFlags"), "3");
    EXPECT_EQ(map.count("VfW_Playback_DeinterlaceMode"), 0u);  // capability bit 0 is not set
    EXPECT_EQ(map.count("VfW_ConnectionSubtype"), 0u);
    {
        CQzVideoModeSettings none(kVideoModeNone, kUsagePlayback);
        none.SetPropertyFlags(5);
        none.Save();
    }
    for (const auto& [key, value] : map) EXPECT_EQ(key.rfind("unknown", 0), std::string::npos) << key;

    // The map goes to the program's settings store, section "VideoOptiMode".
    VideoModeSettingsValues()["Empty_Key"] = "";
    SaveVideoModeSettings();
    EXPECT_EQ(AppServices().GetIniText("VideoOptiMode", "VfW_Playback_PropertyFlags", "-"), "3");
    EXPECT_EQ(AppServices().GetIniText("VideoOptiMode", "Empty_Key", "-"), "-");
}

TEST_F(VideoModeSettingsTest, ResetLeavesTheCaptureDefaults) {
    VideoModeSettingsValues()["VfW_Caps"] = "28";
    ResetVideoModeSettings();
    const VideoModeSettingsMap& map = VideoModeSettingsValues();
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("Capture_DeinterlaceFlags"), "133");
    EXPECT_EQ(map.at("DShowOverlay_Capture_DeinterlaceMode"), "{7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}");
    EXPECT_EQ(map.at("DShowVMR9_Capture_DeinterlaceMode"), "{7249B9CE-2B21-4757-ABD7-02F1947C13F8}");
}

// On this system only the DIB drawer plays back and only the renderer shows
// capture previews: the overlay and VMR9 renderers are absent, the hardware
// mixer module is missing, so their capabilities stay 0.
TEST_F(VideoModeSettingsTest, TheModeListsHoldOnlyTheKindsThatAnswer) {
    ResetVideoModeRunState();
    mode_tests::ModeLog log;
    auto kinds = [](const std::vector<VideoModeTableRow>& rows) {
        std::vector<int32_t> out;
        for (const VideoModeTableRow& row : rows) out.push_back(row.kind);
        return out;
    };
    EXPECT_EQ(kinds(GetPlaybackModeList()), std::vector<int32_t>{kVideoModeVfW});
    EXPECT_EQ(kinds(GetCaptureModeList()), std::vector<int32_t>{kVideoModeRenderer});
    // The answers stay in the map; the absent ones were looked for once.
    EXPECT_EQ(VideoModeSettingsValues().at("VfW_Caps"), "28");
    EXPECT_EQ(VideoModeSettingsValues().at("D3dDraw_Caps"), "0");
    kinds(GetPlaybackModeList());
    EXPECT_EQ(log.Count("Qz3d_HardwareMixer.dll is not available"), 1);
    EXPECT_EQ(log.Count("Overlay Mixer is not available"), 1);
}

}  // namespace settings_test
