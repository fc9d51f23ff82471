// Backups of an effect: a working copy takes the effect's place in its chain
// or at a location, the effect as it was is kept to be put back or let go;
// and the copy of every setting from a matching effect.
#include <cstdio>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/trace/audio_trace.h"

namespace {
// The owner chain's Lock and Unlock get the same id. BackupInChain already holds that chain under
// id 0 when BackupEffect locks it again under 10, so one thread must be able to take an effect's
// lock twice.
constexpr int32_t kLockOwnerChain = 10;
constexpr int32_t kLockBackup = 11;
constexpr int32_t kLockDiscard = 13;
constexpr int32_t kLockNested = 14;
constexpr int32_t kLockRestore = 17;
constexpr int32_t kLockCopySettings = 28;
constexpr uint32_t kBackupNoCreation = 0x40;
}  // namespace

// Belongs to the working copy, in its backup_, not to the effect it keeps. Deleting a record
// releases neither reference, so DiscardRecord or the failing caller has to do that first.
struct CAudioEffect::BackupRecord {
    IAudioEffect* backedUp = nullptr;    // one reference
    IAudioEffect* ownerChain = nullptr;  // one reference; null at a location
    IAudioEffect** location = nullptr;
};

IAudioEffect* CAudioEffect::BackupInChain(IAudioEffect* chain) {
    if (chain == nullptr || chain->GetEffectKind() != kEffectKindChain) return nullptr;
    chain->Lock(0, true);
    chain->LockChain();
    bool found = false;
    for (IAudioEffect* m = chain->FindFirstEff(GetEffectType(), kBackupNoCreation); m != nullptr;
         m = chain->FindNextEff(GetEffectType(), kBackupNoCreation)) {
        // Several members may share one type, so the walk compares pointers instead of taking the
        // first hit.
        if (m == this) {
            found = true;
            break;
        }
    }
    chain->UnlockChain();
    IAudioEffect* copy = nullptr;
    if (found) {
        auto* record = new BackupRecord;
        record->ownerChain = chain->AddRefOrClone(0);
        copy = BackupEffect(record);
        if (copy == nullptr) {
            // BackupEffect sets backedUp only when it succeeds, so on null the chain reference is
            // the only one to give back.
            record->ownerChain->Release(false);
            delete record;
        }
    }
    chain->Unlock(0);
    return copy;
}

IAudioEffect* CAudioEffect::BackupAt(void* location) {
    auto* record = new BackupRecord;
    record->location = static_cast<IAudioEffect**>(location);
    // Playback may be computing the effect in the slot: the output lock comes first.
    EnterAudioEngineLock();
    IAudioEffect* copy = BackupEffect(record);
    LeaveAudioEngineLock();
    if (copy == nullptr) delete record;
    return copy;
}

IAudioEffect* CAudioEffect::BackupEffect(BackupRecord* record) {
    if (record == nullptr) return nullptr;
    const uint32_t state = GetState();
    if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
        AudioTrace("CAudioEffect::BackupEffect (%s 0x%p) error: effect is in calc state\n",
                   GetName(), static_cast<void*>(this));
        return nullptr;
    }
    // The owner chain's lock before the effect's: a block never meets half a replacement.
    if (record->ownerChain != nullptr) record->ownerChain->Lock(kLockOwnerChain, true);
    IAudioEffect* copy = nullptr;
    {
        ScopedLock hold(this, kLockBackup);
        CAudioEffect* made = AddRefOrClone(4);
        if (made != nullptr && made != this) {
            copy = made;
            // Taken before the replacement, which is asked to release the holder's reference to
            // this effect and could otherwise drop the last one while this method still runs.
            record->backedUp = AddRefOrClone(0);
            if (record->ownerChain != nullptr) {
                record->ownerChain->ReplaceEffect(this, copy, true, 0);
                record->ownerChain->SetStateFlags(EFFECT_MODIFIED);
            } else if (record->location != nullptr) {
                // ReplaceEffectInSlot refuses a slot that holds null; there is nothing to release
                // then, and the copy is simply stored.
                if (!ReplaceEffectInSlot(record->location, copy, true)) *record->location = copy;
            }
            made->backup_.store(record);
        } else if (made == this) {
            // No separate copy was made, only another reference to this effect, which is given
            // back; copy stays null and the backup fails.
            Release(false);
        }
    }
    if (record->ownerChain != nullptr) record->ownerChain->Unlock(kLockOwnerChain);
    return copy;
}

