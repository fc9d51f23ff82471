// Turning the current import project into objects of an arrangement.

#include "model/import/media_project_insert.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_invalidation.h"
#include "model/editing/object_stretch.h"
#include "model/editing/project_length.h"
#include "model/import/load_file_as_object_services.h"
#include "model/media/wave_import_services.h"
#include "model/objects/object_colours.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/free_length_project.h"
#include "model/records/program_settings.h"

namespace {

constexpr long kInsertNoSpaceForSoundtrack = 1730;
constexpr long kInsertOnlyVirtualProjects = 1600;
constexpr long kInsertNoActiveFilm = 1496;
constexpr uint32_t kObjectLoops = 0x40;
// Names keep the last bytes of the 32-byte field zero.
constexpr size_t kNameKeep = 29;
// Program settings: "Flags3" bit 11 adapts audio of another sample rate,
// "Flags" bit 21 takes the tempo of video material from its folder name.
constexpr uint32_t kSettingAdaptSampleRate = 0x800;
constexpr uint32_t kSettingFolderTempo = 1u << 21;
constexpr uint32_t kRateAdaptionFlags = 0x405;
constexpr uint32_t kFolderTempoFlags = 0x205;
constexpr float kFolderTempoMin = 10.0f;
constexpr float kFolderTempoMax = 200.0f;
constexpr float kFolderTempoDefault = 120.0f;
// Effects switched on for new pictures and videos (84 by the movie's options).
constexpr int32_t kEffectPicture = 77;
constexpr int32_t kEffectMovieOption = 84;
// ple_Flags4 of a video that is no video effect clip.
constexpr uint32_t kFlags4PlainVideo = 0x80000000u;
// ple_Flags2 of an object whose file the sound pool knows.
constexpr uint32_t kFlags2SoundPool = 1u << 11;
// ple_KeyingFlags of a title object, and of a picture whose media's frame
// window has its first state bit set.
constexpr uint32_t kKeyingTitle = 1u << 31;
constexpr uint32_t kKeyingPictureWindow = 1u << 28;
// Picture or title media.
constexpr uint32_t kMaterialPictureOrTitle = 0x12000;

void CopyCut(char* target, size_t size, const char* text, size_t keep) {
    const size_t length = std::min(std::strlen(text), std::min(keep, size - 1));
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// Border pictures and linked parts go in front of objects with the same start.
bool InsertsFromFront(const PlayListEntry* ple, const ProjektInfo* media) {
    if (IsLinkedPartObject(ple)) return true;
    if ((ObjectMaterial(ple) & kMaterialVisual) != kMaterialPicture) return false;
    std::string folder = media->pi_DirName;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (folder + "/").find("/borders/") != std::string::npos;
}

// The side data the neighbouring subsystems keep for a new object in its place.
void SetUpObjectSideData(ProjektInfo* pi, ProjektInfo* media, PlayListEntry* ple,
                         uint32_t material) {
    ILoadFileServices& services = LoadFileServices();
    if ((material & kMaterial3DEffect) != 0) services.SetUpEffectObjectData(ple);
    services.RefreshObjectEffects(pi, ple);
    if ((material & kMaterialVideoFile) != 0 && HasExtension(media->pi_SourceFileName, ".QZM"))
        services.CreateVideoMixingRecord(ple);
    if ((material & kMaterialTitle) != 0) {
        services.EnsureTitleData(ple);
        ple->ple_KeyingFlags |= kKeyingTitle;
    }
}

// The effects the last object of a picture or video starts with.
void FinishVisualObject(const ProjektInfo* pi, ProjektInfo* media, PlayListEntry* ple,
                        const char* sourceName) {
    const uint32_t visual = ObjectMaterial(ple) & kMaterialVisual;
    if (visual == kMaterialPicture) {
        if ((GetProjektSampleFlags(media) & kMaterialPictureOrTitle) != 0 &&
            LoadFileServices().IsPictureWindowStateSet(media))
            ple->ple_KeyingFlags |= kKeyingPictureWindow;
        if ((pi->pi_VideoFlags & PI_VIDEO_NEW_OPTION1) != 0) SFXSetActive(ple, kEffectMovieOption);
        SFXSetActive(ple, kEffectPicture);
    } else if (visual == kMaterialVideoFile) {
        if ((pi->pi_VideoFlags & PI_VIDEO_NEW_OPTION2) != 0) SFXSetActive(ple, kEffectMovieOption);
        if (!IsVideoEffectMedia(sourceName)) ple->ple_Flags4 |= kFlags4PlainVideo;
        SetObjectInterlaceMode(ple);
    }
}

}  // namespace

PlayListEntry* InsertVideoSoundtrack(ProjektInfo* pi, int32_t x, int32_t track, uint32_t background,
                                     uint32_t foreground, uint32_t stateFlags, uint32_t flags2,
                                     const char* name, const char* sourceName, uint32_t options) {
    if (pi == nullptr) return nullptr;
    if (track >= pi->pi_SampleInfoCount) {
        ShowMessageID(kInsertNoSpaceForSoundtrack, MB_OK);
        return nullptr;
    }
    if (!IsVirtualProjekt(pi)) {
        ShowMessageID(kInsertOnlyVirtualProjects, MB_OK);
        return nullptr;
    }
    SampleBase* root = GetSampleBase();
    ProjektInfo* media = root != nullptr ? root->sb_CurrentWaveProjekt : nullptr;
    if (media == nullptr) {
        ShowMessageID(kInsertNoActiveFilm, MB_OK);
        return nullptr;
    }
    if (background == kInsertMediaDefaultBackground && foreground == kInsertMediaDefaultForeground)
        GetProjektObjectColors(media, &foreground, &background, 1);

    // Single objects are not grouped; take the number only when it is used.
    const int32_t group = media->pi_SampleInfoCount > 1 ? GetFreeGroupNumber() : 0;
    // A negative track index asks for the first master track, which takes
    // the first track of the media alone.
    const bool onMaster = track < 0;
    const int32_t first = onMaster ? 0 : track;
    const int32_t last = onMaster
                             ? std::min(1, media->pi_SampleInfoCount)
                             : std::min(first + media->pi_SampleInfoCount, pi->pi_SampleInfoCount);

    int32_t left = media->pi_RangeInfo.ri_Left;
    int32_t right = media->pi_RangeInfo.ri_Right;
    if (left == 0 && right == 0) right = media->pi_Size;
    const int32_t startSample = std::min(left, right);
    const int32_t endSample = std::max(left, right);
    if (static_cast<int64_t>(x) + (endSample - startSample) > INT_MAX || x < 0) return nullptr;

    ILoadFileServices& services = LoadFileServices();
    const bool freeLength = IsFreeLengthProjekt(media);
    const bool loops = freeLength || services.IsAnimatedGifProjekt(media);
    const int32_t synthRate = services.GetSynthEngineSampleRate();
    PlayListEntry* previousSynth = nullptr;
    const int32_t sizeBefore = pi->pi_Size;
    // The tracks to redraw: the first and the last one used, or the whole
    // arrangement once an object reaches beyond the old project length.
    int32_t firstDrawn = -1;
    int32_t lastDrawn = -1;
    bool beyondEnd = false;
    bool adaptRate = false;
    bool folderTempo = false;
    {
        // Two words of the settings: a whole copy would cost more than the object.
        ProgramSettingsAccess settings;
        adaptRate = (static_cast<uint32_t>(settings->Flags3) & kSettingAdaptSampleRate) != 0;
        folderTempo = (static_cast<uint32_t>(settings->Flags) & kSettingFolderTempo) != 0;
    }
    PlayListEntry* made = nullptr;
    bool failed = false;
    auto* source = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    // The tracks are walked from the first one, not counted out per object.
    SampleInfo* nextTrack = onMaster ? nullptr : GetTrack(pi, first);
    for (int32_t i = first; i < last && source != nullptr; ++i, source = ListNextAs(source)) {
        SampleInfo* target = onMaster ? GetMasterTrack(pi) : nextTrack;
        if (nextTrack != nullptr) nextTrack = ListNextAs(nextTrack);
        PlayListEntry* ple =
            target != nullptr ? CreatePlayListEntry(__FILE__, __LINE__, false) : nullptr;
        if (ple == nullptr) {
            failed = true;
            break;
        }
        ple->ple_StartSample = ple->ple_OrigStartSample = startSample;
        ple->ple_EndSample = ple->ple_OrigEndSample = endSample;
        if (name != nullptr) {
            CopyCut(ple->ple_Name, sizeof ple->ple_Name, name, kNameKeep);
        } else {
            CopyCut(ple->ple_Name, sizeof ple->ple_Name, media->pi_FileName, kNameKeep);
        }
        ple->ple_ForeColor = foreground;
        ple->ple_BackColor = background;
        ple->ple_SampleInfo = LockSample(source);
        ple->ple_Projekt = media;
        uint32_t state = stateFlags;
        if (loops) state |= kObjectLoops;
        ple->ple_Flags |= state;
        ple->ple_Flags2 |= flags2;
        ple->ple_Loop = 0;
        if ((ple->ple_Flags & kObjectLoops) != 0) {
            ple->ple_LoopStart = ple->ple_OrigLoopStart = ple->ple_StartSample;
            ple->ple_LoopEnd = ple->ple_OrigLoopEnd = freeLength ? INT_MAX : ple->ple_EndSample;
        }
        ple->ple_StartZeit = x;
        ple->ple_EndZeit = x + (ple->ple_EndSample - ple->ple_StartSample);
        if ((source->si_Flags & kMaterialSynth) != 0) {
            services.AttachSynthData(ple, previousSynth);
            previousSynth = ple;
        }
        if ((source->si_Flags & kMaterialAudio) != 0 && media->pi_Periods != pi->pi_Periods &&
            adaptRate && media->pi_Periods > 0 && pi->pi_Periods > 0) {
            // Audio of another sample rate plays at the project's rate.
            SetPlayListEntryTSPSResParams(ple,
                                          static_cast<double>(media->pi_Periods) / pi->pi_Periods,
                                          0.0, kRateAdaptionFlags, pi);
            ApplyObjectStretch(pi, ple, 0);
        }
        if ((source->si_Flags & kMaterialSynth) != 0 && synthRate > 0 &&
            synthRate != pi->pi_Periods)
            ApplyObjectStretch(pi, ple, 0);
        if ((source->si_Flags & (kMaterialAudio | kMaterialMidi | kMaterialSynth)) != 0)
            AdaptObjectToProjektTempo(pi, ple, true);
        if ((source->si_Flags & kMaterialVideoFile) != 0 && folderTempo &&
            std::fabs(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi) - 1.0) <=
                1e-6) {
            // Video material cut to a tempo named by its folder follows the project's tempo.
            float tempo = TempoFromFolderName(media, static_cast<float>(media->pi_BPM));
            if (tempo < kFolderTempoMin || tempo > kFolderTempoMax) tempo = kFolderTempoDefault;
            SetPlayListEntryTSPSResParams(ple, pi->pi_BPM / tempo, 0.0, kFolderTempoFlags, pi);
            ApplyObjectStretch(pi, ple, 0);
        }
        ple->ple_TempEndZeit = ple->ple_EndZeit;
        ple->ple_GroupNumber = group;
        ple->ple_SavedGroupNumber = 0;
        SetObjectSourceFileName(ple, sourceName != nullptr ? sourceName : media->pi_SourceFileName);
        if (services.RegisterSoundPoolObject(ple)) ple->ple_Flags2 |= kFlags2SoundPool;
        InsertObjectSorted(ple, target, !InsertsFromFront(ple, media));
        InvalidateTrackView(target, -1);
        SetUpObjectSideData(pi, media, ple, source->si_Flags);
        if (ple->ple_EndZeit > sizeBefore) {
            beyondEnd = true;
        } else if (!onMaster) {  // the master track is drawn with the invalidated tracks
            if (firstDrawn < 0) firstDrawn = i;
            lastDrawn = i;
        }
        made = ple;
        if ((options & kInsertMediaUpdateSize) != 0) UpdateProjektSize(pi, false, true, true);
    }
    if (made == nullptr) return nullptr;
    FinishVisualObject(pi, media, made,
                       sourceName != nullptr ? sourceName : media->pi_SourceFileName);
    // Objects already inserted stay; the project did change, so say so (and
    // show them) even when a later object could not be made.
    if ((options & kInsertMediaRedraw) != 0 && pi->pi_View != nullptr) {
        if (beyondEnd) {
            ArrangerServices().RedrawArrangement(pi, 0);
        } else {
            for (int32_t index : {firstDrawn, lastDrawn})
                if (SampleInfo* track = GetTrack(pi, index))
                    InvalidateTrackView(track, -1);
            ObjectQueryServices().DrawInvalidatedTracks(pi);
        }
    }
    MarkProjektChanged(pi);
    if ((ObjectMaterial(made) & kMaterialVisual) != 0) services.StoreObjectFrameSize(made);
    return failed ? nullptr : made;
}

