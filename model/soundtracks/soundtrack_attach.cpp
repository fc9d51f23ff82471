// Attaching an audio object to the video objects it is the soundtrack of.

#include "model/soundtracks/soundtrack_attach.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/path_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/editing/object_stretch.h"

namespace {

// Makes the loop of a looping object span exactly its current sample range. It copies
// ple_StartSample and ple_EndSample, so it has to run after a cut has changed them.
void LoopOverSampleRange(PlayListEntry* ple) {
    if ((ple->ple_Flags & PLE_LOOP_ON) == 0) return;
    ple->ple_LoopStart = ple->ple_OrigLoopStart = ple->ple_StartSample;
    ple->ple_LoopEnd = ple->ple_OrigLoopEnd = ple->ple_EndSample;
}

// Widened to 64 bits before subtracting, so the difference cannot overflow. It is negative when
// the end lies before the start.
int64_t SampleLength(const PlayListEntry* ple) {
    return static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
}

}  // namespace

bool LinkWaveProjectToRecording(ProjektInfo* wave, PlayListEntry* ple, const char* path, bool isRecording) {
    if (wave == nullptr || ple == nullptr) return false;
    if (isRecording) {
        if (path == nullptr) return false;
        const size_t length = std::strlen(path);
        // The terminator must fit too, hence >= rather than >. The test comes before the first
        // write, so a path that is too long leaves the project as it was.
        if (length >= sizeof wave->pi_RecordedAudioFilePath) return false;
        std::memcpy(wave->pi_RecordedAudioFilePath, path, length + 1);
        wave->pi_Flags |= kProjektFlagRecordedAudio;
    } else {
        // No recorded file: the flag that sends the soundtrack search to it goes too.
        wave->pi_RecordedAudioFilePath[0] = '\0';
        wave->pi_Flags &= ~kProjektFlagRecordedAudio;
    }
    wave->pi_Positions[0] = ple->ple_StartSample;
    wave->pi_Positions[1] = ple->ple_EndSample;
    // Called last, once the path, flag and range in the project are all up to date.
    ProjectLookupServices().SaveVideoDescriptionFile(wave);
    return true;
}

