// Making, collapsing and expanding surround soundtrack triples, the command
// that shows the sound channels, and keeping a new copy of a soundtrack in
// the form of the earlier ones.

#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/media/track_speaker_mask.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/soundtracks/sample_surround_marks.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kStringExtractStereoTracks = 8370;

// Both tables run in step with the triple array in SplitSurroundObject: index 0 is the original
// soundtrack, 1 the second part and 2 the third. A change of order has to be made in both.
constexpr uint32_t kSpeakerMasks[3] = {kSpeakerMaskFront, kSpeakerMaskCenterLfe, kSpeakerMaskRear};
constexpr int32_t kPlacements[3] = {kSurroundPlacementFront, kSurroundPlacementCenterLfe, kSurroundPlacementRear};

// Every object of the project, taken before anything is changed.
std::vector<PlayListEntry*> AllObjects(ProjektInfo* pi) {
    // Objects come out track by track in list order, so a search over the result meets the earlier
    // tracks first. Callers can insert copies while they loop, but an object deleted meanwhile
    // leaves a dangling pointer in the vector.
    std::vector<PlayListEntry*> objects;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            objects.push_back(o);
    return objects;
}

bool IsAudioObject(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kMaterialAudio) != 0; }

void DeleteProjectObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (SampleInfo* track = FindTrackOfObjectIn(pi, ple)) DeleteTrackObject(track, ple);
}

// A linked copy of the object on the track directly below its own, at the
// same place (the channels of one soundtrack play together). Null when there
// is no track below or the copy fails; nothing is changed then.
PlayListEntry* LinkedCopyOnTrackBelow(ProjektInfo* pi, PlayListEntry* source) {
    const int32_t index = FindTrackIndexOfObject(pi, source);
    SampleInfo* below = index >= 0 ? GetTrack(pi, index + 1) : nullptr;
    if (below == nullptr) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntry(source);
    if (copy == nullptr) return nullptr;
    copy->ple_Flags2 |= PLE2_LINKED_COPY;
    copy->ple_LinkNumber = source->ple_LinkNumber;
    copy->ple_Flags &= ~PLE_SPLIT_PART;
    copy->ple_Flags |= PLE_NEEDS_REDRAW;
    InsertObjectSorted(copy, below, true);
    return copy;
}

// The objects of the soundtrack's sample in the group that carry the mark.
PlayListEntry* FindMarkedPart(ProjektInfo* pi, const SampleInfo* sample, int32_t group, uint32_t mark) {
    // Group number 0 means no group. Without this test, ungrouped objects of the same sample would
    // be taken for parts of one triple.
    if (group == 0) return nullptr;
    for (PlayListEntry* o : AllObjects(pi))
        if (o->ple_SampleInfo == sample && o->ple_GroupNumber == group && (o->ple_Flags2 & mark) != 0) return o;
    return nullptr;
}

}  // namespace

