/*
 * Implements what audio effects have in common: reference counting and copying, a state word with
 * flags, on and bypass switches, format properties and the entry points for settings. State and
 * flags share one atomic word, with the state in the low byte, so either can change without the
 * lock. SetOn, SetBypass and their restoring counterparts end in SetSwitches, which filters the
 * bits by capability and drives the play hooks. A copy comes from the factory and is then filled
 * in a fixed order: parameters, buffers, formats, capabilities, switches, flags. The last Release
 * stops play, checks state and outstanding interface requests, then closes the effect and deletes
 * it unless it is kept.
 */
#include "engine/audio/effect/audio_effect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/system/program_lock.h"
#include "core/text/text_helpers.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/effect/audio_formats.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/effect_type_names.h"
#include "model/arrangement/project_info.h"

namespace {
// Lock ids of the callers (diagnostics only).
constexpr int32_t kEffectLockRelease = 2;
constexpr int32_t kLockClone = 3;
constexpr int32_t kEffectLockSwitches = 25;
constexpr int32_t kLockOnOff = 26;
constexpr int32_t kLockBypass = 27;
constexpr int32_t kLockBuffers = 12;

// A plain range check, so it holds only while the format constants stay contiguous between these
// two.
bool IsFormat(int32_t v) { return v >= kFormatMono16 && v <= kFormatStereoFloat; }
}  // namespace

// Expects the bare state, as GetState returns it; a whole state word with flag bits set ends in
// the default text.
const char* GetEffectStateName(uint32_t state) {
    switch (state) {
        case EFFECT_STATE_UNKNOWN: return "EFFECT_STATE_UNKNOWN";
        case EFFECT_CLOSED: return "EFFECT_CLOSED";
        case EFFECT_OPENED: return "EFFECT_OPENED";
        case EFFECT_CALC: return "EFFECT_CALC";
        case EFFECT_CALC_ASYNCH: return "EFFECT_CALC_ASYNCH";
        default: return "??? (this is not a known state)";
    }
}

// Names one flag at a time. A mask of several flags, or a flag without a case such as
// EFFECT_MODIFIED, gets the default text.
const char* GetEffectStateFlagName(uint32_t flag) {
    switch (flag) {
        case EFFECT_GLOBAL_PLAYING: return "EFFECT_GLOBAL_PLAYING";
        case EFFECT_LOCAL_PLAYING: return "EFFECT_LOCAL_PLAYING";
        case EFFECT_WAS_RESETED: return "EFFECT_WAS_RESETED";
        case EFFECT_DEFAULT: return "EFFECT_DEFAULT";
        case EFFECT_HAS_ASYNCH_FILL_FUNC: return "EFFECT_HAS_ASYNCH_FILL_FUNC";
        default: return "??? (this is not a known state)";
    }
}

CAudioEffect::CAudioEffect(uint32_t switches, uint32_t capabilities, const AudioEffectInitData* initData)
    : stateWord_(EFFECT_OPENED | EFFECT_DEFAULT), switches_(switches),
      capabilities_(capabilities | 0x800 | 0x1000), host_(GetGlobalAudioHost()) {
    if (initData != nullptr) initData_ = *initData;
    // A rate of zero or below counts as not given. The record is corrected as well, so GetInitData
    // reports the rate in use.
    if (initData_.sampleRate <= 0) initData_.sampleRate = GetDefaultSampleRate();
    // A foreign host in the record is not taken: the effect keeps the global one.
    sampleRate_ = initData_.sampleRate;
    processFormat_ = (capabilities_.load() & AFX_PROPERTY_FORCE_FLOAT_CALC) != 0 ? kFormatStereoFloat : kFormatStereo16;
    // Comes last, so that the rate and format are set by the time the effect is listed as live.
    RegisterLiveEffect(this);
}

CAudioEffect::~CAudioEffect() {
    // Comes first, so that the effect is off the live list before its parts are torn down.
    UnregisterLiveEffect(this);
    if (backup_.load() != nullptr) DiscardBackup();  // no lock taken for the common case of none
    RemoveFillFunction();
    DestroyDataBuffers();
    snapshot_.clear();
    DeletePresets(-1);
    if (parameterBuffers_ != nullptr) {
        parameterBuffers_->RemoveAll(true);
        delete parameterBuffers_;
    }
    delete names_.load(std::memory_order_acquire);
}

