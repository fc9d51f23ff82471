// The CD track preview end to end: a disc image as the drive, play unit 0 of
// the real audio engine on ALSA's null device, the preview started and
// stopped from the track list while the engine's pump fills its buffers.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/play/play_unit.h"
#include "engine/video/cd/cd_track_list.h"
#include "model/records/sample_memory_playback.h"
#include "platform/audio/pcm_sink.h"
#include "platform/cd/tests/cd_image_fixture.h"

namespace cd_preview_test {

TEST(CdPreviewOnPlayUnit, PlaysOnTheNullDeviceAndStopsCleanly) {
    cd_fixture::CdImage image;
    SetPlaySinkFactory([] { return plat::audio::MakeAlsaSink("null"); });
    SetPlaybackServices(&PlaybackEngineServices());
    {
        CMapDrive map(1);
        TDriveInfo record = *map.GetInfo(0);
        TrackListDlg dialog(&record, &map, nullptr);
        dialog.OnInitDialog();
        for (int round = 0; round < 3; ++round) {
            dialog.readPosition = 0;
            dialog.OnPlay();
            ASSERT_TRUE(dialog.previewRunning) << round;
            EXPECT_EQ(GetCdPreviewOwner(), &dialog);
            // Priming the unit fills its first buffers from the disc; wait for it, bounded.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < until) {
                if (dialog.HeardPosition() > 0 || !IsPlaying(nullptr, 1)) break;
                std::this_thread::yield();
            }
            EXPECT_GT(dialog.HeardPosition(), 0) << "the engine's buffers were filled from the disc";
            dialog.StopPreview();
            EXPECT_EQ(GetCdPreviewOwner(), nullptr);
            EXPECT_FALSE(dialog.previewRunning);
        }
    }
    SetPlaybackServices(nullptr);
    SetPlaySinkFactory(nullptr);
}

}  // namespace cd_preview_test
