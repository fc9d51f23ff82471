/*
 * Changes the length of 16-bit samples, by linear interpolation here or through the installed
 * stretch engine. Resampling reads the whole source into memory, computes the output there, then
 * resizes the destination and writes the result back. The checks on arguments and result size come
 * before the destination is touched. The stereo and mono entries differ only in the channel count
 * or flag they pass on.
 */
#include "engine/audio/wave_processing/sample_resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/wave_processing/stretch_engine_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Positions carry 20 fraction bits, so kOne, one source frame, is 1048576.
constexpr int kFractionBits = 20;
constexpr int64_t kOne = int64_t{1} << kFractionBits;

// Every value of the sample; false when a pointer cannot be made or a page
// cannot be read.
bool ReadAll(SampleInfo* si, std::vector<int16_t>& out) {
    out.resize(static_cast<size_t>(si->si_Size));
    if (out.empty()) return true;
    VPointer* vp = CreateShortVPointer(si, 0, VP_READ);
    if (vp == nullptr) return false;
    int64_t at = 0;
    bool ok = true;
    while (at < si->si_Size) {
        // A new page is fetched only once the window is used up; a failure leaves the loop rather
        // than the function, so the pointer is still freed.
        if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) {
            ok = false;
            break;
        }
        const int64_t n = std::min(VPointerWindowElements(vp), si->si_Size - at);
        std::memcpy(&out[static_cast<size_t>(at)], vp->vp_Cur, static_cast<size_t>(n) * sizeof(int16_t));
        vp->vp_Cur += n * sizeof(int16_t);
        at += n;
    }
    FreeVPointer(vp);
    return ok;
}

// Expects the sample to have been resized to hold the values already. A page that fails midway
// leaves the earlier part written.
bool WriteAll(SampleInfo* si, const std::vector<int16_t>& values) {
    if (values.empty()) return true;
    VPointer* vp = CreateShortVPointer(si, 0, VP_WRITE_OVERVIEW);
    if (vp == nullptr) return false;
    const auto size = static_cast<int64_t>(values.size());
    int64_t at = 0;
    bool ok = true;
    while (at < size) {
        if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) {
            ok = false;
            break;
        }
        const int64_t n = std::min(VPointerWindowElements(vp), size - at);
        std::memcpy(vp->vp_Cur, &values[static_cast<size_t>(at)], static_cast<size_t>(n) * sizeof(int16_t));
        vp->vp_Cur += n * sizeof(int16_t);
        at += n;
    }
    FreeVPointer(vp);
    return ok;
}

bool Resample(SampleInfo* source, SampleInfo* destination, double factor, int channels) {
    if (source == nullptr || destination == nullptr || source->si_MemBytesPerSample != 2 ||
        destination->si_MemBytesPerSample != 2 || !std::isfinite(factor) || factor <= 0)
        return false;
    const double stepExact = std::floor(static_cast<double>(kOne) / factor);
    // Factor 2 gives step 524288, half a source frame per output frame. A factor above 1048576
    // would give step 0, which never advances and cannot be divided by.
    if (!(stepExact >= 1) || stepExact > double{INT32_MAX}) return false;
    const auto step = static_cast<int64_t>(stepExact);
    // Frames are counted per channel set, and the division below rounds up: 3 frames at factor 2
    // give 3145728 / 524288 = 6 output frames, at positions 0 to 2.5.
    const int64_t frames = source->si_Size / channels;
    // Output frames whose position lies inside the source.
    const int64_t outFrames = frames > 0 ? ((frames << kFractionBits) + step - 1) / step : 0;
    if (outFrames * channels > INT32_MAX) return false;

    // The source is read whole first: the destination may be the source.
    std::vector<int16_t> in;
    if (!ReadAll(source, in)) return false;
    std::vector<int16_t> out(static_cast<size_t>(outFrames * channels));
    int64_t position = 0;
    for (int64_t i = 0; i < outFrames; ++i, position += step) {
        const int64_t k = position >> kFractionBits;
        const int64_t fraction = position & (kOne - 1);
        // The last frame has no right neighbour and is paired with itself, so position 2.5 of 3
        // frames yields frame 2 unchanged.
        const int64_t next = k + 1 < frames ? k + 1 : k;
        for (int c = 0; c < channels; ++c) {
            const int32_t a = in[static_cast<size_t>(k * channels + c)];
            const int32_t b = in[static_cast<size_t>(next * channels + c)];
            // The difference of two samples can reach 65535, and times a 20-bit fraction that
            // overflows 32 bits, hence the 64-bit product. Halfway from 100 to 200 gives 100 +
            // (100 * 524288 >> 20) = 150.
            out[static_cast<size_t>(i * channels + c)] =
                static_cast<int16_t>(a + ((static_cast<int64_t>(b - a) * fraction) >> kFractionBits));
        }
    }
    if (SetSampleSize(nullptr, destination, outFrames * channels) == 0) return false;
    return WriteAll(destination, out);
}

}  // namespace

bool ResampleSampleStereo(SampleInfo* source, SampleInfo* destination, int32_t, int32_t, double factor) {
    return Resample(source, destination, factor, 2);
}

bool ResampleSampleMono(SampleInfo* source, SampleInfo* destination, int32_t, int32_t, double factor) {
    return Resample(source, destination, factor, 1);
}

bool StretchSampleStereo(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count,
                         double factor) {
    // The negated comparison refuses NaN as well; 250 itself still passes.
    if (source == nullptr || destination == nullptr || !(factor > 0) || factor > 250) return false;
    return StretchEngineServices().StretchSample(source, destination, index, count, factor, true);
}

bool StretchSampleMono(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count, double factor) {
    if (source == nullptr || destination == nullptr || !(factor > 0) || factor > 250) return false;
    return StretchEngineServices().StretchSample(source, destination, index, count, factor, false);
}
