#pragma once
// The current video mode as the video engine's paint path sees it: an
// IPreviewVideoMode that forwards to whatever mode the top owner holds, and
// the output window services that answer it (with the mode's window as the
// preview graphics window), installed by the program. Every call takes the
// owner's lock for its length, so it may come from any painting thread.

#include "engine/video/output/output_services.h"

// The one adapter object; it lives for the whole process.
IPreviewVideoMode& CurrentPreviewVideoMode();

class VideoModeOutputWindows : public IOutputWindowServices {
public:
    // The adapter while a mode is current, else null.
    IPreviewVideoMode* ActiveVideoMode() override;
    // The current mode's window stands in for the preview graphics window.
    HWND GetPreviewGraphicsWindow(ProjektInfo* project) override;
};
VideoModeOutputWindows& ProgramVideoModeOutputWindows();
