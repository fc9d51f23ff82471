/*
 * Decides which frames of a project play and fills one output buffer at a time with them.
 * PrepareMixBuffer comes first: it asks GetRangeToPlay for the range, stores it in pu_LoopStart
 * and pu_LoopEnd, and moves pu_Position if that lies outside. MixPlayBuffer then reads on from
 * pu_Position into pu_TrackMix, wrapping or ending at the range's edge, and converts the mix to
 * the output format. Arrangements take the same route, except that the installed mixer does the
 * filling.
 */
#include "engine/audio/play/play_range.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Both lengths are 0 until set. The modes that use them then give an empty range, which
// PrepareMixBuffer widens.
std::atomic<int64_t> g_preListen{0};
std::atomic<int64_t> g_aroundCursor{0};
IArrangementMixer g_noArrangementMixer;
// Never null, since SetArrangementMixer swaps null for the default; the call through it needs no
// check.
std::atomic<IArrangementMixer*> g_arrangementMixer{&g_noArrangementMixer};

// Reads `count` elements from `element` on the 16-bit scale; elements past the
// sample's end read as 0.
bool ReadSampleShorts(SampleInfo* si, int64_t element, int64_t count, int16_t* out) {
    // Elements are single channel values, not frames. With si_Size 1000, a read of 300 from
    // element 900 takes 100 values and zeroes the other 200; a read starting past the end is all
    // silence and still succeeds.
    const int64_t inside = std::clamp<int64_t>(si->si_Size - element, 0, count);
    if (inside < count) std::memset(out + inside, 0, static_cast<size_t>(count - inside) * sizeof(int16_t));
    if (inside == 0) return true;
    VPointer* vp = CreateVPointer(si, element, VP_READ, si->si_MemBytesPerSample);
    if (vp == nullptr) return false;
    int64_t done = 0;
    bool ok = true;
    // The sample is reached through a window that may hold less than asked for, so each pass
    // copies what the window has and then moves on. Errors break out instead of returning, so that
    // the pointer is freed below.
    while (done < inside) {
        const int64_t n = std::min(inside - done, VPointerWindowElements(vp));
        // An empty window would make no progress and loop forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        switch (vp->vp_ElemSize) {
        case 2: std::memcpy(out + done, vp->vp_Cur, static_cast<size_t>(n) * 2); break;
        case 1: {
            const auto* s = reinterpret_cast<const int8_t*>(vp->vp_Cur);
            for (int64_t i = 0; i < n; ++i) out[done + i] = static_cast<int16_t>(s[i] * 256);
            break;
        }
        case 4: {
            const auto* s = reinterpret_cast<const float*>(vp->vp_Cur);
            for (int64_t i = 0; i < n; ++i) {
                // Full scale 1.0 becomes 32768, one more than int16_t holds, so the clamp must
                // come before the cast.
                const float v = std::clamp(s[i] * 32768.0f, -32768.0f, 32767.0f);
                out[done + i] = static_cast<int16_t>(v);
            }
            break;
        }
        default: ok = false; break;
        }
        if (!ok) break;
        done += n;
        vp->vp_Cur += n * vp->vp_ElemSize;
        // The next page is fetched only while values are still wanted; a read that stops exactly
        // at the window's end must not fail for lack of a following page.
        if (done < inside && vp->vp_Cur >= vp->vp_End && !NextPage(vp)) {
            ok = false;
            break;
        }
    }
    FreeVPointer(vp);
    return ok;
}

int64_t ProjectLength(const ProjektInfo* pi) { return pi->pi_Size > 0 ? pi->pi_Size : 0; }

// Copies `frames` frames from `pos` into the mix at frame `at`, reversed for
// backward play.
bool CopyInto(PlayUnit* pu, int64_t pos, int64_t frames, int64_t at, bool reversed) {
    // The fills do ask for 0 frames, when the position already stands at the edge of the range.
    if (frames <= 0) return true;
    int16_t* dest = pu->pu_TrackMix.data() + at * pu->pu_Channels;
    if (!CopyChannelData(pu->pu_Project, pu->pu_FirstTrack, pu->pu_LastTrack, pu->pu_Channels, pos, frames, dest)) {
        TraceLine("Kein BE in Copydatafor\n");
        return false;
    }
    if (reversed) ReverseFrames16(dest, frames, pu->pu_Channels);
    return true;
}

