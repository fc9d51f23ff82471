// Preparing chains for a running playback and rendering object effects into
// the object's sample memory.

#include "engine/audio/chains/object_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_walk.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/status_progress.h"
#include "platform/fs/special_folders.h"
#include "platform/fs/temp_file.h"

namespace {

// Set only around the block loops of RenderSampleWithObjectEffects: the chains are started before
// it goes up and stopped after it comes down.
std::atomic<bool> g_offlineFx{false};

constexpr int32_t kPropertyRate = 1;
constexpr int32_t kRenderInputFormat = 4;
constexpr int32_t kRenderOutputFormat = 5;
constexpr uint32_t kStartedAlready = 0x4000000;  // member state: on while playing, restart with the next block
constexpr int32_t kBlockFrames = 1024;

bool IsChainKind(IAudioEffect* e) { return e != nullptr && e->GetEffectKind() == kEffectKindChain; }

// Element of any width on the float scale (-1..1) and back.
float ToUnit(const VPointer* vp) {
    // Dividing by the size of the negative range puts the lowest integer at exactly -1 and the
    // highest just below 1; a 16-bit 16384 becomes 0.5.
    switch (vp->vp_ElemSize) {
    case 1: return *reinterpret_cast<const int8_t*>(vp->vp_Cur) / 128.0f;
    case 2: return *reinterpret_cast<const int16_t*>(vp->vp_Cur) / 32768.0f;
    default: return *reinterpret_cast<const float*>(vp->vp_Cur);
    }
}

// Clamping comes before rounding because full scale does not fit the integer: 1.0 * 32768 is one
// too many for 16 bits and becomes 32767. Float elements are stored unclamped, so values beyond
// -1..1 survive.
void FromUnit(VPointer* vp, float v) {
    switch (vp->vp_ElemSize) {
    case 1: {
        const long q = std::lround(std::clamp(v * 128.0f, -128.0f, 127.0f));
        *reinterpret_cast<int8_t*>(vp->vp_Cur) = static_cast<int8_t>(q);
        break;
    }
    case 2: {
        const long q = std::lround(std::clamp(v * 32768.0f, -32768.0f, 32767.0f));
        *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(q);
        break;
    }
    default: *reinterpret_cast<float*>(vp->vp_Cur) = v; break;
    }
}

// The count is in elements, not frames, and T must have the width of the sample's elements.
template <typename T>
void CopyElements(VPointer* reader, VPointer* writer, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        *reinterpret_cast<T*>(writer->vp_Cur) = *reinterpret_cast<const T*>(reader->vp_Cur);
        AdvanceVPointer(reader);
        AdvanceVPointer(writer);
    }
}

// True when a member of the chain (or of a chain inside it) is on and not
// bypassed, so the chain may change the sound.
bool MayChangeSound(IAudioEffect* chain) {
    for (IAudioEffect* m : ChainMembers(chain)) {
        // An inner chain is judged by its members alone, not by its own switch or bypass. That can
        // only err towards true, which costs the way through float but never skips an effect.
        if (HoldsMembers(m) ? MayChangeSound(m) : m->IsOn() && !m->IsBypassed()) return true;
    }
    return false;
}

// One block through a chain in place; the block is both input and output.
bool RunChainInPlace(IAudioEffect* chain, void* block, int32_t bytes) {
    return chain->DoEffect(block, bytes, bytes, nullptr, nullptr, 0) >= 0;
}

bool AnyChainMayChangeSound(PlayListEntry* ple) {
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(ple, &count);
    for (int32_t i = 0; slots != nullptr && i < count; ++i)
        if (IsChainKind(slots[i]) && slots[i]->IsOn() && !slots[i]->IsBypassed() && MayChangeSound(slots[i]))
            return true;
    return false;
}

// The chains of the object started for offline rendering at `rate`; each
// chain's rate is restored by Stop.
class OfflineChains {
public:
    // Starts every chain of the object even after one has failed; a single failure makes ok()
    // false, and the caller then gives up the whole render.
    OfflineChains(PlayListEntry* ple, int32_t rate) {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            IAudioEffect* chain = slots[i];
            if (!IsChainKind(chain)) continue;
            int32_t saved = 0;
            chain->GetProperty(kPropertyRate, &saved);
            chain->SetProperty(kPropertyRate, rate);
            chain->RemoveCapabilities(0x400);
            AudioEffectInitData record;
            record.playModes = kPlayModeSynchron;
            record.sampleRate = rate;
            // 1024 frames of two 4-byte floats make 8192 bytes, the largest block Run is given; a
            // larger kBlockFrames raises both together.
            record.maxBlockBytes = kBlockFrames * 2 * 4;
            record.minBlockBytes = 4;
            // Recorded before the start is tried, so the destructor also stops a chain that failed
            // to start and gives it its old rate back.
            chains_.push_back({chain, saved});
            if (chain->GlobalPlayStart(&record) < 0) {
                ok_ = false;
                continue;
            }
            chain->SetProperty(kRenderInputFormat, kFormatStereoFloat);
            chain->SetProperty(kRenderOutputFormat, kFormatStereoFloat);
        }
    }
    ~OfflineChains() {
        for (const Entry& e : chains_) {
            e.chain->LocalPlayStop();
            e.chain->GlobalPlayStop();
            e.chain->SetProperty(kPropertyRate, e.rate);
        }
    }
    // An object without any chain counts as not ok, just like a failed start.
    bool ok() const { return ok_ && !chains_.empty(); }
    // The chains run in slot order on the same block, each taking the previous one's output as its
    // input. A failure leaves the block partly processed, so the caller must drop it.
    bool Run(float* block, int32_t frames) {
        const int32_t bytes = frames * 2 * 4;
        for (const Entry& e : chains_)
            if (!RunChainInPlace(e.chain, block, bytes)) return false;
        return true;
    }

