/*
 * Mixes, scales, measures and resamples 16-bit audio samples with Highway vectors; resampling also
 * takes packed 24-bit stereo. The public wrappers at the end pick the kernel built for the running
 * processor and pass their arguments on. A kernel typically runs a vector loop and then a scalar
 * tail over the same index, and both must give bit-identical results, so a change to the
 * arithmetic belongs in both. Interleaved loops rely on an even lane count, which keeps left
 * samples in even lanes and right ones in odd lanes. The kernels keep no state between calls: clip
 * counts are added to the caller's array, never reset, while peaks overwrite their outputs.
 */
#include "engine/audio/kernels/sample_kernels16_vector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each enabled instruction set, so this
// path has to follow the file if it is moved or renamed.
#define HWY_TARGET_INCLUDE "engine/audio/kernels/sample_kernels16_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Functions from here to HWY_AFTER_NAMESPACE are compiled for the current pass's instruction set.
// HWY_NAMESPACE differs per pass, which keeps the repeated definitions, the plain scalar helpers
// included, from clashing.
HWY_BEFORE_NAMESPACE();
namespace vidcraft::audio::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// (s × g) >> 15 for g in 0..32767 from the high and low halves of the
// 32-bit product: 2 × high + the top bit of the low half. Exact, and the
// result fits 16 bits because |s × g| < 2^30.
template <class D, class V>
HWY_INLINE V ScaleQ15(D d, V s, int32_t gain) {
    // Unity has to leave here: 32768 does not fit the int16 lanes that hold the gain below.
    if (gain >= 32768) return s;
    const auto g = hn::Set(d, static_cast<int16_t>(gain));
    const hn::RebindToUnsigned<D> du;
    // Shifted as unsigned, so the top bit arrives as 0 or 1; a signed shift would give 0 or -1.
    // With s = -3 and gain = 16384 the product is -49152: high half -1, low half 16384, top bit 0,
    // so the result is 2 × -1 + 0 = -2, the same rounding down that ScaleOne gets from its shift.
    const auto low = hn::ShiftRight<15>(hn::BitCast(du, hn::Mul(s, g)));
    return hn::Or(hn::ShiftLeft<1>(hn::MulHigh(s, g)), hn::BitCast(d, low));
}

// Scalar twin of ScaleQ15 for the tail loop. Below unity the product of a 16-bit sample and the
// gain stays within 32 bits.
int32_t ScaleOne(int32_t s, int32_t gain) { return gain >= 32768 ? s : (s * gain) >> 15; }

// Scalar twin of SaturatedAdd plus the clip count: the sum is formed in 32 bits, so an overflow is
// seen before narrowing. 32000 + 1000 = 33000 is stored as 32767 and counts one clip.
int16_t AddOne(int16_t d, int32_t x, uint32_t& clips) {
    const int32_t sum = d + x;
    if (sum > 32767) return ++clips, int16_t{32767};
    if (sum < -32768) return ++clips, int16_t{-32768};
    return static_cast<int16_t>(sum);
}

