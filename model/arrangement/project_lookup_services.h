#pragma once
// What the project lookups ask of the layers around the model: the working
// folders and extraction names of the application, the project loader and
// closer, the project-file deletion, the file dialog and the window manager.
// The application installs its implementation at start-up; until then, and in
// tests, the defaults answer as a program without windows and without a
// loader would: folders from the program settings, nothing opened, nothing
// deleted, every question cancelled.

#include <cstdint>
#include <string>

struct ProjektInfo;

class IProjectLookupServices {
public:
    virtual ~IProjectLookupServices() = default;

    // The working folder of a kind (6 audio temporary folder, 7 media copied
    // from discs) for the project (ends with '/'); a project that keeps its
    // own folder gives that folder. Empty when there is none.
    virtual std::string GetFolderByType(int kind, ProjektInfo* pi);
    // The folder the user chose in a file dialog of that kind, offered next time.
    virtual void RememberFolderByType(int /*kind*/, const std::string& /*folder*/) {}
    // The file name of audio extracted from the media (title number -1: none).
    virtual std::string MakeExtractionFileName(const std::string& mediaPath, int32_t titleNumber, int option);
    // The media file's audio project name: the path itself with ".HDP" for a
    // ".WAV" file, else a name derived from the media path with ".HDP".
    virtual std::string MakeAudioProjectName(const std::string& mediaPath);
    // The DVD title number setting of the media import.
    virtual int32_t GetDvdTitleNumber() { return -1; }
    // True when the path lies on a CD or DVD drive.
    virtual bool IsCdromPath(const std::string& path);
    // The same media file: equal paths, or, for two paths on optical drives,
    // the same path below the mount point (a disc mounted elsewhere).
    virtual bool IsSameMediaPath(const std::string& a, const std::string& b);

    // Opens a wave or audio project file as a wave project; null on failure.
    virtual ProjektInfo* OpenAudioProjekt(const std::string& /*path*/) { return nullptr; }
    // Loads a project file through the project loader in mode 5; null on failure.
    virtual ProjektInfo* LoadProjectDefault(const std::string& /*path*/) { return nullptr; }
    // Closes a project (nothing is saved for a project opened by a lookup).
    virtual void CloseProjekt(ProjektInfo* pi);
    // Deletes an audio project file with its channel files; only files the
    // program made may go, so the default deletes nothing.
    virtual bool DeleteAudioProjectFiles(const std::string& /*path*/, bool /*channelFiles*/) { return false; }
    // Writes the project's video description file.
    virtual void SaveVideoDescriptionFile(ProjektInfo* /*pi*/) {}
    // The file dialog for a wave file name (title 383, filter 1518); empty when cancelled.
    virtual std::string AskWaveFileName(const std::string& /*suggested*/) { return std::string(); }

    // Activates the project's frame window: through its MDI client for the
    // next/previous-window commands, directly for ActivateProjektWindow.
    virtual void ActivateFrameWindow(void* /*frame*/, bool /*throughMdiClient*/) {}
};

// The installed services, or the process-wide defaults.
IProjectLookupServices& ProjectLookupServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjectLookupServices(IProjectLookupServices* services);
