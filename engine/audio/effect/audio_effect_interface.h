/*
 * Callers, chains and plug-ins drive an effect through this table of pure virtual calls without
 * knowing its class. A chain answers to the same interface as its members, so one pointer type
 * serves for searching, replacing, backing up and playing. Settings go in through the init record,
 * parameters, buffers, properties and switches. Effects are shared by reference: AddRefOrClone
 * yields a further reference or a separate effect, and Release gives it back. The caller has to
 * pair Lock with Unlock and LockChain with UnlockChain, in the lock order stated below.
 */
#pragma once
// `IAudioEffect`: the one interface of every audio effect, built in or made by
// a DSP plug-in. Plug-ins compile against this header, so the order of the
// operations is fixed: new operations go to the end of `CAudioEffect`, never
// in here. Unnamed slots are kept as Reserved* so that later slots keep their
// places. Records passed through it keep their field order and fixed widths;
// pointer fields are pointer-sized (both sides are our own builds).
//
// Results: 0 or a positive count on success, negative codes on failure
// (-1 refused, -2 memory or missing object, -3 invalid argument, -4 wrong
// state, -7 nothing found, -8 invalid format, -21 a chain operation on a
// plain effect, ...). Nothing throws.
//
// Lock order: audio engine output lock -> chain effect lock -> member effect
// lock -> list lock.

#include <cstdint>

class CAudioHost;
class CAudioParameterBuffer;
struct AudioEffectInfo;
struct AudioEffectInitData;
struct ChannelBufferSet;
struct TAEMarker;

class IAudioEffect;
// The fill function of an asynchronous effect (see SetFillFunction).
using AudioFillCallback = int32_t (*)(void* context);

class IAudioEffect {
public:
    virtual ~IAudioEffect() = default;
    virtual int64_t GetPosition(int32_t kind) = 0;
    virtual bool IsLatencyTouched() = 0;
    virtual CAudioHost* GetHost() = 0;
    virtual void SetHost(CAudioHost* host) = 0;
    virtual bool IsInterfaceOwner() = 0;
    // The number in a Reserved name is its place in declaration order, counting the destructor as
    // 1: GetPosition is 2, IsInterfaceOwner 6, this one 7. A number that no longer fits its count
    // shows that an operation was added or lost above it.
    virtual int32_t Reserved007() = 0;
    // Gives back one reference and may end the object, so the caller must not touch the pointer
    // afterwards unless it holds another. The backup code leaves its locks on an effect before a
    // Release that could be the last.
    virtual int32_t Release(bool force) = 0;
    virtual void ResetToDefaults() = 0;
    virtual void ResetParametersToDefault() = 0;
    virtual void ResetParameterBuffers() = 0;
    virtual void* GetFillContext() = 0;
    virtual int32_t GetOwnerWordA() = 0;
    virtual int32_t GetOwnerWordB() = 0;
    virtual bool SetOn(bool on, int32_t reserved, bool remember) = 0;
    virtual bool RestoreOn() = 0;
    virtual bool IsOn() = 0;
    virtual bool SetBypass(bool bypass, int32_t reserved, bool remember) = 0;
    virtual bool RestoreBypass() = 0;
    virtual bool IsBypassed() = 0;

    virtual const char* GetName() = 0;
    virtual const char* GetDefaultPresetName() = 0;
    virtual bool GetSettingsName(char* buffer, int32_t size, int32_t group) = 0;
    virtual int32_t GetEffectType() = 0;
    virtual void SetEffectType(int32_t type, int32_t reserved) = 0;
    // Tested before chain work: BackupInChain goes on only for kEffectKindChain (2) and returns
    // null for a compound (3) or a grouper (4).
    virtual int32_t GetEffectKind() = 0;
    virtual const AudioEffectInitData* GetInitData() = 0;
    virtual int32_t GetOwnerValue() = 0;
    virtual int32_t GetOption() = 0;
    virtual bool IsPlayModeSupported(uint32_t mode, bool ignoreOwn) = 0;
    virtual void SetInitData(const AudioEffectInitData* record) = 0;
    virtual void CopyInitDataByte(const AudioEffectInitData* record) = 0;
    virtual void SetOption(int32_t value) = 0;
    virtual IAudioEffect* GetCompoundEffect() = 0;
    virtual int32_t OnSubEffectRequest(void* request) = 0;