// Up to three loops share one frame index: interleaved vectors when both gains match, split left
// and right vectors otherwise, then single frames. With copy nothing can clip, as the gain is at
// most unity, so clips are counted only when adding.
void PanFrames16Impl(const int16_t* src, bool mono, int16_t* dst, size_t frames, int shift, int32_t gainL,
                     int32_t gainR, bool copy, uint32_t* clips) {
    const hn::ScalableTag<int16_t> d;
    const size_t lanes = hn::Lanes(d);
    // An int16 shifted by 15 is already all sign: larger shifts give the same.
    const int bits = std::min(shift, 15);
    size_t clipsL = 0, clipsR = 0;
    size_t i = 0;
    // An even lane count makes each vector start on a left sample; otherwise the parity mask would
    // swap sides from one vector to the next.
    if (!mono && gainL == gainR && lanes % 2 == 0) {
        // One gain for both sides: the interleaved values go as they lie, and
        // a clip counts on the side of its lane's parity.
        const hn::RebindToUnsigned<decltype(d)> du;
        // Lane numbers with bit 0 clear: true in lanes 0, 2, 4 and so on, the left samples.
        const auto even = hn::RebindMask(d, hn::Eq(hn::And(hn::Iota(du, 0), hn::Set(du, 1)), hn::Zero(du)));
        const size_t values = 2 * frames;
        size_t v = 0;
        for (; v + lanes <= values; v += lanes) {
            auto x = ScaleQ15(d, hn::ShiftRightSame(hn::LoadU(d, src + v), bits), gainL);
            if (!copy) {
                const auto dv = hn::LoadU(d, dst + v);
                const auto wrap = hn::Add(dv, x);
                x = hn::SaturatedAdd(dv, x);
                // A sum that fits is the same in both additions. For 32000 + 1000 the saturated
                // lane holds 32767 and the wrapped one 33000 - 65536 = -32536, so the lanes differ
                // exactly where a sample clipped.
                const auto clipped = hn::Ne(x, wrap);
                // Clips are rare: a block is counted only when one of its sums saturated.
                if (HWY_UNLIKELY(!hn::AllFalse(d, clipped))) {
                    clipsL += hn::CountTrue(d, hn::And(clipped, even));
                    clipsR += hn::CountTrue(d, hn::AndNot(even, clipped));
                }
            }
            hn::StoreU(x, d, dst + v);
        }
        // v is a multiple of an even lane count, so this is a whole number of frames. Fewer than
        // lanes values remain, too few for the next vector loop, and they go to the scalar tail.
        i = v / 2;
    }
    for (; i + lanes <= frames; i += lanes) {
        hn::Vec<decltype(d)> sL, sR;
        if (mono) {
            sL = sR = hn::ShiftRightSame(hn::LoadU(d, src + i), bits);
        } else {
            // Splits the pairs into one vector per side, so that each can take its own gain;
            // StoreInterleaved2 below joins them again.
            hn::LoadInterleaved2(d, src + 2 * i, sL, sR);
            sL = hn::ShiftRightSame(sL, bits);
            sR = hn::ShiftRightSame(sR, bits);
        }
        auto xL = ScaleQ15(d, sL, gainL), xR = ScaleQ15(d, sR, gainR);
        if (!copy) {
            hn::Vec<decltype(d)> dL, dR;
            hn::LoadInterleaved2(d, dst + 2 * i, dL, dR);
            const auto wrapL = hn::Add(dL, xL), wrapR = hn::Add(dR, xR);
            xL = hn::SaturatedAdd(dL, xL);
            xR = hn::SaturatedAdd(dR, xR);
            const auto clippedL = hn::Ne(xL, wrapL), clippedR = hn::Ne(xR, wrapR);
            if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Or(clippedL, clippedR)))) {
                clipsL += hn::CountTrue(d, clippedL);
                clipsR += hn::CountTrue(d, clippedR);
            }
        }
        hn::StoreInterleaved2(xL, xR, d, dst + 2 * i);
    }
    uint32_t tailL = 0, tailR = 0;
    for (; i < frames; ++i) {
        // Shifts by the capped count, like the vector loops, so that the tail matches them for
        // large shifts too.
        const int32_t l = (mono ? src[i] : src[2 * i]) >> bits;
        const int32_t r = (mono ? src[i] : src[2 * i + 1]) >> bits;
        const int32_t xl = ScaleOne(l, gainL), xr = ScaleOne(r, gainR);
        dst[2 * i] = copy ? static_cast<int16_t>(xl) : AddOne(dst[2 * i], xl, tailL);
        dst[2 * i + 1] = copy ? static_cast<int16_t>(xr) : AddOne(dst[2 * i + 1], xr, tailR);
    }
    clips[0] += static_cast<uint32_t>(clipsL) + tailL;
    clips[1] += static_cast<uint32_t>(clipsR) + tailR;
}

// Scalar twin of the ramp arithmetic below. A word of 2^31 is unity: q = 32768 and r = 0 give s
// back. A word of 2^30 gives q = 16384, so s = 1000 becomes 1000 × 16384 >> 15 = 500. With the
// word in 0..2^31 both products fit int32, as |s × r| is at most 32768 × 65535, just under 2^31.
int32_t RampOne(int32_t s, int64_t word) {
    const auto q = static_cast<int32_t>(word >> 16);
    const auto r = static_cast<int32_t>(word & 0xFFFF);
    return (s * q + ((s * r) >> 16)) >> 15;
}

// Clamps a 32-bit value to 16 bits and counts one clip if that changed it. Unlike AddOne it takes
// the finished sum, so the caller must form it without overflow.
int16_t ClampOne(int32_t v, uint32_t& clips) {
    const int32_t c = std::clamp(v, -32768, 32767);
    clips += c != v;
    return static_cast<int16_t>(c);
}

