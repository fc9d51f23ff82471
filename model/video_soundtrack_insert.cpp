// The soundtrack of a newly inserted video: its audio stream is loaded as a
// wave project and inserted as grouped audio objects on the tracks below the
// video, trimmed to it.

#include <string>

#include "core/node_list.h"
#include "core/path_helpers.h"
#include "core/logger.h"
#include "model/arranger_services.h"
#include "model/import_project_object.h"
#include "model/insert_position.h"
#include "model/media_project_insert.h"
#include "model/play_list_entry.h"
#include "model/project_lookup.h"
#include "model/projekt_info.h"
#include "model/projekt_save.h"
#include "model/sample_base.h"
#include "model/sample_surround_marks.h"
#include "model/soundtrack_attach.h"
#include "model/surround_objects.h"
#include "model/track_insert.h"
#include "model/video_soundtrack_services.h"

namespace {

constexpr uint32_t kLoaderFlagsDefault = 64;
// 576 is 64 + 512, so this variant keeps the default's bit and adds one more.
constexpr uint32_t kLoaderFlagsAlt = 576;
constexpr uint32_t kLoaderChosenStream = 0x80000;
constexpr uint32_t kLoaderOneOfSeveral = 0x10000;
constexpr uint32_t kLoaderSurround = 0x20000;
constexpr double kSoundtrackTempo = 120.0;
// pi_Flags of a loaded soundtrack project.
constexpr uint32_t kSoundtrackProjektFlags = 0x5000;
constexpr uint32_t kInsertDefaultBackground = 16777215;
constexpr uint32_t kInsertDefaultForeground = 0;

}  // namespace

// Works in four stages: pick the stream, load it as a project, make room under the video, then
// insert and group the audio object. The stream is chosen before loading because the answer goes
// into the loader flags. Returns the new audio object, or null as soon as a stage fails or the
// video has no audio stream to use.
PlayListEntry* InsertSoundtrackOfVideo(ProjektInfo* pi, PlayListEntry* video, uint32_t insertOptions,
                                       uint32_t objectFlags2, uint32_t options) {
    if (pi == nullptr || video == nullptr || video->ple_Projekt == nullptr) return nullptr;
    ProjektInfo* media = video->ple_Projekt;
    IVideoSoundtrackServices& services = VideoSoundtrackServices();
    const std::string path = MakePathStr(media->pi_DirName, media->pi_FileName);
    uint32_t loaderFlags = (options & kCreateObjectLoaderFlags576) != 0 ? kLoaderFlagsAlt : kLoaderFlagsDefault;
    // The chosen-stream flag can come from the caller's options here or from the chooser's answer
    // below; either one is enough.
    if ((options & kCreateObjectLoaderChosen) != 0) loaderFlags |= kLoaderChosenStream;

    bool chosen = false;
    const int stream = services.ChooseAudioStream(media, options, &chosen);
    if (stream == kStreamNone) return nullptr;
    // Read before the chooser's result can set the mark, so that a failed load can put the earlier
    // state back.
    const bool wasMarked = HasSurroundMark(video->ple_SampleInfo);
    if (chosen) {
        loaderFlags |= kLoaderChosenStream;
        SetSurroundMark(video->ple_SampleInfo, true);
    }
    if (stream == kStreamOneOfSeveral) loaderFlags |= kLoaderOneOfSeveral;
    if (stream == kStreamSurround) loaderFlags |= kLoaderSurround;

    ProjektInfo* sound = services.LoadSoundtrackProject(path, loaderFlags, kSoundtrackTempo);
    // A project without tracks counts as a failed load, since there would be nothing to insert.
    if (sound == nullptr || sound->pi_SampleInfoCount <= 0) {
        SetSurroundMark(video->ple_SampleInfo, wasMarked);
        return nullptr;
    }
    if (stream == kStreamSurround) {
        // The surround streams come as several projects from the media's
        // multi-stream description, which this build does not read.
        TraceLevel(3, "InsertSoundtrackOfVideo: surround streams of %s are not inserted\n", path.c_str());
        return nullptr;
    }
    SetProjectSavedFlag(sound, 1);
    sound->pi_Flags |= kSoundtrackProjektFlags;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    // InsertVideoSoundtrack gets no project argument, so the loaded project is made the current
    // wave project, with its range spanning the whole length, before that call.
    root->sb_CurrentWaveProjekt = sound;
    sound->pi_RangeInfo.ri_Left = 0;
    sound->pi_RangeInfo.ri_Right = sound->pi_Size;

    // The soundtrack goes directly below the video; when something lies
    // there, new empty tracks make the room.
    const int32_t videoTrack = FindTrackIndexOfObject(pi, video);
    // A negative index means the video is on no track of this project; going on would turn -1 into
    // track 0 and put the sound at the top.
    if (videoTrack < 0) return nullptr;
    const int32_t below = videoTrack + 1;
    const int32_t tracks = sound->pi_SampleInfoCount;
    // The count is tested first, so the span check runs for existing tracks only. With the video
    // on track 2 of 4 and a two-track sound, below is 3 and 3 + 2 exceeds 4, so two tracks are
    // inserted behind track 2. With 6 tracks, the sum 5 fits and the span check decides. A full
    // set is inserted even if part of the room exists, and below stays the first track of the new
    // set.
    if (below + tracks > pi->pi_SampleInfoCount ||
        !IsBlockSpanFree(pi, video->ple_StartZeit, below, tracks, sound->pi_Size, nullptr))
        InsertTracks(pi, tracks, kInsertTracksBehindMarker, videoTrack);

    // Start time, loop flag and source file name are taken from the video so that both objects
    // agree.
    PlayListEntry* audio = InsertVideoSoundtrack(pi, video->ple_StartZeit, below, kInsertDefaultBackground,
                                                 kInsertDefaultForeground, video->ple_Flags & PLE_LOOP_ON,
                                                 objectFlags2, nullptr, video->ple_SourceFileName, insertOptions);
    if (audio == nullptr) return nullptr;
    const int32_t group = GetFreeGroupNumber();
    // The audio's own group number is saved before the shared one overwrites it on the next line.
    audio->ple_SavedGroupNumber = audio->ple_GroupNumber;
    audio->ple_GroupNumber = video->ple_GroupNumber = group;
    video->ple_Flags |= PLE_NEEDS_REDRAW;
    // The audio's own selection bit is cleared before the video's is copied in, so the pair ends
    // up selected or unselected together.
    audio->ple_Flags = (audio->ple_Flags & ~PLE_SELECTED) | (video->ple_Flags & PLE_SELECTED) | PLE_NEEDS_REDRAW;
    int32_t end = 0;
    PlayListEntry* videos[1] = {video};
    AttachSoundtrackToVideoObjects(pi, videos, 1, audio, &end, true);
    if (stream == kStreamOneOfSeveral) audio->ple_Flags2 |= kSurroundCollapsed;
    return audio;
}
