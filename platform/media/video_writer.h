#pragma once
// Encodes 32-bit BGRA pictures with one of the installed FFmpeg's video
// encoders into a container file, with an optional sound stream. Frame n is
// shown at n / frame rate. As with the audio writer, the file appears under
// its name only when Finish succeeds.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/audio_writer.h"
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

struct VideoWriteOptions {
    std::string container;     // muxer name ("avi", "mp4", "matroska"); empty: from the extension
    std::string codec;         // encoder name ("mpeg4", "mjpeg", "libx264", "ffv1")
    int width = 0;
    int height = 0;
    Rational frameRate{25, 1};  // exact, such as 30000/1001
    int64_t bitRate = 0;       // bits per second; 0: the encoder's default
    int keyFrameInterval = 0;  // frames from one key frame to the next; 0: the encoder's default
    int threads = 0;           // encoder threads; 0: FFmpeg's choice
    bool withAudio = false;    // adds a sound stream of `audio` (its container is ignored)
    AudioWriteOptions audio;
};

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Errors as AudioWriter::Open, for either stream.
    MediaError Open(const std::string& path, const VideoWriteOptions& options);
    // Appends one picture of width x height BGRA pixels, rows `stride` bytes apart.
    MediaError WriteFrame(const uint8_t* bgra, int stride);
    // Appends sound; InvalidArgument when the writer has no sound stream.
    MediaError WriteAudio(const void* samples, int frames);
    MediaError Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
