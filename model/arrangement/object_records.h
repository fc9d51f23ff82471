#pragma once
// Records that other subsystems hang on the model's objects, tracks and
// projects (title data, audio effect chains). The model holds them as opaque
// pointers and copies and frees them through one table of hooks per record
// kind, which the owning subsystem registers at start-up. Without a hook a
// copy holds null and a free only clears the pointer, so no record is ever
// shared between two holders or freed by the wrong code.

#include <cstdint>

enum class ObjectRecordKind : int32_t {
    kTitleData = 0,        // PlayListEntry::ple_pTitleData
    kObjectAudioFxChains,  // PlayListEntry::ple_pAudioFXChains, ple_AudioFXChainCount
    kTrackAudioFxChains,   // SampleInfo::si_pTrackAudioFXChains, si_TrackAudioFXChainCount
    kMasterAudioFxChains,  // ProjektInfo::pi_pMasterAudioFXChains, pi_MasterAudioFXChainCount
    kVfxEffectData,        // PlayListEntry::ple_pEffectData: an effect module's data of the object
    kVfxPluginInstance,    // PlayListEntry::ple_VfxPluginInstance: the object's effect plug-in
    kVfxPluginState,       // PlayListEntry::ple_VfxPluginState
    kCount
};

struct ObjectRecordHooks {
    // A copy for another holder (count: the slots of a chain array, 1 for
    // single records; flags: the copy options of the object copy); null when
    // it cannot be copied.
    void* (*copy)(const void* record, int32_t count, uint32_t flags) = nullptr;
    void (*free)(void* record, int32_t count) = nullptr;
    // A copy made for its new holder (a record bound to the object that holds
    // it); used by CopyObjectRecordFor, null when it cannot be copied.
    void* (*copyForHolder)(void* holder, const void* record, uint32_t flags) = nullptr;
    // The lock under which other threads read the holder's pointer (the audio
    // engine's output lock for effect chains); the pointer is cleared inside
    // it before the record is freed. None: cleared without a lock.
    void (*enterHolderLock)() = nullptr;
    void (*leaveHolderLock)() = nullptr;
};

// Replaces the kind's hooks (empty hooks: none). Call at start-up, before
// any record of the kind exists.
void RegisterObjectRecordHooks(ObjectRecordKind kind, const ObjectRecordHooks& hooks);
ObjectRecordHooks GetObjectRecordHooks(ObjectRecordKind kind);

// The copy hook's copy of a record; null for a null record or without a hook.
void* CopyObjectRecord(ObjectRecordKind kind, const void* record, int32_t count, uint32_t flags);
// The copyForHolder hook's copy of a record for `holder`; null for a null
// record or without a hook.
void* CopyObjectRecordFor(ObjectRecordKind kind, void* holder, const void* record, uint32_t flags);
// Clears the pointer (inside the holder lock, when the kind has one), then
// frees the record through the free hook (when there is one).
void FreeObjectRecord(ObjectRecordKind kind, void** record, int32_t count);