// `frames` is the length of the whole buffer, not the number to clear: at 300 of 1000 clears the
// last 700.
void ZeroFrom(PlayUnit* pu, int64_t at, int64_t frames) {
    std::fill_n(pu->pu_TrackMix.data() + at * pu->pu_Channels, (frames - at) * pu->pu_Channels, int16_t{0});
}

// Copies up to the range's end, then wraps, ends or changes range until the buffer is full. With
// range 100..400, position 350 and 512 frames it copies 50, 300 and 162, leaving the position at
// 262.
bool FillForward(PlayUnit* pu, int64_t n) {
    int64_t done = 0;
    while (done < n) {
        const int64_t m = std::min(n - done, std::max<int64_t>(pu->pu_LoopEnd - pu->pu_Position, 0));
        if (!CopyInto(pu, pu->pu_Position, m, done, false)) return false;
        done += m;
        pu->pu_Position += m;
        // Tested before the play mode: a range ending exactly with the buffer is left to the next
        // fill, which copies 0 frames and then ends or wraps.
        if (done >= n) break;
        const uint32_t mode = GetProjectPlayMode(pu->pu_Project);
        if ((mode & PLAY_MODE_OUTSIDE) != 0) {
            // The part before the range is played: go on with the range itself.
            SetProjectPlayMode(pu->pu_Project, mode & ~PLAY_MODE_OUTSIDE);
            // The mode bit must be cleared first, as PrepareMixBuffer reads the mode again. With
            // 1000..5000 marked, 0..1000 has just played; the new range starts at the current
            // position, so nothing jumps and the effects run on.
            PrepareMixBuffer(pu);
            continue;
        }
        // An empty range ends the playback too, since wrapping inside it would never fill the
        // buffer.
        if ((mode & PLAY_MODE_ONCE) != 0 || pu->pu_LoopEnd <= pu->pu_LoopStart) {
            SetPlaybackEnded(pu);
            ZeroFrom(pu, done, n);
            break;
        }
        pu->pu_Position = pu->pu_LoopStart;
    }
    return true;
}

// Going backwards, pu_Position is one past the next frame heard. At position 400, a copy of 100
// frames reads 300..399 and reverses them, so 399 sounds first; the wrap therefore goes to
// pu_LoopEnd itself.
bool FillBackward(PlayUnit* pu, int64_t n) {
    int64_t done = 0;
    while (done < n) {
        const int64_t avail = std::max<int64_t>(pu->pu_Position - pu->pu_LoopStart, 0);
        const int64_t m = std::min(n - done, avail);
        if (!CopyInto(pu, pu->pu_Position - m, m, done, true)) return false;
        done += m;
        pu->pu_Position -= m;
        if (done >= n) break;
        if ((GetProjectPlayMode(pu->pu_Project) & PLAY_MODE_ONCE) != 0 || pu->pu_LoopEnd <= pu->pu_LoopStart) {
            SetPlaybackEnded(pu);
            ZeroFrom(pu, done, n);
            break;
        }
        pu->pu_Position = pu->pu_LoopEnd;
    }
    return true;
}

void Store24(uint8_t* out, int32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
}

// `width` is the number of elements in a frame. Whole frames are swapped, so the channels keep
// their order: L0 R0 L1 R1 becomes L1 R1 L0 R0.
template <typename T>
void ReverseBlocks(T* buffer, int64_t frames, int64_t width) {
    if (buffer == nullptr || frames < 2) return;
    for (int64_t i = 0, j = frames - 1; i < j; ++i, --j)
        std::swap_ranges(buffer + i * width, buffer + (i + 1) * width, buffer + j * width);
}

}  // namespace

void SetPreListenFrames(int64_t frames) { g_preListen = frames; }
void SetAroundCursorFrames(int64_t frames) { g_aroundCursor = frames; }