// Completes the video's audio partner to a triple: parts already marked in the video's group are
// reused, otherwise two linked copies are made on the two tracks below. Returns 0 on success and
// E_FAIL otherwise; callers compare with 0.
HRESULT SplitSurroundObject(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr || (ObjectMaterial(video) & kMaterialVideoFile) == 0) return E_FAIL;
    PlayListEntry* audio = FindAudioPartner(pi, video);
    if (audio == nullptr || audio->ple_SampleInfo == nullptr) return E_FAIL;
    PlayListEntry* triple[3] = {audio, nullptr, nullptr};
    const int32_t group = video->ple_GroupNumber;
    triple[1] = FindMarkedPart(pi, audio->ple_SampleInfo, group, kSurroundSecond);
    triple[2] = FindMarkedPart(pi, audio->ple_SampleInfo, group, kSurroundThird);
    if (triple[1] == nullptr || triple[2] == nullptr) {
        const int32_t number = GetFreeGroupNumber();
        if (number == 0) return E_FAIL;
        // The copies leave the group while they are made so that nothing of
        // the group is copied or moved with them.
        const int32_t videoSaved = video->ple_SavedGroupNumber;
        const int32_t audioGroup = audio->ple_GroupNumber;
        const int32_t audioSaved = audio->ple_SavedGroupNumber;
        // Each of the two falls back to its saved group number, and the saved field is emptied.
        // The four old values stay in locals because the failure branch has to put them back.
        video->ple_GroupNumber = videoSaved;
        video->ple_SavedGroupNumber = 0;
        audio->ple_GroupNumber = audioSaved;
        audio->ple_SavedGroupNumber = 0;
        PlayListEntry* second = LinkedCopyOnTrackBelow(pi, audio);
        // The third part is copied from the second, not from the audio, which puts it one track
        // further down: audio on track 3 gives parts on 4 and 5.
        PlayListEntry* third = second != nullptr ? LinkedCopyOnTrackBelow(pi, second) : nullptr;
        if (third == nullptr) {
            if (second != nullptr) DeleteProjectObject(pi, second);
            video->ple_GroupNumber = group;
            video->ple_SavedGroupNumber = videoSaved;
            audio->ple_GroupNumber = audioGroup;
            audio->ple_SavedGroupNumber = audioSaved;
            return E_FAIL;
        }
        SetSurroundMark(audio->ple_SampleInfo, true);
        triple[1] = second;
        triple[2] = third;
        const uint32_t marks[3] = {kSurroundFirst, kSurroundSecond, kSurroundThird};
        // Clearing the whole set of triple marks first leaves exactly one on each part, whatever
        // it carried before. The parts then join the video's group, and the fresh number goes into
        // their saved field, which the three share without the video.
        for (int i = 0; i < 3; ++i) {
            triple[i]->ple_Flags2 = (triple[i]->ple_Flags2 & ~kSurroundTripleMarks) | marks[i];
            triple[i]->ple_GroupNumber = group;
            triple[i]->ple_SavedGroupNumber = number;
        }
        video->ple_GroupNumber = group;
        video->ple_SavedGroupNumber = 0;
    }
    // Runs for reused parts as well as new ones. DisplaySoundChannels depends on it: an object
    // whose collapsed mark is gone is passed over when its turn comes.
    for (PlayListEntry* o : triple) o->ple_Flags2 &= ~kSurroundCollapsed;
    // Speaker masks and placements are set here only when surround is being switched on; a project
    // where it is already active keeps its current ones. The mixer is updated after the loop, when
    // the three parts have their settings.
    if (!IsSurroundActive(pi)) {
        SetSurroundActive(pi, true);
        ISurroundServices& services = SurroundServices();
        for (int i = 0; i < 3; ++i) {
            SetTrackSpeakerMask(FindTrackOfObjectIn(pi, triple[i]), kSpeakerMasks[i]);
            services.SetObjectSurroundPlacement(pi, triple[i], kPlacements[i]);
        }
        services.UpdateMixerFromProject(pi);
    }
    return 0;
}

// Turns the triple back into one object: the first part survives and the other two are deleted, so
// the caller's second and third pointers are invalid afterwards. Surround is switched off for the
// whole project.
bool CollapseSurroundTriple(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* second, PlayListEntry* third) {
    if (pi == nullptr || first == nullptr || second == nullptr || third == nullptr) return false;
    if (PlayListEntry* video = FindVideoPartner(pi, first)) SetSurroundMark(video->ple_SampleInfo, false);
    SetSurroundActive(pi, false);
    // The tracks are found through the objects on them, so the masks have to be reset to 0 before
    // the second and third parts are deleted.
    for (PlayListEntry* o : {first, second, third}) SetTrackSpeakerMask(FindTrackOfObjectIn(pi, o), 0);
    SetSurroundMark(first->ple_SampleInfo, false);
    first->ple_Flags2 &= ~kSurroundFirst;
    first->ple_Flags |= PLE_NEEDS_REDRAW;
    DeleteProjectObject(pi, second);
    DeleteProjectObject(pi, third);
    return true;
}

bool AskExtractStereoTracks(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* second, PlayListEntry* third,
                            PlayListEntry* video) {
    if (pi == nullptr || first == nullptr || second == nullptr || third == nullptr || video == nullptr) return false;
    if (AskTwoButtonsByIDs(kStringExtractStereoTracks, kStringYes, kStringNo) != 1) return false;
    void* soundtrack = first->ple_SoundtrackRecord;
    CollapseSurroundTriple(pi, first, second, third);
    SurroundServices().ExtractStereoTracks(pi, video, soundtrack);
    return true;
}

bool ExpandSurroundObject(ProjektInfo* pi, PlayListEntry* audio) {
    if (pi == nullptr || audio == nullptr) return false;
    PlayListEntry* video = FindVideoPartner(pi, audio);
    if (video == nullptr || video->ple_Projekt == nullptr) return false;
    // Either mark may have been set already, so the earlier state is kept; a plain reset to false
    // on failure would lose it.
    const bool videoMarked = HasSurroundMark(video->ple_SampleInfo);
    const bool audioMarked = HasSurroundMark(audio->ple_SampleInfo);
    SetSurroundMark(video->ple_SampleInfo, true);
    SetSurroundMark(audio->ple_SampleInfo, true);
    if (SplitSurroundObject(pi, video) != 0) {
        // No triple could be made: the soundtrack stays as it was.
        SetSurroundMark(video->ple_SampleInfo, videoMarked);
        SetSurroundMark(audio->ple_SampleInfo, audioMarked);
        return false;
    }
    PlayListEntry* first = audio;
    PlayListEntry* second = nullptr;
    PlayListEntry* third = nullptr;
    // Searching from the audio object gives back the parts that SplitSurroundObject has just made
    // or reused.
    FindSurroundTriple(pi, &first, &second, &third);
    if (first != nullptr) first->ple_Flags |= PLE_SELECTED;
    if (second != nullptr) second->ple_Flags |= PLE_SELECTED;
    const ProjektInfo* media = video->ple_Projekt;
    ProgramEventFollowUps().ReopenMediaReader(video->ple_Projekt, video->ple_SampleInfo,
                                              MakePathStr(media->pi_DirName, media->pi_FileName), 0,
                                              kMediaSubtypeRGB24);
    return true;
}

