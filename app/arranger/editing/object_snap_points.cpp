/*
 * Sets and clears an object's snap point, fits loops to their media and builds an arrangement's
 * bar and quarter markers. A snap point is kept as a media offset in ple_HotOffset; commands take
 * an arrangement position and convert it through the object's tempo factor. Small setters and
 * clearers change one object and mark it for redraw, and the snap point commands above them call
 * CommitObjectEdit when something changed. Loop fitting edits the unscaled ple_Orig fields and
 * then derives the played ones from them.
 */
#include "app/arranger/editing/object_snap_points.h"

#include <cmath>
#include <vector>

#include "app/arranger/arranger_thread.h"
#include "core/messages/message_box.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/undo_history.h"

namespace {

// Tempo factor parts: of positions, of markers.
constexpr uint32_t kTempoOfPositions = 0x100;
constexpr uint32_t kTempoOfMarkers = 0x200;
// Materials: sound, and visual objects.
constexpr uint32_t kMaterialSound = 0x802b;
constexpr uint32_t kMaterialVisual = 0x32010;
// Partners that belong to the object: same group, the right kind, at the position.
constexpr uint32_t kPartnerRules = kPartnerByGroup | kPartnerCheckKind | kPartnerAtPosition;
// A folded loop this short (a quarter second at 44.1 kHz) is refused.
constexpr int64_t kShortestFoldedLoop = 11025;
// DSP marker status bits: a bar ("T") and a quarter ("Q").
constexpr uint32_t kDspBar = 0x1;
constexpr uint32_t kDspQuarter = 0x2;

// Both tests are negated so that NaN, which fails any comparison, takes the first return and gives
// INT32_MIN. Values out of range are clamped because casting them to int32_t would be undefined.
int32_t ToInt32(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(v);  // toward zero
}

// A factor of zero, below zero or NaN falls back to 1.0, so positions are then taken unscaled.
double PositionTempo(const PlayListEntry* ple) {
    const double f = GetPlayListEntryTempoFactor(ple, kTempoOfPositions, nullptr);
    return f > 0.0 ? f : 1.0;
}

uint32_t Material(const PlayListEntry* ple) { return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0; }
bool IsChosen(const PlayListEntry* ple) { return (ple->ple_Flags & PLE_SELECTED) != 0; }

// The object's partner at the position: the visual one of a sound object, the sound of a visual one.
PlayListEntry* PartnerAt(ProjektInfo* pi, PlayListEntry* ple, int32_t position) {
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return nullptr;
    const uint32_t material = Material(ple);
    if ((material & kMaterialSound) != 0) return FindVideoPartnerOfAudio(ple, track, kPartnerRules, position);
    if ((material & kMaterialVisual) != 0) return FindAudioPartnerOfVideo(ple, track, kPartnerRules, position);
    return nullptr;
}

// The next object is read after the visit, so visit must not remove the object it is given, and
// one inserted right behind it would be visited too. A null project visits nothing, which leaves
// callers with their zero count.
template <class Visit>
void ForEveryObject(ProjektInfo* pi, Visit visit) {
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(o);
}

int32_t MediaLength(const PlayListEntry* ple) { return ple->ple_Projekt != nullptr ? ple->ple_Projekt->pi_Size : 0; }

// The played media fields follow the four unscaled ones.
void RescaleLoop(PlayListEntry* ple) {
    // Needed after every write to the ple_Orig fields, otherwise the played positions keep
    // describing the old loop. Starting from the unscaled values each time also keeps rounding
    // errors from adding up over repeated edits.
    const double f = GetPlayListEntryTempoFactor(ple, kTempoOfPositions, nullptr);
    ple->ple_LoopStart = ScaleByStretchFactor(ple->ple_OrigLoopStart, f);
    ple->ple_LoopEnd = ScaleByStretchFactor(ple->ple_OrigLoopEnd, f);
    ple->ple_StartSample = ScaleByStretchFactor(ple->ple_OrigStartSample, f);
    ple->ple_EndSample = ScaleByStretchFactor(ple->ple_OrigEndSample, f);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void AddMarker(ProjektInfo* pi, int32_t kind, int32_t position) {
    CursorDescription d{position, position, 0x7FFF, -0x8000, nullptr};
    NewCursorEntry(pi, kind, &d, nullptr);
}

}  // namespace

// ---- snap points ----

int32_t HotOffsetFromPosition(const PlayListEntry* ple, int32_t position) {
    if (ple == nullptr) return 0;
    // With tempo factor 2.0, an object starting at 1000 whose media starts at sample 500 maps
    // position 1100 to 2.0 * 100 + 500 = 700. The subtraction is done in double, so distant
    // positions cannot overflow.
    return ToInt32(PositionTempo(ple) * (static_cast<double>(position) - ple->ple_StartZeit) + ple->ple_OrigStartSample);
}

bool HasHotPointInside(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_HotOffset <= 0) return false;
    const int32_t at = GetObjectHotPointPosition(ple);
    return at >= ple->ple_StartZeit && at < ple->ple_TempEndZeit;
}

