// The play cycle of `CAudioEffect`: starts and stops, the four play modes,
// data buffers and latency, the fill function and settings changes.
//
// Nothing here allocates per block once a run is going: the data buffers and
// their memory are made by the first calculation and kept until GlobalPlayStop,
// buffers are walked through a small array on the stack, and conversions run
// in place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/system/program_lock.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/effect/audio_formats.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"
#include "model/markers/cursor_entries.h"

namespace {
// Lock ids of the callers (diagnostics only).
constexpr int32_t kLockNotify = 0;
constexpr int32_t kPlayLockGlobalStart = 4;
constexpr int32_t kPlayLockGlobalStop = 5;
constexpr int32_t kPlayLockLocalStart = 6;
constexpr int32_t kPlayLockLocalStop = 7;
constexpr int32_t kLockDoEffect = 8;
constexpr int32_t kLockAsynchron = 9;
constexpr int32_t kLockFillAsynchron = 19;
constexpr int32_t kLockRequestChange = 29;
constexpr int32_t kLockApplyChanges = 31;

// With this bit in playModes, Fill asks the callback even in the two queue modes.
constexpr uint32_t kPlayModeFillFunction = 0x1000;
constexpr uint32_t kCapReadsSourceFill = 0x400000;
constexpr uint32_t kCapRestartOnJump = 0x400;
constexpr int32_t kMarkerBatch = 8;

bool IsFloatFormat(int32_t f) { return f == kFormatMonoFloat || f == kFormatStereoFloat; }
bool Is16BitFormat(int32_t f) { return f == kFormatMono16 || f == kFormatStereo16; }
bool IsMonoFormat(int32_t f) { return f == kFormatMono16 || f == kFormatMonoFloat; }
// The latency and offset modes count as synchron too, which leaves kPlayModeAsynchron as the one
// valid mode outside this test.
bool IsSynchronMode(uint32_t m) { return m == kPlayModeSynchron || m == kPlayModeLatency || m == kPlayModeOffset; }
bool IsQueueMode(uint32_t m) { return m == kPlayModeLatency || m == kPlayModeOffset; }

using BufferArray = CAudioEffect::BufferArray;

// Channel count and bytes of a call: from the set, or from one data pointer.
void CallShape(void* data, int32_t bytes, const ChannelBufferSet* set, int32_t* channels, int32_t* n) {
    *channels = set != nullptr ? set->usedCount : (data != nullptr ? 1 : 0);
    *n = set != nullptr ? set->bytes : bytes;
}

// Output channel i of a call: channel i of the set, or data for the first.
void* OutputChannel(void* data, ChannelBufferSet* set, int32_t i) {
    if (set != nullptr) return GetChannel(set, i);
    // A single data pointer has a channel 0 and no others. The null for higher channels is
    // expected, and users of the result test for it.
    return i == 0 ? data : nullptr;
}
}  // namespace

namespace {
// The buffers of a list in list order, walked under the list lock.
BufferArray CollectBuffers(CMRList<CAEDataBuffer>* list) {
    BufferArray a;
    if (list == nullptr) return a;
    EnterLock(list->Lock(), __FILE__, __LINE__);
    // Buffers beyond kMaxBufferSetChannels are left out, because the array has a fixed size. The
    // pointers are not owned and become invalid when EnsureDataBuffers deletes buffers.
    for (CAEDataBuffer* b = list->FindFirst(true); b != nullptr && a.count < kMaxBufferSetChannels;
         b = list->FindNext(true)) {
        a.at[a.count++] = b;
    }
    LeaveLock(list->Lock());
    return a;
}
}  // namespace

// The data buffers in channel order. The walk is made again only after the
// list changed, so a block does not pay for it.
const CAudioEffect::BufferArray& CAudioEffect::DataBuffers() {
    // Without a list ever made there are no buffers to walk.
    static const BufferArray kNoBuffers{};
    if (bufferCache_ == nullptr) return kNoBuffers;
    // The plain load keeps the usual case cheap. The flag is cleared before the walk, not after
    // it, so a change made during the walk marks the array stale again and the next call repeats
    // it.
    if (bufferCacheStale_.load(std::memory_order_acquire) && bufferCacheStale_.exchange(false)) {
        *bufferCache_ = CollectBuffers(dataBuffers_);
    }
    return *bufferCache_;
}

// The data buffer list and the array of its walk, made together.
void CAudioEffect::MakeDataBufferList() {
    if (bufferCache_ == nullptr) bufferCache_ = std::make_unique<BufferArray>();
    if (dataBuffers_ == nullptr) dataBuffers_ = new CMRList<CAEDataBuffer>(true);
    // Needed even when both parts already existed, so that the next DataBuffers call walks the
    // list afresh.
    bufferCacheStale_ = true;
}

// --- Starts and stops

int32_t CAudioEffect::GlobalPlayStart(const AudioEffectInitData* initData) {
    ScopedLock hold(this, kPlayLockGlobalStart);
    char context[160];
    std::snprintf(context, sizeof context, "CAudioEffect::GlobalPlayStart (%s)", GetName());
    if (!CheckState(EFFECT_OPENED, 3, false, context)) return -6;
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) return 0;
    if (initData == nullptr) return -14;
    // The caller's record is read-only here: the raised block size is the effect's own.
    AudioEffectInitData record = *initData;
    // The larger minimum wins: 4096 with a maximum of 1024 gives 4096 for both.
    // ProcessQueuedBuffers later sizes its fills by these two numbers.
    if (record.minBlockBytes > record.maxBlockBytes) record.maxBlockBytes = record.minBlockBytes;
    SetInitData(&record);
    if (record.sampleRate > 0 && record.sampleRate != sampleRate_) {
        sampleRate_ = record.sampleRate;
        // The effect is not yet in local play as a rule, so this request can run
        // UserSettingsChanged at once. If that leaves another rate in sampleRate_, the wanted one
        // is set again through SetProperty.
        RequestSettingsChange(1);
        if (sampleRate_ != record.sampleRate) SetProperty(1, record.sampleRate);
    }
    // The play mode proper sits in these four bits. Others, such as kPlayModeFillFunction, are
    // masked off before the comparison.
    const uint32_t mode = initData_.playModes & 0xF0;
    if (mode != kPlayModeAsynchron && !IsSynchronMode(mode)) return -14;
    SetStateFlags(EFFECT_GLOBAL_PLAYING);
    // The flag is read back because setting it need not succeed. If the user start fails
    // afterwards, the flag is taken off again so that a later GlobalPlayStart does not return
    // early as already playing.
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) return -2;
    const int32_t result = StartUserGlobal();
    if (result != 0) ClearStateFlags(EFFECT_GLOBAL_PLAYING);
    return result;
}

// Called by GlobalPlayStart and again by DoAsynchronEffect ahead of a calculation; the state flag
// makes the repeats free. A negative answer leaves the flag unset, so the next call tries once
// more. Settings changes that were waiting are applied after the user start.
int32_t CAudioEffect::StartUserGlobal() {
    if ((GetStateFlags() & EFFECT_USER_GLOBAL_STARTED) != 0) return 0;
    const int32_t result = UserGlobalPlayStart();
    if (result < 0) return result;
    SetStateFlags(EFFECT_USER_GLOBAL_STARTED);
    ApplySettingsChanges();
    if (GetDataBufferCount() == 0) SetProperty(12, 1);
    return 0;
}