CAudioEffect::NameBuffers& CAudioEffect::Names() {
    NameBuffers* names = names_.load(std::memory_order_acquire);
    if (names != nullptr) return *names;
    // Two threads asking at once make one each; the first published stays.
    auto made = std::make_unique<NameBuffers>();
    // On failure the exchange loads the winner's pointer into names, and made frees the losing set
    // on return. If threads A and B both build one and A publishes first, B returns A's set, so a
    // published set is never replaced.
    if (names_.compare_exchange_strong(names, made.get(), std::memory_order_acq_rel)) return *made.release();
    return *names;
}

void CAudioEffect::FreeDataBuffers() {
    if (dataBuffers_ == nullptr) return;
    dataBuffers_->RemoveAll(true);
    delete dataBuffers_;
    dataBuffers_ = nullptr;
    // The cached walk still points at the deleted buffers; the flag marks it as out of date.
    bufferCacheStale_ = true;
}

// The wait argument has no effect and the result is true in every case, so callers cannot use this
// as a try-lock.
bool CAudioEffect::Lock(int32_t /*lockId*/, bool /*wait*/, const char* file, int line) {
    EnterLock(&lock_, file, line);
    return true;
}

// The constant false is no sign of failure; it reports that the lock is no longer held through
// this call.
bool CAudioEffect::Unlock(int32_t /*lockId*/) {
    LeaveLock(&lock_);
    return false;
}

// --- Reference counting and cloning

CAudioEffect* CAudioEffect::AddRefOrClone(uint32_t flags) {
    if ((flags & 4) == 0) {
        // Only a holder of a reference adds one, and Release lowers a count
        // above one without the lock: the count alone needs no lock here.
        refCount_.fetch_add(1);
        return this;
    }
    ScopedLock hold(this, kLockClone);
    // Checked under the lock; an effect that is closed or calculating is not copied.
    if (GetState() != EFFECT_OPENED) return nullptr;
    IAudioEffectFactory* const factory = GetAudioEffectFactory();
    if (factory == nullptr) return nullptr;
    AudioEffectInitData record = initData_;
    // Translates to the factory's own bits: play mode 0x800 becomes 2 and request flag 2 becomes
    // 1. Request flags 6 on a record with 0x800 set thus give 3.
    int32_t factoryFlags = ((initData_.playModes & 0x800) != 0 ? 2 : 0) | ((flags & 2) != 0 ? 1 : 0);
    // A channel grouper is copied as a grouper (the factory wraps its type);
    // the grouper itself copies the members.
    if (GetEffectKind() == kEffectKindGrouper) {
        record.playModes |= 0x800;
        factoryFlags = (factoryFlags & ~2) | kCreateEmptyGrouper;
    }
    CAudioEffect* copy = factory->CreateEffect(effectType_, &record, factoryFlags, host_);
    if (copy == nullptr) return nullptr;
    // The factory may answer with a placeholder; it takes over the wanted type, so that the copy
    // still identifies itself as the source does.
    if (copy->GetEffectKind() == kEffectKindPlaceholder && copy->GetEffectType() != effectType_) {
        copy->SetEffectType(effectType_, 0);
    }
    copy->SetUserValue(userValue_);
    // Bit 0x40 is taken off both effects while values are copied and put back afterwards. The bits
    // are changed directly, not through SetSwitches, so no hook or notification runs. A new early
    // return between here and the restore would lose the source's bit.
    const uint32_t mark = GetSwitches() & 0x40;
    const uint32_t copyMark = copy->GetSwitches() & 0x40;
    switches_.fetch_and(~0x40u);
    copy->switches_.fetch_and(~0x40u);
    if (effectType_ == 41) UserCloneHook(static_cast<int32_t>(GetParameterValue(3)), 1);
    const int32_t count = GetParameterCount();
    // Copies by index, not by id, so it relies on the copy having registered its parameters in the
    // same order. The values go over unannounced and unclamped.
    for (int32_t i = 0; i < count; ++i) copy->SetParameterValueByIndex(i, GetParameterValueByIndex(i), false, false);
    if (parameterBuffers_ != nullptr) {
        // FindFirst and FindNext share a cursor inside the list, so the walk needs the list held
        // from start to end.
        LockParameterBuffers();
        for (CAudioParameterBuffer* b = parameterBuffers_->FindFirst(true); b != nullptr;
             b = parameterBuffers_->FindNext(true)) {
            const int32_t bytes = b->BufferSize(false);
            // Skips empty buffers and ids the copy does not have, for which the size comes back
            // negative.
            if (bytes <= 0 || copy->GetParameterBufferBytes(b->GetId()) < 0) continue;
            // The size is matched before the data is handed over, because the whole source buffer
            // is written in one go.
            if (copy->GetParameterBufferBytes(b->GetId()) != bytes) copy->ResizeParameterBuffer(b->GetId(), bytes);
            copy->SetParameterBufferData(b->GetId(), b->Data(false), bytes, false);
        }
        UnlockParameterBuffers();
    }
    // A format of 0 means none was set, and SetProperty is not asked to take it. Setting the input
    // format also derives the copy's processing format, using the capabilities the copy has at
    // this point.
    if (inputFormat_ != 0) copy->SetProperty(4, inputFormat_);
    if (outputFormat_ != 0) copy->SetProperty(5, outputFormat_);
    uint32_t caps = GetCapabilities();
    if (copy->GetEffectKind() == kEffectKindPlaceholder) caps |= kCapPlaceholderClone;
    // Stored directly, so no capability change is propagated. It has to precede SetSwitches below,
    // which drops the bypass or off bit when the capabilities forbid it.
    copy->capabilities_.store(caps);
    // Restored before the next line reads the switches, so the copy gets 0x40 if either effect had
    // it.
    switches_.fetch_or(mark);
    copy->SetSwitches(GetSwitches() | copyMark, false);
    const uint32_t flagsNow = GetStateFlags();
    // The default flag is made equal in both directions. The modified and reset flags below are
    // only cleared when the source lacks them; they are not set on the copy here.
    if ((flagsNow & EFFECT_DEFAULT) != 0) copy->SetStateFlags(EFFECT_DEFAULT);
    else copy->ClearStateFlags(EFFECT_DEFAULT);
    if ((flagsNow & EFFECT_MODIFIED) == 0) copy->ClearStateFlags(EFFECT_MODIFIED);
    if ((flagsNow & EFFECT_WAS_RESETED) == 0) copy->ClearStateFlags(EFFECT_WAS_RESETED);
    copy->SetProperty(1, sampleRate_);
    int32_t buffers = 0;
    // Only a copy that reports no data buffers gets the source's number of them; one that already
    // made its own keeps it.
    if (copy->GetProperty(12, &buffers) == 0 && buffers == 0) copy->SetProperty(12, GetDataBufferCount());
    return copy;
}