    // Indexes run from 0 to count - 1. CopyEffectSettings uses one index on two effects of equal
    // type, so such effects have to list their parameters in the same order.
    virtual int32_t GetParameterCount() = 0;
    virtual const char* GetParameterName(int32_t id) = 0;
    virtual const char* GetParameterNameByIndex(int32_t index) = 0;
    virtual int32_t GetParameterRange(int32_t id, float* min, float* max, float* def) = 0;
    // A negative result marks an index without a usable parameter, which CopyEffectSettings skips.
    // SetParameterValueByIndex returns nothing, so this is where a caller can find out beforehand.
    virtual int32_t GetParameterRangeByIndex(int32_t index, float* min, float* max, float* def) = 0;
    virtual float GetParameterValue(int32_t id) = 0;
    virtual float GetParameterValueByIndex(int32_t index) = 0;
    virtual int32_t GetParameterId(int32_t index) = 0;
    virtual int32_t RemoveParameter(int32_t id) = 0;
    virtual bool TestParameterFlags(int32_t id, uint32_t mask) = 0;
    virtual bool TestParameterFlagsByIndex(int32_t index, uint32_t mask) = 0;
    virtual int32_t SetParameterValue(int32_t id, float value, bool announce, bool clamp) = 0;
    virtual void SetParameterValueByIndex(int32_t index, float value, bool announce, bool clamp) = 0;
    virtual int32_t Reserved049() = 0;
    virtual int32_t OnParameterChanged(int32_t id) = 0;

    virtual int32_t GetParameterBufferBytes(int32_t id) = 0;
    virtual int32_t GetParameterBufferCount(int32_t id) = 0;
    virtual int32_t ResizeParameterBuffer(int32_t id, int32_t bytes) = 0;
    virtual int32_t SetParameterBufferString(const char* text, int32_t id, int32_t option) = 0;
    virtual int32_t GetParameterBufferString(char* target, int32_t id, int32_t size) = 0;
    virtual void LockParameterBuffers() = 0;
    virtual void UnlockParameterBuffers() = 0;
    virtual char* GetParameterBufferData(int32_t key, int32_t* outBytes, int32_t maxBytes, int32_t* outId,
                                         char* nameOut, int32_t nameSize) = 0;
    virtual int32_t ReleaseParameterBufferData(int32_t id) = 0;
    virtual int32_t SetParameterBufferData(int32_t id, const void* data, int32_t bytes, bool announce) = 0;
    virtual int32_t SetParameterBufferDataEx(int32_t id, const void* data, int32_t bytes, int32_t a, int32_t b,
                                             int32_t c) = 0;
    virtual bool TestParameterBufferFlags(int32_t id, uint32_t mask) = 0;
    virtual CAudioParameterBuffer* LockParameterBuffer48(bool exclusive) = 0;
    virtual bool ClearParameterBuffer48() = 0;
    virtual void UnlockParameterBuffer48(CAudioParameterBuffer* data) = 0;
    virtual const int32_t* SetAuxValue(int32_t index, float value) = 0;
    virtual float GetAuxValue(int32_t index) = 0;
    virtual int32_t GetAuxValueRange(int32_t index, float* min, float* max, float* def) = 0;
    virtual void NotifyAllParametersChanged() = 0;
    virtual void NotifyParametersReloaded() = 0;

