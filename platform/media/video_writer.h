#pragma once
// Encodes 32-bit BGRA, 24-bit BGR, packed YUY2 or planar YUV 4:2:0 pictures
// with one of the installed FFmpeg's video encoders into a container file,
// with an optional sound stream. Frame n is shown at n / frame rate, or at the
// time the caller gives it in a variable-rate file. As with the audio writer,
// the file appears under its name only when Finish succeeds; a full disk is
// DiskFull, and a failed, aborted or dropped writer leaves no file.
//
// One writer is used from one thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/audio_writer.h"
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_decoder.h"

namespace plat::media {

enum class ColourStandard { None, Auto, Bt601, Bt709 };

// A chapter of the file: where it starts and ends on the file's time line.
struct WriteChapter {
    int64_t startMicros = 0;
    int64_t endMicros = 0;
    std::string title;
};

struct VideoWriteOptions {
    std::string container;     // muxer name ("avi", "mp4", "matroska"); empty: from the extension
    std::string codec;         // encoder name ("mpeg4", "mjpeg", "libx264", "ffv1")
    int width = 0;
    int height = 0;
    Rational frameRate{25, 1};  // exact, such as 30000/1001
    int64_t bitRate = 0;       // bits per second; 0: the encoder's default
    int keyFrameInterval = 0;  // frames from one key frame to the next; 0: the encoder's default
    int threads = 0;           // encoder threads; 0: FFmpeg's choice
    // Coded pictures will be copied in between the encoded ones (CopyPicture):
    // the encoder then works on one picture at a time, in slices, so that it
    // never holds a picture back.
    bool copiesPictures = false;
    // The encoder's own constant-quality scale, lower is better: CRF 0-51 for
    // H.264, quantiser 1-31 for MPEG-4, MPEG-2 and Motion JPEG; -1: bit rate
    // or the encoder's default. Refused for encoders without such a scale.
    int quality = -1;
    std::string preset;        // H.264 speed preset ("ultrafast" ... "veryslow"); empty: the default
    PixelLayout input = PixelLayout::Bgra;  // the layout WriteFrame takes
    // One-plane pictures (BGRA, BGR) come last row first, as in a bitmap.
    bool rowsBottomUp = false;
    // Interlaced pictures coded as fields in this order (marked in the stream
    // and in containers with a field-order record: Matroska, MP4).
    FieldOrder fieldOrder = FieldOrder::Progressive;
    // Every picture comes with its own time (WritePicture); frameRate is then
    // the nominal rate. Refused for AVI, which times by frame count.
    bool variableRate = false;
    // Shape of the picture on the screen; its pixels are then that much wider
    // or narrower than square (720x576 at 16:9: 64:45). {0, 1}: square pixels.
    Rational displayAspect{0, 1};
    // The colours' standard, tagged in the stream and used to convert from
    // BGR: None leaves the stream untagged; Auto takes BT.709 above 576
    // lines (or 1024 columns), else BT.601 (625 lines at 576, else 525).
    // Tagged colours are limited range.
    ColourStandard colour = ColourStandard::None;
    std::string profile;       // the encoder's profile ("high"); empty: its default
    int level = 0;             // H.264 level times ten (41 for 4.1); 0: the encoder's choice
    bool fastStart = false;    // MP4 and MOV: the index before the media data, so a player starts at once
    std::map<std::string, std::string> tags;  // container tags ("title", "artist", "comment", ...)
    // Chapters, in the containers that keep them (MP4, MOV, Matroska); a
    // chapter that ends before it starts is refused (InvalidArgument).
    std::vector<WriteChapter> chapters;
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
    // One picture in the input layout: BGRA, BGR or YUY2 in plane 0, or Y,
    // U, V planes; rows `strides[i]` bytes apart. With rowsBottomUp the first
    // row in plane 0 is the picture's bottom row, as in a bitmap.
    struct Picture {
        const uint8_t* planes[3] = {};
        int strides[3] = {};
        int64_t timeMicros = 0;  // presentation time, used only in a variable-rate file
    };
    // Appends one picture. In a variable-rate file its time must come after
    // the previous picture's (InvalidArgument otherwise, the file goes on).
    MediaError WritePicture(const Picture& picture);
    // Appends one picture of width x height pixels of a one-plane layout
    // (BGRA, BGR, YUY2), rows `stride` bytes apart, in the order rowsBottomUp says.
    MediaError WriteFrame(const uint8_t* pixels, int stride);
    // A picture already coded by the writer's codec (a DV frame, an MPEG
    // picture of a copied group), muxed unchanged into the next picture's
    // place: it takes the time the next WritePicture would have had. The
    // bytes are copied before the call returns. Refused in variable-rate
    // files, and between the writer's own pictures when its encoder holds
    // pictures back (B-frames): copy whole groups there, before encoding.
    struct EncodedPicture {
        const uint8_t* data = nullptr;
        size_t size = 0;
        bool key = true;
        // Pictures the showing lies after this place in the file (reordered
        // groups: the place of the picture in display order less its place
        // in the file); down to -1 for MPEG-1 and -2, which decode a picture
        // one place before they show it.
        int ptsOffset = 0;
    };
    MediaError CopyPicture(const EncodedPicture& picture);
    // Ends the run of encoded pictures: the encoder gives out every picture
    // it holds and a fresh one with the same settings takes its place, so
    // that coded pictures can be copied next and the next encoded picture
    // begins a group of its own. Nothing to do when no picture was encoded
    // since the last run ended.
    MediaError EndEncodedRun();
    // A sound packet already coded by the writer's sound codec (an AC-3
    // frame), muxed unchanged at the sound's next time; it lasts `frames`
    // samples. Refused after encoded sound when the encoder holds some back.
    MediaError CopyAudio(const uint8_t* data, size_t size, int frames);
    // Appends sound; InvalidArgument when the writer has no sound stream.
    MediaError WriteAudio(const void* samples, int frames);
    // Flushes, writes the index and gives the file its name. Without
    // `replace`, an existing file of that name stays and FileExists is
    // returned: the complete file waits for Rename (a dropped or aborted
    // writer removes it).
    MediaError Finish(bool replace = true);
    // Gives a file that Finish completed but could not name another name.
    MediaError Rename(const std::string& path, bool replace = true);
    // Stops writing and removes the partial file (also after FileExists).
    void Abort();
    // Bytes of the file so far; its size once finished.
    int64_t BytesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
