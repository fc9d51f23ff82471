// The real part of the effect services: effect flags and values of an
// object, and its tempo and pitch parameters.

#include "model/arrangement/object_effects.h"

#include <atomic>
#include <cmath>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "core/memory/eff_flags.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_count.h"
#include "model/records/effect_parameter_table.h"

// Maps effect ids to flag numbers, keeps each object's tempo and pitch, and copies or frees an
// object's side records through the object record functions. Tempo and pitch sit in a table keyed
// by the object's address until outside entries are registered; from then on the setter, the
// getters and the parameter copy forward to those. The table holds only objects that differ from
// the defaults, so a missing entry means defaults. Freeing an object's audio effects also drops
// its table entry, since a later object at the same address would otherwise inherit the values.
int32_t EffectIdToFlagNumber(int32_t effectId) {
    switch (effectId) {
    case 75: return 76;
    case 78: return 79;
    case 86:
    case 87:
    case 88:
    case 89: return 86;
    case 94: return 93;
    default: return effectId;
    }
}

// Tempo and pitch parameters. Until the audio effect framework keeps them in
// the object's effect chain they live in one table keyed by the object; an
// object without an entry has the defaults.
namespace {

// The two factors are kept apart so that setting one leaves the other alone. The whole factor is
// their product: 1.5 and 0.5 give 0.75.
struct TspsParams {
    double userTempo = 1.0;
    double rateAdaption = 1.0;
    double pitch = 0.0;
};

std::mutex g_tspsLock;  // guards g_tsps
std::unordered_map<const PlayListEntry*, TspsParams> g_tsps;
// Whether g_tsps has entries, readable without the lock: most projects change
// no object's tempo, and a project save asks for every object.
std::atomic<bool> g_tspsUsed{false};

// Null means the table is in use. Callers load the pointer once and work with that pair to the end
// of the call.
std::atomic<ObjectTempoEntries*> g_entries{nullptr};
ObjectTempoEntries g_entrySlots[2];  // the one in use and the previous one

// The comparison is exact, so a tempo of 1.0001 still keeps its entry.
bool IsDefault(const TspsParams& p) { return p.userTempo == 1.0 && p.rateAdaption == 1.0 && p.pitch == 0.0; }

// Returns a copy, so the caller can go on using the values after the lock is released and the
// entry has changed.
TspsParams Lookup(const PlayListEntry* ple) {
    if (!g_tspsUsed.load(std::memory_order_acquire)) return TspsParams{};
    std::lock_guard<std::mutex> hold(g_tspsLock);
    auto it = g_tsps.find(ple);
    return it == g_tsps.end() ? TspsParams{} : it->second;
}

void Store(const PlayListEntry* ple, const TspsParams& p) {
    std::lock_guard<std::mutex> hold(g_tspsLock);
    if (IsDefault(p)) {
        g_tsps.erase(ple);
    } else {
        g_tsps[ple] = p;
    }
    // Updated while the lock is still held, so that two writers cannot leave the flag out of step
    // with the table.
    g_tspsUsed.store(!g_tsps.empty(), std::memory_order_release);
}

}  // namespace

void SetObjectTempoEntries(const ObjectTempoEntries& entries) {
    // Half a pair counts as none, so callers need to test only the pointer and not each function.
    if (entries.get == nullptr || entries.set == nullptr) {
        g_entries.store(nullptr);
        return;
    }
    // Registered at start-up; a reader holding the other slot keeps valid entries.
    ObjectTempoEntries* slot = g_entries.load() == &g_entrySlots[0] ? &g_entrySlots[1] : &g_entrySlots[0];
    *slot = entries;
    // Published only after the slot is filled, so a reader that sees the pointer also sees its
    // functions.
    g_entries.store(slot);
}

