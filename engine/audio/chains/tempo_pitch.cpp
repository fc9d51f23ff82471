// Tempo, pitch and resample parameters through the tempo/pitch container of
// a main chain, and the tempo of objects that carry no chains.

#include "engine/audio/chains/tempo_pitch.h"

#include <algorithm>
#include <cmath>

#include "core/text/numeric_helpers.h"
#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_walk.h"
#include "engine/audio/effect/effect_type_family.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_services.h"

namespace {

// Type 150 is the container, with 148 and 149 as its members; 156 is looked up directly in the
// main chain and written on its own.
constexpr int32_t kContainer = 150;
constexpr int32_t kTempoPitch = 148;
constexpr int32_t kResample = 149;
constexpr int32_t kRateAdaption = 156;
constexpr uint32_t kNoTempoContribution = 0x2000000;  // capability: the effect's tempo does not count
constexpr uint32_t kTempoRestartInEngine = 0x10000;       // chain state: restart in the playing engine
// Near uses this as an absolute distance; the object setters also scale it by the current tempo to
// get a relative one.
constexpr double kTolerance = 1e-6;
constexpr uint32_t kNoCreation = 0x40;  // FindFirstEff: never create the member

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// A null or empty name means that the effect has no such parameter. The shared read and write code
// relies on this to skip a tempo or pitch that an effect does not offer.
bool HasParameter(IAudioEffect* effect, int32_t id) {
    const char* name = effect->GetParameterName(id);
    return name != nullptr && *name != '\0';
}

// The container: a chain of the tempo-pitch effect and the resampler, the
// mode in parameter 5. Members start off: neutral values do nothing.
class CTempoPitchContainer : public CAudioEffChain {
public:
    // Parameter 5 starts at 0, which selects the tempo-pitch member; 1 selects the resampler. The
    // setters below write it before they pick a member.
    explicit CTempoPitchContainer(AudioEffectInitData* init) : CAudioEffChain(0, 0, init) {
        SetEffectType(kContainer, 0);
        AddParameter(5, "Active", 0.0f, 1.0f, 0.0f, 0);
        for (int32_t type : {kTempoPitch, kResample}) {
            // A type that cannot be created is left out. ContainerMember then returns null for it,
            // and the setters trace a warning and skip the write.
            if (IAudioEffect* m = CreateAudioEffect(type, init, 0, nullptr)) {
                m->SetOn(false, 0, false);
                AddEffect(m);
            }
        }
        // Filling the container is set-up rather than an edit, so the modified mark is cleared
        // once the members are in.
        TestAndClearModified(true);
    }
    // Asks CAudioEffect directly, going past CAudioEffChain, so that the container answers with
    // the type set in its constructor. Searches for 150 depend on that answer.
    int32_t GetEffectType() override { return CAudioEffect::GetEffectType(); }
    const char* GetName() override { return "Tempo-Pitch/Resample"; }
};

CAudioEffect* BuildContainer(int32_t, AudioEffectInitData* init) { return new CTempoPitchContainer(init); }

// A member of the container by type (never created).
IAudioEffect* ContainerMember(IAudioEffect* container, int32_t type) {
    // Only direct members are compared and the first match wins, so the container should hold one
    // member per type. InsertTempoPitchEffect keeps to this by replacing a member of the same
    // type.
    for (IAudioEffect* m : ChainMembers(container))
        if (m->GetEffectType() == type) return m;
    return nullptr;
}

// Tempo/pitch effects found in a chain: a fixed room, so that the mixer's
// tempo questions allocate nothing (chains hold a handful of them).
struct TempoEffects {
    static constexpr int32_t kRoom = 16;
    IAudioEffect* at[kRoom] = {};
    int32_t count = 0;
    bool empty() const { return count == 0; }
    void push_back(IAudioEffect* e) {
        // Once sixteen effects are stored, further ones are dropped without a message and take no
        // part in the result.
        if (count < kRoom) at[count++] = e;
    }
    IAudioEffect** begin() { return at; }
    IAudioEffect** end() { return at + count; }
};

// The chain's tempo/pitch effects of `filter` (140 the family) in chain
// order, depth first; a container counts as one effect.
void CollectTempoEffects(IAudioEffect* chain, int32_t filter, bool onlyOn, bool first, TempoEffects& out) {
    constexpr int32_t kMembers = 64;
    IAudioEffect* members[kMembers];
    // The clamp keeps the loop within the local array should the reported count exceed 64. Each
    // level of recursion has its own array on the stack.
    const int32_t count = std::min(ChainMembersInto(chain, members, kMembers), kMembers);
    for (int32_t i = 0; i < count; ++i) {
        IAudioEffect* m = members[i];
        // Tested before each member, so a hit inside a nested chain also ends the loops of the
        // chains around it. A match that was skipped for being off does not end the search.
        if (first && !out.empty()) return;
        const int32_t type = m->GetEffectType();
        // 140 is matched through the family test; any other filter must equal the type exactly.
        const bool match = filter == 140 ? EffectTypeMatches(type, 140) : type == filter;
        if (match) {
            if (!onlyOn || m->IsOn()) out.push_back(m);
            // A match is not descended into, even when it is off. Otherwise the members of a
            // container would be collected next to the container and their factors would count
            // twice.
            continue;
        }
        if (HoldsMembers(m)) CollectTempoEffects(m, filter, onlyOn, first, out);
    }
}

// NaN fails the comparison with zero and infinity fails isfinite, so neither can reach a parameter
// or a division.
bool ValidTempo(double tempo) { return tempo > 0.0 && std::isfinite(tempo); }

bool NeedsEffect(double tempo, double pitch, uint32_t flags) {
    // Without permission to switch effects, no effect is ever needed, so callers build no chain
    // for the write. With it, tempo 1.0 and pitch 2.0 need an effect, but not under TEMPO_ONLY,
    // where the pitch is left aside.
    if ((flags & TSPS_RES_FLAG_SWITCH_ON_OFF) == 0) return false;
    return ((flags & TSPS_RES_FLAG_PITCH_ONLY) == 0 && !Near(tempo, 1.0)) ||
           ((flags & TSPS_RES_FLAG_TEMPO_ONLY) == 0 && !Near(pitch, 0.0));
}

// The effect a write goes to: 156 for the sample-rate adaption alone, 150 otherwise.
int32_t TargetType(uint32_t flags) {
    // The user-defined flag wins when both are set, which matches how the chain setter drops the
    // adaption flag.
    return (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) != 0 && (flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) == 0
               ? kRateAdaption
               : kContainer;
}

uint32_t TempoMaterialOf(const PlayListEntry* ple) {
    // An object without sample info gets no flags and is therefore handled as audio, neither synth
    // nor MIDI.
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}
bool IsSynthOrMidi(const PlayListEntry* ple) { return (TempoMaterialOf(ple) & (SI_FLAG_SYNTH | SI_FLAG_MIDI)) != 0; }

IAudioEffect* MainChainOf(const PlayListEntry* ple) {
    // Slot 0 holds the main chain. The cast is needed because the accessor takes a non-const
    // object.
    return GetObjectAFXChain(const_cast<PlayListEntry*>(ple), 0);
}

// Switches the target on when its values do something and off when they are
// neutral; an effect switched on is no longer bypassed.
bool SwitchByValues(IAudioEffect* target) {
    // The values are read back from the effect rather than passed in, so a tempo-only write still
    // respects a stored pitch: tempo 1.0 with pitch 3.0 keeps the effect on. A parameter the
    // effect lacks counts as neutral.
    const bool active = (HasParameter(target, 0) && !Near(target->GetParameterValue(0), 1.0)) ||
                        (HasParameter(target, 1) && !Near(target->GetParameterValue(1), 0.0));
    bool changed = false;
    if (target->IsOn() != active) {
        target->SetOn(active, 0, false);
        changed = true;
    }
    // Clearing the bypass is not part of the return value, which reports the on/off change alone.
    if (target->IsOn() && target->IsBypassed()) target->SetBypass(false, 0, false);
    return changed;
}

}  // namespace

