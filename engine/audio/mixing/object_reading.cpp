/*
 * Fetches an object's samples for one mix block and hands them over as interleaved stereo, either
 * float or 16-bit. A normal read is answered with silence, by the installed tempo and pitch seam,
 * or by a direct read that turns the arrangement position into a media position and unrolls the
 * object's loop. Direct reads are cut into runs of consecutive media values, which come from
 * memory blocks or from the sample file and are converted to the mix format on the way. Mono media
 * stays packed until the whole block is there and is widened last. The time-stretch feed uses the
 * same copying path, but counts in source frames, keeps its place in the request between calls and
 * reports loop ends and the data end as markers. The seam pointer is shared by all reads, and a
 * read may also clear the object's silent flag.
 */
#include "engine/audio/mixing/object_reading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/audio/sample_conversion.h"
#include "core/audio/sample_conversion_integer.h"
#include "engine/audio/trace/audio_trace.h"
#include "core/text/round_to_int.h"
#include "engine/audio/kernels/sample_kernels16_vector.h"
#include "engine/audio/play/play_range.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"

namespace {

constexpr int32_t SampleBytes(MixFormat format) { return format == MixFormat::Float ? 4 : 2; }

// Offsets count single values, not frames: value 10 lies 40 bytes in for float and 20 bytes in for
// 16-bit.
uint8_t* At(void* buffer, int64_t samples, MixFormat format) {
    return static_cast<uint8_t*>(buffer) + samples * SampleBytes(format);
}

void Silence(void* buffer, int64_t samples, MixFormat format) {
    if (samples > 0) std::memset(buffer, 0, static_cast<size_t>(samples * SampleBytes(format)));
}

// One-byte samples are signed in memory but unsigned in a file (see FileWidth), so the two
// mappings must not be swapped. Any width other than 1 or 2 is taken as float here.
SampleSourceWidth MemoryWidth(const SampleInfo* media) {
    return media->si_MemBytesPerSample == 1 ? SampleSourceWidth::Signed8
           : media->si_MemBytesPerSample == 2 ? SampleSourceWidth::Short
                                              : SampleSourceWidth::Float;
}

SampleSourceWidth FileWidth(const SampleInfo* media) {
    switch (media->si_FileBytesPerSample) {
    case 1: return SampleSourceWidth::Unsigned8;
    case 2: return SampleSourceWidth::Short;
    case 3: return SampleSourceWidth::Packed24;
    default: return SampleSourceWidth::Float;
    }
}

bool IsDiskMedia(const SampleInfo* media) { return (media->si_Flags & SI_FLAG_RAM) == 0; }

// The values [position, position + samples) that lie inside the media.
bool CopyFromBlocks(SampleInfo* media, uint8_t* out, int64_t position, int64_t samples, MixFormat format) {
    const int32_t width = media->si_MemBytesPerSample;
    int64_t done = 0;
    while (done < samples) {
        BlockEntry* be = FindBlockEntry(media, position + done);
        // A block that ends at or before the wanted value is refused too. This keeps n below at
        // least 1, so the loop cannot spin without moving on.
        if (be == nullptr || be->be_Memory == nullptr || be->be_EndSample <= position + done) {
            AudioTrace("Kein BE in Copydatafor\n");
            return false;
        }
        // A run stops at the block's end, which is exclusive. With a block covering 1000 to 2000,
        // a read of 800 values from 1500 takes 500 here and the other 300 from the next block.
        const int64_t n = std::min(samples - done, int64_t{be->be_EndSample} - (position + done));
        // be_Memory holds the block's own values from be_FirstSample on, so the media position is
        // made relative to the block before it is scaled to bytes.
        const uint8_t* in = be->be_Memory + (position + done - be->be_FirstSample) * width;
        ConvertSampleWidth(MemoryWidth(media), in, out + done * SampleBytes(format), n, format);
        done += n;
    }
    return true;
}

bool CopyFromFile(SampleInfo* media, uint8_t* out, int64_t position, int64_t samples, MixFormat format) {
    // 16-bit file samples into a 16-bit mix are read where they go.
    if (FileWidth(media) == SampleSourceWidth::Short && format == MixFormat::Short) {
        // Offset and length are in bytes, two per value. Anything but the full count is a failure,
        // as the caller has already clamped the range to the media.
        if (ReadSampleFileData(media, out, position * 2, samples * 2, 0) != samples * 2) {
            AudioTrace("CopySampleData: a sample file could not be read\n");
            return false;
        }
        return true;
    }
    // Other file samples may be wider than the mixer's: they go through a
    // scratch on the stack, a piece at a time.
    alignas(16) uint8_t scratch[12288];
    // At least 1, so that the division below is defined.
    const int32_t width = std::max(1, media->si_FileBytesPerSample);
    // Whole samples per piece: 12288 bytes hold 4096 packed 24-bit samples or 3072 floats, with no
    // sample split between two pieces.
    const int64_t piece = static_cast<int64_t>(sizeof scratch) / width;
    for (int64_t done = 0; done < samples;) {
        const int64_t n = std::min(piece, samples - done);
        const int64_t got = ReadSampleFileData(media, scratch, (position + done) * width, n * width, 0);
        if (got != n * width) {
            AudioTrace("CopySampleData: a sample file could not be read\n");
            return false;
        }
        ConvertSampleWidth(FileWidth(media), scratch, out + done * SampleBytes(format), n, format);
        done += n;
    }
    return true;
}

// The object's media frames [m, m + frames) (mono or stereo values) to `out`.
bool CopyMediaFrames(SampleInfo* media, uint8_t* out, int64_t m, int64_t frames, MixFormat format) {
    // From here down positions and lengths count single values, so stereo frame 100 becomes value
    // 200.
    const int32_t channels = media->si_Channels;
    return CopySampleData(media, out, m * channels, frames * channels, format);
}

// Mono frames read one after the other are heard on both sides.
void WidenMono(const SampleInfo* media, void* buffer, int32_t frames, MixFormat format) {
    // The mono read filled just the first `frames` values, so the buffer must have room for twice
    // that. This has to run once, after the last piece is in place.
    if (media->si_Channels != 1) return;
    if (format == MixFormat::Float)
        MonoToStereoFloat(static_cast<float*>(buffer), frames);
    else
        vidcraft::audio::kernels::vector::MonoToStereo16InPlace(static_cast<int16_t*>(buffer),
                                                                static_cast<size_t>(std::max(frames, 0)));
}

ITempoPitchSeam g_noTempoEffects;
// Never null, since SetTempoPitchSeam puts the default object in for null; readers can call
// through it without a check.
std::atomic<ITempoPitchSeam*> g_tempoPitch{&g_noTempoEffects};

// Data clears the silent flag; a muted object is read and then silenced.
bool FinishRead(PlayListEntry* ple, void* buffer, int32_t frames, MixFormat format) {
    // Tested before the mute below wipes the buffer, so a muted object that has data still loses
    // its silent flag.
    if ((ple->ple_MixFlags & PLE_MIX_SILENT) != 0 && !IsMixBufferSilent(buffer, frames, format))
        ple->ple_MixFlags &= ~PLE_MIX_SILENT;
    if ((ple->ple_Flags & PLE_MUTED) != 0) Silence(buffer, int64_t{frames} * 2, format);
    return true;
}

// Adds a marker with a printf-style name, and drops it without notice once the request is full.
// The arguments go straight to snprintf, so their types must match the format; a name too long for
// the array is cut.
template <class... Args>
void AddMarker(StretchFeedRequest& request, int32_t frame, double value, const char* format, Args... args) {
    if (request.markerCount >= kMaxStretchMarkers) return;
    StretchMarker& marker = request.markers[request.markerCount++];
    marker.frame = frame;
    marker.value = value;
    // Without arguments the text is copied through "%s", so a percent sign in it would not be
    // taken as a format.
    if constexpr (sizeof...(args) == 0)
        std::snprintf(marker.name, sizeof marker.name, "%s", format);
    else
        std::snprintf(marker.name, sizeof marker.name, format, args...);
}

// The markers of the first block: the source's tempo and length, the object's length.
void AddStartMarkers(StretchFeedRequest& request, const PlayListEntry* ple) {
    const ProjektInfo* source = ple->ple_Projekt;
    // The source's tempo set by hand, else its detected one; a value within
    // 1e-6 of 0 is no tempo.
    if (source != nullptr) {
        // At most one tempo marker is added. A written tempo of 120 gives the name BPM_W_120, and
        // the analysed one is looked at when the written one counts as none.
        const double written = GetTempoInfoBPM(source, 1);
        const double analysed = GetTempoInfoBPM(source, 2);
        if (std::fabs(written) > 1e-6)
            AddMarker(request, 0, -2, "%s_%s_%g", "BPM", "W", written);
        else if (std::fabs(analysed) > 1e-6)
            AddMarker(request, 0, -2, "%s_%s_%g", "BPM", "A", analysed);
    }
    if (source != nullptr) AddMarker(request, 0, -2, "%s_%s_%d", "LEN", "F", source->pi_Size);
    // The object's length in source frames: a start of 1000 and an end of 5000 give LEN_O_4000. It
    // is added even when the object has no source project.
    AddMarker(request, 0, -2, "%s_%s_%d", "LEN", "O", ple->ple_OrigEndSample - ple->ple_OrigStartSample);
}

}  // namespace

