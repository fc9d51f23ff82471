#pragma once
// What opening media as wave projects and splitting multichannel wave files
// ask of the subsystems around the model: the status-bar progress of the
// audio engine, the project files (opening, the older import path, tempo
// fitting, overview data, saving), the preview, the music features, the
// program settings and the copying of files from discs. The application
// installs its implementation at start-up; until then, and in tests, the
// defaults answer as a program without those parts would, except that wave
// files are opened and copied for real (see the defaults below).

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

class IWaveImportServices {
public:
    virtual ~IWaveImportServices() = default;

    // Status-bar progress: opened over a range with a caption string id,
    // moved to a position (true when the user cancelled), closed.
    // The defaults drive the status-bar progress (model/records/status_progress.h);
    // it has no cancel button, so SetStatusProgress answers false.
    virtual void OpenStatusProgress(int64_t range, long captionId);
    virtual bool SetStatusProgress(int64_t position);
    virtual void CloseStatusProgress();

    // Overview data of frames [first, first + count) of every channel of a
    // wave project, both levels; 0 when a channel's was not built. The
    // default hands each channel and its level-1 overview to the sample info
    // host.
    virtual int BuildSubSampleDataForProjekt(ProjektInfo* pi, int64_t first, int64_t count,
                                             bool progress);
    // Saves a wave project when it has unsaved changes; true on success.
    // The default is the model's SaveWaveProjektIfChanged (project_save.h).
    virtual bool SaveWaveProjektIfChanged(ProjektInfo* pi);

    // Opens a media file as a wave project (type 32) with the open flags
    // 0x20, 0x80 and 0x01 and the caller's project flags; null on failure.
    // The default opens audio projects (".HDP", ".RAP": LoadAudioProjectFile)
    // whatever the type, wave files for type 32 (OpenWaveFileAsProjekt), and
    // nothing else.
    virtual ProjektInfo* OpenProjectFile(const std::string& path, int32_t mode, int32_t type,
                                         uint32_t openFlags, uint32_t projectFlags);
    // Imports a media file into a new project by the older import path. The
    // default imports wave files only: a copy in the audio temporary folder,
    // opened as a wave project.
    virtual ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target,
                                                double tempo);
    // Fits a freshly opened wave project to the target's tempo; the project
    // to use from then on (the given one or a time-stretched copy). The
    // default sets real-time playback factors (AdaptImportedTempo).
    virtual ProjektInfo* AdaptWaveProjektToTempo(ProjektInfo* target, ProjektInfo* wave, float tempo);

    // A copy of an object taken from a project of another sample rate (the
    // source) into the target: its sample positions are converted to the
    // target's rate. The default is the model's conversion of the copy's
    // times (ConvertCopyToProjectRate, model/editing/object_copies.h).
    virtual void ConvertObjectToProjectRate(ProjektInfo* target, ProjektInfo* source, ProjektInfo* copyProject,
                                            PlayListEntry* copy);

    // Forgets the preview's source project.
    virtual void ForgetPreviewSource() {}
    // Stops the music features' background work.
    virtual void StopMusicBackgroundWork() {}
    // The program's import option byte (bit 1: treat kinds 53, 124 and 105
    // like plain wave files).
    virtual uint32_t GetImportOptionByte() { return 0; }

    // The file name under which a file from a disc is kept locally, made of
    // the disc's volume name and the file's name; empty when none can be
    // made. The default takes the mount folder's name as the volume name.
    virtual std::string MakeDiscCopyName(const std::string& path);
    // Copies a whole file with progress and a free-space test (mode 2);
    // false on failure. The default copies through a temporary name, so a
    // failed copy leaves no partial file.
    virtual bool CopyFileRangeWithProgress(const std::string& source,
                                           const std::string& destination, int mode);
};

// The installed services, or the process-wide defaults.
IWaveImportServices& WaveImportServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetWaveImportServices(IWaveImportServices* services);
