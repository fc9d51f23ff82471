#pragma once
// The sample view of one stream that AVI-style callers use: how many samples
// it has (video frames, or audio sample frames), when each one shows, and
// where the key frames are, without decoding: from the demuxer's index where
// it lists every picture in order (AVI, MP4 without reordered pictures), else
// from every packet of the stream read once (bounded in count and by the
// open options' per-read time). Opening blocks: call it from a worker that
// holds no model lock.
//
// Video sample n is the n-th picture in presentation order (in AVI, the n-th
// chunk, as AVI counts). For constant-rate files that is the decoder's frame
// number; in a variable-rate file the decoder numbers by time instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

enum class KeySearch {
    Previous,  // the key frame at or before the sample
    Next,      // the key frame at or after the sample
    Nearest,   // the closer of the two (the previous one on a tie)
};

class StreamIndex {
public:
    StreamIndex();
    ~StreamIndex();
    StreamIndex(const StreamIndex&) = delete;
    StreamIndex& operator=(const StreamIndex&) = delete;

    // Indexes stream `stream` of `path` (-1: the best stream of `kind`, Video
    // or Audio). NoStream, Damaged for a stream without a single packet,
    // OutOfRange past `maxSamples` entries; a file cut short is indexed as
    // far as it goes.
    MediaError Open(const std::string& path, StreamKind kind, int stream = -1, const OpenOptions& options = {},
                    int64_t maxSamples = 20'000'000);
    const StreamInfo& Stream() const;

    int64_t Start() const { return 0; }  // the first sample's number
    int64_t Length() const;               // samples in the stream
    // Samples per second: the frame rate (nominal in a variable-rate file) or the sample rate.
    Rational Rate() const;
    // When sample `n` starts, in milliseconds from the stream's start: the
    // first whole millisecond at or after it. Length() gives the end of the
    // stream; -1 outside 0..Length().
    int64_t SampleToTime(int64_t n) const;
    // The sample showing at `ms` (the last one from its start on); -1 before
    // 0 or at and after the end.
    int64_t TimeToSample(int64_t ms) const;
    // The key frame for sample `n` in the given direction; -1 when there is
    // none (or `n` is outside the stream). Every audio sample is a key.
    int64_t KeyFrame(int64_t n, KeySearch how) const;
    bool IsKeyFrame(int64_t n) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
