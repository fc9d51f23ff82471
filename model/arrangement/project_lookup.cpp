// Loaded-project tests, upward lookups of objects and tracks, track numbers
// and the per-view track access.

#include "model/arrangement/project_lookup.h"

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"

namespace {

// Answers questions about the loaded model by walking from the root record down through virtual
// projects, their tracks and the objects on them, since nothing here follows a link upward. The
// two list getters supply the starting points and the small helpers test one project or one track;
// the public functions repeat those tests over the lists and return the first hit in list order.
// Track numbers are positions in pi_SampleInfoList, and the per-view functions turn numbers stored
// in the project into tracks through GetTrack. Apart from the callers' out parameters, nothing is
// written.
NodeList* VirtualList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_PLProjektList : nullptr;
}

NodeList* WaveList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_ProjektList : nullptr;
}

// Address comparison only: the candidate is never read.
bool ListHolds(NodeList* list, const ProjektInfo* pi) {
    for (auto* p = ListFirstAs<ProjektInfo>(list); p != nullptr; p = ListNextAs(p)) {
        if (p == pi) return true;
    }
    return false;
}

bool TrackHolds(SampleInfo* track, const PlayListEntry* ple) { return TrackHoldsObject(track, ple); }

// The track of the project (tracks, then master track) that holds the object.
SampleInfo* TrackOfObjectIn(ProjektInfo* pi, const PlayListEntry* ple) {
    // Ordinary tracks come before the master list, so a hit there wins. The project itself is
    // read, so it must be a live one.
    for (NodeList* tracks : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
        for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
            if (TrackHolds(si, ple)) return si;
        }
    }
    return nullptr;
}

// The track is only compared by address, while the project's lists are read.
// FindVirtualProjektOfTrack passes list elements only, so a stale track pointer simply finds
// nothing.
bool ProjektHoldsTrack(ProjektInfo* pi, const SampleInfo* track) {
    for (NodeList* tracks : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
        for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
            if (si == track) return true;
        }
    }
    return false;
}

// Guards the indexing of the per-view arrays; it must pass before any of them is read.
bool IsViewNumber(int view) { return view >= 0 && view < kProjektViewCount; }

int CurrentView(const ProjektInfo* pi) {
    // Only negative numbers are corrected here. A stored -1 becomes view 0, while a number that is
    // too large is passed on and turned into null by the IsViewNumber tests of the callers' next
    // step.
    if (pi == nullptr || pi->pi_CurrentView < 0) return 0;
    return pi->pi_CurrentView;
}

}  // namespace

bool IsVirtualProjekt(const ProjektInfo* pi) { return pi != nullptr && ListHolds(VirtualList(), pi); }

// The two pointers differ in what they require: virtualPi is dereferenced and must be live, pi is
// only compared.
bool IsSubProjektOf(ProjektInfo* virtualPi, const ProjektInfo* pi) {
    return virtualPi != nullptr && pi != nullptr && ListHolds(&virtualPi->pi_MidiProjects, pi);
}

bool IsMarkedVirtualProjekt(const ProjektInfo* pi) {
    // The membership test has to stay first: it keeps pi_State from being read through a pointer
    // that is no longer in the list.
    return IsVirtualProjekt(pi) && (pi->pi_State & PI_STATE_MARKED) != 0;
}

bool AnyMarkedVirtualProjekt() {
    for (auto* p = ListFirstAs<ProjektInfo>(VirtualList()); p != nullptr; p = ListNextAs(p)) {
        if ((p->pi_State & PI_STATE_MARKED) != 0) return true;
    }
    return false;
}

bool IsWaveProjekt(const ProjektInfo* pi) {
    if (pi == nullptr) return false;
    if (ListHolds(WaveList(), pi)) return true;
    // Only one level is searched; sub-projects of a sub-project are not looked into.
    for (auto* v = ListFirstAs<ProjektInfo>(VirtualList()); v != nullptr; v = ListNextAs(v)) {
        if (ListHolds(&v->pi_MidiProjects, pi)) return true;
    }
    return false;
}

