#include "engine/audio/mixing/arrangement_mixer.h"

#include <algorithm>
#include <cstring>

#include "core/audio/sample_conversion.h"
#include "core/audio/sample_conversion_settings.h"
#include "core/memory/node_list.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/mixing/master_channel.h"
#include "engine/audio/mixing/mixer_effects.h"
#include "engine/audio/mixing/object_mixing.h"
#include "engine/audio/mixing/object_tempo.h"
#include "engine/audio/mixing/output_routing.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/play_requests.h"
#include "engine/audio/mixing/track_channels.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_info.h"

namespace {

// si_TrackFlags read by the mixer.
constexpr uint32_t kTrackMute = 0x1;
constexpr uint32_t kTrackSolo = 0x4;
constexpr uint32_t kTrackOff = 0x10;
constexpr uint32_t kEffectsResetOnWrap = 8;

// The mixer's own buffers: one piece of stereo float frames each (a 16-bit
// mix uses their front; an output of more channels mixes shorter pieces into
// `mix`). Only the output pump mixes, under the playback lock. On cache-line
// boundaries, as the widest vectors load and store them.
struct MixBuffers {
    alignas(64) float mix[kArrangementPieceFrames * 2];
    alignas(64) float work[kArrangementPieceFrames * 2];
    alignas(64) float scratch[kArrangementPieceFrames * 2];
};
MixBuffers g_buffers;

struct Piece {
    PlayUnit* pu;
    ProjektInfo* pi;
    MixFormat format;
    int32_t meterIndex;
    double speed;
    int32_t channels;  // of the output: 2, or pairs of channels (output_routing.h)
};

// Bytes of one output frame of the piece's mix.
int64_t OutFrameBytes(const Piece& p) { return int64_t{MixFrameBytes(p.format)} / 2 * p.channels; }

void ZeroFrames(void* buffer, MixFormat format, int64_t frames) {
    std::memset(buffer, 0, static_cast<size_t>(frames * MixFrameBytes(format)));
}

void* OutFrameAt(const Piece& p, void* out, int64_t frame) {
    return static_cast<uint8_t*>(out) + frame * OutFrameBytes(p);
}

// Clears one channel (0 left, 1 right) of a stereo buffer.
void ZeroChannel(void* buffer, MixFormat format, int32_t frames, int channel) {
    if (format == MixFormat::Float) {
        auto* f = static_cast<float*>(buffer);
        for (int32_t i = 0; i < frames; ++i) f[2 * i + channel] = 0.0f;
    } else {
        auto* s = static_cast<int16_t*>(buffer);
        for (int32_t i = 0; i < frames; ++i) s[2 * i + channel] = 0;
    }
}

// Adds a track's stereo buffer into its pair of the output.
void AddToOutput(const Piece& p, const void* source, void* target, int32_t frames, int32_t trackIndex) {
    const int32_t pair = OutputPairOfTrack(trackIndex, p.channels);
    if (p.format == MixFormat::Float)
        AddStereoToChannelPair(static_cast<const float*>(source), static_cast<float*>(target), frames,
                               p.channels, pair);
    else
        AddStereoToChannelPair(static_cast<const int16_t*>(source), static_cast<int16_t*>(target), frames,
                               p.channels, pair);
}

bool HasObjects(const SampleInfo* track) { return track->si_PlayListEntryCount > 0; }

bool IsBusTrack(const SampleInfo* track) { return (track->si_Mix.tms_BusFlags & kTrackIsBus) != 0; }

// A stereo track is added when it sounds and has objects; a mono pair track
// when it or its partner does.
bool TrackNeedsMix(const ProjektInfo* pi, const SampleInfo* track) {
    if (!HasObjects(track)) return false;
    if (track->si_Channels == 2)
        return !IsTrackSilenced(pi, track) && (track->si_TrackFlags & 0x80000000u) == 0;
    if (!IsTrackSilenced(pi, track)) return true;
    const SampleInfo* partner = nullptr;
    if ((track->si_Flags & kTrackPairLeft) != 0)
        partner =
            reinterpret_cast<const SampleInfo*>(ListNext(const_cast<ListNode*>(&track->si_Node)));
    else if ((track->si_Flags & kTrackPairRight) != 0)
        partner =
            reinterpret_cast<const SampleInfo*>(ListPrev(const_cast<ListNode*>(&track->si_Node)));
    return partner != nullptr && !IsTrackSilenced(pi, partner);
}

// A multichannel track plays into the channel set that the surround panner
// mixes down to the output; without the panner it is not heard. Said once per
// project, not per buffer: the mark lives in the project's record, so a
// project made later (at whatever address) is told again.
constexpr uint32_t kAudioNoteMultichannel = 0x1;

void NoteMultichannelTrack(const Piece& p, int32_t index) {
    if (p.channels <= 2 || (p.pi->pi_AudioNotes & kAudioNoteMultichannel) != 0) return;
    p.pi->pi_AudioNotes |= kAudioNoteMultichannel;
    AudioTrace("MixTracks: multichannel track %d not heard: the surround panner is not available", index);
}

// One pass over the tracks: `frames` frames from arrangement frame `position`
// added into `target`.
bool MixTracks(const Piece& p, int64_t position, int32_t frames, void* target) {
    for (auto* t = ListFirstAs<SampleInfo>(&p.pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        const TrackMixState& mix = t->si_Mix;
        if (IsBusTrack(t) && (mix.tms_BusNumber == 1 || mix.tms_BusNumber == 2))
            ClearAuxBus(mix.tms_BusNumber - 1, frames);
    }
    void* work = g_buffers.work;
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&p.pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t), ++index) {
        SampleKernels16::ResetClipCounts();
        if (!TrackTakesPart(p.pi, t, 0)) continue;
        const bool bus = IsBusTrack(t);
        // A covering object stores both channels: the tracks of a mono pair, which
        // share the work buffer, always add.
        const bool covered = !bus && t->si_Channels == 2 && FindCoveringObject(t, position, frames);
        const bool pairLeft = (t->si_Flags & kTrackPairLeft) != 0;
        const bool pairRight = (t->si_Flags & kTrackPairRight) != 0;
        if (!covered) {
            if (t->si_Channels == 2 || bus)
                ZeroFrames(work, p.format, frames);
            else if (pairLeft)
                ZeroChannel(work, p.format, frames, 0);
            else if (pairRight)
                ZeroChannel(work, p.format, frames, 1);
        }
        // Multichannel tracks need an output of more than two channels, and
        // reach it only through the surround panner.
        if ((t->si_Mix.tms_BusFlags & kTrackIsMultichannel) != 0) {
            NoteMultichannelTrack(p, index);
            continue;
        }
        if (!bus && (IsTrackSilenced(p.pi, t) || !HasObjects(t))) {
            // A silent right track still adds the left partner's channel.
            if (pairRight && TrackNeedsMix(p.pi, t)) AddToOutput(p, work, target, frames, index);
            continue;
        }
        ObjectMixTrack mt;
        mt.channels = t->si_Channels == 2 ? 2 : 1;
        mt.monoPairLeft = pairLeft;
        mt.volume = t->si_Mix.tms_Volume;
        mt.pan = t->si_Mix.tms_Pan;
        mt.outputChannels = p.channels;
        mt.project = p.pi;
        const ObjectMixWindow window{position, frames, p.format, covered, p.speed < 0};
        if (!MixTrackObjects(t, mt, window, g_buffers.scratch, work)) return false;
        TrackChannelPass pass;
        pass.pu = p.pu;
        pass.position = position;
        pass.frames = frames;
        pass.meterIndex = p.meterIndex;
        pass.speed = p.speed;
        pass.targetChannels = p.channels;
        pass.targetPair = OutputPairOfTrack(index, p.channels);
        const bool adds = bus || TrackNeedsMix(p.pi, t);
        MixTrackChannel(p.pi, t, index, work, adds ? target : nullptr, pass);
    }
    return true;
}