// Converts a run of single values to the mix format; empty runs and null pointers are ignored. The
// count is narrowed to int, so a run must fit one, and three times over for packed 24-bit, whose
// kernels are given a byte count.
void ConvertSampleWidth(SampleSourceWidth width, const void* in, void* out, int64_t samples, MixFormat format) {
    if (samples <= 0 || in == nullptr || out == nullptr) return;
    const auto n = static_cast<int>(samples);
    const auto* bytes = static_cast<const uint8_t*>(in);
    if (format == MixFormat::Float) {
        auto* f = static_cast<float*>(out);
        switch (width) {
        case SampleSourceWidth::Signed8: Convert8ToFloat(f, bytes, n, false); break;
        case SampleSourceWidth::Unsigned8: Convert8ToFloat(f, bytes, n, true); break;
        case SampleSourceWidth::Short: ShortToFloatSamples(f, static_cast<const int16_t*>(in), n); break;
        case SampleSourceWidth::Packed24: Convert24ToFloat(f, bytes, n * 3); break;
        case SampleSourceWidth::Float: CopyFloatSamples(f, static_cast<const float*>(in), n); break;
        }
        return;
    }
    auto* s = static_cast<int16_t*>(out);
    switch (width) {
    case SampleSourceWidth::Signed8: Convert8To16(s, bytes, n, 8, false); break;
    case SampleSourceWidth::Unsigned8: Convert8To16(s, bytes, n, 8, true); break;
    case SampleSourceWidth::Short: Copy16Samples(s, static_cast<const int16_t*>(in), n); break;
    case SampleSourceWidth::Packed24: Convert24To16(s, bytes, n * 3); break;
    case SampleSourceWidth::Float: FloatToShortSamples(s, static_cast<const float*>(in), n); break;
    }
}

