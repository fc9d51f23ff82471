// Switching an object's effects and storing their values: the one place
// where ple_ActiveFXFlags and ple_FXValues change, with the events and cache
// flushes every change brings. The queries only read the object, so the
// render threads use them without a lock.

#include <cstdio>
#include <mutex>

#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/memory/eff_flags.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/records/effect_count.h"
#include "model/records/effect_parameter_table.h"

namespace {

// Keeps and answers which effects are on for an object. An effect can be on through the object's
// own switch, through a curve or through the track, and ple_FXDisabled masks effects out when the
// caller's flags ask for it. The setters return early when nothing changes; otherwise they update
// the object, flush picture caches to a level picked from the effect's class and the object's
// material, and broadcast an event. The class sets are built once and shared by the cache logic
// and by the queries that choose processing steps.
constexpr int32_t kNoDefault = static_cast<int32_t>(0x80000000u);
constexpr int32_t kFxAntiFlicker = 77;
constexpr int32_t kFxAntiCropping = 84;
constexpr int32_t kFxCrop = 86;
constexpr uint32_t kMaterialStill = 0x2000;
constexpr uint32_t kMaterialTitleKind = 0x10000;
constexpr uint32_t kCropAppliesToStill = 0x1000;  // ple_GeometryFlags

// Guards the indexing of ple_FXValues and the bit shifts in HasFlag; -1 and kEffectIdCount both
// fail.
bool IsEffectId(int32_t effectId) { return effectId >= 0 && effectId < kEffectIdCount; }

// An object without sample info counts as having no material flags, so its effect changes flush no
// picture cache.
uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

// Flag 90 is bit 26 of the third 32-bit word (90 / 32 = 2, 90 % 32 = 26). A negative number would
// give a negative shift, so callers check the id first.
bool HasFlag(const CEffFlags& set, int32_t n) { return ((set.GetDWord(n / 32) >> (n % 32)) & 1u) != 0; }

// The line comes from the caller, so the log points to the failing operation and not to this
// helper.
void LogBadId(const char* operation, int line) {
    TraceLevel(2, "%s(%ld) %s error: invalid effect ID (ListNumber)\n", __FILE__, static_cast<long>(line), operation);
}

CEffFlags SetOf(std::initializer_list<int32_t> ids) {
    CEffFlags set;
    for (const int32_t id : ids) set.Include(CEffFlags::FromFlagNumber(id));
    return set;
}

// The classes never change after their first use; the first caller builds them.
struct EffectClasses {
    // The sets build on each other: size is contained in position, and position in geometry. An id
    // added to size therefore reaches all three.
    CEffFlags redEye, size, position, geometry, filter, distortion, pointColour;
};

const EffectClasses& Classes() {
    static std::once_flag once;
    static EffectClasses c;
    // Render threads may arrive here at the same time; call_once makes the others wait until the
    // sets are complete. The order inside matters, as position reads size and geometry reads
    // position.
    std::call_once(once, [] {
        c.redEye = SetOf({90});
        c.size = SetOf({9, 10, 8, 82, 83, 84});
        c.position = SetOf({6, 7, 80, 81}).Union(c.size);
        c.geometry = SetOf({86, 84, 11, 101, 102, 103, 104, 105, 106, 107}).Union(c.position);
        c.filter = SetOf({78, 79, 12, 13, 14, 15, 65, 66, 67, 75, 76, 92, 93, 94, 95, 16, 17,
                          18, 19, 20, 21, 22, 59, 74, 77, 23, 24, 25, 26, 27, 64, 28, 29, 36,
                          31, 32, 33, 34, 35, 62, 42, 43, 44, 45, 46, 48, 49, 50, 51, 85, 108});
        c.distortion = SetOf({22, 21, 20, 18, 17, 16, 91, 59, 42, 43, 44, 45, 46, 24, 26, 19});
        c.pointColour = c.filter;
        // Leaves the filters that are not distortions: 78 stays, while 16 is in both sets and
        // drops out.
        c.pointColour.Exclude(c.distortion);
        c.pointColour.Exclude(SetOf({kFxAntiFlicker}));
    });
    return c;
}

}  // namespace

int32_t SFXGetDefaultValue(int32_t effectId) { return SFXGetDefaultValue(effectId, 0); }