private:
    struct Entry {
        IAudioEffect* chain;
        int32_t rate;
    };
    std::vector<Entry> chains_;
    bool ok_ = true;
};

}  // namespace

bool IsOfflineFXRunning() { return g_offlineFx.load(); }

bool PrepareChainForPlaying(IAudioEffect* chain, const AudioEffectInitData* initData) {
    if (!IsChainKind(chain) || initData == nullptr) return false;
    // The record packs two things into formatBytes: the top byte is the sample format, 0 meaning
    // none given, and the low byte is only tested for zero. 0x05000001 means format 5 with a
    // non-zero low byte.
    const int32_t format = (initData->formatBytes >> 24) & 0xFF;
    const uint32_t state = chain->GetStateFlags();
    if ((state & EFFECT_GLOBAL_PLAYING) != 0) {
        const AudioEffectInitData* own = chain->GetInitData();
        if ((initData->formatBytes & 0xFF) == 0 || own == nullptr || own->maxBlockBytes != initData->maxBlockBytes) {
            chain->LocalPlayStop();
            chain->GlobalPlayStop();
        }
    }
    // The flags are read afresh because the stop above may have just ended the playback. A chain
    // still playing is only handed the new record; otherwise it gets its formats first and is then
    // started.
    if ((chain->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) {
        chain->CopyInitDataByte(initData);
    } else {
        if (format != 0) {
            chain->SetProperty(kRenderInputFormat, format);
            chain->SetProperty(kRenderOutputFormat, format);
        }
        chain->GlobalPlayStart(initData);
    }
    // Without a format the chain itself is not started locally, although its members below still
    // are.
    if ((chain->GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0 && format != 0) {
        chain->SetProperty(kRenderInputFormat, format);
        chain->SetProperty(kRenderOutputFormat, format);
        chain->LocalPlayStart(0);
    }
    chain->PrepareWorkBuffers(initData->reserved > 0 ? initData->reserved : 2, initData->maxBlockBytes);
    // The formats are read back from the chain, so members follow what it really uses, even when
    // the record gave none.
    int32_t input = 0;
    int32_t output = 0;
    chain->GetProperty(kRenderInputFormat, &input);
    chain->GetProperty(kRenderOutputFormat, &output);
    for (IAudioEffect* m : ChainMembers(chain)) {
        if ((m->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) {
            m->CopyInitDataByte(initData);
        } else {
            m->SetProperty(kRenderInputFormat, input);
            m->SetProperty(kRenderOutputFormat, output);
            m->GlobalPlayStart(initData);
        }
        // A member that is playing and on is marked to restart only when the low format byte is
        // zero. One that is playing but off is left alone, and one not yet playing locally is
        // started whether on or off.
        if ((m->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0 && m->IsOn()) {
            if ((initData->formatBytes & 0xFF) == 0) m->SetStateFlags(kStartedAlready);
        } else if ((m->GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) {
            m->SetProperty(kRenderInputFormat, input);
            m->SetProperty(kRenderOutputFormat, output);
            m->LocalPlayStart(0);
        }
    }
    return true;
}

// Reads, processes and writes block by block within one sample. The chains object stops the chains
// on every return after its construction, so early exits need no clean-up for them.
int64_t RenderSampleWithObjectEffects(SampleInfo* sample, int64_t position, int32_t rate, PlayListEntry* ple,
                                      int64_t from, int64_t count) {
    if (sample == nullptr || ple == nullptr || rate <= 0 || position < 0 || from < 0 || count <= 0) return 0;
    const int32_t channels = sample->si_Channels >= 2 ? 2 : 1;
    if (sample->si_Channels > 2) return 0;  // interleaved surround samples are not rendered here
    // si_Size counts single elements over all channels: 96000 elements in stereo are 48000 frames.
    const int64_t frames = sample->si_Size / channels;
    if (from >= frames || position >= frames) return 0;
    // Cuts the request so that neither reading nor writing passes the end: with 1000 frames, from
    // 900, position 950 and count 200, min(200, 100, 50) leaves 50.
    count = std::min({count, frames - from, frames - position});
    if (GetObjectAFXChain(ple, 0) == nullptr) return -1;

    OfflineChains chains(ple, rate);
    if (!chains.ok()) return -1;
    // Pointer positions are in elements, hence the factor channels; frame 100 of a stereo sample
    // is element 200.
    VPointer* reader = CreateVPointerForSample(sample, from * channels, VP_READ);
    VPointer* writer = CreateVPointerForSample(sample, position * channels, VP_WRITE);
    if (reader == nullptr || writer == nullptr) {
        FreeVPointer(reader);
        FreeVPointer(writer);
        return 0;
    }
    g_offlineFx.store(true);
    // The progress total is twice the frame count, so each update must report done * 2 to end at
    // full.
    OpenStatusProgress(0, count * 2, 271, 0, 0, 0);
    int64_t done = 0;
    // Chains that leave the sound as it is: the elements are copied as they
    // are, without the way through float.
    const bool passThrough = !AnyChainMayChangeSound(ple);
    const size_t elementBytes = static_cast<size_t>(reader->vp_ElemSize);
    // This loop ends with done equal to count, so the float loop below is then skipped and its
    // block can stay empty.
    while (passThrough && done < count) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kBlockFrames, count - done));
        switch (elementBytes) {
        case 1: CopyElements<int8_t>(reader, writer, n * channels); break;
        case 2: CopyElements<int16_t>(reader, writer, n * channels); break;
        default: CopyElements<float>(reader, writer, n * channels); break;
        }
        done += n;
        SetStatusProgress(done * 2);
    }
    std::vector<float> block(passThrough ? 0 : static_cast<size_t>(kBlockFrames) * 2);
    while (done < count) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kBlockFrames, count - done));
        for (int32_t f = 0; f < n; ++f) {
            const float left = ToUnit(reader);
            AdvanceVPointer(reader);
            float right = left;
            // A mono sample feeds the same value to both sides, since the chains run in stereo;
            // only the left result is written back.
            if (channels == 2) {
                right = ToUnit(reader);
                AdvanceVPointer(reader);
            }
            block[2 * f] = left;
            block[2 * f + 1] = right;
        }
        // A failing chain ends the render before this block is written. Earlier blocks stay in the
        // sample, and the smaller return value tells the caller how far it got.
        if (!chains.Run(block.data(), n)) break;
        for (int32_t f = 0; f < n; ++f) {
            for (int32_t c = 0; c < channels; ++c) {
                FromUnit(writer, block[2 * f + c]);
                AdvanceVPointer(writer);
            }
        }
        done += n;
        SetStatusProgress(done * 2);
    }
    CloseStatusProgress();
    g_offlineFx.store(false);
    FreeVPointer(reader);
    FreeVPointer(writer);
    return done;
}

