#include "app/frame/main_frame_meters.h"

#include <algorithm>
#include <cstdint>

#include "app/views/master_meter/master_peak_meter.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/play/play_unit.h"

namespace {

bool g_metersSawPlayback = false;
// Entries taken from the position list at a time (a stack array; the list
// may hold thousands when a tick came late).
constexpr int kPeaksTakenAtOnce = 128;

}  // namespace

void FollowMasterMeters(bool playing) {
    if (playing != g_metersSawPlayback) {
        g_metersSawPlayback = playing;
        ResetMasterPeakmeters();
        if (!playing) ClearPeakPositions();
    }
    if (!playing) return;
    const int64_t heard = GetPlayPosition();
    int32_t left = -1;
    int32_t right = -1;
    PeakPosition due[kPeaksTakenAtOnce];
    for (;;) {
        const int n = TakePeakPositions(heard, due, kPeaksTakenAtOnce);
        for (int i = 0; i < n; ++i) {
            const PeakPosition& p = due[i];
            // The master's stereo pair, or with more output channels the first two channels.
            if (p.pp_MeterCode == kMasterMeterCode) {
                left = std::max(left, p.pp_Left);
                right = std::max(right, p.pp_Right);
            } else if (p.pp_MeterCode == ChannelMeterCode(0)) {
                left = std::max(left, p.pp_Left);
            } else if (p.pp_MeterCode == ChannelMeterCode(1)) {
                right = std::max(right, p.pp_Left);
            }
        }
        if (n < kPeaksTakenAtOnce) break;
    }
    const auto peakLeft = static_cast<uint32_t>(std::max(left, 0));
    const auto peakRight = static_cast<uint32_t>(std::max(right, 0));
    if (left >= 0 && right >= 0) {
        SetMasterPeakLevels(peakLeft, peakRight);
    } else if (left >= 0) {
        SetMasterPeakLevelLeft(peakLeft);
    } else if (right >= 0) {
        SetMasterPeakLevelRight(peakRight);
    }
}
