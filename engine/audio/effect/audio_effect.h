#pragma once
// `CAudioEffect`: the base of every audio effect. It holds the effect's state
// machine with its flags, switches and capabilities, buffer formats and
// properties, the reference count, the scalar parameters, the parameter
// buffers, two preset lists and the parameter snapshot. Derived effects
// register their parameters in RegisterParameters, react in
// OnParameterChanged and add presets with AddPreset.
//
// It implements every operation of IAudioEffect. Not built yet (later steps;
// their operations answer "not done" in audio_effect_stand_ins.cpp): the play
// cycle (DoEffect and its starts and stops), chains, backups, latency and
// settings files. Its second base holds the effect's interfaces and graphic
// contexts; an effect with outstanding interface requests outlives its release.
//
// Locking: one re-entrant lock per effect (Lock/Unlock, the lock id marks the
// caller for diagnostics only). Entries of the parameter array are added and
// removed under it, and every lookup in the array takes it, so a reader on the
// audio thread never sees an entry go away under it; values are atomic.
// Lock order: audio engine output lock -> chain effect lock -> member effect
// lock -> list lock.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/memory/ae_data_buffer.h"
#include "engine/audio/effect/afx_interface.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/parameters/audio_parameter_buffer.h"
#include "engine/audio/effect/channel_buffer_set.h"
#include "engine/audio/effect/fill_context.h"
#include "engine/audio/effect/owner_data.h"
#include "engine/audio/parameters/effect_parameter.h"
#include "engine/audio/memory/mr_list.h"
#include "core/system/program_lock.h"
#include "platform/base/lock.h"

class CAudioHost;

// Common parameter ids, reserved for the framework.
inline constexpr int32_t kCommonParamFirst = 16385;
inline constexpr int32_t kCommonParamLast = 16648;

struct AudioEffectPreset {
    std::string name;  // at most 64 characters, marks removed
    std::vector<float> values;
    std::vector<int32_t> ids;
    int16_t count = 0;
    uint8_t underscoreMark = 0;
    uint8_t dashMark = 0;
};

// The record GetEffectInfo fills.
struct AudioEffectInfo {
    const char* name;
    int32_t effectType;
    uint8_t asynchron, synchron, propertyPage;
    uint32_t switches;
    int32_t state;
    int32_t sampleRate;
    int32_t channels;
    int32_t zero;
    uint8_t dataBuffers;
};

class CAudioEffect : public IAudioEffect, public CAFXGraphicContextInterface {
public:
    CAudioEffect(uint32_t switches, uint32_t capabilities, const AudioEffectInitData* initData);
    ~CAudioEffect() override;
    CAudioEffect(const CAudioEffect&) = delete;
    CAudioEffect& operator=(const CAudioEffect&) = delete;

    // --- Reference counting and cloning
    // Flag 4: a copy made through the factory (null without factory or when
    // not EFFECT_OPENED); otherwise one more reference to this effect.
    CAudioEffect* AddRefOrClone(uint32_t flags) override;
    CAudioEffect* AddRefIf(bool flag) override { return flag ? AddRefOrClone(0) : this; }
    // The count left; 0 when the effect was closed (and deleted unless kept);
    // -1 when the last reference meets an effect not in EFFECT_OPENED.
    int32_t Release(bool force) override;
    int32_t GetRefCount() override { return refCount_.load(); }

    // --- States and flags
    uint32_t SetState(uint32_t state) override;
    uint32_t GetState() override { return stateWord_.load() & 0xFF; }
    uint32_t GetStateFlags() override { return stateWord_.load() & ~0xFFu; }
    uint32_t SetStateFlags(uint32_t mask) override;
    uint32_t ClearStateFlags(uint32_t mask) override;
    bool CheckState(uint32_t state, int32_t level, bool negate, const char* context) override;
    bool CheckStateFlag(uint32_t mask, int32_t level, bool negate, const char* context) override;
    bool TestAndClearModified(bool clear) override;
    bool TestAndClearReset(bool clear) override;

    // --- Switches and capabilities
    uint32_t SetSwitches(uint32_t bits, bool notify) override;
    uint32_t GetSwitches() override { return switches_.load(); }
    uint32_t AddSwitches(uint32_t bits, bool notify) override { return SetSwitches(GetSwitches() | bits, notify); }
    uint32_t RemoveSwitches(uint32_t bits, bool notify) override { return SetSwitches(GetSwitches() & ~bits, notify); }
    bool TestSwitches(uint32_t bits) override { return (GetSwitches() & bits) != 0; }
    bool IsOn() override { return (GetSwitches() & kSwitchOff) == 0; }
    bool IsSwitchedOn() override { return IsOn(); }
    bool IsBypassed() override { return (GetSwitches() & kSwitchBypass) != 0; }
    bool SetOn(bool on, int32_t reserved, bool remember) override;
    bool RestoreOn() override;
    bool SetBypass(bool bypass, int32_t reserved, bool remember) override;
    bool RestoreBypass() override;
    uint32_t AddCapabilities(uint32_t bits) override;
    uint32_t RemoveCapabilities(uint32_t bits) override;
    bool TestCapabilities(uint32_t bits) override { return (capabilities_.load() & bits) != 0; }
    uint32_t GetCapabilities() override { return capabilities_.load(); }
    bool MayProcess() override { return true; }