int32_t CAudioEffect::Release(bool force) {
    const bool kept = (GetStateFlags() & EFFECT_KEEP_AFTER_CLOSE) != 0;
    int32_t count = refCount_.load();
    // Gives back any reference but the last without the lock. A failed exchange reloads count, so
    // the test runs on the fresh value: a count of 3 becomes 2 and 2 is returned.
    while (count > 1) {
        if (refCount_.compare_exchange_weak(count, count - 1)) return count - 1;
    }
    // A kept effect already at 0 was closed by an earlier call; without force there is nothing
    // more to do.
    if (kept && count <= 0 && !force) return 0;
    {
        // The enclosing scope must end before delete this, since unlocking touches lock_, a member
        // of the object.
        ScopedLock hold(this, kEffectLockRelease);
        SetStateFlags(EFFECT_RELEASING);
        // Play is stopped before the state test below. An unforced release of a kept effect skips
        // this and leaves its play flags alone.
        if (!(kept && !force) && (GetStateFlags() & (EFFECT_LOCAL_PLAYING | EFFECT_GLOBAL_PLAYING)) != 0) {
            GlobalPlayStop();
            ClearStateFlags(EFFECT_LOCAL_PLAYING | EFFECT_GLOBAL_PLAYING);
        }
        // Force does not waive this test: an effect that is not kept and not opened stays alive
        // with its last reference.
        if (!kept && GetState() != EFFECT_OPENED) {
            ClearStateFlags(EFFECT_RELEASING);
            return -1;
        }
        // A party that requested an interface still uses the effect: the
        // last reference stays.
        if (GetRequestCount() > 0) {
            ClearStateFlags(EFFECT_RELEASING);
            return refCount_.load();
        }
        SetState(EFFECT_CLOSED);
        // The object survives in the closed state with a count of 0. A later forced Release gets
        // past the early return above and can delete it.
        if (kept && !force) {
            refCount_.store(0);
            ClearStateFlags(EFFECT_RELEASING);
            return 0;
        }
    }
    delete this;
    return 0;
}

// --- States

