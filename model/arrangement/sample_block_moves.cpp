/*
 * Copies, resamples and time-stretches the values of sample channels held in paged memory. A track
 * copy goes channel by channel through CopyLevel, which has CopySampleSpan move the values in
 * whole page windows and then repeats the copy on the overview samples. The resampler and the
 * stretcher go value by value instead, through Cursor objects that know where their channel ends.
 * Sizes, widths and factors are checked before a pointer is made, and PointerPair and SpanProgress
 * clean up on every way out. The crossfade length is the one piece of state that outlives a call.
 */
#include "model/arrangement/sample_block_moves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/status_progress.h"

namespace {

constexpr int64_t kOne = int64_t{1} << 20;  // 1.0 in 12.20 fixed point
// At this limit the fixed-point factor is 250 x 2^20 = 262144000, which still fits the int32_t
// that StretchLengthFor hands out.
constexpr double kMaxStretchFactor = 250.0;

int32_t g_crossfadeFrames = 1000;

// A progress over a span, opened only when no caller has one open already.
class SpanProgress {
public:
    // With caption 0 or a progress already open, open_ stays false. A copy nested in a larger
    // operation therefore neither restarts nor closes its caller's bar.
    SpanProgress(int64_t start, int64_t end, long caption) {
        if (caption == 0 || IsStatusProgressOpen()) return;
        OpenStatusProgress(start, end, caption, 0, 0, kProgressPlainCaption);
        open_ = true;
    }
    ~SpanProgress() {
        if (open_) CloseStatusProgress();
    }
    // A copied object would close the same progress a second time.
    SpanProgress(const SpanProgress&) = delete;
    SpanProgress& operator=(const SpanProgress&) = delete;
    void At(int64_t position) const {
        if (open_) SetStatusProgress(position);
    }

private:
    bool open_ = false;
};

// A pointer that knows its position and the channel's end: reads hold the
// last value past the end, writes stop there, so no walk steps off a channel.
template <class T>
struct Cursor {
    VPointer* vp = nullptr;
    int64_t pos = 0;
    int64_t size = 0;

