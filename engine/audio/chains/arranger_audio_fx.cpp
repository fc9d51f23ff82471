// Chains of projects, tracks and objects: creation, release, clones, bringing
// them up to date, resets and look-ups.

#include "engine/audio/chains/arranger_audio_fx.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/chain_walk.h"
#include "engine/audio/chains/linked_editing.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/effect/effect_type_family.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_effect_chains.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/objects/object_queries_services.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"

namespace {

// An array the holder already has is handed back at its own length, so loops over these slots also
// test the holder's count and stop at the smaller number.
constexpr int32_t kMasterSlots = 2;
constexpr int32_t kObjectSlots = 2;
constexpr uint32_t kCloneThroughFactory = 4;  // AddRefOrClone: a copy, never a shared chain

// Atomic because AllocChainArray may read it on another thread than the one that sets it. While
// set, both new holder arrays and clones fail as if memory had run out.
std::atomic<bool> g_failAllocations{false};

// The output lock of the audio engine for one scope.
struct OutputLockHold {
    OutputLockHold() { EnterAudioEngineLock(); }
    ~OutputLockHold() { LeaveAudioEngineLock(); }
    // Copying is forbidden because two holders of one entry would leave the lock twice.
    OutputLockHold(const OutputLockHold&) = delete;
    OutputLockHold& operator=(const OutputLockHold&) = delete;
};

// Calloc gives null in each slot, which the rest relies on: StoreChain releases whatever non-null
// pointer it finds, and ReleaseChainArray may be handed a half-filled copy. Null also comes back
// for a count of zero or less. ReleaseChainArray gives the memory back with std::free, so both
// must use the same allocator.
IAudioEffect** AllocChainArray(int32_t count) {
    if (count <= 0 || g_failAllocations.load()) return nullptr;
    return static_cast<IAudioEffect**>(std::calloc(static_cast<size_t>(count), sizeof(IAudioEffect*)));
}

IAudioEffect** Slots(void* array) { return static_cast<IAudioEffect**>(array); }

// The holder's array, made with `slots` empty slots when it has none; null
// (count 0, logged for `who`) when it cannot be allocated.
IAudioEffect** EnsureChainArray(void*& array, int32_t& count, int32_t slots, const char* who) {
    // An array that exists is returned unchanged, even when it has fewer than `slots` entries;
    // nothing is resized here. Memory is taken before the lock, so playback does not wait for the
    // allocation.
    if (array == nullptr) {
        IAudioEffect** made = AllocChainArray(slots);
        if (made == nullptr) {
            // Pointer and count have to agree, so that a loop over the count does not step into a
            // null array.
            count = 0;
            AudioTrace("%s:fatal error, no memory available\n", who);
            return nullptr;
        }
        OutputLockHold hold;  // the audio thread finds the array only complete
        array = made;
        count = slots;
    }
    return Slots(array);
}

// Puts the chain into the slot; the chain there before is released. Both
// under the output lock: the audio thread reads slots only inside it.
void StoreChain(IAudioEffect** slots, int32_t index, IAudioEffect* chain) {
    // The slot takes over the caller's reference. Storing the chain that is already there would
    // release the very reference the slot still depends on. The index is not checked, so callers
    // keep it below the holder's count.
    OutputLockHold hold;
    IAudioEffect* old = slots[index];
    // The new pointer goes in before the old chain is released, so the slot does not point at a
    // released chain even for a moment.
    slots[index] = chain;
    if (old != nullptr) old->Release(false);
}

// The factory builds the echo entry 40 as "no echo" (46); a chain's default
// configuration names what the chain really holds.
int32_t BuiltTypeOf(int32_t id) { return id == 40 ? 46 : id; }

// The non-zero ids at the start of a row (at most a row's length).
std::vector<int32_t> RowIds(const int32_t* row) {
    // A null row gives an empty list. The first 0 ends the row even if ids follow: {101, 80, 0,
    // 21} gives 101 and 80. The length limit stops the read in a full row that has no end mark.
    std::vector<int32_t> ids;
    for (int32_t i = 0; row != nullptr && i < kDefaultRowLength && row[i] != 0; ++i) ids.push_back(row[i]);
    return ids;
}

IAudioEffect* NewChainOfIds(const int32_t* ids, int32_t count, const AudioEffectInitData& record) {
    AudioEffectInitData copy = record;  // the factory may write the host and keep word
    return NewAudioEffectChain(ids, count, &copy, nullptr);
}

IAudioEffect* NewEmptyChain(const AudioEffectInitData& record) {
    AudioEffectInitData copy = record;
    return CreateAudioEffect(1, &copy, 0, nullptr);
}

IAudioEffect* NewChainOfRow(const int32_t* row, const AudioEffectInitData& record) {
    const std::vector<int32_t> ids = RowIds(row);
    return NewChainOfIds(ids.data(), static_cast<int32_t>(ids.size()), record);
}

// Slots may be empty or hold something other than a chain; callers use this test to pass over both
// before they call chain methods.
bool IsChain(IAudioEffect* effect) { return effect != nullptr && effect->GetEffectKind() == kEffectKindChain; }

// An object that is null or has no sample gives 0, so each material test built on this answers
// false without a null check of its own.
uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}
bool IsSynthObject(const PlayListEntry* ple) { return (MaterialOf(ple) & SI_FLAG_SYNTH) != 0; }

