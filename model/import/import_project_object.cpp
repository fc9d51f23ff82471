// A loaded media project becomes an object of an arrangement: the track
// and position are chosen, the media's tracks become grouped objects, audio
// is lowered by 6 dB, storyboard slots take the object.

#include "model/import/import_project_object.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_stretch_services.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/media_project_insert.h"
#include "model/import/video_soundtrack_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/project_tempo.h"
#include "model/placement/insert_position.h"
#include "model/placement/insert_position_services.h"
#include "model/placement/target_track.h"
#include "model/projects/movie_format.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

namespace {

constexpr long kStringOnlyVirtualProjects = 1600;
constexpr long kStringNoActiveFilm = 1496;
constexpr long kStringNoSpaceForSoundtrack = 1730;
// Snap flags of a new object's position; audio material snaps without the frame grid.
constexpr uint32_t kSnapFlagsDefault = 95;
constexpr uint32_t kSnapFlagsAlt = 94;
constexpr uint32_t kSnapVideoFrames = 0x40;
// Marks the objects of this call until they are finished.
constexpr uint32_t kStateNewObject = 0x4;
// Media that loops has no media end of its own.
constexpr uint32_t kStateLoops = 0x40;
constexpr const char* kTextNoVideoReader =
    "This media cannot be read: there is no reader for video material.";

// Clear bits 10 to 14, 25, 29 and 30 of ple_KeyingFlags; pictures and
// videos then take bit 10, video effects bit 30 (and ple_Flags bit 24).
constexpr uint32_t kKeyingModeBits = 0x7C00u | (1u << 25) | (1u << 29) | (1u << 30);
constexpr uint32_t kKeyingPlain = 1u << 10;
constexpr uint32_t kKeyingVideoEffect = 1u << 30;
constexpr uint32_t kObjectVideoEffect = 1u << 24;
// The musical grid mode, and the raster's time unit a first sound switches on.
constexpr int32_t kMusicalGridMode = 6;
constexpr int32_t kRasterUnitTime = 2;
// Insert modes of the free-place search: 3D objects take the length of the
// free place, video effect clips the free place when it is shorter.
constexpr int kInsertModeFitLength = 1;
constexpr int kInsertModeVideoEffect = 2;
// The END marker follows the content end as one block, without a preview.
constexpr uint32_t kEndMarkerMoveFlags = MCE_RANGE_BLOCK | MCE_NO_PREVIEW;

// Sets the bits of the program-wide flag word while an object is made and
// puts back only those bits afterwards: code running inside (editors,
// nested loads) may change other bits of the word meanwhile.
class CreatingObjectFlagsGuard {
public:
    CreatingObjectFlagsGuard() {
        ProgramSettingsAccess settings;
        m_before = static_cast<uint32_t>(settings->Flags) & kCreatingObjectFlags;
        settings->Flags =
            static_cast<int32_t>(static_cast<uint32_t>(settings->Flags) | kCreatingObjectFlags);
    }
    ~CreatingObjectFlagsGuard() {
        ProgramSettingsAccess settings;
        const uint32_t others = static_cast<uint32_t>(settings->Flags) & ~kCreatingObjectFlags;
        settings->Flags = static_cast<int32_t>(others | m_before);
    }
    CreatingObjectFlagsGuard(const CreatingObjectFlagsGuard&) = delete;
    CreatingObjectFlagsGuard& operator=(const CreatingObjectFlagsGuard&) = delete;

private:
    uint32_t m_before = 0;
};

uint32_t MediaMaterial(ProjektInfo* wave) {
    auto* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    return first != nullptr ? first->si_Flags : 0;
}

// The wait cursor for as long as the object is being made.
class WaitCursorScope {
public:
    WaitCursorScope() { LoadFileServices().ShowWaitCursor(true); }
    ~WaitCursorScope() { LoadFileServices().ShowWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

int32_t LastTrackIndex(const ProjektInfo* pi) { return std::max(pi->pi_SampleInfoCount - 1, 0); }

// The track the media asks for: in a storyboard captured files, effect
// clips and rendered media have tracks of their own.
int32_t ChooseTrack(ProjektInfo* pi, ProjektInfo* media, int32_t track, uint32_t material,
                    uint32_t options) {
    int32_t t = std::clamp(track, 0, LastTrackIndex(pi));
    if ((options & kCreateObjectKeepTrack) != 0) return t;
    TrackIndexByMediaKind(pi, &t, material, false);
    SlotTrackForKind(pi, &t, KindClassForPath(media->pi_SourceFileName, true));
    return std::clamp(t, 0, LastTrackIndex(pi));
}

// The first sound of a movie brings its tempo and switches the time raster on.
void TakeTempoOfFirstSound(ProjektInfo* pi, ProjektInfo* media) {
    const bool took =
        LoadFileServices().AdoptMediaTempo(pi, media, pi->pi_GridMode == kMusicalGridMode);
    RefreshGridUnit(pi);
    pi->pi_RasterOn = 1;
    pi->pi_RasterUnit = kRasterUnitTime;
    // Every file without a tempo of its own reports the default metre as
    // well: only a media tempo brings its metre along.
    if (took && media->pi_BarMeasures[0] > 0 && media->pi_BarMeasures[1] > 0) {
        pi->pi_BarMeasures[0] = media->pi_BarMeasures[0];
        pi->pi_BarMeasures[1] = media->pi_BarMeasures[1];
    }
}

// The new objects of this call on the tracks it filled, still marked as being made.
std::vector<PlayListEntry*> NewObjects(ProjektInfo* pi, ProjektInfo* media, int32_t first) {
    std::vector<PlayListEntry*> objects;
    const int32_t tracks = std::min(first + media->pi_SampleInfoCount, pi->pi_SampleInfoCount);
    for (int32_t i = first; i < tracks; ++i) {
        SampleInfo* target = GetTrack(pi, i);
        for (auto* o = target != nullptr ? ListFirstAs<PlayListEntry>(&target->si_PlayListEntryList)
                                         : nullptr;
             o != nullptr; o = ListNextAs(o))
            if (o->ple_Projekt == media && (o->ple_Flags & kStateNewObject) != 0)
                objects.push_back(o);
    }
    return objects;
}

// Video effect clips: media of the program's video effect folder, or of a
// "Plugins" folder that holds ".vfx" files.
bool IsVideoEffectClip(ProjektInfo* media) {
    if (IsInVideoEffectFolder(media)) return true;
    const char* path = media->pi_SourceFileName;
    return (ContainsNoCase(path, "/Plugins") || ContainsNoCase(path, "\\Plugins")) &&
           LoadFileServices().HasVfxFilesInPluginsFolder(path);
}

// Tempo, keying mode and picture fit of each new visual object.
void PrepareNewObjects(ProjektInfo* pi, ProjektInfo* media,
                       const std::vector<PlayListEntry*>& objects, uint32_t material,
                       uint32_t options) {
    const uint32_t visual = material & kMaterialVisual;
    const bool hideKeyMode = (options & kCreateObjectHideKeyMode) != 0;
    const bool askFormat = (options & kCreateObjectNoFormatQuestion) == 0;
    const bool loops = visual == kMaterialVideoFile && LoadFileServices().MediaLoopCount(media) >= 0;
    for (PlayListEntry* ple : objects) {
        ple->ple_BPM = static_cast<float>(pi->pi_BPM);
        if (visual == kMaterialPicture || visual == kMaterialVideoFile) {
            ple->ple_KeyingFlags &= ~kKeyingModeBits;
            if (visual == kMaterialVideoFile && IsVideoEffectClip(media)) {
                ple->ple_KeyingFlags |= kKeyingVideoEffect;
                ple->ple_Flags |= kObjectVideoEffect;
            } else {
                ple->ple_KeyingFlags |= kKeyingPlain;
            }
        }
        // Media that repeats itself (a looping GIF) makes a looping object:
        // stretched, it plays its media again and again.
        if (visual == kMaterialVideoFile && loops) {
            ple->ple_LoopStart = ple->ple_StartSample;
            ple->ple_LoopEnd = ple->ple_EndSample;
            ple->ple_OrigLoopStart = ple->ple_OrigStartSample;
            ple->ple_OrigLoopEnd = ple->ple_OrigEndSample;
            ple->ple_Flags |= PLE_LOOP_ON;
        }
        if (visual == kMaterialPicture) {
            LoadFileServices().ApplyPictureSideFile(ple);
            AdaptPictureToMovie(ple, pi, hideKeyMode, askFormat);
        }
    }
}

// The end of the content before this call's objects came.
int32_t ContentEndWithout(ProjektInfo* pi, const std::vector<PlayListEntry*>& made) {
    int32_t end = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            if (std::find(made.begin(), made.end(), o) == made.end())
                end = std::max(end, o->ple_EndZeit);
    }
    return end;
}

// The object goes into the slot sequence at the drop place; with option 14
// the slot is the object lying at the requested position. An END marker at
// the content end stays at the content end.
void PutIntoSlot(ProjektInfo* pi, PlayListEntry* ple, const std::vector<PlayListEntry*>& made,
                 int32_t t, int32_t requested, uint32_t options) {
    SampleInfo* own = FindTrackOfObjectIn(pi, ple);
    SampleInfo* sequence = IsStoryboardDrawMode(t, pi) ? GetTrack(pi, 0) : own;
    if (own == nullptr || sequence == nullptr) return;
    int32_t slotNumber = requested;
    if ((options & kCreateObjectCountBefore) != 0) {
        PlayListEntry* at = FindObjectAtTrackPosition(pi, requested, FindTrackIndex(pi, sequence));
        slotNumber = sequence->si_PlayListEntryCount;
        int32_t n = 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&sequence->si_PlayListEntryList);
             o != nullptr && at != nullptr; o = ListNextAs(o), ++n) {
            if (o == at) {
                slotNumber = n;
                break;
            }
        }
    }
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    const bool endAtContent = end != nullptr && end->mle_StartSample == ContentEndWithout(pi, made);
    UnlinkTrackObject(own, ple);
    if (!InsertIntoStoryboardSlot(ple, nullptr, nullptr, pi, sequence, slotNumber, options)) {
        InsertObjectSorted(ple, own, true);
        return;
    }
    if (endAtContent)
        MoveCursorEntry(pi, end, GetEndOfLastObject(pi, 0), 0, kEndMarkerMoveFlags, nullptr);
}

}  // namespace

