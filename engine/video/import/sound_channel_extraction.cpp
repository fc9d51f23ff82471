/*
 * Splits the six-channel sound of a video's media into three wave projects and lays them as
 * grouped objects on the tracks below the video. ExtractStereoTracks finds the video's sound
 * partner and passes both to ExtractSoundChannels, which gets the projects from DecodedSetOf: an
 * earlier set that is still loaded, or a fresh decoding. Every check that can refuse the work
 * comes before the arrangement is changed. The other two methods of the class just forward to the
 * next service in the chain.
 */
#include "engine/video/import/sound_channel_extraction.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "engine/video/import/wave_project_decoding.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/media_project_insert.h"
#include "model/media/track_speaker_mask.h"
#include "model/objects/partner_objects.h"
#include "model/records/project_services.h"

namespace {

constexpr int kExtractionWorkingFolder = 6;
constexpr uint32_t kExtractedProjectFlags = 0x2004000;
constexpr uint32_t kExtractionLengthValid = 0x08;

// Deleter for the reader's unique_ptr, so each return closes it, even after a failed Open. Close
// has to come first, as the object may be gone after Release.
struct ExtractionReaderRelease {
    void operator()(IQZBasicAudioReader* reader) const {
        reader->Close();
        reader->Release();
    }
};

std::string MediaPathOf(const ProjektInfo* media) {
    if (media == nullptr) return {};
    // The source name wins, so a project made by an extraction answers with the media it came from
    // and not with its own wave file.
    if (media->pi_SourceFileName[0] != '\0') return media->pi_SourceFileName;
    if (media->pi_FileName[0] == '\0') return {};
    return JoinPathStr(media->pi_DirName, media->pi_FileName);
}

int32_t PlacementOfMask(uint32_t mask) {
    switch (mask) {
    case kSpeakerMaskFront: return kSurroundPlacementFront;
    case kSpeakerMaskRear: return kSurroundPlacementRear;
    case kSpeakerMaskCenterLfe: return kSurroundPlacementCenterLfe;
    // Any other mask, including a combination of these, has no placement of its own and gives 0.
    default: return 0;
    }
}

// The pair projects of an earlier extraction of the media, when all three are loaded.
bool FindDecodedSet(const std::string& media, const std::string& title, ProjektInfo** projects) {
    int found = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // Matches the source name that ExtractSoundChannels writes into its projects; the
        // comparison is exact, including upper and lower case.
        if (media != pi->pi_SourceFileName) continue;
        for (int k = 0; k < 3; ++k) {
            char name[64];
            // For the title "clip" the names are clip_01.WAV, clip_02.WAV and clip_03.WAV.
            std::snprintf(name, sizeof name, "_%02d.WAV", k + 1);
            // The first project of a name wins and a duplicate is not counted, so found == 3
            // really means three different pairs.
            if (projects[k] == nullptr && std::string(pi->pi_FileName) == title + name) {
                projects[k] = pi;
                ++found;
            }
        }
    }
    return found == 3;
}

// The media's six channels as three pair projects; false when they cannot be had.
bool DecodedSetOf(const std::string& media, ProjektInfo** projects) {
    const PathParts parts = SplitPathParts(ToForwardSlashes(media));
    for (int k = 0; k < 3; ++k) projects[k] = nullptr;
    if (FindDecodedSet(media, parts.title, projects)) return true;
    // A partly found set may have left pointers here; decoding starts with empty places.
    for (int k = 0; k < 3; ++k) projects[k] = nullptr;

    std::unique_ptr<IQZBasicAudioReader, ExtractionReaderRelease> reader(CreateMediaAudioReader());
    if (!reader || reader->Open(media.c_str(), nullptr, 0, nullptr) != S_OK) return false;
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    // Exactly six channels with a valid length are needed; stereo and eight channels are both
    // refused.
    if (reader->GetInfo(&info, 0) != S_OK || (info.validMask & kExtractionLengthValid) == 0 || info.format.channels != 6) {
        TraceLevel(4, "ExtractSoundChannels: %s has no 6-channel sound\n", media.c_str());
        return false;
    }
    std::string folder = ProjectLookupServices().GetFolderByType(kExtractionWorkingFolder, nullptr);
    // Without a working folder the files go beside the media.
    if (folder.empty()) folder = parts.folder;
    const std::string target = JoinPathStr(folder.c_str(), (parts.title + ".WAV").c_str());
    return DecodeToWaveProjects(reader.get(), media, projects, 3, target);
}

}  // namespace

