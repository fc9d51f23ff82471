// A track's volume curve made with the mouse's edits is heard: the
// arrangement played through a play unit into the WAV-file device equals,
// sample for sample, the arrangement mixer's own render of the same
// arrangement, and the sound follows the ramp the clicks made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/track_curve_editing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/media/wave_file_open.h"

namespace curve_playback_test {

constexpr int32_t kFrames = 48000;

using CurvePlayback = arrmix_test::ArrangementMixerTest;

TEST_F(CurvePlayback, AVolumeRampClickedOntoTheTrackIsHeardAsTheMixerRendersIt) {
    InstallArrangementMixer();
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(1, kFrames);
    ASSERT_NE(pi, nullptr);
    std::vector<double> values(static_cast<size_t>(kFrames) * 2, 12000.0);
    ProjektInfo* wave = OpenWaveFileAsProjekt(WriteWave("dc.wav", 16, false, 2, values));
    ASSERT_NE(wave, nullptr);
    SampleInfo* track = Track(pi, 0);
    ASSERT_NE(AddObjectOn(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList), 0, kFrames, 0, track), nullptr);
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = kFrames;
    const std::string flat = PlayIntoWavFile(pi, "flat.wav");
    ASSERT_GE(flat.size(), static_cast<size_t>(kFrames) * 4);

    // The track shows its volume curve over a view of the whole second; a
    // click near the top at its start and one near the bottom at its end.
    view_layout_test::LayOutViews(pi, {track}, 1);
    track->si_ViewRecords[0].svr_Rect.EndSample = kFrames;
    track->si_TrackFlags |= kTrackEffectsOn;
    track->si_EffectFlags.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(kCurveVolume)));
    SetEditedTrackCurve(track, kCurveVolume);
    ViewRect area{};
    TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
    ASSERT_EQ(ClickTrackCurvePoint(pi, track, &area, area.Left + 1, area.Top + 2, kCurveVolume),
              TrackCurveClick::Added);
    ASSERT_EQ(ClickTrackCurvePoint(pi, track, &area, area.Left + area.Width - 2, area.Top + area.Height - 10,
                                   kCurveVolume),
              TrackCurveClick::Added);
    ASSERT_EQ(track->si_TrackCurves[kCurveVolume].tec_PointCount, 2);

    const std::string played = PlayIntoWavFile(pi, "ramp.wav");
    ASSERT_GE(played.size(), static_cast<size_t>(kFrames) * 4);

    // The mixer's own render of the same second, buffer by buffer.
    std::string rendered;
    PlayUnit pu;
    constexpr int32_t kBlock = 4096;
    ReadyUnit(pu, pi, kBlock, 0, 0, kFrames);
    for (int64_t at = 0; at < kFrames; at += kBlock) {
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
        rendered.append(reinterpret_cast<const char*>(pu.pu_TrackMix.data()), static_cast<size_t>(kBlock) * 4);
    }
    SetProjectPlayMode(pi, 0);
    const auto* out = reinterpret_cast<const int16_t*>(played.data());
    const auto* own = reinterpret_cast<const int16_t*>(rendered.data());
    for (int64_t v = 0; v < int64_t{kFrames} * 2; ++v) ASSERT_EQ(out[v], own[v]) << "value " << v;

    // And the sound follows the ramp: loud at the start, fading to the end.
    const auto* before = reinterpret_cast<const int16_t*>(flat.data());
    const auto level = [&](const int16_t* s, int64_t frame) { return std::abs(static_cast<int>(s[frame * 2])); };
    EXPECT_GT(level(out, 1000), level(out, kFrames / 2));
    EXPECT_GT(level(out, kFrames / 2), level(out, kFrames - 1000));
    EXPECT_LT(level(out, kFrames - 1000), level(before, kFrames - 1000));
}

}  // namespace curve_playback_test
