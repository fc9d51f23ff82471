// The object-file branch of LoadFileAsObject: the program's own object files
// (and titles that become new objects) read into the arrangement, in a
// storyboard put into the slot sequence.

#include <climits>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/media/media_loader_services.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"
#include "model/records/file_access.h"

namespace {

constexpr int32_t kCreationModeAddBit = 0x1;
constexpr uint32_t kReaderFlag8000 = 0x8000;
constexpr uint32_t kProjectVideoTitleEffect = 0x200000;
constexpr int32_t kTitleEffectId = 84;
constexpr uint32_t kTitleDefaultsBit = 0x800;

// The number of tracks the file's objects span, for the free-place search.
int32_t TrackSpanOfFile(const char* path) {
    // A ".TAK" file counts one track for each of its objects; a ".TFX" file gives its stored
    // value, or one track when the chunk is absent. Other files report 0.
    if (HasExtension(path, ".TAK")) return GetTakeObjectCount(path);
    if (HasExtension(path, ".TFX")) return HasScoiChunk(path) ? GetScoiValue(path) : 1;
    return 0;
}

// Zero-based place of the object in the track's list, so the third object gives 2. An object that
// is not on the track gives the object count, which is the place behind the last one.
int32_t IndexOnTrack(SampleInfo* track, PlayListEntry* ple) {
    int32_t n = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o), ++n) {
        if (o == ple) return n;
    }
    return track->si_PlayListEntryCount;
}

// Puts the new object (with its partner) into the slot sequence of the first
// track. Returns the audio object of the insert.
PlayListEntry* InsertIntoSlot(const LoadRequest& r, PlayListEntry* ple) {
    SampleInfo* own = FindTrackOfObjectIn(r.pi, ple);
    PlayListEntry* main = ple;
    PlayListEntry* partner = nullptr;
    // The slot belongs to the visual object, and overlapping sound on its track group comes along
    // as partner.
    if (ObjectMatches(ple, kMaterialVideoOrPicture)) {
        partner = FindAudioPartnerByOverlap(ple, own);
    } else if (ObjectMatches(ple, 0x802b)) {
        // The reader may return the sound of a video first. The roles are then swapped, so that
        // the video takes the slot and the sound becomes the partner.
        if (PlayListEntry* video = FindVideoPartnerByOverlap(ple, own)) {
            main = video;
            partner = ple;
        } else {
            // Sound alone stays on its track and only moves to the slot's time.
            if (own != nullptr) {
                auto* holder = reinterpret_cast<PlayListEntry*>(
                    ListNth(&own->si_PlayListEntryList, own->si_PlayListEntryCount, r.position));
                // The sound moves by the distance between the two starts: with the slot's object
                // at 96000 and the sound at 24000 it moves by 72000.
                if (holder != nullptr && holder != ple)
                    MoveObjectEx(r.pi, holder->ple_StartZeit - ple->ple_StartZeit, 0, ple, nullptr, 0);
            }
            return ple;
        }
    }
    // Both tracks are noted before unlinking, because they are needed again if the insert fails.
    SampleInfo* mainTrack = FindTrackOfObjectIn(r.pi, main);
    SampleInfo* partnerTrack = partner != nullptr ? FindTrackOfObjectIn(r.pi, partner) : nullptr;
    int32_t slot = r.position;
    // With this flag r.position is a time on track r.track and is turned into a slot index: that
    // of the object found there, or the end of the track when there is none. Without a track the
    // slot is 0.
    if ((r.flags & kLoadSlotAtPosition) != 0) {
        SampleInfo* track = GetTrack(r.pi, r.track);
        PlayListEntry* at = FindObjectAtTrackPosition(r.pi, r.position, r.track);
        slot = track == nullptr ? 0 : at != nullptr ? IndexOnTrack(track, at) : track->si_PlayListEntryCount;
    }
    // The objects leave their lists first, since a list node can be linked into only one list at a
    // time.
    if (mainTrack != nullptr) UnlinkTrackObject(mainTrack, main);
    if (partnerTrack != nullptr) UnlinkTrackObject(partnerTrack, partner);
    if (!InsertIntoStoryboardSlot(main, partner, partnerTrack, r.pi, GetTrack(r.pi, 0), slot, r.flags)) {
        // Without the storyboard the objects go back where the reader put them.
        if (mainTrack != nullptr) InsertObjectSorted(main, mainTrack, true);
        if (partnerTrack != nullptr) InsertObjectSorted(partner, partnerTrack, true);
    }
    // The caller lowers the volume of what is returned, so the partner goes before the main
    // object.
    return partner != nullptr ? partner : main;
}

}  // namespace

