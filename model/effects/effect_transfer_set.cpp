// The video effect set of an object.

#include "model/effects/effect_transfer_set.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "model/arrangement/play_list_entry.h"
#include "model/effects/effect_transfer_services.h"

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
    m_extras = EffectTransferServices().ReadEffectExtras(ple);
    m_filled = true;
}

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
    m_selectedCurve = other.m_selectedCurve;
    m_timeStretch = other.m_timeStretch;
    m_resample = other.m_resample;
    m_mix = other.m_mix;
    if (other.m_extras != nullptr)
        m_extras = EffectTransferServices().CopyEffectExtras(other.m_extras);
}

void CVideoEffects::Clear() {
    if (m_extras != nullptr) EffectTransferServices().FreeEffectExtras(m_extras);
    m_extras = nullptr;
    m_filled = false;
    m_activeFlags = CEffFlags();
    std::fill(std::begin(m_values), std::end(m_values), 0);
    m_geometryFlags = 0;
    m_volume = 0;
    m_StartOffset = -1;
    m_EndOffset = -1;
    m_flagsA = m_flagsB = m_flagsC = 0;
    m_value6 = 0;
    m_curveFlags = CEffFlags();
    m_selectedCurve = -1;
    m_timeStretch = 1.0f;
    m_resample = 1.0f;
    m_mix = kDefaultMixParams;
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
    std::copy(std::begin(m_values), std::end(m_values), info.values.begin());
    return info;
}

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

void CVideoEffects::AddToPLEVideoEffects(PlayListEntry* ple) const {
    if (ple == nullptr || !m_filled) return;
    ple->ple_ActiveFXFlags = m_activeFlags;
    std::copy(std::begin(m_values), std::end(m_values), std::begin(ple->ple_FXValues));
    ple->ple_GeometryFlags = m_geometryFlags;
    ple->ple_Volume = m_volume;
    if (m_StartOffset != -1) ple->ple_StartOffset = m_StartOffset;
    if (m_EndOffset != -1) ple->ple_EndOffset = m_EndOffset;
    if (m_extras != nullptr) EffectTransferServices().ApplyEffectExtras(m_extras, ple);
}

CVideoEffects* CopyObjectVideoEffects(const PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    auto* set = new (std::nothrow) CVideoEffects();
    if (set != nullptr) set->ReadFromObject(ple, 0);
    return set;
}
