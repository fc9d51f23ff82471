#pragma once
// What inserting a video's soundtrack asks of the media import and the
// project loader: whether video material can be read at all, which audio
// stream becomes the soundtrack, and loading it as a wave project. This
// build has no video reader: the defaults answer as a program without one
// (video cannot be read, the plain stream is chosen, nothing is loaded).
// The owners install their implementation at start-up; tests install fakes.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;

// Results of ChooseAudioStream.
inline constexpr int kStreamNone = -1;  // no soundtrack
inline constexpr int kStreamOneOfSeveral = 2;
inline constexpr int kStreamSurround = 6;  // the surround streams

class IVideoSoundtrackServices {
public:
    virtual ~IVideoSoundtrackServices() = default;

    // A video reader is installed: video media projects can become objects.
    virtual bool CanReadVideo() { return false; }
    // Decides which audio stream of the video becomes its soundtrack, asking
    // the user where the media holds several; *chosen is set when the user
    // picked a stream in the choice dialog.
    virtual int ChooseAudioStream(ProjektInfo* /*video*/, uint32_t /*options*/, bool* chosen) {
        if (chosen != nullptr) *chosen = false;
        return 0;
    }
    // Loads the soundtrack of the media file as a wave project with the
    // loader flags and tempo; null when it cannot be loaded.
    virtual ProjektInfo* LoadSoundtrackProject(const std::string& /*path*/,
                                               uint32_t /*loaderFlags*/, double /*tempo*/) {
        return nullptr;
    }
    // The surround streams of the video, read from its multi-stream
    // description, each loaded as a wave project (in channel order).
    virtual std::vector<ProjektInfo*> LoadSurroundStreams(ProjektInfo* /*video*/) { return {}; }
    // The video's audio extracted into an audio project (".HDP") at the
    // given path and loaded; null when it cannot be made.
    virtual ProjektInfo* ExtractSoundtrackProject(ProjektInfo* /*video*/,
                                                  const std::string& /*hdpPath*/) {
        return nullptr;
    }
};

// The installed services, or the process-wide defaults.
IVideoSoundtrackServices& VideoSoundtrackServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetVideoSoundtrackServices(IVideoSoundtrackServices* services);