// Releases both references, frees the record, then deals with an older record held by the kept
// effect. Say B is a copy of A and C a copy of B: discarding with owner C releases B and moves B's
// record to C, so C now backs up A. With a null owner the call repeats until the whole series is
// let go.
void CAudioEffect::DiscardRecord(CAudioEffect* owner, BackupRecord* record) {
    if (record == nullptr) return;
    BackupRecord* nested = nullptr;
    // An effect not derived from CAudioEffect has no backup_; the cast gives null and nothing is
    // nested. The block ends the lock before the Release below, which may destroy the effect.
    if (auto* backed = dynamic_cast<CAudioEffect*>(record->backedUp); backed != nullptr) {
        ScopedLock hold(backed, kLockNested);
        nested = backed->backup_.exchange(nullptr);
    }
    if (record->backedUp != nullptr) record->backedUp->Release(false);
    if (record->ownerChain != nullptr) record->ownerChain->Release(false);
    delete record;
    if (owner != nullptr)
        owner->backup_.store(nested);
    else
        DiscardRecord(nullptr, nested);
}

int32_t CAudioEffect::DiscardBackup() {
    BackupRecord* record = nullptr;
    {
        ScopedLock hold(this, kLockDiscard);
        record = backup_.exchange(nullptr);
    }
    if (record == nullptr) return -2;
    DiscardRecord(this, record);
    return 0;
}

IAudioEffect* CAudioEffect::GetBackedUpEffect() {
    BackupRecord* record = backup_.load();
    return record == nullptr || record->backedUp == nullptr ? nullptr
                                                            : record->backedUp->AddRefOrClone(0);
}

IAudioEffect* CAudioEffect::GetBackedUpEffectLocked() {
    // DiscardBackup detaches the record under this effect's lock, so it cannot free the record
    // between the load and the new reference taken here.
    ScopedLock hold(this, 0);
    return HasBackup() ? GetBackedUpEffect() : nullptr;
}

int32_t CAudioEffect::RestoreAudioEffectBackup(void* where) {
    // Taking the record out first means that a second restore or discard finds null. A record
    // without a kept effect is put back as it was.
    BackupRecord* record = backup_.exchange(nullptr);
    if (record == nullptr || record->backedUp == nullptr) {
        if (record != nullptr) backup_.store(record);
        AudioTrace("CAudioEffect::RestoreAudioEffectBackup: failed, effect will not be closed\n");
        return -1;
    }
    auto* location = static_cast<IAudioEffect**>(where);
    IAudioEffect* const backedUp = record->backedUp;
    if (location != nullptr) EnterAudioEngineLock();
    if (record->ownerChain != nullptr) record->ownerChain->Lock(kLockOwnerChain, true);
    bool restored = false;
    {
        ScopedLock hold(this, kLockRestore);
        // A given location wins over the owner chain. The remembered location is only compared,
        // not used as a fallback: after BackupAt, a null argument ends in the failing branch.
        if (location != nullptr) {
            if (location != record->location) {
                AudioTrace(
                    "CAudioEffect::RestoreAudioEffectBackup: warning - the effect is restored to "
                    "another "
                    "location\n");
            }
            *location = backedUp->AddRefOrClone(0);
            restored = true;
            if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) LocalPlayStop();
            if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) GlobalPlayStop();
        } else if (record->ownerChain != nullptr) {
            // The chain gives up its reference to the copy; the restore below releases the
            // caller's.
            restored = record->ownerChain->ReplaceEffect(this, backedUp->AddRefOrClone(0), false,
                                                         0) != nullptr;
            if (restored) {
                Release(false);
                record->ownerChain->SetStateFlags(EFFECT_MODIFIED);
            }
        } else {
            AudioTrace(
                "CAudioEffect::RestoreAudioEffectBackup: no location to restore the original "
                "effect\n");
        }
    }
    if (record->ownerChain != nullptr) record->ownerChain->Unlock(kLockOwnerChain);
    if (location != nullptr) LeaveAudioEngineLock();
    DiscardRecord(nullptr, record);
    if (!restored) {
        AudioTrace("CAudioEffect::RestoreAudioEffectBackup: failed, effect will not be closed\n");
        return -1;
    }
    // Last use of this object: the Release may destroy it, so the scoped lock has to end in its
    // own block before.
    Release(false);
    return 0;
}