IAudioEffect* CreateTempoPitchContainer(AudioEffectInitData* init) { return new CTempoPitchContainer(init); }

// --- Chain level

bool GetPlayListEntryPitchFactor(IAudioEffect* chain, double* tempo, double* pitch, uint32_t flags) {
    // The outputs become neutral before any early return, so callers may use them whatever the
    // result. Either pointer may be null.
    if (tempo != nullptr) *tempo = 1.0;
    if (pitch != nullptr) *pitch = 0.0;
    if (chain == nullptr) return false;
    // The total covers the whole family, so it overrides both narrower flags. Together with the
    // check after this block, at most one of the two survives to choose the filter.
    if ((flags & TSPS_RES_FLAG_TOTAL_FACTORS) != 0) {
        if ((flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) != 0) {
            AudioTrace("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_USER_DEFINED_EFFECT is ignored "
                       "because TSPS_RES_FLAG_TOTAL_FACTORS is set\n");
            flags &= ~TSPS_RES_FLAG_USER_DEFINED_EFFECT;
        }
        if ((flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) != 0) {
            AudioTrace("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION is ignored "
                       "because TSPS_RES_FLAG_TOTAL_FACTORS is set\n");
            flags &= ~TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION;
        }
    }
    if ((flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) != 0 && (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) != 0) {
        AudioTrace("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION is ignored "
                   "because TSPS_RES_FLAG_USER_DEFINED_EFFECT is set\n");
        flags &= ~TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION;
    }
    const bool inactive = (flags & TSPS_RES_FLAG_INCLUDE_INACTIVE) != 0;
    // Without a narrowing flag the filter is the family, the same selection as for the total.
    const int32_t filter = (flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) != 0   ? kContainer
                           : (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) != 0 ? kRateAdaption
                                                                               : 140;
    TempoEffects found;
    // A narrow filter stops at its first match, while the family collects each effect so that the
    // factors can be combined. Effects that are off are left out unless inactive ones were asked
    // for.
    CollectTempoEffects(chain, filter, !inactive, filter != 140, found);
    double t = 1.0;
    double p = 0.0;
    bool active = false;
    for (IAudioEffect* e : found) {
        if (e->GetEffectType() == kContainer) {
            double ct = 1.0;
            double cp = 0.0;
            // The recursion reads the container's members. It passes the total flag in place of
            // the caller's filter, because a search for type 150 inside the container would not
            // match the members.
            if (GetPlayListEntryPitchFactor(e, &ct, &cp, TSPS_RES_FLAG_TOTAL_FACTORS | (flags & TSPS_RES_FLAG_INCLUDE_INACTIVE)))
                active = true;
            // Tempos multiply and pitches add: effects with 1.25 and 0.8 give tempo 1.0, and
            // pitches of 2 and -1 give 1.
            t *= ct;
            p += cp;
            continue;
        }
        if (e->TestCapabilities(kNoTempoContribution)) continue;
        const bool bypassed = e->IsBypassed();
        // With inactive effects included, bypassed values count towards the factors but do not
        // make the result true. The result says whether an effect that is on and not bypassed was
        // found.
        if (!bypassed || inactive) {
            if (HasParameter(e, 0)) t *= e->GetParameterValue(0);
            if (HasParameter(e, 1)) p += e->GetParameterValue(1);
        }
        if (e->IsOn() && !bypassed) active = true;
    }
    if (tempo != nullptr) *tempo = t;
    if (pitch != nullptr) *pitch = p;
    return active;
}

