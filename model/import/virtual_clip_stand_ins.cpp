// STAND-INS for the ripple, paste and close operations (see
// virtual_clip_stand_ins.h). All are weak so that the real definitions win at
// link time.

#include "model/import/virtual_clip_stand_ins.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/objects/object_queries.h"
#include "platform/base/hresult.h"

// Copies the tracks of one project into another in three stages: every check, then every copy,
// then the linking into the target's lists. Between the checks and the copies, source groups whose
// numbers also occur in other loaded projects get new ones, so pasted objects do not join foreign
// groups. The function that copies an object is held in a file-wide pointer and can be exchanged.
#define STANDIN __attribute__((weak))

namespace {

constexpr uint32_t kTrackTakesNoPaste = 0x40;
constexpr int kStandInEventPasted = 22;

// Not null at any time, since the setter turns null into the default; the paste calls it without a
// test.
PasteObjectCopy g_copyObject = &DuplicatePlayListEntry;

// A snapshot of the pointers: later changes to the list do not disturb a loop over the result.
std::vector<PlayListEntry*> ObjectsOf(SampleInfo* track) {
    std::vector<PlayListEntry*> list;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        list.push_back(o);
    return list;
}

// Gives the linked track list an index, so that source track i can be paired with target track
// firstTrack + i.
std::vector<SampleInfo*> TracksOf(ProjektInfo* pi) {
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) tracks.push_back(t);
    return tracks;
}

// Renumbers groups consistently: every object given to Apply whose group
// (or saved group) is one of the shared numbers gets that number's new one.
class GroupRenumbering {
public:
    explicit GroupRenumbering(std::set<int32_t> shared) : shared_(std::move(shared)) {}
    void Apply(PlayListEntry* o) {
        // The current and the saved group go through the same map, so equal numbers in the two
        // fields stay equal.
        Renumber(o->ple_GroupNumber);
        Renumber(o->ple_SavedGroupNumber);
    }

private:
    void Renumber(int32_t& number) {
        // 0 stands for no group. Numbers that are not shared are kept.
        if (number == 0 || shared_.count(number) == 0) return;
        // The first object of a group fetches the new number and the others reuse it: if shared
        // group 5 becomes 12, each later 5 becomes 12 too, and the group stays together.
        auto it = renumbered_.find(number);
        if (it == renumbered_.end()) {
            const int32_t fresh = GetFreeGroupNumber();
            // Without a free number the old one is kept and nothing is stored, so the next object
            // of that group asks again.
            if (fresh == 0) return;
            it = renumbered_.emplace(number, fresh).first;
        }
        number = it->second;
    }
    std::set<int32_t> shared_;
    std::map<int32_t, int32_t> renumbered_;
};

void NoteGroups(const PlayListEntry* o, std::set<int32_t>& groups) {
    if (o->ple_GroupNumber != 0) groups.insert(o->ple_GroupNumber);
    if (o->ple_SavedGroupNumber != 0) groups.insert(o->ple_SavedGroupNumber);
}

}  // namespace

STANDIN void RenewGroupNumbers(ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (pi == nullptr || root == nullptr) return;
    std::set<int32_t> elsewhere;
    for (auto* other = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); other != nullptr; other = ListNextAs(other)) {
        // The project itself must be left out, or its own numbers would all count as shared and be
        // renewed.
        if (other == pi) continue;
        for (SampleInfo* track : TracksOf(other)) {
            for (PlayListEntry* o : ObjectsOf(track)) NoteGroups(o, elsewhere);
        }
    }
    GroupRenumbering renumbering(std::move(elsewhere));
    for (SampleInfo* track : TracksOf(pi)) {
        for (PlayListEntry* o : ObjectsOf(track)) renumbering.Apply(o);
    }
}

STANDIN bool PasteProjectIntoTracks(ProjektInfo* target, int32_t position, int32_t firstTrack, ProjektInfo* source) {
    if (target == nullptr || source == nullptr || !IsVirtualProjekt(target)) return false;
    if (firstTrack < 0 || firstTrack >= target->pi_SampleInfoCount) return false;
    // The distance for the whole source, in 64 bits: content that starts at 300 and goes to
    // position 1000 moves by 700, and gaps between objects stay.
    const int64_t shift = static_cast<int64_t>(position) - GetStartOfFirstObject(source);
    const std::vector<SampleInfo*> targets = TracksOf(target);
    const std::vector<SampleInfo*> sources = TracksOf(source);
    // Source tracks past the target's last one are accepted as long as they are empty. Objects
    // facing a track that takes no paste are checked as well and can refuse the whole paste.
    for (size_t i = 0; i < sources.size(); ++i) {
        // A source track with objects that has no target track would be lost.
        if (firstTrack + i >= targets.size() && sources[i]->si_PlayListEntryCount > 0) return false;
        for (PlayListEntry* o : ObjectsOf(sources[i])) {
            if (o->ple_StartZeit + shift < 0 || o->ple_EndZeit + shift > INT_MAX) return false;
        }
    }
    // Runs after the checks, so a refused paste leaves the source's groups alone. A copy that
    // fails later does not bring the old numbers back.
    RenewGroupNumbers(source);
    // Every copy is made before the first one goes in: one that cannot be
    // made leaves the target as it was.
    std::vector<std::pair<SampleInfo*, PlayListEntry*>> copies;
    for (size_t i = 0; i < sources.size() && firstTrack + i < targets.size(); ++i) {
        SampleInfo* track = targets[firstTrack + i];
        if ((track->si_TrackFlags & kTrackTakesNoPaste) != 0) continue;
        for (PlayListEntry* o : ObjectsOf(sources[i])) {
            PlayListEntry* copy = g_copyObject(o);
            if (copy == nullptr) {
                // The copies are in no track list yet, so they are deleted directly and need no
                // unlinking.
                for (auto& made : copies) DeleteUnlinkedPlayListEntry(made.second);
                return false;
            }
            // Only the copy is shifted; the source keeps its times and can be pasted again.
            copy->ple_StartZeit = static_cast<int32_t>(copy->ple_StartZeit + shift);
            copy->ple_EndZeit = static_cast<int32_t>(copy->ple_EndZeit + shift);
            copy->ple_TempEndZeit = static_cast<int32_t>(copy->ple_TempEndZeit + shift);
            copies.emplace_back(track, copy);
        }
    }
    // Nothing from here on returns false. Length, change mark and event follow once all objects
    // are linked, so receivers of the event find the finished tracks.
    for (auto& [track, copy] : copies) InsertObjectSorted(copy, track, true);
    UpdateProjektSize(target, false, true, true);
    MarkProjektChanged(target);
    BroadcastProjectEvent(target, source, kStandInEventPasted, 0);
    return true;
}

// The choice holds for all later pastes until the next call; null brings the default back.
void SetPasteObjectCopyForTests(PasteObjectCopy copy) { g_copyObject = copy != nullptr ? copy : &DuplicatePlayListEntry; }
