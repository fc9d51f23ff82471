#pragma once
// The MPEG smart render of the export engine's frame loop: when a movie is
// only partly unchanged MPEG-2, the pictures of its unchanged objects are
// handed to an MPEG exporter that copies them (whole groups of pictures as
// they lie in the source, only those a cut falls inside encoded again),
// while every other frame is rendered and the sound of every frame is mixed
// and encoded as usual. The exporter is told before its writer opens, so
// that its own encoder leaves room for copied groups.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/video_export.h"

struct PlayListEntry;
struct ProjektInfo;

class ExportMpegSmartRender {
public:
    // Null unless `exporter` copies MPEG (smart rendering on) and some frame
    // of the range shows an unchanged object of MPEG-2 of the export's shape.
    static std::unique_ptr<ExportMpegSmartRender> Start(IQZVideoExport* exporter, const MediaFormatInfo& info,
                                                        ProjektInfo* project, int64_t rangeStart, int64_t rangeLength);
    ~ExportMpegSmartRender();

    // The frame at `position` (arrangement samples): S_OK when the exporter
    // copies its picture from the source; S_FALSE when it is to be rendered
    // (and so is the rest of its object once the exporter refused one of
    // its frames); an exporter's failure ends the export.
    HRESULT WriteFrame(ProjektInfo* project, int64_t position, uint32_t* bytesWritten);

private:
    ExportMpegSmartRender() = default;

    IQZCompressedVideoExport* compressed_ = nullptr;
    MediaFormatInfo info_{};
    const PlayListEntry* object_ = nullptr;  // the object of the previous frame's copy attempt
    std::string file_;                       // ... its source, empty when it is rendered
    bool enabled_ = false;                   // the exporter was told of the copies
    bool refused_ = false;                   // the exporter refused a frame of the object
};