void CommitObjectEdit(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (pi == nullptr) return;
    // Callers mark their objects with PLE_NEEDS_REDRAW before coming here. Each call takes an undo
    // snapshot, so commands that loop over objects call this once, after the loop.
    ObjectQueryServices().DrawInvalidatedTracks(pi);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
}

bool SetObjectHotPointAt(ProjektInfo* pi, PlayListEntry* ple, int32_t position, bool commit) {
    if (ple == nullptr || position < ple->ple_StartZeit || position >= ple->ple_EndZeit) return false;
    // An offset of 0 or below reads as "no snap point": media sample 0 cannot take one.
    const int32_t offset = HotOffsetFromPosition(ple, position);
    // Truncation can also end here: at tempo factor 0.5 and media start 0, the position one sample
    // after the object's start gives 0.5, which becomes 0 and is refused.
    if (offset <= 0) return false;
    ple->ple_HotOffset = offset;
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    if (commit) CommitObjectEdit(pi);
    return true;
}

bool SetSnapPoint(ProjektInfo* pi, PlayListEntry* ple, int32_t position) {
    AssertOnArrangerThread();
    if (pi == nullptr || ple == nullptr) return false;
    if (position == ple->ple_StartZeit) {
        ShowMessageID(kSnapPointAtObjectStart, 0);
        return false;
    }
    bool set = SetObjectHotPointAt(pi, ple, position, false);
    // The partner's call stands left of the || so that it runs even when the object itself took
    // the point. Neither call commits, which leaves one undo step for the pair.
    if (PlayListEntry* partner = PartnerAt(pi, ple, position)) set = SetObjectHotPointAt(pi, partner, position, false) || set;
    if (set) CommitObjectEdit(pi);
    return set;
}

bool ClearHotPoint(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_HotOffset <= 0) return false;
    ple->ple_HotOffset = 0;
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    return true;
}

bool DeleteSnapPoint(ProjektInfo* pi, PlayListEntry* ple) {
    AssertOnArrangerThread();
    if (pi == nullptr || ple == nullptr) return false;
    // Read before clearing, because ClearHotPoint sets the offset to 0 and the partner is looked
    // up at the old position.
    const int32_t at = GetObjectHotPointPosition(ple);
    const bool own = ClearHotPoint(ple);
    if (own) CommitObjectEdit(pi);
    PlayListEntry* partner = PartnerAt(pi, ple, at);
    const bool partners = ClearHotPoint(partner);
    if (partners) CommitObjectEdit(pi);
    return own || partners;
}

int32_t DeleteSnapPoints(ProjektInfo* pi, bool selectedOnly) {
    AssertOnArrangerThread();
    int32_t cleared = 0;
    ForEveryObject(pi, [&](PlayListEntry* o) {
        if ((!selectedOnly || IsChosen(o)) && ClearHotPoint(o)) ++cleared;
    });
    if (cleared > 0) CommitObjectEdit(pi);
    return cleared;
}