bool MediaCanBecomeObject(uint32_t material) {
    // Video files, 3D objects and titles need a video reader.
    return (material & (kMaterialVideoFile | kMaterial3DEffect | kMaterialTitle)) == 0;
}

PlayListEntry* CreateObjectFromImportProject(int32_t track, int32_t position, ProjektInfo* pi,
                                             uint32_t insertOptions, uint32_t objectFlags2,
                                             uint32_t options) {
    SampleBase* root = GetSampleBase();
    ProjektInfo* wave = root != nullptr ? root->sb_CurrentWaveProjekt : nullptr;
    if (wave == nullptr) return nullptr;
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return nullptr;
    if (!IsVirtualProjekt(pi)) {
        ShowMessageID(kStringOnlyVirtualProjects, MB_OK);
        return nullptr;
    }
    if (wave->pi_SampleInfoCount <= 0) {
        ShowMessageID(kStringNoActiveFilm, MB_OK);
        return nullptr;
    }
    const uint32_t material = MediaMaterial(wave);
    // Visual media other than pictures (video files, 3D objects, titles)
    // become objects only when a video reader is installed; else nothing
    // is changed.
    if (!MediaCanBecomeObject(material) && !VideoSoundtrackServices().CanReadVideo()) {
        ShowMessage(kTextNoVideoReader);
        return nullptr;
    }
    const WaitCursorScope waiting;
    const CreatingObjectFlagsGuard creating;
    ILoadFileServices& services = LoadFileServices();
    const int32_t count = pi->pi_SampleInfoCount;
    int32_t t = ChooseTrack(pi, wave, track, material, options);
    SampleViewRecord* view = GetCurrentViewTrackRecord(pi);

    int32_t x = position;
    const int32_t requested = position;
    const bool slot = (IsStoryboardDrawMode(t, pi) || (options & kCreateObjectIntoSlot) != 0) &&
                      (options & kCreateObjectKeepTrack) == 0;
    if (slot) {
        x = INT_MAX;
    } else if (x != INT_MAX) {
        if ((material & kMaterialAudio) != 0) x = services.AlignPositionToMediaTempo(pi, wave, x);
        uint32_t flags =
            (options & kCreateObjectSnapFlags94) != 0 ? kSnapFlagsAlt : kSnapFlagsDefault;
        if ((material & (kMaterialAudio | kMaterialMidi | kMaterialSynth)) != 0)
            flags &= ~kSnapVideoFrames;
        x = InsertPositionServices().SnapPositionInView(pi, view, x, 1.0, flags);
    }
    // Only a movie the user sees takes the tempo: a hidden work project (a
    // virtual clip made like the movie) keeps the movie's tempo, so that its
    // objects are fitted to the movie they are pasted into.
    if ((material & kMaterialAudio) != 0 && CountAudibleObjects(pi) == 0 &&
        (IsShownProjekt(pi) || IsBinProjekt(pi)))
        TakeTempoOfFirstSound(pi, wave);
    wave->pi_RangeInfo.ri_Left = 0;
    wave->pi_RangeInfo.ri_Right = wave->pi_Size;
    // 3D objects take the length of the free place; video effect clips the
    // shorter one when the free place is shorter than the clip.
    const int insertMode = (material & kMaterial3DEffect) != 0 ? kInsertModeFitLength
                           : IsInVideoEffectFolder(wave)       ? kInsertModeVideoEffect
                                                               : 0;
    if (x == INT_MAX || (options & (kCreateObjectKeepPosition | kCreateObjectIntoSlot)) == 0) {
        int32_t length = wave->pi_Size;
        FindInsertPosition(pi, view, &x, &t, wave, wave->pi_SampleInfoCount, &length, nullptr,
                           insertMode, options);
        if ((insertMode & kInsertModeFitLength) != 0 ||
            ((insertMode & kInsertModeVideoEffect) != 0 && length < wave->pi_Size))
            wave->pi_RangeInfo.ri_Right = length;
    }
    if (x == INT_MAX) return nullptr;  // the storyboard took the material
    if (t >= count) {
        ShowMessageID(kStringNoSpaceForSoundtrack, MB_OK);
        return nullptr;
    }

    const int32_t length = wave->pi_RangeInfo.ri_Right - wave->pi_RangeInfo.ri_Left;
    if (length <= 0 || static_cast<int64_t>(x) + length > INT_MAX) return nullptr;
    ScrollTrackIntoView(pi, t);
    const uint32_t state = kStateNewObject | (UsesMediaLoop(wave) ? kStateLoops : 0u);
    if ((material & kMaterialVideoFile) != 0)
        AdaptMovieToVideoFormat(pi, wave, FindFirstVideoFileObject(pi) == nullptr,
                                (options & kCreateObjectHideKeyMode) != 0,
                                (options & kCreateObjectNoFormatQuestion) == 0);
    PlayListEntry* made = InsertVideoSoundtrack(pi, x, t, kInsertMediaDefaultBackground,
                                                kInsertMediaDefaultForeground, state, objectFlags2,
                                                nullptr, wave->pi_SourceFileName, insertOptions);
    if (made == nullptr) return nullptr;
    if (IsCdromPath(wave->pi_SourceFileName)) services.StoreSourceVolumeName(wave);
    const std::vector<PlayListEntry*> objects = NewObjects(pi, wave, t);
    if (slot) PutIntoSlot(pi, made, objects, t, requested, options);
    PrepareNewObjects(pi, wave, objects, material, options);
    const bool redraw = (options & kCreateObjectNoRedraw) == 0;
    if ((material & kMaterial3DEffect) != 0 && (options & kCreateObjectNo3DEditor) == 0)
        services.EditX3dObject(pi, made);
    if ((options & kCreateObjectNoScrollToObject) == 0) {
        if (SampleInfo* own = FindTrackOfObjectIn(pi, made))
            ShowNewObject(pi, own, view, made, requested);
    }
    if (IsSlotDrawMode(pi)) services.FitViewsToProjectLength(pi, redraw);
    if (redraw) {
        ArrangerServices().RedrawArrangement(pi, 0);
        const int32_t left = pi->pi_RangeInfo.ri_Left;
        if (left >= made->ple_StartZeit && left < made->ple_EndZeit)
            services.DrawPreviewFrame(pi, left);
    }
    if ((material & kMaterialSynth) != 0) services.InitObjectSynth(made);
    if ((material & kMaterialTitle) != 0 && !services.EditNewTitle(pi, made)) {
        // The editing removed the title: what else this call made is finished as it is.
        for (PlayListEntry* ple : objects)
            if (ple != made && FindTrackOfObjectIn(pi, ple) != nullptr)
                ple->ple_Flags &= ~kStateNewObject;
        return nullptr;
    }
    if ((material & kMaterialVisual) == kMaterialVideoFile &&
        (options & kCreateObjectNoSoundtrack) == 0)
        InsertSoundtrackOfVideo(pi, made, insertOptions, objectFlags2, options);
    // Audio is lowered by 6 dB. A video's media carries a storage bit of the
    // audio mask too, but its object's volume is its picture's level.
    const bool audio = (material & kMaterialAudio) != 0 && (material & kMaterialVisual) == 0;
    for (PlayListEntry* ple : objects) {
        if (audio && (options & kCreateObjectNoVolumeDrop) == 0)
            SetObjectVolumeDb(ple, -6.0, 0, redraw ? 1 : 0);
        ple->ple_Flags &= ~kStateNewObject;
    }
    ObjectStretchServices().UpdateProjectTransitions(pi, 1);
    if (redraw) services.DrawInvalidatedTracks(pi);
    services.RefreshMusicFeatures(pi);
    return made;
}

PlayListEntry* CreateObjectFromLoadedProject(ProjektInfo* wave, int32_t track, int32_t position,
                                             ProjektInfo* pi, uint32_t insertOptions,
                                             uint32_t objectFlags2, uint32_t options) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || wave == nullptr) return nullptr;
    root->sb_CurrentWaveProjekt = wave;
    return CreateObjectFromImportProject(track, position, pi, insertOptions, objectFlags2, options);
}
