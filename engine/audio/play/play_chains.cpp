/*
 * Describes the play stream to a project's effect chains and drives their start and stop calls.
 * The Init functions turn the mixing width, the buffer length and the project's rate into a
 * description, which StartEffectChainsForPlay hands to the master, then the track, then the object
 * slots. The stop paths walk the same slot arrays and ask a chain's own state flags what still
 * runs, so no list of started chains is kept here. The ring output flag selects the buffer size,
 * so it must be set before the descriptions are filled.
 */
#include "engine/audio/play/play_chains.h"

#include <atomic>

#include "core/memory/node_list.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/play/channel_pairs.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/records/program_settings.h"
#include "model/soundtracks/surround_services.h"

namespace {

// Atomic, so one thread can set it while another reads the buffer length without a lock.
std::atomic<bool> g_ringOutput{false};

constexpr int32_t kPropertyInputFormat = 4;
constexpr int32_t kPropertyOutputFormat = 5;
constexpr int32_t kLevelMaster = 0;
constexpr int32_t kLevelTrack = 3;
constexpr int32_t kLevelObject = 4;

int32_t RateOf(const ProjektInfo* pi) {
    const int32_t rate = pi != nullptr ? pi->pi_Periods : 0;
    return rate > 0 ? rate : GetDefaultSampleRate();
}

bool IsSixChannelTrack(const SampleInfo* track) { return track != nullptr && track->si_Channels == 6; }

// 7 float stereo, 6 16-bit stereo: the mode of the master and the object slots.
int32_t StereoMode() { return MixesIn32Bit() ? 7 : 6; }

// Clears the whole record first, so nothing carries over from an earlier use. A field outside this
// set, such as the track's `reserved`, must therefore be filled after this call.
void Describe(AudioEffectInitData* d, const ProjektInfo* pi, uint32_t format, int32_t bufferBytes, int32_t preRoll,
              int32_t channels, int32_t level, int32_t mode) {
    *d = AudioEffectInitData{};
    d->playModes = format;
    d->maxBlockBytes = bufferBytes;
    d->minBlockBytes = preRoll;
    d->sampleRate = RateOf(pi);
    d->option = channels;
    d->ownerValue = level;
    d->formatBytes = mode << 24;
    d->keepWord = 1;
}

// Reverses the shift in Describe: mode 7 is stored as 0x07000000 and comes back as 7.
int32_t ModeOf(const AudioEffectInitData& d) { return (d.formatBytes >> 24) & 0xFF; }

// A format of 0 means "not given" and leaves that property of the chain as it was.
void SetFormats(IAudioEffect* e, int32_t input, int32_t output) {
    if (input != 0) e->SetProperty(kPropertyInputFormat, input);
    if (output != 0) e->SetProperty(kPropertyOutputFormat, output);
}

bool Playing(IAudioEffect* e, uint32_t flag) { return (e->GetStateFlags() & flag) != 0; }

// The first slot with the description as it is and the given formats, the
// further ones as synchron (format word 32) in the stereo mode.
bool StartSlots(IAudioEffect** slots, int32_t count, AudioEffectInitData d, int32_t firstInput, int32_t firstOutput) {
    bool ok = true;
    for (int32_t i = 0; slots != nullptr && i < count; ++i) {
        IAudioEffect* chain = slots[i];
        if (chain == nullptr) continue;
        if (i == 1) d.playModes = kPlayModeSynchron;
        if (i == 0) {
            SetFormats(chain, firstInput, firstOutput);
        } else {
            SetFormats(chain, StereoMode(), StereoMode());
        }
        // A refusal is only remembered; the loop goes on, so the remaining slots still get their
        // start.
        if (chain->GlobalPlayStart(&d) < 0) ok = false;
    }
    return ok;
}

void StopSlots(IAudioEffect** slots, int32_t count, bool global) {
    for (int32_t i = 0; slots != nullptr && i < count; ++i) {
        IAudioEffect* chain = slots[i];
        if (chain == nullptr) continue;
        // The local stop comes before the global one, and the flags are read afresh for each, so
        // the second test sees the state the local stop left.
        if (Playing(chain, EFFECT_LOCAL_PLAYING)) chain->LocalPlayStop();
        if (global && Playing(chain, EFFECT_GLOBAL_PLAYING)) chain->GlobalPlayStop();
    }
}

template <class Body>
void ForEachTrack(ProjektInfo* pi, Body body) {
    // The next link is read from the node after `body` returns, so `body` must not unlink or free
    // it. The project must not be null; the callers check that first.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) body(si);
}

template <class Body>
void ForEachObject(ProjektInfo* pi, Body body) {
    ForEachTrack(pi, [&](SampleInfo* si) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) body(o);
    });
}

