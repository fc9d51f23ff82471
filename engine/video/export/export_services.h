#pragma once
// What the export framework asks of the parts above it: the DV play-out's
// live output, the frame caches, and the project's video format of the
// video modes. The defaults answer as a program without them: no DV live
// output, a log line that no frame cache is installed to flush, and the
// adaptation of a project's format "not available" (E_NOTIMPL).

#include <cstdint>

#include "platform/base/hresult.h"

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
};
// The installed services, or the defaults.
IExportServices& ExportServices();
// Null restores the defaults. The caller keeps ownership.
void SetExportServices(IExportServices* services);

}  // namespace video_export