// Writes tempo and pitch to one effect of the main chain and returns whether a value or the on/off
// state changed. Bad numbers are refused before anything is touched.
bool SetAFXChainTSPSResParams(IAudioEffect** chains, double tempo, double pitch, uint32_t flags) {
    IAudioEffect* main = chains != nullptr ? chains[0] : nullptr;
    if (main == nullptr || !ValidTempo(tempo) || !std::isfinite(pitch)) return false;
    // Values within the tolerance snap to exactly neutral, so that no residue such as 1.0000003 is
    // stored.
    if (Near(tempo, 1.0)) tempo = 1.0;
    if (Near(pitch, 0.0)) pitch = 0.0;
    if ((flags & TSPS_RES_FLAG_USER_DEFINED_EFFECT) != 0 && (flags & TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION) != 0) {
        AudioTrace("SetAFXChainTSPSResParams flags missmatch: TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION ignored because "
                   "TSPS_RES_FLAG_USER_DEFINED_EFFECT is set\n");
        flags &= ~TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION;
    }
    if ((flags & (TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION)) == 0) {
        if ((flags & TSPS_RES_FLAG_TOTAL_FACTORS) != 0)
            AudioTrace("SetAFXChainTSPSResParams flags missmatch: flag TSPS_RES_FLAG_TOTAL_FACTORS expects either "
                       "TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION or TSPS_RES_FLAG_USER_DEFINED_EFFECT, by default "
                       "TSPS_RES_FLAG_USER_DEFINED_EFFECT will be used\n");
        // A write needs one definite target, so without a choice it goes to the container.
        flags |= TSPS_RES_FLAG_USER_DEFINED_EFFECT;
    }
    IAudioEffect* target = nullptr;
    if (TargetType(flags) == kRateAdaption) {
        // The 0 in place of kNoCreation leaves the search free to create the member; only a target
        // that is still missing ends in the warning below.
        target = main->FindFirstEff(kRateAdaption, 0);
    } else if (IAudioEffect* container = main->FindFirstEff(kContainer, 0)) {
        // A forced algorithm sets the mode first, then takes the matching member. Resampling wins
        // if both force flags are set; with neither, the current mode decides.
        if ((flags & TSPS_RES_FLAG_FORCE_RESAMPLE) != 0) {
            container->SetParameterValue(5, 1.0f, true, false);
            target = ContainerMember(container, kResample);
        } else if ((flags & TSPS_RES_FLAG_FORCE_TEMPO_PITCH) != 0) {
            container->SetParameterValue(5, 0.0f, true, false);
            target = ContainerMember(container, kTempoPitch);
        } else {
            target = ContainerMember(container, container->GetParameterValue(5) == 1.0f ? kResample : kTempoPitch);
        }
    }
    if (target == nullptr) {
        AudioTrace("SetAFXChainTSPSResParams warning: effect is not available, skip\n");
        return false;
    }
    bool changed = false;
    // Parameters are floats, so the comparison is made in float. The double 1.1 differs from its
    // float form, and comparing it directly would report a change on every call.
    if ((flags & TSPS_RES_FLAG_PITCH_ONLY) == 0 && HasParameter(target, 0) &&
        target->GetParameterValue(0) != static_cast<float>(tempo)) {
        target->SetParameterValue(0, static_cast<float>(tempo), true, false);
        changed = true;
    }
    if ((flags & TSPS_RES_FLAG_TEMPO_ONLY) == 0 && HasParameter(target, 1) &&
        target->GetParameterValue(1) != static_cast<float>(pitch)) {
        target->SetParameterValue(1, static_cast<float>(pitch), true, false);
        changed = true;
    }
    // Must follow the writes above, because SwitchByValues decides from the stored values.
    if ((flags & TSPS_RES_FLAG_SWITCH_ON_OFF) != 0 && SwitchByValues(target)) changed = true;
    return changed;
}

// Reports the algorithm code of the active effects. Each later effect overwrites the code of an
// earlier one, so the last one that yields a code decides; 0 is returned if none does.
int32_t GetAFXChainTSPSResAlgorithm(IAudioEffect* chain) {
    // Indexed by the value of parameter 3: value 3 gives code 32. Apart from value 0, which reads
    // as 0, it is the inverse of kRows in the setter.
    static constexpr int32_t kCodeOfValue[] = {0, 8, 4, 32, 16, 512, 1024, 128, 2048, 4096};
    TempoEffects direct;
    CollectTempoEffects(chain, 140, true, false, direct);
    // Container members are appended while the list is walked, so it has to grow. The loop uses an
    // index because push_back may invalidate iterators.
    std::vector<IAudioEffect*> found(direct.begin(), direct.end());
    int32_t code = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        IAudioEffect* e = found[i];
        if (e->GetEffectType() == kContainer) {
            // Members that are on go to the end of the list, so they are judged after the effects
            // found directly and take precedence over them.
            for (IAudioEffect* m : ChainMembers(e))
                if (m->IsOn()) found.push_back(m);
            continue;
        }
        if (e->IsBypassed()) continue;
        if (e->GetEffectType() == kResample) {
            code = 1;
        } else if (e->GetEffectType() == kTempoPitch && HasParameter(e, 3)) {
            // The parameter is a float, so it is rounded before it serves as an index. A value
            // outside 0 to 9 leaves the code found so far.
            const int32_t value = static_cast<int32_t>(std::lround(e->GetParameterValue(3)));
            if (value >= 0 && value <= 9) code = kCodeOfValue[value];
        }
    }
    return code;
}

