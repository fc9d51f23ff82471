#pragma once
// What the export framework asks of the parts above it: the DV play-out's
// live output, the frame caches, the project's video format of the video
// modes, and the animated work indicator of the program's windows. The
// defaults answer as a program without them: no DV live output, a log line
// that no frame cache is installed to flush, the adaptation of a project's
// format "not available" (E_NOTIMPL), and no indicator (logged once).

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

namespace video_export {

class IExportServices {
public:
    virtual ~IExportServices() = default;
    virtual bool IsDVLivePlayerActive() { return false; }
    virtual void SetDVLiveOutput(ProjektInfo* project, int on, int flags);
    // Empties the frame caches 0 and 1 completely.
    virtual void FlushFrameCaches();
    // The project's video size and aspect ratio at its frame rate.
    virtual HRESULT SetProjectVideoFormat(ProjektInfo* project, int32_t width, int32_t height, double aspect,
                                          double frameRate);
    // Starts or stops the animation of the background work indicator in the
    // control `control` (a skinned static); false when it has none.
    virtual bool AnimateBackgroundWork(HWND control, bool run);
};
// The installed services, or the defaults.
IExportServices& ExportServices();
// Null restores the defaults. The caller keeps ownership.
void SetExportServices(IExportServices* services);

}  // namespace video_export