void StopAllChains(ProjektInfo* pi) {
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    StopSlots(slots, count, true);
    ForEachTrack(pi, [](SampleInfo* si) {
        int32_t n = 0;
        IAudioEffect** s = GetTrackAFXChains(si, &n);
        StopSlots(s, n, true);
    });
    ForEachObject(pi, [](PlayListEntry* ple) {
        int32_t n = 0;
        IAudioEffect** s = GetObjectAFXChains(ple, &n);
        StopSlots(s, n, true);
    });
}

class EngineLockHold {
public:
    EngineLockHold() { EnterAudioEngineLock(); }
    ~EngineLockHold() { LeaveAudioEngineLock(); }
    // A copy would leave the lock a second time for a single enter.
    EngineLockHold(const EngineLockHold&) = delete;
    EngineLockHold& operator=(const EngineLockHold&) = delete;
};

}  // namespace

int32_t GetPlayBufferLength() {
    const ProgramSettings s = ProgramSettingsSnapshot();
    // A configured size of 1024 gives 2048 here; the Init functions halve it again to get their
    // frame count.
    return 2 * (g_ringOutput.load() ? s.StudioBufferDirectSound : s.StudioBuffer);
}

IPlayBufferServices& PlayBufferAnswer() {
    class Answer final : public IPlayBufferServices {
    public:
        int32_t PlayBufferLength() override { return GetPlayBufferLength(); }
    };
    // Lives until the program ends, so the reference stays valid, and it holds no length of its
    // own: a changed setting shows at the next call.
    static Answer answer;
    return answer;
}

void SetRingOutputInUse(bool inUse) { g_ringOutput = inUse; }

bool MixesIn32Bit() { return FloatEngineMode() == 2; }

void InitMasterPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi) {
    if (description == nullptr) return;
    const int32_t frames = GetPlayBufferLength() / 2;
    const int32_t frameBytes = MixesIn32Bit() ? 8 : 4;
    // With 1024 frames this gives 8192 bytes and a pre-roll of 1600 in 32-bit mixing, 4096 and 800
    // in 16-bit. At 499 frames the pre-roll is 0.
    Describe(description, pi, kPlayModeAsynchron, frameBytes * frames, frames >= 500 ? frameBytes * 200 : 0, 1,
             kLevelMaster, StereoMode());
}

void InitTrackPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi, const SampleInfo* track) {
    if (description == nullptr) return;
    const bool six = IsSixChannelTrack(track);
    const bool wide = MixesIn32Bit();
    const int32_t frameBytes = six ? (wide ? 4 : 2) : (wide ? 8 : 4);
    // Six channels need both the track and the project to be surround; a six-channel track in
    // another project is described with 1, yet keeps its 0x800 flag and six work channels.
    const int32_t channels = six && IsSurroundActive(pi) ? 6 : 1;
    // Gives 7 or 6 for a stereo track, the same values as StereoMode, and 5 or 4 for a six-channel
    // one, the higher of each pair with 32-bit mixing.
    const int32_t mode = 4 + (wide ? 1 : 0) + (six ? 0 : 2);
    Describe(description, pi, kPlayModeOffset | (six ? 0x800u : 0u), frameBytes * (GetPlayBufferLength() / 2), -1,
             channels, kLevelTrack, mode);
    if (six) description->reserved = 6;
}

void InitObjectPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi) {
    if (description == nullptr) return;
    Describe(description, pi, kPlayModeAsynchron, (GetPlayBufferLength() / 2) * (MixesIn32Bit() ? 8 : 4), 0, 1,
             kLevelObject, StereoMode());
}

bool StartEffectChainsForPlay(ProjektInfo* pi, uint32_t /*flags*/) {
    if (pi == nullptr) return false;
    ResetSixChannelBuffer();  // a new playback asks the decoders' formats again
    bool ok = true;
    AudioEffectInitData d;
    InitMasterPlayFormat(&d, pi);
    int32_t count = 0;
    IAudioEffect** master = GetMasterAFXChains(pi, &count);
    // The call stands left of `&&` so that it runs even when an earlier chain has failed; the
    // other way round, one refusal would keep the later chains from starting.
    ok = StartSlots(master, count, d, ModeOf(d), ModeOf(d)) && ok;
    ForEachTrack(pi, [&](SampleInfo* si) {
        int32_t n = 0;
        IAudioEffect** slots = GetTrackAFXChains(si, &n);
        if (slots == nullptr) return;
        AudioEffectInitData t;
        InitTrackPlayFormat(&t, pi, si);
        for (int32_t i = 0; i < n; ++i) {
            if (slots[i] == nullptr) continue;
            // Unlike the master and object slots, a track's slots share one description and one
            // format, so StartSlots is not used.
            SetFormats(slots[i], ModeOf(t), ModeOf(t));
            if (slots[i]->GlobalPlayStart(&t) < 0) ok = false;
        }
    });
    AudioEffectInitData o;
    InitObjectPlayFormat(&o, pi);
    ForEachObject(pi, [&](PlayListEntry* ple) {
        int32_t n = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &n);
        if (slots == nullptr) return;
        // The first slot takes the object's material as it comes.
        int32_t input = 0, output = 0;
        // A nonzero result means no format could be had for the object, so the first slot falls
        // back to the stereo mode. The further slots use that mode in either case.
        if (GetObjectProcessingFormat(ple, &input, &output) != 0) input = output = ModeOf(o);
        ok = StartSlots(slots, n, o, input, output) && ok;
    });
    return ok;
}

void StopEffectChainsForPlay(ProjektInfo* pi, uint32_t /*flags*/) {
    if (pi == nullptr) return;
    ResetSixChannelBuffer();
    // Held until the function returns, so it covers the whole walk over the chains.
    EngineLockHold hold;
    StopAllChains(pi);
}

void StopProjectEffectsLocal(PlayUnit* pu, uint32_t flags) {
    ProjektInfo* pi = pu != nullptr ? pu->pu_Project.load() : nullptr;
    if (pi == nullptr) return;
    int32_t count = 0;
    IAudioEffect** master = GetMasterAFXChains(pi, &count);
    // `false` leaves the global play running, so the chains need no new global start after a jump.
    StopSlots(master, count, false);
    ForEachTrack(pi, [&](SampleInfo* si) { StopTrackEffectsLocal(si, pu, flags); });
}

void StopTrackEffectsLocal(SampleInfo* track, PlayUnit* /*pu*/, uint32_t /*flags*/) {
    if (track == nullptr) return;
    int32_t count = 0;
    IAudioEffect** slots = GetTrackAFXChains(track, &count);
    StopSlots(slots, count, false);
    // The objects belong to the track's material, so their chains are stopped locally along with
    // the track's own.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        int32_t n = 0;
        IAudioEffect** s = GetObjectAFXChains(o, &n);
        StopSlots(s, n, false);
    }
}
