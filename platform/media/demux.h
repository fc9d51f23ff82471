#pragma once
// Opening a file for demuxing, shared by the prober and the decoders. Not
// part of the folder's interface: it brings in FFmpeg's headers.

#include <chrono>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media::detail {

// Wall-clock bound for blocking reads, checked by FFmpeg's interrupt callback.
struct Deadline {
    std::chrono::steady_clock::time_point until;
    void Arm(int ms) { until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }
};

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

class Input {
public:
    Input() = default;
    Input(const Input&) = delete;  // FFmpeg keeps a pointer to the deadline
    Input& operator=(const Input&) = delete;

    // Opens `path` as a plain file (never through another protocol) and reads
    // the stream facts within the bounds of `options`.
    MediaError Open(const std::string& path, const OpenOptions& options);

    AVFormatContext* Format() const { return format_.get(); }
    const std::string& Path() const { return path_; }
    // Restarts the per-read wall-clock bound.
    void Rearm() { deadline_.Arm(timeoutMs_); }

private:
    Deadline deadline_;
    int timeoutMs_ = 0;
    std::string path_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
};

std::string AvErrorText(int err);

// Fills `info` from an opened input.
void Describe(AVFormatContext* f, MediaInfo& info);

// A decoder for stream `index`, with `threads` threads (0: FFmpeg's choice).
MediaError OpenDecoder(const Input& in, int index, int threads,
                       std::unique_ptr<AVCodecContext, CodecCloser>& out);

}  // namespace plat::media::detail
