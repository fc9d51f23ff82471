// The video effect set of an object.

#include "model/effects/effect_transfer_set.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/effects/effect_transfer_services.h"
#include "model/projects/older_object_conversions.h"

// A null object returns before Clear, so the set keeps what it held. Otherwise everything old goes
// first, and m_filled is set last.
void CVideoEffects::ReadFromObject(const PlayListEntry* ple, int /*selection*/) {
    if (ple == nullptr) return;
    Clear();
    m_activeFlags = ple->ple_ActiveFXFlags;
    std::copy(std::begin(ple->ple_FXValues), std::end(ple->ple_FXValues), std::begin(m_values));
    m_geometryFlags = ple->ple_GeometryFlags;
    m_volume = ple->ple_Volume;
    m_StartOffset = ple->ple_StartOffset;
    m_EndOffset = ple->ple_EndOffset;
    m_value6 = ple->ple_Value6;
    m_flagsA = ple->ple_KeyingFlags;
    m_flagsB = ple->ple_EffectFlagsB;
    m_flagsC = ple->ple_EffectFlagsC;
    // The added-mix bit lies inside kMixEffectFlagsA, so after this line HasMixEffect is true for
    // every set read from an object. With no mix bits in either word, for example, m_flagsA gains
    // 0x4000000, and applying the set later replaces the target's mix bits instead of keeping
    // them.
    if (!HasMixEffect()) m_flagsA |= kAddMixFlag;
    std::copy(std::begin(ple->ple_KeyingParams), std::end(ple->ple_KeyingParams), m_mix.begin());
    m_curveFlags = ple->ple_CurveFXFlags;
    if (const PluginCurveMap* map = GetPluginCurveMap(const_cast<PlayListEntry*>(ple), false)) m_pluginCurves = *map;
    // The list nodes are the curves themselves, hence the cast. Each is duplicated because the
    // object keeps and frees its own.
    for (ListNode* n = ListFirst(const_cast<NodeList*>(&ple->ple_CurveList)); n != nullptr; n = ListNext(n))
        AppendCurve(ORFXDuplicateCurve(reinterpret_cast<const ObjectCurve*>(n)));
    // Start and tempo are the reference from which ApplyCurves measures each point's distance.
    m_startSample = ple->ple_StartSample;
    m_tempoFactor = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, ple->ple_Projekt);
    m_extras = EffectTransferServices().ReadEffectExtras(ple);
    m_filled = true;
}

// Copying onto itself must stop here, since Clear would empty the source before it is read.
void CVideoEffects::CopyConstruct(const CVideoEffects& other) {
    if (&other == this) return;
    Clear();
    m_filled = other.m_filled;
    m_activeFlags = other.m_activeFlags;
    std::copy(std::begin(other.m_values), std::end(other.m_values), std::begin(m_values));
    m_geometryFlags = other.m_geometryFlags;
    m_volume = other.m_volume;
    m_StartOffset = other.m_StartOffset;
    m_EndOffset = other.m_EndOffset;
    m_flagsA = other.m_flagsA;
    m_flagsB = other.m_flagsB;
    m_flagsC = other.m_flagsC;
    m_value6 = other.m_value6;
    m_curveFlags = other.m_curveFlags;
    m_pluginCurves = other.m_pluginCurves;
    m_selectedCurve = other.m_selectedCurve;
    m_timeStretch = other.m_timeStretch;
    m_resample = other.m_resample;
    m_mix = other.m_mix;
    for (const OwnedCurve& c : other.m_curves) AppendCurve(ORFXDuplicateCurve(c.get()));
    m_startSample = other.m_startSample;
    m_tempoFactor = other.m_tempoFactor;
    if (other.m_extras != nullptr)
        m_extras = EffectTransferServices().CopyEffectExtras(other.m_extras);
}

// The extras are an untyped record, freed through whichever services are installed at this moment,
// so those must understand a record made earlier. The destructor runs this too.
void CVideoEffects::Clear() {
    if (m_extras != nullptr) EffectTransferServices().FreeEffectExtras(m_extras);
    m_extras = nullptr;
    m_filled = false;
    m_activeFlags = CEffFlags();
    std::fill(std::begin(m_values), std::end(m_values), 0);
    m_geometryFlags = 0;
    m_volume = 0;
    // 0 is a real offset, so -1 stands for "not set" and AddToPLEVideoEffects skips it.
    m_StartOffset = -1;
    m_EndOffset = -1;
    m_flagsA = m_flagsB = m_flagsC = 0;
    m_value6 = 0;
    m_curveFlags = CEffFlags();
    m_pluginCurves.clear();
    m_selectedCurve = -1;
    m_timeStretch = 1.0f;
    m_resample = 1.0f;
    m_mix = kDefaultMixParams;
    m_curves.clear();
    m_startSample = -1;
    m_tempoFactor = 1.0f;
}

bool CVideoEffects::HasMixEffect() const {
    return (m_flagsA & kMixEffectFlagsA) != 0 || (m_flagsC & kMixFlagsC) != 0;
}

void CVideoEffects::AppendCurve(ObjectCurve* curve) {
    if (curve != nullptr) m_curves.emplace_back(curve);
}

// A null key is no wildcard: it matches only curves whose key is all zero. A given key must be as
// long as CurveKey. The first match in list order wins, and the set still owns it.
ObjectCurve* CVideoEffects::FindCurve(int32_t effectId, const uint8_t* key1, const uint8_t* key2) const {
    CurveKey k1{}, k2{};
    if (key1 != nullptr) std::copy(key1, key1 + k1.size(), k1.begin());
    if (key2 != nullptr) std::copy(key2, key2 + k2.size(), k2.begin());
    for (const OwnedCurve& c : m_curves) {
        if (c->oc_EffectId == effectId && c->oc_Key1 == k1 && c->oc_Key2 == k2) return c.get();
    }
    return nullptr;
}

