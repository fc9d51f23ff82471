/*
 * Silences one channel of an interleaved block and measures the largest magnitudes in 16-bit,
 * 24-bit and float blocks. ClearChannel and GetStereoPeak look up the internal sample format on
 * each call and choose the memory layout or routine from it; the other functions have a fixed
 * format. The routines with int peak pointers continue from the values they find there, so a
 * caller can carry a peak across blocks or reset it to start anew. Those with int16_t outputs and
 * GetPeak16 start afresh on each call.
 */
#include "core/audio/sample_conversion_peaks.h"

#include <cstring>

#include "core/audio/sample_conversion_settings.h"

namespace {

inline size_t AsSize(int i) { return static_cast<size_t>(i); }

// -32768 has no positive counterpart in 16 bits, so it becomes 32767; callers rely on this when
// they cast a peak back to int16_t.
inline int Abs16(int v) { return v == -32768 ? 32767 : (v < 0 ? -v : v); }

// A float worth measuring: not zero, not denormal (biased exponent below 2),
// and not NaN (which never compares larger).
inline bool Measurable(float v) {
    uint32_t bits;
    // Copying the bytes is the defined way to look at a float's bits; a pointer cast would break
    // the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return ((bits >> 23) & 0xFF) >= 2;
}

// Back to 16-bit units, truncated; held below 2^31 so that an infinite or
// huge sample cannot make the conversion undefined.
inline int ToPeakUnits(float peak) {
    // The product is formed in double, which holds 2147483647 exactly while float does not. A peak
    // of 0.5 gives 16384 and 2.0 gives 65536.
    const double v = static_cast<double>(peak) * 32768.0;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

inline int16_t Upper16Of24(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[1] | p[2] << 8)); }

}  // namespace

void ClearChannel(void* buffer, int channel, int frames, int frameBytes) {
    if (buffer == nullptr || channel < 0 || frameBytes <= 0) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const int format = GetInternalSampleFormat();
    if (format == kInternalFormat16Bit) {
        // With frameBytes 4, channel 1 is cleared at bytes 2, 6, 10 and so on.
        for (int i = 0; i < frames; ++i) std::memset(bytes + 2 * AsSize(channel) + AsSize(i) * AsSize(frameBytes), 0, 2);
    } else if (format == kInternalFormatFloat) {
        // Float samples are twice as wide, so the same frameBytes of 4 steps by 8: channel 1 is
        // cleared at bytes 4, 12, 20.
        for (int i = 0; i < frames; ++i) std::memset(bytes + 4 * AsSize(channel) + AsSize(i) * 2 * AsSize(frameBytes), 0, 4);
    }
}

// The peak pointers are not tested here because both routines test them. skipBytes matters for
// 16-bit data only; the float routine ignores it.
void GetStereoPeak(const void* buffer, int frames, int* leftPeak, int* rightPeak, int skipBytes) {
    if (buffer == nullptr) return;
    const int format = GetInternalSampleFormat();
    if (format == kInternalFormat16Bit) {
        GetStereoPeak16(buffer, frames, leftPeak, rightPeak, skipBytes);
    } else if (format == kInternalFormatFloat) {
        GetStereoPeakFloat(static_cast<const float*>(buffer), frames, leftPeak, rightPeak, skipBytes);
    }
}

void GetStereoPeak16(const void* buffer, int frames, int* leftPeak, int* rightPeak, int skipBytes) {
    if (buffer == nullptr || leftPeak == nullptr || rightPeak == nullptr || skipBytes < 0) return;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Four bytes for the stereo pair plus the gap: skipBytes 4 steps by 8, which measures the
    // first two of four 16-bit channels.
    const size_t stride = 4 + AsSize(skipBytes);
    // Peaks are magnitudes: a negative starting value counts as 0.
    const int startLeft = *leftPeak > 0 ? *leftPeak : 0;
    const int startRight = *rightPeak > 0 ? *rightPeak : 0;
    // The starting peak is mirrored to both sides, so only a larger magnitude moves it. From 100,
    // a sample of -150 lowers the minimum from -100 to -150 and the peak becomes 150.
    int leftMax = startLeft, leftMin = -startLeft;
    int rightMax = startRight, rightMin = -startRight;
    for (int i = 0; i < frames; ++i) {
        int16_t s[2];
        std::memcpy(s, bytes + AsSize(i) * stride, sizeof s);  // frames need not be aligned
        if (s[0] > leftMax) leftMax = s[0];
        if (s[0] < leftMin) leftMin = s[0];
        if (s[1] > rightMax) rightMax = s[1];
        if (s[1] < rightMin) rightMin = s[1];
    }
    const int left = Abs16(leftMin);
    const int right = Abs16(rightMin);
    *leftPeak = leftMax > left ? leftMax : left;
    *rightPeak = rightMax > right ? rightMax : right;
}