// Works in 32-bit lanes, because the gain word needs them, with half as many samples per vector as
// the pan loop. Both sides are shifted, but only the side chosen by rampRight is multiplied.
void RampFrames16Impl(const int16_t* src, bool mono, int16_t* dst, size_t frames, int shift, uint32_t first,
                      int64_t step, bool rampRight, bool copy, uint32_t* clips) {
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const size_t lanes = hn::Lanes(d);
    // The word stays within 0..2^31, so 32-bit lanes wrapping modulo 2^32 give it exactly.
    const auto vfirst = hn::Set(du, first), vstep = hn::Set(du, static_cast<uint32_t>(step));
    const auto fraction = hn::Set(du, 0xFFFFu);
    const auto low = hn::Set(d, -32768), high = hn::Set(d, 32767);
    size_t clipsL = 0, clipsR = 0;
    size_t f = 0;
    for (; f + lanes <= frames; f += lanes) {
        // Each lane's word is computed from its own frame number rather than carried over from the
        // previous block, so nothing accumulates. A negative step works through the wrap: first =
        // 1000 and step = -10 give 970 at frame 3.
        const auto word = hn::Add(vfirst, hn::Mul(hn::Iota(du, static_cast<uint32_t>(f)), vstep));
        // The shift is done on unsigned lanes: a word of 2^31 must give +32768, where a signed
        // shift would give -32768 and invert the sample.
        const auto q = hn::BitCast(d, hn::ShiftRight<16>(word));
        const auto r = hn::BitCast(d, hn::And(word, fraction));
        hn::Vec<decltype(d16)> l16, r16;
        if (mono) {
            l16 = r16 = hn::LoadU(d16, src + f);
        } else {
            hn::LoadInterleaved2(d16, src + 2 * f, l16, r16);
        }
        // The shift is not capped here as in the pan kernel; on 32-bit values it has to stay below
        // 32.
        const auto l = hn::ShiftRightSame(hn::PromoteTo(d, l16), shift);
        const auto rr = hn::ShiftRightSame(hn::PromoteTo(d, r16), shift);
        const auto ramped = rampRight ? rr : l;
        const auto x = hn::ShiftRight<15>(hn::Add(hn::Mul(ramped, q), hn::ShiftRight<16>(hn::Mul(ramped, r))));
        auto xl = rampRight ? l : x, xr = rampRight ? x : rr;
        if (!copy) {
            hn::Vec<decltype(d16)> dl, dr;
            hn::LoadInterleaved2(d16, dst + 2 * f, dl, dr);
            // Two 16-bit values cannot overflow a 32-bit lane, so the plain sum is exact and a
            // clip shows as a difference after clamping.
            const auto sl = hn::Add(hn::PromoteTo(d, dl), xl), sr = hn::Add(hn::PromoteTo(d, dr), xr);
            xl = hn::Min(hn::Max(sl, low), high);
            xr = hn::Min(hn::Max(sr, low), high);
            clipsL += hn::CountTrue(d, hn::Ne(xl, sl));
            clipsR += hn::CountTrue(d, hn::Ne(xr, sr));
        }
        // The narrowing loses nothing: added sums are already clamped, and copied samples went
        // through a gain of at most unity.
        hn::StoreInterleaved2(hn::DemoteTo(d16, xl), hn::DemoteTo(d16, xr), d16, dst + 2 * f);
    }
    uint32_t tailL = 0, tailR = 0;
    for (; f < frames; ++f) {
        // The 64-bit word needs no wrapping, and the signed step can be used as it is; within
        // 0..2^31 it equals the vector lane's word.
        const int64_t word = int64_t{first} + step * static_cast<int64_t>(f);
        const int32_t l = (mono ? src[f] : src[2 * f]) >> shift;
        const int32_t r = (mono ? src[f] : src[2 * f + 1]) >> shift;
        const int32_t xl = rampRight ? l : RampOne(l, word), xr = rampRight ? RampOne(r, word) : r;
        dst[2 * f] = copy ? static_cast<int16_t>(xl) : ClampOne(dst[2 * f] + xl, tailL);
        dst[2 * f + 1] = copy ? static_cast<int16_t>(xr) : ClampOne(dst[2 * f + 1] + xr, tailR);
    }
    clips[0] += static_cast<uint32_t>(clipsL) + tailL;
    clips[1] += static_cast<uint32_t>(clipsR) + tailR;
}