    virtual void SetPresetTolerance(float tolerance) = 0;
    virtual int32_t GetPresetCount(int32_t list) = 0;
    virtual int32_t FindMatchingPresetIndex(int32_t list) = 0;
    virtual const char* GetFirstPresetName(bool* dashMark, int32_t list) = 0;
    virtual const char* GetNextPresetName(bool* underscoreMark, bool* dashMark, int32_t list) = 0;
    virtual const char* GetPresetName(int32_t index, int32_t list) = 0;
    virtual const char* GetMatchingPresetName(int32_t* outIndex, int32_t list) = 0;
    virtual const char* GetFirstPresetDisplayName(bool* dashMark, int32_t list) = 0;
    virtual const char* GetNextPresetDisplayName(bool* underscoreMark, bool* dashMark, int32_t list) = 0;
    virtual const char* GetPresetDisplayName(int32_t index, int32_t list) = 0;
    virtual const char* GetMatchingPresetDisplayName(int32_t* outIndex, int32_t list) = 0;
    virtual int32_t FindMatchingPresetExcept(const int32_t* ids, int32_t count, int32_t list) = 0;
    virtual int32_t FindMatchingPresetAmong(const int32_t* ids, int32_t count, int32_t list) = 0;
    virtual bool HasPresetList(int32_t list) = 0;
    virtual bool HasPreset(int32_t index, int32_t list) = 0;
    virtual void ApplyPreset(int32_t index, int32_t reserved, int32_t list) = 0;

    // The backup code uses id 1 for the sample rate and ids 4 and 5 for two formats, where 0 is
    // not handed on.
    virtual int32_t SetProperty(int32_t id, int32_t value) = 0;
    // Nothing here promises that out is written on failure, so callers preset it to 0 and then
    // test the result, the value or both.
    virtual int32_t GetProperty(int32_t id, int32_t* out) = 0;
    virtual uint32_t SetState(uint32_t state) = 0;
    // State and flags share one word: 0x8102 means opened (2), in global play (0x100) and modified
    // (0x8000). This call has to return the state without the flags, because callers compare it
    // with == against EFFECT_OPENED or EFFECT_CALC.
    virtual uint32_t GetState() = 0;
    virtual uint32_t GetStateFlags() = 0;
    virtual bool CheckState(uint32_t state, int32_t level, bool negate, const char* context) = 0;
    virtual uint32_t SetStateFlags(uint32_t mask) = 0;
    virtual uint32_t ClearStateFlags(uint32_t mask) = 0;
    virtual bool CheckStateFlag(uint32_t mask, int32_t level, bool negate, const char* context) = 0;
    // Takes the whole set, so a caller that wants to keep a bit has to merge it in. In
    // CopyEffectSettings a source with 0x03 and an own word of 0x41 give 0x43: the own bit 0x40
    // stays, the rest comes from the source.
    virtual uint32_t SetSwitches(uint32_t bits, bool notify) = 0;
    virtual uint32_t GetSwitches() = 0;
    virtual uint32_t AddSwitches(uint32_t bits, bool notify) = 0;
    virtual uint32_t RemoveSwitches(uint32_t bits, bool notify) = 0;
    virtual bool TestSwitches(uint32_t bits) = 0;
    virtual bool TestAndClearModified(bool clear) = 0;
    virtual bool TestAndClearReset(bool clear) = 0;
    virtual bool IsSwitchedOn() = 0;
    virtual bool MayProcess() = 0;
    virtual uint32_t AddCapabilities(uint32_t bits) = 0;
    virtual uint32_t RemoveCapabilities(uint32_t bits) = 0;
    virtual bool TestCapabilities(uint32_t bits) = 0;
    virtual uint32_t GetCapabilities() = 0;
    virtual int32_t GetEffectInfo(AudioEffectInfo* out) = 0;
    virtual int32_t GetUserValue() = 0;
    virtual void SetUserValue(int32_t value) = 0;

