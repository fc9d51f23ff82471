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

#include "platform/media/decoder_threads.h"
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
    // The largest picture (width × height) a decoder of this input may make.
    int64_t MaxPixels() const { return maxPixels_; }

private:
    MediaError OpenAddress(const std::string& address, const OpenOptions& options);
    // The common end of both opens: the stream facts, or what went wrong.
    MediaError Finish(AVFormatContext* f, int err);

    Deadline deadline_;
    int timeoutMs_ = 0;
    int64_t maxPixels_ = 0;
    std::string path_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
};

std::string AvErrorText(int err);
// Keeps FFmpeg's own messages off stderr (once, unless the program chose a level).
void QuietFfmpegLog();

// Fills `info` from an opened input.
void Describe(AVFormatContext* f, MediaInfo& info);

// A decoder for stream `index`, with `threads` threads (0: FFmpeg's choice).
MediaError OpenDecoder(const Input& in, int index, int threads,
                       std::unique_ptr<AVCodecContext, CodecCloser>& out);

// One stream of an opened file and its decoder: the packet loop shared by
// the video and audio decoders.
class StreamDecoder {
public:
    // Opens `path`, picks stream `index` (-1: the best of `kind`) and its
    // decoder; every other stream is skipped by the demuxer.
    MediaError Open(const std::string& path, const OpenOptions& options, AVMediaType kind, int index,
                    int threads, int maxPacketsWithoutFrame);

    // The next decoded frame. OutOfRange at the end of the stream, NoProgress
    // when the stream gave many packets and no frame, Damaged when reading fails.
    // Packets the decoder rejects count as packets without a frame.
    // Video after a seek into the stream starts at its first key packet, and
    // pictures that cannot be whole are never handed out: those shown before
    // that key packet's picture (an open GOP's leading pictures, which refer
    // to pictures before the seek) and those the decoder marks as built
    // without their references.
    MediaError Receive(AVFrame* frame);
    // Moves the demuxer to the last key point at or before `ts` (stream time
    // base; INT64_MIN: the start) and empties the decoder. With
    // `freshDecoder` the decoder is made anew instead, so that what it gives
    // after the seek depends only on the packets from there (some decoders
    // keep state a flush leaves, such as a noise generator's seed, and apply
    // the stream's start padding only once after they are made).
    MediaError SeekBefore(int64_t ts, bool freshDecoder = false);
    AVFormatContext* Format() const { return input_.Format(); }

    AVStream* Stream() const { return stream_; }
    AVCodecContext* Codec() const { return codec_.get(); }
    const MediaInfo& Info() const { return info_; }
    const StreamInfo& Facts() const { return info_.streams[stream_->index]; }
    const std::string& Path() const { return input_.Path(); }

private:
    DecoderThreadShare threads_;  // a video decoder's share of the thread budget; outlives codec_
    Input input_;
    MediaInfo info_;
    AVStream* stream_ = nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> codec_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    int maxPackets_ = 0;
    int packetsWithoutFrame_ = 0;
    bool draining_ = false;
    bool video_ = false;
    bool containerTimesPictures_ = false;  // packet times are picture times (not AVI's chunk times)
    bool waitForKey_ = false;              // a seek into the stream: packets before a key one are skipped
    int skippedForKey_ = 0;
    int64_t keyPts_ = AV_NOPTS_VALUE;      // the picture time of the first key packet since that seek
    // The end-of-stream answer, made at the open and at each seek so that a
    // decoder reading ahead reaches the end without allocating; made anew
    // when asked for twice without a seek.
    MediaError endOfStream_;
    MediaError EndOfStream();
};

}  // namespace plat::media::detail