uint32_t CAudioEffect::SetState(uint32_t state) {
    uint32_t low = state & 0xFF;
    // States above 10 are stored as unknown, and the return value shows what was really stored.
    if (low > 10) low = EFFECT_STATE_UNKNOWN;
    uint32_t word = stateWord_.load();
    // Replaces the low byte and keeps the flags. If another thread changes a flag meanwhile, the
    // exchange fails, word is reloaded and the new flag survives. Word 0x102 with state 3 becomes
    // 0x103.
    while (!stateWord_.compare_exchange_weak(word, (word & ~0xFFu) | low)) {
    }
    return low;
}

// The low byte of the mask is ignored, so a flag call cannot alter the state. The result is the
// whole new word, state byte included, unlike that of GetStateFlags.
uint32_t CAudioEffect::SetStateFlags(uint32_t mask) { return stateWord_.fetch_or(mask & ~0xFFu) | (mask & ~0xFFu); }

uint32_t CAudioEffect::ClearStateFlags(uint32_t mask) {
    return stateWord_.fetch_and(~(mask & ~0xFFu)) & ~(mask & ~0xFFu);
}

namespace {
// "Audio Effect " + level prefix + text + " " + context.
void TraceStateCheck(int level, const char* text, const char* context) {
    const char* prefix = level == 3 ? "ERROR:" : "PANIC:";
    AudioTrace("Audio Effect %s%s %s\n", prefix, text, context);
}
}  // namespace

// The level decides only about the trace, not the result: up to 2 is silent, 3 and 4 are traced as
// errors, higher ones as panics.
bool CAudioEffect::CheckState(uint32_t state, int level, bool negate, const char* context) {
    const uint32_t now = GetState();
    const bool ok = negate ? now != state : now == state;
    if (level == 4) level = 3;
    if (ok || level <= 2 || context == nullptr) return ok;
    // A kept effect is expected to be closed between uses, so the mismatch is returned but not
    // traced.
    if (now == EFFECT_CLOSED && (GetStateFlags() & EFFECT_KEEP_AFTER_CLOSE) != 0) return ok;
    char text[100];
    if (negate) {
        std::snprintf(text, sizeof text, "wrong state (%s) ", GetEffectStateName(now));
    } else {
        // The longest case, two unknown states, takes 95 characters and the terminator, which fits
        // the 100 bytes. Longer state names need a larger buffer.
        std::snprintf(text, sizeof text, "actual state=%s -- required state=%s ", GetEffectStateName(now),
                      GetEffectStateName(state));
    }
    TraceStateCheck(level, text, context);
    return ok;
}

// One set bit of the mask is enough to pass; with negate, every bit must be clear. Level 4 is
// silent here, whereas CheckState traces it as an error.
bool CAudioEffect::CheckStateFlag(uint32_t mask, int level, bool negate, const char* context) {
    const bool any = (GetStateFlags() & mask) != 0;
    const bool ok = negate ? !any : any;
    if (ok || level <= 2 || level == 4 || context == nullptr) return ok;
    if (GetState() == EFFECT_CLOSED && (GetStateFlags() & EFFECT_KEEP_AFTER_CLOSE) != 0) return ok;
    char text[100];
    std::snprintf(text, sizeof text, negate ? "state flag %s set " : "state flag %s not set ",
                  GetEffectStateFlagName(mask));
    TraceStateCheck(level, text, context);
    return ok;
}

bool CAudioEffect::TestAndClearModified(bool clear) {
    const bool set = (GetStateFlags() & EFFECT_MODIFIED) != 0;
    if (clear) ClearStateFlags(EFFECT_MODIFIED);
    return set;
}

bool CAudioEffect::TestAndClearReset(bool clear) {
    const bool set = (GetStateFlags() & EFFECT_WAS_RESETED) != 0;
    if (clear) ClearStateFlags(EFFECT_WAS_RESETED);
    return set;
}

// --- Switches and capabilities

