/*
 * Changes the video effects of arrangement objects by writing straight into their flags, switches
 * and curves, then marking them for redraw. Resetting the selected objects and resetting one
 * completely both end in the same per-object reset, while the mirror and false-colour menus share
 * one pair of helpers for building the menu and applying a pick. Work that belongs to the arranger
 * goes through one installed services pointer, which the commands load once per call and check for
 * null. Commands that record an undo step do so after their changes. The rest converts red-eye
 * regions and rounds or scales rectangles without touching an object.
 */
#include "engine/video/vfx_chains/object_effect_commands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/events/program_events.h"
#include "core/text/round_to_int.h"
#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry/rect_rounding.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/vfx/source_corrections.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/records/effect_parameter_table.h"
#include "model/undo/undo_history.h"
#include "platform/config/profile.h"

namespace {

// Every video mix mode an object can have: exactly one of them is set.
constexpr uint32_t kMixModeMask = 0x66007C00;
constexpr uint32_t kGreyscale = 0x8000;
constexpr uint32_t kSmoothTitle = 0x80000000;
constexpr uint32_t kRgbShiftRatio = 0x2000;
// ResetObjectEffects leaves an object untouched unless its material has at least one of these
// bits.
constexpr uint32_t kResettableMaterial = kMaterialVideoFile | kMaterialPicture | kMaterialTitle | 0x20000;
// The reset loop runs over ids 0 to 118, so an effect with a higher id would not be reset until
// this grows.
constexpr int32_t kEffectCount = 119;
constexpr int32_t kObjectParametersChanged = 31;

constexpr int32_t kMirrorGroup[] = {FX_SYM_VERT, FX_SYM_HORIZ, FX_SYM_BOTH, FX_MIRROR_VERT, FX_MIRROR_HORIZ};
constexpr int32_t kFalseColorGroup[] = {FX_FALSE_COL1, FX_FALSE_COL2, FX_FALSE_COL3};

// Not owned. Null until services are installed, and each command decides for itself whether it can
// work without them.
std::atomic<IObjectEffectCommandServices*> g_installedObjectEffectCommandServices{nullptr};

void MarkForRedraw(PlayListEntry* ple) { ple->ple_Flags |= PLE_NEEDS_REDRAW; }

void ResetMixMode(PlayListEntry* ple, uint32_t material) {
    uint32_t& mix = ple->ple_KeyingFlags;
    if (material == kMaterialTitle) {
        // Read before the mode bits are cleared, so a title keeps its black or white keying. With
        // neither set it falls back to white, and other materials become solid.
        const uint32_t keying = mix & (GRAPHIC_BLACK_KEYING | GRAPHIC_WHITE_KEYING);
        mix = (mix & ~kMixModeMask) | (keying != 0 ? keying : GRAPHIC_WHITE_KEYING);
    } else {
        mix = (mix & ~kMixModeMask) | GRAPHIC_SOLID;
    }
    ple->ple_EffectFlagsC &= ~(GRAPHIC2_GHOST | GRAPHIC2_WATER);
}

// Tempo back to 1.0; the object's sound partner is moved to start with it again.
void ResetTempo(PlayListEntry* ple) {
    ProjektInfo* pi = FindVirtualProjektOfObject(ple);
    // A tempo already within 1e-6 of 1.0 ends here, so the sound partner is not moved either.
    if (std::fabs(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi) - 1.0) <= 1e-6) return;
    double tempo = 1.0, pitch = 0.0;
    // The pitch is fetched so that it can be written back as it was; only the tempo changes.
    GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
    SetPlayListEntryTSPSResParams(ple, 1.0, pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
    // Looked up before the stretch is applied, so the match is made on the object's state before
    // it changes.
    PlayListEntry* partner = FindAudioPartnerByOverlap(ple, nullptr);
    ApplyStretchFactorToObject(pi, ple, 1.0, 0);
    if (partner == nullptr || partner == ple) return;
    // Remembers the flag's earlier state, so that it is cleared at the end only if it was clear
    // before.
    const uint32_t followed = partner->ple_Flags & PLE_FOLLOWS_STRETCH;
    partner->ple_Flags |= PLE_FOLLOWS_STRETCH;
    // One delta moves start, end and temporary end, so the partner keeps its length. With the
    // object at 1000 and the partner at 1200 to 5200, the delta is -200 and the partner ends up at
    // 1000 to 5000. The 64-bit difference cannot overflow.
    const int64_t delta = int64_t{ple->ple_StartZeit} - partner->ple_StartZeit;
    partner->ple_StartZeit = static_cast<int32_t>(partner->ple_StartZeit + delta);
    partner->ple_EndZeit = static_cast<int32_t>(partner->ple_EndZeit + delta);
    partner->ple_TempEndZeit = static_cast<int32_t>(partner->ple_TempEndZeit + delta);
    if (followed == 0) partner->ple_Flags &= ~PLE_FOLLOWS_STRETCH;
    MarkForRedraw(partner);
}

bool PickInGroup(PlayListEntry* ple, ProjektInfo* pi, int32_t id, const int32_t* group, size_t count) {
    if (ple == nullptr || pi == nullptr || (ObjectMaterial(ple) & kMaterialVideoOrPicture) == 0) return false;
    // Must be read before the loop switches the group off. Picking the active entry therefore
    // leaves the whole group off, and picking another replaces the active one.
    const bool wasOn = SFXIsActive(ple, id);
    for (size_t i = 0; i < count; ++i) SFXSetPassive(ple, group[i]);
    if (!wasOn) SFXSetActive(ple, id);
    MarkForRedraw(ple);
    return true;
}

// Command ids count up from firstCommand in the order of the group array. The command handlers
// turn an id back into an effect by subtraction, so the arrays must stay in ascending order of
// effect id without gaps.
MenuModelItem GroupMenu(const PlayListEntry* ple, const int32_t* group, size_t count, int32_t firstCommand) {
    std::vector<MenuModelItem> items;
    for (size_t i = 0; i < count; ++i) {
        // Without an object the menu is still built, with nothing checked.
        const bool on = ple != nullptr && SFXIsActive(ple, group[i]);
        items.push_back(MenuModelItem::Command(firstCommand + static_cast<int32_t>(i), SFXGetNameKey(group[i]),
                                               on ? MENU_ITEM_CHECKED : 0));
    }
    return MenuModelItem::Popup(std::string(), std::move(items));
}

}  // namespace