EffectSetInfo CVideoEffects::SnapshotInfo() const {
    EffectSetInfo info;
    info.flagsA = m_flagsA;
    info.flagsB = m_flagsB;
    info.flagsC = m_flagsC;
    info.value6 = m_value6;
    info.preprocessFlags = m_geometryFlags;
    info.fadeIn = m_StartOffset;
    info.fadeOut = m_EndOffset;
    info.selectedCurve = m_selectedCurve;
    info.timeStretch = m_timeStretch;
    info.mix = m_mix;
    info.active = m_activeFlags;
    info.curves = m_curveFlags;
    info.curveCount = static_cast<int32_t>(m_curves.size());
    std::copy(std::begin(m_values), std::end(m_values), info.values.begin());
    return info;
}

// Nothing is cleared first: curves, volume, plug-in switches, extras and the start sample stay as
// they were. On a fresh set the start sample is -1, so curves appended afterwards are applied with
// their positions unchanged.
void CVideoEffects::TakeSnapshotInfo(const EffectSetInfo& info) {
    m_flagsA = info.flagsA;
    m_flagsB = info.flagsB;
    m_flagsC = info.flagsC;
    m_value6 = info.value6;
    m_geometryFlags = info.preprocessFlags;
    m_StartOffset = info.fadeIn;
    m_EndOffset = info.fadeOut;
    m_selectedCurve = info.selectedCurve;
    m_timeStretch = info.timeStretch;
    m_resample = 1.0f;
    m_mix = info.mix;
    m_activeFlags = info.active;
    m_curveFlags = info.curves;
    std::copy(info.values.begin(), info.values.end(), std::begin(m_values));
    m_filled = true;
}

void CVideoEffects::ApplyCurves(PlayListEntry* ple) const {
    ple->ple_CurveFXFlags = m_curveFlags;
    // An empty map is assigned as well, which removes switches the target already had.
    if (PluginCurveMap* map = GetPluginCurveMap(ple, !m_pluginCurves.empty())) *map = m_pluginCurves;
    ORFXFreeAllCurves(ple);
    // A point keeps its distance from the start of the media range, in
    // arrangement time: the two tempo factors convert it.
    const float targetTempo = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, ple->ple_Projekt);
    // Without a known start or with a tempo factor that is not positive, the points keep their raw
    // positions; this also rules out a division by zero.
    const bool move = m_startSample >= 0 && m_tempoFactor > 0.0f && targetTempo > 0.0f;
    for (const OwnedCurve& c : m_curves) {
        // The set stays unchanged and can be applied to further objects, so each target gets its
        // own duplicate.
        ObjectCurve* copy = ORFXDuplicateCurve(c.get());
        if (copy == nullptr) continue;
        if (move) {
            for (CurvePoint& p : copy->oc_Points) {
                // Example: a point at 5000 with set start 1000 and tempo 2 lies 2000 from the
                // start; on a target with start 300 and tempo 0.5 it lands at 300 + 2000 * 0.5 =
                // 1300.
                const double distance = (static_cast<double>(p.Position) - m_startSample) / m_tempoFactor;
                p.Position = static_cast<int32_t>(std::lround(ple->ple_StartSample + distance * targetTempo));
            }
        }
        ORFXInsertCurve(ple, copy);
    }
    // Position and size curves of older sets may come without their partners.
    AddNeutralResizePosCurves(ple);
}

void CVideoEffects::AddToPLEVideoEffects(PlayListEntry* ple) const {
    if (ple == nullptr || !m_filled) return;
    ple->ple_ActiveFXFlags = m_activeFlags;
    std::copy(std::begin(m_values), std::end(m_values), std::begin(ple->ple_FXValues));
    ple->ple_GeometryFlags = m_geometryFlags;
    ple->ple_Volume = m_volume;
    // A set without mix effect leaves the object's own mix effect alone.
    if (HasMixEffect()) {
        // Only bits under the mask change hands. A target word 0x401 with a set word 0x4000000
        // becomes 0x4000001: the old mix bit 0x400 goes, the unrelated bit 0x1 stays.
        ple->ple_KeyingFlags = (ple->ple_KeyingFlags & ~kMixFlagsA) | (m_flagsA & kMixFlagsA);
        ple->ple_EffectFlagsC = (ple->ple_EffectFlagsC & ~kMixFlagsC) | (m_flagsC & kMixFlagsC);
    } else {
        // These two bits are also part of kMixFlagsA, so they are taken from the set in both
        // branches.
        ple->ple_KeyingFlags = (ple->ple_KeyingFlags & ~kPlainFlagsA) | (m_flagsA & kPlainFlagsA);
    }
    ple->ple_EffectFlagsB = (ple->ple_EffectFlagsB & ~kRgbMode2Flag) | (m_flagsB & kRgbMode2Flag);
    std::copy(m_mix.begin(), m_mix.end(), std::begin(ple->ple_KeyingParams));
    if (m_StartOffset != -1) ple->ple_StartOffset = m_StartOffset;
    if (m_EndOffset != -1) ple->ple_EndOffset = m_EndOffset;
    ApplyCurves(ple);
    // The extras come last, when the object already carries the set's flags, values and curves.
    if (m_extras != nullptr) EffectTransferServices().ApplyEffectExtras(m_extras, ple);
}

// The result is null when the allocation fails too, not only for a null object.
CVideoEffects* CopyObjectVideoEffects(const PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    auto* set = new (std::nothrow) CVideoEffects();
    if (set != nullptr) set->ReadFromObject(ple, 0);
    return set;
}