// Selects the algorithm by setting the container's mode and parameter 3 of the chosen member.
// Returns true when something was changed.
bool SetAFXChainTSPSResAlgorithm(IAudioEffect** chains, int32_t code, uint32_t flags) {
    IAudioEffect* main = chains != nullptr ? chains[0] : nullptr;
    IAudioEffect* container = main != nullptr ? main->FindFirstEff(kContainer, 0) : nullptr;
    if (container == nullptr) {
        AudioTrace("SetAFXChainTSPSResAlgorithm warning: tspsres container effect is not available, skip\n");
        return false;
    }
    bool result = false;
    IAudioEffect* target = nullptr;
    float value = 0.0f;
    // Brings the container into one mode and turns the other member off, so that the two do not
    // run together. A change of mode marks the main chain for a restart; correcting the other
    // member only writes a trace.
    const auto switchMode = [&](float mode, int32_t offType, const char* corrected) {
        if ((mode > 0.5f) != (container->GetParameterValue(5) > 0.5f)) {
            container->SetParameterValue(5, mode, false, false);
            main->SetStateFlags(kTempoRestartInEngine);
            result = true;
        }
        IAudioEffect* other = ContainerMember(container, offType);
        if (other != nullptr && other->IsOn()) {
            other->SetOn(false, 0, false);
            AudioTrace("%s", corrected);
        }
    };
    // Code 0 keeps the mode and sets parameter 3 of its member back to 0.
    if (code == 0) {
        target = ContainerMember(container, container->GetParameterValue(5) > 0.5f ? kResample : kTempoPitch);
    } else if (code == 1 || code == 256) {
        switchMode(1.0f, kTempoPitch, "tempo pitch effect on/off state was corrected\n");
        target = ContainerMember(container, kResample);
        // Both resampling codes use the same member and differ only in parameter 3: 0 for code 1
        // and 1 for code 256.
        value = code == 1 ? 0.0f : 1.0f;
    } else if (code > 0) {
        struct Row {
            int32_t code;
            float value;
        };
        // Maps codes to values of parameter 3, for example 512 to 5. A code that is not listed,
        // such as 64, leaves the target null and no value is written.
        static constexpr Row kRows[] = {{2, 0}, {4, 2},    {8, 1},    {16, 4},   {32, 3},
                                        {128, 7}, {512, 5}, {1024, 6}, {2048, 8}, {4096, 9}};
        switchMode(0.0f, kResample, "resample effect on/off state was corrected\n");
        bool known = false;
        for (const Row& r : kRows) {
            if (r.code == code) {
                known = true;
                value = r.value;
            }
        }
        if (known) target = ContainerMember(container, kTempoPitch);
    }
    if (target == nullptr) {
        AudioTrace("SetAFXChainTSPSResAlgorithm warning: effect is not available, skip\n");
        // Returns the result so far instead of false, since the mode may already have been
        // switched.
        return result;
    }
    if (HasParameter(target, 3) && !Near(target->GetParameterValue(3), value)) {
        target->SetParameterValue(3, value, true, false);
        // A new algorithm value needs the same restart mark as a new mode. An unchanged value is
        // not written and so causes no restart.
        main->SetStateFlags(kTempoRestartInEngine);
        result = true;
    }
    if ((flags & TSPS_RES_FLAG_SWITCH_ON_OFF) != 0 && SwitchByValues(target)) result = true;
    return result;
}

// Puts a tempo-pitch or resample effect into the container of the first usable chain and selects
// the matching mode. Returns false when no container can be found or created.
bool InsertTempoPitchEffect(IAudioEffect* effect, IAudioEffect** chains, int32_t count) {
    if (effect == nullptr || chains == nullptr) return false;
    IAudioEffect* container = nullptr;
    for (int32_t slot = 0; slot < count && container == nullptr; ++slot) {
        IAudioEffect* chain = chains[slot];
        // Empty slots and entries that are not chains are passed over. The first real chain
        // decides the outcome, and later slots are not tried.
        if (chain == nullptr || chain->GetEffectKind() != kEffectKindChain) continue;
        // A chain with its own default set-up can be searched at once. One without borrows the
        // default row of its slot, whose length is counted up to the first zero.
        if (chain->GetDefaultConfiguration(nullptr, 0) > 0) {
            container = chain->FindFirstEff(kContainer, 0);
        } else if (const int32_t* row = DefaultObjectRow(slot)) {
            // The slot's default set-up places the container, for this search only.
            int32_t n = 0;
            while (n < kDefaultRowLength && row[n] != 0) ++n;
            chain->SetDefaultConfiguration(row, n);
            container = chain->FindFirstEff(kContainer, 0);
            // Members outside the set-up stay behind it: sorting them apart
            // without a target would release them.
            chain->SortToDefaultConfiguration(false, nullptr);
            // The borrowed set-up is removed only after the search and the sorting, as both depend
            // on it.
            chain->SetDefaultConfiguration(nullptr, 0);
            break;
        }
        if (container != nullptr) chain->SortToDefaultConfiguration(false, nullptr);
        break;
    }
    if (container == nullptr) return false;
    const int32_t type = effect->GetEffectType();
    // Near-neutral values are snapped in the passed effect itself, before it is shared or cloned,
    // so the caller's effect changes too.
    if (Near(effect->GetParameterValue(0), 1.0)) effect->SetParameterValue(0, 1.0f, false, false);
    if (type != kResample) {
        if (Near(effect->GetParameterValue(1), 0.0)) effect->SetParameterValue(1, 0.0f, false, false);
        container->SetParameterValue(5, 0.0f, false, false);
    } else {
        container->SetParameterValue(5, 1.0f, false, false);
    }
    // An effect that is on but may not process is turned off before it enters the container.
    if (effect->IsOn() && !effect->MayProcess()) effect->SetOn(false, 0, false);
    IAudioEffect* added = effect->AddRefOrClone(0);
    // Replacing a member of the same type keeps one per type. Adding a second would leave the new
    // one hidden behind the old, since lookups return the first.
    if (IAudioEffect* old = ContainerMember(container, type)) {
        container->ReplaceEffect(old, added, true, 0);
    } else {
        container->AddEffect(added);
    }
    return true;
}

