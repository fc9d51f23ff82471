/*
 * Carries edits of one object's effects over to the other selected objects. BeginLinkedEditing
 * puts working copies into the other objects' chain slots, records those objects in LinkState and
 * marks the edited object's effects with kSwitchLinkedEdit. From then on the registered
 * LinkedEditAnswers pass changes of parameters, switches and capabilities on to effects of the
 * same type. EndLinkedEditing keeps or undoes the copies and removes the marks. Stretch, volume
 * and pan follow the selection at the time of the call instead of the recorded list.
 */
#include "engine/audio/chains/linked_editing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_walk.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/records/project_services.h"

namespace {

// The object pointers are not owned. `edited` is only tested for null, to tell whether a session
// is open.
struct LinkState {
    std::mutex lock;
    PlayListEntry* edited = nullptr;
    std::vector<PlayListEntry*> linked;
};
LinkState& State() {
    static LinkState state;
    return state;
}
std::atomic<bool> g_enabled{true};

// Hands out a copy so that the lock is not held while effects are called; the mutex is not
// recursive, and such a call may come back here.
std::vector<PlayListEntry*> Linked() {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().linked;
}

// Every member of the chain and of the chains inside it.
template <typename Fn>
void ForEachMember(IAudioEffect* chain, Fn&& fn) {
    for (IAudioEffect* m : ChainMembers(chain)) {
        fn(m);
        if (HoldsMembers(m)) ForEachMember(m, fn);
    }
}

template <typename Fn>
void ForEachObjectEffect(PlayListEntry* ple, Fn&& fn) {
    // The functor sees the members, not the chain in the slot itself, so switches set this way do
    // not reach the outer chain.
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(ple, &count);
    for (int32_t i = 0; slots != nullptr && i < count; ++i)
        if (slots[i] != nullptr) ForEachMember(slots[i], fn);
}

ProjektInfo* ArrangementOf(PlayListEntry* ple, ProjektInfo* pi) {
    // A given project wins, then the one the object belongs to, then the current one.
    if (pi == nullptr && ple != nullptr) pi = FindVirtualProjektOfObject(ple);
    return pi != nullptr ? pi : ProjectServices().GetCurrentPI();
}

// The other selected audio objects, tracks in order and their objects in order.
std::vector<PlayListEntry*> OtherSelected(ProjektInfo* pi, PlayListEntry* ple) {
    std::vector<PlayListEntry*> found;
    if (pi == nullptr) return found;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != ple && (o->ple_Flags & PLE_SELECTED) != 0 && IsAudioCapableObject(o)) found.push_back(o);
    return found;
}

bool IsSynthOrMidiObject(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & (SI_FLAG_SYNTH | SI_FLAG_MIDI)) != 0;
}

// The linked effects of the edited effect's type (never the edited one).
template <typename Fn>
void ForEachLinkedEffect(IAudioEffect* edited, Fn&& fn) {
    const int32_t type = edited->GetEffectType();
    for (PlayListEntry* o : Linked()) {
        // Matches by exact type and takes the first such member of the main chain; its position in
        // the edited chain plays no part.
        IAudioEffect* target = FindMemberOfType(GetObjectAFXChain(o, 0), type);
        if (target != nullptr && target != edited) fn(o, target);
    }
}