int AttachSoundtrackToVideoObjects(ProjektInfo* pi, PlayListEntry** videos, int32_t count, PlayListEntry* audio,
                                   int32_t* end, bool trim) {
    if (end != nullptr) *end = 0;
    if (videos == nullptr || count <= 0 || audio == nullptr || audio->ple_Projekt == nullptr) return 0;
    // The argument checks and the limit test below come before the first change to an object, so a
    // return of 0 leaves the objects untouched.
    for (int32_t i = 0; i < count; ++i)
        if (videos[i] == nullptr) return 0;
    const ProjektInfo* videoMedia = videos[0]->ple_Projekt;
    if (videoMedia == nullptr || videoMedia->pi_Periods <= 0) return 0;
    const int64_t audioLength = SampleLength(audio);
    if (audioLength <= 0) return 0;
    const double ratio = static_cast<double>(audio->ple_Projekt->pi_Periods) / videoMedia->pi_Periods;

    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += std::max<int64_t>(SampleLength(videos[i]), 0);
    // The result is as long as the shorter of the sound and the videos together; sample lengths
    // are added directly to timeline positions. Videos at 1000-1300 and 1300-1500 with a sound of
    // 400 give d = min(400, 500) = 400 and limit = 1400. The second video is then the one passing
    // the limit, and with trim its sample end becomes its sample start + 100.
    const int64_t d = std::min(audioLength, total);
    const int64_t limit64 = static_cast<int64_t>(videos[0]->ple_StartZeit) + d;
    if (limit64 > INT32_MAX) return 0;
    const int32_t limit = static_cast<int32_t>(limit64);

    // A working copy, so dropping videos after the cut does not alter the caller's array.
    std::vector<PlayListEntry*> kept(videos, videos + count);
    // Acts on the first video that ends past the limit and then stops; this relies on the videos
    // being in arrangement order. Without trim that video is only marked for redraw and its loop
    // reset, and the later ones stay in kept.
    for (size_t i = 0; i < kept.size(); ++i) {
        PlayListEntry* v = kept[i];
        if (v->ple_EndZeit <= limit) continue;
        v->ple_Flags |= PLE_NEEDS_REDRAW;
        if (trim) {
            v->ple_EndSample = v->ple_OrigEndSample = v->ple_StartSample + (limit - v->ple_StartZeit);
            v->ple_EndZeit = limit;
        }
        LoopOverSampleRange(v);
        if (trim) {
            // Without a project there is no track to search, so nothing is deleted here, but kept
            // still shrinks to the videos up to the cut.
            for (size_t j = i + 1; j < kept.size(); ++j)
                if (SampleInfo* track = pi != nullptr ? FindTrackOfObjectIn(pi, kept[j]) : nullptr)
                    DeleteTrackObject(track, kept[j]);
            kept.resize(i + 1);
        }
        break;
    }
    // Also runs when the sound ends before the limit. The sample end is set first because the loop
    // is copied from it afterwards.
    if (trim && audio->ple_EndZeit != limit) {
        audio->ple_Flags |= PLE_NEEDS_REDRAW;
        audio->ple_EndZeit = limit;
        audio->ple_EndSample = audio->ple_StartSample + static_cast<int32_t>(d);
        RecomputeOrigEndSample(audio, ratio, pi);
        LoopOverSampleRange(audio);
    }
    // Without a project the work ends after trimming: no groups, no link to a recording, and *end
    // stays 0.
    if (pi == nullptr) return 1;

    const ProjektInfo* sound = audio->ple_Projekt;
    const std::string path = MakePathStr(sound->pi_DirName, sound->pi_FileName);
    const bool recording = HasExtension(sound->pi_OriginalFileNameForHDP, ".WAV");
    if (kept.size() == 1) {
        PlayListEntry* v = kept[0];
        // A new group is given only when both objects are ungrouped; an existing group number on
        // either one is kept.
        if (audio->ple_GroupNumber == 0 && v->ple_GroupNumber == 0) {
            const int32_t group = GetFreeGroupNumber();
            audio->ple_GroupNumber = v->ple_GroupNumber = group;
        }
        LinkWaveProjectToRecording(v->ple_Projekt, audio, path.c_str(), recording);
        if (end != nullptr) *end = audio->ple_EndZeit;
        return 1;
    }

    // One part of the sound per video, each starting with its video.
    std::vector<PlayListEntry*> parts{audio};
    // The split is applied to the newest part, which still holds the rest of the sound. With
    // videos at 1000 and 1300 and a sound at 1000-1400, the split at 1300 leaves 1000-1300 for the
    // first video and 1300-1400 for the second. A failed split ends the loop, so parts can be
    // shorter than kept.
    for (size_t i = 1; i < kept.size(); ++i) {
        PlayListEntry* part = SplitObjectAt(parts.back(), kept[i]->ple_StartZeit);
        if (part == nullptr) break;
        part->ple_Flags &= ~PLE_SPLIT_PART;
        parts.push_back(part);
    }
    const int32_t group = GetFreeGroupNumber();
    for (PlayListEntry* o : kept) o->ple_GroupNumber = group;
    for (PlayListEntry* o : parts) o->ple_GroupNumber = group;
    // The shared group ties all objects together, while the saved number ties one video to its
    // part. A video without a part still gets a number of its own but is not linked to the sound.
    for (size_t i = 0; i < kept.size(); ++i) {
        const int32_t pair = GetFreeGroupNumber();
        kept[i]->ple_SavedGroupNumber = pair;
        if (i < parts.size()) {
            parts[i]->ple_SavedGroupNumber = pair;
            LinkWaveProjectToRecording(kept[i]->ple_Projekt, parts[i], path.c_str(), recording);
        }
    }
    if (end != nullptr) *end = kept.back()->ple_EndZeit;
    return 1;
}