const CEffFlags& EffectClassRedEye() { return Classes().redEye; }
const CEffFlags& EffectClassSize() { return Classes().size; }
const CEffFlags& EffectClassPosition() { return Classes().position; }
const CEffFlags& EffectClassGeometry() { return Classes().geometry; }
const CEffFlags& EffectClassFilter() { return Classes().filter; }
const CEffFlags& EffectClassDistortion() { return Classes().distortion; }
const CEffFlags& EffectClassPointColour() { return Classes().pointColour; }
bool IsRedEyeClassEffect(int32_t id) { return IsEffectId(id) && HasFlag(Classes().redEye, id); }
bool IsGeometryClassEffect(int32_t id) { return IsEffectId(id) && HasFlag(Classes().geometry, id); }
bool IsFilterClassEffect(int32_t id) { return IsEffectId(id) && HasFlag(Classes().filter, id); }

// Without kSfxCountDisabled in the flags nothing counts as disabled. With it a null object does,
// whereas an id out of range does not, so callers check the id themselves.
bool SFXIsDisabled(const PlayListEntry* ple, int32_t effectId, uint32_t flags) {
    if ((flags & kSfxCountDisabled) == 0) return false;
    if (ple == nullptr) return true;
    return IsEffectId(effectId) && HasFlag(ple->ple_FXDisabled, EffectIdToFlagNumber(effectId));
}

bool SFXIsActive(const PlayListEntry* ple, int32_t effectId, uint32_t flags) {
    if (ple == nullptr || !IsEffectId(effectId) || SFXIsDisabled(ple, effectId, flags)) return false;
    return HasFlag(ple->ple_ActiveFXFlags, EffectIdToFlagNumber(effectId));
}

// Changes only the mask. The switches and values stay, so effects come back as they were when the
// mask is lifted; no event is sent and no cache flushed here.
void SetEffectsDisabled(PlayListEntry* ple, const CEffFlags& set, bool disable) {
    if (ple == nullptr) return;
    if (disable) {
        ple->ple_FXDisabled.Include(set);
    } else {
        ple->ple_FXDisabled.Exclude(set);
    }
}

bool AreAllEffectsDisabled(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags) {
    if ((flags & kSfxCountDisabled) == 0) return false;
    if (ple == nullptr) return true;
    // True only when the whole set is masked: for 101 and 102 with just 101 disabled the answer is
    // false. An empty set answers true.
    return set.Intersection(ple->ple_FXDisabled).Equals(set);
}

bool PLEHasOptionBits(const PlayListEntry* ple, uint32_t mask, uint32_t flags) {
    if ((flags & kSfxCountDisabled) == 0) return false;
    if (ple == nullptr) return true;
    // All bits of the mask must be set, not just one of them.
    return (ple->ple_FXDisabledFeatures & mask) == mask;
}

CEffFlags GetEffectiveActiveSet(const PlayListEntry* ple, uint32_t flags) {
    if (ple == nullptr) return kEmptyEffFlags;
    // A copy, so taking out flags below leaves the object's own switches alone. Curve and track
    // switches are not part of the result.
    CEffFlags set = ple->ple_ActiveFXFlags;
    if ((flags & kSfxCountDisabled) != 0) set.Exclude(ple->ple_FXDisabled);
    // Anti-flicker counts only while an export runs, the same rule as in SFXIsActiveForRender.
    if (!ObjectEffectServices().IsExportRunning()) set.Exclude(CEffFlags::FromFlagNumber(kFxAntiFlicker));
    return set;
}

bool SFXIsActiveForRender(const PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr || !IsEffectId(effectId)) return false;
    if (effectId == kFxAntiFlicker && !ObjectEffectServices().IsExportRunning()) return false;
    // Passing 0 means that ple_FXDisabled is not consulted.
    return SFXIsActive(ple, effectId, 0);
}

// Picks the cache level for a changed effect; 0 means nothing to flush. Material that is neither
// still nor title gives 0, and so does an effect outside the three classes tested below.
int InvalidateEffectCachesLevel(uint32_t material, int32_t effectId) {
    // Must come before the class tests: 84 is also a geometry effect, so a title would otherwise
    // get 4, as a plain still does.
    if ((material & kMaterialTitleKind) != 0 && effectId == kFxAntiCropping) return 1;
    if ((material & (kMaterialStill | kMaterialTitleKind)) == 0) return 0;
    if (IsRedEyeClassEffect(effectId)) return 2;
    if (IsGeometryClassEffect(effectId)) return 4;
    if (IsFilterClassEffect(effectId)) return 5;
    return 0;
}