// Copies frames [from, from + count) to [to, to + count) frame by frame from
// the front, so that an overlapping copy repeats the frames before `to`.
void RepeatFrames(const Piece& p, void* buffer, int64_t from, int64_t to, int64_t count) {
    const int64_t bytes = OutFrameBytes(p);
    auto* b = static_cast<uint8_t*>(buffer);
    for (int64_t i = 0; i < count; ++i)
        std::memcpy(b + (to + i) * bytes, b + (from + i) * bytes, bytes);
}

void ReverseStretch(const Piece& p, void* buffer, int64_t at, int64_t frames) {
    if (p.format == MixFormat::Float)
        ReverseFrames32(static_cast<int32_t*>(OutFrameAt(p, buffer, at)), frames, p.channels);
    else
        ReverseFrames16(static_cast<int16_t*>(OutFrameAt(p, buffer, at)), frames, p.channels);
}

// The end of the range: false when the material ends (the rest stays silent).
bool Wrap(PlayUnit* pu, bool backwards) {
    const uint32_t mode = GetProjectPlayMode(pu->pu_Project);
    if ((mode & PLAY_MODE_OUTSIDE) != 0 && !backwards) {
        // The part before the range was played: the range itself follows.
        SetProjectPlayMode(pu->pu_Project, mode & ~PLAY_MODE_OUTSIDE);
        return PrepareMixBuffer(pu) != 0;
    }
    if ((mode & PLAY_MODE_ONCE) != 0 || pu->pu_LoopEnd <= pu->pu_LoopStart) {
        SetPlaybackEnded(pu);
        return false;
    }
    pu->pu_Position = backwards ? pu->pu_LoopEnd : pu->pu_LoopStart;
    // The range starts again: no effect carries sound over the jump.
    StopProjectEffectsLocal(pu, kEffectsResetOnWrap);
    return true;
}

