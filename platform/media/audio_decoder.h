#pragma once
// Decoded sound of one audio stream as interleaved 32-bit float or 16-bit
// samples at a requested rate and channel count, with sample-exact seeks.
// Sample numbers count sample frames (one sample of every channel) at the
// output rate from the stream's start. Decoding blocks: call it from a
// worker that holds no model lock.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

enum class SampleLayout {
    Float,  // 32-bit float, -1..1, interleaved
    Int16,  // signed 16-bit, interleaved
};

struct AudioOptions {
    OpenOptions open;
    int stream = -1;                  // stream index; -1: the best audio stream
    int sampleRate = 0;               // 0: the stream's rate
    int channels = 0;                 // 0: the stream's channel count (usual layout for the count)
    SampleLayout layout = SampleLayout::Float;
    int maxPacketsWithoutFrame = 600;
};

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    MediaError Open(const std::string& path, const AudioOptions& options = {});
    const StreamInfo& Stream() const;
    int SampleRate() const;
    int Channels() const;
    int BytesPerFrame() const;  // channels * sample size

    // Positions so that the next sample read is sample `n` (or the stream's
    // first sample when the stream starts later: Position tells). The
    // samples from there are those a fresh open gives from sample n on.
    // Where a container's times are coarser than a sample (Matroska's whole
    // milliseconds) a landing is put on the codec's frame grid (MP3, AC-3,
    // AAC, Vorbis, Opus), for other codecs only to within one tick. Vorbis in
    // Ogg, whose times after a seek FFmpeg gets wrong, is decoded from the
    // start to n: such a seek costs the decoding of everything before n.
    MediaError SeekToSample(int64_t n);
    // Reads up to `frames` sample frames into `out`; `got` tells how many.
    // OutOfRange (with got 0) after the last sample.
    MediaError Read(void* out, int frames, int& got);
    // The number of the next sample Read gives.
    int64_t Position() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