    // --- Properties, formats, information
    int32_t SetProperty(int32_t id, int32_t value) override;
    int32_t GetProperty(int32_t id, int32_t* out) override;
    int32_t GetEffectInfo(AudioEffectInfo* out) override;
    bool IsPlayModeSupported(uint32_t mode, bool ignoreOwn) override;
    const AudioEffectInitData* GetInitData() override { return &initData_; }
    void SetInitData(const AudioEffectInitData* record) override;
    void CopyInitDataByte(const AudioEffectInitData* record) override;
    int32_t GetOption() override { return initData_.option; }
    void SetOption(int32_t v) override { initData_.option = v; }
    int32_t GetOwnerValue() override { return initData_.ownerValue; }
    int32_t GetUserValue() override { return userValue_; }
    void SetUserValue(int32_t v) override { userValue_ = v; }
    int32_t GetUserValue2() override { return userValue2_; }
    void SetUserValue2(int32_t v) override { userValue2_ = v; }
    CAudioHost* GetHost() override { return host_; }
    void SetHost(CAudioHost* host) override;
    bool IsInterfaceOwner() override { return false; }
    int32_t GetDataBufferCount();
    CAEDataBuffer* GetDataBuffer(int32_t index);
    int32_t GetPreferredBlockSize() override;

    // --- Identity
    const char* GetName() override;
    int32_t GetEffectType() override { return effectType_; }
    void SetEffectType(int32_t type, int32_t /*reserved*/) override { effectType_ = type; }
    int32_t GetEffectKind() override { return kEffectKindPlain; }
    int32_t GetEffectGroup() override;
    bool GetSettingsName(char* buffer, int32_t size, int32_t group) override;
    const char* GetDefaultPresetName() override;
    int32_t GetInterfaceVersion() override { return 8001; }
    int32_t FirstByteOf(const char* text) override;
    intptr_t QueryMisc(int32_t code) override;
    IAudioEffect* FindFirstEff(int32_t filter, uint32_t flags) override;

    // --- Lock
    bool Lock(int32_t lockId, bool wait, const char* file = __builtin_FILE(), int line = __builtin_LINE()) override;
    bool Unlock(int32_t lockId) override;
    bool LockChain() override { return Lock(23, false); }
    bool UnlockChain() override { return Unlock(24); }
    // No playback reports through the host yet: 1000 at once.
    int32_t WaitWhileCalculating() override { return 1000; }
    int32_t ApplySettingsOnce(int32_t arg) override;