void InvalidateEffectCaches(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr) return;
    const int level = InvalidateEffectCachesLevel(MaterialOf(ple), effectId);
    if (level == 0) return;
    ObjectEffectServices().FlushObjectPictureCache(ple, level);
    // Level 1 flushes without asking for a redraw.
    if (level != 1) ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void SFXSetActive(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr) return;
    if (!IsEffectId(effectId)) {
        LogBadId("SFXSetActive", __LINE__);
        return;
    }
    const int32_t n = EffectIdToFlagNumber(effectId);
    // A repeated call ends here, so it neither sends a second event nor moves a reversed object
    // along the grid again.
    if (HasFlag(ple->ple_ActiveFXFlags, n)) return;
    InvalidateEffectCaches(ple, effectId);
    if (effectId == kFxIdReverse) {
        // Reverse play ends on the grid: the object keeps its length.
        const int32_t snapped = ObjectEffectServices().SnapToViewGrid(ple->ple_EndZeit, true);
        if (snapped > ple->ple_EndZeit) {
            // The start has to move before the end is overwritten, because the shift is read from
            // the old end. With start 100, end 950 and a grid line at 1000 the object becomes 150
            // to 1000 and stays 850 long.
            ple->ple_StartZeit += snapped - ple->ple_EndZeit;
            ple->ple_EndZeit = snapped;
        }
    }
    if (effectId == kFxCrop && (MaterialOf(ple) & kMaterialStill) != 0) ple->ple_GeometryFlags |= kCropAppliesToStill;
    ple->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(n));
    ple->ple_Flags &= ~0x200u;
    // Sent after the switch and any new position are stored, so a listener that reads the object
    // finds the effect on.
    BroadcastObjectParameterEvent(nullptr, ple, 30, effectId);
}

// The counterpart of SFXSetActive, with event 32. A call for an effect that is already off changes
// nothing.
void SFXSetPassive(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr) return;
    if (!IsEffectId(effectId)) {
        LogBadId("SFXSetPassive", __LINE__);
        return;
    }
    const int32_t n = EffectIdToFlagNumber(effectId);
    if (!HasFlag(ple->ple_ActiveFXFlags, n)) return;
    if (effectId == kFxIdReverse) {
        const int32_t snapped = ObjectEffectServices().SnapToViewGrid(ple->ple_StartZeit, false);
        if (snapped < ple->ple_StartZeit) {
            // Mirrors the switch-on case at the other edge: the start moves back to the grid and
            // the end follows by the same amount. A start of 130 snapped to 100 takes 30 off the
            // end, which must be done before the start is overwritten.
            ple->ple_EndZeit -= ple->ple_StartZeit - snapped;
            ple->ple_StartZeit = snapped;
        }
    }
    if (effectId == kFxCrop && (MaterialOf(ple) & kMaterialStill) != 0) ple->ple_GeometryFlags &= ~kCropAppliesToStill;
    ple->ple_ActiveFXFlags.Exclude(CEffFlags::FromFlagNumber(n));
    InvalidateEffectCaches(ple, effectId);
    BroadcastObjectParameterEvent(nullptr, ple, 32, effectId);
}

void SFXReset(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr) return;
    if (!IsEffectId(effectId)) {
        LogBadId("SFXReset", __LINE__);
        return;
    }
    // The only event a reset sends comes from this call, and only when the effect was on; the
    // value below is written without event 31.
    SFXSetPassive(ple, effectId);
    // Stored unclamped: a default below the combined range (-32769) stays as it is.
    ple->ple_FXValues[effectId] = SFXGetDefaultValue(effectId, kNoDefault);
}

int32_t SFXGetValue(const PlayListEntry* ple, int32_t effectId, int* differs) {
    if (differs != nullptr) *differs = 0;
    if (ple == nullptr || !IsEffectId(effectId)) return 0;
    const int32_t def = SFXGetDefaultValue(effectId, kNoDefault);
    // An effect that is off reports its default and not the stored value, and 0 when it has no
    // default. `differs` then stays 0.
    if (!SFXIsActive(ple, effectId, 0)) return def == kNoDefault ? 0 : def;
    const int32_t value = ple->ple_FXValues[effectId];
    if (differs != nullptr && def != kNoDefault && value != def) *differs = 1;
    return value;
}