uint32_t CAudioEffect::SetSwitches(uint32_t bits, bool notify) {
    // Held through the hooks and propagation below, which works because the lock is re-entrant.
    // bits replaces the whole switch word, so callers changing one bit must pass the others along.
    ScopedLock hold(this, kEffectLockSwitches);
    const uint32_t caps = GetCapabilities();
    // Forbidden bits are dropped silently; the returned word tells a caller what was accepted.
    if ((caps & kCapNoBypass) != 0) bits &= ~kSwitchBypass;
    if ((caps & kCapNoOff) != 0) bits &= ~kSwitchOff;
    const uint32_t old = switches_.exchange(bits);
    // Switching on or off during play starts or stops the effect's own hooks.
    if (((old ^ bits) & kSwitchOff) != 0) {
        const uint32_t flags = GetStateFlags();
        if ((bits & kSwitchOff) == 0) {
            // Global play has to be started before local play, with the latency determined in
            // between. Local play starts only if the effect is neither bypassed nor barred by
            // MayProcess.
            if ((flags & EFFECT_GLOBAL_PLAYING) != 0) StartUserGlobal();
            DetermineLatency(false);
            if ((flags & EFFECT_LOCAL_PLAYING) != 0 && !IsBypassed() && MayProcess()) StartUserLocal();
        } else {
            // Only local play stops; global play stays started while the effect is off.
            StopUserLocal();
        }
    }
    const uint32_t changed = (old ^ bits) & (kSwitchBypass | kSwitchOff);
    if (changed != 0) PropagateSwitchChange(this, changed);
    if (notify && old != bits) OnParameterChanged(-1);
    return bits;
}

bool CAudioEffect::SetOn(bool on, int32_t /*reserved*/, bool remember) {
    if (on) UserQueryA(1);
    // Records the setting before it is changed. kSwitchOffRemembered says that a record exists,
    // kSwitchRememberedOff holds the recorded value.
    if (remember && TestCapabilities(kCapRememberOff)) {
        AddSwitches(kSwitchOffRemembered, true);
        if (!IsOn()) AddSwitches(kSwitchRememberedOff, true);
        else RemoveSwitches(kSwitchRememberedOff, true);
    }
    {
        // RemoveSwitches and AddSwitches read the word before SetSwitches takes the lock. Holding
        // it here keeps that read and the write together against other lock holders.
        ScopedLock hold(this, kLockOnOff);
        if (on) RemoveSwitches(kSwitchOff, true);
        else AddSwitches(kSwitchOff, true);
    }
    SetStateFlags(EFFECT_MODIFIED);
    // False when the change did not take, for example when switching off an effect whose
    // capabilities include kCapNoOff.
    return IsOn() == on;
}

bool CAudioEffect::RestoreOn() {
    if (TestCapabilities(kCapRememberOff) && TestSwitches(kSwitchOffRemembered)) {
        // Example: an effect that is on gets SetOn(false, 0, true), which leaves the
        // remembered-off bit clear, so on is true here and the effect comes back on. Removing the
        // record makes a second call change nothing, and remember is false so that SetOn writes no
        // new record.
        const bool on = !TestSwitches(kSwitchRememberedOff);
        RemoveSwitches(kSwitchOffRemembered, false);
        SetOn(on, 0, false);
    }
    return IsOn();
}

bool CAudioEffect::SetBypass(bool bypass, int32_t /*reserved*/, bool remember) {
    if (remember && TestCapabilities(kCapRememberBypass)) {
        AddSwitches(kSwitchBypassRemembered, true);
        if (IsBypassed()) AddSwitches(kSwitchRememberedBypass, true);
        else RemoveSwitches(kSwitchRememberedBypass, true);
    }
    {
        ScopedLock hold(this, kLockBypass);
        // Unlike in SetOn, the switch itself changes without OnParameterChanged; the propagation
        // in SetSwitches still takes place.
        if (bypass) AddSwitches(kSwitchBypass, false);
        else RemoveSwitches(kSwitchBypass, false);
    }
    SetStateFlags(EFFECT_MODIFIED);
    return IsBypassed() == bypass;
}

// Returns the bypass setting now in force, not whether something was restored.
bool CAudioEffect::RestoreBypass() {
    if (TestCapabilities(kCapRememberBypass) && TestSwitches(kSwitchBypassRemembered)) {
        const bool bypass = TestSwitches(kSwitchRememberedBypass);
        RemoveSwitches(kSwitchBypassRemembered, false);
        SetBypass(bypass, 0, false);
    }
    return IsBypassed();
}

uint32_t CAudioEffect::AddCapabilities(uint32_t bits) {
    const uint32_t old = capabilities_.fetch_or(bits);
    const uint32_t now = old | bits;
    // Only a real change of visibility marks the effect as modified; adding a bit that is already
    // there does not.
    if (((old ^ now) & AFX_PROP_INVISIBLE) != 0) SetStateFlags(EFFECT_MODIFIED);
    // Skipped when nothing changed, but otherwise passes on all requested bits, including those
    // that were already set.
    if (old != now) PropagateCapabilityChange(this, bits, 1);
    return now;
}

