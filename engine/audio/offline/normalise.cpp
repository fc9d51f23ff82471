/*
 * Raises a wave project's audio to a common level, either by rewriting its samples or by changing
 * only one object's volume. Both routes first search all channels for one shared peak, so the
 * balance between channels is kept. The rewriting route then derives one factor from that peak,
 * applies it to each channel and its overview levels, and finally marks, saves and redraws the
 * project. The search must finish before the first write, since scaled samples would falsify the
 * peak.
 */
#include "engine/audio/offline/normalise.h"

#include <algorithm>
#include <vector>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "engine/audio/offline/element_walk.h"
#include "engine/audio/offline/peak_search.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"

namespace {

constexpr long kNormalizing = 1563;
// Overview elements per source element group.
constexpr int64_t kOverviewGroup = 128;

// The vector holds the project's own sample pointers in list order, not copies, so writes through
// it change the project.
std::vector<SampleInfo*> ChannelSamples(ProjektInfo* pi) {
    std::vector<SampleInfo*> out;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        out.push_back(si);
    return out;
}

// Runs fn over the writable elements [first, end) with the "Normalizing..." progress.
template <class T, class Fn>
void WriteWalk(SampleInfo* si, int64_t first, int64_t end, int32_t index, int32_t total, Fn&& fn) {
    if (si == nullptr || si->si_Size <= 0) return;
    end = std::min(end, si->si_Size);
    // The element width must equal sizeof(T); a mismatch writes nothing, as the walk would
    // otherwise read the buffer with the wrong stride.
    if (first < 0 || first >= end || si->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T))) return;
    VPointer* vp = CreateVPointer(si, first, VP_WRITE, static_cast<int32_t>(sizeof(T)));
    if (vp == nullptr) return;
    // Opened only after every early return, so each open is matched by the close below.
    OpenStatusProgress(first, end, kNormalizing, index, total, kProgressPlainCaption);
    int64_t position = first;
    offline::WalkWindows<T>(vp, end - first, [&](T* p, int64_t n) {
        fn(p, n);
        position += n;
        SetStatusProgress(position);
        return true;
    });
    CloseStatusProgress();
    FreeVPointer(vp);
}

// The 128 in the factor gives 7 fractional bits, so the integer division loses little. A peak of
// 1000 gives 128 x 32512 / 1000 = 4161. The peak must be above 0; ScaleIntegers checks that.
int64_t ScaleFactor(int32_t peak) {
    return static_cast<int64_t>(kNormaliseLevelPercent * 128 / 100) * kNormalisedPeak16 / peak;
}

template <class T>
void ScaleIntegers(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total) {
    if (peak <= 0) return;
    const int64_t factor = ScaleFactor(peak);
    // The shift removes the 7 fractional bits and brings the result to the sample's depth: 7 for
    // 16 bits, 15 for 8 bits. With peak 1000, a 16-bit value of 1000 becomes 4161000 >> 7 = 32507,
    // just under 32512 because the factor was truncated. The clamp keeps the shift from going
    // negative above 23 bits.
    const int shift = std::clamp(23 - si->si_Bits, 0, 62);
    const int64_t lo = si->si_MinValue;
    const int64_t hi = si->si_MaxValue;
    WriteWalk<T>(si, first, end, index, total, [&](T* p, int64_t n) {
        // The product is formed in 64 bits and clamped before the cast, so a value beyond the
        // given peak saturates instead of wrapping.
        for (int64_t i = 0; i < n; ++i) p[i] = static_cast<T>(std::clamp((factor * p[i]) >> shift, lo, hi));
    });
}

// Every level below the sample, with first and end divided by 128 per level.
template <class Fn>
void ForEachOverviewLevel(SampleInfo* si, int64_t first, int64_t end, Fn&& fn) {
    for (SampleInfo* level = si->si_Overview; level != nullptr && level->si_Size > 0; level = level->si_Overview) {
        // The division accumulates from level to level: an end of 32768 becomes 256 on the first
        // level and 2 on the second.
        first /= kOverviewGroup;
        end /= kOverviewGroup;
        fn(level, first, end);
    }
}

// The common peak of the channels over frames [firstFrame, endFrame), each
// channel searched by `peakOf`; `full` (a channel's maximum value reached)
// ends the search early.
template <class P, class PeakOf, class Full>
P CommonPeakOf(const std::vector<SampleInfo*>& channels, int64_t firstFrame, int64_t endFrame, PeakOf peakOf,
               Full full) {
    P peak = 0;
    const auto count = static_cast<int32_t>(channels.size());
    for (int32_t i = 0; i < count; ++i) {
        SampleInfo* si = channels[static_cast<size_t>(i)];
        // Frames become elements here, as a sample may interleave several channels. The peak
        // search takes a start and a count, not an end.
        const int64_t c = std::max(si->si_Channels, 1);
        peak = std::max(peak, peakOf(si, firstFrame * c, (endFrame - firstFrame) * c, i + 1, count));
        if (full(si, peak)) break;
    }
    return peak;
}

int32_t IntegerPeakOf(const std::vector<SampleInfo*>& channels, int64_t firstFrame, int64_t endFrame) {
    return CommonPeakOf<int32_t>(channels, firstFrame, endFrame, PeakOfRange,
                                 [](const SampleInfo* si, int32_t peak) { return peak >= si->si_MaxValue; });
}