int32_t CAudioEffect::StopUserGlobal() {
    if ((GetStateFlags() & EFFECT_USER_GLOBAL_STARTED) == 0) return 0;
    const int32_t result = UserGlobalPlayStop();
    ClearStateFlags(EFFECT_USER_GLOBAL_STARTED);
    return result;
}

int32_t CAudioEffect::GlobalPlayStop() {
    ScopedLock hold(this, kPlayLockGlobalStop);
    char context[160];
    std::snprintf(context, sizeof context, "CAudioEffect::GlobalPlayStop (%s)", GetName());
    CheckState(EFFECT_OPENED, 3, false, context);
    // The local stop has to come first: it still rewinds and resets the data buffers, which
    // DestroyDataBuffers removes further down. The result of CheckState is not used, so the
    // cleanup runs in whatever state the effect is.
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) LocalPlayStop();
    int32_t result = 0;
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) {
        result = StopUserGlobal();
        ClearStateFlags(EFFECT_GLOBAL_PLAYING);
    }
    DestroyDataBuffers();
    // The value -4 means "not determined". GetLatencyBytes leaves out a negative extra or buffer
    // part, and GetLatency can report a negative latency as 0.
    latencySamples_ = latencyBytes_ = latencyWordA_ = latencyWordB_ = -4;
    extraLatency_ = bufferLatency_ = -4;
    latencyTouched_ = false;
    initData_.runWord = 0;
    return result;
}

int32_t CAudioEffect::LocalPlayStart(uint32_t flags) {
    ScopedLock hold(this, kPlayLockLocalStart);
    // Every path, the early ones too, starts the positions afresh.
    struct Restart {
        // This object is declared after the lock hold and so destroyed before it, which keeps the
        // reset of the positions under the lock. The reset also happens when local play was
        // already running.
        CAudioEffect* e;
        ~Restart() {
            e->inputPosition_ = e->outputPosition_ = 0;
            e->blockBytes_ = 0;
            e->ClearStateFlags(EFFECT_RESTART_REQUEST | EFFECT_MEMBER_RESTART | EFFECT_RUN_MARK);
        }
    } restart{this};
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) return -4;
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) return 0;
    const int32_t in = inputFormat_;
    const int32_t out = outputFormat_;
    const uint32_t mode = initData_.playModes & 0xF0;
    // Synchron mode computes directly in the caller's block and converts nothing, so one format
    // has to serve as input and output.
    if (mode == kPlayModeSynchron && in != out) {
        AudioTrace("CAudioEffect::LocalPlayStart (%s) error: input and output buffer must be equal for synchron play "
                   "mode\n",
                   GetName());
        return -1;
    }
    if (in == 0 || out == 0) return -8;
    if (IsFloatFormat(in) && Is16BitFormat(out)) return -1;
    int32_t result = 0;
    // An asynchron effect with a fill function is excused from the two capability checks on the
    // input format.
    const bool fillOnly = (GetStateFlags() & EFFECT_HAS_ASYNCH_FILL_FUNC) != 0 && !IsSynchronMode(mode);
    if (!fillOnly && ((TestCapabilities(AFX_PROPERTY_FORCE_FLOAT_CALC) && Is16BitFormat(in)) ||
                      (TestCapabilities(AFX_PROPERTY_FORCE_STEREO_CALC) && IsMonoFormat(in)))) {
        result = -2;
    }
    // Comes before the return for a failed format check, so the latency is brought up to date even
    // when the start is refused. Bit 0 of flags skips it.
    if ((flags & 1) == 0) DetermineLatency(false);
    if (result < 0) return result;
    SetStateFlags(EFFECT_LOCAL_PLAYING);
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) return -2;
    // The user start is put off while the effect is off, bypassed or may not process;
    // DoAsynchronEffect makes up for it later. If it fails, the playing flag is withdrawn although
    // the result is still 0, so a caller must look at the flag as well, as DoEffect does.
    if (IsOn() && !IsBypassed() && MayProcess() && StartUserLocal() < 0) ClearStateFlags(EFFECT_LOCAL_PLAYING);
    return 0;
}

int32_t CAudioEffect::StartUserLocal() {
    if ((GetStateFlags() & EFFECT_USER_LOCAL_STARTED) != 0) return 0;
    const int32_t result = UserLocalPlayStart();
    if (result >= 0) {
        ForwardInterfaceCall(-1);
        SetStateFlags(EFFECT_USER_LOCAL_STARTED);
    }
    return result;
}

int32_t CAudioEffect::StopUserLocal() {
    if ((GetStateFlags() & EFFECT_USER_LOCAL_STARTED) == 0) return 0;
    const int32_t result = UserLocalPlayStop();
    const BufferArray& buffers = DataBuffers();
    // Rewound so that the next user start meets the queues at their start. RefillAfterUnderrun and
    // PassThroughWhileOff also stop the user part through this method.
    for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->Rewind();
    ClearStateFlags(EFFECT_USER_LOCAL_STARTED);
    return result;
}

int32_t CAudioEffect::LocalPlayStop() {
    ScopedLock hold(this, kPlayLockLocalStop);
    DeactivateGraphicContexts();
    char context[160];
    std::snprintf(context, sizeof context, "CAudioEffect::LocalPlayStop (%s)", GetName());
    if (!CheckStateFlag(EFFECT_LOCAL_PLAYING, 2, false, context)) return 0;
    if (GetEffectType() == 240) ApplySettingsChanges();
    // The user part stops while the fill function and the owner data still exist;
    // RemoveFillFunction clears both.
    StopUserLocal();
    RemoveFillFunction();
    const BufferArray& buffers = DataBuffers();
    for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->Reset();
    const BufferArray spares = CollectBuffers(spareBuffers_);
    for (int32_t i = 0; i < spares.count; ++i) spares.at[i]->Invalidate(-1, nullptr, 0);
    // With both formats at 0 the next LocalPlayStart answers -8 until they are set again, as
    // FillAudioBufferAsynchron does before each start.
    inputFormat_ = 0;
    outputFormat_ = 0;
    ClearStateFlags(EFFECT_LOCAL_PLAYING);
    return 0;
}

int32_t CAudioEffect::GetDefaultFormat(int32_t property) {
    const bool stereo = TestCapabilities(AFX_PROPERTY_FORCE_STEREO_CALC);
    const bool floats = TestCapabilities(AFX_PROPERTY_FORCE_FLOAT_CALC);
    // Property 4 follows both capabilities, 5 insists on float, 6 on stereo and 7 on both. An
    // effect that forces stereo but not float gets 16-bit stereo for 4 and 6, and float stereo for
    // 5 and 7.
    switch (property) {
        case 4:
            if (stereo && floats) return kFormatStereoFloat;
            if (stereo) return kFormatStereo16;
            return floats ? kFormatMonoFloat : kFormatMono16;
        case 5: return stereo ? kFormatStereoFloat : kFormatMonoFloat;
        case 6: return floats ? kFormatStereoFloat : kFormatStereo16;
        case 7: return kFormatStereoFloat;
        default: return 0;
    }
}

// --- Positions and latency