void SetPlayListEntryTSPSResParams(PlayListEntry* ple, double tempoFactor, double pitch, uint32_t flags,
                                   ProjektInfo* pi) {
    // The negated test also turns away NaN, which a plain "<= 0" would let through. Rejected input
    // leaves the stored values as they were.
    if (ple == nullptr || !(tempoFactor > 0.0) || !std::isfinite(tempoFactor) || !std::isfinite(pitch)) return;
    if (const ObjectTempoEntries* e = g_entries.load()) {
        e->set(ple, tempoFactor, pitch, flags, pi);
        return;
    }
    TspsParams p;
    {
        // The lock spans reading and writing; otherwise two threads setting the two factors of one
        // object could lose a change. Store() cannot be called in here, because it takes the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> hold(g_tspsLock);  // one look-up and store
        auto it = g_tsps.find(ple);
        if (it != g_tsps.end()) p = it->second;
        // Without the adaption flag the factor goes to the user tempo, whatever else is set. With
        // a user tempo of 2.0 stored, an adaption of 0.5 gives a product of 1.0, yet the entry
        // stays.
        if (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) {
            p.rateAdaption = tempoFactor;
        } else {
            p.userTempo = tempoFactor;
        }
        // Replaced whichever factor was chosen, so a caller changing only the tempo must pass the
        // current pitch again.
        p.pitch = pitch;
        if (IsDefault(p)) {
            if (it != g_tsps.end()) g_tsps.erase(it);
        } else if (it != g_tsps.end()) {
            it->second = p;
        } else {
            g_tsps.emplace(ple, p);
        }
        g_tspsUsed.store(!g_tsps.empty(), std::memory_order_release);
    }
    ple->ple_TempoFactor = static_cast<float>(p.userTempo * p.rateAdaption);
}

