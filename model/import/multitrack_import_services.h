#pragma once
// What the multi-track description import asks of the parts around the
// model: the disc code's open-movie question, the document's close answer
// and new-movie command, the mixer's surround switch and rebuild, and the
// main window. The owners install their implementation at start-up; until
// then, and in tests, the defaults answer as a program without those parts
// would: no open movie, no frame may close, no new movie can be made, the
// mixer and the main window do nothing.

#include <cstdint>

struct ProjektInfo;

class IMultiTrackImportServices {
public:
    virtual ~IMultiTrackImportServices() = default;

    // The first open movie; with ask set the user is asked first when it
    // should be closed. Null when there is none or the user declines.
    virtual ProjektInfo* GetOpenMovieForDisc(int /*ask*/) { return nullptr; }
    // The document's answer whether the project's frame window may close
    // (unsaved changes are offered for saving first).
    virtual bool CanCloseFrame(ProjektInfo* /*pi*/) { return false; }
    // A new empty movie made current (template and parameters may be null).
    virtual ProjektInfo* CreateNewProject(ProjektInfo* /*templ*/, int /*mode*/, const void* /*params*/) {
        return nullptr;
    }
    // Surround mixing of the project on or off.
    virtual void SetSurroundActive(ProjektInfo* /*pi*/, int /*on*/) {}
    // The mixer's state rebuilt from the project.
    virtual void UpdateMixerFromProject(ProjektInfo* /*pi*/) {}
    // The main window is the active window; when it is not it is flashed once.
    virtual bool IsMainWindowActive() { return true; }
    virtual void FlashMainWindow() {}
};

// The installed services, or the process-wide defaults.
IMultiTrackImportServices& MultiTrackImportServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMultiTrackImportServices(IMultiTrackImportServices* services);
