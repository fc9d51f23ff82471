// Objects: creation with their defaults, freeing, copying, duplicating,
// splitting, and finding them by id.

#include "model/arrangement/play_list_entry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <type_traits>

#include "core/events/program_events.h"
#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_attachment.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/object_split_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/model_entry_pool.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"
#include "platform/com/unknown.h"

namespace {

// The program-wide object counter: every object gets the next id.
std::atomic<uint64_t> g_nextObjectId{1};

// Copied as a whole into ple_KeyingParams, so the order here is the order there. A shorter list
// would compile and leave zeros at the end.
constexpr int32_t kKeyingDefaults[kPleKeyingParamCount] = {255, 0,  255, 0,  255, 0, 30, 15,  90,
                                                           80,  100, 70, 30, 0,   0, 100, 18, 15};
constexpr uint32_t kCopyTakesId = PLE_COPY_TAKE_ID | PLE_COPY_TAKE_ID2;
// Either bit alone is enough to clear a copy's link numbers, as the mask is tested for any set
// bit.
constexpr uint32_t kCopyResetsLinks = PLE_COPY_FIRST_TRACK_SYNTH | PLE_COPY_RESET_LINKS;

// An object without a track reads as 0, so none of the material branches run for it.
uint32_t MaterialFlags(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

SampleInfo* FirstTrackOf(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

// Only for plain data: pointers inside the block would end up shared. Null means no source or no
// memory. The copy must be given back with the same size and memory type.
void* DuplicateBlock(const void* source, int64_t bytes, int32_t memType) {
    if (source == nullptr) return nullptr;
    void* copy = TrackedAlloc(bytes, memType);
    if (copy != nullptr) std::memcpy(copy, source, static_cast<size_t>(bytes));
    return copy;
}

void FreeBlock(void*& block, int64_t bytes, int32_t memType) {
    if (block == nullptr) return;
    TrackedFree(block, bytes, memType);
    block = nullptr;
}

// Cuts the name at size - 1, so a zero ends it in any case: with a size of 8, ten characters
// become seven and a zero, and three characters are followed by five zeros.
void CopyName(char* target, const char* source, size_t size) {
    const size_t length = strnlen(source, size - 1);
    std::memcpy(target, source, length);
    std::memset(target + length, 0, size - length);  // the whole field, as a fixed field should be
}

// The soundtrack record is shared by copies; the last holder frees it.
void HoldSoundtrackRecord(PlayListEntry* ple) {
    if (auto* r = static_cast<PleSoundtrackRecord*>(ple->ple_SoundtrackRecord)) {
        // Relaxed is enough, because the source of the copy still holds the record and the count
        // cannot reach zero meanwhile.
        r->psr_RefCount.fetch_add(1, std::memory_order_relaxed);
    }
}

void ReleaseSoundtrackRecord(PlayListEntry* ple) {
    auto* r = static_cast<PleSoundtrackRecord*>(ple->ple_SoundtrackRecord);
    ple->ple_SoundtrackRecord = nullptr;
    // fetch_sub returns the count before the decrement. With two holders the first gets 2 and
    // leaves, the second gets 1 and goes on to free the record.
    if (r == nullptr || r->psr_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The record was built by placement new in a tracked block, so it is destroyed by hand and the
    // block is freed separately.
    r->~PleSoundtrackRecord();
    TrackedFree(r, sizeof(PleSoundtrackRecord), kPleSideRecordMemType);
}

// A video object whose reader offers the program's 3D reader gets a media
// project of its own. That reader and the program-wide switch for it do not
// exist in this build, so no video object needs one.
bool ReopenMediaFor3D(const PlayListEntry* /*source*/, PlayListEntry* /*target*/) { return false; }

// When both objects share one media project, this changes nothing apart from the multiple below.
// It matters once the target has a project of its own, as a duplicated title has.
void CopyMediaTempo(const PlayListEntry* source, PlayListEntry* target) {
    ProjektInfo* from = source->ple_Projekt;
    ProjektInfo* to = target->ple_Projekt;
    if (from == nullptr || to == nullptr) return;
    to->pi_BPM = from->pi_BPM;
    to->pi_BPMInitial = from->pi_BPMInitial;
    to->pi_BPMAdaptRealtime = from->pi_BPMAdaptRealtime;
    // A multiple of practically zero counts as unset and becomes 1, in the source's project too,
    // although the source object itself is const.
    if (std::fabs(from->pi_BPMMultipleToVIP) < 1e-6) from->pi_BPMMultipleToVIP = 1.0;
    to->pi_BPMMultipleToVIP = from->pi_BPMMultipleToVIP;
}

// Curves are found or made in the target by the key of the source's curve;
// the first that cannot be made or copied ends the curve copy.
void CopyCurves(const PlayListEntry* source, PlayListEntry* target) {
    // After the byte copy the list head still refers to the source's nodes; it must be emptied
    // before curves are made in the target.
    ListInit(&target->ple_CurveList, &target->ple_CurveCount);
    auto* curves = const_cast<NodeList*>(&source->ple_CurveList);
    for (ListNode* c = ListFirst(curves); c != nullptr; c = ListNext(c)) {
        void* copy = ORFXFindCurveLike(target, c);
        if (copy == nullptr || !ORFXCopyCurve(copy, c)) break;
    }
}

void CopyRangeRecords(const PlayListEntry* source, PlayListEntry* target) {
    ListInit(&target->ple_RangeRecords, &target->ple_RangeRecordCount);
    auto* records = const_cast<NodeList*>(&source->ple_RangeRecords);
    for (ListNode* n = ListFirst(records); n != nullptr; n = ListNext(n)) {
        // The cast relies on orr_Node being the first member. A record that cannot be allocated is
        // left out and the loop goes on, unlike the curves, which stop at the first failure.
        AppendRangeRecord(target, reinterpret_cast<ObjectRangeRecord*>(n)->orr_Values);
    }
}

double TempoFactorOf(const PlayListEntry* ple, ProjektInfo* pi) {
    return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
}

}  // namespace

void FailObjectAllocationAfter(int32_t successes) { FailPoolAllocationAfter(kPlayListEntryPoolClass, successes); }

// A record of plain values: made in pool memory, copied byte for byte and given back
// without a destructor.
static_assert(std::is_trivially_copyable_v<PlayListEntry> && std::is_trivially_destructible_v<PlayListEntry>);

// Makes an object in pool memory that is on no track and holds no sample lock. The file and line
// given by the caller go to the pool and into the error report. Give the object back through the
// free functions below, since its memory belongs to the pool.
PlayListEntry* CreatePlayListEntry(const char* file, int line, bool bare) {
    void* memory = AllocElement(ModelEntryPool(), kPlayListEntryPoolClass, sizeof(PlayListEntry), file, line);
    if (memory == nullptr) {
        InternalError("List error in CreatePlayListEntry", file, line);
        return nullptr;
    }
    // The pool hands every element out zero-filled, so the record starts all zeros: the
    // construction below sets only the effect-flag sets, to zero again; no second clear.
    auto* ple = new (memory) PlayListEntry;
    // Only uniqueness counts here, so relaxed order is enough. Numbers start at 1, which keeps 0
    // from being given to an object, and a failed allocation uses none up.
    ple->ple_ID = g_nextObjectId.fetch_add(1, std::memory_order_relaxed);
    // A new object starts without tempo and pitch parameters, whatever an
    // earlier object at this address had.
    CopyPlayListEntryTSPSResParams(ple, nullptr);
    // A bare object has its id and nothing else: its lists are not initialised and its defaults
    // are not set, so the caller has to fill it.
    if (bare) return ple;

    ple->ple_ForeColor = 0x6E0000;
    ple->ple_BackColor = 0xFFFFFF;
    ple->ple_Flags = PLE_NEEDS_REDRAW;
    ple->ple_Volume = 0xFFFF;
    ple->ple_LowerLimit = -30000;
    ple->ple_UpperLimit = 30000;
    SetObjectTranspose(ple, 0);
    ple->ple_BPM = 120.0f;
    std::copy(std::begin(kKeyingDefaults), std::end(kKeyingDefaults), ple->ple_KeyingParams);
    // Tempo 1 and pitch 0 are the parameters' defaults, cleared above.
    ple->ple_TempoFactor = 1.0f;
    ple->ple_CurveFXFlags = kEmptyEffFlags;
    ple->ple_ActiveFXFlags = kEmptyEffFlags;
    ListInit(&ple->ple_CurveList, &ple->ple_CurveCount);
    ListInit(&ple->ple_RangeRecords, &ple->ple_RangeRecordCount);
    // Reads as many bytes as the field holds, so the default table must be at least as long as
    // ple_FXValues.
    std::memcpy(ple->ple_FXValues, EffectDefaultValues(), sizeof ple->ple_FXValues);
    ple->ple_ChapterId = NextFreeChapterId();
    ListInit(&ple->ple_VideoPlugins, &ple->ple_VideoPluginCount);
    // These fields start at -1, which the zero fill of the pool does not give them.
    ple->ple_LinkValues[0] = -1;
    ple->ple_LinkValues[1] = -1;
    ple->ple_StoredValue6 = -1;
    ple->ple_AudioStream = -1;
    return ple;
}

namespace {
IObjectFreedServices g_noObjectFreed;
// Never null: it starts at the default object and SetObjectFreedServices turns null back into it,
// so the free path calls through it without a test.
std::atomic<IObjectFreedServices*> g_objectFreed{&g_noObjectFreed};

// The watchers, in fixed room: a free allocates nothing and, with none
// watching, takes no lock.
struct FreedWatchers {
    std::mutex lock;
    IObjectFreedServices* slots[4] = {};
    // The number of filled slots. It changes only under the lock, but is read without it for the
    // quick way out in TellWatchers.
    std::atomic<int> count{0};
};
// Never destroyed: a watcher may leave at exit after this file's statics.
FreedWatchers& Watchers() {
    static FreedWatchers& watchers = *new FreedWatchers;
    return watchers;
}
// The lock is held during the calls. A watcher must therefore not add or remove watchers, or free
// another object, from within ObjectFreed: the mutex is not recursive.
void TellWatchers(uint64_t id) {
    FreedWatchers& w = Watchers();
    if (w.count.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> hold(w.lock);
    for (IObjectFreedServices* watcher : w.slots)
        if (watcher != nullptr) watcher->ObjectFreed(id);
}
}  // namespace

// Returns false for null, for a watcher that is already in and when all four slots are taken, so a
// fifth watcher is turned away. The watcher is not owned and has to leave before it is destroyed.
bool AddObjectFreedWatcher(IObjectFreedServices* watcher) {
    if (watcher == nullptr) return false;
    FreedWatchers& w = Watchers();
    std::lock_guard<std::mutex> hold(w.lock);
    if (std::find(std::begin(w.slots), std::end(w.slots), watcher) != std::end(w.slots)) return false;
    for (IObjectFreedServices*& slot : w.slots) {
        if (slot != nullptr) continue;
        slot = watcher;
        w.count.fetch_add(1, std::memory_order_release);
        return true;
    }
    return false;
}

// Waits for a running round of calls, because TellWatchers holds the same lock; once this returns,
// the watcher is not called again. A watcher that was never added changes nothing.
void RemoveObjectFreedWatcher(IObjectFreedServices* watcher) {
    if (watcher == nullptr) return;
    FreedWatchers& w = Watchers();
    std::lock_guard<std::mutex> hold(w.lock);
    for (IObjectFreedServices*& slot : w.slots) {
        if (slot != watcher) continue;
        slot = nullptr;
        w.count.fetch_sub(1, std::memory_order_release);
    }
}

void IObjectFreedServices::ObjectFreed(uint64_t) {}

void SetObjectFreedServices(IObjectFreedServices* services) {
    g_objectFreed.store(services != nullptr ? services : &g_noObjectFreed);
}

// The holder is looked up before anything is torn down. Null is passed on, so that the error is
// reported in one place.
void FreePlayListEntry(PlayListEntry* ple) {
    FreePlayListEntryHeldBy(ple, ple != nullptr ? FindVirtualProjektOfObject(ple) : nullptr);
}

// Frees what the object owns, tells the listeners and returns the memory to the pool. It neither
// takes the object off its track nor unlocks its sample. The holder is used only for the event at
// the end and may be null. Every owning field that CopyPlayListEntry duplicates needs its
// counterpart here.
void FreePlayListEntryHeldBy(PlayListEntry* ple, ProjektInfo* holder) {
    if (ple == nullptr) {
        InternalError("No PLE in FreePlayListEntry", "Intern_PLE", 485);
        return;
    }
    // Both kinds of listener are told first, while the object is still whole, but they receive
    // only its id.
    g_objectFreed.load()->ObjectFreed(ple->ple_ID);
    TellWatchers(ple->ple_ID);
    ReleaseObjectDrawing(ple);
    const uint32_t material = MaterialFlags(ple);
    if (material & SI_FLAG_3D_EFFECT) FreeVfxObjectData(ple);
    FreeVfxState(ple->ple_VfxPluginState);
    ple->ple_VfxPluginState = nullptr;
    if (material & SI_FLAG_SYNTH) {
        FreeSynthData(ple->ple_pGeneralSynthiData);
        ple->ple_pGeneralSynthiData = nullptr;
    }
    FreeObjectChannelTable(ple);
    FreeModelText(ple->ple_Album);
    FreeModelText(ple->ple_Artist);
    FreeModelText(ple->ple_Title);
    FreeObjectAudioFX(ple);
    FreeObjectColorTable(ple);
    FreeBlock(ple->ple_Block48, kPleBlock48Bytes, kPleSideRecordMemType);
    FreeDirectXPluginData(ple->ple_DirectXPluginData);
    ple->ple_DirectXPluginData = nullptr;
    // Whatever the material: a record the object holds is never left behind.
    FreeTitleData(ple);
    // Copies start with null here, so this reference is the object's own and is released once.
    if (ple->ple_InterfaceRef != nullptr) {
        static_cast<IUnknown*>(ple->ple_InterfaceRef)->Release();
        ple->ple_InterfaceRef = nullptr;
    }
    ORFXFreeAllCurves(ple);
    for (int i = 0; i < 3; ++i) {
        // Each copy cloned its attachments, so deleting them does not touch another object's.
        delete ple->ple_Attachments[i];
        ple->ple_Attachments[i] = nullptr;
    }
    ReleaseObjectVideoPlugins(ple, 1);
    // Placeholders are shared and counted; this matches the reference that CopyPlayListEntry adds.
    ReleasePlaceHolder(ple->ple_PlaceHolder);
    ple->ple_PlaceHolder = nullptr;
    FreeObjectComment(ple);
    FreeObjectExtraTexts(ple);
    FreePluginCurveKeys(&ple->ple_PluginCurveKeys);
    FreeObjectFileChunks(ple);
    // Owned as well, though not named among the things an object frees:
    // copies make their own, so leaving them would leak them.
    FreeBeatMarkers(ple->ple_BeatMarkers, ple->ple_BeatMarkerCount);
    ple->ple_BeatMarkers = nullptr;
    ple->ple_BeatMarkerCount = 0;
    FreeObjectRangeRecords(ple);
    ReleaseSoundtrackRecord(ple);

    // Sent after the owned data is gone but before the memory goes back to the pool, so listeners
    // can still read the plain fields, while the owned pointers cleared above are null.
    BroadcastObjectEventHeldBy(holder, ple, 1);
    ple->~PlayListEntry();
    FreeElement(ModelEntryPool(), ple, kPlayListEntryPoolClass);
}

// Returns 1 when an object was deleted and 0 for null. The sample is unlocked first, because
// ple_SampleInfo cannot be read once the object is freed.
int DeletePlayListEntry(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    UnLockSample(ple->ple_SampleInfo);
    FreePlayListEntry(ple);
    return 1;
}

// For an object on no track, such as a fresh duplicate: it skips the search for a holder and sends
// the event with none.
void DeleteUnlinkedPlayListEntry(PlayListEntry* ple) {
    if (ple == nullptr) return;
    UnLockSample(ple->ple_SampleInfo);
    FreePlayListEntryHeldBy(ple, nullptr);
}

// Copies the whole record byte for byte, then puts right what must not be shared: owned data is
// duplicated, counted records gain a reference, and caches and list heads are cleared. A new
// owning field must be handled here too, or two objects would free the same memory. The target
// must own nothing beforehand, as its old pointers are overwritten without being freed, and the
// caller resets the list links.
void CopyPlayListEntry(PlayListEntry* target, const PlayListEntry* source, uint32_t flags) {
    if (target == nullptr || source == nullptr || target == source) return;
    // Saved before the byte copy overwrites it; without one of the id flags the target keeps its
    // own number.
    const uint64_t ownId = target->ple_ID;
    std::memcpy(static_cast<void*>(target), source, sizeof *target);
    target->ple_ID = (flags & kCopyTakesId) ? source->ple_ID : ownId;
    target->ple_Flags3 &= ~PLE3_COPY_CLEARED_SELECTION;
    const uint32_t material = MaterialFlags(source);
    const bool withVfx = (flags & PLE_COPY_NO_VFX) == 0;

    if (material & SI_FLAG_3D_EFFECT) {
        target->ple_pEffectData = DuplicateVfxEffectData(source->ple_pEffectData);
        // Cleared first, so that a copy without effects, or one whose instance cannot be copied,
        // does not keep the source's instance.
        target->ple_VfxPluginInstance = nullptr;
        if (source->ple_VfxPluginInstance != nullptr && withVfx) {
            target->ple_VfxPluginInstance = CVFXPluginInstanceCopy(target, source->ple_VfxPluginInstance);
            if (target->ple_VfxPluginInstance != nullptr) {
                BindVfxInstanceToHost(target->ple_VfxPluginInstance, source->ple_Projekt);
            }
        }
    }
    target->ple_VfxPluginState =
        source->ple_VfxPluginState != nullptr && withVfx ? CopyVfxState(source->ple_VfxPluginState) : nullptr;

    if ((material & SI_FLAG_SYNTH) && source->ple_pGeneralSynthiData != nullptr) {
        if (flags & PLE_COPY_FIRST_TRACK_SYNTH) {
            // The target's track and project are still the source's at this point, taken over by
            // the byte copy. Off the first track the copy gets null instead of a shared pointer.
            const bool firstTrack = target->ple_SampleInfo == FirstTrackOf(target->ple_Projekt);
            target->ple_pGeneralSynthiData = firstTrack ? DuplicateSynthData(source->ple_pGeneralSynthiData, 1) : nullptr;
        } else {
            target->ple_pGeneralSynthiData = DuplicateSynthData(source->ple_pGeneralSynthiData, 2);
        }
    }

    target->ple_Album = DuplicateModelText(source->ple_Album);
    target->ple_Artist = DuplicateModelText(source->ple_Artist);
    target->ple_Title = DuplicateModelText(source->ple_Title);

    // Every copy gets its own channel table, whatever its material: freeing
    // one object must never free the other's.
    target->ple_ChannelTable = static_cast<PleChannelTable*>(
        DuplicateBlock(source->ple_ChannelTable, sizeof(PleChannelTable), kPleSideRecordMemType));
    if ((material & SI_FLAG_MIDI) && target->ple_Projekt != nullptr) {
        if (SampleInfo* first = FirstTrackOf(target->ple_Projekt)) target->ple_SampleInfo = first;
        // Must run before pi_BPM is overwritten, since it needs the old tempo. With a project at
        // 100 and an object at 120 it is called with 100 and 120, and only then does the project
        // become 120.
        RetimeMidiData(target->ple_Projekt, target->ple_Projekt->pi_BPM, target->ple_BPM);
        target->ple_Projekt->pi_BPM = target->ple_BPM;
    }
    if ((material & SI_FLAG_PICTURE) && (flags & PLE_COPY_REGISTER_PICTURE)) RegisterPictureObjectCopy(target);
    // The records of other subsystems: own copies through their hooks, never the source's.
    DuplicateTitleData(target, source);
    CopyObjectAudioFX(target, source, flags);
    if (material & SI_FLAG_TITLE) {
        // If no title project can be made, the target goes on using the source's project and
        // track.
        if (ProjektInfo* title = DuplicateTTLProject(source->ple_Projekt)) {
            target->ple_Projekt = title;
            target->ple_SampleInfo = FirstTrackOf(title);
        }
    }
    if (material & SI_FLAG_VIDEO) ReopenMediaFor3D(source, target);
    // Comes after the title branch, which may have given the target a different project to receive
    // the tempo.
    CopyMediaTempo(source, target);

    // Drops the source's drawing handles without releasing them. It also clears ple_Block48, so it
    // has to come before that block is duplicated further down.
    ResetObjectDrawCache(target);
    target->ple_BeatMarkers = source->ple_BeatMarkers != nullptr
                                  ? DuplicateBeatMarkers(source->ple_BeatMarkers, source->ple_BeatMarkerCount, flags)
                                  : nullptr;
    // The count follows the pointer: without duplicated markers it is 0, so the two never disagree
    // when the object is freed.
    target->ple_BeatMarkerCount = target->ple_BeatMarkers != nullptr ? source->ple_BeatMarkerCount : 0;
    target->ple_DirectXPluginData =
        source->ple_DirectXPluginData != nullptr ? DuplicateDirectXPluginData(source->ple_DirectXPluginData) : nullptr;
    // Empties the list head taken from the source. With PLE_COPY_NO_VFX it stays empty.
    ListInit(&target->ple_VideoPlugins, &target->ple_VideoPluginCount);
    if (withVfx) DuplicateVideoPluginChain(source, target);
    CopyCurves(source, target);
    CopyRangeRecords(source, target);
    target->ple_FileChunks = DuplicateObjectFileChunks(source->ple_FileChunks);
    for (int i = 0; i < 3; ++i) {
        target->ple_Attachments[i] =
            source->ple_Attachments[i] != nullptr ? source->ple_Attachments[i]->Clone() : nullptr;
    }
    // No reference was added for the target, so it must not keep the pointer; freeing both objects
    // would otherwise release it twice.
    target->ple_InterfaceRef = nullptr;
    // Still the source's table after the byte copy; cleared so that it cannot be taken for the
    // target's own. The extra texts and plug-in curve keys below are treated the same way.
    target->ple_ColorTable = nullptr;
    CopyObjectColorTable(target, source);
    target->ple_Block48 = DuplicateBlock(source->ple_Block48, kPleBlock48Bytes, kPleSideRecordMemType);
    if (flags & kCopyResetsLinks) {
        target->ple_LinkNumber = 0;
        target->ple_LinkNumber2 = 0;
        target->ple_LinkKind = 0;
    }
    // The placeholder stays shared, so the target needs a reference of its own, which it gives
    // back when it is freed.
    AddRefPlaceHolder(target->ple_PlaceHolder);
    target->ple_Comment = DuplicateModelText(source->ple_Comment);
    target->ple_ExtraTexts = nullptr;
    CopyObjectExtraTexts(source, target);
    target->ple_PluginCurveKeys = nullptr;
    DuplicatePluginCurveKeys(source, target);
    HoldSoundtrackRecord(target);
    // These parameters are not part of the record, so the byte copy does not bring them along.
    CopyPlayListEntryTSPSResParams(target, source);
}

// Gives a copy that is on no track but holds its own lock on the sample. The caller puts it on a
// track or gives it back through DeleteUnlinkedPlayListEntry, which also undoes the lock.
PlayListEntry* DuplicatePlayListEntryWithFlags(const PlayListEntry* ple, uint32_t copyFlags) {
    if (ple == nullptr) return nullptr;
    PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (copy == nullptr) return nullptr;
    CopyPlayListEntry(copy, ple, copyFlags);
    // The byte copy brought the source's neighbours along; the copy is not in that list.
    copy->ple_Node.ln_Succ = nullptr;
    copy->ple_Node.ln_Pred = nullptr;
    // Locked only after the copy, because copying MIDI or title objects can change ple_SampleInfo,
    // and the lock must be on the one that is later unlocked.
    LockSample(copy->ple_SampleInfo);
    CopyName(copy->ple_SourceFileName, ple->ple_SourceFileName, sizeof copy->ple_SourceFileName);
    copy->ple_Flags |= PLE_NEEDS_REDRAW;
    return copy;
}

PlayListEntry* DuplicatePlayListEntry(const PlayListEntry* ple) {
    return DuplicatePlayListEntryWithFlags(ple, PLE_COPY_DUPLICATE);
}

PlayListEntry* DuplicatePlayListEntryUngrouped(const PlayListEntry* ple) {
    PlayListEntry* copy = DuplicatePlayListEntry(ple);
    if (copy != nullptr) {
        // Without this the copy would stay in the source's group, as the group numbers come with
        // the byte copy.
        copy->ple_GroupNumber = 0;
        copy->ple_SavedGroupNumber = 0;
    }
    return copy;
}

// Cuts the object at p: ple becomes the left part, and a new object, which is returned, becomes
// the right part and goes on the track. Null means that nothing was changed.
PlayListEntry* SplitPlayListEntry(SampleInfo* track, PlayListEntry* ple, int32_t p) {
    if (track == nullptr || ple == nullptr) return nullptr;
    // Only a position inside the object makes two parts; anywhere else one
    // part would be empty or inverted.
    if (!(ple->ple_StartZeit < p && p < ple->ple_EndZeit)) return nullptr;
    ProjektInfo* pi = FindVirtualProjektOfTrack(track);
    const bool hasHotPoint = ple->ple_HotOffset > 0;
    // Read before the cut, while the object still has its full extent.
    const int32_t hotPoint = hasHotPoint ? GetObjectHotPointPosition(ple) : 0;

    PlayListEntry* right = CreatePlayListEntry(__FILE__, __LINE__, false);
    // Nothing has been changed so far, so running out of memory leaves the object whole.
    if (right == nullptr) return nullptr;
    CopyPlayListEntry(right, ple, PLE_COPY_SPLIT);
    right->ple_Node.ln_Succ = nullptr;
    right->ple_Node.ln_Pred = nullptr;

    // The right part needs the old end and end offset, which are overwritten in the left part
    // next.
    const int32_t oldEnd = ple->ple_EndZeit;
    const int32_t oldEndOffset = ple->ple_EndOffset;
    ple->ple_EndZeit = p;
    const bool reverse = SFXIsActive(ple, kFxIdReverse);
    if (reverse) {
        // A reversed object plays its source from the end, so the left part keeps the upper piece.
        // With times 100 to 500, source 1000 to 1400 and p 200, the start becomes 100 + 1400 - 200
        // = 1300: the left part has 1300 to 1400, the right part 1000 to 1300.
        ple->ple_StartSample = ple->ple_StartZeit + ple->ple_EndSample - p;
    } else {
        // Same numbers played forwards: the end becomes 200 + 1000 - 100 = 1100, so the left part
        // has 1000 to 1100 and the right part 1100 to 1400.
        ple->ple_EndSample = p + ple->ple_StartSample - ple->ple_StartZeit;
    }
    ple->ple_EndOffset = 0;
    // The start offset may not exceed the shortened part: an offset of 150 on a left part 100 long
    // becomes 100. The cut edge gets offset 0 on both sides.
    ple->ple_StartOffset = std::min(ple->ple_StartOffset, p - ple->ple_StartZeit);
    // Needs the cut positions, so it runs once they are set, here and again for the right part.
    // Its result is not used: without the repair the unstretched positions stay as they were.
    ObjectSplitServices().RepairObjectOriginalPositions(pi, ple, TempoFactorOf(ple, pi));
    ple->ple_Flags |= PLE_NEEDS_REDRAW;

    if (reverse) {
        // Starts from the left part's already cut value, so the two pieces of the source meet
        // without gap or overlap.
        right->ple_EndSample = ple->ple_StartSample;
        right->ple_StartSample = right->ple_EndSample - (oldEnd - p);
    } else {
        right->ple_StartSample = ple->ple_EndSample;
        right->ple_EndSample = right->ple_StartSample + (oldEnd - p);
    }
    right->ple_StartZeit = p;
    right->ple_EndZeit = oldEnd;
    ObjectSplitServices().RepairObjectOriginalPositions(pi, right, TempoFactorOf(right, pi));

    // The selection moves to the right part.
    right->ple_Flags = ple->ple_Flags | PLE_SPLIT_PART;
    ple->ple_Flags &= ~(PLE_SELECTED | PLE_SPLIT_PART);
    right->ple_StartOffset = 0;
    right->ple_EndOffset = std::min(oldEndOffset, oldEnd - p);
    // The byte copy gave the right part the chapter id of the left one; it needs its own.
    right->ple_ChapterId = GetFreeChapterId();
    // Both parts now use the sample, so the right one takes its own lock, which is given back when
    // it is deleted.
    LockSample(right->ple_SampleInfo);
    CopyName(right->ple_Name, ple->ple_Name, sizeof right->ple_Name);
    // Only now are the right part's times final, and the group loop below needs it in the list to
    // find the objects after it.
    InsertObjectSorted(right, track, false);

    if (right->ple_GroupNumber != 0) {
        // Marks only the group members that follow the right part on this track; the left part and
        // earlier members are not reached.
        for (PlayListEntry* o = ListNextAs(right); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_GroupNumber == right->ple_GroupNumber) o->ple_Flags |= PLE_SPLIT_PART;
        }
    }
    if (hasHotPoint) {
        // The part without the hot point loses its offset. For a hot point at 250, a cut at 200
        // clears the left part's and a cut at 300 the right part's; a cut exactly at 250 meets
        // both conditions and clears both.
        if (p <= hotPoint) ple->ple_HotOffset = 0;
        if (p >= hotPoint) right->ple_HotOffset = 0;
    }
    return right;
}

// For callers that do not know the track; null when the object is on none or p is not inside it.
PlayListEntry* SplitObjectAt(PlayListEntry* ple, int32_t p) {
    SampleInfo* track = FindTrackOfObject(ple);
    return track != nullptr ? SplitPlayListEntry(track, ple, p) : nullptr;
}

// Searches the project's tracks first, then its master list, and returns the first match. Ids can
// occur twice after CopyObjectId or a copy that takes the id, so this order decides which object
// is found.
PlayListEntry* FindObjectById(ProjektInfo* pi, uint32_t idLow, uint32_t idHigh) {
    if (pi == nullptr) return nullptr;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high half of 1 and a low half of 2 give 4294967298.
    const uint64_t id = (uint64_t{idHigh} << 32) | idLow;
    for (NodeList* tracks : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
        for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (o->ple_ID == id) return o;
            }
        }
    }
    return nullptr;
}

void CopyObjectId(PlayListEntry* target, const PlayListEntry* source) {
    if (target != nullptr && source != nullptr) target->ple_ID = source->ple_ID;
}

// For a target that has just received the source's bytes: it forgets the handles without releasing
// them, since they belong to the source. An object giving up its own handles needs
// ReleaseObjectDrawing.
void ResetObjectDrawCache(PlayListEntry* ple) {
    if (ple == nullptr) return;
    ple->ple_TempBitmap = nullptr;
    ple->ple_TempDC = nullptr;
    ple->ple_DrawWords[0] = -1;
    ple->ple_DrawWords[1] = -1;
    ple->ple_Block48 = nullptr;  // the copy that called this makes its own
}

// Clears the handles after releasing them, so a second call does nothing.
void ReleaseObjectDrawing(PlayListEntry* ple) {
    if (ple == nullptr) return;
    if (ple->ple_TempBitmap != nullptr) ArrangerServices().ReleaseObjectBitmap(ple->ple_TempBitmap);
    if (ple->ple_TempDC != nullptr) ArrangerServices().DeleteObjectDC(ple->ple_TempDC);
    ple->ple_TempBitmap = nullptr;
    ple->ple_TempDC = nullptr;
}

// Null for skip leaves no project out. The objects stay as they are; only their drawing handles
// go.
void ReleaseAllObjectDrawings(ProjektInfo* skip) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (pi == skip) continue;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                ReleaseObjectDrawing(o);
            }
        }
    }
}

// Without create it only looks up, and null then means there is no record. Null also comes back
// when memory runs out, in which case the object is unchanged.
PleSoundtrackRecord* GetObjectSoundtrackRecord(PlayListEntry* ple, bool create) {
    if (ple == nullptr) return nullptr;
    if (ple->ple_SoundtrackRecord != nullptr || !create) return static_cast<PleSoundtrackRecord*>(ple->ple_SoundtrackRecord);
    void* memory = TrackedAlloc(sizeof(PleSoundtrackRecord), kPleSideRecordMemType);
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, sizeof(PleSoundtrackRecord));
    auto* record = new (memory) PleSoundtrackRecord{};
    // The count starts at 1 for this object's own hold; each copy of the object adds one, and the
    // record goes when the last holder is freed.
    record->psr_RefCount.store(1, std::memory_order_relaxed);
    record->psr_SoundtrackId = -1;
    ple->ple_SoundtrackRecord = record;
    return record;
}