    // --- Parameters
    int32_t AddParameter(int32_t id, const char* name, float min, float max, float def, uint32_t flags);
    int32_t InternalAddParameter(int32_t id, const char* name, float min, float max, float def, uint32_t flags);
    // Room for count parameters in all, so that adding a known number of them
    // grows the list once.
    void ReserveParameters(int32_t count);
    int32_t RemoveParameter(int32_t id) override;
    int32_t GetParameterCount() override;
    int32_t GetParameterId(int32_t index) override;
    int32_t GetParameterIdByIndex(int32_t index);
    // The entry's name; "" when not found; null when the effect has no parameters.
    const char* GetParameterName(int32_t id) override;
    const char* GetParameterNameByIndex(int32_t index) override;
    int32_t GetParameterRange(int32_t id, float* min, float* max, float* def) override;
    int32_t GetParameterRangeByIndex(int32_t index, float* min, float* max, float* def) override;
    int32_t SetParameterRange(int32_t id, float min, float max, float def);
    int32_t SetParameterRangeByIndex(int32_t index, float min, float max, float def);
    float GetParameterValue(int32_t id) override;
    float GetParameterValueByIndex(int32_t index) override;
    int32_t SetParameterValue(int32_t id, float value, bool announce, bool clamp) override;
    void SetParameterValueByIndex(int32_t index, float value, bool announce, bool clamp) override;
    bool TestParameterFlags(int32_t id, uint32_t mask) override;
    bool TestParameterFlagsByIndex(int32_t index, uint32_t mask) override;
    int32_t GetParameterLinkValue(int32_t id);
    int32_t GetParameterLinkValueByIndex(int32_t index);
    void SetParameterLinkValue(int32_t id, int32_t value);
    void SetParameterLinkValueByIndex(int32_t index, int32_t value);
    // SetParameterValue for the entry at index: the change passes on to the
    // linked objects under the entry's id. 0 for an index outside the list.
    int32_t SetParameterValueByIndexAndPropagate(int32_t index, float value, bool announce, bool clamp);
    // Counts the additions and removals of parameters, so that an index of
    // the list can tell it is out of date.
    uint32_t ParameterListVersion();
    // For a caller that holds the effect's lock across many questions (the
    // settings files' readers and writers): the list cannot change while it
    // is held, so these read it without entering the lock again. Only inside
    // such a hold (a debug build checks); an entry's values are atomic.
    int32_t HeldParameterCount() const {
        assert(lock_.IsHeldByCurrentThread());
        return static_cast<int32_t>(parameters_.size());
    }
    // Null outside the list.
    const AudioEffectParameter* HeldParameterAt(int32_t index) const {
        assert(lock_.IsHeldByCurrentThread());
        return index >= 0 && static_cast<size_t>(index) < parameters_.size()
                   ? parameters_[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    uint32_t HeldParameterListVersion() const {
        assert(lock_.IsHeldByCurrentThread());
        return parameterListVersion_;
    }
    void ResetParametersToDefault() override;
    void ResetToDefaults() override;
    void NotifyAllParametersChanged() override { OnParameterChanged(-2); }
    void NotifyParametersReloaded() override { OnParameterChanged(-3); }
    bool CommonParamsActive() const { return commonParamsActive_.load(); }
    bool VolumeOverride() const { return volumeOverride_.load(); }
    // The base keeps no aux values: the marker says "none" (-1).
    const int32_t* SetAuxValue(int32_t index, float value) override;
    float GetAuxValue(int32_t index) override;
    int32_t GetAuxValueRange(int32_t index, float* min, float* max, float* def) override;

    // --- Parameter buffers
    int32_t AddFloatParameterBuffer(int32_t id, const char* name, int32_t count, const float* init,
                                    int32_t initCount, uint32_t flags);
    int32_t AddByteParameterBuffer(int32_t id, const char* name, int32_t count, const void* init,
                                   int32_t initCount, uint32_t flags);
    // 9 when the id exists (the existing one stays; the caller keeps the
    // new one), -2 without buffer; 0 when the list took it over.
    int32_t AddParameterBuffer(int32_t id, CAudioParameterBuffer* buffer);
    // Key -10 the first, -9 the next, -8 the one at the cursor, else by id;
    // the use count goes up. Null when none.
    CAudioParameterBuffer* FindParameterBuffer(int32_t key);
    char* GetParameterBufferData(int32_t key, int32_t* outBytes, int32_t maxBytes, int32_t* outId, char* nameOut,
                                 int32_t nameSize) override;
    int32_t ReleaseParameterBufferData(int32_t id) override;
    int32_t SetParameterBufferData(int32_t id, const void* data, int32_t bytes, bool announce) override;
    int32_t SetParameterBufferDataEx(int32_t id, const void* data, int32_t bytes, int32_t, int32_t,
                                     int32_t) override {
        return SetParameterBufferData(id, data, bytes, true);
    }
    int32_t SetParameterBufferString(const char* text, int32_t id, int32_t option) override;
    int32_t GetParameterBufferString(char* target, int32_t id, int32_t size) override;
    int32_t GetParameterBufferBytes(int32_t id) override;
    int32_t GetParameterBufferCount(int32_t id) override;
    int32_t ResizeParameterBuffer(int32_t id, int32_t bytes) override;
    bool ParameterBufferHasNonZero(int32_t id);
    bool TestParameterBufferFlags(int32_t id, uint32_t mask) override;
    void LockParameterBuffers() override;
    void UnlockParameterBuffers() override;
    void ResetParameterBuffers() override;
    CAudioParameterBuffer* LockParameterBuffer48(bool exclusive) override;
    bool ClearParameterBuffer48() override;
    void UnlockParameterBuffer48(CAudioParameterBuffer* data) override;
    int32_t CopyParameterBuffersFrom(IAudioEffect* source, int32_t key, int32_t reserved) override;
    int32_t ExportParameterBuffers(IAudioEffect* target) override;

    // --- Presets (list 0 or 1)
    void SetPresetTolerance(float t) override {
        if (t > 0 && t < 1) presetTolerance_ = t;
    }
    int32_t AddPreset(const char* name, const float* values, const int32_t* ids, int32_t count, int32_t list);
    int32_t AddPresetAllParameters(const char* name, const float* values, int32_t count, int32_t list);
    int32_t InsertPreset(int32_t position, const char* name, const float* values, const int32_t* ids,
                         int32_t count, int32_t list);
    void DeletePresets(int32_t list);
    int32_t GetPresetCount(int32_t list) override;
    AudioEffectPreset* GetPreset(int32_t index, int32_t list);
    bool HasPreset(int32_t index, int32_t list) override { return GetPreset(index, list) != nullptr; }
    bool HasPresetList(int32_t list) override;
    void ApplyPreset(int32_t index, int32_t reserved, int32_t list) override;
    AudioEffectPreset* FindMatchingPreset(int32_t* outIndex, int32_t list);
    int32_t FindMatchingPresetIndex(int32_t list) override;
    int32_t FindMatchingPresetExcept(const int32_t* ids, int32_t count, int32_t list) override;
    int32_t FindMatchingPresetAmong(const int32_t* ids, int32_t count, int32_t list) override;
    // Names: an empty text when nothing is found.
    const char* GetPresetName(int32_t index, int32_t list) override;
    const char* GetFirstPresetName(bool* dashMark, int32_t list) override;
    const char* GetNextPresetName(bool* underscoreMark, bool* dashMark, int32_t list) override;
    const char* GetMatchingPresetName(int32_t* outIndex, int32_t list) override;
    const char* GetPresetDisplayName(int32_t index, int32_t list) override;
    const char* GetFirstPresetDisplayName(bool* dashMark, int32_t list) override;
    const char* GetNextPresetDisplayName(bool* underscoreMark, bool* dashMark, int32_t list) override;
    const char* GetMatchingPresetDisplayName(int32_t* outIndex, int32_t list) override;
    // The translation into slot 0 or 1 (other slots: empty).
    const char* TranslatePresetName(int32_t presetIndex, const char* name, bool* flagOut, int32_t slot);
    // 0, or -1 for effect types without preset translations.
    static int32_t GetPresetTranslationFromResourceStringID(int32_t effectType, int32_t presetIndex,
                                                            const char* name, char* target, bool* flagOut);
    static std::unique_ptr<AudioEffectPreset> CreatePresetRecord(const char* name, const float* values,
                                                                 const int32_t* ids, int32_t count);

    // --- Parameter snapshot: n, type, switches, N, 2N, N (index, value) pairs,
    // then optional extra data (byte count, bytes in whole words).
    const uint32_t* GetParameterSnapshot(int32_t* outWords) override;
    void FreeParameterSnapshot() override { snapshot_.clear(); }
    // wordCount bounds the block; a snapshot of another type or parameter
    // count is refused as a whole (-2), as is one shorter than it claims.
    int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount) override;

    // --- Settings files (not built yet: -1 / 0)
    int32_t ReadRiffSettings(void* riff) override;
    int32_t WriteRiffSettings(void* riff) override;
    int32_t LoadNamedSettings(const char* file, int32_t group, void* project) override;
    int32_t SaveNamedSettings(const char* file, int32_t group, void* project) override;

    // --- Interfaces and graphic contexts (the second base)
    int32_t QueryEffectInterface(int32_t id, void** out) override;
    int32_t ReleaseEffectInterface(void* effectInterface) override;
    int32_t ForwardInterfaceCall(int32_t arg) override;
    // -21 without a device context.
    int32_t CallInterfaceWithRecord(int32_t contextId, void* deviceContext, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom, int32_t extra) override;

    // --- The play cycle (audio_effect_play.cpp)
    int64_t GetPosition(int32_t kind) override;
    bool IsLatencyTouched() override { return latencyTouched_; }
    void* GetFillContext() override { return fillContext_; }
    int32_t GetOwnerWordA() override { return 0; }
    int32_t GetOwnerWordB() override { return 0; }
    IAudioEffect* GetCompoundEffect() override { return nullptr; }
    // Chains answer for their members; a plain effect has none (-7).
    int32_t OnSubEffectRequest(void*) override { return -7; }
    // --- List operations: a plain effect holds no members (chains override them).
    int32_t AddEffect(IAudioEffect*) override { return -21; }
    int32_t AddEffectByType(int32_t, IAudioEffect*, bool) override { return -21; }
    int32_t AddEffectAtPosition(IAudioEffect*, IAudioEffect*, bool) override { return -21; }
    int32_t RemoveEffect(IAudioEffect*, bool) override { return -21; }
    int32_t RemoveEffectsByType(const int32_t*, int32_t, bool) override { return -21; }
    int32_t RemoveAllEffects() override { return -21; }
    int32_t ReduceToEffectTypes(const int32_t*, int32_t) override { return 0; }
    int32_t RemoveIdleEffects() override { return 0; }
    int32_t GetDefaultConfiguration(int32_t*, int32_t) override { return 0; }
    int32_t GetEffectCount() override { return 0; }
    IAudioEffect* GetEffectAt(int32_t) override { return nullptr; }
    IAudioEffect* FindNextEff(int32_t, uint32_t) override { return nullptr; }
    IAudioEffect* ReplaceEffect(IAudioEffect*, IAudioEffect*, bool, int32_t) override { return nullptr; }
    IAudioEffect* ReplaceEffectByType(IAudioEffect*, int32_t, bool, int32_t) override { return nullptr; }
    IAudioEffect* ReplaceEffectAt(int32_t, int32_t, bool, int32_t) override { return nullptr; }
    int32_t InterchangeTwoEffects(IAudioEffect*, IAudioEffect*) override { return -21; }
    int32_t SortToDefaultConfiguration(bool, IAudioEffect*) override { return -21; }
    int32_t SetDefaultConfiguration(const int32_t*, int32_t) override { return -21; }
    int32_t CallUserQueryE(int32_t arg) override { return UserQueryE(arg); }
    // Backups (audio_effect_backup.cpp): a working copy takes the effect's
    // place in its chain or at a location (an IAudioEffect* slot) and keeps
    // the effect as it was, to be put back or let go.
    bool HasBackup() override { return backup_.load() != nullptr; }
    IAudioEffect* GetBackedUpEffect() override;
    IAudioEffect* BackupInChain(IAudioEffect* chain) override;
    IAudioEffect* BackupAt(void* location) override;
    int32_t DiscardBackup() override;
    // 0 when the backed-up effect is back in place (the working copy then
    // gives up one reference to itself), -1 when not.
    int32_t RestoreAudioEffectBackup(void* location) override;
    IAudioEffect* GetBackedUpEffectLocked() override;
    int32_t DetermineLatency(bool force) override;
    int32_t UpdatePreviewOffset() override { return RefreshPreviewOffset(); }
    int32_t GetLatencyBytes(bool withoutExtra, bool withoutBuffer) override;
    IAudioEffect* FindEffectForOwnerKind(int32_t) override { return nullptr; }
    int32_t CopyEffectSettings(IAudioEffect* source) override;
    void* GetWorkBuffers() override { return nullptr; }
    int32_t PrepareWorkBuffers(int32_t, int32_t) override { return 0; }
    int32_t GlobalPlayStart(const AudioEffectInitData* initData) override;
    int32_t GlobalPlayStop() override;
    int32_t LocalPlayStart(uint32_t flags) override;
    int32_t LocalPlayStop() override;
    int32_t SetChainFormats(int32_t, int32_t) override { return -21; }
    int32_t GetDefaultFormat(int32_t property) override;
    bool DataBuffersDiffer() override;
    int32_t StartUserGlobal() override;
    int32_t StopUserGlobal() override;
    int32_t StartUserLocal() override;
    int32_t StopUserLocal() override;
    int32_t CallUserQueryG(int32_t a, int32_t b) override { return UserQueryG(a, b); }
    int32_t SetFillFunction(void* ownerData, int64_t startPosition, AudioFillCallback callback) override;
    int32_t SetFillPosition(IAudioEffect* source) override;
    int32_t CallUserQueryA(int32_t arg) override { return UserQueryA(arg); }
    int32_t GetBufferedBytes(int32_t channel) override;
    int32_t DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData, ChannelBufferSet* bufferSet,
                     int32_t extra) override;
    int32_t DoAsynchronEffect(void* data, int32_t bytes, void* ownerData, ChannelBufferSet* bufferSet) override;
    int32_t FillAudioBufferAsynchron(void* buffer, int32_t bytes, void* ownerData, int64_t startPosition,
                                     int32_t inputFormat, int32_t outputFormat, AudioFillCallback callback) override;
    int32_t CopyMarkers(TAEMarker* markers, int32_t count) override;
    int32_t GetLatency(bool recompute, bool allowNegative) override;
    int32_t GetLatencyWordA() override { return latencyWordA_; }
    int32_t GetLatencyWordB() override { return latencyWordB_; }
    int32_t RefreshPreviewOffset() override;
    void ResetLatency(bool force) override;
    int32_t RequestSettingsChange(uint32_t bits) override;
    int32_t UserSettingsChanged(uint32_t, uint32_t) override { return 0; }
    // Adds bits to the first change word; applied now unless global play runs.
    int32_t NotifySettingsChange(uint32_t bits);
    void SetExtraLatency(int32_t bytes) { extraLatency_ = bytes; }
    int32_t GetExtraLatency() const { return extraLatency_; }
    void SetBufferLatency(int32_t bytes) { bufferLatency_ = bytes; }
    int32_t GetPreviewOffset() const { return previewOffset_; }
    void SetPreviewOffset(int32_t samples) { previewOffset_ = samples; }
    // Data buffers: the list made on demand, surplus removed from the front.
    int32_t EnsureDataBuffers(int32_t count, int32_t bytes);
    void DestroyDataBuffers();
    int32_t GetBufferedFrames();
    int32_t ReturnUnusedInput(char* data, int32_t bytes);
    void RemoveFillFunction();
    int32_t PrepareRelease(int32_t) override { return 0; }
    void GetDrawRange(int32_t* first, int32_t* second) override;