// Stores the value and, with `switchOn`, turns the effect on afterwards, so listeners to event 30
// already see the new value. An unchanged value brings no event and no flush, but the switch is
// still handled.
void SFXSetValue(PlayListEntry* ple, int32_t effectId, int32_t value, int switchOn) {
    if (ple == nullptr || !IsEffectId(effectId)) {
        TraceLevel(2,
                   "%s(%ld) SFXSetValue ERROR: invalid effect ID (ListNumber) %s = %ld, no effect parameter for "
                   "this effect ID\n",
                   __FILE__, static_cast<long>(__LINE__), SFXGetNameKey(effectId), static_cast<long>(effectId));
        return;
    }
    if (ple->ple_FXValues[effectId] != value) {
        ple->ple_FXValues[effectId] = value;
        BroadcastObjectParameterEvent(nullptr, ple, 31, effectId);
        InvalidateEffectCaches(ple, effectId);
    }
    if (switchOn != 0) SFXSetActive(ple, effectId);
}

// Makes the switch follow the stored value: off at the default, on otherwise. An effect without a
// default keeps its switch, since there is nothing to compare with.
void SFXSetActiveByValue(PlayListEntry* ple, int32_t effectId) {
    if (ple == nullptr || !IsEffectId(effectId)) return;
    const int32_t def = SFXGetDefaultValue(effectId, kNoDefault);
    if (def == kNoDefault) return;
    if (ple->ple_FXValues[effectId] == def) {
        SFXSetPassive(ple, effectId);
    } else {
        SFXSetActive(ple, effectId);
    }
}

bool SFXIsNeutral(const PlayListEntry* ple, int32_t effectId, uint32_t flags) {
    // Also covers a null object and a bad id, which are never active, so the array access below is
    // reached only with valid ones.
    if (!SFXIsActive(ple, effectId, flags)) return true;
    return ple->ple_FXValues[effectId] == SFXGetDefaultValue(effectId, kNoDefault);
}