int32_t CAudioEffect::CopyEffectSettings(IAudioEffect* source) {
    if (source == nullptr) return -3;
    source->LockChain();
    IAudioEffect* found = source->FindFirstEff(GetEffectType(), kBackupNoCreation);
    source->UnlockChain();
    if (found == nullptr) return -7;
    ScopedLock hold(this, kLockCopySettings);
    StopUserLocal();
    const uint32_t state = GetState();
    if (state != EFFECT_OPENED) {
        if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
            AudioTrace(
                "eror CAudioEffect::CopyEffectSettings() - %s : effect in calc state, aborting\n",
                GetName());
        } else {
            AudioTrace(
                "error CAudioEffect::CopyEffectSettings()- %s : effect in unknown state, "
                "aborting\n",
                GetName());
        }
        return -2;
    }
    if (found == this) return 0;
    found->Lock(0, true);
    const int32_t count = GetParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        float lo = 0, hi = 0, def = 0;
        // Only the result counts; the three limits are not used. An index the source rejects keeps
        // its value here, and accepted values are passed on without clamping.
        if (found->GetParameterRangeByIndex(i, &lo, &hi, &def) >= 0) {
            SetParameterValueByIndex(i, found->GetParameterValueByIndex(i), true, false);
        }
    }
    CopyParameterBuffersFrom(found, -1, 0);
    capabilities_.store(found->GetCapabilities());
    // Switch 0x40 (this effect's own mark) is not copied.
    SetSwitches((found->GetSwitches() & ~0x40u) | (GetSwitches() & 0x40u), true);
    // Both flags move one way: source flags of 0x2000 set EFFECT_DEFAULT and clear
    // EFFECT_MODIFIED, while 0x8000 alone changes neither here.
    if ((found->GetStateFlags() & EFFECT_DEFAULT) != 0) SetStateFlags(EFFECT_DEFAULT);
    if ((found->GetStateFlags() & EFFECT_MODIFIED) == 0) ClearStateFlags(EFFECT_MODIFIED);
    int32_t rate = 0;
    found->GetProperty(1, &rate);
    // rate stays 0 if the property is not delivered, so an unknown rate does not overwrite this
    // one.
    if (rate > 0 && rate != sampleRate_) SetProperty(1, rate);
    found->Unlock(0);
    return 0;
}

// Swaps the effect in a slot under the output lock. The slot takes the caller's reference to the
// replacement as it is; with releaseOld false, the reference to the old effect is left to the
// caller.
bool ReplaceEffectInSlot(IAudioEffect** slot, IAudioEffect* replacement, bool releaseOld) {
    if (slot == nullptr || *slot == nullptr || replacement == nullptr) return false;
    EnterAudioEngineLock();
    IAudioEffect* old = *slot;
    const AudioEffectInitData record = *old->GetInitData();
    old->Lock(0, true);
    int32_t format = 0;
    if (old->GetProperty(4, &format) >= 0 && format != 0) replacement->SetProperty(4, format);
    // Cleared so that the value of property 4 cannot pass for property 5; 0 means not set and is
    // not handed on.
    format = 0;
    if (old->GetProperty(5, &format) >= 0 && format != 0) replacement->SetProperty(5, format);
    const bool wasGlobal = (old->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0;
    // The replacement joins global play before the old effect leaves it; local play is only
    // stopped, not carried over.
    if (wasGlobal) replacement->GlobalPlayStart(&record);
    if ((old->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) old->LocalPlayStop();
    if (wasGlobal) old->GlobalPlayStop();
    *slot = replacement;
    old->Unlock(0);
    LeaveAudioEngineLock();
    // Released after both locks are left, since this may destroy the old effect.
    if (releaseOld) old->Release(false);
    return true;
}