    // Unused slots: constants, no work.
    int32_t Reserved007() override { return 0x20; }
    int32_t Reserved049() override { return 1; }
    bool Reserved114() override { return false; }
    bool Reserved118() override { return false; }
    int32_t Reserved120() override { return 0; }
    bool Reserved132() override { return false; }
    int32_t Reserved133() override { return 0; }
    int32_t Reserved134() override { return 0; }
    int32_t Reserved135() override { return 0; }
    int32_t Reserved156() override { return -2; }
    int32_t Reserved162() override { return 0; }
    int32_t Reserved163() override { return 0; }
    int32_t Reserved164() override { return 0; }
    int32_t Reserved165() override { return 0; }
    int32_t Reserved166() override { return 0; }
    int32_t Reserved167() override { return 0; }
    int32_t Reserved168() override { return 0; }
    int32_t Reserved169() override { return 0; }
    int32_t Reserved170() override { return 0; }
    int32_t Reserved171() override { return 0; }
    int32_t Reserved172() override { return 0; }
    int32_t Reserved173() override { return 0; }
    int32_t Reserved174() override { return 0; }
    int32_t Reserved175() override { return 0; }
    int32_t Reserved176() override { return 0; }
    int32_t Reserved177() override { return 0; }
    int32_t Reserved178() override { return 0; }
    int32_t Reserved179() override { return 0; }
    int32_t Reserved216() override { return 0; }
    int32_t Reserved218() override { return -1; }
    int32_t Reserved219() override { return -1; }
    int32_t Reserved220() override { return 0; }
    int32_t Reserved221() override { return 0; }
    int32_t Reserved222() override { return 0; }
    int32_t Reserved228() override { return -2; }
    int32_t Reserved230() override { return 0; }
    bool Reserved231() override { return false; }
    void Reserved232() override {}
    void Reserved233() override {}
    int32_t Reserved234() override { return -2; }
    int32_t Reserved235() override { return -2; }
    int32_t Reserved236() override { return 0; }
    int32_t Reserved237() override { return 0; }
    void Reserved238() override {}
    void Reserved239() override {}
    bool Reserved241() override { return false; }
    int32_t Reserved242() override { return 0; }
    int32_t Reserved247() override { return 0; }
    void Reserved248() override {}