bool IsLoadedProjekt(const ProjektInfo* pi) { return IsVirtualProjekt(pi) || IsWaveProjekt(pi); }

ProjektInfo* FindVirtualProjektOfObject(PlayListEntry* ple) { return FindVirtualProjektAndTrackOfObject(ple, nullptr); }

ProjektInfo* FindVirtualProjektAndTrackOfObject(PlayListEntry* ple, SampleInfo** track) {
    // Cleared ahead of the null test on the object, so the caller sees a null track on each path
    // that finds nothing.
    if (track != nullptr) *track = nullptr;
    if (ple == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        if (SampleInfo* si = TrackOfObjectIn(pi, ple)) {
            if (track != nullptr) *track = si;
            return pi;
        }
    }
    return nullptr;
}

ProjektInfo* FindVirtualProjektOfTrack(SampleInfo* track) {
    if (track == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        if (ProjektHoldsTrack(pi, track)) return pi;
    }
    return nullptr;
}

PlayListEntry* FindLiveObjectById(uint64_t id) {
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        // The low half of the id goes first, the high half second: 0x0000000200000005 is looked up
        // as 5 and 2.
        if (PlayListEntry* o = FindObjectById(pi, static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32)))
            return o;
    }
    return nullptr;
}

SampleInfo* FindTrackOfObject(const PlayListEntry* ple) {
    SampleInfo* track = nullptr;
    // The cast only satisfies the parameter type; the object is passed on as const again in
    // TrackOfObjectIn.
    FindVirtualProjektAndTrackOfObject(const_cast<PlayListEntry*>(ple), &track);
    return track;
}

SampleInfo* FindTrackOfObjectIn(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    return pi != nullptr ? TrackOfObjectIn(pi, ple) : FindTrackOfObject(ple);
}

ProjektInfo* FindVirtualProjektUsing(ProjektInfo* wavePi) {
    if (wavePi == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        // Master tracks and undo snapshots are not covered here, so null does not mean the wave
        // project is unused. FindArrangementUsingMedia searches those too.
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (o->ple_Projekt == wavePi) return pi;
            }
        }
    }
    return nullptr;
}

namespace {
bool TracksUse(NodeList* tracks, const ProjektInfo* media) {
    for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_Projekt == media) return true;
        }
    }
    return false;
}
}  // namespace

ProjektInfo* FindArrangementUsingMedia(const ProjektInfo* media, int* where) {
    if (media == nullptr) return nullptr;
    // Writes the place only on a hit, which is what leaves the caller's value untouched after a
    // failed search.
    auto found = [where](ProjektInfo* pi, int place) {
        if (where != nullptr) *where = place;
        return pi;
    };
    // Both live lists of one arrangement are tested before the next arrangement. If the first uses
    // the media on a master track and the second on a track, the first is returned with place 1.
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        if (TracksUse(&pi->pi_SampleInfoList, media)) return found(pi, kMediaUsedOnTracks);
        if (TracksUse(&pi->pi_MasterList, media)) return found(pi, kMediaUsedOnMasterTracks);
    }
    // A separate pass, so live use anywhere beats undo use. If the first arrangement has the media
    // only in its undo list and the second on a track, the second is returned with place 0.
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        for (auto* u = ListFirstAs<ProjektInfo>(&pi->pi_UndoPIList); u != nullptr; u = ListNextAs(u)) {
            // A snapshot is a project record with track lists of its own, but the result is the
            // arrangement that owns it, not the snapshot.
            if (TracksUse(&u->pi_SampleInfoList, media) || TracksUse(&u->pi_MasterList, media))
                return found(pi, kMediaUsedByUndo);
        }
    }
    return nullptr;
}