// Clears a whole set in one go, the object's switches as well as the curve switches. There is one
// flush at level 2 for the set, whatever the material, and no event per effect.
void SwitchOffEffects(PlayListEntry* ple, const CEffFlags& set) {
    if (ple == nullptr) return;
    ple->ple_ActiveFXFlags.Exclude(set);
    ple->ple_CurveFXFlags.Exclude(set);
    ObjectEffectServices().FlushObjectPictureCache(ple, 2);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

namespace {

constexpr uint32_t kMaterialEffectObject = 0x4000;
constexpr uint32_t kPictureFitted = 0x40000000;  // ple_EffectFlagsB

// The set less the flags that are disabled, under flags bit 0.
CEffFlags Countable(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags) {
    CEffFlags s = set;
    // Reads the object, so `ple` must not be null here; both callers test it first.
    if ((flags & kSfxCountDisabled) != 0) s.Exclude(ple->ple_FXDisabled);
    return s;
}

}  // namespace

// Looks at the curve switches alone, not at the curves' points. An effect object always answers
// false.
bool IsAnyEffectOfSetOnByCurve(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags) {
    if (ple == nullptr || (MaterialOf(ple) & kMaterialEffectObject) != 0) return false;
    return ple->ple_CurveFXFlags.Intersects(Countable(ple, set, flags));
}

bool IsAnyEffectOfSetOn(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags) {
    if (ple == nullptr || (MaterialOf(ple) & kMaterialEffectObject) != 0) return false;
    if (ple->ple_ActiveFXFlags.Intersects(Countable(ple, set, flags))) return true;
    return IsAnyEffectOfSetOnByCurve(ple, set, flags);
}

void SetPictureFittedToMovie(PlayListEntry* ple) {
    if (ple == nullptr) return;
    ple->ple_EffectFlagsB |= kPictureFitted;
    // Uses the same cache level as a geometry effect, and here it applies to every material.
    ObjectEffectServices().FlushObjectPictureCache(ple, 4);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void ClearPictureFittedToMovie(PlayListEntry* ple) {
    if (ple == nullptr) return;
    ple->ple_EffectFlagsB &= ~kPictureFitted;
    ObjectEffectServices().FlushObjectPictureCache(ple, 4);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

bool IsPictureFittedToMovie(const PlayListEntry* ple) {
    return ple != nullptr && (ple->ple_EffectFlagsB & kPictureFitted) != 0;
}

bool IsAnyEffectOfSetOnByCurveOrTrack(const PlayListEntry* ple, const SampleInfo* track, const CEffFlags& set,
                                      uint32_t flags) {
    if (ple == nullptr || (MaterialOf(ple) & kMaterialEffectObject) != 0) return false;
    // The disabled mask is applied to the object's curves only. A track effect counts even when
    // the object has that id disabled.
    return IsAnyEffectOfSetOnByCurve(ple, set, flags) || TrackActiveSet(track).Intersects(set);
}

bool IsAnyEffectOfSetOn(const PlayListEntry* ple, const SampleInfo* track, const CEffFlags& set, uint32_t flags) {
    // The second test repeats the curve part and so adds only the track's effects.
    return IsAnyEffectOfSetOn(ple, set, flags) || IsAnyEffectOfSetOnByCurveOrTrack(ple, track, set, flags);
}

// One bit in si_TrackFlags gates all track effects: while it is clear the set is empty, though
// si_EffectFlags keeps its content.
CEffFlags TrackActiveSet(const SampleInfo* track) {
    constexpr uint32_t kTrackEffectsSwitchedOn = 0x4000;  // si_TrackFlags
    if (track == nullptr || (track->si_TrackFlags & kTrackEffectsSwitchedOn) == 0) return kEmptyEffFlags;
    return track->si_EffectFlags;
}

namespace {

// The picture caches of the track's stills and titles: filter-class ids from
// the filtered picture on, geometry-class ids from the geometry on.
void FlushTrackPictureCaches(SampleInfo* track, int32_t effectId) {
    // An id in neither class, such as 90, leaves the objects' caches alone.
    const int level = IsFilterClassEffect(effectId) ? 5 : IsGeometryClassEffect(effectId) ? 4 : 0;
    if (level == 0) return;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        // Only stills and titles are flushed, as in InvalidateEffectCachesLevel for single
        // objects.
        if ((MaterialOf(o) & (kMaterialStill | kMaterialTitleKind)) == 0) continue;
        ObjectEffectServices().FlushObjectPictureCache(o, level);
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
}

}  // namespace

void MasterFXSetPassive(SampleInfo* track, int32_t effectId) {
    if (track == nullptr || !IsEffectId(effectId)) return;
    track->si_EffectFlags.Exclude(CEffFlags::FromFlagNumber(effectId));
    FlushTrackPictureCaches(track, effectId);
}

void MasterFXSetActive(SampleInfo* track, int32_t effectId) {
    if (track == nullptr || !IsEffectId(effectId)) return;
    // Goes one way only: switching on a tilt leaves 105 and 106 as they are.
    if (effectId == 105 || effectId == 106)  // a 3D rotation replaces the tilts
        for (const int32_t tilt : {101, 102, 103, 104}) MasterFXSetPassive(track, tilt);
    FlushTrackPictureCaches(track, effectId);
    track->si_EffectFlags.Include(CEffFlags::FromFlagNumber(effectId));
}

std::string DescribeObjectEffects(const PlayListEntry* ple) {
    std::string text;
    if (ple == nullptr) return text;
    constexpr int32_t kAutoLighting = 92, kAutoColour = 93;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        // Plug-ins are listed by name from the chain after this loop, so their common id is left
        // out here.
        if (id == FX_GENERAL_VFX_PLUGIN_EFFECT) continue;
        // With automatic colour switched on, automatic lighting is not listed for its own switch;
        // a lighting curve still brings it in through the next line.
        const bool on = SFXIsActive(ple, id, 0) && !(id == kAutoLighting && SFXIsActive(ple, kAutoColour, 0));
        if (!on && !ORFXIsActive(ple, id)) continue;
        if (SFXGetDisplayStringId(id) < 1 || !SFXIsListed(id)) continue;
        text += "  " + GetEffectDisplayName(id, false);
    }
    for (const std::string& name : VideoPluginChainNames(ple)) text += "  " + name;
    return text;
}

namespace {

CEffFlags FlagOf(int32_t effectId) { return CEffFlags::FromFlagNumber(EffectIdToFlagNumber(effectId)); }

CEffFlags SetOfAny(std::initializer_list<int32_t> ids) {
    CEffFlags set;
    for (const int32_t id : ids) set.Include(FlagOf(id));
    return set;
}

}  // namespace

bool IsEffectOn(const PlayListEntry* ple, const SampleInfo* track, int32_t effectId, uint32_t flags) {
    // Checked up front so that a disabled id is off for the track as well, unlike in the set
    // queries. The flag is then removed from the call below, because the mask has already been
    // applied.
    if (!IsEffectId(effectId) || SFXIsDisabled(ple, effectId, flags)) return false;
    return IsAnyEffectOfSetOn(ple, track, FlagOf(effectId), flags & ~kSfxCountDisabled);
}

bool IsEffectOnByCurveOrTrack(const PlayListEntry* ple, const SampleInfo* track, int32_t effectId, uint32_t flags) {
    if (!IsEffectId(effectId) || SFXIsDisabled(ple, effectId, flags)) return false;
    return IsAnyEffectOfSetOnByCurveOrTrack(ple, track, FlagOf(effectId), flags & ~kSfxCountDisabled);
}

bool IsRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    return IsEffectOn(ple, track, 11, flags);
}

bool Is3DRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    return IsEffectOn(ple, track, 105, flags) || IsEffectOn(ple, track, 106, flags);
}