// --- Object level

double GetObjectReferenceTempo(const PlayListEntry* ple, ProjektInfo* pi) {
    // Returns -1.0 when there is no object or project; callers test the result with IsValidBPM
    // before dividing by it. A valid initial tempo has priority, then the current tempo of a
    // virtual project, then the base tempo from the stretch services.
    if (ple == nullptr) return -1.0;
    if (pi == nullptr) pi = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(ple));
    if (pi == nullptr) return -1.0;
    if (IsValidBPM(pi->pi_BPMInitial)) return pi->pi_BPMInitial;
    if (pi->pi_Type == PI_TYPE_VIRTUAL) return pi->pi_BPM;
    return ObjectStretchServices().GetProjektBaseTempo(pi);
}

bool GetObjectTSPSResParams(const PlayListEntry* ple, double* tempo, double* pitch, uint32_t flags,
                            ProjektInfo* pi) {
    if (tempo != nullptr) *tempo = 1.0;
    if (pitch != nullptr) *pitch = 0.0;
    if (ple == nullptr) return false;
    if (!IsSynthOrMidi(ple)) {
        // Audio objects with chains take their values from the main chain; other audio objects
        // have only the plain factor read below.
        if (CanCarryObjectChains(ple)) {
            IAudioEffect* main = MainChainOf(ple);
            return main != nullptr && GetPlayListEntryPitchFactor(main, tempo, pitch, flags);
        }
        // The plain factor belongs to the user part of the tempo, so a question about sample-rate
        // adaption alone keeps the neutral 1.0.
        if (tempo != nullptr && (flags & (TSPS_RES_FLAG_TOTAL_FACTORS | TSPS_RES_FLAG_USER_DEFINED_EFFECT)) != 0)
            *tempo = ple->ple_TempoFactor;
        return false;
    }
    bool result = false;
    const bool synth = (TempoMaterialOf(ple) & SI_FLAG_SYNTH) != 0;
    if (tempo != nullptr) {
        // The project is resolved here because both the reference tempo and the sample-rate part
        // need it.
        if (pi == nullptr) pi = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(ple));
        const double reference = GetObjectReferenceTempo(ple, pi);
        if (pi == nullptr)
            AudioTrace("%s(%ld): GetPlayListEntryTSPSResParams: cannot get tempo for %s PLE - no VIP found\n",
                       __FILE__, static_cast<long>(__LINE__), ple->ple_Name);
        // The factor has an adaption part, reference / 120, and a user part, own / reference. With
        // a reference of 100 and a MIDI object at 150 BPM these are 0.8333 and 1.5; the total is
        // 1.25, where the reference cancels out as 150 / 120.
        double factor = 1.0;
        if ((flags & (TSPS_RES_FLAG_TOTAL_FACTORS | TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION)) != 0) {
            // Only synth objects depend on the project's sample rate: at 48000 the factor starts
            // at 44100 / 48000 = 0.91875.
            if (synth && pi != nullptr && pi->pi_Periods > 0 && pi->pi_Periods != 44100)
                factor = 44100.0 / pi->pi_Periods;
            if (IsValidBPM(reference)) {
                factor = reference * factor / 120.0;
            } else {
                AudioTrace("%s(%ld): GetPlayListEntryTSPSResParams: cannot get tempo for %s PLE - invalid reference "
                           "tempo\n",
                           __FILE__, static_cast<long>(__LINE__), ple->ple_Name);
            }
        }
        if ((flags & (TSPS_RES_FLAG_TOTAL_FACTORS | TSPS_RES_FLAG_USER_DEFINED_EFFECT)) != 0 &&
            IsValidBPM(reference)) {
            double own = 0.0;
            if (synth) {
                if (ObjectStretchServices().GetSynthBPM(ple, &own)) {
                    factor *= own / reference;
                } else {
                    AudioTrace("%s(%ld) GetPlayListEntryTSPSResParams: cannot get tempo - no "
                               "ple_pGeneralSynthiData\n",
                               __FILE__, static_cast<long>(__LINE__));
                }
            } else {
                factor *= ple->ple_BPM / reference;
            }
        }
        *tempo = factor;
        result = !Near(factor, 1.0);
    }
    // Transposition is reported for MIDI only; a synth object keeps pitch 0.
    if (pitch != nullptr && !synth) {
        *pitch = ple->ple_Transpose;
        result = result || ple->ple_Transpose != 0;
    }
    return result;
}

