#pragma once
// The DV smart copy of the export engine's frame loop: for a DV exporter with
// smart render on that takes coded frames, a copier is set up before the
// writer opens, and each frame that the segments call "copy" is handed over
// as the source's own DV frame; every other frame, and every frame the copier
// cannot deliver, is rendered. A set-up that fails lets the export go on
// without the copy (logged).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/export/video_export.h"

class CSmartCopier;
struct IQZCompressedVideoExport;
struct ProjektInfo;

class ExportDvSmartCopy {
public:
    // Null unless `exporter` is such a DV exporter (format `info`, read before).
    static std::unique_ptr<ExportDvSmartCopy> Start(IQZVideoExport* exporter, const MediaFormatInfo& info,
                                                    const std::string& outputFile);
    ~ExportDvSmartCopy();

    // The frame at `position` copied into the file: S_OK; S_FALSE when it is
    // to be rendered; a failure of the exporter ends the export.
    HRESULT WriteFrame(ProjektInfo* project, int64_t position, int64_t rangeEnd, int64_t frameIndex,
                       uint32_t* bytesWritten);

private:
    ExportDvSmartCopy() = default;

    std::unique_ptr<CSmartCopier> copier_;
    IQZCompressedVideoExport* compressed_ = nullptr;
};