void ResetObjectEffects(PlayListEntry* ple, bool keepMixMode) {
    if (ple == nullptr) return;
    const uint32_t material = ObjectMaterial(ple);
    // Checked before the first write, so a refused object keeps even its redraw flag as it was.
    if ((material & kResettableMaterial) == 0) return;
    if (!keepMixMode) ResetMixMode(ple, material);
    ple->ple_KeyingFlags &= ~(kGreyscale | kSmoothTitle);
    // The bit was just cleared for every material; titles get it back because smoothing is their
    // reset state.
    if ((material & kMaterialTitle) != 0) ple->ple_KeyingFlags |= kSmoothTitle;
    ple->ple_EffectFlagsB &= ~kRgbShiftRatio;
    for (int32_t id = 0; id < kEffectCount; ++id) {
        // The plug-in chain is not reset as an ordinary effect; its entries are released further
        // down.
        if (id == FX_GENERAL_VFX_PLUGIN_EFFECT) continue;
        SFXReset(ple, id);
        ORFXSetActive(ple, id, false);
    }
    // The plug-in's parameter curves are switched per key pair: every pair goes off.
    if (PluginCurveMap* map = GetPluginCurveMap(ple, false))
        for (PluginCurveSwitch& pair : *map) pair.On = false;
    // Every curve is an effect's curve: the plug-in's parameter curves go too.
    ORFXFreeAllCurves(ple);
    // The curves are gone, so no curve may stay selected.
    ORFXSelectCurve(ple, -1);
    FreeObjectColorTable(ple);
    ResetTempo(ple);
    // An object without a chain skips the release and also keeps its cached picture.
    if (ple->ple_VideoPluginCount > 0) {
        ReleaseObjectVideoPlugins(ple, 0);
        // A still picture's cached picture may hold what the chain made of it.
        if ((material & kMaterialPicture) != 0) FlushObjectPictureCache(ple, 1);
    }
    // Sent after the values, curves, tempo and chain have been reset, so receivers that read the
    // object find the new state.
    BroadcastObjectParameterEvent(FindVirtualProjektOfObject(ple), ple, kObjectParametersChanged, 0);
    MarkForRedraw(ple);
}

void SetObjectEffectCommandServices(IObjectEffectCommandServices* services) { g_installedObjectEffectCommandServices.store(services); }