// `n` frames forward into the piece buffer.
bool MixForward(const Piece& p, void* out, int32_t n) {
    PlayUnit* pu = p.pu;
    int32_t s = 0;
    while (s < n) {
        const int64_t d = pu->pu_LoopEnd - pu->pu_Position;
        const auto m = static_cast<int32_t>(std::clamp<int64_t>(d, 0, n - s));
        if (m > 0) {
            if (!MixTracks(p, pu->pu_Position, m, OutFrameAt(p, out, s))) return false;
            s += m;
            pu->pu_Position += m;
        }
        if (s >= n) break;
        if (!Wrap(pu, false)) return true;
        // A range no longer than the rest is mixed once and repeated.
        const int64_t length = pu->pu_LoopEnd - pu->pu_LoopStart;
        const int32_t rest = n - s;
        if (length > 0 && rest >= length && pu->pu_Position == pu->pu_LoopStart) {
            const auto l = static_cast<int32_t>(length);
            if (!MixTracks(p, pu->pu_LoopStart, l, OutFrameAt(p, out, s))) return false;
            RepeatFrames(p, out, s, s + l, rest - l);
            pu->pu_Position = pu->pu_LoopStart + rest % l;
            return true;
        }
    }
    return true;
}

// `n` frames backwards: each stretch is mixed forward and turned round.
bool MixBackward(const Piece& p, void* out, int32_t n) {
    PlayUnit* pu = p.pu;
    int32_t s = 0;
    while (s < n) {
        const int64_t h = pu->pu_Position - pu->pu_LoopStart;
        const auto m = static_cast<int32_t>(std::clamp<int64_t>(h, 0, n - s));
        if (m > 0) {
            if (!MixTracks(p, pu->pu_Position - m, m, OutFrameAt(p, out, s))) return false;
            ReverseStretch(p, out, s, m);
            s += m;
            pu->pu_Position -= m;
        }
        if (s >= n) break;
        if (!Wrap(pu, true)) return true;
    }
    return true;
}