void GetStereoPeakFloat(const float* buffer, int frames, int* leftPeak, int* rightPeak, int) {
    if (buffer == nullptr || leftPeak == nullptr || rightPeak == nullptr) return;
    // Brings the starting peak to float scale, where 16384 is 0.5; ToPeakUnits reverses this at
    // the end.
    float left = static_cast<float>(*leftPeak) / 32768.0f;
    float right = static_cast<float>(*rightPeak) / 32768.0f;
    for (int i = 0; i < frames; ++i) {
        const float l = buffer[2 * AsSize(i)];
        const float r = buffer[2 * AsSize(i) + 1];
        // A NaN passes Measurable, but its comparison is false, so it never becomes the peak. An
        // infinite sample does, and ToPeakUnits caps it.
        if (Measurable(l) && (l < 0 ? -l : l) > left) left = l < 0 ? -l : l;
        if (Measurable(r) && (r < 0 ? -r : r) > right) right = r < 0 ? -r : r;
    }
    *leftPeak = ToPeakUnits(left);
    *rightPeak = ToPeakUnits(right);
}

// One channel of interleaved data can be measured by offsetting the buffer: buffer + 1 with stride
// 2 reads the right channel of stereo.
void GetPeakFloatStrided(const float* buffer, int count, int* peak, int stride) {
    if (buffer == nullptr || peak == nullptr || stride < 1) return;
    float best = static_cast<float>(*peak) / 32768.0f;
    for (int i = 0; i < count; ++i) {
        const float v = buffer[AsSize(i) * AsSize(stride)];
        const float a = v < 0 ? -v : v;
        // Measurable is not needed: NaN fails the comparison, and a denormal truncates to 0 in
        // peak units.
        if (a > best) best = a;
    }
    *peak = ToPeakUnits(best);
}

int GetPeak16(const int16_t* buffer, int count) {
    if (buffer == nullptr || count < 1) return 0;
    // Both start from the first sample, which needs the count test above and lets the loop begin
    // at 1.
    int largest = buffer[0], smallest = buffer[0];
    for (int i = 1; i < count; ++i) {
        if (buffer[i] > largest) largest = buffer[i];
        if (buffer[i] < smallest) smallest = buffer[i];
    }
    // For samples -5 and -3 the largest is -3, so the peak of 5 comes from the smallest.
    const int low = Abs16(smallest);
    return largest > low ? largest : low;
}

void GetStereoMinMax16(const int16_t* buffer, int count, int16_t* leftMax, int16_t* leftMin, int16_t* rightMax,
                       int16_t* rightMin) {
    if (buffer == nullptr || leftMax == nullptr || leftMin == nullptr || rightMax == nullptr || rightMin == nullptr) {
        return;
    }
    // count is in samples over both channels, so 5 gives two frames and the last sample is
    // ignored.
    const int frames = count / 2;
    if (frames < 1) {
        *leftMax = *leftMin = *rightMax = *rightMin = 0;
        return;
    }
    int16_t lMax = buffer[0], lMin = buffer[0], rMax = buffer[1], rMin = buffer[1];
    for (int i = 1; i < frames; ++i) {
        const int16_t l = buffer[2 * i];
        const int16_t r = buffer[2 * i + 1];
        if (l > lMax) lMax = l;
        if (l < lMin) lMin = l;
        if (r > rMax) rMax = r;
        if (r < rMin) rMin = r;
    }
    *leftMax = lMax;
    *leftMin = lMin;
    *rightMax = rMax;
    *rightMin = rMin;
}

void GetStereoPeak16Block(const int16_t* buffer, int count, int16_t* leftPeak, int16_t* rightPeak) {
    if (leftPeak == nullptr || rightPeak == nullptr) return;
    // These zeros are the result for a null buffer, since GetStereoMinMax16 then returns without
    // writing.
    int16_t lMax = 0, lMin = 0, rMax = 0, rMin = 0;
    GetStereoMinMax16(buffer, count, &lMax, &lMin, &rMax, &rMin);
    const int left = Abs16(lMin);
    const int right = Abs16(rMin);
    *leftPeak = static_cast<int16_t>(lMax > left ? lMax : left);
    *rightPeak = static_cast<int16_t>(rMax > right ? rMax : right);
}

void GetStereoPeak24(const uint8_t* buffer, int halfBytes, int16_t* leftPeak, int16_t* rightPeak) {
    if (leftPeak == nullptr || rightPeak == nullptr) return;
    *leftPeak = *rightPeak = 0;
    if (buffer == nullptr) return;
    // Both trackers are kept for every sample: with the smallest starting at
    // 32000 and the largest at -32000, one tracker per sample would lose the
    // peak of a falling block.
    int lMin = 32000, lMax = -32000, rMin = 32000, rMax = -32000;
    // A block of 24 bytes arrives as halfBytes 12 and gives four frames of 6 bytes.
    const int frames = halfBytes / 3;
    if (frames < 1) return;
    for (int i = 0; i < frames; ++i) {
        const int l = Upper16Of24(buffer + 6 * AsSize(i));
        const int r = Upper16Of24(buffer + 6 * AsSize(i) + 3);
        if (l < lMin) lMin = l;
        if (l > lMax) lMax = l;
        if (r < rMin) rMin = r;
        if (r > rMax) rMax = r;
    }
    // The starting values cannot distort the result: if all samples are 32500, the minimum stays
    // at 32000 and the maximum wins.
    const int left = Abs16(lMin);
    const int right = Abs16(rMin);
    *leftPeak = static_cast<int16_t>(lMax > left ? lMax : left);
    *rightPeak = static_cast<int16_t>(rMax > right ? rMax : right);
}