bool SetObjectTSPSResParams(PlayListEntry* ple, double tempo, double pitch, uint32_t flags, ProjektInfo* pi) {
    if (ple == nullptr || !ValidTempo(tempo) || !std::isfinite(pitch)) return false;
    double currentTempo = 1.0;
    double currentPitch = 0.0;
    // Read with the caller's flags, so that old and new values describe the same part of the
    // tempo.
    GetObjectTSPSResParams(ple, &currentTempo, &currentPitch, flags, pi);
    const bool tempoOnly = (flags & TSPS_RES_FLAG_TEMPO_ONLY) != 0 && (flags & TSPS_RES_FLAG_PITCH_ONLY) == 0;
    const bool pitchOnly = (flags & TSPS_RES_FLAG_PITCH_ONLY) != 0 && (flags & TSPS_RES_FLAG_TEMPO_ONLY) == 0;
    // The tempo tolerance is relative: at a current tempo of 2.0, differences up to 0.000002 count
    // as equal. With both ONLY flags set, neither shortcut applies.
    if (tempoOnly && std::fabs(tempo - currentTempo) <= currentTempo * kTolerance) return false;
    if (pitchOnly && Near(pitch, currentPitch)) return false;
    const bool userOrTotal = (flags & (TSPS_RES_FLAG_TOTAL_FACTORS | TSPS_RES_FLAG_USER_DEFINED_EFFECT)) != 0;
    bool changed = false;
    if (IsSynthOrMidi(ple)) {
        // The adaption part of a synth or MIDI object follows from the project and cannot be
        // written by itself.
        if (!userOrTotal) return false;
        const bool synth = (TempoMaterialOf(ple) & SI_FLAG_SYNTH) != 0;
        if ((flags & TSPS_RES_FLAG_PITCH_ONLY) == 0 && !Near(tempo, currentTempo)) {
            if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
            double reference = -1.0;
            double factor = tempo;
            // Inverts the getter. For a synth at 48000 and a total of 1.25, the factor becomes
            // 1.25 * 48000 / 44100 = 1.3605, which times 120 stores about 163.27 BPM. Without the
            // total flag, the tempo scales the project's reference.
            if ((flags & TSPS_RES_FLAG_TOTAL_FACTORS) != 0) {
                reference = 120.0;
                if (synth && pi != nullptr && pi->pi_Periods > 0 && pi->pi_Periods != 44100)
                    factor *= pi->pi_Periods / 44100.0;
            } else {
                reference = GetObjectReferenceTempo(ple, pi);
            }
            if (!IsValidBPM(reference)) {
                AudioTrace("%s(%ld) SetPlayListEntryTSPSResParams: cannot set tempo for %s PLE - invalid reference "
                           "tempo\n",
                           __FILE__, static_cast<long>(__LINE__), ple->ple_Name);
                return false;
            }
            changed = synth ? ObjectStretchServices().SetSynthBPM(ple, reference * factor)
                            : ObjectStretchServices().SetMidiBPM(ple, reference * factor);
        }
        if ((flags & TSPS_RES_FLAG_TEMPO_ONLY) == 0 && !synth && !Near(pitch, currentPitch)) {
            // The stored transposition is a whole number, and halves round away from zero: 2.5
            // becomes 3 and -2.5 becomes -3.
            ple->ple_Transpose = static_cast<int32_t>(std::lround(pitch));
            changed = true;
        }
    } else if (CanCarryObjectChains(ple)) {
        const bool needed = NeedsEffect(tempo, pitch, flags);
        const bool created = ple->ple_pAudioFXChains == nullptr;
        // Neutral values, or a write that may not switch effects, do not justify building chains
        // for an object that has none.
        if (created && !needed) return false;
        if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
        if (created) InitObjectAudioFX(pi, ple, nullptr, -1);
        IAudioEffect* main = MainChainOf(ple);
        // The search runs without creation so that a missing target shows up. The object's chain
        // is then updated before the setter looks for the target.
        if (main != nullptr && needed && main->FindFirstEff(TargetType(flags), kNoCreation) == nullptr)
            UpdateObjectAudioChain(ple, pi);
        int32_t count = 0;
        changed = SetAFXChainTSPSResParams(GetObjectAFXChains(ple, &count), tempo, pitch, flags);
        // Chains built only for this write are released again when compaction returns 0. Chains
        // that existed before are left alone.
        if (created && CompactObjectChains(ple) == 0) FreeObjectAudioFX(ple);
    } else if (userOrTotal && (flags & TSPS_RES_FLAG_PITCH_ONLY) == 0) {
        if (std::fabs(ple->ple_TempoFactor - tempo) >= ple->ple_TempoFactor * kTolerance) {
            ple->ple_TempoFactor = static_cast<float>(tempo);
            changed = true;
        }
    }
    // A pitch write can shift the effective tempo as well. The tempo is read again and compared
    // with the one taken at the start; if it moved, the stretch is applied anew and the object
    // marked for redrawing.
    if (pitchOnly) {
        double now = 1.0;
        GetObjectTSPSResParams(ple, &now, nullptr, flags, pi);
        if (!Near(now, currentTempo)) {
            ApplyObjectStretch(pi != nullptr ? pi : FindVirtualProjektOfObject(ple), ple, 0);
            ple->ple_Flags |= PLE_NEEDS_REDRAW;
        }
    }
    return changed;
}

float GetPlayListEntryPitchShift(const PlayListEntry* ple, uint32_t flags) {
    double pitch = 0.0;
    GetObjectTSPSResParams(ple, nullptr, &pitch, flags, nullptr);
    return static_cast<float>(pitch);
}

int32_t GetPlayListEntryTSPSResAlgorithm(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    if (CanCarryObjectChains(ple)) return GetAFXChainTSPSResAlgorithm(MainChainOf(ple));
    // Objects without chains have no effect to ask, so a factor other than 1.0 is reported as code
    // 8.
    return Near(ple->ple_TempoFactor, 1.0) ? 0 : 8;
}