// Position, count and si_Size are all in single values. The part of the range inside the media is
// read and the rest is zeroed. For example, 10 values from -4 of a media of 3 values give a lead
// of 4 zeros, 3 values read and 3 zeros behind them.
bool CopySampleData(SampleInfo* media, void* buffer, int64_t position, int64_t samples, MixFormat format) {
    if (samples <= 0) return true;
    if (media == nullptr || buffer == nullptr) return false;
    // Silence before the media's start and behind its end.
    const int64_t first = std::clamp<int64_t>(position, 0, media->si_Size);
    const int64_t last = std::clamp<int64_t>(position + samples, 0, media->si_Size);
    const int64_t lead = std::min(samples, first - position);
    Silence(buffer, lead, format);
    const int64_t inside = std::max<int64_t>(0, last - first);
    Silence(At(buffer, lead + inside, format), samples - lead - inside, format);
    // With nothing inside the media no block or file is touched, so such a read cannot fail.
    if (inside == 0) return true;
    uint8_t* out = At(buffer, lead, format);
    return IsDiskMedia(media) ? CopyFromFile(media, out, first, inside, format)
                              : CopyFromBlocks(media, out, first, inside, format);
}

// Reads the object without any tempo effect. It neither looks at the mute flag nor clears the
// silent flag; ReadObjectSamples does that afterwards.
bool ReadObjectSamplesAtOwnTempo(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames,
                                 int64_t position) {
    if (frames <= 0) return true;
    SampleInfo* media = ple != nullptr ? ple->ple_SampleInfo : nullptr;
    if (media == nullptr || buffer == nullptr || media->si_Channels < 1 || media->si_Channels > 2) return false;
    const int32_t channels = media->si_Channels;
    auto* out = static_cast<uint8_t*>(buffer);
    // The distance from the object's start on the timeline is added to its start in the media:
    // with ple_StartSample 500 and ple_StartZeit 10000, position 10200 reads media frame 700.
    int64_t m = int64_t{ple->ple_StartSample} + position - ple->ple_StartZeit;
    const int64_t loopStart = ple->ple_LoopStart;
    const int64_t loopEnd = ple->ple_LoopEnd;
    // A loop of no length plays as no loop at all.
    const bool looped = (ple->ple_Flags & PLE_LOOP_ON) != 0 && loopEnd > loopStart;
    if (!looped) {
        if (!CopyMediaFrames(media, out, m, frames, format)) return false;
    } else {
        const int64_t length = loopEnd - loopStart;
        // Drops the whole passes already played. With a loop from 100 to 400, frame 1050 is 950
        // past the loop start, three passes of 300 are taken off and reading begins at 150. A
        // position before the loop is left alone, so the lead-in plays once.
        if (m >= loopStart) m -= (m - loopStart) / length * length;
        for (int64_t done = 0; done < frames;) {
            // m is always below stop here, so each turn reads at least one frame. In the loop from
            // 100 to 400, a read of 200 frames from 350 takes 50, wraps to 100 and takes 150.
            const int64_t stop = m < loopStart ? loopStart : loopEnd;
            const int64_t n = std::min<int64_t>(frames - done, stop - m);
            // The pieces are packed by the media's channel count, so mono pieces lie end to end
            // for the single widening below.
            if (!CopyMediaFrames(media, At(out, done * channels, format), m, n, format)) return false;
            done += n;
            m += n;
            if (m >= loopEnd) m = loopStart;
        }
    }
    WidenMono(media, buffer, frames, format);
    return true;
}

