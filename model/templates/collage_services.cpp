/*
 * Routes the calls that collage template code makes on the rest of the program through one
 * replaceable object, and supplies the default behaviour behind it. CollageServices hands out the
 * installed object or, while none is installed, a shared default instance. Many defaults only
 * forward to a free function of the model, while placeholder removal, range pasting, loop clearing
 * and the effect resets work here on the objects themselves. Installing another object does not
 * wait for callers that already hold a reference, so a replaced one must outlive their use.
 */
#include "model/templates/collage_services.h"

#include <atomic>
#include <utility>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/media/picture_length.h"
#include "model/loading/project_loader.h"
#include "model/objects/track_insert.h"
#include "model/projects/project_close.h"
#include "model/records/placeholder_info.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "model/templates/template_fill.h"

namespace {

// Null means that the defaults answer. The pointer is not owned, so nothing here deletes what it
// points to.
std::atomic<ICollageServices*> g_installed{nullptr};

ICollageServices& DefaultServices() {
    static ICollageServices services;
    return services;
}

}  // namespace

ICollageServices& CollageServices() {
    // Loaded once, so the pointer tested is the one dereferenced even if another thread installs a
    // different one in between. The acquire pairs with the release store below: whoever sees the
    // pointer also sees the object fully built.
    ICollageServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetCollageServices(ICollageServices* services) { g_installed.store(services, std::memory_order_release); }

ProjektInfo* ICollageServices::LoadProjectDefault(const char* path, uint32_t optionLow, uint32_t optionHigh) {
    return LoadProject(path, 5, nullptr, optionLow, optionHigh, -1, 120.0f, nullptr);
}

ProjektInfo* ICollageServices::GetCurrentProject() { return ProjectServices().GetCurrentPI(); }

bool ICollageServices::IsProjectShown(const ProjektInfo* pi) { return IsShownProjekt(pi); }

// The leading :: is needed here and in the forwarders like it: without it the name would find this
// member and the call would recurse.
void ICollageServices::CloseProjekt(ProjektInfo* pi) { ::CloseProjekt(pi); }

HRESULT ICollageServices::ReplacePlaceholder(CVirtClip& clip, PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi,
                                             uint32_t flags) {
    return ::ReplacePlaceholder(clip, ple, track, pi, flags);
}

void ICollageServices::RemoveUnfilledPlaceholders(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        // Collected first and deleted after the walk, because stepping on from an object that was
        // just deleted would read a node no longer in the list.
        std::vector<PlayListEntry*> unfilled;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_PlaceHolder != nullptr && (o->ple_PlaceHolder->phi_Flags & PLACE_HOLDER_FILLED) == 0)
                unfilled.push_back(o);
        }
        for (PlayListEntry* o : unfilled) DeleteTrackObject(track, o);
    }
}

void ICollageServices::ResetAllObjectCurves(PlayListEntry* ple) {
    if (ple == nullptr) return;
    ple->ple_CurveFXFlags = CEffFlags{};
    ORFXFreeAllCurves(ple);
}

void ICollageServices::ResetEffects6To10(PlayListEntry* ple) {
    if (ple == nullptr) return;
    // The effect id doubles as the index into ple_FXValues, so 6 to 10 clears exactly those five
    // entries.
    for (int32_t id = 6; id <= 10; ++id) {
        SFXSetPassive(ple, id);
        ple->ple_FXValues[id] = 0;
    }
}

bool ICollageServices::InsertTracks(ProjektInfo* pi, int32_t count) {
    // Asking for no tracks counts as success and leaves the project alone.
    if (count <= 0) return true;
    // A partial insertion also answers false; tracks that were added by then are not taken out
    // here.
    return ::InsertTracks(pi, count, kInsertTracksAppend, -1) == count;
}