void GetPlayListEntryTSPSResParams(const PlayListEntry* ple, double* tempoFactor, double* pitch) {
    if (const ObjectTempoEntries* e = g_entries.load()) {
        // Set first, so a null object still yields the defaults.
        if (tempoFactor != nullptr) *tempoFactor = 1.0;
        if (pitch != nullptr) *pitch = 0.0;
        if (ple != nullptr) {
            // Tempo is asked for as the total, pitch from the user's part alone. As either result
            // pointer may be null, the installed function must accept null for both.
            e->get(ple, tempoFactor, nullptr, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
            e->get(ple, nullptr, pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
        }
        return;
    }
    const TspsParams p = ple == nullptr ? TspsParams{} : Lookup(ple);
    if (tempoFactor != nullptr) *tempoFactor = p.userTempo * p.rateAdaption;
    if (pitch != nullptr) *pitch = p.pitch;
}

float GetPlayListEntryTempoFactor(const PlayListEntry* ple, uint32_t flags, ProjektInfo* pi) {
    if (ple == nullptr) return 1.0f;
    if (const ObjectTempoEntries* e = g_entries.load()) {
        double tempo = 1.0;
        e->get(ple, &tempo, nullptr, flags, pi);
        return static_cast<float>(tempo);
    }
    const TspsParams p = Lookup(ple);
    // Tested in this order, so the total wins when several flags are set.
    if (flags & TSPS_RES_FLAG_TOTAL_FACTORS) return static_cast<float>(p.userTempo * p.rateAdaption);
    if (flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) return static_cast<float>(p.userTempo);
    if (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) return static_cast<float>(p.rateAdaption);
    return 1.0f;
}

int32_t ScaleByStretchFactor(int32_t value, double factor) {
    // A NaN factor fails the first test and is caught by the second. Otherwise the value is
    // divided: 1000 at factor 2.0 becomes 500.
    if (std::fabs(factor - 1.0) <= 1e-6 || !(factor > 0.0 && std::isfinite(factor))) return value;
    return RoundToInt(value / factor, kRoundNearest);
}

void CopyPlayListEntryTSPSResParams(PlayListEntry* target, const PlayListEntry* source) {
    // A null source resets the target in the table, but changes nothing when entries are
    // installed.
    if (target == nullptr || target == source) return;
    if (const ObjectTempoEntries* e = g_entries.load()) {
        if (source == nullptr) return;
        for (uint32_t which : {TSPS_RES_FLAG_USER_DEFINED_EFFECT, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION}) {
            double tempo = 1.0;
            double pitch = 0.0;
            e->get(source, &tempo, &pitch, which | 0x40, nullptr);
            // The pitch travels with the user's part only; the adaption part is passed 0.0.
            e->set(target, tempo, which == TSPS_RES_FLAG_USER_DEFINED_EFFECT ? pitch : 0.0,
                   which | (which == TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION ? 0x05u : 0x01u), nullptr);
        }
        return;
    }
    // Lookup has released the lock before Store takes it. A source at its defaults erases the
    // target's entry.
    Store(target, source == nullptr ? TspsParams{} : Lookup(source));
}

void FreeObjectAudioFX(PlayListEntry* ple) {
    if (ple == nullptr) return;
    FreeObjectRecord(ObjectRecordKind::kObjectAudioFxChains, &ple->ple_pAudioFXChains, ple->ple_AudioFXChainCount);
    // Cleared only after the call above, which needs the old count.
    ple->ple_AudioFXChainCount = 0;
    Store(ple, TspsParams{});
}

void CopyObjectAudioFX(PlayListEntry* target, const PlayListEntry* source, uint32_t copyFlags) {
    if (target == nullptr || source == nullptr) return;
    // The old pointer is overwritten without being freed, so the target must not own chains of its
    // own here.
    target->ple_pAudioFXChains = CopyObjectRecord(ObjectRecordKind::kObjectAudioFxChains, source->ple_pAudioFXChains,
                                                  source->ple_AudioFXChainCount, copyFlags);
    // Without a copy the count becomes 0, so it never promises chains that are not there.
    target->ple_AudioFXChainCount = target->ple_pAudioFXChains != nullptr ? source->ple_AudioFXChainCount : 0;
}

void DuplicateTitleData(PlayListEntry* target, const PlayListEntry* source) {
    if (target == nullptr || source == nullptr) return;
    target->ple_pTitleData = CopyObjectRecord(ObjectRecordKind::kTitleData, source->ple_pTitleData, 1, 0);
}

void FreeTitleData(PlayListEntry* ple) {
    if (ple != nullptr) FreeObjectRecord(ObjectRecordKind::kTitleData, &ple->ple_pTitleData, 1);
}

// The video effect hosts own these records through their hooks; without
// them a copy holds none and a free only lets go.
void* DuplicateVfxEffectData(const void* effectData) {
    return CopyObjectRecord(ObjectRecordKind::kVfxEffectData, effectData, 1, 0);
}

void FreeVfxObjectData(PlayListEntry* ple) {
    if (ple == nullptr) return;
    FreeObjectRecord(ObjectRecordKind::kVfxEffectData, &ple->ple_pEffectData, 1);
    FreeObjectRecord(ObjectRecordKind::kVfxPluginInstance, &ple->ple_VfxPluginInstance, 1);
}

void* CVFXPluginInstanceCopy(PlayListEntry* target, const void* sourceInstance) {
    return CopyObjectRecordFor(ObjectRecordKind::kVfxPluginInstance, target, sourceInstance, 0);
}

// The instance copy is bound to its object and the host when it is made.
void BindVfxInstanceToHost(void* /*instance*/, ProjektInfo* /*mediaProjekt*/) {}

void* CopyVfxState(const void* state) { return CopyObjectRecord(ObjectRecordKind::kVfxPluginState, state, 1, 0); }

void FreeVfxState(void* state) {
    // Works on the address of the local parameter, so the caller's own pointer is not cleared and
    // must not be used again.
    FreeObjectRecord(ObjectRecordKind::kVfxPluginState, &state, 1);
}