// The float mix goes straight into a 24-bit output buffer (its headroom
// shift applied in float).
bool Writes24(const PlayUnit* pu) {
    return pu->pu_MixOut != nullptr && pu->pu_BytesPerSample == 3 &&
           pu->pu_Project->pi_ShiftBits >= 0 && pu->pu_Project->pi_ShiftBits < 16 &&
           GetInternalSampleFormat() == kInternalFormatFloat;
}

// A 16-bit output without a headroom shift takes the 16-bit mix as it is:
// the mix is made in the output buffer itself, not copied there after.
bool MixesIntoOutput(const PlayUnit* pu, MixFormat format) {
    return pu->pu_MixOut != nullptr && pu->pu_BytesPerSample == 2 && pu->pu_Project->pi_ShiftBits == 0 &&
           format == MixFormat::Short;
}

bool FillPiece(const Piece& p, bool backwards, int16_t* dest, int32_t frames) {
    void* out =
        p.format == MixFormat::Float ? static_cast<void*>(g_buffers.mix) : static_cast<void*>(dest);
    std::memset(out, 0, static_cast<size_t>(frames * OutFrameBytes(p)));
    const bool ok = backwards ? MixBackward(p, out, frames) : MixForward(p, out, frames);
    if (!ok) return false;
    // The master chains are stereo, as the master strip is.
    if (p.channels <= 2) RunMasterChains(p.pi, out, frames, p.format);
    const bool is16 = p.format == MixFormat::Short;
    if (p.channels > 2) {
        // The master strip is stereo: an output of channel pairs gets its
        // channel meters only.
        if (IsMeteredPlayUnit(p.pu))
            MeasureInterleavedChannelPeaks(p.pu, out, p.channels, frames, p.meterIndex, p.speed);
    } else if (IsMeteredPlayUnit(p.pu)) {
        // Playing, or primed for the device: the first buffers heard are metered too.
        const uint32_t flags = kMasterPassGains | kMasterPassSilence | kMasterPassMeters |
                               (is16 ? kMasterPassConverter : 0u);
        ProcessMasterChannel(p.pu, out, nullptr, frames, p.meterIndex, flags, p.speed);
    } else if (is16) {
        // Mixdowns get the master gains and EQ too.
        ProcessMasterChannel16(p.pi, dest, frames, kMasterPassGains);
    } else {
        ProcessMasterChannelFloat(p.pi, g_buffers.mix, frames, kMasterPassGains);
    }
    if (is16) return true;
    FloatToShortSamples(dest, g_buffers.mix, frames * p.channels);
    // A 24-bit device gets the float mix at its full depth.
    if (Writes24(p.pu)) {
        if (const int32_t shift = p.pi->pi_ShiftBits; shift > 0) {
            const float scale = 1.0f / static_cast<float>(1 << shift);
            for (int64_t i = 0; i < int64_t{frames} * p.channels; ++i) g_buffers.mix[i] *= scale;
        }
        FloatTo24Samples(p.pu->pu_MixOut, g_buffers.mix,
                         static_cast<int>(dest - p.pu->pu_TrackMix.data()), 0, frames * p.channels);
    }
    return true;
}

int Fail(const char* why) {
    AudioTrace("%s", why);
    return 0;
}

// The play units' arrangement mixer.
class ArrangementBufferMixer final : public IArrangementMixer {
public:
    bool MixIntoPlayBuffer(PlayUnit* pu) override { return FillArrangementBuffer(pu, pu->pu_MixIndex) != 0; }
};

ArrangementBufferMixer g_mixer;

}  // namespace