// Sets the row as the chain's default configuration, creates its missing
// members at their default places and sorts; true when the sort changed the chain.
bool BringChainToRow(IAudioEffect* chain, const int32_t* row) {
    // The ids are translated first, because a row's 40 is held in the chain as 46. Left as 40, the
    // configuration would name a member the chain does not hold under that id.
    std::vector<int32_t> config = RowIds(row);
    for (int32_t& id : config) id = BuiltTypeOf(id);
    chain->SetDefaultConfiguration(config.data(), static_cast<int32_t>(config.size()));
    // Called for its side effect, and the result is dropped: while a default configuration is set,
    // looking for a missing type creates it. The configuration must therefore be set before this
    // loop and stay set through the sort.
    for (int32_t id : config) chain->FindFirstEff(id, 0);
    const bool changed = chain->SortToDefaultConfiguration(false, nullptr) == 6;
    // The configuration serves this pass alone and is taken off again, so later look-ups do not
    // find it still set.
    chain->SetDefaultConfiguration(nullptr, 0);
    return changed;
}

// Returns how many effects were dropped over all slots, or -1 for a null array or when one chain
// fails. A failure does not stop the loop: with results 2 and 1 the answer is 3, with -1 and 2 it
// is -1, although the second chain has been reduced.
int32_t ReduceChainsToRows(IAudioEffect** slots, int32_t count, const int32_t* (*rowOf)(int32_t)) {
    if (slots == nullptr) return -1;
    int32_t dropped = 0;
    bool failed = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!IsChain(slots[i])) continue;
        std::vector<int32_t> types = RowIds(rowOf(i));
        for (int32_t& id : types) id = BuiltTypeOf(id);
        const int32_t r = slots[i]->ReduceToEffectTypes(types.data(), static_cast<int32_t>(types.size()));
        if (r < 0) failed = true;
        else dropped += r;
    }
    return failed ? -1 : dropped;
}

// Every object of the project, tracks in list order, in each its objects in list order.
template <typename Fn>
void ForEachObject(ProjektInfo* pi, Fn&& fn) {
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // The next object is read from `o` after the callback has run, so a callback must not
        // unlink or free the object it is given.
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // True from the callback ends the walk over the whole project, not just over this
            // track; callbacks that want to see each object return false.
            if (fn(o)) return;
        }
    }
}

// Searches depth first through nested holders. The chain passed in is not itself compared;
// IsEffectInChain does that beforehand.
bool ContainsDeep(IAudioEffect* chain, IAudioEffect* effect, uint32_t options) {
    for (IAudioEffect* m : ChainMembers(chain)) {
        // Skipping an invisible member also skips everything inside it, so a visible effect nested
        // in an invisible holder is not found with this option.
        if ((options & kWalkSkipInvisible) != 0 && m->TestCapabilities(AFX_PROP_INVISIBLE)) continue;
        if (m == effect) return true;
        if (HoldsMembers(m) && ContainsDeep(m, effect, options)) return true;
    }
    return false;
}

// The model's own flag argument is ignored: a copied record gets chains of its own, so editing the
// copy leaves the source's sound alone.
void* CloneHook(const void* array, int32_t count, uint32_t) {
    return CloneChainArray(array, count, kCloneThroughFactory);
}

}  // namespace

bool CanCarryObjectChains(const PlayListEntry* ple) { return (MaterialOf(ple) & 0x8003) != 0; }
// One matching bit is enough. This mask holds the bits of 0x8003 plus 0x28, so an object that can
// carry chains is also audio-capable, but not the reverse: material 0x08 passes here and fails
// CanCarryObjectChains.
bool IsAudioCapableObject(const PlayListEntry* ple) { return (MaterialOf(ple) & 0x802B) != 0; }