    // Returns the value under the pointer, then steps on unless it is the last one. pos therefore
    // stops at size - 1 and further calls return that same value. The pointer's element width must
    // be sizeof(T), because the bytes are read as T directly.
    T Get() {
        const T value = *reinterpret_cast<const T*>(vp->vp_Cur);
        if (pos + 1 < size) {
            AdvanceVPointer(vp);
            ++pos;
        }
        return value;
    }
    // Unlike in Get, pos can reach size here, which marks the channel as full and makes later
    // calls return false. The pointer itself stays on the last value, so no page beyond the end is
    // requested.
    bool Put(int32_t value) {
        if (pos >= size) return false;
        *reinterpret_cast<T*>(vp->vp_Cur) = static_cast<T>(value);
        ++pos;
        if (pos < size) AdvanceVPointer(vp);
        return true;
    }
    // Needs a size of at least 1, otherwise the clamp bounds would be reversed. Resample and
    // Stretch refuse empty channels before they build a cursor.
    void Seek(int64_t position) {
        pos = std::clamp<int64_t>(position, 0, size - 1);
        MovePointer(vp, pos);
    }
};

// Takes over the pointer's present position, so a walk starts wherever the caller has placed it
// and not at the channel's beginning.
template <class T>
Cursor<T> CursorOf(VPointer* vp) {
    return Cursor<T>{vp, VPointerPosition(vp), vp->vp_Sample->si_Size};
}

// Both pointers of a copy, released however the copy ends.
struct PointerPair {
    VPointer* in = nullptr;
    VPointer* out = nullptr;
    ~PointerPair() {
        if (out != nullptr) FreeVPointer(out);
        if (in != nullptr) FreeVPointer(in);
    }
};

// Copies one level, then calls itself for the overview samples, and so on down until one side has
// none. A failure on a lower level makes the result false although the levels above are already
// copied.
bool CopyLevel(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count, long caption,
               bool backward) {
    const bool copied = CopySampleSpan(source, target, from, to, count, backward, VP_WRITE, caption);
    if (!copied) return false;
    // The overview samples follow as far as both channels have one.
    if (source->si_Overview == nullptr || target->si_Overview == nullptr) return true;
    // CopySampleSpan cut only its own copy of count, so the cut is made again here before the
    // overview length is derived from it.
    count = std::min({count, source->si_Size - from, target->si_Size - to});
    if (count <= 0) return true;
    const int64_t from1 = from / kOverviewReduction, to1 = to / kOverviewReduction;
    // A span shorter than the reduction would divide to 0; at least one overview value is copied
    // so that short edits reach the overview too.
    const int64_t count1 = std::max<int64_t>(1, count / kOverviewReduction);
    return CopyLevel(source->si_Overview, target->si_Overview, from1, to1, count1, 0, backward);
}

// The resampler over 8-bit or 16-bit values.
template <class T>
bool Resample(SampleInfo* source, SampleInfo* target, double factor) {
    // Everything that can be refused is checked before the first pointer exists. The width test
    // also protects the cursors, which reinterpret the memory as T.
    int32_t step = 0;
    if (source == nullptr || target == nullptr || !ResampleStepFor(factor, &step)) return false;
    if (source->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T)) ||
        target->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T)) || source->si_Size <= 0 ||
        target->si_Size <= 0)
        return false;
    PointerPair p;
    p.out = CreateVPointer(target, 0, VP_WRITE, sizeof(T));
    // The source pointer is made only if the target pointer exists, so the one null test below
    // covers both.
    p.in = p.out != nullptr ? CreateVPointer(source, 0, VP_READ, sizeof(T)) : nullptr;
    if (p.in == nullptr) return false;
    SpanProgress progress(0, source->si_Size, kResampleCaption);
    Cursor<T> in = CursorOf<T>(p.in);
    Cursor<T> out = CursorOf<T>(p.out);
    const bool stereo = source->si_Channels >= 2;
    int64_t phase = 0;
    if (stereo) {
        int32_t prevL = in.Get(), prevR = in.Get();
        int32_t nextL = in.Get(), nextR = in.Get();
        const int64_t frames = target->si_Size / 2;
        for (int64_t k = 0; k < frames; ++k) {
            // phase is the position between prev and next, kept below 1.0 by the loop. With factor
            // 2 the step is 524288 (0.5): the first output is the midpoint of source frames 0 and
            // 1, the second is frame 1 itself. With factor 0.5 the step is 2.0, so the loop passes
            // two source frames per output.
            phase += step;
            while (phase >= kOne) {
                phase -= kOne;
                prevL = nextL;
                prevR = nextR;
                nextL = in.Get();
                nextR = in.Get();
            }
            // Reducing the fraction from 20 to 15 bits keeps the product in 32 bits: the largest
            // 16-bit difference, 65535, times 32767 is 2147385345, just below INT32_MAX.
            const int32_t f = static_cast<int32_t>(phase >> 5);
            out.Put(prevL + ((f * (nextL - prevL)) >> 15));
            out.Put(prevR + ((f * (nextR - prevR)) >> 15));
            if ((k & 0xFFFF) == 0) progress.At(in.pos);
        }
    } else {
        int32_t prev = in.Get(), next = in.Get();
        const int64_t values = target->si_Size - 1;
        for (int64_t k = 0; k < values; ++k) {
            phase += step;
            while (phase >= kOne) {
                phase -= kOne;
                prev = next;
                next = in.Get();
            }
            const int32_t f = static_cast<int32_t>(phase >> 5);
            out.Put(prev + ((f * (next - prev)) >> 15));
            if ((k & 0xFFFF) == 0) progress.At(in.pos);
        }
    }
    return true;
}

// The weights always add up to 2^31 and are used as 15-bit values. For count 4, a gets 32768,
// 24576, 16384, 8192 and b gets 0, 8192, 16384, 24576. The first value is thus purely a, while b
// ends one step short of full weight; the value that follows the fade should continue from b.
template <class T>
void CrossfadeCursors(Cursor<T>& a, Cursor<T>& b, Cursor<T>& target, int64_t count) {
    if (count <= 0) return;
    int64_t weightA = int64_t{1} << 31;
    int64_t weightB = 0;
    const int64_t delta = weightA / count;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t va = a.Get(), vb = b.Get();
        target.Put(static_cast<int32_t>((vb * (weightB >> 16) + va * (weightA >> 16)) >> 15));
        weightA -= delta;
        weightB += delta;
    }
}