int64_t CAudioEffect::GetPosition(int32_t kind) {
    switch (kind) {
        case 0: return inputPosition_;
        case 1: return outputPosition_;
        case 2: return fillStartPosition_;
        case 3:
        case 4: {
            // Kinds 3 and 4 count in frames from the start of the fill, while 0 and 1 count bytes.
            // A start of 1000 with 8192 bytes put out at 8 bytes a frame gives 1000 + 1024 = 2024.
            // A negative start means that no fill function is set.
            if (fillStartPosition_ < 0) return fillStartPosition_;
            const int32_t frame = FormatFrameBytes(kind == 3 ? outputFormat_ : inputFormat_);
            return frame > 0 ? fillStartPosition_ + outputPosition_ / frame : fillStartPosition_;
        }
        default: return -1;
    }
}

int32_t CAudioEffect::DetermineLatency(bool force) {
    const int32_t previousSamples = latencySamples_;
    const int32_t previousBytes = latencyBytes_;
    latencySamples_ = 0;
    latencyBytes_ = 0;
    latencyWordA_ = latencyWordB_ = -4;
    latencyTouched_ = false;
    bool determine = force;
    // An effect that is off has latency 0. One that is on counts if its user part already runs or
    // if nothing would stop it from starting.
    if (!force && IsOn()) {
        determine = (GetStateFlags() & EFFECT_USER_LOCAL_STARTED) != 0 || (!IsBypassed() && MayProcess());
    }
    if (determine) {
        previewOffset_ = UserGetPreviewOffsetInSamples();
        if (previewOffset_ < 0) {
            AudioTrace("warning CAudioEffect::DetermineLatency (%s) - preview offset <0, check your "
                       "UserGetPreviewOffsetInSamples function\n",
                       GetName());
            latencySamples_ = latencyBytes_ = -4;
        } else {
            // A plain effect has no members whose latencies would add.
            latencySamples_ = previewOffset_;
            // 1024 samples at 8 bytes a frame are 8192 bytes. Without a known output format the
            // byte figure stays undetermined while the samples are still valid.
            const int32_t frame = FormatFrameBytes(outputFormat_);
            latencyBytes_ = frame > 0 ? latencySamples_ * frame : -4;
        }
    }
    // The extra latency belonged to the old figures, so a change in either of them makes it
    // undetermined again.
    if (latencySamples_ != previousSamples || latencyBytes_ != previousBytes) extraLatency_ = -4;
    return latencySamples_;
}

int32_t CAudioEffect::GetLatencyBytes(bool withoutExtra, bool withoutBuffer) {
    int64_t sum = latencyBytes_;
    if (!withoutExtra && extraLatency_ >= 0) sum += extraLatency_;
    if (!withoutBuffer && bufferLatency_ >= 0) sum += bufferLatency_;
    // Summed in 64 bits and then limited, so undetermined parts cannot give a negative size and
    // large ones cannot overflow. 4096 bytes with an undetermined extra and 512 for the buffers
    // give 4608.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

int32_t CAudioEffect::GetLatency(bool recompute, bool allowNegative) {
    if (recompute) DetermineLatency(false);
    return latencySamples_ < 0 && !allowNegative ? 0 : latencySamples_;
}

void CAudioEffect::ResetLatency(bool force) {
    if (!force && (GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0 && (GetStateFlags() & EFFECT_LATENCY_FIXED) == 0) {
        return;
    }
    latencySamples_ = latencyBytes_ = latencyWordA_ = latencyWordB_ = -4;
    extraLatency_ = bufferLatency_ = -4;
    latencyTouched_ = false;
}

// Updates the preview offset alone; latencySamples_ and latencyBytes_ keep their values until
// DetermineLatency runs.
int32_t CAudioEffect::RefreshPreviewOffset() {
    previewOffset_ = UserGetPreviewOffsetInSamples();
    return previewOffset_;
}

// --- Data buffers

int32_t CAudioEffect::EnsureDataBuffers(int32_t count, int32_t bytes) {
    if (count < 0) return -3;
    if (dataBuffers_ == nullptr) MakeDataBufferList();
    // The usual case for each block after the first: the count matches and nothing is allocated or
    // walked.
    if (dataBuffers_->GetCount() == static_cast<uint32_t>(count)) return count;
    while (dataBuffers_->GetCount() > static_cast<uint32_t>(count)) delete dataBuffers_->RemoveHead();
    while (dataBuffers_->GetCount() < static_cast<uint32_t>(count)) dataBuffers_->AddTail(new CAEDataBuffer(bytes));
    // The cached array may still point to buffers deleted just now, so it has to be rebuilt before
    // its next use.
    bufferCacheStale_ = true;
    return count;
}

void CAudioEffect::DestroyDataBuffers() {
    FreeDataBuffers();
    if (spareBuffers_ != nullptr) {
        spareBuffers_->RemoveAll(true);
        delete spareBuffers_;
        spareBuffers_ = nullptr;
    }
}

int32_t CAudioEffect::GetBufferedBytes(int32_t channel) {
    const BufferArray& buffers = DataBuffers();
    if (channel < 0 || channel >= buffers.count) return 0;
    const int32_t unread = buffers.at[channel]->GetUnreadCount();
    // The queues hold the processing format while the caller counts in the input format. With
    // 16-bit stereo input and float stereo processing, 4096 unread bytes are reported as 2048.
    return inputFormat_ != processFormat_ ? ConvertFormatBytes(unread, processFormat_, inputFormat_) : unread;
}

int32_t CAudioEffect::GetBufferedFrames() {
    const int32_t frame = FormatFrameBytes(inputFormat_);
    return frame > 0 ? GetBufferedBytes(0) / frame : 0;
}

bool CAudioEffect::DataBuffersDiffer() {
    const BufferArray& buffers = DataBuffers();
    for (int32_t i = 1; i < buffers.count; ++i) {
        // Compares read plus unread bytes, so channels that got the same input but were read to
        // different points do not count as different: 100 unread and 50 read match 150 unread and
        // none read.
        if (buffers.at[i]->GetUnreadCount() + buffers.at[i]->GetReadCount() !=
            buffers.at[0]->GetUnreadCount() + buffers.at[0]->GetReadCount()) {
            return true;
        }
    }
    return false;
}

int32_t CAudioEffect::ReturnUnusedInput(char* data, int32_t bytes) {
    if (data == nullptr || bytes <= 0) return -8;
    const BufferArray& buffers = DataBuffers();
    int32_t result = 0;
    for (int32_t i = 0; i < buffers.count; ++i) result = buffers.at[i]->ReturnUnread(data, bytes);
    return result;
}

// --- The calculation

int32_t CAudioEffect::DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData, ChannelBufferSet* set,
                               int32_t /*extra*/) {
    int32_t channels = 0;
    int32_t n = 0;
    CallShape(data, bytes, set, &channels, &n);
    if (channels == 0 || n < 4) return -3;
    // A negative count stands for the whole block.
    if (count < 0) count = n;
    if (GetEffectKind() == kEffectKindPlaceholder) {
        AudioTrace("error CAudioEffect::DoEffect (%s): virtual effects DO NOT have a calculation routine", GetName());
        return -1;
    }
    ScopedLock hold(this, kLockDoEffect);
    AudioOwnerData* const kept = ownerData_;
    if (ownerData != nullptr) ownerData_ = static_cast<AudioOwnerData*>(ownerData);
    struct Restore {
        CAudioEffect* e;
        AudioOwnerData* kept;
        bool swapped;
        ~Restore() {
            // Written back only if this call brought its own owner data. Otherwise a change made
            // to ownerData_ during the call stays in force. The restore runs before the lock is
            // released.
            if (swapped) e->ownerData_ = kept;
        }
    } restore{this, kept, ownerData != nullptr};

    const uint32_t state = GetState();
    // A call that arrives while the effect is in another state, for example in the middle of
    // UserCalc, is refused.
    if (state != EFFECT_OPENED && state != EFFECT_CALC_ASYNCH) return -2;
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) {
        AudioTrace("CAudioEffect::DoEffect (%s) error: effect must be initialized by calling GlobalPlayStart BEFORE "
                   "calculation\n",
                   GetName());
        return -4;
    }
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) LocalPlayStart(0);
    // LocalPlayStart can return 0 without having started, so the flag decides. The 0 tells the
    // caller that nothing was computed.
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) return 0;
    EnsureDataBuffers(channels, n);
    switch (initData_.playModes & 0xF0) {
        case kPlayModeLatency: return DoEffectLatency(data, n, count, channels, set);
        case kPlayModeOffset:
            if (state == EFFECT_CALC_ASYNCH) return -6;
            return DoEffectOffset(data, n, count, channels, set);
        case kPlayModeSynchron: {
            if (!IsOn()) return 0;
            if (!TestCapabilities(AFX_PROPERTY_SUPPORT_SYNCHRON)) {
                AudioTrace("error CAudioEffect::DoEffect (%s): effect does not support synchron play mode, you are "
                           "better to use play mode synchron with latency or offset\n",
                           GetName());
                return -1;
            }
            if (count <= 0) return -3;
            // The state shows a running calculation for the length of UserCalc, then goes back to
            // what it was on entry, which may be EFFECT_CALC_ASYNCH.
            SetState(EFFECT_CALC);
            const int32_t result = UserCalc(data, count, set);
            SetState(state);
            return result < 0 ? result : count;
        }
        default: return -14;
    }
}