// The checks run in a fixed order: a read without data and a synthesiser object are answered
// before the channel count is tested, so neither depends on it. A read without data also skips
// FinishRead and leaves the object's silent flag as it was.
bool ReadObjectSamples(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t position,
                       bool withData) {
    if (frames <= 0) return true;
    if (ple == nullptr || buffer == nullptr) return false;
    SampleInfo* media = ple->ple_SampleInfo;
    if (media == nullptr) return false;
    if (!withData) {
        Silence(buffer, int64_t{frames} * 2, format);
        return true;
    }
    // A synthesiser object's sound comes from its generator, which renders
    // nothing yet: silence, so that its effects still run.
    if ((media->si_Flags & SI_FLAG_SYNTH) != 0) {
        Silence(buffer, int64_t{frames} * 2, format);
        return FinishRead(ple, buffer, frames, format);
    }
    if (media->si_Channels < 1 || media->si_Channels > 2) return false;
    // The pointer is loaded once and used for both calls, so a seam exchanged in between cannot
    // answer one question and do the other's work.
    if (ITempoPitchSeam* tempo = g_tempoPitch.load(std::memory_order_acquire); tempo->HasTempoEffect(ple)) {
        if (!tempo->ReadThroughEffect(ple, format, buffer, frames, position)) return false;
        return FinishRead(ple, buffer, frames, format);
    }
    if (!ReadObjectSamplesAtOwnTempo(ple, format, buffer, frames, position)) return false;
    return FinishRead(ple, buffer, frames, format);
}


