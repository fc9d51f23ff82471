/*
 * Gives objects a varispeed-style tempo by resampling. Once InstallObjectTempoEffects has put the
 * static seam object in place, the object reader asks HasTempoEffect per object and hands those
 * that differ from 1 to ReadThroughEffect. That method cuts the request into pieces, reads each
 * piece's source frames at the object's own tempo into one shared buffer, and interpolates them
 * into the caller's buffer. The shared buffer allows only one read at a time.
 */
#include "engine/audio/mixing/object_tempo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/object_reading.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// Source frames one pass reads: a piece at the fastest tempo (4) and the
// frame each side the interpolation needs.
constexpr int32_t kSourceFrames = kArrangementPieceFrames * 4 + 2;
constexpr int32_t kSourceValues = kSourceFrames * 2;
// Holds float frames, or 16-bit frames through a cast; the float size covers both.
float g_source[kSourceValues];  // only the output pump mixes

// NaN fails the comparison, so zero, negative, infinite and NaN factors are all refused before
// anything divides by them.
bool IsTempo(double t) { return t > 0.0 && std::isfinite(t); }

// out[i] = the source at x0 + i·t, linearly between its frames.
template <class Sample>
void Interpolate(const Sample* source, Sample* out, int32_t frames, double x0, double t) {
    for (int32_t i = 0; i < frames; ++i) {
        const double x = x0 + i * t;
        const auto k = static_cast<int32_t>(x);
        const double frac = x - k;
        for (int c = 0; c < 2; ++c) {
            const double a = source[2 * k + c];
            const double b = source[2 * k + 2 + c];
            const double v = a + (b - a) * frac;
            if constexpr (sizeof(Sample) == 2)
                out[2 * i + c] = static_cast<Sample>(std::lround(v));
            else
                out[2 * i + c] = static_cast<Sample>(v);
        }
    }
}

class ObjectTempoEffects : public ITempoPitchSeam {
public:
    bool HasTempoEffect(const PlayListEntry* ple) override {
        const double t = GetObjectTempoFactors(ple, nullptr);
        return IsTempo(t) && std::fabs(t - 1.0) > 1e-6;
    }
    bool ReadThroughEffect(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames,
                           int64_t position) override {
        const double t = GetObjectTempoFactors(ple, nullptr);
        if (!IsTempo(t) || ple == nullptr || buffer == nullptr) return false;
        // The source frame of arrangement frame p: t × (p − start), counted from the object's first frame.
        const double first = static_cast<double>(position - ple->ple_StartZeit) * t;
        // Above a factor of 4 the piece shrinks so that its source still fits: at 8 it is half of
        // kArrangementPieceFrames. The lower bound of 1 keeps the loop advancing.
        const auto step = static_cast<int32_t>(std::clamp((kSourceFrames - 2) / t, 1.0, double{kArrangementPieceFrames}));
        const int32_t frameBytes = MixFrameBytes(format);
        for (int32_t done = 0; done < frames;) {
            const int32_t n = std::min(frames - done, step);
            // Computed from the start each time, so rounding errors do not add up across pieces.
            const double x = first + done * t;
            const auto base = static_cast<int64_t>(std::floor(x));
            // The last output frame also needs the source frame after it. With x = 10.5, t = 0.5
            // and n = 4, base is 10 and the last position 12.0, so 4 frames (10 to 13) are read.
            const auto need = static_cast<int32_t>(std::floor(x + (n - 1) * t) - static_cast<double>(base)) + 2;
            // Must be the own-tempo reader: the normal one would come back through this seam.
            if (!ReadObjectSamplesAtOwnTempo(ple, format, g_source, need, ple->ple_StartZeit + base)) return false;
            void* out = static_cast<uint8_t*>(buffer) + int64_t{done} * frameBytes;
            if (format == MixFormat::Float)
                Interpolate(g_source, static_cast<float*>(out), n, x - static_cast<double>(base), t);
            else
                Interpolate(reinterpret_cast<const int16_t*>(g_source), static_cast<int16_t*>(out), n,
                            x - static_cast<double>(base), t);
            done += n;
        }
        return true;
    }
};
ObjectTempoEffects g_objectTempo;

}  // namespace

void InstallObjectTempoEffects() { SetTempoPitchSeam(&g_objectTempo); }
