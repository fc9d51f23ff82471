#pragma once
// A source of timestamped media samples from one stream of a file, in the
// shape of the capture-graph sources the readers drive: choose the subtype,
// the time format (frames or 100-ns media time), seek to an absolute
// position, then take samples one by one, each with its start and end in
// 100-ns units counted from the last seek. Pictures come as bottom-up 24-bit
// RGB rows or as packed YUY2; sound as interleaved 16-bit PCM at the
// stream's rate and channels. A sample's memory belongs to the source and
// stays valid until the next call; a picture is preceded in that memory by
// its 40-byte bitmap header, so `data - 40` is a packed bitmap. Decoding blocks: call it from a worker
// that holds no model lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/acm_stream.h"
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

enum class SampleSubtype {
    Rgb24,  // video: 3 bytes a pixel (blue, green, red), rows 4-byte aligned, bottom row first
    Yuy2,   // video: 4:2:2 packed Y0 U Y1 V, top row first
    Pcm16,  // audio
};

enum class TimeFormat {
    Frame,      // video frame numbers (video only)
    MediaTime,  // 100-ns units
};

// What the source's output pin carries.
struct SampleFormat {
    SampleSubtype subtype = SampleSubtype::Rgb24;
    // Video
    int width = 0;
    int height = 0;
    int64_t avgTimePerFrame = 0;  // 100-ns units (10,000,000 / frame rate); 0: unknown
    int aspectX = 0;              // picture aspect (from the size when the file gives none)
    int aspectY = 0;
    // -1 unknown, else bit 0 interlaced, bit 2 the first field is field 1 (the top field)
    int interlaceFlags = -1;
    std::vector<uint8_t> bitmapHeader;  // the 40-byte little-endian bitmap header of a picture
    size_t sampleSize = 0;              // bytes of one picture
    // Audio
    WaveFormat wave;
};

struct MediaSample {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int64_t start = 0;  // 100-ns units from the last seek
    int64_t end = 0;
};

class SampleSource {
public:
    SampleSource();
    ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    // Opens the best stream of `kind` (Video or Audio) of `path`; `subtype`
    // must suit the kind (InvalidArgument). Positioned at the start, time
    // format MediaTime.
    MediaError Open(const std::string& path, StreamKind kind, SampleSubtype subtype, const OpenOptions& options = {});
    const SampleFormat& Format() const;
    const StreamInfo& Stream() const;
    const MediaInfo& Info() const;  // the container's facts (video sources; empty for sound)

    bool IsFormatSupported(TimeFormat format) const;
    // InvalidArgument for a format the stream does not support.
    MediaError SetTimeFormat(TimeFormat format);
    TimeFormat GetTimeFormat() const;
    // The stream's length in the current time format (frames, or 100-ns
    // units), 0 when the file does not tell.
    int64_t Duration() const;

    // Moves to `position` in the current time format; the next sample starts
    // at or after it and sample times count from it. OutOfRange past the end.
    // In media time over a variable-rate stream the next picture is the one
    // shown at the position (it may start before it, at a negative time), and
    // every picture lasts until the next one starts.
    MediaError Seek(int64_t position);
    // The next sample; OutOfRange after the last one.
    MediaError NextSample(MediaSample& out);
    // The next picture written as a packed bitmap into `packed` (room for
    // the 40-byte header and Format().sampleSize bytes), so that a caller
    // queueing pictures copies each once; `out.data` points at its pixels.
    // InvalidArgument for a sound source.
    MediaError NextPictureInto(uint8_t* packed, MediaSample& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