// Reads the window that ends at `end` forwards and then turns it round: with end 1000 and 256
// frames, media for positions 744 to 999 is read and 999 comes out first. Loop, mute and silent
// flag are handled by the forward read.
bool ReadObjectSamplesBackward(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t end,
                               bool withData) {
    if (!ReadObjectSamples(ple, format, buffer, frames, end - frames, withData)) return false;
    // The reversal just moves values, so floats go through as raw 32-bit words. The count is in
    // values, two per frame.
    if (format == MixFormat::Float)
        ReverseFrames32Stereo(static_cast<int32_t*>(buffer), int64_t{frames} * 2);
    else
        ReverseFrames16Stereo(static_cast<int16_t*>(buffer), int64_t{frames} * 2);
    return true;
}

// An empty or null buffer counts as silent. Floats are compared by value, so negative zero is
// silent as well; 16-bit data is tested byte by byte. One nonzero value is enough to make the
// block not silent.
bool IsMixBufferSilent(const void* buffer, int32_t frames, MixFormat format) {
    if (frames <= 0 || buffer == nullptr) return true;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(MixFrameBytes(format));
    if (format == MixFormat::Float) {
        const auto* f = static_cast<const float*>(buffer);
        return std::all_of(f, f + count / 4, [](float v) { return v == 0.0f; });
    }
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}


// Returns the total factor. The sample-rate part is worked out separately, and only when the
// caller passes a place for it.
double GetObjectTempoFactors(const PlayListEntry* ple, double* sampleRateFactor) {
    ProjektInfo* source = ple != nullptr ? ple->ple_Projekt : nullptr;
    if (sampleRateFactor != nullptr)
        *sampleRateFactor = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, source);
    return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, source);
}

bool ITempoPitchSeam::HasTempoEffect(const PlayListEntry*) { return false; }
bool ITempoPitchSeam::ReadThroughEffect(PlayListEntry*, MixFormat, void*, int32_t, int64_t) { return false; }

// The release store pairs with the acquire load in ReadObjectSamples, so a reader sees the seam as
// it was set up before this call. The seam is not owned here and running reads are not waited for:
// a replaced one must live until the reads using it have returned.
void SetTempoPitchSeam(ITempoPitchSeam* seam) {
    g_tempoPitch.store(seam != nullptr ? seam : &g_noTempoEffects, std::memory_order_release);
}