bool RenderObjectEffectsIntoProject(ProjektInfo* source, PlayListEntry* ple, bool whole) {
    if (source == nullptr || ple == nullptr || ple->ple_SampleInfo == nullptr) return false;
    if ((ple->ple_SampleInfo->si_Flags & SI_FLAG_SYNTH) != 0) return false;
    SampleInfo* sample = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    if (sample == nullptr || ListNextAs(sample) != nullptr) return false;  // exactly one sample
    const int64_t frames = sample->si_Size / std::max(1, sample->si_Channels);
    // The object's range is cut to the sample: a start of -100 becomes 0, and an end past the last
    // frame becomes the frame count. A range left empty is refused below.
    int64_t start = whole ? 0 : std::max<int64_t>(0, ple->ple_StartSample);
    int64_t end = whole ? frames : std::min<int64_t>(frames, ple->ple_EndSample);
    if (end <= start) return false;
    const int32_t rate = source->pi_Periods > 0 ? source->pi_Periods : 48000;
    // Start is passed as both write and read position, so the effects replace the sound in place.
    const int64_t written = RenderSampleWithObjectEffects(sample, start, rate, ple, start, end - start);
    if (written <= 0) return false;
    // Comes before the check for completeness, because even a partly finished render has altered
    // the sample.
    MarkProjektChanged(source);
    // A file-backed sample keeps the rendered sound in its file.
    if (!WriteAllPagesForSI(source, sample)) return false;
    return written == end - start;
}

bool MakeTempFileName(std::string* name) {
    if (name == nullptr) return false;
    std::string path;
    // The path goes into a local string first, so a failed creation cannot disturb the caller's
    // name.
    plat::File file = plat::CreateTempFile(plat::TempFolder(), "TUV", ".tmp", &path);
    if (!file.IsOpen()) return false;
    *name = path;
    return true;
}
