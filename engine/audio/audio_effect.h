#pragma once
// `CAudioEffect`: the base of every audio effect. It holds the effect's state
// machine with its flags, switches and capabilities, buffer formats and
// properties, the reference count, the scalar parameters, the parameter
// buffers, two preset lists and the parameter snapshot. Derived effects
// register their parameters in RegisterParameters, react in
// OnParameterChanged and add presets with AddPreset.
//
// Not built yet (later steps): the play cycle (DoEffect and its starts and
// stops), chains, backups, settings files, the interface registry and the
// graphic contexts.
//
// Locking: one re-entrant lock per effect (Lock/Unlock, the lock id marks the
// caller for diagnostics only). Entries of the parameter array are added and
// removed under it, and every lookup in the array takes it, so a reader on the
// audio thread never sees an entry go away under it; values are atomic.
// Lock order: audio engine output lock -> chain effect lock -> member effect
// lock -> list lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ae_data_buffer.h"
#include "engine/audio/audio_effect_defs.h"
#include "engine/audio/audio_parameter_buffer.h"
#include "engine/audio/effect_parameter.h"
#include "engine/audio/mr_list.h"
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

class CAudioEffect {
public:
    CAudioEffect(uint32_t switches, uint32_t capabilities, const AudioEffectInitData* initData);
    virtual ~CAudioEffect();
    CAudioEffect(const CAudioEffect&) = delete;
    CAudioEffect& operator=(const CAudioEffect&) = delete;

    // --- Reference counting and cloning
    // Flag 4: a copy made through the factory (null without factory or when
    // not EFFECT_OPENED); otherwise one more reference to this effect.
    CAudioEffect* AddRefOrClone(uint32_t flags);
    CAudioEffect* AddRefIf(bool flag) { return flag ? AddRefOrClone(0) : this; }
    // The count left; 0 when the effect was closed (and deleted unless kept);
    // -1 when the last reference meets an effect not in EFFECT_OPENED.
    int32_t Release(bool force);
    int32_t GetRefCount() const { return refCount_.load(); }

    // --- States and flags
    uint32_t SetState(uint32_t state);
    uint32_t GetState() const { return stateWord_.load() & 0xFF; }
    uint32_t GetStateFlags() const { return stateWord_.load() & ~0xFFu; }
    uint32_t SetStateFlags(uint32_t mask);
    uint32_t ClearStateFlags(uint32_t mask);
    bool CheckState(uint32_t state, int level, bool negate, const char* context);
    bool CheckStateFlag(uint32_t mask, int level, bool negate, const char* context);
    bool TestAndClearModified(bool clear);
    bool TestAndClearReset(bool clear);

    // --- Switches and capabilities
    uint32_t SetSwitches(uint32_t bits, bool notify);
    uint32_t GetSwitches() const { return switches_.load(); }
    uint32_t AddSwitches(uint32_t bits, bool notify) { return SetSwitches(GetSwitches() | bits, notify); }
    uint32_t RemoveSwitches(uint32_t bits, bool notify) { return SetSwitches(GetSwitches() & ~bits, notify); }
    bool TestSwitches(uint32_t bits) const { return (GetSwitches() & bits) != 0; }
    bool IsOn() const { return (GetSwitches() & kSwitchOff) == 0; }
    bool IsBypassed() const { return (GetSwitches() & kSwitchBypass) != 0; }
    bool SetOn(bool on, int32_t reserved, bool remember);
    bool RestoreOn();
    bool SetBypass(bool bypass, int32_t reserved, bool remember);
    bool RestoreBypass();
    uint32_t AddCapabilities(uint32_t bits);
    uint32_t RemoveCapabilities(uint32_t bits);
    bool TestCapabilities(uint32_t bits) const { return (capabilities_.load() & bits) != 0; }
    uint32_t GetCapabilities() const { return capabilities_.load(); }

    // --- Properties, formats, information
    int32_t SetProperty(int32_t id, int32_t value);
    int32_t GetProperty(int32_t id, int32_t* out);
    int32_t GetEffectInfo(AudioEffectInfo* out);
    bool IsPlayModeSupported(uint32_t mode, bool ignoreOwn) const;
    const AudioEffectInitData* GetInitData() const { return &initData_; }
    void SetInitData(const AudioEffectInitData* record);
    void CopyInitDataByte(const AudioEffectInitData* record);
    int32_t GetOption() const { return initData_.option; }
    void SetOption(int32_t v) { initData_.option = v; }
    int32_t GetOwnerValue() const { return initData_.ownerValue; }
    int32_t GetUserValue() const { return userValue_; }
    void SetUserValue(int32_t v) { userValue_ = v; }
    int32_t GetUserValue2() const { return userValue2_; }
    void SetUserValue2(int32_t v) { userValue2_ = v; }
    CAudioHost* GetHost() const { return host_; }
    void SetHost(CAudioHost* host);
    int32_t GetDataBufferCount();
    CAEDataBuffer* GetDataBuffer(int32_t index);