// Gain is 16.16 fixed point, 65536 being unity, so unlike the pan gain it can amplify and clip
// without any addition. The vectors take consecutive samples without splitting sides; the side
// matters only when a clip is counted.
void ScaleSamplesImpl(int16_t* p, size_t count, int32_t gain, int firstChannel, uint32_t* clips) {
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const size_t lanes = hn::Lanes(d);
    // (s × gain) >> 16 exactly from the gain's whole and fraction halves.
    const int32_t q = gain >> 16, r = gain & 0xFFFF;
    const auto vq = hn::Set(d, q), vr = hn::Set(d, r);
    const auto low = hn::Set(d, -32768), high = hn::Set(d, 32767);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto s = hn::PromoteTo(d, hn::LoadU(d16, p + i));
        const auto v = hn::Add(hn::Mul(s, vq), hn::ShiftRight<16>(hn::Mul(s, vr)));
        const auto c = hn::Min(hn::Max(v, low), high);
        if (!hn::AllTrue(d, hn::Eq(c, v))) {
            // Rare: count the clipped samples of this block one by one.
            for (size_t j = i; j < i + lanes; ++j) {
                // Repeats the block's arithmetic on the samples still in p, so this recount has to
                // run before the block is stored.
                const int32_t x = p[j] * q + ((p[j] * r) >> 16);
                // Parity comes from the sample's index plus firstChannel, not from its lane, so a
                // run may start on either side. With firstChannel = 1, index 0 counts on the right
                // and index 1 on the left.
                clips[(static_cast<size_t>(firstChannel) + j) & 1] += x < -32768 || x > 32767;
            }
        }
        hn::StoreU(hn::DemoteTo(d16, c), d16, p + i);
    }
    for (; i < count; ++i) {
        const int32_t s = p[i];
        p[i] = ClampOne(s * q + ((s * r) >> 16), clips[(static_cast<size_t>(firstChannel) + i) & 1]);
    }
}

// Fraction is 0..65535 and the result never passes either neighbour. From 100 to 200 at fraction
// 32768 it is 100 + 50 = 150. The product is taken in 64 bits because a 24-bit difference times a
// 16-bit fraction overflows 32. The shift rounds down, which the vector version reproduces.
int32_t InterpolateOne(int32_t previous, int32_t current, uint32_t fraction) {
    return previous + static_cast<int32_t>((static_cast<int64_t>(fraction) * (current - previous)) >> 16);
}

// Copied with memcpy because the byte pointer need not be aligned for int16_t; the return widens
// with sign.
int32_t Load16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Least significant byte first. Only the third byte goes through int8_t, so its sign fills the top
// byte: FF FF FF gives -1 and FF FF 7F gives 8388607.
int32_t Load24(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(static_cast<int8_t>(p[2])) << 16);
}