void FailChainArrayAllocationsForTest(bool fail) { g_failAllocations.store(fail); }

namespace {
// New arrangements get their master chains from the audio effects.
class MasterChains final : public IMasterChainBuilder {
public:
    void BuildMasterChains(ProjektInfo* pi) override { BuildMasterAudioFX(pi); }
};
// The model is given this object's address, so it has static lifetime; UnregisterArrangerAudioFx
// takes the address back by registering null.
MasterChains g_masterChains;
}  // namespace

void RegisterArrangerAudioFx() {
    ObjectRecordHooks hooks;
    hooks.copy = &CloneHook;
    // Arrays freed by the model and arrays freed in this code end in the same function, which
    // matches the allocation in CloneChainArray.
    hooks.free = &ReleaseChainArray;
    hooks.enterHolderLock = &EnterAudioEngineLock;  // playback reads the slots inside it
    hooks.leaveHolderLock = &LeaveAudioEngineLock;
    for (ObjectRecordKind kind : {ObjectRecordKind::kObjectAudioFxChains, ObjectRecordKind::kTrackAudioFxChains,
                                  ObjectRecordKind::kMasterAudioFxChains})
        RegisterObjectRecordHooks(kind, hooks);
    RegisterMasterChainBuilder(&g_masterChains);
    RegisterObjectTempoEntries();
    RegisterLinkedEditing();
}

void UnregisterArrangerAudioFx() {
    for (ObjectRecordKind kind : {ObjectRecordKind::kObjectAudioFxChains, ObjectRecordKind::kTrackAudioFxChains,
                                  ObjectRecordKind::kMasterAudioFxChains})
        RegisterObjectRecordHooks(kind, {});
    RegisterMasterChainBuilder(nullptr);
    UnregisterObjectTempoEntries();
    UnregisterLinkedEditing();
}

// --- Creation and release

void BuildMasterAudioFX(ProjektInfo* pi) {
    if (pi == nullptr) {
        AudioTrace("InitMasterAudioFX: NULL pointer parameter\n");
        return;
    }
    // An existing array is kept and only its chains are exchanged, so the pointer held by the
    // project stays valid across a rebuild.
    IAudioEffect** slots = EnsureChainArray(pi->pi_pMasterAudioFXChains, pi->pi_MasterAudioFXChainCount,
                                            kMasterSlots, "InitMasterAudioFX");
    if (slots == nullptr) return;
    AudioEffectInitData record;
    FillMasterInitData(&record, pi);
    // One record serves both slots, because NewChainOfIds hands the factory a copy. Each chain is
    // finished before StoreChain takes the lock, and the slots are exchanged one at a time.
    for (int32_t i = 0; i < kMasterSlots && i < pi->pi_MasterAudioFXChainCount; ++i)
        StoreChain(slots, i, NewChainOfRow(DefaultMasterRow(i), record));  // always rebuilt
}

void InitTrackAudioFX(ProjektInfo* pi, SampleInfo* track, const int32_t* ids, int32_t mode) {
    AudioEffectInitData record;
    FillTrackInitData(&record, pi, track, 0);
    if (track == nullptr) return;
    // Without a list the old array goes first, so the track starts from an empty slot. With a list
    // the old chain stays in place until the new one replaces it at the end, and it survives if no
    // new chain can be made.
    if (ids == nullptr) FreeTrackAudioFX(track, 0);
    IAudioEffect** slots =
        EnsureChainArray(track->si_pTrackAudioFXChains, track->si_TrackAudioFXChainCount, 1, "InitTrackAudioFX");
    if (slots == nullptr) return;
    IAudioEffect* chain = nullptr;
    if (mode == 0) {
        chain = NewEmptyChain(record);
    } else if (mode == -1) {
        // The length counts the end mark, so zeros are filtered out below: a list {101, 80, 0} of
        // length 3 gives two ids. A missing list has length 0 and leads to a chain without default
        // effects.
        int32_t length = 0;
        // Grouped play (0x800) marks a six-channel track: the surround set-up.
        const int32_t* list = DefaultEffectOfKind((record.playModes & 0x800) != 0 ? 8 : 3, &length);
        std::vector<int32_t> defaults;
        for (int32_t i = 0; i < length; ++i)
            if (list[i] != 0) defaults.push_back(list[i]);
        chain = NewChainOfIds(defaults.data(), static_cast<int32_t>(defaults.size()), record);
    } else if (ids != nullptr) {
        // The mode is now the number of ids to read, so `ids` must hold at least that many
        // entries.
        chain = NewChainOfIds(ids, mode, record);
    }
    if (chain == nullptr) return;  // without a list the track keeps one empty slot
    // The members are prepared while the chain is still private to this function, so no lock is
    // needed. Invisible members are left as the factory made them.
    for (IAudioEffect* e : ChainMembers(chain)) {
        if (!e->TestCapabilities(AFX_PROP_INVISIBLE)) PrepareEffectForKind(e, kChainKindTrack);
    }
    // Applies when the slot was empty, there is a block size to prepare for, and either the
    // project is playing or the low byte of the format is set. It must come before StoreChain,
    // since playback may process the chain as soon as it is in the slot.
    if (slots[0] == nullptr && record.maxBlockBytes > 0 &&
        (IsPlaying(pi, 0) || (record.formatBytes & 0xFF) != 0)) {
        PrepareChainForPlaying(chain, &record);  // joins the running playback
    }
    StoreChain(slots, 0, chain);
}

