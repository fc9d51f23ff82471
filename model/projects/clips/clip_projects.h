#pragma once
// The program's own internal projects beside the user's: the clip projects
// that hold cut or copied material (a wave project "Clip" and a hidden
// virtual project "VirtClip") and the noise sample projects the audio
// cleaning records noise prints into ("NoiseSample", "NoiseSampleExtern",
// kept as ".HDP" in the noise sample folder). Also the lookups of wave
// projects by path and of the arrangements that use a wave project.
//
// Internal project names compare without regard to case; file names of the
// user's projects compare exactly, as the file system does.

#include <cstdint>
#include <string>

struct ProjektInfo;

// What the internal projects ask of the layers around the model. The
// defaults: the noise sample folder below the audio temporary folder,
// nothing shown or hidden, no playback to redirect.
class IClipProjectServices {
public:
    virtual ~IClipProjectServices() = default;
    // The folder noise samples are kept in (ends with '/').
    virtual std::string NoiseSampleFolder();
    // Playback follows another project (the current one) when the clip being
    // closed is the one being played.
    virtual void SetPlayingProject(ProjektInfo* /*pi*/) {}
    // The view flags of a new internal project are set up for the active view.
    virtual void SetActiveViewFlags(ProjektInfo* /*pi*/) {}
    // A "VirtClip" project is never shown.
    virtual void HideProjektWindow(ProjektInfo* /*pi*/) {}
};
IClipProjectServices& ClipProjectServices();
// Null restores the defaults. The caller keeps ownership.
void SetClipProjectServices(IClipProjectServices* services);

inline constexpr int kClipWave = 1;     // "Clip", a wave project like its source
inline constexpr int kClipVirtual = 2;  // "VirtClip", a hidden virtual project
inline constexpr int kNoiseSampleExtern = 0x1;
// Message shown when an old internal project cannot be closed for a new one.
inline constexpr long kStringInternalProjectInUse = 1606;

// True when an object of a track of `pi`, or one of its loose (template)
// objects, plays `source`; false for null arguments.
bool ProjektUsesSource(ProjektInfo* pi, ProjektInfo* source);
// For a wave project: every virtual project using it is redrawn and, with
// `markChanged`, marked changed.
void RedrawProjektsUsingSource(ProjektInfo* wave, bool markChanged);

// The loaded wave project of that file name, in that folder when one is
// given. With a null name the second argument is a full path to split. A
// ".WAV" name that is not loaded finds its ".HDP" audio project instead.
// A found project's folder gets its trailing '/' when it lacks one.
ProjektInfo* FindWaveProjektByPath(const char* name, const char* folderOrPath);

// kClipWave or kClipVirtual; null when there is none.
ProjektInfo* FindClipProjekt(int kind);
// A new clip project of the source's kind and shape, `size` samples long,
// replacing an existing clip of that kind. Null for a null source, when the
// old clip cannot be closed (message 1606) or the project cannot be made.
ProjektInfo* CreateClipProjekt(ProjektInfo* source, int32_t size);
// Building a clip without losing the old one until the new one is
// complete: the pending clip is made beside the old clip under a name no
// lookup finds; committing closes the old clip and gives the pending one
// the clip's name (false, the pending clip closed, when the old one cannot
// be closed: message 1606); discarding closes it and keeps the old clip.
ProjektInfo* CreatePendingClipProjekt(ProjektInfo* source, int32_t size);
bool CommitPendingClipProjekt(ProjektInfo* pending);
void DiscardPendingClipProjekt(ProjektInfo* pending);
// Drops the clip's hold on its first channel, moves playback off it, closes it.
void CloseClipProjekt(ProjektInfo* pi);

// "NoiseSampleExtern" with kNoiseSampleExtern, else "NoiseSample".
std::string GetNoiseSampleName(int flags);
ProjektInfo* FindNoiseSampleProjekt(int flags);
// The first wave project whose title is "NoiseSampleExtern".
ProjektInfo* FindNoiseSampleExternProjekt();
// A new file-backed noise sample project shaped like the source, in the
// noise sample folder (made with its parents), replacing an existing one of
// these flags. Its file name is "<name>.HDP", its source "<folder><name>.WAV";
// the project holds one lock on its first channel and its files stay when it
// is closed. Null on failure.
ProjektInfo* CreateNoiseSampleProjekt(ProjektInfo* source, int32_t size, int flags);