// Writes one block of input into a channel's queue. The first write makes the
// queue large enough for the latency and two blocks, so that it never grows
// again while the block size stays.
bool CAudioEffect::QueueInput(CAEDataBuffer* buffer, const void* in, int32_t bytes, int32_t latency) {
    if (in == nullptr) return false;
    // With a latency of 4096 and blocks of 1024, the preferred size is 6144 bytes.
    char* at = buffer->RequestBuffer(bytes, latency + 2 * bytes);
    if (at == nullptr) return false;
    std::memcpy(at, in, static_cast<size_t>(bytes));
    return buffer->ValidateBuffer(at, bytes) == bytes;
}

// Queues the input; once every channel holds the latency, the oldest block is
// computed into the caller's block. Without a set the data pointer and count
// go along too, so the queue is consumed as fast as it fills.
int32_t CAudioEffect::DoEffectLatency(void* data, int32_t bytes, int32_t /*count*/, int32_t channels,
                                      ChannelBufferSet* set) {
    if (dataBuffers_ == nullptr) return -4;
    const BufferArray& buffers = DataBuffers();
    const int32_t latency = GetLatencyBytes(false, false);
    bool ready = buffers.count >= channels;
    for (int32_t i = 0; i < buffers.count; ++i) {
        // The write is a statement of its own so that it happens for each channel even when an
        // earlier one is not ready; otherwise the queues would drift apart. With a latency of 2048
        // and blocks of 1024, the first call stores 1024 and returns 0, the second reaches 2048
        // and computes one block, leaving 1024 queued.
        const bool written = QueueInput(buffers.at[i], OutputChannel(data, set, i), bytes, latency);
        ready = ready && written && buffers.at[i]->GetUnreadCount() >= latency;
    }
    if (!ready) return 0;
    const int32_t result = DoAsynchronEffect(data, bytes, nullptr, set);
    return result < 0 ? result : bytes;
}

int32_t CAudioEffect::DoEffectOffset(void* data, int32_t bytes, int32_t count, int32_t channels,
                                     ChannelBufferSet* set) {
    if (dataBuffers_ == nullptr) return -4;
    const BufferArray& buffers = DataBuffers();
    const int32_t latency = GetLatencyBytes(false, false);
    bool written = buffers.count >= channels;
    for (int32_t i = 0; i < buffers.count; ++i) {
        // QueueInput stands on the left of the && so that it also runs after a failure in an
        // earlier channel.
        written = QueueInput(buffers.at[i], OutputChannel(data, set, i), bytes, latency) && written;
    }
    const int64_t position = inputPosition_;
    // The part of this block that lies before the latency has passed. With a latency of 1536 and
    // blocks of 1024, the first call skips 1024, the second 512 and the third nothing.
    const int32_t skip = position < latency ? static_cast<int32_t>(std::min<int64_t>(latency - position, bytes)) : 0;
    if (!written) return -2;
    for (int32_t i = 0; i < channels; ++i) {
        void* out = OutputChannel(data, set, i);
        // The block holds both input and output, so silence may be written only after QueueInput
        // has copied the input away.
        if (out != nullptr && skip > 0) std::memset(out, 0, static_cast<size_t>(skip));
    }
    const int32_t remaining = bytes - skip;
    bool all = remaining > 0;
    for (int32_t i = 0; all && i < buffers.count; ++i) {
        // Checked just for the block in which the latency ends. In the example above the second
        // call has 2048 unread, exactly 1536 + 512, so 512 bytes are computed and 1536 stay
        // queued.
        all = skip == 0 || buffers.at[i]->GetUnreadCount() >= latency + remaining;
    }
    inputPosition_ += count;
    if (!all) return bytes;
    // The channel pointers move past the silent part for the calculation and are put back
    // afterwards, because the set belongs to the caller.
    if (set != nullptr) AdvanceChannels(set, skip);
    void* target = set != nullptr ? nullptr : static_cast<char*>(data) + skip;
    const int32_t result = DoAsynchronEffect(target, remaining, nullptr, set);
    if (set != nullptr) RestoreChannels(set);
    // -15 reports an underrun. The block still counts as delivered, and the queues are rebuilt for
    // the next call.
    if (result != -15) return bytes;
    RefillAfterUnderrun(latency, remaining);
    return bytes;
}