    // --- Operations CAudioEffect adds: hooks of the effects
    virtual int32_t GetObjectBytes() { return static_cast<int32_t>(sizeof(CAudioEffect)); }
    // The play cycle's hooks: started and stopped at most once per run;
    // UserCalc computes in place (0 on success).
    virtual int32_t UserGlobalPlayStart() { return 0; }
    virtual int32_t UserGlobalPlayStop() { return 0; }
    virtual int32_t UserLocalPlayStart() { return 0; }
    virtual int32_t UserLocalPlayStop() { return 0; }
    virtual int32_t UserCalc(void* /*data*/, int32_t /*bytes*/, ChannelBufferSet* /*set*/) { return -1; }
    virtual int32_t UserAsynchronCalc(void* data, int32_t bytes, AEStretch* info, ChannelBufferSet* set);
    virtual int32_t UserGetPreviewOffsetInSamples() { return 0; }
    virtual int32_t UserQueryA(int32_t) { return 10; }
    virtual int32_t RegisterParameters() { return 0; }
    virtual int32_t UserQueryE(int32_t) { return 10; }
    virtual int32_t UserQueryF(int32_t) { return 10; }
    virtual int32_t UserQueryG(int32_t, int32_t) { return 10; }
    virtual void UserReset() {}
    virtual int32_t UserSettingsHook(int32_t) { return -1; }
    virtual int32_t OnBeforeParameterChange(int32_t, float) { return 0; }
    int32_t OnParameterChanged(int32_t) override { return 1; }
    int32_t UserCloneHook(int32_t, int32_t) override { return -1; }
    virtual int32_t GetExtraSnapshotData(const void** data) {
        if (data != nullptr) *data = nullptr;
        return 0;
    }
    virtual int32_t ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t flag);

