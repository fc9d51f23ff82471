#pragma once
// `CAudioObject`: a short-lived handle through which the effects rack and the
// DSP plug-ins reach the effect chains of one owner: the arrangement's master
// (kind 0, owner a `ProjektInfo`), a track (kind 3, owner an
// `AudioObjectTrackOwner`) or an object (kind 4, owner a `PlayListEntry`).
// It gathers the owner's chains into one combined chain, binds well-known
// effects of them to 21 effect indexes and forwards parameter, preset and
// switch calls to the effect at an index. Object handles also keep a stack of
// edits that are committed or cancelled. The handle owns nothing of the model.
//
// An index without a bound effect answers the fallback each call names and
// changes nothing. Used from the user-interface thread.

#include <cstdint>
#include <vector>

class IAudioEffect;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t kAudioObjectMaster = 0;
inline constexpr int32_t kAudioObjectTrack = 3;
inline constexpr int32_t kAudioObjectEntry = 4;

inline constexpr int32_t kAudioObjectEffectCount = 21;  // indexes 0..20
inline constexpr int32_t kAudioIndexTempo = 5;
inline constexpr int32_t kAudioIndexStereoEnhancer = 11;
inline constexpr int32_t kAudioIndexKaraoke = 22;
inline constexpr int32_t kAudioIndexAll = 23;
inline constexpr int32_t kAudioIndexTempoToggle = 24;  // index 5, switching the container's mode first
inline constexpr int32_t kAudioIndexChain = 25;        // the combined chain (GetEffect only)

inline constexpr float kAudioObjectNoValue = 3.4028235e38f;  // the largest float
inline constexpr uint32_t kAudioObjectNoSwitches = 0x80000000;

// The effect type an index binds (the search filter of EffectTypeMatches).
int32_t AudioObjectIndexType(int32_t index);

struct AudioObjectTrackOwner {
    ProjektInfo* project;
    SampleInfo* track;
};

// A range request: on success the index, minimum and maximum are written to
// the pointers given.
struct AudioObjectRangeRequest {
    int32_t index;
    int32_t parameter;  // the aux index for GetEffectAuxRange
    int32_t* outIndex;
    float* outMin;
    float* outMax;
};

class CAudioObject {
public:
    virtual ~CAudioObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Binds an index, 23 (all) or 24 (tempo after switching its mode); with
    // `flag` the combined chain is rebuilt first. The last index handled.
    virtual int32_t BindEffects(int32_t index, bool flag) = 0;
    virtual void RebuildChain() = 0;
    // The bound effect replaced in its chain by a new one of the type, with
    // its on and bypass states; null when unbound or nothing was made.
    virtual IAudioEffect* ReplaceBoundEffect(int32_t index, int32_t type, bool releaseOld) = 0;
    // 25: the combined chain; 0..20: the bound effect (a channel grouper gives
    // null: the effect it names is not reachable yet). Borrowed.
    virtual IAudioEffect* GetEffect(int32_t index) = 0;
    virtual IAudioEffect* GetGrouperEffect(int32_t index) = 0;
    virtual int32_t GetEffectType(int32_t index) = 0;  // 3 when unbound
    virtual bool SetEffectExtra(int32_t index, int32_t value) = 0;  // always false
    virtual const char* GetEffectName(int32_t index) = 0;  // "" when unbound
    virtual uint32_t GetEffectSwitches(int32_t index) = 0;
    virtual uint32_t SetEffectSwitches(int32_t index, uint32_t switches, int32_t notify) = 0;
    virtual bool IsEffectOn(int32_t index) = 0;  // 22: the karaoke setting
    virtual bool IsEffectInterfaceOwner(int32_t index) = 0;
    virtual void SwitchEffect(int32_t index, bool on) = 0;  // 22: karaoke
    virtual void BypassEffect(int32_t index, bool bypass) = 0;
    virtual int32_t GetEffectParameterCount(int32_t index) = 0;  // -1 when unbound
    virtual int32_t GetEffectParameterRange(const AudioObjectRangeRequest& request) = 0;
    virtual float GetEffectParameter(int32_t index, int32_t parameter) = 0;
    virtual int32_t SetEffectParameter(int32_t index, int32_t parameter, float value, int32_t notify) = 0;
    int32_t GetEffectAuxRange(const AudioObjectRangeRequest& request);
    virtual float GetEffectAuxValue(int32_t index, int32_t aux) = 0;
    virtual void SetEffectAuxValue(int32_t index, int32_t aux, float value) = 0;
    virtual int32_t GetEffectPresetCount(int32_t index) = 0;  // list 0; -1 when unbound
    virtual void ApplyEffectPreset(int32_t index, int32_t number) = 0;
    virtual void ApplyEffectPresetEx(int32_t index, int32_t number, int32_t unused) = 0;
    virtual const char* GetFirstEffectPresetName(int32_t index) = 0;
    virtual const char* GetNextEffectPresetName(int32_t index) = 0;
    virtual const char* GetEffectPresetName(int32_t index, int32_t number) = 0;
    virtual const char* GetMatchingEffectPresetName(int32_t index, int32_t unused, int32_t list) = 0;
    virtual const char* GetMatchingEffectPresetName2(int32_t index, int32_t list) = 0;
    virtual int32_t GetObjectKind() = 0;
    // Objects: an edit backs up the chains (the outermost one) and is then
    // committed (changes kept) or cancelled (chains put back). Master and
    // track: nothing.
    virtual void BeginEdit() = 0;
    virtual void CommitEdit() = 0;
    virtual void CancelEdit() = 0;
    virtual int32_t GetBackupCount() = 0;
    virtual double GetValue(int32_t kind) = 0;
    virtual void Reserved() = 0;
    virtual void Refresh(int32_t index, bool flag) = 0;
    // Objects: renders the effects into the object's audio and resets them.
    virtual bool ApplyEffects(bool withPluginEffects) = 0;
    virtual float GetChannelGain(int32_t channel) = 0;
    virtual bool SetChannelGain(int32_t channel, float gain) = 0;
    virtual bool Play() = 0;
    virtual ProjektInfo* GetProject() = 0;
    virtual void** GetObjectDataSlot() = 0;
    // Effect files are not read or written yet: -2.
    virtual int32_t SaveEffects(const char* file) = 0;
    virtual int32_t LoadEffects(const char* file) = 0;
    virtual void OnParameterChanged(int32_t index, int32_t parameter) = 0;
};

// The handle of a kind for an owner; null (logged) for any other kind or a
// null owner.
CAudioObject* CAudioObject_Instantiate(int32_t kind, void* owner);
