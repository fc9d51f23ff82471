// A loaded media project becomes an object of an arrangement: the track
// and position are chosen, the media's tracks become grouped objects, audio
// is lowered by 6 dB, storyboard slots take the object.

#include "model/import_project_object.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/message_box.h"
#include "core/node_list.h"
#include "core/requester_questions.h"
#include "model/arranger_services.h"
#include "model/insert_position.h"
#include "model/insert_position_services.h"
#include "model/load_file_as_object_services.h"
#include "model/media_project_insert.h"
#include "model/movie_format.h"
#include "model/object_queries.h"
#include "model/object_stretch_services.h"
#include "model/play_list_entry.h"
#include "model/program_settings.h"
#include "model/project_lookup.h"
#include "model/projekt_host.h"
#include "model/projekt_info.h"
#include "model/sample_base.h"
#include "model/sample_info.h"
#include "model/target_track.h"
#include "model/video_soundtrack_services.h"

namespace {

// Turns a loaded media project into objects of an arrangement and returns the main one, or null
// when it is refused. The place is settled first by snapping and FindInsertPosition, then size and
// material are checked, and only then are objects inserted. The new objects carry a temporary flag
// by which they are collected, adjusted and finally released as ordinary objects. Storyboard
// placement, scrolling, the soundtrack of a video and redrawing come last, because they need the
// finished object. While this runs, a guard keeps the program-wide creation bits set.
constexpr long kStringOnlyVirtualProjects = 1600;
constexpr long kStringNoActiveFilm = 1496;
constexpr long kStringNoSpaceForSoundtrack = 1730;
// Snap flags of a new object's position; audio material snaps without the frame grid.
constexpr uint32_t kSnapFlagsDefault = 95;
// Differs from the default only in the lowest bit; both contain the video frame bit 0x40.
constexpr uint32_t kSnapFlagsAlt = 94;
constexpr uint32_t kSnapVideoFrames = 0x40;
// Marks the objects of this call until they are finished.
constexpr uint32_t kStateNewObject = 0x4;
// Media that loops has no media end of its own.
constexpr uint32_t kStateLoops = 0x40;
constexpr const char* kTextNoVideoReader = "This media cannot be read: there is no reader for video material.";

// Clear bits 10 to 14, 25, 29 and 30 of ple_KeyingFlags; pictures and
// videos then take bit 10, video effects bit 30 (and ple_Flags bit 24).
constexpr uint32_t kKeyingModeBits = 0x7C00u | (1u << 25) | (1u << 29) | (1u << 30);
constexpr uint32_t kKeyingPlain = 1u << 10;
constexpr uint32_t kKeyingVideoEffect = 1u << 30;
constexpr uint32_t kObjectVideoEffect = 1u << 24;

// Sets the bits of the program-wide flag word while an object is made and
// puts back only those bits afterwards: code running inside (editors,
// nested loads) may change other bits of the word meanwhile.
class CreatingObjectFlagsGuard {
public:
    // The settings are accessed only inside the constructor and the destructor, not for the
    // guard's whole lifetime.
    CreatingObjectFlagsGuard() {
        ProgramSettingsAccess settings;
        // Remembers the earlier state of just these bits. A nested guard finds them set and leaves
        // them set, so only the outermost one clears them.
        m_before = static_cast<uint32_t>(settings->Flags) & kCreatingObjectFlags;
        settings->Flags = static_cast<int32_t>(static_cast<uint32_t>(settings->Flags) | kCreatingObjectFlags);
    }
    ~CreatingObjectFlagsGuard() {
        ProgramSettingsAccess settings;
        // Read afresh, so changes made to the other bits in the meantime survive.
        const uint32_t others = static_cast<uint32_t>(settings->Flags) & ~kCreatingObjectFlags;
        settings->Flags = static_cast<int32_t>(others | m_before);
    }
    CreatingObjectFlagsGuard(const CreatingObjectFlagsGuard&) = delete;
    CreatingObjectFlagsGuard& operator=(const CreatingObjectFlagsGuard&) = delete;

private:
    uint32_t m_before = 0;
};

// The first track's flags speak for the whole media project; without a track the result is 0,
// which matches no material.
uint32_t MediaMaterial(ProjektInfo* wave) {
    auto* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    return first != nullptr ? first->si_Flags : 0;
}

}  // namespace

bool MediaCanBecomeObject(uint32_t material) {
    // Video files, 3D objects and titles need a video reader.
    return (material & (kMaterialVideoFile | kMaterial3DEffect | kMaterialTitle)) == 0;
}

