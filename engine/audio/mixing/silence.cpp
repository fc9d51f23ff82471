/*
 * Classifies samples by their bit patterns and zeroes what is too small or not a number.
 * CheckSilenceAndSetZeroQuick cleans a buffer and counts its silent samples, IsStretchSilent only
 * looks, and the last two functions tidy and check filter state. The integer tests work on a copy
 * of the bits, so they need no float comparison, which NaN would upset.
 */
#include "engine/audio/mixing/silence.h"

#include <cstring>

#include "engine/audio/trace/audio_trace.h"

namespace {

uint32_t BitsOf(float v) {
    // Copying the bytes is the defined way to see a float's bits; a pointer cast would break the
    // aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

bool BelowLimit(uint32_t bits) { return (bits & kSilenceExponentMask) < kSilenceExponentLimit; }

void ReportInvalid() { AudioTrace("Invalid Float Buffer in CheckSilenceAndSetZeroQuick"); }

}  // namespace

int CheckSilenceAndSetZeroQuick(float* samples, int count, int step) {
    if (samples == nullptr || count <= 0) return 0;
    if (step < 1) step = 1;
    const int head = count < 8 ? count : 8;
    int zeros = 0;
    int flushed = 0;
    bool invalid = false;
    bool signal = false;
    for (int i = 0; i < head; ++i) {
        // The index is widened before the multiplication, so a large count times step cannot
        // overflow an int.
        float& s = samples[static_cast<int64_t>(i) * step];
        const uint32_t bits = BitsOf(s);
        if (IsInvalidFloatPattern(bits)) {
            s = 0.0f;
            ++flushed;
            invalid = true;
        } else if ((bits & 0x7FFFFFFFu) == 0) {
            // Exact zeros, -0.0 included, are counted apart from flushed samples, because zeros
            // alone must not rule out the quick path.
            ++zeros;
        } else if (BelowLimit(bits)) {
            s = 0.0f;
            ++flushed;
        } else {
            signal = true;
        }
    }
    // Three zeros and five signal samples return 3. If one of the eight had been flushed, the
    // whole buffer would be scanned below.
    if (flushed == 0 && signal) {
        // Signal: the rest stays as it is but for patterns no filter may see.
        // A branch-free search first (it vectorises), the repair only when needed.
        uint32_t any = 0;
        if (step == 1) {
            for (int i = head; i < count; ++i) any |= static_cast<uint32_t>(IsInvalidFloatPattern(BitsOf(samples[i])));
        } else {
            for (int i = head; i < count; ++i)
                any |= static_cast<uint32_t>(IsInvalidFloatPattern(BitsOf(samples[static_cast<int64_t>(i) * step])));
        }
        if (any != 0) {
            for (int i = head; i < count; ++i) {
                float& s = samples[static_cast<int64_t>(i) * step];
                if (IsInvalidFloatPattern(BitsOf(s))) s = 0.0f;
            }
            invalid = true;
        }
        if (invalid) ReportInvalid();
        return zeros;
    }
    // Zeros past the head are below the limit too and count as flushed, so 256 zeros give 8 + 248
    // = 256, the full count.
    for (int i = head; i < count; ++i) {
        float& s = samples[static_cast<int64_t>(i) * step];
        const uint32_t bits = BitsOf(s);
        const bool bad = IsInvalidFloatPattern(bits);
        if (bad || BelowLimit(bits)) {
            s = 0.0f;
            ++flushed;
            invalid = invalid || bad;
        }
    }
    if (invalid) ReportInvalid();
    return zeros + flushed;
}

bool IsStretchSilent(const void* samples, int32_t format, int32_t frames, int32_t offset) {
    // An empty stretch is silent in both known formats, and this is settled before the null check.
    if (frames <= 0) return format == 1 || format == 2;
    if (samples == nullptr) return false;
    const int64_t first = int64_t{offset} * 2;
    const int64_t n = int64_t{frames} * 2;
    if (format == 2) {
        const auto* f = static_cast<const float*>(samples) + first;
        // The comparison lets the limit itself pass as silent, so magnitudes just under 2^-39
        // still count as silence here. NaN and infinity exceed it and make the stretch not silent.
        for (int64_t i = 0; i < n; ++i)
            if ((BitsOf(f[i]) & kSilenceExponentMask) > kSilenceExponentLimit) return false;
        return true;
    }
    if (format == 1) {
        const auto* s = static_cast<const int16_t*>(samples) + first;
        for (int64_t i = 0; i < n; ++i)
            if (s[i] != 0) return false;
        return true;
    }
    return false;
}

// Invalid patterns have the top exponent bits set and so survive this pass; HasInvalidFilterValue
// is what finds them.
void FlushFilterValues(float* values, int count) {
    if (values == nullptr) return;
    for (int i = 0; i < count; ++i)
        if ((BitsOf(values[i]) & kSilenceExponentMask) <= kSilenceExponentLimit) values[i] = 0.0f;
}

bool HasInvalidFilterValue(const float* values, int count) {
    if (values == nullptr) return false;
    for (int i = 0; i < count; ++i)
        if (IsInvalidFloatPattern(BitsOf(values[i]))) return true;
    return false;
}