protected:
    // An effect whose presets cost more to build than most of its users need
    // defers them: AddDeferredPresets runs once, when a preset list is first
    // asked for (never for an effect whose presets nobody reads).
    // `lists` holds a bit per list (1: list 0, 2: list 1) that the build fills.
    void DeferPresets(uint32_t lists) {
        deferredLists_ = lists;
        presetsDeferred_.store(true, std::memory_order_release);
    }
    bool PresetsDeferred() const { return presetsDeferred_.load(std::memory_order_acquire); }
    virtual void AddDeferredPresets() {}
    // What ApplyPreset does with a record's values.
    void ApplyPresetValues(int32_t index, const float* values, const int32_t* ids, int32_t count);
    // The entry of id (first match) or index; call under the effect lock.
    AudioEffectParameter* EntryById(int32_t id, int32_t* index = nullptr);
    AudioEffectParameter* EntryByIndex(int32_t index);
    // The effect's own input routine (its fill function), for chains that
    // serve their first member's requests.
    int32_t PullInput(void* data, int32_t bytes) { return FillFromCallback(data, bytes); }
    // Calls the fill function without a block, so that a producer hands over
    // what it still holds (markers with kFillStatusMarkers); -16 without one.
    int32_t FlushInput(bool markers);
    AudioFillContext* OwnFillContext() const { return fillContext_; }
    AudioOwnerData* CurrentOwnerData() const { return ownerData_; }
    // The calculation wrote this cycle's output into the caller's block itself.
    void MarkFilledDirectly() { filledDirectly_ = true; }
    // Swaps the owner data for one call; returns the one it replaced.
    AudioOwnerData* ExchangeOwnerData(AudioOwnerData* owner) {
        AudioOwnerData* old = ownerData_;
        ownerData_ = owner;
        return old;
    }