// The result may be empty or have its end before its start; PrepareMixBuffer sorts that out.
void GetRangeToPlay(ProjektInfo* pi, int64_t a, int64_t b, uint32_t mode, int64_t& start, int64_t& end) {
    const int64_t len = ProjectLength(pi);
    const int64_t p = g_preListen.load();
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    if ((mode & PLAY_MODE_OUTSIDE) != 0) {
        if ((mode & PLAY_MODE_BACKWARDS) != 0) {
            start = hi;
            end = len;
        } else {
            start = 0;
            end = lo;
        }
        return;
    }
    // These bits do not choose a range and are masked off so the remaining value can match a case
    // exactly. Any value not listed plays the marked range.
    switch (mode & ~(PLAY_MODE_BACKWARDS | 0x80u | 0x100u)) {
    case 1: case 5: case 13: start = 0; end = len; break;
    case 4: case 12: {
        // Centred on the project's own left mark, not on `a` and `b`: with mark 1000 and time 300
        // it plays 700..1300, cut at the project's ends.
        const int64_t c = pi->pi_RangeInfo.ri_Left;
        start = std::max<int64_t>(0, c - g_aroundCursor.load());
        end = std::min(len, c + g_aroundCursor.load());
        break;
    }
    // With a 1000, b 5000 and a pre-listen length of 500 in a long enough project, 512 plays
    // 1000..1500, 1024 plays 5000..5500, 2048 and 8192 play 500..1000, and 4096 plays 4500..5000.
    case 512: start = a; end = std::min(len, a + p); break;
    case 1024: start = hi; end = std::min(len, b + p); break;
    case 2048: case 8192: start = std::max<int64_t>(0, a - p); end = lo; break;
    case 4096: start = std::max<int64_t>(0, b - p); end = b; break;
    default: start = lo; end = hi; break;
    }
}

int PrepareMixBuffer(PlayUnit* pu) {
    ProjektInfo* pi = pu->pu_Project;
    if (pi == nullptr) {
        pu->pu_Flags &= ~PU_FLAG_JUMP_TO_START;
        return 0;
    }
    uint32_t mode = GetProjectPlayMode(pi);
    if ((mode & PLAY_MODE_OUTSIDE) == 0) mode &= ~PLAY_MODE_BACKWARDS;
    const bool backwards = (GetProjectPlayMode(pi) & PLAY_MODE_BACKWARDS) != 0;
    int64_t start = 0;
    int64_t end = 0;
    GetRangeToPlay(pi, pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Right, mode, start, end);
    const int64_t len = ProjectLength(pi);
    // Nothing marked: play from the mark to the project's end, or backwards from the mark to 0. At
    // mark 3000 of 10000 that is 3000..10000 or 0..3000. If no frames lie that way, the whole
    // project is taken.
    if (end <= start) {
        const int64_t x = start;
        if (backwards) {
            start = 0;
            end = x == 0 ? len : x;
        } else if (x >= len) {
            start = 0;
            end = len;
        } else {
            start = x;
            end = len;
        }
    }
    pu->pu_LoopStart = start;
    pu->pu_LoopEnd = end;
    const bool restart = (pu->pu_Flags & PU_FLAG_JUMP_TO_START) != 0;
    // The edges differ by direction because backward play reads the frame before the position: in
    // 100..400, position 400 is inside backwards but outside forwards.
    const bool inside = backwards ? pu->pu_Position > start && pu->pu_Position <= end
                                  : pu->pu_Position >= start && pu->pu_Position < end;
    // A position still inside is kept, so moving the range's ends during playback causes no jump.
    if (inside && !restart) return end > start ? 1 : 0;
    pu->pu_Flags &= ~PU_FLAG_JUMP_TO_START;
    // The effects' tails belong to the old position.
    StopProjectEffectsLocal(pu, 0);
    pu->pu_Position = backwards ? end : start;
    pu->pu_StartParam = pu->pu_Position;
    return end > start ? 1 : 0;
}

int MixPlayBuffer(PlayUnit* pu, bool shift, uint8_t* out) {
    ProjektInfo* pi = pu->pu_Project;
    if (pi == nullptr) return 0;
    const int64_t n = pu->pu_BufferSamples;
    // The mix buffer is not grown here; it must already hold a full buffer.
    if (static_cast<int64_t>(pu->pu_TrackMix.size()) < n * pu->pu_Channels) return 0;
    pu->pu_MixIndex = pu->pu_MixIndex + 1 >= pu->pu_BufferCount ? 0 : pu->pu_MixIndex + 1;
    bool ok;
    if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        // The mixer can write the output itself and say so in pu_MixOutWritten, which skips the
        // conversion below. The pointer is valid for this call only and is cleared afterwards.
        pu->pu_MixOut = shift ? out : nullptr;
        pu->pu_MixOutWritten = false;
        ok = MixArrangementIntoPlayBuffer(pu);
        pu->pu_MixOut = nullptr;
    } else if ((GetProjectPlayMode(pi) & PLAY_MODE_BACKWARDS) != 0) {
        ok = FillBackward(pu, n);
    } else {
        ok = FillForward(pu, n);
    }
    if (!ok) return 0;
    if (shift && out != nullptr && !pu->pu_MixOutWritten) {
        const int32_t bits = pi->pi_ShiftBits;
        const int16_t* mix = pu->pu_TrackMix.data();
        const int64_t values = n * pu->pu_Channels;
        if (pu->pu_BytesPerSample == 3) {
            // Shifted down after widening: the bits a 16-bit output drops are kept.
            for (int64_t i = 0; i < values; ++i) Store24(out + i * 3, (int32_t{mix[i]} * 256) >> bits);
        } else if (bits == 0) {
            std::memcpy(out, mix, static_cast<size_t>(values) * 2);
        } else {
            auto* o = reinterpret_cast<int16_t*>(out);
            // The low bits are lost here: 1001 shifted by 2 gives 250, while the 24-bit branch
            // stores 64064, which is 250.25 on this scale.
            for (int64_t i = 0; i < values; ++i) o[i] = static_cast<int16_t>(mix[i] >> bits);
        }
    }
    return 1;
}