// Never stops early, because float samples can exceed 1.0 and a later channel may still be louder.
float FloatPeakOf(const std::vector<SampleInfo*>& channels, int64_t firstFrame, int64_t endFrame) {
    return CommonPeakOf<float>(channels, firstFrame, endFrame, FloatPeakOfRange,
                               [](const SampleInfo*, float) { return false; });
}

void FinishChangedProject(ProjektInfo* pi) {
    MarkProjektChanged(pi);
    SaveWaveProjektIfChanged(pi);
    RedrawProjektsUsingSource(pi, false);
}

}  // namespace

void NormaliseBytes(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total) {
    ScaleIntegers<int8_t>(si, first, end, peak, index, total);
}

void NormaliseShorts(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total) {
    ScaleIntegers<int16_t>(si, first, end, peak, index, total);
}

void ScaleFloats(SampleInfo* si, int64_t first, int64_t end, float factor, int32_t index, int32_t total) {
    WriteWalk<float>(si, first, end, index, total, [&](float* p, int64_t n) {
        for (int64_t i = 0; i < n; ++i) p[i] *= factor;
    });
}

// The limit on end comes before the overview walk, so the levels' ranges derive from the limited
// end too. Each level is scaled by its own element width with the sample's peak; widths other than
// 1 and 2 are passed over.
void NormaliseSample(SampleInfo* si, int64_t first, int64_t end, int32_t peak, int32_t index, int32_t total) {
    if (si == nullptr) return;
    end = std::min(end, si->si_Size);
    auto scale = [&](SampleInfo* s, int64_t a, int64_t b) {
        if (s->si_MemBytesPerSample == 1) NormaliseBytes(s, a, b, peak, index, total);
        if (s->si_MemBytesPerSample == 2) NormaliseShorts(s, a, b, peak, index, total);
    };
    scale(si, first, end);
    ForEachOverviewLevel(si, first, end, scale);
}

bool NormaliseProject(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const std::vector<SampleInfo*> channels = ChannelSamples(pi);
    if (channels.empty() || pi->pi_Size <= 0) return false;
    const int32_t width = channels.front()->si_MemBytesPerSample;
    // All channels are checked before any is written, so a refusal leaves the project untouched.
    for (SampleInfo* si : channels) {
        if (si->si_MemBytesPerSample != width || (width != 1 && width != 2 && width != 4)) {
            ShowMessage("This project cannot be normalized: its channels differ in their sample format.");
            return false;
        }
    }
    const auto count = static_cast<int32_t>(channels.size());
    if (width == 4) {
        // Float and 24-bit samples: full scale is 1.0; the peak goes to the
        // same share of it as an integer peak does (32512 of 32768).
        const float peak = FloatPeakOf(channels, 0, pi->pi_Size);
        // Written as a negation so that a NaN peak is refused along with silence.
        if (!(peak > 0.0f)) return false;
        // The target is 32512 / 32768 = 0.9921875, so a peak of 0.5 gives a factor of 1.984375.
        const float factor = static_cast<float>(kNormalisedPeak16) / 32768.0f / peak;
        for (int32_t i = 0; i < count; ++i) {
            SampleInfo* si = channels[static_cast<size_t>(i)];
            auto scale = [&](SampleInfo* s, int64_t a, int64_t b) { ScaleFloats(s, a, b, factor, i + 1, count); };
            // The peak search counted frames, but scaling uses si_Size, which counts elements.
            scale(si, 0, si->si_Size);
            ForEachOverviewLevel(si, 0, si->si_Size, scale);
        }
    } else {
        const int32_t peak = IntegerPeakOf(channels, 0, pi->pi_Size);
        if (peak <= 0) return false;
        for (int32_t i = 0; i < count; ++i)
            NormaliseSample(channels[static_cast<size_t>(i)], 0, channels[static_cast<size_t>(i)]->si_Size, peak,
                            i + 1, count);
    }
    FinishChangedProject(pi);
    return true;
}

bool NormaliseObjectVolume(ProjektInfo* wave) {
    if (wave == nullptr) return false;
    PlayListEntry* ple = FindSelectedAudioObject(ProjectServices().GetCurrentPI());
    if (ple == nullptr || ple->ple_OrigStartSample < 0 || ple->ple_OrigEndSample <= 0) return false;
    const std::vector<SampleInfo*> channels = ChannelSamples(wave);
    if (channels.empty()) return false;
    const int64_t first = ple->ple_OrigStartSample;
    // An end before the start becomes an empty range rather than a negative count.
    const int64_t end = std::max<int64_t>(first, ple->ple_OrigEndSample);
    int32_t peak = 0;
    if (channels.front()->si_MemBytesPerSample == 4) {
        // On the 16-bit scale, as the volume word expects.
        const float f = FloatPeakOf(channels, first, end);
        // Levels above 1.0 count as 1.0, and a faint but non-zero peak is raised to at least 1 so
        // it isn't taken for silence.
        peak = f > 0.0f ? std::max(1, static_cast<int32_t>(std::min(f, 1.0f) * 32767.0f)) : 0;
    } else {
        peak = IntegerPeakOf(channels, first, end);
    }
    if (peak <= 0) return false;
    // The constant is 65535 x 32767. A peak of 32767 gives 65535 and a peak of 16384 gives 131066;
    // even a peak of 1 still fits in 32 bits.
    ple->ple_Volume = static_cast<int32_t>(2147385345 / peak);
    MarkProjektChanged(wave);
    RedrawProjektsUsingSource(wave, false);
    return true;
}
