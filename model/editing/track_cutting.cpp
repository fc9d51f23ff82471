/*
 * Cuts a time range out of the marked tracks or deletes those tracks, and inserts new tracks
 * modelled on the first one. Both edits limit the marked range to the list, change the list
 * between MixerBeginTrackChange and MixerEndTrackChange, and finish by marking the project changed
 * and redrawing. Since positions shift, the list-wide rules are then restored: numbers that follow
 * list order, left/right pairing of mono tracks, solo silencing and, after an insertion, special
 * tracks at the bottom. New tracks are created unlinked, so the code that asks for one must put it
 * into the project's list.
 */
#include "model/editing/track_cutting.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/node_list.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/track_curve_edits.h"
#include "model/objects/object_queries.h"
#include "model/records/project_services.h"
#include "model/records/track_mix_state.h"
#include "model/undo/undo_history.h"

namespace {

ITrackMixerServices g_defaultMixer;
// Borrowed, not owned; null means the default mixer above is used.
ITrackMixerServices* g_mixer = nullptr;

constexpr int kGridSnapMode = 6;
constexpr uint32_t kCopyContentOptions = 0x200045;
constexpr uint32_t kNumberedKinds = kInsertAsCreatedSpecial | kInsertAsNumberedSpecial;

uint32_t Kind(const SampleInfo* si) { return si->si_Mix.tms_BusFlags; }
// All bits of kind must be set, not just one. A null track is simply no match, so lookups by index
// or list end can be passed in unchecked.
bool HasKind(const SampleInfo* si, uint32_t kind) { return si != nullptr && (Kind(si) & kind) == kind; }

// Numbers are zero-based list positions, so this must run after anything that removes, moves or
// inserts a track before the end.
void Renumber(ProjektInfo* pi) {
    int32_t n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        SetTrackNumber(t, n++);
}

SampleInfo* FindNumberedSpecial(ProjektInfo* pi, int32_t number) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        if (HasKind(t, kTrackKindNumbered) && t->si_Mix.tms_BusNumber == number) return t;
    return nullptr;
}

SampleInfo* FindKind(ProjektInfo* pi, uint32_t kind) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        if (HasKind(t, kind)) return t;
    return nullptr;
}