uint32_t CAudioEffect::RemoveCapabilities(uint32_t bits) {
    const uint32_t old = capabilities_.fetch_and(~bits);
    const uint32_t now = old & ~bits;
    if (((old ^ now) & AFX_PROP_INVISIBLE) != 0) SetStateFlags(EFFECT_MODIFIED);
    if (old != now) PropagateCapabilityChange(this, bits, 0);
    return now;
}

// --- Properties

int32_t CAudioEffect::GetDataBufferCount() {
    return dataBuffers_ == nullptr ? 0 : static_cast<int32_t>(dataBuffers_->GetCount());
}

CAEDataBuffer* CAudioEffect::GetDataBuffer(int32_t index) {
    if (dataBuffers_ == nullptr || index < 0) return nullptr;
    // Saves the list's cursor, so that this lookup does not disturb a walk already under way. An
    // index past the end runs out of entries and gives null.
    dataBuffers_->PushCursor();
    CAEDataBuffer* b = dataBuffers_->FindFirst(true);
    for (int32_t i = 0; b != nullptr && i < index; ++i) b = dataBuffers_->FindNext(true);
    dataBuffers_->PopCursor();
    return b;
}

// Answers 0 when done, -1 for an unknown id, -3 for a negative buffer count and -8 for a value
// that is no format. A refused format is not ignored: the stored one becomes 0.
int32_t CAudioEffect::SetProperty(int32_t id, int32_t value) {
    switch (id) {
        case 1:
            sampleRate_ = value;
            return 0;
        case 4:
            if (!IsFormat(value)) {
                inputFormat_ = 0;
                return -8;
            }
            inputFormat_ = value;
            // Bit 0 of a format selects float and bit 1 stereo, so the capabilities can only widen
            // the input format, never narrow it. A refused input format leaves the processing
            // format as it was.
            processFormat_ = value | (TestCapabilities(AFX_PROPERTY_FORCE_FLOAT_CALC) ? 1 : 0) |
                             (TestCapabilities(AFX_PROPERTY_FORCE_STEREO_CALC) ? 2 : 0);
            return 0;
        case 5:
            outputFormat_ = IsFormat(value) ? value : 0;
            return IsFormat(value) ? 0 : -8;
        case 11:
            processFormat_ = IsFormat(value) ? value : 0;
            return IsFormat(value) ? 0 : -8;
        case 12: {
            if (value < 0) return -3;
            // Buffers are added and removed at the tail until the count fits, so those at the
            // front keep their place and contents.
            ScopedLock hold(this, kLockBuffers);
            if (dataBuffers_ == nullptr) MakeDataBufferList();
            while (dataBuffers_->GetCount() < static_cast<uint32_t>(value)) dataBuffers_->AddTail(new CAEDataBuffer(0));
            while (dataBuffers_->GetCount() > static_cast<uint32_t>(value)) delete dataBuffers_->RemoveTail();
            bufferCacheStale_ = true;
            return 0;
        }
        default:
            return -1;
    }
}

int32_t CAudioEffect::GetProperty(int32_t id, int32_t* out) {
    if (out == nullptr) return -3;
    switch (id) {
        case 1: *out = sampleRate_; return 0;
        case 2: *out = (processFormat_ & 2) != 0 ? 2 : 1; return 0;
        case 3: *out = (processFormat_ & 1) != 0 ? 2 : 1; return 0;
        case 4: *out = inputFormat_; return 0;
        case 5: *out = outputFormat_; return 0;
        case 11: *out = processFormat_; return 0;
        case 12: *out = GetDataBufferCount(); return 0;
        default: return -1;
    }
}

int32_t CAudioEffect::GetEffectInfo(AudioEffectInfo* out) {
    if (out == nullptr) return -3;
    std::memset(out, 0, sizeof *out);
    // The record borrows the name pointer; the text is not copied into it.
    out->name = GetName();
    out->effectType = effectType_;
    const uint32_t caps = GetCapabilities();
    out->asynchron = (caps & AFX_PROPERTY_SUPPORT_ASYNCHRON) != 0;
    out->synchron = (caps & AFX_PROPERTY_SUPPORT_SYNCHRON) != 0;
    out->propertyPage = (caps & AFX_HAS_PROPERTY_PAGE) != 0;
    out->switches = GetSwitches();
    out->state = static_cast<int32_t>(GetState());
    out->sampleRate = sampleRate_;
    GetProperty(2, &out->channels);
    out->dataBuffers = static_cast<uint8_t>(GetDataBufferCount());
    return 0;
}