// The crossfading stretcher over 8-bit or 16-bit values.
template <class T>
bool Stretch(SampleInfo* source, SampleInfo* target, double factor) {
    int64_t length = 0;
    int32_t g = 0;
    if (source == nullptr || target == nullptr || !StretchLengthFor(source->si_Size, factor, &length, &g)) return false;
    if (source->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T)) ||
        target->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T)) || source->si_Size <= 0 ||
        target->si_Size <= 0)
        return false;
    length = std::min(length, target->si_Size);
    PointerPair w;
    w.out = CreateVPointer(target, 0, VP_WRITE, sizeof(T));
    VPointer* rp = w.out != nullptr ? CreateVPointer(source, 0, VP_READ, sizeof(T)) : nullptr;
    VPointer* sp = rp != nullptr ? CreateVPointer(source, 0, VP_READ, sizeof(T)) : nullptr;
    // Handed over before sp is tested, so that rp is released as well when the second source
    // pointer cannot be made.
    w.in = rp;
    PointerPair second;
    second.in = sp;
    if (sp == nullptr) return false;
    SpanProgress progress(0, source->si_Size, kStretchCaption);

    Cursor<T> out = CursorOf<T>(w.out);
    Cursor<T> r = CursorOf<T>(rp);
    Cursor<T> s = CursorOf<T>(sp);
    const int64_t size = source->si_Size;
    const int32_t channels = source->si_Channels >= 2 ? 2 : 1;
    // Counted in values, not frames: 1000 frames are 2000 values in a stereo channel.
    const int64_t h = int64_t{channels} * CrossfadeFrames();
    // Cuts block lengths to whole stereo frames, for example 7 to 6. An odd block would shift the
    // cursors by one value and swap left and right.
    auto even = [&](int64_t n) { return channels == 2 ? n & ~int64_t{1} : n; };
    int64_t written = 0;
    int64_t read = 0;  // r's position: the next source value to copy

    if (g <= kOne) {
        // Shortening: values skipped per written value, accumulated in m.
        const int64_t skip = static_cast<int64_t>(std::ceil(static_cast<double>(kOne) / factor)) - kOne;
        // m is the skip still owed, in 12.20 fixed point. Factor 0.5 owes one value per written
        // value, so a mono channel with h = 1000 copies 1001 values before the first crossfade.
        // Factor 1 owes nothing, and the whole source is copied in one run.
        int64_t m = 0;
        while (written < length && read < size) {
            if ((m >> 20) <= h) {
                // After a crossfade r stands only one block further while read has moved two, so
                // the cursor must be set again.
                r.Seek(read);
                const int64_t run = std::min(length - written, size - read);
                // Copy value by value until the skip owed passes the crossfade length.
                int64_t n = 0;
                while (n < run && (m >> 20) <= h) {
                    for (int32_t c = 0; c < channels && n < run; ++c, ++n) out.Put(r.Get());
                    m += skip * channels;
                }
                written += n;
                read += n;
                continue;
            }
            // A block uses up twice its length of source, the part fading out and the part fading
            // in, hence half of what is left as a limit.
            const int64_t block = even(std::min({m >> 20, length - written, (size - read) / 2}));
            if (block <= 0) break;
            r.Seek(read);
            s.Seek(read + block);
            CrossfadeCursors(r, s, out, block);
            written += block;
            read += 2 * block;
            // The block pays off its own length, but its written values owe a skip in turn. At
            // factor 0.5 the two cancel out, so m stays at 1001 and crossfades follow each other
            // directly.
            m -= block << 20;
            m += skip * block;
            progress.At(read);
        }
    } else {
        // Lengthening: values repeated per written value, accumulated in l.
        const int64_t repeat = g - kOne;
        // l is the repetition still owed and grows only with copied values, not with crossfaded
        // ones. Factor 2 in mono with h = 1000: 1001 values are copied, then 1001 are crossfaded,
        // giving 2002 written for 1001 read.
        int64_t l = 0;
        while (written < length && read < size) {
            // Limited by read as well, because s starts one block back and must not begin before
            // the source does.
            const int64_t block = even(std::min({l >> 20, length - written, read}));
            if ((l >> 20) <= h || block <= 0) {
                r.Seek(read);
                const int64_t run = std::min(length - written, size - read);
                int64_t n = 0;
                // Runs at least once, so the outer loop still advances when the debt is large but
                // the block was cut to 0, as with a single value left in a stereo target.
                do {
                    for (int32_t c = 0; c < channels && n < run; ++c, ++n) out.Put(r.Get());
                    l += repeat * channels;
                } while (n < run && (l >> 20) <= h);
                written += n;
                read += n;
                continue;
            }
            // The last `block` values play again, crossfaded in from behind.
            r.Seek(read);
            s.Seek(read - block);
            // The fade ends with s standing at read, so the next copy continues without a jump.
            // That is why read is left unchanged here.
            CrossfadeCursors(r, s, out, block);
            written += block;
            l -= block << 20;
            progress.At(read);
        }
    }
    // The source ran out first: the tail crossfades from the source's end
    // into the span whose copy fills the target exactly.
    const int64_t rest = length - written;
    // Example with size 10000, rest 3000 and h 1000: r fades out from 9000 while s fades in from
    // 7000, then s alone supplies 8000 to 9999. If rest exceeds the source, s starts at 0 and
    // holds the last value once it runs out.
    if (rest > 0) {
        const int64_t fade = even(std::min(h, rest));
        const int64_t sStart = even(std::max<int64_t>(0, size - rest));
        r.Seek(std::max<int64_t>(0, size - fade));
        s.Seek(sStart);
        CrossfadeCursors(r, s, out, fade);
        for (int64_t i = fade; i < rest; ++i) out.Put(s.Get());
    }
    return true;
}

}  // namespace

