#pragma once
// An animated GIF decoded whole when it is opened: every frame is composed
// onto a canvas as large as the frames reach and kept as a ready bottom-up
// packed bitmap with its display time, so that asking for a frame by time
// later does no pixel work. giflib (platform/image) reads the file.
//
// Frames are 24-bit; when any frame carries a transparent colour every frame
// is 32-bit with alpha (255 where nothing is transparent), so one stream
// never mixes layouts. Disposal 3 draws the frame and then restores the
// canvas as it was before it.

#include <cstdint>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/com/unknown.h"

// The most bytes all pictures of a file may take as 24-bit RGB (the readers'
// memory bound): frames × width × height × 3 above this is refused.
inline constexpr uint64_t kGifMaxPictureBytes = 0x1E00000;

struct GifFileInfo {
    int32_t pageCount = 0;
    int32_t width = 0;   // the logical screen's
    int32_t height = 0;
    int32_t loopCount = -1;  // -1 without a looping block, 0 for ever, else the repeat count
};

// True for a GIF file with at least one picture; walks the blocks without
// decoding pixels (bounded by the file).
bool ReadGifFileInfo(const char* path, GifFileInfo* info);
// The same over bytes in memory.
bool ReadGifFileInfo(const uint8_t* data, size_t size, GifFileInfo* info);

struct GifFrameEntry {
    std::vector<uint8_t> dib;  // packed bitmap (header then pixels); empty when not converted
    int32_t delay = 100;       // milliseconds
};

class CGIFFrameDecoder {
public:
    // Decodes the whole file; false (and nothing open) on any failure.
    bool Open(const char* path);
    // The same over the file's bytes.
    bool OpenBytes(const uint8_t* data, size_t size);
    void Close();

    // Unit 2 (milliseconds) only; the frame stays the decoder's.
    HRESULT GetFrameAtTime(int32_t unit, const int64_t* time, BitmapInfoHeader** bitmap) const;
    const GifFrameEntry* FindFrameAtTime(int64_t ms) const;

    bool IsOpen() const { return opened_; }
    int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
    const std::vector<GifFrameEntry>& Frames() const { return frames_; }
    int32_t CanvasWidth() const { return canvasWidth_; }
    int32_t CanvasHeight() const { return canvasHeight_; }
    int64_t TotalDuration() const { return totalDuration_; }
    double FrameRate() const { return frameRate_; }
    bool HasAlpha() const { return hasAlpha_; }
    // -1 without a looping block, 0 for ever, else the repeat count.
    int32_t LoopCount() const { return loopCount_; }
    const std::string& FileName() const { return fileName_; }

private:
    bool opened_ = false;
    std::string fileName_;
    std::vector<GifFrameEntry> frames_;
    int64_t totalDuration_ = 0;
    int32_t canvasWidth_ = 0;
    int32_t canvasHeight_ = 0;
    double frameRate_ = 25.0;
    bool hasAlpha_ = false;
    int32_t loopCount_ = -1;
};
