#pragma once
// Decoded pictures of one video stream, by frame number, as 32-bit BGRA,
// 24-bit BGR or planar YUV 4:2:0. Frames come from a pool of fixed size whose
// buffers are allocated as decoded pictures first need them (a file that
// claims a large picture and holds none costs nothing); a frame goes back to
// the pool when its handle is dropped. Decoding blocks: call it from a worker
// that holds no model lock.
//
// Frame numbers follow from the presentation time: frame n is the frame
// whose time, from the stream's start, rounds to n at the stream's frame
// rate. In a variable-rate file a seek to n gives the first frame at or
// after time n / rate; later frames are numbered by their own times, so
// numbers may skip or repeat there. Such files are better read by time
// (SeekToTime, PeekTime).
//
// After a seek the pictures shown before the key frame it landed on (the
// leading pictures of an open GOP, which refer to the GOP before) are never
// delivered: their reference is missing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

enum class PixelLayout {
    Bgra,    // one plane, 4 bytes a pixel: blue, green, red, 255
    Yuv420,  // three planes: Y full size, U and V half width and height
    Bgr24,   // one plane, 3 bytes a pixel: blue, green, red
    Yuy2,    // one plane, packed 4:2:2: Y0 U Y1 V for each pair of pixels (writing only)
};

struct VideoOptions {
    OpenOptions open;
    int stream = -1;                  // stream index; -1: the best video stream
    int threads = 0;                  // decoder threads; 0: one per core
    PixelLayout layout = PixelLayout::Bgra;
    int poolFrames = 4;               // frames a caller can hold at once
    int maxPacketsWithoutFrame = 600; // a stream that gives nothing for longer is broken
};

namespace detail {
struct FramePool;
}

// A decoded picture lent from the decoder's pool; movable, not copyable.
class VideoFrame {
public:
    VideoFrame() = default;
    VideoFrame(VideoFrame&& other) noexcept;
    VideoFrame& operator=(VideoFrame&& other) noexcept;
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;
    ~VideoFrame() { Reset(); }

    bool Empty() const { return !pool_; }
    void Reset();  // gives the frame back to the pool

    int64_t Number() const { return number_; }
    int64_t Pts() const { return pts_; }  // in the stream's time base
    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelLayout Layout() const { return layout_; }
    const uint8_t* Plane(int i) const { return planes_[i]; }
    int Stride(int i) const { return strides_[i]; }

private:
    friend class VideoDecoder;
    std::shared_ptr<detail::FramePool> pool_;
    int slot_ = -1;
    int64_t number_ = 0;
    int64_t pts_ = 0;
    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::Bgra;
    const uint8_t* planes_[3] = {};
    int strides_[3] = {};
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    MediaError Open(const std::string& path, const VideoOptions& options = {});
    const StreamInfo& Stream() const;
    const MediaInfo& Info() const;

    // Positions so that the next frame delivered is frame `n` (the first one
    // after it in a variable-rate file). OutOfRange when the stream ends first.
    MediaError SeekToFrame(int64_t n);
    // Positions so that the next frame delivered is the one shown at `pts`
    // (stream time base): the last frame whose time is at or before it, or
    // the first frame for a time before it. OutOfRange past the stream's end.
    MediaError SeekToTime(int64_t pts);
    // The presentation time of the frame the next call delivers, decoding it
    // if need be (it stays the next frame). OutOfRange after the last frame.
    MediaError PeekTime(int64_t& pts);
    // Bytes of picture memory the pool holds now.
    size_t PoolBytes() const;
    // The next frame in presentation order; OutOfRange after the last one,
    // PoolExhausted while every pool frame is still held.
    MediaError NextFrame(VideoFrame& out);
    // The next frame converted straight into the caller's picture (24-bit
    // BGR decoders only, no pool frame taken): `stride` bytes lead from one
    // row to the next, negative for a bottom-up picture whose top row is at
    // `topRow`. Its number and presentation time come back.
    MediaError NextFrameInto(uint8_t* topRow, int stride, int64_t& number, int64_t& pts);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