template <int Form>
void ResampleRunForm(const uint8_t* src, uint8_t* dst, size_t frames, uint64_t first, uint32_t step) {
    constexpr int kFrameBytes = Form == 0 ? 2 : Form == 1 ? 4 : 6;
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Rebind<int16_t, decltype(d)> d16;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    // A block's positions relative to its first whole frame must fit 32 bits.
    const bool blocks = static_cast<uint64_t>(step) * lanes + 0xFFFF < (uint64_t{1} << 32);
    const auto vstep = hn::Set(du, step), low16 = hn::Set(du, 0xFFFFu), lane = hn::Iota(du, 0);
    const auto frameBytes = hn::Set(d, kFrameBytes);
    HWY_ALIGN int32_t left[hn::MaxLanes(d)];
    HWY_ALIGN int32_t right[hn::MaxLanes(d)];
    for (; blocks && i + lanes <= frames; i += lanes) {
        // The 64-bit base is recomputed for each block. Only its fraction enters the lanes; the
        // whole part goes into the pointers, which keeps lane offsets small however long the
        // source is.
        const uint64_t base = first + static_cast<uint64_t>(i) * step;
        const uint64_t whole = base >> 16;  // at least 1
        const auto at = hn::Add(hn::Set(du, static_cast<uint32_t>(base & 0xFFFF)), hn::Mul(lane, vstep));
        const auto fraction = hn::And(at, low16);
        // GatherOffset takes offsets in bytes, not in elements, hence the multiplication by the
        // frame size.
        const auto offsets = hn::Mul(hn::BitCast(d, hn::ShiftRight<16>(at)), frameBytes);
        const auto* previous = reinterpret_cast<const int32_t*>(src + (whole - 1) * kFrameBytes);
        const auto* current = reinterpret_cast<const int32_t*>(src + whole * kFrameBytes);
        // (fraction × difference) >> 16 exactly in 32 bits: the difference's
        // high part times the fraction plus the top of its low part's product.
        const auto interpolate = [&](auto p, auto c) {
            const auto diff = hn::Sub(c, p);
            // The low product can reach 65535 × 65535, which fits only unsigned lanes. With a
            // difference of -3 and fraction 32768 the low part is 65533 × 32768 >> 16 = 32766 and
            // the high part -1 × 32768, together -2: -1.5 rounded down, as in InterpolateOne.
            const auto lowPart = hn::ShiftRight<16>(hn::Mul(fraction, hn::And(hn::BitCast(du, diff), low16)));
            return hn::Add(p, hn::Add(hn::Mul(hn::BitCast(d, fraction), hn::ShiftRight<16>(diff)),
                                      hn::BitCast(d, lowPart)));
        };
        if constexpr (Form == 0) {
            // The previous and the current sample lie side by side: one load.
            const auto pair = hn::GatherOffset(d, previous, offsets);
            // The earlier sample is the low half of the loaded word. Shifting it up and back down
            // extends its sign; the current sample, in the high half, needs only the shift down.
            const auto out = interpolate(hn::ShiftRight<16>(hn::ShiftLeft<16>(pair)), hn::ShiftRight<16>(pair));
            hn::StoreU(hn::DemoteTo(d16, out), d16, reinterpret_cast<int16_t*>(dst) + i);
        } else if constexpr (Form == 1) {
            const auto p = hn::GatherOffset(d, previous, offsets), c = hn::GatherOffset(d, current, offsets);
            const auto l = interpolate(hn::ShiftRight<16>(hn::ShiftLeft<16>(p)), hn::ShiftRight<16>(hn::ShiftLeft<16>(c)));
            const auto r = interpolate(hn::ShiftRight<16>(p), hn::ShiftRight<16>(c));
            // The mask removes the sign bits of a negative left sample, which would otherwise set
            // all of the right half. With l = -1 and r = 5 the word is 0x0005FFFF.
            const auto packed = hn::Or(hn::And(l, hn::Set(d, 0xFFFF)), hn::ShiftLeft<16>(r));
            hn::StoreU(packed, d, reinterpret_cast<int32_t*>(dst + i * 4));
        } else {
            // Left: the frame's first four bytes; right: bytes 2..5, so no load passes the frame.
            const auto* previousRight = reinterpret_cast<const int32_t*>(src + (whole - 1) * kFrameBytes + 2);
            const auto* currentRight = reinterpret_cast<const int32_t*>(src + whole * kFrameBytes + 2);
            // The loaded word's top byte is the first byte of the right sample; shifting up by 8
            // drops it, and the arithmetic shift back extends the left sample's sign.
            const auto l = interpolate(hn::ShiftRight<8>(hn::ShiftLeft<8>(hn::GatherOffset(d, previous, offsets))),
                                       hn::ShiftRight<8>(hn::ShiftLeft<8>(hn::GatherOffset(d, current, offsets))));
            // Loaded from byte 2, the word carries the left sample's last byte at the bottom and
            // the right sample above it, so one arithmetic shift drops the former and extends the
            // sign.
            const auto r = interpolate(hn::ShiftRight<8>(hn::GatherOffset(d, previousRight, offsets)),
                                       hn::ShiftRight<8>(hn::GatherOffset(d, currentRight, offsets)));
            hn::Store(l, d, left);
            hn::Store(r, d, right);
            // Four-byte stores: each one's fourth byte is overwritten by the
            // next sample's store; the call's very last frame is written exactly.
            for (size_t j = 0; j < lanes; ++j) {
                uint8_t* o = dst + (i + j) * 6;
                // Frames must be written in rising order: the spilled byte lands on the next
                // frame's first byte, which this loop, the next block or the tail then rewrites.
                // Only the last frame of the call has no successor, and there the spill would go
                // one byte past the output.
                if (i + j + 1 < frames) {
                    std::memcpy(o, &left[j], 4);
                    std::memcpy(o + 3, &right[j], 4);
                } else {
                    const int32_t vl = left[j], vr = right[j];
                    o[0] = static_cast<uint8_t>(vl), o[1] = static_cast<uint8_t>(vl >> 8);
                    o[2] = static_cast<uint8_t>(vl >> 16), o[3] = static_cast<uint8_t>(vr);
                    o[4] = static_cast<uint8_t>(vr >> 8), o[5] = static_cast<uint8_t>(vr >> 16);
                }
            }
        }
    }
    // Takes the frames left after the last full block, or the whole run when blocks is false.
    for (; i < frames; ++i) {
        const uint64_t at = first + static_cast<uint64_t>(i) * step;
        const uint64_t k = at >> 16;
        const auto fraction = static_cast<uint32_t>(at & 0xFFFF);
        const uint8_t* p = src + (k - 1) * kFrameBytes;
        const uint8_t* c = src + k * kFrameBytes;
        uint8_t* o = dst + i * kFrameBytes;
        if constexpr (Form == 2) {
            for (int ch = 0; ch < 2; ++ch) {
                const int32_t v = InterpolateOne(Load24(p + 3 * ch), Load24(c + 3 * ch), fraction);
                o[3 * ch] = static_cast<uint8_t>(v), o[3 * ch + 1] = static_cast<uint8_t>(v >> 8);
                o[3 * ch + 2] = static_cast<uint8_t>(v >> 16);
            }
        } else {
            for (int ch = 0; ch < kFrameBytes / 2; ++ch) {
                // Interpolation stays between two 16-bit samples, so the narrowing loses nothing.
                const auto v = static_cast<int16_t>(InterpolateOne(Load16(p + 2 * ch), Load16(c + 2 * ch), fraction));
                std::memcpy(o + 2 * ch, &v, 2);
            }
        }
    }
}