// Fills the request's buffer with the next block of source frames. Returns -1 for a request it
// cannot serve, 0 when the media could not be read, otherwise the number of frames given,
// including any silence behind the data end.
int32_t FeedTimeStretch(StretchFeedRequest& request, PlayListEntry* ple) {
    const int32_t frameBytes = request.format == 6 ? 4 : request.format == 7 ? 8 : -1;
    if (frameBytes < 0 || ple == nullptr || request.buffer == nullptr || request.bytes < 0) return -1;
    SampleInfo* media = ple->ple_SampleInfo;
    if (media == nullptr || media->si_Channels < 1 || media->si_Channels > 2) return -1;
    const MixFormat format = request.format == 7 ? MixFormat::Float : MixFormat::Short;
    int32_t frames = request.bytes / frameBytes;
    if (request.frameLimit > 0) frames = std::min(frames, request.frameLimit);
    // The whole buffer is cleared, not just the frames to be fed, so what lies past the data end
    // or the frame limit is silence.
    std::memset(request.buffer, 0, static_cast<size_t>(request.bytes));
    request.markerCount = 0;
    // The first block works out where to start, and later ones go on from mediaPosition. The tempo
    // factor turns object frames into source frames: 1000 frames into an object with
    // ple_StartSample 200 and a factor of 1.5 gives source frame 1800.
    if ((request.flags & kStretchFeedStarted) == 0) {
        // Exactly the object's first source frame when it starts at the object's start.
        request.mediaPosition =
            request.objectPosition == ple->ple_StartZeit
                ? ple->ple_OrigStartSample
                : RoundToInt64(request.tempoFactor * static_cast<double>(request.objectPosition - ple->ple_StartZeit +
                                                                         ple->ple_StartSample),
                               kRoundNearest);
        AddStartMarkers(request, ple);
        request.flags |= kStretchFeedStarted;
    }
    auto* out = static_cast<uint8_t*>(request.buffer);
    const int32_t channels = media->si_Channels;
    // The loop bounds here are the ple_Orig ones, in source frames like m, unlike the bounds used
    // by ReadObjectSamplesAtOwnTempo.
    const int64_t loopStart = ple->ple_OrigLoopStart;
    const int64_t loopEnd = ple->ple_OrigLoopEnd;
    int64_t m = request.mediaPosition;
    if ((ple->ple_Flags & PLE_LOOP_ON) != 0 && loopEnd > loopStart) {
        const int64_t length = loopEnd - loopStart;
        if (m >= loopStart) m -= (m - loopStart) / length * length;
        for (int32_t done = 0; done < frames;) {
            const int64_t stop = m < loopStart ? loopStart : loopEnd;
            const auto n = static_cast<int32_t>(std::min<int64_t>(frames - done, stop - m));
            if (!CopyMediaFrames(media, At(out, int64_t{done} * channels, format), m, n, format)) return 0;
            done += n;
            m += n;
            if (m >= loopEnd) {
                m = loopStart;
                // Marker frames count from the start of this block and name the first frame after
                // the wrap. With a loop from 100 to 400, a block of 512 frames from 350 has wraps
                // at 50 and 350 and ends with m at 262.
                AddMarker(request, done, -1, "Loop end");
                AddMarker(request, done, -1, "Beat");
            }
        }
        // The wraps of the look-ahead, without data.
        int64_t at = m;
        for (int64_t ahead = 0; request.markerCount < kMaxStretchMarkers;) {
            const int64_t stop = at < loopStart ? loopStart : loopEnd;
            // Continuing that example with a look-ahead of 500: the next wraps are 138 and 438
            // frames behind the block and get markers at 650 and 950, and the one at 738 is too
            // far. `at` is a copy, so m stays where the next block begins.
            if (ahead + (stop - at) > request.lookAhead) break;
            ahead += stop - at;
            at = stop;
            if (at >= loopEnd) {
                at = loopStart;
                AddMarker(request, static_cast<int32_t>(frames + ahead), -1, "Loop end");
                AddMarker(request, static_cast<int32_t>(frames + ahead), -1, "Beat");
            }
        }
    } else {
        // Source frames left before the object's end, held at 0 once m has passed it.
        const int64_t left = std::max<int64_t>(0, int64_t{ple->ple_OrigEndSample} - m);
        const auto n = static_cast<int32_t>(std::min<int64_t>(frames, left));
        if (!CopyMediaFrames(media, out, m, n, format)) return 0;
        // The data end inside the block or its look-ahead.
        if (left < frames || (left > frames && left <= int64_t{frames} + request.lookAhead)) {
            const auto at = static_cast<int32_t>(left);
            const int32_t before = request.markerCount;
            AddMarker(request, at, static_cast<double>(left), "Data end");
            if (request.markerCount > before) AddMarker(request, at, -1, "Beat");
        }
        // Moves on by the full block even past the end, so later blocks find nothing left and give
        // silence.
        m += frames;
    }
    WidenMono(media, request.buffer, frames, format);
    // Reached only after a complete read: a call that returned 0 leaves both positions at the
    // start of its block.
    request.objectPosition += request.backwards ? -frames : frames;
    request.mediaPosition = request.backwards ? request.mediaPosition - frames : m;
    return frames;
}
