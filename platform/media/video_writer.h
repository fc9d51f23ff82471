#pragma once
// Encodes 32-bit BGRA or planar YUV 4:2:0 pictures with one of the installed
// FFmpeg's video encoders into a container file, with an optional sound
// stream. Frame n is shown at n / frame rate, or at the time the caller gives
// it in a variable-rate file. As with the audio writer, the file appears
// under its name only when Finish succeeds.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/media/audio_writer.h"
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_decoder.h"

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
    // The encoder's own constant-quality scale, lower is better: CRF 0-51 for
    // H.264, quantiser 1-31 for MPEG-4, MPEG-2 and Motion JPEG; -1: bit rate
    // or the encoder's default. Refused for encoders without such a scale.
    int quality = -1;
    std::string preset;        // H.264 speed preset ("ultrafast" ... "veryslow"); empty: the default
    PixelLayout input = PixelLayout::Bgra;  // the layout WriteFrame takes
    // Interlaced pictures coded as fields in this order (marked in the stream
    // and in containers with a field-order record: Matroska, MP4).
    FieldOrder fieldOrder = FieldOrder::Progressive;
    // Every picture comes with its own time (WritePicture); frameRate is then
    // the nominal rate. Refused for AVI, which times by frame count.
    bool variableRate = false;
    std::map<std::string, std::string> tags;  // container tags ("title", "artist", "comment", ...)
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
    // One picture in the input layout: BGRA in plane 0, or Y, U, V planes;
    // rows `strides[i]` bytes apart.
    struct Picture {
        const uint8_t* planes[3] = {};
        int strides[3] = {};
        int64_t timeMicros = 0;  // presentation time, used only in a variable-rate file
    };
    // Appends one picture. In a variable-rate file its time must come after
    // the previous picture's (InvalidArgument otherwise, the file goes on).
    MediaError WritePicture(const Picture& picture);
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