public:
    // The data buffers in channel order (at most one per channel slot).
    struct BufferArray {
        CAEDataBuffer* at[kMaxBufferSetChannels];
        int32_t count = 0;
    };

    // Holds the effect's lock for a scope, through Lock and Unlock.
    class ScopedLock {
    public:
        ScopedLock(CAudioEffect* effect, int32_t lockId, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE())
            : effect_(effect), id_(lockId) {
            effect_->Lock(id_, true, file, line);
        }
        ~ScopedLock() { effect_->Unlock(id_); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        CAudioEffect* effect_;
        int32_t id_;
    };

    // Holds the lock Lock takes for a scope, entered in place without the
    // calls: for the parameter questions, asked many times in one operation
    // and mostly nested in a holder's entry (each then costs a few
    // instructions). The play cycle and the other operations go through
    // Lock, which a derived effect may watch.
    class ParameterLockHold {
    public:
        explicit ParameterLockHold(CAudioEffect* effect, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE())
            : lock_(&effect->lock_) {
            EnterLock(lock_, file, line);
        }
        ~ParameterLockHold() { LeaveLock(lock_); }
        ParameterLockHold(const ParameterLockHold&) = delete;
        ParameterLockHold& operator=(const ParameterLockHold&) = delete;

    private:
        plat::RecursiveLock* lock_;
    };

private:
    // Makes a parameter buffer of class B and adds it; destroyed when not added.
    template <typename B, typename T>
    int32_t AddNewParameterBuffer(int32_t id, const char* name, int32_t count, const T* init, int32_t initCount,
                                  uint32_t flags);
    void RecomputeCommonParams();
    CMRList<AudioEffectPreset>* PresetList(int32_t list, bool create);
    void BuildDeferredPresets();
    void FreeDataBuffers();
    // The play cycle's own steps (audio_effect_play.cpp).
    const BufferArray& DataBuffers();
    int32_t ApplySettingsChanges();
    int32_t Fill(void* data, int32_t bytes, ChannelBufferSet* set);
    int32_t FillFromCallback(void* data, int32_t bytes);
    int32_t ReadDataBuffers(void* data, int32_t bytes, ChannelBufferSet* set);
    char* ProcessQueuedBuffers(int32_t bytes, bool rewind, ChannelBufferSet* set);
    void TakeFillMarkers(CAEDataBuffer* buffer, char* block);
    void FreeFillMarkers();
    void GiveMarkersToFillContext(CAEDataBuffer* buffer, char* block);
    bool QueueInput(CAEDataBuffer* buffer, const void* in, int32_t bytes, int32_t latency);
    int32_t DoEffectLatency(void* data, int32_t bytes, int32_t count, int32_t channels, ChannelBufferSet* set);
    int32_t DoEffectOffset(void* data, int32_t bytes, int32_t count, int32_t channels, ChannelBufferSet* set);
    int32_t RefillAfterUnderrun(int32_t latency, int32_t remaining);
    int32_t PassThroughWhileOff(void* data, ChannelBufferSet* set);
    void ConvertOutput(void* data, int32_t bytes, ChannelBufferSet* set);

    // The parameters' entries. Those added after ReserveParameters live side
    // by side in one block (made once, slots not reused after a removal); the
    // rest are allocated one by one. The block outlives the list.
    struct alignas(AudioEffectParameter) ParameterSlot {
        unsigned char bytes[sizeof(AudioEffectParameter)];
    };
    struct ParameterRelease {
        bool inBlock = false;
        void operator()(AudioEffectParameter* p) const {
            if (inBlock)
                p->~AudioEffectParameter();
            else
                delete p;
        }
    };
    // Where the names handed out by the preset name questions are kept: made
    // by the first such question, so that the many effects nobody asks carry
    // one pointer instead of three strings.
    struct NameBuffers {
        std::string presetNames[2];
        std::string defaultPresetName;
    };
    NameBuffers& Names();
    void MakeDataBufferList();
    // Backups.
    struct BackupRecord;
    IAudioEffect* BackupEffect(BackupRecord* record);
    static void DiscardRecord(CAudioEffect* owner, BackupRecord* record);

    // What Release, the destructor and a save read and write comes first,
    // side by side: an effect freed or saved long after it was made (one of
    // a file's thousands of chains) then misses the cache on its first five
    // lines instead of on all of them. The rest follows the lock.
    std::atomic<int32_t> refCount_{1};
    std::atomic<uint32_t> stateWord_;
    std::atomic<bool> volumeOverride_{false};
    std::atomic<bool> commonParamsActive_{false};
    std::atomic<bool> presetsDeferred_{false};
    std::atomic<bool> bufferCacheStale_{true};  // set by every change of the data buffer list
    std::atomic<uint32_t> switches_;
    std::atomic<uint32_t> capabilities_;
    int32_t effectType_ = 3;
    uint32_t parameterListVersion_ = 0;  // under the parameter lock
    // Holds of LockParameterBuffers that took the effect's lock and a walk
    // (changed only under the effect's lock).
    int32_t parameterBufferHolds_ = 0;
    std::atomic<BackupRecord*> backup_{nullptr};
    CMRList<CAEDataBuffer>* dataBuffers_ = nullptr;
    CMRList<CAEDataBuffer>* spareBuffers_ = nullptr;
    CMRList<CAudioParameterBuffer>* parameterBuffers_ = nullptr;
    CMRList<AudioEffectPreset>* presetLists_[2] = {nullptr, nullptr};
    int32_t currentPreset_[2] = {0, 0};
    std::atomic<NameBuffers*> names_{nullptr};
    // The data buffers' walk, kept between changes of their list: made with
    // the list (a play start, never in the calculation) and kept until the
    // effect dies, so a reference DataBuffers gave stays valid. An effect
    // never played has none, and carries one pointer instead of the array.
    std::unique_ptr<BufferArray> bufferCache_;
    AudioFillCallback fillCallback_ = nullptr;
    AudioFillContext* fillContext_ = nullptr;
    AudioOwnerData* ownerData_ = nullptr;
    AudioOwnerData* ownOwnerData_ = nullptr;  // the copy of a kind-5 record
    int64_t fillStartPosition_ = -1;
    std::vector<uint32_t> snapshot_;
    std::unique_ptr<ParameterSlot[]> parameterBlock_;
    std::vector<std::unique_ptr<AudioEffectParameter, ParameterRelease>> parameters_;
    int32_t parameterBlockSize_ = 0;
    int32_t parameterBlockUsed_ = 0;
    plat::RecursiveLock lock_;

    int32_t sampleRate_;
    int32_t userValue_ = 0;
    int32_t inputFormat_ = 0;
    int32_t processFormat_ = 0;
    int32_t outputFormat_ = 0;
    int32_t userValue2_ = 0;
    AudioEffectInitData initData_;
    uint32_t deferredLists_ = 0;
    float presetTolerance_ = 1.0e-6f;
    CAudioHost* host_;
    std::atomic<int32_t> displayBufferUsers_{0};
    int32_t auxMarker_[1] = {-1};
    // Play cycle.
    int64_t inputPosition_ = 0;
    int64_t outputPosition_ = 0;
    int32_t blockBytes_ = 0;
    bool filledDirectly_ = false;  // the fill function wrote the caller's block this cycle
    bool latencyTouched_ = false;
    int32_t latencySamples_ = -4;
    int32_t latencyBytes_ = -4;
    int32_t latencyWordA_ = -4;
    int32_t latencyWordB_ = -4;
    int32_t extraLatency_ = -4;
    int32_t bufferLatency_ = -4;
    int32_t previewOffset_ = 0;
    std::atomic<uint32_t> pendingChangesA_{0};
    std::atomic<uint32_t> pendingChangesB_{0};
    float auxValues_[2] = {0.0f, 0.0f};
};

// Puts a new effect into a slot (an effect pointer an owner holds) in place of
// the one there: the new effect takes the old one's formats and global play,
// the old one stops; with releaseOld it is released. Runs under the audio
// engine's output lock, as playback may be computing the old effect. False
// for a null slot, an empty slot or a null new effect.
bool ReplaceEffectInSlot(IAudioEffect** slot, IAudioEffect* replacement, bool releaseOld);