void FreeTrackAudioFX(SampleInfo* track, int32_t keepType) {
    if (track == nullptr || track->si_pTrackAudioFXChains == nullptr) return;
    IAudioEffect** slots = Slots(track->si_pTrackAudioFXChains);
    const int32_t count = track->si_TrackAudioFXChainCount;
    // With a type, each chain gets the chance to create that effect and is then judged by whether
    // it holds a visible member. The array is given up only when no chain passes.
    if (keepType != 0) {
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (slots[i] == nullptr) continue;
            slots[i]->FindFirstEff(keepType, kWalkSkipInvisible);  // made when the configuration has it
            // Type 0 asks for a member of whatever type, so a chain is also kept for effects other
            // than `keepType`.
            if (FindChainMember(slots[i], 0, kWalkSkipInvisible) != nullptr) {
                ++kept;
            } else {
                StoreChain(slots, i, nullptr);
            }
        }
        // One kept chain is enough to keep the whole array at its old length; slots emptied above
        // stay as null entries, so indices do not shift.
        if (kept > 0) return;
    }
    {
        // The array is first unhooked from the track, pointer and count together, and then
        // released through the local copies. Playback therefore finds either the complete array or
        // none.
        OutputLockHold hold;
        track->si_pTrackAudioFXChains = nullptr;
        track->si_TrackAudioFXChainCount = 0;
    }
    ReleaseChainArray(slots, count);
}

void FreeAllTrackAudioFX(SampleInfo* track) { FreeTrackAudioFX(track, 0); }

void InitObjectAudioFX(ProjektInfo* pi, PlayListEntry* ple, const int32_t* ids, int32_t mode) {
    if (ple == nullptr) return;
    // An object outside any arrangement still gets chains, at the default rate.
    if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
    AudioEffectInitData record;
    FillObjectInitData(&record, pi);
    IAudioEffect** slots =
        EnsureChainArray(ple->ple_pAudioFXChains, ple->ple_AudioFXChainCount, kObjectSlots, "InitObjectAudioFX");
    if (slots == nullptr) return;
    for (int32_t i = 0; i < kObjectSlots && i < ple->ple_AudioFXChainCount; ++i) {
        // Built before the lock is taken: playback waits only for the exchange.
        IAudioEffect* chain = mode == -1 ? NewChainOfRow(DefaultObjectRow(i), record)
                              : mode == 0 ? NewEmptyChain(record)
                              : ids != nullptr ? NewChainOfIds(ids, mode, record)
                                               : nullptr;
        // A positive mode without ids gives a null chain, which empties the slot and releases what
        // was there. This differs from InitTrackAudioFX, which returns before the exchange when it
        // has no chain.
        StoreChain(slots, i, chain);
    }
}

// The array must come from AllocChainArray and be out of its holder's reach, because the holder's
// pointer and count are not cleared here. Null slots are allowed, which lets CloneChainArray hand
// over an unfinished copy.
void ReleaseChainArray(void* array, int32_t count) {
    if (array == nullptr) return;
    IAudioEffect** slots = Slots(array);
    {
        OutputLockHold hold;
        for (int32_t i = 0; i < count; ++i) {
            if (slots[i] != nullptr) slots[i]->Release(false);
            slots[i] = nullptr;
        }
    }
    // Freed outside the lock, since the chains are gone by then and playback need not wait for the
    // heap.
    std::free(array);
}