bool ResetSelectedObjectsEffects(ProjektInfo* pi, bool keepMixMode) {
    IObjectEffectCommandServices* services = g_installedObjectEffectCommandServices.load();
    if (pi == nullptr || services == nullptr) return false;
    // Old marks are dropped first, so that afterwards only tracks touched by this command are
    // marked.
    services->ClearTrackChangeMarks(pi);
    // Tracks are numbered from 0 without a known count; the first null ends the loop.
    for (int32_t n = 0;; ++n) {
        SampleInfo* track = GetTrack(pi, n);
        if (track == nullptr) break;
        bool changed = false;
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if (!IsSelectedObject(ple) || services->IsSameObjectPresent(pi, ple)) continue;
            // A track is marked once, just before its first object is reset, and redrawn once
            // after its last. Tracks without an affected object are neither marked nor redrawn.
            if (!changed) services->MarkTrackChanged(pi, track);
            changed = true;
            ResetObjectEffects(ple, keepMixMode);
        }
        if (changed) services->RedrawTrack(pi, track);
    }
    // A single snapshot after the last track, so one undo step covers all objects.
    CreateUndoSnapshot(pi);
    services->DrawInvalidatedTracks(pi);
    services->RefreshVideoPreview(pi);
    return true;
}

bool ResetObjectCompletely(ProjektInfo* pi, PlayListEntry* ple) {
    IObjectEffectCommandServices* services = g_installedObjectEffectCommandServices.load();
    if (pi == nullptr || ple == nullptr || services == nullptr) return false;
    // If the model refuses its part, the effects stay untouched. This function records no undo
    // step itself.
    if (!services->ResetObjectModelState(pi, ple)) return false;
    ResetObjectEffects(ple, false);
    return true;
}

bool OnMirrorSymmetryCommand(PlayListEntry* ple, ProjektInfo* pi, int32_t command) {
    if (command < kMirrorSymmetryFirstCommand || command > kMirrorSymmetryLastCommand) return false;
    // The offset turns a command id into an effect id: 33444 gives 42, FX_SYM_VERT, and 33446
    // gives 44, FX_SYM_BOTH. Moving the command range means changing the offset too.
    return PickInGroup(ple, pi, command - 33402, kMirrorGroup, std::size(kMirrorGroup));
}

bool OnFalseColorCommand(PlayListEntry* ple, ProjektInfo* pi, int32_t command) {
    if (command < kFalseColorFirstCommand || command > kFalseColorLastCommand) return false;
    // The same mapping with its own offset: 33449 gives 33, FX_FALSE_COL1, and 33451 gives 35,
    // FX_FALSE_COL3.
    return PickInGroup(ple, pi, command - 33416, kFalseColorGroup, std::size(kFalseColorGroup));
}

MenuModelItem MirrorSymmetryMenu(const PlayListEntry* ple) {
    return GroupMenu(ple, kMirrorGroup, std::size(kMirrorGroup), kMirrorSymmetryFirstCommand);
}

MenuModelItem FalseColorMenu(const PlayListEntry* ple) {
    return GroupMenu(ple, kFalseColorGroup, std::size(kFalseColorGroup), kFalseColorFirstCommand);
}

bool RotatePictureObject(PlayListEntry* ple, ProjektInfo* pi, int32_t quarterTurns) {
    if (ple == nullptr || pi == nullptr || (ObjectMaterial(ple) & kMaterialVideoOrPicture) == 0) return false;
    IObjectEffectCommandServices* services = g_installedObjectEffectCommandServices.load();
    // The low two bits hold the current rotation in quarter turns. Unsigned addition lets negative
    // turns wrap: -1 from code 0 gives 3, and 5 turns from code 2 give 7 & 3 = 3.
    const int32_t code = static_cast<int32_t>((static_cast<uint32_t>(quarterTurns) + (ple->ple_GeometryFlags & 3)) & 3);
    // Both width and height must be switched on and positive; otherwise only the rotation code
    // changes and no placement is needed.
    const bool explicitSize = SFXIsActive(ple, RFX_WIDTH) && SFXIsActive(ple, RFX_HEIGHT) &&
                              SFXGetValue(ple, RFX_WIDTH) > 0 && SFXGetValue(ple, RFX_HEIGHT) > 0;
    if (explicitSize) {
        double rect[4] = {};
        // The rectangle is fetched and turned before the new rotation is stored, so a failure here
        // leaves the rotation code as it was.
        if (services == nullptr || !services->GetObjectPlacementRect(ple, rect) ||
            !services->TurnPlacementAboutPreviewCentre(pi, rect, quarterTurns)) {
            return false;
        }
        SetObjectPictureRotation(ple, code);
        services->SetObjectPlacementRect(ple, rect);
    } else {
        SetObjectPictureRotation(ple, code);
    }
    // The services may be null for an object without an explicit size; the turn is still stored
    // and recorded, only the drawing is left out.
    if (services != nullptr) services->DrawObjectFrame(pi, ple);
    MarkForRedraw(ple);
    if (services != nullptr) services->DrawInvalidatedTracks(pi);
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
    return true;
}