bool Is3DTiltOrRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    if (SFXIsActive(ple, 101, flags)) return true;
    const CEffFlags tilts = SetOfAny({101, 102, 103, 104});
    if (ple != nullptr && ple->ple_CurveFXFlags.Intersects(tilts)) return true;
    return TrackActiveSet(track).Intersects(tilts) || Is3DRotationOn(ple, track, flags);
}

// The object's plain switch does not count: a fixed size gives false, a size curve or a track
// effect gives true.
bool IsSizeAnimated(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    return IsAnyEffectOfSetOnByCurveOrTrack(ple, track, EffectClassSize(), flags);
}

bool IsGeometryAnimated(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    return IsAnyEffectOfSetOnByCurveOrTrack(ple, track, EffectClassPosition(), flags) ||
           IsAnyEffectOfSetOnByCurveOrTrack(ple, track, EffectClassGeometry(), flags);
}

bool HasOldFormSizeCurve(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    for (const int32_t id : {9, 10, 8, 82, 83, 84}) {
        // The cast is needed because the lookup takes a non-const object; it only searches and
        // creates no curve. The curve is examined even when its switch is off.
        const ObjectCurve* curve = ORFXFindCurve(const_cast<PlayListEntry*>(ple), id);
        if (curve != nullptr && (curve->oc_Flags & 4u) != 0) return true;
    }
    return false;
}

bool HasActiveVideoPluginChain(const PlayListEntry* ple, uint32_t flags) {
    if (ple == nullptr) return false;
    // Bit 0 of the flags asks for the disabled state to count, and the top feature bit then hides
    // the whole chain.
    if ((flags & 1) != 0 && (ple->ple_FXDisabledFeatures & 0x80000000u) != 0) return false;
    return ple->ple_VideoPluginCount > 0 && (ple->ple_VideoPluginStages & 0x01) != 0;
}

bool HasActiveVideoPluginChainAllFlag4(const PlayListEntry* ple, uint32_t flags) {
    return HasActiveVideoPluginChain(ple, flags) && (ple->ple_VideoPluginStages & 0x04) != 0;
}

bool NeedsDistortionProcessing(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags) {
    if (IsAnyEffectOfSetOn(ple, track, EffectClassDistortion(), flags)) return true;
    // An active chain calls for this processing unless its stage bit 0x10 is set: stages 0x01 give
    // true, while with 0x11 only the distortion effects decide.
    return HasActiveVideoPluginChain(ple, flags) && (ple->ple_VideoPluginStages & 0x10) == 0;
}

bool NeedsPointColourProcessing(const PlayListEntry* ple, const SampleInfo* track) {
    // With flags of 0 an effect disabled on the object still counts here.
    return IsAnyEffectOfSetOn(ple, track, EffectClassPointColour(), 0);
}