// Null means failure but also that there was nothing to copy, so a caller who must tell them apart
// has to check the source array and count first.
void* CloneChainArray(const void* array, int32_t count, uint32_t flags) {
    if (array == nullptr || count <= 0) return nullptr;
    IAudioEffect* const* source = static_cast<IAudioEffect* const*>(array);
    IAudioEffect** copy = AllocChainArray(count);
    if (copy == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        // An empty slot stays empty at the same index, because the position tells the main chain
        // from the second one.
        if (source[i] == nullptr) continue;
        copy[i] = source[i]->AddRefOrClone(flags);
        if (copy[i] == nullptr) {
            // All or nothing: if the second of two copies fails, the first is released with the
            // array. The slots not reached yet are still null and are passed over.
            ReleaseChainArray(copy, count);
            return nullptr;
        }
    }
    return copy;
}

// --- Bringing chains up to date

bool UpdateMasterAudioChain(ProjektInfo* pi) {
    if (pi == nullptr) return true;
    // The model's entry point calls the builder registered at start-up. If none is registered the
    // array may still be missing afterwards, which the next test reports as false.
    if (pi->pi_pMasterAudioFXChains == nullptr) InitMasterAudioFX(pi);
    if (pi->pi_pMasterAudioFXChains == nullptr) return false;
    IAudioEffect** slots = Slots(pi->pi_pMasterAudioFXChains);
    for (int32_t i = 0; i < kMasterSlots && i < pi->pi_MasterAudioFXChainCount; ++i) {
        // Members are added and sorted inside the existing chain, so pointers to the chain stay
        // valid and effects already in it are not rebuilt from the row.
        if (IsChain(slots[i]) && BringChainToRow(slots[i], DefaultMasterRow(i)))
            AudioTrace("--> MASTER CHAIN CONFIGURATION WAS CHANGED\n");
    }
    return true;
}

bool UpdateObjectAudioChain(PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr) return false;
    // An object without chains gets the default rows first and then passes through the same loop,
    // so both cases end with the same configuration.
    if (ple->ple_pAudioFXChains == nullptr) {
        if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
        InitObjectAudioFX(pi, ple, nullptr, -1);
    }
    if (ple->ple_pAudioFXChains == nullptr) return false;
    IAudioEffect** slots = Slots(ple->ple_pAudioFXChains);
    for (int32_t i = 0; i < kObjectSlots && i < ple->ple_AudioFXChainCount; ++i) {
        if (IsChain(slots[i]) && BringChainToRow(slots[i], DefaultObjectRow(i)))
            AudioTrace("--> OBJECT CHAIN CONFIGURATION WAS CHANGED\n");
    }
    return true;
}

int32_t ReduceMasterChainsToDefaults(ProjektInfo* pi) {
    if (pi == nullptr) return -1;
    return ReduceChainsToRows(Slots(pi->pi_pMasterAudioFXChains), pi->pi_MasterAudioFXChainCount, &DefaultMasterRow);
}

int32_t ReduceObjectChainsToDefaults(PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    return ReduceChainsToRows(Slots(ple->ple_pAudioFXChains), ple->ple_AudioFXChainCount, &DefaultObjectRow);
}

int32_t ResetMasterTempoAlgorithm(ProjektInfo* pi) {
    int32_t count = 0;
    // A project that is null or not virtual gives count 0, so the answer is 0 rather than an
    // error.
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    int32_t changed = 0;
    for (int32_t i = 0; i < count; ++i) {
        IAudioEffect* tempo = FindChainMember(slots[i], 148, kWalkSkipInvisible);
        if (tempo == nullptr) continue;
        const float algorithm = tempo->GetParameterValue(3);
        // Of the values of parameter 3 only two are changed: 2 becomes 3 and 4 becomes 1. Neither
        // result is a value tested for here, so a second call changes nothing more.
        if (algorithm == 2.0f || algorithm == 4.0f) {
            tempo->SetParameterValue(3, algorithm == 2.0f ? 3.0f : 1.0f, false, false);
            // Counts chains rather than effects, as one tempo effect is looked up per slot.
            ++changed;
        }
    }
    return changed;
}