bool ExtractSoundChannels(ProjektInfo* pi, PlayListEntry* object, PlayListEntry* reference) {
    if (pi == nullptr || object == nullptr || reference == nullptr) return false;
    const std::string media = MediaPathOf(object->ple_Projekt);
    SampleInfo* track = FindTrackOfObjectIn(pi, object);
    const int32_t index = FindTrackIndexOfObject(pi, object);
    if (media.empty() || track == nullptr || index < 0) return false;
    // The three objects go onto the tracks below the video.
    if (GetTrack(pi, index + 3) == nullptr) return false;
    ProjektInfo* projects[3] = {};
    if (!DecodedSetOf(media, projects)) return false;
    // 0 means that no group number is free; the arrangement is still untouched at this point.
    const int32_t group = GetFreeGroupNumber();
    if (group == 0) return false;

    // Remembered now because surround is switched on just below, and the loop must still know how
    // it was.
    const bool surroundWasOff = !IsSurroundActive(pi);
    if (surroundWasOff) {
        // The video's track takes over the speakers of the soundtrack's track. This has to happen
        // before the soundtrack object may be deleted, since its track is found through it.
        SetTrackSpeakerMask(track, GetTrackSpeakerMask(FindTrackOfObjectIn(pi, reference)));
        SetSurroundActive(pi, true);
    }
    // The settings of the soundtrack object live on in the new objects.
    const uint32_t backColor = reference->ple_BackColor;
    const uint32_t foreColor = reference->ple_ForeColor;
    const int32_t volume = reference->ple_Volume;
    const float pan = reference->ple_Pan;
    // Only a soundtrack of this same media is replaced; one from another file stays. The values
    // copied above are used from here on, as `reference` may no longer exist.
    if (MediaPathOf(reference->ple_Projekt) == media) {
        if (SampleInfo* own = FindTrackOfObjectIn(pi, reference)) DeleteTrackObject(own, reference);
    }
    object->ple_GroupNumber = group;
    // With the video on track 2 the objects go to 3, 4 and 5. `next` advances only after a
    // successful insert, so a skipped project leaves no empty track between the others.
    int32_t next = index + 1;
    for (ProjektInfo* project : projects) {
        // When the given object itself plays one of the three projects, that pair is already in
        // place.
        if (project == object->ple_Projekt) continue;
        project->pi_Flags |= kExtractedProjectFlags;
        // This is what lets FindDecodedSet recognise the project next time, which saves a second
        // decoding.
        std::snprintf(project->pi_SourceFileName, sizeof project->pi_SourceFileName, "%s", media.c_str());
        const std::string name = std::string(kExtractedChannelNamePrefix) + SplitPathParts(project->pi_FileName).title;
        // InsertVideoSoundtrack is given no wave project, so the one to insert is made current
        // before the call.
        GetSampleBase()->sb_CurrentWaveProjekt = project;
        PlayListEntry* made = InsertVideoSoundtrack(pi, object->ple_StartZeit, next, backColor, foreColor, 0, 0, name.c_str(), nullptr, 0);
        if (made == nullptr) continue;
        made->ple_Volume = volume;
        made->ple_Pan = pan;
        made->ple_GroupNumber = group;
        // Times and fades come from the video object, so that the sound covers the same stretch,
        // while volume and pan come from the old soundtrack.
        made->ple_StartZeit = object->ple_StartZeit;
        made->ple_EndZeit = object->ple_EndZeit;
        made->ple_TempEndZeit = object->ple_TempEndZeit;
        made->ple_FadeIn = object->ple_FadeIn;
        made->ple_FadeOut = object->ple_FadeOut;
        // If surround was on already, the tracks keep the speakers the user gave them. Otherwise
        // each new track takes the mask of its project's first track, and the object gets the
        // matching placement.
        if (surroundWasOff) {
            SampleInfo* madeTrack = GetTrack(pi, next);
            const uint32_t mask = GetTrackSpeakerMask(ListFirstAs<SampleInfo>(&project->pi_SampleInfoList));
            SetTrackSpeakerMask(madeTrack, mask);
            SurroundServices().SetObjectSurroundPlacement(pi, made, PlacementOfMask(mask));
        }
        ++next;
    }
    // Once after the loop, when all masks and placements are set.
    SurroundServices().UpdateMixerFromProject(pi);
    ProjectServices().RedrawArrangement(pi, 0);
    return true;
}

void SoundChannelExtraction::SetObjectSurroundPlacement(ProjektInfo* pi, PlayListEntry* ple, int32_t code) {
    // With no next service the call does nothing.
    if (next_ != nullptr) next_->SetObjectSurroundPlacement(pi, ple, code);
}

void SoundChannelExtraction::UpdateMixerFromProject(ProjektInfo* pi) {
    if (next_ != nullptr) next_->UpdateMixerFromProject(pi);
}

bool SoundChannelExtraction::ExtractStereoTracks(ProjektInfo* pi, PlayListEntry* video, void*) {
    if (pi == nullptr || video == nullptr) return false;
    // The sound to replace is the video's audio partner; without one nothing is extracted and the
    // answer is false.
    PlayListEntry* soundtrack = FindAudioPartner(pi, video);
    return soundtrack != nullptr && ExtractSoundChannels(pi, video, soundtrack);
}