// After an underrun in offset mode every queue is rebuilt to the (new) latency:
// zeros, then the newest unread bytes. Rare, so a temporary block is fine here.
int32_t CAudioEffect::RefillAfterUnderrun(int32_t latency, int32_t remaining) {
    // Ends the user part so that it starts anew with the next calculation, then asks for the
    // latency again, which the effect may have raised.
    StopUserLocal();
    DetermineLatency(false);
    const int32_t newLatency = GetLatencyBytes(false, false);
    if (newLatency < latency) {
        AudioTrace("warning CAudioEffect::DoEffect (%s): The latency has not been rised so why there was a buffer "
                   "underrun? Please check your UserGetPreviewOffsetInSamples function!\n",
                   GetName());
    }
    const BufferArray& buffers = DataBuffers();
    for (int32_t i = 0; i < buffers.count; ++i) {
        CAEDataBuffer* b = buffers.at[i];
        const int32_t unread = b->GetUnreadCount();
        if (unread >= latency + remaining) {
            AudioTrace("warning CAudioEffect::DoEffect (%s): There is data enough so why there was a buffer "
                       "underrun? Please check your UserGetPreviewOffsetInSamples function!\n",
                       GetName());
        }
        // With a new latency of 4096 and 1500 unread bytes, all 1500 are kept behind 2596 zeros.
        // With 5000 unread, the newest 4096 are kept, starting 904 bytes into the run.
        const int32_t keep = std::min(unread, newLatency);
        void* tail = keep > 0 ? AllocAudioMemory(keep) : nullptr;
        if (keep > 0) {
            const char* run = b->GetDataPointer(unread);
            // The bytes are copied out first because run points into the buffer's own memory,
            // which is cleared and written again below.
            if (run != nullptr && tail != nullptr) std::memcpy(tail, run + unread - keep, static_cast<size_t>(keep));
        }
        b->Invalidate(-1, nullptr, 0);
        if (newLatency > 0) {
            char* region = b->RequestBuffer(newLatency, newLatency);
            if (region != nullptr) {
                std::memset(region, 0, static_cast<size_t>(newLatency - keep));
                if (tail != nullptr) std::memcpy(region + newLatency - keep, tail, static_cast<size_t>(keep));
                b->ValidateBuffer(region, newLatency);
                // The inserted zeros count as input. The position belongs to the whole effect, so
                // it moves once and not per channel.
                if (i == 0) inputPosition_ += newLatency - keep;
            }
        }
        FreeAudioMemory(tail, keep);
    }
    return 0;
}

int32_t CAudioEffect::DoAsynchronEffect(void* data, int32_t bytes, void* ownerData, ChannelBufferSet* set) {
    int32_t channels = 0;
    int32_t n = 0;
    CallShape(data, bytes, set, &channels, &n);
    // An explicit byte count wins over the set's own, which offset mode needs when it computes
    // just the rest of a block.
    if (bytes > 0) n = bytes;
    if (n == 0) return 1;
    EnsureDataBuffers(channels, n);
    if (channels == 0 || n <= 3) return -3;
    if (!TestCapabilities(AFX_PROPERTY_SUPPORT_ASYNCHRON)) return -1;
    if (GetEffectKind() == kEffectKindPlaceholder) {
        AudioTrace("error CAudioEffect::DoAsynchronEffect (%s): virtual effects DO NOT have a calculation routine",
                   GetName());
        return -1;
    }
    ScopedLock hold(this, kLockAsynchron);
    const uint32_t savedState = GetState();
    AudioOwnerData* const kept = ownerData_;
    if (ownerData != nullptr) ownerData_ = static_cast<AudioOwnerData*>(ownerData);
    struct Restore {
        CAudioEffect* e;
        AudioOwnerData* kept;
        // Unlike in DoEffect the old owner data is put back on every path, whether or not the call
        // brought its own.
        ~Restore() { e->ownerData_ = kept; }
    } restore{this, kept};
    if (ownerData_ == nullptr) {
        AudioTrace("CAudioEffect::DoAsynchronEffect (%s) error: owner data missing\n", GetName());
        return -4;
    }
    const uint32_t mode = initData_.playModes & 0xF0;
    const uint32_t flags = GetStateFlags();
    // The effect must be in local play and not already calculating, and asynchron mode also needs
    // a fill function as its source of input.
    if ((flags & EFFECT_LOCAL_PLAYING) == 0 || savedState != EFFECT_OPENED ||
        (mode == kPlayModeAsynchron && (flags & EFFECT_HAS_ASYNCH_FILL_FUNC) == 0)) {
        AudioTrace("error CAudioEffect::DoAsynchronEffect()- %s - error : corrupted effect state\n", GetName());
        return -4;
    }
    if (mode != kPlayModeAsynchron && !IsQueueMode(mode)) return -14;

    const int32_t kind = GetEffectKind();
    bool on = IsOn();
    bool bypassForCall = false;
    if (kind != kEffectKindChain && on) {
        // A user part that has not started is treated as off while the effect is bypassed or may
        // not process. One that already runs keeps running under a bypass set for this call alone.
        // The IsBypassed test makes sure that a bypass set by someone else is not removed at the
        // end.
        if ((flags & EFFECT_USER_LOCAL_STARTED) == 0) {
            if (IsBypassed() || !MayProcess()) on = false;
        } else if (!MayProcess() && !IsBypassed()) {
            switches_.fetch_or(kSwitchBypass);
            bypassForCall = true;
        }
    }
    const bool keepsBytes = (kind == kEffectKindChain || kind == kEffectKindGrouper) && on;
    // From here on sizes are in the processing format: 4096 bytes of 16-bit stereo output become
    // 8192 for float processing. The caller's block must have room for that size, since conversion
    // back takes place in it.
    blockBytes_ = keepsBytes ? n : ConvertFormatBytes(n, outputFormat_, processFormat_);
    int32_t result = 0;
    if (blockBytes_ == 0) {
        result = -1;
    } else if (on) {
        // Both starts return at once if already done. They catch up here for an effect that was
        // off or bypassed when play began.
        StartUserGlobal();
        StartUserLocal();
        SetState(EFFECT_CALC_ASYNCH);
        const BufferArray& buffers = DataBuffers();
        for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->BeginCycle();
        AEStretch info{1.0f, 0};
        filledDirectly_ = false;
        result = UserAsynchronCalc(data, blockBytes_, &info, set);
        // The context outlives this call but the caller's block may not, so the pointer to it is
        // dropped.
        if (fillContext_ != nullptr) {
            fillContext_->output = nullptr;
            fillContext_->outputBytes = 0;
        }
        int32_t validated[kMaxBufferSetChannels];
        for (int32_t i = 0; i < buffers.count; ++i) {
            // The bytes each queue gained in this cycle are read before EndCycle closes it; they
            // show below whether the calculation fetched any input itself.
            validated[i] = buffers.at[i]->GetCycleValidated();
            buffers.at[i]->EndCycle();
        }
        const int32_t frame = FormatFrameBytes(processFormat_);
        // With the stretch info unchanged, a block of output uses up a block of input and the
        // queues are advanced here. Otherwise that relation does not hold and the queues are
        // invalidated as a whole.
        if (std::fabs(info.factor - 1.0f) <= 1e-6f && info.exact == 0) {
            for (int32_t i = 0; i < buffers.count; ++i) {
                CAEDataBuffer* b = buffers.at[i];
                // A fill that went straight into the caller's block has produced this cycle's output.
                if (mode == kPlayModeAsynchron && result >= 0 && validated[i] <= 0 && !filledDirectly_) {
                    char* block = b->RequestBuffer(blockBytes_, blockBytes_);
                    if (block == nullptr) {
                        result = -2;
                        continue;
                    }
                    // The calculation took no input in asynchron mode, so one block is fetched and
                    // used up here to keep the source in step with the output.
                    result = Fill(block, blockBytes_, nullptr);
                    if (result < 0) continue;
                    if (result == 0) {
                        if (i == 0) TakeFillMarkers(b, block);
                        b->ValidateBuffer(block, blockBytes_);
                    }
                    b->Invalidate(blockBytes_, &info, frame);
                } else if (IsQueueMode(mode) && (b->GetStatus() & kAEStatusUnderrun) != 0) {
                    // Replaces whatever the calculation returned, because DoEffectOffset looks for
                    // this value to start its refill. The queue is not advanced in this case.
                    result = -15;
                } else if (result >= 0) {
                    b->Invalidate(blockBytes_, &info, frame);
                }
            }
        } else {
            for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->Invalidate(-1, nullptr, 0);
        }
        outputPosition_ += blockBytes_;
        SetState(savedState);
    } else {
        result = PassThroughWhileOff(data, set);
    }
    if (bypassForCall) switches_.fetch_and(~kSwitchBypass);
    // Kept aside because blockBytes_ goes back to 0 between calculations while the conversion
    // still needs the size.
    const int32_t produced = blockBytes_;
    blockBytes_ = 0;
    if (outputFormat_ != processFormat_ && !(kind == kEffectKindChain && on) && produced > 0) {
        ConvertOutput(data, produced, set);
    }
    return result;
}