// Finds a place, reads the file there, moves the result into a slot if needed, and then applies
// title settings and volume. The returned object is the one the reader delivered, even when its
// partner took the slot.
PlayListEntry* LoadAsObjectFile(LoadRequest& r, bool openEditor) {
    ILoadFileServices& services = LoadFileServices();
    const bool slotInsert = IsStoryboardDrawMode(r.track, r.pi) || (r.flags & kLoadAsSlotInsert) != 0;
    int32_t start = r.start;
    int32_t track = r.track;
    int32_t creationMode = r.creationMode;
    if (slotInsert) {
        // The slot decides the place later, so the reader gets no fixed position.
        start = INT_MAX;
    } else {
        if ((r.flags & kLoadKeepCreationMode) == 0) creationMode |= kCreationModeAddBit;
        // An automatic position is left to the reader; only a fixed one is searched for free
        // space.
        if (start != INT_MAX) {
            int32_t length = services.GetAdaptedSoundFileLength(r.pi, r.path);
            // The service answers -1 for an unknown length, which counts as 0 in the search.
            if (length < 0) length = 0;
            // Start and track are passed by address and may come back changed, so the reader below
            // uses these copies and not the request's values.
            FindInsertPosition(r.pi, GetCurrentViewTrackRecord(r.pi), &start, &track, nullptr,
                               TrackSpanOfFile(r.path), &length, nullptr, 0, 0);
        }
    }

    PlayListEntry* ple = nullptr;
    {
        // Opened before anything is stopped, so that a file that cannot be opened leaves previews
        // and playback running.
        HMMIO file = FileOpen(r.path, MMIO_READ, 1);
        if (file == nullptr) return nullptr;
        services.StopAllPreviews();
        if ((r.flags & kLoadKeepPlaying) == 0) services.StopArrangementPlayback();
        ple = ReadObjectFile(r.path, file, r.pi, track, start, creationMode,
                             (r.flags & kLoadReaderFlag8000) != 0 ? kReaderFlag8000 : 0);
        // Closed before the result is checked, so the handle is released when nothing was read as
        // well.
        FileClose(file);
    }
    // No object read: nothing was changed.
    if (ple == nullptr) return nullptr;
    ple->ple_Flags2 |= r.objectFlags;

    // Stays the read object unless the slot insert names a separate sound object.
    PlayListEntry* audio = ple;
    if (slotInsert) audio = InsertIntoSlot(r, ple);

    // The title is searched for in the object's group, because the reader may return another
    // member. Without one the read object itself stands in for the calls below.
    PlayListEntry* title = FindGroupObjectOfKind(r.pi, ple->ple_LinkNumber, kMaterialTitle);
    if (title == nullptr) title = ple;
    // Only bit 0x800 of the setting matters: 2049 gives true, 1 gives false, and a missing entry
    // counts as 0.
    const bool defaults = (AppServices().GetIniInt("system", "defsettings", 0) & static_cast<int>(kTitleDefaultsBit)) != 0;
    services.ApplyTitleDefaults(title, defaults);
    // Set in both directions, so the project's flag decides and not the state stored in the file.
    if ((r.pi->pi_VideoFlags & kProjectVideoTitleEffect) != 0)
        SFXSetActive(title, kTitleEffectId);
    else
        SFXSetPassive(title, kTitleEffectId);
    // False means that the editing removed the title, so the objects are not touched after this
    // point.
    if (openEditor && !services.EditNewTitle(r.pi, title)) return nullptr;

    // Only sound is lowered: a video's media carries a storage bit of the audio
    // mask too, but its object's volume is its picture's level.
    if (ObjectMatches(audio, kMaterialAudio) && !ObjectMatches(audio, kMaterialVisual) &&
        (r.flags & kLoadKeepVolume) == 0 &&
        IsMakerContentProject(audio->ple_Projekt))
        SetObjectVolumeDb(audio, -6.0, 0, 1);

    MarkProjektChanged(r.pi);
    services.RefreshExplorerUsedMarks();
    // The added event is sent only on request; unlike the media branch, this one sends no loaded
    // event.
    if ((r.flags & kLoadBroadcastAdded) != 0) services.BroadcastObjectEvent(r.pi, ple, kObjectEventAdded);
    return ple;
}