PlayListEntry* CreateObjectFromLoadedProject(ProjektInfo* wave, int32_t track, int32_t position,
                                                     ProjektInfo* pi, uint32_t insertOptions,
                                                     uint32_t objectFlags2, uint32_t options) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || wave == nullptr) return nullptr;
    // Set before the checks below, so the media stays the current one even when no object is made.
    root->sb_CurrentWaveProjekt = wave;
    if (pi == nullptr) pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return nullptr;
    if (!IsVirtualProjekt(pi)) {
        ShowMessageID(kStringOnlyVirtualProjects, MB_OK);
        return nullptr;
    }
    if (wave->pi_SampleInfoCount <= 0) {
        ShowMessageID(kStringNoActiveFilm, MB_OK);
        return nullptr;
    }
    const CreatingObjectFlagsGuard creating;
    const int32_t count = pi->pi_SampleInfoCount;
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. With no tracks t becomes 0 and is refused by the later test against count.
    int32_t t = std::clamp(track, 0, std::max(count - 1, 0));
    const uint32_t material = MediaMaterial(wave);
    const bool audio = (material & kMaterialAudio) != 0;
    SampleViewRecord* view = GetCurrentViewTrackRecord(pi);

    int32_t x = position;
    // The caller's value is kept, because x is changed below while the slot search and the
    // scrolling need the original.
    const int32_t requested = position;
    // The keep-track option overrules both reasons for slot placement.
    const bool slot = (IsStoryboardDrawMode(t, pi) || (options & kCreateObjectIntoSlot) != 0) &&
                      (options & kCreateObjectKeepTrack) == 0;
    if (slot) {
        // INT_MAX means that no position is chosen yet, which makes the search below run whatever
        // the options say. A caller can pass it as well, and then snapping is skipped.
        x = INT_MAX;
    } else if (x != INT_MAX) {
        uint32_t flags = (options & kCreateObjectSnapFlags94) != 0 ? kSnapFlagsAlt : kSnapFlagsDefault;
        // For sound and note material 95 becomes 31 and 94 becomes 30.
        if ((material & (kMaterialAudio | kMaterialMidi | kMaterialSynth)) != 0) flags &= ~kSnapVideoFrames;
        x = InsertPositionServices().SnapPositionInView(pi, view, x, 1.0, flags);
    }
    // Selects the media's whole length as its range, before the search for a place is handed the
    // media project.
    wave->pi_RangeInfo.ri_Left = 0;
    wave->pi_RangeInfo.ri_Right = wave->pi_Size;
    // With a real position and one of the two options, the snapped place is final. Otherwise the
    // search may rewrite both x and t.
    if (x == INT_MAX || (options & (kCreateObjectKeepPosition | kCreateObjectIntoSlot)) == 0) {
        int32_t length = wave->pi_Size;
        FindInsertPosition(pi, view, &x, &t, wave, wave->pi_SampleInfoCount, &length, nullptr, 0, options);
    }
    if (x == INT_MAX) return nullptr;  // the storyboard took the material
    // Needed after the earlier clamp too, because the search may have set t to a track that does
    // not exist.
    if (t >= count) {
        ShowMessageID(kStringNoSpaceForSoundtrack, MB_OK);
        return nullptr;
    }

    const int32_t length = wave->pi_Size;
    // The sum is formed in 64 bits: a start at 2147483000 with a length of 1000 would pass INT_MAX
    // and is refused.
    if (length <= 0 || static_cast<int64_t>(x) + length > INT_MAX) return nullptr;
    // Video readers do not exist yet: visual media other than pictures
    // cannot become objects, and nothing is changed.
    const bool readableVideo = (material & (kMaterial3DEffect | kMaterialTitle)) == 0 &&
                               (material & kMaterialVideoFile) != 0 && VideoSoundtrackServices().CanReadVideo();
    // A video file gets through when a reader is available, but material with the 3D or title bit
    // is refused either way, since readableVideo requires both to be absent.
    if (!MediaCanBecomeObject(material) && !readableVideo) {
        ShowMessage(kTextNoVideoReader);
        return nullptr;
    }
    ScrollTrackIntoView(pi, t);
    const uint32_t state = kStateNewObject | (UsesMediaLoop(wave) ? kStateLoops : 0u);
    const bool hideKeyMode = (options & kCreateObjectHideKeyMode) != 0;
    const bool askFormat = (options & kCreateObjectNoFormatQuestion) == 0;
    // Must precede the insertion: the search for an existing video file object has to see the
    // arrangement without the new one.
    if ((material & kMaterialVideoFile) != 0)
        AdaptMovieToVideoFormat(pi, wave, FindFirstVideoFileObject(pi) == nullptr, hideKeyMode, askFormat);
    PlayListEntry* made = InsertVideoSoundtrack(pi, x, t, kInsertMediaDefaultBackground,
                                                kInsertMediaDefaultForeground, state, objectFlags2, nullptr,
                                                wave->pi_SourceFileName, insertOptions);
    if (made == nullptr) return nullptr;
    // The insertion returns one object but can make several, so the tracks the media may cover are
    // searched. The new-object flag tells them from older objects of the same media.
    std::vector<PlayListEntry*> objects;
    const int32_t tracks = std::min(t + wave->pi_SampleInfoCount, count);
    for (int32_t i = t; i < tracks; ++i) {
        SampleInfo* target = GetTrack(pi, i);
        for (auto* o = target != nullptr ? ListFirstAs<PlayListEntry>(&target->si_PlayListEntryList) : nullptr;
             o != nullptr; o = ListNextAs(o))
            if (o->ple_Projekt == wave && (o->ple_Flags & kStateNewObject) != 0) objects.push_back(o);
    }
    // Compared as a whole below, so media with several visual bits set matches neither case.
    const uint32_t visual = material & kMaterialVisual;
    for (PlayListEntry* ple : objects) {
        ple->ple_BPM = static_cast<float>(pi->pi_BPM);
        if (visual == kMaterialPicture) AdaptPictureToMovie(ple, pi, hideKeyMode, askFormat);
        if (visual == kMaterialPicture || visual == kMaterialVideoFile) {
            // Cleared first, so that exactly one bit of this group is set afterwards, whatever the
            // object carried before.
            ple->ple_KeyingFlags &= ~kKeyingModeBits;
            if (visual == kMaterialVideoFile && IsInVideoEffectFolder(wave)) {
                ple->ple_KeyingFlags |= kKeyingVideoEffect;
                ple->ple_Flags |= kObjectVideoEffect;
            } else {
                ple->ple_KeyingFlags |= kKeyingPlain;
            }
        }
    }
    // A second pass, so the flag is removed only after every object has been adapted. If it
    // stayed, a later call with the same media would collect these objects again and lower their
    // volume twice.
    for (PlayListEntry* ple : objects) {
        if (audio && (options & kCreateObjectNoVolumeDrop) == 0)
            SetObjectVolumeDb(ple, -6.0, 0, (options & kCreateObjectNoRedraw) == 0 ? 1 : 0);
        ple->ple_Flags &= ~kStateNewObject;
    }
    PlayListEntry* last = made;
    if (slot) {
        // The object goes into the slot sequence at the drop place; with
        // option 14 the slot is the object lying at the requested position.
        SampleInfo* own = FindTrackOfObjectIn(pi, last);
        // In storyboard mode the sequence is track 0, whichever track the object was inserted on;
        // otherwise it is the object's own track.
        SampleInfo* sequence = IsStoryboardDrawMode(t, pi) ? GetTrack(pi, 0) : own;
        // Without the count option, the caller's position value is itself taken as the slot
        // number.
        int32_t slotNumber = requested;
        if ((options & kCreateObjectCountBefore) != 0 && sequence != nullptr) {
            PlayListEntry* at = FindObjectAtTrackPosition(pi, requested, FindTrackIndex(pi, sequence));
            // The number of objects is the default, which puts the new one behind them all when
            // nothing lies at the requested position. If the third object lies there, n is 2 and
            // becomes the slot.
            slotNumber = sequence->si_PlayListEntryCount;
            int32_t n = 0;
            for (auto* o = ListFirstAs<PlayListEntry>(&sequence->si_PlayListEntryList); o != nullptr && at != nullptr;
                 o = ListNextAs(o), ++n) {
                if (o == at) {
                    slotNumber = n;
                    break;
                }
            }
        }
        if (own != nullptr && sequence != nullptr) {
            // The object must leave its list before it can be linked into the sequence. If the
            // slot does not take it, it goes back into its own track by time, so it does not
            // remain without a track.
            ListRemove(&last->ple_Node, &own->si_PlayListEntryCount, kListLockGlobal);
            if (!InsertIntoStoryboardSlot(last, nullptr, nullptr, pi, sequence, slotNumber, options))
                InsertObjectSorted(last, own, true);
        }
    }
    if ((options & kCreateObjectNoScrollToObject) == 0) {
        // The track is looked up again, because the slot step may have moved the object to another
        // one.
        if (SampleInfo* own = FindTrackOfObjectIn(pi, last)) ShowNewObject(pi, own, view, last, requested);
    }
    // Runs after the slot step, so the sound is added for the video where it finally lies.
    if (visual == kMaterialVideoFile && (options & kCreateObjectNoSoundtrack) == 0)
        InsertSoundtrackOfVideo(pi, last, insertOptions, objectFlags2, options);
    if ((options & kCreateObjectNoRedraw) == 0) ArrangerServices().RedrawArrangement(pi, 0);
    // Done even when the caller asked for no redraw, as that option covers only the drawing.
    ObjectStretchServices().UpdateProjectTransitions(pi, 1);
    return last;
}