// Answers -1 when linking is not active, 1 when all targets took the change as a plain parameter,
// and 0 when at least one went another way or was left alone.
int32_t OnParameter(CAudioEffect* edited, int32_t id, float previous, float now, bool announce, int32_t /*code*/) {
    if (!IsLinkedEditActive(edited)) return -1;
    const int32_t type = edited->GetEffectType();
    const bool tempoType = type == 148 || type == 149;
    bool full = true;
    ForEachLinkedEffect(edited, [&](PlayListEntry* o, IAudioEffect* target) {
        // These types must not take over all settings. PrepareLinkedObjects already spares 140 to
        // 149, so this matters above all for 150.
        if (type >= 148 && type <= 150) target->RemoveSwitches(kSwitchFollowAll, false);
        if (target->TestSwitches(kSwitchFollowAll)) {
            // The first change of a working copy takes every setting of the edited effect.
            target->RemoveSwitches(kSwitchFollowAll, false);
            // With the mark off, IsLinkedEditActive is false for the edited effect, so a change it
            // reports during the copy is not spread again.
            edited->RemoveSwitches(kSwitchLinkedEdit, false);
            if (target->CopyEffectSettings(edited) < 0) target->SetStateFlags(EFFECT_MODIFIED);
            edited->AddSwitches(kSwitchLinkedEdit, false);
            full = false;
            return;
        }
        if (!tempoType || (id != 0 && id != 1)) {
            // Switches a target on along with the edited effect, but does not switch one off.
            if (edited->IsOn() && !target->IsOn()) target->SetOn(true, 0, false);
            target->SetParameterValue(id, now, announce, true);
        } else if (id == 1) {
            // Moves by the same difference, so the objects keep their offsets: a change from 0 to
            // 2 takes a target from 3 to 5.
            target->SetParameterValue(1, target->GetParameterValue(1) + (now - previous), announce, true);
        } else if (previous == 0.0f) {
            // No ratio can be formed from 0, so the target keeps its value.
            full = false;
            return;
        } else if (IsSynthOrMidiObject(o)) {
            // On these objects the tempo is scaled in the object's own parameters and not in the
            // effect; 1.0 is the start value for the read.
            double tempo = 1.0;
            GetObjectTSPSResParams(o, &tempo, nullptr, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
            SetObjectTSPSResParams(o, tempo * now / previous, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT |
                                                                        TSPS_RES_FLAG_TEMPO_ONLY, nullptr);
            full = false;
            return;
        } else {
            // Scales by the same ratio, so differences between objects survive: a change from 1.0
            // to 1.25 takes a target from 0.8 to 1.0.
            target->SetParameterValue(0, target->GetParameterValue(0) * now / previous, announce, true);
        }
        target->SetStateFlags(EFFECT_MODIFIED);
    });
    return full ? 1 : 0;
}

int32_t OnSwitches(CAudioEffect* edited, uint32_t values, uint32_t mask) {
    if (!IsLinkedEditActive(edited)) return -1;
    ForEachLinkedEffect(edited, [&](PlayListEntry*, IAudioEffect* target) {
        // Bits outside the mask stay the target's own: with switches 1100, values 0001 and mask
        // 0101 the result is 1001.
        target->SetSwitches((target->GetSwitches() & ~mask) | (values & mask), true);
    });
    return 1;
}

int32_t OnCapabilities(CAudioEffect* edited, uint32_t bits, int32_t added) {
    if (!IsLinkedEditActive(edited)) return -1;
    ForEachLinkedEffect(edited, [&](PlayListEntry*, IAudioEffect* target) {
        if (added != 0) target->AddCapabilities(bits);
        else target->RemoveCapabilities(bits);
    });
    return 1;
}

// The effect base's questions on a change, answered by the functions above.
class LinkedEditAnswers final : public ILinkedEditServices {
public:
    int32_t ParameterChanged(CAudioEffect* effect, int32_t id, float previous, float now, bool announce,
                             int32_t code) override {
        return OnParameter(effect, id, previous, now, announce, code);
    }
    int32_t SwitchesChanged(CAudioEffect* effect, uint32_t values, uint32_t mask) override {
        return OnSwitches(effect, values, mask);
    }
    int32_t CapabilitiesChanged(CAudioEffect* effect, uint32_t bits, int32_t added) override {
        return OnCapabilities(effect, bits, added);
    }
};

LinkedEditAnswers g_answers;

}  // namespace

void SetLinkedEditingEnabled(bool on) { g_enabled.store(on); }
bool IsLinkedEditingEnabled() { return g_enabled.load(); }

bool IsLinkedEditActive(IAudioEffect* effect) {
    // BeginLinkedEditing marks only the edited object's effects, which keeps a change passed to a
    // linked effect from being passed on once more.
    return effect != nullptr && effect->TestSwitches(kSwitchLinkedEdit) && IsLinkedEditingEnabled() &&
           LinkedObjectCount() > 0;
}

int32_t PrepareLinkedObjects(PlayListEntry* ple, ProjektInfo* pi) {
    pi = ArrangementOf(ple, pi);
    int32_t prepared = 0;
    std::vector<PlayListEntry*> linked;
    for (PlayListEntry* o : OtherSelected(pi, ple)) {
        if (o->ple_pAudioFXChains == nullptr) InitObjectAudioFX(pi, o, nullptr, -1);
        UpdateObjectAudioChain(o, pi);
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(o, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            if (slots[i] == nullptr) continue;
            IAudioEffect* copy = slots[i]->BackupAt(&slots[i]);
            if (copy == nullptr) continue;
            // Counts chains that got a working copy, not objects; an object is linked even when
            // none of its slots did.
            ++prepared;
            ForEachMember(copy, [](IAudioEffect* m) {
                const int32_t type = m->GetEffectType();
                // Types 140 to 149 keep their own settings, since OnParameter adjusts 148 and 149
                // relative to the value each object already has.
                if (type < 140 || type > 149) m->AddSwitches(kSwitchFollowAll, false);
            });
        }
        linked.push_back(o);
    }
    std::lock_guard<std::mutex> hold(State().lock);
    // Stored in one step after all effect calls are done, so the lock is held only for the move.
    State().linked = std::move(linked);
    return prepared;
}

