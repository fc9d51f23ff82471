// The soundtrack of a newly inserted video: its audio stream is loaded as a
// wave project (or its recorded sound file, or its surround streams are
// taken) and inserted as grouped audio objects on the tracks below the
// video, trimmed to it.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/import_project_object.h"
#include "model/import/media_project_insert.h"
#include "model/import/video_soundtrack_services.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "model/objects/track_insert.h"
#include "model/placement/insert_position.h"
#include "model/projects/project_save.h"
#include "model/soundtracks/sample_surround_marks.h"
#include "model/soundtracks/soundtrack_attach.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"

namespace {

constexpr uint32_t kLoaderFlagsDefault = 64;
constexpr uint32_t kLoaderFlagsAlt = 576;
constexpr uint32_t kLoaderChosenStream = 0x80000;
constexpr uint32_t kLoaderOneOfSeveral = 0x10000;
constexpr uint32_t kLoaderSurround = 0x20000;
constexpr double kSoundtrackTempo = 120.0;
// pi_Flags of a loaded soundtrack project, of a found sound file, and the
// mark of a sound file taken from a recording.
constexpr uint32_t kSoundtrackProjektFlags = 0x5000;
constexpr uint32_t kFoundSoundProjektFlags = (1u << 25) | (1u << 14);
constexpr uint32_t kExtractedProjektFlag = 1u << 12;
constexpr uint32_t kInsertDefaultBackground = 16777215;
constexpr uint32_t kInsertDefaultForeground = 0;
constexpr int32_t kSurroundPlacements[3] = {kSurroundPlacementFront, kSurroundPlacementCenterLfe,
                                            kSurroundPlacementRear};
constexpr double kNewAudioVolumeDb = -6.0;
// Folder kind of the audio temporary folder.
constexpr int kAudioTempFolder = 6;

// The sound project becomes the import project, with its whole range
// unless its range was set for it.
void MakeImportProject(ProjektInfo* sound, bool wholeRange) {
    if (SampleBase* root = GetSampleBase()) root->sb_CurrentWaveProjekt = sound;
    if (!wholeRange) return;
    sound->pi_RangeInfo.ri_Left = 0;
    sound->pi_RangeInfo.ri_Right = sound->pi_Size;
}

// The tracks directly below the video; when something lies there, or the
// project ends too soon, new empty tracks make the room. The first of them,
// or -1 when the video is on no track.
int32_t MakeRoomBelow(ProjektInfo* pi, PlayListEntry* video, int32_t tracks, int32_t length) {
    const int32_t videoTrack = FindTrackIndexOfObject(pi, video);
    if (videoTrack < 0) return -1;
    const int32_t below = videoTrack + 1;
    if (below + tracks > pi->pi_SampleInfoCount ||
        !IsBlockSpanFree(pi, video->ple_StartZeit, below, tracks, length, nullptr))
        InsertTracks(pi, tracks, kInsertTracksBehindMarker, videoTrack);
    return below;
}

PlayListEntry* InsertAt(ProjektInfo* pi, PlayListEntry* video, ProjektInfo* sound, int32_t track,
                        uint32_t insertOptions, uint32_t objectFlags2, bool wholeRange) {
    MakeImportProject(sound, wholeRange);
    return InsertVideoSoundtrack(pi, video->ple_StartZeit, track, kInsertDefaultBackground,
                                 kInsertDefaultForeground, video->ple_Flags & PLE_LOOP_ON,
                                 objectFlags2, nullptr, video->ple_SourceFileName, insertOptions);
}

// One sound project below the video, grouped with it and trimmed to it.
PlayListEntry* InsertSingleSoundtrack(ProjektInfo* pi, PlayListEntry* video, ProjektInfo* sound,
                                      uint32_t insertOptions, uint32_t objectFlags2,
                                      bool wholeRange) {
    const int32_t below = MakeRoomBelow(pi, video, sound->pi_SampleInfoCount, sound->pi_Size);
    if (below < 0) return nullptr;
    ScrollTrackIntoView(pi, below);
    PlayListEntry* audio =
        InsertAt(pi, video, sound, below, insertOptions, objectFlags2, wholeRange);
    if (audio == nullptr) return nullptr;
    const int32_t group = GetFreeGroupNumber();
    audio->ple_SavedGroupNumber = audio->ple_GroupNumber;
    audio->ple_GroupNumber = video->ple_GroupNumber = group;
    video->ple_Flags |= PLE_NEEDS_REDRAW;
    audio->ple_Flags =
        (audio->ple_Flags & ~PLE_SELECTED) | (video->ple_Flags & PLE_SELECTED) | PLE_NEEDS_REDRAW;
    int32_t end = 0;
    PlayListEntry* videos[1] = {video};
    AttachSoundtrackToVideoObjects(pi, videos, 1, audio, &end, true);
    return audio;
}

// The surround streams, one per track below the video, each on the speakers
// of its sample.
PlayListEntry* InsertSurroundStreams(ProjektInfo* pi, PlayListEntry* video,
                                     const std::vector<ProjektInfo*>& streams,
                                     uint32_t insertOptions, uint32_t objectFlags2,
                                     uint32_t options) {
    int32_t length = 0;
    for (ProjektInfo* s : streams) length = std::max(length, s->pi_Size);
    const int32_t below = MakeRoomBelow(pi, video, static_cast<int32_t>(streams.size()), length);
    if (below < 0) return nullptr;
    if (!IsSurroundActive(pi)) {
        SetTrackSpeakerMask(GetTrack(pi, below), GetTrackSpeakerMask(video->ple_SampleInfo));
        SetSurroundActive(pi, true);
    }
    const int32_t group = GetFreeGroupNumber();
    video->ple_GroupNumber = group;
    video->ple_Flags |= PLE_NEEDS_REDRAW;
    PlayListEntry* last = nullptr;
    for (size_t i = 0; i < streams.size(); ++i) {
        const int32_t track = below + static_cast<int32_t>(i);
        PlayListEntry* audio =
            InsertAt(pi, video, streams[i], track, insertOptions, objectFlags2, true);
        if (audio == nullptr) continue;
        audio->ple_GroupNumber = group;
        SetTrackSpeakerMask(GetTrack(pi, track), GetTrackSpeakerMask(audio->ple_SampleInfo));
        if (i < 3) SurroundServices().SetObjectSurroundPlacement(pi, audio, kSurroundPlacements[i]);
        if ((options & kCreateObjectNoVolumeDrop) == 0)
            SetObjectVolumeDb(audio, kNewAudioVolumeDb, 0,
                              (options & kCreateObjectNoRedraw) == 0 ? 1 : 0);
        last = audio;
    }
    SurroundServices().UpdateMixerFromProject(pi);
    if ((options & kCreateObjectNoRedraw) == 0) ArrangerServices().RedrawArrangement(pi, 0);
    return last;
}

// The sound file recorded for the video's media, with the recorded range.
ProjektInfo* FindRecordedSoundtrack(ProjektInfo* pi, ProjektInfo* media) {
    if ((media->pi_Flags & kProjektFlagRecordedAudio) == 0 ||
        media->pi_RecordedAudioFilePath[0] == '\0')
        return nullptr;
    std::string path = media->pi_RecordedAudioFilePath;
    ProjektInfo* sound = OpenMediaFileAsWaveProject(path, 0, pi, true, 0, 0);
    if (sound == nullptr) {
        // The file may have moved with the video: look for its name in the video's folder.
        const std::string name = GetFileNameOfPath(media->pi_RecordedAudioFilePath);
        std::string besides = MakePathStr(media->pi_DirName, name.c_str());
        sound = OpenMediaFileAsWaveProject(besides, 0, pi, true, 0, 0);
    }
    if (sound == nullptr) return nullptr;
    sound->pi_Flags |= kExtractedProjektFlag;
    // The recorded range was taken from the sound object's own samples, so
    // it needs no scaling between the two sample rates.
    if (media->pi_Positions[0] >= 0 && media->pi_Positions[1] > media->pi_Positions[0]) {
        sound->pi_RangeInfo.ri_Left = media->pi_Positions[0];
        sound->pi_RangeInfo.ri_Right = media->pi_Positions[1];
    }
    return sound;
}

// The sound extracted from the video before: the audio project of the
// video's name in the audio temporary folder, when it is loaded and names
// this video as its source (another video of the same name has its own);
// else the video's audio is extracted now.
ProjektInfo* FindExtractedSoundtrack(ProjektInfo* pi, ProjektInfo* media,
                                     const std::string& videoPath) {
    const std::string folder = ProjectLookupServices().GetFolderByType(kAudioTempFolder, pi);
    if (folder.empty()) return nullptr;
    const std::string name = SplitPathParts(videoPath).title + ".HDP";
    ProjektInfo* found = FindLoadedProjektByName(name.c_str(), kLookupWaveProjekte);
    const std::string video = ToForwardSlashes(videoPath);
    if (found != nullptr &&
        ToForwardSlashes(MakePathStr(found->pi_DirName, found->pi_FileName)) ==
            ToForwardSlashes(folder + name) &&
        (ToForwardSlashes(found->pi_OriginalFileNameForHDP) == video ||
         ToForwardSlashes(found->pi_SourceFileName) == video))
        return found;
    return VideoSoundtrackServices().ExtractSoundtrackProject(media, folder + name);
}

}  // namespace