// The peaks of each side from running maxima and minima of interleaved
// values (even lanes left, odd lanes right).
template <class D, class V>
HWY_INLINE void LanePeaks(D d, V high, V low, int32_t& l, int32_t& r) {
    HWY_ALIGN int16_t highs[hn::MaxLanes(d)];
    HWY_ALIGN int16_t lows[hn::MaxLanes(d)];
    hn::Store(high, d, highs);
    hn::Store(low, d, lows);
    for (size_t k = 0; k < hn::Lanes(d); k += 2) {
        // The minimum is negated in 32 bits, so -32768 becomes 32768, which 16 bits cannot hold.
        // The incoming l and r take part, so peaks already found by the caller are kept.
        l = std::max({l, int32_t{highs[k]}, -int32_t{lows[k]}});
        r = std::max({r, int32_t{highs[k + 1]}, -int32_t{lows[k + 1]}});
    }
}

// Running maxima and minima of the interleaved values: with an even number
// of lanes, even lanes hold left samples and odd ones right samples.
void StereoPeaks16Impl(const int16_t* samples, size_t frames, int32_t* left, int32_t* right) {
    const hn::ScalableTag<int16_t> d;
    const size_t lanes = hn::Lanes(d);
    const size_t values = 2 * frames;
    int32_t l = 0, r = 0;
    size_t i = 0;
    if (lanes % 2 == 0) {
        // Starting from zero keeps high at or above 0 and low at or below 0, so silence or an
        // empty run yields 0. Two running extremes are used because a 16-bit absolute value of
        // -32768 would wrap.
        auto high = hn::Zero(d), low = hn::Zero(d);
        for (; i + lanes <= values; i += lanes) {
            const auto v = hn::LoadU(d, samples + i);
            high = hn::Max(high, v);
            low = hn::Min(low, v);
        }
        LanePeaks(d, high, low, l, r);
    }
    for (; i < values; i += 2) {
        l = std::max(l, std::abs(int32_t{samples[i]}));
        r = std::max(r, std::abs(int32_t{samples[i + 1]}));
    }
    *left = l;
    *right = r;
}

// The clipped lanes of one vector's sum counted into the left (even lanes)
// and right (odd lanes) counts.
template <class D, class V, class M>
HWY_INLINE void CountClips(D d, V sum, V wrapped, M even, size_t& clipsL, size_t& clipsR) {
    // Takes both sums from the caller, which has already computed them for its own test; the even
    // mask then splits the differing lanes by side.
    const auto clipped = hn::Ne(sum, wrapped);
    clipsL += hn::CountTrue(d, hn::And(clipped, even));
    clipsR += hn::CountTrue(d, hn::AndNot(even, clipped));
}