int FillArrangementBuffer(PlayUnit* pu, int32_t meterIndex) {
    if (pu == nullptr || pu->pu_Project == nullptr)
        return Fail("FillArrangementBuffer: no project");
    ProjektInfo* pi = pu->pu_Project;
    if (pi->pi_Type != PI_TYPE_VIRTUAL) return Fail("FillArrangementBuffer: not an arrangement");
    if (GetMasterChannelRecord(pi, 0) == nullptr)
        return Fail("FillArrangementBuffer: no master channel");
    const int32_t channels = pu->pu_Channels;
    if (channels < 2 || channels > kMaxArrangementOutputChannels || channels % 2 != 0)
        return Fail("FillArrangementBuffer: the output's channel count cannot be mixed");
    const int64_t frames = pu->pu_BufferSamples;
    if (frames < 0 || static_cast<int64_t>(pu->pu_TrackMix.size()) < frames * channels)
        return Fail("FillArrangementBuffer: the mix buffer is too small");
    const int internal = GetInternalSampleFormat();
    if (internal != kInternalFormatFloat && internal != kInternalFormat16Bit)
        return Fail("FillArrangementBuffer: unknown engine sample format");
    if (meterIndex >= kMeterIndexCount) meterIndex = -1;
    if (meterIndex >= 0) {
        for (int c = 0; c < kMasterMeterChannels; ++c)
            pi->pi_MasterChannel.mcr_Peaks[c][meterIndex] = 0;
    }
    const bool backwards = (GetProjectPlayMode(pi) & PLAY_MODE_BACKWARDS) != 0;
    TakePendingStartPosition(pu, backwards);
    AdvanceTrackValueQueues(pi, 0);
    const Piece piece{pu, pi,
                      internal == kInternalFormatFloat ? MixFormat::Float : MixFormat::Short,
                      meterIndex, backwards ? -1.0 : 1.0, channels};
    // Pieces of the same bytes whatever the channels.
    const int32_t pieceFrames = kArrangementPieceFrames * 2 / channels;
    const bool intoOutput = MixesIntoOutput(pu, piece.format);
    int16_t* dest = intoOutput ? reinterpret_cast<int16_t*>(pu->pu_MixOut) : pu->pu_TrackMix.data();
    for (int64_t done = 0; done < frames;) {
        const auto n =
            static_cast<int32_t>(std::min<int64_t>(frames - done, pieceFrames));
        if (pu->pu_EndStage >= 1) {
            // The material ended in an earlier piece.
            std::memset(dest + done * channels, 0,
                        static_cast<size_t>((frames - done) * channels) * sizeof(int16_t));
            if (Writes24(pu))
                std::memset(pu->pu_MixOut + done * 3 * channels, 0,
                            static_cast<size_t>((frames - done) * 3 * channels));
            break;
        }
        if (!FillPiece(piece, backwards, dest + done * channels, n))
            return Fail("FillArrangementBuffer: a track failed");
        done += n;
    }
    pu->pu_MixOutWritten = intoOutput || Writes24(pu);
    return 1;
}

void InstallArrangementMixer() {
    SetArrangementMixer(&g_mixer);
    InstallObjectChainEffects();
    InstallObjectTempoEffects();
}

bool IsTrackSilenced(const ProjektInfo* pi, const SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return true;
    const uint32_t f = track->si_TrackFlags;
    return (f & kTrackOff) != 0 || ((f & kTrackMute) != 0 && (f & kTrackSolo) == 0);
}

bool TrackTakesPart(const ProjektInfo* pi, const SampleInfo* track, int32_t outputNumber) {
    return track != nullptr && (RoutesAllTracksToOneOutput(pi) || track->si_Mix.tms_OutputNumber == outputNumber);
}

double SpeedFactorFromCode(int32_t code) {
    switch (code) {
        case 1: return 0.5;
        case 2: return 0.25;
        case 3: return 0.125;
        case -1: return 2.0;
        case -2: return 4.0;
        default: return 1.0;
    }
}
