/*
 * Finds beats by comparing the peaks of neighbouring 50-frame blocks. The readers at the top turn
 * 8-bit, 16-bit and float memory into one 16-bit scale and feed the values to a sink, either
 * collecting them or keeping the maximum. Both searches take one threshold at their starting
 * position, walk block by block, and accept a big enough rise once the stretch before it proves
 * quiet. Peaks are signed maxima, not absolute values. INT_MIN marks a block that could not be
 * read, and the searches turn it into -1.
 */
#include "engine/audio/offline/beat_search.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/audio/offline/element_walk.h"
#include "model/arrangement/sample_info.h"

namespace {

// Any channel count other than 2 is handled as mono, which also keeps the divisor in FramesOf from
// being 0.
int64_t ChannelsOf(const SampleInfo* si) { return si->si_Channels == 2 ? 2 : 1; }
// si_Size counts elements over all channels: 1000 elements in stereo are 500 frames.
int64_t FramesOf(const SampleInfo* si) { return si->si_Size / ChannelsOf(si); }

int32_t ToShort(const int8_t* p) { return static_cast<int32_t>(*p) * 256; }
int32_t ToShort(const int16_t* p) { return *p; }
// Full scale 1.0 becomes 32768, one above the 16-bit maximum, and louder values are not clipped;
// hence the 32-bit result.
int32_t ToShort(const float* p) { return static_cast<int32_t>(*p * 32768.0f); }

// Hands the last channel's value of each frame in [first, first + frames) to
// `sink`; false when not every frame could be read.
template <class T, class Sink>
bool VisitValues(SampleInfo* si, int64_t first, int64_t frames, Sink&& sink) {
    const int64_t c = ChannelsOf(si);
    VPointer* vp = CreateVPointer(si, first * c, VP_READ, static_cast<int32_t>(sizeof(T)));
    if (vp == nullptr) return false;
    // Counts on across windows, so the channel stays right even when a window ends in the middle
    // of a frame. In stereo, elements 1, 3, 5 reach the sink.
    int64_t element = 0;
    const int64_t visited = offline::WalkWindows<T>(vp, frames * c, [&](const T* p, int64_t n) {
        for (int64_t i = 0; i < n; ++i, ++element)
            if (element % c == c - 1) sink(ToShort(p + i));
        return true;
    });
    FreeVPointer(vp);
    return visited == frames * c;
}

// Cuts [first, first + frames) at the sample's end and visits it with the
// reader of the sample's memory format; false when nothing could be read.
template <class Sink>
bool VisitFrames(SampleInfo* si, int64_t first, int64_t frames, Sink&& sink) {
    if (si == nullptr || first < 0) return false;
    // Turns zero or negative when `first` lies at or past the end, which the next line rejects.
    frames = std::min(frames, FramesOf(si) - first);
    if (frames <= 0) return false;
    switch (si->si_MemBytesPerSample) {
    case 1: return VisitValues<int8_t>(si, first, frames, sink);
    case 2: return VisitValues<int16_t>(si, first, frames, sink);
    case 4: return VisitValues<float>(si, first, frames, sink);
    default: return false;
    }
}

// The values of frames [first, first + frames), cut at the sample's end.
bool FrameValues(SampleInfo* si, int64_t first, int64_t frames, std::vector<int32_t>& out) {
    out.clear();
    if (si == nullptr || first < 0) return false;
    const int64_t available = std::min(frames, FramesOf(si) - first);
    if (available <= 0) return true;  // an empty range reads fine
    out.reserve(static_cast<size_t>(available));
    return VisitFrames(si, first, available, [&](int32_t v) { out.push_back(v); });
}

// The largest value of frames [first, first + frames), without collecting
// them; false when nothing could be read.
bool FramesMax(SampleInfo* si, int64_t first, int64_t frames, int32_t& best) {
    // Lies below any 16-bit value, so the first frame visited replaces it.
    best = INT_MIN;
    return VisitFrames(si, first, frames, [&](int32_t v) { best = std::max(best, v); });
}

// The largest value of the block of 50 frames from `first`; INT_MIN when unreadable.
int32_t BlockMax(SampleInfo* si, int64_t first) {
    int32_t best = INT_MIN;
    return FramesMax(si, first, kBeatBlockFrames, best) ? best : INT_MIN;
}

}  // namespace