// Null is ignored, which lets KeepSpecialTracksLast pass on a lookup that found nothing.
void MoveToEnd(ProjektInfo* pi, SampleInfo* si) {
    if (si == nullptr) return;
    ListRemove(&si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
    ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
}

// Takes the whole record array, including redraw flags and last drawn positions, not just the
// visible ranges.
void CopyViewRecords(SampleInfo* target, const SampleInfo* source) {
    std::memcpy(target->si_ViewRecords, source->si_ViewRecords, sizeof target->si_ViewRecords);
}

// The new track with the asked special kind; the numbered kind takes the next free number.
SampleInfo* MakeInsertedTrack(ProjektInfo* pi, const SampleInfo* templ, uint32_t flags) {
    SampleInfo* si = CreateTrackLike(pi, templ);
    if (si == nullptr) return nullptr;
    if ((flags & kInsertAsCreatedSpecial) != 0) si->si_Mix.tms_BusFlags |= kTrackKindCreatedSpecial;
    if ((flags & kInsertAsNumberedSpecial) != 0) {
        // The new track is not in the list yet, so it does not count itself: with one numbered
        // track present it gets 2.
        si->si_Mix.tms_BusNumber = CountTracksWithFlags(pi, kTrackKindNumbered) + 1;
        si->si_Mix.tms_BusFlags |= kTrackKindNumbered;
    }
    CopyViewRecords(si, templ);
    return si;
}

// Limits the marked range to the track list; false when nothing is marked then.
bool LimitMarkedRange(const ProjektInfo* pi, int32_t* first, int32_t* last) {
    *first = std::max(pi->pi_FirstMarkedTrack, 0);
    *last = std::min(pi->pi_LastMarkedTrack, pi->pi_SampleInfoCount - 1);
    // An empty list gives last = -1 and so false. Marks of 0 and 0 still mean that the first track
    // is marked.
    return *first <= *last;
}

// The number of special tracks at the bottom of the list that new tracks go above.
int32_t CountSpecialTracksAtBottom(ProjektInfo* pi, uint32_t flags) {
    const int32_t count = pi->pi_SampleInfoCount;
    int32_t s = FindSpecialLastTrack(pi) != nullptr ? CountTracksWithFlags(pi, kTrackKindSpecialLast) : 0;
    const int32_t numbered = CountTracksWithFlags(pi, kTrackKindNumbered);
    // Looks upwards from just above the special last tracks. With 6 tracks, one special last at
    // index 5 and numbered ones at 3 and 4, s goes from 1 to 3. New tracks that are special
    // themselves skip this step, so they may go below the numbered ones.
    if (numbered > 0 && (flags & kNumberedKinds) == 0 && HasKind(GetTrack(pi, count - s - 1), kTrackKindNumbered))
        s += numbered >= 2 && HasKind(GetTrack(pi, count - s - 2), kTrackKindNumbered) ? 2 : 1;
    return s;
}

// Views that showed the insertion place grow by the new tracks, within the plain tracks.
void ShowNewTracksInViews(ProjektInfo* pi, int32_t at, int32_t added) {
    // Counted after the insertion, so new plain tracks are already included.
    const int32_t plain = CountPlainTracks(pi);
    for (int v = 0; v < kProjektViewCount; ++v) {
        int32_t& first = pi->pi_ViewFirstTrack[v];
        int32_t& end = pi->pi_ViewEndTrack[v];
        // The end is exclusive: a view of 0 to 4 grows to 0 to 6 for two tracks inserted at 2, but
        // stays as it is for an insertion at 4.
        if (first > at || end <= at) continue;
        end += added;
        if (end > plain) {
            first = std::max(first + end - plain, 0);
            end = plain;
        }
    }
}

void Finish(ProjektInfo* pi) {
    MarkProjektChanged(pi);
    ProjectServices().RedrawArrangement(pi, 0);
}

}  // namespace

ITrackMixerServices& TrackMixerServices() { return g_mixer != nullptr ? *g_mixer : g_defaultMixer; }
// The caller keeps ownership and must keep the object alive while it is set; null brings back the
// default mixer.
void SetTrackMixerServices(ITrackMixerServices* services) { g_mixer = services; }

int32_t CountTracksWithFlags(const ProjektInfo* pi, uint32_t kind) {
    if (pi == nullptr) return 0;
    int32_t n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)); t != nullptr;
         t = ListNextAs(t))
        n += HasKind(t, kind) ? 1 : 0;
    return n;
}

// Looks only at the tail, so a special last track elsewhere gives null; KeepSpecialTracksLast uses
// that to notice a misplaced one. The cast relies on the list node sitting at the start of
// SampleInfo.
SampleInfo* FindSpecialLastTrack(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    auto* last = reinterpret_cast<SampleInfo*>(ListLast(&pi->pi_SampleInfoList));
    return HasKind(last, kTrackKindSpecialLast) ? last : nullptr;
}

// Returns an unlinked track, or null when the name or the sample can't be made. The name is built
// from the current track count, so link each new track before creating the next, or both start
// from the same numbers.
SampleInfo* CreateTrackLike(ProjektInfo* pi, const SampleInfo* templ) {
    if (pi == nullptr || templ == nullptr) return nullptr;
    SampleParams p;
    p.Init();
    // The template's size covers all its channels, the parameter only one: 96000 with 2 channels
    // becomes 48000. The max avoids dividing by zero.
    p.sp_Size = static_cast<int32_t>(templ->si_Size / std::max(templ->si_Channels, 1));
    p.sp_Bits = templ->si_Bits;
    // Pair sides depend on the position in the list, so they are not inherited;
    // UpdateTrackPairsAndSolo sets them later.
    p.sp_Flags = templ->si_Flags & ~(kTrackPairLeft | kTrackPairRight);
    char name[kProjektPathSize];
    if (!MakeSampleFileName(pi->pi_DirName, pi->pi_FileName, pi->pi_SampleInfoCount, name, sizeof name, p.sp_Flags,
                            pi->pi_SampleInfoCount + 1, nullptr, nullptr))
        return nullptr;
    SampleInfo* si = CreateSample(pi, &p, name, 0);
    if (si == nullptr) return nullptr;
    si->si_Rate = pi->pi_Periods;
    si->si_ProjectValue = -1;
    InitMixTrack(si);
    return si;
}