    virtual int32_t ReadRiffSettings(void* riff) = 0;
    virtual int32_t WriteRiffSettings(void* riff) = 0;
    virtual bool Reserved114() = 0;
    virtual int32_t LoadNamedSettings(const char* file, int32_t group, void* project) = 0;
    virtual int32_t SaveNamedSettings(const char* file, int32_t group, void* project) = 0;
    virtual int32_t GetPreferredBlockSize() = 0;
    virtual bool Reserved118() = 0;
    virtual int32_t GetEffectGroup() = 0;
    virtual int32_t Reserved120() = 0;
    virtual int32_t GetUserValue2() = 0;
    virtual void SetUserValue2(int32_t value) = 0;

    virtual int32_t AddEffect(IAudioEffect* effect) = 0;
    virtual int32_t AddEffectByType(int32_t type, IAudioEffect* position, bool after) = 0;
    virtual int32_t AddEffectAtPosition(IAudioEffect* effect, IAudioEffect* position, bool after) = 0;
    virtual int32_t RemoveEffect(IAudioEffect* effect, bool release) = 0;
    virtual int32_t RemoveEffectsByType(const int32_t* types, int32_t count, bool release) = 0;
    virtual int32_t RemoveAllEffects() = 0;
    virtual int32_t ReduceToEffectTypes(const int32_t* types, int32_t count) = 0;
    virtual int32_t RemoveIdleEffects() = 0;
    virtual int32_t GetDefaultConfiguration(int32_t* types, int32_t max) = 0;
    virtual bool Reserved132() = 0;
    virtual int32_t Reserved133() = 0;
    virtual int32_t Reserved134() = 0;
    virtual int32_t Reserved135() = 0;
    // Guards the member list during a walk and is separate from Lock. BackupInChain takes Lock
    // first and this second. CopyEffectSettings calls it without testing the kind, so plain
    // effects must accept it as well.
    virtual bool LockChain() = 0;
    virtual bool UnlockChain() = 0;
    virtual int32_t GetEffectCount() = 0;
    virtual IAudioEffect* GetEffectAt(int32_t index) = 0;
    virtual IAudioEffect* FindFirstEff(int32_t filter, uint32_t flags) = 0;
    // Goes on from the last hit. No cursor is passed, so the place is held on the callee's side,
    // and the list lock has to span the walk from FindFirstEff to the last call.
    virtual IAudioEffect* FindNextEff(int32_t filter, uint32_t flags) = 0;
    // Null means nothing was replaced. With releaseOld false, the chain's reference to the old
    // effect is left to the caller, which is why the restore makes an extra Release.
    virtual IAudioEffect* ReplaceEffect(IAudioEffect* old, IAudioEffect* replacement, bool releaseOld, int32_t spare) = 0;
    virtual IAudioEffect* ReplaceEffectByType(IAudioEffect* old, int32_t type, bool releaseOld, int32_t spare) = 0;
    virtual IAudioEffect* ReplaceEffectAt(int32_t index, int32_t type, bool releaseOld, int32_t spare) = 0;
    virtual int32_t InterchangeTwoEffects(IAudioEffect* first, IAudioEffect* second) = 0;
    virtual int32_t SortToDefaultConfiguration(bool keepOthersApart, IAudioEffect* target) = 0;
    virtual int32_t SetDefaultConfiguration(const int32_t* types, int32_t count) = 0;

    virtual int32_t CallUserQueryE(int32_t arg) = 0;
    virtual bool HasBackup() = 0;
    // The caller gets a reference of its own and has to Release it. The record is read without a
    // lock, so GetBackedUpEffectLocked is the choice when another thread may discard it.
    virtual IAudioEffect* GetBackedUpEffect() = 0;
    // Call this on the effect to be kept; the result is the working copy now standing in its
    // place. Null means a missing chain or one of another kind, an effect that is not a member or
    // is in calc state, or a copy that could not be made.
    virtual IAudioEffect* BackupInChain(IAudioEffect* chain) = 0;
    // The pointer must be the address of an IAudioEffect* variable: it is cast back to
    // IAudioEffect** and written through, so the address of a pointer to a derived class would be
    // wrong. Null makes a copy that is placed nowhere.
    virtual IAudioEffect* BackupAt(void* location) = 0;
    // Call it on the working copy, which stays in use. One call removes one level: with two
    // backups stacked, the first and second calls return 0 and the third -2.
    virtual int32_t DiscardBackup() = 0;
    // A result of 0 has used up the caller's reference to the copy; after -1 the caller still owns
    // it. Pass null to go back into the owner chain.
    virtual int32_t RestoreAudioEffectBackup(void* location) = 0;
    virtual IAudioEffect* GetBackedUpEffectLocked() = 0;
    virtual int32_t Reserved156() = 0;