// For each collapsed soundtrack, the other objects with the same sample and project are expanded
// first, then the object itself. The result, the redraw and the undo snapshot depend on that last
// expansion alone.
bool DisplaySoundChannels(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    bool expanded = false;
    for (PlayListEntry* audio : AllObjects(pi)) {
        // An earlier expansion may have handled this object already.
        if (audio->ple_Flags == 0 || !IsAudioObject(audio) || (audio->ple_Flags2 & kSurroundCollapsed) == 0) continue;
        // The list is taken afresh for each collapsed object, so it includes copies inserted in
        // earlier rounds.
        for (PlayListEntry* other : AllObjects(pi)) {
            if (other == audio || other->ple_SampleInfo != audio->ple_SampleInfo ||
                other->ple_Projekt != audio->ple_Projekt)
                continue;
            other->ple_Flags |= PLE_SELECTED;
            if (PlayListEntry* video = FindVideoPartner(pi, other)) video->ple_Flags |= PLE_SELECTED;
            ExpandSurroundObject(pi, other);
        }
        if (ExpandSurroundObject(pi, audio)) {
            ArrangerServices().RedrawArrangement(pi, 0);
            expanded = true;
        }
    }
    if (expanded) CreateUndoSnapshot(pi);
    return expanded;
}

// The first other object with the same sample and project serves as the model. If it is collapsed,
// a complete triple on the new audio is collapsed too; if it carries a triple mark, the new audio
// is split. With no such object, or neither mark, nothing happens.
void LinkObjectSoundtrack(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr) return;
    PlayListEntry* audio = FindAudioPartner(pi, video);
    if (audio == nullptr) return;
    PlayListEntry* earlier = nullptr;
    for (PlayListEntry* o : AllObjects(pi)) {
        if (o != audio && o->ple_SampleInfo == audio->ple_SampleInfo && o->ple_Projekt == audio->ple_Projekt) {
            earlier = o;
            break;
        }
    }
    if (earlier == nullptr) return;
    if ((earlier->ple_Flags2 & kSurroundCollapsed) != 0) {
        if (!IsSurroundSoundtrackObject(audio)) return;
        PlayListEntry* first = audio;
        PlayListEntry* second = nullptr;
        PlayListEntry* third = nullptr;
        if (FindSurroundTriple(pi, &first, &second, &third)) CollapseSurroundTriple(pi, first, second, third);
    } else if (IsSurroundSoundtrackObject(earlier)) {
        SplitSurroundObject(pi, video);
    }
}

// The outs are written even when the result is false, with whatever parts were found; a null
// argument leaves them untouched.
bool FindSelectedSurroundTriple(ProjektInfo* pi, PlayListEntry** first, PlayListEntry** second,
                                PlayListEntry** third, PlayListEntry** video) {
    if (pi == nullptr || first == nullptr || second == nullptr || third == nullptr || video == nullptr) return false;
    *video = nullptr;
    SurroundTripleTally tally;
    int visuals = 0;
    for (PlayListEntry* o : AllObjects(pi)) {
        if (!IsSelectedObject(o)) continue;
        // Visual material is tested first, so a video file that also has audio counts as a visual
        // and not as a stray.
        if ((ObjectMaterial(o) & kMaterialVideoOrPicture) != 0)
            ++visuals;
        else if (!IsAudioObject(o) || !HasSurroundMark(o->ple_SampleInfo))
            tally.stray = true;
        else
            tally.Add(o);
    }
    *first = tally.parts[0];
    *second = tally.parts[1];
    *third = tally.parts[2];
    // The video comes from the first part's partner, not from the selection, so it can be found
    // even if just the three audio objects are selected.
    if (*first != nullptr)
        *video = FindVideoPartnerOfAudio(*first, FindTrackOfObjectIn(pi, *first), kPartnerRulesDefault, -1);
    return tally.Complete() && visuals <= 1;
}

// Null can mean two things: the selection is not one whole triple, or the triple has no video
// partner.
PlayListEntry* GetSelectedSurroundVideo(ProjektInfo* pi) {
    PlayListEntry* first = nullptr;
    PlayListEntry* second = nullptr;
    PlayListEntry* third = nullptr;
    PlayListEntry* video = nullptr;
    return FindSelectedSurroundTriple(pi, &first, &second, &third, &video) ? video : nullptr;
}