int32_t SetGridPointAt(ProjektInfo* pi, int32_t position) {
    AssertOnArrangerThread();
    if (pi == nullptr) return 0;
    int32_t there = 0, selectedThere = 0;
    // This pass counts with the end included, unlike the setting pass below. With one unselected
    // object over 0 to 1000 and another starting at 1000, position 1000 counts both, so the second
    // is not alone and may take a point at its own start if its media offset there is above 0.
    ForEveryObject(pi, [&](PlayListEntry* o) {
        if (o->ple_StartZeit > position || position > o->ple_TempEndZeit) return;
        ++there;
        if (IsChosen(o)) ++selectedThere;
    });
    const bool selectedOnly = selectedThere > 0;
    const int32_t counted = selectedOnly ? selectedThere : there;
    int32_t set = 0;
    bool refused = false;
    ForEveryObject(pi, [&](PlayListEntry* o) {
        if (o->ple_StartZeit > position || position >= o->ple_EndZeit) return;
        if (selectedOnly && !IsChosen(o)) return;
        // Alone at its own start, the object is told why it takes no grid point.
        if (position == o->ple_StartZeit && counted == 1) {
            refused = true;
            return;
        }
        if (SetObjectHotPointAt(pi, o, position, false))
            ++set;
        else
            refused = true;  // the position is its media's first sample
    });
    if (set > 0)
        CommitObjectEdit(pi);
    else if (refused)
        ShowMessageID(kSnapPointAtObjectStart, 0);
    return set;
}

// ---- loops ----

bool FoldLoopIntoMedia(PlayListEntry* ple) {
    const int64_t media = MediaLength(ple);
    if (media <= 0 || ple->ple_OrigLoopStart != 0 || ple->ple_OrigLoopEnd != media) return false;
    const int64_t start = ple->ple_OrigStartSample, end = ple->ple_OrigEndSample;
    // With media 100000, start 250000 and end 330000, the start folds to 50000 and the end moves
    // by the same 200000 to 130000, so the length stays 80000 and the loop becomes 50000 to
    // 100000. Adding media before the second remainder handles a negative start: -30000 gives
    // 70000.
    const int64_t folded = ((start % media) + media) % media;
    const int64_t newEnd = end - (start - folded);
    const int64_t loopEnd = std::min(media, newEnd);
    // Tested before any field is written, so a refused object keeps its old loop.
    if (loopEnd - folded <= kShortestFoldedLoop) return false;
    ple->ple_OrigStartSample = static_cast<int32_t>(folded);
    ple->ple_OrigEndSample = static_cast<int32_t>(newEnd);
    ple->ple_OrigLoopStart = static_cast<int32_t>(folded);
    ple->ple_OrigLoopEnd = static_cast<int32_t>(loopEnd);
    RescaleLoop(ple);
    return true;
}

bool ResetLoopToWholeMedia(PlayListEntry* ple) {
    const int64_t media = MediaLength(ple);
    if (media <= 0 || (ple->ple_OrigLoopStart == 0 && ple->ple_OrigLoopEnd == media)) return false;
    const int64_t loop = int64_t{ple->ple_OrigLoopEnd} - ple->ple_OrigLoopStart;
    int64_t start = ple->ple_OrigStartSample, end = ple->ple_OrigEndSample;
    // A start at or past the loop's end moves back by whole passes, so it stays on the same media
    // sample once the loop is widened. With loop 20000 to 60000, start 110000 and end 190000, two
    // passes of 40000 come off, giving 30000 and 110000. The loop > 0 test also rules out a
    // division by zero.
    if (loop > 0 && start >= ple->ple_OrigLoopEnd) {
        const int64_t passes = (start - ple->ple_OrigLoopStart) / loop;
        start -= passes * loop;
        end -= passes * loop;
    }
    ple->ple_OrigStartSample = static_cast<int32_t>(start);
    ple->ple_OrigEndSample = static_cast<int32_t>(end);
    ple->ple_OrigLoopStart = 0;
    ple->ple_OrigLoopEnd = static_cast<int32_t>(media);
    RescaleLoop(ple);
    return true;
}

