#include "model/editing/object_stretch_length_edits.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_stretch.h"
#include "model/objects/object_kinds.h"

namespace {

int32_t SaturateLength(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

double TotalFactor(const PlayListEntry* ple, ProjektInfo* pi) {
    return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
}

// The media's length in stretched samples; INT_MAX without media and for
// material without a length of its own (pictures, titles): it never runs out.
int64_t StretchedMediaLength(const PlayListEntry* ple, ProjektInfo* pi) {
    if (IsFreeLengthObject(ple)) return INT_MAX;
    const int32_t media = GetStretchMediaLength(ple);
    return media == INT_MAX ? INT_MAX : ScaleByStretchFactor(media, TotalFactor(ple, pi));
}

// Unstretched start and end that no longer match their stretched values are derived again.
void FollowStretched(PlayListEntry* ple, ProjektInfo* pi) {
    const double f = TotalFactor(ple, pi);
    if (!IsUnstretchedConsistent(ple->ple_OrigStartSample, ple->ple_StartSample, f))
        RecomputeOrigStartSample(ple, f, pi);
    if (!IsUnstretchedConsistent(ple->ple_OrigEndSample, ple->ple_EndSample, f)) RecomputeOrigEndSample(ple, f, pi);
}

// The media limits the object's edges: it neither loops nor follows a
// play-speed change, and its material has a length of its own.
bool IsMediaBound(const PlayListEntry* ple) {
    return (ple->ple_Flags & (PLE_LOOP_ON | PLE_FOLLOWS_STRETCH)) == 0 && ple->ple_SampleInfo != nullptr &&
           !IsFreeLengthObject(ple);
}

// A play-speed change: the media span stays, the factor takes the new length.
void FitPlaySpeedToLength(PlayListEntry* ple, ProjektInfo* pi) {
    const int64_t length = static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit;
    const int64_t media = static_cast<int64_t>(ple->ple_OrigEndSample) - ple->ple_OrigStartSample;
    const double rate = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, pi);
    if (length > 0 && media > 0 && rate > 0.0) {
        double pitch = 0.0;
        GetPlayListEntryTSPSResParams(ple, nullptr, &pitch);
        SetPlayListEntryTSPSResParams(ple, static_cast<double>(media) / static_cast<double>(length) / rate, pitch,
                                      TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x5, pi);
        ApplyObjectStretch(pi, ple, 0);
    }
}

}  // namespace

void ClampObjectEndDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t minDelta = static_cast<int64_t>(ple->ple_StartZeit) + 1 - ple->ple_EndZeit;
    int64_t maxDelta = static_cast<int64_t>(INT_MAX - 1) - ple->ple_EndZeit;
    if (IsMediaBound(ple)) {
        if (SFXIsActive(ple, kFxIdReverse)) {
            maxDelta = std::min<int64_t>(maxDelta, ple->ple_StartSample);
        } else {
            maxDelta = std::min(maxDelta, StretchedMediaLength(ple, nullptr) - ple->ple_EndSample);
        }
    }
    int64_t d = *delta;
    // An object already beyond its bounds may only shrink.
    d = std::min(d, std::max<int64_t>(maxDelta, std::min<int64_t>(d, 0)));
    d = std::max(d, minDelta);
    *delta = SaturateLength(d);
}

void ShiftObjectEnd(PlayListEntry* ple, int32_t delta, ProjektInfo* pi) {
    if (ple == nullptr || delta == 0) return;
    ple->ple_EndZeit = SaturateLength(static_cast<int64_t>(ple->ple_EndZeit) + delta);
    if ((ple->ple_Flags & PLE_FOLLOWS_STRETCH) != 0) {
        FitPlaySpeedToLength(ple, pi);
    } else {
        if (SFXIsActive(ple, kFxIdReverse)) {
            ple->ple_StartSample = SaturateLength(static_cast<int64_t>(ple->ple_StartSample) - delta);
        } else {
            ple->ple_EndSample = SaturateLength(static_cast<int64_t>(ple->ple_EndSample) + delta);
        }
        CorrectStartAndEndSample(pi, ple);
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void ClampObjectStartTrimDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t maxDelta = static_cast<int64_t>(ple->ple_EndZeit) - 1 - ple->ple_StartZeit;
    int64_t minDelta = -static_cast<int64_t>(ple->ple_StartZeit);
    if (IsMediaBound(ple)) {
        if (SFXIsActive(ple, kFxIdReverse)) {
            minDelta = std::max(minDelta, static_cast<int64_t>(ple->ple_EndSample) - StretchedMediaLength(ple, nullptr));
        } else {
            minDelta = std::max<int64_t>(minDelta, -static_cast<int64_t>(ple->ple_StartSample));
        }
    }
    int64_t d = *delta;
    // An object already beyond its bounds may only shrink.
    d = std::max(d, std::min<int64_t>(minDelta, std::max<int64_t>(d, 0)));
    d = std::min(d, maxDelta);
    *delta = SaturateLength(d);
}

void ShiftObjectStart(PlayListEntry* ple, int32_t delta, ProjektInfo* pi) {
    if (ple == nullptr || delta == 0) return;
    ple->ple_StartZeit = SaturateLength(static_cast<int64_t>(ple->ple_StartZeit) + delta);
    if ((ple->ple_Flags & PLE_FOLLOWS_STRETCH) != 0) {
        FitPlaySpeedToLength(ple, pi);
    } else {
        // A reversed object shows its media end at its start: the end sample
        // follows from the shorter span.
        if (!SFXIsActive(ple, kFxIdReverse))
            ple->ple_StartSample = SaturateLength(static_cast<int64_t>(ple->ple_StartSample) + delta);
        CorrectStartAndEndSample(pi, ple);
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void CorrectStartAndEndSample(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr) return;
    const int64_t media = StretchedMediaLength(ple, pi);
    const int64_t span = std::max<int64_t>(0, static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit);
    int64_t start = std::max<int64_t>(0, ple->ple_StartSample);
    int64_t end = 0;
    if ((ple->ple_Flags3 & PLE3_END_AT_MEDIA_END) != 0 && media != INT_MAX) {
        // The end stays on the media's end; the start follows the span.
        end = media;
        start = std::max<int64_t>(0, end - span);
    } else {
        end = start + span;
        if ((ple->ple_Flags & PLE_LOOP_ON) == 0 && end > media) {
            end = media;
            start = std::min(start, end);
        }
    }
    ple->ple_StartSample = SaturateLength(start);
    ple->ple_EndSample = SaturateLength(end);
    ple->ple_EndZeit = SaturateLength(static_cast<int64_t>(ple->ple_StartZeit) + (end - start));
    FollowStretched(ple, pi);
}

int32_t ScaleObjectOffsets(PlayListEntry* ple, double factor) {
    if (ple == nullptr) return 0;
    if (std::fabs(factor - 1.0) > 1e-6 && std::isfinite(factor)) {
        if (ple->ple_StartOffset > 0) ple->ple_StartOffset = RoundToInt(ple->ple_StartOffset * factor, kRoundNearest);
        if (ple->ple_EndOffset > 0) ple->ple_EndOffset = RoundToInt(ple->ple_EndOffset * factor, kRoundNearest);
    }
    return ple->ple_EndOffset;
}