// An effect that is off hands on what it had queued, then what the fill
// function gives, without computing.
int32_t CAudioEffect::PassThroughWhileOff(void* data, ChannelBufferSet* set) {
    StopUserLocal();
    const BufferArray& buffers = DataBuffers();
    for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->Rewind();
    int32_t channels = 0;
    int32_t n = 0;
    CallShape(data, blockBytes_, set, &channels, &n);
    bool same = buffers.count == channels && buffers.count > 0;
    const int32_t unread = same ? buffers.at[0]->GetUnreadCount() : 0;
    // Queued data is passed on only if the queues match the call's channel count and hold equal
    // amounts; otherwise the channels would come out shifted against each other. In that case
    // nothing is written and the output position stays.
    for (int32_t i = 1; same && i < buffers.count; ++i) same = buffers.at[i]->GetUnreadCount() == unread;
    int32_t result = 0;
    int32_t produced = 0;
    if (same) {
        if (unread < 1) {
            result = Fill(data, blockBytes_, set);
        } else {
            // With 3000 bytes queued and a block of 4096, the 3000 go out first and Fill supplies
            // the remaining 1096 behind them.
            const int32_t d = std::min(unread, blockBytes_);
            for (int32_t i = 0; i < buffers.count; ++i) {
                CAEDataBuffer* b = buffers.at[i];
                const char* run = b->GetDataPointer(d);
                void* out = OutputChannel(data, set, i);
                if (run != nullptr && out != nullptr) std::memcpy(out, run, static_cast<size_t>(d));
                b->Invalidate(d, nullptr, 0);
                if (unread == d) b->Invalidate(-1, nullptr, 0);
            }
            if (blockBytes_ > d) {
                if (set != nullptr) AdvanceChannels(set, d);
                void* rest = set != nullptr ? nullptr : static_cast<char*>(data) + d;
                result = Fill(rest, blockBytes_ - d, set);
                if (set != nullptr) RestoreChannels(set);
            }
        }
        produced = blockBytes_;
    }
    outputPosition_ += produced;
    // Sets the input position anew: what has been put out plus what still waits in the first
    // queue.
    inputPosition_ = outputPosition_ + (buffers.count > 0 ? buffers.at[0]->GetUnreadCount() : 0);
    return result;
}

void CAudioEffect::ConvertOutput(void* data, int32_t bytes, ChannelBufferSet* set) {
    if (set == nullptr) {
        ConvertInPlace(data, bytes, processFormat_, outputFormat_);
        return;
    }
    for (void* channel : set->channels) {
        if (channel != nullptr) ConvertInPlace(channel, bytes, processFormat_, outputFormat_);
    }
}

int32_t CAudioEffect::UserAsynchronCalc(void* data, int32_t bytes, AEStretch* /*info*/, ChannelBufferSet* set) {
    if (set != nullptr && GetEffectKind() == kEffectKindPlain && !TestCapabilities(AFX_PROP_SUPPORT_MULTI_CHANNELS)) {
        return -1;
    }
    if ((data == nullptr && set == nullptr) || bytes <= 0 || (set != nullptr && set->bytes < bytes)) return -8;
    const uint32_t mode = initData_.playModes & 0xF0;
    int32_t result = 0;
    if (mode == kPlayModeAsynchron) {
        result = Fill(data, bytes, set);
        // Tells DoAsynchronEffect that this block's input went straight to the caller, so that it
        // does not fetch a second one from the fill function.
        filledDirectly_ = true;
    } else if (IsQueueMode(mode)) {
        if (set != nullptr) {
            ChannelBufferSet queued;
            ProcessQueuedBuffers(bytes, false, &queued);
            // Limited by the request, the target and what the queues supplied, so a short queue is
            // not read past its end.
            const int32_t copy = std::min(bytes, std::min(set->bytes, queued.bytes));
            for (int32_t i = 0; i < kMaxBufferSetChannels; ++i) {
                if (set->channels[i] != nullptr && queued.channels[i] != nullptr && copy > 0) {
                    std::memcpy(set->channels[i], queued.channels[i], static_cast<size_t>(copy));
                }
            }
        } else {
            const char* run = ProcessQueuedBuffers(bytes, false, nullptr);
            // An underrun arrives here as null. DoAsynchronEffect then finds the underrun bit on
            // the buffer and turns the result into -15.
            if (run == nullptr) return -2;
            std::memcpy(data, run, static_cast<size_t>(bytes));
        }
    } else {
        return -2;
    }
    if (result < 0) return result;
    if (!TestCapabilities(AFX_PROPERTY_SUPPORT_SYNCHRON)) {
        AudioTrace("%s: this effect does not have an UserAsynchronCalc function, but does not provide a synchron "
                   "calculation routine either\n",
                   GetName());
        return -1;
    }
    // The input now lies in the caller's block and UserCalc works on it in place. The state is put
    // back afterwards because the asynchron cycle around it is still open.
    const uint32_t state = GetState();
    SetState(EFFECT_CALC);
    result = UserCalc(data, bytes, set);
    SetState(state);
    return result;
}

int32_t CAudioEffect::Fill(void* data, int32_t bytes, ChannelBufferSet* set) {
    if (data == nullptr && set == nullptr) return -3;
    if (bytes == 0) return 0;
    const uint32_t mode = initData_.playModes & 0xF0;
    int32_t result = -14;
    if (mode == kPlayModeAsynchron || (initData_.playModes & kPlayModeFillFunction) != 0) {
        result = FillFromCallback(data, bytes);
    } else if (IsQueueMode(mode)) {
        result = ReadDataBuffers(data, bytes, set);
    }
    // A failed fill hands out silence, so the block does not play whatever it held before. The
    // error is still returned.
    if (result < 0) {
        if (data != nullptr) std::memset(data, 0, static_cast<size_t>(bytes));
        ZeroChannels(set, bytes);
    }
    return result;
}

int32_t CAudioEffect::ReadDataBuffers(void* data, int32_t bytes, ChannelBufferSet* set) {
    if (dataBuffers_ == nullptr) return -4;
    const BufferArray& buffers = DataBuffers();
    int32_t result = 0;
    for (int32_t i = 0; i < buffers.count; ++i) {
        const char* run = buffers.at[i]->GetDataPointer(bytes);
        void* out = OutputChannel(data, set, i);
        // A channel that runs short does not end the loop; the others are still copied. Fill then
        // sees the negative result and zeroes the whole output.
        if (run == nullptr) result = -15;
        else if (out != nullptr) std::memcpy(out, run, static_cast<size_t>(bytes));
    }
    return result;
}