// May append a track, so callers that need the earlier track count must save it first. Pairing
// applies only when the first track is mono; the solo part runs for every non-empty list.
void UpdateTrackPairsAndSolo(ProjektInfo* pi) {
    if (pi == nullptr) return;
    auto* firstTrack = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (firstTrack == nullptr) return;
    if (firstTrack->si_Channels == 1) {
        // Mono tracks come in pairs, so an odd list gets one more: 3 tracks become left, right,
        // left, right. If that track can't be made, the last one stays a left side without a
        // partner.
        if (pi->pi_SampleInfoCount % 2 != 0) {
            if (SampleInfo* extra = CreateTrackLike(pi, firstTrack)) {
                SetTrackNumber(extra, pi->pi_SampleInfoCount);
                CopyViewRecords(extra, firstTrack);
                ListAddTail(&pi->pi_SampleInfoList, &extra->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
            }
        }
        int32_t i = 0;
        for (auto* t = firstTrack; t != nullptr; t = ListNextAs(t), ++i) {
            t->si_Flags &= ~(i % 2 == 0 ? kTrackPairRight : kTrackPairLeft);
            t->si_Flags |= i % 2 == 0 ? kTrackPairLeft : kTrackPairRight;
        }
    }
    int32_t solo = 0;
    for (auto* t = firstTrack; t != nullptr; t = ListNextAs(t)) solo += (t->si_TrackFlags & kTrackStateSolo) != 0;
    // Without any solo the silenced flag is cleared everywhere; with at least one, only the soloed
    // tracks stay free of it.
    for (auto* t = firstTrack; t != nullptr; t = ListNextAs(t)) {
        if (solo == 0 || (t->si_TrackFlags & kTrackStateSolo) != 0)
            t->si_TrackFlags &= ~kTrackStateSilencedBySolo;
        else
            t->si_TrackFlags |= kTrackStateSilencedBySolo;
    }
}

// The wanted order is plain tracks, numbered 1, numbered 2, special last. It opens its own mixer
// change, so call it after the caller's has ended.
void KeepSpecialTracksLast(ProjektInfo* pi) {
    if (pi == nullptr) return;
    const int32_t a = CountTracksWithFlags(pi, kTrackKindSpecialLast);
    const int32_t b = CountTracksWithFlags(pi, kTrackKindNumbered);
    if (a == 0 && b == 0) return;
    const int32_t count = pi->pi_SampleInfoCount;
    const SampleInfo* special1 = FindNumberedSpecial(pi, 1);
    const SampleInfo* special2 = FindNumberedSpecial(pi, 2);
    bool outOfPlace = a > 0 && FindSpecialLastTrack(pi) == nullptr;
    // With 8 tracks, one special last and two numbered, number 1 belongs at index 5 and number 2
    // at index 6.
    if (b >= 1 && (special1 == nullptr || FindTrackIndex(pi, const_cast<SampleInfo*>(special1)) != count - b - a))
        outOfPlace = true;
    if (b >= 2 && (special2 == nullptr || FindTrackIndex(pi, const_cast<SampleInfo*>(special2)) != count - b - a + 1))
        outOfPlace = true;
    ITrackMixerServices& mixer = TrackMixerServices();
    // A mixer layout that doesn't fit is enough to go on, even when the list order is already
    // right.
    if (!outOfPlace && mixer.MixerLayoutFits(pi)) return;
    mixer.MixerBeginTrackChange(pi);
    // Each move goes to the very end, so the order of these three calls is the final order at the
    // bottom.
    MoveToEnd(pi, FindNumberedSpecial(pi, 1));
    MoveToEnd(pi, FindNumberedSpecial(pi, 2));
    MoveToEnd(pi, FindKind(pi, kTrackKindSpecialLast));
    Renumber(pi);
    mixer.MixerEndTrackChange(pi);
}

// Returns 0 only for a null project; with nothing marked it still updates the pairs, resets the
// marks and returns 1.
int CutSelectedTracks(ProjektInfo* pi, bool deleteTracks, bool closeGap, bool withUndo) {
    if (pi == nullptr) return 0;
    IArrangerServices& arranger = ArrangerServices();
    const int32_t start = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Left, kRoundNearest, kGridSnapMode);
    const int32_t end = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Right, kRoundNearest, kGridSnapMode);
    // Saved now because deleting tracks or completing a pair changes the count before it is
    // compared below.
    const int32_t countBefore = pi->pi_SampleInfoCount;
    const int32_t oldSize = pi->pi_Size;
    int32_t first = 0;
    int32_t last = -1;
    const bool marked = LimitMarkedRange(pi, &first, &last);

    ITrackMixerServices& mixer = TrackMixerServices();
    mixer.MixerBeginTrackChange(pi);
    if (deleteTracks) {
        for (int32_t i = first; marked && i <= last; ++i) {
            // The index stays at first because the following tracks move up after each removal:
            // for marks 2 to 4, index 2 is removed three times.
            SampleInfo* track = GetTrack(pi, first);
            if (track == nullptr) break;
            // Unlink first, while the node is still valid; the track must not be used after
            // DeleteOneSample.
            ListRemove(&track->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
            FreeMixTrackBuffers(track);
            DeleteOneSample(pi, track);
        }
        if (marked) {
            Renumber(pi);
            for (int v = 0; v < kProjektViewCount; ++v) {
                pi->pi_ViewFirstTrack[v] = 0;
                pi->pi_ViewEndTrack[v] = CountPlainTracks(pi);
            }
        }
    } else if (marked && start < end) {
        for (int32_t i = first; i <= last; ++i) {
            ClearTrackRange(GetTrack(pi, i), start, end, closeGap ? 1 : 0);
            CutTrackCurveRange(GetTrack(pi, i), start, end, closeGap);
        }
    }
    UpdateTrackPairsAndSolo(pi);
    mixer.MixerEndTrackChange(pi);
    if (withUndo) CreateUndoSnapshot(pi);

    if (closeGap && start < end) {
        // The range collapses to its start: the END entry (when the project has one) moves there.
        if (MarkerListEntry* endEntry = FindCursorEntry(pi, MARKER_END, nullptr))
            MoveCursorEntry(pi, endEntry, start, -1, 0x30, nullptr);
        pi->pi_RangeInfo.ri_Left = start;
        pi->pi_RangeInfo.ri_Right = start;
        // The project gets shorter only if every track lost the range, since otherwise unmarked
        // tracks keep their material at the old times. With size 96000, cutting 10000 to 30000
        // leaves 76000.
        const bool allTracks = marked && first == 0 && last == countBefore - 1;
        if (!deleteTracks && allTracks) pi->pi_Size = std::max(oldSize - (end - start), 0);
    }
    pi->pi_FirstMarkedTrack = pi->pi_LastMarkedTrack = 0;
    Finish(pi);
    return 1;
}