int32_t BeatThreshold(SampleInfo* si, int32_t sampleRate, int64_t a) {
    if (si == nullptr) return 0;
    const int64_t length = FramesOf(si);
    const int64_t window = std::max(sampleRate, 1);
    int64_t from = 0;
    int64_t frames = length;
    // With 44100 Hz and 100000 frames, a = 10000 uses frames 10000 to 54099. For a = 80000 the
    // second would run past the end, so the last one, from 55900, is used.
    if (a >= 0 && a + window <= length) {
        from = a;
        frames = window;
    } else if (length >= window) {
        from = length - window;
        frames = window;
    }
    int32_t best = INT_MIN;
    if (!FramesMax(si, from, frames, best)) return 0;
    return best / 3;
}

// Collects up to 2000 frames in one go and compares neighbouring block peaks. Falling levels are
// fine, since just a rise counts as noise. A range that starts past the end holds no blocks and is
// quiet; a negative start or a failed read is not.
bool IsQuietBefore(SampleInfo* si, int32_t sampleRate, int64_t a) {
    const int32_t threshold = BeatThreshold(si, sampleRate, a);
    std::vector<int32_t> v;
    if (!FrameValues(si, a, static_cast<int64_t>(kQuietBlocks) * kBeatBlockFrames, v)) return false;
    int32_t previous = INT_MIN;
    for (size_t at = 0; at < v.size(); at += kBeatBlockFrames) {
        // The last block may be shorter than 50 frames when the sample ends inside it.
        const auto end = v.begin() + static_cast<ptrdiff_t>(std::min(v.size(), at + kBeatBlockFrames));
        const int32_t m = *std::max_element(v.begin() + static_cast<ptrdiff_t>(at), end);
        // Widened to 64 bits so the difference cannot overflow. The first block has nothing before
        // it to compare with.
        if (previous != INT_MIN && static_cast<int64_t>(m) - previous > threshold) return false;
        previous = m;
    }
    return true;
}

// The block at a + 50 is the first reference and the one at a + 100 the first candidate: from
// 1000, frames 1050 to 1099 are compared with 1100 to 1149. The threshold is not renewed on the
// way.
int64_t FindBeatForward(SampleInfo* si, int32_t sampleRate, int64_t a) {
    if (si == nullptr || si->si_Size <= 0) return -1;
    const int64_t length = FramesOf(si);
    if (a < 0) a = 0;
    if (a + 2 * kBeatBlockFrames >= length) return length;
    // Silence has no beats: a rise must be real.
    const int32_t threshold = std::max(1, BeatThreshold(si, sampleRate, a));
    int32_t previous = BlockMax(si, a + kBeatBlockFrames);
    for (int64_t block = a + 2 * kBeatBlockFrames; block < length; block += kBeatBlockFrames) {
        const int32_t m = BlockMax(si, block);
        if (m == INT_MIN) return -1;
        if (static_cast<int64_t>(m) - previous >= threshold) {
            // The look-back of 2050 is the candidate block plus 40 quiet blocks. For a candidate
            // at 5000, blockEnd is 5050 and frames 3000 to 4999 must be quiet. With too little
            // room before it, the rise is accepted unchecked.
            const int64_t blockEnd = block + kBeatBlockFrames;
            if (blockEnd < kQuietLookBack + 1 || IsQuietBefore(si, sampleRate, blockEnd - kQuietLookBack))
                return block;
        }
        previous = m;
    }
    return length;
}

int64_t FindBeatBackward(SampleInfo* si, int32_t sampleRate, int64_t a) {
    if (si == nullptr || si->si_Size <= 0 || a < kBeatBlockFrames) return 0;
    const int64_t length = FramesOf(si);
    int64_t start = std::min(a, length);
    // The end itself is not a readable frame, so the search starts one frame before it.
    if (start == length) start -= 1;
    const int32_t threshold = std::max(1, BeatThreshold(si, sampleRate, start));
    int64_t later = start - kBeatBlockFrames;  // the reference block
    int32_t laterMax = BlockMax(si, later);
    if (laterMax == INT_MIN) return -1;
    // Walks towards the start with the same test turned round: the later block must be louder than
    // the earlier one. From a = 10000, blocks 9950 and 9900 are compared first; on a rise, frames
    // 7850 to 9849 must be quiet, and 9899 is returned.
    for (int64_t earlier = later - kBeatBlockFrames; earlier >= 0; earlier -= kBeatBlockFrames) {
        const int32_t earlierMax = BlockMax(si, earlier);
        if (earlierMax == INT_MIN) return -1;
        if (static_cast<int64_t>(laterMax) - earlierMax >= threshold) {
            if (earlier < kQuietLookBack + 1) return 0;
            if (IsQuietBefore(si, sampleRate, earlier - kQuietLookBack)) return earlier - 1;
        }
        laterMax = earlierMax;
    }
    return 0;
}
