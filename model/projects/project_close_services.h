#pragma once
// What closing projects asks of the subsystems around the model: the
// project windows of the application, the source preview, the music part,
// the arranger's engine list and the program's temporary replay files.
//
// The owners install their implementation at start-up. Until then, and in
// tests, the defaults answer as a program without windows, preview and
// music part would: no window exists, nothing is previewed. The temporary
// replay files are deleted for real (see below).

#include <cstdint>

struct NodeList;
struct ProjektInfo;

class IProjektCloseServices {
public:
    virtual ~IProjektCloseServices() = default;

    // Sends WM_CLOSE to the project's frame window when that window still
    // exists (the document then closes and deletes the project, or the user
    // keeps it open); false when there is no such window.
    virtual bool CloseFrameWindow(ProjektInfo* /*pi*/, void* /*frame*/) { return false; }
    // Whether the window belongs to the window layout of the project's view
    // (the project's layout interface); false for a project without view.
    virtual bool ProjectLayoutHoldsWindow(ProjektInfo* /*pi*/, void* /*window*/) { return false; }

    // The source preview: the project it shows, forgetting it, resetting it.
    virtual ProjektInfo* GetPreviewSourceProject() { return nullptr; }
    virtual void ClearPreviewSourceProject() {}
    virtual void ResetSourcePreview() {}

    // Stops the music part's background work before all projects close.
    virtual void StopMusicWork() {}
    // Removes and frees every entry of the root's engine list (the arranger
    // owns the entries; without it the list stays as it is).
    virtual void FreeEngineListEntries(NodeList* /*list*/, int32_t* /*count*/) {}

    // Deletes the temporary replay file "TempReplay.QZV" of the audio
    // temporary folder with its ".WAV", ".AVD", ".HDP" and ".H0" companions:
    // only those names, only inside that folder, never a folder; nothing
    // when there is no such folder.
    virtual void DeleteTempReplayFiles();
};

// The installed services, or the process-wide defaults.
IProjektCloseServices& ProjektCloseServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjektCloseServices(IProjektCloseServices* services);