    virtual int32_t DetermineLatency(bool force) = 0;
    virtual int32_t UpdatePreviewOffset() = 0;
    virtual int32_t GetLatencyBytes(bool withoutExtra, bool withoutBuffer) = 0;
    virtual int32_t UserCloneHook(int32_t value, int32_t flag) = 0;
    virtual IAudioEffect* FindEffectForOwnerKind(int32_t kind) = 0;
    // Places 162 to 179 are eighteen unnamed slots. Dropping one would move
    // CopyParameterBuffersFrom from place 180 to 179, and a plug-in built before the change would
    // call the wrong operation.
    virtual int32_t Reserved162() = 0;
    virtual int32_t Reserved163() = 0;
    virtual int32_t Reserved164() = 0;
    virtual int32_t Reserved165() = 0;
    virtual int32_t Reserved166() = 0;
    virtual int32_t Reserved167() = 0;
    virtual int32_t Reserved168() = 0;
    virtual int32_t Reserved169() = 0;
    virtual int32_t Reserved170() = 0;
    virtual int32_t Reserved171() = 0;
    virtual int32_t Reserved172() = 0;
    virtual int32_t Reserved173() = 0;
    virtual int32_t Reserved174() = 0;
    virtual int32_t Reserved175() = 0;
    virtual int32_t Reserved176() = 0;
    virtual int32_t Reserved177() = 0;
    virtual int32_t Reserved178() = 0;
    virtual int32_t Reserved179() = 0;

    virtual int32_t CopyParameterBuffersFrom(IAudioEffect* source, int32_t key, int32_t reserved) = 0;
    virtual int32_t ExportParameterBuffers(IAudioEffect* target) = 0;
    // Call it on the target. In a source chain the first effect of the target's type is used.
    // Results are -3 for a null source, -7 if no such effect is found and -2 if the target is not
    // in the opened state.
    virtual int32_t CopyEffectSettings(IAudioEffect* source) = 0;
    // One call with two outcomes, so compare the result with the effect it was called on. The
    // backup code passes 0 for a further reference and 4 for a copy, and treats null or the same
    // pointer as a failed copy.
    virtual IAudioEffect* AddRefOrClone(uint32_t flags) = 0;
    virtual IAudioEffect* AddRefIf(bool flag) = 0;
    virtual void* GetWorkBuffers() = 0;
    virtual int32_t PrepareWorkBuffers(int32_t count, int32_t bytes) = 0;