int32_t CAudioEffect::FillFromCallback(void* data, int32_t bytes) {
    if (data == nullptr || bytes <= 0) return -3;
    if (GetState() != EFFECT_CALC_ASYNCH && (GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) return -4;
    if (fillContext_ == nullptr || fillCallback_ == nullptr) return -4;
    // The callback is asked for input-format bytes: a block of 8192 in float needs 4096 of 16-bit
    // input, which ConvertInPlace then expands within the same block.
    const int32_t inBytes = ConvertFormatBytes(bytes, processFormat_, inputFormat_);
    if (inBytes <= 0) return -2;
    AudioFillContext* context = fillContext_;
    // Markers of an earlier fill that no data buffer took (a fill straight into
    // the caller's block) go now: the list holds this fill's markers only.
    FreeFillMarkers();
    context->output = data;
    context->outputBytes = inBytes;
    context->inputFormat = inputFormat_;
    context->is16Bit = Is16BitFormat(inputFormat_) ? 1 : 0;
    context->isFloat = IsFloatFormat(inputFormat_) ? 1 : 0;
    // If the context has no owner data of its own, it borrows the effect's for the length of the
    // callback.
    const bool lent = context->ownerData == nullptr;
    if (lent) context->ownerData = ownerData_;
    const AudioOwnerData* owner = context->ownerData;
    // Worked out before the callback, which may remove the fill function and with it the owner
    // record.
    const bool sourceKind = owner != nullptr && owner->kind == 5;
    inputPosition_ += bytes;
    const int32_t answer = fillCallback_(context);
    // Tests the member and not the local pointer: if the callback removed the fill function,
    // context points to a deleted object.
    if (fillContext_ == nullptr) return -4;
    if (lent) fillContext_->ownerData = nullptr;
    // Two conventions meet here. For a record of kind 5 the answer is already a result code; for
    // the other kinds a non-zero answer means success and becomes 0, while 0 becomes -2.
    int32_t result = sourceKind ? answer : (answer != 0 ? 0 : -2);
    if (result == 0 && inputFormat_ != processFormat_) result = ConvertInPlace(data, inBytes, inputFormat_, processFormat_);
    return result;
}

int32_t CAudioEffect::FlushInput(bool markers) {
    if (fillContext_ == nullptr || fillCallback_ == nullptr) return -16;
    AudioFillContext* context = fillContext_;
    // A call without output and with 0 bytes asks the callback for no audio. The marker bit in the
    // status tells it whether markers are wanted.
    context->output = nullptr;
    context->outputBytes = 0;
    context->inputFormat = inputFormat_;
    context->is16Bit = Is16BitFormat(inputFormat_) ? 1 : 0;
    context->isFloat = IsFloatFormat(inputFormat_) ? 1 : 0;
    if (markers) context->status |= kFillStatusMarkers;
    else context->status &= ~kFillStatusMarkers;
    const bool lent = context->ownerData == nullptr;
    if (lent) context->ownerData = ownerData_;
    const int32_t answer = fillCallback_(context);
    if (fillContext_ != nullptr && lent) fillContext_->ownerData = nullptr;
    return answer;
}

char* CAudioEffect::ProcessQueuedBuffers(int32_t bytes, bool rewind, ChannelBufferSet* set) {
    if (set != nullptr) ResetChannelSet(set);
    const BufferArray& buffers = DataBuffers();
    const uint32_t mode = initData_.playModes & 0xF0;
    int32_t fillBlock = bytes;
    if (initData_.maxBlockBytes >= 1) {
        fillBlock = initData_.maxBlockBytes;
        if (ownerData_ != nullptr && ownerData_->kind == 4 && Is16BitFormat(inputFormat_) && FloatEngineMode() == 2) {
            fillBlock /= 2;
        }
        // The fill size is the allowed maximum but not more than the request, and the minimum
        // below can raise it again. For a request of 4096, a maximum of 1024 leads to four fills;
        // a minimum of 2048 would make it two.
        fillBlock = std::min(fillBlock, bytes);
    }
    if (initData_.minBlockBytes > 0 && initData_.minBlockBytes > fillBlock) fillBlock = initData_.minBlockBytes;
    const int32_t preferred = std::max({blockBytes_, GetLatencyBytes(false, false), bytes});
    char* first = nullptr;
    int32_t result = 0;
    for (int32_t i = 0; i < buffers.count && result >= 0; ++i) {
        CAEDataBuffer* b = buffers.at[i];
        if (rewind && outputPosition_ > 0) b->Rewind();
        while (b->GetUnreadCount() < bytes) {
            if (mode != kPlayModeAsynchron) {
                result = -15;
                // The local -15 is not returned, the caller just sees null. DoAsynchronEffect goes
                // by the underrun bit in the buffer's status, so a queue without that bit is asked
                // for the missing bytes before leaving.
                if ((b->GetStatus() & kAEStatusUnderrun) == 0) b->GetDataPointer(bytes);
                break;
            }
            char* block = b->RequestBuffer(fillBlock, preferred);
            if (block == nullptr) {
                result = -2;
                break;
            }
            const int32_t filled = Fill(block, fillBlock, nullptr);
            if (filled != 0) {
                result = filled;
                break;
            }
            // Markers describe the signal as a whole, so the first channel takes them and those of
            // the other channels' fills are not kept.
            if (i == 0) TakeFillMarkers(b, block);
            b->ValidateBuffer(block, fillBlock);
        }
        if (i == 0) FreeFillMarkers();
        if (result < 0) break;
        char* run = b->GetDataPointer(bytes);
        if (set != nullptr) {
            AttachChannel(set, i, run, bytes);
        } else if (i == 0) {
            first = run;
            if (run != nullptr) GiveMarkersToFillContext(b, run);
        }
    }
    return set != nullptr ? nullptr : first;
}

void CAudioEffect::FreeFillMarkers() {
    if (fillContext_ == nullptr) return;
    while (ListNode* node = ListRemoveHead(&fillContext_->markers, &fillContext_->markerCount, -2)) {
        // The cast relies on the list node being the first part of the entry. Once removed from
        // the list, the entry belongs to this loop, which has to free it.
        FreeCursorEntry(reinterpret_cast<MarkerListEntry*>(node));
    }
}

void CAudioEffect::TakeFillMarkers(CAEDataBuffer* buffer, char* block) {
    if (fillContext_ == nullptr || fillContext_->markerCount <= 0) return;
    const int32_t frame = FormatFrameBytes(processFormat_);
    const double factor = GetEffectType() == 156 ? GetParameterValue(0) : 1.0;
    TAEMarker batch[kMarkerBatch];
    int32_t count = 0;
    while (ListNode* node = ListRemoveHead(&fillContext_->markers, &fillContext_->markerCount, -2)) {
        auto* mle = reinterpret_cast<MarkerListEntry*>(node);
        TAEMarker& m = batch[count++];
        std::memset(&m, 0, sizeof m);
        m.kind = MarkerKindOfName(mle);
        // From samples to bytes in the processing format: sample 441 at 8 bytes a frame becomes
        // 3528. GiveMarkersToFillContext divides by the frame size again.
        m.position = static_cast<int64_t>(mle->mle_StartSample) * frame;
        // One byte less than the field is copied, and the memset above has zeroed the rest, so the
        // name is terminated.
        if (m.kind == kAEMarkerNamed) std::memcpy(m.name, mle->mle_Name, sizeof m.name - 1);
        m.value = MarkerSecondPosition(mle);
        FreeCursorEntry(mle);
        // The small array on the stack is emptied whenever it is full: 19 markers go over as 8, 8
        // and 3.
        if (count == kMarkerBatch) {
            buffer->AddMarkers(block, batch, count, factor);
            count = 0;
        }
    }
    if (count > 0) buffer->AddMarkers(block, batch, count, factor);
}

void CAudioEffect::GiveMarkersToFillContext(CAEDataBuffer* buffer, char* block) {
    if (fillContext_ == nullptr) return;
    const int32_t frame = FormatFrameBytes(processFormat_);
    TAEMarker markers[kMarkerBatch];
    // The buffer's answer is limited to the batch, so the loop stays inside the array whatever
    // count comes back.
    const int32_t count = std::min(buffer->GetMarkers(block, markers, kMarkerBatch), kMarkerBatch);
    for (int32_t i = 0; i < count && frame > 0; ++i) {
        AddMarkerEntry(fillContext_, markers[i].position / frame, GetAEMarkerKindName(&markers[i]), markers[i].value);
    }
}

// --- The fill function

int32_t CAudioEffect::SetFillFunction(void* ownerData, int64_t start, AudioFillCallback callback) {
    // The old fill function goes even if the new one is refused, so after an error the effect has
    // none.
    RemoveFillFunction();
    if (ownerData == nullptr || start < 0) return -3;
    auto* owner = static_cast<AudioOwnerData*>(ownerData);
    if (owner->kind < 0 || owner->kind > 5) return -16;
    auto* context = new AudioFillContext;
    NewFillContext(context);
    context->host = GetHost();
    InitFillContext(context, 0);
    fillContext_ = context;
    fillStartPosition_ = start;
    context->fillStartPosition = start;
    fillCallback_ = callback;
    // A source record is copied: the caller's may be gone by the next block.
    if (owner->kind == 5) {
        context->ownerData = CopyOwnerData(owner);
        ownerData_ = context->ownerData;
    } else {
        // Records of the other kinds are not copied. The caller must keep them alive until the
        // fill function is removed or replaced.
        ownerData_ = owner;
    }
    SetStateFlags(EFFECT_HAS_ASYNCH_FILL_FUNC);
    return 0;
}

// Does no harm when no fill function is set. ownerData_ may point to the record held by the
// context, so it is cleared together with it, and a start of -1 tells GetPosition that there is no
// fill.
void CAudioEffect::RemoveFillFunction() {
    if (fillContext_ != nullptr) {
        ClearFillContext(fillContext_);
        delete fillContext_;
        fillContext_ = nullptr;
    }
    ClearStateFlags(EFFECT_HAS_ASYNCH_FILL_FUNC);
    fillCallback_ = nullptr;
    ownerData_ = nullptr;
    fillStartPosition_ = -1;
}

int32_t CAudioEffect::SetFillPosition(IAudioEffect* source) {
    if (source == nullptr) return -3;
    AudioOwnerData record;
    record.kind = 5;
    // The record and the pointer it refers to are on this function's stack. They may go out of
    // scope because SetFillFunction copies a record of kind 5.
    record.data = &source;
    record.size = static_cast<int32_t>(sizeof source);
    int64_t start = 0;
    // An effect with this capability starts counting at the source's present position, or at 0 if
    // the source has none; others start at 0.
    if (TestCapabilities(kCapReadsSourceFill)) {
        const int64_t position = source->GetPosition(3);
        start = position >= 0 ? position : 0;
        UserQueryG(0, 0);
    }
    SetFillFunction(&record, start, &ReadFromSourceCallback);
    return 0;
}

int32_t CAudioEffect::FillAudioBufferAsynchron(void* buffer, int32_t bytes, void* ownerData, int64_t start,
                                               int32_t inFormat, int32_t outFormat, AudioFillCallback callback) {
    ScopedLock hold(this, kLockFillAsynchron);
    const int64_t position = GetPosition(3);
    // Detects a jump. After 8192 bytes at 8 bytes a frame from start 0 the position is 1024: a
    // call with start 1024 carries on, one with 5000 stops and starts again. Without the
    // capability the run continues and the new start is not used.
    if (position >= 0 && position != start && TestCapabilities(kCapRestartOnJump) &&
        (GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) {
        if (fillContext_ != nullptr) fillContext_->status &= ~1u;
        LocalPlayStop();
    }
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) {
        // The order matters: LocalPlayStop cleared the formats and the fill function, and
        // LocalPlayStart refuses missing formats and looks at the fill function flag.
        SetProperty(4, inFormat);
        SetProperty(5, outFormat);
        SetFillFunction(ownerData, start, callback);
        if (LocalPlayStart(0) < 0) AudioTrace("FillAudioBufferAsynchron: LocalPlayStart failed\n");
    }
    // Reached after a failed start as well, so both flags are tested again. Without them the
    // caller gets a silent block and 0.
    if ((GetStateFlags() & (EFFECT_LOCAL_PLAYING | EFFECT_HAS_ASYNCH_FILL_FUNC)) ==
        (EFFECT_LOCAL_PLAYING | EFFECT_HAS_ASYNCH_FILL_FUNC)) {
        return DoAsynchronEffect(buffer, bytes, nullptr, nullptr);
    }
    if (buffer != nullptr && bytes > 0) std::memset(buffer, 0, static_cast<size_t>(bytes));
    return 0;
}

// --- Settings changes

int32_t CAudioEffect::RequestSettingsChange(uint32_t bits) {
    ScopedLock hold(this, kLockRequestChange);
    pendingChangesB_.fetch_or(bits);
    // These bits wait for the end of local play, while those of NotifySettingsChange wait for the
    // end of global play. Until then they add up and are handed over together by
    // ApplySettingsChanges.
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) return 0;
    return ApplySettingsChanges();
}

int32_t CAudioEffect::NotifySettingsChange(uint32_t bits) {
    ScopedLock hold(this, kLockNotify);
    pendingChangesA_.fetch_or(bits);
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) return 0;
    return ApplySettingsChanges();
}

int32_t CAudioEffect::ApplySettingsChanges() {
    ScopedLock hold(this, kLockApplyChanges);
    const uint32_t a = pendingChangesA_.load();
    const uint32_t b = pendingChangesB_.load();
    if (a == 0 && b == 0) return 0;
    int32_t result = UserSettingsChanged(a, b);
    // On failure both sets of bits stay pending, so the next call offers them again.
    if (result < 0) return result;
    // Clears just the bits handed over. If a was 3 and bit 0x80 was added meanwhile, 0x80 stays
    // for the next round.
    pendingChangesA_.fetch_and(~a);
    pendingChangesB_.fetch_and(~b);
    if (result == 5 || (a & 0x80) != 0) {
        const BufferArray& buffers = DataBuffers();
        for (int32_t i = 0; i < buffers.count; ++i) buffers.at[i]->Rewind();
        result = buffers.count > 0 ? 0 : -2;
    }
    return result;
}