    // --- Identity
    virtual const char* GetName();
    int32_t GetEffectType() const { return effectType_; }
    void SetEffectType(int32_t type, int32_t /*reserved*/) { effectType_ = type; }
    virtual int32_t GetEffectKind() const { return kEffectKindPlain; }
    int32_t GetEffectGroup() const;
    bool GetSettingsName(char* buffer, int32_t size, int32_t group);
    const char* GetDefaultPresetName();
    static int32_t GetInterfaceVersion() { return 8001; }

    // --- Lock
    bool Lock(int32_t lockId, bool wait, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    bool Unlock(int32_t lockId);

    // --- Parameters
    int32_t AddParameter(int32_t id, const char* name, float min, float max, float def, uint32_t flags);
    int32_t InternalAddParameter(int32_t id, const char* name, float min, float max, float def, uint32_t flags);
    int32_t RemoveParameter(int32_t id);
    int32_t GetParameterCount();
    int32_t GetParameterId(int32_t index);
    int32_t GetParameterIdByIndex(int32_t index);
    std::string GetParameterName(int32_t id);
    std::string GetParameterNameByIndex(int32_t index);
    int32_t GetParameterRange(int32_t id, float* min, float* max, float* def);
    int32_t GetParameterRangeByIndex(int32_t index, float* min, float* max, float* def);
    int32_t SetParameterRange(int32_t id, float min, float max, float def);
    int32_t SetParameterRangeByIndex(int32_t index, float min, float max, float def);
    float GetParameterValue(int32_t id);
    float GetParameterValueByIndex(int32_t index);
    int32_t SetParameterValue(int32_t id, float value, bool announce, bool clamp);
    void SetParameterValueByIndex(int32_t index, float value, bool announce, bool clamp);
    bool TestParameterFlags(int32_t id, uint32_t mask);
    bool TestParameterFlagsByIndex(int32_t index, uint32_t mask);
    int32_t GetParameterLinkValue(int32_t id);
    void SetParameterLinkValue(int32_t id, int32_t value);
    void ResetParametersToDefault();
    void ResetToDefaults();
    void NotifyAllParametersChanged() { OnParameterChanged(-2); }
    void NotifyParametersReloaded() { OnParameterChanged(-3); }
    bool CommonParamsActive() const { return commonParamsActive_.load(); }
    bool VolumeOverride() const { return volumeOverride_.load(); }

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
                                 int32_t nameSize);
    int32_t ReleaseParameterBufferData(int32_t id);
    int32_t SetParameterBufferData(int32_t id, const void* data, int32_t bytes, bool announce);
    int32_t SetParameterBufferString(const char* text, int32_t id, int32_t option);
    int32_t GetParameterBufferString(char* target, int32_t id, int32_t size);
    int32_t GetParameterBufferBytes(int32_t id);
    int32_t GetParameterBufferCount(int32_t id);
    int32_t ResizeParameterBuffer(int32_t id, int32_t bytes);
    bool ParameterBufferHasNonZero(int32_t id);
    bool TestParameterBufferFlags(int32_t id, uint32_t mask);
    void LockParameterBuffers();
    void UnlockParameterBuffers();
    void ResetParameterBuffers();