    virtual int32_t GlobalPlayStart(const AudioEffectInitData* initData) = 0;
    virtual int32_t GlobalPlayStop() = 0;
    virtual int32_t LocalPlayStart(uint32_t flags) = 0;
    virtual int32_t LocalPlayStop() = 0;
    virtual int32_t SetChainFormats(int32_t input, int32_t output) = 0;
    virtual int32_t GetDefaultFormat(int32_t property) = 0;
    virtual bool DataBuffersDiffer() = 0;
    virtual int32_t StartUserGlobal() = 0;
    virtual int32_t StopUserGlobal() = 0;
    virtual int32_t StartUserLocal() = 0;
    virtual int32_t StopUserLocal() = 0;
    virtual int32_t CallUserQueryG(int32_t a, int32_t b) = 0;
    // AudioFillCallback is a plain function pointer: a lambda with captures does not convert to
    // it, so state has to come in through its void* argument.
    virtual int32_t SetFillFunction(void* ownerData, int64_t startPosition, AudioFillCallback callback) = 0;
    virtual int32_t SetFillPosition(IAudioEffect* source) = 0;
    virtual int32_t CallUserQueryA(int32_t arg) = 0;
    virtual int32_t GetBufferedBytes(int32_t channel) = 0;
    virtual int32_t DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData, ChannelBufferSet* bufferSet,
                             int32_t extra) = 0;
    virtual int32_t DoAsynchronEffect(void* data, int32_t bytes, void* ownerData, ChannelBufferSet* bufferSet) = 0;
    virtual int32_t FillAudioBufferAsynchron(void* buffer, int32_t bytes, void* ownerData, int64_t startPosition,
                                             int32_t inputFormat, int32_t outputFormat,
                                             AudioFillCallback callback) = 0;
    virtual int32_t CopyMarkers(TAEMarker* markers, int32_t count) = 0;
    virtual int32_t GetLatency(bool recompute, bool allowNegative) = 0;
    virtual int32_t GetLatencyWordA() = 0;
    virtual int32_t GetLatencyWordB() = 0;
    virtual int32_t RefreshPreviewOffset() = 0;
    virtual void ResetLatency(bool force) = 0;

    // The default file and line are filled in at the place of the call and so name the caller, not
    // this header. Defaults follow the static type of the pointer, so an override called directly
    // needs its own.
    virtual bool Lock(int32_t lockId, bool wait, const char* file = __builtin_FILE(), int line = __builtin_LINE()) = 0;
    virtual bool Unlock(int32_t lockId) = 0;
    virtual int32_t GetRefCount() = 0;
    virtual int32_t WaitWhileCalculating() = 0;
    virtual int32_t Reserved216() = 0;
    virtual int32_t ApplySettingsOnce(int32_t arg) = 0;
    virtual int32_t Reserved218() = 0;
    virtual int32_t Reserved219() = 0;
    virtual int32_t Reserved220() = 0;
    virtual int32_t Reserved221() = 0;
    virtual int32_t Reserved222() = 0;
    virtual int32_t RequestSettingsChange(uint32_t bits) = 0;
    virtual int32_t UserSettingsChanged(uint32_t pendingA, uint32_t pendingB) = 0;
    virtual const uint32_t* GetParameterSnapshot(int32_t* outWords) = 0;
    virtual void FreeParameterSnapshot() = 0;
    virtual int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount) = 0;
    virtual int32_t Reserved228() = 0;
    virtual int32_t PrepareRelease(int32_t arg) = 0;
    virtual int32_t Reserved230() = 0;
    virtual bool Reserved231() = 0;
    virtual void Reserved232() = 0;
    virtual void Reserved233() = 0;
    virtual int32_t Reserved234() = 0;
    virtual int32_t Reserved235() = 0;
    virtual int32_t Reserved236() = 0;
    virtual int32_t Reserved237() = 0;
    virtual void Reserved238() = 0;
    virtual void Reserved239() = 0;
    virtual void GetDrawRange(int32_t* first, int32_t* second) = 0;
    virtual bool Reserved241() = 0;
    virtual int32_t Reserved242() = 0;

    virtual int32_t QueryEffectInterface(int32_t id, void** out) = 0;
    virtual int32_t ReleaseEffectInterface(void* effectInterface) = 0;
    virtual int32_t ForwardInterfaceCall(int32_t arg) = 0;
    virtual int32_t CallInterfaceWithRecord(int32_t contextId, void* deviceContext, int32_t left, int32_t top,
                                            int32_t right, int32_t bottom, int32_t extra) = 0;
    virtual int32_t Reserved247() = 0;
    virtual void Reserved248() = 0;

    virtual int32_t GetInterfaceVersion() = 0;
    virtual int32_t FirstByteOf(const char* text) = 0;
    // The result is as wide as a pointer, so its size differs between 32-bit and 64-bit builds.
    // This is place 251, the last in the table.
    virtual intptr_t QueryMisc(int32_t code) = 0;
};