namespace {
// Returns -1 for a null object and 0 for one without chains.
int32_t CountOrCompact(PlayListEntry* ple, bool compact) {
    if (ple == nullptr) return -1;
    IAudioEffect** slots = Slots(ple->ple_pAudioFXChains);
    if (slots == nullptr) return 0;
    int32_t left = 0;
    for (int32_t i = 0; i < ple->ple_AudioFXChainCount; ++i) {
        if (!IsChain(slots[i])) continue;
        // Idle effects go before the count is taken, so CompactObjectChains returns how many
        // effects are left, not how many were removed.
        if (compact) slots[i]->RemoveIdleEffects();
        left += slots[i]->GetEffectCount();
    }
    return left;
}
}  // namespace

int32_t CompactObjectChains(PlayListEntry* ple) { return CountOrCompact(ple, true); }
int32_t CountObjectEffects(PlayListEntry* ple) { return CountOrCompact(ple, false); }

// --- Applying and resetting

bool ApplyObjectAudioFX(ProjektInfo* pi, PlayListEntry* ple, bool reset) {
    if (pi == nullptr || ple == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
    if (IsSynthObject(ple)) {
        ShowFunctionNotAvailable(ple);
        return false;
    }
    if (ple->ple_pAudioFXChains == nullptr) return false;
    bool found = false;
    // The lambda assigns the comparison and returns it, so the walk stops at the object and
    // `found` keeps the result. This check comes before the selection is touched, so a foreign
    // object leaves the project's flags as they were.
    ForEachObject(pi, [&](PlayListEntry* o) { return found = o == ple; });
    if (!found) {
        AudioTrace("ApplyObjectAudioFX: the PLE is not in the VIP\n");
        return false;
    }
    // Selects the object alone and marks those that lose their selection with PLE_WAS_SELECTED.
    // Returning false makes the walk reach each object. The flags stay changed when the render
    // fails.
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (o == ple) {
            o->ple_Flags |= PLE_SELECTED;
        } else if ((o->ple_Flags & PLE_SELECTED) != 0) {
            o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_WAS_SELECTED;
        }
        return false;
    });
    // Effects are reset only when their sound is in the sample: a failed
    // render keeps them.
    if (!RenderObjectEffectsIntoProject(ple->ple_Projekt, ple, false)) {
        AudioTrace("ApplyObjectAudioFX: the object effects could not be rendered\n");
        return false;
    }
    if (reset) ResetObjectAudioFX(ple, pi, false, false);
    return true;
}

void ResetObjectAudioFX(PlayListEntry* ple, ProjektInfo* pi, bool /*keepUserTempo*/, bool noRedraw) {
    if (ple == nullptr) return;
    if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
    if (pi == nullptr) return;
    {
        // One hold covers volume, chains, stretch, plug-in data and curves, so playback does not
        // meet an object that is half reset. The redraw waits until the lock is left.
        OutputLockHold hold;
        SetObjectVolumeDb(ple, 0.0, 0, 0);
        if (ple->ple_pAudioFXChains != nullptr) {
            // Both factors are read before the chains are freed and set again afterwards; asked
            // for after the free, they could no longer be taken from the old effects.
            const double rate = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, pi);
            // Kept or not, the user's tempo factor is the object's stretch
            // ratio too: the model keeps no other stretch of an object yet.
            const double user = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
            FreeObjectAudioFX(ple);
            // Factors within a millionth of 1 count as no change: 1.0000005 is not set again, 1.06
            // is. An object without tempo change thus gets no tempo parameters back.
            const auto differs = [](double f) { return f < 1.0 - 1e-6 || f > 1.0 + 1e-6; };
            if (differs(rate))
                SetPlayListEntryTSPSResParams(ple, rate, 0.0, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 1, pi);
            if (differs(user))
                SetPlayListEntryTSPSResParams(ple, user, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, pi);
            // Follows the two calls above, so the stretch is worked out from the restored factors
            // and not from an object without chains.
            ApplyObjectStretch(pi, ple, 0);
            ple->ple_Flags |= PLE_NEEDS_REDRAW;
        }
        FreeDirectXPluginData(ple->ple_DirectXPluginData);
        // Cleared at once, because GetObjectEffectSummary takes a non-null pointer as a sign of
        // DirectX effects.
        ple->ple_DirectXPluginData = nullptr;
        // For each of these ids the search is repeated after every deletion until no curve is
        // left, so several curves with the same id all go.
        for (int32_t id : {69, 70, 71}) {
            while (ObjectCurve* curve = ORFXFindCurve(ple, id)) ORFXDeleteCurve(ple, curve);
        }
    }
    // The flag may also have been set before this call, so an object without chains can still
    // cause a redraw. With `noRedraw` the flag is left standing for the caller's own drawing.
    if ((ple->ple_Flags & PLE_NEEDS_REDRAW) != 0 && !noRedraw) ObjectQueryServices().DrawInvalidatedTracks(pi);
}