SampleInfo* GetTrack(ProjektInfo* pi, int32_t n) {
    // The range test relies on pi_SampleInfoCount, so the count must be kept in step with the
    // list.
    if (pi == nullptr || n < 0 || n >= pi->pi_SampleInfoCount) return nullptr;
    return reinterpret_cast<SampleInfo*>(ListNth(&pi->pi_SampleInfoList, pi->pi_SampleInfoCount, n));
}

int32_t FindTrackIndex(ProjektInfo* pi, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return -1;
    int32_t index = 0;
    // The index advances together with the node, giving the same zero-based number that GetTrack
    // takes.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++index) {
        if (si == track) return index;
    }
    return -1;
}

// Master tracks have no number here: an object on one gives -1, although
// FindVirtualProjektOfObject does find its project.
int32_t FindTrackIndexOfObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return -1;
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++index) {
        if (TrackHolds(si, ple)) return index;
    }
    return -1;
}

int32_t FindShownTrackIndex(ProjektInfo* pi, SampleInfo* track, int view) {
    if (pi == nullptr || track == nullptr || !IsViewNumber(view)) return -1;
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        const bool shown = si->si_ViewRecords[view].svr_Rect.Height > 0;
        // Tested before counting, so index holds the number of shown tracks ahead of this one.
        // With heights 40, 0 and 30 the third track gets 1 and the second gets -1.
        if (si == track) return shown ? index : -1;
        if (shown) ++index;
    }
    return -1;
}

// The index alone does not say which project it belongs to; FindVirtualProjektAndTrackOfObject
// gives that.
int32_t FindTrackIndexOfObjectInAllProjects(PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        const int32_t index = FindTrackIndexOfObject(pi, ple);
        if (index >= 0) return index;
    }
    return -1;
}

int32_t CountPlainTracks(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t count = 0;
    auto* list = const_cast<NodeList*>(&pi->pi_SampleInfoList);
    for (auto* t = ListFirstAs<SampleInfo>(list); t != nullptr; t = ListNextAs(t))
        if ((t->si_TrackFlags & kNotPlainTrack) == 0) ++count;
    return count;
}

SampleInfo* GetViewTrack(ProjektInfo* pi, int view) {
    if (pi == nullptr || !IsViewNumber(view)) return nullptr;
    // The stored number may lie outside the tracks; GetTrack then returns null.
    return GetTrack(pi, pi->pi_ViewFirstTrack[view]);
}

SampleInfo* GetViewLastTrack(ProjektInfo* pi, int view) {
    if (pi == nullptr || !IsViewNumber(view)) return nullptr;
    // The end number is exclusive: with 5 stored the result is track 4, and with 0 stored GetTrack
    // receives -1 and returns null.
    return GetTrack(pi, pi->pi_ViewEndTrack[view] - 1);
}

SampleViewRecord* GetViewTrackRecord(ProjektInfo* pi, int view) {
    SampleInfo* si = GetViewTrack(pi, view);
    // A non-null track implies that the view number passed its test in GetViewTrack, so the index
    // is in range.
    return si != nullptr ? &si->si_ViewRecords[view] : nullptr;
}

SampleViewRecord* GetCurrentViewTrackRecord(ProjektInfo* pi) { return GetViewTrackRecord(pi, CurrentView(pi)); }

SampleViewRecord* GetTrackViewRecord(ProjektInfo* pi, int32_t n) {
    SampleInfo* si = GetTrack(pi, n);
    return si != nullptr ? &si->si_ViewRecords[0] : nullptr;
}

void* GetViewTableEntry(void* const* table, int view) {
    // The table must have room for kProjektViewCount + 1 entries. Only the first two are tested,
    // so for view 1 the result is table[2], which may itself be null.
    if (table == nullptr || !IsViewNumber(view) || table[0] == nullptr || table[1] == nullptr) return nullptr;
    return table[view + 1];
}

void* GetCurrentViewTableEntry(ProjektInfo* pi, void* const* table) {
    // Needed because CurrentView answers 0 for a null project, which would otherwise yield the
    // entry of view 0.
    if (pi == nullptr) return nullptr;
    return GetViewTableEntry(table, CurrentView(pi));
}