PlayListEntry* InsertSoundtrackOfVideo(ProjektInfo* pi, PlayListEntry* video,
                                       uint32_t insertOptions, uint32_t objectFlags2,
                                       uint32_t options) {
    if (pi == nullptr || video == nullptr || video->ple_Projekt == nullptr) return nullptr;
    ProjektInfo* media = video->ple_Projekt;
    IVideoSoundtrackServices& services = VideoSoundtrackServices();
    const std::string path = MakePathStr(media->pi_DirName, media->pi_FileName);
    uint32_t loaderFlags =
        (options & kCreateObjectLoaderFlags576) != 0 ? kLoaderFlagsAlt : kLoaderFlagsDefault;
    if ((options & kCreateObjectLoaderChosen) != 0) loaderFlags |= kLoaderChosenStream;

    bool chosen = false;
    const int stream = services.ChooseAudioStream(media, options, &chosen);
    if (stream == kStreamNone) return nullptr;
    const bool wasMarked = HasSurroundMark(video->ple_SampleInfo);
    if (chosen) {
        loaderFlags |= kLoaderChosenStream;
        SetSurroundMark(video->ple_SampleInfo, true);
    }
    if (stream == kStreamOneOfSeveral) loaderFlags |= kLoaderOneOfSeveral;
    if (stream == kStreamSurround) loaderFlags |= kLoaderSurround;

    ProjektInfo* sound = services.LoadSoundtrackProject(path, loaderFlags, kSoundtrackTempo);
    if (sound == nullptr || sound->pi_SampleInfoCount <= 0) {
        SetSurroundMark(video->ple_SampleInfo, wasMarked);
        sound = nullptr;
    }
    const bool surround = stream == kStreamSurround;
    if (sound != nullptr && !surround) {
        // Overview data of the project's own rate are drawn as they are.
        if (sound->pi_Periods == pi->pi_Periods)
            WaveImportServices().BuildSubSampleDataForProjekt(sound, 0, sound->pi_Size, false);
        SetProjectSavedFlag(sound, 1);
        sound->pi_Flags |= kSoundtrackProjektFlags;
        PlayListEntry* audio =
            InsertSingleSoundtrack(pi, video, sound, insertOptions, objectFlags2, true);
        if (audio != nullptr && stream == kStreamOneOfSeveral)
            audio->ple_Flags2 |= kSurroundCollapsed;
        return audio;
    }

    // The soundtrack as a file of its own: the recorded sound, else the surround streams.
    std::vector<ProjektInfo*> found;
    if (ProjektInfo* recorded = FindRecordedSoundtrack(pi, media)) {
        found.push_back(recorded);
    } else if (surround) {
        for (ProjektInfo* s : services.LoadSurroundStreams(media))
            if (s != nullptr && s->pi_SampleInfoCount > 0) found.push_back(s);
    } else if (ProjektInfo* extracted = FindExtractedSoundtrack(pi, media, path);
               extracted != nullptr && extracted->pi_SampleInfoCount > 0) {
        found.push_back(extracted);
        if (HasExtension(path.c_str(), ".VOB"))
            ProjectLookupServices().SaveVideoDescriptionFile(media);
    }
    if (found.empty()) {
        TraceLevel(3, "InsertSoundtrackOfVideo: no soundtrack found for %s\n", path.c_str());
        return nullptr;
    }
    if (found.size() == 1) {
        found[0]->pi_Flags |= kFoundSoundProjektFlags;
        SetProjectSavedFlag(found[0], 1);
        // A recorded sound keeps its recorded range.
        return InsertSingleSoundtrack(pi, video, found[0], insertOptions, objectFlags2, false);
    }
    return InsertSurroundStreams(pi, video, found, insertOptions, objectFlags2, options);
}