bool CAudioEffect::IsPlayModeSupported(uint32_t mode, bool ignoreOwn) {
    // Only the mode bits 0xF0 count, and unless ignoreOwn is set, only those the effect's own
    // record also has. What is left must equal one of the four modes, so a request without mode
    // bits depends on none of them matching.
    uint32_t m = mode & 0xF0;
    if (!ignoreOwn) m &= initData_.playModes;
    return m == kPlayModeAsynchron || m == kPlayModeSynchron || m == kPlayModeLatency || m == kPlayModeOffset;
}

void CAudioEffect::SetInitData(const AudioEffectInitData* record) {
    if (record == nullptr) return;
    // keepWord belongs to this effect and survives the new record. sampleRate_ and the formats are
    // not touched either; they change through SetProperty.
    const int32_t keep = initData_.keepWord;
    initData_ = *record;
    initData_.keepWord = keep;
    if (initData_.host == nullptr) initData_.host = host_;
}

void CAudioEffect::CopyInitDataByte(const AudioEffectInitData* record) {
    if (record == nullptr) return;
    // Offset 22 is tied to the layout of AudioEffectInitData; moving or resizing a field before it
    // makes this copy a different byte.
    std::memcpy(reinterpret_cast<char*>(&initData_) + 22, reinterpret_cast<const char*>(record) + 22, 1);
}

void CAudioEffect::SetHost(CAudioHost* host) {
    host_ = host;
    // Lists made before a host was known get it now; a list that already has a user word keeps it.
    for (CMRList<AudioEffectPreset>* list : presetLists_) {
        if (list != nullptr && list->GetUserWord() == nullptr) list->SetUserWord(host);
    }
    if (parameterBuffers_ != nullptr && parameterBuffers_->GetUserWord() == nullptr) parameterBuffers_->SetUserWord(host);
}

// --- Identity

const char* CAudioEffect::GetName() { return GetAudioEffectTypeName(effectType_, false); }

// Sorts by fixed type numbers. The gaps between ranges count: 38 and 41 are in group 5, while 39
// and 40 fall through to 0.
int32_t CAudioEffect::GetEffectGroup() {
    const int32_t t = effectType_;
    if ((t >= 22 && t <= 38) || (t >= 41 && t <= 58) || t == 237 || t == 400 || t == 401) return 5;
    if ((t >= 61 && t <= 78) || (t >= 81 && t <= 98) || (t >= 121 && t <= 138) || (t >= 101 && t <= 118) ||
        (t >= 171 && t <= 188)) {
        return 3;
    }
    if (t == 203 || t == 353 || t == 363) return 10;
    if (t == 210) return 4;
    if (t == 239) return 15;
    return 0;
}

bool CAudioEffect::GetSettingsName(char* buffer, int32_t size, int32_t group) {
    if (buffer == nullptr || size <= 0) return false;
    std::string name = GetName() != nullptr ? GetName() : "";
    // Cuts a space and one last character off a placeholder's name: "Echo 2" becomes "Echo", and
    // group 3 then makes it "Echo_G03". A two-digit ending is not cut.
    if (GetEffectKind() == kEffectKindPlaceholder && name.size() >= 2 && name[name.size() - 2] == ' ') {
        name.resize(name.size() - 2);
    }
    if (group >= 0) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_G%02d", group);
        name += suffix;
    }
    CopyStringTerminated(buffer, name.c_str(), static_cast<size_t>(size));
    return buffer[0] != '\0';
}

const char* CAudioEffect::GetDefaultPresetName() {
    char target[64];
    GetPresetTranslationFromResourceStringID(effectType_, 0, GetName(), target, nullptr);
    NameBuffers& names = Names();
    // Kept in the effect because target dies with this call. The returned pointer holds until the
    // next call overwrites the text or the effect is destroyed.
    names.defaultPresetName = target;
    return names.defaultPresetName.c_str();
}

// --- Settings files

int32_t CAudioEffect::ReadRiffSettings(void* riff) { return EffectSettingsFileServices().ReadRiffSettings(this, riff); }

int32_t CAudioEffect::WriteRiffSettings(void* riff) {
    if (TestCapabilities(kCapNoRiffSettings)) return 1;
    return EffectSettingsFileServices().WriteRiffSettings(this, riff);
}