// The count applies only to appending; otherwise there is one new track per marked track, or one
// or two at the top. Returns the first track made, or null if fewer than wanted could be made,
// though those already made stay in the list.
SampleInfo* InsertTracks(ProjektInfo* pi, uint32_t flags, int32_t count) {
    if (pi == nullptr) return nullptr;
    auto* templ = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (templ == nullptr) return nullptr;
    const int32_t tracksBefore = pi->pi_SampleInfoCount;
    const int32_t oldSize = pi->pi_Size;
    int32_t first = 0;
    int32_t last = 0;
    // With nothing marked, the last track serves as the marked one.
    if (!LimitMarkedRange(pi, &first, &last)) first = last = tracksBefore - 1;
    int32_t n = last - first + 1;

    bool append = (flags & kInsertAppend) != 0;
    bool top = (flags & kInsertTop) != 0;
    const int32_t s = CountSpecialTracksAtBottom(pi, flags);
    if (s > 0) {
        // Only special tracks exist, so there is no plain track to insert behind and the top is
        // the one place above them.
        if (s >= tracksBefore) {
            top = true;
            append = false;
        } else {
            // The last track above the special ones. With 8 tracks and s = 2, h is 5: appending 3
            // becomes inserting 3 behind index 5, and marks 6 to 7 shrink to 5 to 5 with n = 1.
            const int32_t h = tracksBefore - s - 1;
            if (append) {
                append = false;
                first = last = h;
                n = count;
            } else {
                first = std::min(first, h);
                last = std::min(last, h);
                n = last - first + 1;
            }
        }
    }

    ITrackMixerServices& mixer = TrackMixerServices();
    mixer.MixerBeginTrackChange(pi);
    std::vector<SampleInfo*> made;
    int32_t at = 0;
    if (append) {
        at = tracksBefore;
        for (int32_t i = 0; i < count; ++i) {
            SampleInfo* si = MakeInsertedTrack(pi, templ, flags);
            if (si == nullptr) break;
            SetTrackNumber(si, pi->pi_SampleInfoCount);
            ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
            made.push_back(si);
        }
    } else if (top) {
        // Mono projects get a whole pair, so the left/right sides of the tracks below don't swap.
        const int32_t tracks = templ->si_Channels == 1 ? 2 : 1;
        for (int32_t i = 0; i < tracks; ++i) {
            SampleInfo* si = MakeInsertedTrack(pi, templ, flags);
            if (si == nullptr) break;
            ListAddHead(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
            made.push_back(si);
        }
    } else {
        at = last + 1;
        SampleInfo* behind = GetTrack(pi, last);
        for (int32_t i = 0; i < n && behind != nullptr; ++i) {
            SampleInfo* si = MakeInsertedTrack(pi, templ, flags);
            if (si == nullptr) break;
            ListInsertAfter(&pi->pi_SampleInfoList, &si->si_Node, &behind->si_Node, &pi->pi_SampleInfoCount);
            // Moving on to the new track keeps the tracks in the order they were made: for marks 2
            // to 3 they land at 4 and 5.
            behind = si;
            made.push_back(si);
        }
    }
    SampleInfo* result = nullptr;
    const int32_t wanted = append ? count : top ? (templ->si_Channels == 1 ? 2 : 1) : n;
    result = !made.empty() && static_cast<int32_t>(made.size()) == wanted ? made.front() : nullptr;
    // Appended tracks were numbered as they were added; in the other cases the tracks below have
    // shifted.
    if (!append) Renumber(pi);
    if ((flags & kInsertShowInViews) != 0 && !made.empty())
        ShowNewTracksInViews(pi, at, static_cast<int32_t>(made.size()));
    if ((flags & kInsertCopyContent) != 0 && !append && !top) {
        // The sources lie above the insertion place, so their indexes still hold. After a
        // redirected append of several tracks, first + i reaches the copy just filled, and the
        // content passes from copy to copy.
        for (int32_t i = 0; i < static_cast<int32_t>(made.size()); ++i)
            CopyTrackObjectsInRange(GetTrack(pi, first + i), made[i], 0, oldSize, kCopyContentOptions);
        CopyTrackCurves(pi, pi, first, at, static_cast<int32_t>(made.size()));
        const int32_t view = std::clamp(pi->pi_CurrentView, 0, kProjektViewCount - 1);
        // If the current view spans as many tracks as existed before, all views are extended to
        // the last plain track.
        if (pi->pi_ViewEndTrack[view] - pi->pi_ViewFirstTrack[view] == tracksBefore)
            for (int v = 0; v < kProjektViewCount; ++v) pi->pi_ViewEndTrack[v] = CountPlainTracks(pi);
        pi->pi_Size = std::max(pi->pi_Size, GetEndOfLastObject(pi, 0));
    }
    mixer.MixerEndTrackChange(pi);
    // Pairing comes first because it may append a track below the special ones;
    // KeepSpecialTracksLast then moves those back to the bottom.
    UpdateTrackPairsAndSolo(pi);
    KeepSpecialTracksLast(pi);
    Finish(pi);
    // Taken last, so the snapshot holds the final order, pairs and size.
    if ((flags & kInsertWithUndo) != 0) CreateUndoSnapshot(pi);
    return result;
}