bool BeginLinkedEditing(PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr) return false;
    pi = ArrangementOf(ple, pi);
    const int32_t others = static_cast<int32_t>(OtherSelected(pi, ple).size());
    // Leaves before anything is prepared or marked, so a false answer needs no EndLinkedEditing.
    if (others == 0) return false;
    PrepareLinkedObjects(ple, pi);
    {
        std::lock_guard<std::mutex> hold(State().lock);
        State().edited = ple;
    }
    ForEachObjectEffect(ple, [](IAudioEffect* m) { m->AddSwitches(kSwitchLinkedEdit, false); });
    // Comes last: while the count is 0, IsLinkedEditActive is false, so edits do not spread to
    // objects still being prepared.
    SetLinkedObjectCount(others);
    return true;
}

void EndLinkedEditing(PlayListEntry* ple, bool keep, bool undo) {
    std::vector<PlayListEntry*> linked;
    {
        std::lock_guard<std::mutex> hold(State().lock);
        if (State().edited == nullptr && State().linked.empty()) return;
        // Emptying the list under the lock makes a second call return at the test above.
        linked.swap(State().linked);
        State().edited = nullptr;
    }
    // Set before any slot is touched, so changes caused by restoring or discarding are not spread.
    SetLinkedObjectCount(0);
    for (PlayListEntry* o : linked) {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(o, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            IAudioEffect* copy = slots[i];
            if (copy == nullptr || !copy->HasBackup()) continue;
            // Only keep false with undo true brings the old chains back; in the other three cases
            // the working copies stay and lose their backups.
            if (!keep && undo) {
                copy->RestoreAudioEffectBackup(&slots[i]);
            } else {
                copy->DiscardBackup();
                ForEachMember(copy, [](IAudioEffect* m) { m->RemoveSwitches(kSwitchFollowAll, false); });
            }
        }
        CompactObjectChains(o);
    }
    if (ple != nullptr)
        ForEachObjectEffect(ple, [](IAudioEffect* m) { m->RemoveSwitches(kSwitchLinkedEdit, false); });
}

int32_t LinkedObjectsOf(PlayListEntry** out, int32_t max) {
    const std::vector<PlayListEntry*> linked = Linked();
    const int32_t n = std::min<int32_t>(max, static_cast<int32_t>(linked.size()));
    for (int32_t i = 0; out != nullptr && i < n; ++i) out[i] = linked[static_cast<size_t>(i)];
    // Answers the full number whatever `max` is, so a call with a null `out` just asks for the
    // count.
    return static_cast<int32_t>(linked.size());
}

void PropagateStretch(ProjektInfo* pi, PlayListEntry* ple) {
    // Runs only during a linked session, whereas PropagateVolumeAndPan has no such test and acts
    // on the selection at any time.
    if (LinkedObjectCount() <= 0) return;
    pi = ArrangementOf(ple, pi);
    for (PlayListEntry* o : OtherSelected(pi, ple)) {
        ApplyObjectStretch(pi, o, 0);
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
}

bool PropagateVolumeAndPan(PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr) return false;
    bool any = false;
    for (PlayListEntry* o : OtherSelected(ArrangementOf(ple, pi), ple)) {
        o->ple_Pan = ple->ple_Pan;
        // The redraw flag depends on the volume alone; a changed pan does not set it.
        if (o->ple_Volume != ple->ple_Volume) {
            o->ple_Volume = ple->ple_Volume;
            o->ple_Flags |= PLE_NEEDS_REDRAW;
        }
        // True as soon as another selected object exists, even if its values were already equal.
        any = true;
    }
    return any;
}

void RegisterLinkedEditing() { SetLinkedEditServices(&g_answers); }
void UnregisterLinkedEditing() {
    // The services go first, so that no further changes arrive while the state is cleared. Working
    // copies and their backups are not touched here; an open session has to be closed with
    // EndLinkedEditing beforehand.
    SetLinkedEditServices(nullptr);
    SetLinkedObjectCount(0);
    std::lock_guard<std::mutex> hold(State().lock);
    State().edited = nullptr;
    State().linked.clear();
}
