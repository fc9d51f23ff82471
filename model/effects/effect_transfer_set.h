#pragma once
// An object's complete video effect set, as it is copied between objects by
// the effect commands ("Copy video effects", "Insert video effects", "Apply
// video effects to all...") and the template placeholders: which effects
// are switched on, the value of every effect id, the geometry (rotation),
// the volume, the start and end offsets, the key-frame curves with their
// switches, and a record of the effect subsystems' own parts (plug-in chain,
// title and 3D data) that those subsystems read, copy, free and apply
// (IEffectTransferServices).
//
// A set owns its copy of everything: it stays valid after the object it was
// read from is freed. User-interface thread only.

#include <cstdint>

#include <array>
#include <memory>
#include <vector>

#include "core/memory/eff_flags.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/records/effect_count.h"
#include "model/records/effect_set_records.h"

struct PlayListEntry;

// The mix effects' parameters of a set nobody has changed.
inline constexpr std::array<int32_t, kEffectSetMixParams> kDefaultMixParams = {
    255, 0, 255, 0, 255, 0, 30, 15, 90, 80, 100, 70, 30, 0, 0, 100, 18, 15};

struct CurveFree {
    void operator()(ObjectCurve* curve) const { ORFXFreeCurve(curve); }
};
using OwnedCurve = std::unique_ptr<ObjectCurve, CurveFree>;

// Flag word A: the mix effects (one at a time), with the grey and smooth
// title bits; word C: the ghost and water mix effects; word B: RGB mode 2.
inline constexpr uint32_t kMixEffectFlagsA = 0x66007C00;
inline constexpr uint32_t kAddMixFlag = 0x4000000;
inline constexpr uint32_t kMixFlagsA = 0xE600FC00;   // taken from a set with a mix effect
inline constexpr uint32_t kPlainFlagsA = 0x80008000; // taken from a set without
inline constexpr uint32_t kMixFlagsC = 0x3000;
inline constexpr uint32_t kRgbMode2Flag = 0x2000;

class CVideoEffects {
public:
    CVideoEffects() = default;
    CVideoEffects(const CVideoEffects& other) { CopyConstruct(other); }
    CVideoEffects& operator=(const CVideoEffects&) = delete;
    ~CVideoEffects() { Clear(); }

    // Fills the set from the object (selection 0: the whole set). Nothing
    // for a null object.
    void ReadFromObject(const PlayListEntry* ple, int selection);
    // Makes the set a copy of another (its own copy of the outside parts).
    void CopyConstruct(const CVideoEffects& other);
    // Frees and empties the set.
    void Clear();
    // Gives the object the set's effects; an offset of -1 leaves the
    // object's own. The object's curve switches and curves become the set's,
    // each point keeping its distance from the start of the media range
    // (converted with both objects' tempo factors). Nothing for a null object
    // or an empty set.
    void AddToPLEVideoEffects(PlayListEntry* ple) const;

    // The set's key-frame curves in list order (the set owns them).
    const std::vector<OwnedCurve>& Curves() const { return m_curves; }
    // Appends a curve the set takes over; null is ignored.
    void AppendCurve(ObjectCurve* curve);
    // The set's curve of that id and keys (null keys are zero), or null.
    ObjectCurve* FindCurve(int32_t effectId, const uint8_t* key1 = nullptr, const uint8_t* key2 = nullptr) const;
    const CEffFlags& CurveFlags() const { return m_curveFlags; }
    const PluginCurveMap& PluginCurveSwitches() const { return m_pluginCurves; }

    // The set's fixed part as its snapshot record ("vdsi"): flag words,
    // switches, fades, mix parameters and values; the curves are written
    // beside it by whoever owns them.
    EffectSetInfo SnapshotInfo() const;
    // Fills the set from a snapshot record (the resample factor back to 1);
    // the set counts as filled afterwards.
    void TakeSnapshotInfo(const EffectSetInfo& info);

    bool IsEmpty() const { return !m_filled; }
    const int32_t* Values() const { return m_values; }
    const CEffFlags& ActiveFlags() const { return m_activeFlags; }

    // The object's start and end offsets; -1 leaves the target's own.
    int32_t m_StartOffset = -1;
    int32_t m_EndOffset = -1;

private:
    void ApplyCurves(PlayListEntry* ple) const;
    // A keying or mix effect is switched on (the added mix alone counts too).
    bool HasMixEffect() const;

    bool m_filled = false;
    CEffFlags m_activeFlags;
    int32_t m_values[kEffectIdCount] = {};
    uint32_t m_geometryFlags = 0;
    int32_t m_volume = 0;
    void* m_extras = nullptr;  // owned through the services
    std::vector<OwnedCurve> m_curves;
    // The media range and tempo of the object the curves were read from:
    // curves move with the media range onto another object. -1: not known.
    int32_t m_startSample = -1;
    float m_tempoFactor = 1.0f;
    // Kept for the snapshot records where the object has no place of its own.
    uint32_t m_flagsA = 0;
    uint32_t m_flagsB = 0;
    uint32_t m_flagsC = 0;
    int32_t m_value6 = 0;
    CEffFlags m_curveFlags;
    // The switches of the plug-in parameter curves (109), per key pair.
    PluginCurveMap m_pluginCurves;
    int32_t m_selectedCurve = -1;
    float m_timeStretch = 1.0f;
    float m_resample = 1.0f;
    std::array<int32_t, kEffectSetMixParams> m_mix = kDefaultMixParams;
};

// A new set read from the object (the caller deletes it), or null for a null object.
CVideoEffects* CopyObjectVideoEffects(const PlayListEntry* ple);