int32_t& CrossfadeFrames() { return g_crossfadeFrames; }

bool CopyValueRunsForward(VPointer* in, VPointer* out, int64_t count, int32_t width) {
    while (count > 0) {
        const int64_t run = std::min({count, VPointerWindowElements(in), VPointerWindowElements(out)});
        if (run <= 0) return false;
        // memmove, since both windows may lie in the same page and overlap.
        std::memmove(out->vp_Cur, in->vp_Cur, static_cast<size_t>(run * width));
        in->vp_Cur += run * width;
        out->vp_Cur += run * width;
        count -= run;
        // Leaves before asking for another page: a span ending exactly at the channel's end has no
        // next page, and that must not count as a failure.
        if (count == 0) break;
        if ((in->vp_Cur >= in->vp_End && !NextPage(in)) || (out->vp_Cur >= out->vp_End && !NextPage(out)))
            return false;
    }
    return true;
}

bool CopyValueRunsBackward(VPointer* in, VPointer* out, int64_t count, int32_t width) {
    while (count > 0) {
        // The value under the pointer belongs to the run, hence the + 1: with width 2 and the
        // pointer 6 bytes above the window's start, 4 values are available.
        const int64_t inRun = (in->vp_Cur - in->vp_Begin) / width + 1;
        const int64_t outRun = (out->vp_Cur - out->vp_Begin) / width + 1;
        const int64_t run = std::min({count, inRun, outRun});
        if (run <= 0) return false;
        // memmove takes the lowest address, so both sides step back to the first value of the run.
        const int64_t back = (run - 1) * width;
        std::memmove(out->vp_Cur - back, in->vp_Cur - back, static_cast<size_t>(run * width));
        count -= run;
        // The pointers are not moved after the final run, unlike in the forward version, so
        // callers cannot take the end position from them.
        if (count == 0) break;
        in->vp_Cur -= run * width;
        out->vp_Cur -= run * width;
        if ((in->vp_Cur < in->vp_Begin && !PrevPage(in)) || (out->vp_Cur < out->vp_Begin && !PrevPage(out)))
            return false;
    }
    return true;
}

bool CopySampleSpan(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count, bool backward,
                    int32_t writeMode, long caption) {
    if (source == nullptr || target == nullptr || from < 0 || to < 0) return false;
    if (source->si_MemBytesPerSample != target->si_MemBytesPerSample) return false;
    // A start beyond either channel makes count negative and ends as a successful empty copy.
    // Cutting first also keeps the backward start, from + count - 1, inside the channel.
    count = std::min({count, source->si_Size - from, target->si_Size - to});
    if (count <= 0) return true;
    const int32_t width = source->si_MemBytesPerSample;
    PointerPair p;
    p.in = CreateVPointer(source, backward ? from + count - 1 : from, VP_READ, width);
    if (p.in == nullptr) {
        TraceLine("Kein CreateShortPointer in CopySampleMemDownShort\n");
        return false;
    }
    p.out = CreateVPointer(target, backward ? to + count - 1 : to, writeMode, width);
    if (p.out == nullptr) return false;
    // The backward span is given in reverse, so the progress runs down from the top. It is set
    // just once, after the values have been moved.
    SpanProgress progress(backward ? to + count : to, backward ? to : to + count, caption);
    const bool copied = backward ? CopyValueRunsBackward(p.in, p.out, count, width)
                                 : CopyValueRunsForward(p.in, p.out, count, width);
    progress.At(backward ? to : to + count);
    return copied;
}