// Even lanes hold left values and odd ones right values (the lane count is
// even on every target but the scalar one, which takes the tail loop).
// Four vectors at a time: a lane clipped where its saturated sum differs from
// its wrapped one, so the differences of the four are or-ed and tested once
// (clips are rare; only a block with one is counted lane by lane), and the
// source's maxima and minima are taken as a tree, so that neither the branch
// nor the running peaks hold the loop up.
void AddStereo16WithPeaksImpl(const int16_t* src, int16_t* dst, size_t frames, int32_t* left, int32_t* right,
                              uint32_t* clips) {
    const hn::ScalableTag<int16_t> d;
    const size_t lanes = hn::Lanes(d);
    const size_t values = 2 * frames;
    int32_t l = 0, r = 0;
    size_t clipsL = 0, clipsR = 0;
    uint32_t tailL = 0, tailR = 0;
    size_t i = 0;
    // Whole frames one by one until the destination sits on a vector's
    // boundary: a vector stored across two cache lines costs as much as two.
    const size_t vectorBytes = lanes * sizeof(int16_t);
    const auto address = reinterpret_cast<uintptr_t>(dst);
    // Whole frames of 4 bytes can reach a boundary only from an address divisible by 4. Other
    // destinations skip this step and still work, as the loops below use unaligned loads and
    // stores.
    if (lanes % 2 == 0 && address % 4 == 0 && address % vectorBytes != 0) {
        // With 32-byte vectors and an address 20 bytes past a boundary, (32 - 20) / 4 = 3 frames
        // lead up to the next one. The minimum keeps a short run from going past its end.
        const size_t lead = std::min(frames, (vectorBytes - address % vectorBytes) / 4);
        for (; i < 2 * lead; i += 2) {
            l = std::max(l, std::abs(int32_t{src[i]}));
            r = std::max(r, std::abs(int32_t{src[i + 1]}));
            dst[i] = AddOne(dst[i], src[i], tailL);
            dst[i + 1] = AddOne(dst[i + 1], src[i + 1], tailR);
        }
    }
    if (lanes % 2 == 0) {
        const hn::RebindToUnsigned<decltype(d)> du;
        const auto even = hn::RebindMask(d, hn::Eq(hn::And(hn::Iota(du, 0), hn::Set(du, 1)), hn::Zero(du)));
        auto high = hn::Zero(d), low = hn::Zero(d);
        for (; i + 4 * lanes <= values; i += 4 * lanes) {
            const auto s0 = hn::LoadU(d, src + i);
            const auto s1 = hn::LoadU(d, src + i + lanes);
            const auto s2 = hn::LoadU(d, src + i + 2 * lanes);
            const auto s3 = hn::LoadU(d, src + i + 3 * lanes);
            const auto d0 = hn::LoadU(d, dst + i);
            const auto d1 = hn::LoadU(d, dst + i + lanes);
            const auto d2 = hn::LoadU(d, dst + i + 2 * lanes);
            const auto d3 = hn::LoadU(d, dst + i + 3 * lanes);
            high = hn::Max(high, hn::Max(hn::Max(s0, s1), hn::Max(s2, s3)));
            low = hn::Min(low, hn::Min(hn::Min(s0, s1), hn::Min(s2, s3)));
            const auto sum0 = hn::SaturatedAdd(d0, s0), wrapped0 = hn::Add(d0, s0);
            const auto sum1 = hn::SaturatedAdd(d1, s1), wrapped1 = hn::Add(d1, s1);
            const auto sum2 = hn::SaturatedAdd(d2, s2), wrapped2 = hn::Add(d2, s2);
            const auto sum3 = hn::SaturatedAdd(d3, s3), wrapped3 = hn::Add(d3, s3);
            // Xor leaves zero where the two sums agree, so a nonzero lane in the combined vector
            // means a clip in that lane of at least one of the four. It does not tell which, so
            // the counting goes back to each pair of sums.
            const auto differ = hn::Or(hn::Or(hn::Xor(sum0, wrapped0), hn::Xor(sum1, wrapped1)),
                                       hn::Or(hn::Xor(sum2, wrapped2), hn::Xor(sum3, wrapped3)));
            if (HWY_UNLIKELY(!hn::AllTrue(d, hn::Eq(differ, hn::Zero(d))))) {
                CountClips(d, sum0, wrapped0, even, clipsL, clipsR);
                CountClips(d, sum1, wrapped1, even, clipsL, clipsR);
                CountClips(d, sum2, wrapped2, even, clipsL, clipsR);
                CountClips(d, sum3, wrapped3, even, clipsL, clipsR);
            }
            hn::StoreU(sum0, d, dst + i);
            hn::StoreU(sum1, d, dst + i + lanes);
            hn::StoreU(sum2, d, dst + i + 2 * lanes);
            hn::StoreU(sum3, d, dst + i + 3 * lanes);
        }
        // Takes the up to three whole vectors left by the unrolled loop, with the same running
        // extremes.
        for (; i + lanes <= values; i += lanes) {
            const auto s = hn::LoadU(d, src + i);
            const auto dv = hn::LoadU(d, dst + i);
            high = hn::Max(high, s);
            low = hn::Min(low, s);
            const auto sum = hn::SaturatedAdd(dv, s);
            const auto wrapped = hn::Add(dv, s);
            if (HWY_UNLIKELY(!hn::AllTrue(d, hn::Eq(sum, wrapped)))) CountClips(d, sum, wrapped, even, clipsL, clipsR);
            hn::StoreU(sum, d, dst + i);
        }
        // Merges the vector extremes into l and r, which may already hold the peaks of the lead
        // frames.
        LanePeaks(d, high, low, l, r);
    }
    // Finishes the last partial vector, or the whole run when the lane count is odd; i is even
    // here, so samples[i] is a left one.
    for (; i < values; i += 2) {
        l = std::max(l, std::abs(int32_t{src[i]}));
        r = std::max(r, std::abs(int32_t{src[i + 1]}));
        dst[i] = AddOne(dst[i], src[i], tailL);
        dst[i + 1] = AddOne(dst[i + 1], src[i + 1], tailR);
    }
    *left = l;
    *right = r;
    clips[0] += static_cast<uint32_t>(clipsL) + tailL;
    clips[1] += static_cast<uint32_t>(clipsR) + tailR;
}