bool CopyChannelData(ProjektInfo* pi, int32_t firstTrack, int32_t lastTrack, int32_t channels, int64_t position,
                     int64_t frames, int16_t* dest) {
    if (frames <= 0) return true;
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // A track number is the sample's place in the list, and `lastTrack` is exclusive.
    for (int32_t i = 0; si != nullptr && i < firstTrack; ++i) si = ListNextAs(si);
    if (si == nullptr) return false;
    // The common case: one sample holding exactly the output channels.
    if (lastTrack - firstTrack <= 1 && si->si_Channels == channels)
        return ReadSampleShorts(si, position * channels, frames * channels, dest);
    // Samples fill the output channels from left to right, so two mono samples become left and
    // right, and source channels beyond the output's count are dropped. Output channels left over
    // repeat channel 0, or are silent if no track was read.
    std::vector<int16_t> tmp;
    int32_t oc = 0;
    for (int32_t t = firstTrack; si != nullptr && t < lastTrack && oc < channels; ++t, si = ListNextAs(si)) {
        const int32_t c = std::max(1, si->si_Channels);
        tmp.resize(static_cast<size_t>(frames * c));
        if (!ReadSampleShorts(si, position * c, frames * c, tmp.data())) return false;
        for (int32_t k = 0; k < c && oc < channels; ++k, ++oc)
            for (int64_t f = 0; f < frames; ++f) dest[f * channels + oc] = tmp[static_cast<size_t>(f * c + k)];
    }
    // A mono source on a stereo output is heard on both sides.
    for (int32_t k = oc; k < channels; ++k)
        for (int64_t f = 0; f < frames; ++f) dest[f * channels + k] = oc > 0 ? dest[f * channels] : int16_t{0};
    return true;
}

bool IArrangementMixer::MixIntoPlayBuffer(PlayUnit*) {
    TraceLine("MixArrangementIntoPlayBuffer: the arrangement mixer is not available\n");
    return false;
}

void SetArrangementMixer(IArrangementMixer* mixer) {
    // Only the pointer is kept, so the mixer must outlive any fill that may still call it.
    g_arrangementMixer = mixer != nullptr ? mixer : &g_noArrangementMixer;
}

bool MixArrangementIntoPlayBuffer(PlayUnit* pu) { return g_arrangementMixer.load()->MixIntoPlayBuffer(pu); }

void ReverseFrames16Mono(int16_t* buffer, int64_t values) { ReverseBlocks(buffer, values, 1); }
// Counts are values over all channels: 8 stereo values are 4 frames.
void ReverseFrames16Stereo(int16_t* buffer, int64_t values) { ReverseBlocks(buffer, values / 2, 2); }
// 24-bit values are handled as bytes, 3 to a value, though `values` still counts values.
void ReverseFrames24Mono(uint8_t* buffer, int64_t values) { ReverseBlocks(buffer, values, 3); }
void ReverseFrames24Stereo(uint8_t* buffer, int64_t values) { ReverseBlocks(buffer, values / 2, 6); }
void ReverseFrames32Mono(int32_t* buffer, int64_t values) { ReverseBlocks(buffer, values, 1); }
void ReverseFrames32Stereo(int32_t* buffer, int64_t values) { ReverseBlocks(buffer, values / 2, 2); }
void ReverseFrames16(int16_t* buffer, int64_t frames, int32_t channels) { ReverseBlocks(buffer, frames, channels); }
void ReverseFrames32(int32_t* buffer, int64_t frames, int32_t channels) { ReverseBlocks(buffer, frames, channels); }