bool CopyTrackSamplesForward(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                             long caption) {
    return CopyLevel(source, target, from, to, count, caption, false);
}

bool CopyTrackSamplesBackward(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                              long caption) {
    return CopyLevel(source, target, from, to, count, caption, true);
}

bool CopyTrackSamples(ProjektInfo* source, ProjektInfo* target, int64_t fromFrame, int64_t frameCount,
                      int64_t toFrame, long caption) {
    if (source == nullptr || target == nullptr) return false;
    auto* in = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    auto* out = ListFirstAs<SampleInfo>(&target->pi_SampleInfoList);
    if (in == nullptr) return true;
    // Taken from the first source channel and used for every pair: with two interleaved channels,
    // frame 100 is value 200.
    const int64_t k = std::max(1, in->si_Channels);
    bool all = true;
    // Both lists are walked in step and the shorter one ends the copy. The call stands before &&
    // all so that later channels are still copied after one has failed.
    for (; in != nullptr && out != nullptr; in = ListNextAs(in), out = ListNextAs(out))
        all = CopyTrackSamplesForward(in, out, fromFrame * k, toFrame * k, frameCount * k, caption) && all;
    return all;
}

bool ResampleStepFor(double factor, int32_t* step) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(factor > 0) || !std::isfinite(factor)) return false;
    const double value = std::trunc(static_cast<double>(kOne) / factor);
    // A factor above 2^20 truncates to step 0, with which the resampler would never move on; one
    // below about 1/2048 would overflow the 32-bit step.
    if (!(value >= 1) || value > INT32_MAX) return false;
    if (step != nullptr) *step = static_cast<int32_t>(value);
    return true;
}

bool StretchLengthFor(int64_t sourceValues, double factor, int64_t* targetValues, int32_t* fixedFactor) {
    if (!(factor > 0) || !std::isfinite(factor) || factor > kMaxStretchFactor || sourceValues < 0) return false;
    // For factor 1.5 and 1000 source values, g is 1572864 and the length 1500.
    const double g = std::trunc(factor * static_cast<double>(kOne));
    const double length = std::trunc(factor * static_cast<double>(sourceValues));
    if (g < 1 || length > INT32_MAX) return false;
    if (targetValues != nullptr) *targetValues = static_cast<int64_t>(length);
    if (fixedFactor != nullptr) *fixedFactor = static_cast<int32_t>(g);
    return true;
}

bool ResampleShort(SampleInfo* source, SampleInfo* target, double factor) {
    return Resample<int16_t>(source, target, factor);
}
bool ResampleByte(SampleInfo* source, SampleInfo* target, double factor) {
    return Resample<int8_t>(source, target, factor);
}

bool StretchShort(SampleInfo* source, SampleInfo* target, double factor) {
    // Set before Stretch reads it, so a length chosen by a caller has no effect on 16-bit
    // channels. The value remains for later 8-bit stretches.
    CrossfadeFrames() = 1000;
    return Stretch<int16_t>(source, target, factor);
}
bool StretchByte(SampleInfo* source, SampleInfo* target, double factor) {
    return Stretch<int8_t>(source, target, factor);
}

// Starts at the pointers' current positions, which are left advanced for the caller to go on from.
// Writing stops at the target's end even if count is larger.
void Crossfade16(VPointer* a, VPointer* b, VPointer* target, int64_t count) {
    if (a == nullptr || b == nullptr || target == nullptr) return;
    Cursor<int16_t> ca = CursorOf<int16_t>(a), cb = CursorOf<int16_t>(b), ct = CursorOf<int16_t>(target);
    CrossfadeCursors(ca, cb, ct, count);
}
void Crossfade8(VPointer* a, VPointer* b, VPointer* target, int64_t count) {
    if (a == nullptr || b == nullptr || target == nullptr) return;
    Cursor<int8_t> ca = CursorOf<int8_t>(a), cb = CursorOf<int8_t>(b), ct = CursorOf<int8_t>(target);
    CrossfadeCursors(ca, cb, ct, count);
}