bool SetPlayListEntryTSPSResAlgorithm(PlayListEntry* ple, int32_t code, uint32_t flags) {
    if (ple == nullptr || !CanCarryObjectChains(ple) || code < 0) return false;
    const bool created = ple->ple_pAudioFXChains == nullptr;
    if (created) {
        // Chains are built only if the caller allows switching and asks for a real algorithm.
        if ((flags & TSPS_RES_FLAG_SWITCH_ON_OFF) == 0 || code == 0) return false;
        InitObjectAudioFX(nullptr, ple, nullptr, -1);
    }
    IAudioEffect* main = MainChainOf(ple);
    // Checked without creation first, so the chain is updated only when the container is really
    // absent.
    if (main != nullptr && main->FindFirstEff(kContainer, kNoCreation) == nullptr) UpdateObjectAudioChain(ple, nullptr);
    int32_t count = 0;
    const bool result = SetAFXChainTSPSResAlgorithm(GetObjectAFXChains(ple, &count), code, flags);
    if (created && CompactObjectChains(ple) == 0) FreeObjectAudioFX(ple);
    return result;
}

IAudioEffect* ObjectTempoPitchEffect(PlayListEntry* ple) {
    IAudioEffect* main = MainChainOf(ple);
    // Looks without creating, so asking for the effect leaves the chain as it is. The beat sync
    // functions below check the object for null before they call this.
    return main != nullptr ? main->FindFirstEff(kTempoPitch, kNoCreation) : nullptr;
}

bool IsTempoPitchBeatSyncOn(PlayListEntry* ple) {
    if (ple == nullptr) return false;
    IAudioEffect* tp = ObjectTempoPitchEffect(ple);
    // Parameter 6 holds the beat sync switch; any value clearly different from zero counts as on.
    return tp != nullptr && std::fabs(tp->GetParameterValue(6)) > kTolerance;
}

bool SetTempoPitchBeatSync(PlayListEntry* ple, bool on) {
    if (ple == nullptr) return false;
    IAudioEffect* tp = ObjectTempoPitchEffect(ple);
    if (tp == nullptr) return false;
    tp->SetParameterValue(6, on ? 1.0f : 0.0f, true, false);
    return true;
}

// Chooses the sample formats for an object's input and output. Returns -2 without an object and -4
// when either output pointer is null, though the other one is still filled.
int32_t GetObjectProcessingFormat(PlayListEntry* ple, int32_t* inputFormat, int32_t* outputFormat) {
    if (ple == nullptr) return -2;
    int32_t input = kFormatStereo16;
    int32_t output = kFormatStereo16;
    IAudioEffect* main = MainChainOf(ple);
    int32_t chainRate = 48000;
    if (main != nullptr) main->GetProperty(1, &chainRate);
    const int32_t bits = ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Bits : 16;
    // Without a source project the chain's rate is assumed, so none of the rate conversion cases
    // below apply.
    const int32_t sourceRate = ple->ple_Projekt != nullptr ? ple->ple_Projekt->pi_Periods : chainRate;
    if (bits == 24 && sourceRate != chainRate) input = kFormatStereoFloat;
    if (FloatEngineMode() != 0) {
        output = kFormatStereoFloat;
        IAudioEffect* converter = main != nullptr ? main->FindFirstEff(15, kNoCreation) : nullptr;
        // In the float engine, 16-bit input stays 16-bit only while an effect of type 15 is
        // present and on. Sources of 24 or 32 bits are passed as float in either case.
        if (bits == 32 || bits == 24 || converter == nullptr || !converter->IsOn()) input = kFormatStereoFloat;
    }
    if (sourceRate != chainRate && main != nullptr) {
        IAudioEffect* resampler = main->FindFirstEff(kRateAdaption, kNoCreation);
        // When the rates differ, parameter 22 of the rate adaption effect can demand float input,
        // whatever was chosen above.
        if (resampler != nullptr && HasParameter(resampler, 22) && resampler->GetParameterValue(22) > 0.5f)
            input = kFormatStereoFloat;
    }
    if (inputFormat != nullptr) *inputFormat = input;
    if (outputFormat != nullptr) *outputFormat = output;
    return inputFormat != nullptr && outputFormat != nullptr ? 0 : -4;
}

// --- Tempo relations

double GetObjectRealtimeTempoRatio(const PlayListEntry* ple) {
    // Tempo change from the source project's realtime adaption: adapted to 140 from a base of 120
    // gives 1.1667. Synth and MIDI objects are excluded, and a base of 1.0 or less gives the
    // neutral ratio.
    if (ple == nullptr || IsSynthOrMidi(ple) || ple->ple_Projekt == nullptr) return 1.0;
    const ProjektInfo* source = ple->ple_Projekt;
    const double base = ObjectStretchServices().GetProjektBaseTempo(source);
    if (IsValidBPM(source->pi_BPMAdaptRealtime) && base > 1.0) return source->pi_BPMAdaptRealtime / base;
    return 1.0;
}