void ResetSelectedObjectsAudioFX(PlayListEntry* ple, ProjektInfo* pi, bool keepUserTempo, bool noRedraw) {
    // `ple` serves only to find the project and is not reset unless it is selected itself. The
    // project is the one given, else the object's, else the current one.
    if (pi == nullptr && ple != nullptr) pi = FindVirtualProjektOfObject(ple);
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    ForEachObject(pi, [&](PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) != 0 && IsAudioCapableObject(o))
            ResetObjectAudioFX(o, pi, keepUserTempo, noRedraw);
        return false;
    });
}

int ShowFunctionNotAvailable(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    // 1957 has no text of its own yet: the box shows "Error #1957".
    return ShowMessageText(LoadMessageText(IsSynthObject(ple) ? 1956 : 1957).c_str(), MB_OK);
}

// --- Look-ups

IAudioEffect* GetObjectAFXChain(PlayListEntry* ple, int32_t index) {
    if (index < 0) index = 0;
    // The material test comes first and also covers a null object, whose material is 0; the later
    // tests can then read the object. Objects of other material get null here even if they hold an
    // array, unlike in GetObjectAFXChains.
    if (!CanCarryObjectChains(ple) || ple->ple_pAudioFXChains == nullptr || index >= ple->ple_AudioFXChainCount)
        return nullptr;
    return Slots(ple->ple_pAudioFXChains)[index];
}

IAudioEffect** GetMasterAFXChains(ProjektInfo* pi, int32_t* count) {
    const bool has = pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL && pi->pi_pMasterAudioFXChains != nullptr;
    // Count and returned array always agree: a null result comes with count 0, so callers can loop
    // without testing the pointer.
    if (count != nullptr) *count = has ? pi->pi_MasterAudioFXChainCount : 0;
    return has ? Slots(pi->pi_pMasterAudioFXChains) : nullptr;
}

IAudioEffect** GetTrackAFXChains(SampleInfo* track, int32_t* count) {
    const bool has = track != nullptr && track->si_pTrackAudioFXChains != nullptr;
    if (count != nullptr) *count = has ? track->si_TrackAudioFXChainCount : 0;
    return has ? Slots(track->si_pTrackAudioFXChains) : nullptr;
}

IAudioEffect** GetObjectAFXChains(PlayListEntry* ple, int32_t* count) {
    const bool has = ple != nullptr && ple->ple_pAudioFXChains != nullptr;
    if (count != nullptr) *count = has ? ple->ple_AudioFXChainCount : 0;
    return has ? Slots(ple->ple_pAudioFXChains) : nullptr;
}

bool IsEffectInChain(IAudioEffect* chain, IAudioEffect* effect, uint32_t searchFlags) {
    if (chain == nullptr || effect == nullptr) return false;
    // The chain counts as part of itself, and the search flags are not applied to it: an invisible
    // chain still matches.
    if (chain == effect) return true;
    return ContainsDeep(chain, effect, searchFlags);
}

PlayListEntry* FindObjectOfEffect(IAudioEffect* effect, ProjektInfo* pi, std::string* name, uint32_t searchFlags) {
    if (effect == nullptr) return nullptr;
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    PlayListEntry* found = nullptr;
    ForEachObject(pi, [&](PlayListEntry* o) {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(o, &count);
        // Stops at the first slot that holds the effect; the callback's result then ends the walk
        // over the project.
        for (int32_t i = 0; i < count && found == nullptr; ++i)
            if (IsEffectInChain(slots[i], effect, searchFlags)) found = o;
        return found != nullptr;
    });
    // `name` is written only on success, so a caller's earlier text survives a failed search.
    if (found != nullptr && name != nullptr) *name = "\"" + std::string(found->ple_Name) + "\"";
    return found;
}

SampleInfo* FindTrackOfEffect(IAudioEffect* effect, ProjektInfo* pi) {
    if (effect == nullptr) return nullptr;
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        int32_t count = 0;
        IAudioEffect** slots = GetTrackAFXChains(si, &count);
        // Invisible members are skipped regardless of the caller's wishes, since this search takes
        // no flags.
        for (int32_t i = 0; i < count; ++i)
            if (IsEffectInChain(slots[i], effect, kWalkSkipInvisible)) return si;
    }
    return nullptr;
}

