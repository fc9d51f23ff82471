// A track head's meter driven by the landed mixer: buffers of a loud WAV
// object mixed one after the other light the meter on each refresh, and once
// the object ends the meter falls, refresh by refresh, back to dark.

#include <gtest/gtest.h>

#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/track_controls.h"
#include "app/skin/frame_skin_elements.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"

namespace arrmix_test {

TEST_F(ArrangementMixerTest, TrackHeadMeterFollowsTheMixerWhilePlaying) {
    SetInternalSampleFormat(kInternalFormatFloat);
    ProjektInfo* pi = MakeArrangement(1, 4 * 48000);
    ASSERT_NE(pi, nullptr);
    // A loud half second, then the track falls silent.
    SampleInfo* media = MakeMedia(16, 2, 24000, [](int64_t v) { return (v / 2) % 2 == 0 ? 30000.0f : -30000.0f; });
    ASSERT_NE(AddObjectOn(media, 0, 24000, 0, Track(pi, 0)), nullptr);
    SampleInfo* track = Track(pi, 0);
    track->si_ViewRecords[0].svr_Rect.Top = 0;
    track->si_ViewRecords[0].svr_Rect.Height = 60;
    TrackControls* tc = GetTrackControls(pi, track);
    tc->shown = true;
    tc->controls[kTrackHead6].rect = {10, 5, 16, 36};  // the meter, 31 rows
    pi->pi_ViewFirstTrack[0] = 0;
    pi->pi_ViewEndTrack[0] = 1;
    ArrangerSkin bare;  // no pictures: the steps in their colours
    MemoryCanvas canvas(nullptr, 40, 40);
    ASSERT_NE(canvas.dc(), nullptr);
    ASSERT_EQ(DrawTrackHeader(canvas.dc(), pi, track, 0, bare, true), 0) << "no gadgets placed, only the meter";
    const COLORREF dark = ::GetPixel(canvas.dc(), 12, 6);

    auto litRows = [&] {
        int rows = 0;
        for (int y = 5; y < 36; ++y) rows += ::GetPixel(canvas.dc(), 12, y) != dark;
        return rows;
    };
    std::vector<int> lit;
    PlayUnit pu;
    for (int64_t position = 0; position < 4 * 48000; position += 2400) {  // 20 refreshes a second
        ReadyUnit(pu, pi, 2400, position, 0, 4 * 48000);
        pu.pu_State = PU_STATE_PLAYING;
        ASSERT_EQ(FillArrangementBuffer(&pu, 3), 1);
        DecayAndDrawTrackMeters(canvas.dc(), pi, bare);
        lit.push_back(litRows());
    }
    // Lit near the top while the object plays, dark soon after it ends.
    for (size_t i = 0; i < 10; ++i) EXPECT_GE(lit[i], 29) << "refresh " << i;
    EXPECT_LT(lit[12], lit[9]) << "falling once the object ended";
    for (size_t i = 11; i < lit.size(); ++i) EXPECT_LE(lit[i], lit[i - 1]) << "refresh " << i;
    EXPECT_EQ(lit.back(), 0);
}

}  // namespace arrmix_test