bool ICollageServices::PasteRangeInto(ProjektInfo* source, int32_t from, int32_t to, ProjektInfo* target,
                                      int32_t position) {
    if (source == nullptr || target == nullptr || source == target || to <= from) return false;
    // With from 1000 and position 5000 the shift is 4000, so an object at 1500 to 2500 lands at
    // 5500 to 6500. The shift is negative when pasting to an earlier position.
    const int32_t shift = position - from;
    CListAccess lists;
    // Every copy is made before one is placed: an object whose track has no
    // target track, or a copy that fails, leaves the target as it was.
    std::vector<std::pair<PlayListEntry*, SampleInfo*>> copies;
    bool complete = true;
    auto* targetTrack = ListFirstAs<SampleInfo>(&target->pi_SampleInfoList);
    // Both track lists advance in step. A target with fewer tracks matters only once a surplus
    // source track has an object in the range; empty surplus tracks are passed over.
    for (auto* track = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList); track != nullptr && complete;
         track = ListNextAs(track), targetTrack = targetTrack != nullptr ? ListNextAs(targetTrack) : nullptr) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // Objects that merely touch the range are left out: one ending exactly at from, or
            // starting exactly at to. One that straddles a border is copied whole, not cut, so
            // with from 1000 and position 5000 an object starting at 800 lands at 4800.
            if (o->ple_EndZeit <= from || o->ple_StartZeit >= to) continue;
            PlayListEntry* copy = targetTrack != nullptr ? DuplicatePlayListEntry(o) : nullptr;
            if (copy == nullptr) {
                // The break leaves only the inner loop; this flag ends the outer one.
                complete = false;
                break;
            }
            copy->ple_StartZeit += shift;
            copy->ple_EndZeit += shift;
            copy->ple_TempEndZeit += shift;
            copies.emplace_back(copy, targetTrack);
        }
    }
    // Copies not yet placed are in no track list, so they must be deleted here. A range without
    // objects also ends as false.
    if (!complete || copies.empty()) {
        for (auto& copy : copies) DeletePlayListEntry(copy.first);
        return false;
    }
    for (auto& [copy, into] : copies) InsertObjectSorted(copy, into, true);
    UpdateProjektSize(target, false, false, false);  // the length grows with the pasted material
    MarkProjektChanged(target);
    return true;
}

void ICollageServices::RedrawArrangement(ProjektInfo* pi) { ArrangerServices().RedrawArrangement(pi, 0); }

void ICollageServices::ClearObjectLoop(PlayListEntry* ple) {
    if (ple == nullptr) return;
    ple->ple_Flags &= ~PLE_LOOP_ON;
    ple->ple_LoopStart = ple->ple_LoopEnd = 0;
    ple->ple_OrigLoopStart = ple->ple_OrigLoopEnd = 0;
    // Without the loop the object ends where its media ends.
    const int32_t media = GetObjectMediaLength(ple);
    const int32_t length = ple->ple_EndZeit - ple->ple_StartZeit;
    const int32_t available = media - ple->ple_StartSample;
    // The end only ever moves earlier, and stays put when the media length is not positive or the
    // start lies at or past the media's end. With media 10000, start sample 2000 and an object
    // 12000 long, 8000 are available: the object is cut to 8000 and its end sample becomes 10000.
    if (media > 0 && available > 0 && length > available) {
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + available;
        ple->ple_EndSample = ple->ple_StartSample + available;
        ple->ple_OrigEndSample = ple->ple_OrigStartSample + available;
    }
}

int32_t ICollageServices::DefaultPictureLength(ProjektInfo* pi) { return GetDefaultPictureLength(pi); }

void ICollageServices::OpenStatusProgress(int64_t range, long captionId) {
    ::OpenStatusProgress(0, range, captionId, 0, 0, kProgressPlainCaption);
}

bool ICollageServices::SetStatusProgress(int64_t position) {
    ::SetStatusProgress(position, false);
    return false;
}

void ICollageServices::CloseStatusProgress() { ::CloseStatusProgress(); }