// From the end a vector at a time: each block is loaded whole before its
// pairs are stored, and the pairs land at or past the block's own start, so
// no value is overwritten before it is read.
void MonoToStereo16InPlaceImpl(int16_t* buffer, size_t frames) {
    const hn::ScalableTag<int16_t> d;
    const size_t lanes = hn::Lanes(d);
    size_t i = frames;
    // With 10 frames and 8 lanes the block reads values 2..9 and writes 4..19; values 0 and 1,
    // still unread, lie below every write. Going forwards, the first block would overwrite values
    // 8 and 9.
    for (; i >= lanes; i -= lanes) {
        const auto v = hn::LoadU(d, buffer + i - lanes);
        hn::StoreInterleaved2(v, v, d, buffer + 2 * (i - lanes));
    }
    for (; i > 0; --i) {
        // The value is read first because the last step, i = 1, writes over its own source at
        // index 0.
        const int16_t v = buffer[i - 1];
        buffer[2 * (i - 1)] = v;
        buffer[2 * (i - 1) + 1] = v;
    }
}

// Turns the run-time form into a template argument, giving the dispatch table one plain function.
// The numbers must match ResampleForm; anything but 0 and 1 is handled as packed 24-bit stereo.
void ResampleRunImpl(const uint8_t* src, uint8_t* dst, size_t frames, uint64_t first, uint32_t step, int form) {
    switch (form) {
    case 0: ResampleRunForm<0>(src, dst, frames, first, step); break;
    case 1: ResampleRunForm<1>(src, dst, frames, first, step); break;
    default: ResampleRunForm<2>(src, dst, frames, first, step); break;
    }
}

}  // namespace vidcraft::audio::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::audio::kernels::vector {

// HWY_ONCE lets this part through in a single pass, so the wrappers are defined once. Each
// HWY_EXPORT builds the table of per-instruction-set pointers that HWY_DYNAMIC_DISPATCH reads, so
// a new kernel needs its own entry here.
HWY_EXPORT(PanFrames16Impl);
HWY_EXPORT(RampFrames16Impl);
HWY_EXPORT(ScaleSamplesImpl);
HWY_EXPORT(ResampleRunImpl);
HWY_EXPORT(StereoPeaks16Impl);
HWY_EXPORT(MonoToStereo16InPlaceImpl);
HWY_EXPORT(AddStereo16WithPeaksImpl);

void AddStereo16WithPeaks(const int16_t* source, int16_t* destination, size_t frames, int32_t* left,
                          int32_t* right, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(AddStereo16WithPeaksImpl)(source, destination, frames, left, right, clips);
}

void MonoToStereo16InPlace(int16_t* buffer, size_t frames) {
    // A null buffer makes the call do nothing; the other wrappers pass their pointers on
    // unchecked.
    if (buffer != nullptr) HWY_DYNAMIC_DISPATCH(MonoToStereo16InPlaceImpl)(buffer, frames);
}

void StereoPeaks16(const int16_t* samples, size_t frames, int32_t* left, int32_t* right) {
    HWY_DYNAMIC_DISPATCH(StereoPeaks16Impl)(samples, frames, left, right);
}

void PanFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, int32_t gainLeft,
                 int32_t gainRight, bool copy, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(PanFrames16Impl)(source, mono, destination, frames, shift, gainLeft, gainRight, copy, clips);
}

void RampFrames16(const int16_t* source, bool mono, int16_t* destination, size_t frames, int shift, uint32_t first,
                  int64_t step, bool rampRight, bool copy, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(RampFrames16Impl)(source, mono, destination, frames, shift, first, step, rampRight, copy,
                                           clips);
}

void ScaleSamples(int16_t* samples, size_t count, int32_t gain, int firstChannel, uint32_t clips[2]) {
    HWY_DYNAMIC_DISPATCH(ScaleSamplesImpl)(samples, count, gain, firstChannel, clips);
}

void ResampleRun(const uint8_t* source, uint8_t* destination, size_t frames, uint64_t first, uint32_t step,
                 ResampleForm form) {
    HWY_DYNAMIC_DISPATCH(ResampleRunImpl)(source, destination, frames, first, step, static_cast<int>(form));
}

}  // namespace vidcraft::audio::kernels::vector
#endif