int32_t CAudioEffect::LoadNamedSettings(const char* file, int32_t group, void* /*project*/) {
    char name[260];
    if (!GetSettingsName(name, sizeof name, group)) return 0;
    // Set only around the load, so that code called during it can tell loading from a user's
    // change; it is cleared whatever the result.
    SetStateFlags(EFFECT_LOADING_SETTINGS);
    const int32_t result = EffectSettingsFileServices().LoadIniSettings(this, file, name);
    ClearStateFlags(EFFECT_LOADING_SETTINGS);
    return result;
}

int32_t CAudioEffect::SaveNamedSettings(const char* file, int32_t group, void* /*project*/) {
    char name[260];
    if (!GetSettingsName(name, sizeof name, group)) return 0;
    return EffectSettingsFileServices().SaveIniSettings(this, file, name);
}

int32_t CAudioEffect::ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t /*flag*/) {
    // The base has no extra data of its own: it refuses a missing or empty block and accepts any
    // other without reading it.
    return data == nullptr || bytes == 0 ? -3 : 0;
}

int32_t CAudioEffect::ApplySettingsOnce(int32_t arg) {
    AddCapabilities(AFX_HAS_PROPERTY_PAGE);
    const int32_t result = UserSettingsHook(arg);
    // The base hook answers -1, so the 0x400 switch is set only for effects that override it and
    // answer 1 or 2.
    if (result == 1 || result == 2) AddSwitches(0x400, false);
    return result;
}

int32_t CAudioEffect::FirstByteOf(const char* text) {
    // Read as unsigned, so a byte such as 0xE9 gives 233 and not a negative number.
    return text == nullptr ? 0 : static_cast<unsigned char>(text[0]);
}

intptr_t CAudioEffect::QueryMisc(int32_t code) {
    switch (code) {
        case 8: return UserQueryE(0);
        case 10: return UserQueryF(0);
        default: return 0;  // 11, 12: no backup record exists yet
    }
}

// Effect type families are matched by the chains, which are not built yet:
// the filter matches this effect's own type and 4 (any effect).
IAudioEffect* CAudioEffect::FindFirstEff(int32_t filter, uint32_t flags) {
    if (filter != 4 && filter != effectType_) return nullptr;
    if ((flags & 8) != 0 && TestCapabilities(AFX_PROP_INVISIBLE)) return nullptr;
    return this;
}

int32_t CAudioEffect::GetPreferredBlockSize() {
    // The format sits in the top byte of formatBytes; 0 there means none was given, and the
    // processing format is used.
    int32_t format = (initData_.formatBytes >> 24) & 0xFF;
    if (format != 0) {
        const bool mono = TestSwitches(0x2000) && (initData_.ownerValue == 3 || (initData_.monoRequest & 0xFF) != 0);
        // Clearing bit 1 turns stereo into mono and leaves the sample type alone.
        if (mono) format &= ~2;
    } else {
        format = processFormat_;
    }
    const int32_t frame = FormatFrameBytes(format);
    // Whole frames only: 4098 bytes at 4 bytes a frame give 1024. An unusable frame size or block
    // limit gives 0 and leads to the host's value below.
    const int32_t frames = frame > 0 && initData_.maxBlockBytes >= 1 ? initData_.maxBlockBytes / frame : 0;
    if (frames > 0) return frames;
    return std::max(0, host_ != nullptr ? host_->GetPlayBufferBytes() : 0);
}

// --- Interfaces and graphic contexts

int32_t CAudioEffect::QueryEffectInterface(int32_t id, void** out) {
    if (out == nullptr) return -3;
    CAFXInterface* found = nullptr;
    // The pointer handed out depends on IsInterfaceOwner: the effect itself as CAudioEffect, or
    // the interface found. Since it travels as void*, the caller must cast back to exactly that
    // type; with two base classes, another one could give a wrong address.
    const int32_t result = RequestInterface(this, id, &found);
    *out = found == nullptr ? nullptr : (IsInterfaceOwner() ? static_cast<void*>(this) : static_cast<void*>(found));
    return result;
}

// The argument is not looked at: a release gives back a request made on this effect, whichever
// pointer is passed.
int32_t CAudioEffect::ReleaseEffectInterface(void*) { return ReleaseInterface(); }

int32_t CAudioEffect::ForwardInterfaceCall(int32_t) { return ActivateGraphicContexts(); }

int32_t CAudioEffect::CallInterfaceWithRecord(int32_t contextId, void* deviceContext, int32_t left, int32_t top,
                                              int32_t right, int32_t bottom, int32_t extra) {
    if (deviceContext == nullptr) return -21;
    const AfxRect rect{left, top, right, bottom};
    return DrawGraphicContext(contextId, deviceContext, &rect, extra);
}
