#pragma once
// What the thumbnail functions ask of the subsystems around the model: the
// video readers (one frame of a video), the drawing service that turns a
// thumbnail into a device bitmap, and the thumbnail cache settings. The
// owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those parts would: no
// video reader (no video thumbnails), no device bitmaps, and the settings
// from the machine's registry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/drawing_helpers.h"
#include "model/thumbnails/thumbnails_cache.h"

// The caller's reader arguments, handed on to the reader factory as they are.
struct VideoReaderArguments {
    uintptr_t values[3] = {0, 0, 0};
};

// One video opened by the reader factory for uncompressed RGB24 output.
class IThumbnailVideoReader {
public:
    virtual ~IThumbnailVideoReader() = default;
    // Starts the stream; false when it cannot be started.
    virtual bool Start() = 0;
    // The stream's duration in milliseconds.
    virtual int64_t Duration() = 0;
    // The frame at the position (milliseconds) as a 40-byte bitmap header
    // followed by its pixels; false when there is none.
    virtual bool GetFrameRGB24(int64_t positionMs, std::vector<uint8_t>& frame) = 0;
    // The display aspect ratio of the stream's media information.
    virtual bool GetAspectRatio(double& aspect) = 0;
    virtual void Stop() = 0;
};

// A device bitmap of the drawing service; 0 is none.
using ThumbnailBitmap = uintptr_t;
// The window whose device context the bitmap is made for.
using ThumbnailWindow = uintptr_t;

class IThumbnailServices {
public:
    virtual ~IThumbnailServices() = default;

    // A reader for the path made by the program-wide reader factory; null
    // when the program has no factory or the reader cannot be made.
    virtual std::unique_ptr<IThumbnailVideoReader> OpenVideoReader(
        const std::string& /*path*/, const VideoReaderArguments& /*args*/) {
        return nullptr;
    }
    // A device bitmap of width x height filled with the background, with the
    // packed bitmap drawn into the rectangle; 0 on failure.
    virtual ThumbnailBitmap CreateBitmapFromDIB(ThumbnailWindow /*window*/, const void* /*dib*/,
                                                int64_t /*size*/, int /*width*/, int /*height*/,
                                                COLORREF /*background*/,
                                                const DrawingRect& /*dest*/) {
        return 0;
    }
    virtual ThumbnailCacheSettings CacheSettings() { return ReadThumbnailCacheSettings(); }
};

// The installed services, or the process-wide defaults.
IThumbnailServices& ThumbnailServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetThumbnailServices(IThumbnailServices* services);