// Relates the arrangement's current tempo to the object's own: 132 against 120 gives 1.1. Missing
// or invalid tempos lead to 1.0 rather than to a division by them.
double GetObjectTempoRatio(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return 1.0;
    if (IsSynthOrMidi(ple)) {
        const double reference = GetObjectReferenceTempo(ple, pi);
        return IsValidBPM(reference) && IsValidBPM(pi->pi_BPM) ? pi->pi_BPM / reference : 1.0;
    }
    ProjektInfo* source = ple->ple_Projekt;
    if (!IsValidBPM(pi->pi_BPMInitial) || source == nullptr) return 1.0;
    // A multiple of zero means unset. It is stored as 1.0 in the source project, so this query can
    // modify that project; a zero would otherwise make the own tempo zero.
    if (std::fabs(source->pi_BPMMultipleToVIP) < kTolerance) source->pi_BPMMultipleToVIP = 1.0;
    const double multiple = source->pi_BPMMultipleToVIP;
    double own = 0.0;
    // The realtime tempo comes before the initial one, and both are scaled by the multiple: 60
    // with a multiple of 2 counts as 120. The plain current tempo is used unscaled, and the
    // arrangement's initial tempo is the last resort.
    if (IsValidBPM(source->pi_BPMAdaptRealtime)) {
        own = multiple * source->pi_BPMAdaptRealtime;
    } else if (IsValidBPM(source->pi_BPMInitial)) {
        own = multiple * source->pi_BPMInitial;
    } else if (IsValidBPM(source->pi_BPM)) {
        own = source->pi_BPM;
    } else {
        own = pi->pi_BPMInitial;
    }
    return own > 0.0 ? pi->pi_BPM / own : 1.0;
}

double GetObjectStretchRatio(const PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr) return 1.0;
    if (pi == nullptr) pi = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(ple));
    // The realtime tempo cancels out of the product when both factors use it. With base 120,
    // adaption 140, multiple 1 and the arrangement at 154, 1.1667 * 1.1 gives 1.2833, which is 154
    // / 120.
    return GetObjectRealtimeTempoRatio(ple) * GetObjectTempoRatio(pi, ple);
}

// --- Arrangement level

bool GetVIPTSPSResParams(ProjektInfo* pi, double* tempo, double* pitch, uint32_t flags) {
    if (tempo != nullptr) *tempo = 1.0;
    if (pitch != nullptr) *pitch = 0.0;
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    // Without a master main chain, the neutral outputs set above stand.
    if (slots == nullptr || count < 1 || slots[0] == nullptr) return false;
    return GetPlayListEntryPitchFactor(slots[0], tempo, pitch, flags);
}

float GetVIPTempoFactor(ProjektInfo* pi, uint32_t flags) {
    double tempo = 1.0;
    // The result is ignored on purpose: the output is neutral when there is no chain, and inactive
    // effects may contribute values while the call returns false.
    GetVIPTSPSResParams(pi, &tempo, nullptr, flags);
    return static_cast<float>(tempo);
}

float GetVIPPitchShift(ProjektInfo* pi, uint32_t flags) {
    double pitch = 0.0;
    GetVIPTSPSResParams(pi, nullptr, &pitch, flags);
    return static_cast<float>(pitch);
}

bool SetVIPTSPSResParams(ProjektInfo* pi, double tempo, double pitch, uint32_t flags) {
    if (pi == nullptr || !ValidTempo(tempo) || !std::isfinite(pitch)) return false;
    const uint32_t only = flags & (TSPS_RES_FLAG_TEMPO_ONLY | TSPS_RES_FLAG_PITCH_ONLY);
    // The getters return floats, so the new value is narrowed before comparing. The shortcut
    // applies only when exactly one ONLY flag is set.
    if (only == TSPS_RES_FLAG_TEMPO_ONLY && GetVIPTempoFactor(pi, flags) == static_cast<float>(tempo)) return false;
    if (only == TSPS_RES_FLAG_PITCH_ONLY && GetVIPPitchShift(pi, flags) == static_cast<float>(pitch)) return false;
    const bool needed = NeedsEffect(tempo, pitch, flags);
    int32_t count = 0;
    // Master chains are built only for a write that needs an effect. The slots are fetched again
    // afterwards because this first lookup found none.
    if (GetMasterAFXChains(pi, &count) == nullptr && needed) BuildMasterAudioFX(pi);
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    if (slots == nullptr || count < 1 || slots[0] == nullptr) return false;
    // Updating the chain is tried first; if the target is still missing, it is added directly. The
    // slots are fetched again after the update, as the earlier pointers may no longer hold.
    if (needed && slots[0]->FindFirstEff(TargetType(flags), kNoCreation) == nullptr) {
        UpdateMasterAudioChain(pi);
        // The master's set-up has no tempo effects: they go to the front.
        slots = GetMasterAFXChains(pi, &count);
        if (slots == nullptr || count < 1 || slots[0] == nullptr) return false;
        if (slots[0]->FindFirstEff(TargetType(flags), kNoCreation) == nullptr)
            slots[0]->AddEffectByType(TargetType(flags), nullptr, false);
    }
    return SetAFXChainTSPSResParams(GetMasterAFXChains(pi, &count), tempo, pitch, flags);
}

int32_t GetVIPTSPSResAlgorithm(ProjektInfo* pi) {
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    return slots != nullptr && count > 0 ? GetAFXChainTSPSResAlgorithm(slots[0]) : 0;
}

// Makes the container creatable by type and hands the object getter and setter to the stretch
// code, which calls them through this table.
void RegisterObjectTempoEntries() {
    RegisterBuiltInEffect(kContainer, &BuildContainer);
    ObjectTempoEntries entries;
    entries.get = &GetObjectTSPSResParams;
    entries.set = &SetObjectTSPSResParams;
    SetObjectTempoEntries(entries);
}

// Undoes the registration in reverse order, withdrawing the entries before the container's
// builder.
void UnregisterObjectTempoEntries() {
    SetObjectTempoEntries({});
    RegisterBuiltInEffect(kContainer, nullptr);
}