IAudioEffect* GetOrCreateObjectEffect(PlayListEntry* ple, int32_t type, bool create, IAudioEffect*** chainArray,
                                      ProjektInfo* pi) {
    if (ple == nullptr || type == 0) return nullptr;
    if (ple->ple_pAudioFXChains == nullptr) {
        if (!create) return nullptr;
        // A type that belongs to a container is created as that container: the new chain is built
        // from the container's id, and the wanted variant is chosen in it further down.
        const int32_t container = FamilyOfType(type);
        const int32_t id = container != 0 ? container : type;
        ProjektInfo* current = ProjectServices().GetCurrentPI();
        // A virtual current project wins over a virtual `pi`; if neither is virtual the current
        // one is taken, which may be null. InitObjectAudioFX then looks for the object's own
        // project.
        ProjektInfo* p = current != nullptr && current->pi_Type == PI_TYPE_VIRTUAL ? current
                         : pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL    ? pi
                                                                               : current;
        // Mode 1 reads the single id, and both slots receive a chain made from it. The effect
        // returned below comes from slot 0.
        InitObjectAudioFX(p, ple, &id, 1);
        if (ple->ple_pAudioFXChains == nullptr) return nullptr;
        if (id == 203 || id == 353 || id == 363) SelectEffectVariant(Slots(ple->ple_pAudioFXChains)[0], type);
    }
    // Written as soon as the array exists, so the caller can receive it even when the function
    // returns null for an empty main slot or a missing effect.
    if (chainArray != nullptr) *chainArray = Slots(ple->ple_pAudioFXChains);
    IAudioEffect* main = Slots(ple->ple_pAudioFXChains)[0];
    if (main == nullptr) return nullptr;
    // The search goes by family, so the effect found may have another type than asked for: 45
    // looks for 40 and 25 for 21. If nothing is found, the exact type is added.
    IAudioEffect* effect = FindChainMember(main, DefaultFamilyOf(type), kWalkSkipInvisible);
    if (effect == nullptr && create) effect = AddEffectAtDefaultPlace(main, type, kChainKindObject, 1);
    return effect;
}

bool IsReverbOrEchoActive(IAudioEffect* chain) {
    if (chain == nullptr) return false;
    OutputLockHold hold;
    // The output lock is taken before the chain's own lock; other code that needs both should keep
    // this order to avoid a deadlock. The answer describes the moment of the walk and may be out
    // of date once the locks are left.
    chain->LockChain();
    const bool active = FindChainMember(chain, 20, kWalkOnlyOn) != nullptr;
    chain->UnlockChain();
    return active;
}

std::string GetObjectEffectSummary(PlayListEntry* ple) {
    struct ShortName {
        int32_t type;
        const char* name;
    };
    // The table sets the order of the names within a slot, whatever the order in the chain. Types
    // 80 and 237 share a name, so it can appear twice, and 157 has an empty name and adds just two
    // spaces.
    static constexpr ShortName kNames[] = {
        {101, "EQ"},      {102, "PEQ"},      {21, "REV"},     {40, "ECHO"},   {80, "COMP"},  {237, "COMP"},
        {60, "DIST"},     {120, "FILT"},     {172, "KARAOKE"}, {171, "STEREOFX"}, {235, "STEREOFX"},
        {350, "DENOIS"},  {201, "DEHISS"},   {193, "DECLIP"}, {148, "TS"},     {149, "RES"},  {155, "VOC"},
        {157, ""},        {158, "FW"},       {241, "AMP"},    {242, "VOCO"},
    };
    std::string text;
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(ple, &count);
    // Slots are listed one after the other without comparing them, so an effect that is on in both
    // chains is named twice.
    for (int32_t i = 0; i < count; ++i) {
        if (slots[i] == nullptr) continue;
        for (const ShortName& n : kNames) {
            if (FindChainMember(slots[i], n.type, kWalkSkipInvisible | kWalkOnlyOn) != nullptr)
                text = text + "  " + n.name;
        }
    }
    // Plug-in data is kept apart from the chains, so an object without a chain array can still
    // show this entry. The null test is needed because the look-up above accepts a null object.
    if (ple != nullptr && ple->ple_DirectXPluginData != nullptr) text += "  DirectX";
    return text;
}
