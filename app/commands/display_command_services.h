#pragma once
// What the display, grid and tempo commands of the document ask of parts
// of the program that are not built yet: the tempo text of a project and
// the option word of the running playback. Until their owners install
// answers, the defaults write one log line at first use and change
// nothing. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

class IDisplayCommandServices {
public:
    virtual ~IDisplayCommandServices() = default;
    // The text of the project's effective tempo shown again.
    virtual void FormatProjektTempo(ProjektInfo* pi);
    // Toggles the bits in the state of the playback that runs now; false
    // when no playback takes the change.
    virtual bool ToggleRunningPlaybackOption(ProjektInfo* pi, uint32_t bits);
};

IDisplayCommandServices& DisplayCommandServices();
// Null restores the defaults; the caller keeps ownership.
void SetDisplayCommandServices(IDisplayCommandServices* services);