int32_t FitSelectedLoops(ProjektInfo* pi, int mode) {
    AssertOnArrangerThread();
    int32_t changed = 0;
    ForEveryObject(pi, [&](PlayListEntry* o) {
        if (!IsChosen(o) || (o->ple_Flags & PLE_LOOP_ON) == 0) return;
        if (mode == kLoopFitFold ? FoldLoopIntoMedia(o) : ResetLoopToWholeMedia(o)) ++changed;
    });
    return changed;
}

int32_t ApplyLoopFit(ProjektInfo* pi, int mode) {
    const int32_t changed = FitSelectedLoops(pi, mode);
    if (changed > 0) {
        ArrangerServices().RedrawArrangement(pi, 0);
        CreateUndoSnapshot(pi);
        MarkProjektChanged(pi);
    }
    return changed;
}

// ---- bar markers ----

int32_t CreateBeatMarkersFromDsp(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    std::vector<std::pair<int32_t, int32_t>> made;  // kind, position: the list is not walked while it grows
    for (auto* d = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); d != nullptr; d = ListNextAs(d)) {
        // The position is unsigned; without the limit, a value above INT32_MAX would turn negative
        // in the cast.
        const auto at = static_cast<int32_t>(std::min<uint32_t>(d->dme_Position, INT32_MAX));
        // An entry with both bits set makes two markers at one position, and both count in the
        // result.
        if ((d->dme_KindBits & kDspBar) != 0) made.emplace_back(kMarkerBpmBar, at);
        if ((d->dme_KindBits & kDspQuarter) != 0) made.emplace_back(kMarkerBpmQuarter, at);
    }
    for (const auto& [kind, at] : made) AddMarker(pi, kind, at);
    return static_cast<int32_t>(made.size());
}

int32_t DeleteBeatMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t deleted = 0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr;) {
        MarkerListEntry* next = ListNextAs(m);
        if (m->mle_Kind == kMarkerBpmBar || m->mle_Kind == kMarkerBpmQuarter) {
            DeleteCursorEntry(pi, m);
            ++deleted;
        }
        m = next;
    }
    return deleted;
}

int32_t CopyObjectBeatMarkers(ProjektInfo* arrangement, PlayListEntry* ple) {
    if (arrangement == nullptr || ple == nullptr || !IsChosen(ple) || ple->ple_Projekt == nullptr) return 0;
    double f = GetPlayListEntryTempoFactor(ple, kTempoOfMarkers, nullptr);
    if (!(f > 0.0)) f = 1.0;
    std::vector<int32_t> positions;
    for (auto* m = ListFirstAs<MarkerListEntry>(&ple->ple_Projekt->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (m->mle_Kind != kMarkerBpmBar) continue;
        // The marker is divided by the tempo factor first, so sample 88200 at factor 2.0 becomes
        // 44100, and only then mapped into the arrangement.
        const int32_t at = MediaToArrangementPos(ple, ToInt32(m->mle_StartSample / f));
        // The end is included, so where two selected objects meet, both can contribute a marker at
        // the same position.
        if (at >= ple->ple_StartZeit && at <= ple->ple_EndZeit) positions.push_back(at);
    }
    for (int32_t at : positions) AddMarker(arrangement, kMarkerBpmBar, at);
    return static_cast<int32_t>(positions.size());
}

int32_t RebuildBeatMarkers(ProjektInfo* arrangement) {
    AssertOnArrangerThread();
    if (arrangement == nullptr) return 0;
    // Deleting first keeps repeated calls from piling up markers. Both kinds go, but only the bar
    // markers of selected objects come back, so with nothing selected the result is 0.
    DeleteBeatMarkers(arrangement);
    std::vector<PlayListEntry*> objects;
    ForEveryObject(arrangement, [&](PlayListEntry* o) { objects.push_back(o); });
    int32_t made = 0;
    for (PlayListEntry* o : objects) made += CopyObjectBeatMarkers(arrangement, o);
    return made;
}

bool HasBarMarkers(ProjektInfo* pi) { return pi != nullptr && FindCursorEntry(pi, kMarkerBpmBar, nullptr) != nullptr; }