RedEyeRegion RedEyeRectToRegion(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
    // Avoids a division by zero. In a picture 640 wide, a left edge of 160 becomes 0.25; values
    // outside the picture are not clamped.
    if (width == 0 || height == 0) return {0.0, 0.0, 0.0, 0.0};
    const double w = width, h = height;
    return {left / w, top / h, right / w, bottom / h};
}

RedEyeRect RedEyeRegionToRect(int32_t width, int32_t height, const RedEyeRegion& region) {
    if (width == 0 || height == 0) return {};
    // Fractions come from stored projects: clamp before turning them into pixels.
    const auto edge = [](double fraction, int32_t size) {
        // NaN needs its own test because std::clamp would pass it through. An infinite fraction
        // ends at one of the limits below.
        const double v = std::isnan(fraction) ? 0.0 : fraction * size;
        // The limits are those of int32_t, so the rounded value fits the result. A fraction of
        // 0.25 with a size of 640 gives 160.
        return RoundToInt(std::clamp(v, -2147483648.0, 2147483647.0), kRoundNearest);
    };
    return {edge(region[0], width), edge(region[1], height), edge(region[2], width), edge(region[3], height)};
}

bool AddRedEyeRegion(PlayListEntry* ple, const RedEyeRegion& region) {
    // The region is stored first; if that fails, the filter's switch and the redraw flag stay as
    // they were.
    if (!vidcraft::video::vfx::AppendObjectRedEyeRegion(ple, {region[0], region[1], region[2], region[3]}))
        return false;
    SFXSetActive(ple, FX_RED_EYE_FILTER);
    MarkForRedraw(ple);
    return true;
}

void ClearRedEyeRegions(PlayListEntry* ple) {
    if (ple == nullptr) return;
    FreeObjectRangeRecords(ple);
    // With no regions left the filter has nothing to work on, so it goes off with them.
    SFXSetPassive(ple, FX_RED_EYE_FILTER);
    MarkForRedraw(ple);
}

int32_t RedEyeRegionCount(const PlayListEntry* ple) { return vidcraft::video::vfx::ObjectRedEyeRegionCount(ple); }

bool GetRedEyeRegion(const PlayListEntry* ple, int32_t index, RedEyeRegion* region) {
    vidcraft::video::vfx::RedEyeRegion stored{};
    // The output is written only on success, so the caller's region keeps its old value after a
    // false.
    if (region == nullptr || !vidcraft::video::vfx::GetObjectRedEyeRegion(ple, index, &stored)) return false;
    *region = {stored.left, stored.top, stored.right, stored.bottom};
    return true;
}

void RefreshObjectPicture(PlayListEntry* ple) {
    if (ple == nullptr) return;
    FlushObjectPictureCache(ple, 2);
    MarkForRedraw(ple);
}

double RotationCoverZoom(double angle, double width, double height) {
    if (std::fabs(angle) <= 1e-6 || std::fabs(width) <= 1e-6 || std::fabs(height) <= 1e-6) return 0.0;
    const double r = std::fabs(width) / std::fabs(height);
    // The shorter side divided by the longer, so it is at most 1 and the same for portrait and
    // landscape.
    const double m = std::min(r, 1.0 / r);
    const double a = std::fabs(angle) * 0.017453292222222222;
    // The sum is the scale at which the turned picture still covers its frame; taking off 1 leaves
    // the extra zoom, and 1.08 adds a margin of 8 percent. For 400 by 200 at 90 degrees m is 0.5,
    // so (2 + 0 - 1) * 1.08 = 1.08. The sign of the angle does not matter.
    return (std::sin(a) / m + std::cos(a) - 1.0) * 1.08;
}

DibRect RoundRectFromDoubles(const double rect[4], double modeX, double modeY) {
    const double width = rect[2] - rect[0], height = rect[3] - rect[1];
    // RoundDoubleRect takes one mode for all four edges, so it runs once per mode and each result
    // gives only its own pair of edges.
    const DibRect x = RoundDoubleRect(rect[0], rect[1], width, height, modeX);
    const DibRect y = RoundDoubleRect(rect[0], rect[1], width, height, modeY);
    return {x.left, y.top, x.right, y.bottom};
}

bool WriteIniInteger(const char* section, const char* key, long value, const char* file) {
    // Room for a 64-bit long: up to 20 characters with the sign, plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return WritePrivateProfileStringA(section, key, text, file) != FALSE;
}