    // --- Presets (list 0 or 1)
    void SetPresetTolerance(float t) {
        if (t > 0 && t < 1) presetTolerance_ = t;
    }
    int32_t AddPreset(const char* name, const float* values, const int32_t* ids, int32_t count, int32_t list);
    int32_t AddPresetAllParameters(const char* name, const float* values, int32_t count, int32_t list);
    int32_t InsertPreset(int32_t position, const char* name, const float* values, const int32_t* ids,
                         int32_t count, int32_t list);
    void DeletePresets(int32_t list);
    int32_t GetPresetCount(int32_t list);
    AudioEffectPreset* GetPreset(int32_t index, int32_t list);
    bool HasPreset(int32_t index, int32_t list) { return GetPreset(index, list) != nullptr; }
    bool HasPresetList(int32_t list) const { return (list == 0 || list == 1) && presetLists_[list] != nullptr; }
    void ApplyPreset(int32_t index, int32_t reserved, int32_t list);
    AudioEffectPreset* FindMatchingPreset(int32_t* outIndex, int32_t list);
    int32_t FindMatchingPresetIndex(int32_t list);
    int32_t FindMatchingPresetExcept(const int32_t* ids, int32_t count, int32_t list);
    int32_t FindMatchingPresetAmong(const int32_t* ids, int32_t count, int32_t list);
    std::string GetPresetName(int32_t index, int32_t list);
    std::string GetFirstPresetName(bool* dashMark, int32_t list);
    std::string GetNextPresetName(bool* underscoreMark, bool* dashMark, int32_t list);
    std::string GetPresetDisplayName(int32_t index, int32_t list);
    std::string GetFirstPresetDisplayName(bool* dashMark, int32_t list);
    std::string GetNextPresetDisplayName(bool* underscoreMark, bool* dashMark, int32_t list);
    // The translation into slot 0 or 1 (other slots: empty).
    std::string TranslatePresetName(int32_t presetIndex, const char* name, bool* flagOut, int32_t slot);
    // 0, or -1 for effect types without preset translations.
    static int32_t GetPresetTranslationFromResourceStringID(int32_t effectType, int32_t presetIndex,
                                                            const char* name, char* target, bool* flagOut);
    static std::unique_ptr<AudioEffectPreset> CreatePresetRecord(const char* name, const float* values,
                                                                 const int32_t* ids, int32_t count);

    // --- Parameter snapshot: n, type, switches, N, 2N, N (index, value) pairs,
    // then optional extra data (byte count, bytes in whole words).
    const uint32_t* GetParameterSnapshot(int32_t* outWords);
    void FreeParameterSnapshot() { snapshot_.clear(); }
    // wordCount bounds the block; a snapshot of another type or parameter
    // count is refused as a whole (-2), as is one shorter than it claims.
    int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount);

    // --- Settings files (not built yet: -1 / 0)
    int32_t ReadRiffSettings(void* riff);
    int32_t WriteRiffSettings(void* riff);
    int32_t LoadNamedSettings(const char* file, int32_t group, void* project);
    int32_t SaveNamedSettings(const char* file, int32_t group, void* project);

    // --- Hooks of the effects
    virtual int32_t RegisterParameters() { return 0; }
    virtual int32_t OnBeforeParameterChange(int32_t, float) { return 0; }
    virtual int32_t OnParameterChanged(int32_t) { return 1; }
    virtual void UserReset() {}
    virtual int32_t UserQueryA(int32_t) { return 10; }
    virtual int32_t UserCloneHook(int32_t, int32_t) { return -1; }
    virtual int32_t GetExtraSnapshotData(const void** data) {
        if (data != nullptr) *data = nullptr;
        return 0;
    }
    virtual int32_t ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t flag);
    virtual bool MayProcess() { return true; }

protected:
    // The entry of id (first match) or index; call under the effect lock.
    AudioEffectParameter* EntryById(int32_t id, int32_t* index = nullptr);
    AudioEffectParameter* EntryByIndex(int32_t index);

public:
    // Holds the effect's lock for a scope.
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

private:
    // Makes a parameter buffer of class B and adds it; destroyed when not added.
    template <typename B, typename T>
    int32_t AddNewParameterBuffer(int32_t id, const char* name, int32_t count, const T* init, int32_t initCount,
                                  uint32_t flags);
    void RecomputeCommonParams();
    CMRList<AudioEffectPreset>* PresetList(int32_t list, bool create);
    void FreeDataBuffers();

    std::atomic<int32_t> refCount_{1};
    std::atomic<uint32_t> stateWord_;
    std::atomic<bool> volumeOverride_{false};
    std::atomic<bool> commonParamsActive_{false};
    std::atomic<uint32_t> switches_;
    int32_t sampleRate_;
    std::atomic<uint32_t> capabilities_;
    int32_t userValue_ = 0;
    int32_t effectType_ = 3;
    int32_t inputFormat_ = 0;
    int32_t processFormat_ = 0;
    int32_t outputFormat_ = 0;
    CMRList<CAEDataBuffer>* dataBuffers_ = nullptr;
    int32_t userValue2_ = 0;
    AudioEffectInitData initData_;
    plat::RecursiveLock lock_;
    std::vector<std::unique_ptr<AudioEffectParameter>> parameters_;
    CMRList<CAudioParameterBuffer>* parameterBuffers_ = nullptr;
    int32_t currentPreset_[2] = {0, 0};
    CMRList<AudioEffectPreset>* presetLists_[2] = {nullptr, nullptr};
    std::string presetNames_[2];
    std::string defaultPresetName_;
    float presetTolerance_ = 1.0e-6f;
    std::vector<uint32_t> snapshot_;
    CAudioHost* host_;
    std::string nameBuffer_;
};