bool IsTrackSpanFree(ProjektInfo* pi, int32_t track, int32_t position, int32_t length) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return true;
    SampleInfo* t = GetTrack(pi, std::clamp(track, 0, pi->pi_SampleInfoCount - 1));
    if (t == nullptr) return true;
    const int64_t end = static_cast<int64_t>(position) + length;
    for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o))
        if (o->ple_StartZeit < end && o->ple_EndZeit > position) return false;
    return true;
}

float TempoFromFolderName(const ProjektInfo* pi, float fallback) {
    if (pi == nullptr) return fallback;
    std::string folder = pi->pi_DirName;
    if (folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
        folder[1] == ':')
        folder.erase(0, 2);
    float tempo = fallback;
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(folder[i])) != 0; };
    for (size_t i = 0; i + 2 < folder.size(); ++i) {
        if (digit(i) && digit(i + 1) && digit(i + 2))
            tempo = static_cast<float>((folder[i] - '0') * 100 + (folder[i + 1] - '0') * 10 +
                                       (folder[i + 2] - '0'));
    }
    return tempo;
}

PlayListEntry* InsertObjectCopy(ProjektInfo* pi, SampleInfo* track, int32_t x,
                                PlayListEntry* source, uint32_t flags) {
    constexpr uint32_t kSelectionBits = 0x1 | 0x10;
    constexpr uint32_t kSelectedChanged = 0x801;
    if (pi == nullptr || track == nullptr || source == nullptr) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntry(source);
    if (copy == nullptr) return nullptr;
    copy->ple_Flags |= kSelectedChanged;
    copy->ple_GroupNumber = 0;
    copy->ple_SavedGroupNumber = 0;
    // A copy from a movie of another sample rate takes this one's rate.
    if (ProjektInfo* from = FindVirtualProjektOfObject(source);
        from != nullptr && from != pi && from->pi_Periods != pi->pi_Periods)
        WaveImportServices().ConvertObjectToProjectRate(pi, from, copy->ple_Projekt, copy);
    if (x == INT_MAX) {
        // The end of the track's content, before the copy joins it.
        x = 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            x = std::max(x, o->ple_EndZeit);
    }
    if (x >= 0) {
        // Place the copy before it joins the track so that the track stays
        // ordered by start.
        const int32_t snapped = ArrangerServices().SnapToGridInActiveView(pi, x, 1.0, 6);
        const int64_t delta = static_cast<int64_t>(snapped) - copy->ple_StartZeit;
        if (static_cast<int64_t>(copy->ple_TempEndZeit) + delta > INT_MAX ||
            static_cast<int64_t>(copy->ple_EndZeit) + delta > INT_MAX) {
            DeletePlayListEntry(copy);
            return nullptr;
        }
        copy->ple_StartZeit += static_cast<int32_t>(delta);
        copy->ple_EndZeit += static_cast<int32_t>(delta);
        copy->ple_TempEndZeit += static_cast<int32_t>(delta);
    }
    InsertObjectSorted(copy, track, true);
    if ((flags & 0x1) == 0) source->ple_Flags &= ~kSelectionBits;
    AdaptObjectToProjektTempo(pi, copy, true);
    return copy;
}
